/*
 * Times one target choice of ZRAutoHunt among 200 monsters and, on its own, the 200 path searches
 * to the same monsters, so the two rows show how much of the choice is searching. Both build the
 * same world: an open map written to disk and loaded, a player at its centre, and monsters on
 * cells picked by distance. That world changes the global player pointer and the file search paths
 * and puts both back in its destructor, so two of them must not overlap.
 */
#include <benchmark/benchmark.h>

#include <cstdint>
#include <map>
#include <utility>
#include <memory>
#include <string>
#include <vector>

#include "engine/CCFileUtils.h"
#include "play/ZRAutoHunt.h"
#include "res/ResTestSupport.h"
#include "tools/map-writer/MapWriter.h"
#include "world/WorldTestHost.h"
#include "world/ZRActorObject.h"
#include "world/ZRMap.h"

namespace {

constexpr int32_t kHuntBenchActors = 200;
constexpr int32_t kHuntBenchMap = 200;
// Monster cells lie at most 30 away from here in either direction, in the range 100 to 130, well
// within the map.
constexpr int32_t kHuntBenchCentre = 100;

// The look and body overrides are empty, so the actors need no images.
struct HuntBenchActor : ZRActorObject {
    explicit HuntBenchActor(int32_t kind) : ZRActorObject(kind) {}
    void LoadLook() override {}
    void DrawBody(uint32_t, cocos2d::Node*, cocos2d::Node*, int32_t, int32_t, bool, bool) override {}
};

// The player in the middle of an open map, 200 monsters around him in list
// order from far to near (each one beats the best so far).
struct HuntBenchWorld {
    restest::Fixture res;
    ZRMap map;
    worldtest::FakeHost world;
    HuntBenchActor player{ZRActorObject::kKindHuman};
    // Owns the monsters, while world.actors holds bare pointers to them; these stay valid as this
    // vector grows because it moves the owners, not the objects.
    std::vector<std::unique_ptr<HuntBenchActor>> monsters;
    std::vector<std::string> savedPaths;

    HuntBenchWorld() {
        mapwriter::MapLayout layout;
        layout.width = layout.height = kHuntBenchMap;
        const std::vector<uint8_t> bytes = mapwriter::WriteMap(layout);
        res.dir.write("Maps/t.map", std::string(bytes.begin(), bytes.end()));
        // Has to be read before the next line adds a path, since the destructor restores this
        // list.
        savedPaths = cocos2d::FileUtils::getInstance()->getSearchPaths();
        cocos2d::FileUtils::getInstance()->addSearchPath(res.dir.path() + "/", true);
        map.SetResources(&res.res);
        map.SetMap("t", "t");
        map.LoadMap("");
        world.map = &map;
        player.m_nObjectId = 1;
        player.m_strName = "我";
        player.m_nCellX = player.m_nCellY = kHuntBenchCentre;
        g_pLocalPlayer = &player;
        world.actors.push_back(&player);
        // One cell for each distinct squared distance (from 4 up), the 200 nearest
        // such distances listed far to near: each monster is strictly cheaper
        // than the last, so each gets its path check.
        std::map<int32_t, std::pair<int32_t, int32_t>> byDistance;
        // Keeping dy at or below dx covers one eighth of the circle. emplace keeps the first cell
        // for a distance: 25 comes from (4, 3) and later from (5, 0), and (4, 3) stays.
        for (int32_t dx = 0; dx <= 30; ++dx)
            for (int32_t dy = 0; dy <= dx; ++dy)
                if (dx * dx + dy * dy >= 4) byDistance.emplace(dx * dx + dy * dy, std::make_pair(dx, dy));
        std::vector<std::pair<int32_t, int32_t>> cells;
        // The map is walked from the smallest distance up, so stopping at the count leaves the
        // nearest ones.
        for (const auto& [d2, cell] : byDistance) {
            if (int32_t(cells.size()) == kHuntBenchActors) break;
            cells.push_back(cell);
        }
        // Walks backwards so that the farthest monster enters the list first. With 200 cells the
        // ids run down from 299 to 100, the nearest having 100.
        for (int32_t i = int32_t(cells.size()) - 1; i >= 0; --i) {
            auto m = std::make_unique<HuntBenchActor>(ZRActorObject::kKindMonster);
            m->m_nObjectId = uint64_t(100 + i);
            m->m_strName = "怪";
            m->m_nCellX = kHuntBenchCentre + cells[size_t(i)].first;
            m->m_nCellY = kHuntBenchCentre + cells[size_t(i)].second;
            world.actors.push_back(m.get());
            monsters.push_back(std::move(m));
        }
    }
    ~HuntBenchWorld() {
        cocos2d::FileUtils::getInstance()->setSearchPaths(savedPaths);
        g_pLocalPlayer = nullptr;
    }
};

void BM_AutoHuntChooseAmong200(benchmark::State& state) {
    HuntBenchWorld w;
    ZRAutoHunt hunt;
    hunt.SetServices(nullptr, &w.map, &w.res.settings);
    hunt.m_bAllowed = hunt.m_bHunting = 1;
    hunt.m_tNextSafety = UINT32_MAX;
    uint32_t now = 1000;
    for (auto _ : state) {
        // Put back before each update, so that a round does not start from whatever state the last
        // one left.
        hunt.m_nState = 1;
        hunt.Update(now += 16);
        benchmark::DoNotOptimize(hunt.m_nTargetId);
    }
    state.SetItemsProcessed(state.iterations() * kHuntBenchActors);
}
BENCHMARK(BM_AutoHuntChooseAmong200);

// Each search starts at the player's cell and uses the map's own small finder. The path is emptied
// before each one but keeps its memory.
void BM_BareFindPath200(benchmark::State& state) {
    HuntBenchWorld w;
    AStar& finder = w.map.GetSmallFinder();
    AStar::Path path;
    for (auto _ : state) {
        for (const auto& m : w.monsters) {
            path.clear();
            benchmark::DoNotOptimize(
                finder.FindPath({kHuntBenchCentre, kHuntBenchCentre}, {m->m_nCellX, m->m_nCellY}, true, path, nullptr));
        }
    }
    state.SetItemsProcessed(state.iterations() * kHuntBenchActors);
}
BENCHMARK(BM_BareFindPath200);

}  // namespace
