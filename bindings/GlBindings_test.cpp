// Drawing from scripts: a GLNode's handler draws through "gl" into a real
// offscreen framebuffer; the renderer's own drawing is intact afterwards;
// the error texts, the size checks and the draw primitives.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "bindings/BindingTestSupport.h"
#include "bindings/GlBindings.h"
#include "bindings/runtime/tolua_fix.h"
#include "engine/CCAutoreleasePool.h"
#include "engine/CCClippingNode.h"
#include "engine/CCCustomCommand.h"
#include "engine/CCDirector.h"
#include "engine/CCDrawPrimitives.h"
#include "engine/CCLayerColor.h"
#include "engine/CCRenderTexture.h"
#include "engine/CCRenderer.h"
#include "engine/CCScene.h"
#include "engine/CCScheduler.h"
#include "engine/CCStencilStateManager.h"
#include "engine/CCTransition.h"
#include "engine/CCkmGL.h"
#include "engine/ui/UILayout.h"
#include "engine/ui/UIWidget.h"
#include "fairygui/FUIContainer.h"
#include "script/ScriptHandlerMgr.h"
#include "script/ScriptTestSupport.h"
#include "testing/OffscreenGL.h"

namespace {

using namespace cocos2d;

// A shader pair and a buffer with one triangle, made on the handler's first
// call; every call draws it in the colour of the globals r, g, b.
const char* const kTriangleScript = R"(
GL_VS, GL_FS, GL_ARRAY, GL_FLOAT, GL_TRIANGLES = 0x8B31, 0x8B30, 0x8892, 0x1406, 4
calls, argc, tlen, flagsType, prog, buf = 0, -1, -1, nil, nil, nil
r, g, b = 1, 0, 0
function shader(kind, src)
  local s = gl._createShader(kind)
  gl._shaderSource(s, src)
  gl._compileShader(s)
  return s
end
function triangle(...)
  calls = calls + 1
  argc = select('#', ...)
  local t, f = ...
  tlen = #t
  flagsType = type(f)
  if not prog then
    prog = gl._createProgram()
    gl._attachShader(prog, shader(GL_VS, 'attribute vec2 a_pos; void main() { gl_Position = vec4(a_pos, 0.0, 1.0); }'))
    gl._attachShader(prog, shader(GL_FS, 'uniform vec4 u_col; void main() { gl_FragColor = u_col; }'))
    gl._bindAttribLocation(prog, 5, 'a_pos')
    gl._linkProgram(prog)
    buf = gl._createBuffer()
    gl._bindBuffer(GL_ARRAY, buf)
    gl.bufferData(GL_ARRAY, 6, {-0.5, -0.5, 0.5, -0.5, 0.0, 0.5}, 0x88E4)
  end
  gl._useProgram(prog)
  gl.uniform4f(gl._getUniformLocation(prog, 'u_col'), r, g, b, 1)
  gl._bindBuffer(GL_ARRAY, buf)
  gl.enableVertexAttribArray(5)
  gl.vertexAttribPointer(5, 2, GL_FLOAT, false, 0, 0)
  gl.disable(0x0BE2)
  gl.drawArrays(GL_TRIANGLES, 0, 3)
  -- left behind on purpose: the renderer must put its own state back
  gl.viewport(0, 0, 8, 8)
end
)";

class GlBindingsTest : public zrtest::BindingModulesTest {};

TEST_F(GlBindingsTest, RegistrationMakesTheClassTheTablesAndTheirOrder) {
    run("n = 0 for k, v in pairs(gl) do if type(v) == 'function' then n = n + 1 end end "
        "dp = 0 for k, v in pairs(cc.DrawPrimitives) do if type(v) == 'function' then dp = dp + 1 end end "
        "node = cc.GLNode:create() kind = tolua.type(node) hasDraw = type(cc.GLNode.registerScriptDrawHandler) "
        "node:setPosition(3, 4) px = node:getPositionX()");
    EXPECT_EQ(number("n"), 128);
    EXPECT_EQ(number("dp"), 16);
    EXPECT_EQ(text("kind"), "cc.GLNode");
    EXPECT_EQ(text("hasDraw"), "function");
    EXPECT_EQ(number("px"), 3);
}

TEST_F(GlBindingsTest, DrawHandlerRegistrationBeforeTheClassAddsNothing) {
    lua_State* fresh = luaL_newstate();
    EXPECT_EQ(register_glnode_draw_handler(nullptr), 0);
    EXPECT_EQ(register_glnode_draw_handler(fresh), 1);
    lua_pushstring(fresh, "cc.GLNode");
    lua_rawget(fresh, LUA_REGISTRYINDEX);
    EXPECT_TRUE(lua_isnil(fresh, -1));
    lua_close(fresh);
}

// Texts the script sees, exactly.
TEST_F(GlBindingsTest, ArgumentErrorsNameTheOpenGLFunction) {
    struct Case {
        const char* code;
        const char* message;
    };
    const Case cases[] = {
        {"gl._createFramebuffer()",
         "error in function 'glGenFramebuffers'.\n     argument #1 is '[no object]'; 'number' expected.\n"},
        {"gl._createBuffer(1)", "error in function 'glGenBuffers'.\n     argument #1 is 'number'; '[no object]' expected.\n"},
        {"gl.activeTexture('x')", "error in function 'glActiveTexture'.\n     argument #1 is 'string'; 'number' expected.\n"},
        {"gl.getSupportedExtensions(1)",
         "error in function 'glGetSupportedExtensions'.\n     argument #1 is 'number'; '[no object]' expected.\n"},
        {"gl.glEnableVertexAttribs()",
         "error in function 'glEnableVertexAttribs'.\n     argument #1 is '[no object]'; 'number' expected.\n"},
        {"gl.uniformMatrix4fv(1, 0, 16, {})",
         "error in function 'glUniformMatrix4fv'.\n     argument #2 is 'number'; 'boolean' expected.\n"},
        {"gl.uniform4fv(1, 2, 7, {})",
         "error in function 'glUniform4fv'.\n     argument #3 is 'number'; 'count covering the call' expected.\n"},
        {"cc.GLNode:create(1)", "error in function 'create'.\n     argument #2 is 'number'; '[no object]' expected.\n"},
        {"cc.GLNode:create():registerScriptDrawHandler(nil)",
         "error in function 'registerScriptDrawHandler'.\n     argument #2 is 'nil'; 'LUA_FUNCTION' expected.\n"},
        {"cc.GLNode:create():unregisterScriptDrawHandler(1)",
         "error in function 'unregisterScriptDrawHandler'.\n     argument #2 is 'number'; '[no object]' expected.\n"},
        {"cc.DrawPrimitives.drawPoly({{x = 1, y = 1}, 5, {x = 2, y = 2}}, 3, true)",
         "error in function 'drawPoly'.\n     argument #-1 is 'boolean'; 'table' expected.\n"},
        {"cc.DrawPrimitives.drawPoint(1)", "error in function 'drawPoint'.\n     argument #1 is 'number'; 'table' expected.\n"},
    };
    for (const Case& c : cases) EXPECT_EQ(failure(c.code), c.message) << c.code;
}

TEST_F(GlBindingsTest, DrawPrimitiveArgumentsWithoutDrawing) {
    run("cc.DrawPrimitives.drawColor4B(300, 1, 2, 3) "
        "cc.DrawPrimitives.drawPoints({}, 0) "
        "cc.DrawPrimitives.drawCircle({x = 1, y = 1}, 4, 0, 8, false) "
        "cc.DrawPrimitives.setPointSize(2.5)");
    const Color4F c = DrawPrimitives::getDrawColor();
    EXPECT_FLOAT_EQ(c.r * 255.0f, 44.0f);
    EXPECT_FLOAT_EQ(c.b * 255.0f, 2.0f);
    EXPECT_FLOAT_EQ(DrawPrimitives::getPointSize(), 2.5f);
    DrawPrimitives::setPointSize(1.0f);
}

// The handler gets (16 numbers, integer) at the node's transform; a second
// registration replaces and releases the first; the recording renderer sees
// one custom command per draw.
TEST_F(GlBindingsTest, HandlerReceivesTransformAndFlagsAndIsReplaced) {
    RecordingRenderer renderer;
    renderer.beginFrame(Size(100, 100), Rect(0, 0, 100, 100));
    run("first, second, seen = 0, 0, nil node = cc.GLNode:create() node:retain() node:setPosition(10, 20) "
        "node:registerScriptDrawHandler(function() first = first + 1 end) "
        "node:registerScriptDrawHandler(function(t, f, extra) second = second + 1 seen = #t .. ' ' .. t[13] .. ' ' .. "
        "t[14] .. ' ' .. type(f) .. ' ' .. tostring(extra) end)");
    lua_getglobal(L, "node");
    auto* node = static_cast<GLNode*>(tolua_tousertype(L, -1, nullptr));
    lua_settop(L, 0);
    ASSERT_NE(node, nullptr);
    node->visit(&renderer, AffineTransform::IDENTITY);
    renderer.endFrame();
    EXPECT_EQ(number("first"), 0);
    EXPECT_EQ(number("second"), 1);
    EXPECT_EQ(text("seen"), "16 10 20 number nil");
    run("node:unregisterScriptDrawHandler() node:unregisterScriptDrawHandler()");
    EXPECT_EQ(ScriptHandlerMgr::getInstance()->findObjectHandler(node, kGlNodeDrawHandler), 0);
    run("node:release()");
}

// Commands above Z 0 wait for the end of the frame and run in Z order; the
// model-view stack holds the command's transform, and a pop below it or a
// push left over never reach the stack beyond the command. A command's owner
// is held while it runs.
TEST_F(GlBindingsTest, QueuedCommandsRunInGlobalOrderWithTheirTransform) {
    RecordingRenderer renderer;
    renderer.beginFrame(Size(100, 100), Rect(0, 0, 100, 100));
    Director* director = Director::getInstance();
    const size_t depth = director->getMatrixStackDepth(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW);
    std::string order;
    CustomCommand late, early, now;
    late.init(5.0f);
    late.func = [&] { order += "5"; };
    early.init(2.0f);
    Mat4 moved;
    moved.m[12] = 7.0f;
    early.setTransform(moved);
    early.func = [&] {
        order += "2:" + std::to_string(static_cast<int>(kmGLCurrentModelView().m[12]));
        kmGLPopMatrix();
        kmGLPopMatrix();
        kmGLPushMatrix();
        kmGLPushMatrix();
        kmGLTranslatef(1, 0, 0);
    };
    Node* owner = Node::create();
    owner->retain();
    unsigned int heldWhileRunning = 0;
    now.init(0.0f);
    now.setOwner(owner);
    now.func = [&] {
        order += "0;";
        heldWhileRunning = owner->getReferenceCount();
    };
    renderer.addCommand(&late);
    renderer.addCommand(&early);
    const unsigned int ownerRefs = owner->getReferenceCount();
    renderer.addCommand(&now);
    // Nothing runs at the add: Z 0 is recorded, the others queued; the
    // owner is held from the add.
    EXPECT_EQ(order, "");
    EXPECT_EQ(renderer.getQueuedCommandCount(), 2u);
    EXPECT_GT(owner->getReferenceCount(), ownerRefs);
    {
        CustomCommand gone;
        gone.init(9.0f);
        gone.func = [&] { order += "never"; };
        renderer.addCommand(&gone);
    }
    renderer.endFrame();
    EXPECT_EQ(order, "0;2:75");
    EXPECT_GT(heldWhileRunning, ownerRefs);
    EXPECT_EQ(owner->getReferenceCount(), ownerRefs);
    EXPECT_EQ(director->getMatrixStackDepth(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW), depth);
    owner->release();

    // A command queueing itself again (not drawn again), or a new one, while
    // the queue runs: the run ends, each runs once, and the next frame's
    // start drops the rest.
    renderer.beginFrame(Size(100, 100), Rect(0, 0, 100, 100));
    order.clear();
    CustomCommand again, spawned;
    spawned.init(1.0f);
    spawned.func = [&] { order += "s;"; };
    again.init(1.0f);
    again.func = [&] {
        order += "a;";
        renderer.addCommand(&again);
        renderer.addCommand(&spawned);
    };
    renderer.addCommand(&again);
    renderer.endFrame();
    EXPECT_EQ(order, "a;");
    EXPECT_EQ(renderer.getQueuedCommandCount(), 1u);
    renderer.beginFrame(Size(100, 100), Rect(0, 0, 100, 100));
    EXPECT_EQ(renderer.getQueuedCommandCount(), 0u);

    // One at Z 0 adding itself while it runs never runs inside itself: it is
    // not drawn again.
    order.clear();
    CustomCommand self;
    self.init(0.0f);
    self.func = [&] {
        order += "n;";
        renderer.addCommand(&self);
    };
    renderer.addCommand(&self);
    EXPECT_EQ(order, "");
    EXPECT_EQ(renderer.getQueuedCommandCount(), 0u);
    renderer.endFrame();
    EXPECT_EQ(order, "n;");
    renderer.beginFrame(Size(100, 100), Rect(0, 0, 100, 100));
    EXPECT_EQ(renderer.getQueuedCommandCount(), 0u);
}

// The quads and commands of a recording, as "Q<left edge>" and
// "C<global Z>@<x of the transform>".
std::string Recorded(RecordingRenderer& renderer) {
    std::string seen;
    for (const RecordingRenderer::Command& c : renderer.getCommands()) {
        if (c.type == RecordingRenderer::CommandType::QUAD)
            seen += "Q" + std::to_string(static_cast<int>(c.bounds().getMinX())) + " ";
        if (c.type == RecordingRenderer::CommandType::CUSTOM)
            seen += "C" + std::to_string(static_cast<int>(c.globalOrder)) + "@" +
                    std::to_string(static_cast<int>(c.transform.m[12])) + " ";
    }
    return seen;
}

Node* GlobalNode(lua_State* L, const char* name) {
    lua_getglobal(L, name);
    auto* node = static_cast<Node*>(tolua_tousertype(L, -1, nullptr));
    lua_settop(L, 0);
    return node;
}

// The recording renderer keeps a GLNode's command where it ran: at global Z
// 0 or below in visiting order, between the quads visited around it, its
// handler called only when the frame's recording is drawn; above 0 after the quads in global Z
// order (equal orders in arrival order); each with the node's transform.
TEST_F(GlBindingsTest, RecordingRendererKeepsGlNodeCommandsInVisitingOrder) {
    run("order = '' root = cc.Node:create() root:retain() "
        "local function gl(name, z, x) local n = cc.GLNode:create() n:setGlobalZOrder(z) n:setPosition(x, 1) "
        "  n:registerScriptDrawHandler(function(t) order = order .. name .. t[13] .. ';' end) return n end "
        "local function quad(x) local q = cc.LayerColor:create({r = 255, g = 0, b = 0, a = 255}, 4, 4) "
        "  q:setPosition(x, 0) return q end "
        "root:addChild(gl('high', 3, 30)) root:addChild(quad(10)) root:addChild(gl('zero', 0, 5)) "
        "root:addChild(gl('one', 1, 40)) root:addChild(quad(20)) root:addChild(gl('below', -1, 15)) "
        "root:addChild(gl('alsoOne', 1, 50))");
    Node* root = GlobalNode(L, "root");
    ASSERT_NE(root, nullptr);
    RecordingRenderer renderer;
    renderer.beginFrame(Size(100, 100), Rect(0, 0, 100, 100));
    root->visit(&renderer, AffineTransform::IDENTITY);
    EXPECT_EQ(text("order"), "");
    EXPECT_EQ(renderer.getQueuedCommandCount(), 3u);
    renderer.endFrame();
    EXPECT_EQ(text("order"), "zero5;below15;one40;alsoOne50;high30;");
    EXPECT_EQ(Recorded(renderer), "Q10 C0@5 Q20 C-1@15 C1@40 C1@50 C3@30 ");
    ASSERT_EQ(renderer.getCustomCommands().size(), 5u);
    EXPECT_NE(renderer.getCustomCommands()[0].custom, nullptr);
    // A new frame drops the queued commands that never ran; nothing runs twice.
    root->visit(&renderer, AffineTransform::IDENTITY);
    renderer.beginFrame(Size(100, 100), Rect(0, 0, 100, 100));
    renderer.endFrame();
    EXPECT_EQ(renderer.getCustomCommands().size(), 0u);
    EXPECT_EQ(text("order"), "zero5;below15;one40;alsoOne50;high30;zero5;below15;");
    run("root:release()");
}

// A GLNode inside a clipping parent is clipped like the quads beside it: its
// handler runs with the parent's clip in effect, a sibling outside the
// parent's without. Real pixels: only the part of the triangle inside.
TEST_F(GlBindingsTest, AGlNodeInsideAClippingParentIsClipped) {
    run("calls = 0 root = cc.Node:create() root:retain() "
        "clip = cc.ClippingRectangleNode:create({x = 0, y = 0, width = 32, height = 64}) root:addChild(clip) "
        "inside = cc.GLNode:create() clip:addChild(inside) "
        "clip:addChild(cc.LayerColor:create({r = 0, g = 0, b = 255, a = 255}, 4, 4)) "
        "outside = cc.GLNode:create() root:addChild(outside)");
    Node* root = GlobalNode(L, "root");
    ASSERT_NE(root, nullptr);
    RecordingRenderer renderer;
    renderer.beginFrame(Size(64, 64), Rect(0, 0, 64, 64));
    root->visit(&renderer, AffineTransform::IDENTITY);
    renderer.endFrame();
    const std::vector<RecordingRenderer::Command> quads = renderer.getQuads();
    const std::vector<RecordingRenderer::Command> customs = renderer.getCustomCommands();
    ASSERT_EQ(quads.size(), 1u);
    ASSERT_EQ(customs.size(), 2u);
    EXPECT_TRUE(customs[0].scissorEnabled);
    EXPECT_EQ(customs[0].scissor, Rect(0, 0, 32, 64));
    EXPECT_EQ(customs[0].scissor, quads[0].scissor);
    EXPECT_FALSE(customs[1].scissorEnabled);

    zrtest::OffscreenGL view(64, 64);
    if (!view.ready()) GTEST_SKIP() << "no offscreen GL context";
    run(kTriangleScript);
    run("inside:registerScriptDrawHandler(triangle)");
    zrtest::PixelImage shot = view.renderNode(root);
    EXPECT_EQ(number("calls"), 1);
    EXPECT_TRUE(zrtest::PixelImage::near(shot.colourAt(24, 20), Color4B(255, 0, 0, 255), 8));
    EXPECT_TRUE(zrtest::PixelImage::near(shot.colourAt(40, 20), Color4B(0, 0, 0, 255), 8));
    // The same node outside the clip draws the whole triangle.
    run("inside:retain() inside:removeFromParent() root:addChild(inside) inside:release()");
    zrtest::PixelImage whole = view.renderNode(root);
    EXPECT_EQ(number("calls"), 2);
    EXPECT_TRUE(zrtest::PixelImage::near(whole.colourAt(40, 20), Color4B(255, 0, 0, 255), 8));
    run("root:release()");
}

// A handler that removes its own node, or the node's parent (held by their
// parent alone): it never runs inside the visit; at Z 0 it runs in its place
// among the frame's quads, above Z 0 from the frame's queue, and the node
// (still usable in the handler) goes after its handler. The handler runs once; the rest of the tree
// is drawn.
TEST_F(GlBindingsTest, AHandlerRemovingItsOwnNodeDrawsAndFreesItAfterTheVisit) {
    struct Case {
        const char* name;
        float z;
        const char* victim;        // what the handler removes
        int callsAtVisit;
        std::string drawn;         // what the frame drew
        unsigned int goneAtVisit;  // objects freed by the end of the visit
        unsigned int goneAtEnd;    // ... and of the frame
    };
    const Case cases[] = {
        {"own node at Z 0", 0.0f, "node", 0, "C0@6 Q7 Q9 Q30 ", 0, 2},
        {"its parent at Z 0", 0.0f, "parent", 0, "C0@6 Q7 Q9 Q30 ", 0, 4},
        {"own node at Z 2", 2.0f, "node", 0, "Q7 Q9 Q30 C2@6 ", 0, 2},
        {"its parent at Z 2", 2.0f, "parent", 0, "Q7 Q9 Q30 C2@6 ", 0, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // root: parent (node (a quad at 1 drawn after the node's own
        // drawing), a quad at 9), a quad at 30.
        run("calls, seen = 0, nil root = cc.Node:create() root:retain() "
            "local parent = cc.Node:create() root:addChild(parent) "
            "local node = cc.GLNode:create() node:setPosition(6, 1) node:setGlobalZOrder(" +
            std::to_string(c.z) + ") parent:addChild(node) " +
            "local mine = cc.LayerColor:create({r = 0, g = 0, b = 255, a = 255}, 4, 4) mine:setPosition(1, 0) "
            "node:addChild(mine, 1) "
            "local after = cc.LayerColor:create({r = 0, g = 255, b = 0, a = 255}, 4, 4) after:setPosition(9, 0) "
            "parent:addChild(after) "
            "local last = cc.LayerColor:create({r = 255, g = 0, b = 0, a = 255}, 4, 4) last:setPosition(30, 0) "
            "root:addChild(last) "
            "node:registerScriptDrawHandler(function(t) calls = calls + 1 " +
            c.victim + ":removeFromParent() seen = node:getPositionX() end)");
        drain();  // the parents alone hold the nodes
        Node* root = GlobalNode(L, "root");
        ASSERT_NE(root, nullptr);
        const unsigned int live = Ref::getTotalRefCount();
        RecordingRenderer renderer;
        renderer.beginFrame(Size(100, 100), Rect(0, 0, 100, 100));
        root->visit(&renderer, AffineTransform::IDENTITY);
        EXPECT_EQ(number("calls"), c.callsAtVisit);
        EXPECT_EQ(live - Ref::getTotalRefCount(), c.goneAtVisit);
        renderer.endFrame();
        EXPECT_EQ(number("calls"), 1);
        EXPECT_EQ(number("seen"), 6);
        EXPECT_EQ(Recorded(renderer), c.drawn);
        EXPECT_EQ(live - Ref::getTotalRefCount(), c.goneAtEnd);
        EXPECT_EQ(root->getChildrenCount(), std::string(c.victim) == "node" ? 2u : 1u);
        run("root:release()");
    }

    // Real pixels: the red triangle of a handler that removes its node.
    zrtest::OffscreenGL view(64, 64);
    if (!view.ready()) GTEST_SKIP() << "no offscreen GL context";
    run(kTriangleScript);
    run("root = cc.Node:create() root:retain() local node = cc.GLNode:create() root:addChild(node) "
        "node:registerScriptDrawHandler(function(...) triangle(...) node:removeFromParent() end)");
    drain();
    Node* root = GlobalNode(L, "root");
    ASSERT_NE(root, nullptr);
    zrtest::PixelImage shot = view.renderNode(root);
    EXPECT_EQ(number("calls"), 1);
    EXPECT_EQ(root->getChildrenCount(), 0u);
    EXPECT_TRUE(zrtest::PixelImage::near(shot.colourAt(32, 27), Color4B(255, 0, 0, 255), 8));
    run("root:release()");
}

// A handler that draws its own node again, or visits the tree it is in: the
// command never runs inside itself and is not drawn again, and the frame
// ends.
TEST_F(GlBindingsTest, AHandlerDrawingItsOwnNodeAgainEndsTheFrame) {
    struct Case {
        const char* again;
        float z;
        int callsAtVisit;
        int callsAtEnd;
        unsigned int queuedAtEnd;
    };
    const Case cases[] = {
        {"node:draw()", 0.0f, 0, 1, 0},
        {"root:visit()", 0.0f, 0, 1, 0},
        {"node:visit()", 0.0f, 0, 1, 0},
        {"node:draw()", 2.0f, 0, 1, 0},
        {"root:visit()", -1.0f, 0, 1, 0},
    };
    Renderer* renderer = Director::getInstance()->getRenderer();
    ASSERT_NE(renderer, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.again) + " at Z " + std::to_string(c.z));
        run("calls = 0 root = cc.Node:create() root:retain() node = cc.GLNode:create() root:addChild(node) "
            "node:setGlobalZOrder(" + std::to_string(c.z) + ") "
            "node:registerScriptDrawHandler(function() calls = calls + 1 " + c.again + " end)");
        Node* root = GlobalNode(L, "root");
        ASSERT_NE(root, nullptr);
        renderer->beginFrame(Size(100, 100), Rect(0, 0, 100, 100));
        Node::visitHeld(root, renderer, AffineTransform::IDENTITY);
        EXPECT_EQ(number("calls"), c.callsAtVisit);
        renderer->endFrame();
        EXPECT_EQ(number("calls"), c.callsAtEnd);
        EXPECT_EQ(renderer->getQueuedCommandCount(), c.queuedAtEnd);
        renderer->beginFrame(Size(100, 100), Rect(0, 0, 100, 100));
        EXPECT_EQ(renderer->getQueuedCommandCount(), 0u);
        renderer->endFrame();
        run("root:release() root, node = nil, nil");
    }
}

// What a handler does never reaches into the visit, since it runs after it:
// each row builds `root` (handlers, quads), draws one frame through the
// director's renderer and checks what the script saw (`result`) and what
// the frame drew. A frame that would not end stops at a bounded count.
TEST_F(GlBindingsTest, AHandlerRunsAfterTheVisitWhateverItDoes) {
    struct Case {
        const char* name;
        const char* setup;   // makes root (retained); Lua helpers quad(x) and gl(x, z)
        const char* result;  // Lua expression, read after the frame
        const char* expected;
        const char* drawn;   // Recorded(renderer) of the frame
    };
    const Case cases[] = {
        {"two handlers each moving their node to the end of its siblings",
         "local function mover(n) n:registerScriptDrawHandler(function() calls = calls + 1 "
         "  if calls < 100 then local p = n:getParent() n:retain() n:removeFromParent() p:addChild(n) n:release() end "
         "end) end "
         "local a, b = gl(1, 0), gl(2, 0) mover(a) mover(b) root:addChild(a) root:addChild(b) root:addChild(quad(10))",
         "calls", "2", "C0@1 C0@2 Q10 "},
        {"a handler drawing its own node into a render texture",
         "rt = cc.RenderTexture:create(8, 8) rt:retain() local n = gl(3, 0) root:addChild(n) "
         "n:registerScriptDrawHandler(function() calls = calls + 1 depth = depth + 1 "
         "  if depth > deepest then deepest = depth end "
         "  if depth < 4 then rt:begin() n:draw() rt:endToLua() end depth = depth - 1 end) "
         "root:addChild(quad(10))",
         "calls .. ' ' .. deepest", "1 1", "C0@3 Q10 "},
        {"a handler leaving a render texture open",
         "rt = cc.RenderTexture:create(8, 8) rt:retain() local n = gl(4, 0) root:addChild(n) "
         "n:registerScriptDrawHandler(function() calls = calls + 1 rt:begin() error('left open') end) "
         "root:addChild(quad(20)) local high = gl(5, 2) root:addChild(high) "
         "high:registerScriptDrawHandler(function() seen = seen .. 'high;' end)",
         "calls .. ' ' .. seen", "1 high;", "C0@4 Q20 C2@5 "},
        {"a node above Z 0 drawn again inside a render texture",
         "rt = cc.RenderTexture:create(8, 8) rt:retain() local high = gl(6, 2) root:addChild(high) "
         "local open = false high:registerScriptDrawHandler(function() seen = seen .. (open and 'T' or 'S') end) "
         "local n = gl(7, 0) root:addChild(n) "
         "n:registerScriptDrawHandler(function() calls = calls + 1 open = true rt:begin() high:visit() "
         "  rt:endToLua() open = false end)",
         "seen", "TS", "C0@7 C2@6 C2@6 "},
        {"a handler removing its node and the sibling before it",
         "p = cc.Node:create() root:addChild(p) local before = quad(10) p:addChild(before) "
         "local n = gl(8, 0) p:addChild(n) p:addChild(quad(20)) "
         "n:registerScriptDrawHandler(function() calls = calls + 1 n:removeFromParent() before:removeFromParent() end)",
         "calls .. ' ' .. p:getChildrenCount()", "1 1", "Q10 C0@8 Q20 "},
        {"a node inside a clip keeps its place between the quads around it",
         "local clip = cc.ClippingRectangleNode:create({x = 0, y = 0, width = 32, height = 64}) root:addChild(clip) "
         "clip:addChild(quad(1)) local n = gl(9, 0) clip:addChild(n) clip:addChild(quad(11)) root:addChild(quad(40)) "
         "n:registerScriptDrawHandler(function() calls = calls + 1 end)",
         "calls", "1", "Q1 C0@9 Q11 Q40 "},
        {"a handler visiting another GL node runs that one after itself, not inside its draw",
         "holder = cc.Node:create() holder:retain() local b = gl(13, 0) holder:addChild(b) "
         "b:registerScriptDrawHandler(function() seen = seen .. 'b;' end) "
         "local a = gl(12, 0) root:addChild(a) "
         "a:registerScriptDrawHandler(function() calls = calls + 1 seen = seen .. 'a1;' holder:visit() "
         "  seen = seen .. 'a2;' end)",
         "seen", "a1;a2;b;", "C0@12 C0@13 "},
    };
    auto* renderer = dynamic_cast<RecordingRenderer*>(Director::getInstance()->getRenderer());
    ASSERT_NE(renderer, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        run(std::string("calls, depth, deepest, seen = 0, 0, 0, '' root = cc.Node:create() root:retain() "
                        "function quad(x) local q = cc.LayerColor:create({r = 255, g = 0, b = 0, a = 255}, 4, 4) "
                        "  q:setPosition(x, 0) return q end "
                        "function gl(x, z) local n = cc.GLNode:create() n:setPosition(x, 1) n:setGlobalZOrder(z) "
                        "  return n end ") +
            c.setup);
        drain();  // the parents alone hold the nodes
        Node* root = GlobalNode(L, "root");
        ASSERT_NE(root, nullptr);
        const Size design(100, 100);
        renderer->beginFrame(design, Rect(0, 0, 100, 100));
        Node::visitHeld(root, renderer, AffineTransform::IDENTITY);
        EXPECT_EQ(number("calls"), 0);  // nothing ran inside the visit
        renderer->endFrame();
        run(std::string("result = tostring(") + c.result + ")");
        EXPECT_EQ(text("result"), c.expected);
        EXPECT_EQ(Recorded(*renderer), c.drawn);
        // The frame's own state is back and nothing waits.
        EXPECT_FALSE(renderer->inNestedFrame());
        EXPECT_EQ(renderer->getViewport(), Rect(0, 0, 100, 100));
        EXPECT_EQ(renderer->getDesignSize(), design);
        EXPECT_FALSE(renderer->isScissorEnabled());
        EXPECT_EQ(renderer->getQueuedCommandCount(), 0u);
        run("root:release() root, p = nil, nil if rt then rt:release() rt = nil end "
            "if holder then holder:release() holder = nil end");
        drain();
    }
}

// A handler whose node sits inside a stencil clip runs after the visit, yet
// a stencil clip it visits nests above that clip (the next bit, tested with
// the outer one), and the outer clip's bit is left alone.
TEST_F(GlBindingsTest, AStencilClipAHandlerVisitsNestsInTheClipAroundItsNode) {
    auto* renderer = dynamic_cast<RecordingRenderer*>(Director::getInstance()->getRenderer());
    ASSERT_NE(renderer, nullptr);
    run("inner = cc.Node:create() inner:retain() n = cc.GLNode:create() n:retain() "
        "n:registerScriptDrawHandler(function() inner:visit() end)");
    Node* gl = GlobalNode(L, "n");
    Node* inner = GlobalNode(L, "inner");
    ASSERT_NE(gl, nullptr);
    ASSERT_NE(inner, nullptr);
    const Color4B white(255, 255, 255, 255);
    ClippingNode* innerClip = ClippingNode::create(LayerColor::create(white, 50, 50));
    LayerColor* content = LayerColor::create(Color4B(0, 0, 255, 255), 4, 4);
    content->setPosition(Vec2(20, 0));
    innerClip->addChild(content);
    inner->addChild(innerClip);
    Node* root = Node::create();
    root->retain();
    ClippingNode* outer = ClippingNode::create(LayerColor::create(white, 60, 60));
    outer->addChild(gl);
    LayerColor* after = LayerColor::create(Color4B(255, 0, 0, 255), 4, 4);
    after->setPosition(Vec2(30, 0));
    outer->addChild(after);
    root->addChild(outer);
    renderer->beginFrame(Size(100, 100), Rect(0, 0, 100, 100));
    Node::visitHeld(root, renderer, AffineTransform::IDENTITY);
    renderer->endFrame();
    EXPECT_EQ(StencilStateManager::getActiveLayers(), 0);
    std::vector<unsigned int> writes;
    for (const RecordingRenderer::Command& c : renderer->getCommands())
        if (c.type == RecordingRenderer::CommandType::STENCIL && c.stencil.enabled && c.stencil.writeMask != 0)
            writes.push_back(c.stencil.writeMask);
    // The outer shape into bit 1 (cleared, then drawn), the inner one into bit 2.
    EXPECT_EQ(writes, (std::vector<unsigned int>{1u, 1u, 2u, 2u}));
    bool innerSeen = false, afterSeen = false;
    for (const RecordingRenderer::Command& c : renderer->getQuads()) {
        if (c.bounds().getMinX() == 20.0f) {
            innerSeen = true;
            EXPECT_EQ(c.stencil.valueMask, 3u);
            EXPECT_EQ(c.stencil.ref, 3);
        }
        if (c.bounds().getMinX() == 30.0f) {
            afterSeen = true;
            EXPECT_EQ(c.stencil.valueMask, 1u);
            EXPECT_EQ(c.stencil.ref, 1);
        }
    }
    EXPECT_TRUE(innerSeen);
    EXPECT_TRUE(afterSeen);
    root->release();
    run("n:release() inner:release() n, inner = nil, nil");
    drain();
}

// A handler above global Z 0 runs after everything, outside the clips around
// its node: a stencil clip it visits takes the first bit and is tested alone
// (with the outer clip's depth its content was tested against a bit no shape
// had set, and drew nowhere).
TEST_F(GlBindingsTest, AStencilClipAHandlerAboveZeroVisitsTakesTheFirstBit) {
    auto* renderer = dynamic_cast<RecordingRenderer*>(Director::getInstance()->getRenderer());
    ASSERT_NE(renderer, nullptr);
    run("inner = cc.Node:create() inner:retain() n = cc.GLNode:create() n:retain() "
        "n:registerScriptDrawHandler(function() inner:visit() end)");
    Node* gl = GlobalNode(L, "n");
    Node* inner = GlobalNode(L, "inner");
    ASSERT_NE(gl, nullptr);
    ASSERT_NE(inner, nullptr);
    gl->setGlobalZOrder(1.0f);
    const Color4B white(255, 255, 255, 255);
    ClippingNode* innerClip = ClippingNode::create(LayerColor::create(white, 50, 50));
    LayerColor* content = LayerColor::create(Color4B(0, 0, 255, 255), 4, 4);
    content->setPosition(Vec2(20, 0));
    innerClip->addChild(content);
    inner->addChild(innerClip);
    Node* root = Node::create();
    root->retain();
    ClippingNode* outer = ClippingNode::create(LayerColor::create(white, 60, 60));
    outer->addChild(gl);
    root->addChild(outer);
    renderer->beginFrame(Size(100, 100), Rect(0, 0, 100, 100));
    Node::visitHeld(root, renderer, AffineTransform::IDENTITY);
    renderer->endFrame();
    EXPECT_EQ(StencilStateManager::getActiveLayers(), 0);
    std::vector<unsigned int> writes;
    for (const RecordingRenderer::Command& c : renderer->getCommands())
        if (c.type == RecordingRenderer::CommandType::STENCIL && c.stencil.enabled && c.stencil.writeMask != 0)
            writes.push_back(c.stencil.writeMask);
    EXPECT_EQ(writes, (std::vector<unsigned int>{1u, 1u, 1u, 1u}));
    bool innerSeen = false;
    for (const RecordingRenderer::Command& c : renderer->getQuads()) {
        if (c.bounds().getMinX() != 20.0f) continue;
        innerSeen = true;
        EXPECT_EQ(c.stencil.valueMask, 1u);
        EXPECT_EQ(c.stencil.ref, 1);
    }
    EXPECT_TRUE(innerSeen);
    root->release();
    run("n:release() inner:release() n, inner = nil, nil");
    drain();
}

// A render texture a handler left open has its frame closed when the handler
// returns, and is closed with it: the next begin() opens a frame of its own
// and the next end() closes that one, not another texture's (whose drawing,
// a quad outside the clip the handler's node sits in, stays unclipped).
TEST_F(GlBindingsTest, ARenderTextureLeftOpenByAHandlerIsClosedWithItsFrame) {
    auto* renderer = dynamic_cast<RecordingRenderer*>(Director::getInstance()->getRenderer());
    ASSERT_NE(renderer, nullptr);
    run("calls = 0 rt = cc.RenderTexture:create(8, 8) rt:retain() rt2 = cc.RenderTexture:create(8, 8) rt2:retain() "
        "pad = cc.LayerColor:create({r = 0, g = 0, b = 255, a = 255}, 4, 4) pad:setPosition(50, 0) pad:retain() "
        "root = cc.Node:create() root:retain() "
        "local first = cc.GLNode:create() root:addChild(first) "
        "first:registerScriptDrawHandler(function() rt:begin() error('left open') end) "
        "local clip = cc.ClippingRectangleNode:create({x = 0, y = 0, width = 32, height = 64}) root:addChild(clip) "
        "local second = cc.GLNode:create() clip:addChild(second) "
        "second:registerScriptDrawHandler(function() calls = calls + 1 "
        "  rt2:begin() rt:begin() rt:endToLua() pad:visit() rt2:endToLua() end)");
    drain();
    Node* root = GlobalNode(L, "root");
    ASSERT_NE(root, nullptr);
    renderer->beginFrame(Size(100, 100), Rect(0, 0, 100, 100));
    Node::visitHeld(root, renderer, AffineTransform::IDENTITY);
    renderer->endFrame();
    EXPECT_EQ(number("calls"), 1);
    EXPECT_FALSE(renderer->inNestedFrame());
    bool padSeen = false;
    for (const RecordingRenderer::Command& c : renderer->getQuads()) {
        if (c.bounds().getMinX() != 50.0f) continue;
        padSeen = true;
        EXPECT_FALSE(c.scissorEnabled);
    }
    EXPECT_TRUE(padSeen);
    run("root:release() rt:release() rt2:release() pad:release() root, rt, rt2, pad = nil, nil, nil, nil");
    drain();
}

// The flags a handler gets: bit 1 when the node's world transform changed
// since its last draw (its own move or a parent's), bit 2 when its content
// size did; both on the first draw, none when nothing changed.
TEST_F(GlBindingsTest, DrawFlagsSayWhatChangedSinceTheLastDraw) {
    struct Step {
        const char* change;
        int flags;
    };
    const Step steps[] = {
        {"", 3},
        {"", 0},
        {"n:setPosition(5, 6)", 1},
        {"n:setContentSize({width = 8, height = 8})", 2},
        {"parent:setPosition(1, 1)", 1},
        {"n:setRotation(30) n:setContentSize({width = 9, height = 8})", 3},
        {"n:setPosition(5, 6) n:setPosition(0, 0) n:setPosition(5, 6)", 0},
    };
    run("flags = -1 root = cc.Node:create() root:retain() parent = cc.Node:create() root:addChild(parent) "
        "n = cc.GLNode:create() parent:addChild(n) n:registerScriptDrawHandler(function(t, f) flags = f end)");
    Node* root = GlobalNode(L, "root");
    ASSERT_NE(root, nullptr);
    RecordingRenderer renderer;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.change);
        run(step.change);
        renderer.beginFrame(Size(100, 100), Rect(0, 0, 100, 100));
        Node::visitHeld(root, &renderer, AffineTransform::IDENTITY);
        renderer.endFrame();
        EXPECT_EQ(number("flags"), step.flags);
    }
    run("root:release() root, parent, n = nil, nil, nil");
}

// The containers a GL node may sit in, each with its own walk over its
// children (and clip): a Z 0 handler inside removes its own node or that
// container. Each draws on after it (the quad beside the container), the
// handler runs once, the removed node goes after the frame, and the clips
// are all given back.
struct GlContainerCase {
    const char* name;
    // The container, holding the GL node as a direct child.
    std::function<Node*(Node* gl)> make;
    // Through the director (its running scene drawn by drawScene), else a
    // root visited with a recording renderer.
    bool director = false;
};

std::vector<GlContainerCase> GlContainerCases() {
    auto stencilShape = [] { return LayerColor::create(Color4B(255, 255, 255, 255), 50, 50); };
    return {
        {"ui widget (protected node)",
         [](Node* gl) {
             ui::Widget* w = ui::Widget::create();
             w->addChild(gl);
             return static_cast<Node*>(w);
         }},
        {"stencil clipping node",
         [stencilShape](Node* gl) {
             ClippingNode* c = ClippingNode::create(stencilShape());
             c->addChild(gl);
             return static_cast<Node*>(c);
         }},
        {"stencil layout",
         [](Node* gl) {
             ui::Layout* l = ui::Layout::create();
             l->setContentSize(Size(50, 50));
             l->setClippingType(ui::Layout::ClippingType::STENCIL);
             l->setClippingEnabled(true);
             l->addChild(gl);
             return static_cast<Node*>(l);
         }},
        {"scissor layout",
         [](Node* gl) {
             ui::Layout* l = ui::Layout::create();
             l->setContentSize(Size(50, 50));
             l->setClippingType(ui::Layout::ClippingType::SCISSOR);
             l->setClippingEnabled(true);
             l->addChild(gl);
             return static_cast<Node*>(l);
         }},
        {"rectangle container",
         [](Node* gl) {
             fairygui::FUIContainer* f = fairygui::FUIContainer::create();
             f->setClippingEnabled(true);
             f->setClippingRegion(Rect(0, 0, 50, 50));
             f->addChild(gl);
             return static_cast<Node*>(f);
         }},
        {"stencil container",
         [stencilShape](Node* gl) {
             fairygui::FUIContainer* f = fairygui::FUIContainer::create();
             f->setStencil(stencilShape());
             f->addChild(gl);
             return static_cast<Node*>(f);
         }},
        {"running scene (director frame)",
         [](Node* gl) {
             Node* layer = Node::create();
             layer->addChild(gl);
             return layer;
         },
         true},
        {"cross-fade's incoming scene",
         [](Node* gl) {
             Node* layer = Node::create();
             layer->addChild(gl);
             return layer;
         },
         true},
    };
}

// What one frame of a container case drew (as Recorded gives it) and how
// many objects the frame freed.
struct ContainerFrame {
    std::string drawn;
    unsigned int gone = 0;
};

// Draws `top` once (see GlContainerCase) with a quad at x 30 after it, the
// nodes held by their parents alone.
ContainerFrame DrawContainerFrame(const GlContainerCase& c, Node* top, Node* root) {
    ContainerFrame frame;
    LayerColor* last = LayerColor::create(Color4B(255, 0, 0, 255), 4, 4);
    last->setPosition(Vec2(30, 0));
    if (!c.director) {
        root->addChild(top);
        root->addChild(last);
        PoolManager::getInstance()->getCurrentPool()->clear();
        const unsigned int live = Ref::getTotalRefCount();
        RecordingRenderer renderer;
        renderer.beginFrame(Size(100, 100), Rect(0, 0, 100, 100));
        Node::visitHeld(root, &renderer, AffineTransform::IDENTITY);
        renderer.endFrame();
        frame.gone = live - Ref::getTotalRefCount();
        frame.drawn = Recorded(renderer);
        return frame;
    }
    Director* director = Director::getInstance();
    auto* recording = dynamic_cast<RecordingRenderer*>(director->getRenderer());
    if (recording == nullptr) {
        frame.drawn = "no recording renderer";
        return frame;
    }
    Scene* scene = Scene::create();
    scene->addChild(top);
    scene->addChild(last);
    if (std::string(c.name).find("cross-fade") != std::string::npos) {
        director->runWithScene(TransitionCrossFade::create(1.0f, scene));
    } else {
        director->runWithScene(scene);
    }
    PoolManager::getInstance()->getCurrentPool()->clear();
    const unsigned int live = Ref::getTotalRefCount();
    director->mainLoop(0.0f);  // the scene switched in, then drawn
    frame.gone = live - Ref::getTotalRefCount();
    frame.drawn = Recorded(*recording);
    return frame;
}

TEST_F(GlBindingsTest, AHandlerRemovingItsNodeOrItsContainerInsideEachWalk) {
    for (const GlContainerCase& c : GlContainerCases()) {
        for (const bool parent : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (parent ? ", handler removes the container" : ", handler removes its node"));
            run(std::string("calls, seen = 0, -1 local node = cc.GLNode:create() node:setPosition(6, 1) glnode = node "
                            "node:registerScriptDrawHandler(function() calls = calls + 1 ") +
                (parent ? "node:getParent()" : "node") + ":removeFromParent() seen = node:getPositionX() end)");
            Node* gl = GlobalNode(L, "glnode");
            ASSERT_NE(gl, nullptr);
            run("glnode = nil");
            Node* root = Node::create();
            root->retain();
            Node* top = c.make(gl);
            ASSERT_NE(top, nullptr);
            const ContainerFrame frame = DrawContainerFrame(c, top, root);
            EXPECT_EQ(number("calls"), 1);
            EXPECT_EQ(number("seen"), 6);
            EXPECT_NE(frame.drawn.find("C0@6 "), std::string::npos) << frame.drawn;
            EXPECT_NE(frame.drawn.find("Q30 "), std::string::npos) << frame.drawn;
            // The node (and the container with it) went once the frame was over.
            EXPECT_GE(frame.gone, parent ? 2u : 1u);
            EXPECT_EQ(StencilStateManager::getActiveLayers(), 0);
            if (c.director) {
                Director::getInstance()->end();
                Director::getInstance()->mainLoop(0.0f);
            }
            root->release();
        }
    }
}

// A handler that visits its container again, or the whole tree, frame after
// frame: a node being visited is not visited again, so the handler runs once
// a frame and every clip is given back at its end (no stencil bit, scissor
// or stencil test left over, however many frames).
TEST_F(GlBindingsTest, AHandlerVisitingItsContainerAgainLeavesNoClipBehind) {
    Renderer* renderer = Director::getInstance()->getRenderer();
    ASSERT_NE(renderer, nullptr);
    for (const GlContainerCase& c : GlContainerCases()) {
        if (c.director) continue;
        SCOPED_TRACE(c.name);
        run("calls = 0 root = cc.Node:create() root:retain() node = cc.GLNode:create() "
            "node:registerScriptDrawHandler(function() calls = calls + 1 node:getParent():visit() root:visit() end)");
        Node* root = GlobalNode(L, "root");
        Node* gl = GlobalNode(L, "node");
        ASSERT_NE(root, nullptr);
        ASSERT_NE(gl, nullptr);
        root->addChild(c.make(gl));
        for (int frame = 1; frame <= 10; ++frame) {
            renderer->beginFrame(Size(100, 100), Rect(0, 0, 100, 100));
            Node::visitHeld(root, renderer, AffineTransform::IDENTITY);
            renderer->endFrame();
            EXPECT_EQ(number("calls"), frame);
            EXPECT_EQ(StencilStateManager::getActiveLayers(), 0);
            EXPECT_FALSE(renderer->isScissorEnabled());
            EXPECT_FALSE(renderer->getStencilState().enabled);
        }
        run("root:release() root, node = nil, nil");
    }
}

// A handler that adds a child below its node and looks a child up: the
// handler runs after the walk, so the child added is drawn from the next
// frame on, in its order.
TEST_F(GlBindingsTest, ALookupInAHandlerDoesNotReorderTheWalk) {
    struct Case {
        const char* lookup;
    };
    const Case cases[] = {{"p:getChildByName('x')"}, {"p:getChildByTag(7)"}, {"p:getChildren()"}, {"p:sortAllChildren()"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lookup);
        run(std::string("calls = 0 root = cc.Node:create() root:retain() local p = cc.Node:create() root:addChild(p) "
                        "local node = cc.GLNode:create() node:setPosition(6, 1) p:addChild(node) "
                        "local function quad(x) local q = cc.LayerColor:create({r = 255, g = 0, b = 0, a = 255}, 4, 4) "
                        "  q:setPosition(x, 0) return q end "
                        "p:addChild(quad(10)) p:addChild(quad(20)) "
                        "node:registerScriptDrawHandler(function() calls = calls + 1 "
                        "  local below = cc.LayerColor:create({r = 0, g = 0, b = 255, a = 255}, 4, 4) "
                        "  below:setPosition(40 + calls, 0) p:addChild(below, -1) ") +
            c.lookup + " end)");
        Node* root = GlobalNode(L, "root");
        ASSERT_NE(root, nullptr);
        RecordingRenderer renderer;
        renderer.beginFrame(Size(100, 100), Rect(0, 0, 100, 100));
        Node::visitHeld(root, &renderer, AffineTransform::IDENTITY);
        renderer.endFrame();
        EXPECT_EQ(number("calls"), 1);
        EXPECT_EQ(Recorded(renderer), "C0@6 Q10 Q20 ");
        renderer.beginFrame(Size(100, 100), Rect(0, 0, 100, 100));
        Node::visitHeld(root, &renderer, AffineTransform::IDENTITY);
        renderer.endFrame();
        EXPECT_EQ(number("calls"), 2);
        EXPECT_EQ(Recorded(renderer), "Q41 C0@6 Q10 Q20 ");
        run("root:release() root = nil");
    }
}

// Real pixels: a red triangle through "gl", then the renderer's own quad
// drawn after it in the same frame comes out right although the script left
// its program, buffer, attribute, viewport and blend state behind.
TEST_F(GlBindingsTest, HandlerDrawsRedTriangleAndRendererStateSurvives) {
    zrtest::OffscreenGL view(64, 64);
    if (!view.ready()) GTEST_SKIP() << "no offscreen GL context";
    run(kTriangleScript);
    run("root = cc.Node:create() root:retain() node = cc.GLNode:create() root:addChild(node) "
        "node:registerScriptDrawHandler(triangle) "
        "local green = cc.LayerColor:create({r = 0, g = 255, b = 0, a = 255}, 24, 24) green:setPosition(40, 40) "
        "root:addChild(green, 1)");
    lua_getglobal(L, "root");
    auto* root = static_cast<Node*>(tolua_tousertype(L, -1, nullptr));
    lua_settop(L, 0);
    zrtest::PixelImage shot = view.renderNode(root);
    EXPECT_EQ(number("calls"), 1);
    EXPECT_EQ(number("argc"), 2);
    EXPECT_EQ(number("tlen"), 16);
    EXPECT_EQ(text("flagsType"), "number");
    EXPECT_TRUE(zrtest::PixelImage::near(shot.colourAt(32, 27), Color4B(255, 0, 0, 255), 8));
    EXPECT_TRUE(zrtest::PixelImage::near(shot.colourAt(3, 60), Color4B(0, 0, 0, 255), 8));
    EXPECT_TRUE(zrtest::PixelImage::near(shot.colourAt(52, 52), Color4B(0, 255, 0, 255), 8));
    EXPECT_TRUE(zrtest::PixelImage::near(shot.colourAt(62, 41), Color4B(0, 255, 0, 255), 8));
    // Drawn again with the handler gone: nothing of the triangle.
    run("node:unregisterScriptDrawHandler()");
    zrtest::PixelImage bare = view.renderNode(root);
    EXPECT_TRUE(zrtest::PixelImage::near(bare.colourAt(32, 27), Color4B(0, 0, 0, 255), 8));
    EXPECT_EQ(number("calls"), 1);
    run("root:release()");
}

// Real pixels: what a handler draws or reads straight through "gl" or the draw
// primitives inside a render texture lands above what the
// renderer recorded there before it (the texture's clear, a node's visit),
// never under it.
TEST_F(GlBindingsTest, DirectDrawingInARenderTextureLandsAboveWhatWasRecorded) {
    struct Case {
        const char* name;
        const char* body;  // the handler, between rt:begin() and rt:endToLua()
        Color4B centre;    // the render texture's centre pixel
        const char* probe;
    };
    const Color4B red(255, 0, 0, 255), green(0, 255, 0, 255), blue(0, 0, 255, 255);
    const Case cases[] = {
        {"a solid rectangle from the draw primitives",
         "cc.DrawPrimitives.drawSolidRect({x = 0, y = 0}, {x = 64, y = 64}, {r = 1, g = 0, b = 0, a = 1})", red, ""},
        {"a rectangle after a node's visit",
         "pad:visit() cc.DrawPrimitives.drawSolidRect({x = 16, y = 16}, {x = 48, y = 48}, {r = 1, g = 0, b = 0, a = 1})",
         red, ""},
        {"a clear through gl", "gl.clearColor(0, 0, 1, 1) gl.clear(0x4000)", blue, ""},
        {"a read through gl after a node's visit",
         "pad:visit() probe = table.concat(gl.readPixels(32, 32, 1, 1, 0x1908, 0x1401, 4), ',')", green,
         "0,255,0,255"},
    };
    zrtest::OffscreenGL view(64, 64);
    if (!view.ready()) GTEST_SKIP() << "no offscreen GL context";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        run(std::string("probe = '' rt = cc.RenderTexture:create(64, 64) rt:retain() "
                        "pad = cc.LayerColor:create({r = 0, g = 255, b = 0, a = 255}, 64, 64) pad:retain() "
                        "root = cc.Node:create() root:retain() local n = cc.GLNode:create() root:addChild(n) "
                        "n:registerScriptDrawHandler(function() rt:begin() ") +
            c.body + " rt:endToLua() end)");
        Node* root = GlobalNode(L, "root");
        ASSERT_NE(root, nullptr);
        view.renderNode(root);
        lua_getglobal(L, "rt");
        auto* rt = static_cast<RenderTexture*>(tolua_tousertype(L, -1, nullptr));
        lua_settop(L, 0);
        ASSERT_NE(rt, nullptr);
        const std::vector<uint8_t>& pixels = rt->getPixels();
        ASSERT_EQ(pixels.size(), 64u * 64u * 4u);
        const size_t at = (32u * 64u + 32u) * 4u;
        const Color4B centre(pixels[at], pixels[at + 1], pixels[at + 2], pixels[at + 3]);
        EXPECT_TRUE(zrtest::PixelImage::near(centre, c.centre, 8))
            << int(centre.r) << ',' << int(centre.g) << ',' << int(centre.b) << ',' << int(centre.a);
        EXPECT_EQ(text("probe"), c.probe);
        run("root:release() rt:release() pad:release() root, rt, pad = nil, nil, nil");
        drain();
    }
}

// Handlers belong to the native node: nodes held only by their parent keep
// every handler a script registered through a local after Lua collected the
// script objects (the GL draw handler, a node's event handler and per-frame
// update, a layer's touch handler); they go with the node.
TEST_F(GlBindingsTest, HandlersOutliveTheCollectedScriptObjectsOfLiveNodes) {
    zrtest::OffscreenGL view(64, 64);
    if (!view.ready()) GTEST_SKIP() << "no offscreen GL context";
    run(kTriangleScript);
    run("seen = '' root = cc.Node:create() root:retain() "
        "do local node = cc.GLNode:create() root:addChild(node) node:registerScriptDrawHandler(triangle) "
        "  local events = cc.Node:create() root:addChild(events) "
        "  events:registerScriptHandler(function(e) seen = seen .. e .. ';' end) "
        "  events:scheduleUpdateWithPriorityLua(function() seen = seen .. 'update;' end, 0) "
        "  local layer = cc.Layer:create() root:addChild(layer) layer:registerScriptTouchHandler(function() end) end "
        "for i = 1, 4 do collectgarbage('collect') end");
    drain();
    run("for i = 1, 4 do collectgarbage('collect') end");
    lua_getglobal(L, "root");
    auto* root = static_cast<Node*>(tolua_tousertype(L, -1, nullptr));
    lua_settop(L, 0);
    ASSERT_NE(root, nullptr);
    ASSERT_EQ(root->getChildrenCount(), 3u);
    const std::vector<Node*> nodes = root->getChildren();
    ScriptHandlerMgr* handlers = ScriptHandlerMgr::getInstance();
    const int touch = handlers->findObjectHandler(nodes[2], ScriptHandlerMgr::TOUCHES);
    EXPECT_NE(touch, 0);
    toluafix_push_function_by_refid(L, touch);
    EXPECT_TRUE(lua_isfunction(L, -1));
    lua_settop(L, 0);
    root->onEnter();
    Director::getInstance()->getScheduler()->update(0.1f);
    zrtest::PixelImage shot = view.renderNode(root);
    EXPECT_EQ(text("seen"), "enter;update;");
    EXPECT_EQ(number("calls"), 1);
    EXPECT_TRUE(zrtest::PixelImage::near(shot.colourAt(32, 27), Color4B(255, 0, 0, 255), 8));
    // They go with their nodes.
    root->onExit();
    root->removeAllChildren();
    for (Node* node : nodes) EXPECT_EQ(handlers->findObjectHandler(node, kGlNodeDrawHandler) +
                                           handlers->findObjectHandler(node, ScriptHandlerMgr::NODE) +
                                           handlers->findObjectHandler(node, ScriptHandlerMgr::TOUCHES), 0);
    run("root:release()");
}

// Inside a handler: extensions split, a known colour read back, uniforms
// read back by type, the size checks, drawSolidRect's pixels.
// The string check lets nil through: the text arguments of the shader calls then
// reach the driver as the empty text, never as a null one.
TEST_F(GlBindingsTest, NilTextsReachTheDriverAsEmptyTexts) {
    zrtest::OffscreenGL view(16, 16);
    if (!view.ready()) GTEST_SKIP() << "no offscreen GL context";
    run(R"(
nilResults = {}
function nilTexts()
  local s = gl._createShader(0x8B31)
  for i = 1, 16 do if gl.getError() == 0 then break end end
  gl._shaderSource(s, 'void main() {}')
  gl._shaderSource(s, nil)
  nilResults.error = gl.getError()
  nilResults.source = '[' .. gl._getShaderSource(s) .. ']'
  gl._compileShader(s)
  local p = gl._createProgram()
  gl._bindAttribLocation(p, 3, nil)
  nilResults.attrib = gl._getAttribLocation(p, nil)
  nilResults.uniform = gl._getUniformLocation(p, nil)
  gl._deleteProgram(p) gl._deleteShader(s)
  nilResults.done = true
end
nilNode = cc.GLNode:create() nilNode:retain() nilNode:registerScriptDrawHandler(nilTexts)
)");
    lua_getglobal(L, "nilNode");
    auto* node = static_cast<Node*>(tolua_tousertype(L, -1, nullptr));
    lua_settop(L, 0);
    view.renderNode(node);
    // The empty source replaced the shader's text, without a driver error.
    EXPECT_EQ(zrtest::RunLuaCase(L, "return tostring(nilResults.done) .. ' ' .. nilResults.error .. ' ' .. nilResults.source .. "
                                    "' ' .. nilResults.attrib .. ' ' .. nilResults.uniform"),
              "true 0 [] -1 -1");
    run("nilNode:release() nilNode = nil");
}

TEST_F(GlBindingsTest, QueriesAndSizeChecksInsideAHandler) {
    zrtest::OffscreenGL view(64, 64);
    if (!view.ready()) GTEST_SKIP() << "no offscreen GL context";
    run(R"(
results = {}
function note(k, v) results[k] = v end
function probe()
  local ext = gl.getSupportedExtensions()
  note('ext', type(ext) == 'table' and #ext > 0 and ext[1] ~= '' and not string.find(ext[1], ' '))
  gl.clearColor(0, 0, 1, 1)
  gl.clear(0x4000)
  local px = gl.readPixels(0, 0, 1, 1, 0x1908, 0x1401, 4)
  note('px', table.concat(px, ','))
  note('short', select(2, pcall(gl.readPixels, 0, 0, 2, 2, 0x1908, 0x1401, 15)))
  local empty = gl.readPixels(0, 0, 0, 0, 0x1908, 0x1401, 0)
  note('empty', #empty)
  -- Row lengths whose products pass 2^63: refused, never a wrapped small size.
  gl.pixelStorei(0x0D02, 2^30)
  note('hugePack', select(2, pcall(gl.readPixels, 0, 0, 1, 2^30 + 1, 0x1908, 0x1406, 16)))
  gl.pixelStorei(0x0D02, 0)
  gl.pixelStorei(0x0CF2, 2^30)
  local sixteen = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}
  note('hugeImage', select(2, pcall(gl._texImage2D, 0x0DE1, 0, 0x1908, 1, 2^30 + 1, 0, 0x1908, 0x1406, 16, sixteen)))
  note('hugeSubImage', select(2, pcall(gl._texSubImage2D, 0x0DE1, 0, 0, 0, 1, 2^30 + 1, 0x1908, 0x1406, 16)))
  gl.pixelStorei(0x0CF2, 0)
  -- A texture larger than the driver takes is not handed to it (nothing is made).
  note('hugeTexture', tostring(pcall(gl._texImage2D, 0x0DE1, 0, 0x1908, 2^30, 2^30, 0, 0x1908, 0x1401, 0, {})))
  local fs = gl._createShader(0x8B30)
  gl._shaderSource(fs, 'uniform vec3 u_v; uniform ivec4 u_i; uniform sampler2D u_s; uniform vec2 u_z; ' ..
    'void main() { gl_FragColor = vec4(u_v, float(u_i.x + u_i.w)) + texture2D(u_s, u_z); }')
  gl._compileShader(fs)
  local vs = gl._createShader(0x8B31)
  gl._shaderSource(vs, 'attribute vec4 a; void main() { gl_Position = a; }')
  gl._compileShader(vs)
  local p = gl._createProgram()
  gl._attachShader(p, vs) gl._attachShader(p, fs)
  gl._linkProgram(p)
  note('linked', gl._getProgramParameter(p, 0x8B82))
  note('log', gl._getShaderInfoLog(fs))
  note('attached', #gl._getAttachedShaders(p))
  local size, kind, name = gl._getActiveAttrib(p, 99)
  note('badAttrib', size .. ' ' .. kind .. ' [' .. name .. ']')
  gl._useProgram(p)
  for i = 0, 3 do
    local _, t, n = gl._getActiveUniform(p, i)
    local loc = gl._getUniformLocation(p, n)
    if n == 'u_v' then gl.uniform3f(loc, 0.25, 0.5, 0.75) end
    if n == 'u_i' then gl.uniform4iv(loc, 1, 4, {1, 2, 3, 4}) end
    -- uniform2f passes whole numbers; uniform2fv the values as they are.
    if n == 'u_z' then gl.uniform2f(loc, 0.25, 1.75) end
    if loc == i then
      local ok, v = pcall(gl._getUniform, p, loc)
      note(n, ok and table.concat(v, ',') or v)
    else
      note(n, 'location ' .. loc .. ' is not index ' .. i)
    end
  end
  local z = gl._getUniformLocation(p, 'u_z')
  gl.uniform2fv(z, 1, 2, {0.25, 1.75})
  note('u_zv', table.concat(gl._getUniform(p, z), ','))
  note('ivShort', select(2, pcall(gl.uniform4iv, 0, 2, 4, {})))
  note('noElements', select(2, pcall(gl.drawElements, 4, 3, 0x1403, 0)))
  note('badType', tostring(pcall(gl.drawElements, 4, 3, 0x1406, 3, {0, 1, 2})))
  note('noBuffer', select(2, pcall(gl.vertexAttribPointer, 0, 2, 0x1406, false, 0, 0)))
  gl.enableVertexAttribArray(7)
  note('clientArray', select(2, pcall(gl.drawArrays, 4, 0, 3)))
  gl.disableVertexAttribArray(7)
  -- Three vertices of two floats in a buffer (one point: nothing shows): draws
  -- reach no vertex past them.
  local b = gl._createBuffer()
  gl._bindBuffer(0x8892, b)
  gl.bufferData(0x8892, 6, {0, 0, 0, 0, 0, 0}, 0x88E4)
  gl.vertexAttribPointer(0, 2, 0x1406, false, 0, 0)
  gl.enableVertexAttribArray(0)
  note('drawInside', tostring(pcall(gl.drawArrays, 4, 0, 3)))
  note('drawPast', select(2, pcall(gl.drawArrays, 4, 1, 3)))
  note('drawHuge', select(2, pcall(gl.drawArrays, 4, 0, 2^30)))
  note('elementsInside', tostring(pcall(gl.drawElements, 4, 3, 0x1403, 3, {2, 1, 0})))
  note('elementsPast', select(2, pcall(gl.drawElements, 4, 3, 0x1403, 3, {0, 1, 9})))
  gl.disableVertexAttribArray(0)
  gl._bindBuffer(0x8892, 0)
  gl._deleteBuffer(b)
  gl._useProgram(0)
  gl._deleteProgram(p) gl._deleteShader(vs) gl._deleteShader(fs)
  cc.DrawPrimitives.drawSolidRect({x = 10, y = 10}, {x = 30, y = 20}, {r = 1, g = 1, b = 0, a = 1})
end
node = cc.GLNode:create() node:retain() node:registerScriptDrawHandler(probe)
)");
    lua_getglobal(L, "node");
    auto* node = static_cast<Node*>(tolua_tousertype(L, -1, nullptr));
    lua_settop(L, 0);
    zrtest::PixelImage shot = view.renderNode(node);
    auto result = [&](const char* key) {
        const std::string code = "return tostring(results['" + std::string(key) + "'])";
        luaL_dostring(L, code.c_str());
        const std::string v = lua_tostring(L, -1);
        lua_settop(L, 0);
        return v;
    };
    EXPECT_EQ(result("ext"), "true");
    EXPECT_EQ(result("px"), "0,0,255,255");
    EXPECT_EQ(result("short"),
              "error in function 'glReadPixels'.\n     argument #7 is 'number'; 'count covering the call' expected.\n");
    EXPECT_EQ(result("empty"), "0");
    EXPECT_EQ(result("hugeTexture"), "true");
    for (const char* key : {"hugePack", "hugeImage", "hugeSubImage"})
        EXPECT_NE(result(key).find("'count covering the call' expected"), std::string::npos) << key << ": " << result(key);
    EXPECT_EQ(result("linked"), "1");
    EXPECT_EQ(result("log"), "");
    EXPECT_EQ(result("attached"), "2");
    EXPECT_EQ(result("badAttrib"), "-1 4294967295 []");
    EXPECT_EQ(result("u_v"), "0.25,0.5,0.75");
    EXPECT_EQ(result("u_i"), "1,2,3,4");
    EXPECT_EQ(result("u_z"), "0,1");
    EXPECT_EQ(result("u_zv"), "0.25,1.75");
    EXPECT_EQ(result("u_s"),
              "error in function 'glGetUniformfv'.\n     argument #2 is 'number'; 'location of a float or integer uniform' "
              "expected.\n");
    EXPECT_EQ(result("ivShort"),
              "error in function 'glUniform4iv'.\n     argument #3 is 'number'; 'count covering the call' expected.\n");
    EXPECT_EQ(result("noElements"),
              "error in function 'glDrawElements'.\n     argument #4 is 'number'; 'count covering the call' expected.\n");
    EXPECT_EQ(result("badType"), "true");
    EXPECT_EQ(result("noBuffer"),
              "error in function 'glVertexAttribPointer'.\n     argument #6 is 'number'; 'count covering the call' "
              "expected.\n");
    EXPECT_EQ(result("clientArray"),
              "error in function 'glDrawArrays'.\n     argument #1 is 'number'; 'draw with every enabled attribute in a "
              "buffer' expected.\n");
    EXPECT_EQ(result("drawInside"), "true");
    EXPECT_EQ(result("elementsInside"), "true");
    for (const char* key : {"drawPast", "drawHuge"})
        EXPECT_EQ(result(key), "error in function 'glDrawArrays'.\n     argument #3 is 'number'; 'count covering the call' "
                               "expected.\n") << key;
    EXPECT_EQ(result("elementsPast"),
              "error in function 'glDrawElements'.\n     argument #5 is 'table'; 'count covering the call' expected.\n");
    EXPECT_TRUE(zrtest::PixelImage::near(shot.colourAt(20, 15), Color4B(255, 255, 0, 255), 8));
    EXPECT_TRUE(zrtest::PixelImage::near(shot.colourAt(40, 40), Color4B(0, 0, 255, 255), 8));
    run("node:release()");
}

}  // namespace
