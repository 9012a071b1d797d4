// The one registration list of the hand-written additions to module "cc":
// every class with the methods stored into its table, in registration order,
// then the utility registration and the global matrix and vector helpers.
#include "bindings/CcManualBindings.h"

#include <vector>

#include "bindings/CcManualMethods.h"
#include "bindings/runtime/LuaBindingRuntime.h"
#include "engine/CCAtlasNode.h"
#include "engine/CCDrawNode.h"
#include "engine/CCLayerColor.h"
#include "engine/CCMotionStreak.h"
#include "engine/CCParticleSystem.h"
#include "engine/CCSprite.h"
#include "engine/CCSpriteBatchNode.h"

using namespace cocos2d;
using namespace zrmanual;

namespace {

// One method row: StoreManualClass copies it into a class table. Both members are plain pointers;
// the rows use string literals and functions, which outlive the lists, and Lua makes its own copy
// of the name.
struct ManualMethod {
    // The key scripts use. It is stored with a raw set, so an entry already under this name in the
    // class table, such as a generated one, is replaced.
    const char* name;
    lua_CFunction fn;
};

// A tolua variable: its ".get" and ".set" entries.
struct ManualVariable {
    // The same name is used as the key in both subtables, so "rect" appears once under ".get" and
    // once under ".set".
    const char* name;
    // Both functions are pushed without a null check, so a row has to supply the two of them.
    lua_CFunction get;
    lua_CFunction set;
};

// One row of the registration list. Rows are written as brace lists, so the member order is part
// of the format: a row that has variables but no blend function, like cc.PolygonInfo, must still
// write nullptr in third place.
struct ManualClass {
    // Key of the class's metatable in the Lua registry, for example "cc.Node". It is also handed
    // to the blend closure as the script type.
    const char* type;
    // May be empty: cc.LayerColor has no methods here and is listed only for its blend function.
    std::vector<ManualMethod> methods;
    lua_CFunction blend;  // the class's integer setBlendFunc, or null
    // Defaults to empty, so a row without variables can stop after the blend member.
    std::vector<ManualVariable> variables = {};
};

// Expects the class table on top of the stack and leaves it there, so StoreManualClass can call it
// once per variable. It runs the same steps twice, first for ".get" and then for ".set", creating
// the subtable when the class has none.
void StoreVariable(lua_State* L, const ManualVariable& v) {
    // The first pair spells out its type so that the list's element type can be deduced; the
    // second is a bare brace list and takes that type.
    for (const auto& [key, fn] : {std::pair<const char*, lua_CFunction>{".get", v.get}, {".set", v.set}}) {
        lua_pushstring(L, key);
        // The raw read skips __index, so a subtable that belongs to a parent class is not found
        // here. Without that, the variable could end up in the parent's table and show on other
        // classes.
        lua_rawget(L, -2);
        if (!lua_istable(L, -1)) {
            // Drops the nil or other non-table value, so that the class table is on top again
            // before the new subtable is pushed.
            lua_pop(L, 1);
            lua_newtable(L);
            lua_pushstring(L, key);
            // A second reference to the new table is pushed because the raw set consumes the key
            // and one value. The stack is then class, subtable, key, subtable, which puts the
            // class at -4, and the subtable stays on top afterwards.
            lua_pushvalue(L, -2);
            lua_rawset(L, -4);
        }
        // Whether found or created, the subtable is now on top. With name and function pushed it
        // sits at -3.
        lua_pushstring(L, v.name);
        lua_pushcfunction(L, fn);
        lua_rawset(L, -3);
        // Removes the subtable, so the next round again finds the class table at -1.
        lua_pop(L, 1);
    }
}

// Stores the class's methods, its setBlendFunc (a closure over the generated
// method and the script type) and its variables; a class that is not
// registered is skipped.
void StoreManualClass(lua_State* L, const ManualClass& c) {
    // Pushes the registry entry for the type, or nil when there is none. One value is pushed in
    // both cases, so the single pop at the end balances the stack.
    luaL_getmetatable(L, c.type);
    if (lua_istable(L, -1)) {
        for (const ManualMethod& m : c.methods) {
            lua_pushstring(L, m.name);
            lua_pushcfunction(L, m.fn);
            // Table, name and function are on the stack, so the table is at -3. The raw set
            // bypasses __newindex and writes to this class's own table.
            lua_rawset(L, -3);
        }
        if (c.blend != nullptr) {
            // The name is pushed twice on purpose: the lower copy waits as the key for the final
            // store, and the upper one is used up by the read of the current method.
            lua_pushstring(L, "setBlendFunc");
            lua_pushstring(L, "setBlendFunc");
            // Has to be read before the store below replaces it. If the class has no setBlendFunc
            // of its own, nil is captured instead.
            lua_rawget(L, -3);  // the generated method
            lua_pushstring(L, c.type);
            // Takes the two values off the stack as upvalues: 1 is the previous method, 2 is the
            // type name. BlendFuncFromIntegers depends on this order. What remains is table, key
            // and closure, so the table is at -3 again.
            lua_pushcclosure(L, c.blend, 2);
            lua_rawset(L, -3);
        }
        // Relies on the class table being on top, which holds because each block above removes
        // what it pushed.
        for (const ManualVariable& v : c.variables) StoreVariable(L, v);
    }
    lua_pop(L, 1);
}

}  // namespace

// Runs after the generated bindings of "cc" have created their class tables; before that, the
// lookups find nothing and the rows are skipped without an error. It should run once per Lua
// state, since a second pass would capture the first pass's blend closure as the previous method.
// A null state is ignored.
int register_all_cc_manual(lua_State* L) {
    if (L == nullptr) return 0;
    const int top = lua_gettop(L);
    // Built on the first call and kept for later ones. The rows hold only names and function
    // pointers, nothing tied to a particular Lua state, so the same list can serve a newly created
    // state.
    static const ManualClass kClasses[] = {
        {"cc.Node",
         {{"registerScriptHandler", NodeRegisterScriptHandler},
          {"unregisterScriptHandler", NodeUnregisterScriptHandler},
          {"scheduleUpdateWithPriorityLua", NodeScheduleUpdateLua},
          {"unscheduleUpdate", NodeUnscheduleUpdate},
          {"getPosition", NodeGetPosition},
          {"setContentSize", NodeSetContentSize},
          {"setAnchorPoint", NodeSetAnchorPoint},
          {"enumerateChildren", NodeEnumerateChildren},
          {"setAdditionalTransform", NodeSetAdditionalTransform},
          {"setRotationQuat", NodeSetRotationQuat}},
         nullptr},
        {"cc.Layer",
         {{"registerScriptTouchHandler", LayerRegisterTouch},
          {"unregisterScriptTouchHandler", LayerUnregisterTouch},
          {"registerScriptKeypadHandler", LayerRegisterKeypad},
          {"unregisterScriptKeypadHandler", LayerUnregisterKeypad},
          {"registerScriptAccelerateHandler", LayerRegisterAccelerate},
          {"unregisterScriptAccelerateHandler", LayerUnregisterAccelerate},
          {"setTouchEnabled", LayerSetTouchEnabled},
          {"isTouchEnabled", LayerIsTouchEnabled},
          {"setTouchMode", LayerSetTouchMode},
          {"getTouchMode", LayerGetTouchMode},
          {"setSwallowsTouches", LayerSetSwallows},
          {"isSwallowsTouches", LayerIsSwallows},
          {"setKeyboardEnabled", LayerSetKeyboardEnabled},
          {"isKeyboardEnabled", LayerIsKeyboardEnabled},
          {"setAccelerometerEnabled", LayerSetAccelerometerEnabled},
          {"isAccelerometerEnabled", LayerIsAccelerometerEnabled},
          {"setAccelerometerInterval", LayerSetAccelerometerInterval}},
         nullptr},
        {"cc.MenuItem", {{"registerScriptTapHandler", MenuItemRegisterTap}, {"unregisterScriptTapHandler", MenuItemUnregisterTap}}, nullptr},
        {"cc.MenuItemImage", {{"create", MenuItemImageCreate}}, nullptr},
        {"cc.MenuItemLabel", {{"create", MenuItemLabelCreate}}, nullptr},
        {"cc.MenuItemFont", {{"create", MenuItemFontCreate}}, nullptr},
        {"cc.MenuItemSprite", {{"create", MenuItemSpriteCreate}}, nullptr},
        {"cc.MenuItemToggle", {{"create", MenuItemToggleCreate}}, nullptr},
        {"cc.Menu",
         {{"create", MenuCreate}, {"alignItemsInRows", MenuAlignInRows}, {"alignItemsInColumns", MenuAlignInColumns}},
         nullptr},
        {"cc.Scheduler",
         {{"scheduleScriptFunc", SchedulerScheduleScriptFunc}, {"unscheduleScriptEntry", SchedulerUnscheduleScriptEntry}},
         nullptr},
        {"cc.Sequence", {{"create", SequenceCreate}}, nullptr},
        {"cc.CallFunc", {{"create", CallFuncCreate}}, nullptr},
        {"cc.Spawn", {{"create", SpawnCreate}}, nullptr},
        {"cc.CardinalSplineBy", {{"create", CardinalSplineByCreate}}, nullptr},
        {"cc.CatmullRomBy", {{"create", CatmullRomByCreate}}, nullptr},
        {"cc.CatmullRomTo", {{"create", CatmullRomToCreate}}, nullptr},
        {"cc.BezierBy", {{"create", BezierByCreate}}, nullptr},
        {"cc.BezierTo", {{"create", BezierToCreate}}, nullptr},
        {"cc.DrawNode",
         {{"drawPolygon", DrawNodeDrawPolygon},
          {"drawSolidPoly", DrawNodeDrawSolidPoly},
          {"drawPoly", DrawNodeDrawPoly},
          {"drawCardinalSpline", DrawNodeDrawCardinalSpline},
          {"drawCatmullRom", DrawNodeDrawCatmullRom},
          {"drawPoints", DrawNodeDrawPoints}},
         BlendFuncFromIntegers<DrawNode>},
        {"cc.Sprite",
         {{"initWithPolygon", SpriteInitWithPolygon}, {"setPolygonInfo", SpriteSetPolygonInfo}, {"create", SpriteCreate}},
         BlendFuncFromIntegers<Sprite>},
        {"cc.LayerColor", {}, BlendFuncFromIntegers<LayerColor>},
        {"cc.LayerMultiplex", {{"create", LayerMultiplexCreate}}, nullptr},
        {"cc.ParticleSystem", {}, BlendFuncFromIntegers<ParticleSystem>},
        {"cc.FileUtils", {{"getStringFromFile", FileUtilsGetString}, {"getDataFromFile", FileUtilsGetData}}, nullptr},
        {"cc.UserDefault", {{"getInstance", UserDefaultGetInstance}}, nullptr},
        {"cc.GLProgram",
         {{"create", GLProgramCreate},
          {"getProgram", GLProgramGetProgram},
          {"setUniformLocationF32", GLProgramSetUniformF32},
          {"getUniform", GLProgramGetUniform},
          {"setUniformLocationWithMatrix2fv", GLProgramMatrix2fv},
          {"setUniformLocationWithMatrix3fv", GLProgramMatrix3fv},
          {"setUniformLocationWithMatrix4fv", GLProgramMatrix4fv},
          {"setUniformLocationWith2iv", GLProgram2iv},
          {"setUniformLocationWith3iv", GLProgram3iv},
          {"setUniformLocationWith4iv", GLProgram4iv},
          {"getVertexAttrib", GLProgramGetVertexAttrib}},
         nullptr},
        {"cc.Texture2D", {{"setTexParameters", Texture2DSetTexParameters}}, nullptr},
        {"cc.SpriteBatchNode", {{"getDescendants", BatchGetDescendants}}, BlendFuncFromIntegers<SpriteBatchNode>},
        {"cc.EventListenerKeyboard",
         {{"create", EventListenerKeyboardCreate}, {"registerScriptHandler", EventListenerKeyboardRegister}, {"clone", KeyboardClone}},
         nullptr},
        {"cc.EventListenerTouchOneByOne",
         {{"create", EventListenerTouchOneByOneCreate},
          {"registerScriptHandler", EventListenerTouchOneByOneRegister},
          {"clone", OneByOneClone}},
         nullptr},
        {"cc.EventListenerTouchAllAtOnce",
         {{"create", EventListenerTouchAllAtOnceCreate},
          {"registerScriptHandler", EventListenerTouchAllAtOnceRegister},
          {"clone", AllAtOnceClone}},
         nullptr},
        {"cc.EventListenerMouse",
         {{"create", EventListenerMouseCreate}, {"registerScriptHandler", EventListenerMouseRegister}, {"clone", MouseClone}},
         nullptr},
        {"cc.EventListenerCustom", {{"create", CustomCreate}}, nullptr},
        {"cc.EventListenerAcceleration", {{"create", AccelerationCreate}}, nullptr},
        {"cc.ActionCamera", {{"reverse", ActionCameraReverse}}, nullptr},
        {"cc.GridAction", {{"reverse", GridActionReverse}}, nullptr},
        {"cc.MotionStreak", {}, BlendFuncFromIntegers<MotionStreak>},
        {"cc.AtlasNode", {}, BlendFuncFromIntegers<AtlasNode>},
        {"cc.ParticleBatchNode", {}, BlendFuncFromIntegers<ParticleBatchNode>},
        {"cc.Label", {{"createWithTTF", LabelCreateWithTTF}}, nullptr},
        {"cc.TMXTiledMap", {{"getPropertiesForGID", TMXMapGetPropertiesForGID}}, nullptr},
        {"cc.Console", {{"wait", ConsoleWait}, {"send", ConsoleSend}, {"addCommand", ConsoleAddCommand}}, nullptr},
        {"cc.GLProgramState", {{"setVertexAttribPointer", GLProgramStateSetVertexAttribPointer}}, nullptr},
        {"cc.OrbitCamera", {{"sphericalRadius", OrbitCameraSphericalRadius}}, nullptr},
        {"cc.TMXLayer", {{"getTileGIDAt", TMXLayerGetTileGIDAt}, {"setTiles", TMXLayerSetTiles}}, nullptr},
        {"cc.Application",
         {{"isIOS64bit", ApplicationIsIOS64bit}, {"is64BitIOSDevice", ApplicationIs64BitIOSDevice}},
         nullptr},
        // cc.TextureCache:addImageAsync comes with the utilities (register_utils_bindings).
        {"cc.GLView", {{"getAllTouches", GLViewGetAllTouches}}, nullptr},
        {"cc.Camera", {{"unproject", CameraUnproject}}, nullptr},
        {"cc.Properties",
         {{"createNonRefCounted", PropertiesCreateNonRefCounted}, {".collector", PropertiesCollector}},
         nullptr},
        {"cc.AutoPolygon", {{"generatePolygon", AutoPolygonGenerate}}, nullptr},
        {"cc.PolygonInfo",
         {},
         nullptr,
         {{"rect", PolygonGetRect, PolygonSetRect}, {"filename", PolygonGetFilename, PolygonSetFilename}}},
    };
    // The order of the rows does not affect the result, because a row writes only to its own class
    // table and no type is listed twice.
    for (const ManualClass& c : kClasses) StoreManualClass(L, c);
    // Puts the stack back to its height on entry, so the caller's values stay where they were.
    lua_settop(L, top);
    return 0;
}

// Adds the cc.utils functions and two class methods that the large list leaves out. The two halves
// are independent: if the global "cc" is not a table, only the utils half is skipped. The class
// half still needs the generated tables, so this too runs after them.
int register_utils_bindings(lua_State* L) {
    if (L == nullptr) return 0;
    const int top = lua_gettop(L);
    lua_getglobal(L, "cc");
    if (lua_istable(L, -1)) {
        lua_getfield(L, -1, "utils");
        // An existing utils table is kept and extended, so functions put there earlier survive
        // unless they have one of the three names below.
        if (!lua_istable(L, -1)) {
            lua_pop(L, 1);
            lua_newtable(L);
            // The extra copy is consumed by the assignment to cc, which is at -3 under the two
            // references. The other copy stays on top for the stores that follow.
            lua_pushvalue(L, -1);
            lua_setfield(L, -3, "utils");
        }
        lua_pushcfunction(L, UtilsCaptureScreen);
        // Setting the field pops the function, so utils is back at -1 and the next store can use
        // the same index.
        lua_setfield(L, -2, "captureScreen");
        lua_pushcfunction(L, UtilsFindChildren);
        lua_setfield(L, -2, "findChildren");
        lua_pushcfunction(L, UtilsFindChild);
        lua_setfield(L, -2, "findChild");
    }
    // One or two values are left above top, depending on whether "cc" was a table; this clears
    // either case before the class lookups start.
    lua_settop(L, top);
    // The row is a temporary that lives until the call returns. That is long enough, because Lua
    // copies the strings and keeps only the function pointer.
    StoreManualClass(L, {"cc.TextureCache", {{"addImageAsync", TextureCacheAddImageAsync}}, nullptr});
    StoreManualClass(L, {"cc.EventDispatcher", {{"addCustomEventListener", DispatcherAddCustom}}, nullptr});
    lua_settop(L, top);
    return 0;
}

// Writes plain globals and looks up no class, so it does not depend on the generated tables or on
// the other two registration functions. An existing global with one of these names is replaced.
int register_mat4_bindings(lua_State* L) {
    if (L == nullptr) return 0;
    // The array has no closing null row, unlike lists made for luaL_register. The loop below takes
    // its length from the array, and a null row would be registered like the others.
    static const luaL_Reg kFunctions[] = {
        {"mat4_getInversed", Mat4GetInversed},
        {"mat4_transformVector", Mat4TransformVector},
        {"mat4_decompose", Mat4Decompose},
        {"mat4_multiply", Mat4Multiply},
        {"mat4_translate", Mat4Translate},
        {"mat4_createRotationZ", Mat4CreateRotationZ},
        {"mat4_setIdentity", Mat4SetIdentity},
        {"mat4_createTranslation", Mat4CreateTranslation},
        {"mat4_createRotation", Mat4CreateRotation},
        {"vec3_cross", Vec3Cross},
        {"vec2_isLineIntersect", Vec2IsLineIntersect},
        {"cc_mathutils_random", MathUtilsRandom},
    };
    for (const luaL_Reg& r : kFunctions) {
        lua_pushcfunction(L, r.func);
        // Pops the function it stores, so the stack is level after each round and no saved height
        // is needed.
        lua_setglobal(L, r.name);
    }
    return 0;
}
