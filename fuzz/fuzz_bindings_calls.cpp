// Calls of the generated script bindings with arbitrary arguments: the bytes
// pick a row of the manifest (every registered module: engine, toolkit, game,
// event bridge), a receiver (a sample object of the class, nil, an object of
// another class, a destroyed object, a "new"-made object of the class or of
// the component class, the class table)
// and up to six arguments (nil, NaN, huge numbers, strings, tables, objects),
// each call under pcall. Script errors are expected; crashes and sanitizer
// reports are not.
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "bindings/BindingModules.h"
#include "bindings_generated.h"
#include "core/ZREngine.h"
#include "engine/CCAutoreleasePool.h"
#include "engine/CCDirector.h"
#include "engine/CCEventDispatcher.h"
#include "engine/CCFileUtils.h"
#include "engine/CCGLView.h"
#include "engine/CCNode.h"
#include "engine/CCScene.h"
#include "fairygui/DragDropManager.h"
#include "fairygui/GComponent.h"
#include "fairygui/GRoot.h"
#include "lua.hpp"
#include "script/LuaEngine.h"
#include "script/ZRScript.h"
#include "ui/ZRUIRoot.h"

namespace {

// Lua side: class tables by their type name, a sample object per class.
const char kBindingsFuzzPrelude[] = R"(
function fzTable(path)
  if path == 'cc.Ref' and fzGame then return Ref end
  local t = _G
  for part in string.gmatch(path, '[^.]+') do
    if type(t) ~= 'table' then return nil end
    t = t[part]
  end
  return t
end
function fzSample(path)
  local t = fzTable(path)
  if type(t) ~= 'table' then return nil end
  if path == 'fairygui.GRoot' then return fairygui.GRoot:getInstance() end
  if path == 'ZRScript' then return fzScript end
  -- Panes and transitions are made for an owner component.
  if path == 'fairygui.ScrollPane' or path == 'fairygui.Transition' then
    return t:new(fairygui.GComponent:create())
  end
  for _, maker in ipairs({'create', 'getInstance', 'new'}) do
    if rawget(t, maker) then
      local ok, v = pcall(t[maker], t)
      if ok and v ~= nil then return v end
    end
  end
  return nil
end
-- A toolkit object made by its class's bare constructor (no init), or nil.
-- The functions of a table of plain functions (sorted, so a byte picks the
-- same one); the binding library's own metamethods ("__gc", ".call") are not
-- functions of the bindings.
function fzFunctions(path)
  local t = fzTable(path)
  local names = {}
  if type(t) ~= 'table' then return names end
  for k, v in pairs(t) do
    if type(k) == 'string' and type(v) == 'function' and string.sub(k, 1, 1) ~= '.' and string.sub(k, 1, 2) ~= '__' then names[#names + 1] = k end
  end
  table.sort(names)
  return names
end
-- A node made by a call stays on the running scene for one frame.
function fzStage(v)
  if tolua.type(v) ~= 'cc.GLNode' and tolua.type(v) ~= 'cc.LabelTTF' then return end
  local scene = cc.Director:getInstance():getRunningScene()
  if not scene then return end
  scene:addChild(v)
  if tolua.type(v) == 'cc.GLNode' then
    v:registerScriptDrawHandler(function(t, f) gl.clearColor(1, 0, 0, 1) gl.clear(0x4000) cc.DrawPrimitives.drawLine({x = 0, y = 0}, {x = 9, y = 9}) end)
  end
  cc.Director:getInstance():mainLoop(1 / 60)
  v:removeFromParent()
end
fzKm = {kmGLPushMatrix = kmGLPushMatrix, kmGLPopMatrix = kmGLPopMatrix, kmGLTranslatef = kmGLTranslatef,
        kmGLLoadMatrix = kmGLLoadMatrix, cast = tolua and tolua.cast}
-- Sequences one call cannot make, their values kept from one call to the next.
-- A namespace of a property set that the script lets go before it uses the namespace.
function fzPropertiesSequence(file, id, pick)
  local set = cc.Properties:createNonRefCounted(file)
  if not set then return end
  local child
  if pick % 2 == 0 then child = set:getNamespace(id, pick % 3 == 0, pick % 5 ~= 0) else child = set:getNextNamespace() end
  set = nil
  collectgarbage() collectgarbage()
  if not child then return end
  local grand = child:getNextNamespace()
  child:getString(id) child:getId() child:getNextProperty() child:getNamespace() child:exists(id) child:getFloat(id)
  child = nil
  collectgarbage() collectgarbage()
  if grand then grand:getString() grand:getNamespace(id) grand:rewind() end
end
-- A pixel store setting, then the pixel transfers of the given size, inside a draw handler.
function fzPixelSequence(pname, value, w, h, format, kind, n)
  local scene = cc.Director:getInstance():getRunningScene()
  if not scene then return end
  local node = cc.GLNode:create()
  node:registerScriptDrawHandler(function()
    gl.pixelStorei(pname, value)
    pcall(gl.readPixels, 0, 0, w, h, format, kind, n)
    local t = {}
    for i = 1, math.min(n, 64) do t[i] = i end
    pcall(gl._texImage2D, 0x0DE1, 0, format, w, h, 0, format, kind, math.min(n, 64), t)
    pcall(gl._texSubImage2D, 0x0DE1, 0, 0, 0, w, h, format, kind, math.min(n, 64))
    gl.pixelStorei(pname, (pname == 0x0D05 or pname == 0x0CF5) and 4 or 0)
  end)
  scene:addChild(node)
  cc.Director:getInstance():mainLoop(1 / 60)
  node:removeFromParent()
end
function fzBare(path)
  if string.sub(path, 1, 9) ~= 'fairygui.' then return nil end
  local t = fzTable(path)
  if type(t) ~= 'table' or not rawget(t, 'new') then return nil end
  local ok, v = pcall(t.new, t)
  return ok and v or nil
end
)";

// One instance serves all inputs. The interpreter in L outlives each input, so globals a script
// call changes are still changed for the next one.
struct BindingsFuzzState {
    lua_State* L = nullptr;
    const BindingManifestRow* rows = nullptr;
    size_t count = 0;
};

// The static's initialiser runs the whole set-up on the first call, and later calls return the
// same state. Script globals such as fzScript and fzDeadNode are set before any input is decoded.
BindingsFuzzState& BindingsFuzzSetUp() {
    static BindingsFuzzState state = [] {
        BindingsFuzzState s;
        // Script file writes stay in a folder of this process's own (a run beside
        // it, of another clone, writes its own inputs).
        const std::filesystem::path dir =
            std::filesystem::temp_directory_path() / ("zr-fuzz-bindings-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        // The closing slash is needed because BindingsFuzzSequence appends its file name directly
        // to the writable path.
        cocos2d::FileUtils::getInstance()->setWritablePath(dir.string() + "/");
        InstallBindingModules();
        // Static, like the engine below, because g_pEngine and the global fzScript keep pointing
        // at them for all later inputs.
        static ZRScript script;
        static ZREngine* engine = new ZREngine();
        engine->m_pScript = &script;
        g_pEngine = engine;
        cocos2d::LuaStack* stack = cocos2d::LuaEngine::getInstance()->getLuaStack();
        s.L = stack->getLuaState();
        // A GL context, so that the "gl" table and the draw primitives reach
        // the driver (none without a video driver: they then call nothing).
        // The fuzzer's own reference stays reachable here: a script may give
        // the director another view, which drops only the director's.
        static cocos2d::GLViewImpl* view =
            cocos2d::GLViewImpl::createWithRect("zr-fuzz", cocos2d::Rect(0.0f, 0.0f, 64.0f, 64.0f), 1.0f);
        if (view != nullptr) {
            view->retain();
            view->setDesignResolutionSize(64, 64, cocos2d::ResolutionPolicy::EXACT_FIT);
            cocos2d::Director::getInstance()->setOpenGLView(view);
        }
        cocos2d::Scene* scene = cocos2d::Scene::create();
        // Keeps the scene alive on a reference of the harness's own, even after the pool is
        // cleared below or a script makes the director run another scene.
        scene->retain();
        cocos2d::Director::getInstance()->runWithScene(scene);
        if (fairygui::GRoot* root = ZRUIRoot::create(scene)) root->retain();
        stack->pushObject(&script, "ZRScript");
        lua_setglobal(s.L, "fzScript");
        // Destroyed objects: script values whose objects are gone.
        auto* deadNode = new cocos2d::Node();
        stack->pushObject(deadNode, "cc.Node");
        lua_setglobal(s.L, "fzDeadNode");
        // new left the only counted reference here, so this release destroys the node while the
        // global fzDeadNode still names it.
        deadNode->release();
        fairygui::GComponent* deadComponent = fairygui::GComponent::create();
        // create leaves its reference to the autorelease pool. The retain holds the component
        // while it is pushed, the release gives that back, and clearing the pool then destroys it,
        // leaving fzDeadComponent without an object.
        deadComponent->retain();
        stack->pushObject(deadComponent, "fairygui.GComponent");
        lua_setglobal(s.L, "fzDeadComponent");
        deadComponent->release();
        cocos2d::PoolManager::getInstance()->getCurrentPool()->clear();
        // The prelude defines the fz functions that the push and call helpers look up by name. A
        // load error is printed, and the settop after it drops the message.
        if (luaL_dostring(s.L, kBindingsFuzzPrelude) != 0) std::fprintf(stderr, "prelude: %s\n", lua_tostring(s.L, -1));
        lua_settop(s.L, 0);
        // The manifest reports its row count through the pointer. The entry point returns early on
        // a count of zero, before anything takes a remainder by it.
        s.rows = BindingManifestRows(&s.count);
        return s;
    }();
    return state;
}

// Hands out the input one byte at a time without copying it, so a reader must not outlive the
// fuzzer's call.
class BindingsFuzzBytes {
public:
    BindingsFuzzBytes(const uint8_t* data, size_t size) : _data(data), _size(size) {}
    // Past the end it yields 0 and stays put, so a short input still decodes fully. The missing
    // choices become 0, which for BindingsFuzzPushArg means nil.
    uint8_t next() { return _at < _size ? _data[_at++] : 0; }
    bool more() const { return _at < _size; }

private:
    const uint8_t* _data;
    size_t _size;
    size_t _at = 0;
};

// Leaves exactly one value on the stack in every case: the sample, nil from fzSample, or a nil
// that replaces the error message. Callers count arguments by stack height and rely on this.
void BindingsFuzzPushSample(lua_State* L, const char* type) {
    lua_getglobal(L, "fzSample");
    lua_pushstring(L, type);
    if (lua_pcall(L, 1, 1, 0) != 0) {
        lua_pop(L, 1);
        lua_pushnil(L);
    }
}

// An object of some registered class other than the row's own.
void BindingsFuzzPushOther(lua_State* L, const BindingsFuzzState& s, uint8_t pick) {
    // Multiplying by 131 spreads a single byte over a manifest longer than 256 rows. With 1000
    // rows, pick 2 gives row 262 and pick 10 gives 1310 % 1000 = 310.
    const BindingManifestRow& r = s.rows[(pick * 131u) % s.count];
    BindingsFuzzPushSample(L, r.type);
}

// A bare-constructed object of some registered class.
void BindingsFuzzPushBare(lua_State* L, const char* type) {
    // Pushes one value like BindingsFuzzPushSample. fzBare answers nil for a type outside
    // fairygui, without its own new, or whose constructor raises an error.
    lua_getglobal(L, "fzBare");
    lua_pushstring(L, type);
    if (lua_pcall(L, 1, 1, 0) != 0) {
        lua_pop(L, 1);
        lua_pushnil(L);
    }
}

// Pushes exactly one value whatever the kind byte says; several kinds read further bytes for their
// value. The default case catches only 19, so a kind byte of 40 (40 % 21 = 19) gives an empty
// function.
void BindingsFuzzPushArg(lua_State* L, const BindingsFuzzState& s, BindingsFuzzBytes& in) {
    const uint8_t kind = in.next();
    switch (kind % 21) {
        case 0: lua_pushnil(L); break;
        case 1: lua_pushnumber(L, std::nan("")); break;
        // The product overflows a double and becomes infinity; the next case gives the negative
        // one.
        case 2: lua_pushnumber(L, 1e308 * 10); break;
        case 3: lua_pushnumber(L, -1e308 * 10); break;
        // Just above the largest signed 64-bit integer, about 9.22e18, so a binding that converts
        // to a 64-bit integer gets a value out of range.
        case 4: lua_pushnumber(L, 9.3e18); break;
        // One below the smallest signed 32-bit integer.
        case 5: lua_pushnumber(L, -2147483649.0); break;
        case 6: lua_pushnumber(L, static_cast<int8_t>(in.next())); break;
        // Dividing a 32-bit integer by 256 gives fractions as well as large values: 384 becomes
        // 1.5, and the range is about -8388608 to 8388608.
        case 7: lua_pushnumber(L, static_cast<double>(static_cast<int32_t>(in.next() << 24 | in.next() << 16 | in.next() << 8 | in.next())) / 256.0); break;
        case 8: lua_pushboolean(L, in.next() & 1); break;
        case 9: lua_pushstring(L, ""); break;
        case 10: lua_pushstring(L, "ui://Demo/Main"); break;
        case 11: {
            std::string text;
            const uint8_t n = in.next() % 24;
            for (uint8_t i = 0; i < n && in.more(); ++i) text += static_cast<char>(in.next());
            // Pushed with its length because the bytes may contain zeros, which would cut a C
            // string short. The text has at most 23 bytes, fewer when the input ends first.
            lua_pushlstring(L, text.data(), text.size());
            break;
        }
        case 12: lua_newtable(L); break;
        case 13:
            // A table with the field names of points, sizes, rectangles and colours at once, so
            // whichever fields a converter reads hold a huge, infinite, NaN or out-of-range
            // number.
            luaL_dostring(L, "return {x = 1e300, y = -1e300, width = 0/0, height = 1/0, r = 300, g = -5, b = 1e9, a = 0/0}");
            break;
        case 14: luaL_dostring(L, "return {1, 'a', {2, {3}}, x = {y = {}}, [5] = true}"); break;
        case 15: BindingsFuzzPushOther(L, s, in.next()); break;
        case 16: lua_getglobal(L, (in.next() & 1) ? "fzDeadNode" : "fzDeadComponent"); break;
        case 17: luaL_dostring(L, "return fairygui.GObject:new()"); break;
        case 18: luaL_dostring(L, "return fairygui.GComponent:create()"); break;
        case 20: BindingsFuzzPushBare(L, s.rows[(in.next() * 131u) % s.count].type); break;
        default: luaL_dostring(L, "return function() end"); break;
    }
}

// ---- hand-written methods (not in the manifest): handler-taking methods get
// handlers, some of which raise errors; a frame then runs the scheduler and
// the dispatcher so that the stored handlers are called.
struct BindingsFuzzManualRow {
    // Dotted path, resolved from the global table by fzTable at each call.
    const char* type;
    const char* name;
};
// Rows are picked by index and the row count is part of the modulus, so adding, removing or moving
// a row changes which method a saved input reaches. A row whose class or method is not registered
// simply ends the call.
const BindingsFuzzManualRow kBindingsFuzzManualRows[] = {
    {"cc.Node", "registerScriptHandler"}, {"cc.Node", "unregisterScriptHandler"},
    {"cc.Node", "scheduleUpdateWithPriorityLua"}, {"cc.Node", "unscheduleUpdate"}, {"cc.Node", "getPosition"},
    {"cc.Node", "setContentSize"}, {"cc.Node", "setAnchorPoint"}, {"cc.Node", "enumerateChildren"},
    {"cc.Layer", "registerScriptTouchHandler"}, {"cc.Layer", "unregisterScriptTouchHandler"},
    {"cc.Layer", "registerScriptKeypadHandler"}, {"cc.Layer", "unregisterScriptKeypadHandler"},
    {"cc.Layer", "registerScriptAccelerateHandler"}, {"cc.Layer", "unregisterScriptAccelerateHandler"},
    {"cc.Layer", "setTouchEnabled"}, {"cc.Layer", "isTouchEnabled"}, {"cc.Layer", "setTouchMode"},
    {"cc.Layer", "getTouchMode"}, {"cc.Layer", "setSwallowsTouches"}, {"cc.Layer", "isSwallowsTouches"},
    {"cc.Layer", "setKeyboardEnabled"}, {"cc.Layer", "isKeyboardEnabled"}, {"cc.Layer", "setAccelerometerEnabled"},
    {"cc.Layer", "isAccelerometerEnabled"}, {"cc.Layer", "setAccelerometerInterval"},
    {"cc.MenuItem", "registerScriptTapHandler"}, {"cc.MenuItem", "unregisterScriptTapHandler"}, {"cc.MenuItem", "activate"},
    {"cc.Menu", "create"}, {"cc.Menu", "alignItemsInRows"}, {"cc.Menu", "alignItemsInColumns"},
    {"cc.Scheduler", "scheduleScriptFunc"}, {"cc.Scheduler", "unscheduleScriptEntry"}, {"cc.CallFunc", "create"},
    {"cc.Sequence", "create"}, {"cc.Spawn", "create"}, {"cc.LayerMultiplex", "create"}, {"cc.MenuItemImage", "create"},
    {"cc.MenuItemLabel", "create"}, {"cc.MenuItemFont", "create"}, {"cc.MenuItemSprite", "create"},
    {"cc.MenuItemToggle", "create"}, {"cc.Sprite", "create"}, {"cc.Label", "createWithTTF"},
    {"cc.AutoPolygon", "generatePolygon"}, {"cc.Properties", "createNonRefCounted"}, {"cc.LayerColor", "setBlendFunc"},
    {"cc.DrawNode", "setBlendFunc"}, {"cc.Sprite", "setBlendFunc"}, {"cc.EventListenerKeyboard", "create"},
    {"cc.EventListenerKeyboard", "registerScriptHandler"}, {"cc.EventListenerKeyboard", "clone"},
    {"cc.EventListenerTouchOneByOne", "registerScriptHandler"}, {"cc.EventListenerTouchOneByOne", "clone"},
    {"cc.EventListenerTouchAllAtOnce", "registerScriptHandler"}, {"cc.EventListenerTouchAllAtOnce", "clone"},
    {"cc.EventListenerMouse", "registerScriptHandler"}, {"cc.EventListenerMouse", "clone"},
    {"cc.EventListenerCustom", "create"}, {"cc.EventListenerAcceleration", "create"},
    {"cc.EventDispatcher", "addCustomEventListener"}, {"cc.TextureCache", "addImageAsync"},
    {"cc.Node", "setAdditionalTransform"}, {"cc.Node", "setRotationQuat"}, {"cc.BezierBy", "create"},
    {"cc.BezierTo", "create"}, {"cc.CatmullRomBy", "create"}, {"cc.CatmullRomTo", "create"},
    {"cc.CardinalSplineBy", "create"}, {"cc.DrawNode", "drawPoly"}, {"cc.DrawNode", "drawPoints"},
    {"cc.DrawNode", "drawCardinalSpline"}, {"cc.DrawNode", "drawCatmullRom"}, {"cc.DrawNode", "drawPolygon"},
    {"cc.Sprite", "initWithPolygon"}, {"cc.Sprite", "setPolygonInfo"}, {"cc.ParticleSystem", "setBlendFunc"},
    {"cc.ParticleBatchNode", "setBlendFunc"}, {"cc.GLProgram", "create"}, {"cc.GLProgram", "getProgram"},
    {"cc.GLProgram", "setUniformLocationF32"}, {"cc.GLProgram", "getUniform"}, {"cc.GLProgram", "getVertexAttrib"},
    {"cc.GLProgram", "setUniformLocationWithMatrix4fv"}, {"cc.GLProgram", "setUniformLocationWith3iv"},
    {"cc.GLProgramState", "setVertexAttribPointer"}, {"cc.Console", "send"}, {"cc.Console", "addCommand"},
    {"cc.Camera", "unproject"}, {"cc.OrbitCamera", "sphericalRadius"}, {"cc.ActionCamera", "reverse"},
    {"cc.GridAction", "reverse"}, {"cc.GLView", "getAllTouches"},
};
constexpr size_t kBindingsFuzzManualCount = sizeof(kBindingsFuzzManualRows) / sizeof(kBindingsFuzzManualRows[0]);

// Tables of plain functions and classes of the drawing and old-script
// bindings; the byte after the pick chooses the function. GLNode draw
// handlers run in the frame of each call.
const char* const kBindingsFuzzPlainTables[] = {"gl", "cc.DrawPrimitives", "cc.GLNode", "CCArray", "CCString",
                                                "CCPoint", "CCRect", "CCSize", "cc.LabelTTF", "cc.LabelBMFont", "fzKm"};
// BindingsFuzzPlainCall takes its index modulo this count, so a new table name needs no other
// change. The last entry, fzKm, is built by the prelude from loose global functions.
constexpr size_t kBindingsFuzzPlainCount = sizeof(kBindingsFuzzPlainTables) / sizeof(kBindingsFuzzPlainTables[0]);

// Values 0 to 4 give what the hand-written methods look for: handlers that raise or return,
// numbers from 38 to 53, a node, and a point list with a huge and a NaN coordinate. The other four
// of nine fall through to the general arguments.
void BindingsFuzzPushManualArg(lua_State* L, const BindingsFuzzState& s, BindingsFuzzBytes& in) {
    switch (in.next() % 9) {
        case 0: luaL_dostring(L, "return function(...) error('fuzz handler') end"); break;
        case 4: luaL_dostring(L, "return {{x = 1, y = 2}, {x = 3, y = -4}, {x = 1e30, y = 6}, {x = 7, y = 0/0}}"); break;
        case 1: luaL_dostring(L, "return function(...) return 1 end"); break;
        case 2: lua_pushnumber(L, 38 + in.next() % 16); break;
        case 3: luaL_dostring(L, "return fzSample('cc.Node')"); break;
        default: BindingsFuzzPushArg(L, s, in); break;
    }
}

// The stack holds the class table at fn - 1, the function at fn and the arguments above. Early
// returns leave values behind, which the entry point clears.
void BindingsFuzzManualCall(lua_State* L, const BindingsFuzzState& s, BindingsFuzzBytes& in, size_t index) {
    const BindingsFuzzManualRow& row = kBindingsFuzzManualRows[index % kBindingsFuzzManualCount];
    lua_getglobal(L, "fzTable");
    lua_pushstring(L, row.type);
    lua_call(L, 1, 1);
    if (!lua_istable(L, -1)) return;
    lua_getfield(L, -1, row.name);
    if (!lua_isfunction(L, -1)) return;
    const int fn = lua_gettop(L);
    switch (in.next() % 4) {
        case 0: BindingsFuzzPushSample(L, row.type); break;
        case 1: BindingsFuzzPushOther(L, s, in.next()); break;
        case 2: lua_getglobal(L, "fzDeadNode"); break;
        // Passes the class table itself as the receiver, as a script does when it writes
        // Class:method().
        default: lua_pushvalue(L, fn - 1); break;
    }
    const int argc = in.next() % 5;
    for (int i = 0; i < argc; ++i) BindingsFuzzPushManualArg(L, s, in);
    // The argument count comes from the stack height, receiver included: with fn = 2 and a top of
    // 6 there are 4 arguments. Errors raised by the call stay inside pcall, and the settop below
    // drops their message.
    lua_pcall(L, lua_gettop(L) - fn, 0, 0);
    lua_settop(L, 0);
    // Stored handlers run: a frame (scheduler, actions) and a custom event.
    cocos2d::Director::getInstance()->mainLoop(1.0f / 60.0f);
    // Event names are limited to the letters a to d, which gives a listener registered by an
    // earlier argument byte a fair chance of being called.
    cocos2d::Director::getInstance()->getEventDispatcher()->dispatchCustomEvent(std::string(1, static_cast<char>('a' + in.next() % 4)));
}

// Looks the function up in two steps: fzFunctions lists the table's names in sorted order and a
// byte picks one, then the table is fetched again for the function. The sorting matters because
// pairs has no fixed order and a saved input must reach the same function.
void BindingsFuzzPlainCall(lua_State* L, const BindingsFuzzState& s, BindingsFuzzBytes& in, size_t index) {
    const char* path = kBindingsFuzzPlainTables[index % kBindingsFuzzPlainCount];
    lua_getglobal(L, "fzFunctions");
    lua_pushstring(L, path);
    lua_call(L, 1, 1);
    const int count = static_cast<int>(lua_objlen(L, -1));
    if (count == 0) return;
    // Lua lists start at 1. With 40 names, byte 45 gives 1 + 5, the sixth name.
    lua_rawgeti(L, -1, 1 + in.next() % count);
    // Copied into a std::string before the stack is cleared, since Lua may free the string once
    // nothing on the stack refers to it.
    const std::string name = lua_tostring(L, -1);
    lua_settop(L, 0);
    lua_getglobal(L, "fzTable");
    lua_pushstring(L, path);
    lua_call(L, 1, 1);
    lua_getfield(L, -1, name.c_str());
    const int fn = lua_gettop(L);
    // Classes get their table or a sample as argument 1 now and then.
    switch (in.next() % 4) {
        case 0: lua_pushvalue(L, fn - 1); break;
        case 1: BindingsFuzzPushSample(L, path); break;
        // Half of the choices add no receiver, so a plain function sees the generated arguments
        // from its first parameter on.
        default: break;
    }
    const int argc = in.next() % 11;
    for (int i = 0; i < argc; ++i) {
        switch (in.next() % 6) {
            case 0: lua_pushnumber(L, static_cast<double>(static_cast<int8_t>(in.next()))); break;
            case 1: lua_pushnumber(L, 0x1400 + in.next() % 16); break;
            case 2: luaL_dostring(L, "return {1, 2, 3, {x = 1, y = 2}, 0.5, -1}"); break;
            case 3: luaL_dostring(L, "return function(t, f) gl.clear(0x4000) cc.DrawPrimitives.drawPoint({x = 1, y = 1}) end"); break;
            default: BindingsFuzzPushArg(L, s, in); break;
        }
    }
    // pcall replaces the function and its arguments with the results, so the first result lands at
    // index fn. After an error that slot holds the error value, and with no results the top is fn
    // - 1; the test below covers both.
    lua_pcall(L, lua_gettop(L) - fn, LUA_MULTRET, 0);
    // Made nodes join the scene for one frame, so draw handlers run.
    if (lua_gettop(L) >= fn && lua_isuserdata(L, fn)) {
        lua_getglobal(L, "fzStage");
        if (lua_isfunction(L, -1)) {
            lua_pushvalue(L, fn);
            // A second protected call, so an error while the node is on the stage is dropped as
            // well.
            lua_pcall(L, 1, 0, 0);
        }
    }
    lua_settop(L, 0);
    cocos2d::Director::getInstance()->mainLoop(1.0f / 60.0f);
}

// First byte kBindingsFuzzSequenceMark: one of the sequences of the prelude.
// Properties (byte 1 even): byte 2 picks the form, bytes 3-4 the id's length,
// then the id, then the text of the property file. Pixels (byte 1 odd): the
// setting, its value (i32), width and height (i32 each), format, type and
// count (i32), little-endian.
constexpr uint8_t kBindingsFuzzSequenceMark = 0xFE;

// Reads the lowest byte first, one per statement so the order is fixed. 2C 01 00 00 gives 300 and
// four FF bytes give -1; missing bytes count as 0.
int32_t BindingsFuzzI32(BindingsFuzzBytes& in) {
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= uint32_t(in.next()) << (8 * i);
    return static_cast<int32_t>(v);
}

void BindingsFuzzSequence(lua_State* L, const uint8_t* data, size_t size) {
    // Skips the mark byte; the entry point has already checked that at least three bytes are
    // there.
    BindingsFuzzBytes in(data + 1, size - 1);
    if ((in.next() & 1) == 0) {
        const uint8_t pick = in.next();
        // The id is cut to 64 bytes so that a large length does not swallow the whole input; what
        // follows it becomes the file's text.
        const size_t idLength = std::min<size_t>(size_t(in.next()) | size_t(in.next()) << 8, 64);
        std::string id;
        for (size_t i = 0; i < idLength && in.more(); ++i) id += static_cast<char>(in.next());
        std::string text;
        while (in.more()) text += static_cast<char>(in.next());
        // The same file is overwritten by each input of this kind, so the folder does not grow. It
        // is closed before the script reads it, which makes the whole text visible to the loader.
        const std::string file = cocos2d::FileUtils::getInstance()->getWritablePath() + "fuzz.material";
        if (std::FILE* f = std::fopen(file.c_str(), "wb")) {
            std::fwrite(text.data(), 1, text.size(), f);
            std::fclose(f);
        }
        lua_getglobal(L, "fzPropertiesSequence");
        lua_pushstring(L, file.c_str());
        // Pushed with its length, as the id may contain zero bytes.
        lua_pushlstring(L, id.data(), id.size());
        lua_pushnumber(L, pick);
        lua_pcall(L, 3, 0, 0);
        return;
    }
    static const uint32_t kSettings[] = {0x0D02, 0x0D03, 0x0D04, 0x0D05, 0x0CF2, 0x0CF3, 0x0CF4, 0x0CF5};
    static const uint32_t kFormats[] = {0x1908, 0x1907, 0x1906, 0x1909, 0x190A};
    static const uint32_t kTypes[] = {0x1401, 0x1406, 0x8033, 0x8034, 0x8363, 0x1403, 0x1405};
    // The remainders 8, 5 and 7 repeat the lengths of the three tables above. Change them
    // together, or a new value is never picked or an index runs past the end.
    const uint32_t setting = kSettings[in.next() % 8];
    const int32_t value = BindingsFuzzI32(in);
    // Width and height are taken as they come, so negative and very large sizes reach the pixel
    // functions too.
    const int32_t w = BindingsFuzzI32(in), h = BindingsFuzzI32(in);
    const uint32_t format = kFormats[in.next() % 5], type = kTypes[in.next() % 7];
    const int32_t n = BindingsFuzzI32(in);
    lua_getglobal(L, "fzPixelSequence");
    // The order is the parameter order of fzPixelSequence. A double holds each 32-bit value
    // exactly, so nothing is rounded on the way to the script.
    for (double v : {double(setting), double(value), double(w), double(h), double(format), double(type), double(n)})
        lua_pushnumber(L, v);
    lua_pcall(L, 7, 0, 0);
}

// Collects until nothing more goes, so what an input made is gone before the
// next input's leak check (the script heap lives in the interpreter's own
// mapped pages, which the leak checker does not scan: an object only a script
// value still holds shows as leaked). A value with a finaliser takes two
// collections, and the one that finalises it frees nothing itself: stopping at
// the first collection that freed nothing left such values (and the objects
// they own) behind, so two in a row end it.
void BindingsFuzzCollectAll(lua_State* L) {
    // Counts collections in a row that freed nothing; one that shrinks the heap sets it back to 0.
    // Sizes of 900, 700, 700 and 700 end the loop after the third collection, and 64 rounds bound
    // it when the heap keeps shrinking.
    int idle = 0;
    for (int i = 0; i < 64 && idle < 2; ++i) {
        // Lua reports whole kilobytes and the remaining bytes separately: 300 and 12 make 307212.
        // Leaving out the remainder would hide a collection that freed less than a kilobyte.
        const int before = lua_gc(L, LUA_GCCOUNT, 0) * 1024 + lua_gc(L, LUA_GCCOUNTB, 0);
        lua_gc(L, LUA_GCCOLLECT, 0);
        idle = lua_gc(L, LUA_GCCOUNT, 0) * 1024 + lua_gc(L, LUA_GCCOUNTB, 0) >= before ? idle + 1 : 0;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 3) return 0;
    BindingsFuzzState& s = BindingsFuzzSetUp();
    // Without rows the remainders by s.count below and in the argument helpers would divide by
    // zero.
    if (s.count == 0) return 0;
    lua_State* L = s.L;
    if (data[0] == kBindingsFuzzSequenceMark) {
        lua_settop(L, 0);
        BindingsFuzzSequence(L, data, size);
        // Each branch that makes a call cleans up in this order. Values on the stack are roots for
        // the collector, so the stack is emptied first; the pool then gives up its references, and
        // the collection comes last to finalise the script values that are left.
        lua_settop(L, 0);
        cocos2d::PoolManager::getInstance()->getCurrentPool()->clear();
        BindingsFuzzCollectAll(L);
        return 0;
    }
    BindingsFuzzBytes in(data, size);
    const size_t picked = static_cast<size_t>(in.next()) << 8 | in.next();
    // One pick in seven goes to the plain tables, and the quotient chooses the table: 13 leaves 6
    // and gives index 1, cc.DrawPrimitives.
    if (picked % 7 == 6) {
        lua_settop(L, 0);
        BindingsFuzzPlainCall(L, s, in, picked / 7);
        lua_settop(L, 0);
        cocos2d::PoolManager::getInstance()->getCurrentPool()->clear();
        BindingsFuzzCollectAll(L);
        return 0;
    }
    // Manifest rows and hand-written rows are numbered as one list, the hand-written ones last.
    // With 1000 manifest rows, a pick of 1005 reaches hand-written row 5, cc.Node's
    // setContentSize.
    if (picked % (s.count + kBindingsFuzzManualCount) >= s.count) {
        lua_settop(L, 0);
        BindingsFuzzManualCall(L, s, in, picked % (s.count + kBindingsFuzzManualCount) - s.count);
        lua_settop(L, 0);
        cocos2d::PoolManager::getInstance()->getCurrentPool()->clear();
        BindingsFuzzCollectAll(L);
        return 0;
    }
    // The combined remainder above only chose the branch; the row is taken from the full pick.
    // With 1000 manifest rows and 100 hand-written ones, 2300 leaves 100 there and stays on this
    // path, but selects row 300.
    const size_t index = picked % s.count;
    const BindingManifestRow& row = s.rows[index];
    // Rows with ends set are not called. The return comes before the stack is touched or an object
    // is made, so there is nothing to clean up.
    if (row.ends) return 0;
    lua_settop(L, 0);
    const bool game = std::string(row.module) == "game";
    // fzTable reads this flag to resolve cc.Ref to the global Ref for rows of the game module. It
    // is written as true or false on each manifest call, because the interpreter keeps globals
    // from one input to the next.
    lua_pushboolean(L, game);
    lua_setglobal(L, "fzGame");
    lua_getglobal(L, "fzTable");
    lua_pushstring(L, row.type);
    lua_call(L, 1, 1);
    if (!lua_istable(L, -1)) {
        lua_settop(L, 0);
        return 0;
    }
    lua_getfield(L, -1, row.luaName);
    if (!lua_isfunction(L, -1)) {
        lua_settop(L, 0);
        return 0;
    }
    // The function sits at fn and its class table just below it, which is why fn - 1 serves as the
    // receiver in the default case.
    const int fn = lua_gettop(L);
    // Argument 1: the receiver.
    switch (in.next() % 7) {
        case 0: BindingsFuzzPushSample(L, row.type); break;
        case 1: lua_pushnil(L); break;
        case 2: BindingsFuzzPushOther(L, s, in.next()); break;
        case 3: lua_getglobal(L, (in.next() & 1) ? "fzDeadNode" : "fzDeadComponent"); break;
        // Made with new rather than create, whatever the row's class is, so a method may meet a
        // receiver of another class.
        case 4: luaL_dostring(L, "return fairygui.GComponent:new()"); break;
        case 6: BindingsFuzzPushBare(L, row.type); break;
        default: lua_pushvalue(L, fn - 1); break;
    }
    const int argc = in.next() % 7;
    for (int i = 0; i < argc; ++i) BindingsFuzzPushArg(L, s, in);
    // Counts the receiver and up to six arguments by stack height. No results are kept, and a
    // script error ends here as an ordinary outcome.
    lua_pcall(L, lua_gettop(L) - fn, 0, 0);
    lua_settop(L, 0);
    // The manager is a singleton, so a drag begun by the call would carry over into the next
    // input. It is cancelled before the pool is cleared and the script values are collected.
    fairygui::DragDropManager::getInstance()->cancel();
    cocos2d::PoolManager::getInstance()->getCurrentPool()->clear();
    BindingsFuzzCollectAll(L);
    return 0;
}
