// Entering the world against the demo peer: the exchange in order through a map
// change and a dropped link.
#include <gtest/gtest.h>
#include <lua.hpp>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "app/ZRLogic.h"
#include "core/ZREngine.h"
#include "core/UIMessageBoxWnd.h"
#include "core/ZRText.h"
#include "engine/CCDirector.h"
#include "engine/CCScheduler.h"
#include "engine/CCTypes.h"
#include "fairygui/FUIRichText.h"
#include "gui/UIMainModule.h"
#include "logic/ZRCamp.h"
#include "logic/ZRGuild.h"
#include "logic/ZRStatus.h"
#include "logic/ZRTitle.h"
#include "messages/ItemTemplate.h"
#include "messages/MsgUpdate.h"
#include "net/ZRCloudTcp.h"
#include "play/ZRProtection.h"
#include "script/ZRScript.h"
#include "settings/ZRSettings.h"
#include "ui/ZRDialog.h"
#include "scene/ZRGameEntryHost.h"
#include "scene/ZRScene_Game.h"
#include "scene/ZRSceneIO.h"
#include "testing/LogCapture.h"
#include "testing/MainThreadPump.h"
#include "testing/game/DemoWindows.h"
#include "testing/game/GameFixture.h"
#include "testing/gateway/GameGatewayRules.h"
#include "testing/gateway/ScriptedGateway.h"
#include "tools/item-tables/ItemTables.h"
#include "tools/zr-world/WorldShot.h"
#include "world/ZRActorObject.h"
#include "world/ZRMap.h"
#include "world/ZRWorldHost.h"

using zrgametest::GameFixture;
using zrgametest::GameSession;

namespace {

bool Near(const cocos2d::Color4B& c, int r, int g, int b, int tolerance) {
    return std::abs(c.r - r) <= tolerance && std::abs(c.g - g) <= tolerance && std::abs(c.b - b) <= tolerance;
}

std::string Describe(const cocos2d::Color4B& c) {
    return "(" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) + ")";
}

// One of the map's back tiles: "demo" has two greens, "demo2" one colour of its own.
bool IsDemoTile(const cocos2d::Color4B& c) { return Near(c, 60, 110, 50, 6) || Near(c, 70, 120, 60, 6); }
bool IsDemo2Tile(const cocos2d::Color4B& c) {
    return Near(c, worldshot::kDemo2Tile[0], worldshot::kDemo2Tile[1], worldshot::kDemo2Tile[2], 6);
}

// Some pixel of a 40 x 40 square at (x, y) (lower left) passes `test`: objects
// standing on the map may cover part of a corner, never all of it.
bool SquareHas(const zrtest::PixelImage& p, int x, int y, const std::function<bool(const cocos2d::Color4B&)>& test) {
    for (int dy = 0; dy < 40; dy += 2)
        for (int dx = 0; dx < 40; dx += 2)
            if (test(p.colourAt(x + dx, y + dy))) return true;
    return false;
}

// A door threads wait at until the test opens it; a wait ends after the hang
// guard at the latest, so a failed test never leaves a thread behind.
class Door {
public:
    void Open() {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_open = true;
        }
        m_opened.notify_all();
    }
    void Wait() {
        std::unique_lock<std::mutex> lock(m_mutex);
        ++m_waiting;
        m_opened.wait_for(lock, zrtest::kHangGuard, [&] { return m_open; });
    }
    // How many waits began.
    int Waiting() {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_waiting;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_opened;
    bool m_open = false;
    int m_waiting = 0;
};

// Opens its doors when it goes.
struct DoorsOpener {
    std::vector<Door*> doors;
    ~DoorsOpener() {
        for (Door* d : doors) d->Open();
    }
};

}  // namespace

TEST(GameEnterFlow, MapServerExchangeInOrderThroughMapChangeAndReconnection) {
    GameFixture::Options options;
    // Room for a ping between the log-on and the map change, then the drop.
    options.peer.mapChangeMs = 8000;
    options.peer.dropAfterMs = 12000;
    GameFixture game(options);
    std::string error;
    ASSERT_TRUE(game.Start(error)) << error;
    bool reconnected = false;
    const int code = game.Run([&](GameSession& s) {
        ASSERT_TRUE(s.EnterGame()) << ::testing::PrintToString(s.ScenesSeen());
        // The link drops once; the scene retries on its own clock and says who it is again.
        reconnected = s.StepUntil([&] { return game.PeerSaw("client 1602002"); });
    });
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(reconnected);
    EXPECT_TRUE(game.PeerSawInOrder({"peer 1703011 demo", "peer 1703010", "client 1602013", "client 500001",
                                     "peer 1703069", "peer 1703070 demo2", "client 1602002"}));
}

// The launcher names a resource server, and the configuration downloads on
// the second resource connection end only after the start of the role went
// out: the game-table loader starts then and still runs when the start reply
// brings the game scene. The scene enters, builds its main screen from the
// settings and runs the scripts' entry while the loader reads every table
// aside (the map server's log-on, which needs the tables, waits in the
// queue); when the loader ends they all go in place at once, the log-on comes,
// and the loader's error (no start showed it) comes as a box.
TEST(GameEnterFlow, ALoaderStartedAfterTheStartFillsEveryTableInTheGameScene) {
    // The configuration downloads are held until the start went out; the
    // loader's first table until the game scene runs.
    Door downloads, itemTable;
    std::mutex heldMutex;
    int heldConnection = -1;
    size_t heldRequests = 0, heldEntries = 0;
    auto state = std::make_shared<zrtest::GameGatewayState>();
    state->beforeFileReply = [&](int connection, const CMSG_CLIENT_US_FILE_DATA& request) {
        const bool configuration =
            std::any_of(request.m_vecEntries.begin(), request.m_vecEntries.end(),
                        [](const FileRequestEntry& e) { return e.kind == ZRCloudTcp::kKindConfig; });
        if (!configuration) return;
        {
            std::lock_guard<std::mutex> lock(heldMutex);
            heldConnection = connection;
            ++heldRequests;
            heldEntries += request.m_vecEntries.size();
        }
        downloads.Wait();
    };
    zrtest::ScriptedGateway resources;
    zrtest::InstallGameGatewayRules(resources, state);
    ASSERT_TRUE(resources.start());
    // Before the gateway stops: its threads may wait at the door.
    DoorsOpener opener{{&downloads, &itemTable}};

    GameFixture::Options options = GameFixture::OnFirstMap();
    options.launchJson = "{\"__cd_ip\":\"127.0.0.1\",\"__cd_port\":" + std::to_string(resources.port()) + "}";
    GameFixture game(options);
    std::string error;
    ASSERT_TRUE(game.Start(error)) << error;
    const std::vector<itemtables::ItemDesc> items = itemtables::DemoItems();
    ASSERT_FALSE(items.empty());
    std::mutex stepsMutex;
    std::vector<std::string> stepsRun;
    auto heldCount = [&](size_t& requests, size_t& entries) {
        std::lock_guard<std::mutex> lock(heldMutex);
        requests = heldRequests;
        entries = heldEntries;
        return heldConnection;
    };
    const int code = game.Run([&](GameSession& s) {
        DoorsOpener openAtEnd{{&downloads, &itemTable}};
        ZRLogic* logic = g_pEngine != nullptr ? g_pEngine->getLogic() : nullptr;
        ASSERT_NE(logic, nullptr);
        ASSERT_EQ(ZRGameEntryHost::Installed(), logic);
        // Set before the role selection starts the loader, its only reader:
        // the item step waits at its door, and every step notes that it ran
        // (the tables are kept across the runs of one test program, so what
        // they hold alone does not show this loader filled them).
        GameTableLoaders& steps = logic->m_tableLoaders;
        auto note = [&](std::string step) {
            std::lock_guard<std::mutex> lock(stepsMutex);
            stepsRun.push_back(std::move(step));
        };
        auto noted = [&](GameTableStep& step, const char* name) {
            ASSERT_TRUE(step) << name;
            step = [note, name, load = step] {
                StagedTable table = load();
                note(table.ok ? name : std::string(name) + " failed");
                return table;
            };
        };
        // Steps whose result the hub does not look at.
        auto notedRead = [&](GameTableStep& step, const char* name) {
            ASSERT_TRUE(step) << name;
            step = [note, name, load = step] {
                StagedTable table = load();
                note(name);
                return table;
            };
        };
        noted(steps.itemTable, "items");
        steps.itemTable = [&itemTable, load = steps.itemTable] {
            itemTable.Wait();
            return load();
        };
        notedRead(steps.itemSecond, "item descriptions");
        noted(steps.suitTable, "suits");
        notedRead(steps.status, "statuses");
        notedRead(steps.quests, "quests");
        notedRead(steps.camps, "camps");
        notedRead(steps.guild, "guild");
        noted(steps.titles, "titles");
        // The title table reads, but is taken as failed: the load ends with
        // its error text, after the start went out.
        steps.titles = [load = steps.titles] {
            StagedTable table = load();
            table.ok = false;
            return table;
        };
        noted(steps.equipment, "equipment");
        noted(steps.clientSetup, "client setup");
        noted(steps.protection, "protection");
        noted(steps.setupJson, "setup");
        // What an earlier run of this program left goes.
        ItemTemplates().Clear();
        ItemTemplates().Rebuild();

        ASSERT_TRUE(s.EnterRoleSelection()) << ::testing::PrintToString(s.ScenesSeen());
        ZRCloudTcp* cloud = ZRSceneIO::Get().gateway;
        ASSERT_NE(cloud, nullptr);
        // Every configuration download has been asked for and waits for its answer.
        ASSERT_TRUE(s.StepUntil([&] {
            size_t requests = 0, entries = 0;
            heldCount(requests, entries);
            return entries > 0 && cloud->GetQueuedJobs().empty() && cloud->GetSentJobCount() == entries;
        }));
        EXPECT_EQ(logic->LoaderState().load(), 0) << "the loader started before the downloads ended";

        // The start: the role selection takes Enter and sends the role's name.
        ZRSettings* settings = g_pEngine->getSettings();
        ASSERT_NE(settings, nullptr);
        // A value the demo's Setup.json gives as 11, set apart before the
        // loader starts (the loader reads the record over a copy of it).
        constexpr int32_t kBeforeLoad = -7;
        settings->m_setupJson.item_info.level_enum = kBeforeLoad;
        zrtest::LogCapture entry(zrtest::LogCapture::kSeesNested);
        ASSERT_TRUE(s.PressEnterUntil("选择角色-电脑端",
                                      [&] { return !settings->m_loginSelection.characterId.empty(); }));
        ASSERT_EQ(s.GameScene(), nullptr);
        // The downloads end; their answers are in the connection's queue before
        // the next frame, which handles them first and then the start reply.
        downloads.Open();
        // No frame runs meanwhile (the scene's update would take them one by one).
        size_t requests = 0, entries = 0, replies = 0;
        auto inQueue = [&] {
            const int connection = heldCount(requests, entries);
            replies = 0;
            for (const zrtest::GatewayRecord& r : resources.records())
                if (!r.fromClient && r.connection == connection && r.id == 2102003) ++replies;
            return replies == requests && cloud->GetQueuedCount() >= replies;
        };
        bool answered = inQueue();
        for (const auto until = std::chrono::steady_clock::now() + zrtest::kHangGuard;
             !answered && std::chrono::steady_clock::now() < until; answered = inQueue())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ASSERT_TRUE(answered) << requests << " requests, " << replies << " replies, " << cloud->GetQueuedCount()
                              << " queued, state " << cloud->GetState() << ", sent " << cloud->GetSentJobCount()
                              << ", open " << resources.openConnections() << " of " << resources.connections()
                              << ", errors " << ::testing::PrintToString(resources.errors());
        s.Step();
        EXPECT_EQ(logic->LoaderState().load(), ZRGameEntryHost::kLoaderRunning);
        EXPECT_EQ(cloud->GetState(), ZRCloudTcp::kStateFinished);

        // The game scene comes while the loader waits at its first table: the
        // scene entered, its main screen built from the settings in place and
        // the scripts' entry run, all on the main thread beside the loader.
        ASSERT_TRUE(s.StepUntil([&] { return s.GameScene() != nullptr && itemTable.Waiting() == 1; }));
        EXPECT_NE(UIMainModule::GetInstance(), nullptr);
        EXPECT_TRUE(entry.contains("Cb_EnterGameScene"));
        // The log-on came from the map server and waits in the game scene.
        ASSERT_TRUE(s.StepUntil([&] { return game.PeerSaw("peer 1703011 demo"); }));
        s.Step(60);
        EXPECT_EQ(g_pLocalPlayer, nullptr) << "the log-on was handled before the tables were there";
        ASSERT_NE(s.GameScene(), nullptr);
        EXPECT_GT(s.GameScene()->GetQueuedCount(), 0u);
        EXPECT_EQ(logic->LoaderState().load(), ZRGameEntryHost::kLoaderRunning);
        EXPECT_FALSE(logic->LoaderAbort().load()) << "entering the game stopped the loader";
        // Nothing of the loader is in place yet.
        EXPECT_EQ(FindItemTemplateByName(items.front().name), nullptr);
        EXPECT_EQ(settings->m_setupJson.item_info.level_enum, kBeforeLoad);
        EXPECT_EQ(UIMessageBoxWnd::GetCurrent(), nullptr);

        // The loader ends; the frame that sees it puts every table in place,
        // then handles the log-on.
        itemTable.Open();
        bool tablesAtLogOn = false;
        ASSERT_TRUE(s.StepUntil([&] {
            if (g_pLocalPlayer == nullptr) return false;
            tablesAtLogOn = FindItemTemplateByName(items.front().name) != nullptr;
            return true;
        }));
        EXPECT_TRUE(tablesAtLogOn);
        EXPECT_EQ(logic->LoaderState().load(), ZRGameEntryHost::kLoaderDone);
        EXPECT_FALSE(logic->LoaderAbort().load());
        EXPECT_EQ(logic->LoaderError(), "称号表加载失败！");
        EXPECT_EQ(settings->m_setupJson.item_info.level_enum, 11);
        ASSERT_NE(s.GameScene(), nullptr);
        // The error no start showed: the box the role selection would have shown.
        UIMessageBoxWnd* box = UIMessageBoxWnd::GetCurrent();
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->GetText(), "称号表加载失败！");
        EXPECT_EQ(box->GetType(), UIMessageBoxWnd::kTypeOk);
        box->onClickOK();

        // Every step of the loader ran, once, in the game scene.
        {
            std::lock_guard<std::mutex> lock(stepsMutex);
            EXPECT_EQ(stepsRun, (std::vector<std::string>{"items", "item descriptions", "suits", "statuses", "quests",
                                                          "camps", "guild", "titles", "equipment", "client setup",
                                                          "protection", "setup"}));
        }
        // The tables, read in the game scene.
        for (const itemtables::ItemDesc& item : items) {
            const tagItemTemplate* t = FindItemTemplateByName(item.name);
            ASSERT_NE(t, nullptr) << item.name;
            EXPECT_EQ(t->m_nId, item.id) << item.name;
        }
        ASSERT_NE(logic->getStatus()->FindStatus(1), nullptr);
        const StatusConfig* hidden = logic->getStatus()->FindStatus(2);
        ASSERT_NE(hidden, nullptr);
        EXPECT_FALSE(hidden->m_bUiShow);
        const CampRecord* camp = logic->getCamp()->FindCamp(1);
        ASSERT_NE(camp, nullptr);
        EXPECT_EQ(camp->name, Utf8ToGbk("天道盟"));
        const GuildLevelConfig* guild = ZRGuild::GetGuild(2);
        ASSERT_NE(guild, nullptr);
        EXPECT_EQ(guild->nMaxMember, 80);
        EXPECT_NE(logic->getTitle()->FindTitle(1), nullptr);
        // The loader ran once: no reload after it in the game scene, and the
        // box came once.
        s.Step(10);
        EXPECT_EQ(itemTable.Waiting(), 1);
        EXPECT_EQ(UIMessageBoxWnd::GetCurrent(), nullptr);
        std::lock_guard<std::mutex> lock(stepsMutex);
        EXPECT_EQ(stepsRun.size(), 12u);
    });
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(game.PeerSawInOrder({"game 501006", "peer 1703011 demo", "client 1602013"}));
}

namespace {

// The password the launcher gives the resource link; every other password the
// resource server sees is the gateway link's.
constexpr const char* kResourceLinkPassword = "resource-link";

// The resource server on loopback for both resource links (the launcher names
// it). The gateway link's logins go as the test scripts them, per password
// send; its configuration downloads wait at a door.
struct ScriptedGatewayLogins {
    using Answer = std::function<void(int send, zrtest::GatewayReply& reply)>;
    explicit ScriptedGatewayLogins(Answer gatewayAnswer) : answer(std::move(gatewayAnswer)) {}

    static void Accept(zrtest::GatewayReply& reply) {
        CBaseMessage m(2102001);
        CMSG_MS_UPDATE_PASSWORD body;
        body.m_nCode = 1;
        body.Write(m);
        reply.send(m);
    }
    bool Start() {
        auto state = std::make_shared<zrtest::GameGatewayState>();
        state->beforeFileReply = [this](int, const CMSG_CLIENT_US_FILE_DATA& request) {
            if (std::any_of(request.m_vecEntries.begin(), request.m_vecEntries.end(),
                            [](const FileRequestEntry& e) { return e.kind == ZRCloudTcp::kKindConfig; }))
                files.Wait();
        };
        zrtest::InstallGameGatewayRules(resources, state);
        resources.on(2101001, [this](zrtest::GatewayRequest& r, zrtest::GatewayReply& reply) {
            CMSG_CLIENT_US_PASSWORD body;
            body.Read(r.message);
            if (body.m_strPassword == kResourceLinkPassword) return Accept(reply);
            answer(++gatewaySends, reply);
        });
        return resources.start();
    }
    std::string LaunchJson() const {
        return std::string("{\"__cd_ip\":\"127.0.0.1\",\"__cd_port\":") + std::to_string(resources.port()) +
               ",\"__cd_pwd\":\"" + kResourceLinkPassword + "\"}";
    }

    Answer answer;
    std::atomic<int> gatewaySends{0};
    Door files;
    // The reconnects of a link that keeps failing take more than the default.
    zrtest::ScriptedGateway resources{zrtest::ScriptedGateway::Options{16, static_cast<int>(zrtest::kHangGuard.count())}};
    // Before the gateway stops: its threads may wait at the doors.
    DoorsOpener opener{{&files}};
};

// Whether the game scene shows the on-screen line of the wait for its tables.
bool TablesWaitLineShown(ZRScene_Game* game) {
    if (game == nullptr) return false;
    for (cocos2d::Node* line : game->m_ShowMsgLines[ZRScene_Game::kTablesWaitLineType]) {
        auto* text = dynamic_cast<fairygui::FUIRichText*>(line);
        if (text != nullptr && text->isVisible() && text->getText() == ZRScene_Game::kTablesWaitText) return true;
    }
    return false;
}

std::string CurrentBoxText() {
    UIMessageBoxWnd* box = UIMessageBoxWnd::GetCurrent();
    return box != nullptr ? box->GetText() : std::string();
}

}  // namespace

// The start reply comes while the gateway link still tries to log in for the
// configuration downloads, so the world waits for the tables they bring. The
// server leaves every password unanswered: at each deadline the link closes
// and, its jobs still queued, reconnects; the first failure ends the wait with
// the exit box, and the fourth send gives up with the verification box. That
// box, the last one the link shows, is the wait's exit box too: its OK leaves
// the game, and nothing replaces it while the world cannot go on.
TEST(GameEnterFlow, AGatewayLinkGivingUpWhileTheWorldWaitsForItsTablesLeavesTheGameByItsLastBox) {
    ScriptedGatewayLogins logins([](int, zrtest::GatewayReply&) {});
    ASSERT_TRUE(logins.Start());
    GameFixture::Options options = GameFixture::OnFirstMap();
    options.launchJson = logins.LaunchJson();
    GameFixture game(options);
    std::string error;
    ASSERT_TRUE(game.Start(error)) << error;
    const int code = game.Run([&](GameSession& s) {
        ASSERT_TRUE(s.EnterGame()) << ::testing::PrintToString(s.ScenesSeen());
        ZRCloudTcp* link = ZRSceneIO::Get().gateway;
        ASSERT_NE(link, nullptr);
        ASSERT_TRUE(s.StepUntil([&] { return TablesWaitLineShown(s.GameScene()); }));
        EXPECT_EQ(logins.gatewaySends.load(), 1);
        EXPECT_EQ(UIMessageBoxWnd::GetCurrent(), nullptr);
        for (int send = 1; send <= ZRCloudTcp::kMaxLoginAttempts; ++send) {
            SCOPED_TRACE(send);
            // The password's deadline passes: the link closes, a failure.
            game.Clock().advanceMs(ZRCloudTcp::kJobDeadlineMs + 1);
            ASSERT_TRUE(s.StepUntil([&] { return link->GetConnectFailures() == send; }));
            s.Step();
            EXPECT_EQ(CurrentBoxText(), "连接网关服务器失败！");
            EXPECT_FALSE(TablesWaitLineShown(s.GameScene()));
            // The worker reconnects after its delay and sends the password
            // again, or gives up at the fourth send.
            game.Clock().advanceMs(ZRCloudTcp::kReconnectDelayMs + 1);
            ASSERT_TRUE(s.StepUntil([&] {
                return send < ZRCloudTcp::kMaxLoginAttempts ? logins.gatewaySends.load() == send + 1
                                                            : link->GetState() == ZRCloudTcp::kStateGivenUp;
            }));
        }
        ZRScene_Game* scene = s.GameScene();
        ASSERT_NE(scene, nullptr);
        s.Step(10);
        UIMessageBoxWnd* box = UIMessageBoxWnd::GetCurrent();
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->GetText(), "TCP微端服务器（网关）验证失败，请重启游戏尝试！");
        EXPECT_EQ(box->GetType(), UIMessageBoxWnd::kTypeOk);
        EXPECT_FALSE(TablesWaitLineShown(scene));
        EXPECT_EQ(g_pLocalPlayer, nullptr) << "the world went on without its tables";
        EXPECT_EQ(logins.gatewaySends.load(), ZRCloudTcp::kMaxLoginAttempts);
        // Another box that takes its place (the resource link's own) and is
        // closed: the notice comes back, the world has no other way out.
        ZRDialog::ShowMessageBox("TCP微端服务器验证失败，请重启游戏尝试！", UIMessageBoxWnd::kTypeOk);
        ASSERT_EQ(CurrentBoxText(), "TCP微端服务器验证失败，请重启游戏尝试！");
        UIMessageBoxWnd::GetCurrent()->confirm();
        ASSERT_TRUE(s.StepUntil([] { return UIMessageBoxWnd::GetCurrent() != nullptr; })) << "no way out";
        box = UIMessageBoxWnd::GetCurrent();
        EXPECT_EQ(box->GetText(), "TCP微端服务器（网关）验证失败，请重启游戏尝试！");
        // Its OK leaves the game.
        cocos2d::Scheduler* scheduler = cocos2d::Director::getInstance()->getScheduler();
        EXPECT_FALSE(scheduler->isScheduled("GotoExitGame", scene));
        box->confirm();
        EXPECT_TRUE(scheduler->isScheduled("GotoExitGame", scene)) << "the box's OK only closed it";
    });
    EXPECT_EQ(code, 0);
}

// The gateway link's first login is closed by the server after the game scene
// began to wait for the tables: the exit box ends the wait. The worker
// reconnects while the jobs are queued, and the second login gets through:
// the wait goes on as before the failure (the exit box goes, the line comes
// back), and when the downloads end the tables are read and the world starts.
TEST(GameEnterFlow, AGatewayLinkThatLogsInAgainEndsTheExitBoxAndTheWorldStartsWithItsTables) {
    // Each login waits at its door: the first is then closed, the second accepted.
    Door firstLogin, secondLogin;
    ScriptedGatewayLogins logins([&](int send, zrtest::GatewayReply& reply) {
        if (send == 1) {
            firstLogin.Wait();
            reply.close();
            return;
        }
        if (send == 2) secondLogin.Wait();
        ScriptedGatewayLogins::Accept(reply);
    });
    DoorsOpener opener{{&firstLogin, &secondLogin}};
    ASSERT_TRUE(logins.Start());
    GameFixture::Options options = GameFixture::OnFirstMap();
    options.launchJson = logins.LaunchJson();
    GameFixture game(options);
    std::string error;
    ASSERT_TRUE(game.Start(error)) << error;
    const int code = game.Run([&](GameSession& s) {
        DoorsOpener openAtEnd{{&firstLogin, &secondLogin, &logins.files}};
        ASSERT_TRUE(s.EnterGame()) << ::testing::PrintToString(s.ScenesSeen());
        ZRCloudTcp* link = ZRSceneIO::Get().gateway;
        ASSERT_NE(link, nullptr);
        ASSERT_TRUE(s.StepUntil([&] { return TablesWaitLineShown(s.GameScene()); }));
        EXPECT_EQ(UIMessageBoxWnd::GetCurrent(), nullptr);

        // The server closes the first login: the exit box in place of the line.
        firstLogin.Open();
        ASSERT_TRUE(s.StepUntil([&] { return UIMessageBoxWnd::GetCurrent() != nullptr; }));
        EXPECT_EQ(CurrentBoxText(), "连接网关服务器失败！");
        EXPECT_EQ(link->GetConnectFailures(), 1);
        // The worker reconnects (the jobs are queued) and sends the password again.
        ASSERT_TRUE(s.StepUntil([&] { return secondLogin.Waiting() == 1; }));
        s.Step(5);
        EXPECT_EQ(CurrentBoxText(), "连接网关服务器失败！");
        EXPECT_FALSE(TablesWaitLineShown(s.GameScene()));
        EXPECT_EQ(g_pLocalPlayer, nullptr);

        // The second login gets through: the box goes, the line is back, and
        // the downloads (held at their door) keep the world waiting.
        secondLogin.Open();
        ASSERT_TRUE(s.StepUntil([&] {
            return UIMessageBoxWnd::GetCurrent() == nullptr && TablesWaitLineShown(s.GameScene());
        })) << CurrentBoxText();
        EXPECT_EQ(logins.gatewaySends.load(), 2);
        EXPECT_EQ(link->GetState(), ZRCloudTcp::kStateLoggedIn);
        EXPECT_EQ(link->GetConnectFailures(), 0);
        s.Step(5);
        EXPECT_EQ(g_pLocalPlayer, nullptr) << "the world went on before the downloads ended";
        ZRGameEntryHost* tables = ZRGameEntryHost::Installed();
        ASSERT_NE(tables, nullptr);
        EXPECT_NE(tables->LoaderState().load(), ZRGameEntryHost::kLoaderDone);

        // The downloads end: the tables are read, and the world starts.
        logins.files.Open();
        ASSERT_TRUE(s.StepUntil([] { return g_pLocalPlayer != nullptr; }));
        EXPECT_EQ(tables->LoaderState().load(), ZRGameEntryHost::kLoaderDone);
        EXPECT_EQ(tables->LoaderError(), "");
        EXPECT_EQ(link->GetState(), ZRCloudTcp::kStateFinished);
        EXPECT_FALSE(TablesWaitLineShown(s.GameScene()));
        EXPECT_EQ(UIMessageBoxWnd::GetCurrent(), nullptr);
    });
    EXPECT_EQ(code, 0);
}

TEST(GameEnterFlow, TheMapAroundThePlayerThenTheSecondMap) {
    GameFixture::Options options;
    options.peer.mapChangeMs = 4000;
    GameFixture game(options);
    const int code = game.PlayInGame([&](GameSession& s) {
        ASSERT_TRUE(s.StepUntil([] { return g_pLocalPlayer != nullptr; }));
        // The game tables came from the root (no resource server in the demo), all of them.
        ZRGameEntryHost* tables = ZRGameEntryHost::Installed();
        ASSERT_NE(tables, nullptr);
        EXPECT_EQ(tables->LoaderState().load(), ZRGameEntryHost::kLoaderDone);
        EXPECT_EQ(tables->LoaderError(), "");
        s.Step(10);
        zrtest::PixelImage picture = s.Picture();
        ASSERT_FALSE(picture.empty());
        const int w = picture.width, h = picture.height;
        // The map fills the view: its tiles at the four corners.
        const std::vector<std::pair<int, int>> corners{{0, 0}, {w - 40, 0}, {0, h - 40}, {w - 40, h - 40}};
        for (const auto& [x, y] : corners)
            EXPECT_TRUE(SquareHas(picture, x, y, IsDemoTile)) << x << "," << y << " " << Describe(picture.colourAt(x, y));
        // The local player is a player actor wearing the log-on's dress (look 100,
        // sex 0: "demo_dress" in (200, 60, 50), facing 4 a shade lighter), not a
        // monster look.
        ASSERT_EQ(g_pLocalPlayer->GetRace(), 0);
        const zrtest::PixelImage::Box box = picture.boundingBoxOf(cocos2d::Color4B(204, 64, 54, 255), 6);
        ASSERT_FALSE(box.empty()) << "no dress in the picture";
        EXPECT_LE(box.x, w / 2 + 48);
        EXPECT_GE(box.x + box.width, w / 2 - 48);
        EXPECT_LE(box.y, h / 2 + 64);
        EXPECT_GE(box.y + box.height, h / 2 - 64);
        EXPECT_LT(box.width, 96);

        // The map change (held after the clearing until the player stands): demo2's own tiles.
        ASSERT_TRUE(s.StepUntil([&] { return game.PeerSaw("peer 1703070 demo2"); }));
        s.Step(10);
        picture = s.Picture();
        for (const auto& [x, y] : corners)
            EXPECT_TRUE(SquareHas(picture, x, y, IsDemo2Tile)) << x << "," << y << " " << Describe(picture.colourAt(x, y));
    });
    EXPECT_EQ(code, 0);
}

// Setup.json's bag "multi_bag": applying the held map change hides the bag
// and the character window with it; with the switch off they stay open.
TEST(GameEnterFlow, TheMultiBagSwitchClosesTheBagAndCharacterWindowsOnAMapChange) {
    for (const bool on : {false, true}) {
        GameFixture::Options options;
        options.peer.mapChangeMs = 4000;
        GameFixture game(options);
        const int code = game.PlayInGame([&](GameSession& s) {
            ASSERT_TRUE(s.StepUntil([] { return g_pLocalPlayer != nullptr; }));
            ZRSettings* settings = g_pEngine->getSettings();
            ASSERT_NE(settings, nullptr);
            settings->m_setupJson.bag.multi_bag = on;
            ASSERT_NE(zrgametest::OpenDemoWindow("背包"), nullptr);
            ASSERT_NE(zrgametest::OpenDemoWindow("角色"), nullptr);
            s.Step(2);
            ASSERT_TRUE(zrgametest::DemoWindowShown("背包"));
            ASSERT_TRUE(zrgametest::DemoWindowShown("角色"));
            ASSERT_TRUE(s.StepUntil([&] { return game.PeerSaw("peer 1703070 demo2"); }));
            // Applied once the player stands on the new map's arrival cell.
            ASSERT_TRUE(s.StepUntil([] {
                return g_pEngine->getMap() != nullptr && g_pEngine->getMap()->GetMapName() == "demo2";
            }));
            s.Step(2);
            EXPECT_EQ(zrgametest::DemoWindowShown("背包"), !on) << on;
            EXPECT_EQ(zrgametest::DemoWindowShown("角色"), !on) << on;
            settings->m_setupJson.bag.multi_bag = false;
        });
        EXPECT_EQ(code, 0) << on;
    }
}

// Setup.json's bag "auto_recycle" asks for the automatic recycling when the
// second map's log-on creates the new player: activity 250. The scripts'
// recycle list (with the bag window open) does not ask for it.
TEST(GameEnterFlow, TheAutoRecycleSettingIsAskedForAtTheNextLogOn) {
    for (const bool on : {false, true}) {
        GameFixture::Options options;
        options.peer.mapChangeMs = 6000;
        GameFixture game(options);
        const int code = game.PlayInGame([&](GameSession& s) {
            ASSERT_TRUE(s.StepUntil([] { return g_pLocalPlayer != nullptr && UIMainModule::GetInstance() != nullptr; }));
            EXPECT_FALSE(game.PeerSaw("client 1602173"));
            ZRSettings* settings = g_pEngine->getSettings();
            ASSERT_NE(settings, nullptr);
            settings->m_setupJson.bag.auto_recycle = on;
            lua_State* L = ZRScriptLuaState();
            ASSERT_EQ(luaL_dostring(L, "ZRScript:ShowWindow(\"背包\", 1)\n"
                                       "ZRScript:SetAutoRecycleType({\"金创药(小量)\"})"),
                      0);
            ASSERT_TRUE(g_pProtection != nullptr && g_pProtection->m_bag.IsAutoRecycleOn());
            ASSERT_TRUE(s.StepUntil([&] { return game.PeerSaw("peer 1703070 demo2"); }));
            // The new player's log-on, then its requests.
            ASSERT_TRUE(s.StepUntil([&] { return game.PeerLineCount("peer 1703010") >= 2; }));
            if (on) ASSERT_TRUE(s.StepUntil([&] { return game.PeerSaw("client 1602173"); }));
            s.Step(60);
            settings->m_setupJson.bag.auto_recycle = false;
        });
        EXPECT_EQ(code, 0) << on;
        EXPECT_EQ(game.PeerSawInOrder({"peer 1703070 demo2", "peer 1703010", "client 1602173"}), on) << on;
        EXPECT_EQ(game.PeerSaw("client 1602173"), on) << on;
    }
}
