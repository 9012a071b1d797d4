// Script cases for the director, the console, the script component and the
// render texture: each row is a chunk and the text its "return" gives (or
// "error: ..."). EngineCoreCaseObjects sets the globals: d (the director, a
// fresh one), s1, s2, s3 (scenes), T9 (a matrix moving by 9, 0, 0), W (the
// writable folder, ending with '/'), inFrame(f) (f runs inside the next frame).
#pragma once

#include <fstream>
#include <string>

#include "lua.hpp"
#include "engine/CCDirector.h"
#include "engine/CCFileUtils.h"
#include "engine/CCLog.h"
#include "engine/CCScene.h"
#include "engine/CCScheduler.h"
#include "script/LuaStack.h"

namespace enginecore {

// Pairs Lua chunks with the text they should give, and supplies the fixture and receiver
// expressions needed to run them against the bound engine types. EngineCoreCaseObjects has to be
// built first on the Lua stack the rows will use: it replaces the director and sets the globals.
// The rows of kEngineCoreCases then run in order in that same Lua state, sharing the director, the
// scenes and the globals, and the fixture goes last. EngineCoreSweepReceiver stands apart from
// this path: it maps a type name to a Lua expression that yields an object to call methods on.
struct EngineCoreCase {
    const char* code;
    // Compared as text, so spacing counts: the argument count errors end in a space and a newline,
    // and their "case:1:" prefix needs the chunk to be loaded under the name case. Whole numbers
    // are expected without a decimal part: mainLoop(0.5) gives "0.5 2 0.5", the rate being 1 /
    // 0.5. Several results are often joined with no separator: "90" is 9 before a pop and 0 after
    // it, and "0.52" is a depth of 0.5 followed by a stencil of 2.
    const char* expected;
};

// Ties the shared state of the rows to a C++ scope. Keep the object alive until the last row has
// run, because it holds the references that keep s1, s2 and s3 valid whatever the rows do to the
// director's scene stack.
class EngineCoreCaseObjects {
public:
    // The order matters: the old director goes before anything else is made, so that the d fetched
    // at the end is the new instance. The stack must not be null, and its Lua state has to stay
    // open as long as this object and any function handed to inFrame are in use.
    explicit EngineCoreCaseObjects(cocos2d::LuaStack* stack) : L_(stack->getLuaState()) {
        // A fresh director: no scene yet, nothing pending from other tests.
        cocos2d::Director::destroyInstance();
        // Array slots count from 0 and the script names from 1, so slot 0 becomes s1 and slot 2
        // becomes s3.
        for (int i = 0; i < 3; ++i) {
            scenes_[i] = cocos2d::Scene::create();
            // A scene from create() is autoreleased, so without this reference it would die once
            // the pool is drained. The director's own reference is not enough: rows pop and
            // replace scenes and end the director, and a later row still runs s1 again.
            scenes_[i]->retain();
            // The type name decides which bound methods the script value gets. The value left on
            // the Lua stack is taken off again by the lua_setglobal that follows, so the loop
            // leaves the stack as it found it.
            stack->pushObject(scenes_[i], "cc.Scene");
            lua_setglobal(L_, ("s" + std::to_string(i + 1)).c_str());
        }
        // The trailing slash is relied on here and in the rows, since file names are appended
        // directly, as in w + "comp.lua" and W .. 'five.lua'.
        const std::string w = cocos2d::FileUtils::getInstance()->getWritablePath();
        // Passing the length keeps the path's bytes exactly as they are, and Lua makes its own
        // copy, so W does not depend on the local string. One row saves 'tc.png' by its bare name
        // and then loads W .. 'tc.png', which also ties W to the folder that saveToFile writes to.
        lua_pushlstring(L_, w.data(), w.size());
        lua_setglobal(L_, "W");
        // The fields of the returned table go into the type's metatable: an
        // "update" there would stand in for the bound update, so the cases
        // add it to the script object after loading.
        std::ofstream(w + "comp.lua") << "local t = {hits = 0}\nreturn t\n";
        // A script that loads without error but returns a number instead of a table; the row using
        // it expects a nil script object, the same as for a file that does not exist. The
        // temporary stream is closed at the end of the statement, so the content is on disk before
        // a row reads it, and a file left by an earlier run is overwritten.
        std::ofstream(w + "five.lua") << "return 5\n";
        // Registered without upvalues, so the function knows nothing of this object. It looks the
        // director up on each call and thus also works after a row has ended or restarted the
        // engine.
        lua_pushcfunction(L_, &EngineCoreCaseObjects::InFrame);
        lua_setglobal(L_, "inFrame");
        // In T9 the 9 opens the last group of four, which is Lua index 3 * 4 + 1 = 13; that is why
        // the matrix rows read [13]. Loading T9 gives 9 there, multiplying it by itself gives 18,
        // and the identity gives 0. The getInstance() call creates the fresh director, as the
        // previous one was destroyed at the top of the constructor.
        luaL_dostring(L_, "d = cc.Director:getInstance() T9 = {1,0,0,0, 0,1,0,0, 0,0,1,0, 9,0,0,1}");
    }
    // Undoes the constructor's changes to the engine. The Lua globals stay set, so scripts must
    // not use d or the scenes once this has run.
    ~EngineCoreCaseObjects() {
        // Gives back just the one reference per scene taken in the constructor. A scene the
        // director still holds lives on until the director lets it go.
        for (cocos2d::Scene* s : scenes_) s->release();
        // The cases end, pause and stop it: the next user gets a new one.
        cocos2d::Director::destroyInstance();
    }
    // A copy would hold the same three scene pointers without references of its own, so the second
    // destructor would release each scene once too often and destroy a director that may already
    // belong to someone else.
    EngineCoreCaseObjects(const EngineCoreCaseObjects&) = delete;
    EngineCoreCaseObjects& operator=(const EngineCoreCaseObjects&) = delete;

private:
    // inFrame(f): f runs from the scheduler during the next frame, as a
    // script's scheduled function would.
    static int InFrame(lua_State* L) {
        // Raises a Lua error for anything but a function, before something is stored or scheduled.
        // It also rules out nil, for which luaL_ref would not make a usable entry.
        luaL_checktype(L, 1, LUA_TFUNCTION);
        // luaL_ref pops the value it stores, so it is given a copy; the argument stays where it
        // is, and extra arguments after it do no harm.
        lua_pushvalue(L, 1);
        // The registry entry keeps f from being collected between this call and the frame that
        // runs it, when no script variable may refer to it any more.
        const int ref = luaL_ref(L, LUA_REGISTRYINDEX);
        // Only the address counts, as the identity under which the timer is filed; the value is
        // not used. It is static because the timer outlives this call, and the address of an
        // ordinary local would by then mean nothing.
        static int key = 0;
        // Nothing runs yet: the row has to call d:mainLoop afterwards for f to be reached. In the
        // row that nests frames, inFrame(f) followed by d:mainLoop(0) raises the frame count by 1,
        // which shows that the mainLoop and drawScene calls inside f added no frames of their own.
        cocos2d::Director::getInstance()->getScheduler()->scheduleOnce(
            [L, ref](float) {
                // Puts f on the Lua stack, where it is safe from collection, so that its registry
                // entry can be given up before the call.
                lua_rawgeti(L, LUA_REGISTRYINDEX, ref);
                // Freed before the call rather than after it, so the entry goes away whether f
                // succeeds or fails. As the timer fires once, ref is not needed again.
                luaL_unref(L, LUA_REGISTRYINDEX, ref);
                // The protected call stops a Lua error from unwinding through the scheduler and
                // the frame in progress. The cost is that a failing f does not fail its row
                // directly: the message goes to the log, and the row notices only if the value it
                // returns differs.
                if (lua_pcall(L, 0, 0, 0) != 0) {
                    cocos2d::log("inFrame: %s", lua_tostring(L, -1));
                    // A failed call leaves one error value on the stack, while a successful one
                    // leaves none as zero results were asked for. Popping it keeps the stack level
                    // for the code that is running the frame.
                    lua_pop(L, 1);
                }
            },
            &key, 0.0f, "inFrame" + std::to_string(ref));
        // The script gets no values back, so a row cannot read a result of f from inFrame; f has
        // to leave its effect in the engine or in a variable.
        return 0;
    }

    // Borrowed from the LuaStack given to the constructor and not closed here.
    lua_State* L_;
    // Each pointer stands for one reference owned by this object, from the retain in the
    // constructor to the release in the destructor.
    cocos2d::Scene* scenes_[3] = {};
};

// The director rows form one sequence and cannot be reordered or run singly. Over s1, the scenes
// s2 and s3 are pushed, then popped to the root; pushed again and cut to level 2, they leave s2.
// Level 7 is deeper than the stack and changes nothing, popScene returns to s1, and replaceScene
// puts s3 there, which is why the later endToLua row still expects s3. Rows call d:mainLoop(0)
// before reading a scene change, since it takes effect with a frame. The projection matrix rows
// likewise build on each other: 9 is loaded, becomes 18 after a push and multiply, and is 9 again
// after the pop.
inline const EngineCoreCase kEngineCoreCases[] = {
    // The director: one instance, pushed plain; no scene before one runs.
    {"return cc.Director:getInstance() == cc.Director:getInstance()", "true"},
    {"return tolua.type(d)", "cc.Director"},
    {"return d:getRunningScene()", "nil"},
    {"return d:getVisibleSize(1)",
     "error: case:1: cc.Director:getVisibleSize has wrong number of arguments: 1, was expecting 0 \n"},
    {"return d['end']", "nil"},
    // The frame: timed and plain, the count text naming 0.
    {"return d:mainLoop(0.5) == d and d:getDeltaTime() .. ' ' .. d:getFrameRate() .. ' ' .. d:getSecondsPerFrame()",
     "0.5 2 0.5"},
    {"local f = d:getTotalFrames() d:mainLoop() return d:getTotalFrames() - f", "1"},
    {"return d:mainLoop('x')", "error: case:1: cc.Director:mainLoop has wrong number of arguments: 1, was expecting 0 \n"},
    {"return d:mainLoop(1, 2)", "error: case:1: cc.Director:mainLoop has wrong number of arguments: 2, was expecting 0 \n"},
    {"return d:drawScene() == d", "true"},
    // Inside a frame, frames, drawing and restarts only log.
    {"local f = d:getTotalFrames() inFrame(function() d:mainLoop(0.1) d:drawScene() d:restart() end) d:mainLoop(0) "
     "return d:getTotalFrames() - f",
     "1"},
    // The scene stack.
    {"d:runWithScene(s1) d:mainLoop(0) return d:getRunningScene() == s1", "true"},
    {"d:pushScene(s2) d:mainLoop(0) d:pushScene(s3) d:mainLoop(0) return d:getRunningScene() == s3 and "
     "d:isSendCleanupToScene()",
     "false"},
    {"d:popToRootScene() d:mainLoop(0) return d:getRunningScene() == s1 and d:isSendCleanupToScene()", "true"},
    {"d:pushScene(s2) d:mainLoop(0) d:pushScene(s3) d:mainLoop(0) d:popToSceneStackLevel(2) d:mainLoop(0) "
     "return d:getRunningScene() == s2",
     "true"},
    {"d:popToSceneStackLevel(7) d:mainLoop(0) return d:getRunningScene() == s2", "true"},
    {"d:popScene() d:mainLoop(0) return d:getRunningScene() == s1", "true"},
    {"d:replaceScene(s3) d:mainLoop(0) return d:getRunningScene() == s3", "true"},
    {"return d:pushScene(nil) == d", "true"},
    // The notification node is drawn after the scene.
    {"return d:getNotificationNode()", "nil"},
    {"d:setNotificationNode(n) return d:getNotificationNode() == n and d:mainLoop(0) == d", "true"},
    {"d:setNotificationNode(nil) return d:getNotificationNode()", "nil"},
    // Matrix stacks: model-view 0, projection 1, texture 2.
    {"local m = d:getMatrix(0) return #m .. ' ' .. m[1] .. m[2] .. m[13]", "16 100"},
    {"d:pushMatrix(0) d:loadMatrix(0, T9) local t = d:getMatrix(0)[13] d:popMatrix(0) "
     "return t .. ' ' .. d:getMatrix(0)[13]",
     "9 0"},
    {"d:loadMatrix(2, T9) d:multiplyMatrix(2, T9) local t = d:getMatrix(2)[13] d:loadIdentityMatrix(2) "
     "return t .. ' ' .. d:getMatrix(2)[13]",
     "18 0"},
    {"d:resetMatrixStack() d:popMatrix(0) d:popMatrix(2) return d:getMatrix(0)[1] .. d:getMatrix(2)[1]", "11"},
    {"for i = 1, 70 do d:pushMatrix(0) end return d:getMatrix(0)[1]", "1"},
    {"d:initProjectionMatrixStack(2) d:loadProjectionMatrix(T9, 0) return d:getMatrix(1)[13]", "9"},
    {"d:pushProjectionMatrix(0) d:multiplyProjectionMatrix(T9, 0) local t = d:getMatrix(1)[13] "
     "d:popProjectionMatrix(0) return t .. ' ' .. d:getMatrix(1)[13]",
     "18 9"},
    {"d:loadProjectionMatrix(T9, 1) d:pushProjectionMatrix(1) d:popProjectionMatrix(1) "
     "d:loadProjectionIdentityMatrix(1) return d:getMatrix(1)[13]",
     "9"},
    {"d:loadProjectionMatrix(T9, 5) d:multiplyProjectionMatrix(T9, 9) d:popProjectionMatrix(0) "
     "d:loadProjectionIdentityMatrix(0) return d:getMatrix(1)[13]",
     "0"},
    {"d:pushMatrix(1) d:loadMatrix(1, T9) local t = d:getMatrix(1)[13] d:popMatrix(1) return t .. d:getMatrix(1)[13]",
     "90"},
    {"d:initProjectionMatrixStack(100000) d:initProjectionMatrixStack(0) d:loadMatrix(7, T9) return d:getMatrix(7)[13]",
     "0"},
    {"return d:loadMatrix(0, 5)", "error: case:1: invalid arguments in function 'lua_cocos2dx_Director_loadMatrix'"},
    // The shared managers; null ones are refused.
    {"return tolua.type(d:getConsole()) .. ' ' .. tolua.type(d:getEventDispatcher()) .. ' ' .. "
     "tolua.type(d:getScheduler()) .. ' ' .. tolua.type(d:getActionManager()) .. ' ' .. tolua.type(d:getTextureCache())",
     "cc.Console cc.EventDispatcher cc.Scheduler cc.ActionManager cc.TextureCache"},
    {"return d:getOpenGLView()", "nil"},
    {"local s = d:getScheduler() d:setScheduler(nil) return d:getScheduler() == s", "true"},
    {"local s = cc.Scheduler:new() d:setScheduler(s) return d:getScheduler() == s and d:mainLoop(0) == d", "true"},
    {"local a, e = d:getActionManager(), d:getEventDispatcher() d:setActionManager(nil) d:setEventDispatcher(nil) "
     "d:setActionManager(a) d:setEventDispatcher(e) return d:getActionManager() == a and d:getEventDispatcher() == e",
     "true"},
    {"return d:setOpenGLView(nil) == d and d:getOpenGLView()", "nil"},
    // Pause, resume, stop and start.
    {"d:pause() return tostring(d:isPaused()) .. tostring(d:isNextDeltaTimeZero())", "truefalse"},
    {"d:resume() return tostring(d:isPaused()) .. tostring(d:isNextDeltaTimeZero())", "falsetrue"},
    {"d:setNextDeltaTimeZero(false) return d:isNextDeltaTimeZero()", "false"},
    {"d:stopAnimation() local f = d:getTotalFrames() d:mainLoop(0) local v = d:isValid() d:startAnimation() "
     "return tostring(v) .. (d:getTotalFrames() - f) .. tostring(d:isValid())",
     "false0true"},
    // Values and switches.
    {"d:setAnimationInterval(0.5) return d:getAnimationInterval()", "0.5"},
    {"d:setContentScaleFactor(2) local f = d:getContentScaleFactor() d:setContentScaleFactor(1) return f", "2"},
    {"d:setClearColor({r = 1, g = 0, b = 0, a = 1}) return d:getClearColor().r", "1"},
    {"d:setDisplayStats(true) return d:isDisplayStats()", "true"},
    {"return d:setProjection(1) == d and d:setAlphaBlending(false) == d and d:setDepthTest(true) == d and "
     "d:setGLDefaultValues() == d and d:setViewport() == d",
     "true"},
    {"d:setDefaultValues() return d:getAnimationInterval() == 1 / 60 and not d:isDisplayStats()", "true"},
    {"return d:init()", "true"},
    {"return d:getZEye() .. ' ' .. d:getSafeAreaRect().width .. ' ' .. d:getVisibleOrigin().x .. ' ' .. "
     "d:getWinSize().width .. ' ' .. d:getWinSizeInPixels().height",
     "0 0 0 0 0"},
    {"return d:convertToGL({x = 1, y = 2}).y .. ' ' .. d:convertToUI({x = 1, y = 2}).y", "-2 -2"},
    {"return d:purgeCachedData() == d", "true"},
    // endToLua ends the director at the next frame; restart ends it and
    // launches again.
    {"return d:endToLua() == d and d:getRunningScene() == s3", "true"},
    {"d:mainLoop(0) return d:getRunningScene()", "nil"},
    {"d:runWithScene(s1) d:mainLoop(0) d:restart() d:mainLoop(0) return d:getRunningScene()", "nil"},

    // The console: loopback only.
    {"local c = d:getConsole() return tostring(c:isIpv6Server()) .. tostring(c:listenOnFileDescriptor(0))",
     "falsefalse"},
    {"local c = d:getConsole() c:setBindAddress('10.1.2.3') return c:isIpv6Server()", "false"},
    {"local c = d:getConsole() c:setBindAddress('::1') local v6 = c:isIpv6Server() c:setBindAddress('127.0.0.1') "
     "return v6",
     "true"},
    {"local c = d:getConsole() local ok = c:listenOnTCP(0) c:stop() return ok", "true"},
    {"local c = d:getConsole() return c:log('console line') == c and c:delCommand('none') == c and "
     "c:setCommandSeparator(35) == c and c:setCommandSeparator(59) == c",
     "true"},
    {"return d:getConsole():listenOnTCP(70000)", "false"},

    // The script component: the file's table, the same on every call.
    {"local c = cc.ComponentLua:create(W .. 'comp.lua') return type(c:getScriptObject()) .. "
     "tostring(c:getScriptObject() == c:getScriptObject())",
     "tabletrue"},
    {"local c = cc.ComponentLua:new(W .. 'comp.lua') local o = c:getScriptObject() "
     "o.update = function(self, dt) o.hits = o.hits + dt end c:update(0.5) c:update(0.25) "
     "return tolua.type(c) .. ' ' .. o.hits",
     "cc.ComponentLua 0.75"},
    {"local c = cc.ComponentLua:create(W .. 'five.lua') return c:getScriptObject()", "nil"},
    {"return cc.ComponentLua:create(W .. 'missing.lua'):getScriptObject()", "nil"},
    {"return cc.ComponentLua:new()",
     "error: case:1: cc.ComponentLua:ComponentLua has wrong number of arguments: 0, was expecting 1 \n"},
    {"local t = select('#', cc.ComponentLua:create(W .. 'comp.lua'):getScriptObject()) return t", "1"},

    // The render texture.
    {"local r = cc.RenderTexture:create(4, 2) return tolua.type(r)", "cc.RenderTexture"},
    {"return cc.RenderTexture:create(0, 2)", "nil"},
    {"return tolua.type(cc.RenderTexture:create(4, 2, 0)) .. tolua.type(cc.RenderTexture:create(4, 2, 0, 0))",
     "cc.RenderTexturecc.RenderTexture"},
    {"local r = cc.RenderTexture:new() return tostring(r:initWithWidthAndHeight(3, 3, 0)) .. "
     "tostring(r:initWithWidthAndHeight(0, 3, 0, 0)) .. tostring(r:initWithWidthAndHeight(5, 5, 0, 0))",
     "truefalsetrue"},
    {"local r = cc.RenderTexture:create(2, 2) r:setClearDepth(0.1) return r:getClearDepth() == 0.1", "false"},
    {"local r = cc.RenderTexture:create(2, 2) r:setClearDepth(0.5) r:setClearFlags(16384) r:setClearStencil(-3) "
     "r:setAutoDraw(true) r:setClearColor({r = 1, g = 0.5, b = 0, a = 1}) return r:getClearDepth() .. ' ' .. "
     "r:getClearFlags() .. ' ' .. r:getClearStencil() .. ' ' .. tostring(r:isAutoDraw()) .. ' ' .. r:getClearColor().g",
     "0.5 16384 -3 true 0.5"},
    {"local r = cc.RenderTexture:create(2, 2) r:beginWithClear(1, 0, 0, 1) r:endToLua() "
     "r:beginWithClear(0, 1, 0, 1, 0.25) r:endToLua() local a = r:getClearDepth() "
     "r:beginWithClear(0, 0, 1, 1, 0.75, 7.9) r:endToLua() return a .. ' ' .. r:getClearDepth() .. ' ' .. "
     "r:getClearStencil() .. ' ' .. r:getClearColor().b",
     "0.25 0.75 7 1"},
    {"local r = cc.RenderTexture:create(2, 2) r:clear(0, 0, 0, 1) r:clearDepth(0.5) r:clearStencil(2) "
     "return r:getClearDepth() .. r:getClearStencil()",
     "0.52"},
    {"local r = cc.RenderTexture:create(3, 2) r:begin() r:endToLua() local i = r:newImage() "
     "return tolua.type(i) .. ' ' .. tolua.type(r:newImage(false))",
     "cc.Image cc.Image"},
    {"return cc.RenderTexture:new():newImage()", "nil"},
    {"return cc.RenderTexture:create(2, 2):newImage(true, 1)",
     "error: case:1: cc.RenderTexture:newImage has wrong number of arguments: 2, was expecting 0 \n"},
    {"return cc.RenderTexture:create(2, 2):newImage({})", "error: case:1: invalid arguments in function 'lua_cocos2dx_RenderTexture_newImage'"},
    {"local r = cc.RenderTexture:create(2, 2) return r:getSprite()", "nil"},
    {"local r = cc.RenderTexture:create(2, 2) local s = cc.Sprite:new() r:setSprite(s) return r:getSprite() == s", "true"},
    {"local r = cc.RenderTexture:create(2, 2) return r:setKeepMatrix(true) == r and "
     "r:setVirtualViewport({x = 0, y = 0}, {x = 0, y = 0, width = 2, height = 2}, {x = 0, y = 0, width = 2, height = 2}) == r",
     "true"},
    // saveToFile by count; the callback position is counted, never read.
    {"local r = cc.RenderTexture:create(2, 2) return r:saveToFile('a.png', function() end)",
     "error: case:1: cc.RenderTexture:saveToFile has wrong number of arguments: 2, was expecting 1 \n"},
    {"local r = cc.RenderTexture:create(2, 2) called = false "
     "return tostring(r:saveToFile('b.png', true, function() called = true end)) .. tostring(called)",
     "truefalse"},
    {"local r = cc.RenderTexture:create(2, 2) return r:saveToFile('c.png', 1)", "true"},
    {"local r = cc.RenderTexture:create(2, 2) return r:saveToFile('d.png', 2)", "false"},
    {"local r = cc.RenderTexture:create(2, 2) return r:saveToFile('e.png', 1, false)", "true"},
    {"local r = cc.RenderTexture:create(2, 2) return r:saveToFile('f.png', 1, true, print)", "true"},
    {"local r = cc.RenderTexture:create(2, 2) return r:saveToFile('g.png')", "true"},
    {"local r = cc.RenderTexture:create(2, 2) return r:saveToFile('g.png', false)", "true"},
    {"local r = cc.RenderTexture:create(2, 2) return tostring(r:saveToFile('../x.png')) .. "
     "tostring(r:saveToFile('/tmp/x.png', 1))",
     "falsefalse"},
    {"local r = cc.RenderTexture:create(2, 2) return r:saveToFile()",
     "error: case:1: cc.RenderTexture:saveToFile has wrong number of arguments: 0, was expecting 1 \n"},
    {"local r = cc.RenderTexture:create(2, 2) return r:saveToFile('h.png', 1, true, 4, 5)",
     "error: case:1: cc.RenderTexture:saveToFile has wrong number of arguments: 5, was expecting 1 \n"},

    // Textures: `new` gives an owned texture, autoreleased once.
    {"local t = cc.Texture2D:new() return tolua.type(t) .. t:getPixelsWide() .. ' ' .. t:getReferenceCount()",
     "cc.Texture2D0 1"},
    {"return cc.Texture2D:new(1)",
     "error: case:1: cc.Texture2D:Texture2D has wrong number of arguments: 1, was expecting 0 \n"},
    {"local t = cc.Texture2D:new() return tostring(t:initWithString('Hi', 'DejaVu Sans', 20)) .. "
     "tostring(t:getPixelsWide() > 0 and t:getPixelsHigh() > 0)",
     "truetrue"},
    // The short form fills in 0x0, 1, 0, true, 0.
    {"local a, b = cc.Texture2D:new(), cc.Texture2D:new() a:initWithString('Hi', 'DejaVu Sans', 20) "
     "b:initWithString('Hi', 'DejaVu Sans', 20, {width = 0, height = 0}, 1, 0, true, 0) "
     "return a:getPixelsWide() == b:getPixelsWide() and a:getPixelsHigh() == b:getPixelsHigh()",
     "true"},
    {"local t = cc.Texture2D:new() t:initWithString('Hi', 'DejaVu Sans', 20, {width = 64, height = 32}) "
     "local w = t:getPixelsWide() .. 'x' .. t:getPixelsHigh() "
     "t:initWithString('Hi', 'DejaVu Sans', 20, {width = 40, height = 30}, 2) w = w .. ' ' .. t:getPixelsWide() "
     "t:initWithString('Hi', 'DejaVu Sans', 20, {width = 40, height = 30}, 2, 2) "
     "t:initWithString('Hi there', 'DejaVu Sans', 20, {width = 30, height = 0}, 0, 1, true) "
     "return w .. ' ' .. tostring(t:getPixelsHigh() > 30)",
     "64x32 40 true"},
    {"local t = cc.Texture2D:new() return t:initWithString('Hi', {fontName = 'DejaVu Sans', fontSize = 12})", "true"},
    {"local t = cc.Texture2D:new() return tostring(t:initWithString('', 'DejaVu Sans', 12)) .. "
     "tostring(t:initWithString('Hi', 'DejaVu Sans', 12, {width = 1e9, height = 2}))",
     "falsefalse"},
    {"return cc.Texture2D:new():initWithString('Hi')",
     "error: case:1: cc.Texture2D:initWithString has wrong number of arguments: 1, was expecting 3 \n"},
    {"return cc.Texture2D:new():initWithString('Hi', 'DejaVu Sans', 'x')",
     "error: case:1: cc.Texture2D:initWithString has wrong number of arguments: 3, was expecting 3 \n"},
    {"return cc.Texture2D:new():initWithString('a', 'b', 1, {}, 1, 0, true, 0, 9)",
     "error: case:1: cc.Texture2D:initWithString has wrong number of arguments: 9, was expecting 3 \n"},
    {"local t = cc.Texture2D:new() return t:getBitsPerPixelForFormat() .. ' ' .. t:getBitsPerPixelForFormat(1) .. ' ' .. "
     "t:getBitsPerPixelForFormat(2)",
     "32 24 8"},
    {"return cc.Texture2D:new():getBitsPerPixelForFormat('x')",
     "error: case:1: cc.Texture2D:getBitsPerPixelForFormat has wrong number of arguments: 1, was expecting 0 \n"},
    {"local t = cc.Texture2D:new() return t:getDescription() .. ' ' .. t:getStringForFormat() .. ' ' .. t:getPixelFormat()",
     "<Texture2D | Name = 0 | Dimensions = 0 x 0 | Coordinates = (1.00, 1.00)> RGBA8888 0"},
    {"local r = cc.RenderTexture:create(3, 2) r:begin() r:endToLua() local img = r:newImage() local t = cc.Texture2D:new() "
     "local a = t:initWithImage(img, 1) local f = t:getStringForFormat() local b = t:initWithImage(img, 2) "
     "local g = t:getStringForFormat() local c = t:initWithImage(img) "
     "return tostring(a) .. f .. tostring(b) .. g .. tostring(c) .. t:getContentSize().width .. "
     "t:getContentSizeInPixels().height .. tostring(t:initWithImage(img, 9))",
     "trueRGB888trueA8true32false"},
    {"local t = cc.Texture2D:new() t:setMaxS(0.5) t:setMaxT(0.25) t:generateMipmap() return t:getMaxS() .. ' ' .. "
     "t:getMaxT() .. ' ' .. tostring(t:hasMipmaps()) .. ' ' .. tostring(t:hasPremultipliedAlpha())",
     "0.5 0.25 true false"},
    {"cc.Texture2D:setDefaultAlphaPixelFormat(2) local f = cc.Texture2D:getDefaultAlphaPixelFormat() "
     "cc.Texture2D:setDefaultAlphaPixelFormat(0) return f .. cc.Texture2D:getDefaultAlphaPixelFormat()",
     "20"},
    {"local t, a = cc.Texture2D:new(), cc.Texture2D:new() local none = t:getAlphaTexture() t:setAlphaTexture(a) "
     "return tostring(none) .. tostring(t:getAlphaTexture() == a) .. t:getAlphaTextureName() .. t:getName()",
     "niltrue00"},
    {"local t = cc.Texture2D:new() return tostring(t:getGLProgram()) .. tostring(t:setGLProgram(nil) == t)", "niltrue"},
    {"local t = cc.Texture2D:new() return t:drawAtPoint({x = 0, y = 0}) == t and t:drawInRect({x = 0, y = 0, width = 2, "
     "height = 2}) == t and t:releaseGLTexture() == t and t:setAliasTexParameters() == t and "
     "t:setAntiAliasTexParameters() == t and t:getPath() == ''",
     "true"},
    // The texture cache.
    {"local c = cc.TextureCache:new() return tolua.type(c) .. c:getDescription()",
     "cc.TextureCache<TextureCache | Number of textures = 0>"},
    {"local r = cc.RenderTexture:create(2, 2) r:begin() r:endToLua() local c = cc.TextureCache:new() "
     "local t = c:addImage(r:newImage(), 'k') local same = c:getTextureForKey('k') == t "
     "local path = c:getTextureFilePath(t) c:renameTextureWithKey('k', 'k2') "
     "return tostring(same) .. path .. tostring(c:getTextureForKey('k')) .. tostring(c:getTextureForKey('k2') == t) .. "
     "tostring(c:getCachedTextureInfo():find('dumpDebugInfo: 1 textures') ~= nil)",
     "truekniltruetrue"},
    {"local c = cc.TextureCache:new() return c:addImage(nil, 'k')", "nil"},
    {"return cc.TextureCache:new():addImage()",
     "error: case:1: cc.TextureCache:addImage has wrong number of arguments: 0, was expecting 1 \n"},
    {"return cc.TextureCache:new():addImage(5, 'k')",
     "error: case:1: cc.TextureCache:addImage has wrong number of arguments: 2, was expecting 1 \n"},
    {"local r = cc.RenderTexture:create(2, 2) r:saveToFile('tc.png') local c = cc.TextureCache:new() "
     "local t = c:addImage(W .. 'tc.png') return t:getPixelsWide() .. tostring(c:reloadTexture(W .. 'tc.png')) .. "
     "tostring(c:reloadTexture('missing.png')) .. tostring(c:addImage('missing.png'))",
     "2truefalsenil"},
    {"local c = cc.TextureCache:new() local t = c:addImage(cc.RenderTexture:create(2, 2):newImage(), 'a') "
     "c:addImage(cc.RenderTexture:create(2, 2):newImage(), 'b') c:removeTexture(t) local one = c:getTextureForKey('a') "
     "c:removeTextureForKey('b') c:addImage(cc.RenderTexture:create(2, 2):newImage(), 'c') c:removeUnusedTextures() "
     "local unused = c:getTextureForKey('c') c:addImage(cc.RenderTexture:create(2, 2):newImage(), 'd') "
     "c:removeAllTextures() return tostring(one) .. tostring(c:getTextureForKey('b')) .. tostring(unused) .. "
     "tostring(c:getTextureForKey('d'))",
     "nilnilnilnil"},
    {"local s = cc.TextureCache:getETC1AlphaFileSuffix() cc.TextureCache:setETC1AlphaFileSuffix('@a') "
     "local t = cc.TextureCache:getETC1AlphaFileSuffix() cc.TextureCache:setETC1AlphaFileSuffix(s) return s .. ' ' .. t",
     "@alpha @a"},
    {"local c = d:getTextureCache() return c:unbindImageAsync('x.png') == c and c:unbindAllImageAsync() == c and "
     "c:waitForQuit() == c",
     "true"},
};

// Receivers of the sweep for these tables (the director is left out: its rows
// end and restart the engine; the cases above reach each of them).
inline const char* EngineCoreSweepReceiver(const std::string& table) {
    // Names are compared exactly, "cc." included. The console is reached through the director
    // instead of the fixture's d, so the expression also works where that global is not set. It
    // yields the console the director holds, so what a sweep does to it lasts beyond one call.
    if (table == "cc.Console") return "cc.Director:getInstance():getConsole()";
    // Both sizes must be above zero: create(0, 2) gives nil in the cases, and nil could not
    // receive a method call.
    if (table == "cc.RenderTexture") return "cc.RenderTexture:create(4, 4)";
    // The fixture writes no none.lua. As the missing.lua case shows, create still returns a
    // component for an absent file, with a nil script object, so there is a receiver but no script
    // behind it.
    if (table == "cc.ComponentLua") return "cc.ComponentLua:create('none.lua')";
    // A new texture with no image loaded, 0 by 0 in size, which is enough to call methods on.
    if (table == "cc.Texture2D") return "cc.Texture2D:new()";
    // A cache of its own rather than the director's, so calls that remove or rename textures leave
    // the shared cache as it was.
    if (table == "cc.TextureCache") return "cc.TextureCache:new()";
    // Names not matched above, cc.Director among them, end here without a receiver expression; a
    // table added to the sweep needs its own line before this one.
    return "";
}

}  // namespace enginecore
