#pragma once
// What the player actor asks of the services above this library: equipment
// looks, the player actions, the player, guild and relation services, the
// item and title tables, the Lua blocks and the scene's on-screen messages.
// The program's core block installs the one that answers them from the
// services; without it every answer is the neutral one of the test fake.
#include <cstdint>
#include <string>
#include <vector>

namespace cocos2d {
class Node;
}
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
    // Type 0: alpha 0-1; type 2: x; types 3 and 4: the scroll position.
    float x = 0;
    // Types 2, 3 and 4: y (a marquee's row offset).
    int32_t y = 0;
    // A marquee's speed factor.
    float speed = 1.0f;
    // Before the first drawing a duration, afterwards the expiry time (ms);
    // 0xFFFFFFFF stays until cleared.
    uint32_t timeMs = 0;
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
    virtual bool GetLookImage(int32_t look, int32_t sex, int32_t frame, LayerImage& out) = 0;
    virtual void GetLookImagePair(int32_t look, int32_t sex, int32_t frame, LayerImage& body, LayerImage& effect) = 0;
    virtual bool GetLookEffectImage(int32_t look, int32_t sex, int32_t frame, LayerImage& out) = 0;
    // The equipment record's hides-hair and hides-weapon bytes; false when
    // there is no record.
    virtual bool GetEquipHides(int32_t look, bool& hidesHair, bool& hidesWeapon) = 0;

    // ---- player actions ----
    virtual bool CanSendAction(uint32_t now) = 0;
    virtual bool HasPendingSpellRequest(uint64_t objectId) = 0;
    virtual void ClearPendingSkillKey() = 0;
    virtual bool IsWalkingAfterMouse() = 0;
    virtual bool HasAutoMoveTarget() = 0;
    virtual void UseItem(int32_t bagIndex) = 0;
    virtual void HeroUseItem(int32_t heroBagIndex) = 0;

    // ---- player and hero services ----
    virtual void MarkAttrDirty(bool hero) = 0;
    virtual bool IsHeroEnabled() = 0;
    virtual int32_t GetInternalPowerMax(int32_t index) = 0;
    virtual void SendQueryName(uint64_t id, int32_t x, int32_t y) = 0;
    // The server's switch that shows every actor's health number.
    virtual bool IsGlobalHealthNumberOn() = 0;
    // The operator's switch (ClientSetup.ini "ShowSimpleIce") in front of the
    // player's own option for the simplified ice effect.
    virtual bool IsSimpleIceAllowed() = 0;

    // ---- names and colours ----
    virtual int32_t GetRelationColor(const std::string& name) = 0;  // 0 none, 1..7
    virtual bool IsEnemyName(const std::string& name) = 0;
    virtual GuildView GetGuildView() = 0;
    virtual bool IsAlliance(const std::string& guild) = 0;
    virtual bool IsInWarArea(const std::string& map, int32_t x, int32_t y) = 0;
    virtual std::string GetInfoWindowPlayerName() = 0;
    // Calls the block's custom event; false when the block does not exist.
    virtual bool TriggerCustom(const std::string& block, const std::string& event) = 0;

    // ---- item and title tables ----
    virtual bool GetTitleTemplate(int32_t itemIndex, TitleTemplate& out) = 0;
    virtual bool FindTitle(uint32_t id, TitleRecord& out) = 0;
    // Steps the title's animation, shared by every actor showing it; the frame
    // to draw (0 for an unknown title).
    virtual int32_t StepTitleAnimation(uint32_t id, uint32_t now) = 0;

    // ---- equipment durability ----
    // The first worn slot (the player's or the hero's) at or below the warning
    // or the automatic repair percentage (-1 none) and its item name.
    virtual int32_t FindDuraWarningSlot(bool hero, std::string& name) = 0;
    virtual int32_t FindAutoRepairSlot(bool hero, std::string& name) = 0;
    virtual int32_t FindBagIndexByName(const std::string& name) = 0;
    virtual int32_t FindFirstRepairItem() = 0;
    virtual int32_t FindHeroBagIndexByName(const std::string& name) = 0;
    virtual int32_t FindHeroRepairItem() = 0;

    // ---- spell effects (the effect service) ----
    // The stage-3 effect of an attack magic one cell ahead; false when none started.
    virtual bool PlayMagicAhead(uint32_t now, int32_t magicId, int32_t levelKey, int32_t cellX, int32_t cellY,
                                uint64_t actorId) = 0;
    // A definition's start stage at the actor and its flight to the target;
    // false when the definition is absent.
    virtual bool PlaySkillEffectToward(uint32_t now, int32_t effectId, uint8_t levelByte, ZRActorObject* from,
                                       int32_t targetX, int32_t targetY, uint64_t targetId) = 0;
    // A fired spell's effect chain (the second id's definition when both exist).
    virtual void FireSpell(uint32_t now, int32_t effectId, int32_t secondEffectId, uint8_t levelByte,
                           ZRActorObject* actor, uint64_t sourceId, uint64_t targetId, int32_t targetX,
                           int32_t targetY, int32_t dir) = 0;
    // Frame `offset` of a stage at a level key, per direction when the stage
    // is drawn so or everyDirection asks for it; false when the definition,
    // stage or image is missing.
    virtual bool GetStageFrame(int32_t effectId, int32_t stage, int32_t levelKey, int32_t offset, int32_t dir,
                               bool everyDirection, LayerImage& out) = 0;
    // The event image of an effect at an index (the hero aura).
    virtual bool GetEventImage(int32_t effectId, int32_t index, LayerImage& out) = 0;
    // A status frame drawn into node at (x, y); the drawn image, or false.
    virtual bool DrawStatusFrame(uint32_t now, int32_t effectId, int32_t mode, int32_t step, int32_t ticks,
                                 cocos2d::Node* node, int32_t x, int32_t y, LayerImage& drawn) = 0;
    // Effect 2023's map event at a cell gets one frame further.
    virtual void BumpMapEvent(int32_t type, int32_t cellX, int32_t cellY) = 0;

    // ---- sounds ----
    virtual void PlaySoundById(int32_t id) = 0;
    virtual void PlaySoundFile(const std::string& name) = 0;

    // ---- scene ----
    virtual ShowMsgEntry* AcquireShowMsgSlot(int32_t id, int32_t type) = 0;
    // Game text markup as the on-screen lines take it (rich text).
    virtual std::string MarkupToRichText(const std::string& markup) = 0;
    // The server's clock in ms (the scene's system ticks plus the offset).
    virtual int64_t GetServerTimeMs() = 0;
    // The script progress bar of an actor: shown with its percent, text
    // (already in markup) and screen point, or removed.
    virtual void ShowProgressBar(ZRActorObject* actor, bool show, int32_t percent, const std::string& text, int32_t x,
                                 int32_t y) = 0;
};

// Server time minus the local system time (ms), from the server-time message;
// GetServerTimeMs answers from it once the message came.
extern int64_t g_nServerTimeOffset;
extern bool g_bServerTimeOffsetKnown;

// The work every services object does the same way (the program's and the
// tests'): the spell effects on the effect service the actors use, the sounds
// of the engine's sound service and the server clock.
bool PlayMagicAheadEffect(uint32_t now, int32_t magicId, int32_t levelKey, int32_t cellX, int32_t cellY,
                          uint64_t actorId);
bool PlaySkillEffectFrom(uint32_t now, int32_t effectId, uint8_t levelByte, ZRActorObject* from, int32_t targetX,
                         int32_t targetY, uint64_t targetId);
void FireSpellEffect(int32_t effectId, int32_t secondEffectId, uint8_t levelByte, uint64_t sourceId,
                     uint64_t targetId, int32_t targetX, int32_t targetY, int32_t dir);
void PlayEngineSoundById(int32_t id);
void PlayEngineSoundFile(const std::string& name);
// The offset once known, else the world host's server time, else the local ticks.
int64_t ServerTimeMsNow();

void SetHumanServices(IHumanServices* services);
IHumanServices* InstalledHumanServices();
// Never null: without services the absent ones answer "not there" and the
// first question logs that they are missing.
IHumanServices& GetHumanServices();
