/*
 * Exercises the script host from both ends: Lua snippets call the script objects and the resulting
 * C++ state or the frames at a loopback peer are checked, while hand-built server messages go in
 * and Lua globals are read back. The ScriptRpc fixture starts the scripts, and the tests add the
 * main screen, game scene, map or protection container they need. Much of that hangs on
 * process-wide pointers, so a test has to put the old value back before its local objects die. One
 * test skips the fixture and runs the program entry as a whole, then reads the log it wrote.
 */
#include "app/ZRScriptHostImpl.h"
#include "app/ScriptHostTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <memory>

#include <lua.hpp>
#include "bindings/BindingModules.h"
#include "bindings/runtime/tolua_fix.h"
#include "script/LuaStack.h"
#include "script/LuaModuleSlots.h"

#include "app/LuaRpc.h"
#include "app/ZRIO.h"
#include "core/ZRDealRequest.h"
#include "core/ZREngine.h"
#include "engine/CCAutoreleasePool.h"
#include "engine/CCFileUtils.h"
#include "messages/CBaseMessage.h"
#include "net/NetTestSupport.h"
#include "net/ZRClient.h"
#include "net/ZRMsgDispatcher.h"
#include "script/LuaEngine.h"
#include "FuiPack.h"
#include "fairygui/GButton.h"
#include "fairygui/GComponent.h"
#include "fairygui/GList.h"
#include "fairygui/UIPackage.h"
#include "testing/TempDir.h"
#include "gui/MainScreenTestSupport.h"
#include "gui/UIMainModule.h"
#include "gui/UIScriptDlgWnd.h"
#include "play/ZRProtection.h"
#include "scene/ZRScene_Game.h"
#include "settings/ValueSystem.h"
#include "testing/MessageBoxRecorder.h"
#include "world/ZRMap.h"
#include "world/ZRMapLayer.h"
#include "testing/FixtureRoot.h"
#include "testing/LogCapture.h"
#include "testing/MainThreadPump.h"
#include "app/ZRMainScreenHosts.h"
#include "engine/CCDesktop.h"
#include "engine/CCLog.h"
#include "logic/ItemTestSupport.h"
#include "messages/MsgPlayerInfo.h"
#include "messages/MsgTrade.h"
#include "messages/MsgUI.h"
#include "play/HotkeyActions.h"
#include "ui/ZRBlock.h"
#include "world/ZRATHuman_Player.h"
#include "world/ZRWorldHost.h"
#include <fstream>
#include <sstream>
#include "app/AppDelegate.h"
#include "app/ZREntry.h"
#include "engine/CCDirector.h"
#include "engine/CCGLView.h"
#include "engine/DisplayMetricsFake.h"
#include "engine/CCUserDefault.h"
#include "app/ZRItemHostImpl.h"
#include "messages/MsgScriptDlg.h"
#include "ui/UIItemComp.h"

using zrnettest::Bytes;

namespace {

// The script system started on a fixture root, with the program's host on a
// real game connection.
class ScriptRpc : public ScriptHostFixture {
protected:
    // Hello joins its arguments into the global got, which turns a received call into text that
    // eval can compare: "x", 7 and true give x/7/true. The third needs tostring because Lua's ..
    // accepts strings and numbers but raises an error on a boolean.
    void SetUp() override {
        StartScripts("function zrRefreshSetup() end\n"
                     "RpcHandlers.Hello = function(a, b, c) got = a .. '/' .. b .. '/' .. tostring(c) end\n",
                     true);
    }
    // The host is detached before it is released, so the script service is not left holding it,
    // and the module slots are reset last for the next test.
    void TearDown() override {
        DetachScriptHost();
        ReleaseScriptHost();
        LuaModuleSlots::instance().reset();
    }
    // Evaluates a Lua expression and returns it as text, so nil comes back as "nil" and a chunk
    // that fails as "error". The result is copied before the stack is cut back, because Lua may
    // collect a string once it is popped. Restoring the old top also drops the message a failed
    // chunk leaves behind.
    std::string eval(const std::string& expr) {
        const int top = lua_gettop(L);
        std::string out = "error";
        if (luaL_dostring(L, ("return tostring(" + expr + ")").c_str()) == 0) out = lua_tostring(L, -1);
        lua_settop(L, top);
        return out;
    }
    // A 1705042 message: the name, then a table {1 = "x", 2 = 7, 3 = true}.
    void serverCall(const std::string& name) {
        // The name goes first, as a 32-bit length with the low byte in front and then its bytes. A
        // length of 300 is written as 2C 01 00 00.
        Bytes body;
        const uint32_t n = uint32_t(name.size());
        for (int i = 0; i < 4; ++i) body.push_back(uint8_t(n >> (8 * i)));
        body.insert(body.end(), name.begin(), name.end());
        // Writes a number as tag 3 and the eight bytes of the double, low byte first. The value 1
        // becomes 3, six zeros, F0, 3F. Table keys use the same form as number values.
        auto num = [&](double d) {
            uint64_t bits;
            std::memcpy(&bits, &d, 8);
            body.push_back(3);
            for (int i = 0; i < 8; ++i) body.push_back(uint8_t(bits >> (8 * i)));
        };
        num(1);
        // Tag 4 starts a string: a four-byte length, here 1, and then the character.
        body.push_back(4);
        for (uint8_t b : {uint8_t(1), uint8_t(0), uint8_t(0), uint8_t(0), uint8_t('x')}) body.push_back(b);
        num(2);
        num(7);
        num(3);
        // Tag 1 starts a boolean and the next byte is its value; the 255 after it closes the
        // table.
        body.push_back(1);
        body.push_back(1);
        body.push_back(255);
        // Attach takes a bare pointer and a length, so the bytes must stay alive while the message
        // is read; the fixture member sees to that.
        storage = zrnettest::Message(1705042, 0, body);
        CBaseMessage m;
        m.Attach(storage.data(), int32_t(storage.size()));
        // OnLuaRpcCall starts reading at the name, so the header has to be skipped first.
        m.SeekToBody();
        OnLuaRpcCall(io, m);
    }

    // A fixture member is constructed before SetUp runs, so the capture also covers the start of
    // the scripts.
    zrtest::LogCapture log;
    Bytes storage;
};

// Covers the outgoing path: the key looked up on Rpc becomes the name on the wire, and the
// arguments become a table with the keys 1, 2 and 3.
TEST_F(ScriptRpc, ScriptCallReachesTheServerAsOne1603010) {
    zrnettest::GameConnectionPeer peer(1);
    ASSERT_TRUE(peer.Connect(client));
    const std::vector<Bytes>& got = peer.Got();

    ASSERT_EQ(luaL_dostring(L, "sent = Rpc.Buy(3, '中', true)"), 0) << lua_tostring(L, -1);
    EXPECT_EQ(eval("sent"), "true");
    ASSERT_TRUE(peer.WaitDone());
    ASSERT_EQ(got.size(), 1u);
    // Name as i32 length and bytes; the table as key/value pairs and the end byte.
    Bytes body = {3, 0, 0, 0, 'B', 'u', 'y'};
    // Read in pairs: key 1 with the number 3, key 2 with a string, key 3 with true. The string has
    // length 2 although its UTF-8 source has three bytes, because it is sent as the GBK bytes D6
    // D0.
    const Bytes table = {3, 0, 0, 0, 0, 0, 0, 0xF0, 0x3F, 3, 0, 0, 0, 0, 0, 0, 0x08, 0x40,
                         3, 0, 0, 0, 0, 0, 0, 0, 0x40, 4, 2, 0, 0, 0, 0xD6, 0xD0,
                         3, 0, 0, 0, 0, 0, 0, 0x08, 0x40, 1, 1, 255};
    body.insert(body.end(), table.begin(), table.end());
    EXPECT_EQ(got[0], zrnettest::Message(1603010, 0, body));
}

// The handler table decides what a server call can reach: a name found in it runs, and any other
// leaves a log line without stopping the scripts.
TEST_F(ScriptRpc, ServerCallsReachOnlyTheChunksHandlers) {
    EXPECT_EQ(io.m_pRpcState, L);
    ASSERT_NE(io.m_nRpcHandlerRef, -1);
    serverCall("Hello");
    EXPECT_EQ(eval("got"), "x/7/true");
    // This check has to come before the unknown call, since the capture keeps collecting over the
    // whole test.
    EXPECT_FALSE(log.contains("Rpc.lua: 函数不存在"));

    serverCall("Unknown");
    EXPECT_TRUE(log.contains("【LUA-print】Rpc.lua: 函数不存在Unknown"));

    // Clearing got first keeps the earlier x/7/true from hiding a call that did not arrive. At 300
    // bytes the name also needs the second byte of its length field.
    ASSERT_EQ(luaL_dostring(L, "got = nil; RpcHandlers[string.rep('a', 300)] = function() got = 'long' end"), 0);
    serverCall(std::string(300, 'a'));
    EXPECT_EQ(eval("got"), "long");  // a long name is a call like any other

    // A restart keeps the handlers and replaces the reference.
    script.initScriptSys();
    serverCall("Hello");
    EXPECT_EQ(eval("got"), "x/7/true");
    // Neither the calls nor the restart may leave anything on the Lua stack; leftovers would pile
    // up with further messages.
    EXPECT_EQ(lua_gettop(L), 0);
}

}  // namespace

TEST_F(ScriptRpc, ScriptsFindOpenScriptDialogsOnTheMainScreen) {
    // pushObject wraps the C++ object as a ZRScript userdata, and the global zs lets the snippets
    // call its methods with a colon.
    cocos2d::LuaEngine::getInstance()->getLuaStack()->pushObject(&script, "ZRScript");
    lua_setglobal(L, "zs");
    EXPECT_EQ(eval("zs:GetScriptDlgById('7')"), "nil");  // no main screen yet

    fairygui::GComponent* screen = zrtest::NewRetainedMainScreen();
    UIMainModule* main = zrtest::NewRetainedMainModule(screen);
    ASSERT_NE(main, nullptr);
    UIScriptDlgWnd* first = UIScriptDlgWnd::create();
    UIScriptDlgWnd* second = UIScriptDlgWnd::create();
    // Both dialogs get the same id on purpose, to pin down which of them a lookup returns.
    first->m_nDlgId = second->m_nDlgId = 7;
    main->RegisterScriptDlg(first, "Normal");
    main->RegisterScriptDlg(second, "Normal");
    // Pushing the window by hand must yield the very userdata that the lookup returns later:
    // rawequal compares identity, so a second wrapper for the same window would fail.
    tolua_pushusertype(L, first, "UIScriptDlgWnd");
    lua_setglobal(L, "first");

    EXPECT_EQ(eval("rawequal(zs:GetScriptDlgById('7'), first)"), "true");
    EXPECT_EQ(eval("zs:GetScriptDlgById('8')"), "nil");
    // Closing by id leaves neither of the two dialogs to be found.
    main->CloseScriptDlg(7);
    EXPECT_EQ(eval("zs:GetScriptDlgById('7')"), "nil");

    main->HoldKey(65);
    host.ClearPressedKeys();  // the script's tip boxes clear the main screen's held keys
    EXPECT_EQ(main->PressedKeyCount(), 0u);

    // The Lua global goes first, so that no script variable still names a window after the
    // releases below.
    lua_pushnil(L);
    lua_setglobal(L, "first");
    main->release();
    screen->release();
}

TEST_F(ScriptRpc, ScriptErrorsAndTheSoundSwitchReachTheChatBoard) {
    const uint8_t red[4] = {255, 0, 0, 255}, white[4] = {255, 255, 255, 255};
    EXPECT_FALSE(host.AddChatMessage("无主界面", red, white));  // no main screen

    zrtest::TempDir dir{"host-chat"};
    std::string error;
    ASSERT_TRUE(fuipack::writeDemo(dir.path(), &error)) << error;
    ASSERT_NE(fairygui::UIPackage::addPackage(dir.path() + "/Demo"), nullptr);
    auto* board = dynamic_cast<fairygui::GComponent*>(fairygui::UIPackage::createObject("Demo", "ChatBoard"));
    ASSERT_NE(board, nullptr);
    // Objects from createObject are autoreleased, so the test holds the board itself until the
    // end.
    board->retain();
    zrtest::AddRequiredMainChildren(board);
    UIMainModule* main = UIMainModule::create(board);
    ASSERT_NE(main, nullptr);
    main->retain();
    fairygui::GList* list = main->GetChatList();
    ASSERT_NE(list, nullptr);
    // Turns each list entry into its tag string, a bar and its custom data, so a line without
    // custom data ends in "|". An entry that is not a button with a Text child shows up as "?" and
    // fails the comparison.
    auto lines = [&] {
        std::vector<std::string> out;
        for (int i = 0; i < list->getNumItems(); ++i) {
            auto* button = dynamic_cast<fairygui::GButton*>(list->getChildAt(i));
            fairygui::GObject* text = button != nullptr ? button->getChild("Text") : nullptr;
            out.push_back(text != nullptr ? text->getTagString() + "|" + text->getCustomData().asString() : "?");
        }
        return out;
    };

    // Script errors reach the board only on an intranet gateway.
    engine->m_bIntranet = false;
    ZRScript::LuaPrintError("外网错误");
    EXPECT_TRUE(lines().empty());
    engine->m_bIntranet = true;
    ZRScript::LuaPrintError("脚本错误");
    EXPECT_EQ(lines(), (std::vector<std::string>{"脚本错误|"}));

    // The sound switch posts its line only when the value changes.
    const bool was = script.IsSoundOpen();
    // Setting the current value again must stay silent. The start value is read and not assumed,
    // because the expected texts below depend on it.
    script.SetSoundOpen(was);
    EXPECT_EQ(lines().size(), 1u);
    // Three calls but two changes. If the sound was on, the first posts the "off" line, the second
    // nothing, and the third the "on" line and restores the setting, which makes three lines with
    // the script error.
    script.SetSoundOpen(!was);
    script.SetSoundOpen(!was);
    script.SetSoundOpen(was);
    const std::vector<std::string> expected = {"脚本错误|", std::string(was ? "关闭声音" : "开启声音") + "|",
                                               std::string(was ? "开启声音" : "关闭声音") + "|"};
    EXPECT_EQ(lines(), expected);
    EXPECT_TRUE(host.AddChatMessage("直接", red, white));
    EXPECT_EQ(lines().size(), 4u);

    // Objects go before packages: the module and the board are released, clearing the pool lets go
    // of what was autoreleased, and then the package they were built from is removed.
    main->release();
    board->release();
    cocos2d::PoolManager::getInstance()->getCurrentPool()->clear();
    fairygui::UIPackage::removeAllPackages();
}

namespace {

// A game scene entered and left as the director does it.
class EnteredGameScene {
public:
    // Follows the order of a real scene change: name, onInit, onEnter, then the end of the
    // transition. It uses EXPECT because the fatal ASSERT macros return from the function, which
    // does not compile in a constructor.
    EnteredGameScene() {
        m_scene->SetSceneName(ZRScene_Game::kSceneName);
        EXPECT_TRUE(m_scene->onInit(ZRScene_Game::kSceneName, ZRScene_Game::kFolder));
        m_scene->onEnter();
        m_scene->onEnterTransitionDidFinish();
    }
    // The scene is left before its last reference is dropped, also when a failed ASSERT ends the
    // test early.
    ~EnteredGameScene() {
        Leave();
        m_scene->release();
    }
    // A copy would release the same raw scene pointer a second time.
    EnteredGameScene(const EnteredGameScene&) = delete;
    EnteredGameScene& operator=(const EnteredGameScene&) = delete;
    // May be called early by a test and again by the destructor; the flag makes sure onExit runs
    // once.
    void Leave() {
        if (!m_entered) return;
        m_entered = false;
        m_scene->onExit();
    }
    ZRScene_Game* operator->() const { return m_scene; }
    ZRScene_Game* get() const { return m_scene; }

private:
    // A new cocos2d object starts with one reference, which the release in the destructor gives
    // back.
    ZRScene_Game* m_scene = new ZRScene_Game();
    bool m_entered = true;
};

// A snapshot of the layer's four shake fields, so that a change to any of them shows in one
// comparison.
struct Shake {
    uint32_t end;
    uint32_t duration;
    int32_t cycles;
    float amplitude;
    bool operator==(const Shake&) const = default;
};
Shake ShakeOf(const ZRMapLayer* layer) {
    return {layer->m_nShakeEnd, layer->m_nShakeDuration, layer->m_nShakeCycles, layer->m_fShakeAmplitude};
}
// Lets GoogleTest print the four numbers on a mismatch. It sits in the namespace of Shake, where
// argument-dependent lookup finds it.
std::ostream& operator<<(std::ostream& out, const Shake& s) {
    return out << s.end << "/" << s.duration << "/" << s.cycles << "/" << s.amplitude;
}

}  // namespace

TEST_F(ScriptRpc, ScreenShakeReachesOnlyTheGameScenesMapLayer) {
    ValueSystem options;
    // The option must be on from the start, or the calls below would have no effect for a reason
    // other than the missing scene.
    options.SetBool("CXX-基础-屏幕震动", true);
    cocos2d::LuaEngine::getInstance()->getLuaStack()->pushObject(&script, "ZRScript");
    lua_setglobal(L, "zs");
    auto shake = [&](const char* code) { ASSERT_EQ(luaL_dostring(L, code), 0) << lua_tostring(L, -1); };

    // No game scene: nothing to move, and no error.
    EXPECT_FALSE(host.HasGameScene());
    shake("zs:ScreenShake(1000, 5, 8, 9)");

    EnteredGameScene game;
    ZRMapLayer* layer = game->GetMapLayer();
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->getParent(), game.get());
    EXPECT_EQ(layer->getLocalZOrder(), 0);
    EXPECT_EQ(GetMapLayer(), layer);
    EXPECT_TRUE(host.HasGameScene());
    // The values of a layer that has not shaken yet; the end time 0 differs from every case below.
    const Shake idle = ShakeOf(layer);
    EXPECT_EQ(idle, (Shake{0, 1000, 5, 5.0f}));

    struct Case {
        const char* code;
        bool optionOn;
        Shake expected;
    };
    const Case cases[] = {
        // a, b, c, d as the map layer takes them: duration, cycles, amplitude, a fourth value.
        {"zs:ScreenShake(1000, 7, 12, 9)", true, {1000, 1000, 7, 12.0f}},
        {"zs:ScreenShake(4000000000, 3, -6, 0)", true, {4000000000u, 4000000000u, 3, -6.0f}},
        // The option off: the last shake stays as it was.
        {"zs:ScreenShake(200, 1, 1, 1)", false, {4000000000u, 4000000000u, 3, -6.0f}},
    };
    // The order of the cases matters, because the last one expects what the second left behind.
    // The script values 1000, 7, 12 become duration 1000, 7 cycles and amplitude 12, while the
    // fourth value, 9, appears in none of the compared fields. The duration 4000000000 is above
    // the signed 32-bit limit of 2147483647, so it has to stay unsigned all the way.
    for (const Case& c : cases) {
        options.SetBool("CXX-基础-屏幕震动", c.optionOn);
        shake(c.code);
        EXPECT_EQ(ShakeOf(layer), c.expected) << c.code;
    }

    // Once the scene has left, the world sees no map layer and nothing shakes.
    layer->retain();
    // The extra reference taken just before keeps the layer readable however the scene treats its
    // children on exit.
    game.Leave();
    EXPECT_FALSE(host.HasGameScene());
    EXPECT_EQ(GetMapLayer(), nullptr);
    // The last case switched the option off. With it on again, an unchanged shake can be put down
    // to the missing scene.
    options.SetBool("CXX-基础-屏幕震动", true);
    shake("zs:ScreenShake(500, 2, 2, 2)");
    EXPECT_EQ(ShakeOf(layer), (Shake{4000000000u, 4000000000u, 3, -6.0f}));
    layer->release();
}

TEST_F(ScriptRpc, ScriptMarkersReachTheMapServicesMarkerStore) {
    ZRMap map;
    engine->m_pMap = &map;
    const ZRMapMarkers& markers = map.GetMarkers();
    zrtest::MessageBoxRecorder boxes;
    cocos2d::LuaEngine::getInstance()->getLuaStack()->pushObject(&script, "ZRScript");
    lua_setglobal(L, "zs");
    auto run = [&](const char* code) { ASSERT_EQ(luaL_dostring(L, code), 0) << lua_tostring(L, -1); };

    // One below the lowest allowed id: the script gets a message box, and not even an empty list
    // for the map is created.
    run("zs:AddMapMarker('m1', 19999, 4, 5, 'Low')");
    ASSERT_EQ(boxes.count(), 1u);
    EXPECT_EQ(boxes.last().text, "ZRScript::AddMapMarker: id必须大于等于20000！");
    EXPECT_EQ(boxes.last().title, "错误");
    EXPECT_EQ(markers.Find("m1"), nullptr);

    run("zs:AddMapMarker('m1', 20000, 4, 5, 'Boss')");
    ASSERT_NE(markers.Find("m1"), nullptr);
    ASSERT_EQ(markers.Find("m1")->size(), 1u);
    // The call gave just map, id, position and name, so the remaining fields show the defaults:
    // colour 149, icon 0, scale 1 and end time 0. This is a reference into the store, so it has to
    // be checked before the second call overwrites the entry.
    const MapMarker& first = markers.Find("m1")->at(20000);
    EXPECT_EQ(first.id, 20000);
    EXPECT_EQ(first.name, "Boss");
    EXPECT_EQ(first.x, 4);
    EXPECT_EQ(first.y, 5);
    EXPECT_EQ(first.color, 149);
    EXPECT_EQ(first.icon, 0);
    EXPECT_EQ(first.iconScale, 1.0f);
    EXPECT_EQ(first.showType, -1);
    EXPECT_EQ(first.visible, 1);
    EXPECT_EQ(first.endTime, 0u);

    // The same id again: every field takes the new value.
    run("zs:AddMapMarker('m1', 20000, 6, 7, 'Gate', 9, 3, 0.5, 1700000000)");
    ASSERT_EQ(markers.Find("m1")->size(), 1u);
    const MapMarker& second = markers.Find("m1")->at(20000);
    EXPECT_EQ(second.name, "Gate");
    EXPECT_EQ(second.x, 6);
    EXPECT_EQ(second.y, 7);
    EXPECT_EQ(second.color, 9);
    EXPECT_EQ(second.icon, 3);
    EXPECT_EQ(second.iconScale, 0.5f);
    EXPECT_EQ(second.endTime, 1700000000u);
    // Still the one box from the refused id; accepted markers raise none.
    EXPECT_EQ(boxes.count(), 1u);

    run("zs:DeleteMarker('other', 20000)");  // unknown map: removes nothing
    run("zs:DeleteMarker('m1', 20001)");     // unknown id: removes nothing
    EXPECT_EQ(markers.Find("m1")->size(), 1u);
    run("zs:DeleteMarker('m1', 20000)");
    // Deleting the last marker empties the map's list but leaves its entry, so Find still returns
    // a pointer.
    EXPECT_TRUE(markers.Find("m1")->empty());
    // The engine must drop its pointer before the local map is destroyed, and the calls below need
    // the map service gone.
    engine->m_pMap = nullptr;

    // Without a map service the calls reach nothing.
    run("zs:AddMapMarker('m1', 20002, 4, 5, 'Boss'); zs:DeleteMarker('m1', 20002)");
    EXPECT_TRUE(markers.Find("m1")->empty());
}

// Before the return question: the NPC shop's sell and buy states are cleared;
// without a game scene the confirmed return does nothing.
TEST_F(ScriptRpc, ReturnAskClearsTheShopStates) {
    ZRProtection* previousContainer = g_pProtection;
    ZRProtection container;
    g_pProtection = &container;
    // Both states start as true, so that false afterwards can come from nothing but the reset.
    container.m_shop.SetSellState(true);
    container.m_shop.SetBuyState(true);
    host.ResetCursorAndShopStates();
    EXPECT_FALSE(container.m_shop.GetSellState());
    EXPECT_FALSE(container.m_shop.GetBuyState());
    host.ReturnToRoleSelection();  // no game scene: no fault
    g_pProtection = previousContainer;
}

// ---- main screen, hero and windows of the script API on the program's host ----

// The requests the script methods send reach a loopback game peer as frames
// the message classes read back.
TEST_F(ScriptRpc, ScriptRequestsReachTheGamePeer) {
    ProgramHotkeyHost hotkeys;
    HotkeyHost* previousHotkeys = GetHotkeyHost();
    SetHotkeyHost(&hotkeys);
    const int32_t previousMode = g_nAttackMode;
    // 7 is the highest mode, which makes the next change the one that wraps around.
    g_nAttackMode = 7;
    // Clears the time of the last guarded request, so that an earlier test cannot hold back the
    // first deal request.
    g_nReqGuardTime = 0;
    // The clock has left its first value, however fast the machine runs (the
    // bound only ends a hung test).
    const auto clockDeadline = std::chrono::steady_clock::now() + zrtest::kHangGuard;
    while (ZRSceneTimeMs() == 0 && std::chrono::steady_clock::now() < clockDeadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_NE(ZRSceneTimeMs(), 0u);
    cocos2d::LuaEngine::getInstance()->getLuaStack()->pushObject(&script, "ZRScript");
    lua_setglobal(L, "zs");
    auto run = [&](const char* code) { ASSERT_EQ(luaL_dostring(L, code), 0) << lua_tostring(L, -1); };
    {
        // Five script calls but four frames: the peer waits for four, since the second deal
        // request is held back by the guard.
        itemtest::RequestPeer peer(4);
        run("zs:ChangeAttackMode(); zs:UpdateHeroAttackState(); zs:CallServerBtn(9, '中文')\n"
            "zs:OpenDealWnd('甲'); zs:OpenDealWnd('乙')");
        const auto& got = peer.Messages();
        ASSERT_EQ(got.size(), 4u);
        CMSG_C2MS_NORMAL_CHANGEATTACKMODE mode;
        EXPECT_EQ(itemtest::RequestPeer::Decode(got[0], mode), 1602170);
        EXPECT_EQ(mode.m_byValue, 0);  // 7 + 1 wraps to 0
        // This request has no body to decode, so the id is read from the header and the frame is
        // compared in size with an empty one.
        CBaseMessage hero;
        hero.Attach(got[1].data(), static_cast<int32_t>(got[1].size()));
        EXPECT_EQ(hero.GetId(), 1602171);
        EXPECT_EQ(got[1].size(), zrnettest::Message(1602171, 0, {}).size());  // no body
        CMSG_CLIENT_CUSTOMBTN button;
        EXPECT_EQ(itemtest::RequestPeer::Decode(got[2], button), 1602173);
        EXPECT_EQ(button.m_nButton, 9);
        EXPECT_EQ(button.m_vecParams, std::vector<std::string>{Utf8ToGbk("中文")});
        CMSG_CLIENT_DEALTRY deal;
        EXPECT_EQ(itemtest::RequestPeer::Decode(got[3], deal), 1602071);
        EXPECT_EQ(deal.m_strText, Utf8ToGbk("甲"));  // the second within 3000 ms stays home
    }
    // Both globals go back before the local hotkey host is destroyed.
    g_nAttackMode = previousMode;
    SetHotkeyHost(previousHotkeys);
}

// The display toggles tell the scripts through the program's host: a missing
// global is reported once, a script error only as a script error, and a
// present function receives the button name and the value.
TEST_F(ScriptRpc, DisplayToggleReportsAMissingScriptFunctionOnce) {
    ProgramHotkeyHost hotkeys;
    HotkeyHost* previousHotkeys = GetHotkeyHost();
    SetHotkeyHost(&hotkeys);
    const std::string missing = "====================>callLuaFunction  Error : not global func: OnSettingBaseBtnSelectStatus";
    {
        // A new capture for each block hides the fixture's one, so the counts belong to a single
        // toggle.
        zrtest::LogCapture log;
        ApplyBaseButtonOption("CXX-基础-玩家显示名字", "Btn_ShowName", true);
        EXPECT_EQ(log.count(missing), 1u);
    }
    // Now the function exists but raises an error: the log must show the script error with its
    // text and no complaint about a missing function.
    ASSERT_EQ(luaL_dostring(L, "function OnSettingBaseBtnSelectStatus(b, v) error('bad ' .. b) end"), 0);
    {
        zrtest::LogCapture log;
        ApplyBaseButtonOption("CXX-基础-免shift", "Btn_Shift", false);
        EXPECT_EQ(log.count("not global func"), 0u);
        EXPECT_TRUE(log.contains("【LUA ERROR】"));
        EXPECT_TRUE(log.contains("bad Btn_Shift"));
    }
    ASSERT_EQ(luaL_dostring(L, "function OnSettingBaseBtnSelectStatus(b, v) toggled = b .. '/' .. tostring(v) end"), 0);
    {
        zrtest::LogCapture log;
        ApplyBaseButtonOption("CXX-基础-隐藏尸体", "Btn_HideCorpse", true);
        EXPECT_EQ(log.count("not global func"), 0u);
        lua_getglobal(L, "toggled");
        EXPECT_STREQ(lua_tostring(L, -1), "Btn_HideCorpse/true");
        lua_pop(L, 1);
    }
    lua_pushnil(L);
    lua_setglobal(L, "OnSettingBaseBtnSelectStatus");
    SetHotkeyHost(previousHotkeys);
}

// The auto-hunt button: unselected stops, selected starts with 1607001 (the
// player's id as object id) unless the settings name a custom button.
TEST_F(ScriptRpc, AutoHuntButtonStartsAndStopsHunting) {
    ZRProtection* previousContainer = g_pProtection;
    auto container = std::make_unique<ZRProtection>();
    g_pProtection = container.get();
    container->m_autoHunt.m_bAllowed = 1;
    ZRSettings settings;
    engine->m_pSettings = &settings;
    ZRBlock block;
    block.appDidFinishLaunch();
    // The same key names the block module and is the button's function name; that is what ties the
    // button to the module on registration.
    const std::string key = "主界面/挂机按钮";
    block.AddBlockModule(key, "HuntButton");
    fairygui::GButton* button = fairygui::GButton::create();
    button->retain();
    button->setFunctionName(key);
    // A fairygui button in its common mode ignores setSelected, so the check mode is needed for
    // the selection to hold.
    button->setMode(fairygui::ButtonMode::CHECK);
    block.RegisterObjToBlock(button);
    ZRATHuman_Player player;
    // The id needs more than 32 bits, so a cut to 32 bits anywhere on the way to the frame would
    // show.
    player.m_nObjectId = 0x1122334455ull;
    ZRActorObject* previousPlayer = g_pLocalPlayer;

    // Unselected: hunting stops even when none runs; without the player's
    // actor a selected button does nothing.
    container->m_autoHunt.m_bHunting = 1;
    host.TriggerGaiJi();
    EXPECT_EQ(container->m_autoHunt.m_bHunting, 0);
    button->setSelected(true);
    // With the button selected but no player there is no object id to send, and the call has to
    // cope with the null pointer.
    g_pLocalPlayer = nullptr;
    host.TriggerGaiJi();
    g_pLocalPlayer = &player;
    {
        // The custom switch on with id 0 still starts through 1607001.
        settings.m_setupJson.guaji.script = true;
        settings.m_setupJson.guaji.script_index = 0;
        itemtest::RequestPeer peer(1);
        host.TriggerGaiJi();
        const auto& got = peer.Messages();
        ASSERT_EQ(got.size(), 1u);
        CBaseMessage start;
        start.Attach(got[0].data(), static_cast<int32_t>(got[0].size()));
        EXPECT_EQ(start.GetId(), 1607001);
        EXPECT_EQ(got[0], zrnettest::Message(1607001, 0x1122334455ull, {}));
    }
    // A custom button id: the module's buttons are deselected instead.
    settings.m_setupJson.guaji.script_index = 5;
    host.TriggerGaiJi();
    // The button had been selected since before the first start, so this shows that the custom id
    // took the other path.
    EXPECT_FALSE(button->isSelected());

    // The globals go back and the button leaves the block before its release, while the block, the
    // settings and the container are still alive.
    g_pLocalPlayer = previousPlayer;
    block.UnRegisterObjToBlock(button);
    button->release();
    engine->m_pSettings = nullptr;
    g_pProtection = previousContainer;
}

// The revive countdown starts at the main screen's clock; the last mouse
// position and the map name table reach the program's state.
TEST_F(ScriptRpc, ReviveCountdownMousePositionAndMapNames) {
    cocos2d::LuaEngine::getInstance()->getLuaStack()->pushObject(&script, "ZRScript");
    lua_setglobal(L, "zs");
    auto run = [&](const char* code) { ASSERT_EQ(luaL_dostring(L, code), 0) << lua_tostring(L, -1); };
    run("zs:SetReliveCD(10, 10)");  // no main screen: nothing

    fairygui::GComponent* screen = zrtest::NewRetainedMainScreen();
    UIMainModule* main = zrtest::NewRetainedMainModule(screen);
    ASSERT_NE(main, nullptr);
    // Taken before the call, so the countdown's start can be no earlier than this.
    const uint32_t before = UIMainModule::NowMs();
    // The last two values sit high in their ranges: 4000000000 needs all 32 bits unsigned, and
    // 65535 is the largest 16-bit value. A signed or narrower step between script and module would
    // change them.
    run("zs:SetReliveCD(10, 12); zs:SetChatBoxKickBackMinHeight(88); zs:SetLingshouDeadTime(4000000000, 65535)");
    EXPECT_EQ(main->m_reliveCD.seconds, 10);
    EXPECT_EQ(main->m_reliveCD.total, 12);
    EXPECT_TRUE(main->m_reliveCD.running);
    EXPECT_GE(main->m_reliveCD.start - before, 0u);
    // The subtraction is unsigned, so it stays right when the clock wraps, and a start earlier
    // than the sample would give a huge number and fail here.
    EXPECT_LT(main->m_reliveCD.start - before, 1000u);
    EXPECT_EQ(main->m_chatKickBackMinHeight, 88.0f);
    EXPECT_EQ(static_cast<uint32_t>(main->m_nLingshouDeadTime), 4000000000u);
    EXPECT_EQ(main->m_nLingshouDeadValue, 65535);
    // The custom cursor: a second switch to the same mode hides the system
    // cursor no further and only takes the value.
    auto cursorCount = [] { return cocos2d::desktop::CursorDisplayCount(); };
    run("zs:CustomCursor_Set(1, 7)");
    const int hidden = cursorCount();
    // The system keeps a display count for the cursor and hides it while the count is below zero,
    // so hiding and showing must stay balanced.
    EXPECT_LT(hidden, 0);
    run("zs:CustomCursor_Set(1, 9)");
    EXPECT_EQ(cursorCount(), hidden);
    EXPECT_EQ(main->m_customCursor.mode, 1);
    EXPECT_EQ(main->m_customCursor.icon, 9);
    // Mode 0 must bring the count back to zero or above; otherwise the cursor would stay hidden
    // for whatever runs next.
    run("zs:CustomCursor_Set(0, 0)");
    EXPECT_GE(cursorCount(), 0);
    main->m_customCursor.playerName = "张三";
    main->m_customCursor.npcGuid = "1234";
    run("p = zs:CustomCursor_GetPlayerName(); q = zs:CustomCursor_GetNpcGuid(); u = tostring(zs:GetUIMain() ~= nil)");
    EXPECT_EQ(eval("p"), "张三");
    EXPECT_EQ(eval("q"), "1234");
    EXPECT_EQ(eval("u"), "true");
    main->release();
    screen->release();

    // The mouse position is global, so the old values are kept and put back after the check.
    const float savedX = g_fLastMouseX, savedY = g_fLastMouseY;
    g_fLastMouseX = 120.0f;
    g_fLastMouseY = 35.5f;
    EXPECT_EQ(eval("zs:GetMousePos()"), "{\"x\":120.0,\"y\":35.5}");
    g_fLastMouseX = savedX, g_fLastMouseY = savedY;

    ZRMap map;
    engine->m_pMap = &map;
    // Naming the same id twice keeps the later name.
    run("zs:SetMapRealId2Name(7, '比奇城'); zs:SetMapRealId2Name(7, '盟重')");
    EXPECT_EQ(map.GetRealIdNames().at(7), "盟重");
    engine->m_pMap = nullptr;
}

// ---- black box: the client started on a root whose manager script prints
// the mouse position and the UI version ----

TEST(ScriptUiBlackBox, ManagerScriptPrintsTheMousePositionAndTheUiVersion) {
    zrtest::FixtureRoot root;
    root.addSetup("Config.json", R"({"appId":"zr-ui2","gameName":"测试","Servers":[{"host":"127.0.0.1","port_v":0}]})");
    // The first printed line marks where this script's output starts in the log; the two values
    // follow it in a fixed order.
    root.add("Script/Manager.lua", "function zrRefreshSetup() end\n"
                                   "print('ui2 black box')\n"
                                   "print(ZRScript:GetMousePos())\n"
                                   "print(ZRScript:GetUIVersion())\n");
    zrtest::TempDir store;
    // The settings singleton is destroyed first, so that the next use creates it from the new path
    // and does not touch the user's own store.
    cocos2d::UserDefault::destroyInstance();
    cocos2d::UserDefault::setFilePath(store.path() + "/store.json");
    DisplayMetricsFake display(1280, 800);
    // The run changes the process-wide search paths, so they are saved here and set back at the
    // end.
    const std::vector<std::string> savedPaths = cocos2d::FileUtils::getInstance()->getOriginalSearchPaths();
    zrtest::MessageBoxRecorder boxes;
    std::string logPath;
    // The root is quoted because a temporary path may contain spaces.
    const std::string cmd = "127.0.0.1 7000 1 pkg:zr \"" + root.root() + "\"";
    // Stands in for the program's message loop: one frame runs, then end() asks the director to
    // shut down, which it does in the following mainLoop call. The log path is fetched before
    // that, while the program is still up.
    const int code = ZRProgramEntry(Utf8ToWide(cmd), [&](AppDelegate& app) {
        if (!app.applicationDidFinishLaunching()) return 1;
        auto* director = cocos2d::Director::getInstance();
        director->mainLoop(1.0f / 60.0f);
        logPath = cocos2d::getLogFilePath();
        director->end();
        director->mainLoop(1.0f / 60.0f);
        return 0;
    });
    EXPECT_EQ(code, 0);
    ASSERT_FALSE(logPath.empty());
    std::ifstream in(logPath, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    const std::string log = bytes.str();
    // Searching from the back finds the latest marker, should the log also hold output of earlier
    // runs.
    const size_t begin = log.rfind("【LUA-print】ui2 black box");
    ASSERT_NE(begin, std::string::npos) << logPath;
    // Starting at the marker keeps older lines out. The position is -1, -1 because no mouse event
    // has come in yet.
    const size_t mouse = log.find("【LUA-print】{\"x\":-1.0,\"y\":-1.0}", begin);
    ASSERT_NE(mouse, std::string::npos) << log.substr(begin, 400);
    // The settings' UI version: 0 until the configuration names one.
    EXPECT_NE(log.find("【LUA-print】0\n", mouse), std::string::npos) << log.substr(begin, 400);
    cocos2d::UserDefault::destroyInstance();
    cocos2d::UserDefault::setFilePath("");
    // The shutdown may already have removed the director, and asking for the instance would create
    // a new one.
    if (cocos2d::Director::hasInstance()) cocos2d::Director::destroyInstance();
    cocos2d::FileUtils::getInstance()->setSearchPaths(savedPaths);
}

// A bag item goes into the top script dialog's free box as the put request;
// other modes and ids that are not decimal move nothing.
TEST_F(ScriptRpc, BagItemMovesIntoTheTopScriptDialogsFreeBox) {
    itemtest::LoadTestTemplates();
    ValueSystem values;
    ZRProtection* previousContainer = g_pProtection;
    auto container = std::make_unique<ZRProtection>();
    g_pProtection = container.get();
    ZRBag& bag = container->m_bag;
    bag.SetNum(6, 40, 20);
    ZRProgramItemHost items;
    SetItemHost(&items);
    fairygui::GComponent* screen = zrtest::NewRetainedMainScreen();
    UIMainModule* main = zrtest::NewRetainedMainModule(screen);
    ASSERT_NE(main, nullptr);
    UIScriptDlgWnd* dialog = UIScriptDlgWnd::create();
    dialog->m_nDlgId = 77;
    dialog->m_strName = "商人";
    main->RegisterScriptDlg(dialog, "Normal");
    screen->addChild(dialog);
    UIItemComp* box = UIItemComp::create(fairygui::GComponent::create(), 24);
    ASSERT_NE(box, nullptr);
    box->retain();  // the dialog's reference
    // The box is entered under its own name in the dialog's table, which is where a lookup by name
    // finds it.
    box->m_strName = "Btn_AKItemBox1";
    dialog->m_mapItemBoxes["Btn_AKItemBox1"] = box;
    // The item has id 55 and lies in bag slot 10; the script calls below give the slot, and the
    // request carries the id.
    bag.m_items[10] = itemtest::MakeItem(itemtest::kHpPotion, 55, 1, 10);
    cocos2d::LuaEngine::getInstance()->getLuaStack()->pushObject(&script, "ZRScript");
    lua_setglobal(L, "zs");

    // Without arguments the top dialog is searched; the next line names the dialog and must find
    // the same box.
    EXPECT_EQ(eval("zs:GetFreeItemBoxName()"), "Btn_AKItemBox1");
    EXPECT_EQ(eval("zs:GetFreeItemBoxName(24, '商人')"), "Btn_AKItemBox1");
    EXPECT_EQ(eval("zs:GetOnTopDlgGuid() .. '/' .. zs:GetOnTopDlgName()"), "77/商人");
    EXPECT_EQ(eval("zs:GetScriptPositon('商人')"), "{\"x\":0.0,\"y\":0.0}");
    EXPECT_EQ(eval("zs:MoveItemToScriptDlg(10, 1)"), "false");
    EXPECT_EQ(eval("zs:MoveItemToScriptDlg(10, 0, '', '7x')"), "false");
    EXPECT_EQ(eval("zs:MoveItemToScriptDlg(10, 0, 'NoSuchBox')"), "false");
    // After three refusals the item must still be in its slot.
    EXPECT_TRUE(bag.HasItemAtIndex(10));
    {
        itemtest::RequestPeer peer(1);
        // With just the slot given, the rest is filled in: the top dialog, 77, and its free box.
        EXPECT_EQ(eval("zs:MoveItemToScriptDlg(10)"), "true");
        const auto& got = peer.Messages();
        ASSERT_EQ(got.size(), 1u);
        CMSG_CLIENT_SCRIPTDLG_PUTITEM put;
        EXPECT_EQ(itemtest::RequestPeer::Decode(got[0], put), 1603007);
        EXPECT_EQ(put.m_nDlgId, 77u);
        EXPECT_EQ(put.m_strCtrlName, Utf8ToGbk("Btn_AKItemBox1"));
        EXPECT_EQ(put.m_nItemId, 55u);
    }
    // The item leaves the bag as soon as the request is sent, although the peer has sent no
    // answer.
    EXPECT_FALSE(bag.HasItemAtIndex(10));

    main->CloseScriptDlg(77);
    main->release();
    screen->release();
    // The item host is a local object, so the global pointer has to be cleared before the test
    // ends.
    SetItemHost(nullptr);
    container.reset();
    g_pProtection = previousContainer;
    // The templates are shared by the whole process; clearing them keeps this test's set away from
    // later ones.
    ItemTemplates().Clear();
}
