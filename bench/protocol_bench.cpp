/*
 * Times three parts of the game's protocol layer, each followed by a bare baseline doing similar
 * work: spell records against a hash map, sending a move against encoding its frame, and the frame
 * update against a plain loop over the same actors. The two update benchmarks share UpdateScene,
 * which installs itself as world host and sets the local player for as long as it lives. The
 * update uses up the list of removed actors, so the scene must be refilled, untimed, before every
 * step. The main function at the end runs the registered benchmarks.
 */
#include <benchmark/benchmark.h>

#include <cstdint>
#include <iterator>
#include <functional>
#include <list>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "messages/CBaseMessage.h"
#include "messages/MsgActor.h"
#include "net/FrameFormat.h"
#include "play/ZRProtocol.h"
#include "world/ZRActorObject.h"
#include "world/ZRWorldHost.h"

namespace {

// Small enough for the 16-bit keys used below: 10,000 distinct numbers fit both int16_t and
// uint16_t.
constexpr int kRecords = 10000;

void BM_SpellRecords(benchmark::State& state) {
    ZRMagicRecords records;
    std::vector<int16_t> serials(kRecords);
    for (auto _ : state) {
        // Register fills in serials[i], which the next two loops use to find and release the
        // record. The serial is signed but looked up as uint16_t; the cast keeps its bits, so -1
        // would become 65535.
        for (int i = 0; i < kRecords; ++i) records.Register(records.Acquire(), serials[size_t(i)], 1000);
        for (int i = 0; i < kRecords; ++i) benchmark::DoNotOptimize(records.Find(uint16_t(serials[size_t(i)])));
        // Everything registered is released again, so each iteration starts with the same number
        // of free records. One item is the whole cycle of register, find and release.
        for (int i = 0; i < kRecords; ++i) records.Release(uint16_t(serials[size_t(i)]));
    }
    state.SetItemsProcessed(state.iterations() * kRecords);
}
BENCHMARK(BM_SpellRecords);

void BM_BareMap(benchmark::State& state) {
    std::unordered_map<uint16_t, void*> map;
    std::vector<MagicRecord*> pool;
    // The records are allocated before the loop, so the baseline times the map alone.
    for (int i = 0; i < kRecords; ++i) pool.push_back(new MagicRecord);
    for (auto _ : state) {
        for (int i = 0; i < kRecords; ++i) map[uint16_t(i)] = pool[size_t(i)];
        for (int i = 0; i < kRecords; ++i) benchmark::DoNotOptimize(map.find(uint16_t(i)));
        for (int i = 0; i < kRecords; ++i) map.erase(uint16_t(i));
    }
    for (MagicRecord* r : pool) delete r;
    state.SetItemsProcessed(state.iterations() * kRecords);
}
BENCHMARK(BM_BareMap);

void BM_SendActionMessage(benchmark::State& state) {
    ZRProtocol protocol;
    uint32_t now = 0;
    for (auto _ : state) {
        CMSG_CLIENT_MOVE move;
        move.m_byDir = 2;
        move.m_nX = 11;
        move.m_nY = 10;
        ZRClientMessage message(1601006, int32_t(now));
        move.Write(message);
        // The message was built with the clock before this addition and is sent with the clock
        // after it: 0 and 16 in the first round.
        protocol.SendActionMessage(now += 16, message);
        benchmark::DoNotOptimize(protocol.m_nActionTime);
    }
}
BENCHMARK(BM_SendActionMessage);

void BM_BareFrameEncode(benchmark::State& state) {
    uint16_t counter = 0;
    // Both buffers live across iterations, so after the first frame they can reuse their storage.
    // The move is the same as in BM_SendActionMessage.
    std::vector<uint8_t> scratch, frame;
    for (auto _ : state) {
        CMSG_CLIENT_MOVE move;
        move.m_byDir = 2;
        move.m_nX = 11;
        move.m_nY = 10;
        CBaseMessage message(1601006);
        move.Write(message);
        zrnet::EncodeFrame(message.GetData(), uint32_t(message.GetLength()), 0, counter, scratch, frame);
        benchmark::DoNotOptimize(frame.data());
    }
}
BENCHMARK(BM_BareFrameEncode);

// ---- the frame step: 200 actors on the map, 100 removed ones waiting ----

constexpr int kSceneActors = 200;
constexpr int kRemovedActors = 100;

// Has no look and draws nothing, so stepping it loads no graphics. Message and action handling
// stay those of ZRActorObject.
struct BenchActor : ZRActorObject {
    BenchActor() : ZRActorObject(kKindMonster) {}
    void LoadLook() override {}
    void DrawBody(uint32_t, cocos2d::Node*, cocos2d::Node*, int32_t, int32_t, bool, bool) override {}
};

struct BenchWorld : IWorldHost {
    std::list<ZRActorObject*> actors, removed;
    bool CanWalk(int32_t, int32_t) override { return true; }
    bool CanRun(int32_t, int32_t, int32_t, int32_t) override { return true; }
    ZRActorObject* FindActorById(int64_t) override { return nullptr; }
    std::list<ZRActorObject*>& GetActors() override { return actors; }
    std::list<ZRActorObject*>& GetRemovedActors() override { return removed; }
    // No script runs here: a walk over a copy is enough.
    void WalkActors(const std::function<void(ZRActorObject*)>& visit) override {
        // The copy lets visit change the actor list without invalidating this loop.
        const std::vector<ZRActorObject*> copy(GetActors().begin(), GetActors().end());
        for (ZRActorObject* actor : copy) visit(actor);
    }
    bool ActorLeftDuringWalk(const ZRActorObject*) override { return false; }
    uint32_t GetFrameTime() override { return 0; }
    uint32_t GetFrameDelta() override { return 16; }
    uint32_t GetServerTime() override { return 0; }
    void GetMouseCell(int32_t& x, int32_t& y) override { x = y = 0; }
    bool GetMapLayerPosition(WorldPoint&) override { return false; }
    void RefreshMapLayer() override {}
    void MarkLocalPlayerChanged() override {}
    cocos2d::Node* GetObjectRowNode(int32_t) override { return nullptr; }
    cocos2d::Node* GetOverheadNode() override { return nullptr; }
    void RefreshScriptWindow(const std::string&) override {}
    void UpdateHeroIcon() override {}
};

// Every step runs its check: each call is 1001 ms after the last, so the
// timers are due and the removed actors are old enough to be recycled.
struct UpdateScene {
    // Owns all 300 actors; the lists in world hold plain pointers to them. world is declared later
    // and so destroyed first, before the actors its lists point to.
    std::vector<std::unique_ptr<BenchActor>> actors;
    BenchWorld world;
    UpdateScene() {
        for (int i = 0; i < kSceneActors + kRemovedActors; ++i) actors.push_back(std::make_unique<BenchActor>());
        // Places the first 200 on a grid 40 wide and 5 high, the last at (39, 4). The other 100
        // stay out of the world until Refill puts them on the removed list.
        for (int i = 0; i < kSceneActors; ++i) {
            actors[size_t(i)]->m_nCellX = i % 40;
            actors[size_t(i)]->m_nCellY = i / 40;
            world.actors.push_back(actors[size_t(i)].get());
        }
        SetWorldHost(&world);
        // The local player is also the first entry of the actor list, so a walk over the list
        // meets it too.
        g_pLocalPlayer = actors[0].get();
    }
    // Both globals are cleared while the members still exist, so neither points into a destroyed
    // scene.
    ~UpdateScene() {
        g_pLocalPlayer = nullptr;
        SetWorldHost(nullptr);
    }
    // Clears the list first, so it holds exactly 100 entries even if the last step left some. The
    // same actor objects are used again each time with a new removal time.
    void Refill(uint32_t removedAt) {
        world.removed.clear();
        for (int i = kSceneActors; i < kSceneActors + kRemovedActors; ++i) {
            actors[size_t(i)]->m_nRemoveTime = removedAt;
            world.removed.push_back(actors[size_t(i)].get());
        }
    }
};

void BM_ProtocolUpdate(benchmark::State& state) {
    UpdateScene scene;
    ZRProtocol protocol;
    protocol.appDidFinishLaunch();
    // Starts high enough that now - 20000 does not wrap below zero in unsigned arithmetic.
    uint32_t now = 100000;
    for (auto _ : state) {
        state.PauseTiming();
        // The update then runs 1001 ms later, so every removed actor is 21001 ms old at that
        // moment.
        scene.Refill(now - 20000);
        state.ResumeTiming();
        protocol.Update(now += 1001);
        benchmark::DoNotOptimize(scene.world.removed.size());
    }
    state.SetItemsProcessed(state.iterations() * (kSceneActors + kRemovedActors));
}
BENCHMARK(BM_ProtocolUpdate);

// The baseline: one bare pass over the same actors and the removed list.
void BM_BareActorLoop(benchmark::State& state) {
    UpdateScene scene;
    uint32_t now = 100000;
    for (auto _ : state) {
        state.PauseTiming();
        scene.Refill(now - 20000);
        state.ResumeTiming();
        now += 1001;
        int32_t sum = 0;
        for (ZRActorObject* actor : scene.world.actors) sum += actor->m_nCellX;
        // erase returns the next entry, so the loop moves on whether or not it removes one. At an
        // age of 21001 ms all 100 pass the 9000 ms test and the list ends up empty.
        for (auto it = scene.world.removed.begin(); it != scene.world.removed.end();)
            it = now - (*it)->m_nRemoveTime > 9000 ? scene.world.removed.erase(it) : std::next(it);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * (kSceneActors + kRemovedActors));
}
BENCHMARK(BM_BareActorLoop);

}  // namespace

BENCHMARK_MAIN();
