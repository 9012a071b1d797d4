/*
 * Declares the C functions through which Lua scripts reach hand-written engine bindings. They
 * share the signature int(lua_State*), so the registration code can keep their addresses in plain
 * lists, and they get their arguments and the receiving object from the Lua stack. Declaring a
 * function has no effect for scripts: it becomes callable once a registration function stores it
 * in a class table, in cc.utils or as a global. The name a script uses is the string given there,
 * which often differs from the C++ name.
 */
#pragma once
// Every hand-written method of module "cc", as the one registration list
// (CcManualRegistration.cpp) stores them; the files named below define them.
struct lua_State;

namespace cocos2d {
// Forward declarations are enough here, since these classes serve only as template arguments in
// the extern lines at the end. Whoever includes this header is spared the engine headers.
class AtlasNode;
class DrawNode;
class LayerColor;
class MotionStreak;
class ParticleBatchNode;
class ParticleSystem;
class Sprite;
class SpriteBatchNode;
}  // namespace cocos2d

namespace zrmanual {

// CcManualHandlers.cpp: node, layer and menu-item handlers, menu, scheduler, CallFunc, listeners
int NodeRegisterScriptHandler(lua_State* L);
int NodeUnregisterScriptHandler(lua_State* L);
// Stored on cc.Node as scheduleUpdateWithPriorityLua; renaming the C++ function does not change
// what scripts call.
int NodeScheduleUpdateLua(lua_State* L);
int NodeUnscheduleUpdate(lua_State* L);
int NodeGetPosition(lua_State* L);
int NodeSetContentSize(lua_State* L);
int NodeSetAnchorPoint(lua_State* L);
int NodeEnumerateChildren(lua_State* L);
int NodeSetAdditionalTransform(lua_State* L);
int NodeSetRotationQuat(lua_State* L);
int LayerRegisterTouch(lua_State* L);
int LayerUnregisterTouch(lua_State* L);
int LayerRegisterKeypad(lua_State* L);
int LayerUnregisterKeypad(lua_State* L);
int LayerRegisterAccelerate(lua_State* L);
int LayerUnregisterAccelerate(lua_State* L);
int LayerSetTouchEnabled(lua_State* L);
int LayerIsTouchEnabled(lua_State* L);
int LayerSetTouchMode(lua_State* L);
int LayerGetTouchMode(lua_State* L);
// The script names are setSwallowsTouches here and isSwallowsTouches for the getter below.
int LayerSetSwallows(lua_State* L);
int LayerIsSwallows(lua_State* L);
int LayerSetKeyboardEnabled(lua_State* L);
int LayerIsKeyboardEnabled(lua_State* L);
int LayerSetAccelerometerEnabled(lua_State* L);
int LayerIsAccelerometerEnabled(lua_State* L);
int LayerSetAccelerometerInterval(lua_State* L);
int MenuItemRegisterTap(lua_State* L);
int MenuItemUnregisterTap(lua_State* L);
int MenuCreate(lua_State* L);
int MenuAlignInRows(lua_State* L);
int MenuAlignInColumns(lua_State* L);
int SchedulerScheduleScriptFunc(lua_State* L);
int SchedulerUnscheduleScriptEntry(lua_State* L);
int CallFuncCreate(lua_State* L);
int EventListenerKeyboardCreate(lua_State* L);
int EventListenerKeyboardRegister(lua_State* L);
int KeyboardClone(lua_State* L);
int EventListenerTouchOneByOneCreate(lua_State* L);
int EventListenerTouchOneByOneRegister(lua_State* L);
int OneByOneClone(lua_State* L);
int EventListenerTouchAllAtOnceCreate(lua_State* L);
int EventListenerTouchAllAtOnceRegister(lua_State* L);
int AllAtOnceClone(lua_State* L);
int EventListenerMouseCreate(lua_State* L);
int EventListenerMouseRegister(lua_State* L);
int MouseClone(lua_State* L);
int CustomCreate(lua_State* L);
int AccelerationCreate(lua_State* L);
// Stored on cc.EventDispatcher as addCustomEventListener by register_utils_bindings, not by the
// large class list, so it is missing until that second function has run.
int DispatcherAddCustom(lua_State* L);

// CcManualCreators.cpp: creators and the Lua-owned value objects
int MenuItemImageCreate(lua_State* L);
int MenuItemLabelCreate(lua_State* L);
int MenuItemFontCreate(lua_State* L);
int MenuItemSpriteCreate(lua_State* L);
int MenuItemToggleCreate(lua_State* L);
int SequenceCreate(lua_State* L);
int CardinalSplineByCreate(lua_State* L);
int CatmullRomByCreate(lua_State* L);
int CatmullRomToCreate(lua_State* L);
int BezierByCreate(lua_State* L);
int BezierToCreate(lua_State* L);
int SpriteInitWithPolygon(lua_State* L);
int SpriteSetPolygonInfo(lua_State* L);
int SpawnCreate(lua_State* L);
int SpriteCreate(lua_State* L);
int LayerMultiplexCreate(lua_State* L);
int LabelCreateWithTTF(lua_State* L);
int PropertiesCreateNonRefCounted(lua_State* L);
// Stored under the key ".collector", which tolua looks up when Lua collects an object it owns. It
// is therefore run by the garbage collector and is not meant to be called by name.
int PropertiesCollector(lua_State* L);
int AutoPolygonGenerate(lua_State* L);
// The four rect and filename functions are stored as tolua variables. A script reads or assigns
// info.rect, and tolua picks the getter from ".get" or the setter from ".set".
int PolygonGetRect(lua_State* L);
int PolygonSetRect(lua_State* L);
int PolygonGetFilename(lua_State* L);
int PolygonSetFilename(lua_State* L);

// CcManualResources.cpp: file contents, drawing, textures, TMX tiles, the application
int FileUtilsGetString(lua_State* L);
int FileUtilsGetData(lua_State* L);
int UserDefaultGetInstance(lua_State* L);
int Texture2DSetTexParameters(lua_State* L);
int BatchGetDescendants(lua_State* L);
int DrawNodeDrawPolygon(lua_State* L);
int DrawNodeDrawSolidPoly(lua_State* L);
int DrawNodeDrawPoly(lua_State* L);
int DrawNodeDrawCardinalSpline(lua_State* L);
int DrawNodeDrawCatmullRom(lua_State* L);
int DrawNodeDrawPoints(lua_State* L);
int TMXMapGetPropertiesForGID(lua_State* L);
int TMXLayerGetTileGIDAt(lua_State* L);
int TMXLayerSetTiles(lua_State* L);
// Both Application functions answer false through one shared helper.
int ApplicationIsIOS64bit(lua_State* L);
int ApplicationIs64BitIOSDevice(lua_State* L);

// CcManualShadersCameras.cpp: shaders, the console, cameras and the view's touches
int GLProgramCreate(lua_State* L);
int GLProgramGetProgram(lua_State* L);
int GLProgramSetUniformF32(lua_State* L);
int GLProgramGetUniform(lua_State* L);
int GLProgramMatrix2fv(lua_State* L);
int GLProgramMatrix3fv(lua_State* L);
int GLProgramMatrix4fv(lua_State* L);
int GLProgram2iv(lua_State* L);
int GLProgram3iv(lua_State* L);
int GLProgram4iv(lua_State* L);
int GLProgramGetVertexAttrib(lua_State* L);
int ActionCameraReverse(lua_State* L);
int GridActionReverse(lua_State* L);
int ConsoleWait(lua_State* L);
int ConsoleSend(lua_State* L);
int ConsoleAddCommand(lua_State* L);
int GLProgramStateSetVertexAttribPointer(lua_State* L);
int OrbitCameraSphericalRadius(lua_State* L);
int GLViewGetAllTouches(lua_State* L);
int CameraUnproject(lua_State* L);

// CcManualMathUtils.cpp: table cc.utils, the texture cache, the matrix and vector globals
int UtilsCaptureScreen(lua_State* L);
int UtilsFindChildren(lua_State* L);
int UtilsFindChild(lua_State* L);
// Registered by register_utils_bindings on cc.TextureCache, together with the cc.utils functions.
int TextureCacheAddImageAsync(lua_State* L);
// From here to MathUtilsRandom the functions become Lua globals such as mat4_getInversed, so no
// class table has to exist for them.
int Mat4GetInversed(lua_State* L);
int Mat4TransformVector(lua_State* L);
int Mat4Decompose(lua_State* L);
int Mat4Multiply(lua_State* L);
int Mat4Translate(lua_State* L);
int Mat4CreateRotationZ(lua_State* L);
int Mat4SetIdentity(lua_State* L);
int Mat4CreateTranslation(lua_State* L);
int Mat4CreateRotation(lua_State* L);
int Vec3Cross(lua_State* L);
int Vec2IsLineIntersect(lua_State* L);
int MathUtilsRandom(lua_State* L);

// The two-integer setBlendFunc of a blending class (CcManualHandlers.cpp).
template <class T>
int BlendFuncFromIntegers(lua_State* L);
// An extern template line stops including files from instantiating the body themselves, so one
// source file must hold the matching explicit instantiation or linking fails. A further blending
// class needs a line here, that instantiation and a row in the class list whose blend member names
// it.
extern template int BlendFuncFromIntegers<cocos2d::DrawNode>(lua_State* L);
extern template int BlendFuncFromIntegers<cocos2d::Sprite>(lua_State* L);
extern template int BlendFuncFromIntegers<cocos2d::LayerColor>(lua_State* L);
extern template int BlendFuncFromIntegers<cocos2d::SpriteBatchNode>(lua_State* L);
extern template int BlendFuncFromIntegers<cocos2d::ParticleSystem>(lua_State* L);
extern template int BlendFuncFromIntegers<cocos2d::MotionStreak>(lua_State* L);
extern template int BlendFuncFromIntegers<cocos2d::AtlasNode>(lua_State* L);
extern template int BlendFuncFromIntegers<cocos2d::ParticleBatchNode>(lua_State* L);

}  // namespace zrmanual
