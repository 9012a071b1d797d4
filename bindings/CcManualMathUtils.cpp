// The scene and screen utilities of table cc.utils, the texture cache's
// background loading, and the global matrix and vector helpers (plain Lua
// tables in and out; wrong arguments give no results, never an error).
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "bindings/CcManualMethods.h"
#include "bindings/CcManualSupport.h"
#include "bindings/runtime/LuaBasicConversions.h"
#include "engine/CCDirector.h"
#include "engine/CCFileUtils.h"
#include "engine/CCGeometry.h"
#include "engine/CCMathTypes.h"
#include "engine/CCNode.h"
#include "engine/CCRandomHelper.h"
#include "engine/CCScheduler.h"
#include "engine/CCTextureCache.h"
#include "engine/CCUtils.h"

using namespace cocos2d;
namespace zrmanual {

// A one-shot handler: called once on the main thread, then released.
struct UtilsOnceHandler {
    // The id that toluafix_ref_lua_function gave for the Lua function. The function stays
    // referenced under this id until release() is called, so each handler taken needs its own
    // release.
    int handler;
    void release() const {
        if (LuaEngine* engine = LuaEngine::peekInstance()) engine->releaseHandler(handler);
    }
};

// Arguments start at slot 2, since slot 1 holds the table the function is called on. The call
// returns no results; the outcome reaches Lua only through the handler, as a success flag and the
// path.
int UtilsCaptureScreen(lua_State* L) {
    const int handler = toluafix_ref_lua_function(L, 2);
    const std::string name = ManualString(L, 3);
    utils::captureScreen(
        [handler](bool ok, const std::string& path) {
            LuaEngine* engine = LuaEngine::peekInstance();
            // With no engine, or one that is about to close, the result is dropped before Lua is
            // touched.
            if (engine == nullptr || engine->isClosePending()) return;
            LuaStack* stack = engine->getLuaStack();
            stack->pushBool(ok);
            stack->pushText(path.c_str());
            // The 2 must match the number of values pushed above, here the flag and the path.
            stack->callHandler(handler, 2);
            // Released only after the call, because callHandler looks the function up by this id.
            UtilsOnceHandler{handler}.release();
        },
        name);
    return 0;
}

int UtilsFindChildren(lua_State* L) {
    // A value that is not a live node finds nothing.
    auto* node = dynamic_cast<Node*>(toluafix_to_object(L, 2));
    const std::vector<Node*> found = utils::findChildren(node, ManualString(L, 3));
    // A vector of Node pointers does not convert to a vector of Ref pointers, so the range
    // constructor converts them one by one.
    std::vector<Ref*> refs(found.begin(), found.end());
    PushRefVectorToLua(L, refs);
    return 1;
}

// Reads the node from slot 1 and the name from slot 2, one slot lower than UtilsFindChildren, so
// it has to be called without a leading self.
int UtilsFindChild(lua_State* L) {
    auto* node = dynamic_cast<Node*>(toluafix_to_object(L, 1));
    BindPushRef(L, utils::findChild(node, ManualString(L, 2)), "cc.Node");
    return 1;
}

ZR_MANUAL(TextureCacheAddImageAsync, "cc.TextureCache:addImageAsync", "tolua_cocos2d_TextureCache_addImageAsync") {
    auto* cache = ManualSelf<TextureCache>(L, "cc.TextureCache");
    if (cache == nullptr) return kBindErrInvalid;
    // The count leaves out self: the two arguments are the path in slot 2 and the handler in slot
    // 3.
    if (ManualArgc(L) != 2)
        return ManualRaise(L, "%s function of TextureCache has wrong number of arguments: %d, was expecting %d\n",
                           "cc.TextureCache:addImageAsync", ManualArgc(L), 2);
    const std::string path = ManualString(L, 2);
    const int handler = toluafix_ref_lua_function(L, 3);
    // The handler is captured by value because the lambda outlives this call.
    auto loaded = [handler](Texture2D* texture) {
        LuaEngine* engine = LuaEngine::peekInstance();
        if (engine == nullptr || engine->isClosePending()) return;
        LuaStack* stack = engine->getLuaStack();
        // A failed load still pushes one value, nil, so the argument count of 1 below holds in
        // both cases.
        if (texture != nullptr)
            stack->pushObject(texture, "cc.Texture2D");
        else
            stack->pushNil();
        stack->callHandler(handler, 1);
        UtilsOnceHandler{handler}.release();
    };
    // The cache resolves the name now, under the file rule of this script
    // call: a refused path fails as a load that found nothing, on the main
    // thread's next turn.
    cache->addImageAsync(path, loaded);
    return 0;
}

// ---------------------------------------------------------------- matrices

bool MatArg(lua_State* L, int lo, Mat4* m) { return lua_gettop(L) >= lo && LuaArgToMat4(L, lo, m, "mat4"); }
// The stack height is tested first, so a missing argument fails here without reaching the
// converter. Callers answer false by returning no results.
bool Vec3Arg(lua_State* L, int lo, Vec3* v) { return lua_gettop(L) >= lo && LuaArgToVec3(L, lo, v, "vec3"); }

int Mat4GetInversed(lua_State* L) {
    Mat4 m;
    if (!MatArg(L, 1, &m)) return 0;
    PushMat4ToLua(L, m.getInversed());
    return 1;
}

int Mat4TransformVector(lua_State* L) {
    const int count = lua_gettop(L);
    Mat4 m;
    // The form with a vector table: the vector is transformed in place and returned as a new
    // table. A third argument is accepted but never read.
    if ((count == 2 || count == 3) && MatArg(L, 1, &m)) {
        Vec4 v;
        if (!LuaArgToVec4(L, 2, &v, "mat4_transformVector")) return 0;
        m.transformVector(&v);
        lua_newtable(L);
        // Only the first pair spells out its type, and the other entries take it from there. Index
        // -2 is the new table, as the value to store lies on top of it.
        for (const auto& [key, value] : {std::pair<const char*, float>{"x", v.x}, {"y", v.y}, {"z", v.z}, {"w", v.w}}) {
            lua_pushnumber(L, value);
            lua_setfield(L, -2, key);
        }
        return 1;
    }
    // The form with loose x, y, z and w; a sixth argument is not read. With a matrix that moves by
    // (10, 0, 0), the input 1, 2, 3 gives (11, 2, 3) for w = 1, but stays (1, 2, 3) for w = 0.
    if ((count == 5 || count == 6) && MatArg(L, 1, &m)) {
        Vec3 out;
        m.transformVector(static_cast<float>(ManualNumber(L, 2, 0)), static_cast<float>(ManualNumber(L, 3, 0)),
                          static_cast<float>(ManualNumber(L, 4, 0)), static_cast<float>(ManualNumber(L, 5, 0)), &out);
        PushVec3ToLua(L, out);
        return 1;
    }
    return 0;
}

int Mat4Decompose(lua_State* L) {
    Mat4 m;
    if (!MatArg(L, 1, &m)) return 0;
    // Slots 2 to 4 choose the parts: a value that is not nil asks for scale, rotation or
    // translation. It must convert, but its numbers do not feed the result. For example (m, s,
    // nil, t) gives a table with scale and translation and no rotation key.
    const bool hasScale = lua_gettop(L) >= 2 && !lua_isnil(L, 2);
    const bool hasRotation = lua_gettop(L) >= 3 && !lua_isnil(L, 3);
    const bool hasTranslation = lua_gettop(L) >= 4 && !lua_isnil(L, 4);
    Vec3 scale, translation;
    Vec4 rotationArg;
    if ((hasScale && !Vec3Arg(L, 2, &scale)) || (hasRotation && !LuaArgToVec4(L, 3, &rotationArg, "mat4_decompose")) ||
        (hasTranslation && !Vec3Arg(L, 4, &translation)))
        return 0;
    // When no part is asked for, the caller gets no result rather than an empty table.
    if (!hasScale && !hasRotation && !hasTranslation) return 0;
    Quaternion rotation;
    // A null pointer makes decompose skip that part.
    m.decompose(hasScale ? &scale : nullptr, hasRotation ? &rotation : nullptr, hasTranslation ? &translation : nullptr);
    lua_newtable(L);
    if (hasScale) {
        PushVec3ToLua(L, scale);
        lua_setfield(L, -2, "scale");
    }
    if (hasRotation) {
        PushQuaternionToLua(L, rotation);
        lua_setfield(L, -2, "rotation");
    }
    if (hasTranslation) {
        PushVec3ToLua(L, translation);
        lua_setfield(L, -2, "translation");
    }
    return 1;
}

int Mat4Multiply(lua_State* L) {
    Mat4 a, b;
    if (!MatArg(L, 1, &a) || !MatArg(L, 2, &b)) return 0;
    // Order matters: b acts on a point first, then a. If a moves by (10, 0, 0) and b scales by 2,
    // the point (1, 0, 0) becomes (12, 0, 0); swapped, it becomes (22, 0, 0).
    PushMat4ToLua(L, a * b);
    return 1;
}

int Mat4Translate(lua_State* L) {
    Mat4 m;
    Vec3 v;
    if (lua_gettop(L) != 2 || !MatArg(L, 1, &m) || !Vec3Arg(L, 2, &v)) return 0;
    // The move is applied before what m already does. If m scales by 2 and v is (5, 0, 0), the
    // origin ends up at (10, 0, 0).
    m.translate(v);
    PushMat4ToLua(L, m);
    return 1;
}

// The matrix argument must convert, but its values are overwritten, so the result depends on the
// angle alone, in radians.
int Mat4CreateRotationZ(lua_State* L) {
    Mat4 m;
    // The angle by the plain number conversion: anything else is 0.
    if (lua_gettop(L) != 2 || !MatArg(L, 1, &m)) return 0;
    Mat4::createRotationZ(static_cast<float>(lua_tonumber(L, 2)), &m);
    PushMat4ToLua(L, m);
    return 1;
}

// The argument only has to be a valid matrix; the result is a new identity table and the caller's
// table is not changed.
int Mat4SetIdentity(lua_State* L) {
    Mat4 m;
    if (lua_gettop(L) != 1 || !MatArg(L, 1, &m)) return 0;
    m.setIdentity();
    PushMat4ToLua(L, m);
    return 1;
}

int Mat4CreateTranslation(lua_State* L) {
    Mat4 m;
    if (lua_gettop(L) == 3) {
        // lua_tonumber turns anything that is not numeric into 0, so (5, nil, 1) moves by (5, 0,
        // 1).
        Mat4::createTranslation(static_cast<float>(lua_tonumber(L, 1)), static_cast<float>(lua_tonumber(L, 2)),
                                static_cast<float>(lua_tonumber(L, 3)), &m);
    } else if (lua_gettop(L) == 1) {
        Vec3 v;
        if (!Vec3Arg(L, 1, &v)) return 0;
        Mat4::createTranslation(v, &m);
    } else {
        return 0;
    }
    PushMat4ToLua(L, m);
    return 1;
}

// The argument count picks the form: one argument is a quaternion as x, y, z, w, two are an axis
// and an angle in radians. The quaternion (0, 0, 0, 1) gives the identity matrix.
int Mat4CreateRotation(lua_State* L) {
    Mat4 m;
    if (lua_gettop(L) == 1) {
        Vec4 q;
        if (!LuaArgToVec4(L, 1, &q, "mat4_createRotation")) return 0;
        Mat4::createRotation(Quaternion(q.x, q.y, q.z, q.w), &m);
    } else if (lua_gettop(L) == 2) {
        Vec3 axis;
        if (!Vec3Arg(L, 1, &axis)) return 0;
        Mat4::createRotation(axis, static_cast<float>(ManualNumber(L, 2, 0)), &m);
    } else {
        return 0;
    }
    PushMat4ToLua(L, m);
    return 1;
}

// Both forms return a × b, so (1, 0, 0) and (0, 1, 0) give (0, 0, 1), and swapping the two flips
// the sign. A third vector must convert, though its values are not used.
int Vec3Cross(lua_State* L) {
    const int count = lua_gettop(L);
    Vec3 a, b;
    if ((count != 2 && count != 3) || !Vec3Arg(L, 1, &a) || !Vec3Arg(L, 2, &b)) return 0;
    Vec3 out;
    if (count == 2) {
        out = a;
        out.cross(b);
    } else {
        Vec3 ignored;
        if (!Vec3Arg(L, 3, &ignored)) return 0;
        Vec3::cross(a, b, &out);
    }
    PushVec3ToLua(L, out);
    return 1;
}

// Returns three values on every path: a bad count or a point that does not convert gives false, 0,
// 0.
int Vec2IsLineIntersect(lua_State* L) {
    float s = 0.f, t = 0.f;
    bool result = false;
    if (lua_gettop(L) == 4) {
        Vec2 p[4];
        bool ok = true;
        for (int i = 0; i < 4; ++i) ok = ok && LuaArgToVec2(L, i + 1, &p[i], "vec2_isLineIntersect");
        // The test treats the points as two infinite lines, and s and t tell how far along each
        // the crossing lies. For (0, 0) to (10, 0) and (5, -5) to (5, 5), both are 0.5. A caller
        // that means segments must also check that both lie in [0, 1].
        if (ok) result = Vec2::isLineIntersect(p[0], p[1], p[2], p[3], &s, &t);
    }
    lua_pushboolean(L, result);
    lua_pushnumber(L, s);
    lua_pushnumber(L, t);
    return 3;
}

// From the shared generator, in [0, 1].
int MathUtilsRandom(lua_State* L) {
    lua_pushnumber(L, RandomHelper::random_real(0.0f, 1.0f));
    return 1;
}

}  // namespace zrmanual
