// cc.GLNode and its draw handler, the table cc.DrawPrimitives, and the
// registration of both with the table "gl".
#include <cstdint>
#include <typeinfo>
#include <vector>

#include "bindings/GlBindings.h"
#include "bindings/runtime/LuaBasicConversions.h"
#include "bindings/runtime/LuaBindingRuntime.h"
#include "bindings/runtime/tolua_fix.h"
#include "engine/CCActionInterval.h"
#include "engine/CCDrawPrimitives.h"
#include "engine/CCGLProgram.h"
#include "engine/CCRenderer.h"
#include "script/LuaEngine.h"
#include "script/LuaStack.h"
#include "script/ScriptHandlerMgr.h"
#include "tolua++.h"

using namespace cocos2d;

// ---------------------------------------------------------------- GLNode

GLNode* GLNode::create() {
    // The node is built in two steps, and a failed init() deletes it directly because it has not
    // been handed to the autorelease pool yet. A node that is returned belongs to the pool, so a
    // caller that wants to keep it must retain it or add it to a parent.
    auto* node = new GLNode();
    if (!node->init()) {
        delete node;
        return nullptr;
    }
    node->autorelease();
    return node;
}

GLNode::~GLNode() = default;

void GLNode::draw(Renderer* renderer, const AffineTransform& t) {
    // The 2D transform is spread over a column-major 4x4 matrix: a, b fill the start of the first
    // column, c, d that of the second, and the translation goes into the fourth. A pure move by
    // (10, 20) thus gives m[12] = 10 and m[13] = 20.
    Mat4 transform;
    transform.m[0] = t.a;
    transform.m[1] = t.b;
    transform.m[4] = t.c;
    transform.m[5] = t.d;
    transform.m[12] = t.tx;
    transform.m[13] = t.ty;
    uint32_t flags = 0;
    const Size& size = getContentSize();
    // The comparison is exact, so the smallest change of a component counts as a move. On the
    // first draw there is no earlier transform or size to compare with, so _drawn being false sets
    // both dirty flags.
    const bool moved = !_drawn || t.a != _lastTransform.a || t.b != _lastTransform.b || t.c != _lastTransform.c ||
                       t.d != _lastTransform.d || t.tx != _lastTransform.tx || t.ty != _lastTransform.ty;
    if (moved) flags |= FLAGS_TRANSFORM_DIRTY;
    if (!_drawn || !size.equals(_lastSize)) flags |= FLAGS_CONTENT_SIZE_DIRTY;
    // The values are stored on each call, so the flags always describe the change since the
    // previous call of this overload and not since the handler last ran.
    _drawn = true;
    _lastTransform = t;
    _lastSize = size;
    draw(renderer, transform, flags);
}

void GLNode::draw(Renderer* renderer, const Mat4& transform, uint32_t flags) {
    if (renderer == nullptr) return;
    // The handler never runs here: the renderer runs it when it draws what
    // the frame recorded (at Z 0 or below in visiting order, inside the clip
    // in effect here) or at the frame's end (above 0), with this draw's
    // transform and flags. It holds this node (the command's owner) until then.
    _customCommand.init(_globalZOrder);
    _customCommand.setOwner(this);
    _customCommand.setTransform(transform);
    _customCommand.setFlags(flags);
    // The lambda reads the transform and flags back from the command instead of capturing the
    // parameters. The matrix passed in can be a local of the other draw overload, which is gone by
    // the time the renderer runs this.
    _customCommand.func = [this] { callDrawHandler(_customCommand.getTransform(), _customCommand.getFlags()); };
    renderer->addCommand(&_customCommand);
}

// The handler is looked up when the command runs, not when it was recorded, so what counts is the
// registration at that moment. The script receives two arguments: a table of 16 numbers and the
// flags.
void GLNode::callDrawHandler(const Mat4& transform, uint32_t flags) {
    const int handler = ScriptHandlerMgr::getInstance()->findObjectHandler(this, kGlNodeDrawHandler);
    if (handler == 0) return;
    LuaEngine* engine = LuaEngine::peekInstance();
    LuaStack* stack = engine != nullptr ? engine->getLuaStack() : nullptr;
    // All early returns come before the first push, so they leave the Lua stack as it was.
    if (stack == nullptr) return;
    lua_State* L = stack->getLuaState();
    lua_newtable(L);
    for (int i = 0; i < 16; ++i) {
        stack->pushFloat(transform.m[i]);
        // With the value on top, the table sits at -2, and lua_rawseti pops the value again. Lua
        // arrays start at 1, so m[12] becomes element 13.
        lua_rawseti(L, -2, i + 1);
    }
    stack->pushInteger(static_cast<int>(flags));
    // The 2 is the number of arguments pushed above and must change together with them.
    stack->callHandler(handler, 2);
}

namespace {

// tolua_error reads the leading "#f" as a marker: it strips it and adds the argument index with
// the actual and expected types from the tolua_Error. The pieces are joined as adjacent literals,
// so name has to be a string literal.
#define GL_NODE_MSG(name) "#ferror in function '" name "'."

// Deletes the object outright, without going through its reference count. A null pointer is fine
// here, since delete ignores it.
int GlNodeCollect(lua_State* L) {
    auto* self = static_cast<GLNode*>(tolua_tousertype(L, 1, nullptr));
    delete self;
    return 0;
}

int GlNodeCreate(lua_State* L) {
    tolua_Error err;
    // Called as cc.GLNode:create(), so argument 1 is the class table and not an instance, and
    // anything at 2 is an error. tolua_error raises a Lua error and does not come back, so the
    // return after it is only formal.
    if (!tolua_isusertable(L, 1, "cc.GLNode", 0, &err) || !tolua_isnoobj(L, 2, &err)) {
        tolua_error(L, GL_NODE_MSG("create"), &err);
        return 0;
    }
    BindPushRef(L, GLNode::create(), "cc.GLNode");
    return 1;
}

int GlNodeSetShaderProgram(lua_State* L) {
    tolua_Error err;
    if (!tolua_isusertype(L, 1, "cc.GLNode", 0, &err) || !tolua_isusertype(L, 2, "cc.GLProgram", 0, &err) ||
        !tolua_isnoobj(L, 3, &err)) {
        tolua_error(L, GL_NODE_MSG("setShaderProgram"), &err);
        return 0;
    }
    auto* self = static_cast<GLNode*>(tolua_tousertype(L, 1, nullptr));
    // tolua_isusertype lets nil through, so passing the type check does not prove there is an
    // object, and self needs its own test. A nil program is not stopped: it reaches setGLProgram
    // as a null pointer.
    if (self == nullptr) {
        tolua_error(L, "invalid 'self' in function 'setShaderProgram'", nullptr);
        return 0;
    }
    auto* program = static_cast<GLProgram*>(tolua_tousertype(L, 2, nullptr));
    self->setGLProgram(program);
    return 0;
}

int GlNodeRegisterDrawHandler(lua_State* L) {
    tolua_Error err;
    if (!tolua_isusertype(L, 1, "cc.GLNode", 0, &err) || lua_isnil(L, 2) ||
        !toluafix_check_function(L, 2, "LUA_FUNCTION", 0, &err) || !tolua_isnoobj(L, 3, &err)) {
        // The nil test in the condition cuts the chain short before toluafix_check_function can
        // describe the problem, so err is filled by hand. Without this, tolua_error would read
        // fields that were never set.
        if (lua_isnil(L, 2)) {
            err.index = 2;
            err.array = 0;
            err.type = "LUA_FUNCTION";
        }
        tolua_error(L, GL_NODE_MSG("registerScriptDrawHandler"), &err);
        return 0;
    }
    auto* self = static_cast<GLNode*>(tolua_tousertype(L, 1, nullptr));
    // A node that is gone takes no handler: an id made for it would never be released.
    if (self == nullptr) return 0;
    // The reference turns the Lua function into an integer id that C++ code can store. It is filed
    // under the pair of node and kGlNodeDrawHandler, the same pair callDrawHandler searches with.
    const int handler = toluafix_ref_lua_function(L, 2);
    ScriptHandlerMgr::getInstance()->registerScriptHandler(self, handler, kGlNodeDrawHandler);
    return 0;
}

int GlNodeUnregisterDrawHandler(lua_State* L) {
    tolua_Error err;
    if (!tolua_isusertype(L, 1, "cc.GLNode", 0, &err) || !tolua_isnoobj(L, 2, &err)) {
        tolua_error(L, GL_NODE_MSG("unregisterScriptDrawHandler"), &err);
        return 0;
    }
    auto* self = static_cast<GLNode*>(tolua_tousertype(L, 1, nullptr));
    // The kind has to match the one used at registration, or the draw handler would not be the one
    // removed.
    ScriptHandlerMgr::getInstance()->unregisterScriptHandler(self, kGlNodeDrawHandler);
    return 0;
}

// ---------------------------------------------------------------- DrawPrimitives

// Kinds: p point (table), a counted point array (table), l point list
// (table), c colour (table), f float, u unsigned, y byte, b boolean; an
// upper-case letter is optional.
bool DpCheck(lua_State* L, const char* kinds, tolua_Error* err) {
    // lo is the stack index that belongs to *k. Arguments start at 1 because these are plain
    // functions called with a dot; with a colon the DrawPrimitives table itself would take slot 1
    // and shift the rest.
    int lo = 1;
    for (const char* k = kinds; *k != '\0'; ++k, ++lo) {
        const bool optional = *k >= 'A' && *k <= 'Z';
        // The first optional argument left out ends the check, so optional kinds can only stand at
        // the end. With "pffubFF" and five arguments, the first F is at index 6, above the top of
        // 5, and the call is accepted. An explicit nil counts towards the top and still has to
        // pass as a number.
        if (optional && lua_gettop(L) < lo) return tolua_isnoobj(L, lo, err) != 0;
        bool ok = false;
        // Setting bit 0x20 lowers an ASCII letter, so 'F' (0x46) is checked as 'f' (0x66).
        switch (*k | 0x20) {
            case 'b': ok = tolua_isboolean(L, lo, 0, err) != 0; break;
            case 'f':
            case 'u':
            case 'y': ok = tolua_isnumber(L, lo, 0, err) != 0; break;
            // The kinds p, a, l and c are only checked for being tables here; their contents are
            // tested later, when the function body converts them.
            default: ok = tolua_istable(L, lo, 0, err) != 0; break;
        }
        if (!ok) return false;
    }
    return tolua_isnoobj(L, lo, err) != 0;
}

// Casting a double outside the int64_t range is undefined in C++, so such values become 0. NaN
// fails both comparisons and gives 0 as well.
int64_t DpTrunc(double v) { return v > -9.2e18 && v < 9.2e18 ? static_cast<int64_t>(v) : 0; }
float DpF(lua_State* L, int lo) { return static_cast<float>(lua_tonumber(L, lo)); }
// Fractions are cut and the result wraps modulo 2^32: 3.9 gives 3, and -1 gives 4294967295.
unsigned int DpU(lua_State* L, int lo) { return static_cast<uint32_t>(DpTrunc(lua_tonumber(L, lo))); }
// Keeps the low eight bits instead of clamping: 300 gives 44, and -1 gives 255.
uint8_t DpY(lua_State* L, int lo) { return static_cast<uint8_t>(DpTrunc(lua_tonumber(L, lo)) & 0xFF); }
// Tests the argument count just as DpCheck does, so a value that is present has already been
// checked as a number.
float DpOptF(lua_State* L, int lo) { return lua_gettop(L) >= lo ? DpF(L, lo) : 1.0f; }

// Defines fn, the function that gets registered, and ends with the header of fn##Body, so the
// braces after each use become that body. DP_FN(DpDrawPoint, ...) yields DpDrawPoint and
// DpDrawPointBody. The body runs only after DpCheck has accepted the arguments, so it can read
// them by index without checking types again.
#define DP_FN(fn, name, kinds)                               \
    int fn##Body(lua_State* L);                              \
    int fn(lua_State* L) {                                   \
        tolua_Error err;                                     \
        if (!DpCheck(L, kinds, &err)) {                      \
            tolua_error(L, GL_NODE_MSG(name), &err);         \
            return 0;                                        \
        }                                                    \
        return fn##Body(L);                                  \
    }                                                        \
    int fn##Body(lua_State* L)

// Elements 1 .. n of the table at 1 as points. 1: read; 0: nothing to draw
// (count 0, too many, a point that does not convert); -1: an element is not
// a table (the caller raises its error).
int ReadCountedPoints(lua_State* L, unsigned int n, std::vector<Vec2>& points) {
    if (n == 0 || n > DrawPrimitives::kMaxPoints) return 0;
    // The count comes from the script and may be far larger than the table, so at most 1024 slots
    // are reserved before any element has been seen.
    points.reserve(n < 1024 ? n : 1024);  // grows as elements are found
    for (unsigned int k = 1; k <= n; ++k) {
        // A missing element reads as nil and so ends in -1. Each path below pops the element,
        // which keeps the stack level across iterations.
        lua_rawgeti(L, 1, static_cast<int>(k));
        if (!lua_istable(L, -1)) {
            lua_pop(L, 1);
            return -1;
        }
        Vec2 p;
        // The absolute index keeps pointing at the element even if the conversion pushes values of
        // its own, which -1 would not.
        const bool ok = LuaArgToVec2(L, lua_gettop(L), &p);
        lua_pop(L, 1);
        if (!ok) return 0;
        points.push_back(p);
    }
    return 1;
}

// Fills the error by hand because no tolua check has failed: the wrong value is an element inside
// a table, not an argument. The message must start with "#f" for the expected type to be used.
int RaiseNotTable(lua_State* L, const char* message) {
    tolua_Error err;
    err.index = -1;
    err.array = 0;
    err.type = "table";
    tolua_error(L, message, &err);
    return 0;
}

// A table that passes DpCheck but does not convert to a point draws nothing and raises no error.
// The other functions here that take points treat them the same way.
DP_FN(DpDrawPoint, "drawPoint", "p") {
    Vec2 p;
    if (LuaArgToVec2(L, 1, &p)) DrawPrimitives::drawPoint(p);
    return 0;
}

DP_FN(DpDrawPoints, "drawPoints", "au") {
    int state = 0;
    {
        // The inner block destroys the vector before RaiseNotTable is called. A Lua error can
        // leave by longjmp, which would skip the destructor and leak the buffer, so keep the raise
        // outside the block.
        std::vector<Vec2> points;
        state = ReadCountedPoints(L, DpU(L, 2), points);
        if (state == 1) DrawPrimitives::drawPoints(points.data(), static_cast<unsigned int>(points.size()));
    }
    return state < 0 ? RaiseNotTable(L, GL_NODE_MSG("drawPoints")) : 0;
}

DP_FN(DpDrawLine, "drawLine", "pp") {
    Vec2 a, b;
    if (LuaArgToVec2(L, 1, &a) && LuaArgToVec2(L, 2, &b)) DrawPrimitives::drawLine(a, b);
    return 0;
}

DP_FN(DpDrawRect, "drawRect", "pp") {
    Vec2 a, b;
    if (LuaArgToVec2(L, 1, &a) && LuaArgToVec2(L, 2, &b)) DrawPrimitives::drawRect(a, b);
    return 0;
}

DP_FN(DpDrawSolidRect, "drawSolidRect", "ppc") {
    Vec2 a, b;
    Color4F c;
    if (LuaArgToVec2(L, 1, &a) && LuaArgToVec2(L, 2, &b) && LuaArgToColor4F(L, 3, &c))
        DrawPrimitives::drawSolidRect(a, b, c);
    return 0;
}

DP_FN(DpDrawPoly, "drawPoly", "aub") {
    int state = 0;
    {
        // The flag and the count are both read before any point, and state carries the outcome out
        // of the block so that the error is raised after the vector is gone.
        const bool close = lua_toboolean(L, 3) != 0;
        std::vector<Vec2> points;
        state = ReadCountedPoints(L, DpU(L, 2), points);
        if (state == 1) DrawPrimitives::drawPoly(points.data(), static_cast<unsigned int>(points.size()), close);
    }
    return state < 0 ? RaiseNotTable(L, GL_NODE_MSG("drawPoly")) : 0;
}

DP_FN(DpDrawSolidPoly, "drawSolidPoly", "auc") {
    int state = 0;
    {
        std::vector<Vec2> points;
        state = ReadCountedPoints(L, DpU(L, 2), points);
        Color4F c;
        // A colour that does not convert skips the drawing quietly, as state is still 1; only an
        // element that is not a table raises an error.
        if (state == 1 && LuaArgToColor4F(L, 3, &c))
            DrawPrimitives::drawSolidPoly(points.data(), static_cast<unsigned int>(points.size()), c);
    }
    return state < 0 ? RaiseNotTable(L, GL_NODE_MSG("drawSolidPoly")) : 0;
}

DP_FN(DpDrawCircle, "drawCircle", "pffubFF") {
    Vec2 center;
    if (!LuaArgToVec2(L, 1, &center)) return 0;
    // The indexes follow the kinds string: point 1, floats 2 and 3, unsigned 4, boolean 5,
    // optional floats 6 and 7. Changing one means changing the other.
    DrawPrimitives::drawCircle(center, DpF(L, 2), DpF(L, 3), DpU(L, 4), lua_toboolean(L, 5) != 0, DpOptF(L, 6),
                               DpOptF(L, 7));
    return 0;
}

DP_FN(DpDrawSolidCircle, "drawSolidCircle", "pffuFF") {
    Vec2 center;
    if (!LuaArgToVec2(L, 1, &center)) return 0;
    // There is no boolean here, so the optional floats sit at 5 and 6, one place earlier than in
    // drawCircle.
    DrawPrimitives::drawSolidCircle(center, DpF(L, 2), DpF(L, 3), DpU(L, 4), DpOptF(L, 5), DpOptF(L, 6));
    return 0;
}

DP_FN(DpDrawQuadBezier, "drawQuadBezier", "pppu") {
    Vec2 a, b, c;
    if (LuaArgToVec2(L, 1, &a) && LuaArgToVec2(L, 2, &b) && LuaArgToVec2(L, 3, &c))
        DrawPrimitives::drawQuadBezier(a, b, c, DpU(L, 4));
    return 0;
}

DP_FN(DpDrawCubicBezier, "drawCubicBezier", "ppppu") {
    Vec2 a, b, c, d;
    if (LuaArgToVec2(L, 1, &a) && LuaArgToVec2(L, 2, &b) && LuaArgToVec2(L, 3, &c) && LuaArgToVec2(L, 4, &d))
        DrawPrimitives::drawCubicBezier(a, b, c, d, DpU(L, 5));
    return 0;
}

// The list at 1 as an engine point array (null when it does not convert).
PointArray* ListToPointArray(lua_State* L) {
    Vec2* points = nullptr;
    int count = 0;
    if (!LuaArgToVec2Array(L, 1, &points, &count)) return nullptr;
    PointArray* array = PointArray::create(count);
    if (array != nullptr)
        for (int i = 0; i < count; ++i) array->addControlPoint(points[i]);
    // After a successful conversion the buffer belongs to this function, so it is freed whether or
    // not the PointArray could be created. The array itself follows the engine's autorelease
    // convention, so the callers do not release it.
    delete[] points;
    return array;
}

DP_FN(DpDrawCatmullRom, "drawCatmullRom", "lu") {
    if (PointArray* array = ListToPointArray(L)) DrawPrimitives::drawCatmullRom(array, DpU(L, 2));
    return 0;
}

DP_FN(DpDrawCardinalSpline, "drawCardinalSpline", "lfu") {
    if (PointArray* array = ListToPointArray(L)) DrawPrimitives::drawCardinalSpline(array, DpF(L, 2), DpU(L, 3));
    return 0;
}

// Draws nothing itself: it sets the colour that later primitives use. Components wrap to a byte
// through DpY, whereas drawColor4F passes its floats on unchanged.
DP_FN(DpDrawColor4B, "drawColor4B", "yyyy") {
    DrawPrimitives::setDrawColor4B(DpY(L, 1), DpY(L, 2), DpY(L, 3), DpY(L, 4));
    return 0;
}

DP_FN(DpDrawColor4F, "drawColor4F", "ffff") {
    DrawPrimitives::setDrawColor4F(DpF(L, 1), DpF(L, 2), DpF(L, 3), DpF(L, 4));
    return 0;
}

DP_FN(DpSetPointSize, "setPointSize", "f") {
    DrawPrimitives::setPointSize(DpF(L, 1));
    return 0;
}

}  // namespace

// tolua_function adds each row to the table on top of the Lua stack, so the caller must have
// opened the target module with tolua_beginmodule first.
void RegisterDrawPrimitivesFunctions(lua_State* L) {
    static const luaL_Reg kRows[] = {
        {"drawPoint", DpDrawPoint},
        {"drawPoints", DpDrawPoints},
        {"drawLine", DpDrawLine},
        {"drawRect", DpDrawRect},
        {"drawSolidRect", DpDrawSolidRect},
        {"drawPoly", DpDrawPoly},
        {"drawSolidPoly", DpDrawSolidPoly},
        {"drawCircle", DpDrawCircle},
        {"drawSolidCircle", DpDrawSolidCircle},
        {"drawQuadBezier", DpDrawQuadBezier},
        {"drawCubicBezier", DpDrawCubicBezier},
        {"drawCatmullRom", DpDrawCatmullRom},
        {"drawCardinalSpline", DpDrawCardinalSpline},
        {"drawColor4B", DpDrawColor4B},
        {"drawColor4F", DpDrawColor4F},
        {"setPointSize", DpSetPointSize},
    };
    for (const luaL_Reg& row : kRows) tolua_function(L, row.name, row.func);
}

int register_gl_bindings(lua_State* L) {
    tolua_open(L);
    // Creates the metatable that tolua keeps in the registry under this name; the class
    // registration below and register_glnode_draw_handler both depend on it.
    tolua_usertype(L, "cc.GLNode");
    tolua_module(L, nullptr, 0);
    tolua_beginmodule(L, nullptr);
    tolua_module(L, "cc", 0);
    tolua_beginmodule(L, "cc");
    // Methods of cc.Node are inherited through its metatable, so that class has to be registered
    // before this one.
    tolua_cclass(L, "GLNode", "cc.GLNode", "cc.Node", GlNodeCollect);
    tolua_beginmodule(L, "GLNode");
    tolua_function(L, "create", GlNodeCreate);
    tolua_function(L, "setShaderProgram", GlNodeSetShaderProgram);
    tolua_endmodule(L);
    tolua_module(L, "DrawPrimitives", 0);
    tolua_beginmodule(L, "DrawPrimitives");
    RegisterDrawPrimitivesFunctions(L);
    tolua_endmodule(L);
    // Closes cc, so the gl table that follows is a global next to cc and not a member of it. Each
    // tolua_beginmodule needs its own tolua_endmodule, or later entries land in the wrong table.
    tolua_endmodule(L);
    tolua_module(L, "gl", 0);
    tolua_beginmodule(L, "gl");
    RegisterGlTableFunctions(L);
    tolua_endmodule(L);
    tolua_endmodule(L);
    // The key is taken from typeid because the text of name() depends on the compiler and cannot
    // be written out by hand.
    RegisterLuaTypeName(typeid(GLNode).name(), "cc.GLNode");
    RegisterLuaShortName("GLNode", "cc.GLNode");
    return 1;
}

// Has to run after register_gl_bindings: if the class metatable is not in the registry yet, the
// two methods are not added and no error is raised.
int register_glnode_draw_handler(lua_State* L) {
    if (L == nullptr) return 0;
    lua_pushstring(L, "cc.GLNode");
    // lua_rawget replaces the key with the value found, nil included, so exactly one slot is in
    // use and the single pop at the end fits both cases.
    lua_rawget(L, LUA_REGISTRYINDEX);
    if (lua_istable(L, -1)) {
        lua_pushstring(L, "registerScriptDrawHandler");
        lua_pushcfunction(L, GlNodeRegisterDrawHandler);
        // With the key and function on top, the metatable is at -3. lua_rawset pops both, leaving
        // the metatable on top for the next method.
        lua_rawset(L, -3);
        lua_pushstring(L, "unregisterScriptDrawHandler");
        lua_pushcfunction(L, GlNodeUnregisterDrawHandler);
        lua_rawset(L, -3);
    }
    lua_pop(L, 1);
    return 1;
}
