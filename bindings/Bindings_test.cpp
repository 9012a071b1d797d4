// The generated modules as scripts see them: registration, the wrappers'
// error texts and conversions, receivers, the manifest's coverage, and the
// generator's own refusals and determinism.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>

#include "bindings/BindingModules.h"
#include "bindings/BindingTestSupport.h"
#include "bindings/FairyguiBindingCases.h"
#include "bindings/FairyguiListCases.h"
#include "bindings/FairyguiWidgetCases.h"
#include "bindings/GameBindingCases.h"
#include "bindings/ScriptApiBindingCases.h"
#include "bindings/EngineServiceBindingCases.h"
#include "bindings/NodeBindingCases.h"
#include "bindings/ServiceBindingCases.h"
#include "bindings/DrawBindingCases.h"
#include "bindings/RenderBindingCases.h"
#include "bindings/ActionBindingCases.h"
#include "bindings/CcuiBindingCases.h"
#include "bindings/EventBindingCases.h"
#include "bindings/CcuiTextBindingCases.h"
#include "bindings/CcModuleNames.h"
#include "bindings/CcuiControlCases.h"
#include "bindings/runtime/LuaBasicConversions.h"
#include "bindings/runtime/LuaBindingRuntime.h"
#include "bindings/runtime/tolua_fix.h"
#include "bindings_generated.h"
#include "bindings/BindingServices.h"
#include <typeinfo>
#include "core/ZREngine.h"
#include "logic/ItemHost.h"
#include "engine/CCAutoreleasePool.h"
#include "engine/CCFileUtils.h"
#include "engine/CCMenu.h"
#include "engine/CCNode.h"
#include "engine/CCScheduler.h"
#include "engine/EventToLuaTrans.h"
#include "fairygui/UIEventType.h"
#include "script/EventToLua.h"
#include "ui/ZRBlock.h"
#include "script/LuaModuleSlots.h"
#include "script/ScriptTestSupport.h"
#include "script/ZRScript.h"
#include "settings/ValueSystem.h"
#include "testing/LogCapture.h"
#include "testing/ManualClock.h"
#include "testing/TempDir.h"
#include "logic/ItemHostFake.h"

namespace {

// A reference-counted object of a class no module registers: pushed under
// whatever type a case names.
struct BindingsTestObject : cocos2d::Ref {};

class BindingsTest : public zrtest::BindingEngineTest {
protected:
    void SetUp() override {
        BindingEngineTest::SetUp();
        node = new cocos2d::Node();
        stack->pushObject(node, "cc.Node");
        lua_setglobal(L, "n");
        stack->pushObject(&script, "ZRScript");
        lua_setglobal(L, "zs");
    }
    void TearDown() override {
        lua_settop(L, 0);
        node->release();
        BindingEngineTest::TearDown();
    }

    cocos2d::Node* node = nullptr;
};

// Edge cases of the wrapper conventions, through rows that exist in every
// build. Each row runs as its own chunk; "error: " rows name the full text.
struct BindingCase {
    const char* code;
    const char* expected;
};
const BindingCase kBindingCases[] = {
    // void results give the receiver back; counts and their three texts.
    {"return n:retain() == n", "true"},
    {"n:release() return n:getReferenceCount()", "1"},
    {"return n:retain(1)", "error: case:1: cc.Ref:retain has wrong number of arguments: 1, was expecting 0 \n"},
    {"return zs:Vs_GetInt()", "error: case:1: ZRScript:Vs_GetInt has wrong number of arguments: 0, was expecting 1 \n"},
    {"return EventToLua:getInstance(1)",
     "error: case:1: EventToLua:getInstance has wrong number of arguments: 1, was expecting 0\n "},
    // A static called with a dot and no argument counts -1.
    {"return EventToLua.getInstance()",
     "error: case:1: EventToLua:getInstance has wrong number of arguments: -1, was expecting 0\n "},
    {"return tolua.type(EventToLua.getInstance(5))", "EventToLua"},
    // Optional trailing arguments: the smallest count is expected.
    {"return zs:AddMapMarker('m', 1, 2, 3)",
     "error: case:1: ZRScript:AddMapMarker has wrong number of arguments: 4, was expecting 5 \n"},
    {"return zs:AddMapMarker('m', 1, 2, 3, 'x', 1, 2, 3, 4, 5)",
     "error: case:1: ZRScript:AddMapMarker has wrong number of arguments: 10, was expecting 5 \n"},
    // Several forms: a failed conversion ends in the count text with the last
    // form's count (or the table's own), never the invalid-arguments text.
    {"return zs:AddComboxItem(nil, 's', {})",
     "error: case:1: ZRScript:AddComboxItem has wrong number of arguments: 3, was expecting 3 \n"},
    {"return zs:luaCallInit({}, 'f')",
     "error: case:1: ZRScript:luaCallInit has wrong number of arguments: 2, was expecting 2 \n"},
    {"return zs:luaCallInit(1)", "error: case:1: ZRScript:luaCallInit has wrong number of arguments: 1, was expecting 2 \n"},
    // Conversions that fail.
    {"return zs:SetSoundOpen(0)", "error: case:1: invalid arguments in function 'lua_ZR_ZRScript_SetSoundOpen'"},
    {"return zs:SetSoundOpen('true')", "error: case:1: invalid arguments in function 'lua_ZR_ZRScript_SetSoundOpen'"},
    {"return zs:Vs_GetInt({})", "error: case:1: invalid arguments in function 'lua_ZR_ZRScript_Vs_GetInt'"},
    {"return zs:ClearCombox(5)", "error: case:1: invalid arguments in function 'lua_ZR_ZRScript_ClearCombox'"},
    {"return zs:ClearCombox(n)", "error: case:1: invalid arguments in function 'lua_ZR_ZRScript_ClearCombox'"},
    // Numbers: truncation toward zero, the 32-bit range, numeric strings.
    {"zs:Vs_SetInt('i', 2^31) return zs:Vs_GetInt('i')", "-2147483648"},
    {"zs:Vs_SetInt('i', 3.9) return zs:Vs_GetInt('i')", "3"},
    {"zs:Vs_SetInt('i', -3.9) return zs:Vs_GetInt('i')", "-3"},
    {"zs:Vs_SetInt('i', '12') return zs:Vs_GetInt('i')", "12"},
    {"return zs:BitBand(12, 10)", "8"},
    // Strings: nil is empty, a number is its text.
    {"zs:Vs_SetString('s', nil) return '[' .. zs:Vs_GetString('s') .. ']'", "[]"},
    {"zs:Vs_SetString('s', 12) return zs:Vs_GetString('s')", "12"},
    // Booleans: nil is false.
    {"zs:Vs_SetBool('b', true) zs:Vs_SetBool('b', nil) return zs:Vs_GetBool('b')", "false"},
    // Receivers: a foreign value, a destroyed object, the class table.
    {"return zs.Vs_GetInt(5, 'i')", "error: case:1: invalid arguments in function 'lua_ZR_ZRScript_Vs_GetInt'"},
    {"return zs.Vs_GetInt(n, 'i')", "error: case:1: invalid arguments in function 'lua_ZR_ZRScript_Vs_GetInt'"},
    {"return n.retain(zs)", "error: case:1: invalid arguments in function 'lua_cocos2dx_Ref_retain'"},
    {"return dead:getReferenceCount()", "error: case:1: invalid arguments in function 'lua_cocos2dx_Ref_getReferenceCount'"},
    {"return ZRScript:BitBand(6, 3)", "2"},
    {"return ZRScript:Vs_GetType('nothing') == zs:Vs_GetType('nothing')", "true"},
    {"return EventToLua:addEvent('e', 5)", "error: case:1: invalid arguments in function 'lua__EventToLua_addEvent'"},
    // The event bridge.
    {"local e = EventToLua:getInstance() return e:addEvent('fromLua', function(v) got = v end) == e", "true"},
    {"return EventToLua:getInstance():addEvent(5, 6)", "error: case:1: invalid arguments in function 'lua__EventToLua_addEvent'"},
    {"return EventToLua:getInstance():addEvent('x')",
     "error: case:1: EventToLua:addEvent has wrong number of arguments: 1, was expecting 2 \n"},
    {"local e = EventToLua:getInstance() return e:removeEvent('fromLua') == e", "true"},
    {"return EventToLua:getInstance():removeEvent({})",
     "error: case:1: invalid arguments in function 'lua__EventToLua_removeEvent'"},
    // Ref and cc.Ref: class tables of one type, sharing every function (the
    // binding library keeps one table per type).
    {"return Ref.getAddressNumber == cc.Ref.getAddressNumber and Ref.release == cc.Ref.release", "true"},
    {"return type(n:getTotalUICount())", "number"},
    {"return tolua.type(fresh:autorelease())", "cc.Node"},
    {"return n:getAddressNumber() == nodeAddress", "true"},
    // Inheritance through registered bases only (objects look methods up).
    {"return bag.retain == nil and sceneObject.retain ~= nil", "true"},
    {"return gameScene.retain == cc.Ref.retain and director.retain == nil", "true"},
    // Constructors.
    {"return tolua.type(ZRScript:new(nil))", "ZRScript"},
    {"return ZRScript:new('x')", "error: case:1: invalid arguments in function 'lua_ZR_ZRScript_constructor'"},
    {"return ZRScript:new()", "error: case:1: ZRScript:ZRScript has wrong number of arguments: 0, was expecting 1 \n"},
    {"return tolua.type(UIMainModule:new())", "UIMainModule"},
    {"return UIMainModule:new(1)", "error: case:1: UIMainModule:UIMainModule has wrong number of arguments: 1, was expecting 0 \n"},
    {"return tolua.type(UIScriptDlgWnd:new())", "UIScriptDlgWnd"},
    // Other ZRScript rows, one each.
    {"return zs:initScriptSys() == zs", "true"},
    {"return zs:sendZRConsole('text') == zs and zs:sendZRConsole('text', 2) == zs", "true"},
    {"return zs:LuaPrintError('oops') == zs", "true"},
    {"return zs:luaCallInit(1, 'NoSuchInit') == zs and zs:luaCallInit(nil, 'NoSuchInit')", "false"},
    {"return zs:luaCallInit(nil, nil, 'NoSuchInit') == zs", "true"},
    {"return zs:SetBlockInfo('b', true, false, true, false, true, false) == zs", "true"},
    {"return zs:SetWindowInfo('b', 'w', 'p', 'c') == zs", "true"},
    {"return zs:BlockCall('b', 'f') == zs and zs:BlockCall('b', 'f', 'p') == zs", "true"},
    {"zs:Vs_SetDouble('d', 2.5) return zs:Vs_GetDouble('d')", "2.5"},
    {"zs:Vs_SetInt('h', 1) return tostring(zs:Vs_HasValue('h')) .. zs:Vs_GetType('h')", "trueint"},
    {"zs:Vs_SetInt('h', 1) zs:Vs_DelValue('h') return zs:Vs_HasValue('h')", "false"},
    {"zs:SetSoundOpen(true) return zs:IsSoundOpen()", "true"},
    {"return zs:ScreenShake(-1, 1, 2, 3) == zs", "true"},
    {"zs:SetAuxiliaryTips(1, 'tip') return type(zs:GetAuxiliaryTips(1))", "string"},
    {"return zs:DeleteMarker('m', 20000) == zs", "true"},
    {"return zs:WriteFileString('bindings_case.txt', 'x')", "true"},
    {"zs:WriteFile('bindings_case.txt', 'yz', 1) return zs:ReadFile('bindings_case.txt')", "xyz"},
    {"return tostring(zs:VerifyLegal('ab12')) .. tostring(zs:CheckString('abc', 10))", "truetrue"},
    {"return zs:GetTmStamp() <= zs:GetTmStamp(true)", "true"},
    {"return zs:TimeStampDelta2String(3725)", "01:02:05"},
    {"return type(zs:GetEngineVersion()) .. tostring(zs:haveZRConsole() ~= nil)", "stringtrue"},
    {"return zs:_clear_vec_cache() == zs", "true"},
    {"return '[' .. zs:GetBlockObjName('none') .. ']'", "[]"},
    {"return zs:GetScriptDlgById('7')", "nil"},
    {"return zs:SetListRender(nil, 'render') == zs", "true"},
    {"return zs:ClearNodeDisplay(nil) == zs and zs:ClearCombox(nil) == zs", "true"},
    {"return zs:AddComboxItem(nil, 'a', 'b') == zs", "true"},
    // The experimental tile-map module: a map from text, a bare layer; field
    // accessors read back what they wrote.
    {"local m = ccexp.TMXTiledMap:createWithXML('<map orientation=\"orthogonal\" width=\"2\" height=\"3\" "
     "tilewidth=\"4\" tileheight=\"5\"><properties><property name=\"p\" value=\"v\"/></properties></map>', '') "
     "return m:getMapSize().height .. ',' .. m:getTileSize().height .. ',' .. m:getProperty('p') .. ',' .. "
     "tostring(m:getLayer('x')) .. ',' .. tostring(m:getObjectGroup('g')) .. ',' .. #m:getObjectGroups() .. ',' .. "
     "m:getProperties().p .. ',' .. m:getMapOrientation()",
     "3,5,v,nil,nil,0,v,0"},
    {"local m = ccexp.TMXTiledMap:createWithXML('<map width=\"1\" height=\"1\" tilewidth=\"2\" tileheight=\"2\"/>', '') "
     "m:setMapSize({width = 7, height = 8}) m:setTileSize({width = 1, height = 2}) m:setMapOrientation(2) "
     "m:setProperties({a = 'b'}) m:setObjectGroups({}) return m:getMapSize().width .. ',' .. m:getTileSize().height .. "
     "',' .. m:getMapOrientation() .. ',' .. m:getProperty('a') .. ',' .. tostring(m:getPropertiesForGID(3))",
     "7,2,2,b,nil"},
    {"return tostring(ccexp.TMXTiledMap:create('none.tmx'))", "nil"},
    {"local l = ccexp.TMXLayer:new() l:setLayerName('n') l:setLayerOrientation(2) l:setLayerSize({width = 3, height = 4}) "
     "l:setMapTileSize({width = 6, height = 2}) l:setProperties({k = 'v'}) l:setTileSet(nil) local p = l:getPositionAt({x = 1, y = 0}) "
     "return l:getLayerName() .. ',' .. l:getLayerOrientation() .. ',' .. l:getLayerSize().height .. ',' .. "
     "l:getMapTileSize().width .. ',' .. l:getProperty('k') .. ',' .. l:getProperties().k .. ',' .. tostring(l:getTileSet()) .. "
     "',' .. p.x .. ',' .. p.y",
     "n,2,4,6,v,v,nil,9,5"},
    {"local l = ccexp.TMXLayer:new() l:setTileGID(1, {x = 0, y = 0}) l:setTileGID(1, {x = 0, y = 0}, 0) "
     "l:removeTileAt({x = 0, y = 0}) l:setupTiles() l:setupTileSprite(cc.Sprite:create(), {x = 0, y = 0}, 1) "
     "return tostring(l:getTileAt({x = 0, y = 0})) .. ',' .. tostring(ccexp.TMXLayer:create(nil, nil, nil))",
     "nil,nil"},
};

TEST_F(BindingsTest, WrapperCasesGiveTheConventionsTexts) {
    ValueSystem vs;
    auto* dead = new cocos2d::Node();
    stack->pushObject(dead, "cc.Node");
    lua_setglobal(L, "dead");
    dead->release();  // the script now holds a destroyed object
    auto* fresh = new cocos2d::Node();
    stack->pushObject(fresh, "cc.Node");
    lua_setglobal(L, "fresh");
    lua_pushnumber(L, static_cast<double>(reinterpret_cast<uintptr_t>(node)));
    lua_setglobal(L, "nodeAddress");
    std::vector<BindingsTestObject*> typed;
    for (const char* name : {"bag:ZRBag", "sceneObject:ZRSceneObject", "gameScene:ZRScene_Game", "director:cc.Director"}) {
        const std::string s(name);
        typed.push_back(new BindingsTestObject());
        stack->pushObject(typed.back(), s.substr(s.find(':') + 1).c_str());
        lua_setglobal(L, s.substr(0, s.find(':')).c_str());
    }
    zrtest::LogCapture log;
    for (const BindingCase& c : kBindingCases) EXPECT_EQ(call(c.code), c.expected) << c.code;
    // The nil objects were logged with their full name and stack index.
    EXPECT_TRUE(log.contains("Warning: ZRScript:ClearCombox argument 2 is invalid native object(nullptr)"));
    EXPECT_TRUE(log.contains("Warning: ZRScript:ZRScript argument 2 is invalid native object(nullptr)"));
    // The script never retained fresh: its autorelease was refused, and the
    // test gives back its own reference.
    EXPECT_TRUE(log.contains("Ref:autorelease refused: the script holds no reference of its own on this cc.Node"));
    drain();
    EXPECT_EQ(fresh->getReferenceCount(), 1u);
    fresh->release();
    for (BindingsTestObject* o : typed) o->release();
}

// A method that calls back into the script keeps its receiver alive for the
// call: the script's own release inside the callback takes effect when the
// call returns (the object is gone then, and not before). The script sees its
// own count only, and a call that fails gives its hold back. The script's
// reference is its own retain of a new object, taken before the frame's pool
// let go of the object.
struct ReceiverHeldCase {
    const char* setup;
    const char* code;
    const char* expected;
};
const ReceiverHeldCase kReceiverHeldCases[] = {
    {"am = cc.ActionManager:new() am:retain() return 1",
     "local ran = false "
     "am:addAction(cc.CallFunc:create(function() ran = true am:release() end), cc.Node:create(), false) "
     "am:update(0) return tostring(ran) .. tostring(pcall(am.getNumberOfRunningActions, am))",
     "truefalse"},
    {"ed = cc.EventDispatcher:new() ed:retain() return 1",
     "local got = 0 "
     "ed:addCustomEventListener('x', function() got = got + 1 ed:release() end) "
     "ed:dispatchCustomEvent('x') return got .. tostring(pcall(ed.isEnabled, ed))",
     "1false"},
    {"am = cc.ActionManager:new() am:retain() return 1",
     "local inside "
     "am:addAction(cc.CallFunc:create(function() inside = am:getReferenceCount() end), cc.Node:create(), false) "
     "am:update(0) local after = am:getReferenceCount() am:release() "
     "return inside .. after .. tostring(pcall(am.getNumberOfRunningActions, am))",
     "11false"},
    {"return 1", "local ok = pcall(n.setPositionX, n, 'x') return tostring(ok) .. n:getReferenceCount()", "false1"},
};
TEST_F(BindingsTest, ReceiverOutlivesTheScriptsReleaseInItsOwnCall) {
    for (const ReceiverHeldCase& c : kReceiverHeldCases) {
        ASSERT_EQ(call(c.setup), "1") << c.setup;
        drain();
        EXPECT_EQ(call(c.code), c.expected) << c.code;
        EXPECT_EQ(BindCallHolds(node), 0u);
    }
    EXPECT_EQ(node->getReferenceCount(), 1u);
}

// The node family's wrappers: values back, state changed, count texts.
TEST_F(BindingsTest, NodeFamilyCasesGiveRealResults) {
    nodecases::NodeCaseObjects objects(stack);
    zrtest::LogCapture log;
    for (const nodecases::NodeBindingCase& c : nodecases::kNodeBindingCases) EXPECT_EQ(call(c.code), c.expected) << c.code;
    // A nil child is no error: the warning names the method and the index.
    EXPECT_TRUE(log.contains("Warning: cc.Node:removeChild argument 2 is invalid native object(nullptr)"));
    EXPECT_TRUE(log.contains("Warning: cc.Scene:render argument 4 is invalid native object(nullptr)"));
    // The callback setters hand the node an empty callback: entering and
    // leaving never call the script's function.
    ASSERT_EQ(call("enterNode = cc.Node:create() enterNode:setOnEnterCallback(function() entered = true end) "
                   "enterNode:setOnExitCallback(function() entered = true end) return 1"),
              "1");
    lua_getglobal(L, "enterNode");
    auto* entering = dynamic_cast<cocos2d::Node*>(toluafix_to_object(L, -1));
    lua_settop(L, 0);
    ASSERT_NE(entering, nullptr);
    // A node that enters is counted as attached until it leaves.
    ASSERT_EQ(call("attachedBefore = cc.Node:getAttachedNodeCount() return 1"), "1");
    entering->onEnter();
    EXPECT_EQ(call("return cc.Node:getAttachedNodeCount() - attachedBefore"), "1");
    entering->onExit();
    EXPECT_EQ(call("return cc.Node:getAttachedNodeCount() - attachedBefore"), "0");
    EXPECT_EQ(call("return tostring(entered)"), "nil");
    // activate runs the item's callback while the item is enabled only.
    int activated = 0;
    auto* item = cocos2d::MenuItem::create([&activated](cocos2d::Ref*) { ++activated; });
    stack->pushObject(item, "cc.MenuItem");
    lua_setglobal(L, "clickItem");
    EXPECT_EQ(call("clickItem:activate() clickItem:setEnabled(false) return clickItem:activate() == clickItem"), "true");
    EXPECT_EQ(activated, 1);
    drain();
}

// The toolkit module on a real root with the demo package: values back, state
// changed, the conventions' texts, guarded rows' log lines.
TEST_F(BindingsTest, FairyguiCasesGiveRealResults) {
    fairyguicases::FairyguiCaseStage stage(L);
    ASSERT_TRUE(stage.ok);
    zrtest::LogCapture log;
    for (const fairyguicases::FairyguiBindingCase& c : fairyguicases::kFairyguiBindingCases)
        EXPECT_EQ(call(c.code), c.expected) << c.code;
    EXPECT_TRUE(log.contains("GUI-GComponet: 空指针！"));
    EXPECT_TRUE(log.contains("Warning: fairygui.GObject:setGroup argument 2 is invalid native object(nullptr)"));
    EXPECT_TRUE(log.contains("Warning: fairygui.DragDropManager:startDrag argument 2 is invalid native object(nullptr)"));
    EXPECT_TRUE(log.contains("GObject::getDispatchCustomEventHandle error,not find event: none"));
    EXPECT_TRUE(log.contains("Invaild url: "));
    drain();
}

// Lists, pools, loaders, clips, panes, bars, transitions and trees on the demo
// package, with director frames on a manual clock.
TEST_F(BindingsTest, FairyguiListCasesGiveRealResults) {
    zrtest::ManualClock clock;
    fairyguicases::FairyguiCaseStage stage(L);
    ASSERT_TRUE(stage.ok);
    fairyguilistcases::InstallFairyguiStep(L, &clock);
    zrtest::LogCapture log;
    for (const fairyguilistcases::FairyguiListCase& c : fairyguilistcases::kFairyguiListCases)
        EXPECT_EQ(call(c.code), c.expected) << c.code;
    EXPECT_TRUE(log.contains("FairyGUI: list item count 10001 cut to 10000"));
    EXPECT_TRUE(log.contains("Warning: fairygui.GTree:expandAll argument 2 is invalid native object(nullptr)"));
    // A nil pane leaves the bar on its own pane.
    lua_getglobal(L, "sbar");
    auto* bar = dynamic_cast<fairygui::GScrollBar*>(toluafix_to_object(L, -1));
    lua_getglobal(L, "sp");
    auto* pane = dynamic_cast<fairygui::ScrollPane*>(toluafix_to_object(L, -1));
    lua_settop(L, 0);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->getScrollPane(), pane);
    // A script's setHook leaves the label without the hook native code set.
    lua_getglobal(L, "t0");
    auto* transition = dynamic_cast<fairygui::Transition*>(toluafix_to_object(L, -1));
    lua_settop(L, 0);
    ASSERT_NE(transition, nullptr);
    int hooked = 0;
    transition->setHook("slide", [&hooked] { ++hooked; });
    EXPECT_EQ(call("t0:play() step(20, 0.1) return t0:isPlaying()"), "false");
    EXPECT_EQ(hooked, 1);
    EXPECT_EQ(call("t0:setHook('slide', function() end) t0:play() step(20, 0.1) return t0:isPlaying()"), "false");
    EXPECT_EQ(hooked, 1);
    // A context a dispatch pushed ends with the dispatch.
    {
        fairygui::EventContext context;
        tolua_pushusertype(L, &context, "fairygui.EventContext");
        lua_setglobal(L, "keptContext");
        EXPECT_EQ(call("return keptContext:getType()"), "0");
    }
    EXPECT_EQ(call("return keptContext:getType()"),
              "error: case:1: invalid arguments in function 'lua_cocos2dx_fairygui_EventContext_getType'");
    drain();
}

// Records what the toolkit asks of the event bridge.
class FairyguiRecordingProxy : public IEventToLuaProxy {
public:
    void dispatchEvent(const std::string& key, const local&) override { dispatched.push_back(key); }
    void removeEvent(const std::string& key) override { removed.push_back(key); }
    std::vector<std::string> dispatched, removed;
};

// The script additions that reach the event bridge and the block service.
TEST_F(BindingsTest, FairyguiEventBridgeAndBlockEvents) {
    fairyguicases::FairyguiCaseStage stage(L);
    ASSERT_TRUE(stage.ok);
    FairyguiRecordingProxy proxy;
    IEventToLuaProxy* saved = EventToLuaTrans::getInstance()->getTransProxyCall();
    EventToLuaTrans::getInstance()->setTransProxyCall(&proxy);
    // Lambda names: a second name for a code drops the first from the bridge.
    EXPECT_EQ(call("bo = keep(fairygui.GComponent:create()) return j(bo:setEventListenerCallName(13, 'l1', true), "
                   "bo:setEventListenerCallName(13, 'l2', true), bo:setEventListenerCallName(14, 'l3'))"),
              "true,true,true");
    ASSERT_EQ(proxy.removed, std::vector<std::string>{"l1"});
    EXPECT_EQ(call("return j(bo:removeEventListenerCallName(13), bo:removeEventListenerCallName(14))"), "true,true");
    EXPECT_EQ(proxy.removed, (std::vector<std::string>{"l1", "l2"}));
    EXPECT_EQ(call("bk = keep(fairygui.GController:new()) bk:setEventListenerCallName(0, 'c1', true) "
                   "return bk:setEventListenerCallName(0, 'c2', true)"),
              "true");
    EXPECT_EQ(proxy.removed.back(), "c1");
    // A custom event's old key leaves the bridge when a new one replaces it.
    EXPECT_EQ(call("bo:addLuaCustomEventName('ev', 'k1') bo:addLuaCustomEventName('ev', 'k2') bo:addLuaCustomEventName('', 'k3') "
                   "return bo:getDispatchCustomEventHandle('ev')"),
              "k2");
    EXPECT_EQ(proxy.removed.back(), "k1");

    // Block events: a missing global is logged, an erroring one reported.
    ZRBlock block;
    block.appDidFinishLaunch();
    std::vector<std::string> reported;
    fairygui::GObject::setBlockLuaErrorHook([&reported](const std::string& text) { reported.push_back(text); });
    zrtest::LogCapture log;
    EXPECT_EQ(call("function failing(name, obj) error('boom ' .. name .. ' ' .. tolua.type(obj)) end "
                   "function passing(name, obj) seen = name .. ' ' .. tostring(obj == bo) end "
                   "bo:RegisterBlockEvent('blk', 13, 'missingFn') bo:RegisterBlockEvent('blk', 13, 'failing') "
                   "bo:RegisterBlockEvent('blk', 13, 'passing') return 1"),
              "1");
    lua_getglobal(L, "bo");
    auto* bo = dynamic_cast<fairygui::GObject*>(toluafix_to_object(L, -1));
    lua_settop(L, 0);
    ASSERT_NE(bo, nullptr);
    bo->dispatchEvent(fairygui::UIEventType::Click);
    EXPECT_TRUE(log.contains("====================>GObject  Error : not global lua func: missingFn"));
    ASSERT_EQ(reported.size(), 1u);
    EXPECT_EQ(reported[0].rfind("模块运行 lua error: blk,", 0), 0u) << reported[0];
    EXPECT_NE(reported[0].find("boom blk fairygui.GComponent"), std::string::npos) << reported[0];
    EXPECT_EQ(call("return seen"), "blk true");
    // Cleared block callbacks are not called: registration only moves the mark.
    EXPECT_EQ(call("fairygui.GObject:setCallBackRegisterToBlock(nil, nil) bo:setFunctionName('f') bo:RegisterBlock() "
                   "bo:UnRegisterBlock() return bo:getFunctionName()"),
              "f");
    drain();
    EventToLuaTrans::getInstance()->setTransProxyCall(saved);
}

// The toolkit classes' names, in registration order, as the module's own
// lists give them, against what the manifest registers.
TEST(FairyguiNameLists, RowsFollowTheModuleLists) {
    const std::pair<const char*, const char*> lists[] = {
        {"fairygui.GObject",
         "new setGroup getSize getSortingOrder isGrayed getGroup treeNode setTextColorHex setRotation setPixelSnapping "
         "setTagString setScaleY setScaleX isPixelSnapping setDraggable setYMin getTag setXMin onStage getIcon UnRegisterBlock "
         "privateSetCustomEventReturnVal setPivot getAlpha setSkewX setSkewY setSize getTooltips startDrag isDraggable "
         "RegisterBlockEvent setTouchable RegisterBlock getFunctionName hitTest globalToLocal setSpriteFrameIcon "
         "constructFromResource setEventListenerCallGuid addDisplayLock getEventListenerCallGuid setCustomLua isTouchable "
         "getResourceURL makeFullScreen isPivotAsAnchor setIsLuaNew getPackageItem setPosition getAddressNumber getDragBounds "
         "setDragBounds setCustomData getSpriteFrameIcon isVisible getTagString getText getWidth displayObject getRotation "
         "setWidth setTooltips getXMin relations getSkewX getSkewY releaseDisplayLock getProp setGrayed getPosition getRoot "
         "getParent getCustomData setIcon isLuaNew addLuaCustomEventName setVisible getEventListenerCallName "
         "getDispatchCustomEventHandle setLuaEventName removeRelation setProp isLambdaEventListener setScale getX getY "
         "removeEventListenerCallName stopDrag getScaleY getScaleX getHeight getGear setSortingOrder setAlpha localToGlobal "
         "checkGearController transformRect setFunctionName removeFromParent setEventListenerCallName findParent getYMin "
         "getScale setX setY setTextColor setHeight center setText getCustomLua addRelation setTag getPivot create "
         "setCallBackRegisterToBlock getDraggingObject"},
        {"fairygui.GComponent",
         "new addChild getHitArea applyAllControllers getOpaque setChildrenRenderOrder setOpaque getViewWidth getTransitions "
         "getViewHeight ensureBoundsCorrect isAncestorOf getChildren getMask adjustRadioGroupDepth getController setApexIndex "
         "getTransition getFirstChildInView isChildInView setBoundsChangedFlag addChildAt removeChildAt getChild addController "
         "childSortingOrderChanged applyController getControllers setMask setChildIndex setViewWidth getChildById "
         "getChildIndex getControllerAt getSnappingPosition getChildAt getApexIndex getScrollPane getTransitionAt "
         "getChildInGroup removeController getChildByPath setChildIndexBefore setHitArea swapChildrenAt numChildren "
         "removeChild swapChildren childStateChanged setupOverflow getChildrenRenderOrder setViewHeight create"},
        {"fairygui.GRoot",
         "new closeAllWindows hideTooltips rootToWorld hasAnyPopup getTopWindow hidePopup closeAllExceptModals worldToRoot "
         "showPopup showTooltipsWin closeModalWait getInputProcessor getSoundVolumeScale togglePopup isSoundEnabled "
         "setSoundVolumeScale getTopWindowCanEscClose getTouchTarget hideWindowImmediately getModalLayer playSound "
         "getModalWaitingPane setSoundEnabled bringToFront hasModalWindow showModalWait isModalWaiting getTouchPosition "
         "getPoupPosition showWindow showTooltips hideWindow create getInstance"},
        {"fairygui.Window",
         "new getCloseButton getContentPane show setCanEscClose isTop hideImmediately toggleStatus hide setCanAutoClose "
         "toWindow isShowing Update closeModalWait initWindow setContentArea setDragArea setContentPane isModal "
         "isBringToFrontOnClick getCanAutoClose getContentArea setBringToFrontOnClick getFrame setModal getModalWaitingPane "
         "getDragArea bringToFront showModalWait getCanEscClose setCloseButton addUISource toggleShow create"},
    };
    size_t count = 0;
    const BindingManifestRow* rows = BindingManifestRows(&count);
    for (const auto& [type, names] : lists) {
        std::string got;
        for (size_t i = 0; i < count; ++i)
            if (std::string(rows[i].type) == type) got += (got.empty() ? "" : " ") + std::string(rows[i].luaName);
        EXPECT_EQ(got, names) << type;
    }
}

// Bases as scripts see them: a window and the root reach the component's and
// the object's functions; the controller and the object share no table.
TEST_F(BindingsTest, FairyguiBasesReachTheirFunctions) {
    fairyguicases::FairyguiCaseStage stage(L);
    ASSERT_TRUE(stage.ok);
    EXPECT_EQ(call("local w = fairygui.Window:create() local r = fairygui.GRoot:getInstance() "
                   "return j(w:numChildren(), w:getX(), r:numChildren() >= 0, type(r.getTopWindow), "
                   "type(fairygui.GController:new().getX), type(fairygui.GObject:create().numChildren), "
                   "type(fairygui.PopupMenu:new().getReferenceCount))"),
              "0,0,true,function,nil,nil,function");
}

// The engine object, the logic hub, the small services and the scenes.
TEST_F(BindingsTest, GameClassCasesGiveRealResults) {
    ValueSystem vs;
    gamecases::GameCaseObjects objects(stack, engineObject);
    zrtest::LogCapture log;
    for (const gamecases::GameBindingCase& c : gamecases::kGameBindingCases) EXPECT_EQ(call(c.code), c.expected) << c.code;
    for (const char* name : gamecases::kGameCountOnlyMethods)
        EXPECT_EQ(call(gamecases::GameCountOnlyCall(name)).find(std::string(name) + " has wrong number of arguments: 12"), 0u)
            << name;
    for (const char* method : gamecases::kMainScreenCountOnlyMethods)
        EXPECT_EQ(call(gamecases::MainScreenCountOnlyCall(method))
                      .find("UIMainModule:" + std::string(method) + " has wrong number of arguments: 12"),
                  0u)
            << method;
    for (const char* method : gamecases::kDialogCountOnlyMethods)
        EXPECT_EQ(call(gamecases::DialogCountOnlyCall(method))
                      .find("UIScriptDlgWnd:" + std::string(method) + " has wrong number of arguments: 13"),
                  0u)
            << method;
    EXPECT_TRUE(log.contains("Warning: UIScriptDlgWnd:SetItemBoxItem argument 3 is invalid native object(nullptr)"));
    EXPECT_TRUE(log.contains("Warning: ZRScene_Game:OnRecvPong argument 2 is invalid native object(nullptr)"));
    EXPECT_TRUE(log.contains("Warning: ZRScene_Game:IsValidActor argument 2 is invalid native object(nullptr)"));
    // The launch steps ran once a scene exists: a script's call only logs.
    engineObject->m_pCurrentScene.store(objects.scene());
    EXPECT_EQ(call("return tostring(ze:appDidFinishLaunch()) .. tostring(ze:sceneStart())"), "falsefalse");
    EXPECT_TRUE(log.contains("ZREngine:appDidFinishLaunch 已执行过，脚本的再次调用被忽略"));
    engineObject->m_pCurrentScene.store(nullptr);
    // The orderly shutdown runs once; the second call only logs.
    EXPECT_EQ(call("return ze:appWillTerminate() == ze"), "true");
    EXPECT_TRUE(engineObject->m_bShuttingDown.load());
    EXPECT_FALSE(log.contains("ZREngine:appWillTerminate 已执行过"));
    EXPECT_EQ(call("return ze:appWillTerminate() == ze"), "true");
    EXPECT_TRUE(log.contains("ZREngine:appWillTerminate 已执行过，脚本的再次调用被忽略"));
    drain();
}

// The script state closes only with the program: a script asking for it only
// logs, and the state, its globals and the bridge handlers stay in use.
TEST_F(BindingsTest, AScriptCannotCloseTheScriptState) {
    zrtest::LogCapture log;
    EventToLua::getInstance()->addEvent("kept", handler("tostring"));
    EXPECT_EQ(call("kept = 41 return zs:appWillTerminate() == zs"), "true");
    EXPECT_TRUE(log.contains("ZRScript:appWillTerminate 只在程序退出时执行，脚本的调用被忽略"));
    // A close put off until the frame would run here.
    cocos2d::Director::getInstance()->getScheduler()->update(0.0f);
    ASSERT_EQ(cocos2d::LuaEngine::peekInstance(), engine);
    EXPECT_EQ(call("return kept + 1"), "42");
    EXPECT_TRUE(EventToLua::getInstance()->hasEvent("kept"));
    EventToLua::getInstance()->clear();
}

// The script service's rows of the interface and data sides: defaults,
// overloads and count texts, with no host, main screen or scene.
TEST_F(BindingsTest, ScriptApiCasesGiveRealResults) {
    ValueSystem vs;
    zrtest::LogCapture log;
    for (const scriptapicases::ScriptApiCase& c : scriptapicases::kScriptApiCases) EXPECT_EQ(call(c.code), c.expected) << c.code;
    EXPECT_TRUE(log.contains("Warning: ZRScript:UpdateDice argument 2 is invalid native object(nullptr)"));
    EXPECT_TRUE(log.contains("Warning: ZRScript:ShowItemInfo argument 2 is invalid native object(nullptr)"));
    drain();
}

// What "new" makes is autoreleased, as a creator's result: the script holds
// no reference of its own (its release is refused), the object lives while
// the engine keeps it and goes with the pool when nothing does.
TEST_F(BindingsTest, NewObjectsAreAutoreleasedNotTheScripts) {
    zrtest::LogCapture log;
    for (const char* type : {"cc.Node", "cc.Sprite", "cc.SpriteFrame", "cc.Texture2D", "cc.LabelTTF", "cc.LabelBMFont"}) {
        const std::string t(type);
        ASSERT_EQ(call("made = " + t + ":new() kept = " + t + ":new() kept:retain() made:release() "
                       "return tolua.type(made) .. made:getReferenceCount() .. kept:getReferenceCount()"),
                  t + "12")
            << t;
        EXPECT_TRUE(log.contains("Ref:release refused: the script holds no reference of its own on this " + t)) << t;
        auto* kept = global<cocos2d::Ref>("kept");
        ASSERT_NE(kept, nullptr);
        EXPECT_EQ(toluafix_script_count(L, kept), 1u) << t;
        drain();
        EXPECT_EQ(call("return tostring(pcall(made.getReferenceCount, made)) .. kept:getReferenceCount()"), "false1")
            << t;
        EXPECT_EQ(call("kept:release() return pcall(kept.getReferenceCount, kept)"), "false") << t;
    }
}

// A logic hub made by a script: linked into the tree, kept while linked; its
// getters answer the container's services.
TEST_F(BindingsTest, ScriptMadeLogicHubAdoptsTheServices) {
    gamecases::GameCaseObjects objects(stack, engineObject);
    zrtest::LogCapture log;
    ASSERT_EQ(call("made = ZRLogic:new(nil) return tolua.type(made) .. tostring(made ~= zl) .. "
                   "tostring(made:getBag() == zl:getBag())"),
              "ZRLogictruetrue");
    EXPECT_TRUE(log.contains("Warning: ZRLogic:ZRLogic argument 2 is invalid native object(nullptr)"));
    lua_getglobal(L, "made");
    auto* made = dynamic_cast<ZRLogic*>(toluafix_to_object(L, -1));
    lua_settop(L, 0);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->getParent(), nullptr);
    EXPECT_EQ(objects.protection()->m_bag.getParent(), made);  // adopted
    drain();
    // Made with new, the pool's reference is gone; linked (it adopted the
    // services), it is kept: the script holds nothing of its own to give back.
    EXPECT_EQ(made->getReferenceCount(), 1u);
    EXPECT_FALSE(toluafix_script_release(L, made));
    EXPECT_EQ(made->getReferenceCount(), 1u);
    EXPECT_EQ(call("return made:getBag() == zl:getBag()"), "true");
    made->release();
    EXPECT_EQ(call("return select(2, pcall(made.getBag, made))"),
              "invalid arguments in function 'lua_ZR_ZRLogic_getBag'");
}

// The gameplay service tables: the edge cases of their rows, one call of
// every form, and what the calls left in the services.
// The game scene's frame time, from the manual clock.
class BindingsClockHost : public ItemHostFake {
public:
    explicit BindingsClockHost(zrtest::ManualClock& clock) : m_clock(clock) {}
    uint32_t GetFrameTime() override { return static_cast<uint32_t>(m_clock.nowMs()); }

private:
    zrtest::ManualClock& m_clock;
};

// The clock host installed for a case and the one before it put back, however the case ends.
struct ClockedItemHost {
    zrtest::ManualClock clock;
    BindingsClockHost host{clock};
    ItemHost* previous = &GetItemHost();
    ClockedItemHost() { SetItemHost(&host); }
    ~ClockedItemHost() { SetItemHost(previous); }
};

TEST_F(BindingsTest, ServiceTablesFollowTheirRows) {
    ValueSystem vs;
    ClockedItemHost items;
    zrtest::ManualClock& clock = items.clock;
    servicecases::ServiceCaseObjects services(stack);
    zrtest::LogCapture log;
    for (const servicecases::ServiceBindingCase& c : servicecases::kServiceBindingCases)
        EXPECT_EQ(call(c.code), c.expected) << c.code;
    // The limiter opens again 200 ms after it closed.
    ASSERT_EQ(call("oRank:SetRankMsgTkc(0) return oRank:RankTkc()"), "true");
    EXPECT_EQ(call("return oRank:RankTkc()"), "false");
    clock.advanceMs(199);
    EXPECT_EQ(call("return oRank:RankTkc()"), "false");
    clock.advanceMs(1);
    EXPECT_EQ(call("return oRank:RankTkc()"), "true");
    // The int64 setter stores the truncated number; the recycle marks go.
    ASSERT_EQ(call("return oPlayer:SetCreditPoint(2^40 + 0.5) == oPlayer"), "true");
    EXPECT_EQ(services.player->m_nCreditPoint, int64_t(1) << 40);
    ASSERT_EQ(call("return oBag:AddRecycleItemByStrGuid('4242') == oBag"), "true");
    EXPECT_FALSE(services.bag->m_recycleGuids.empty());
    ASSERT_EQ(call("return oBag:ClearRecycleGuid() == oBag"), "true");
    EXPECT_TRUE(services.bag->m_recycleGuids.empty());
    // Unconvertible object kinds: the warning names the method and the index.
    EXPECT_TRUE(log.contains("Warning: ZRBag:GetItemBagIndex argument 2 is invalid native object(nullptr)"));
    EXPECT_TRUE(log.contains("Warning: ZRShop:IsItemCanSell argument 2 is invalid native object(nullptr)"));
    // Server messages cannot come from scripts: the two methods only log.
    EXPECT_TRUE(log.contains("netMessage: scripts cannot pass a server message"));
    // The class table stands for the container's service; there is none here.
    EXPECT_EQ(call("return ZRBag:GetNumberMain()"),
              "error: case:1: invalid arguments in function 'lua_ZR_ZRBag_GetNumberMain'");
    drain();
}

// Records of a service that scripts cannot read reach them as nil whether the
// service found one or not: no pointer into the service's lists (the automatic
// skill list is rebuilt at every log-out) is left in a script's hands. The
// call itself is still made.
TEST_F(BindingsTest, ServiceRecordsReachScriptsAsNil) {
    ValueSystem vs;
    ClockedItemHost items;
    {
        servicecases::ServiceCaseObjects services(stack);
        vs.SetBool("CXX-技能-自动烈火", true, 0);
        AutoSkillEntry entry;
        entry.condition = [] { return true; };
        entry.optionName = "CXX-技能-自动烈火";
        services.settingsF12->autoSkills.push_back(entry);
        ASSERT_NE(services.settingsF12->AutoUseSkill(0), nullptr);  // the one entry is the pick
        ASSERT_NE(services.task->GetQuest(5, true), nullptr);
        QuestEntry record;
        record.m_nQuest = 12;
        services.task->m_vecRecords.push_back(record);
        ASSERT_NE(services.task->GetQuestRecord(12), nullptr);
        services.guild->m_vecTitleMembers.resize(1);
        services.guild->m_vecTitleMembers[0].szPlayerName[0] = 'T';
        ASSERT_NE(services.guild->GetTitleMember("T"), nullptr);
        // Every guild look-up finds its record here, so nil is the conversion's answer, not a miss.
        ZRGuild::GetLevelConfig(0).nExp = 1;
        ASSERT_NE(ZRGuild::GetGuild(0), nullptr);
        services.guild->m_vecApplyMembers.resize(1);
        ASSERT_NE(services.guild->GetApply(0), nullptr);
        services.guild->m_vecGuildList.resize(1);
        ASSERT_NE(services.guild->GetGuildInfo(0), nullptr);
        services.guild->m_vecMembers.resize(1);
        ASSERT_NE(services.guild->GetMember(0), nullptr);
        for (const char* found : {"oSettingsF12:AutoUseSkill(7)", "oTask:GetQuest(5)", "oTask:GetQuestRecord(12)",
                                  "oGuild:GetApply(0)", "oGuild:GetGuild(0)", "oGuild:GetGuildInfo(0)",
                                  "oGuild:GetMember(0)", "oGuild:GetTitleMember('T')", "oTask:GetQuest(6, true)"}) {
            const std::string code = std::string("local n = select('#', ") + found + ") return n .. type((" + found + "))";
            EXPECT_EQ(call(code), "1nil") << found;
        }
        EXPECT_NE(services.task->GetQuest(6), nullptr) << "the call is made: the quest template was created";
    }
    drain();
}

// The drawing classes' wrappers (layers, draw and clipping nodes, sprites,
// labels, menu items, tile maps).
TEST_F(BindingsTest, DrawingCasesGiveRealResults) {
    drawcases::DrawCaseObjects objects(stack);
    zrtest::LogCapture log;
    for (const nodecases::NodeBindingCase& c : drawcases::kDrawBindingCases) EXPECT_EQ(call(c.code), c.expected) << c.code;
    EXPECT_TRUE(log.contains("Warning: cc.MotionStreak:create argument 6 is invalid native object(nullptr)"));
    EXPECT_TRUE(log.contains("Warning: cc.ClippingNode:create argument 2 is invalid native object(nullptr)"));
    EXPECT_TRUE(log.contains("Warning: cc.LayerMultiplex:addLayer argument 2 is invalid native object(nullptr)"));
    drain();
}

// The rendering classes' wrappers (shader programs, their cache and states):
// the values the setters stored, by location and by name.
TEST_F(BindingsTest, RenderCasesGiveRealResults) {
    zrtest::LogCapture log;
    {
        rendercases::RenderCaseObjects objects(stack, writable.path() + "/");
        for (const nodecases::NodeBindingCase& c : rendercases::kRenderBindingCases)
            EXPECT_EQ(call(c.code), c.expected) << c.code;
        const cocos2d::GLProgramState* gs = objects.state();
        std::vector<float> v;
        ASSERT_TRUE(gs->getUniformValue(3, v));
        EXPECT_EQ(v, std::vector<float>{0.5f});
        ASSERT_TRUE(gs->getUniformValue("u_a", v));
        EXPECT_EQ(v, std::vector<float>{0.25f});
        // A name of digits is a location.
        ASSERT_TRUE(gs->getUniformValue(7, v));
        EXPECT_EQ(v, std::vector<float>{2.0f});
        EXPECT_FALSE(gs->getUniformValue("7", v));
        ASSERT_TRUE(gs->getUniformValue("u_i", v));
        EXPECT_EQ(v, std::vector<float>{9.0f});
        ASSERT_TRUE(gs->getUniformValue(5, v));
        EXPECT_EQ(v.size(), 16u);
        EXPECT_EQ(v[12], 9.0f);
        // The null arrays set nothing.
        EXPECT_FALSE(gs->getUniformValue(8, v));
        EXPECT_FALSE(gs->getUniformValue("u_arr", v));
        EXPECT_FALSE(gs->getAttributesApplied());
        EXPECT_EQ(gs->getAutoBinding("u_p"), "CC_Projection");
    }
    EXPECT_FALSE(std::filesystem::exists("/tmp/zr-image-out.png"));
    EXPECT_TRUE(log.contains("Warning: cc.GLProgramState:setUniformTexture argument 3 is invalid native object(nullptr)"));
    EXPECT_TRUE(log.contains("Warning: cc.GLProgramState:setUniformVec2v argument 4 is invalid native object(nullptr)"));
    EXPECT_TRUE(
        log.contains("Warning: cc.GLProgramState:getOrCreateWithGLProgramName argument 3 is invalid native object(nullptr)"));
    drain();
}

// The view's rows reach the view with the arguments the Lua forms give:
// the cursor's default hot spot, the icon list or one file, nil renderers.
TEST_F(BindingsTest, ViewRowsReachTheView) {
    zrtest::LogCapture log;
    rendercases::RenderCaseObjects objects(stack, writable.path() + "/");
    ASSERT_EQ(call("v = glViewSample() v:setCursor('hand.png') return 1"), "1");
    rendercases::RenderCaseView* view = objects.view();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->cursor, "hand.png");
    EXPECT_EQ(view->cursorHotspot.x, 0.0f);
    EXPECT_EQ(view->cursorHotspot.y, 1.0f);
    call("v:setCursor('arrow.png', {x = 0.5, y = 0.25})");
    EXPECT_EQ(view->cursor, "arrow.png");
    EXPECT_EQ(view->cursorHotspot.x, 0.5f);
    EXPECT_EQ(view->cursorHotspot.y, 0.25f);
    call("v:setIcon({'a.png', 'b.png'})");
    EXPECT_EQ(view->icons, (std::vector<std::string>{"a.png", "b.png"}));
    call("v:setIcon('c.png')");
    EXPECT_EQ(view->icons, (std::vector<std::string>{"c.png"}));
    call("v:setIMEKeyboardState(false) v:setCursorVisible(false)");
    EXPECT_FALSE(view->isTextInputEnabled());
    EXPECT_FALSE(view->isCursorVisible());
    call("v:endToLua()");
    EXPECT_EQ(view->ends, 1);
    call("v:setDesignResolutionSize(100, 50, 0) v:setFrameSize(200, 100)");
    EXPECT_EQ(view->getResolutionPolicy(), cocos2d::ResolutionPolicy::EXACT_FIT);
    EXPECT_EQ(view->getScaleX(), 2.0f);
    call("v:renderScene(cc.Scene:create(), nil) v:setVR(nil)");
    EXPECT_TRUE(log.contains("Warning: cc.GLView:renderScene argument 3 is invalid native object(nullptr)"));
    EXPECT_TRUE(log.contains("Warning: cc.GLView:setVR argument 2 is invalid native object(nullptr)"));
    EXPECT_EQ(view->getVR(), nullptr);
    drain();
}

// The action classes' wrappers: effects on nodes stepped by script-made
// managers, conversions, count texts, weak targets, grids and animations.
TEST_F(BindingsTest, ActionCasesGiveRealResults) {
    zrtest::LogCapture log;
    {
        actioncases::ActionCaseObjects objects(stack);
        for (const actioncases::ActionBindingCase& c : actioncases::kActionBindingCases)
            EXPECT_EQ(call(c.code), c.expected) << c.code;
        drain();
    }
    EXPECT_TRUE(log.contains("Warning: cc.Grid3D:create argument 3 is invalid native object(nullptr)"));
    EXPECT_TRUE(log.contains("Warning: cc.Sequence:initWithTwoActions argument 2 is invalid native object(nullptr)"));
    EXPECT_TRUE(log.contains("Warning: cc.CardinalSplineTo:initWithDuration argument 3 is invalid native object(nullptr)"));
}

// The widget module "ccui": registration counts, the widget library's values
// back through every table, the conventions' texts, the safe forms.
TEST_F(BindingsTest, CcuiCasesGiveRealResults) {
    ccuicases::CcuiCaseObjects objects(stack);
    zrtest::LogCapture log;
    for (const ccuicases::CcuiBindingCase& c : ccuicases::kCcuiBindingCases) EXPECT_EQ(call(c.code), c.expected) << c.code;
    EXPECT_TRUE(log.contains("Warning: ccui.Widget:hitTest argument 4 is invalid native object(nullptr)"));
    EXPECT_TRUE(log.contains("Warning: ccui.Helper:seekWidgetByName argument 2 is invalid native object(nullptr)"));
    EXPECT_TRUE(log.contains("Warning: ccui.LayoutComponent:bindLayoutComponent argument 2 is invalid native object(nullptr)"));
    EXPECT_TRUE(log.contains("Warning: ccui.ListView:pushBackCustomItem argument 2 is invalid native object(nullptr)"));
    drain();
}

// The text widgets of "ccui": labels, the text field, the edit box and its
// script handler, rich text and its elements; the edge texts and safe forms.
TEST_F(BindingsTest, CcuiTextCasesGiveRealResults) {
    ccuicases::CcuiCaseObjects objects(stack);
    ccuitextcases::CcuiTextCaseObjects textObjects(stack);
    zrtest::LogCapture log;
    for (const ccuitextcases::CcuiTextCase& c : ccuitextcases::kCcuiTextCases) EXPECT_EQ(call(c.code), c.expected) << c.code;
    EXPECT_TRUE(log.contains("Warning: ccui.EditBox:create argument 3 is invalid native object(nullptr)"));
    EXPECT_TRUE(log.contains("Warning: ccui.RichText:removeElement argument 2 is invalid native object(nullptr)"));
    EXPECT_TRUE(log.contains("Warning: ccui.RichElementCustomNode:create argument 5 is invalid native object(nullptr)"));
    EXPECT_TRUE(log.contains("TextAtlas: cells of 0 x 8 refused"));
    EXPECT_TRUE(log.contains("RichText: link not opened"));
    // The password texts never reach the log.
    for (const std::string& line : log.lines()) EXPECT_EQ(line.find("pw1"), std::string::npos) << line;
    drain();
}

// The engine services' wrappers: values back, files changed, count texts, and
// the confinement of script file operations.
TEST_F(BindingsTest, EngineServiceCasesGiveRealResults) {
    zrtest::LogCapture log;
    {
        enginecases::EngineServiceCaseFiles files(stack, writable.path() + "/");
        for (const enginecases::EngineServiceCase& c : enginecases::kEngineServiceCases)
            EXPECT_EQ(call(c.code), c.expected) << c.code;
        enginecases::EngineServiceFileState::WaitForFileTasks();
        // The asynchronous forms did their work; nothing reached the outside.
        EXPECT_TRUE(writable.exists("made2"));
        EXPECT_EQ(writable.read("async.txt"), "later");
        EXPECT_EQ(writable.read("r4.txt"), "one");
        EXPECT_TRUE(writable.exists("w2.plist") && writable.exists("v2.plist"));
        EXPECT_EQ(files.outside().read("secret.txt"), "secret");
        EXPECT_FALSE(files.outside().exists("x.txt") || files.outside().exists("z.bin") ||
                     files.outside().exists("moved.txt") || files.outside().exists("new"));
    }
    EXPECT_TRUE(log.contains("Warning: cc.FileUtils:listFilesRecursively argument 3 is invalid native object(nullptr)"));
    EXPECT_TRUE(log.contains("AsyncTaskPool: a script may not destroy the shared pool"));
    EXPECT_TRUE(log.contains("FileUtils: a script may not change"));
    EXPECT_TRUE(log.contains("FileUtils: a script may not read"));
    EXPECT_TRUE(log.contains("FileUtils: a script may not widen the file roots"));
    EXPECT_TRUE(log.contains("FileUtils: a script may not destroy the file utilities"));
}

// The director, the console, the script component and the render texture.
TEST_F(BindingsTest, EngineCoreCasesGiveRealResults) {
    zrtest::LogCapture log;
    {
        enginecore::EngineCoreCaseObjects objects(stack);
        for (const enginecore::EngineCoreCase& c : enginecore::kEngineCoreCases) EXPECT_EQ(call(c.code), c.expected) << c.code;
        drain();
    }
    EXPECT_TRUE(log.contains("Director: mainLoop inside a frame is ignored"));
    EXPECT_TRUE(log.contains("Director: drawScene inside a frame is ignored"));
    EXPECT_TRUE(log.contains("Director: restart inside a frame is ignored"));
    EXPECT_TRUE(log.contains("Director: a null scheduler is refused"));
    EXPECT_TRUE(log.contains("Director: matrix stack 0 keeps its base matrix"));
    EXPECT_TRUE(log.contains("Director: matrix stack 0 is full"));
    EXPECT_TRUE(log.contains("Director: 100000 projection stacks refused (1 to 16)"));
    EXPECT_TRUE(log.contains("Director: load of an unknown matrix stack (1, 5)"));
    EXPECT_TRUE(log.contains("Warning: cc.Director:pushScene argument 2 is invalid native object(nullptr)"));
    EXPECT_TRUE(log.contains("Console: bind address 10.1.2.3 refused: the console listens on loopback only"));
    EXPECT_TRUE(log.contains("Console: descriptor 0 was not opened by the console; refused"));
    EXPECT_TRUE(log.contains("five.lua should return a table, or the script component can not work currectly"));
    EXPECT_TRUE(log.contains("RenderTexture: refused file name ../x.png"));
    EXPECT_TRUE(log.contains("RenderTexture: only PNG files are written (format 2 refused)"));
    EXPECT_TRUE(writable.exists("b.png") && writable.exists("c.png") && writable.exists("g.png"));
}

// The events, the listeners and the dispatcher.
TEST_F(BindingsTest, EventCasesGiveRealResults) {
    zrtest::LogCapture log;
    {
        eventcases::EventCaseObjects objects(stack);
        for (const eventcases::EventBindingCase& c : eventcases::kEventBindingCases) EXPECT_EQ(call(c.code), c.expected) << c.code;
        drain();
        EXPECT_TRUE(log.contains("Warning: cc.EventDispatcher:addEventListenerWithFixedPriority argument 2 is invalid native object(nullptr)"));
        EXPECT_TRUE(log.contains("Warning: cc.EventDispatcher:removeEventListenersForTarget argument 2 is invalid native object(nullptr)"));
        EXPECT_TRUE(log.contains("Warning: cc.EventFocus:EventFocus argument 3 is invalid native object(nullptr)"));
        // The nil controller is warned about once in each of the two trials.
        log.clear();
        EXPECT_EQ(call("return cc.EventController:new(1, nil, 5):getKeyCode()"), "5");
        EXPECT_EQ(log.count("Warning: cc.EventController:EventController argument 3 is invalid native object(nullptr)"), 2u);
        drain();
    }
}

// Every manifest row is its generated function in its class table, and every
// wrapper is reached by a case above.
TEST_F(BindingsTest, EveryManifestRowIsRegisteredAndReached) {
    ValueSystem vs;
    auto* dead = new cocos2d::Node();
    stack->pushObject(dead, "cc.Node");
    lua_setglobal(L, "dead");
    dead->release();
    auto* fresh = new cocos2d::Node();
    stack->pushObject(fresh, "cc.Node");
    lua_setglobal(L, "fresh");
    for (const BindingCase& c : kBindingCases) call(c.code);
    {
        fairyguicases::FairyguiCaseStage stage(L);
        ASSERT_TRUE(stage.ok);
        for (const fairyguicases::FairyguiBindingCase& c : fairyguicases::kFairyguiBindingCases) call(c.code);
    }
    drain();
    {
        zrtest::ManualClock clock;
        fairyguicases::FairyguiCaseStage stage(L);
        ASSERT_TRUE(stage.ok);
        fairyguilistcases::InstallFairyguiStep(L, &clock);
        for (const fairyguilistcases::FairyguiListCase& c : fairyguilistcases::kFairyguiListCases) call(c.code);
    }
    drain();
    {
        fairyguicases::FairyguiCaseStage stage(L);
        for (const fairyguicases::FairyguiBindingCase& c : fairyguiwidgetcases::kFairyguiWidgetCases) call(c.code);
    }
    drain();
    {
        nodecases::NodeCaseObjects objects(stack);
        for (const nodecases::NodeBindingCase& c : nodecases::kNodeBindingCases) call(c.code);
        drain();
    }
    {
        gamecases::GameCaseObjects objects(stack, engineObject);
        for (const gamecases::GameBindingCase& c : gamecases::kGameBindingCases) call(c.code);
        for (const char* name : gamecases::kGameCountOnlyMethods) call(gamecases::GameCountOnlyCall(name));
        for (const char* method : gamecases::kMainScreenCountOnlyMethods) call(gamecases::MainScreenCountOnlyCall(method));
        for (const char* method : gamecases::kDialogCountOnlyMethods) call(gamecases::DialogCountOnlyCall(method));
        servicecases::ServiceCaseObjects services(stack);
        for (const servicecases::ServiceBindingCase& c : servicecases::kServiceBindingCases) call(c.code);
        drain();
    }
    for (const scriptapicases::ScriptApiCase& c : scriptapicases::kScriptApiCases) call(c.code);
    drain();
    {
        drawcases::DrawCaseObjects objects(stack);
        for (const nodecases::NodeBindingCase& c : drawcases::kDrawBindingCases) call(c.code);
        drain();
    }
    {
        enginecases::EngineServiceCaseFiles files(stack, writable.path() + "/");
        for (const enginecases::EngineServiceCase& c : enginecases::kEngineServiceCases) call(c.code);
    }
    {
        enginecore::EngineCoreCaseObjects objects(stack);
        for (const enginecore::EngineCoreCase& c : enginecore::kEngineCoreCases) call(c.code);
        drain();
    }
    drain();
    {
        rendercases::RenderCaseObjects objects(stack, writable.path() + "/");
        for (const nodecases::NodeBindingCase& c : rendercases::kRenderBindingCases) call(c.code);
        drain();
    }
    {
        actioncases::ActionCaseObjects objects(stack);
        for (const actioncases::ActionBindingCase& c : actioncases::kActionBindingCases) call(c.code);
        drain();
    }
    {
        ccuicases::CcuiCaseObjects objects(stack);
        for (const ccuicases::CcuiBindingCase& c : ccuicases::kCcuiBindingCases) call(c.code);
        for (const ccuicases::CcuiBindingCase& c : ccuicases::kCcuiControlCases) call(c.code);
        ccuitextcases::CcuiTextCaseObjects textObjects(stack);
        for (const ccuitextcases::CcuiTextCase& c : ccuitextcases::kCcuiTextCases) call(c.code);
        drain();
    }
    {
        eventcases::EventCaseObjects objects(stack);
        for (const eventcases::EventBindingCase& c : eventcases::kEventBindingCases) call(c.code);
        drain();
    }
    size_t count = 0;
    const BindingManifestRow* rows = BindingManifestRows(&count);
    ASSERT_GT(count, 0u);
    for (size_t i = 0; i < count; ++i) {
        const BindingManifestRow& r = rows[i];
        // The class table: cc.X, fairygui.X, or a global (Ref is the game's
        // table of cc.Ref).
        std::string table = r.type;
        if (std::string(r.module) == "game" && table == "cc.Ref") table = "Ref";
        const std::string code = "return " + table + "." + r.luaName;
        ASSERT_EQ(luaL_dostring(L, code.c_str()), 0) << code;
        if (!r.replaced) EXPECT_EQ(lua_tocfunction(L, -1), r.function) << code;
        // A row the hand-written extensions set again is reached through them, or not at all.
        const bool overridden = r.replaced && lua_tocfunction(L, -1) != r.function;
        lua_settop(L, 0);
        if (!r.ends && !overridden) EXPECT_GT(r.info->hits, 0u) << r.wrapper << " is reached by no case";
    }
    fresh->release();  // the script's autorelease of it was refused
}

namespace {

std::vector<std::string> CcModuleWords(const char* text) {
    std::vector<std::string> words;
    std::istringstream in(text);
    for (std::string w; in >> w;) words.push_back(w);
    std::sort(words.begin(), words.end());
    return words;
}

}  // namespace

// The whole "cc" module against its class list: every class in registration
// order, each with its count of names (and the names themselves where the
// list gives them: "static:" for statics, "new" for the constructor), the
// module's totals by kind.
TEST(CcModuleNames, EveryClassRegistersItsNamesInOrder) {
    size_t count = 0;
    const BindingManifestRow* rows = BindingManifestRows(&count);
    std::map<std::string, std::vector<std::string>> byType;
    std::vector<std::string> order;
    for (size_t i = 0; i < count; ++i) {
        if (std::string(rows[i].module) != "cc") continue;
        const std::string kind = rows[i].kind;
        auto& names = byType[rows[i].type];
        if (names.empty()) order.push_back(rows[i].type);
        names.push_back(kind == "static" ? "static:" + std::string(rows[i].luaName) : std::string(rows[i].luaName));
    }
    int names = 0, statics = 0, news = 0;
    size_t at = 0;
    for (const ccmodule::CcModuleClass& c : ccmodule::kCcModuleClasses) {
        const auto it = byType.find(c.type);
        if (it == byType.end()) {
            if (c.methods == 0) continue;  // type only: an empty class table
            ADD_FAILURE() << c.type << " registers none of its " << c.methods << " names";
            continue;
        }
        ASSERT_LT(at, order.size());
        EXPECT_EQ(order[at++], c.type) << "out of registration order";
        EXPECT_EQ(static_cast<int>(it->second.size()), c.methods) << c.type;
        if (c.names != nullptr) {
            std::vector<std::string> got = it->second;
            std::sort(got.begin(), got.end());
            EXPECT_EQ(got, CcModuleWords(c.names)) << c.type;
        }
        for (const std::string& w : it->second) {
            ++names;
            statics += w.rfind("static:", 0) == 0;
            news += w == "new";
        }
    }
    EXPECT_EQ(at, order.size()) << "classes the list does not have";
    EXPECT_EQ(names, ccmodule::kCcModuleNames);
    EXPECT_EQ(statics, ccmodule::kCcModuleStatics);
    EXPECT_EQ(news, ccmodule::kCcModuleNews);
    EXPECT_EQ(names - statics - news, ccmodule::kCcModuleMembers);
    EXPECT_EQ(std::size(ccmodule::kCcModuleClasses), 268u);
}

// The types the event dispatch pushes from classes the module does not list have
// their tables, under the node's.
TEST_F(BindingsTest, TypesTheDispatchPushesHaveTheirTables) {
    EXPECT_EQ(call("local t = {} for _, c in ipairs({cc.TableView, cc.TableViewCell, ccs.Armature, ccs.Bone}) do "
                   "t[#t + 1] = tostring(getmetatable(c) == cc.Node) end return table.concat(t, ',')"),
              "true,true,true,true");
}

// Each class table of "cc" exists under its short name and inherits from its
// base only; a class with no base reaches no other class's table.
TEST_F(BindingsTest, CcModuleClassesHaveTheirBases) {
    for (const ccmodule::CcModuleClass& c : ccmodule::kCcModuleClasses) {
        const std::string type = c.type;
        const std::string base = c.base;
        const std::string code =
            base.empty() ? "local m = getmetatable(" + type + ") for _, t in pairs(cc) do if m == t then return 'based' end end "
                           "return type(" + type + ")"
                         : "return type(" + type + ") .. tostring(getmetatable(" + type + ") == " + base + ")";
        EXPECT_EQ(call(code), base.empty() ? "table" : "tabletrue") << type;
    }
}

// Registration: type-only classes, bases, the two maps, a second state.
TEST_F(BindingsTest, ModuleRegistrationsKeepOrderBasesAndMaps) {
    auto* object = new BindingsTestObject();
    const char* const kTypes[] = {"cc.Hide", "cc.EaseBounceIn", "cc.Director", "cc.Sprite", "ZRBag", "UIMainModule"};
    for (const char* type : kTypes) {
        stack->pushObject(object, type);
        lua_setglobal(L, (std::string("o_") + (std::strchr(type, '.') ? std::strchr(type, '.') + 1 : type)).c_str());
        // One object: each push reuses its user data, so drop it between types.
        toluafix_remove_object(L, object->_luaID);
        object->_luaID = 0;
    }
    struct Pass {
        const char* global;
        const char* type;
        bool passes;
    };
    const Pass passes[] = {
        {"o_Hide", "cc.ActionInstant", true},     {"o_Hide", "cc.FiniteTimeAction", true},
        {"o_EaseBounceIn", "cc.EaseBounce", false}, {"o_EaseBounceIn", "cc.ActionEase", true},
        {"o_Director", "cc.Ref", false},           {"o_Sprite", "cc.Node", true},
        {"o_Sprite", "cc.Ref", true},              {"o_ZRBag", "ZRService", true},
        {"o_UIMainModule", "fairygui.UIEventDispatcher", true}, {"o_ZRBag", "cc.Ref", false},
    };
    for (const Pass& p : passes) {
        lua_getglobal(L, p.global);
        ASSERT_TRUE(lua_isuserdata(L, -1)) << p.global;
        EXPECT_EQ(LuaArgIsUsertype(L, -1, p.type, false), p.passes) << p.global << " as " << p.type;
        lua_settop(L, 0);
    }
    object->release();
    // The type-only classes have tables without methods (only the binding
    // library's own entries).
    EXPECT_EQ(call("local n = 0 for _, t in ipairs({cc.ActionInstant, cc.TiledGrid3DAction, cc.EaseBounce}) do "
                   "for k in pairs(t) do if not tostring(k):match('^__') and k ~= 'tolua_ubox' then n = n + 1 end end end "
                   "return n"),
              "0");
    EXPECT_EQ(call("return type(cc.EaseBounce) .. type(cc.EventAcceleration) .. type(cc.EventListenerController)"),
              "tabletabletable");
    // Both maps; the short-name map survives a second state, the class-name map
    // is emptied and filled again.
    ASSERT_NE(LuaTypeByShortName("Node"), nullptr);
    EXPECT_STREQ(LuaTypeByShortName("Node"), "cc.Node");
    EXPECT_STREQ(LuaTypeByShortName("Ref"), "cc.Ref");
    EXPECT_STREQ(LuaTypeByShortName("ZRBag"), "ZRBag");
    EXPECT_STREQ(LuaTypeByShortName("GList"), "fairygui.GList");
    EXPECT_EQ(LuaTypeNameMap().at(typeid(ZRScript).name()), "ZRScript");
    EXPECT_EQ(LuaTypeNameMap().at(typeid(EventToLua).name()), "EventToLua");
    delete engine;
    engine = cocos2d::LuaEngine::getInstance();
    stack = engine->getLuaStack();
    L = stack->getLuaState();
    EXPECT_STREQ(LuaTypeByShortName("Node"), "cc.Node");
    EXPECT_EQ(LuaTypeNameMap().at(typeid(ZRScript).name()), "ZRScript");
    stack->pushObject(&script, "ZRScript");
    lua_setglobal(L, "zs");
    EXPECT_EQ(call("return zs:BitBand(7, 5)"), "5");
}

// Results of types that no module registers: a non-null pointer is a user data
// without methods, null is nil; object lists skip foreign elements.
TEST_F(BindingsTest, OpaqueResultsAndObjectLists) {
    int thing = 0;
    BindPushOpaque(L, &thing, "ZRBase");
    EXPECT_TRUE(lua_isuserdata(L, -1));
    lua_setglobal(L, "base");
    EXPECT_EQ(call("return base.GetName"), "nil");
    BindPushOpaque(L, nullptr, "ZRBase");
    EXPECT_TRUE(lua_isnil(L, -1));
    lua_settop(L, 0);

    auto* other = new cocos2d::Node();
    stack->pushObject(other, "cc.Node");
    lua_setglobal(L, "other");
    ASSERT_EQ(luaL_dostring(L, "return {n, 5, 'x', zs, other, {}}"), 0);
    BindRefList list;
    ASSERT_TRUE(BindArgRefArray(L, -1, "cc.Node", &list));
    ASSERT_EQ(list.items.size(), 2u);
    EXPECT_EQ(list.items[0], node);
    EXPECT_EQ(list.items[1], other);
    EXPECT_EQ(node->getReferenceCount(), 2u);  // retained for the call
    lua_settop(L, 0);
    std::vector<cocos2d::Ref*> out{nullptr, other, new BindingsTestObject(), node};
    cocos2d::Ref* unregistered = out[2];
    PushRefVectorToLua(L, out);
    lua_setglobal(L, "pushed");
    EXPECT_EQ(call("return #pushed .. tostring(pushed[1] == other) .. tostring(pushed[2] == n)"), "2truetrue");
    unregistered->release();
    DestroyRefVector(list.items);
    EXPECT_TRUE(list.items.empty());
    EXPECT_EQ(node->getReferenceCount(), 1u);
    lua_pushnumber(L, 0);
    EXPECT_FALSE(BindArgRefArray(L, -1, "cc.Node", &list));
    lua_settop(L, 0);
    other->release();
}

// An exception thrown by an operation becomes a script error at the wrapper.
int BindingsTestThrowingBody(lua_State*) { throw std::runtime_error("operation failed"); }
int BindingsTestThrowingWrapper(lua_State* L) {
    static BindInfo info = {"cc.Test:throws", "lua_cocos2dx_Test_throws", kBindCountMember, 0, 0};
    return BindRun(L, &info, BindingsTestThrowingBody);
}

// Any other thrown value too; a script error raised inside the operation (a callback
// that fails) still reaches the script as that error.
struct BindingsTestPlainThrown {
    int code;
};
int BindingsTestThrowingPlainBody(lua_State*) { throw BindingsTestPlainThrown{7}; }
int BindingsTestThrowingIntBody(lua_State*) { throw 42; }
int BindingsTestCallingBody(lua_State* L) {
    lua_pushvalue(L, 1);
    lua_call(L, 0, 0);
    lua_pushstring(L, "returned");
    return 1;
}
int BindingsTestThrowingPlainWrapper(lua_State* L) {
    static BindInfo info = {"cc.Test:throwsPlain", "lua_cocos2dx_Test_throwsPlain", kBindCountMember, 0, 0};
    return BindRun(L, &info, BindingsTestThrowingPlainBody);
}
int BindingsTestThrowingIntWrapper(lua_State* L) {
    static BindInfo info = {"cc.Test:throwsInt", "lua_cocos2dx_Test_throwsInt", kBindCountMember, 0, 0};
    return BindRun(L, &info, BindingsTestThrowingIntBody);
}
int BindingsTestCallingWrapper(lua_State* L) {
    static BindInfo info = {"cc.Test:calls", "lua_cocos2dx_Test_calls", kBindCountMember, 0, 0};
    return BindRun(L, &info, BindingsTestCallingBody);
}

TEST_F(BindingsTest, ExceptionsBecomeScriptErrors) {
    lua_register(L, "throws", BindingsTestThrowingWrapper);
    lua_register(L, "throwsPlain", BindingsTestThrowingPlainWrapper);
    lua_register(L, "throwsInt", BindingsTestThrowingIntWrapper);
    lua_register(L, "calls", BindingsTestCallingWrapper);
    EXPECT_EQ(call("return throws()"), "error: operation failed");
    EXPECT_EQ(call("return pcall(throws)"), "false");
    EXPECT_EQ(call("return throwsPlain()"), "error: cc.Test:throwsPlain failed with an exception");
    EXPECT_EQ(call("local ok, e = pcall(throwsInt) return tostring(ok) .. ' ' .. e"),
              "false cc.Test:throwsInt failed with an exception");
    EXPECT_EQ(call("return calls(function() error('from the callback', 0) end)"), "error: from the callback");
    EXPECT_EQ(call("return calls(function() end)"), "returned");
}

// ---- the sweep ----

// A sample Lua value for an argument word of the manifest's forms.
std::string BindingsSweepSample(const std::string& word) {
    static const char* const kNumbers[] = {"integer", "unsigned", "uint16", "byte", "ssize", "int64", "number", "pointer"};
    for (const char* n : kNumbers)
        if (word == n) return "1";
    if (word == "boolean") return "true";
    if (word == "string" || word == "cstring") return "'s'";
    if (word == "Mat4") return "{1,0,0,0, 0,1,0,0, 0,0,1,0, 0,0,0,1}";
    if (word == "string array") return "{'a'}";
    if (word == "int array") return "{1}";
    if (word == "function" || word == "callback") return "function() end";
    if (word.rfind("array of ", 0) == 0) return "{}";
    if (word == "unread" || word == "unconvertible" || word.find('.') != std::string::npos || word.rfind("ZR", 0) == 0 ||
        word.rfind("UI", 0) == 0 || word == "EventToLua" || word == "CGameItem")
        return "nil";
    // Every table word reads the fields it knows from this table.
    return "{x=1, y=2, z=3, w=4, width=5, height=6, r=7, g=8, b=9, a=10, src=1, dst=0}";
}

// "(a,b=)|(c)" -> forms of argument words (defaults marked by a trailing '=').
std::vector<std::vector<std::string>> BindingsSweepForms(const std::string& text) {
    std::vector<std::vector<std::string>> forms;
    size_t i = 0;
    while ((i = text.find('(', i)) != std::string::npos) {
        const size_t e = text.find(')', i);
        std::vector<std::string> words;
        std::stringstream in(text.substr(i + 1, e - i - 1));
        std::string w;
        while (std::getline(in, w, ','))
            if (!w.empty()) words.push_back(w);
        forms.push_back(words);
        i = e;
    }
    return forms;
}

// True when the class table's entry is no longer the generated function.
bool BindingsSweepOverridden(lua_State* L, const std::string& table, const BindingManifestRow& r) {
    const std::string code = "return " + table + "." + r.luaName;
    if (luaL_dostring(L, code.c_str()) != 0) {
        lua_settop(L, 0);
        return false;
    }
    const bool overridden = lua_tocfunction(L, -1) != r.function;
    lua_settop(L, 0);
    return overridden;
}

// Every form of every row with sample values (objects nil), with one argument
// too many, on a foreign and on a destroyed receiver: the only errors are the
// count text and the invalid-arguments text of that very wrapper.
// Hubs the sweep's rows make with "new": held by the test and shut down at its
// end, as the program's shutdown lets its tree go (a hub holds itself while it
// links the services it adopted).
std::vector<ZRLogic*> g_sweepHubs;
LogicHubHooks SweepHubHooks(bool recording) {
    LogicHubHooks hooks;
    hooks.cast = [](cocos2d::Ref* object) -> ZRLogic* { return dynamic_cast<ZRLogic*>(object); };
    hooks.make = recording ? +[](ZRService* parent) -> ZRLogic* {
        auto* hub = new ZRLogic(parent);
        hub->retain();
        g_sweepHubs.push_back(hub);
        return hub;
    }
                           : +[](ZRService* parent) -> ZRLogic* { return new ZRLogic(parent); };
    hooks.runtimeName = typeid(ZRLogic).name();
    return hooks;
}

TEST_F(BindingsTest, SweepRaisesOnlyTheConventionsTexts) {
    ValueSystem vs;
    SetLogicHubHooks(SweepHubHooks(true));
    enginecases::EngineServiceFileState fileState(L);  // the file rows change paths and lookups
    rendercases::RenderSweepState renderSweep(L);  // rendering receivers; the image rows turn class-wide switches on
    // Receivers of cc.Ref rows: a node of their own each (release and
    // autorelease are among the rows).
    std::vector<cocos2d::Node*> kept;
    lua_pushlightuserdata(L, &kept);
    lua_pushcclosure(L, [](lua_State* S) -> int {
        auto* nodes = static_cast<std::vector<cocos2d::Node*>*>(lua_touserdata(S, lua_upvalueindex(1)));
        auto* fresh = new cocos2d::Node();
        fresh->retain();
        nodes->push_back(fresh);
        cocos2d::LuaEngine::getInstance()->getLuaStack()->pushObject(fresh, "cc.Node");
        return 1;
    }, 1);
    lua_setglobal(L, "freshNode");
    auto* dead = new cocos2d::Node();
    stack->pushObject(dead, "cc.Node");
    lua_setglobal(L, "dead");
    dead->release();
    // Toolkit receivers: a new object of the row's class each.
    fairyguicases::FairyguiCaseStage stage(L);
    ASSERT_TRUE(stage.ok);
    gamecases::GameCaseObjects gameObjects(stack, engineObject);

    // The gameplay services: one of each class (oBag, oGuild, ...).
    servicecases::ServiceCaseObjects services(stack);
    actioncases::ActionCaseObjects actionObjects(stack);
    ccuitextcases::CcuiTextCaseObjects textObjects(stack);  // boxPath for the edit box receiver

    size_t count = 0;
    const BindingManifestRow* rows = BindingManifestRows(&count);
    int calls = 0;
    for (size_t i = 0; i < count; ++i) {
        const BindingManifestRow& r = rows[i];
        if (r.ends || std::string(r.forms).empty()) continue;
        const std::string kind = r.kind;
        std::string table = r.type;
        if (std::string(r.module) == "game" && table == "cc.Ref") table = "Ref";
        // Rows the hand-written extensions set again follow their own texts.
        if (r.replaced && BindingsSweepOverridden(L, table, r)) continue;
        std::string receiver = table;
        if (kind == "member") {
            if (table == "cc.Ref" || table == "Ref")
                receiver = "freshNode()";
            else if (table == "ZRScript")
                receiver = "zs";
            else if (table == "EventToLua")
                receiver = "EventToLua:getInstance()";
            else if (table.rfind("fairygui.", 0) == 0)
                receiver = "fgSample('" + table.substr(9) + "')";
            else if (table == "ZREngine" || table == "ZRLogic" || table == "ZRAdjustAbility" || table == "ZRBox" ||
                     table == "ZRChatLua" || table == "ZRFlag")
                receiver = table;  // the client's own instance
            else if (table == "ZRChat")
                receiver = "chat";
            else if (servicecases::IsServiceTable(table))
                receiver = "o" + table.substr(2);
            else if (const char* sample = drawcases::DrawSweepReceiver(table))
                receiver = sample;
            else if (*enginecases::EngineServiceSweepReceiver(table) != '\0')
                receiver = enginecases::EngineServiceSweepReceiver(table);
            else if (const char* render = rendercases::RenderSweepReceiver(table))
                receiver = render;
            else if (*actioncases::ActionSweepReceiver(table) != '\0')
                receiver = actioncases::ActionSweepReceiver(table);
            else if (const char* widget = ccuicases::CcuiSweepReceiver(table))
                receiver = widget;
            else if (const char* event = eventcases::EventSweepReceiver(table))
                receiver = event;
            else if (const char* text = ccuitextcases::CcuiTextSweepReceiver(table))
                receiver = text;
            else
                continue;  // a class without a sample object yet; the scenes' sample calls would
                           // leave the game, open addresses and connections: their cases are by hand
        }
        const std::string count_text = std::string("case:1: ") + r.info->fullName + " has wrong number of arguments: ";
        const std::string invalid = std::string("case:1: invalid arguments in function '") + r.info->wrapperName + "'";
        size_t most = 0;
        for (const auto& form : BindingsSweepForms(r.forms)) {
            most = std::max(most, form.size());
            std::string args;
            for (size_t k = 0; k < form.size(); ++k) {
                std::string w = form[k];
                if (!w.empty() && w.back() == '=') w.pop_back();
                args += (k ? ", " : "") + BindingsSweepSample(w);
            }
            const std::string code = "local r = " + receiver + " return r:" + r.luaName + "(" + args + ") ~= false";
            const std::string out = call(code);
            ++calls;
            if (out.rfind("error: ", 0) == 0)
                EXPECT_TRUE(out.find(count_text) == 7 || out.find(invalid) == 7) << code << " -> " << out;
        }
        std::string tooMany;
        for (size_t k = 0; k <= most; ++k) tooMany += (k ? ", " : "") + std::string("nil");
        const std::string code = "local r = " + receiver + " return r:" + r.luaName + "(" + tooMany + ")";
        EXPECT_EQ(call(code).find("error: " + count_text), 0u) << code;
        if (kind == "member") {
            const std::string foreign = "return " + table + "." + r.luaName + "(5)";
            const std::string got = call(foreign);
            // Guarded and receiver-less rows of the toolkit give their neutral
            // result instead.
            if (table == "fairygui.GComponent" || table == "fairygui.GRoot")
                EXPECT_TRUE(got == "error: " + invalid || got.rfind("error: ", 0) != 0 || got.find(count_text) == 7)
                    << foreign << " -> " << got;
            else
                EXPECT_EQ(got, "error: " + invalid) << foreign;
            if (table == "cc.Ref" || table == "Ref") {
                const std::string gone = "return dead:" + std::string(r.luaName) + "()";
                EXPECT_EQ(call(gone), "error: " + invalid) << gone;
            }
        }
    }
    EXPECT_GT(calls, 40);
    // What the rows made with "new" is the script's: given back as a closing
    // state would.
    toluafix_release_script_references(L);
    SetLogicHubHooks(SweepHubHooks(false));
    for (ZRLogic* hub : g_sweepHubs) {
        hub->appWillTerminate();
        hub->release();
    }
    g_sweepHubs.clear();
    drain();
    for (cocos2d::Node* n : kept) {
        while (n->getReferenceCount() > 1) n->release();
        n->release();
    }
    drain();
}

// ---- the generator ----

std::string BindingsTestRun(const std::string& command) {
    std::string out;
    FILE* p = popen((command + " 2>&1").c_str(), "r");
    if (p == nullptr) return "popen failed";
    char buffer[512];
    while (fgets(buffer, sizeof buffer, p) != nullptr) out += buffer;
    const int status = pclose(p);
    return (status == 0 ? "ok: " : "fail: ") + out;
}

std::string BindingsTestRead(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void BindingsTestWrite(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
}

TEST(BindgenTest, SameTablesGiveTheSameBytes) {
    zrtest::TempDir dir;
    std::string command = std::string(ZR_BINDGEN) + " ";
    std::string modules;
    // The build's module list (a table may name a class of a later module).
    for (const char* m : {"cc", "fairygui", "game", "eventtolua", "ccui"}) modules += std::string(" ") + ZR_BINDING_TABLES + "/" + m;
    ASSERT_EQ(BindingsTestRun(command + dir.path() + "/a" + modules).substr(0, 3), "ok:");
    ASSERT_EQ(BindingsTestRun(command + dir.path() + "/b" + modules).substr(0, 3), "ok:");
    for (const char* f : {"bindings_generated.h", "bindings_manifest.txt", "bindings_manifest.cpp", "cc_module.cpp",
                          "game_module.cpp", "cc/Ref.cpp", "game/ZRScript.cpp", "eventtolua/EventToLua.cpp"}) {
        const std::string a = BindingsTestRead(dir.path() + "/a/" + f);
        EXPECT_FALSE(a.empty()) << f;
        EXPECT_EQ(a, BindingsTestRead(dir.path() + "/b/" + f)) << f;
    }
}

TEST(BindgenTest, BadTablesAreRefusedWithFileAndLine) {
    struct Bad {
        const char* list;   // module.lst
        const char* table;  // X.tbl (empty: none)
        const char* message;
    };
    const char* const kList = "module m\nwrapper lua_m_\nfunction register_all_m\nclass m.A -\nclass m.B m.A\n";
    const Bad bads[] = {
        {"module m\nwrapper lua_m_\nfunction register_all_m\nclass m.B m.A\nclass m.A -\n", "",
         "module.lst:4: base 'm.A' is not registered earlier"},
        {"module m\nwrapper lua_m_\nfunction register_all_m\nclass m.A -\nclass m.A -\n", "",
         "module.lst:5: duplicate name 'm.A'"},
        {"module m\nwrapper lua_m_\nfunction register_all_m\nclasss m.A -\n", "", "module.lst:4: unknown word 'classs'"},
        {kList, "class m.A\nnative int\n\nmember f\n  form integr -> self\n", "A.tbl:5: unknown word 'integr'"},
        {kList, "class m.A\nnative int\nmember f\n  form -> self\nmember f\n  form -> self\n",
         "A.tbl:5: duplicate name 'f'"},
        {kList, "class m.A\nnative int\nmember f\n  form integer -> self\n  form number -> self\n",
         "A.tbl:5: indistinguishable forms of one count"},
        {kList, "class m.A\nnative int\nmember f\n  form integer -> self\n  form integer -> boolean\n",
         "A.tbl:5: indistinguishable forms of one count"},
        {kList, "class m.A\nnative int\nmember f\n  form integer = 1, string -> self\n",
         "A.tbl:4: an argument without default follows a default"},
        {kList, "class m.A\nnative int\nmember f\n  form integer\n", "A.tbl:4: missing '-> result'"},
        {kList, "class m.A\nnative int\nmember f\n  form m.C -> self\n", "A.tbl:4: unknown word 'm.C'"},
        {kList, "class m.A\nnative int\nmember f\n  form -> self | call f\n", "A.tbl:4: unknown word 'call'"},
        {kList, "class m.A\nnative int\nmember f\n  form string, unconvertible = 0 -> self\n",
         "A.tbl:4: no default for 'unconvertible'"},
    };
    for (const Bad& b : bads) {
        zrtest::TempDir dir;
        const std::string module = dir.path() + "/m";
        std::filesystem::create_directories(module);
        BindingsTestWrite(module + "/module.lst", b.list);
        if (*b.table) BindingsTestWrite(module + "/A.tbl", b.table);
        const std::string out = BindingsTestRun(std::string(ZR_BINDGEN) + " " + dir.path() + "/out " + module);
        EXPECT_EQ(out.rfind("fail: ", 0), 0u) << b.message << " / " << out;
        EXPECT_NE(out.find(module + "/" + b.message), std::string::npos) << out;
    }
}

}  // namespace
