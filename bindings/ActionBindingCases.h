// Script cases for the action classes' wrappers (actions, eases, grids,
// animations): each row is a chunk and the text its "return" gives (or
// "error: ..."). Actions run on script-made managers stepped by the rows:
// actRun(action, node, dt...) adds the action, takes the first step (time 0)
// and then one step per dt; P(node) is "x,y".
#pragma once

#include <string>

#include "lua.hpp"
#include "engine/CCActionInterval.h"
#include "engine/CCAutoreleasePool.h"
#include "engine/CCFileUtils.h"
#include "script/LuaStack.h"

namespace actioncases {

// One row of the table. It is a plain aggregate of two pointers to string literals, so it owns
// nothing and the text lives as long as the program. Rows are written as brace pairs in the order
// code, expected; both fields have the same type, so a swapped pair still compiles. Many chunks
// call the globals that ActionCaseObjects installs (actRun, P, F, drainPool, animsPlist,
// catmullTo, catmullBy), so such an object has to exist on the same Lua state before the rows run.
struct ActionBindingCase {
    // The Lua chunk, which must end in a return for there to be a result to compare. Long chunks
    // are split over adjacent literals, which the compiler joins with nothing in between: a piece
    // that ends in a word needs its trailing space, or "end" and "function" would become one name.
    // No newline may be added either. The expected errors begin with "case:1:", so the chunk has
    // to be loaded under a name shown as "case", and a failing call moved to a second line would
    // report 2. Working variables are declared local, which keeps them from leaking into later
    // rows.
    const char* code;
    // The result as text, often several values joined without separators: "201" is 2 frames, delay
    // 0 and 1 loop, and "true0.52nil" is true, 0.5, 2 and nil. A value the engine holds in single
    // precision shows its rounding, so a delay of 0.1 reads back as 0.10000000149012 in Lua's
    // default form and as 0.10000000149011612 with %.17g. Error texts keep their exact endings: in
    // these rows instance methods end in a space and a newline, while static creators end in a
    // newline and a space or in nothing. Trimming them changes what a row expects.
    const char* expected;
};

// An animation plist (the second format) naming the sprite frames "fa" and
// "fb", which the rows put into the frame cache.
inline const char* const kActionCasesAnimations =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
    "<key>animations</key><dict><key>walk</key><dict>"
    "<key>delayPerUnit</key><real>0.25</real><key>loops</key><integer>2</integer>"
    "<key>restoreOriginalFrame</key><true/><key>frames</key><array>"
    "<dict><key>spriteframe</key><string>fa</string><key>delayUnits</key><real>1</real></dict>"
    "<dict><key>spriteframe</key><string>fb</string><key>delayUnits</key><real>3</real></dict>"
    "<dict><key>spriteframe</key><string>missing</string><key>delayUnits</key><real>1</real></dict>"
    "</array></dict></dict>"
    "<key>properties</key><dict><key>format</key><integer>2</integer></dict></dict></plist>\n";

// The rows' helpers (Lua) and fixture file; drainPool() empties the current
// autorelease pool (objects only scripts name then go).
class ActionCaseObjects {
public:
    // Prepares a Lua state for the rows by setting globals in it, writing the animation file and
    // making the two spline objects. The stack pointer is used at once, so it must not be null,
    // and it is not kept afterwards. The cc classes have to be registered before a row or helper
    // is called, because the helper functions look up names such as cc.ActionManager only when
    // they run. Building a second object on the same state replaces the globals with its own,
    // while the first object still holds its two splines until it is destroyed.
    explicit ActionCaseObjects(cocos2d::LuaStack* stack) {
        lua_State* L = stack->getLuaState();
        // The lambda captures nothing, which is what lets it convert to the plain function pointer
        // Lua takes. Its state argument stays unnamed because the function reads no arguments; it
        // works on the process-wide pool manager instead.
        lua_pushcfunction(L, [](lua_State*) -> int {
            // In cocos2d the pool holds a reference to each autoreleased object until it is
            // cleared, so setting a Lua variable to nil is not enough to destroy a node. Rows
            // about weak targets set the variable to nil, call this, and then expect getTarget or
            // getForcedTarget to give nil. Clearing reaches everything in the pool, not just the
            // one object, so a row first retains whatever it still needs: the forced-target row
            // retains the node, the action and the manager, drains, steps 0.25 more, and then
            // releases all three.
            cocos2d::PoolManager::getInstance()->getCurrentPool()->clear();
            // The number of Lua results. drainPool gives none, so rows use it as a statement and
            // not inside an expression.
            return 0;
        });
        // lua_setglobal pops the value it stores. Each value this constructor pushes is taken off
        // by the lua_setglobal that follows it, so the Lua stack ends at the height it had on
        // entry; a new push needs its own matching call.
        lua_setglobal(L, "drainPool");
        // actRun uses a new manager on each call, so nothing else steps the action. In cocos2d an
        // interval action's first step only starts its clock, hence the update(0): without it the
        // first dt would be lost, and a one-second move by 10,20 would stand at 0,0 after 0.5
        // instead of 5,10. Instant actions finish in that first step, so they need no dt. ipairs
        // stops at the first nil, so the dt list cannot have gaps. The manager is returned so that
        // a row can look at the state halfway and then step further. F rounds to two decimals,
        // which hides small trigonometric errors but keeps a minus sign, as in "-0.00".
        luaL_dostring(L,
                      "function actRun(a, t, ...) local m = cc.ActionManager:new() m:addAction(a, t, false) m:update(0) "
                      "for _, dt in ipairs({...}) do m:update(dt) end return m end "
                      "function P(nd) return nd:getPositionX() .. ',' .. nd:getPositionY() end "
                      "function F(v) return string.format('%.2f', v) end");
        // The file name is appended directly to this path, so the path has to end in a separator,
        // as cocos2d's writable path does. The file goes under the engine's own writable directory
        // because the animation cache reads only inside its readable roots; a row further down
        // checks that a path outside them loads nothing.
        const std::string dir = cocos2d::FileUtils::getInstance()->getWritablePath();
        // Written again by each object, replacing an earlier copy, and left in place by the
        // destructor. One row loads it after putting "fa" and "fb" into the sprite frame cache.
        // The third frame names "missing", which is not there, and is dropped: 2 frames remain,
        // with 2 loops, 0.25 per unit, the restore flag set and 1 + 3 = 4 delay units, which gives
        // the expected text "220.25true4". A change to the plist has to be carried over to that
        // row.
        cocos2d::FileUtils::getInstance()->writeStringToFile(kActionCasesAnimations, dir + "anims.plist");
        // Lua makes its own copy of the string, so it does not matter that the joined path is a
        // temporary that ends with this statement.
        lua_pushstring(L, (dir + "anims.plist").c_str());
        // The full path is passed through a global because the rows are constant text and cannot
        // contain a directory that is known only at run time.
        lua_setglobal(L, "animsPlist");
        // No bound constructor makes Catmull-Rom splines (hand-written creators do).
        catmullTo_ = new cocos2d::CatmullRomTo();
        // The second argument is the script class the object appears as; it decides which methods
        // a row can call on it and what tolua.type reports. The object comes from plain new and is
        // not put in the autorelease pool, so this class keeps the reference that new gave it.
        // That is why drainPool in one row cannot destroy a spline that a later row still uses.
        stack->pushObject(catmullTo_, "cc.CatmullRomTo");
        // This name is also written as text in the spline rows and in the receiver table of
        // ActionSweepReceiver. The compiler does not connect these places, so a rename has to be
        // made in all of them.
        lua_setglobal(L, "catmullTo");
        catmullBy_ = new cocos2d::CatmullRomBy();
        // The spline row that ends in tolua.type(catmullBy) expects "cc.CatmullRomBy", so pushing
        // the object under a base class name would change that row's result. It would also hide
        // the methods registered for the derived class alone.
        stack->pushObject(catmullBy_, "cc.CatmullRomBy");
        // Unlike the receivers that a row makes with new, this global and catmullTo each name one
        // object shared by all rows on the state. What one row sets on it is still there for the
        // next, so a row should not count on finding it untouched. The row that calls
        // initWithDuration on both passes nil points and expects false from each.
        lua_setglobal(L, "catmullBy");
    }
    // Gives back the two references taken in the constructor and does nothing else. The Lua
    // globals and the file stay behind, so the rows that use catmullTo or catmullBy must have
    // finished before this object goes out of scope. The Lua state is not touched here, so its own
    // lifetime does not matter to this destructor.
    ~ActionCaseObjects() {
        // Neither pointer needs a null test, since the constructor sets both and nothing changes
        // them later. Release is used instead of delete because cocos2d objects are reference
        // counted: another holder, such as a manager still running the action, can keep the object
        // alive past this point.
        catmullTo_->release();
        catmullBy_->release();
    }
    // Copying is ruled out because each object owns exactly one reference to each spline. A copy
    // would hold the same two pointers without having retained them, and the two destructors would
    // then release each spline twice for a single new.
    ActionCaseObjects(const ActionCaseObjects&) = delete;
    // Assignment would have the same double release and would also lose the pair the left side
    // already held. Declaring these two members also keeps the compiler from adding move
    // operations, so the object stays where it was built and is best passed by reference.
    ActionCaseObjects& operator=(const ActionCaseObjects&) = delete;

private:
    // Holds the one reference that new returned, from the constructor to the destructor. The
    // object starts without points, and with nil points its initialiser refuses, so rows use it to
    // test the wrapper and not a running spline.
    cocos2d::CatmullRomTo* catmullTo_ = nullptr;
    // Kept as a separate member with its own type because in cocos2d this class derives from the
    // cardinal spline by-action and not from CatmullRomTo, so one pointer type could not serve
    // both without falling back to a common base.
    cocos2d::CatmullRomBy* catmullBy_ = nullptr;
};

// A fresh receiver for the sweep's member rows of the action classes ("" for
// other classes).
inline const char* ActionSweepReceiver(const std::string& type) {
    // Pairs a script class name with a Lua expression that yields an object to call its methods
    // on. Storing the expression as text means that each evaluation makes a new object, except for
    // the two spline globals, which name shared ones. Base classes are represented by a concrete
    // subclass: cc.Action by a MoveBy, cc.ActionInterval by a DelayTime, cc.GridAction by a
    // PageTurn3D. A few entries call create with small arguments, such as a 2 x 2 grid, so those
    // receivers come already initialised. The expression has to yield an object that is valid for
    // the named class, or the wrapper would reject it before the method is reached.
    static const std::pair<const char*, const char*> kReceivers[] = {
        {"cc.Action", "cc.MoveBy:new()"},
        {"cc.FiniteTimeAction", "cc.MoveBy:new()"},
        {"cc.ActionInterval", "cc.DelayTime:new()"},
        {"cc.ActionEase", "cc.EaseSineIn:new()"},
        {"cc.EaseRateAction", "cc.EaseIn:new()"},
        {"cc.EaseElastic", "cc.EaseElasticIn:new()"},
        {"cc.EaseBezierAction", "cc.EaseBezierAction:new()"},
        {"cc.ActionCamera", "cc.ActionCamera:new()"},
        {"cc.ActionFloat", "cc.ActionFloat:new()"},
        {"cc.ActionTween", "cc.ActionTween:create(1, 'k', 0, 1)"},
        {"cc.ActionManager", "cc.ActionManager:new()"},
        {"cc.Animate", "cc.Animate:new()"},
        {"cc.Animation", "cc.Animation:new()"},
        {"cc.AnimationFrame", "cc.AnimationFrame:new()"},
        {"cc.AnimationCache", "cc.AnimationCache:new()"},
        {"cc.BezierBy", "cc.BezierBy:new()"},
        {"cc.BezierTo", "cc.BezierTo:new()"},
        {"cc.Blink", "cc.Blink:new()"},
        {"cc.CallFunc", "cc.CallFunc:new()"},
        {"cc.CardinalSplineTo", "cc.CardinalSplineTo:new()"},
        {"cc.CatmullRomTo", "catmullTo"},
        {"cc.CatmullRomBy", "catmullBy"},
        {"cc.FadeIn", "cc.FadeIn:new()"},
        {"cc.FadeOut", "cc.FadeOut:new()"},
        {"cc.FadeTo", "cc.FadeTo:new()"},
        {"cc.FadeOutTRTiles", "cc.FadeOutTRTiles:create(1, {width = 2, height = 2})"},
        {"cc.FlipX3D", "cc.FlipX3D:new()"},
        {"cc.FlipX", "cc.FlipX:new()"},
        {"cc.FlipY", "cc.FlipY:new()"},
        {"cc.Follow", "cc.Follow:new()"},
        {"cc.GridBase", "cc.GridBase:create({width = 2, height = 2})"},
        {"cc.Grid3D", "cc.Grid3D:new()"},
        {"cc.GridAction", "cc.PageTurn3D:create(1, {width = 1, height = 1})"},
        {"cc.Grid3DAction", "cc.Waves3D:new()"},
        {"cc.JumpTiles3D", "cc.JumpTiles3D:new()"},
        {"cc.Lens3D", "cc.Lens3D:new()"},
        {"cc.Liquid", "cc.Liquid:new()"},
        {"cc.JumpBy", "cc.JumpBy:new()"},
        {"cc.JumpTo", "cc.JumpTo:new()"},
        {"cc.MoveBy", "cc.MoveBy:new()"},
        {"cc.MoveTo", "cc.MoveTo:new()"},
        {"cc.OrbitCamera", "cc.OrbitCamera:new()"},
        {"cc.ProgressFromTo", "cc.ProgressFromTo:new()"},
        {"cc.ProgressTo", "cc.ProgressTo:new()"},
        {"cc.RotateBy", "cc.RotateBy:new()"},
        {"cc.RotateTo", "cc.RotateTo:new()"},
        {"cc.ScaleTo", "cc.ScaleTo:new()"},
        {"cc.SkewBy", "cc.SkewBy:new()"},
        {"cc.SkewTo", "cc.SkewTo:new()"},
        {"cc.TintBy", "cc.TintBy:new()"},
        {"cc.TintTo", "cc.TintTo:new()"},
        {"cc.Sequence", "cc.Sequence:new()"},
        {"cc.Spawn", "cc.Spawn:new()"},
        {"cc.Repeat", "cc.Repeat:new()"},
        {"cc.RepeatForever", "cc.RepeatForever:new()"},
        {"cc.Speed", "cc.Speed:new()"},
        {"cc.TargetedAction", "cc.TargetedAction:new()"},
        {"cc.Place", "cc.Place:new()"},
        {"cc.RemoveSelf", "cc.RemoveSelf:new()"},
        {"cc.ReuseGrid", "cc.ReuseGrid:new()"},
        {"cc.Ripple3D", "cc.Ripple3D:new()"},
        {"cc.Shaky3D", "cc.Shaky3D:new()"},
        {"cc.ShakyTiles3D", "cc.ShakyTiles3D:new()"},
        {"cc.ShatteredTiles3D", "cc.ShatteredTiles3D:new()"},
        {"cc.ShuffleTiles", "cc.ShuffleTiles:new()"},
        {"cc.SplitCols", "cc.SplitCols:new()"},
        {"cc.SplitRows", "cc.SplitRows:new()"},
        {"cc.TurnOffTiles", "cc.TurnOffTiles:new()"},
        {"cc.Twirl", "cc.Twirl:new()"},
        {"cc.Waves3D", "cc.Waves3D:new()"},
        {"cc.WavesTiles3D", "cc.WavesTiles3D:new()"},
        {"cc.Waves", "cc.Waves:new()"},
    };
    // A linear search that compares the text, not the pointers, and needs the whole name including
    // the "cc." prefix and its case. Each class is listed once, so the order of entries has no
    // effect; if a name were added twice, the earlier entry would win. The returned pointer is to
    // a string literal and stays valid after the call, so the caller neither copies nor frees it.
    for (const auto& [name, receiver] : kReceivers)
        if (type == name) return receiver;
    // An empty string instead of a null pointer lets the caller compare the result or build a
    // std::string from it without a null test. Some action classes end up here too: cc.EaseSineIn
    // has no entry of its own and serves only as the receiver for cc.ActionEase.
    return "";
}

// A shared opening for rows that need a node at the origin and a one-second move by 10,20. It has
// to be a macro that expands to a literal, because only adjacent literals are joined at compile
// time; a const char pointer could not be followed by more text. The trailing space separates it
// from the row's own code. Rows that start with it already have the locals nd and a, and halfway
// through they expect 5,10. It is undefined after the table, so files that include this header do
// not see it.
#define ACT_MOVE10 "local nd = cc.Node:create() local a = cc.MoveBy:create(1, {x = 10, y = 20}) "

// Many expected values come from simple arithmetic. Halfway through RotateTo 270 the node is at
// -45, since the short way ends at -90. A two-second sequence of a move and a fade-out shows
// opacity 128 at 1.5 seconds, half of 255 rounded up. A tint to 300 keeps 300 - 256 = 44, and a
// TintBy delta of -65636 wraps to -100, taking 200 to 100. Repeating a one-second delay -1 times
// becomes 4294967295 repeats, which single precision rounds to 4294967296. Rows also share
// process-wide caches, so a frame or animation added by one can still be there for the next.
inline const ActionBindingCase kActionBindingCases[] = {
    // ---- moves (a Vec3 table without z; every mismatch is the count text naming 2)
    {ACT_MOVE10 "local m = actRun(a, nd, 0.5) local h = P(nd) m:update(0.5) return h .. ' ' .. P(nd) .. ' ' .. nd:getPositionZ()",
     "5,10 10,20 0"},
    {"return cc.MoveBy:create(1, 10)", "error: case:1: cc.MoveBy:create has wrong number of arguments: 2, was expecting 2"},
    {"return cc.MoveBy:create(1)", "error: case:1: cc.MoveBy:create has wrong number of arguments: 1, was expecting 2"},
    {"return cc.MoveBy:new():initWithDuration(1, 10)",
     "error: case:1: cc.MoveBy:initWithDuration has wrong number of arguments: 2, was expecting 2 \n"},
    {"local nd, a = cc.Node:create(), cc.MoveBy:new() local ok = a:initWithDuration(2, {x = 4, z = 6}) actRun(a, nd, 1) "
     "return tostring(ok) .. ' ' .. P(nd) .. ',' .. nd:getPositionZ()",
     "true 2,0,3"},
    {"local nd = cc.Node:create() nd:setPosition(4, 4) actRun(cc.MoveTo:create(2, {x = 8, y = 0}), nd, 1) return P(nd)", "6,2"},
    {"return cc.MoveTo:create('a', {x = 1})", "error: case:1: cc.MoveTo:create has wrong number of arguments: 2, was expecting 2"},
    {"local nd, a = cc.Node:create(), cc.MoveTo:new() local ok = a:initWithDuration(1, {x = 6, y = 2}) actRun(a, nd, 1) "
     "return tostring(ok) .. P(nd)",
     "true6,2"},
    {"return cc.MoveTo:new():initWithDuration(1)",
     "error: case:1: cc.MoveTo:initWithDuration has wrong number of arguments: 1, was expecting 2 \n"},
    // ---- turns: one angle, a Vec3 with x and y 0, two skew angles; RotateTo the short way
    {"local nd = cc.Node:create() actRun(cc.RotateBy:create(1, 90), nd, 0.5) return nd:getRotation()", "45"},
    {"local nd = cc.Node:create() actRun(cc.RotateBy:create(1, {z = 90}), nd, 1) local r = nd:getRotation3D() "
     "return r.x .. r.y .. r.z",
     "0090"},
    {"local nd = cc.Node:create() actRun(cc.RotateBy:create(1, 30, 60), nd, 1) return nd:getRotationSkewX() .. ',' .. nd:getRotationSkewY()",
     "30,60"},
    {"local nd, a = cc.Node:create(), cc.RotateBy:new() local ok = tostring(a:initWithDuration(1, 20)) .. tostring(a:initWithDuration(1, 2, 4)) "
     ".. tostring(a:initWithDuration(1, {x = 10})) actRun(a, nd, 1) return ok .. nd:getRotation3D().x",
     "truetruetrue10"},
    {"return cc.RotateBy:create(1, 'x', 'y', 'z')", "error: case:1: cc.RotateBy:create has wrong number of arguments: 4, was expecting 2"},
    {"local nd = cc.Node:create() local m = actRun(cc.RotateTo:create(1, 270), nd, 0.5) local h = nd:getRotation() m:update(0.5) "
     "return h .. ' ' .. nd:getRotation()",
     "-45 -90"},
    {"local nd = cc.Node:create() nd:setRotation(350) actRun(cc.RotateTo:create(1, 10), nd, 1) return nd:getRotation()", "10"},
    {"local nd = cc.Node:create() actRun(cc.RotateTo:create(1, 40, 80), nd, 1) return nd:getRotationSkewY()", "80"},
    {"local nd = cc.Node:create() actRun(cc.RotateTo:create(1, {y = 30}), nd, 1) return nd:getRotation3D().y", "30"},
    {"return cc.RotateTo:new():initWithDuration(1, 90)",
     "error: case:1: cc.RotateTo:initWithDuration has wrong number of arguments: 2, was expecting 3 \n"},
    {"local a = cc.RotateTo:new() return tostring(a:initWithDuration(1, {z = 90})) .. tostring(a:initWithDuration(1, 1, 2))",
     "truetrue"},
    // ---- scales and skews
    {"local nd = cc.Node:create() actRun(cc.ScaleTo:create(1, 2), nd, 1) return nd:getScaleX() .. nd:getScaleY() .. nd:getScaleZ()",
     "222"},
    {"local nd = cc.Node:create() actRun(cc.ScaleTo:create(1, 2, 3), nd, 1) return nd:getScaleX() .. nd:getScaleY() .. nd:getScaleZ()",
     "231"},
    {"local nd = cc.Node:create() actRun(cc.ScaleTo:create(1, 2, 3, 4), nd, 0.5) return nd:getScaleX() .. ',' .. nd:getScaleZ()",
     "1.5,2.5"},
    {"return cc.ScaleTo:create(1, 2, 3, 4, 5)", "error: case:1: cc.ScaleTo:create has wrong number of arguments: 5, was expecting 4"},
    {"local a = cc.ScaleTo:new() return tostring(a:initWithDuration(1, 2)) .. tostring(a:initWithDuration(1, 2, 3)) .. "
     "tostring(a:initWithDuration(1, 2, 3, 4))",
     "truetruetrue"},
    {"local nd = cc.Node:create() nd:setScale(3) actRun(cc.ScaleBy:create(1, 2), nd, 1) return nd:getScaleX()", "6"},
    {"local nd = cc.Node:create() actRun(cc.ScaleBy:create(1, 2, 4), nd, 1) return nd:getScaleY()", "4"},
    {"local nd = cc.Node:create() actRun(cc.ScaleBy:create(1, 2, 4, 5), nd, 1) return nd:getScaleZ()", "5"},
    // A ScaleBy made by new runs ScaleTo's initialiser, and still multiplies.
    {"local nd, a = cc.Node:create(), cc.ScaleBy:new() nd:setScale(2) local ok = a:initWithDuration(1, 3) actRun(a, nd, 1) "
     "return tostring(ok) .. nd:getScaleX()",
     "true6"},
    {"local nd = cc.Node:create() actRun(cc.SkewTo:create(1, 20, 40), nd, 0.5) return nd:getSkewX() .. ',' .. nd:getSkewY()", "10,20"},
    {"local nd, a = cc.Node:create(), cc.SkewTo:new() a:initWithDuration(1, 6, 8) actRun(a, nd, 1) return nd:getSkewY()", "8"},
    {"local nd = cc.Node:create() nd:setSkewX(5) actRun(cc.SkewBy:create(1, 10, 0), nd, 1) return nd:getSkewX()",
     "15"},
    {"local a = cc.SkewBy:new() return tostring(a:initWithDuration(1, 1, 1)) .. tolua.type(a:reverse())", "truecc.SkewBy"},
    // ---- tints: bytes keep 8 bits, TintBy deltas 16 bits signed
    {"local nd = cc.Node:create() actRun(cc.TintTo:create(1, {r = 255, g = 0, b = 0}), nd, 0.5) local c = nd:getColor() "
     "return c.r .. ',' .. c.g .. ',' .. c.b",
     "255,128,128"},
    {"local nd = cc.Node:create() actRun(cc.TintTo:create(1, 300, 0, 0), nd, 1) return nd:getColor().r", "44"},
    {"local nd, a = cc.Node:create(), cc.TintTo:new() a:initWithDuration(1, 1, 2, 259) actRun(a, nd, 1) return nd:getColor().b", "3"},
    {"return cc.TintTo:create(1, 1, 2)", "error: case:1: cc.TintTo:create has wrong number of arguments: 3, was expecting 4"},
    {"local nd = cc.Node:create() nd:setColor({r = 10, g = 10, b = 10}) actRun(cc.TintBy:create(1, 70000, -1, 0), nd, 1) "
     "local c = nd:getColor() return c.r .. ',' .. c.g .. ',' .. c.b",
     "255,9,10"},
    {"local nd, a = cc.Node:create(), cc.TintBy:new() nd:setColor({r = 200, g = 200, b = 200}) a:initWithDuration(1, -65636, 65535, 3) "
     "actRun(a, nd, 1) local c = nd:getColor() return c.r .. ',' .. c.g .. ',' .. c.b",
     "100,199,203"},
    // ---- fades (FadeTo's opacity keeps its low 8 bits)
    {"local nd = cc.Node:create() actRun(cc.FadeTo:create(1, 300), nd, 1) return nd:getOpacity()", "44"},
    {"local nd, a = cc.Node:create(), cc.FadeTo:new() a:initWithDuration(1, 255) nd:setOpacity(0) actRun(a, nd, 0.5) return nd:getOpacity()",
     "128"},
    {"local nd = cc.Node:create() nd:setOpacity(0) local m = actRun(cc.FadeIn:create(1), nd, 0.5) local h = nd:getOpacity() m:update(1) "
     "return h .. ',' .. nd:getOpacity()",
     "128,255"},
    {"local nd = cc.Node:create() actRun(cc.FadeOut:create(2), nd, 2) return nd:getOpacity()", "0"},
    {"local i = cc.FadeIn:create(1) i:setReverseAction(cc.FadeTo:create(2, 9)) local r = i:reverse() return tolua.type(r) .. r:getDuration()",
     "cc.FadeTo2"},
    {"local o = cc.FadeOut:new() o:setReverseAction(cc.FadeTo:create(3, 9)) return o:reverse():getDuration() .. tolua.type(cc.FadeIn:new())",
     "3cc.FadeIn"},
    {"return cc.FadeOut:create(1):reverse():getDuration() .. tolua.type(cc.FadeOut:create(1):reverse())", "1cc.FadeIn"},
    // ---- blink, jumps, delay
    {"local nd = cc.Node:create() local m = actRun(cc.Blink:create(1, 2), nd, 0.1) local h = nd:isVisible() m:update(0.9) "
     "return tostring(h) .. tostring(nd:isVisible())",
     "falsetrue"},
    {"local nd, a = cc.Node:create(), cc.Blink:new() return tostring(a:initWithDuration(1, 3)) .. a:getDuration()", "true1"},
    {"local nd = cc.Node:create() local m = actRun(cc.JumpBy:create(1, {x = 10, y = 0}, 20, 1), nd, 0.5) local h = P(nd) m:update(0.5) "
     "return h .. ' ' .. P(nd)",
     "5,20 10,0"},
    {"local nd = cc.Node:create() actRun(cc.JumpTo:create(1, {x = 10, y = 10}, 5, 2), nd, 0.25) return P(nd)", "2.5,7.5"},
    {"local a, b = cc.JumpBy:new(), cc.JumpTo:new() return tostring(a:initWithDuration(1, {x = 1}, 2, 3)) .. "
     "tostring(b:initWithDuration(1, {x = 1}, 2, 3))",
     "truetrue"},
    {"local nd = cc.Node:create() local d = cc.DelayTime:create(1) local m = actRun(d, nd, 0.5) local h = d:isDone() m:update(0.5) "
     "return tostring(h) .. m:getNumberOfRunningActions() .. tolua.type(cc.DelayTime:new())",
     "false0cc.DelayTime"},
    // ---- Bezier configurations cannot come from scripts
    {"return cc.BezierTo:new():initWithDuration(1, {})", "error: case:1: invalid arguments in function 'lua_cocos2dx_BezierTo_initWithDuration'"},
    {"return cc.BezierBy:new():initWithDuration(1, {})", "error: case:1: invalid arguments in function 'lua_cocos2dx_BezierBy_initWithDuration'"},
    {"return cc.BezierTo:new():initWithDuration(1)",
     "error: case:1: cc.BezierTo:initWithDuration has wrong number of arguments: 1, was expecting 2 \n"},
    // ---- splines: nil point arrays make the initialisers refuse and the actions do nothing
    {"local a = cc.CardinalSplineTo:new() local ok = a:initWithDuration(1, nil, 0.5) local nd = cc.Node:create() "
     "a:updatePosition({x = 3, y = 4}) actRun(a, nd, 1) return tostring(ok) .. tostring(a:getPoints()) .. P(nd)",
     "falsenil0,0"},
    {"return tostring(catmullTo:initWithDuration(1, nil)) .. tostring(catmullBy:initWithDuration(2, nil)) .. tolua.type(catmullBy)",
     "falsefalsecc.CatmullRomBy"},
    {"return cc.CatmullRomTo.initWithDuration(cc.CardinalSplineTo:new(), 1, nil)",
     "error: case:1: invalid arguments in function 'lua_cocos2dx_CatmullRomTo_initWithDuration'"},
    {"local a = cc.CardinalSplineBy:new() return tostring(a:initWithDuration(1, nil, 0)) .. tolua.type(a)", "falsecc.CardinalSplineBy"},
    // ---- composites
    {"local nd, s = cc.Node:create(), cc.Sequence:new() local ok = s:initWithTwoActions(cc.MoveBy:create(1, {x = 10, y = 0}), cc.FadeOut:create(1)) "
     "local m = actRun(s, nd, 0.5) local h = P(nd) .. ',' .. nd:getOpacity() m:update(1) return tostring(ok) .. ' ' .. h .. ' ' .. P(nd) .. ',' .. nd:getOpacity()",
     "true 5,0,255 10,0,128"},
    {"local a, b = cc.MoveBy:create(1, {x = 1}), cc.MoveBy:create(2, {x = 1}) local s = cc.Sequence:new() "
     "return tostring(s:init({a, nil, b})) .. s:getDuration()",
     "true3"},
    {"local s = cc.Sequence:new() return tostring(s:init({'x', 5, n})) .. tostring(s:initWithTwoActions(nil, cc.DelayTime:create(1)))", "falsefalse"},
    {"return cc.Spawn:new():init(5)", "error: case:1: invalid arguments in function 'lua_cocos2dx_Spawn_init'"},
    {"return cc.Spawn:new():init({}, {})", "error: case:1: cc.Spawn:init has wrong number of arguments: 2, was expecting 1 \n"},
    {"local nd, s = cc.Node:create(), cc.Spawn:new() local ok = s:initWithTwoActions(cc.MoveBy:create(1, {x = 10, y = 0}), cc.RotateBy:create(2, 90)) "
     "actRun(s, nd, 1) return tostring(ok) .. s:getDuration() .. ' ' .. P(nd) .. ' ' .. nd:getRotation()",
     "true2 10,0 45"},
    {"local nd, s = cc.Node:create(), cc.Spawn:new() s:init({cc.ScaleTo:create(1, 3), cc.FadeTo:create(2, 0)}) actRun(s, nd, 2) "
     "return nd:getScaleX() .. ',' .. nd:getOpacity()",
     "3,0"},
    {"local nd = cc.Node:create() local m = actRun(cc.Repeat:create(cc.MoveBy:create(1, {x = 1, y = 0}), 3), nd, 1.5) local h = P(nd) m:update(1.5) "
     "return h .. ' ' .. P(nd) .. ' ' .. m:getNumberOfRunningActions()",
     "1.5,0 3,0 0"},
    {"return cc.Repeat:create(cc.DelayTime:create(1), -1):getDuration()", "4294967296"},
    {"local r = cc.Repeat:create(cc.MoveBy:create(1, {x = 1}), 2) local i = r:getInnerAction() local r2 = cc.Repeat:new() "
     "local ok = tostring(r2:initWithAction(i, 4)) r2:setInnerAction(cc.DelayTime:create(2)) "
     "return tolua.type(i) .. ok .. tolua.type(r2:getInnerAction()) .. tostring(cc.Repeat:create(nil, 2))",
     "cc.MoveBytruecc.DelayTimenil"},
    {"local nd = cc.Node:create() local f = cc.RepeatForever:create(cc.RotateBy:create(2, 360)) actRun(f, nd, 3) "
     "return nd:getRotation() .. tostring(f:isDone()) .. tolua.type(f:getInnerAction())",
     "540falsecc.RotateBy"},
    {"local f = cc.RepeatForever:new() local ok = f:initWithAction(cc.DelayTime:create(1)) f:setInnerAction(cc.MoveBy:create(1, {x = 1})) "
     "local nd = cc.Node:create() actRun(f, nd, 1.5) return tostring(ok) .. P(nd) .. tostring(cc.RepeatForever:create(nil))",
     "true1.5,0nil"},
    {"local nd = cc.Node:create() local s = cc.Speed:create(cc.MoveBy:create(1, {x = 10, y = 0}), 2) actRun(s, nd, 0.25) "
     "s:setSpeed(3) return P(nd) .. ' ' .. s:getSpeed() .. tolua.type(s:getInnerAction())",
     "5,0 3cc.MoveBy"},
    {"local s = cc.Speed:new() local ok = s:initWithAction(cc.DelayTime:create(1), 0.5) s:setInnerAction(cc.MoveBy:create(2, {x = 1})) "
     "return tostring(ok) .. s:getSpeed() .. s:getInnerAction():getDuration() .. tostring(cc.Speed:create(nil, 1))",
     "true0.52nil"},
    {"local nd, other = cc.Node:create(), cc.Node:create() local t = cc.TargetedAction:create(other, cc.MoveBy:create(1, {x = 4, y = 0})) "
     "actRun(t, nd, 0.5) return P(other) .. ' ' .. P(nd) .. ' ' .. tostring(t:getForcedTarget() == other)",
     "2,0 0,0 true"},
    {"local t, o = cc.TargetedAction:new(), cc.Node:create() local ok = t:initWithTarget(o, cc.DelayTime:create(1)) t:setForcedTarget(n) "
     "return tostring(ok) .. tostring(t:getForcedTarget() == n) .. tostring(t:initWithTarget(nil, cc.DelayTime:create(1)))",
     "truetruefalse"},
    // The forced target dies while the action runs: nothing more happens to it.
    {"local nd = cc.Node:create() nd:retain() local o = cc.Node:create() local t = cc.TargetedAction:create(o, cc.MoveBy:create(1, {x = 4})) "
     "t:retain() local m = actRun(t, nd, 0.5) m:retain() o = nil drainPool() m:update(0.25) local gone = tostring(t:getForcedTarget()) "
     "m:release() t:release() nd:release() return gone",
     "nil"},
    // ---- instants
    {"local nd = cc.Node:create() actRun(cc.Place:create({x = 5}), nd) return P(nd)", "5,0"},
    {"local nd, p = cc.Node:create(), cc.Place:new() local ok = p:initWithPosition({x = 1, y = 2}) actRun(p, nd) return tostring(ok) .. P(nd)",
     "true1,2"},
    {"local p, c = cc.Node:create(), cc.Node:create() p:addChild(c) actRun(cc.RemoveSelf:create(), c) return p:getChildrenCount()", "0"},
    {"return tolua.type(cc.RemoveSelf:create(nil)) .. tolua.type(cc.RemoveSelf:create(false)) .. tostring(cc.RemoveSelf:new():init(true))",
     "cc.RemoveSelfcc.RemoveSelftrue"},
    {"return cc.RemoveSelf:create(5)", "error: case:1: invalid arguments in function 'lua_cocos2dx_RemoveSelf_create'"},
    {"return cc.RemoveSelf:create(1, 2)", "error: case:1: cc.RemoveSelf:create has wrong number of arguments: 2, was expecting 0\n "},
    {"local nd = cc.Node:create() actRun(cc.Hide:create(), nd) local h = nd:isVisible() actRun(cc.Show:create(), nd) local s = nd:isVisible() "
     "actRun(cc.ToggleVisibility:create(), nd) return tostring(h) .. tostring(s) .. tostring(nd:isVisible())",
     "falsetruefalse"},
    {"return tolua.type(cc.Hide:new()) .. tolua.type(cc.Show:new()) .. tolua.type(cc.ToggleVisibility:new())",
     "cc.Hidecc.Showcc.ToggleVisibility"},
    {"return cc.Show:create(1)", "error: case:1: cc.Show:create has wrong number of arguments: 1, was expecting 0\n "},
    {"return cc.Hide:new(1)", "error: case:1: cc.Hide:Hide has wrong number of arguments: 1, was expecting 0 \n"},
    {"local s = cc.Sprite:new() actRun(cc.FlipX:create(true), s) actRun(cc.FlipY:create(true), s) local a, b = cc.FlipX:new(), cc.FlipY:new() "
     "return tostring(s:isFlippedX()) .. tostring(s:isFlippedY()) .. tostring(a:initWithFlipX(true)) .. tostring(b:initWithFlipY(false))",
     "truetruetruetrue"},
    // ---- follow: zero rectangle = no boundary; the offsets move the target
    {"local nd = cc.Node:create() return tostring(cc.Follow:create(nd):isBoundarySet()) .. "
     "tostring(cc.Follow:create(nd, {x = 0, y = 0, width = 5000, height = 5000}):isBoundarySet())",
     "falsetrue"},
    {"local nd, l1, l2 = cc.Node:create(), cc.Node:create(), cc.Node:create() nd:setPosition(100, 50) "
     "actRun(cc.Follow:createWithOffset(nd, 0, 0), l1, 0.1) actRun(cc.Follow:createWithOffset(nd, 10, 20), l2, 0.1) "
     "return (l2:getPositionX() - l1:getPositionX()) .. ',' .. (l2:getPositionY() - l1:getPositionY())",
     "10,20"},
    {"return cc.Follow:createWithOffset(n, 1)", "error: case:1: cc.Follow:createWithOffset has wrong number of arguments: 2, was expecting 3\n "},
    {"return cc.Follow:create()", "error: case:1: cc.Follow:create has wrong number of arguments: 0, was expecting 1\n "},
    {"local f = cc.Follow:new() local r = tostring(f:initWithTarget(n)) .. tostring(f:initWithTargetAndOffset(n, 1, 2, {x = 0, y = 0, width = 9000, height = 9000})) "
     ".. tostring(f:isBoundarySet()) f:setBoundarySet(false) return r .. tostring(f:isBoundarySet()) .. tostring(cc.Follow:create(nil))",
     "truetruetruefalsenil"},
    {"return cc.Follow:new():initWithTargetAndOffset(n, 1, 2, 3, 4)",
     "error: case:1: cc.Follow:initWithTargetAndOffset has wrong number of arguments: 5, was expecting 3 \n"},
    // ---- progress
    {"local pt = cc.ProgressTimer:create(cc.Sprite:new()) actRun(cc.ProgressTo:create(1, 80), pt, 0.5) local h = pt:getPercentage() "
     "actRun(cc.ProgressFromTo:create(1, 20, 60), pt, 0.5) return h .. ',' .. pt:getPercentage()",
     "40,40"},
    {"local a, b = cc.ProgressTo:new(), cc.ProgressFromTo:new() return tostring(a:initWithDuration(1, 5)) .. tostring(b:initWithDuration(1, 2, 3))",
     "truetrue"},
    // ---- frame animations
    {"local f1, f2 = cc.SpriteFrame:new(), cc.SpriteFrame:new() local an = cc.Animation:createWithSpriteFrames({f1, 7, f2}, 0.1) "
     "return #an:getFrames() .. ',' .. an:getLoops() .. ',' .. an:getDelayPerUnit() .. ',' .. an:getTotalDelayUnits()",
     "2,1,0.10000000149012,2"},
    {"local an = cc.Animation:createWithSpriteFrames({cc.SpriteFrame:new(), cc.SpriteFrame:new()}) return #an:getFrames() .. an:getDelayPerUnit() .. an:getLoops()",
     "201"},
    {"local an = cc.Animation:createWithSpriteFrames({cc.SpriteFrame:new()}, 0.5, 3) return an:getLoops() .. ',' .. an:getDuration()", "3,0.5"},
    {"return cc.Animation:createWithSpriteFrames()",
     "error: case:1: cc.Animation:createWithSpriteFrames has wrong number of arguments: 0, was expecting 1\n "},
    {"local s, f1, f2 = cc.Sprite:new(), cc.SpriteFrame:new(), cc.SpriteFrame:new() local an = cc.Animation:createWithSpriteFrames({f1, f2}, 0.1) "
     "local a = cc.Animate:create(an) actRun(a, s, 0.15) return a:getCurrentFrameIndex() .. tostring(s:getSpriteFrame() == f2) .. "
     "tostring(a:getAnimation() == an)",
     "1truetrue"},
    {"local a, an = cc.Animate:new(), cc.Animation:create() local ok = a:initWithAnimation(an) local b = cc.Animation:create() a:setAnimation(b) "
     "return tostring(ok) .. tostring(a:getAnimation() == b) .. tostring(cc.Animate:create(nil))",
     "truetruenil"},
    {"local fr = cc.AnimationFrame:create(cc.SpriteFrame:new(), 2, {a = 1}) local an = cc.Animation:create({fr}, 0.5) "
     "local an3 = cc.Animation:create({fr, fr}, 0.5, 3) return #cc.Animation:create():getFrames() .. an:getLoops() .. an3:getLoops() .. "
     "an3:getTotalDelayUnits() .. ',' .. an:getDuration()",
     "0134,1"},
    {"return cc.Animation:create(5)", "error: case:1: cc.Animation:create has wrong number of arguments: 1, was expecting 0"},
    {"return cc.Animation:create({}, 'x')", "error: case:1: cc.Animation:create has wrong number of arguments: 2, was expecting 0"},
    {"local an, fr = cc.Animation:new(), cc.AnimationFrame:new() fr:setDelayUnits(3) local ok = tostring(an:init()) .. tostring(an:initWithAnimationFrames({fr}, 0.5, 2)) "
     "an:addSpriteFrame(cc.SpriteFrame:new()) an:setDelayPerUnit(1) an:setLoops(4) an:setRestoreOriginalFrame(true) "
     "return ok .. an:getTotalDelayUnits() .. an:getLoops() .. tostring(an:getRestoreOriginalFrame()) .. an:getDuration()",
     "truetrue44true4"},
    {"local an = cc.Animation:new() local ok = an:initWithSpriteFrames({cc.SpriteFrame:new()}, 0.25) an:setFrames({cc.AnimationFrame:new(), 'x'}) "
     "local c = an:clone() return tostring(ok) .. #an:getFrames() .. tolua.type(c) .. #c:getFrames()",
     "true1cc.Animation1"},
    {"return cc.Animation:new():initWithSpriteFrames()",
     "error: case:1: cc.Animation:initWithSpriteFrames has wrong number of arguments: 0, was expecting 1 \n"},
    {"local an = cc.Animation:new() an:addSpriteFrameWithFile('no such image.png') an:addSpriteFrameWithTexture(nil, {x = 0, y = 0, width = 1, height = 1}) "
     "return #an:getFrames()",
     "0"},
    {"local f = cc.SpriteFrame:new() local fr = cc.AnimationFrame:create(f, 2, {a = 1}) local c = fr:clone() "
     "return fr:getDelayUnits() .. fr:getUserInfo().a .. tostring(fr:getSpriteFrame() == f) .. tolua.type(c) .. c:getUserInfo().a",
     "21truecc.AnimationFrame1"},
    {"local fr, f = cc.AnimationFrame:new(), cc.SpriteFrame:new() local ok = fr:initWithSpriteFrame(f, 4, {}) fr:setUserInfo({b = 'x'}) "
     "fr:setSpriteFrame(nil) fr:setDelayUnits(5) return tostring(ok) .. fr:getUserInfo().b .. tostring(fr:getSpriteFrame()) .. fr:getDelayUnits()",
     "truexnil5"},
    {"local c = cc.AnimationCache:new() local an = cc.Animation:create() c:addAnimation(an, 'walk') local same = c:getAnimation('walk') == an "
     "c:removeAnimation('walk') return tostring(same) .. tostring(c:getAnimation('walk')) .. tostring(c:init())",
     "truenil" "true"},
    {"local sc = cc.SpriteFrameCache:getInstance() sc:addSpriteFrame(cc.SpriteFrame:new(), 'fa') sc:addSpriteFrame(cc.SpriteFrame:new(), 'fb') "
     "local c = cc.AnimationCache:getInstance() c:addAnimations(animsPlist) local an = c:getAnimation('walk') "
     "return #an:getFrames() .. an:getLoops() .. an:getDelayPerUnit() .. tostring(an:getRestoreOriginalFrame()) .. an:getTotalDelayUnits()",
     "220.25true4"},
    {"local sc = cc.SpriteFrameCache:getInstance() sc:addSpriteFrame(cc.SpriteFrame:new(), 'fa') sc:addSpriteFrame(cc.SpriteFrame:new(), 'fb') "
     "local c = cc.AnimationCache:new() c:addAnimationsWithDictionary({animations = {run = {frames = {'fa', 'fb', 'fa'}, delay = 0.5}}}, 'x.plist') "
     "local an = c:getAnimation('run') return #an:getFrames() .. ',' .. an:getDuration() .. tostring(c.addAnimationsWithFile)",
     "3,1.5nil"},
    {"return cc.AnimationCache:destroyInstance() == cc.AnimationCache and cc.AnimationCache:getInstance() ~= nil", "true"},
    // A file outside the readable roots is not read.
    {"local c = cc.AnimationCache:new() c:addAnimations('/etc/passwd') return tostring(c:getAnimation('root'))", "nil"},
    // ---- float, tween and camera actions
    {"local nd, a = cc.Node:create(), cc.ActionFloat:create(1, 0, 10, function() error('called') end) actRun(a, nd, 1) "
     "return tolua.type(a) .. tostring(cc.ActionFloat:create(1, 0, 10, nil) ~= nil) .. tostring(cc.ActionFloat:new():initWithDuration(1, 2, 3, 4))",
     "cc.ActionFloattruetrue"},
    {"return cc.ActionFloat:create(1, 0, 10)", "error: case:1: cc.ActionFloat:create has wrong number of arguments: 3, was expecting 4\n "},
    {"local nd, t = cc.Node:create(), cc.ActionTween:create(1, 'width', 0, 10) actRun(t, nd, 1) "
     "return tolua.type(t) .. tostring(t:initWithDuration(2, 'h', 1, 2)) .. t:getDuration()",
     "cc.ActionTweentrue2"},
    {"local c = cc.ActionCamera:new() c:setEye(1, 2, 3) local e = c:getEye() return e.x .. e.y .. e.z", "123"},
    {"local c = cc.ActionCamera:new() c:setEye({x = 4, y = 5, z = 6}) c:setCenter({x = 1, y = 1, z = 1}) c:setUp({x = 0, y = 0, z = 1}) "
     "return c:getEye().z .. c:getCenter().x .. c:getUp().z",
     "611"},
    {"return cc.ActionCamera:new():setEye(1, 2)", "error: case:1: cc.ActionCamera:setEye has wrong number of arguments: 2, was expecting 1 \n"},
    {"return cc.ActionCamera:new():setEye(5)", "error: case:1: cc.ActionCamera:setEye has wrong number of arguments: 1, was expecting 1 \n"},
    {"return cc.ActionCamera:new():setEye('a', 2, 3)", "error: case:1: cc.ActionCamera:setEye has wrong number of arguments: 3, was expecting 1 \n"},
    {"local nd, o = cc.Node:create(), cc.OrbitCamera:create(1, 10, 0, 0, 90, 0, 0) actRun(o, nd, 1) local e = o:getEye() "
     "return F(e.x) .. ',' .. F(e.y) .. ',' .. F(e.z) .. tostring(cc.OrbitCamera:new():initWithDuration(1, 1, 0, 0, 0, 0, 0))",
     "10.00,0.00,-0.00true"},
    // ---- eases: rate, elastic (period 0.3 in single precision), Bezier, the fixed curves
    {"local nd = cc.Node:create() actRun(cc.EaseIn:create(cc.MoveBy:create(1, {x = 100, y = 0}), 2), nd, 0.5) return nd:getPositionX()", "25"},
    {"local nd = cc.Node:create() actRun(cc.EaseOut:create(cc.MoveBy:create(1, {x = 100, y = 0}), 2), nd, 0.25) return nd:getPositionX()", "50"},
    {"local nd = cc.Node:create() actRun(cc.EaseInOut:create(cc.MoveBy:create(1, {x = 100, y = 0}), 2), nd, 0.25) return nd:getPositionX()",
     "12.5"},
    {"return tolua.type(cc.EaseIn:new()) .. tolua.type(cc.EaseOut:new()) .. tolua.type(cc.EaseInOut:new())", "cc.EaseIncc.EaseOutcc.EaseInOut"},
    {"local e = cc.EaseRateAction:create(cc.DelayTime:create(1), 3) local r = e:getRate() e:setRate(2) "
     "return r .. e:getRate() .. tostring(e:initWithAction(cc.DelayTime:create(2), 4)) .. e:getRate() .. e:getDuration()",
     "32true42"},
    {"return cc.EaseIn:new():setRate('x')", "error: case:1: invalid arguments in function 'lua_cocos2dx_EaseRateAction_setRate'"},
    {"local a = cc.DelayTime:create(1) return string.format('%.17g', cc.EaseElasticOut:create(a):getPeriod()) .. ' ' .. cc.EaseElasticOut:create(a, 0.5):getPeriod()",
     "0.30000001192092896 0.5"},
    {"local e = cc.EaseElasticIn:create(cc.DelayTime:create(1)) e:setPeriod(0.25) local f = cc.EaseElasticInOut:new() "
     "return e:getPeriod() .. tostring(f:initWithAction(cc.DelayTime:create(1))) .. string.format('%.17g', f:getPeriod()) .. "
     "tostring(f:initWithAction(cc.DelayTime:create(1), 0.1)) .. tolua.type(cc.EaseElasticOut:new()) .. tolua.type(cc.EaseElasticIn:new())",
     "0.25true0.30000001192092896truecc.EaseElasticOutcc.EaseElasticIn"},
    {"return cc.EaseElasticIn:create()", "error: case:1: cc.EaseElasticIn:create has wrong number of arguments: 0, was expecting 1\n "},
    {"return cc.EaseElasticInOut:create(5)", "error: case:1: invalid arguments in function 'lua_cocos2dx_EaseElasticInOut_create'"},
    {"local nd = cc.Node:create() actRun(cc.EaseElasticOut:create(cc.MoveBy:create(1, {x = 100, y = 0})), nd, 1) return nd:getPositionX()", "100"},
    {"return cc.EaseBackIn:create(5)", "error: case:1: invalid arguments in function 'lua_cocos2dx_EaseBackIn_create'"},
    {"return cc.EaseBezierAction:new():setBezierParamer(1, 2, 3)",
     "error: case:1: cc.EaseBezierAction:setBezierParamer has wrong number of arguments: 3, was expecting 4 \n"},
    {"local nd, e = cc.Node:create(), cc.EaseBezierAction:create(cc.MoveBy:create(1, {x = 80, y = 0})) e:setBezierParamer(0, 0, 1, 1) "
     "actRun(e, nd, 0.5) return nd:getPositionX()",
     "40"},
    {"local e = cc.EaseBackOut:create(cc.MoveBy:create(2, {x = 1})) local i = e:getInnerAction() local b = cc.EaseSineIn:new() "
     "return tolua.type(i) .. e:getDuration() .. tostring(b:initWithAction(cc.DelayTime:create(3))) .. b:getDuration() .. tostring(cc.EaseSineIn:create(nil))",
     "cc.MoveBy2true3nil"},
    {"local nd = cc.Node:create() actRun(cc.EaseSineOut:create(cc.MoveBy:create(1, {x = 100, y = 0})), nd, 0.5) return F(nd:getPositionX())", "70.71"},
    {"local out = '' for _, c in ipairs({'EaseBackIn', 'EaseBackInOut', 'EaseBackOut', 'EaseBounceIn', 'EaseBounceInOut', 'EaseBounceOut', "
     "'EaseCircleActionIn', 'EaseCircleActionInOut', 'EaseCircleActionOut', 'EaseCubicActionIn', 'EaseCubicActionInOut', 'EaseCubicActionOut', "
     "'EaseExponentialIn', 'EaseExponentialInOut', 'EaseExponentialOut', 'EaseQuadraticActionIn', 'EaseQuadraticActionInOut', "
     "'EaseQuadraticActionOut', 'EaseQuarticActionIn', 'EaseQuarticActionInOut', 'EaseQuarticActionOut', 'EaseQuinticActionIn', "
     "'EaseQuinticActionInOut', 'EaseQuinticActionOut', 'EaseSineIn', 'EaseSineInOut', 'EaseSineOut', 'EaseBezierAction'}) do "
     "local nd = cc.Node:create() local e = cc[c]:create(cc.MoveBy:create(1, {x = 100, y = 0})) local m = actRun(e, nd, 0.5) "
     "local mid = nd:getPositionX() m:update(0.5) "
     "if tolua.type(e) ~= 'cc.' .. c or tolua.type(cc[c]:new()) ~= 'cc.' .. c or math.abs(nd:getPositionX() - 100) > 0.001 "
     "or mid == 100 then out = out .. c .. ' ' end end return out == '' and 'all' or out",
     "all"},
    // ---- bases: interval, finite-time and action fields; targets are weak
    {ACT_MOVE10 "local m = actRun(a, nd, 0.5) return a:getElapsed() .. a:getAmplitudeRate() .. tostring(cc.ActionInterval.initWithDuration(a, 2)) .. a:getDuration()",
     "0.50true2"},
    {"local w = cc.Waves3D:create(1, {width = 2, height = 2}, 1, 1) w:setAmplitudeRate(2) local r = w:getAmplitudeRate() "
     "cc.ActionInterval.setAmplitudeRate(w, 3) return r .. w:getAmplitudeRate()",
     "23"},
    {"local a = cc.Place:create({x = 1}) a:setDuration(2) return a:getDuration()", "2"},
    {ACT_MOVE10 "a:setTag(7) a:setFlags(12) local c0 = nd:getReferenceCount() a:setTarget(nd) a:setOriginalTarget(nd) "
     "return a:getTag() .. a:getFlags() .. tostring(a:getTarget() == nd) .. tostring(a:getOriginalTarget() == nd) .. (nd:getReferenceCount() - c0)",
     "712truetrue0"},
    {ACT_MOVE10 "a:startWithTarget(nd) a:step(0) a:step(0.5) local h = P(nd) a:update(1) local d = tostring(a:isDone()) a:stop() "
     "return h .. ' ' .. P(nd) .. d .. tostring(a:getTarget()) .. tolua.type(a:clone()) .. tolua.type(a:reverse()) .. tostring(cc.MoveTo:create(1, {}):reverse())",
     "5,10 10,20falsenilcc.MoveBycc.MoveBynil"},
    {"local x = cc.Node:create() local a = cc.MoveBy:create(1, {x = 1, y = 1}) a:retain() a:setTarget(x) a:setOriginalTarget(x) x = nil drainPool() "
     "local t1, t2 = a:getTarget(), a:getOriginalTarget() a:update(0.5) a:release() return tostring(t1) .. tostring(t2)",
     "nilnil"},
    {"local c = cc.CallFunc:new() c:setTargetCallback(n) return tostring(c:getTargetCallback() == n) .. tostring(c:execute() == c)", "truetrue"},
    // ---- the action manager
    {ACT_MOVE10 "local m = cc.ActionManager:new() a:setTag(3) a:setFlags(2) m:addAction(a, nd, false) "
     "return m:getNumberOfRunningActions() .. m:getNumberOfRunningActionsInTarget(nd) .. m:getNumberOfRunningActionsInTargetByTag(nd, 3) .. "
     "tostring(m:getActionByTag(3, nd) == a) .. tostring(m:getActionByTag(4, nd))",
     "111truenil"},
    {ACT_MOVE10 "local m = cc.ActionManager:new() m:addAction(a, nd, false) m:update(0) m:pauseTarget(nd) m:update(0.5) local p1 = P(nd) "
     "m:resumeTarget(nd) m:update(0.5) local p2 = P(nd) local list = m:pauseAllRunningActions() m:update(0.25) local p3 = P(nd) "
     "m:resumeTargets(list) m:update(0.25) return p1 .. ' ' .. p2 .. ' ' .. p3 .. ' ' .. P(nd) .. ' ' .. #list .. tostring(list[1] == nd)",
     "0,0 5,10 5,10 7.5,15 1true"},
    {ACT_MOVE10 "local m = cc.ActionManager:new() local b = cc.DelayTime:create(5) b:setTag(2) b:setFlags(4) m:addAction(a, nd, false) "
     "m:addAction(b, nd, true) m:removeAction(a) local c1 = m:getNumberOfRunningActions() m:removeActionByTag(2, nd) local c2 = m:getNumberOfRunningActions() "
     "m:addAction(cc.DelayTime:create(1), nd, false) m:removeActionsByFlags(4, nd) local c3 = m:getNumberOfRunningActions() "
     "m:removeAllActionsByTag(-1, nd) local c4 = m:getNumberOfRunningActions() m:addAction(cc.DelayTime:create(1), nd, false) "
     "m:removeAllActionsFromTarget(nd) local c5 = m:getNumberOfRunningActions() m:addAction(cc.DelayTime:create(1), nd, false) m:removeAllActions() "
     "return c1 .. c2 .. c3 .. c4 .. c5 .. m:getNumberOfRunningActions()",
     "101000"},
    // A target destroyed under a script's own manager: the action leaves it at the next step.
    {"local m = cc.ActionManager:new() m:retain() local x = cc.Node:create() m:addAction(cc.MoveBy:create(1, {x = 1}), x, false) x = nil "
     "drainPool() local c = m:getNumberOfRunningActions() m:update(0.5) m:release() return c",
     "0"},
    // ---- grids
    {"local g = cc.GridBase:create({width = 10, height = 5}) g:setGridRect({x = 0, y = 0, width = 100, height = 50}) g:calculateVertexPoints() "
     "local s = g:getStep() g:setReuseGrid(2) g:setActive(true) g:setTextureFlipped(true) "
     "return s.x .. ',' .. s.y .. ',' .. g:getReuseGrid() .. tostring(g:isActive()) .. tostring(g:isTextureFlipped()) .. g:getGridSize().height .. g:getGridRect().width",
     "10,10,2truetrue5100"},
    {"local g = cc.GridBase:create({width = 1, height = 1}, nil, true) g:setGridSize({width = 3, height = 4}) g:setStep({x = 2, y = 3}) "
     "return g:getGridSize().width .. g:getStep().y .. tostring(g:isTextureFlipped()) .. tostring(g:blit() == g and g:afterBlit() == g and "
     "g:beforeBlit() == g and g:reuse() == g and g:set2DProjection() == g and g:beforeDraw() == g and g:afterDraw(n) == g)",
     "33truetrue"},
    {"return cc.GridBase:create({width = 1, height = 1}, 2)", "error: case:1: cc.GridBase:create has wrong number of arguments: 2, was expecting 3"},
    {"return cc.GridBase:create({width = 1, height = 1}):initWithSize({width = 1, height = 1}, 'x')",
     "error: case:1: cc.GridBase:initWithSize has wrong number of arguments: 2, was expecting 4 \n"},
    {"local g = cc.GridBase:create({width = 1, height = 1}) local r = {x = 1, y = 2, width = 3, height = 4} "
     "return tostring(g:initWithSize({width = 2, height = 2})) .. tostring(g:initWithSize({width = 2, height = 2}, r)) .. "
     "tostring(g:initWithSize({width = 2, height = 2}, nil, false)) .. tostring(g:initWithSize({width = 2, height = 2}, nil, true, r)) .. g:getGridRect().y",
     "truetruetruetrue2"},
    {"local s = {width = 2, height = 3} local r = {x = 0, y = 0, width = 8, height = 9} local a, b, c, d = cc.Grid3D:create(s), cc.Grid3D:create(s, r), "
     "cc.Grid3D:create(s, nil, true), cc.Grid3D:create(s, nil, true, r) local e = cc.Grid3D:new() e:setNeedDepthTestForBlit(true) "
     "return tolua.type(a) .. b:getGridRect().height .. tostring(c:isTextureFlipped()) .. d:getGridRect().width .. tostring(e:getNeedDepthTestForBlit())",
     "cc.Grid3D9true8true"},
    {"local s = {width = 2, height = 2} local r = {x = 0, y = 0, width = 4, height = 4} "
     "return tolua.type(cc.TiledGrid3D:create(s)) .. cc.TiledGrid3D:create(s, r):getGridRect().width .. tolua.type(cc.TiledGrid3D:create(s, nil, false)) .. "
     "cc.TiledGrid3D:create(s, nil, false, r):getGridSize().width .. tolua.type(cc.TiledGrid3D:new())",
     "cc.TiledGrid3D4cc.TiledGrid3D2cc.TiledGrid3D"},
    {"return cc.TiledGrid3D:create({width = 1, height = 1}, cc.Sprite:new(), true)",
     "error: case:1: cc.TiledGrid3D:create has wrong number of arguments: 3, was expecting 4"},
    // A grid action gives a node grid its grid; the grid is reused when marked, stopped by StopGrid.
    {"local ng = cc.NodeGrid:create() local w = cc.Waves3D:create(1, {width = 4, height = 3}, 2, 5) actRun(w, ng, 1) local g = w:getGrid() "
     "local t = tolua.type(g) .. g:getGridSize().width .. tostring(ng:getGrid() == g) .. tostring(g:isActive()) "
     "actRun(cc.ReuseGrid:create(1), ng) local reuse = g:getReuseGrid() local w2 = cc.Waves3D:create(1, {width = 4, height = 3}, 1, 1) actRun(w2, ng) "
     "local same = tostring(w2:getGrid() == g) .. g:getReuseGrid() actRun(cc.StopGrid:create(), ng) return t .. reuse .. same .. tostring(g:isActive())",
     "cc.Grid3D4truetrue1true0false"},
    {"local ng = cc.NodeGrid:create({x = 0, y = 0, width = 30, height = 20}) local t = cc.TurnOffTiles:create(1, {width = 2, height = 2}) actRun(t, ng, 0.5) "
     "local w = cc.Waves3D:create(1, {width = 1, height = 1}, 1, 1) actRun(w, ng) "
     "return tolua.type(t:getGrid()) .. w:getGridRect().width .. tostring(cc.Waves3D:new():getGrid()) .. tostring(cc.GridAction.initWithDuration(cc.Waves3D:new(), 1, {width = 2, height = 2}))",
     "cc.TiledGrid3D30niltrue"},
    {"return tolua.type(cc.ReuseGrid:new()) .. tostring(cc.ReuseGrid:new():initWithTimes(2)) .. tolua.type(cc.StopGrid:new())", "cc.ReuseGridtruecc.StopGrid"},
    // Sizes a script picks are bounded; a size without height is 0 high.
    {"return tostring(cc.Waves3D:create(1, {width = 1e6, height = 1e6}, 1, 1)) .. tostring(cc.TurnOffTiles:create(1, {width = -1, height = 2}))", "nilnil"},
    {"local ng = cc.NodeGrid:create() local p = cc.PageTurn3D:create(1, {width = 3}) actRun(p, ng) return p:getGrid():getGridSize().height", "0"},
    {"local out = '' for _, c in ipairs({'Waves3D', 'WavesTiles3D', 'Liquid', 'JumpTiles3D'}) do local e = cc[c]:create(1, {width = 2, height = 2}, 1, 1) "
     "e:setAmplitude(0.1) e:setAmplitudeRate(0.5) local f = cc[c]:new() "
     "out = out .. string.format('%.17g', e:getAmplitude()) .. e:getAmplitudeRate() .. tostring(f:initWithDuration(1, {width = 1, height = 1}, 2, 3)) "
     ".. f:getAmplitude() .. ' ' end return out",
     "0.100000001490116120.5true3 0.100000001490116120.5true3 0.100000001490116120.5true3 0.100000001490116120.5true3 "},
    {"local w = cc.Waves:create(1, {width = 2, height = 2}, 1, 2, true, false) w:setAmplitude(0.1) w:setAmplitudeRate(3) local v = cc.Waves:new() "
     "return string.format('%.17g', w:getAmplitude()) .. w:getAmplitudeRate() .. tostring(v:initWithDuration(1, {width = 1, height = 1}, 1, 1, false, true))",
     "0.100000001490116123true"},
    {"local t = cc.Twirl:create(1, {width = 2, height = 2}, {x = 3, y = 4}, 1, 1) local p = t:getPosition() p.x = 99 local q = t:getPosition() "
     "t:setPosition({x = 5, y = 6}) t:setAmplitude(2) t:setAmplitudeRate(0.5) local u = cc.Twirl:new() "
     "return q.x .. tostring(p ~= q) .. t:getPosition().y .. t:getAmplitude() .. t:getAmplitudeRate() .. tostring(u:initWithDuration(1, {width = 1, height = 1}, {x = 1}, 1, 1))",
     "3true620.5true"},
    {"local r = cc.Ripple3D:create(1, {width = 2, height = 2}, {x = 3, y = 4}, 5, 1, 1) local p = r:getPosition() p.y = 0 r:setAmplitude(0.1) r:setAmplitudeRate(2) "
     "local u = cc.Ripple3D:new() local ok = u:initWithDuration(1, {width = 1, height = 1}, {x = 1}, 1, 1, 1) r:setPosition({x = 7, y = 8}) "
     "return r:getPosition().x .. tostring(p ~= r:getPosition()) .. string.format('%.17g', r:getAmplitude()) .. r:getAmplitudeRate() .. tostring(ok)",
     "7true0.100000001490116122true"},
    {"local l = cc.Lens3D:create(1, {width = 2, height = 2}, {x = 3, y = 4}, 5) local e = l:getLensEffect() l:setLensEffect(0.5) l:setConcave(true) "
     "l:setPosition({x = 6, y = 7}) local u = cc.Lens3D:new() "
     "return F(e) .. l:getLensEffect() .. l:getPosition().y .. tostring(u:initWithDuration(1, {width = 1, height = 1}, {x = 0}, 2))",
     "0.700.57true"},
    {"local out = '' for _, c in ipairs({'Shaky3D', 'ShakyTiles3D', 'ShatteredTiles3D'}) do local e = cc[c]:create(1, {width = 2, height = 2}, 3, true) "
     "out = out .. tolua.type(e) .. tostring(cc[c]:new():initWithDuration(1, {width = 1, height = 1}, 1, false)) end return out",
     "cc.Shaky3Dtruecc.ShakyTiles3Dtruecc.ShatteredTiles3Dtrue"},
    {"local out = '' for _, c in ipairs({'SplitCols', 'SplitRows'}) do local e = cc[c]:create(1, 3) out = out .. tolua.type(e) .. "
     "tostring(cc[c]:new():initWithDuration(1, 2)) end return out",
     "cc.SplitColstruecc.SplitRowstrue"},
    {"local s = cc.ShuffleTiles:create(1, {width = 3, height = 3}, 7) local d = s:getDelta({width = 1, height = 1}) local o = s:getDelta({width = 9, height = 9}) "
     "local total = 0 for i = 0, 2 do for j = 0, 2 do local e = s:getDelta({width = i, height = j}) total = total + e.width + e.height end end "
     "return o.width .. o.height .. total .. tostring(cc.ShuffleTiles:new():initWithDuration(1, {width = 2, height = 2}, 3)) .. type(d.width)",
     "000truenumber"},
    {"local t = cc.TurnOffTiles:create(1, {width = 2, height = 2}) t:turnOffTile({x = 99, y = -1}) t:turnOnTile({x = 0, y = 0}) "
     "return tolua.type(t) .. tostring(cc.TurnOffTiles:create(1, {width = 2, height = 2}, 5) ~= nil) .. tostring(cc.TurnOffTiles:new():initWithDuration(1, {width = 2, height = 2}, 1))",
     "cc.TurnOffTilestruetrue"},
    {"return cc.TurnOffTiles:create(1, {width = 1, height = 1}, 2, 3)",
     "error: case:1: cc.TurnOffTiles:create has wrong number of arguments: 4, was expecting 2"},
    {"return cc.TurnOffTiles:new():initWithDuration(1, {width = 1, height = 1})",
     "error: case:1: cc.TurnOffTiles:initWithDuration has wrong number of arguments: 2, was expecting 3 \n"},
    {"local f = cc.FadeOutTRTiles:create(1, {width = 2, height = 2}) f:transformTile({x = 0, y = 0}, 0.5) f:turnOffTile({x = 5, y = 5}) f:turnOnTile({x = 1, y = 1}) "
     "return f:testFunc({width = 1, height = 1}, 0.5) .. ',' .. f:testFunc({width = 0, height = 0}, 0) .. tolua.type(cc.FadeOutTRTiles:new())",
     "1,1cc.FadeOutTRTiles"},
    {"local out = '' for _, c in ipairs({'FadeOutBLTiles', 'FadeOutDownTiles', 'FadeOutUpTiles'}) do local ng = cc.NodeGrid:create() "
     "local e = cc[c]:create(1, {width = 2, height = 2}) actRun(e, ng, 0.5) out = out .. tolua.type(e) .. tolua.type(cc[c]:new()) end return out",
     "cc.FadeOutBLTilescc.FadeOutBLTilescc.FadeOutDownTilescc.FadeOutDownTilescc.FadeOutUpTilescc.FadeOutUpTiles"},
    {"local f = cc.FlipX3D:new() return tostring(f:initWithSize({width = 1, height = 1}, 2)) .. tostring(f:initWithSize({width = 2, height = 1}, 2)) .. "
     "tostring(f:initWithDuration(3)) .. f:getDuration() .. tolua.type(cc.FlipX3D:create(1)) .. tolua.type(cc.FlipY3D:create(1)) .. tolua.type(cc.FlipY3D:new())",
     "truefalsetrue3cc.FlipX3Dcc.FlipY3Dcc.FlipY3D"},
    {"return cc.FlipX3D:new():initWithSize(2, {width = 1, height = 1})", "error: case:1: invalid arguments in function 'lua_cocos2dx_FlipX3D_initWithSize'"},
    {"local w = cc.Waves3D:new() return tostring(cc.GridAction.initWithDuration(w, 1, {width = 2, height = 2})) .. w:getGridRect().width .. "
     "tolua.type(cc.JumpTiles3D:new()) .. tolua.type(cc.Liquid:new())",
     "true0cc.JumpTiles3Dcc.Liquid"},
};

#undef ACT_MOVE10

}  // namespace actioncases
