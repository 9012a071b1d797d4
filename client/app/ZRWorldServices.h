#pragma once
// The program's side of the world library's seams: one implementation of each
// interface the map, actors, avatars and map window ask of the layers above
// them, installed by the core block at start-up and removed when it goes.
// Answers come from their owners where those exist in the program (effects,
// the map service, the map layer of the running game scene, the main screen,
// the UI blocks, the game connection); where an owner does not exist yet the
// answer is the neutral one and says so beside it.
#include <list>
#include <map>
#include <memory>

#include "play/ZRHumanLooks.h"
#include "world/ZRActorOverhead.h"
#include "world/ZRAvatar.h"
#include "world/ZRMapInfo.h"
#include "world/ZRMapLayer.h"
#include "world/ZRWorldHost.h"

class ZRCoreServices;
namespace fairygui {
class GProgressBar;
}

// The player actor's services: the worn looks of ZRHumanLooks, and the effect
// frames (status frames, held magic, the weapon-break flash, event images such
// as the hero aura, map-event bumps) from the effect service.
class ZRGameHumanServices : public WornLookServices<IHumanServices> {
public:
    // ---- the worn looks (WornLookServices) and the play library's answers (ZRHumanLooks) ----
    int32_t FindDuraWarningSlot(bool hero, std::string& name) override {
        return m_looks.FindDuraWarningSlot(hero, name);
    }
    int32_t FindAutoRepairSlot(bool hero, std::string& name) override { return m_looks.FindAutoRepairSlot(hero, name); }
    int32_t FindBagIndexByName(const std::string& name) override { return m_looks.FindBagIndexByName(name); }
    int32_t FindFirstRepairItem() override { return m_looks.FindFirstRepairItem(); }
    int32_t FindHeroBagIndexByName(const std::string& name) override { return m_looks.FindHeroBagIndexByName(name); }
    int32_t FindHeroRepairItem() override { return m_looks.FindHeroRepairItem(); }
    bool IsInWarArea(const std::string& map, int32_t x, int32_t y) override { return m_looks.IsInWarArea(map, x, y); }
    GuildView GetGuildView() override { return m_looks.GetGuildView(); }
    bool IsAlliance(const std::string& guild) override { return m_looks.IsAlliance(guild); }
    void UseItem(int32_t bagIndex) override { m_looks.UseItem(bagIndex); }
    void HeroUseItem(int32_t heroBagIndex) override { m_looks.HeroUseItem(heroBagIndex); }
    bool CanSendAction(uint32_t now) override { return m_looks.CanSendAction(now); }
    bool HasPendingSpellRequest(uint64_t objectId) override { return m_looks.HasPendingSpellRequest(objectId); }
    void ClearPendingSkillKey() override { m_looks.ClearPendingSkillKey(); }
    bool IsWalkingAfterMouse() override { return m_looks.IsWalkingAfterMouse(); }
    bool HasAutoMoveTarget() override { return m_looks.HasAutoMoveTarget(); }

    // ---- spell effects, sounds and the server clock: the shared work ----
    bool PlayMagicAhead(uint32_t now, int32_t magicId, int32_t levelKey, int32_t cellX, int32_t cellY,
                        uint64_t actorId) override {
        return PlayMagicAheadEffect(now, magicId, levelKey, cellX, cellY, actorId);
    }
    bool PlaySkillEffectToward(uint32_t now, int32_t effectId, uint8_t levelByte, ZRActorObject* from,
                               int32_t targetX, int32_t targetY, uint64_t targetId) override {
        return PlaySkillEffectFrom(now, effectId, levelByte, from, targetX, targetY, targetId);
    }
    void FireSpell(uint32_t, int32_t effectId, int32_t secondEffectId, uint8_t levelByte, ZRActorObject*,
                   uint64_t sourceId, uint64_t targetId, int32_t targetX, int32_t targetY, int32_t dir) override {
        FireSpellEffect(effectId, secondEffectId, levelByte, sourceId, targetId, targetX, targetY, dir);
    }
    void PlaySoundById(int32_t id) override { PlayEngineSoundById(id); }
    void PlaySoundFile(const std::string& name) override { PlayEngineSoundFile(name); }
    int64_t GetServerTimeMs() override { return ServerTimeMsNow(); }

    explicit ZRGameHumanServices(ZREffect& effects) : m_effects(effects) {}
    ~ZRGameHumanServices() override;
    ZRGameHumanServices(const ZRGameHumanServices&) = delete;
    ZRGameHumanServices& operator=(const ZRGameHumanServices&) = delete;
    bool GetStageFrame(int32_t effectId, int32_t stage, int32_t levelKey, int32_t offset, int32_t dir,
                       bool everyDirection, LayerImage& out) override;
    bool GetEventImage(int32_t effectId, int32_t index, LayerImage& out) override;
    bool DrawStatusFrame(uint32_t now, int32_t effectId, int32_t mode, int32_t step, int32_t ticks,
                         cocos2d::Node* node, int32_t x, int32_t y, LayerImage& drawn) override;
    void BumpMapEvent(int32_t type, int32_t cellX, int32_t cellY) override;
    // The name query goes out on the game connection.
    void SendQueryName(uint64_t id, int32_t x, int32_t y) override;
    // The character service's panels of the player or the hero redraw.
    void MarkAttrDirty(bool hero) override;
    // The hero system switch of the server's configuration.
    bool IsHeroEnabled() override;
    // The level bar table's entry (0 outside 0-255).
    int32_t GetInternalPowerMax(int32_t index) override;
    // The actor display switch of the server's main configuration.
    bool IsGlobalHealthNumberOn() override;
    bool IsSimpleIceAllowed() override;
    // The name of the viewed player (UTF-8), whose information window shows.
    std::string GetInfoWindowPlayerName() override;
    // The main screen's bar "进度条-0", one per actor, on the UI root.
    void ShowProgressBar(ZRActorObject* actor, bool show, int32_t percent, const std::string& text, int32_t x,
                         int32_t y) override;
    // Name colours of the friend and marked lists.
    int32_t GetRelationColor(const std::string& name) override;
    // The name is on the assistant window's enemy list.
    bool IsEnemyName(const std::string& name) override;
    // The block's custom event through the UI block service (no line of its own).
    bool TriggerCustom(const std::string& block, const std::string& event) override;
    // The overhead titles: the item template's name and title attribute, the
    // title table's show record.
    bool GetTitleTemplate(int32_t itemIndex, TitleTemplate& out) override;
    bool FindTitle(uint32_t id, TitleRecord& out) override;
    int32_t StepTitleAnimation(uint32_t id, uint32_t now) override;
    // The running game scene's on-screen line of an id; null without a scene.
    ShowMsgEntry* AcquireShowMsgSlot(int32_t id, int32_t type) override;
    std::string MarkupToRichText(const std::string& markup) override;

private:
    ZREffect& m_effects;
    // The actors' progress bars, retained while they show.
    std::map<ZRActorObject*, fairygui::GProgressBar*> m_progressBars;
};

// Window previews of spell effects play on the effect service.
class ZRGameEffectPreviewSource : public IEffectPreviewSource {
public:
    explicit ZRGameEffectPreviewSource(ZREffect& effects) : m_effects(effects) {}
    int32_t PlayByStageName(uint32_t now, int32_t id, int32_t level, float x, float y, float destX, float destY,
                            const std::string& stageName) override;
    bool FindPlayerFrame(int32_t playId, uint32_t now, EffectPreviewFrame& out) override;

private:
    ZREffect& m_effects;
};

// The world's view of the game scene: its cell rules for walking, its frame
// time and map layer, the server clock of the role selection.
class ZRGameWorldHost : public IWorldHost {
public:
    bool CanWalk(int32_t x, int32_t y) override;
    bool CanRun(int32_t x1, int32_t y1, int32_t x2, int32_t y2) override;
    ZRActorObject* FindActorById(int64_t id) override;
    // The running game scene's lists; empty ones while no game scene runs.
    std::list<ZRActorObject*>& GetActors() override;
    std::list<ZRActorObject*>& GetRemovedActors() override;
    // The scene's own guarded walk; without a scene, a copy of the empty
    // stand-in list, each actor passed on only while still listed.
    void WalkActors(const std::function<void(ZRActorObject*)>& visit) override;
    bool ActorLeftDuringWalk(const ZRActorObject* actor) override;
    uint32_t GetFrameTime() override;
    uint32_t GetFrameDelta() override;
    uint32_t GetServerTime() override;
    void GetMouseCell(int32_t& x, int32_t& y) override;
    bool GetMapLayerPosition(WorldPoint& position) override;
    void RefreshMapLayer() override;
    void MarkLocalPlayerChanged() override;
    cocos2d::Node* GetObjectRowNode(int32_t row) override;
    cocos2d::Node* GetOverheadNode() override;
    void RefreshScriptWindow(const std::string& name) override;
    void UpdateHeroIcon() override;

private:
    // Stand in for the scene's lists while no game scene runs.
    std::list<ZRActorObject*> m_actors;
    std::list<ZRActorObject*> m_removed;
    uint32_t m_nLastFrame = 0;
    uint32_t m_nFrameDelta = 0;
};

class ZRGameOverheadServices : public IOverheadServices {
public:
    bool FindCamp(uint32_t campId, std::string& name, uint8_t& colour) override;
    void GetStatusEffectIds(uint16_t statusId, uint16_t level, std::vector<int32_t>& out) override;
    void AddChatMessage(const std::string& text, const cocos2d::Color4B& colour,
                        const cocos2d::Color4B& background) override;
    bool IsDamageLogOn() override;
    bool IsShowAllHealth() override;
    int32_t GetWornWeaponLook() override;
    double GetTotalSceneSeconds() override;
    void GetChatTextRuns(const std::string& markup, std::vector<std::string>& runs) override;
    cocos2d::Node* GetFloatingNumberNode() override;
};

class ZRGameAvatarServices : public IAvatarServices {
public:
    bool GetItemLook(const CGameItem& item, int32_t& look) override;
    bool GetItemIcon(const CGameItem& item, int32_t& icon) override;
    bool GetItemAttribute(const CGameItem& item, int32_t attribute, int64_t& value) override;
    bool DrawLook(uint32_t now, cocos2d::Node* node, int32_t look, int32_t sex, int32_t part, int32_t extra) override;
    bool GetEquipConfig(int32_t look, bool& hasBody, bool& hidesHelmet) override;
    bool GetLookRecord(int32_t look, int32_t sex, AnimationConfig& out) override;
    bool IsFashionBodyOn() override;
};

class ZRGameMapInfoHost : public IMapInfoHost {
public:
    std::vector<MapPoint>* GetHuntPoints() override;
    void AddHuntPoint(int32_t x, int32_t y) override;
    bool AllowsHuntPoints() override;
    bool GetHuntPointsChanged() override;
    void SetHuntPointsChanged(bool changed) override;
    void RefreshHuntPointText() override;
    void SendChat(const std::string& text) override;
    bool SendGameMessage(CBaseMessage& message) override;
    bool AddChatMessage(const std::string& text, const uint8_t first[4], const uint8_t second[4]) override;
    bool WearsItemAttribute(int32_t attribute) override;
    void RegisterBlock(const std::string& name) override;
    void ShowBlockWindow(const std::string& name, bool show) override;
    bool IsBlockWindowShown(const std::string& name) override;
    bool HasBlockWindow(const std::string& name) override;
    fairygui::GObject* FindBlockObject(const std::string& path) override;
    bool HasMainScreen() override;
    void ShowTip(const std::string& text) override;
    void HideTip() override;
    void RedrawMarkers(cocos2d::Node* node) override;
};

class ZRGameMapLayerHost : public IMapLayerHost {
public:
    MapPointerState& GetPointerState() override;
    bool ProcessMouseClick() override;
    bool ProcessMouseClickRight() override;
    bool IsReconnecting() override;
    bool GetBoolOption(const std::string& key) override;
    bool GetMapOption(MapOption option) override;
    uint32_t GetLastSpellRequestTime() override;
    uint32_t GetLastAttackRequestTime() override;
    void GetGroundItems(std::vector<IMapGroundItem*>& out) override;
    bool InUIRange(float x, float y) override;
    void InMiniMap(float x, float y) override;
    void UpdateHoverWindow(float x, float y) override;
    bool IsHoverWorldMap() override;
    bool HasWorldMapWindow() override;
    bool IsWorldMapShown() override;
    void ShowWorldMapCoordTips(float x, float y) override;
    void HideWorldMapCoordTips() override;
    void RemoveMapCoordTip() override;
    int32_t GetMapShowState() override;
    void TriggerWorldMapUpdate() override;
    void DrawMiniMap(uint32_t now, int32_t mode) override;
    bool IsCustomCursorActive() override;
    void CallCustomCursorClick(int32_t button) override;
    bool GetFollowTipPanel(float& width, float& height, bool& left, bool& up) override;
    void MoveFollowTipPanel(int32_t x, int32_t y) override;
    bool HasCarriedItem() override;
    int32_t GetCarriedPlaceKind() override;
    bool IsCarriedIconVisible() override;
    bool GetCarriedIconSize(float& width, float& height) override;
    void MoveCarriedIcon(int32_t x, int32_t y) override;
    void RestoreMovingItem() override;
    void ClearMovingItem() override;
    bool IsTradeWindowShown() override;
    void AskGoldDropAmount() override;
    uint32_t GetNextDropTime() override;
    void SetNextDropTime(uint32_t time) override;
    void HoldCarriedItem(int32_t container) override;
    void AskHeldDrop(int32_t container) override;
    void ShowMessage(const std::string& text, int32_t type, bool asDialog) override;
    bool IsActionLocked() override;
    bool IsActionIntervalPassed(uint32_t now) override;
    bool CanSendAction(uint32_t now) override;
    bool PickUpItemAt(int32_t x, int32_t y) override;
    // The carried item came from a slot (the carried box keeps it).
    bool IsCarriedSlotValid();

private:
    MapPointerState m_pointer;
};

// Every world seam's program implementation, owned by the core block.
struct ZRWorldServices {
    explicit ZRWorldServices(ZRCoreServices& block);
    ~ZRWorldServices();
    ZRWorldServices(const ZRWorldServices&) = delete;
    ZRWorldServices& operator=(const ZRWorldServices&) = delete;

    ZRGameHumanServices human;
    ZRGameEffectPreviewSource effectPreviews;
    ZRGameWorldHost world;
    ZRGameOverheadServices overhead;
    ZRGameAvatarServices avatars;
    ZRGameMapInfoHost mapInfo;
    ZRGameMapLayerHost mapLayer;
};
