// The role selection against a scripted game gateway on loopback, with the
// director stepped by hand: connecting or taking over, the role list, the
// creation checks, deleting and restoring, the animations, the loader and the
// hand-over to the game scene.
#include "scene/ZRScene_SelectPlayer.h"

#include <gtest/gtest.h>

#include <system_error>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>

#include "FuiPack.h"
#include "SelectPlayerTestSupport.h"
#include "core/UIMessageBoxWnd.h"
#include "core/ZRFileLoadNotify.h"
#include "core/ZRText.h"
#include "fairygui/FUIRichText.h"
#include "gui/UIMainModule.h"
#include "messages/MsgUpdate.h"
#include "net/ZRCloudTcp.h"
#include "scene/RoleTexts.h"
#include "scene/ZRScene_Game.h"
#include "scene/ZRScene_Login.h"
#include "scene/ZRScene_SelectEdition.h"
#include "testing/LogCapture.h"
#include "testing/LoopbackTcpPeer.h"
#include "testing/OffscreenGL.h"
#include "testing/SdlInput.h"
#include "testing/gateway/GameGatewayRules.h"
#include "engine/CCGLView.h"

namespace ZRScene_SelectPlayer_test {

using namespace selecttest;
using zrnettest::Bytes;  // a batch neighbour may name another Bytes

namespace {

constexpr uint64_t kMaxId = 18446744073709551615ull;

// The game scene's package: an empty main component.
void WriteGamePackage(const std::string& root) {
    fuipack::Package p;
    p.id = "zrgm0085";
    p.name = "游戏主界面-电脑端";
    fuipack::Component c;
    c.width = 1280;
    c.height = 720;
    fuipack::Item it;
    it.type = 3;
    it.id = "cmp85";
    it.name = "主界面";
    it.width = 1280;
    it.height = 720;
    it.objectKind = 9;
    it.data = fuipack::writeComponent(p.strings, c);
    p.items.push_back(std::move(it));
    const std::vector<uint8_t> bytes = fuipack::writePackage(p);
    std::filesystem::create_directories(root + "/GameUI");
    std::ofstream out(root + "/GameUI/游戏主界面-电脑端.fui", std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

struct SelectWorld : scenetest::World {
    ZRClient client;
    ValueSystem values;
    TestEntryHost host;
    ZRGameEntryHost* previousHost = nullptr;
    int32_t platformCode = 0;
    int32_t platformFlag = 0;
    uint32_t platformTime = 0;
    std::string playerFile;
    std::string serverFile;
    zrtest::LogCapture log;

    SelectWorld() {
        engine->m_pClient = &client;
        ZRSceneIO io;
        io.platformCode = &platformCode;
        io.platformFlag = &platformFlag;
        io.platformTime = &platformTime;
        io.playerFileName = &playerFile;
        io.serverFileName = &serverFile;
        ZRSceneIO::Set(io);
        previousHost = ZRGameEntryHost::Install(&host);
        settings.m_loginSelection.currentAccount = "tester";
        settings.m_nLoginSession = 77;
        settings.m_strGameGatewayHost = "127.0.0.1";
        WriteGamePackage(dir.path());
    }
    ~SelectWorld() {
        // As the program's shutdown does: a loader still running ends before its host.
        ZRGameEntryHost::AbortAndWait(host, 1);
        client.Shutdown();
        if (cocos2d::Director::hasInstance()) cocos2d::Director::destroyInstance();
        engine->m_pClient = nullptr;
        ZRSceneIO::Clear();
        ZRGameEntryHost::Install(previousHost);
    }
    // The connection as the game scene leaves it: open, its connected event
    // already delivered to another listener.
    struct Elsewhere : ZRMsgDispatcher {
        std::atomic<bool> connected{false};
        void OnConnected() override {
            ZRMsgDispatcher::OnConnected();
            connected = true;
        }
    };
    Elsewhere elsewhere;
    bool connectElsewhere(uint16_t port) {
        // The connected event reaches the main thread through the director's
        // scheduler; without a director yet it would be dropped.
        cocos2d::Director::getInstance();
        return client.Connect(&elsewhere, "127.0.0.1", port) &&
               zrtest::PumpMainThreadUntil([&] { return elsewhere.connected.load(); });
    }
    TestSelectPlayer* enter(const std::string& param) {
        TestSelectPlayer* scene = TestSelectPlayer::make(param);
        EXPECT_NE(scene, nullptr);
        run(scene);
        return scene;
    }
    // Steps frames until the condition holds (socket events arrive between frames).
    bool until(const std::function<bool()>& done, int timeoutMs = static_cast<int>(zrtest::kHangGuard.count())) {
        return zrtest::PumpMainThreadUntil(
            [&] {
                clock.stepDirector(1, 0.001f);
                return done();
            },
            timeoutMs);
    }
    std::string boxText() const {
        UIMessageBoxWnd* box = UIMessageBoxWnd::GetCurrent();
        return box != nullptr ? box->GetText() : std::string();
    }
    int boxType() const {
        UIMessageBoxWnd* box = UIMessageBoxWnd::GetCurrent();
        return box != nullptr ? box->GetType() : 0;
    }
    void confirmBox() {
        if (UIMessageBoxWnd* box = UIMessageBoxWnd::GetCurrent()) box->confirm();
    }
    // A reply handed to the scene as its dispatcher would.
    static void deliver(ZRScene_SelectPlayer* scene, int32_t id, const Bytes& body = {}) {
        const Bytes m = zrnettest::Message(id, 0, body);
        CBaseMessage msg;
        msg.Assign(m.data(), int32_t(m.size()));
        scene->DispatchMessage(msg, 0, 0);
    }
};

// Requests and their bytes after the 12-byte header.
Bytes BodyOf(const Bytes& m) { return m.size() < 12 ? Bytes() : Bytes(m.begin() + 12, m.end()); }

void deliver(ZRScene_SelectPlayer* scene, int32_t id, const Bytes& body = {}) { SelectWorld::deliver(scene, id, body); }

std::vector<Bytes> Reply(int32_t id, const Bytes& body = {}) { return {zrnettest::Message(id, 0, body)}; }

}  // namespace

// ---------------------------------------------------------------------------
// the black-box exchange

TEST(SelectPlayerFlow, NewConnectionListsRolesStartsAndHandsTheConnectionToTheGameScene) {
    SelectWorld w;
    // Before the gateway: its log hook writes here while the game scene's link is open.
    std::mutex linesMutex;
    std::vector<std::string> lines;
    zrtest::ScriptedGateway gateway;
    auto state = std::make_shared<zrtest::GameGatewayState>();
    state->roles = {{"hero", 0, 12, 0, 0, 1, kMaxId}};
    state->allowedJobs[0] = 0;
    state->session = 31;
    zrtest::InstallGameGatewayRules(gateway, state);
    gateway.setLogHook([&](const std::string& line) {
        std::lock_guard<std::mutex> lock(linesMutex);
        lines.push_back(line);
    });
    ASSERT_TRUE(gateway.start());
    w.settings.m_nGameGatewayPort = gateway.port();
    TestSelectPlayer* scene = w.enter(R"({"need_connect":"true"})");
    ASSERT_TRUE(w.until([&] { return scene->GetRoleCount() == 1; }));
    EXPECT_EQ(scene->GetSelected(), 0);
    ASSERT_TRUE(w.until([&] { return w.settings.m_loginSelection.gameSession == 31; }));
    EXPECT_EQ(ServerClockBase::s_nServerTime.load(), 952u);
    EXPECT_EQ(scene->GetDefaultJob(), 1);

    scene->OnStartClick(nullptr);
    ASSERT_TRUE(w.until([&] { return !scene->GetMainComponent()->isVisible(); }));
    EXPECT_EQ(w.director()->getRunningScene(), scene);  // hidden at once, replaced later
    ASSERT_TRUE(w.until([&] { return w.director()->getRunningScene() != scene; }));
    auto* game = dynamic_cast<ZRScene_Game*>(w.director()->getRunningScene());
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(game->GetSceneName(), "游戏主界面-电脑端");
    EXPECT_EQ(game->GetType(), 100);
    EXPECT_EQ(w.client.GetReceiver(), static_cast<IClientSocketProxy*>(game));
    {
        std::lock_guard<std::mutex> lock(linesMutex);
        lines.push_back("scene " + game->GetSceneName());
    }

    // The exchange in order (the connect's job and session replies in between).
    const std::vector<std::string> expected = {"client 501001", "client 501003", "peer 601002",
                                               "client 501006", "peer 601008", "scene 游戏主界面-电脑端"};
    std::vector<std::string> seen;
    {
        std::lock_guard<std::mutex> lock(linesMutex);
        for (const std::string& line : lines) {
            std::cout << line << "\n";
            if (std::find(expected.begin(), expected.end(), line) != expected.end()) seen.push_back(line);
        }
    }
    EXPECT_EQ(seen, expected);

    // 501001: account text and the byte 0; 501003: account and login session;
    // 501006: account and role name.
    zrtest::GatewayRecord r;
    ASSERT_TRUE(gateway.last(501001, r));
    EXPECT_EQ(Hex(r.message), "09a50700" "0000000000000000" "06000000" "746573746572" "00");
    ASSERT_TRUE(gateway.last(501003, r));
    EXPECT_EQ(Hex(r.message), "0ba50700" "0000000000000000" "06000000" "746573746572" "4d000000");
    ASSERT_TRUE(gateway.last(501006, r));
    EXPECT_EQ(Hex(r.message), "0ea50700" "0000000000000000" "06000000" "746573746572" "04000000" "6865726f");
    EXPECT_EQ(gateway.count(501001), 1);
    EXPECT_EQ(w.settings.m_loginSelection.characterId, "18446744073709551615");
    EXPECT_EQ(w.settings.m_loginSelection.roleId, kMaxId);
    EXPECT_EQ(w.settings.m_loginSelection.roleName, "hero");
    EXPECT_EQ(w.playerFile, "18446744073709551615");
    EXPECT_EQ(w.serverFile, "server_" + std::to_string(gateway.port()));
    EXPECT_EQ(w.host.enterGame.load(), 1);
    EXPECT_TRUE(w.engine->m_bIntranet);  // 127.0.0.1
}

TEST(SelectPlayerFlow, CreateDeleteAndRestoreAgainstTheGatewayRules) {
    SelectWorld w;
    zrtest::ScriptedGateway gateway;
    auto state = std::make_shared<zrtest::GameGatewayState>();
    state->deleted = {{"旧人", 2, 30, 1, 0, 0, 7}};
    zrtest::InstallGameGatewayRules(gateway, state);
    ASSERT_TRUE(gateway.start());
    w.settings.m_nGameGatewayPort = gateway.port();
    TestSelectPlayer* scene = w.enter(R"({"need_connect":"true"})");
    ASSERT_TRUE(w.until([&] { return scene->GetRoleCount() == 0; }));
    EXPECT_TRUE(scene->ui.createPanel->isVisible());
    scene->ui.nameInput->setText("新人");
    scene->click("选人界面/创建面板-提交");
    ASSERT_TRUE(w.until([&] { return scene->GetRoleCount() == 1; }));
    EXPECT_EQ(scene->GetRole(0).name, "新人");
    EXPECT_FALSE(scene->ui.createPanel->isVisible());
    // The same name again: refused by the gateway.
    scene->click("选人界面/创建角色");
    scene->ui.nameInput->setText("新人");
    scene->click("选人界面/创建面板-提交");
    ASSERT_TRUE(w.until([&] { return !w.boxText().empty(); }));
    EXPECT_EQ(w.boxText(), "创建角色名称已被其他人使用！ 错误代码 = 2");
    scene->click("选人界面/创建面板-关闭");
    UIMessageBoxWnd::CloseCurrent();
    scene->click("选人界面/删除角色");
    EXPECT_EQ(w.boxText(), "新人 是否确认删除此游戏角色？");
    w.confirmBox();
    ASSERT_TRUE(w.until([&] { return scene->GetRoleCount() == 0; }));
    scene->OnCreateCloseClick(nullptr);
    scene->click("选人界面/恢复角色");
    ASSERT_TRUE(w.until([&] { return scene->GetDeletedRoles().size() == 2; }));
    EXPECT_TRUE(scene->ui.restorePanel->isVisible());
    EXPECT_EQ(scene->GetDeletedRoles()[0].name, "旧人");
    EXPECT_EQ(scene->GetDeletedRoles()[1].name, "新人");
    EXPECT_EQ(scene->GetDeletedRoles()[0].levelText, "30");
}

TEST(SelectPlayerFlow, ResourceLoginOnTheGatewayPortLeavesTheConnectionIdleAndStartsTheLoader) {
    SelectWorld w;
    zrtest::ScriptedGateway gateway;
    zrtest::InstallGameGatewayRules(gateway, std::make_shared<zrtest::GameGatewayState>());
    ASSERT_TRUE(gateway.start());
    ZRCloudTcp cloud(nullptr, 1);
    cloud.appDidFinishLaunch();
    ZRSceneIO io = ZRSceneIO::Get();
    io.gateway = &cloud;
    ZRSceneIO::Set(io);
    cloud.RequestFile("Config/Setup.json");
    EXPECT_FALSE(cloud.IsIdle());
    // The scene first: the connection's events reach the main thread through the director.
    w.enter("");
    w.clock.stepDirector(2);
    EXPECT_EQ(w.host.loads.load(), 0);  // a queued file: not idle yet
    ASSERT_TRUE(cloud.Connect("127.0.0.1", gateway.port(), "pw"));
    ASSERT_TRUE(w.until([&] { return w.host.state.load() == 2; }));
    EXPECT_EQ(w.host.loads.load(), 1);
    EXPECT_EQ(cloud.GetState(), ZRCloudTcp::kStateFinished);
    // The list request may leave after the file request (the connection's worker sends files).
    EXPECT_TRUE(w.until([&] { return gateway.count(2101002) == 1; }));
    EXPECT_EQ(gateway.count(2101001), 1);
    EXPECT_EQ(gateway.count(2101003), 1);
    EXPECT_TRUE(cloud.IsIdle());
    cloud.appWillTerminate();
}

namespace {

// The start goes out while the configuration downloads still run; they end,
// the game-table loader starts, and the start reply brings the game scene
// while the loader still works.
struct GameWhileLoading {
    SelectWorld w;
    // The game gateway lists one role and takes the start; its reply is
    // delivered by the test once the loader runs.
    GatewayPeer peer{[](const Bytes& m) -> std::vector<Bytes> {
        if (MessageId(m) == 501003) return Reply(601002, RoleList(1, {{0, "hero", 0, 0, 12, 0, 0, 1}}));
        return {};
    }};
    // The configuration downloads on the gateway connection, served on loopback.
    zrtest::ScriptedGateway resources;
    ZRCloudTcp cloud{nullptr, 1};
    ZRScene_Game* game = nullptr;

    TestSelectPlayer* scene = nullptr;

    ~GameWhileLoading() { cloud.appWillTerminate(); }

    // The start goes out while a configuration download waits for its server.
    void startWhileDownloading() {
        w.settings.m_nGameGatewayPort = peer.port();
        zrtest::InstallGameGatewayRules(resources, std::make_shared<zrtest::GameGatewayState>());
        ASSERT_TRUE(resources.start());
        cloud.appDidFinishLaunch();
        ZRSceneIO io = ZRSceneIO::Get();
        io.gateway = &cloud;
        ZRSceneIO::Set(io);
        cloud.RequestFile("Config/Setup.json");
        w.host.blocking = true;  // still loading when the game scene comes
        scene = w.enter(R"({"need_connect":"true"})");
        ASSERT_TRUE(w.until([&] { return scene->GetRoleCount() == 1; }));
        EXPECT_EQ(w.host.loads.load(), 0);  // the download is queued: no loader yet
        scene->OnStartClick(nullptr);
        ASSERT_TRUE(w.until([&] { return peer.count(501006) == 1; }));
    }

    void startReply() {
        deliver(scene, 601008);
        ASSERT_TRUE(w.until([&] {
            game = dynamic_cast<ZRScene_Game*>(w.director()->getRunningScene());
            return game != nullptr;
        }));
    }

    void enterTheGame() {
        ASSERT_NO_FATAL_FAILURE(startWhileDownloading());
        ASSERT_TRUE(cloud.Connect("127.0.0.1", resources.port(), "pw"));
        ASSERT_TRUE(w.until([&] { return w.host.loads.load() == 1; }));
        ASSERT_EQ(w.host.state.load(), ZRGameEntryHost::kLoaderRunning);
        EXPECT_EQ(cloud.GetState(), ZRCloudTcp::kStateFinished);
        ASSERT_NO_FATAL_FAILURE(startReply());
        // Into the game the loader goes on: nothing asked it to stop.
        EXPECT_FALSE(w.host.abort.load());
        EXPECT_EQ(w.host.state.load(), ZRGameEntryHost::kLoaderRunning);
    }
};

// A map server message as the receive thread queues it.
void Receive(ZRMsgDispatcher& to, int32_t id, const std::function<void(CBTArray&)>& body) {
    CBTArray b;
    body(b);
    const Bytes m = zrnettest::Message(id, 0, Bytes(b.GetData(), b.GetData() + b.GetLength()));
    ASSERT_TRUE(to.Enqueue(m.data(), int32_t(m.size()), 0));
}

}  // namespace

// Whether the game scene shows the on-screen line of the wait for the first tables.
bool TablesWaitLineShown(ZRScene_Game& game) {
    for (cocos2d::Node* line : game.m_ShowMsgLines[ZRScene_Game::kTablesWaitLineType]) {
        auto* text = dynamic_cast<fairygui::FUIRichText*>(line);
        if (text != nullptr && text->isVisible() && text->getText() == ZRScene_Game::kTablesWaitText) return true;
    }
    return false;
}

// In the game the loader ends its work. It writes nothing the scene reads;
// the map server's frames (they need the tables) and a pushed reload on an
// idle gateway link wait for it. The frame that sees its end installs what it
// read, then the frames and the reload come.
TEST(SelectPlayerFlow, ALoaderStartedAfterTheStartClickLoadsEveryTableInTheGameScene) {
    GameWhileLoading g;
    ASSERT_NO_FATAL_FAILURE(g.enterTheGame());
    SelectWorld& w = g.w;
    // The item table's checksum frame (empty: nothing to request) reaches the game scene.
    ASSERT_TRUE(g.peer.gateway().push(0, zrnettest::Message(1707002, 0, {})));
    ASSERT_TRUE(w.until([&] { return g.game->GetQueuedCount() == 1; }));
    // A configuration change sent while the loader runs is ignored.
    ASSERT_NO_FATAL_FAILURE(Receive(*g.game, 1703320, [](CBTArray& b) { b.WriteString("*"); }));
    ASSERT_EQ(g.game->GetQueuedCount(), 2u);
    // The gateway link went idle in another state, as after a pushed file.
    g.cloud.SetState(ZRCloudTcp::kStateLoggedIn);
    ASSERT_TRUE(g.cloud.IsIdle());
    w.clock.stepDirector(5, 0.02f);
    EXPECT_EQ(g.game->GetQueuedCount(), 1u) << "a frame was handled before the tables were there";
    EXPECT_EQ(w.host.reloads, 0) << "a reload ran beside the loader";
    EXPECT_EQ(w.host.installs, 0);
    EXPECT_EQ(g.cloud.GetState(), ZRCloudTcp::kStateLoggedIn);
    // The player sees that the game waits, as for the downloads.
    EXPECT_TRUE(TablesWaitLineShown(*g.game));
    EXPECT_EQ(UIMessageBoxWnd::GetCurrent(), nullptr);
    w.host.release();
    ASSERT_TRUE(w.until([&] { return w.host.state.load() == ZRGameEntryHost::kLoaderDone; }));
    EXPECT_EQ(w.host.error, "");
    EXPECT_EQ(w.host.loads.load(), 1);
    EXPECT_FALSE(w.host.abort.load());
    // Once it has ended, its tables go in place, then the frame is handled and
    // the reload comes, once.
    ASSERT_TRUE(w.until([&] { return w.host.installs == 1 && w.host.reloads == 1; }));
    EXPECT_EQ(g.game->GetQueuedCount(), 0u);
    EXPECT_EQ(g.cloud.GetState(), ZRCloudTcp::kStateFinished);
    w.clock.stepDirector(3, 0.02f);
    EXPECT_EQ(w.host.reloads, 1);
    EXPECT_EQ(w.host.installs, 1);
    EXPECT_EQ(UIMessageBoxWnd::GetCurrent(), nullptr);
    EXPECT_FALSE(TablesWaitLineShown(*g.game));
    EXPECT_TRUE(w.host.pendingFiles.empty()) << "the change sent during the load asked for the set";
}

// The start reply comes before the configuration downloads end: no loader
// has run, so the map server's frames wait until the downloads end and the
// reload that follows them has read the tables.
TEST(SelectPlayerFlow, AStartReplyBeforeTheDownloadsEndHoldsTheFramesUntilTheTablesAreRead) {
    // No loader ever ran, or the last one was stopped on a way back and left
    // a part of the tables.
    // A single file an older change asked for may still be named: the reload
    // that ends the wait reads the whole set all the same.
    const struct {
        const char* what;
        int32_t state;
        const char* error;
        const char* olderRequest;
    } cases[] = {{"never loaded", 0, "", ""},
                 {"stopped loader", ZRGameEntryHost::kLoaderDone, "终止加载！", ""},
                 {"failed loader, a file still named", ZRGameEntryHost::kLoaderDone, "装备表加载失败！", "Item.xlsx"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        GameWhileLoading g;
        SelectWorld& w = g.w;
        w.host.state = c.state;
        w.host.error = c.error;
        if (*c.olderRequest != 0) w.host.SetPendingFile(c.olderRequest);
        ASSERT_NO_FATAL_FAILURE(g.startWhileDownloading());
        UIMessageBoxWnd::CloseCurrent();
        ASSERT_NO_FATAL_FAILURE(g.startReply());
        EXPECT_EQ(w.host.loads.load(), 0);
        ASSERT_TRUE(g.peer.gateway().push(0, zrnettest::Message(1707002, 0, {})));
        ASSERT_TRUE(w.until([&] { return g.game->GetQueuedCount() == 1; }));
        w.clock.stepDirector(5, 0.02f);
        EXPECT_EQ(g.game->GetQueuedCount(), 1u) << "a frame was handled before the tables were read";
        EXPECT_EQ(w.host.reloads, 0);
        // The player sees that the game waits; no box stands in the way.
        EXPECT_TRUE(TablesWaitLineShown(*g.game));
        EXPECT_EQ(UIMessageBoxWnd::GetCurrent(), nullptr);
        // The downloads end: the reload reads the tables, then the frame comes.
        size_t queuedAtReload = 0;
        w.host.duringReload = [&] { queuedAtReload = g.game->GetQueuedCount(); };
        ASSERT_TRUE(g.cloud.Connect("127.0.0.1", g.resources.port(), "pw"));
        ASSERT_TRUE(w.until([&] { return w.host.reloads == 1 && g.game->GetQueuedCount() == 0; }));
        EXPECT_EQ(queuedAtReload, 1u) << "the frame came before the reload";
        EXPECT_EQ(w.host.reloadedFiles, std::vector<std::string>{"*"});
        EXPECT_EQ(g.cloud.GetState(), ZRCloudTcp::kStateFinished);
        EXPECT_EQ(w.host.loads.load(), 0);
        w.clock.stepDirector(3, 0.02f);
        EXPECT_EQ(w.host.reloads, 1);
        EXPECT_FALSE(TablesWaitLineShown(*g.game));
    }
}

// The frames wait for the downloads of the first tables, and the gateway link
// cannot get through: it cannot start a connect, the server refuses it or
// answers its password with a code nobody knows, leaves the password
// unanswered, or logs it in and never delivers the files (each job fails at its
// last send, and the link is idle). While the frames wait the player sees a
// line that says so; the link's failure notice ends the wait, once, in place
// of the line; its OK leaves the game.
TEST(SelectPlayerFlow, AGatewayThatCannotGetThroughEndsTheWaitForTheFirstTables) {
    enum Road { kCannotStart, kRefused, kUnknownCode, kPasswordUnanswered, kFilesNeverDelivered };
    const struct {
        const char* what;
        Road road;
    } cases[] = {{"cannot start", kCannotStart},
                 {"refused", kRefused},
                 {"unknown password code", kUnknownCode},
                 {"password never answered", kPasswordUnanswered},
                 {"files never delivered", kFilesNeverDelivered}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        GameWhileLoading g;
        SelectWorld& w = g.w;
        ASSERT_NO_FATAL_FAILURE(g.startWhileDownloading());
        // Over the gateway rules the start installed.
        if (c.road == kUnknownCode || c.road == kPasswordUnanswered) {
            g.resources.on(2101001, [road = c.road](zrtest::GatewayRequest&, zrtest::GatewayReply& reply) {
                if (road == kPasswordUnanswered) return;
                CBaseMessage m(2102001);
                CMSG_MS_UPDATE_PASSWORD body;
                body.m_nCode = 7;
                body.Write(m);
                reply.send(m);
            });
        }
        if (c.road == kFilesNeverDelivered)
            g.resources.on(2101003, [](zrtest::GatewayRequest&, zrtest::GatewayReply&) {});
        UIMessageBoxWnd::CloseCurrent();
        ASSERT_NO_FATAL_FAILURE(g.startReply());
        ASSERT_TRUE(g.peer.gateway().push(0, zrnettest::Message(1707002, 0, {})));
        ASSERT_TRUE(w.until([&] { return g.game->GetQueuedCount() == 1; }));
        w.clock.stepDirector(3, 0.02f);
        EXPECT_EQ(UIMessageBoxWnd::GetCurrent(), nullptr);
        EXPECT_TRUE(TablesWaitLineShown(*g.game));
        zrtest::LoopbackTcpPeer refusing;
        if (c.road == kRefused) {
            ASSERT_TRUE(refusing.startRefusing());
            g.cloud.Connect("127.0.0.1", refusing.port(), "pw");
        } else if (c.road == kCannotStart) {
            EXPECT_FALSE(g.cloud.Connect("255.255.255.255", 7, "pw"));
        } else {
            ASSERT_TRUE(g.cloud.Connect("127.0.0.1", g.resources.port(), "pw"));
        }
        // The link's own deadlines run on the clock; it stands while a link logs in.
        ASSERT_TRUE(w.until([&] {
            if (c.road == kPasswordUnanswered ||
                (c.road == kFilesNeverDelivered && g.cloud.GetState() != ZRCloudTcp::kStateConnecting))
                w.clock.advanceMs(5000);
            return UIMessageBoxWnd::GetCurrent() != nullptr;
        }));
        EXPECT_EQ(w.boxText(), "连接网关服务器失败！");
        EXPECT_EQ(w.boxType(), 10);
        EXPECT_FALSE(TablesWaitLineShown(*g.game));
        if (c.road == kFilesNeverDelivered) EXPECT_TRUE(g.cloud.IsIdle());
        // The frames still wait: the game cannot go on without its tables.
        w.clock.stepDirector(3, 0.02f);
        EXPECT_EQ(g.game->GetQueuedCount(), 1u);
        EXPECT_EQ(w.host.reloads, 0);
        // Shown once: a box closed stays closed while the link keeps failing.
        UIMessageBoxWnd* box = UIMessageBoxWnd::GetCurrent();
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(w.engine->exits, 0);
        w.confirmBox();
        EXPECT_EQ(w.engine->exits, 1);
        UIMessageBoxWnd::CloseCurrent();
        if (c.road == kRefused) g.cloud.Connect("127.0.0.1", refusing.port(), "pw");
        w.clock.stepDirector(3, 0.02f);
        EXPECT_EQ(UIMessageBoxWnd::GetCurrent(), nullptr);
        EXPECT_FALSE(TablesWaitLineShown(*g.game));
    }
}

// A load stopped on the way back to the login, or one that failed, left a
// part of the tables. With no resource server configured the login's request
// for the whole set moves nothing on the gateway link: the next role selection
// starts the loader again. A load that read every table is not redone.
TEST(SelectPlayerFlow, ALoadThatLeftTablesOutIsRedoneByTheNextRoleSelection) {
    const struct {
        const char* what;
        bool stop;
        const char* result;
        int loads;
    } cases[] = {{"stopped", true, "", 2}, {"failed", false, "装备表加载失败！", 2}, {"complete", false, "", 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        GameWhileLoading g;
        ASSERT_NO_FATAL_FAILURE(g.enterTheGame());
        SelectWorld& w = g.w;
        w.host.result = c.result;
        if (!c.stop) {
            w.host.release();
            ASSERT_TRUE(w.until([&] { return w.host.installs == 1; }));
            UIMessageBoxWnd::CloseCurrent();
        }
        g.game->GotoLoginScene();
        ASSERT_TRUE(w.until([&] { return dynamic_cast<ZRScene_Login*>(w.director()->getRunningScene()) != nullptr; }));
        EXPECT_EQ(w.host.state.load(), ZRGameEntryHost::kLoaderDone);
        // The login's reply asks for the whole set; the engine has no resource server.
        ZRGameEntryHost::DownloadWholeConfigSet();
        EXPECT_EQ(g.cloud.GetState(), ZRCloudTcp::kStateFinished);
        w.host.blocking = false;
        TestSelectPlayer* next = TestSelectPlayer::make(R"({"need_connect":"false"})");
        ASSERT_NE(next, nullptr);
        w.director()->replaceScene(next);
        ASSERT_TRUE(w.until([&] { return w.director()->getRunningScene() == next; }));
        w.clock.stepDirector(3, 0.02f);
        ASSERT_TRUE(w.until([&] { return w.host.state.load() == ZRGameEntryHost::kLoaderDone; }));
        EXPECT_EQ(w.host.loads.load(), c.loads);
        EXPECT_EQ(g.cloud.GetState(), ZRCloudTcp::kStateFinished);
    }
}

// A loader that fails after the start went out: the game scene shows its
// error once, as the role selection shows it at a start.
TEST(SelectPlayerFlow, ALoaderFailingAfterTheStartShowsItsErrorInTheGameScene) {
    GameWhileLoading g;
    ASSERT_NO_FATAL_FAILURE(g.enterTheGame());
    SelectWorld& w = g.w;
    w.host.result = "装备表加载失败！";
    UIMessageBoxWnd::CloseCurrent();
    w.host.release();
    ASSERT_TRUE(w.until([&] { return w.host.installs == 1; }));
    EXPECT_EQ(w.boxText(), "装备表加载失败！");
    UIMessageBoxWnd::CloseCurrent();
    w.clock.stepDirector(3, 0.02f);
    EXPECT_EQ(UIMessageBoxWnd::GetCurrent(), nullptr);
}

// The loader goes on after the scene that started it is gone: the file
// notices of its tables reach the current scene on the main thread, never
// from the loader thread.
TEST(SelectPlayerFlow, TheLoadersFileNoticesReachTheSceneOnTheMainThread) {
    SelectWorld w;
    TestSelectPlayer* scene = w.enter("");
    w.host.duringLoad = [] {
        NotifySceneFileLoad("Config/Actions.xml", 0.0f);
        NotifySceneFileLoad("Config/Actions.xml", 1.0f);
    };
    ASSERT_TRUE(ZRScene_SelectPlayer::StartGameTableLoader(w.host));
    // What the loader reads of the main thread's records was copied here first.
    EXPECT_EQ(w.host.prepares.load(), 1);
    EXPECT_EQ(w.host.loadsAtPrepare, 0);
    EXPECT_EQ(w.host.prepareThread, std::this_thread::get_id());
    ASSERT_TRUE(w.until([&] { return w.host.state.load() == ZRGameEntryHost::kLoaderDone; }));
    ASSERT_TRUE(w.until([&] { return scene->Notices().size() == 2; }));
    for (const auto& [name, thread] : scene->Notices()) {
        EXPECT_EQ(name, "Config/Actions.xml");
        EXPECT_EQ(thread, std::this_thread::get_id()) << "a notice came from the loader thread";
    }
    EXPECT_EQ(scene->GetLoadedFile(), "Config/Actions.xml");
    // The main thread's own notices still reach the scene at once.
    NotifySceneFileLoad("Config/Avatar.xml", 0.0f);
    EXPECT_EQ(scene->GetLoadedFile(), "Config/Avatar.xml");
}

// A loader still running is never joined by a second one: an idle gateway
// connection starts the next only after it has ended.
TEST(SelectPlayerFlow, AnIdleGatewayStartsNoSecondLoaderWhileOneRuns) {
    SelectWorld w;
    ZRCloudTcp cloud(nullptr, 1);
    cloud.appDidFinishLaunch();
    ZRSceneIO io = ZRSceneIO::Get();
    io.gateway = &cloud;
    ZRSceneIO::Set(io);
    w.host.blocking = true;
    ASSERT_TRUE(ZRScene_SelectPlayer::StartGameTableLoader(w.host));
    ASSERT_TRUE(w.until([&] { return w.host.loads.load() == 1; }));
    ASSERT_TRUE(cloud.IsIdle());
    w.enter("");
    w.clock.stepDirector(5);
    EXPECT_EQ(w.host.loads.load(), 1) << "a second loader started beside the first";
    EXPECT_NE(cloud.GetState(), ZRCloudTcp::kStateFinished);
    w.host.release();
    ASSERT_TRUE(w.until([&] { return w.host.loads.load() == 2; }));
    EXPECT_EQ(cloud.GetState(), ZRCloudTcp::kStateFinished);
    ASSERT_TRUE(w.until([&] { return w.host.state.load() == ZRGameEntryHost::kLoaderDone; }));
    cloud.appWillTerminate();
}

// From the game back to the login, a loader still running is stopped first,
// as the role selection's ways back do.
TEST(SelectPlayerFlow, LeavingTheGameForTheLoginStopsARunningLoader) {
    GameWhileLoading g;
    ASSERT_NO_FATAL_FAILURE(g.enterTheGame());
    SelectWorld& w = g.w;
    g.game->GotoLoginScene();
    EXPECT_TRUE(w.host.abort.load());
    EXPECT_EQ(w.host.state.load(), ZRGameEntryHost::kLoaderDone);
    EXPECT_EQ(w.host.error, "终止加载！");
    EXPECT_TRUE(w.until([&] { return dynamic_cast<ZRScene_Login*>(w.director()->getRunningScene()) != nullptr; }));
}

TEST(SelectPlayerFlow, TakenOverConnectionAsksForTheRolesAtOnceAndNeverConnects) {
    SelectWorld w;
    GatewayPeer peer([](const Bytes& m) -> std::vector<Bytes> {
        if (MessageId(m) == 501003) return Reply(601002, RoleList(0, {}));
        return {};
    });
    // The connection the game scene used is open and reports elsewhere.
    ASSERT_TRUE(w.connectElsewhere(peer.port()));
    TestSelectPlayer* scene = w.enter(R"({"need_connect":"false"})");
    EXPECT_EQ(w.client.GetReceiver(), static_cast<IClientSocketProxy*>(scene));
    ASSERT_TRUE(w.until([&] { return scene->GetRoleCount() == 0; }));
    EXPECT_EQ(peer.count(501001), 0u);
    EXPECT_EQ(peer.count(501003), 1u);
    // No role: the creation panel opens, right of its home by its offset.
    EXPECT_TRUE(scene->ui.createPanel->isVisible());
    EXPECT_FLOAT_EQ(scene->ui.createPanel->getX(), 550.0f);
}

TEST(SelectPlayerFlow, FailedConnectShowsTheBoxAndSendsNothing) {
    SelectWorld w;
    GatewayPeer peer([](const Bytes&) { return std::vector<Bytes>{}; });
    w.settings.m_strGameGatewayHost = "not an address";
    w.settings.m_nGameGatewayPort = peer.port();
    w.enter(R"({"need_connect":"TRUE"})");
    EXPECT_EQ(w.boxText(), "连接服务器失败！");
    EXPECT_EQ(w.boxType(), 10);
    EXPECT_TRUE(w.log.contains("初始化游戏服务器连接失败！"));
    w.until([] { return false; }, 100);
    EXPECT_TRUE(peer.requests().empty());
}

TEST(SelectPlayerFlow, PendingStartSubmitsTheNewRoleThenStartsSlot0WhenTheListArrives) {
    SelectWorld w;
    GatewayPeer peer([&](const Bytes& m) -> std::vector<Bytes> {
        switch (MessageId(m)) {
            case 501003:
                return Reply(601002, peer.count(501004) == 0 ? RoleList(0, {})
                                                             : RoleList(1, {{0, "new", 1, 0, 1, 1, 0, 0}}));
            case 501004: return Reply(601004);
            default: return {};
        }
    });
    w.settings.m_nGameGatewayPort = 7100;
    ASSERT_TRUE(w.connectElsewhere(peer.port()));
    TestSelectPlayer* scene = w.enter(R"({"need_connect":"false"})");
    ASSERT_TRUE(w.until([&] { return scene->GetRoleCount() == 0; }));
    deliver(scene, 601001, Body().u8(1).u8(1).u8(1).b);
    scene->OnStartClick(nullptr);
    EXPECT_TRUE(scene->IsStartPending());
    ASSERT_TRUE(w.until([&] { return peer.count(501006) == 1; }));
    EXPECT_FALSE(scene->IsStartPending());
    // The random name of the opened panel, mage, male, the fixed 9000.
    const Bytes newPlayer = BodyOf(peer.last(501004));
    const std::string name = Utf8ToGbk("随机男");
    EXPECT_EQ(Hex(newPlayer), Hex(Body().text("tester").text(name).i32(9000).i32(0).i32(0).b));
    EXPECT_EQ(Hex(BodyOf(peer.last(501006))), Hex(Body().text("tester").text("new").b));
    EXPECT_EQ(w.serverFile, "server_7100");
    EXPECT_EQ(w.playerFile, "0");
    EXPECT_FALSE(scene->ui.createPanel->isVisible());
}

TEST(SelectPlayerFlow, FrozenRoleCancelSends501011AndReloadsTheList) {
    SelectWorld w;
    GatewayPeer peer([&](const Bytes& m) -> std::vector<Bytes> {
        switch (MessageId(m)) {
            case 501003: return Reply(601002, RoleList(1, {{0, "sold", 2, 0, 40, 1, 1, 0x0102030405060708ull}}));
            case 501011: return Reply(601017);
            default: return {};
        }
    });
    ASSERT_TRUE(w.connectElsewhere(peer.port()));
    TestSelectPlayer* scene = w.enter(R"({"need_connect":"false"})");
    ASSERT_TRUE(w.until([&] { return scene->GetRoleCount() == 1; }));
    EXPECT_EQ(scene->GetSelected(), -1);  // frozen: never selected by the list
    scene->click("选人界面/选择角色0");
    EXPECT_EQ(w.boxText(), "角色冻结中，是否取消寄售？");
    EXPECT_EQ(w.boxType(), 11);
    EXPECT_EQ(scene->GetSelected(), -1);
    w.confirmBox();
    ASSERT_TRUE(w.until([&] { return w.boxText() == "下架成功"; }));
    EXPECT_EQ(Hex(peer.last(501011)), "13a50700" "0000000000000000" "0807060504030201");
    ASSERT_TRUE(w.until([&] { return peer.count(501003) == 2; }));
}

TEST(SelectPlayerFlow, OutOfConnectionConfirmSendsSoftCloseClosesAndQuits) {
    SelectWorld w;
    GatewayPeer peer([](const Bytes& m) -> std::vector<Bytes> {
        if (MessageId(m) == 501003) return Reply(601013);
        return {};
    });
    ASSERT_TRUE(w.connectElsewhere(peer.port()));
    w.enter(R"({"need_connect":"false"})");
    ASSERT_TRUE(w.until([&] { return !w.boxText().empty(); }));
    EXPECT_EQ(w.boxText(), "服务器连接被强行中断。连接时间可能超过限制");
    w.confirmBox();
    EXPECT_EQ(w.engine->exits, 1);
    ASSERT_TRUE(w.until([&] { return peer.count(501010) == 1; }));
    EXPECT_EQ(Hex(peer.last(501010)), "12a50700" "0000000000000000");
    EXPECT_NE(w.client.m_pClientSocket->GetState(), 1);  // closed after it
}

TEST(SelectPlayerFlow, QuitButtonSendsSoftCloseBeforeGoingBack) {
    struct Case {
        int32_t code, flag;
        const char* next;  // "login", "edition" or "exit"
    };
    const Case cases[] = {{0, 0, "login"}, {1, 2, "edition"}, {3, 0, "exit"}, {3, 1, "edition"}, {5, 0, "login"}};
    for (const Case& c : cases) {
        SelectWorld w;
        GatewayPeer peer([](const Bytes&) { return std::vector<Bytes>{}; });
        ASSERT_TRUE(w.connectElsewhere(peer.port()));
        w.platformCode = c.code;
        w.platformFlag = c.flag;
        TestSelectPlayer* scene = w.enter(R"({"need_connect":"false"})");
        scene->click("选人界面/退出");
        w.clock.stepDirector(2);
        const std::string next = c.next;
        if (next == "exit") {
            EXPECT_EQ(w.engine->exits, 1) << c.code;
            EXPECT_EQ(w.director()->getRunningScene(), scene);
            w.until([] { return false; }, 60);
            EXPECT_EQ(peer.count(501010), 0u);
            continue;
        }
        EXPECT_EQ(w.engine->exits, 0);
        ASSERT_TRUE(w.until([&] { return peer.count(501010) == 1; })) << c.code;
        auto* current = dynamic_cast<ZRSceneObject*>(w.director()->getRunningScene());
        ASSERT_NE(current, nullptr);
        EXPECT_EQ(current->GetType(), next == "login" ? 4 : 2) << c.code << "," << c.flag;
        EXPECT_EQ(w.client.GetReceiver(), nullptr);  // the connection stays, without a listener
        EXPECT_NE(w.client.m_pClientSocket, nullptr);
    }
}

// ---------------------------------------------------------------------------
// the scene without a gateway

TEST(SelectPlayer, NeedConnectOnlyForTheTextTrueInAnyCase) {
    const std::pair<const char*, bool> cases[] = {
        {"", false},
        {R"({"need_connect":"true"})", true},
        {R"({"need_connect":"TRUE"})", true},
        {R"({"need_connect":"True"})", true},
        {R"({"need_connect":true})", false},
        {R"({"need_connect":"false"})", false},
        {R"({"need_connect":"true "})", false},
        {R"({})", false},
        {R"(["need_connect"])", false},
        {"need_connect", false},
        {R"({"need_connect":"true")", false},
    };
    for (const auto& c : cases) {
        ZRScene_SelectPlayer scene;
        scene.SetParam(c.first);
        EXPECT_EQ(scene.NeedConnect(), c.second) << c.first;
    }
}

TEST(SelectPlayer, RegistersEveryModuleOnceAgainAfterANewScene) {
    SelectWorld w;
    TestSelectPlayer* scene = w.enter("");
    const BlockModule* start = w.block.FindModule("选人界面/开始");
    ASSERT_NE(start, nullptr);
    EXPECT_TRUE(start->cxxRegistered);
    EXPECT_EQ(start->ownerScene, scene);
    EXPECT_FALSE(start->cxxClick);
    size_t claims = 0, bindings = 0;
    for (const char* m :
         {"选人界面/主面板", "选人界面/创建面板", "选人界面/开始", "选人界面/创建面板-角色名", "选人界面/恢复面板-角色列表",
          "选人界面/动画/出场动画", "选人界面/恢复面板", "选人界面/角色0动画", "选人界面/角色1动画", "选人界面/动画/道士男-禁用",
          "选人界面/动画/道士女-站立", "选人界面/动画/法师男-启用", "选人界面/动画/战士女-站立", "选人界面/动画/出场特效"}) {
        const BlockModule* mod = w.block.FindModule(m);
        claims += mod != nullptr && mod->cxxRegistered && !mod->cxxClick && mod->ownerScene == scene;
    }
    for (const char* m : {"选人界面/选择角色0", "选人界面/选择角色1", "选人界面/创建角色", "选人界面/删除角色",
                          "选人界面/恢复角色", "选人界面/退出", "选人界面/创建面板-随机", "选人界面/创建面板-战士",
                          "选人界面/创建面板-法师", "选人界面/创建面板-道士", "选人界面/创建面板-男", "选人界面/创建面板-女",
                          "选人界面/创建面板-提交", "选人界面/创建面板-关闭", "选人界面/恢复面板-恢复"}) {
        const BlockModule* mod = w.block.FindModule(m);
        bindings += mod != nullptr && mod->cxxClick && mod->ownerScene == scene;
    }
    EXPECT_EQ(claims, 14u);
    EXPECT_EQ(bindings, 15u);
    w.change(TestSelectPlayer::make(""));
    w.clock.stepDirector();
    EXPECT_EQ(w.log.count("模块重复注册"), 0u);
    EXPECT_NE(w.block.FindModule("选人界面/退出")->ownerScene, scene);
}

TEST(SelectPlayer, RoleListFillsTwoSlotsAndSelectsByTheRules) {
    struct Case {
        const char* what;
        int32_t count;
        std::vector<Role> roles;
        int32_t roleCount;
        int32_t selected;
    };
    const Role a{0, "a", 0, 0, 1, 0, 0, 1}, b{0, "b", 1, 0, 2, 1, 0, 2};
    Role aDefault = a, bDefault = b, aFrozen = a, bFrozen = b;
    aDefault.isDefault = bDefault.isDefault = 1;
    aFrozen.frozen = bFrozen.frozen = 1;
    const Case cases[] = {
        {"count 3", 3, {a, b, {0, "c", 2, 0, 3, 0, 0, 3}}, 2, 0},
        {"count 0", 0, {}, 0, -1},
        {"negative count", -4, {}, 0, -1},
        {"no default", 2, {a, b}, 2, 0},
        {"second default", 2, {a, bDefault}, 2, 1},
        {"both default", 2, {aDefault, bDefault}, 2, 1},
        {"first frozen", 2, {aFrozen, b}, 2, 1},
        {"both frozen", 2, {aFrozen, bFrozen}, 2, -1},
        {"frozen default", 2, {a, [&] { Role r = bFrozen; r.isDefault = 1; return r; }()}, 2, 0},
    };
    SelectWorld w;
    TestSelectPlayer* scene = w.enter("");
    for (const Case& c : cases) {
        w.deliver(scene, 601002, RoleList(c.count, c.roles));
        EXPECT_EQ(scene->GetRoleCount(), c.roleCount) << c.what;
        EXPECT_EQ(scene->GetSelected(), c.selected) << c.what;
        for (int slot = 0; slot < 2; ++slot) {
            const bool filled = slot < c.roleCount;
            EXPECT_EQ(scene->GetRole(slot).name, filled ? c.roles[slot].name : "") << c.what << slot;
            EXPECT_EQ(scene->GetRole(slot).HasRole(), filled) << c.what << slot;
        }
        EXPECT_EQ(scene->ui.createPanel->isVisible(), c.roleCount == 0) << c.what;
        scene->OnCreateCloseClick(nullptr);
    }
    // The last values written are those of the last filled slot.
    w.deliver(scene, 601002, RoleList(2, {a, {0, Utf8ToGbk("无名"), 99, 7, 65535, 1, 0, 9}}));
    EXPECT_EQ(w.values.GetString("TEMP-名字"), "无名");
    EXPECT_EQ(w.values.GetString("TEMP-等级"), "65535");
    EXPECT_EQ(w.values.GetString("TEMP-职业"), "无职业");
    EXPECT_EQ(scene->GetRole(1).listByte, 7);
    // Each slot's three modules are asked to update, slot by slot, in this order.
    w.log.clear();
    w.deliver(scene, 601002, RoleList(1, {{0, "x", 7, 0, 5, 0, 0, 1}}));
    EXPECT_EQ(w.values.GetString("TEMP-职业"), "");
    std::vector<std::string> order;
    for (const std::string& line : w.log.lines())
        for (const char* m : {"角色0名字", "角色0等级", "角色0职业", "角色1名字", "角色1等级", "角色1职业"})
            if (line.find(std::string("选人界面/") + m) != std::string::npos) order.push_back(m);
    const std::vector<std::string> expected = {"角色0名字", "角色0等级", "角色0职业", "角色1名字", "角色1等级",
                                               "角色1职业", "角色0名字", "角色0等级", "角色0职业"};
    EXPECT_EQ(order, expected);
}

TEST(SelectPlayer, EmptiedSlotsKeepTheirFrozenFlagAndCutRolesReadAsZero) {
    SelectWorld w;
    TestSelectPlayer* scene = w.enter("");
    w.deliver(scene, 601002, RoleList(1, {{0, "f", 0, 0, 1, 0, 1, 5}}));
    EXPECT_EQ(scene->GetRole(0).frozen, 1);
    w.deliver(scene, 601002, RoleList(0, {}));
    EXPECT_EQ(scene->GetRole(0).frozen, 1);
    EXPECT_EQ(scene->GetRole(0).roleId, 0u);
    // A role cut after its name: warrior, level 0, male.
    w.deliver(scene, 601002, Body().i32(1).u8(0).text("cut").b);
    EXPECT_EQ(scene->GetRole(0).job, 0);
    EXPECT_EQ(scene->GetRole(0).level, 0);
    EXPECT_EQ(scene->GetRole(0).sex, 0);
    EXPECT_EQ(scene->GetRole(0).frozen, 0);
}

TEST(SelectPlayer, SlotClicksSelectOnlyAnotherUsableRole) {
    SelectWorld w;
    TestSelectPlayer* scene = w.enter("");
    w.deliver(scene, 601002, RoleList(1, {{0, "one", 0, 0, 1, 0, 0, 1}}));
    ASSERT_EQ(scene->GetSelected(), 0);
    scene->click("选人界面/选择角色0");  // already selected
    EXPECT_EQ(scene->GetSelected(), 0);
    scene->click("选人界面/选择角色1");  // no role there
    EXPECT_EQ(scene->GetSelected(), -1);
    scene->click("选人界面/选择角色0");
    EXPECT_EQ(scene->GetSelected(), 0);
    EXPECT_TRUE(w.boxText().empty());
}

TEST(SelectPlayer, SwitchingRolesPlaysTheClipsAndLocksTheSlotsUntilTheEnabledClipEnds) {
    SelectWorld w;
    TestSelectPlayer* scene = w.enter("");
    // Mage male in slot 0, Taoist female in slot 1 (the default).
    w.deliver(scene, 601002, RoleList(2, {{0, "m", 1, 0, 1, 0, 0, 1}, {1, "t", 2, 0, 1, 1, 0, 2}}));
    ASSERT_EQ(scene->GetSelected(), 1);
    const SelectUI& ui = scene->ui;
    fairygui::GMovieClip* standing1 = ui.clip(1, "选人界面/动画/道士女-站立");
    fairygui::GMovieClip* enabled0 = ui.clip(0, "选人界面/动画/法师男-启用");
    EXPECT_TRUE(standing1->isVisible() && standing1->isPlaying());
    EXPECT_EQ(standing1->getPlayAction()->getPlayTimes(), 0);
    EXPECT_TRUE(enabled0->isVisible());
    EXPECT_FALSE(enabled0->isPlaying());
    EXPECT_EQ(enabled0->getFrame(), 0);
    size_t visible = 0;
    for (int slot = 0; slot < 2; ++slot)
        for (fairygui::GObject* o : ui.holders[slot]->getChildren()) visible += o->isVisible();
    EXPECT_EQ(visible, 2u);

    scene->click("选人界面/选择角色0");
    EXPECT_EQ(scene->GetSelected(), 0);
    fairygui::GMovieClip* effect0 = ui.clip(0, "选人界面/动画/出场特效");
    fairygui::GMovieClip* disabled1 = ui.clip(1, "选人界面/动画/道士女-禁用");
    for (fairygui::GMovieClip* c : {effect0, enabled0, disabled1}) {
        EXPECT_TRUE(c->isVisible() && c->isPlaying()) << c->getFunctionName();
        EXPECT_EQ(c->getPlayAction()->getPlayTimes(), 1) << c->getFunctionName();
    }
    EXPECT_TRUE(bool(enabled0->getPlayAction()->getCompleteCallback()));
    EXPECT_FALSE(bool(effect0->getPlayAction()->getCompleteCallback()));
    EXPECT_FALSE(standing1->isVisible());
    EXPECT_FALSE(ui.buttons.at("选人界面/选择角色0")->isTouchable());
    EXPECT_FALSE(ui.buttons.at("选人界面/选择角色1")->isTouchable());

    // Four frames of 0.05 s: the enabled clip ends, the standing clip loops.
    fairygui::GMovieClip* standing0 = ui.clip(0, "选人界面/动画/法师男-站立");
    for (int i = 0; i < 40 && !standing0->isVisible(); ++i) w.clock.stepDirector(1, 0.02f);
    EXPECT_TRUE(standing0->isVisible() && standing0->isPlaying());
    EXPECT_EQ(standing0->getPlayAction()->getPlayTimes(), 0);
    EXPECT_FALSE(enabled0->isVisible());
    EXPECT_FALSE(effect0->isVisible());
    EXPECT_TRUE(ui.buttons.at("选人界面/选择角色0")->isTouchable());
    EXPECT_TRUE(ui.buttons.at("选人界面/选择角色1")->isTouchable());

    // Both frozen: the first frames of both enabled clips.
    w.deliver(scene, 601002, RoleList(2, {{0, "m", 1, 0, 1, 0, 1, 1}, {0, "t", 2, 0, 1, 1, 1, 2}}));
    EXPECT_TRUE(enabled0->isVisible());
    EXPECT_TRUE(ui.clip(1, "选人界面/动画/道士女-启用")->isVisible());
    EXPECT_FALSE(standing0->isVisible());
    // Job 99 has no clip: its slot shows nothing.
    w.deliver(scene, 601002, RoleList(1, {{0, "n", 99, 0, 1, 0, 0, 1}}));
    visible = 0;
    for (fairygui::GObject* o : ui.holders[0]->getChildren()) visible += o->isVisible();
    EXPECT_EQ(visible, 0u);
}

TEST(SelectPlayer, CreationPanelPreviewsFollowJobAndSexInTheFreeSlot) {
    SelectWorld w;
    TestSelectPlayer* scene = w.enter("");
    deliver(scene, 601001, Body().u8(0).u8(1).u8(1).b);
    EXPECT_EQ(scene->GetDefaultJob(), 1);
    EXPECT_FALSE(scene->ui.buttons.at("选人界面/创建面板-战士")->isVisible());
    EXPECT_TRUE(scene->ui.buttons.at("选人界面/创建面板-法师")->isVisible());
    EXPECT_TRUE(scene->ui.buttons.at("选人界面/创建面板-道士")->isVisible());
    w.deliver(scene, 601002, RoleList(1, {{0, "a", 0, 0, 1, 0, 0, 1}}));
    scene->click("选人界面/创建角色");
    EXPECT_TRUE(scene->ui.createPanel->isVisible());
    EXPECT_FLOAT_EQ(scene->ui.createPanel->getX(), 250.0f);  // one role: left of home
    EXPECT_EQ(scene->ui.nameInput->getText(), "随机男");
    EXPECT_TRUE(scene->ui.buttons.at("选人界面/创建面板-法师")->isSelected());
    EXPECT_TRUE(scene->ui.buttons.at("选人界面/创建面板-男")->isSelected());
    for (const char* m : {"选人界面/选择角色0", "选人界面/选择角色1", "选人界面/创建角色", "选人界面/删除角色", "选人界面/退出"})
        EXPECT_FALSE(scene->ui.buttons.at(m)->isTouchable()) << m;
    EXPECT_TRUE(scene->ui.clip(1, "选人界面/动画/法师男-站立")->isVisible());
    scene->click("选人界面/创建面板-道士");
    scene->click("选人界面/创建面板-女");
    EXPECT_EQ(scene->GetNewJob(), 2);
    EXPECT_EQ(scene->GetNewSex(), 1);
    EXPECT_EQ(scene->ui.nameInput->getText(), "随机男");  // a sex click keeps the name
    EXPECT_FALSE(scene->ui.clip(1, "选人界面/动画/法师男-站立")->isVisible());
    EXPECT_TRUE(scene->ui.clip(1, "选人界面/动画/道士女-站立")->isPlaying());
    scene->click("选人界面/创建面板-随机");
    EXPECT_EQ(scene->ui.nameInput->getText(), "随机女");
    scene->click("选人界面/创建面板-关闭");
    EXPECT_FALSE(scene->ui.createPanel->isVisible());
    EXPECT_FALSE(scene->ui.clip(1, "选人界面/动画/道士女-站立")->isVisible());
    EXPECT_TRUE(scene->ui.buttons.at("选人界面/退出")->isTouchable());
    // A click from any other object changes nothing.
    scene->OnJobClick(nullptr);
    scene->OnSexClick(nullptr);
    EXPECT_EQ(scene->GetNewJob(), 2);
    // Two roles: no panel.
    w.deliver(scene, 601002, RoleList(2, {{0, "a", 0, 0, 1, 0, 0, 1}, {0, "b", 0, 0, 1, 0, 0, 2}}));
    scene->click("选人界面/创建角色");
    EXPECT_EQ(w.boxText(), "最多只能创建2个角色！");
    EXPECT_FALSE(scene->ui.createPanel->isVisible());
}

TEST(SelectPlayer, SubmitChecksTheNameInOrder) {
    struct Case {
        std::string name;
        bool limit;
        bool noJobs;
        const char* box;  // empty: sent
    };
    const Case cases[] = {
        {"", false, false, "请设置正确的新角色信息"},
        {"甲", false, true, "请设置正确的新角色信息"},
        {"一二三四五六七八", false, false, ""},                 // 16 bytes
        {"一二三四五六七八9", false, false, "名字超长！"},       // 17 bytes
        {"abc123", true, false, "名字不合法，请使用数字或中文命名。"},
        {"中文12", true, false, ""},
        {"中 文", true, false, "名字不合法，请使用数字或中文命名。"},
        {"abc", false, false, ""},
    };
    for (const Case& c : cases) {
        SelectWorld w;
        w.settings.m_setupJson.login.limit_name = c.limit;
        TestSelectPlayer* scene = w.enter("");
        deliver(scene, 601001, c.noJobs ? Body().u8(0).u8(0).u8(0).b : Body().u8(1).u8(0).u8(0).b);
        scene->ui.nameInput->setText(c.name);
        w.log.clear();
        scene->click("选人界面/创建面板-提交");
        EXPECT_EQ(w.boxText(), c.box) << c.name;
        EXPECT_EQ(w.log.contains("m_pClientSocket为空"), std::string(c.box).empty()) << c.name;
        EXPECT_EQ(scene->GetNewRoleName(), c.name);
    }
}

TEST(SelectPlayer, NameRuleTable) {
    struct Case {
        const char* name;
        bool limit;
        const char* result;
    };
    const Case cases[] = {
        {"abc", false, ""},
        {"abc", true, "名字不合法，请使用数字或中文命名。"},
        {"123", true, ""},
        {"中文", true, ""},
        {"一龥", true, ""},
        {"〇", true, "名字不合法，请使用数字或中文命名。"},
        {"中文a", true, "名字不合法，请使用数字或中文命名。"},
        {"中_文", true, "名字不合法，请使用数字或中文命名。"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CheckNewRoleName(c.name, Utf8ToGbk(c.name).size(), true, c.limit), c.result) << c.name;
    EXPECT_EQ(CheckNewRoleName("x", 17, true, false), "名字超长！");
    EXPECT_EQ(CheckNewRoleName("x", 1, false, false), "名字不合法！");
}

TEST(SelectPlayer, ReplyTextsByCode) {
    SelectWorld w;
    TestSelectPlayer* scene = w.enter("");
    struct Case {
        int32_t id;
        Bytes body;
        const char* text;
    };
    const Case cases[] = {
        {601003, Body().i32(0).b, "服务器认证失败！"},
        {601003, Body().i32(1).b, "数据库错误"},
        {601003, Body().i32(9).b, "未知错误！"},
        {601005, Body().i32(0).b, "输入的角色名称包含非法字符！ 错误代码 = 0"},
        {601005, Body().i32(1).b, "创建角色时出现未知错误！！ 错误代码 = 1"},
        {601005, Body().i32(2).b, "创建角色名称已被其他人使用！ 错误代码 = 2"},
        {601005, Body().i32(3).b, "角色数量已达上限！ 错误代码 = 3"},
        {601005, Body().i32(4).b, "创建角色时出现错误！ 错误代码 = 4"},
        {601005, Body().i32(5).b, "该职业不允许被创建！ 错误代码 = 5"},
        {601005, Body().i32(6).b, "已禁止创建角色！ 错误代码 = 6"},
        {601005, Body().i32(-3).b, "创建角色时出现未知错误！！ 错误代码 = -3"},
        {601005, Body().i32(7).b, "创建角色时出现未知错误！！ 错误代码 = 7"},
        {601007, {}, "删除游戏角色时出现错误！"},
        {601010, Body().i32(-1).b, "服务器认证失败！"},
        {601010, Body().i32(0).b, "没有找到被删除的角色！"},
        {601011, Body().i32(2).b, "你最多只能为一个帐号设置2个角色！"},
        {601011, Body().i32(0).b, "角色数据读取失败，请稍候再试！"},
        {601012, {}, "游戏程序版本不正确，请下载最新版本游戏程序！"},
    };
    for (const Case& c : cases) {
        UIMessageBoxWnd::CloseCurrent();
        deliver(scene, c.id, c.body);
        EXPECT_EQ(w.boxText(), c.text) << c.id;
        EXPECT_EQ(w.boxType(), 10) << c.id;
    }
}

TEST(SelectPlayer, DeleteAsksWithTheNameFirst) {
    SelectWorld w;
    TestSelectPlayer* scene = w.enter("");
    w.deliver(scene, 601002, RoleList(0, {}));
    scene->OnCreateCloseClick(nullptr);
    scene->click("选人界面/删除角色");
    EXPECT_EQ(w.boxText(), "请选择一个角色");
    w.deliver(scene, 601002, RoleList(1, {{0, Utf8ToGbk("老王"), 0, 0, 1, 0, 0, 1}}));
    scene->click("选人界面/删除角色");
    EXPECT_EQ(w.boxText(), "老王 是否确认删除此游戏角色？");
    EXPECT_EQ(w.boxType(), 11);
    w.log.clear();
    w.confirmBox();
    EXPECT_TRUE(w.log.contains("m_pClientSocket为空"));  // 501005 went to the client
}

TEST(SelectPlayer, RestoreListFillsThePanelAndCountsAreBoundedByTheBody) {
    SelectWorld w;
    TestSelectPlayer* scene = w.enter("");
    EXPECT_FALSE(scene->ui.restorePanel->isVisible());
    deliver(scene, 601010, Body().i32(1).i32(0).b);
    EXPECT_TRUE(scene->ui.restorePanel->isVisible());
    EXPECT_TRUE(scene->GetDeletedRoles().empty());
    scene->click("选人界面/恢复面板-恢复");
    EXPECT_EQ(w.boxText(), "请选择一个已删除角色");

    deliver(scene, 601010,
            Body().i32(1).i32(2).text(Utf8ToGbk("甲")).i32(1).u8(9).u16(45).i32(1).text("b").i32(99).u8(0).u16(3).i32(9).b);
    ASSERT_EQ(scene->GetDeletedRoles().size(), 2u);
    EXPECT_EQ(scene->GetDeletedRoles()[0].name, "甲");
    EXPECT_EQ(scene->GetDeletedRoles()[0].levelText, "45");
    EXPECT_EQ(scene->GetDeletedRoles()[1].job, 99);
    EXPECT_EQ(SexText(scene->GetDeletedRoles()[1].sex), "无");
    EXPECT_EQ(JobShortName(scene->GetDeletedRoles()[0].job), "法");

    // A count far beyond the body: the entries stop with the bytes.
    deliver(scene, 601010, Body().i32(1).i32(2000000000).text("z").i32(0).u8(0).u16(1).i32(0).b);
    EXPECT_EQ(scene->GetDeletedRoles().size(), 1u);
}

TEST(SelectPlayer, SessionReplyStoresTheServerClockLessItsLead) {
    SelectWorld w;
    TestSelectPlayer* scene = w.enter("");
    const std::pair<uint64_t, uint64_t> cases[] = {{1000, 952}, {48, 0}, {10, 0}, {kMaxId, kMaxId - 48}};
    for (const auto& c : cases) {
        deliver(scene, 601019, Body().i32(31).u64(c.first).b);
        EXPECT_EQ(ServerClockBase::s_nServerTime.load(), c.second) << c.first;
        EXPECT_EQ(ServerClockBase::s_nLocalTick.load(), GetTickCountMs());
        EXPECT_EQ(w.settings.m_loginSelection.gameSession, 31);
    }
}

TEST(SelectPlayer, WaitQueueRepliesChangeNothingAndTheKickIsDropped) {
    SelectWorld w;
    TestSelectPlayer* scene = w.enter("");
    w.deliver(scene, 601002, RoleList(1, {{0, "a", 0, 0, 1, 0, 0, 1}}));
    for (int32_t id : {601014, 601015, 601016, 601018}) {
        deliver(scene, id, Body().i32(5).text("x").b);
        EXPECT_TRUE(w.boxText().empty()) << id;
        EXPECT_EQ(scene->GetRoleCount(), 1);
        EXPECT_EQ(scene->GetSelected(), 0);
    }
    EXPECT_EQ(w.director()->getRunningScene(), scene);
}

TEST(SelectPlayer, StartChecksTheLoaderAndTheSelection) {
    SelectWorld w;
    TestSelectPlayer* scene = w.enter("");
    w.deliver(scene, 601002, RoleList(2, {{0, "a", 0, 0, 1, 0, 1, 1}, {0, "b", 0, 0, 1, 0, 1, 2}}));
    ASSERT_EQ(scene->GetSelected(), -1);
    w.host.state = 1;  // tables loading: nothing at all
    scene->OnStartClick(nullptr);
    EXPECT_TRUE(w.boxText().empty());
    w.host.state = 2;
    scene->OnStartClick(nullptr);
    EXPECT_EQ(w.boxText(), "请选择一个角色");
    w.host.error = "物品表加载失败！";
    w.log.clear();
    w.deliver(scene, 601002, RoleList(1, {{0, "a", 0, 0, 1, 0, 0, 1}}));
    scene->OnStartClick(nullptr);  // the error is shown and the start goes on
    EXPECT_EQ(w.boxText(), "物品表加载失败！");
    EXPECT_TRUE(w.log.contains("m_pClientSocket为空"));
    EXPECT_EQ(w.settings.m_loginSelection.roleName, "a");
}

TEST(SelectPlayer, IntranetPrefixesCompareText) {
    const std::pair<const char*, bool> cases[] = {
        {"127.0.0.1", true},      {"192.168.0.9", true},  {"10.168.1.2", true}, {"192.168.201.1", true},
        {"192.168.10.3", true},   {"192.168.100.7", true}, {"192.168.1.5", false}, {"10.0.0.1", false},
        {"127.0.0.2", false},     {"", false},
    };
    for (const auto& c : cases) EXPECT_EQ(IsIntranetHost(c.first), c.second) << c.first;
}

TEST(SelectPlayer, ClipNamesFromJobAndSex) {
    const std::tuple<int32_t, int32_t, const char*> cases[] = {
        {0, 0, "战士男"}, {1, 0, "法师男"}, {2, 1, "道士女"}, {1, 5, "法师女"}, {99, 0, ""}, {-9999999, 0, ""}};
    for (const auto& [job, sex, text] : cases) EXPECT_EQ(GetJobGenderLabel(job, sex), text) << job << "," << sex;
}

TEST(SelectPlayer, LoaderStartsOnceWhenTheSecondResourceConnectionIsIdleAndQuitAbortsIt) {
    SelectWorld w;
    ZRCloudTcp gateway(nullptr, 1);
    ZRSceneIO io = ZRSceneIO::Get();
    io.gateway = &gateway;
    ZRSceneIO::Set(io);
    w.host.blocking = true;
    w.host.result = "装备表加载失败！";
    TestSelectPlayer* scene = w.enter("");
    w.clock.stepDirector(3);
    EXPECT_EQ(gateway.GetState(), ZRCloudTcp::kStateFinished);
    ASSERT_TRUE(zrtest::PumpMainThreadUntil([&] { return w.host.loads.load() == 1; }));
    EXPECT_EQ(w.host.state.load(), 1);
    w.clock.stepDirector(3);
    EXPECT_EQ(w.host.loads.load(), 1);  // state 5 keeps it from starting again
    // Leaving while it loads asks it to stop and waits for it.
    scene->click("选人界面/退出");
    EXPECT_TRUE(w.host.abort.load());
    EXPECT_EQ(w.host.state.load(), 2);
    EXPECT_EQ(w.host.error, "终止加载！");
}

// Escape's OK goes back to the login like the quit button: the loader is
// stopped and has ended before the next scene is made.
TEST(SelectPlayer, ReturningToTheLoginWhileTheLoaderRunsStopsItFirst) {
    SelectWorld w;
    ZRCloudTcp gateway(nullptr, 1);
    ZRSceneIO io = ZRSceneIO::Get();
    io.gateway = &gateway;
    ZRSceneIO::Set(io);
    w.host.blocking = true;
    TestSelectPlayer* scene = w.enter("");
    w.clock.stepDirector(3);
    ASSERT_TRUE(zrtest::PumpMainThreadUntil([&] { return w.host.loads.load() == 1; }));
    ASSERT_EQ(w.host.state.load(), ZRGameEntryHost::kLoaderRunning);
    scene->ReturnToLoginScene();  // what the box's OK runs
    EXPECT_TRUE(w.host.abort.load());
    EXPECT_EQ(w.host.state.load(), ZRGameEntryHost::kLoaderDone);
    EXPECT_EQ(w.host.error, "终止加载！");
    w.clock.stepDirector(2);
    auto* current = dynamic_cast<ZRSceneObject*>(w.director()->getRunningScene());
    ASSERT_NE(current, nullptr);
    EXPECT_EQ(current->GetType(), 4);
}

TEST(SelectPlayer, FinishedLoaderErrorIsShownOnEveryStart) {
    SelectWorld w;
    ZRCloudTcp gateway(nullptr, 1);
    ZRSceneIO io = ZRSceneIO::Get();
    io.gateway = &gateway;
    ZRSceneIO::Set(io);
    w.host.result = "装备表加载失败！";
    TestSelectPlayer* scene = w.enter("");
    ASSERT_TRUE(w.until([&] { return w.host.state.load() == 2; }));
    EXPECT_FALSE(w.host.abort.load());
    EXPECT_EQ(w.host.error, "装备表加载失败！");
    w.deliver(scene, 601002, RoleList(1, {{0, "a", 0, 0, 1, 0, 0, 1}}));
    for (int i = 0; i < 2; ++i) {
        UIMessageBoxWnd::CloseCurrent();
        w.log.clear();
        scene->OnStartClick(nullptr);
        EXPECT_EQ(w.boxText(), "装备表加载失败！");
        EXPECT_TRUE(w.log.contains("m_pClientSocket为空"));  // and 501006 still went out
    }
}

// A start in the frame after the loader ended, before that frame's settle
// step, shows the error; the settle step then keeps nothing to show (the game
// scene would show it a second time). The next loader's error shows again.
TEST(SelectPlayer, ALoadersErrorAStartShowedIsNotShownAgain) {
    SelectWorld w;
    w.host.result = "装备表加载失败！";
    TestSelectPlayer* scene = w.enter("");
    w.deliver(scene, 601002, RoleList(1, {{0, "a", 0, 0, 1, 0, 0, 1}}));
    for (int round = 0; round < 2; ++round) {
        ASSERT_TRUE(ZRScene_SelectPlayer::StartGameTableLoader(w.host));
        // No frame may run before the start click: the loader's end is awaited
        // on its state alone (the pump would step frames).
        const auto deadline = std::chrono::steady_clock::now() + zrtest::kHangGuard;
        while (w.host.state.load() != ZRGameEntryHost::kLoaderDone && std::chrono::steady_clock::now() < deadline)
            std::this_thread::yield();
        ASSERT_EQ(w.host.state.load(), ZRGameEntryHost::kLoaderDone);
        ASSERT_EQ(w.host.installs, round);
        UIMessageBoxWnd::CloseCurrent();
        scene->OnStartClick(nullptr);
        EXPECT_EQ(w.boxText(), "装备表加载失败！") << round;
        UIMessageBoxWnd::CloseCurrent();
        w.clock.stepDirector(2);
        EXPECT_EQ(w.host.installs, round + 1);
        EXPECT_FALSE(ZRGameEntryHost::TakeUnshownLoaderError()) << "shown a second time, round " << round;
    }
}

// The role selection's frame reads the loader's state once: a loader that
// ends between the settle step and the start gate of an idle gateway starts
// no new loader before its tables are in place (the new one would read over
// them).
TEST(SelectPlayer, AFrameDecidesOnTheLoaderOnce) {
    SelectWorld w;
    struct EndingHost : TestEntryHost {
        std::atomic<int> reads{0};
        int loadsBeforeInstall = -1;
        std::atomic<int32_t>& LoaderState() override {
            if (++reads == 2) {
                waiting = true;  // what the ending loader read
                state.store(kLoaderDone, std::memory_order_release);
            }
            return state;
        }
        bool InstallLoadedTables() override {
            if (loadsBeforeInstall < 0) loadsBeforeInstall = loads.load();
            return TestEntryHost::InstallLoadedTables();
        }
    } host;
    host.state = ZRGameEntryHost::kLoaderRunning;
    ZRGameEntryHost* previous = ZRGameEntryHost::Install(&host);
    ZRCloudTcp gateway(nullptr, 1);
    ZRSceneIO io = ZRSceneIO::Get();
    io.gateway = &gateway;
    ZRSceneIO::Set(io);
    w.enter("");
    w.clock.stepDirector(3);
    ASSERT_TRUE(zrtest::PumpMainThreadUntil([&] { return host.loads.load() == 1; }));
    EXPECT_EQ(host.loadsBeforeInstall, 0) << "a new loader started before the ended one's tables were in place";
    ZRGameEntryHost::AbortAndWait(host, 1);
    ZRGameEntryHost::Install(previous);
}

TEST(SelectPlayer, LoaderThreadThatCannotStartEndsTheLoadSoLeavingDoesNotWait) {
    SelectWorld w;
    TestSelectPlayer* scene = w.enter("");
    w.host.error.clear();
    const bool started = ZRScene_SelectPlayer::StartGameTableLoader(w.host, [](void (*)()) {
        throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
    });
    EXPECT_FALSE(started);
    EXPECT_EQ(w.host.state.load(), ZRGameEntryHost::kLoaderDone);
    EXPECT_EQ(w.host.loads.load(), 0);
    EXPECT_EQ(w.host.error, ZRScene_SelectPlayer::kLoaderStartFailed);
    EXPECT_TRUE(w.log.contains("加载线程启动失败"));
    // The quit button waits only for a running loader: it goes on at once.
    scene->click("选人界面/退出");
    EXPECT_EQ(w.host.state.load(), ZRGameEntryHost::kLoaderDone);
    // A thread that starts runs the body as before.
    ASSERT_TRUE(ZRScene_SelectPlayer::StartGameTableLoader(w.host));
    ASSERT_TRUE(w.until([&] { return w.host.state.load() == ZRGameEntryHost::kLoaderDone; }));
    EXPECT_EQ(w.host.loads.load(), 1);
}

TEST(SelectPlayer, StartReplyHidesAtOnceAndTheGameSceneFollowsAfterTenMilliseconds) {
    SelectWorld w;
    TestSelectPlayer* scene = w.enter("");
    UIMainModule::s_nReconnectStartMs = 1234;
    deliver(scene, 601008);
    EXPECT_FALSE(scene->GetMainComponent()->isVisible());
    EXPECT_EQ(UIMainModule::s_nReconnectStartMs, 0u);
    w.clock.stepDirector(3, 0.002f);  // 6 ms
    EXPECT_EQ(w.director()->getRunningScene(), scene);
    w.clock.stepDirector(3, 0.002f);
    w.clock.stepDirector(1, 0.002f);
    auto* game = dynamic_cast<ZRScene_Game*>(w.director()->getRunningScene());
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(w.engine->getGameScene(), game);
    EXPECT_FALSE(w.engine->m_bIntranet);  // no connection: no host to judge
    // The game scene's frame time is "now" for the scenes from here on.
    w.clock.stepDirector(1, 0.5f);
    EXPECT_EQ(ZRSceneTimeMs(), game->GetFrameTimeMs());
}

TEST(SelectPlayer, StartFailAndLostConnectionLeaveTheScene) {
    for (int32_t which : {601009, 0}) {
        SelectWorld w;
        TestSelectPlayer* scene = w.enter("");
        if (which == 601009) {
            deliver(scene, 601009);
        } else {
            scene->OnDisconnected(2);
            EXPECT_EQ(w.boxText(), "网络连接断开，请重新登陆！");
            w.confirmBox();
        }
        w.clock.stepDirector(2);
        auto* current = dynamic_cast<ZRSceneObject*>(w.director()->getRunningScene());
        ASSERT_NE(current, nullptr);
        EXPECT_EQ(current->GetType(), 4) << which;
    }
}

// Keys come as real window-system events through the scene's UI root.
TEST(SelectPlayer, KeysEscapeAsksAndOnlyEnterStarts) {
    zrtest::OffscreenGL gl(320, 240);
    if (!gl.ready()) GTEST_SKIP() << "no GL context";
    SelectWorld w;
    GatewayPeer peer([](const Bytes&) { return std::vector<Bytes>{}; });
    ASSERT_TRUE(w.connectElsewhere(peer.port()));
    zrtest::SdlInput input(gl.view());
    TestSelectPlayer* scene = w.enter(R"({"need_connect":"false"})");
    w.deliver(scene, 601002, RoleList(1, {{0, "a", 0, 0, 1, 0, 0, 1}}));

    input.key("Keypad Enter");
    EXPECT_TRUE(w.settings.m_loginSelection.roleName.empty());
    scene->ui.start->setEnabled(false);
    input.key("Return");
    EXPECT_TRUE(w.settings.m_loginSelection.roleName.empty());
    scene->ui.start->setEnabled(true);
    input.key("Return");
    EXPECT_EQ(w.settings.m_loginSelection.roleName, "a");
    ASSERT_TRUE(w.until([&] { return peer.count(501006) == 1; }));

    // A box open: keys do nothing.
    UIMessageBoxWnd* other = UIMessageBoxWnd::createByType("别的", 10);
    ASSERT_NE(other, nullptr);
    input.key("Escape");
    EXPECT_EQ(w.boxText(), "别的");
    UIMessageBoxWnd::CloseCurrent();

    input.key("Escape");
    EXPECT_EQ(w.boxText(), "确定要返回登录吗？");
    EXPECT_EQ(w.boxType(), 11);
    w.confirmBox();
    w.clock.stepDirector(2);
    auto* current = dynamic_cast<ZRSceneObject*>(w.director()->getRunningScene());
    ASSERT_NE(current, nullptr);
    EXPECT_EQ(current->GetType(), 4);
    w.until([] { return false; }, 100);
    EXPECT_EQ(peer.count(501010), 0u);  // Escape goes back without the soft close
}

}  // namespace ZRScene_SelectPlayer_test
