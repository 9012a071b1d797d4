/*
 * Lets a test run the map layer without a real scene and then look at what the layer did. Answers
 * are public fields that the test sets beforehand; calls are stored in vectors and counters that
 * it reads afterwards. Recorder is a separate base so that a plain actor and a monster, which have
 * different actor classes above them, store their draws the same way. Nothing here resets itself
 * between frames, so a test that checks one frame has to clear the lists or compare sizes.
 */
#pragma once
// Stand-ins for the map layer's neighbours in tests and benchmarks: a host
// that records what the layer asks of the scene, the main screen and the
// item service; actors that record their draw calls; a ground item that
// records its own.
#include <functional>
#include <map>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "world/ZRATMonster.h"
#include "world/ZRActorConfig.h"
#include "world/ZRActorObject.h"
#include "world/ZRMapLayer.h"

namespace maplayertest {

// One DrawBody call.
struct Body {
    // The two node pointers are kept as passed, without a retain: comparing them later is fine,
    // following them needs the node to be still alive.
    uint32_t now = 0;
    cocos2d::Node* bodyNode = nullptr;
    cocos2d::Node* overlayNode = nullptr;
    int32_t x = 0, y = 0;
    bool half = false, full = false;
};

// What an actor was asked to draw.
struct Recorder {
    // Calls are appended in the order they arrive, so the last entry is the latest draw of this
    // actor. The order between two actors can't be read from here; a shared callback in draw can
    // note it.
    std::vector<Body> bodies;
    std::vector<std::tuple<cocos2d::Node*, cocos2d::Node*, int32_t, int32_t>> overheads;
    // Counted by DrawActor only; DrawMonster leaves RemoveOverhead to its base, so the count stays
    // 0 there.
    int removedOverheads = 0;
    // Optional real drawing (pixel tests, benchmarks).
    std::function<void(const Body&)> draw;
    std::function<void(uint32_t, cocos2d::Node*, cocos2d::Node*, int32_t, int32_t)> overhead;

    // The call is stored before the callback runs, so draw can already see it in bodies. The
    // callback gets a reference into that vector: it must not cause another Record on the same
    // actor while it still uses the reference, as growth would move the entries.
    void Record(uint32_t now, cocos2d::Node* node, cocos2d::Node* overlay, int32_t x, int32_t y, bool half, bool full) {
        bodies.push_back({now, node, overlay, x, y, half, full});
        if (draw) draw(bodies.back());
    }
    // The time goes to the callback but is not stored, so a test that checks it has to set
    // overhead.
    void RecordOverhead(uint32_t now, cocos2d::Node* parent, cocos2d::Node* node, int32_t x, int32_t y) {
        overheads.emplace_back(parent, node, x, y);
        if (overhead) overhead(now, parent, node, x, y);
    }
};

// An actor whose LoadLook is empty, so that no look is loaded for it and a test needs only a kind.
// The draw overrides record and stop there, without calling the base class.
struct DrawActor : ZRActorObject, Recorder {
    explicit DrawActor(int32_t kind) : ZRActorObject(kind) {}
    void LoadLook() override {}
    void DrawBody(uint32_t now, cocos2d::Node* node, cocos2d::Node* overlay, int32_t x, int32_t y, bool half,
                  bool full) override {
        Record(now, node, overlay, x, y, half, full);
    }
    void DrawOverhead(uint32_t now, cocos2d::Node* parent, cocos2d::Node* node, int32_t x, int32_t y) override {
        RecordOverhead(now, parent, node, x, y);
    }
    void RemoveOverhead() override {
        ++removedOverheads;
        // Unlike the draw calls, this one is passed on after counting, so the base class still
        // does its own removal.
        ZRActorObject::RemoveOverhead();
    }
};

// A monster of a look (its row offset is the look's draw_level).
struct DrawMonster : ZRATMonster, Recorder {
    // LoadLook is not replaced here as it is in DrawActor, so the monster class keeps its own
    // handling of the look.
    explicit DrawMonster(AvatarConfig* look) : ZRATMonster(look) {}
    void DrawBody(uint32_t now, cocos2d::Node* node, cocos2d::Node* overlay, int32_t x, int32_t y, bool half,
                  bool full) override {
        Record(now, node, overlay, x, y, half, full);
    }
    void DrawOverhead(uint32_t now, cocos2d::Node* parent, cocos2d::Node* node, int32_t x, int32_t y) override {
        RecordOverhead(now, parent, node, x, y);
    }
};

// A ground item on a fixed cell. Its fields are public, so a test can move it between two frames
// by changing cx and cy.
struct Item : IMapGroundItem {
    struct Drawn {
        cocos2d::Node *row, *names, *effects;
        int32_t x, y, ox, oy;
    };
    Item(int32_t x, int32_t y) : cx(x), cy(y) {}
    int32_t GetCellX() const override { return cx; }
    int32_t GetCellY() const override { return cy; }
    void Draw(uint32_t, cocos2d::Node* row, cocos2d::Node* names, cocos2d::Node* effects, int32_t x, int32_t y,
              int32_t ox, int32_t oy, std::vector<IMapGroundItem*>& shared) override {
        draws.push_back({row, names, effects, x, y, ox, oy});
        // Each drawn item adds itself to the list it is handed, so a later item of the same pass
        // finds the earlier ones there, and the final list shows the order of drawing.
        shared.push_back(this);
    }
    int32_t cx, cy;
    std::vector<Drawn> draws;
};

// The layer's questions are answered from the fields, and its orders are noted without being
// carried out. Restoring or clearing the moving item, for example, leaves carried as it was; the
// test has to change it to play the next step.
struct LayerHost : IMapLayerHost {
    MapPointerState pointer;
    std::map<MapOption, bool> options;
    std::map<std::string, bool> boolOptions;
    int clicks = 0, rightClicks = 0;
    bool clickResult = false, rightResult = false, reconnecting = false;
    uint32_t lastSpell = 0, lastAttack = 0;
    std::vector<IMapGroundItem*> items;
    bool uiRange = false, hoverWorldMap = false, hasWorldMap = false, worldMapShown = false;
    std::vector<std::pair<float, float>> miniMapPoints, hoverPoints, worldMapTips;
    int worldMapTipHides = 0, coordTipRemovals = 0, worldMapTriggers = 0;
    int32_t showState = 0;
    std::vector<int32_t> miniMapModes;
    bool customCursor = false;
    std::vector<int32_t> cursorClicks;
    bool tipShown = false, tipLeft = false, tipUp = false;
    float tipW = 0, tipH = 0;
    // The start value (-1, -1) tells a panel that was not moved from one moved to (0, 0); iconAt
    // works the same way.
    std::pair<int32_t, int32_t> tipAt{-1, -1};
    bool carried = false, iconVisible = false;
    bool trading = false;
    int32_t placeKind = 0;
    float iconW = 0, iconH = 0;
    std::pair<int32_t, int32_t> iconAt{-1, -1};
    int restores = 0;
    uint32_t nextDrop = 0;
    // Carry, drop and message calls share one list, so a test can check their order across
    // methods. Holding and then asking about container 2 leaves "hold 2" and "ask 2".
    std::vector<std::string> log;
    // The defaults let an action through: not locked, interval over, sending allowed. A test
    // changes just the one condition it wants to see refused.
    bool locked = false, intervalPassed = true, canSend = true, itemUnder = false;
    std::vector<std::pair<int32_t, int32_t>> pickups;

    // Handed out by reference, so what the layer writes into the pointer state shows up in the
    // test's field, and the other way round.
    MapPointerState& GetPointerState() override { return pointer; }
    bool ProcessMouseClick() override {
        ++clicks;
        return clickResult;
    }
    bool ProcessMouseClickRight() override {
        ++rightClicks;
        return rightResult;
    }
    bool IsReconnecting() override { return reconnecting; }
    bool GetBoolOption(const std::string& key) override {
        // A key that was not set reads as false, and find keeps the question from adding an entry
        // to the map.
        auto it = boolOptions.find(key);
        return it != boolOptions.end() && it->second;
    }
    bool GetMapOption(MapOption option) override {
        auto it = options.find(option);
        return it != options.end() && it->second;
    }
    uint32_t GetLastSpellRequestTime() override { return lastSpell; }
    uint32_t GetLastAttackRequestTime() override { return lastAttack; }
    // The assignment replaces whatever the caller's list held before.
    void GetGroundItems(std::vector<IMapGroundItem*>& out) override { out = items; }
    bool InUIRange(float, float) override { return uiRange; }
    void InMiniMap(float x, float y) override { miniMapPoints.emplace_back(x, y); }
    void UpdateHoverWindow(float x, float y) override { hoverPoints.emplace_back(x, y); }
    bool IsHoverWorldMap() override { return hoverWorldMap; }
    bool HasWorldMapWindow() override { return hasWorldMap; }
    bool IsWorldMapShown() override { return worldMapShown; }
    void ShowWorldMapCoordTips(float x, float y) override { worldMapTips.emplace_back(x, y); }
    void HideWorldMapCoordTips() override { ++worldMapTipHides; }
    void RemoveMapCoordTip() override { ++coordTipRemovals; }
    int32_t GetMapShowState() override { return showState; }
    void TriggerWorldMapUpdate() override { ++worldMapTriggers; }
    void DrawMiniMap(uint32_t, int32_t mode) override { miniMapModes.push_back(mode); }
    bool IsCustomCursorActive() override { return customCursor; }
    void CallCustomCursorClick(int32_t button) override { cursorClicks.push_back(button); }
    bool GetFollowTipPanel(float& width, float& height, bool& left, bool& up) override {
        // The size and direction are filled in even when the panel is hidden; only the return
        // value tells whether they count.
        width = tipW;
        height = tipH;
        left = tipLeft;
        up = tipUp;
        return tipShown;
    }
    void MoveFollowTipPanel(int32_t x, int32_t y) override { tipAt = {x, y}; }
    bool HasCarriedItem() override { return carried; }
    int32_t GetCarriedPlaceKind() override { return placeKind; }
    bool IsCarriedIconVisible() override { return iconVisible; }
    bool GetCarriedIconSize(float& width, float& height) override {
        width = iconW;
        height = iconH;
        // The answer follows carried, not iconVisible, so a test can have a carried item with a
        // size whose icon is hidden.
        return carried;
    }
    void MoveCarriedIcon(int32_t x, int32_t y) override { iconAt = {x, y}; }
    void RestoreMovingItem() override {
        ++restores;
        log.push_back("restore");
    }
    void ClearMovingItem() override { log.push_back("clear"); }
    bool IsTradeWindowShown() override { return trading; }
    void AskGoldDropAmount() override { log.push_back("ask gold"); }
    uint32_t GetNextDropTime() override { return nextDrop; }
    // The stored time is what GetNextDropTime answers from then on, so a drop delay set by the
    // layer holds for its next try.
    void SetNextDropTime(uint32_t time) override { nextDrop = time; }
    void HoldCarriedItem(int32_t container) override { log.push_back("hold " + std::to_string(container)); }
    void AskHeldDrop(int32_t container) override { log.push_back("ask " + std::to_string(container)); }
    void ShowMessage(const std::string& text, int32_t type, bool asDialog) override {
        log.push_back(std::string(asDialog ? "dialog " : "message ") + std::to_string(type) + " " + text);
    }
    bool IsActionLocked() override { return locked; }
    bool IsActionIntervalPassed(uint32_t) override { return intervalPassed; }
    bool CanSendAction(uint32_t) override { return canSend; }
    bool PickUpItemAt(int32_t x, int32_t y) override {
        // The cell is noted even when the answer is false, so failed tries are counted too.
        pickups.emplace_back(x, y);
        return itemUnder;
    }
};

}  // namespace maplayertest
