#pragma once
// What the player actor asks of the services above this library: equipment
// looks, the player actions, the player, guild and relation services, the
// item and title tables, the Lua blocks and the scene's on-screen messages.
// The gameplay container installs an implementation; without one every
// answer is the neutral one (no look image, no guild, no relation).
#include <cstdint>
#include <string>
#include <vector>

class ZRActorObject;
class ZRImage;

// One layer image with its draw offsets.
struct LayerImage {
    ZRImage* image = nullptr;
    int32_t x = 0;
    int32_t y = 0;
    bool blend = false;
};

// A title item's template as the title drawing reads it.
struct TitleTemplate {
    std::string name;
    bool hasTitleAttr = false;  // attribute 5632
    int64_t titleAttrValue = 0;
};

// A title record: its image package, first frame, frame count, scale, offsets.
struct TitleRecord {
    std::string package;
    int32_t firstFrame = 0;
    int32_t frameCount = 1;
    float scale = 1.0f;
    int32_t offsetX = 0;
    int32_t offsetY = 0;
};

// One entry of the scene's on-screen message list.
struct ShowMsgEntry {
    int32_t id = 0;
    int32_t type = 0;
    bool running = false;
    uint8_t clearOnMapChange = 0;
    uint32_t colour = 0;   // 0xAARRGGBB
    uint32_t colour2 = 0;  // 0xAARRGGBB
    int32_t fontSize = 0;
    std::string text;
    int32_t x = 0;
    int32_t timeMs = 0;
};

// The guild state the name colour reads.
struct GuildView {
    std::string localGuild;
    bool warOn = false;
    std::vector<std::string> warList;
    std::string currentMap;
};

class IHumanServices {
public:
    virtual ~IHumanServices() = default;

    // ---- equipment looks ----
    virtual bool GetLookImage(int32_t look, int32_t sex, int32_t frame, LayerImage& out);
    virtual void GetLookImagePair(int32_t look, int32_t sex, int32_t frame, LayerImage& body, LayerImage& effect);
    virtual bool GetLookEffectImage(int32_t look, int32_t sex, int32_t frame, LayerImage& out);
    // The equipment record's hides-hair and hides-weapon bytes; false when
    // there is no record.
    virtual bool GetEquipHides(int32_t look, bool& hidesHair, bool& hidesWeapon);

    // ---- player actions ----
    virtual bool CanSendAction(uint32_t now);
    virtual bool HasPendingSpellRequest(uint64_t objectId);
    virtual void ClearPendingSkillKey();
    virtual bool IsWalkingAfterMouse();
    virtual bool HasAutoMoveTarget();
    virtual void UseItem(int32_t bagIndex);
    virtual void HeroUseItem(int32_t heroBagIndex);

    // ---- player and hero services ----
    virtual void MarkAttrDirty(bool hero);
    virtual bool IsHeroEnabled();
    virtual int32_t GetInternalPowerMax(int32_t index);
    virtual void SendQueryName(uint64_t id, int32_t x, int32_t y);

    // ---- names and colours ----
    virtual int32_t GetRelationColor(const std::string& name);  // 0 none, 1..7
    virtual bool IsEnemyName(const std::string& name);
    virtual GuildView GetGuildView();
    virtual bool IsAlliance(const std::string& guild);
    virtual bool IsInWarArea(const std::string& map, int32_t x, int32_t y);
    virtual std::string GetInfoWindowPlayerName();
    // Calls the block's custom event; false when the block does not exist.
    virtual bool TriggerCustom(const std::string& block, const std::string& event);

    // ---- item and title tables ----
    virtual bool GetTitleTemplate(int32_t itemIndex, TitleTemplate& out);
    virtual bool FindTitle(uint32_t id, TitleRecord& out);

    // ---- equipment durability ----
    // The first worn slot at or below the fraction (-1 none) and its item name.
    virtual int32_t FindWornBelow(bool hero, double fraction, std::string& name);
    virtual int32_t FindBagIndexByName(const std::string& name);
    virtual int32_t FindFirstRepairItem();
    virtual int32_t FindHeroBagIndexByName(const std::string& name);
    virtual int32_t FindHeroRepairItem();

    // ---- scene ----
    virtual ShowMsgEntry* AcquireShowMsgSlot(int32_t id, int32_t type);
};

void SetHumanServices(IHumanServices* services);
// Never null: the neutral services when none is installed.
IHumanServices& GetHumanServices();
