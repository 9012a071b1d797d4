// The interface side of the script API on the program's host: server script
// calls on a real game connection, script dialogs of the main screen, chat and
// quick commands.
#include "app/ZRScriptHostImpl.h"
#include "app/ScriptHostTestSupport.h"

#include <gtest/gtest.h>

#include "app/ZRAutoPlayHost.h"
#include "play/ZRAutoHuntHost.h"

#include <atomic>

#include <lua.hpp>
#include "bindings/runtime/tolua_fix.h"

#include "app/ZRAutoPlayHost.h"
#include "app/ZRIO.h"
#include "play/ZRAutoHuntHost.h"
#include "core/ZREngine.h"
#include "core/ZRText.h"
#include "engine/CCAutoreleasePool.h"
#include "engine/CCDirector.h"
#include "engine/CCFileUtils.h"
#include "engine/CCScheduler.h"
#include "FuiPack.h"
#include "fairygui/GComponent.h"
#include "fairygui/GList.h"
#include "fairygui/GTextInput.h"
#include "fairygui/UIPackage.h"
#include "testing/TempDir.h"
#include "gui/MainScreenTestSupport.h"
#include "gui/UIMainModule.h"
#include "gui/UIScriptDlgWnd.h"
#include "messages/CBaseMessage.h"
#include "messages/MsgUI.h"
#include "net/NetTestSupport.h"
#include "net/ZRClient.h"
#include "net/ZRMsgDispatcher.h"
#include "play/ZRProtection.h"
#include "script/LuaStack.h"
#include "script/LuaEngine.h"
#include "testing/FixtureRoot.h"
#include "testing/LogCapture.h"
#include "testing/MainThreadPump.h"
#include "ui/DialogStageSupport.h"
#include "script/EventToLua.h"
#include "core/UIMessageBoxWnd.h"

using zrnettest::Bytes;

namespace {

// Publishes the script object to Lua as the global zs, so each test can be written as the Lua
// source a script would contain and then check the effect from C++. The interpreter state L comes
// from the base fixture.
class ScriptUi1Host : public ScriptHostFixture {
protected:
    void SetUp() override {
        StartScripts("function zrRefreshSetup() end\n", true);
        // pushObject leaves the wrapped object on top of the Lua stack, and the lua_setglobal that
        // follows pops it into zs. Any push between the two would end up as zs instead.
        cocos2d::LuaEngine::getInstance()->getLuaStack()->pushObject(&script, "ZRScript");
        lua_setglobal(L, "zs");
    }
    void TearDown() override {
        DetachScriptHost();
        ReleaseScriptHost();
    }
    // luaL_dostring returns non-zero for a syntax error as well as a runtime error, with the
    // message on top of the stack. The ASSERT leaves only this helper, so the calling test goes on
    // after a failed chunk. Emptying the stack on success lets a test read the next global it
    // pushes at index -1.
    void run(const std::string& code) {
        ASSERT_EQ(luaL_dostring(L, code.c_str()), 0) << lua_tostring(L, -1);
        lua_settop(L, 0);
    }

    zrtest::LogCapture log;
};

// Makes three calls, of which only the two made after Connect may arrive. If the early call with
// button 99 had been kept for later, it would show up in the received list and break the count of
// 2 and the order 5, -3.
TEST_F(ScriptUi1Host, ServerScriptCallsSendOne1602173WithOneGbText) {
    run("zs:CallSvrScript(99, 'lost')");  // no connection yet: nothing is queued

    zrnettest::GameConnectionPeer peer(2);
    ASSERT_TRUE(peer.Connect(client));
    const std::vector<Bytes>& got = peer.Got();

    // The two calls cover the edges of both arguments: an empty text with a positive button, and a
    // negative button with text outside ASCII.
    run("r = zs:CallSvrScript(5, ''); same = rawequal(r, zs); zs:CallSvrScript(-3, '回城 1')");
    ASSERT_TRUE(peer.WaitDone());
    ASSERT_EQ(got.size(), 2u);
    struct Expected {
        int32_t button;
        std::string text;
    };
    // The script source is UTF-8, so the second expected text is converted first and compared as
    // bytes.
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
        // The expected value is a list of exactly one string. For button 5 that string is empty,
        // so an empty text must still travel as one parameter and not as an empty list.
        EXPECT_EQ(body.m_vecParams, std::vector<std::string>{expected[i].text});
    }
    // Utf8ToGbk also builds the expected value above, so a conversion that changed nothing could
    // pass unnoticed in the loop. This makes sure the two encodings really differ for the sample
    // text.
    EXPECT_NE(expected[1].text, "回城 1") << "the text travels as GB18030";
}

// Sets and clears dialog timers by name and by id, asking the scheduler after each step whether a
// timer is running. The steps build on each other, so a changed line can alter what the later
// checks start from.
TEST_F(ScriptUi1Host, ScriptDialogTimersAndMessagesThroughTheMainScreen) {
    run("zs:SetScriptDlgInterval('Shop', 500)");  // no main screen: nothing

    fairygui::GComponent* screen = zrtest::NewRetainedMainScreen();
    UIMainModule* main = zrtest::NewRetainedMainModule(screen);
    ASSERT_NE(main, nullptr);
    UIScriptDlgWnd* first = UIScriptDlgWnd::create();
    UIScriptDlgWnd* second = UIScriptDlgWnd::create();
    // Both dialogs get the same id and name, so a lookup has to choose between them and the checks
    // can tell which one it took.
    first->m_nDlgId = second->m_nDlgId = 7;
    first->m_strName = second->m_strName = "Shop";
    main->RegisterScriptDlg(first, "Normal");
    main->RegisterScriptDlg(second, "Normal");

    cocos2d::Scheduler* scheduler = cocos2d::Director::getInstance()->getScheduler();
    // The scheduler identifies a callback by this key together with its target, so one key serves
    // for both dialogs. The text must match the key the dialog schedules under, or every
    // isScheduled check would answer false.
    const std::string key = "UIScriptDlgWnd::onTimer";
    run("zs:ClearScriptDlgInterval('Shop')");  // never had a timer: nothing
    run("zs:SetScriptDlgInterval('Shop', 500):SetScriptDlgInterval('Shop', 1000)");
    EXPECT_TRUE(scheduler->isScheduled(key, first));
    EXPECT_FALSE(scheduler->isScheduled(key, second)) << "only the first dialog of the name";
    run("zs:SetScriptDlgIntervalWithGuid('7', 250)");
    EXPECT_TRUE(scheduler->isScheduled(key, first));
    // Three sets came before this, with 500, 1000 and 250. One clear ends them all, so a repeated
    // set must replace the running timer and not add another.
    run("zs:ClearScriptDlgIntervalWithGuid('7')");
    EXPECT_FALSE(scheduler->isScheduled(key, first));
    run("zs:SetScriptDlgIntervalWithGuid('07', 250):ClearScriptDlgInterval('Shop')");
    EXPECT_FALSE(scheduler->isScheduled(key, first));
    // An id with a trailing letter is not taken as 7, and an empty name does not reach the first
    // dialog either.
    run("zs:SetScriptDlgIntervalWithGuid('7x', 250):SetScriptDlgInterval('', 250)");
    EXPECT_FALSE(scheduler->isScheduled(key, first));

    // The confirmed return to role selection stops every dialog's timers first.
    run("zs:SetScriptDlgInterval('Shop', 500)");
    host.ReturnToRoleSelection();
    EXPECT_FALSE(scheduler->isScheduled(key, first));
    // So does the protection's "小退", through the program's auto-play host.
    run("zs:SetScriptDlgInterval('Shop', 500)");
    // Confirms that the timer was started again after the previous stop. Without this the check
    // after the logout could pass with nothing to stop.
    ASSERT_TRUE(scheduler->isScheduled(key, first));
    InstallAutoPlayHost();
    GetAutoPlayHost().LogoutToRoleSelection();
    UninstallAutoPlayHost();
    EXPECT_FALSE(scheduler->isScheduled(key, first));

    main->CloseScriptDlg(7);
    // The module was built on the screen, so its reference is given up first and the screen's
    // after it.
    main->release();
    screen->release();
}

TEST_F(ScriptUi1Host, ChatLinesInputAndQuickCommandsReachTheMainScreen) {
    ZRProtection* previousContainer = g_pProtection;
    ZRProtection container;
    // The global now points to a local object, so the old pointer must be put back before this
    // test returns. Nothing between here and that line leaves the test body early: the EXPECT
    // checks go on after a failure, and an ASSERT inside run only leaves run.
    g_pProtection = &container;
    container.m_quickCmds = {"回城\n@回城"};
    run("cmds = zs:SetChatCmd()");
    lua_getglobal(L, "cmds");
    // The result is a JSON array as text. The line break inside the command has to come out as a
    // backslash followed by n, which is why the backslash is doubled in this literal.
    EXPECT_STREQ(lua_tostring(L, -1), "[\"回城\\n@回城\"]");
    lua_settop(L, 0);
    container.m_quickCmds.clear();
    run("cmds = zs:SetChatCmd()");
    lua_getglobal(L, "cmds");
    // An empty list gives the four-letter string null, not an empty array and not a Lua nil, for
    // which lua_tostring would return a null pointer.
    EXPECT_STREQ(lua_tostring(L, -1), "null");
    lua_settop(L, 0);
    g_pProtection = previousContainer;

    run("zs:SendChatMsg('lost'):SetChatInput('lost'):AutoSpeakEvent()");  // no main screen: nothing
    // The demo package's chat board gives the lines their item.
    zrtest::TempDir dir{"script-ui1-chat"};
    std::string error;
    ASSERT_TRUE(fuipack::writeDemo(dir.path(), &error)) << error;
    ASSERT_NE(fairygui::UIPackage::addPackage(dir.path() + "/Demo"), nullptr);
    auto* screen = dynamic_cast<fairygui::GComponent*>(fairygui::UIPackage::createObject("Demo", "ChatBoard"));
    ASSERT_NE(screen, nullptr);
    // createObject returns an autoreleased object, so the test takes its own reference and gives
    // it back at the end.
    screen->retain();
    zrtest::AddRequiredMainChildren(screen);
    // Adds the input box only if the package's board has none, so that the name stays unique among
    // the children.
    if (screen->getChild(UIMainModule::kChatInputName) == nullptr)
        zrtest::AddMainChild(screen, fairygui::UIObjectKind::INPUTTEXT, UIMainModule::kChatInputName);
    UIMainModule* main = UIMainModule::create(screen);
    ASSERT_NE(main, nullptr);
    main->retain();
    ASSERT_NE(main->GetChatList(), nullptr);
    ASSERT_NE(main->GetChatInput(), nullptr);
    // The count is taken beforehand because the list need not start empty. Of the two messages
    // sent next only the one with text adds a line, hence lines + 1.
    const int lines = main->GetChatList()->getNumItems();
    run("zs:SendChatMsg('你好'):SendChatMsg('')");
    EXPECT_EQ(main->GetChatList()->getNumItems(), lines + 1);
    // The trailing space belongs to the check: the input must receive the text untrimmed.
    run("zs:SetChatInput('@回城 ')");
    EXPECT_EQ(main->GetChatInput()->getText(), "@回城 ");
    // The starting state is read, not assumed. The first event must flip it and the second must
    // bring it back.
    const bool shout = main->IsAutoSpeak();
    run("zs:AutoSpeakEvent()");
    EXPECT_NE(main->IsAutoSpeak(), shout);
    run("zs:AutoSpeakEvent()");
    EXPECT_EQ(main->IsAutoSpeak(), shout);
    run("zs:ProcessLocalCommand('not a link')");  // no protocol service: nothing
    main->release();
    screen->release();
}

// A bridged input box on the dialog service's real boxes: its Cancel event
// runs, and once the box is gone EventToLua knows neither of its two names.
TEST(ScriptUi1Boxes, ABridgedInputBoxTakesItsEventNamesAlong) {
    zrtest::DialogStage stage{"script-ui1-boxes"};
    if (!stage.ready()) GTEST_SKIP() << "no offscreen GL context";
    std::string error;
    ASSERT_TRUE(stage.Start(&error)) << error;
    ZRIO io;
    ZRScriptHostImpl host{io};
    // The static host pointer refers to a local object, so it is reset near the end of the test
    // while host still exists.
    ZRScript::SetHost(&host);
    ZRScript script;
    lua_State* L = cocos2d::LuaEngine::getInstance()->getLuaStack()->getLuaState();
    // Turns a chunk of the form "return function ... end" into a handler id. Running the chunk
    // leaves the function on the stack, toluafix_ref_lua_function stores it under an id that stays
    // valid without the stack, and then the stack is emptied.
    auto handler = [&](const char* code) {
        EXPECT_EQ(luaL_dostring(L, code), 0);
        const int refid = toluafix_ref_lua_function(L, -1);
        lua_settop(L, 0);
        return refid;
    };
    EventToLua* events = EventToLua::getInstance();
    events->addEvent("ui1Ok", handler("return function(t) ui1Got = 'ok ' .. t end"));
    // select('#', ...) counts the arguments, nils included. The expected "cancel 0" therefore
    // proves that Cancel passes nothing at all, not even a nil.
    events->addEvent("ui1Cancel", handler("return function(...) ui1Got = 'cancel ' .. select('#', ...) end"));

    script.InputBox("名字", 0, "ui1Ok", "ui1Cancel", true);
    UIInputBoxWnd* box = UIInputBoxWnd::GetCurrent();
    ASSERT_NE(box, nullptr);
    ASSERT_NE(box->m_pView, nullptr) << "the dialog service drew the box";
    // The click also closes the box, so the box pointer is not used after this line.
    box->onClickCancel();
    lua_getglobal(L, "ui1Got");
    EXPECT_STREQ(lua_tostring(L, -1), "cancel 0");
    lua_settop(L, 0);
    EXPECT_EQ(UIInputBoxWnd::GetCurrent(), nullptr);
    EXPECT_FALSE(events->hasEvent("ui1Ok"));
    EXPECT_FALSE(events->hasEvent("ui1Cancel"));

    // Without the bridge the names stay registered when the box goes.
    events->addEvent("ui1Kept", handler("return function() end"));
    script.InputBox("名字", 0, "ui1Kept", "", false);
    ASSERT_NE(UIInputBoxWnd::GetCurrent(), nullptr);
    UIInputBoxWnd::GetCurrent()->onClickCancel();
    EXPECT_TRUE(events->hasEvent("ui1Kept"));
    // EventToLua is shared by the whole process, so the name kept on purpose is dropped here
    // before other tests run.
    events->clear();

    // Message boxes: the text alone, OK and Cancel for a Cancel name alone.
    script.MsgBox("标题", "正文", "", "ui1Func");
    ASSERT_NE(UIMessageBoxWnd::GetCurrent(), nullptr);
    EXPECT_EQ(UIMessageBoxWnd::GetCurrent()->GetText(), "正文");
    EXPECT_EQ(UIMessageBoxWnd::GetCurrent()->GetType(), 11);
    ZRScript::SetHost(nullptr);
    stage.Stop();
    delete cocos2d::LuaEngine::getInstance();
}

}  // namespace
