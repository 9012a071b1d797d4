// The log-on's group, storage and bag values, the scene queries, the
// non-player-character pool and the frame's service steps.
#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>
#include <vector>

#include "core/ZRText.h"
#include "engine/CCDirector.h"
#include "engine/CCScene.h"
#include "fairygui/GComponent.h"
#include "fairygui/FUIRichText.h"
#include "testing/ManualClock.h"
#include "ui/ZRUIRoot.h"
#include "logic/ZRItem.h"
#include "messages/MessageIdConstants.h"
#include "messages/MsgSession.h"
#include "net/ZRCloudTcp.h"
#include "play/HotkeyActions.h"
#include "scene/ZRGameEntryHost.h"
#include "scene/ZRSceneIO.h"
#include "play/ZRProtection.h"
#include "scene/GameSceneTestSupport.h"
#include "world/ZRATNpc_Npc.h"
#include "world/ZREffect.h"

using namespace gametest;

namespace {

// The member Dispatch hides the free function of that name, so the call inside names its
// namespace; it sends a message straight to this world's scene, past the queue that Frame works
// through.
struct StepsWorld : ContainerWorld {
    StepsWorld() : ContainerWorld(true) {}
    void Dispatch(CBaseMessage& message) { gametest::Dispatch(*scene, message); }
};

}  // namespace

// Each row gets a fresh world, so no page count carries over. The storage count sent is a top page
// index: 2 gives 3 pages and 0 gives 1, while INT32_MAX stays as it is because adding one would
// overflow.
TEST(GameSceneSteps, LogonSetsGroupingStoragePagesAndBagPages) {
    const struct {
        int32_t storage, bag;
        uint8_t group;
        int32_t wantStorage, wantBag;
    } cases[] = {
        {2, 3, 1, 3, 3},
        {0, 9, 0, 1, 5},                // the bag holds at its own maximum
        {INT32_MAX, 0, 1, INT32_MAX, 0},  // the top page index does not overflow
    };
    for (const auto& c : cases) {
        StepsWorld w;
        // The bag's maximum has to stand before the log-on arrives, as the page count sent is held
        // to it: 9 becomes 5, while 3 and 0 pass unchanged.
        w.container->m_bag.SetExtendPageMax(5);
        CMSG_MS_LOGON logon;
        logon.m_nX = 10;
        logon.m_nY = 10;
        logon.m_feature = Feature(0);
        logon.m_nStoragePages = c.storage;
        logon.m_nBagPages = c.bag;
        // The group byte is expected back as sent, with both 1 and 0 among the rows, so a state
        // that merely kept its default would fail one of them.
        logon.m_byExtraFlag = c.group;
        w.Dispatch(*Message(ZRScene_Game::kIdLogon, 1, &logon));
        EXPECT_EQ(w.container->m_storage.GetStorageMaxPage(), c.wantStorage);
        EXPECT_EQ(w.container->m_bag.GetExtendPage(), c.wantBag);
        EXPECT_EQ(w.container->m_team.GetAllowGroupState(), c.group);
    }
}

// The entries are filled in place after AllocGroundItem and no further insert is made, so the
// query must find them in the item service's own list.
TEST(GameSceneSteps, GroundItemUnderAPointAndTheGuardedQuery) {
    StepsWorld w;
    ZRItem& items = w.container->m_item;
    for (uint64_t id : {7u, 8u, 9u}) {
        GroundItem* entry = items.AllocGroundItem();
        ASSERT_NE(entry, nullptr);
        entry->m_nId = id;
        // Without a loaded map every point is cell (0, 0); the third lies elsewhere.
        entry->m_nX = id == 9u ? 3 : 0;
        entry->m_nY = 0;
    }
    // Two on one cell: the earlier one.
    ASSERT_NE(w.scene->GetDropItemByScreenXY(500, 300), nullptr);
    // Ids 7 and 8 share cell (0, 0), and the point (500, 300) resolves to that cell here; 7 was
    // allocated first and wins.
    EXPECT_EQ(w.scene->GetDropItemByScreenXY(500, 300)->m_nId, 7u);
    // No map loaded and no ready map layer: the guarded query finds nothing.
    EXPECT_EQ(w.scene->GetFocusDropItem(500, 300), nullptr);
    // The same point must give null once the list is cleared, so the query may not remember an
    // entry from an earlier call.
    items.ClearGroundItems();
    EXPECT_EQ(w.scene->GetDropItemByScreenXY(500, 300), nullptr);
}

// The one cart actor and the player stay the same for all rows; only the quest name, the quest
// state and the cart's name change. The first row meets every condition and each later row breaks
// exactly one of them.
TEST(GameSceneSteps, OwnEscortCartTable) {
    StepsWorld w;
    w.Dispatch(*Logon(1, 10, 10));
    ASSERT_NE(g_pLocalPlayer, nullptr);
    // The cart is matched by its owner's name, so the player must have one before the rows run:
    // "小明" followed by "的引导镖车" is the cart that counts.
    g_pLocalPlayer->m_strName = "小明";
    w.scene->ProcessActorMsg(*Move(MSG_MS2C_ACT_TURN, 50, 12, 12, 60));
    ZRActorObject* cart = w.scene->FindActorById(50);
    ASSERT_NE(cart, nullptr);
    ZRTask& tasks = w.container->m_task;
    struct Case {
        const char* questName;
        int32_t state;
        const char* cartName;
        bool found;
    };
    const Case cases[] = {
        {"押镖任务", 2, "小明的引导镖车", true},
        {"押镖任务", 1, "小明的引导镖车", false},   // quest not in state 2
        {"押镖任务", 2, "小明的镖车", false},       // no "引导"
        {"押镖任务", 2, "小红的引导镖车", false},   // someone else's cart
        {"送信任务", 2, "小明的引导镖车", false},   // no escort quest
    };
    for (const Case& c : cases) {
        tasks.m_mapQuests.clear();
        // Quest names are held in GBK while this file's text is UTF-8, hence the conversion; the
        // actors' names are set without one. Quest 3 is never an escort quest, so the search has
        // to go on past it.
        tasks.GetQuest(3, true)->m_strName = Utf8ToGbk("送信");
        tasks.GetQuest(5, true)->m_strName = Utf8ToGbk(c.questName);
        // Assigning two fresh entries wipes the state left by the row before. The record under
        // test is the second one, so looking at the first alone would fail the first row.
        tasks.m_vecRecords.assign(2, QuestEntry{});
        tasks.m_vecRecords[0].m_nQuest = 3;
        tasks.m_vecRecords[1].m_nQuest = 5;
        tasks.m_vecRecords[1].m_nState = c.state;
        cart->m_strName = c.cartName;
        EXPECT_EQ(w.scene->GetMySelfDartCar() == cart, c.found) << c.questName << " " << c.state << " " << c.cartName;
        // A row without a match must give null, not merely some actor other than the cart.
        if (!c.found) EXPECT_EQ(w.scene->GetMySelfDartCar(), nullptr);
    }
}

TEST(GameSceneSteps, NonPlayerCharactersComeFromTheirPool) {
    StepsWorld w;
    // The limit is set before any such actor exists, so the first one takes the whole pool.
    w.actors.SetLimit(ZRActor::kKindNpc, 1);
    w.scene->ProcessActorMsg(*Move(MSG_MS2C_ACT_TURN, 60, 5, 5, 50));
    ZRActorObject* npc = w.scene->FindActorById(60);
    ASSERT_NE(npc, nullptr);
    // The cast shows that race 50 in the move message produced the non-player-character class and
    // not just some actor with id 60.
    EXPECT_NE(dynamic_cast<ZRATNpc_Npc*>(npc), nullptr);
    EXPECT_EQ(w.actors.GetLiveCount(ZRActor::kKindNpc), 1);
    // The pool is exhausted: no actor for the second one.
    w.scene->ProcessActorMsg(*Move(MSG_MS2C_ACT_TURN, 61, 6, 6, 50));
    EXPECT_EQ(w.scene->FindActorById(61), nullptr);
    // Asking the scene directly gives null as well, which ties the missing actor 61 to the empty
    // pool and not to something in its message.
    EXPECT_EQ(w.scene->AcquireNpcActor(), nullptr);
}

TEST(GameSceneSteps, EffectsRunOutFrameByFrame) {
    StepsWorld w;
    ZREffect effects;
    effects.appDidFinishLaunch();
    // The effect has 2 frames of 50 ms, so it should run for about 100 ms.
    const std::string xml = R"(<Effects><Effect id="5002"><Config type="event" pkg="fx" frame="2" ftime="50"/></Effect></Effects>)";
    ASSERT_TRUE(effects.ParseEffectsXml(xml.data(), xml.size()));
    // The test lends its own effect object to the engine; the count read from that object below
    // shows that the protocol's call reached it.
    w.engine->m_pEffect = &effects;
    w.Dispatch(*Logon(1, 10, 10));
    ASSERT_NE(g_pLocalPlayer, nullptr);
    w.protocol.PlayMagicEffect(w.scene->m_nCurTime, 84, 11, 12, nullptr);  // the hero's log-in light
    ASSERT_EQ(effects.m_Active.size(), 1u);
    // Two frames of 50 ms: the light has ended and leaves the running list.
    for (int i = 0; i < 20 && !effects.m_Active.empty(); ++i) w.Frame(16);
    // The loop makes at most 20 steps of 16, 320 in all against the effect's 100, so the limit
    // only matters when the effect fails to end.
    EXPECT_TRUE(effects.m_Active.empty());
    // The effect object was declared after the world and is destroyed before it, so the engine's
    // pointer is taken back while the object still lives.
    w.engine->m_pEffect = nullptr;
}

TEST(GameSceneSteps, AnIdleSecondResourceConnectionReloadsOnce) {
    StepsWorld w;
    // A stand-alone host that counts the reloads and notes the abort flag at the moment of each
    // one. Its other answers are neutral: no tables to install, no errors and no names.
    struct ReloadHost : ZRGameEntryHost {
        std::atomic<int32_t> state{0};
        std::atomic<bool> abort{false};
        std::string error;
        ServerSpeed speed;
        int reloads = 0;
        // It starts as true, so the check for false passes only if a reload really ran and found
        // the flag cleared.
        bool abortAtReload = true;
        // Installing happens while the object is built and keeps the host that was there before;
        // the destructor puts that one back. The members declared above are ready by then, so the
        // host can be asked at once.
        ZRGameEntryHost* previous = Install(this);
        ~ReloadHost() override { Install(previous); }
        std::atomic<int32_t>& LoaderState() override { return state; }
        std::atomic<bool>& LoaderAbort() override { return abort; }
        std::string& LoaderError() override { return error; }
        std::string LoadGameTables() override { return {}; }
        void PrepareGameTableLoad() override {}
        bool InstallLoadedTables() override { return false; }
        void LoadConfigEnterGame() override {}
        std::string RandomRoleName(int32_t) override { return {}; }
        ServerSpeed GetServerSpeed() override { return speed; }
        void SetServerSpeed(const ServerSpeed& value) override { speed = value; }
        void SetAmuletChecks(bool) override {}
        void ReloadPendingTables() override {
            // The flag is read here because a look after the frame could not tell whether it was
            // cleared before or after the reload.
            ++reloads;
            abortAtReload = abort.load();
        }
        void SetPendingFile(const std::string&) override {}
    } host;
    ZRCloudTcp resource(nullptr, 0), gateway(nullptr, 1);
    ZRSceneIO io;
    io.resource = &resource;
    io.gateway = &gateway;
    ZRSceneIO::Set(io);
    // Busy: nothing happens.
    gateway.RequestFile("Client/Setup.json");
    w.Frame();
    EXPECT_EQ(host.reloads, 0);
    EXPECT_NE(gateway.GetState(), ZRCloudTcp::kStateFinished);
    // Idle: the reload runs once and the connection is done. A loader stopped
    // on the way back to the login left the abort flag set: the reload clears
    // it first, or it would stop at once.
    host.abort = true;
    ZRCloudTcp idle(nullptr, 1);
    io.gateway = &idle;
    ZRSceneIO::Set(io);
    w.Frame();
    // The second frame would count a second reload if the finished state did not hold it back.
    w.Frame();
    EXPECT_EQ(host.reloads, 1);
    EXPECT_FALSE(host.abortAtReload);
    EXPECT_EQ(idle.GetState(), ZRCloudTcp::kStateFinished);
    // The connections are locals that are destroyed before the world, so the shared record must
    // drop its pointers to them first.
    ZRSceneIO::Clear();
}

// A frame reads the loader's state once, in its settle step. A loader that
// ends between that read and the later gates leaves the queued map-server
// frames (the log-on builds the player from the tables) and a pushed reload
// for the next frame, which puts the loader's tables in place first.
TEST(GameSceneSteps, AFrameDecidesOnTheLoaderOnce) {
    StepsWorld w;
    struct EndingHost : EntryHost {
        // The count makes the change of state exact: read 1 returns running, and read 2 sets done
        // before it returns. If any later gate in the first frame looked again, it would see a
        // finished loader and the checks after that frame would fail.
        int reads = 0;
        std::vector<std::string> order;
        // The loader ends right after the frame's first look at it.
        std::atomic<int32_t>& LoaderState() override {
            if (++reads == 2) state.store(kLoaderDone, std::memory_order_release);
            return state;
        }
        bool waiting = true;  // what the ending loader read, installed once
        bool InstallLoadedTables() override {
            if (!waiting) return false;
            waiting = false;
            // The entry records whether a player already existed, so a log-on handled too early
            // shows up in the order as a different text.
            order.push_back(g_pLocalPlayer == nullptr ? "install" : "install after the log-on");
            return true;
        }
        void ReloadPendingTables() override { order.push_back("reload"); }
    } host;
    host.state = ZRGameEntryHost::kLoaderRunning;
    ZRCloudTcp resource(nullptr, 0), idle(nullptr, 1);
    ZRSceneIO io;
    io.resource = &resource;
    io.gateway = &idle;
    ZRSceneIO::Set(io);
    const std::unique_ptr<ZRClientMessage> logon = Logon(1, 10, 10);
    // The log-on goes in as raw bytes through the queue, unlike the direct dispatch of the other
    // tests, because the gate under test decides when the queue is worked off.
    ASSERT_TRUE(w.scene->Enqueue(logon->GetData(), logon->GetLength(), 0));
    w.Frame();
    // After the first frame nothing may have moved: the log-on is still queued, there is no
    // player, and neither an install nor a reload was noted.
    EXPECT_EQ(w.scene->GetQueuedCount(), 1u) << "a frame was handled before the tables were there";
    EXPECT_EQ(g_pLocalPlayer, nullptr);
    EXPECT_TRUE(host.order.empty());
    // The next frame makes the second read and finds the loader done, so the tables are installed
    // first, and the log-on and the reload follow. The frames after it must add nothing, since the
    // list is compared whole.
    for (int i = 0; i < 3; ++i) w.Frame();
    EXPECT_EQ(host.order, (std::vector<std::string>{"install", "reload"}));
    EXPECT_NE(g_pLocalPlayer, nullptr);
    ZRSceneIO::Clear();
}

TEST(GameSceneSteps, HotkeyQueries) {
    StepsWorld w;
    // Both start at -1, so the zeros expected below prove that the query writes them even without
    // a player.
    int32_t x = -1, y = -1;
    HotkeyActorInfo info;
    EXPECT_FALSE(w.scene->HasLocalPlayer());
    w.scene->GetPlayerCell(x, y);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
    EXPECT_FALSE(w.scene->GetHoveredActor(info));
    EXPECT_FALSE(w.scene->IsMapLayerActive());
    // The cell uses different numbers for x and y, so swapped coordinates would be noticed; the
    // actor at 13 and 14 below does the same.
    w.Dispatch(*Logon(1, 10, 11));
    ASSERT_TRUE(w.scene->HasLocalPlayer());
    w.scene->GetPlayerCell(x, y);
    EXPECT_EQ(x, 10);
    EXPECT_EQ(y, 11);
    w.scene->ProcessActorMsg(*Move(MSG_MS2C_ACT_TURN, 80, 13, 14, 60));
    // The hovered actor is set by hand, as no mouse is moved here; the query must read its id,
    // race and cell from the actor itself.
    g_pMouseActor = w.scene->FindActorById(80);
    ASSERT_TRUE(w.scene->GetHoveredActor(info));
    EXPECT_EQ(info.id, 80u);
    EXPECT_EQ(info.race, 60);
    EXPECT_EQ(info.cellX, 13);
    EXPECT_EQ(info.cellY, 14);
    EXPECT_FALSE(info.isPlayer);
    // Hovering the player's own character must report it as a player, with kind 0, where the actor
    // of race 60 was not one.
    g_pMouseActor = g_pLocalPlayer;
    ASSERT_TRUE(w.scene->GetHoveredActor(info));
    EXPECT_TRUE(info.isPlayer);
    EXPECT_EQ(info.kind, 0);
    // The notice hides without ending the countdown's request.
    fairygui::GComponent* window = fairygui::GComponent::create();
    // create returns an object without a lasting owner in cocos2d, so the test takes its own
    // reference until the release at the end.
    window->retain();
    w.scene->m_uiNotice = window;
    w.scene->ShowLoginNotice(w.scene->m_nCurTime);
    EXPECT_TRUE(w.scene->IsLoginNoticeVisible());
    w.scene->HideLoginNotice();
    EXPECT_FALSE(w.scene->IsLoginNoticeVisible());
    // The window itself is checked too, since the scene's answer alone would not show that it left
    // the screen.
    EXPECT_FALSE(window->isVisible());
    // The scene lets go of the pointer before the test gives up its reference, so it is not left
    // pointing at a freed window.
    w.scene->m_uiNotice = nullptr;
    window->release();
}

TEST(GameSceneSteps, ExitConfirmEndsTheClient) {
    StepsWorld w;
    // The call needs no scene object, but the world must exist because its engine counts the
    // exits.
    ZRScene_Game::ExitAppConfirm();
    EXPECT_EQ(w.engine->exits, 1);
}

// The tips close only when a close is pending and the flags contain bit 4: flags 4, 6 and 7 close
// them, 1 and 2 do not, and flags 7 without a pending close do nothing.
TEST(GameSceneSteps, PendingPopupCloseHidesWhatItsFlagsName) {
    const struct {
        uint8_t needHide;
        int32_t flags;
        bool tipsAfter;
    } cases[] = {{0, 7, true}, {1, 1, true}, {1, 2, true}, {1, 4, false}, {1, 6, false}, {1, 7, false}};
    for (const auto& c : cases) {
        StepsWorld w;
        w.container->m_item.m_bTipsShown = true;
        w.scene->m_bNeedHide = c.needHide;
        w.scene->m_nNeedHideFlags = c.flags;
        w.scene->StepPendingPopupClose(w.scene->m_nCurTime, 0.016f);
        EXPECT_EQ(w.container->m_item.IsTipsShown(), c.tipsAfter) << int(c.needHide) << " " << c.flags;
        // The request is used up by one step even when its flags left the tips alone; otherwise it
        // would still be pending in later frames.
        EXPECT_EQ(w.scene->m_bNeedHide, 0) << int(c.needHide);
    }
}

// The click itself only leaves a request with all three flags; as 7 contains bit 4, the step that
// follows closes the tips and clears the request.
TEST(GameSceneSteps, AMapClickClosesTheTipsAtTheNextStep) {
    StepsWorld w;
    w.container->m_item.m_bTipsShown = true;
    w.scene->ProcessMouseClick();
    EXPECT_EQ(w.scene->m_bNeedHide, 1);
    EXPECT_EQ(w.scene->m_nNeedHideFlags, 7);
    w.scene->StepPendingPopupClose(w.scene->m_nCurTime, 0.016f);
    EXPECT_FALSE(w.container->m_item.IsTipsShown());
    EXPECT_EQ(w.scene->m_bNeedHide, 0);
}

TEST(GameSceneSteps, TheCurrentPopupIsTheLastShown) {
    zrtest::ManualClock clock;
    cocos2d::Scene* stage = cocos2d::Scene::create();
    cocos2d::Director::getInstance()->runWithScene(stage);
    // runWithScene only names the scene to run next; one director step makes it the running one
    // before the root is built on it.
    clock.stepDirector();
    ZRUIRoot* root = ZRUIRoot::create(stage);
    ASSERT_NE(root, nullptr);
    root->retain();
    // A root without popups and no root at all both answer false.
    EXPECT_FALSE(ZRScene_Game::RemoveCurrentPopup(root));
    EXPECT_FALSE(ZRScene_Game::RemoveCurrentPopup(nullptr));
    fairygui::GComponent* first = fairygui::GComponent::create();
    fairygui::GComponent* second = fairygui::GComponent::create();
    fairygui::GComponent* plain = fairygui::GComponent::create();
    // The extra references keep the three objects alive after their removal, so their parents can
    // still be examined.
    for (fairygui::GComponent* c : {first, second, plain}) c->retain();
    root->showPopup(first);
    root->showPopup(second);
    root->addChild(plain);  // above both, but not a popup
    ASSERT_TRUE(ZRScene_Game::RemoveCurrentPopup(root));
    // Popups leave in the reverse order of showing: the second goes first, while the first popup
    // and the plain child stay on the root.
    EXPECT_EQ(second->getParent(), nullptr);
    EXPECT_EQ(first->getParent(), root);
    EXPECT_EQ(plain->getParent(), root);
    ASSERT_TRUE(ZRScene_Game::RemoveCurrentPopup(root));
    EXPECT_EQ(first->getParent(), nullptr);
    EXPECT_FALSE(root->hasAnyPopup());
    // With both popups gone the call answers false and leaves the plain child in place, so the
    // topmost child is not simply taken.
    EXPECT_FALSE(ZRScene_Game::RemoveCurrentPopup(root));
    EXPECT_EQ(plain->getParent(), root);
    root->removeChild(plain);
    for (fairygui::GComponent* c : {first, second, plain}) c->release();
    root->release();
    clock.stepDirector();
    cocos2d::Director::destroyInstance();
}

// Every on-screen line carries a black outline of 1 and lies over all
// windows; its type gives the font size, pivot and colour, and a type beyond
// the table keeps the text's own format.
TEST(GameSceneSteps, ShowMsgLabelLooksByType) {
    GameWorld w;
    // An untouched text supplies the expected size, pivot and colour of row 9, so the row holds
    // whatever the engine's defaults are.
    fairygui::FUIRichText* plain = fairygui::FUIRichText::create();
    ASSERT_NE(plain, nullptr);
    const cocos2d::Color3B white = cocos2d::Color3B::WHITE, green(0, 255, 0);
    // The pivot is a cocos2d anchor with y pointing up: (0.5, 1) is the middle of the top edge,
    // (0, 0.5) the middle of the left edge and (0, 0) the lower left corner.
    const struct {
        int32_t type;
        float size;
        cocos2d::Vec2 pivot;
        cocos2d::Color3B colour;
    } rows[] = {
        {0, 14, {0.5f, 1}, white},
        {1, 12, {0, 0}, green},
        {2, 14, {0, 1}, green},
        {3, 16, {0, 0.5f}, white},
        {4, 16, {0, 0.5f}, white},
        {5, 12, {0.5f, 1}, cocos2d::Color3B(255, 128, 0)},
        {6, 12, {0, 1}, cocos2d::Color3B(255, 0, 0)},
        {7, 12, {0, 1}, green},
        {8, 12, {1, 1}, green},
        {9, plain->getTextFormat()->fontSize, plain->getAnchorPoint(), plain->getTextFormat()->color},
    };
    for (const auto& row : rows) {
        // The trace adds the type to a failure, which would otherwise name only the line shared by
        // all rows.
        SCOPED_TRACE(row.type);
        auto* label = dynamic_cast<fairygui::FUIRichText*>(w.scene->CreateShowMsgLabel(row.type));
        ASSERT_NE(label, nullptr);
        const fairygui::TextFormat* format = label->getTextFormat();
        EXPECT_EQ(format->fontSize, row.size);
        EXPECT_EQ(label->getAnchorPoint(), row.pivot);
        EXPECT_EQ(format->color, row.colour);
        // The outline and the order are checked for type 9 as well, so they must not depend on the
        // type having a row.
        EXPECT_TRUE(format->hasEffect(fairygui::TextFormat::OUTLINE));
        EXPECT_EQ(format->outlineColor, cocos2d::Color3B::BLACK);
        EXPECT_EQ(format->outlineSize, 1);
        EXPECT_EQ(label->getLocalZOrder(), 100000);
        // Without a UI root (a scene not entered) the scene holds the line.
        EXPECT_EQ(label->getParent(), w.scene);
    }
}
