// Drawing from scripts on an offscreen GL context: a GLNode whose Lua draw
// handler makes 10 calls through "gl" (program, uniforms, buffer, attribute,
// blend, one triangle) against a custom command making the same 10 calls
// from C++, both run by the renderer as a frame runs them; and 1000 calls of
// gl.uniform4fv from a Lua loop against 1000 bare glUniform4fv calls.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "bindings/BindingModules.h"
#include "bindings/GlBindings.h"
#include "engine/CCCustomCommand.h"
#include "engine/CCGLEntries.h"
#include "engine/CCGLView.h"
#include "engine/CCRenderer.h"
#include "script/LuaEngine.h"
#include "tolua++.h"

namespace {

using namespace cocos2d;

// The program, buffer and locations both sides use, made by the script.
const char* const kGlBenchSetup = R"(
GL_ARRAY, GL_FLOAT, GL_TRIANGLES, GL_ONE, GL_ONE_MINUS_SRC_ALPHA = 0x8892, 0x1406, 4, 1, 0x0303
local function shader(kind, src)
  local s = gl._createShader(kind)
  gl._shaderSource(s, src)
  gl._compileShader(s)
  return s
end
prog = gl._createProgram()
gl._attachShader(prog, shader(0x8B31, 'attribute vec2 a_pos; uniform vec2 u_scale; void main() { gl_Position = vec4(a_pos * u_scale, 0.0, 1.0); }'))
gl._attachShader(prog, shader(0x8B30, 'uniform vec4 u_col; void main() { gl_FragColor = u_col; }'))
gl._linkProgram(prog)
col = gl._getUniformLocation(prog, 'u_col')
scale = gl._getUniformLocation(prog, 'u_scale')
pos = gl._getAttribLocation(prog, 'a_pos')
buf = gl._createBuffer()
gl._bindBuffer(GL_ARRAY, buf)
gl.bufferData(GL_ARRAY, 6, {-0.01, -0.01, 0.01, -0.01, 0.0, 0.01}, 0x88E4)
gl._bindBuffer(GL_ARRAY, 0)
function draw10()
  gl._useProgram(prog)
  gl.uniform4f(col, 1, 0, 0, 1)
  gl.uniform2f(scale, 1, 1)
  gl._bindBuffer(GL_ARRAY, buf)
  gl.enableVertexAttribArray(pos)
  gl.vertexAttribPointer(pos, 2, GL_FLOAT, false, 0, 0)
  gl.blendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA)
  gl.drawArrays(GL_TRIANGLES, 0, 3)
  gl.disableVertexAttribArray(pos)
  gl._bindBuffer(GL_ARRAY, 0)
end
vec = {0.25, 0.5, 0.75, 1}
function uniforms1000()
  local uniform4fv, col, vec = gl.uniform4fv, col, vec
  for i = 1, 1000 do uniform4fv(col, 1, 4, vec) end
end
node = cc.GLNode:create()
node:retain()
node:registerScriptDrawHandler(function(transform, flags) draw10() end)
)";

// Everything the benchmarks share: the context, the renderer, the Lua state and the GL names read
// back from the script. One static instance lives until the process ends, so references to it stay
// valid in callbacks. The locations start at -1, the value GL gives for a name it cannot find.
struct GlBench {
    bool ready = false;
    GLViewImpl* view = nullptr;
    GLRenderer* renderer = nullptr;
    lua_State* L = nullptr;
    GLNode* node = nullptr;
    uint32_t program = 0, buffer = 0;
    int32_t colour = -1, scale = -1, position = -1;
    int uniformsRef = LUA_NOREF;
};

// Reads a global number and leaves the Lua stack as it was. A global that is missing or not a
// number gives 0.
int GlBenchNumber(lua_State* L, const char* name) {
    lua_getglobal(L, name);
    const int v = static_cast<int>(lua_tonumber(L, -1));
    lua_pop(L, 1);
    return v;
}

// Builds the shared state on the first call and hands out the same object afterwards. The tried
// flag is set before any work, so a failed setup is not attempted again; later callers find ready
// still false and have their run marked as skipped. Callers must test ready before using any other
// field.
GlBench& GlBenchState(benchmark::State& state) {
    static GlBench bench;
    static bool tried = false;
    if (!tried) {
        tried = true;
        // The last argument keeps a value already present in the environment, so a different video
        // driver can be chosen from outside.
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        bench.view = GLViewImpl::createWithRect("bench", Rect(0, 0, 256, 256));
        if (bench.view == nullptr) return bench;
        bench.view->retain();
        bench.renderer = new GLRenderer();
        if (!bench.renderer->init()) return bench;
        // The modules must be installed before the script runs, because it uses gl and cc.GLNode
        // at once. The GL context must exist by then too, as the script compiles shaders.
        InstallBindingModules();
        bench.L = LuaEngine::getInstance()->getLuaStack()->getLuaState();
        if (luaL_dostring(bench.L, kGlBenchSetup) != 0) {
            state.SkipWithError(lua_tostring(bench.L, -1));
            return bench;
        }
        lua_getglobal(bench.L, "node");
        // The pointer outlives the pop below, since the script retained the node and also keeps it
        // in a global.
        bench.node = static_cast<GLNode*>(tolua_tousertype(bench.L, -1, nullptr));
        lua_pop(bench.L, 1);
        bench.program = static_cast<uint32_t>(GlBenchNumber(bench.L, "prog"));
        bench.buffer = static_cast<uint32_t>(GlBenchNumber(bench.L, "buf"));
        bench.colour = GlBenchNumber(bench.L, "col");
        bench.scale = GlBenchNumber(bench.L, "scale");
        bench.position = GlBenchNumber(bench.L, "pos");
        lua_getglobal(bench.L, "uniforms1000");
        // luaL_ref pops the function and stores it in the registry, so the timed loop fetches it
        // by integer and not by a global name.
        bench.uniformsRef = luaL_ref(bench.L, LUA_REGISTRYINDEX);
        bench.ready = bench.node != nullptr && bench.position >= 0 && bench.colour >= 0;
        // Opens one frame and leaves it open for all the benchmarks, which keeps the cost of
        // beginning and ending frames out of their loops.
        bench.renderer->beginFrame(Size(256, 256), Rect(0, 0, 256, 256));
    }
    if (!bench.ready) state.SkipWithError("no offscreen GL context or the script's program did not build");
    return bench;
}

// The same 10 calls as the script's draw10, through the same entry table.
void GlBenchDraw10(const GlBench& b) {
    const GLEntryTable& gl = ScriptGLEntries();
    gl.UseProgram(b.program);
    gl.Uniform4f(b.colour, 1, 0, 0, 1);
    gl.Uniform2f(b.scale, 1, 1);
    // The raw numbers here and below are those the script gives names to: 0x8892 is its GL_ARRAY,
    // 0x1406 its GL_FLOAT and 0x0303 its GL_ONE_MINUS_SRC_ALPHA.
    gl.BindBuffer(0x8892, b.buffer);
    gl.EnableVertexAttribArray(static_cast<uint32_t>(b.position));
    // With a buffer bound, the null pointer means offset 0 into it, so the bind has to come first.
    // Stride 0 means tightly packed: two floats per vertex, so the six floats make the three
    // vertices drawn below.
    gl.VertexAttribPointer(static_cast<uint32_t>(b.position), 2, 0x1406, 0, 0, nullptr);
    gl.BlendFunc(1, 0x0303);
    gl.DrawArrays(4, 0, 3);
    // Disabling the attribute and unbinding the buffer keeps this state from leaking into whatever
    // is drawn next.
    gl.DisableVertexAttribArray(static_cast<uint32_t>(b.position));
    gl.BindBuffer(0x8892, 0);
}

// Both sides end with glFinish every 256 frames, so the driver's queue of
// triangles stays short the same way.
void GlBenchSettle(int64_t frame) {
    // True for frames 255, 511 and so on, counting from 0. The wait falls inside the timed loop,
    // so its cost is spread over 256 frames on both sides.
    if ((frame & 255) == 255) ScriptGLEntries().Finish();
}

// Takes the full path, from the node's draw through the renderer to the Lua function. Its C++
// counterpart is BM_CustomCommandCpp10Calls.
void BM_GlNodeLuaHandler10Calls(benchmark::State& state) {
    GlBench& b = GlBenchState(state);
    if (!b.ready) return;
    const Mat4 transform;
    int64_t frame = 0;
    for (auto _ : state) {
        b.node->draw(b.renderer, transform, 0);
        GlBenchSettle(frame++);
    }
    // Waits for the remaining triangles, so that none of this work is still pending when the next
    // benchmark starts.
    ScriptGLEntries().Finish();
}
BENCHMARK(BM_GlNodeLuaHandler10Calls);

void BM_CustomCommandCpp10Calls(benchmark::State& state) {
    GlBench& b = GlBenchState(state);
    if (!b.ready) return;
    CustomCommand command;
    // One command object is reused for every frame, so the loop pays for queueing and the indirect
    // call but not for building the command.
    command.func = [&b] { GlBenchDraw10(b); };
    int64_t frame = 0;
    for (auto _ : state) {
        b.renderer->addCommand(&command);
        GlBenchSettle(frame++);
    }
    ScriptGLEntries().Finish();
}
BENCHMARK(BM_CustomCommandCpp10Calls);

// The handler alone (no renderer around it): the Lua side's own cost.
void BM_LuaHandlerCallOnly10Calls(benchmark::State& state) {
    // Set against BM_GlNodeLuaHandler10Calls, the difference is what the node and the renderer add
    // around the handler.
    GlBench& b = GlBenchState(state);
    if (!b.ready) return;
    const Mat4 transform;
    int64_t frame = 0;
    for (auto _ : state) {
        b.node->callDrawHandler(transform, 0);
        GlBenchSettle(frame++);
    }
    ScriptGLEntries().Finish();
}
BENCHMARK(BM_LuaHandlerCallOnly10Calls);

// The floor for the ten-call group: the same GL calls with neither Lua nor the renderer around
// them.
void BM_Cpp10CallsOnly(benchmark::State& state) {
    GlBench& b = GlBenchState(state);
    if (!b.ready) return;
    int64_t frame = 0;
    for (auto _ : state) {
        GlBenchDraw10(b);
        GlBenchSettle(frame++);
    }
    ScriptGLEntries().Finish();
}
BENCHMARK(BM_Cpp10CallsOnly);

void BM_LuaUniform4fv1000(benchmark::State& state) {
    GlBench& b = GlBenchState(state);
    if (!b.ready) return;
    // A uniform call acts on the program in use, so the program is selected once before timing
    // starts. The Lua function only sets uniforms and relies on this.
    ScriptGLEntries().UseProgram(b.program);
    for (auto _ : state) {
        lua_rawgeti(b.L, LUA_REGISTRYINDEX, b.uniformsRef);
        // The call consumes the pushed function and asks for no results, so the stack stays level
        // between passes. On failure the error text is on top of the stack, and the loop is left
        // at once because SkipWithError does not leave it by itself.
        if (lua_pcall(b.L, 0, 0, 0) != 0) {
            state.SkipWithError(lua_tostring(b.L, -1));
            break;
        }
    }
    ScriptGLEntries().UseProgram(0);
    // Each iteration makes 1000 calls, so the reported rate is per uniform call and can be
    // compared directly with the bare version.
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_LuaUniform4fv1000);

void BM_BareUniform4fv1000(benchmark::State& state) {
    GlBench& b = GlBenchState(state);
    if (!b.ready) return;
    const GLEntryTable& gl = ScriptGLEntries();
    gl.UseProgram(b.program);
    const float vec[4] = {0.25f, 0.5f, 0.75f, 1.0f};
    for (auto _ : state) {
        for (int i = 0; i < 1000; ++i) {
            gl.Uniform4fv(b.colour, 1, vec);
            // Makes the compiler assume that memory may have changed after each call, so no pass
            // can rely on values kept from the one before.
            benchmark::ClobberMemory();
        }
    }
    gl.UseProgram(0);
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_BareUniform4fv1000);

}  // namespace
