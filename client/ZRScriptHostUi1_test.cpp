// The interface side of the script API on the program's host: server script
// calls on a real game connection, script dialogs of the main screen, chat and
// quick commands.
#include "ZRScriptHostImpl.h"

#include <gtest/gtest.h>

#include <atomic>

#include <lua.hpp>
#include "bindings/runtime/tolua_fix.h"

#include "ZRIO.h"
#include "core/ZREngine.h"
#include "core/ZRText.h"
#include "engine/CCAutoreleasePool.h"
#include "engine/CCDirector.h"
#include "engine/CCFileUtils.h"
#include "engine/CCScheduler.h"
#include "fairygui/GComponent.h"
#include "gui/MainScreenTestSupport.h"
#include "gui/UIMainModule.h"
#include "gui/UIScriptDlgWnd.h"
#include "messages/CBaseMessage.h"
#include "messages/MsgUI.h"
#include "net/NetTestSupport.h"
#include "net/ZRClient.h"
#include "net/ZRMsgDispatcher.h"
#include "play/ZRProtection.h"
#include "script/LuaEngine.h"
#include "testing/FixtureRoot.h"
#include "testing/LogCapture.h"
#include "testing/MainThreadPump.h"

using zrnettest::Bytes;

namespace {

// Runs script code against a real ZRScriptHostImpl with a temporary resource root and its own
// engine object. SetUp replaces process-wide state (file search paths, g_pEngine, the script host)
// and TearDown puts it back, so tests do not affect each other. Tests drive the API through the
// Lua global zs and check the effect on the C++ side.
class ScriptUi1Host : public ::testing::Test {
protected:
    void SetUp() override {
        // The script file has to exist before the search paths are pointed at this root and the
        // script system starts.
        root.add("Script/Manager.lua", "function zrRefreshSetup() end\n");
        auto* fu = cocos2d::FileUtils::getInstance();
        savedPaths = fu->getOriginalSearchPaths();
        savedRoot = fu->getDefaultResourceRootPath();
        fu->setDefaultResourceRootPath(root.root());
        fu->setSearchPaths({root.root()});
        // FileUtils remembers resolved paths; without the purge a lookup made by an earlier test
        // could still lead to the old directories.
        fu->purgeCachedEntries();
        previous = g_pEngine;
        engine = new ZREngine();
        engine->m_pClient = &client;
        g_pEngine = engine;
        // Registered before initScriptSys, so the host is already in place for whatever script
        // start-up asks of it.
        ZRScript::SetHost(&host);
        script.initScriptSys();
        L = cocos2d::LuaEngine::getInstance()->getLuaStack()->getLuaState();
        // Publishes the fixture's own script object, so a call on zs in test code runs on this
        // instance.
        tolua_pushusertype(L, &script, "ZRScript");
        lua_setglobal(L, "zs");
    }
    void TearDown() override {
        // The connection is closed and the main-thread work pumped while the engine and host still
        // exist, because queued work may refer to them.
        client.Shutdown();
        zrtest::PumpMainThread(2);
        // The host is a member of the fixture and dies with it, so the static pointer must not
        // keep its address.
        ZRScript::SetHost(nullptr);
        script.appWillTerminate();
        cocos2d::PoolManager::getInstance()->getCurrentPool()->clear();
        // The global is restored before the delete, so it never points at a destroyed engine.
        g_pEngine = previous;
        delete engine;
        auto* fu = cocos2d::FileUtils::getInstance();
        fu->setSearchPaths(savedPaths);
        fu->setDefaultResourceRootPath(savedRoot);
        fu->purgeCachedEntries();
    }
    void run(const std::string& code) {
        // ASSERT_EQ returns from run() only; after a script error the test records the failure and
        // carries on with its next line.
        ASSERT_EQ(luaL_dostring(L, code.c_str()), 0) << lua_tostring(L, -1);
        // Return values of the chunk are dropped here, so tests hand results over through Lua
        // globals.
        lua_settop(L, 0);
    }

    zrtest::FixtureRoot root;
    zrtest::LogCapture log;
    std::vector<std::string> savedPaths;
    std::string savedRoot;
    ZREngine* previous = nullptr;
    ZREngine* engine = nullptr;
    ZRClient client;
    // Declared before the host that refers to it: members are destroyed in reverse order, so the
    // hub goes last.
    ZRIO io;
    ZRScriptHostImpl host{io};
    ZRScript script;
    lua_State* L = nullptr;
};

TEST_F(ScriptUi1Host, ServerScriptCallsSendOne1602173WithOneGbText) {
    run("zs:CallSvrScript(99, 'lost')");  // no connection yet: nothing is queued

    std::atomic<bool> done{false};
    std::vector<Bytes> got;
    zrtest::LoopbackTcpPeer peer;
    peer.setHandler([&](zrtest::TcpConnection& conn) {
        zrnettest::ReadClientMessages(conn, 2, got);
        // Set after both messages are stored; the test reads the vector only once it has seen this
        // flag, so the vector needs no lock.
        done = true;
        // Keeps the peer's end open for up to three seconds, so the client does not see a
        // disconnect while the messages are being checked.
        conn.waitClosed(3000);
    });
    ASSERT_TRUE(peer.start());
    ZRMsgDispatcher receiver;
    ASSERT_TRUE(client.Connect(&receiver, "127.0.0.1", peer.port()));
    ASSERT_TRUE(zrtest::PumpMainThreadUntil([&] { return client.m_pClientSocket != nullptr; }, 2000));
    zrtest::PumpMainThread(50);

    run("r = zs:CallSvrScript(5, ''); same = rawequal(r, zs); zs:CallSvrScript(-3, '回城 1')");
    ASSERT_TRUE(zrtest::PumpMainThreadUntil([&] { return done.load(); }, 3000));
    ASSERT_EQ(got.size(), 2u);
    struct Expected {
        int32_t button;
        std::string text;
    };
    // An empty script text still arrives as one empty parameter, not as an empty list, and the
    // button number keeps its sign.
    const Expected expected[] = {{5, ""}, {-3, Utf8ToGbk("回城 1")}};
    for (size_t i = 0; i < 2; ++i) {
        CBaseMessage message;
        message.Attach(got[i].data(), int32_t(got[i].size()));
        message.ParseHeader();
        EXPECT_EQ(message.GetId(), 1602173);
        EXPECT_EQ(message.GetObjectId(), 0u);
        message.SeekToBody();
        CMSG_CLIENT_CUSTOMBTN body;
        body.Read(message);
        EXPECT_EQ(body.m_nButton, expected[i].button);
        EXPECT_EQ(body.m_vecParams, std::vector<std::string>{expected[i].text});
    }
    // Guards the comparison above: if the conversion left the text unchanged, sending raw UTF-8
    // would pass as well.
    EXPECT_NE(expected[1].text, "回城 1") << "the text travels as GB18030";
}

TEST_F(ScriptUi1Host, ScriptDialogTimersAndMessagesThroughTheMainScreen) {
    run("zs:SetScriptDlgInterval('Shop', 500)");  // no main screen: nothing

    fairygui::GComponent* screen = fairygui::GComponent::create();
    screen->retain();
    zrtest::AddRequiredMainChildren(screen);
    UIMainModule* main = UIMainModule::create(screen);
    ASSERT_NE(main, nullptr);
    // Objects from create are autoreleased; this reference keeps the module alive until the
    // release at the end of the test.
    main->retain();
    UIScriptDlgWnd* first = UIScriptDlgWnd::create();
    UIScriptDlgWnd* second = UIScriptDlgWnd::create();
    // Both dialogs share id and name on purpose, so the checks below show which of the two a
    // lookup picks: the one registered first.
    first->m_nDlgId = second->m_nDlgId = 7;
    first->m_strName = second->m_strName = "Shop";
    main->RegisterScriptDlg(first, "Normal");
    main->RegisterScriptDlg(second, "Normal");

    cocos2d::Scheduler* scheduler = cocos2d::Director::getInstance()->getScheduler();
    const std::string key = "UIScriptDlgWnd::onTimer";
    run("zs:ClearScriptDlgInterval('Shop')");  // never had a timer: nothing
    // The setters return the script object, which makes chaining possible. Setting a second
    // interval leaves the one timer key scheduled on the first dialog.
    run("zs:SetScriptDlgInterval('Shop', 500):SetScriptDlgInterval('Shop', 1000)");
    EXPECT_TRUE(scheduler->isScheduled(key, first));
    EXPECT_FALSE(scheduler->isScheduled(key, second)) << "only the first dialog of the name";
    run("zs:SetScriptDlgIntervalWithGuid('7', 250)");
    EXPECT_TRUE(scheduler->isScheduled(key, first));
    // One clear is enough after three set calls, because they all use the same key and target in
    // the scheduler. It also shows that id and name reach the same timer.
    run("zs:ClearScriptDlgIntervalWithGuid('7')");
    EXPECT_FALSE(scheduler->isScheduled(key, first));
    run("zs:SetScriptDlgIntervalWithGuid('07', 250):ClearScriptDlgInterval('Shop')");
    EXPECT_FALSE(scheduler->isScheduled(key, first));
    // Text that is not wholly a number, and an empty name, match no dialog, so no timer appears.
    run("zs:SetScriptDlgIntervalWithGuid('7x', 250):SetScriptDlgInterval('', 250)");
    EXPECT_FALSE(scheduler->isScheduled(key, first));

    // The confirmed return to role selection stops every dialog's timers first.
    run("zs:SetScriptDlgInterval('Shop', 500)");
    host.ReturnToRoleSelection();
    EXPECT_FALSE(scheduler->isScheduled(key, first));

    main->CloseScriptDlg(7);
    main->release();
    screen->release();
}

TEST_F(ScriptUi1Host, ChatLinesInputAndQuickCommandsReachTheMainScreen) {
    ZRProtection* previousContainer = g_pProtection;
    ZRProtection container;
    // The container lives on this test's stack, so the global is put back before the main-screen
    // part and well before the container is destroyed.
    g_pProtection = &container;
    container.m_quickCmds = {"回城\n@回城"};
    run("cmds = zs:SetChatCmd()");
    lua_getglobal(L, "cmds");
    // The line break inside the command comes back as the two characters backslash and n, since
    // the list is returned as JSON text.
    EXPECT_STREQ(lua_tostring(L, -1), "[\"回城\\n@回城\"]");
    lua_settop(L, 0);
    container.m_quickCmds.clear();
    run("cmds = zs:SetChatCmd()");
    lua_getglobal(L, "cmds");
    // An empty list gives the text null and not an empty JSON array; scripts that decode the
    // result must expect that.
    EXPECT_STREQ(lua_tostring(L, -1), "null");
    lua_settop(L, 0);
    g_pProtection = previousContainer;

    run("zs:SendChatMsg('lost'):SetChatInput('lost'):AutoSpeakEvent()");  // no main screen: nothing
    fairygui::GComponent* screen = fairygui::GComponent::create();
    screen->retain();
    zrtest::AddRequiredMainChildren(screen);
    UIMainModule* main = UIMainModule::create(screen);
    ASSERT_NE(main, nullptr);
    main->retain();
    // Compared as a difference, so lines already in the list at creation do not matter. Without a
    // chat list the count check is skipped.
    const int lines = main->GetChatList() != nullptr ? main->GetChatList()->getNumItems() : 0;
    run("zs:SendChatMsg('你好')");
    if (main->GetChatList() != nullptr) EXPECT_EQ(main->GetChatList()->getNumItems(), lines + 1);
    run("zs:SetChatInput('@回城 ')");
    if (main->GetChatInput() != nullptr) EXPECT_EQ(main->GetChatInput()->getText(), "@回城 ");
    // The starting value is read and not assumed: one event flips it and a second one brings it
    // back.
    const bool shout = main->IsAutoSpeak();
    run("zs:AutoSpeakEvent()");
    EXPECT_NE(main->IsAutoSpeak(), shout);
    run("zs:AutoSpeakEvent()");
    EXPECT_EQ(main->IsAutoSpeak(), shout);
    run("zs:ProcessLocalCommand('not a link')");  // no protocol service: nothing
    main->release();
    screen->release();
}

}  // namespace
