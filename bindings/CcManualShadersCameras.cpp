// The hand-written shader, console, camera and view methods: uniform values
// from Lua arrays (sizes checked before anything is allocated), attribute
// offsets into the bound buffer, console commands handled by Lua functions
// on the main thread, and accessors that answer several values or a list.
#include <chrono>
#include <cstdint>
#include <string>
#include <thread>
#include <type_traits>
#include <vector>

#include "bindings/CcManualMethods.h"
#include "bindings/CcManualSupport.h"
#include "bindings/runtime/LuaBasicConversions.h"
#include "engine/CCActionExtra.h"
#include "engine/CCActionGrid.h"
#include "engine/CCCamera.h"
#include "engine/CCConsole.h"
#include "engine/CCFileUtils.h"
#include "engine/CCGLProgram.h"
#include "engine/CCGLView.h"
#include "engine/CCLog.h"
#include "engine/CCTouch.h"

using namespace cocos2d;
namespace zrmanual {

// Binds shader, console, camera and view methods to Lua. A body checks its receiver and argument
// count, turns stack slots into C++ values, calls the engine object, then pushes results and
// returns how many there are. Slot 1 holds the receiver or class, so script arguments start at
// slot 2. Failures are not thrown on the spot: ManualRaise leaves the text on the stack and
// returns a code that the body must return at once, so that its strings and vectors are destroyed
// before BindRun raises the error. The array setters share one template, and setters that answer
// the receiver do so by cutting the stack back to slot 1.
constexpr const char* kShaderCountText = "%s has wrong number of arguments: %d, was expecting %d \n";
// More uniform values than this in one call are refused with the allocation error.
constexpr uint64_t kShaderMaxValues = 65536;

// ---------------------------------------------------------------- cc.GLProgram

ZR_MANUAL(GLProgramCreate, "cc.GLProgram:create", "lua_cocos2dx_GLProgram_create") {
    // ManualArgc leaves out slot 1, the class table of the colon call, so two paths mean a stack
    // of three.
    if (ManualArgc(L) != 2)
        return ManualRaise(L, "%s wrong number of arguments: %d, was expecting %d\n", "cc.GLProgram:create", ManualArgc(L), 2);
    std::string vertexFile, fragmentFile;
    // An unreadable path does not end the call. It becomes an empty name and the program is still
    // made; clear also drops whatever a failed read may have left in the string.
    if (!LuaArgToStdString(L, 2, &vertexFile, "cc.GLProgram:create")) vertexFile.clear();
    if (!LuaArgToStdString(L, 3, &fragmentFile, "cc.GLProgram:create")) fragmentFile.clear();
    // The object starts with one reference, which autorelease passes to the pool. Doing that
    // before the files are loaded means the program already has an owner whatever happens in the
    // load.
    auto* program = new GLProgram();
    program->autorelease();
    // Shader files are read only where scripts may read (the file rule); the
    // program is returned either way, as when its files cannot be read.
    program->initWithFilenames(vertexFile, fragmentFile);
    BindPushRef(L, program, "cc.GLProgram");
    return 1;
}

ZR_MANUAL(GLProgramGetProgram, "cc.GLProgram:getProgram", "lua_cocos2dx_GLProgram_getProgram") {
    // Null when the receiver is not a live object of the script type, or when the dynamic_cast to
    // the native class fails. Both cases end in the invalid-arguments error carrying the wrapper
    // name given to ZR_MANUAL.
    auto* program = ManualSelf<GLProgram>(L, "cc.GLProgram");
    if (program == nullptr) return kBindErrInvalid;
    if (ManualArgc(L) != 0) return ManualRaise(L, kManualCountText, "cc.GLProgram:getProgram", ManualArgc(L), 0);
    lua_pushnumber(L, program->getProgram());
    return 1;
}

// tolua's number read truncated to 32 bits; out of range gives the lowest value.
int ShaderLocation(lua_State* L, int lo) {
    // A value that is no number reads as location 0, while a numeric string such as "3" reads as
    // 3, because lua_isnumber accepts strings that convert.
    const double v = ManualNumber(L, lo, 0);
    // The test is negated so that NaN, for which both comparisons are false, is caught too. The
    // bounds lie one beyond the int range and are excluded: 2147483647.9 still truncates to
    // 2147483647, while 2147483648 is stopped before a cast that would be undefined. Unlike
    // ManualInt this does not fall back to 0, which could be a real location.
    if (!(v > -2147483649.0 && v < 2147483648.0)) return INT32_MIN;
    return static_cast<int>(v);
}

// Takes a location and one to four floats; the number of floats picks the setter, so their types
// do not matter.
ZR_MANUAL(GLProgramSetUniformF32, "cc.GLProgram:setUniformLocationF32", "lua_cocos2dx_GLProgram_setUniformLocationF32") {
    auto* program = ManualSelf<GLProgram>(L, "cc.GLProgram");
    if (program == nullptr) return kBindErrInvalid;
    const int argc = ManualArgc(L);
    // The count includes the location, hence 2 to 5. The upper bound also keeps the loop below
    // inside the four-element array. The error text names only the smallest accepted count.
    if (argc < 2 || argc > 5)
        return ManualRaise(L, " %s has wrong number of arguments: %d, was expecting %d\n", "cc.GLProgram:setUniformLocationF32",
                           argc, 2);
    const int location = ShaderLocation(L, 2);
    float f[4] = {0, 0, 0, 0};
    // With argc 4 the loop runs for i = 0 to 2 and reads slots 3, 4 and 5. A value that is not a
    // number becomes 0 without an error.
    for (int i = 0; i < argc - 1; ++i) f[i] = static_cast<float>(ManualNumber(L, 3 + i, 0));
    // The location is one of the counted arguments, so (location, x, y) has argc 3 and goes to the
    // 2f setter. After the check above, only 5 can reach the default branch.
    switch (argc) {
        case 2: program->setUniformLocationWith1f(location, f[0]); break;
        case 3: program->setUniformLocationWith2f(location, f[0], f[1]); break;
        case 4: program->setUniformLocationWith3f(location, f[0], f[1], f[2]); break;
        default: program->setUniformLocationWith4f(location, f[0], f[1], f[2], f[3]); break;
    }
    return 0;
}

// Looks a uniform up by name. A script can get three outcomes: the description, nil for an unknown
// name, or no value at all when the name cannot be read as a string.
ZR_MANUAL(GLProgramGetUniform, "cc.GLProgram:getUniform", "lua_cocos2dx_GLProgram_getUniform") {
    auto* program = ManualSelf<GLProgram>(L, "cc.GLProgram");
    if (program == nullptr) return kBindErrInvalid;
    if (ManualArgc(L) != 1) return ManualRaise(L, kShaderCountText, "cc.GLProgram:getUniform:getUniform", ManualArgc(L), 1);
    std::string name;
    if (!LuaArgToStdString(L, 2, &name, "cc.GLProgram:getUniform")) return 0;
    const Uniform* uniform = program->getUniform(name);
    // Not finding the name is a normal answer, so it gives one nil instead of an error. The test
    // must come before the push, which dereferences the pointer.
    if (uniform == nullptr) {
        lua_pushnil(L);
        return 1;
    }
    PushUniformToLua(L, *uniform);
    return 1;
}

// Works like getUniform, but on the program's vertex attributes: an unknown name gives nil, an
// unreadable one gives no result.
ZR_MANUAL(GLProgramGetVertexAttrib, "cc.GLProgram:getVertexAttrib", "lua_cocos2dx_GLProgram_getVertexAttrib") {
    auto* program = ManualSelf<GLProgram>(L, "cc.GLProgram");
    if (program == nullptr) return kBindErrInvalid;
    if (ManualArgc(L) != 1) return ManualRaise(L, kShaderCountText, "cc.GLProgram:getVertexAttrib", ManualArgc(L), 1);
    std::string name;
    if (!LuaArgToStdString(L, 2, &name, "cc.GLProgram:getVertexAttrib")) return 0;
    // The pointer is only borrowed from the program and is used up within this call.
    const VertexAttrib* attrib = program->getVertexAttrib(name);
    if (attrib == nullptr) {
        lua_pushnil(L);
        return 1;
    }
    PushVertexAttribToLua(L, *attrib);
    return 1;
}

// (location, table, count) with `per` values per element: the values
// t[1 .. per * count] (missing ones 0), or an error raised with the method's
// parse or allocation text. Integer forms truncate toward zero.
template <class T>
int ShaderUniformArray(lua_State* L, const char* fullName, const char* wrapper, const char* arrayWord, int per,
                       void (GLProgram::*set)(int, const T*, unsigned int)) {
    // Shared body of the six array setters. The member pointer says which setter to call, and
    // `per` says how many numbers make up one of its elements.
    auto* program = ManualSelf<GLProgram>(L, "cc.GLProgram");
    if (program == nullptr) return kBindErrInvalid;
    if (ManualArgc(L) != 3) return ManualRaise(L, kShaderCountText, fullName, ManualArgc(L), 3);
    int32_t location = 0;
    uint32_t count = 0;
    // These two are read strictly, unlike the defaulting reader used by setUniformLocationF32: a
    // wrong type in either one raises the parse error, and nothing is sent to the program.
    if (!LuaArgToInt32(L, 2, &location, fullName) || !LuaArgToUint32(L, 4, &count, fullName))
        return ManualRaise(L, "Parse params error in the %s", wrapper);
    // The product is taken in 64 bits. With 16 values per element, a count of 268435456 gives
    // 4294967296; in 32 bits that would wrap to 0, pass the limit, and hand the setter a huge
    // count with an empty buffer.
    const uint64_t values = static_cast<uint64_t>(per) * count;
    // For 4x4 matrices 4096 elements make exactly 65536 values and pass, while 4097 make 65552 and
    // are refused.
    if (values > kShaderMaxValues) return ManualRaise(L, "Allocate %s in the %s failed!", arrayWord, wrapper);
    // The vector starts out filled with zeros. If the third argument is not a table the loop is
    // skipped, and these zeros are what the setter receives.
    std::vector<T> buffer(static_cast<size_t>(values));
    if (lua_istable(L, 3)) {
        // The count argument sets the length, not the table. Entries past it are ignored and holes
        // read as 0, so the buffer matches the count given to the setter.
        for (uint64_t i = 0; i < values; ++i) {
            // Lua arrays start at 1, so buffer element 0 comes from t[1]. The raw read runs no
            // metamethod, so no script code can run or raise an error while the vector is alive.
            // The cast to int holds because of the limit above.
            lua_rawgeti(L, 3, static_cast<int>(i + 1));
            const double v = lua_isnumber(L, -1) ? lua_tonumber(L, -1) : 0.0;
            // Popped on each pass, or the Lua stack would grow by one slot per value, up to 65536.
            // The number is already held in v.
            lua_pop(L, 1);
            // Decided at compile time, so each instantiation has just one of the two conversions.
            // For int, -2.7 becomes -2, and NaN or an out-of-range number becomes 0.
            if constexpr (std::is_same_v<T, int>)
                buffer[static_cast<size_t>(i)] = ManualInt(v);
            else
                buffer[static_cast<size_t>(i)] = static_cast<float>(v);
        }
    }
    (program->*set)(location, buffer.empty() ? nullptr : buffer.data(), count);
    // Leaves only the receiver on the stack, so the program itself is the result and calls can be
    // chained.
    lua_settop(L, 1);
    return 1;
}

// Method is used as text for the script name and the wrapper name and as a token for the member
// pointer, so the three cannot drift apart. Type has to match the setter's pointer argument, or
// the member pointer will not convert.
#define ZR_UNIFORM_ARRAY(Fn, Method, Type, Word, Per)                                                                \
    ZR_MANUAL(Fn, "cc.GLProgram:" #Method, "lua_cocos2dx_GLProgram_" #Method) {                                       \
        return ShaderUniformArray<Type>(L, "cc.GLProgram:" #Method, "lua_cocos2dx_GLProgram_" #Method, Word, Per,     \
                                        &GLProgram::Method);                                                          \
    }

// The last number is the count of values in one element: 4, 9 and 16 for square matrices of side
// 2, 3 and 4, and the vector size for the integer forms. The quoted word appears only in the
// allocation error text.
ZR_UNIFORM_ARRAY(GLProgramMatrix2fv, setUniformLocationWithMatrix2fv, float, "matrixArry", 4)
ZR_UNIFORM_ARRAY(GLProgramMatrix3fv, setUniformLocationWithMatrix3fv, float, "matrixArry", 9)
ZR_UNIFORM_ARRAY(GLProgramMatrix4fv, setUniformLocationWithMatrix4fv, float, "matrixArry", 16)
ZR_UNIFORM_ARRAY(GLProgram2iv, setUniformLocationWith2iv, int, "intArray", 2)
ZR_UNIFORM_ARRAY(GLProgram3iv, setUniformLocationWith3iv, int, "intArray", 3)
ZR_UNIFORM_ARRAY(GLProgram4iv, setUniformLocationWith4iv, int, "intArray", 4)

// ---------------------------------------------------------------- cc.GLProgramState

ZR_MANUAL(GLProgramStateSetVertexAttribPointer, "cc.GLProgramState:setVertexAttribPointer",
          "lua_cocos2dx_GLProgramState_setVertexAttribPointer") {
    auto* state = ManualSelf<GLProgramState>(L, "cc.GLProgramState");
    if (state == nullptr) return kBindErrInvalid;
    // The six arguments sit in slots 2 to 7: attribute name, size, type, normalized, stride and
    // offset.
    if (ManualArgc(L) != 6)
        return ManualRaise(L, kShaderCountText, "cc.GLProgramState:setVertexAttribPointer", ManualArgc(L), 6);
    const char* name = "cc.GLProgramState:setVertexAttribPointer";
    std::string attribute;
    int32_t size = 0, stride = 0;
    uint32_t type = 0;
    bool normalized = false;
    intptr_t offset = 0;
    // The readers run from left to right and stop at the first failure. Nothing has been changed
    // on the state by then, and the script gets no result.
    if (!LuaArgToStdString(L, 2, &attribute, name) || !LuaArgToInt32(L, 3, &size, name) || !LuaArgToUint32(L, 4, &type, name) ||
        !LuaArgToBoolean(L, 5, &normalized, name) || !LuaArgToInt32(L, 6, &stride, name) ||
        !LuaArgToPointerValue(L, 7, &offset, name))
        return 0;
    // The number is a byte offset into the bound array buffer, never an address.
    if (!state->setVertexAttribPointer(attribute, size, type, normalized, stride, static_cast<int64_t>(offset)))
        log("setVertexAttribPointer: attribute '%s' refused (size 1..4, stride and offset not negative)", attribute.c_str());
    // Also reached after a refused attribute. The script gets the state back either way, so a
    // refusal shows only in the log.
    lua_settop(L, 1);
    return 1;
}

// ---------------------------------------------------------------- cc.Console

ZR_MANUAL(ConsoleWait, "cc.Console:wait", "lua_cocos2dx_Console_wait") {
    // The console is needed only for the receiver check; the wait itself does not use it.
    if (ManualSelf<Console>(L, "cc.Console") == nullptr) return kBindErrInvalid;
    if (ManualArgc(L) != 1) return ManualRaise(L, "%s has wrong number of arguments: %d, was expecting %d", "cc.Console:wait",
                                               ManualArgc(L), 1);
    int32_t seconds = 0;
    if (!LuaArgToInt32(L, 2, &seconds, "cc.Console:wait")) return 0;
    // Widened before multiplying: 3000000 seconds are 3000000000 milliseconds, more than 32 signed
    // bits can hold.
    const int64_t milliseconds = static_cast<int64_t>(seconds) * 1000;
    // Blocks the calling thread for the whole time. Zero and negative values return at once.
    if (milliseconds > 0) std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
    return 0;
}

ZR_MANUAL(ConsoleSend, "cc.Console:send", "lua_cocos2dx_Console_send") {
    auto* console = ManualSelf<Console>(L, "cc.Console");
    if (console == nullptr) return kBindErrInvalid;
    if (ManualArgc(L) != 2) return ManualRaise(L, "%s has wrong number of arguments: %d, was expecting %d", "cc.Console:send",
                                               ManualArgc(L), 2);
    int32_t fd = 0;
    std::string bytes;
    // Both arguments must convert before anything is sent; if one fails, the call ends without a
    // result.
    if (!LuaArgToInt32(L, 2, &fd, "cc.Console:send") || !LuaArgToStdString(L, 3, &bytes, "cc.Console:send")) return 0;
    // Only to this console's own clients (the console refuses any other descriptor).
    console->send(fd, bytes);
    // Nothing is returned, so the script does not learn from this call whether the bytes went out.
    return 0;
}

// Registers a console command from a table with name and help plus a Lua function. The function
// outlives this call as an integer handler id, which the stored lambda uses each time the command
// runs.
ZR_MANUAL(ConsoleAddCommand, "cc.Console:addCommand", "lua_cocos2dx_Console_addCommand") {
    auto* console = ManualSelf<Console>(L, "cc.Console");
    if (console == nullptr) return kBindErrInvalid;
    if (ManualArgc(L) != 2) return ManualRaise(L, "%s has wrong number of arguments: %d, was expecting %d",
                                               "cc.Console:addCommand", ManualArgc(L), 2);
    ValueMap map;
    // If the table cannot be converted, no handler is created and no command is added, yet the
    // console is still returned below.
    if (LuaArgToValueMap(L, 2, &map, "cc.Console:addCommand")) {
        // A missing key gives an empty string, and find does not insert the key as operator[]
        // would. Capturing the map by reference is enough, because the helper runs only while the
        // Command is being built, not when the command fires.
        auto text = [&map](const char* key) {
            auto it = map.find(key);
            return it == map.end() ? std::string() : it->second.asString();
        };
        // A stack slot is gone once this call returns, so the function is stored under an id that
        // the lambda can keep.
        const int handler = toluafix_ref_lua_function(L, 3);
        // The id is also entered under the console in the handler manager, before the command that
        // uses it exists.
        Handlers()->addNextCustomHandler(console, handler);
        // Kept for comparison only. The lambda must not use it as a Lua state, since that state
        // may have been closed by the time a command arrives.
        lua_State* state = L;
        console->addCommand(Console::Command{text("name"), text("help"), [state, handler](int fd, const std::string& args) {
                                                 // Only into the host's live state.
                                                 LuaEngine* engine = LuaEngine::peekInstance();
                                                 // Without an engine, or once its closing is pending,
                                                 // the command is dropped silently.
                                                 if (engine == nullptr || engine->isClosePending()) return;
                                                 LuaStack* stack = engine->getLuaStack();
                                                 // A handler id has meaning only in the state that
                                                 // issued it. In a newer state the same number could
                                                 // belong to a different function, so the command is
                                                 // dropped on a mismatch.
                                                 if (stack->getLuaState() != state) return;
                                                 // Pushed in parameter order, so the Lua function is
                                                 // called as (fd, args). The 2 given to callHandler
                                                 // must match the number of pushes.
                                                 stack->pushInteger(fd);
                                                 // Passed as a C string, so the text ends at the
                                                 // first zero byte if it has one.
                                                 stack->pushText(args.c_str());
                                                 stack->callHandler(handler, 2);
                                             }});
    }
    // Drops the table and the function and leaves the console as the result, whether or not a
    // command was added.
    lua_settop(L, 1);
    return 1;
}

// ---------------------------------------------------------------- cameras and the view

ZR_MANUAL(CameraUnproject, "cc.Camera:unproject", "lua_cocos2dx_Camera_unproject") {
    auto* camera = ManualSelf<Camera>(L, "cc.Camera");
    if (camera == nullptr) return kBindErrInvalid;
    const int argc = ManualArgc(L);
    // The short form takes one point and returns the unprojected one. A bad point here gives the
    // invalid-arguments error, whereas the three-argument form below returns nothing for a bad
    // argument.
    if (argc == 1) {
        Vec3 src;
        if (!LuaArgToVec3(L, 2, &src, "cc.Camera:unproject")) return kBindErrInvalid;
        PushVec3ToLua(L, camera->unproject(src));
        return 1;
    }
    // Reached for counts other than 1, so the error text names the longer form only.
    if (argc != 3) return ManualRaise(L, kShaderCountText, "cc.Camera:unproject", argc, 3);
    Size viewport;
    Vec3 src, dst;
    // The fourth slot must hold a readable vector too, although it only supplies the starting
    // value of dst.
    if (!LuaArgToSize(L, 2, &viewport, "cc.Camera:unproject") || !LuaArgToVec3(L, 3, &src, "cc.Camera:unproject") ||
        !LuaArgToVec3(L, 4, &dst, "cc.Camera:unproject"))
        return 0;
    // dst is a local C++ value, so the script's own table in slot 4 stays as it was. The answer is
    // the vector pushed next, and callers must take it from the return value.
    camera->unproject(viewport, &src, &dst);
    PushVec3ToLua(L, dst);
    return 1;
}

ZR_MANUAL(OrbitCameraSphericalRadius, "cc.OrbitCamera:sphericalRadius", "lua_cocos2dx_OrbitCamera_sphericalRadius") {
    auto* camera = ManualSelf<OrbitCamera>(L, "cc.OrbitCamera");
    if (camera == nullptr) return kBindErrInvalid;
    if (ManualArgc(L) != 3) return ManualRaise(L, kShaderCountText, "cc.OrbitCamera:sphericalRadius", ManualArgc(L), 3);
    // The three values are both input and output. Arguments that are not numbers start as 0, and
    // all of them are narrowed to float, so an untouched 0.1 would come back as about 0.100000001.
    auto r = static_cast<float>(ManualNumber(L, 2, 0));
    auto zenith = static_cast<float>(ManualNumber(L, 3, 0));
    auto azimuth = static_cast<float>(ManualNumber(L, 4, 0));
    // Takes pointers so that the camera can write its values over the inputs.
    camera->sphericalRadius(&r, &zenith, &azimuth);
    // The push order fixes the order of the results: radius first, then zenith, then azimuth. It
    // has to agree with the 3 returned below.
    lua_pushnumber(L, r);
    lua_pushnumber(L, zenith);
    lua_pushnumber(L, azimuth);
    return 3;
}

ZR_MANUAL(ActionCameraReverse, "cc.ActionCamera:reverse", "lua_cocos2dx_ActionCamera_reverse") {
    auto* action = ManualSelf<ActionCamera>(L, "cc.ActionCamera");
    if (action == nullptr) return kBindErrInvalid;
    if (ManualArgc(L) != 0) return ManualRaise(L, kShaderCountText, "cc.ActionCamera:reverse", ManualArgc(L), 0);
    // The result is handed over under the fixed type name cc.ActionCamera, also when the receiver
    // is a derived class such as cc.OrbitCamera.
    BindPushRef(L, action->reverse(), "cc.ActionCamera");
    return 1;
}

ZR_MANUAL(GridActionReverse, "cc.GridAction:reverse", "lua_cocos2dx_GridAction_reverse") {
    auto* action = ManualSelf<GridAction>(L, "cc.GridAction");
    if (action == nullptr) return kBindErrInvalid;
    if (ManualArgc(L) != 0) return ManualRaise(L, kShaderCountText, "cc.GridAction:reverse", ManualArgc(L), 0);
    // Same pattern as for cc.ActionCamera: the name given is that of the general class, not of the
    // particular grid effect.
    BindPushRef(L, action->reverse(), "cc.GridAction");
    return 1;
}

ZR_MANUAL(GLViewGetAllTouches, "cc.GLView:getAllTouches", "lua_cocos2dx_GLView_getAllTouches") {
    auto* view = ManualSelf<GLView>(L, "cc.GLView");
    if (view == nullptr) return kBindErrInvalid;
    if (ManualArgc(L) != 0) return ManualRaise(L, kShaderCountText, "cc.GLView:getAllTouches", ManualArgc(L), 0);
    // A vector local to this call, so the iterators used in the next line stay valid.
    const std::vector<Touch*> touches = view->getAllTouches();
    // A vector of Touch pointers does not convert to a vector of Ref pointers, so a second one is
    // built and each pointer is converted to its base on the way. Only pointers are copied, not
    // the touches.
    std::vector<Ref*> refs(touches.begin(), touches.end());
    PushRefVectorToLua(L, refs);
    // One result, the whole list, however many touches there are.
    return 1;
}

}  // namespace zrmanual
