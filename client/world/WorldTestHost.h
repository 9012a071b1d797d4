/*
 * Answers the world code's questions from public fields and counts the refreshes it asks for. The
 * host puts itself in place when constructed, so a test creates it first, then sets the map,
 * clocks and actors. Time stands still until the test changes it. The lists and the id table hold
 * plain pointers that the test owns.
 */
#pragma once
// A stand-in for the game scene in world tests: walk answers from the map
// and a set of occupied cells, a list of actors, hand-set clocks.
#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>
#include <utility>

#include "world/ZRMap.h"
#include "world/ZRWorldHost.h"

namespace worldtest {

struct FakeHost : IWorldHost {
    ZRMap* map = nullptr;
    std::set<std::pair<int32_t, int32_t>> occupied;
    std::list<ZRActorObject*> actors;
    std::list<ZRActorObject*> removed;
    uint32_t frameTime = 0;
    uint32_t frameDelta = 0;
    uint32_t serverTime = 0;
    int32_t mouseX = 0, mouseY = 0;
    bool hasLayer = false;
    WorldPoint layer;
    int refreshes = 0;
    int localPlayerChanges = 0;
    int heroIconUpdates = 0;
    std::vector<std::string> refreshedWindows;
    cocos2d::Node* rowNode = nullptr;  // every shown object row draws here
    int32_t firstRow = 0;
    cocos2d::Node* overheadNode = nullptr;
    std::map<int64_t, ZRActorObject*> byId;

    // The destructor sets null whichever host was installed last, so keep only one alive at a
    // time.
    FakeHost() { SetWorldHost(this); }
    ~FakeHost() override { SetWorldHost(nullptr); }

    bool CanWalk(int32_t x, int32_t y) override {
        // Without a map no cell can be walked on.
        return map && map->IsMapCellWalkable(x, y) && occupied.count({x, y}) == 0;
    }
    bool CanRun(int32_t x1, int32_t y1, int32_t x2, int32_t y2) override {
        // One step from the start toward the target on each axis: a run from (5, 5) to (7, 3)
        // checks (6, 4) and then (7, 3). The start cell itself is not checked.
        const int32_t mx = x1 + (x2 > x1) - (x2 < x1);
        const int32_t my = y1 + (y2 > y1) - (y2 < y1);
        return CanWalk(mx, my) && CanWalk(x2, y2);
    }
    ZRActorObject* FindActorById(int64_t id) override {
        // The table is separate from actors, so an actor meant to be both walked and found by id
        // has to be put in both.
        auto it = byId.find(id);
        return it == byId.end() ? nullptr : it->second;
    }
    std::list<ZRActorObject*>& GetActors() override { return actors; }
    std::list<ZRActorObject*>& GetRemovedActors() override { return removed; }
    // A walk over a copy: an actor is passed on, and counts as present, while it is listed.
    void WalkActors(const std::function<void(ZRActorObject*)>& visit) override {
        // The copy lets visit add or remove actors. One added during the walk is not visited in
        // it, and one taken off the list is skipped by comparing its pointer alone, so it may
        // already be deleted.
        const std::vector<ZRActorObject*> snapshot(actors.begin(), actors.end());
        for (ZRActorObject* actor : snapshot)
            if (!ActorLeftDuringWalk(actor)) visit(actor);
    }
    bool ActorLeftDuringWalk(const ZRActorObject* actor) override {
        return std::find(actors.begin(), actors.end(), actor) == actors.end();
    }
    uint32_t GetFrameTime() override { return frameTime; }
    uint32_t GetFrameDelta() override { return frameDelta; }
    uint32_t GetServerTime() override { return serverTime; }
    void GetMouseCell(int32_t& x, int32_t& y) override {
        x = mouseX;
        y = mouseY;
    }
    bool GetMapLayerPosition(WorldPoint& position) override {
        position = layer;
        return hasLayer;
    }
    void RefreshMapLayer() override { ++refreshes; }
    void MarkLocalPlayerChanged() override { ++localPlayerChanges; }
    cocos2d::Node* GetObjectRowNode(int32_t row) override {
        // A window of 80 rows: with firstRow 10, rows 10 to 89 get the node and the others null.
        return row >= firstRow && row < firstRow + 80 ? rowNode : nullptr;
    }
    cocos2d::Node* GetOverheadNode() override { return overheadNode; }
    void RefreshScriptWindow(const std::string& name) override { refreshedWindows.push_back(name); }
    void UpdateHeroIcon() override { ++heroIconUpdates; }
};

}  // namespace worldtest
