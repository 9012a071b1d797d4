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

// World transforms compose top-down (the node's own, then its parent's world),
// and a scope over a parent gives its children exactly the unscoped values.
TEST(NodeExtras, WorldTransformTopDownAndScopedAlike) {
    Node* root = held(Node::create());
    Node* mid = Node::create();
    Node* leaf = Node::create();
    Node* other = Node::create();
    root->setPosition(13.3f, -7.1f);
    root->setScale(1.7f, 0.6f);
    root->setRotation(23.0f);
    mid->setPosition(5.25f, 9.5f);
    mid->setRotation(-71.0f);
    mid->setScale(0.9f);
    mid->setContentSize(Size(30, 20));
    mid->setAnchorPoint(Vec2(0.3f, 0.7f));
    leaf->setPosition(-3.7f, 2.2f);
    leaf->setRotationSkewX(11.0f);
    other->setPosition(40, 2);
    root->addChild(mid);
    mid->addChild(leaf);
    root->addChild(other);

    const AffineTransform expected = leaf->getNodeToParentTransform().concat(
        mid->getNodeToParentTransform().concat(root->getNodeToParentTransform()));
    EXPECT_EQ(leaf->getNodeToWorldTransform(), expected);
    const Vec2 world(31.5f, -12.25f);
    const Vec2 unscopedLeaf = leaf->convertToNodeSpace(world);
    const Vec2 unscopedOther = other->convertToNodeSpace(world);
    {
        const WorldTransformScope scope(mid);
        EXPECT_EQ(leaf->getNodeToWorldTransform(), expected);
        EXPECT_EQ(leaf->convertToNodeSpace(world), unscopedLeaf);
        EXPECT_EQ(other->convertToNodeSpace(world), unscopedOther);  // not under the scoped node
        {
            const WorldTransformScope inner(root);
            EXPECT_EQ(other->convertToNodeSpace(world), unscopedOther);
            EXPECT_EQ(leaf->convertToNodeSpace(world), unscopedLeaf);
        }
        EXPECT_EQ(leaf->convertToNodeSpace(world), unscopedLeaf);
    }
    // Gone with the scope: a moved parent is seen at once.
    mid->setPosition(100, 100);
    EXPECT_NE(leaf->getNodeToWorldTransform(), expected);
    root->release();
}

// Triangle commands of a later frame reuse earlier buffers but hold only
// their own frame's vertices and indices.
TEST(RendererState, RecordedTrianglesAfterReuseMatchAFreshRecording) {
    auto triangles = [](int n, float shift, std::vector<V3F_C4B_T2F>& verts, std::vector<uint16_t>& idx) {
        verts.clear();
        idx.clear();
        for (int i = 0; i < n; ++i) {
            V3F_C4B_T2F v;
            v.vertices = {shift + static_cast<float>(i % 3) * 4.0f, static_cast<float>(i) * 2.0f, 0.0f};
            v.colors = Color4B(static_cast<uint8_t>(i), 2, 3, 255);
            v.texCoords = {0.1f * static_cast<float>(i), 0.5f};
            verts.push_back(v);
        }
        for (int i = 0; i + 2 < n; ++i) {
            idx.push_back(static_cast<uint16_t>(i));
            idx.push_back(static_cast<uint16_t>(i + 1));
            idx.push_back(static_cast<uint16_t>(i + 2));
        }
        idx.push_back(static_cast<uint16_t>(n + 5));  // a bad triangle is dropped
        idx.push_back(0);
        idx.push_back(1);
        Triangles t;
        t.verts = verts.data();
        t.indices = idx.data();
        t.vertCount = n;
        t.indexCount = static_cast<int>(idx.size());
        return t;
    };
    const AffineTransform move = AffineTransformMake(1, 0, 0, 1, 10, 20);
    std::vector<V3F_C4B_T2F> verts;
    std::vector<uint16_t> idx;
    RecordingRenderer reused;
    reused.beginFrame(Size(100, 100), Rect(0, 0, 100, 100));
    reused.drawTriangles(nullptr, triangles(9, 0.0f, verts, idx), move);
    reused.drawTriangles(nullptr, triangles(6, 1.0f, verts, idx), move);
    reused.endFrame();
    reused.beginFrame(Size(100, 100), Rect(0, 0, 100, 100));
    reused.drawTriangles(nullptr, triangles(4, 2.0f, verts, idx), move);
    reused.endFrame();

    RecordingRenderer fresh;
    fresh.beginFrame(Size(100, 100), Rect(0, 0, 100, 100));
    fresh.drawTriangles(nullptr, triangles(4, 2.0f, verts, idx), move);
    fresh.endFrame();

    const auto a = reused.getTriangles();
    const auto b = fresh.getTriangles();
    ASSERT_EQ(a.size(), 1u);
    ASSERT_EQ(b.size(), 1u);
    ASSERT_EQ(a[0].positions.size(), 4u);
    EXPECT_EQ(a[0].indices, b[0].indices);
    EXPECT_EQ(a[0].indices.size(), 6u);
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(a[0].positions[i], b[0].positions[i]);
        EXPECT_EQ(a[0].colors[i], b[0].colors[i]);
        EXPECT_EQ(a[0].uvs[i].u, b[0].uvs[i].u);
    }
    for (int k = 0; k < 4; ++k) EXPECT_EQ(a[0].corners[k], b[0].corners[k]);
    EXPECT_EQ(a[0].corners[0], Vec2(12, 20));
    EXPECT_EQ(a[0].corners[2], Vec2(20, 26));
    EXPECT_TRUE(a[0].texturePath.empty());
}
