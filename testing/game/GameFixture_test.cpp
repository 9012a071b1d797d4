// The client brought into today's game scene against the demo peer, stepped by hand.
#include "testing/game/GameFixture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

#include "app/ZRWorldServices.h"
#include "core/UIMessageBoxWnd.h"
#include "core/ZREngine.h"
#include "engine/CCDirector.h"
#include "logic/ItemHost.h"
#include "net/ZRClient.h"
#include "settings/ValueSystem.h"
#include "testing/MainThreadPump.h"
#include "scene/ZRScene_Game.h"

using zrgametest::GameFixture;
using zrgametest::GameSession;

TEST(GameFixture, ClientEntersTheGameSceneAndTheMapServerFramesReachIt) {
    // The peer plays on a clock the test holds: the test waits for its play
    // without frames, and the play lands when the test lets it, however busy
    // the machine is.
    GameFixture::Options options = GameFixture::OnFirstMap();
    auto playMs = std::make_shared<std::atomic<int64_t>>(0);
    options.peer.playClockMs = [playMs] { return playMs->load(); };
    GameFixture game(options);
    std::string error;
    ASSERT_TRUE(game.Start(error)) << error;

    std::vector<std::string> scenes;
    // The frames the peer sends with the start reply reach the game scene or
    // the role selection, as the hand-over falls: counted, not assumed.
    size_t queuedAtEntry = 0;
    size_t queuedBeforeDrain = 0;
    bool restOfPlayHeld = false;
    size_t queuedAfterDrain = 1;
    const int code = game.Run([&](GameSession& s) {
        const bool entered = s.EnterGame();
        scenes = s.ScenesSeen();
        ASSERT_TRUE(entered) << ::testing::PrintToString(scenes);
        ZRScene_Game* scene = s.GameScene();
        ASSERT_NE(scene, nullptr);
        // The scene takes the game connection over once its entry has finished.
        ZRClient* client = g_pEngine->getClient();
        ASSERT_TRUE(s.StepUntil([&] { return client->GetReceiver() == static_cast<IClientSocketProxy*>(scene); }));
        // The peer plays the map server from a second after the role entered
        // (its clock stood at 0 then): the fourteen frames of the log-on
        // (log-on, configuration, the player's abilities, item lists, ground items, a count change, the
        // worn list, the ground item on the player's cell) are due by 1.8 s, the
        // rest of the play two seconds later. The clock goes to 2.8 s and stays
        // there: of the play, the fourteen alone come. Without frames nothing
        // drains: they wait in the scene's queue, behind what came with the
        // start reply ...
        queuedAtEntry = scene->GetQueuedCount();
        playMs->store(2800);
        const auto until = std::chrono::steady_clock::now() + zrtest::kHangGuard;
        while ((!game.PeerSaw("peer 1703056 铁戒指") || scene->GetQueuedCount() < queuedAtEntry + 14) &&
               std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        queuedBeforeDrain = scene->GetQueuedCount();
        // The rest of the play (the monsters, from 3.8 s) stays with the peer.
        restOfPlayHeld = !game.PeerSaw("peer 1702009");
        // ... and one frame of the scene takes them (without the automatic
        // pick-up, whose request in that frame would be answered at once).
        if (ValueSystem* values = ValueSystem::GetInstance()) values->SetBool("CXX-物品-自动拾取", false);
        s.Step();
        queuedAfterDrain = s.GameScene() != nullptr ? s.GameScene()->GetQueuedCount() : 99;

        // The running client's world seams are the program's own, never a test default.
        EXPECT_NE(dynamic_cast<ZRGameHumanServices*>(&GetHumanServices()), nullptr);
        EXPECT_NE(dynamic_cast<ZRGameWorldHost*>(GetWorldHost()), nullptr);
        EXPECT_NE(dynamic_cast<ZRGameOverheadServices*>(GetOverheadServices()), nullptr);
        EXPECT_NE(dynamic_cast<ZRGameAvatarServices*>(ZRAvatar::GetServices()), nullptr);
        EXPECT_NE(dynamic_cast<ZRGameMapInfoHost*>(ZRMapInfo::GetHost()), nullptr);
        EXPECT_NE(dynamic_cast<ZRGameMapLayerHost*>(ZRMapLayer::GetHost()), nullptr);
        // The world host sees this scene's map layer; the drop question's boxes are the game's.
        WorldPoint at;
        EXPECT_TRUE(GetWorldHost()->GetMapLayerPosition(at));
        EXPECT_EQ(GetWorldHost()->GetFrameTime(), scene->GetFrameTimeMs());
        // A picture of the scene as the Director draws it, the window's size.
        const zrtest::PixelImage picture = s.Picture();
        const cocos2d::Size win = cocos2d::Director::getInstance()->getWinSize();
        EXPECT_EQ(picture.width, static_cast<int>(win.width));
        EXPECT_EQ(picture.height, static_cast<int>(win.height));
        EXPECT_EQ(picture.rgba.size(), static_cast<size_t>(picture.width) * picture.height * 4);

        // The player actor's name query goes out on the game connection to the map server.
        GetHumanServices().SendQueryName(4321, 30, 22);
        EXPECT_TRUE(s.StepUntil([&] { return game.PeerSaw("client 1602004"); }));
        int answered = 0;
        GetItemHost().AskConfirm("确认？", [&] { answered = 1; }, [&] { answered = 2; });
        UIMessageBoxWnd* box = UIMessageBoxWnd::GetCurrent();
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->GetType(), UIMessageBoxWnd::kTypeOkCancel);
        box->confirm();
        EXPECT_EQ(answered, 1);
        std::string amount;
        for (const std::string typed : {"250", ""}) {
            amount = "-";
            GetItemHost().AskNumberOrCancel("数量", [&](const std::string& v) { amount = v; }, [&] { amount = "cancel"; });
            UIInputBoxWnd* input = UIInputBoxWnd::GetCurrent();
            ASSERT_NE(input, nullptr);
            GameSession::TypeIntoInputBox(input, typed);
            input->onClickOK();
            EXPECT_EQ(amount, typed);
        }
    });
    EXPECT_EQ(code, 0);
    EXPECT_EQ(scenes.back(), "游戏主界面-电脑端");
    // At least the fourteen: a frame of the start reply still on its way when
    // the entry count was read may join them.
    EXPECT_GE(queuedBeforeDrain, queuedAtEntry + 14u);
    EXPECT_TRUE(restOfPlayHeld);
    EXPECT_EQ(queuedAfterDrain, 0u);
    // The role's entry reached the peer, then the map server's log-on frames went out.
    EXPECT_TRUE(game.PeerSawInOrder({"game 501001 account=demo", "game 501006 name=" + demopeer::DemoRole().name + " -> 601008", "peer 1703011 demo",
                                     "peer 1703010", "peer 1703250", "peer 1703251", "peer 1703252"}));
}
