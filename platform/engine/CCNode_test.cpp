#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/CCLayerColor.h"
#include "engine/CCNode.h"
#include "engine/CCRef.h"
#include "engine/CCRenderer.h"
#include "engine/CCStencilStateManager.h"

using namespace cocos2d;

namespace {

Node* held(Node* n) {
    n->retain();
    return n;
}

}  // namespace

TEST(NodeExtras, TypeNameAndUiCounter) {
    Node* n = held(Node::create());
    EXPECT_EQ(n->getTypeName(), "");
    n->setTypeName("GRoot");
    EXPECT_EQ(n->getTypeName(), "GRoot");
    const int before = Ref::__globalUICount.load();
    ++Ref::__globalUICount;
    EXPECT_EQ(Ref::__globalUICount.load(), before + 1);
    --Ref::__globalUICount;
    n->release();
}

TEST(NodeExtras, SkewRotationsTurnOneAxisEach) {
    Node* n = held(Node::create());
    n->setRotationSkewX(90);  // only the y axis turns (clockwise, y up)
    AffineTransform t = n->getNodeToParentTransform();
    Vec2 x = t.apply(Vec2(1, 0));
    Vec2 y = t.apply(Vec2(0, 1));
    EXPECT_NEAR(x.x, 1, 1e-5);
    EXPECT_NEAR(x.y, 0, 1e-5);
    EXPECT_NEAR(y.x, 1, 1e-5);
    EXPECT_NEAR(y.y, 0, 1e-5);

    n->setRotationSkewX(0);
    n->setRotationSkewY(90);  // only the x axis turns
    t = n->getNodeToParentTransform();
    x = t.apply(Vec2(1, 0));
    y = t.apply(Vec2(0, 1));
    EXPECT_NEAR(x.x, 0, 1e-5);
    EXPECT_NEAR(x.y, -1, 1e-5);
    EXPECT_NEAR(y.y, 1, 1e-5);

    n->setRotation(30);  // a plain rotation sets both
    EXPECT_FLOAT_EQ(n->getRotationSkewX(), 30);
    EXPECT_FLOAT_EQ(n->getRotationSkewY(), 30);
    n->release();
}

TEST(NodeExtras, CascadeOpacityReachesDrawnQuads) {
    Node* parent = held(Node::create());
    LayerColor* child = LayerColor::create(Color4B(255, 0, 0, 200), 10, 10);
    parent->addChild(child);
    parent->setOpacity(128);
    EXPECT_EQ(child->getDisplayedOpacity(), 200);  // no cascade yet
    parent->setCascadeOpacityEnabled(true);
    EXPECT_EQ(child->getDisplayedOpacity(), 200 * 128 / 255);

    RecordingRenderer r;
    r.beginFrame(Size(100, 100), Rect(0, 0, 100, 100));
    parent->visit(&r, AffineTransform::IDENTITY);
    ASSERT_EQ(r.getQuads().size(), 1u);
    EXPECT_EQ(r.getQuads()[0].color.a, 200 * 128 / 255);

    child->retain();
    child->removeFromParent();  // back to its own opacity
    EXPECT_EQ(child->getDisplayedOpacity(), 200);
    parent->addChild(child);
    EXPECT_EQ(child->getDisplayedOpacity(), 200 * 128 / 255);
    parent->setCascadeOpacityEnabled(false);
    EXPECT_EQ(child->getDisplayedOpacity(), 200);
    child->release();
    parent->release();
}

TEST(NodeExtras, EnterExitCallbacksGlobalZAndCameraMask) {
    Node* stage = held(Node::create());
    Node* n = held(Node::create());
    Node* kid = Node::create();
    n->addChild(kid);
    std::vector<std::string> calls;
    n->setOnEnterCallback([&] { calls.push_back(kid->isRunning() ? "enter after children" : "enter"); });
    n->setOnExitCallback([&] { calls.push_back(kid->isRunning() ? "exit before children" : "exit"); });
    stage->onEnter();
    stage->addChild(n);
    stage->removeChild(n);
    EXPECT_EQ(calls, (std::vector<std::string>{"enter after children", "exit before children"}));
    n->setOnEnterCallback(nullptr);
    stage->addChild(n);
    EXPECT_EQ(calls.size(), 2u);

    n->setGlobalZOrder(3.5f);
    EXPECT_FLOAT_EQ(n->getGlobalZOrder(), 3.5f);
    EXPECT_EQ(n->getCameraMask(), 1);
    n->setCameraMask(4);
    EXPECT_EQ(kid->getCameraMask(), 4);
    n->setCameraMask(2, false);
    EXPECT_EQ(kid->getCameraMask(), 4);
    stage->onExit();
    stage->release();
    n->release();
}

TEST(RendererState, ScissorInPointsAndOff) {
    RecordingRenderer r;
    r.beginFrame(Size(200, 100), Rect(0, 0, 200, 100));
    EXPECT_FALSE(r.isScissorEnabled());
    r.setScissorTestEnabled(true);
    EXPECT_EQ(r.getScissorRect(), Rect(0, 0, 200, 100));
    r.setScissorInPoints(Rect(10, 20, 30, 40));
    EXPECT_EQ(r.getScissorRect(), Rect(10, 20, 30, 40));
    const Vec2 corners[4] = {Vec2(0, 0), Vec2(1, 0), Vec2(1, 1), Vec2(0, 1)};
    r.drawSolidQuad(corners, Color4B(1, 2, 3, 4));
    r.setScissorTestEnabled(false);
    EXPECT_FALSE(r.isScissorEnabled());
    r.drawSolidQuad(corners, Color4B(1, 2, 3, 4));
    const auto quads = r.getQuads();
    ASSERT_EQ(quads.size(), 2u);
    EXPECT_TRUE(quads[0].scissorEnabled);
    EXPECT_EQ(quads[0].scissor, Rect(10, 20, 30, 40));
    EXPECT_FALSE(quads[1].scissorEnabled);
}

TEST(RendererState, StencilManagerNestsOnBitsAndRestores) {
    RecordingRenderer r;
    r.beginFrame(Size(100, 100), Rect(0, 0, 100, 100));
    const Vec2 corners[4] = {Vec2(0, 0), Vec2(1, 0), Vec2(1, 1), Vec2(0, 1)};
    StencilStateManager outer;
    StencilStateManager inner;
    inner.setInverted(true);
    EXPECT_EQ(StencilStateManager::getActiveLayers(), 0);
    outer.onBeforeVisit(&r);
    EXPECT_FALSE(r.getStencilState().colorWrite);
    EXPECT_EQ(r.getStencilState().writeMask, 1u);
    EXPECT_EQ(r.getStencilState().fail, StencilState::Op::REPLACE);
    outer.onAfterDrawStencil(&r);
    inner.onBeforeVisit(&r);
    EXPECT_EQ(StencilStateManager::getActiveLayers(), 2);
    EXPECT_EQ(r.getStencilState().writeMask, 2u);
    EXPECT_EQ(r.getStencilState().fail, StencilState::Op::ZERO);  // inverted: the shape clears
    inner.onAfterDrawStencil(&r);
    r.drawSolidQuad(corners, Color4B(255, 0, 0, 255));
    inner.onAfterVisit(&r);
    const StencilState afterInner = r.getStencilState();
    r.drawSolidQuad(corners, Color4B(0, 255, 0, 255));
    outer.onAfterVisit(&r);
    EXPECT_EQ(StencilStateManager::getActiveLayers(), 0);
    EXPECT_FALSE(r.getStencilState().enabled);

    // The quad inside both clips tests bits 0 and 1; the one after the inner clip bit 0 only.
    std::vector<RecordingRenderer::Command> content;
    for (const auto& q : r.getQuads())
        if (q.stencil.colorWrite) content.push_back(q);
    ASSERT_EQ(content.size(), 2u);
    EXPECT_EQ(content[0].stencil.func, StencilState::Func::EQUAL);
    EXPECT_EQ(content[0].stencil.ref, 3);
    EXPECT_EQ(content[0].stencil.valueMask, 3u);
    EXPECT_EQ(content[1].stencil.ref, 1);
    EXPECT_EQ(afterInner.valueMask, 1u);
}

TEST(RendererState, StencilBitsRunOutGracefully) {
    RecordingRenderer r;
    r.beginFrame(Size(100, 100), Rect(0, 0, 100, 100));
    std::vector<StencilStateManager> managers(9);
    for (auto& m : managers) m.onBeforeVisit(&r);
    EXPECT_EQ(StencilStateManager::getActiveLayers(), 8);  // the ninth draws unclipped
    for (auto it = managers.rbegin(); it != managers.rend(); ++it) it->onAfterVisit(&r);
    EXPECT_EQ(StencilStateManager::getActiveLayers(), 0);
    EXPECT_FALSE(r.getStencilState().enabled);
}
