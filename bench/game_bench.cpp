// One game frame: 129 queued walks drained through the scene's dispatcher
// into the actor router, the actor loop over 300 actors and their bodies drawn
// into the recording renderer; the baseline reads the same 129 bodies with
// bare CBTArray reads and records 300 bare quads.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "core/ZREngine.h"
#include "engine/CCAutoreleasePool.h"
#include "engine/CCNode.h"
#include "engine/CCRenderer.h"
#include "messages/MessageIdConstants.h"
#include "messages/MsgActor.h"
#include "play/ZRProtocol.h"
#include "scene/ZRScene_Game.h"
#include "settings/HumanDisplaySettings.h"
#include "settings/ValueSystem.h"
#include "world/ZRATHuman_Player.h"
#include "world/ZRActor.h"
#include "world/ZRActorObject.h"
#include "world/ZRHeroInfo.h"
#include "world/ZRMap.h"

namespace {

// Compares a whole game frame with the bare cost of its input and output. World wires the services
// and global pointers, then fills the scene by sending 300 walks through the same queue and
// handler that the timed loop uses. Each iteration moves the clock on, queues the prebuilt walks,
// drains them, updates the actors, draws them under one root node and visits it, then empties the
// root and the actors' queues for the next pass. Both sides take their walks from MoveBytes with
// the same arguments, so they parse identical bytes. World sets process-wide pointers, so only one
// may live at a time.
constexpr int kActors = 300;
constexpr int kMoves = 129;

const char kActions[] = R"(<R><HumanAction id="Human">
  <Stand start="0" frame="4" skip="4" ftime="200"/>
  <Walk start="64" frame="6" skip="2" ftime="90"/>
  <Run start="128" frame="6" skip="2" ftime="100"/>
</HumanAction></R>)";

// Returns the complete message, header included, so the scene can take it as it would arrive,
// while the baseline has to step over the header. Coordinates are narrowed to 16 bits; the callers
// here stay at or below 30.
std::vector<uint8_t> MoveBytes(uint64_t id, int x, int y) {
    CBaseMessage message(MSG_MS2C_ACT_WALK);
    message.SetObjectId(id);
    CMSG_MS_MOVE move;
    move.m_byDir = 2;
    move.m_nX = int16_t(x);
    move.m_nY = int16_t(y);
    move.m_feature.m_wValue7 = 0;
    move.Write(message);
    return std::vector<uint8_t>(message.GetData(), message.GetData() + message.GetLength());
}

// The destructor body runs before any member is destroyed, so the scene is released and the global
// pointers are cleared while the services they refer to still exist. The handler captures this, so
// a World must not be copied or moved.
struct World {
    ValueSystem values;
    ZRActor actors;
    ZRMap map;
    ZRProtocol protocol;
    HumanDisplaySettings display;
    ZREngine engine;
    ZRScene_Game* scene = new ZRScene_Game();
    std::vector<std::vector<uint8_t>> moves;
    World() {
        // Pins the three switches to off, so the measured work does not depend on the defaults in
        // ValueSystem.
        for (const char* name : {"CXX-基础-平滑模式", "CXX-基础-隐藏尸体", "CXX-基础-玩家显示名字"}) values.SetBool(name, false);
        // The size leaves out the terminating zero that sizeof counts for a string literal.
        actors.GetConfig().ParseActions(kActions, sizeof(kActions) - 1);
        ZRATHuman_Player::SetActorService(&actors);
        ZRATHuman_Player::SetDisplaySettings(&display);
        InitHeroInfo();
        engine.m_pActor = &actors;
        engine.m_pMap = &map;
        engine.m_pProtocol = &protocol;
        g_pEngine = &engine;
        // The walk family's handler hands the message to the router.
        scene->RegisterHandler(MSG_MS2C_ACT_WALK, [this](CBaseMessage& message, tagMsgStatus& status) {
            // The router takes a ZRClientMessage, so the message is rebuilt from its raw bytes.
            // ParseHeader has to follow Assign, since the header is read from those bytes.
            ZRClientMessage copy(0, status.frameTime, status.arrivalTime);
            copy.Assign(message.GetData(), message.GetLength());
            copy.ParseHeader();
            scene->ProcessActorMsg(copy);
        });
        // Ids start at 1 and the actors fill a grid 20 cells wide and 15 high: i = 45 gives id 46
        // at cell (15, 12). The handler must already be registered when these walks are drained.
        for (int i = 0; i < kActors; ++i) {
            const std::vector<uint8_t> bytes = MoveBytes(uint64_t(i) + 1, 10 + i % 20, 10 + i / 20);
            scene->Enqueue(bytes.data(), int32_t(bytes.size()), 0);
        }
        // The local player can be looked up only after the queue has been drained, because the
        // walks are what bring the actors into the scene.
        for (int i = 0; i < 3; ++i) scene->ProcessMessages(1000);
        g_pLocalPlayer = scene->FindActorById(1);
        // Takes the even ids 2 to 258, so the local player, id 1, is never among those moved. For
        // i = 128 the walk is for id 258 to cell (19, 16). The bytes are built here once, which
        // keeps serialising out of the timed loop.
        for (int i = 0; i < kMoves; ++i) moves.push_back(MoveBytes(uint64_t(i * 2) + 2, 11 + i % 20, 10 + i / 20));
    }
    ~World() {
        scene->release();
        g_pLocalPlayer = nullptr;
        g_pEngine = nullptr;
        ZRATHuman_Player::SetActorService(nullptr);
        ZRATHuman_Player::SetDisplaySettings(nullptr);
    }
};

void BM_GameFrame(benchmark::State& state) {
    World world;
    cocos2d::Node* root = cocos2d::Node::create();
    // Node::create returns an autoreleased node, so the benchmark takes its own reference for as
    // long as it uses the root.
    root->retain();
    cocos2d::RecordingRenderer renderer;
    uint32_t now = 2000;
    for (auto _ : state) {
        // The clock starts above the 1000 used during setup and gains 16 ms per frame, so time
        // never runs backwards for the actors.
        now += 16;
        for (const std::vector<uint8_t>& bytes : world.moves)
            world.scene->Enqueue(bytes.data(), int32_t(bytes.size()), now);
        // The scene's clock is set before the drain, so handlers that read it see this frame's
        // time and not the previous one.
        world.scene->m_nCurTime = now;
        world.scene->ProcessMessages(int32_t(now));
        world.scene->UpdateActors(now);
        for (ZRActorObject* actor : world.scene->m_Actors)
            actor->DrawBody(now, root, root, actor->m_nCellX * 48, actor->m_nCellY * 32, false, true);
        renderer.beginFrame(cocos2d::Size(1280, 720), cocos2d::Rect(0, 0, 1280, 720));
        root->visit(&renderer, cocos2d::AffineTransform::IDENTITY);
        renderer.endFrame();
        benchmark::DoNotOptimize(renderer.getCommands().data());
        // Must come after the visit, which needs the nodes. Without it each frame would draw its
        // own bodies on top of all the earlier ones.
        root->removeAllChildren();
        // Keep the queues short, as a server's pace would.
        for (ZRActorObject* actor : world.scene->m_Actors) actor->m_MsgQueue.clear();
    }
    root->release();
    cocos2d::PoolManager::getInstance()->getCurrentPool()->clear();
}
BENCHMARK(BM_GameFrame)->Unit(benchmark::kMicrosecond);

// Baseline: the same 129 bodies read field by field, and 300 bare quads.
void BM_BareReadsAndQuads(benchmark::State& state) {
    std::vector<std::vector<uint8_t>> moves;
    for (int i = 0; i < kMoves; ++i) moves.push_back(MoveBytes(uint64_t(i * 2) + 2, 11 + i % 20, 10 + i / 20));
    cocos2d::RecordingRenderer renderer;
    for (auto _ : state) {
        int64_t sum = 0;
        for (const std::vector<uint8_t>& bytes : moves) {
            CBTArray stream;
            stream.Attach(bytes.data(), int32_t(bytes.size()));
            // Skips the header that MoveBytes includes, so that the reads start at the move's
            // first field.
            stream.SetReadPos(CBaseMessage::kHeaderLength);
            CMSG_MS_MOVE move;
            move.Read(stream);
            sum += move.m_nX + move.m_nY + move.m_byDir;
        }
        // The sum gives the fields a use, which stops the compiler from dropping the reads.
        benchmark::DoNotOptimize(sum);
        renderer.beginFrame(cocos2d::Size(1280, 720), cocos2d::Rect(0, 0, 1280, 720));
        for (int i = 0; i < kActors; ++i) {
            // One quad of 48 by 32 per cell in the same 20 by 15 layout: i = 45 lands at (240,
            // 64).
            const float x = float((i % 20) * 48), y = float((i / 20) * 32);
            const cocos2d::Vec2 corners[4] = {{x, y}, {x + 48, y}, {x + 48, y + 32}, {x, y + 32}};
            renderer.drawQuad(nullptr, cocos2d::Rect(0, 0, 48, 32), corners, cocos2d::Color4B(255, 255, 255, 255));
        }
        renderer.endFrame();
        benchmark::DoNotOptimize(renderer.getCommands().data());
    }
}
BENCHMARK(BM_BareReadsAndQuads)->Unit(benchmark::kMicrosecond);

}  // namespace

