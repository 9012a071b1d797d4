/*
 * Exercises the node tree, its transforms, its drawing and its events, comparing results with
 * hand-worked numbers or with a second way to compute the same value. Tests hold their root nodes
 * through a reference of their own and release it at the end, while added children live through
 * their parent. Drawing is mostly checked on the commands a recording renderer keeps; the last
 * test reads pixels. The Director, the autorelease pool and the object counters are shared by the
 * whole process, so tests that run a scene use a fixture that destroys the Director before and
 * after.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <vector>

#include "engine/CCActionInterval.h"
#include "engine/CCAutoreleasePool.h"
#include "engine/CCComponent.h"
#include "engine/CCDirector.h"
#include "engine/CCEventDispatcher.h"
#include "engine/CCGLProgram.h"
#include "engine/CCLayerColor.h"
#include "engine/CCNode.h"
#include "engine/CCScene.h"
#include "engine/CCScheduler.h"
#include "engine/CCTouch.h"
#include "testing/LogCapture.h"
#include "testing/OffscreenGL.h"
#include "engine/CCProtectedNode.h"
#include "engine/CCRef.h"
#include "engine/CCRenderer.h"
#include "engine/CCStencilStateManager.h"
#include "engine/CCTexture2D.h"

using namespace cocos2d;

namespace {

// create() hands out an autoreleased node. The extra reference keeps it past any emptying of the
// pool, until the test calls release().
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
    // The counter is shared by the process, so the test works from the value it finds and puts it
    // back afterwards instead of expecting zero.
    const int before = Ref::__globalUICount.load();
    ++Ref::__globalUICount;
    EXPECT_EQ(Ref::__globalUICount.load(), before + 1);
    --Ref::__globalUICount;
    n->release();
}

// Drawing and the life cycle walk a tree recursively: an add that would give
// it more levels than the fixed depth is refused with a log line, counted
// over both child lists and over the subtree that is added.
// A child's exit callback that takes its parent away while only the stage
// held it: the removal finishes on the held parent, which goes right after,
// and the child ends detached and stopped.
TEST(NodeExtras, ExitCallbackThatFreesTheParentDuringARemoval) {
    // Pairs a way of removing the child with a name for the failure trace. The function gets both
    // nodes and uses the ones its call needs, so one body with the same expectations serves the
    // four cases.
    struct RemovalCase {
        const char* name;
        std::function<void(Node* parent, Node* child)> remove;
    };
    const std::vector<RemovalCase> cases = {
        {"removeChild", [](Node* parent, Node* child) { parent->removeChild(child); }},
        {"removeFromParent", [](Node*, Node* child) { child->removeFromParent(); }},
        {"removeChildByTag", [](Node* parent, Node*) { parent->removeChildByTag(7); }},
        {"removeAllChildren", [](Node* parent, Node*) { parent->removeAllChildren(); }},
    };
    for (const RemovalCase& c : cases) {
        SCOPED_TRACE(c.name);
        Node* stage = held(Node::create());
        // The stage has to run before anything is added: a child added to a running node enters at
        // once, and only a node that entered gets its exit callback when it is removed.
        stage->onEnter();
        Node* parent = Node::create();
        stage->addChild(parent);
        Node* child = held(Node::create());
        child->setTag(7);
        parent->addChild(child);
        parent->addChild(Node::create());
        // Empties the pool so that the stage's reference is the last one on the parent. With a
        // pool reference left, the parent would outlive the callback and the case under test would
        // not arise.
        PoolManager::getInstance()->getCurrentPool()->clear();
        // Taken after the pool is emptied, so the drop measured below comes from the removal
        // alone. The figure counts live objects, not references, and the held child therefore
        // stays in it.
        const unsigned int live = Ref::getTotalRefCount();
        int exits = 0;
        child->setOnExitCallback([&exits, parent] {
            // The parent's own exit reaches this child again: taken away once.
            if (++exits == 1) parent->removeFromParent();  // its last holder
        });
        c.remove(parent, child);
        EXPECT_GE(exits, 1);  // the parent's own exit may reach the child again
        EXPECT_EQ(stage->getChildrenCount(), 0);
        EXPECT_EQ(child->getParent(), nullptr);
        EXPECT_FALSE(child->isRunning());
        EXPECT_EQ(Ref::getTotalRefCount(), live - 2);  // the parent and the other child
        // The callback refers to the local counter and to a parent that no longer exists, so it is
        // dropped before the child is released and the stage is stopped.
        child->setOnExitCallback(nullptr);
        child->release();
        stage->onExit();
        stage->release();
    }
}

TEST(NodeExtras, TreesStopAtTheFixedDepth) {
    // Capturing starts before the first add, as the refusal is logged from inside the loop.
    zrtest::LogCapture lines;
    Node* root = held(Node::create());
    Node* last = root;
    // Each step a protected node and, in its protected list, a plain one.
    for (int level = 3;; level += 2) {
        auto* p = ProtectedNode::create();
        last->addChild(p);
        Node* c = Node::create();
        p->addProtectedChild(c);
        // level is the depth c would have, with root at 1 and the first p and c at 2 and 3. It
        // stays odd, so c at 511 is accepted. The next step still fits p at 512, but c would be at
        // 513: it is refused, its parent stays null and the loop ends there.
        ASSERT_EQ(c->getParent() != nullptr, level <= 512) << level;
        if (c->getParent() == nullptr) break;
        last = c;
    }
    EXPECT_TRUE(lines.hasLine("Node::addChild: a tree deeper than 512 levels is refused"));
    // A two-level subtree under the root fits; the whole chain (its levels
    // partly protected ones) under one more node does not.
    Node* pair = held(Node::create());
    pair->addChild(Node::create());
    root->addChild(pair);
    EXPECT_EQ(pair->getParent(), root);
    pair->removeFromParent();
    Node* top = Node::create();
    // The chain under root already fills 512 levels, so one node above it would make 513. The
    // refusal therefore has to measure the subtree being added, not just the depth of the node
    // that receives it.
    top->addChild(root);
    EXPECT_EQ(root->getParent(), nullptr);
    pair->release();
    root->release();
    // The pool is the last holder of top and of the node refused in the loop, as neither got a
    // parent. Emptying it here frees them before a later test counts objects.
    PoolManager::getInstance()->getCurrentPool()->clear();
}

TEST(NodeExtras, SkewRotationsTurnOneAxisEach) {
    Node* n = held(Node::create());
    n->setRotationSkewX(90);  // only the y axis turns (clockwise, y up)
    AffineTransform t = n->getNodeToParentAffineTransform();
    // The node sits at the origin, so a mapped unit vector shows directly where its axis went.
    // With 90 on skew x, (0, 1) lands on (1, 0) and (1, 0) stays. With 90 on skew y further down,
    // (1, 0) lands on (0, -1) and (0, 1) stays.
    Vec2 x = t.apply(Vec2(1, 0));
    Vec2 y = t.apply(Vec2(0, 1));
    // A tolerance is needed because the cosine of 90 degrees, computed from a rounded pi, comes
    // out tiny but not exactly zero.
    EXPECT_NEAR(x.x, 1, 1e-5);
    EXPECT_NEAR(x.y, 0, 1e-5);
    EXPECT_NEAR(y.x, 1, 1e-5);
    EXPECT_NEAR(y.y, 0, 1e-5);

    n->setRotationSkewX(0);
    n->setRotationSkewY(90);  // only the x axis turns
    t = n->getNodeToParentAffineTransform();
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
    // Worked in integers: 200 * 128 is 25600, and dividing by 255 drops the fraction and leaves
    // 100. The division has to come last, since 128 / 255 on its own would be 0.
    EXPECT_EQ(child->getDisplayedOpacity(), 200 * 128 / 255);

    RecordingRenderer r;
    r.beginFrame(Size(100, 100), Rect(0, 0, 100, 100));
    // The visit shows that the cascaded value reaches the draw command: the quad must carry alpha
    // 100, not the 200 the layer was created with.
    parent->visit(&r, AffineTransform::IDENTITY);
    ASSERT_EQ(r.getQuads().size(), 1u);
    EXPECT_EQ(r.getQuads()[0].color.a, 200 * 128 / 255);

    // Keeps the child alive between leaving the parent and joining it again, without relying on
    // the pool.
    child->retain();
    child->removeFromParent();  // back to its own opacity
    EXPECT_EQ(child->getDisplayedOpacity(), 200);
    // Joining a cascading parent must update the displayed opacity at once, with no opacity setter
    // called on either node.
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
    // The recorded text encodes the order. The kid must already run when the enter callback fires
    // and must still run when the exit callback fires, so any other order changes the string and
    // fails the comparison.
    n->setOnEnterCallback([&] { calls.push_back(kid->isRunning() ? "enter after children" : "enter"); });
    n->setOnExitCallback([&] { calls.push_back(kid->isRunning() ? "exit before children" : "exit"); });
    stage->onEnter();
    stage->addChild(n);
    stage->removeChild(n);
    EXPECT_EQ(calls, (std::vector<std::string>{"enter after children", "exit before children"}));
    // With the enter callback cleared, adding n a second time must record nothing, so the count
    // stays at the two calls from before.
    n->setOnEnterCallback(nullptr);
    stage->addChild(n);
    EXPECT_EQ(calls.size(), 2u);

    n->setGlobalZOrder(3.5f);
    EXPECT_FLOAT_EQ(n->getGlobalZOrder(), 3.5f);
    EXPECT_EQ(n->getCameraMask(), 1);
    n->setCameraMask(4);
    EXPECT_EQ(kid->getCameraMask(), 4);
    // The second argument keeps the new mask on n alone. The kid still has the 4 that the call
    // before passed down by default.
    n->setCameraMask(2, false);
    EXPECT_EQ(kid->getCameraMask(), 4);
    // n is under the stage again and its exit callback is still set, so it runs once more here,
    // after the last look at calls.
    stage->onExit();
    stage->release();
    n->release();
}

TEST(RendererState, ScissorInPointsAndOff) {
    RecordingRenderer r;
    r.beginFrame(Size(200, 100), Rect(0, 0, 200, 100));
    EXPECT_FALSE(r.isScissorEnabled());
    r.setScissorTestEnabled(true);
    // Turning the test on before any rectangle was set gives the whole 200 by 100 frame, so
    // nothing is cut off until setScissorInPoints narrows it.
    EXPECT_EQ(r.getScissorRect(), Rect(0, 0, 200, 100));
    r.setScissorInPoints(Rect(10, 20, 30, 40));
    EXPECT_EQ(r.getScissorRect(), Rect(10, 20, 30, 40));
    const Vec2 corners[4] = {Vec2(0, 0), Vec2(1, 0), Vec2(1, 1), Vec2(0, 1)};
    r.drawSolidQuad(corners, Color4B(1, 2, 3, 4));
    r.setScissorTestEnabled(false);
    EXPECT_FALSE(r.isScissorEnabled());
    r.drawSolidQuad(corners, Color4B(1, 2, 3, 4));
    // A recorded quad keeps the scissor state it was drawn under. Turning the test off before the
    // second draw must leave the first record as it was.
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
    // A manager expects its calls in this order: onBeforeVisit, then the clip shape,
    // onAfterDrawStencil, then the content, and onAfterVisit. The test draws no shape, since it
    // looks at the state set for each phase and not at stencil contents.
    outer.onBeforeVisit(&r);
    EXPECT_FALSE(r.getStencilState().colorWrite);
    EXPECT_EQ(r.getStencilState().writeMask, 1u);
    EXPECT_EQ(r.getStencilState().fail, StencilState::Op::REPLACE);
    outer.onAfterDrawStencil(&r);
    inner.onBeforeVisit(&r);
    EXPECT_EQ(StencilStateManager::getActiveLayers(), 2);
    // The nesting depth picks the bit. The outer layer writes bit 0 (mask 1) and the inner one bit
    // 1 (mask 2), so preparing the inner shape leaves the outer one intact.
    EXPECT_EQ(r.getStencilState().writeMask, 2u);
    EXPECT_EQ(r.getStencilState().fail, StencilState::Op::ZERO);  // inverted: the shape clears
    inner.onAfterDrawStencil(&r);
    r.drawSolidQuad(corners, Color4B(255, 0, 0, 255));
    inner.onAfterVisit(&r);
    // Copied, because outer.onAfterVisit changes the renderer's state again before the check at
    // the end.
    const StencilState afterInner = r.getStencilState();
    r.drawSolidQuad(corners, Color4B(0, 255, 0, 255));
    outer.onAfterVisit(&r);
    EXPECT_EQ(StencilStateManager::getActiveLayers(), 0);
    EXPECT_FALSE(r.getStencilState().enabled);

    // The quad inside both clips tests bits 0 and 1; the one after the inner clip bit 0 only.
    std::vector<RecordingRenderer::Command> content;
    // Shape passes run with colorWrite off. Filtering on it leaves just the two content quads,
    // whether or not the managers draw quads of their own to prepare their bits.
    for (const auto& q : r.getQuads())
        if (q.stencil.colorWrite) content.push_back(q);
    ASSERT_EQ(content.size(), 2u);
    // The inverted inner clip still tests for set bits. Its inversion lies in the shape pass,
    // which clears the bit with ZERO where the shape covers, so the content test is the same as
    // for a plain clip: equal to 1 + 2 = 3 under mask 3.
    EXPECT_EQ(content[0].stencil.func, StencilState::Func::EQUAL);
    EXPECT_EQ(content[0].stencil.ref, 3);
    EXPECT_EQ(content[0].stencil.valueMask, 3u);
    EXPECT_EQ(content[1].stencil.ref, 1);
    EXPECT_EQ(afterInner.valueMask, 1u);
}

TEST(RendererState, StencilBitsRunOutGracefully) {
    RecordingRenderer r;
    r.beginFrame(Size(100, 100), Rect(0, 0, 100, 100));
    // There is room for eight nested layers, one stencil bit each, so nine managers go exactly one
    // past the limit.
    std::vector<StencilStateManager> managers(9);
    for (auto& m : managers) m.onBeforeVisit(&r);
    EXPECT_EQ(StencilStateManager::getActiveLayers(), 8);  // the ninth draws unclipped
    // Nested clips end innermost first, hence the reverse walk. The ninth manager got no layer, so
    // its onAfterVisit must not take one off the count, or the eight others would not bring it to
    // exactly 0.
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
    // Fractional positions, an uneven scale and odd angles make float rounding show. With round
    // numbers, a different order of multiplication could still give equal results and go
    // unnoticed.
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

    // concat applies the left transform first, so this is leaf, then mid, then root. The grouping
    // matters as well: leaf is joined to the finished product of mid and root, and float products
    // grouped the other way can differ in their last bits.
    const AffineTransform expected = leaf->getNodeToParentAffineTransform().concat(
        mid->getNodeToParentAffineTransform().concat(root->getNodeToParentAffineTransform()));
    EXPECT_EQ(leaf->getNodeToWorldAffineTransform(), expected);
    const Vec2 world(31.5f, -12.25f);
    // Taken before any scope exists. These are the reference values that the scoped conversions
    // below must reproduce exactly.
    const Vec2 unscopedLeaf = leaf->convertToNodeSpace(world);
    const Vec2 unscopedOther = other->convertToNodeSpace(world);
    {
        const WorldTransformScope scope(mid);
        EXPECT_EQ(leaf->getNodeToWorldAffineTransform(), expected);
        EXPECT_EQ(leaf->convertToNodeSpace(world), unscopedLeaf);
        EXPECT_EQ(other->convertToNodeSpace(world), unscopedOther);  // not under the scoped node
        {
            // Opens a scope over an ancestor of the node already scoped. Now other lies under a
            // scope too, while leaf lies under both, and neither result may change.
            const WorldTransformScope inner(root);
            EXPECT_EQ(other->convertToNodeSpace(world), unscopedOther);
            EXPECT_EQ(leaf->convertToNodeSpace(world), unscopedLeaf);
        }
        // The inner scope has ended and the one over mid is in force again. A scope that failed to
        // bring back the one before it would show here.
        EXPECT_EQ(leaf->convertToNodeSpace(world), unscopedLeaf);
    }
    // Gone with the scope: a moved parent is seen at once.
    mid->setPosition(100, 100);
    // mid was moved after the scopes closed. If the world transform held for the scope lingered,
    // leaf would still report the old value.
    EXPECT_NE(leaf->getNodeToWorldAffineTransform(), expected);
    root->release();
}

// The world-to-node transform a hit test reuses is, after every kind of
// change, bit for bit the one computed afresh from the node's own transform
// and its parent's world transform, with or without a scope.
TEST(NodeExtras, KeptWorldInverseFollowsEveryChange) {
    Node* root = held(Node::create());
    Node* mid = Node::create();
    Node* leaf = Node::create();
    Node* other = Node::create();
    root->setPosition(3, 4);
    mid->setPosition(10, 20);
    mid->setRotation(30);
    leaf->setPosition(5, 6);
    other->setScale(2);
    root->addChild(mid);
    root->addChild(other);
    mid->addChild(leaf);
    const Vec2 world(31.5f, -12.25f);
    // Inverts the world transform on each call instead of reading an inverse the node keeps. It
    // gives the value a correct convertToNodeSpace has to match without a tolerance.
    const auto fresh = [&] { return leaf->getNodeToWorldAffineTransform().invert().apply(world); };
    // The 4x4 path keeps nothing: a stale planar transform shows against it.
    const auto checkAgainstMatrices = [&] {
        const Mat4 inv = leaf->getWorldToNodeTransform();
        const Vec2 got = leaf->convertToNodeSpace(world);
        // The matrices are column-major: m[0] and m[1] are the x axis, m[4] and m[5] the y axis,
        // m[12] and m[13] the translation. The tolerance is there because the 4x4 route rounds
        // differently from the planar one.
        EXPECT_NEAR(got.x, inv.m[0] * world.x + inv.m[4] * world.y + inv.m[12], 1e-3f);
        EXPECT_NEAR(got.y, inv.m[1] * world.x + inv.m[5] * world.y + inv.m[13], 1e-3f);
    };
    const auto check = [&](const char* step) {
        SCOPED_TRACE(step);
        // With a turn about x, the planar part of the 4x4 inverse is not the inverse of the planar
        // part. For 20 degrees, y comes back multiplied by cos 20 in the one and divided by it in
        // the other, so that step leaves the comparison out.
        if (leaf->getRotation3D().x == 0.0f) checkAgainstMatrices();
        for (int pass = 0; pass < 2; ++pass) {  // the second pass reads what the first kept
            EXPECT_EQ(leaf->convertToNodeSpace(world), fresh());
            // Opened after the unscoped check and closed at the end of the pass. The second pass
            // therefore starts unscoped again, with whatever was kept while the scope was open.
            const WorldTransformScope scope(mid);
            EXPECT_EQ(leaf->convertToNodeSpace(world), fresh());
        }
    };
    // A default Mat4 is the identity, so only the differing entries are set: a scale of 2 by 3
    // with an x shift of 7 here, and an x shift of -4 in the additional matrix.
    Mat4 explicitMat;
    explicitMat.m[0] = 2;
    explicitMat.m[5] = 3;
    explicitMat.m[12] = 7;
    Mat4 additional;
    additional.m[12] = -4;
    struct Step {
        const char* name;
        std::function<void()> change;
    };
    // The steps run in order on one tree, and each builds on the state the earlier ones left.
    // Order matters: "geometry again" is meant to end the explicit transform set just before it,
    // and the undo steps need the change they take back.
    const std::vector<Step> steps = {
        {"start", [] {}},
        {"position", [&] { leaf->setPosition(8, -2); }},
        {"scale", [&] { leaf->setScale(1.5f, 0.5f); }},
        {"rotation", [&] { leaf->setRotation(45); }},
        {"skew", [&] { leaf->setSkewX(10); }},
        {"anchor", [&] { leaf->setAnchorPoint(Vec2(0.5f, 0.5f)); }},
        {"size moves the anchor", [&] { leaf->setContentSize(Size(40, 10)); }},
        {"ignore anchor", [&] { leaf->setIgnoreAnchorPointForPosition(true); }},
        {"parent moved", [&] { mid->setPosition(-30, 12); }},
        {"grandparent turned", [&] { root->setRotation(-15); }},
        {"explicit transform", [&] { leaf->setNodeToParentTransform(explicitMat); }},
        {"geometry again", [&] { leaf->setPositionX(1); }},
        {"additional transform", [&] { leaf->setAdditionalTransform(&additional); }},
        {"additional removed", [&] { leaf->setAdditionalTransform(nullptr); }},
        {"3-D turn", [&] { leaf->setRotation3D(Vec3(20, 0, 5)); }},
        {"3-D turn undone", [&] { leaf->setRotation3D(Vec3(0, 0, 5)); }},
        {"normalized position", [&] { mid->setContentSize(Size(50, 60)); leaf->setNormalizedPosition(Vec2(0.5f, 0.25f)); }},
        {"parent resized", [&] { mid->setContentSize(Size(80, 20)); }},
        {"moved to another parent", [&] {
             // The reference carries leaf across the moment it has no parent, and is given back
             // once other holds it.
             leaf->retain();
             leaf->removeFromParent();
             other->addChild(leaf);
             leaf->release();
         }},
    };
    for (const Step& step : steps) {
        step.change();
        // After the last step mid is no longer above leaf. The checks are repeated with the scope
        // laid over other, the new parent, since a scope over mid would not touch leaf at all.
        if (leaf->getParent() == other) {
            SCOPED_TRACE(step.name);
            checkAgainstMatrices();
            EXPECT_EQ(leaf->convertToNodeSpace(world), fresh());
            const WorldTransformScope scope(other);
            EXPECT_EQ(leaf->convertToNodeSpace(world), fresh());
        } else {
            check(step.name);
        }
    }
    root->release();
}

// Triangle commands of a later frame reuse earlier buffers but hold only
// their own frame's vertices and indices.
TEST(RendererState, RecordedTrianglesAfterReuseMatchAFreshRecording) {
    // Fills the caller's vectors and returns a Triangles that points into them, so the result
    // holds only until either vector changes. The next call refills the same two, which works
    // because each result is drawn before that.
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
        // For n = 4 the index list is 0 1 2, 1 2 3 and then 9 0 1. Index 9 lies beyond the last
        // vertex, 3, so that last triangle must be left out and six indices remain.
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
    // The frame before recorded 9 and 6 vertices. This one draws 4 in a single command, so any old
    // vertices, indices or second command still standing would show in the sizes below.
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
    EXPECT_EQ(a[0].indices, (std::vector<uint16_t>{0, 1, 2, 1, 2, 3}));
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(a[0].positions[i], b[0].positions[i]);
        EXPECT_EQ(a[0].colors[i], b[0].colors[i]);
        EXPECT_EQ(a[0].uvs[i].u, b[0].uvs[i].u);
    }
    for (int k = 0; k < 4; ++k) EXPECT_EQ(a[0].corners[k], b[0].corners[k]);
    // The four vertices are (2, 0), (6, 2), (10, 4) and (2, 6). Moved by (10, 20) they span x from
    // 12 to 20 and y from 20 to 26, which gives the lower corner (12, 20) and the opposite one
    // (20, 26).
    EXPECT_EQ(a[0].corners[0], Vec2(12, 20));
    EXPECT_EQ(a[0].corners[2], Vec2(20, 26));
    EXPECT_TRUE(a[0].texturePath.empty());
}

// Frames that differ from the last (more or fewer triangle commands, quads
// between them, textured and untextured in other places) record exactly what
// a fresh renderer records, frame after frame; positions are the transform's
// own, and the box of a NaN position keeps the bound it had.
TEST(RendererState, ReusedTriangleCommandsMatchFreshOnesAcrossChangingFrames) {
    auto* atlas = new Texture2D();
    // This path is too long for the small in-place buffer of common std::string implementations,
    // while the icon's fits. Reused commands thus have a long path replaced by a short or empty
    // one, and the reverse.
    atlas->setPath("/ui/a-long-atlas-name-beyond-the-short-string-size.png");
    auto* icon = new Texture2D();
    icon->setPath("icon.png");
    // One row of the frame table. Both renderers are fed from the same rows, and the expected
    // positions are worked out from them again further down.
    struct Draw {
        Texture2D* texture;
        int verts;   // 0: a quad
        float shift;
        bool clip = false;  // drawn under a clip rectangle, a stencil test and a blend of its own
    };
    // A command drawn clipped in one frame is reused by one drawn unclipped
    // in the next, and the other way round.
    const std::vector<std::vector<Draw>> frames = {
        {{atlas, 16, 0.0f, true}, {nullptr, 0, 1.0f}, {nullptr, 30, 2.0f, true}, {icon, 4, 3.0f}},
        {{nullptr, 30, 4.0f}, {atlas, 16, 5.0f}, {icon, 0, 6.0f, true}},
        {{icon, 4, 7.0f, true}, {nullptr, 0, 8.0f}, {atlas, 16, 9.0f}, {nullptr, 30, 1.5f}, {atlas, 9, 2.5f}},
        {{nullptr, 3, 0.5f}},
        {},
        {{atlas, 16, 3.5f}, {nullptr, 30, 4.5f, true}},
    };
    StencilState stencil;
    stencil.enabled = true;
    stencil.func = StencilState::Func::EQUAL;
    stencil.ref = 1;
    // A rotation, as 0.8 * 0.8 + 0.6 * 0.6 = 1, followed by a shift. Both input coordinates enter
    // each output coordinate, so rounding differences in how positions are transformed would show.
    const AffineTransform turn = AffineTransformMake(0.8f, 0.6f, -0.6f, 0.8f, 13.25f, -7.5f);
    auto record = [&](RecordingRenderer& r, const std::vector<Draw>& frame) {
        r.beginFrame(Size(100, 100), Rect(0, 0, 100, 100));
        for (const Draw& d : frame) {
            if (d.clip) {
                // The width depends on shift, and the clipped rows use different shifts. A
                // rectangle left over from an earlier command would therefore not match.
                r.pushScissor(Rect(1, 2, 30 + d.shift, 40));
                r.setStencilState(stencil);
                r.setDrawState(nullptr, BlendFunc::ADDITIVE);
            }
            if (d.verts == 0) {
                const Vec2 corners[4] = {Vec2(d.shift, 0), Vec2(d.shift + 4, 0), Vec2(d.shift + 4, 4), Vec2(d.shift, 4)};
                r.drawQuad(d.texture, Rect(0, 0, 4, 4), corners, Color4B::WHITE);
            }
            std::vector<V3F_C4B_T2F> verts(static_cast<size_t>(d.verts));
            std::vector<uint16_t> idx;
            for (int i = 0; i < d.verts; ++i) {
                V3F_C4B_T2F& v = verts[static_cast<size_t>(i)];
                v.vertices = {d.shift + static_cast<float>(i % 4) * 3.1f, static_cast<float>(i / 4) * 1.7f, 0.0f};
                v.colors = Color4B(static_cast<uint8_t>(i), static_cast<uint8_t>(d.verts), 3, 255);
                v.texCoords = {0.01f * static_cast<float>(i), d.shift};
            }
            // Takes whole triples only. 16 vertices give five triangles starting at 0, 3, 6, 9 and
            // 12, and vertex 15 belongs to none; it must still be recorded, as the position count
            // is compared with verts later.
            for (int i = 0; i + 2 < d.verts; i += 3)
                for (int k = 0; k < 3; ++k) idx.push_back(static_cast<uint16_t>(i + k));
            if (d.verts != 0)
                r.drawTriangles(d.texture, Triangles{verts.data(), idx.data(), d.verts, static_cast<int>(idx.size())},
                                turn);
            // State set on the renderer stays until it is changed. Without this, the next
            // unclipped row would inherit the scissor, the stencil test and the additive blend.
            if (d.clip) {
                r.popScissor();
                r.setStencilState(StencilState());
                r.setDrawState(nullptr, BlendFunc::ALPHA_NON_PREMULTIPLIED);
            }
        }
        r.endFrame();
    };
    // This renderer lives through the whole frame table and reuses its commands, while the one it
    // is compared with is built anew for each frame.
    RecordingRenderer reused;
    for (size_t f = 0; f < frames.size(); ++f) {
        SCOPED_TRACE(f);
        record(reused, frames[f]);
        RecordingRenderer fresh;
        record(fresh, frames[f]);
        const auto& a = reused.getCommands();
        const auto& b = fresh.getCommands();
        // An assertion that stops the test, since the loop below indexes both lists with the same
        // i.
        ASSERT_EQ(a.size(), b.size());
        for (size_t i = 0; i < a.size(); ++i) {
            EXPECT_EQ(a[i].type, b[i].type);
            EXPECT_EQ(a[i].texture, b[i].texture);
            EXPECT_EQ(a[i].texturePath, b[i].texturePath);
            EXPECT_EQ(a[i].src, b[i].src);
            EXPECT_EQ(a[i].color, b[i].color);
            EXPECT_EQ(a[i].clearColor, b[i].clearColor);
            EXPECT_EQ(a[i].program, b[i].program);
            EXPECT_TRUE(a[i].blend == b[i].blend);
            EXPECT_EQ(a[i].scissorEnabled, b[i].scissorEnabled);
            // Compared as bytes, which is stricter than ==: it tells 0 from -0, and it accepts a
            // NaN that has the same bits on both sides.
            EXPECT_EQ(std::memcmp(&a[i].scissor, &b[i].scissor, sizeof(Rect)), 0);
            EXPECT_EQ(a[i].stencil, b[i].stencil);
            EXPECT_EQ(a[i].custom, b[i].custom);
            EXPECT_EQ(a[i].globalOrder, b[i].globalOrder);
            EXPECT_EQ(std::memcmp(a[i].transform.m, b[i].transform.m, sizeof(a[i].transform.m)), 0);
            EXPECT_EQ(a[i].positions, b[i].positions);
            EXPECT_EQ(a[i].indices, b[i].indices);
            ASSERT_EQ(a[i].colors.size(), b[i].colors.size());
            ASSERT_EQ(a[i].uvs.size(), b[i].uvs.size());
            for (size_t k = 0; k < a[i].colors.size(); ++k) {
                EXPECT_EQ(a[i].colors[k], b[i].colors[k]);
                EXPECT_EQ(a[i].uvs[k].u, b[i].uvs[k].u);
                EXPECT_EQ(a[i].uvs[k].v, b[i].uvs[k].v);
            }
            for (int k = 0; k < 4; ++k) EXPECT_EQ(a[i].corners[k], b[i].corners[k]);
        }
        // Against the frame's own draws: the transform's positions bit for bit.
        size_t t = 0;
        // t walks the recorded commands in step with the table. Quads are passed over on both
        // sides, by verts == 0 here and by command type below, and t moves on after a match so
        // that two triangle rows in succession pair with two different commands.
        for (const Draw& d : frames[f]) {
            if (d.verts == 0) continue;
            while (t < a.size() && a[t].type != RecordingRenderer::CommandType::TRIANGLES) ++t;
            ASSERT_LT(t, a.size());
            EXPECT_EQ(a[t].texturePath, d.texture != nullptr ? d.texture->getPath() : std::string());
            ASSERT_EQ(a[t].positions.size(), static_cast<size_t>(d.verts));
            Vec2 lo, hi;
            for (int i = 0; i < d.verts; ++i) {
                const Vec2 want =
                    turn.apply(Vec2(d.shift + static_cast<float>(i % 4) * 3.1f, static_cast<float>(i / 4) * 1.7f));
                EXPECT_EQ(std::memcmp(&a[t].positions[static_cast<size_t>(i)], &want, sizeof(Vec2)), 0) << i;
                // The first point starts both ends of the box. Starting from the default (0, 0)
                // would stretch the box to the origin whenever the points all lie to one side of
                // it.
                if (i == 0) lo = hi = want;
                lo = Vec2(want.x < lo.x ? want.x : lo.x, want.y < lo.y ? want.y : lo.y);
                hi = Vec2(want.x > hi.x ? want.x : hi.x, want.y > hi.y ? want.y : hi.y);
            }
            // The box, point after point, bit for bit.
            const Vec2 box[4] = {lo, Vec2(hi.x, lo.y), hi, Vec2(lo.x, hi.y)};
            for (int k = 0; k < 4; ++k) EXPECT_EQ(std::memcmp(&a[t].corners[k], &box[k], sizeof(Vec2)), 0) << k;
            ++t;
        }
    }

    // A NaN vertex (NaN in both coordinates once transformed) leaves the box
    // as the other points make it; a NaN first vertex is the box.
    std::vector<V3F_C4B_T2F> verts(3);
    verts[0].vertices = {1, 2, 0};
    // Even under the identity this vertex loses its y of 9: y takes in x * 0, and NaN * 0 is NaN.
    // That leaves (1, 2) and (5, -3), so the box runs from (1, -3) to (5, 2) and the 9 does not
    // appear in it.
    verts[1].vertices = {std::nanf(""), 9, 0};
    verts[2].vertices = {5, -3, 0};
    const uint16_t idx[3] = {0, 1, 2};
    reused.beginFrame(Size(100, 100), Rect(0, 0, 100, 100));
    reused.drawTriangles(nullptr, Triangles{verts.data(), idx, 3, 3}, AffineTransform::IDENTITY);
    // Now the NaN point comes first and starts the box. Comparisons with NaN are false, so no
    // later point can replace it as minimum or maximum, and the four corners stay NaN.
    std::swap(verts[0], verts[1]);
    reused.drawTriangles(nullptr, Triangles{verts.data(), idx, 3, 3}, AffineTransform::IDENTITY);
    const auto tris = reused.getTriangles();
    ASSERT_EQ(tris.size(), 2u);
    EXPECT_EQ(tris[0].corners[0], Vec2(1, -3));
    EXPECT_EQ(tris[0].corners[2], Vec2(5, 2));
    for (int k = 0; k < 4; ++k) {
        EXPECT_TRUE(std::isnan(tris[1].corners[k].x)) << k;
        EXPECT_TRUE(std::isnan(tris[1].corners[k].y)) << k;
    }
    // The frame table and the recorded commands refer to both textures by plain pointer, so they
    // are released only after the last comparison.
    atlas->release();
    icon->release();
}

// ------------------------------------------------------- the scripts' node surface

namespace {

void expectPointNear(const Vec2& got, const Vec2& want, const char* what) {
    EXPECT_NEAR(got.x, want.x, 1e-3) << what;
    EXPECT_NEAR(got.y, want.y, 1e-3) << what;
}

// Maps a point through the x/y part of a column-major matrix.
Vec2 applyMat4(const Mat4& m, const Vec2& p) {
    // The point is taken at z = 0, so the third column plays no part, and the depth of the result
    // is dropped.
    return Vec2(m.m[0] * p.x + m.m[4] * p.y + m.m[12], m.m[1] * p.x + m.m[5] * p.y + m.m[13]);
}

// Returns l * r for column-major matrices, where the entry at a row and column sits at index
// column * 4 + row. Applied to a point, r acts first and l second.
Mat4 mulMat4(const Mat4& l, const Mat4& r) {
    Mat4 out;
    for (int c = 0; c < 4; ++c)
        for (int row = 0; row < 4; ++row) {
            float sum = 0;
            for (int k = 0; k < 4; ++k) sum += l.m[k * 4 + row] * r.m[c * 4 + k];
            out.m[c * 4 + row] = sum;
        }
    return out;
}

// A component that gets its name on creation and comes autoreleased. One that is not attached to a
// node goes when the pool is emptied.
class NamedComponent : public Component {
public:
    static NamedComponent* make(const std::string& name) {
        auto* c = new NamedComponent();
        c->setName(name);
        c->autorelease();
        return c;
    }
};

// Gives each test a Director of its own. Destroying it before the test as well as after keeps
// scenes, schedules and listeners left by a test outside this fixture from reaching the next one.
class NodeSurfaceTest : public ::testing::Test {
protected:
    void SetUp() override { Director::destroyInstance(); }
    void TearDown() override {
        // The pool is emptied after the Director is gone, so that objects held by nothing but the
        // pool are freed before another test starts.
        Director::destroyInstance();
        PoolManager::getInstance()->getCurrentPool()->clear();
    }
    // A running scene the Director drives.
    Scene* runScene() {
        Scene* scene = Scene::create();
        Director::getInstance()->runWithScene(scene);
        // A step of zero seconds gives the Director a frame in which to take up the scene, without
        // moving any schedule or action forward in time.
        Director::getInstance()->mainLoop(0.0f);
        return scene;
    }
};

}  // namespace

TEST(NodeSurface, PositionScaleAndTurnsInThreeDimensions) {
    Node* n = held(Node::create());
    n->setPosition3D(Vec3(1, 2, 3));
    EXPECT_EQ(n->getPosition(), Vec2(1, 2));
    EXPECT_FLOAT_EQ(n->getPositionZ(), 3);
    n->setPositionZ(-4);
    const Vec3 p = n->getPosition3D();
    EXPECT_FLOAT_EQ(p.x, 1);
    EXPECT_FLOAT_EQ(p.y, 2);
    EXPECT_FLOAT_EQ(p.z, -4);
    // In a column-major matrix, m[14] is the translation along z and m[10], used below, the scale
    // along z. The planar transform has no place for either.
    EXPECT_FLOAT_EQ(n->getNodeToParentTransform().m[14], -4);  // depth reaches the matrix only

    n->setScaleZ(5);
    EXPECT_FLOAT_EQ(n->getScaleZ(), 5);
    EXPECT_FLOAT_EQ(n->getNodeToParentTransform().m[10], 5);
    n->setScale(2, 3);  // x and y only
    EXPECT_FLOAT_EQ(n->getScaleZ(), 5);
    n->setScale(2);  // uniform
    EXPECT_FLOAT_EQ(n->getScaleZ(), 2);

    n->setRotation3D(Vec3(10, 20, 30));
    const Vec3 r = n->getRotation3D();
    EXPECT_FLOAT_EQ(r.x, 10);
    EXPECT_FLOAT_EQ(r.y, 20);
    EXPECT_FLOAT_EQ(r.z, 30);
    EXPECT_FLOAT_EQ(n->getRotation(), 30);  // z is the plain rotation
    // The plain rotation and the z turn are one value, so this overwrites the 30 set above and
    // leaves the turns about x and y alone.
    n->setRotation(45);
    EXPECT_FLOAT_EQ(n->getRotation3D().z, 45);
    EXPECT_FLOAT_EQ(n->getRotation3D().x, 10);
    n->release();
}

TEST(NodeSurface, TurnsAboutXAndYAreSeenForeshortened) {
    struct Case {
        Vec3 turn;
        Vec2 point;  // node space
        Vec2 want;   // parent space, seen along z
    };
    // The first case worked through: the point (0, 20) lies 10 above the anchor row at 10. Turned
    // by 60 degrees, 10 * cos 60 = 5 remains, so it is seen at 20 + 5 = 25, with x unchanged at
    // 20. In the half turn the cosine is -1, which takes a point 10 right of the anchor to 10 left
    // of it, 30 - 10 = 20.
    const Case cases[] = {
        // origin at (20, 10), anchor at (30, 20) in the parent
        {Vec3(60, 0, 0), Vec2(0, 20), Vec2(20, 25)},   // y shrinks by cos 60 about the anchor row
        {Vec3(60, 0, 0), Vec2(10, 0), Vec2(30, 15)},
        {Vec3(60, 0, 0), Vec2(0, 10), Vec2(20, 20)},   // the anchor row stays
        {Vec3(0, 60, 0), Vec2(20, 0), Vec2(35, 10)},   // x shrinks about the anchor column
        {Vec3(0, 180, 0), Vec2(20, 0), Vec2(20, 10)},  // turned over: mirrored about the anchor
        {Vec3(0, 0, 90), Vec2(10, 10), Vec2(30, 20)},  // the anchor stays under a plain turn
    };
    for (const Case& c : cases) {
        Node* n = held(Node::create());
        n->setContentSize(Size(20, 20));
        n->setAnchorPoint(Vec2(0.5f, 0.5f));
        n->setPosition(Vec2(30, 20));  // the anchor (10, 10) sits here
        n->setRotation3D(c.turn);
        expectPointNear(n->getNodeToParentAffineTransform().apply(c.point), c.want, "affine");
        expectPointNear(applyMat4(n->getNodeToParentTransform(), c.point), c.want, "matrix");
        n->release();
    }
}

TEST(NodeSurface, MatrixAndAffineTransformsAgreeAndInvert) {
    struct Case {
        Vec2 pos, anchor, scale;
        float rotation, skewX, skewY;
        bool ignoreAnchor;
    };
    // The rows go from the identity, through a turned and unevenly scaled node, to one mirrored by
    // a negative scale and skewed on both axes. The last row ignores its anchor for the position,
    // which shifts the origin.
    const Case cases[] = {
        {Vec2(0, 0), Vec2(0, 0), Vec2(1, 1), 0, 0, 0, false},
        {Vec2(15, -4), Vec2(0.5f, 0.5f), Vec2(2, 3), 30, 0, 0, false},
        {Vec2(7, 9), Vec2(0.25f, 1), Vec2(-1, 0.5f), -75, 20, -10, false},
        {Vec2(3, 3), Vec2(0.5f, 0.5f), Vec2(1, 1), 10, 0, 35, true},
    };
    const Vec2 probes[] = {Vec2(0, 0), Vec2(8, 0), Vec2(0, 6), Vec2(8, 6), Vec2(-3, 11)};
    for (const Case& c : cases) {
        Node* root = held(Node::create());
        // Root and mid both have a transform of their own, so that stopping at the parent, at the
        // root or at the world gives three different results and a mix-up cannot pass.
        root->setPosition(Vec2(100, 50));
        root->setRotation(15);
        Node* mid = Node::create();
        mid->setPosition(Vec2(-5, 6));
        mid->setScale(1.5f);
        root->addChild(mid);
        Node* n = Node::create();
        mid->addChild(n);
        n->setContentSize(Size(8, 6));
        n->setAnchorPoint(c.anchor);
        n->setIgnoreAnchorPointForPosition(c.ignoreAnchor);
        n->setPosition(c.pos);
        n->setScale(c.scale.x, c.scale.y);
        n->setRotation(c.rotation);
        n->setSkewX(c.skewX);
        n->setSkewY(c.skewY);
        for (const Vec2& p : probes) {
            expectPointNear(applyMat4(n->getNodeToParentTransform(), p), n->getNodeToParentAffineTransform().apply(p),
                            "to parent");
            expectPointNear(applyMat4(n->getNodeToWorldTransform(), p), n->getNodeToWorldAffineTransform().apply(p),
                            "to world");
            // The ancestor's own transform is not included. Stopping at mid, the direct parent,
            // therefore equals the plain node-to-parent transform. Stopping at root adds mid's
            // transform, and null goes on through root to the world.
            expectPointNear(applyMat4(n->getNodeToParentTransform(mid), p), n->getNodeToParentAffineTransform().apply(p),
                            "to the parent as ancestor");
            expectPointNear(applyMat4(n->getNodeToParentTransform(root), p),
                            n->getNodeToParentAffineTransform(root).apply(p), "to the root as ancestor");
            expectPointNear(applyMat4(n->getNodeToParentTransform(nullptr), p),
                            n->getNodeToWorldAffineTransform().apply(p), "null ancestor is the world");
            const Vec2 world = n->convertToWorldSpace(p);
            expectPointNear(applyMat4(n->getWorldToNodeTransform(), world), p, "world back to node");
            expectPointNear(n->getWorldToNodeAffineTransform().apply(world), p, "affine world back to node");
            const Vec2 inParent = n->getNodeToParentAffineTransform().apply(p);
            expectPointNear(applyMat4(n->getParentToNodeTransform(), inParent), p, "parent back to node");
            expectPointNear(n->getParentToNodeAffineTransform().apply(inParent), p, "affine parent back to node");
        }
        // Checks the inverse on all sixteen entries, including the depth ones that the planar
        // probes cannot see. The diagonal has the indices 0, 5, 10 and 15, hence the test on i %
        // 5.
        const Mat4 id = mulMat4(n->getParentToNodeTransform(), n->getNodeToParentTransform());
        for (int i = 0; i < 16; ++i) EXPECT_NEAR(id.m[i], (i % 5 == 0) ? 1.0f : 0.0f, 1e-4) << i;
        root->release();
    }
}

TEST(NodeSurface, SkewLeansOneAxisAndAnExplicitTransformHoldsUntilTheNextChange) {
    Node* n = held(Node::create());
    n->setSkewX(45);
    EXPECT_FLOAT_EQ(n->getSkewX(), 45);
    // The tangent of 45 degrees is 1, so a point 10 up the y axis leans 10 to the right and its
    // height stays 10.
    expectPointNear(n->getNodeToParentAffineTransform().apply(Vec2(0, 10)), Vec2(10, 10), "skew x leans y");
    expectPointNear(n->getNodeToParentAffineTransform().apply(Vec2(10, 0)), Vec2(10, 0), "x axis stays");
    n->setSkewX(0);
    n->setSkewY(45);
    EXPECT_FLOAT_EQ(n->getSkewY(), 45);
    expectPointNear(n->getNodeToParentAffineTransform().apply(Vec2(10, 0)), Vec2(10, 10), "skew y leans x");
    // Back to no skew, so the transform computed again after the explicit matrix depends on the
    // position alone.
    n->setSkewY(0);

    Mat4 m;
    m.m[0] = 2;
    m.m[5] = 2;
    m.m[12] = 7;
    m.m[13] = -1;
    n->setNodeToParentTransform(m);
    EXPECT_EQ(n->getNodeToParentTransform().m[12], 7);
    // A scale of 2 and a shift of (7, -1) take (1, 1) to (2 + 7, 2 - 1) = (9, 1). The matrix set
    // as 4x4 must show in the planar transform too.
    expectPointNear(n->getNodeToParentAffineTransform().apply(Vec2(1, 1)), Vec2(9, 1), "explicit");
    n->setPositionX(3);  // a geometry change computes the transform again
    // Nothing of the explicit matrix remains. The position (3, 0) with no scale takes (1, 1) to
    // (4, 1), where a leftover scale would have doubled the point.
    expectPointNear(n->getNodeToParentAffineTransform().apply(Vec2(1, 1)), Vec2(4, 1), "computed again");
    n->release();
}

TEST(NodeSurface, NormalizedPositionFollowsTheParentSize) {
    Node* parent = held(Node::create());
    parent->setContentSize(Size(100, 50));
    Node* child = Node::create();
    // Set while there is no parent to measure against, so the position is worked out when the
    // child is added: 0.5 * 100 = 50 and 0.2 * 50 = 10.
    child->setNormalizedPosition(Vec2(0.5f, 0.2f));
    EXPECT_EQ(child->getNormalizedPosition(), Vec2(0.5f, 0.2f));
    EXPECT_EQ(child->getPositionNormalized(), Vec2(0.5f, 0.2f));
    parent->addChild(child);
    EXPECT_EQ(child->getPosition(), Vec2(50, 10));
    parent->setContentSize(Size(200, 100));
    EXPECT_EQ(child->getPosition(), Vec2(100, 20));
    expectPointNear(child->convertToWorldSpace(Vec2()), Vec2(100, 20), "drawn there");
    // With a parent present, the new value takes effect at once, without waiting for a resize: (1,
    // 1) is the corner opposite the origin, (200, 100).
    child->setPositionNormalized(Vec2(1, 1));
    EXPECT_EQ(child->getPosition(), Vec2(200, 100));
    child->setPosition(Vec2(1, 2));  // a plain position ends the following
    parent->setContentSize(Size(10, 10));
    EXPECT_EQ(child->getPosition(), Vec2(1, 2));
    parent->release();
}

TEST(NodeSurface, ConversionsAroundTheAnchorAndFromTouches) {
    Node* parent = held(Node::create());
    parent->setPosition(Vec2(100, 100));
    Node* n = Node::create();
    parent->addChild(n);
    n->setContentSize(Size(20, 10));
    n->setAnchorPoint(Vec2(0.5f, 0.5f));
    n->setPosition(Vec2(10, 20));  // anchor at world (110, 120), origin at (100, 115)
    expectPointNear(n->convertToWorldSpace(Vec2()), Vec2(100, 115), "origin");
    expectPointNear(n->convertToWorldSpaceAR(Vec2()), Vec2(110, 120), "anchor");
    // The origin lies at (100, 115), so world (110, 120) is (10, 5) in node space. That is the
    // anchor itself, which is why the version measured from the anchor gives (0, 0).
    expectPointNear(n->convertToNodeSpace(Vec2(110, 120)), Vec2(10, 5), "node space");
    expectPointNear(n->convertToNodeSpaceAR(Vec2(110, 120)), Vec2(0, 0), "anchor space");
    Touch touch;
    // The touch is given two points, and the conversions use the last one: (112, 121) less the
    // origin (100, 115) is (12, 6), and less the anchor's (10, 5) it is (2, 1).
    touch.setTouchInfo(1, Vec2(0, 0), Vec2(112, 121));
    expectPointNear(n->convertTouchToNodeSpace(&touch), Vec2(12, 6), "touch");
    expectPointNear(n->convertTouchToNodeSpaceAR(&touch), Vec2(2, 1), "touch from the anchor");
    expectPointNear(n->convertTouchToNodeSpace(nullptr), n->convertToNodeSpace(Vec2()), "no touch: the origin");
    parent->release();
}

TEST(NodeSurface, ChildOrderArrivalReorderAndReparenting) {
    Node* root = held(Node::create());
    Node* a = Node::create();
    Node* b = Node::create();
    Node* c = Node::create();
    root->addChild(a);
    root->addChild(b);
    root->addChild(c);
    using Order = std::vector<Node*>;
    EXPECT_EQ(root->getChildren(), (Order{a, b, c}));
    a->updateOrderOfArrival();  // last among equals
    EXPECT_EQ(root->getChildren(), (Order{b, c, a}));
    // c moves in front because -1 sorts below 0. b and a share z-order 0 and keep the order of
    // arrival that the update above gave them.
    root->reorderChild(c, -1);
    EXPECT_EQ(root->getChildren(), (Order{c, b, a}));
    EXPECT_EQ(c->getLocalZOrder(), -1);
    b->_setLocalZOrder(9);  // stored only: the order stays until something re-sorts
    EXPECT_EQ(b->getLocalZOrder(), 9);
    EXPECT_EQ(root->getChildren(), (Order{c, b, a}));
    // The update makes the root sort again, and that sort also picks up the 9 stored for b: c at
    // -1, a at 0, b at 9.
    a->updateOrderOfArrival();
    EXPECT_EQ(root->getChildren(), (Order{c, a, b}));
    root->reorderChild(nullptr, 3);  // nothing to do
    Node* stranger = held(Node::create());
    root->reorderChild(stranger, 3);  // not a child: nothing
    EXPECT_EQ(stranger->getLocalZOrder(), 0);

    // setParent moves the node with its tag, name and z-order, no cleanup.
    Node* other = held(Node::create());
    b->setTag(7);
    b->setName("b");
    b->setParent(other);
    EXPECT_EQ(b->getParent(), other);
    EXPECT_EQ(root->getChildrenCount(), 2);
    EXPECT_EQ(other->getChildByTag(7), b);
    EXPECT_EQ(other->getChildByName("b"), b);
    EXPECT_EQ(b->getLocalZOrder(), 9);
    b->setParent(nullptr);  // nothing to do
    EXPECT_EQ(b->getParent(), other);
    // b is already under other, so accepting this would close a loop of parents in which a
    // recursive walk has no end. The same reason rules out a node as its own parent below.
    other->setParent(b);  // its own descendant: refused
    EXPECT_EQ(other->getParent(), nullptr);
    stranger->setParent(stranger);
    EXPECT_EQ(stranger->getParent(), nullptr);
    other->release();
    stranger->release();
    root->release();
}

TEST(NodeSurface, ComponentsUserObjectDescriptionAndLiveObjects) {
    Node* n = held(Node::create());
    NamedComponent* one = NamedComponent::make("one");
    NamedComponent* two = NamedComponent::make("two");
    ASSERT_TRUE(n->addComponent(one));
    ASSERT_TRUE(n->addComponent(two));
    EXPECT_FALSE(n->removeComponent(static_cast<Component*>(nullptr)));
    // Removal goes by the component itself and not by its name. This one shares the name "one",
    // yet removing it must fail and leave the attached one in place.
    NamedComponent* foreign = NamedComponent::make("one");  // same name, not attached
    EXPECT_FALSE(n->removeComponent(foreign));
    EXPECT_EQ(n->getComponent("one"), one);
    EXPECT_TRUE(n->removeComponent(one));
    EXPECT_EQ(one->getOwner(), nullptr);
    EXPECT_EQ(n->getComponent("one"), nullptr);
    n->removeAllComponents();
    EXPECT_EQ(n->getComponent("two"), nullptr);
    EXPECT_EQ(two->getOwner(), nullptr);

    Node* object = held(Node::create());
    const unsigned before = object->getReferenceCount();
    n->setUserObject(object);
    EXPECT_EQ(n->getUserObject(), object);
    EXPECT_EQ(object->getReferenceCount(), before + 1);
    n->setUserObject(nullptr);  // clears and lets go
    EXPECT_EQ(object->getReferenceCount(), before);
    // Set again so that the node holds a reference when it is destroyed, which is what the last
    // part of the test measures.
    n->setUserObject(object);

    n->setTag(7);
    EXPECT_EQ(n->getDescription(), "<Node | Tag = 7>");
    n->setName("hero");
    EXPECT_EQ(n->getDescription(), "<Node | Tag = 7 | Name = hero>");

    // Drops the references the pool still has. Without this, n->release() would leave the node
    // alive and the counts after it would not move.
    PoolManager::getInstance()->getCurrentPool()->clear();
    const unsigned live = Ref::getTotalRefCount();
    const unsigned objectRefs = object->getReferenceCount();
    n->release();  // the node goes and lets its user object go
    EXPECT_EQ(Ref::getTotalRefCount(), live - 1);
    EXPECT_EQ(object->getReferenceCount(), objectRefs - 1);
    object->release();
    EXPECT_EQ(Ref::getTotalRefCount(), live - 2);
    EXPECT_EQ(Ref::getTotalUICount(), Ref::__globalUICount.load());
}

TEST(NodeSurface, ColourCascadesLikeOpacity) {
    Node* parent = held(Node::create());
    LayerColor* child = LayerColor::create(Color4B(255, 255, 255, 255), 10, 10);
    parent->addChild(child);
    parent->setColor(Color3B(128, 255, 0));
    EXPECT_EQ(child->getDisplayedColor(), Color3B::WHITE);  // no cascade yet
    EXPECT_FALSE(parent->isCascadeColorEnabled());
    parent->setCascadeColorEnabled(true);
    EXPECT_EQ(child->getDisplayedColor(), Color3B(128, 255, 0));
    child->setColor(Color3B(255, 128, 255));
    // Each channel is multiplied and divided by 255: red 255 * 128 / 255 = 128, green 128 * 255 /
    // 255 = 128, and blue 255 * 0 / 255 = 0. The child's own colour stays as it was set.
    EXPECT_EQ(child->getDisplayedColor(), Color3B(128, 128, 0));
    EXPECT_EQ(child->getColor(), Color3B(255, 128, 255));

    RecordingRenderer r;
    r.beginFrame(Size(100, 100), Rect(0, 0, 100, 100));
    parent->visit(&r, AffineTransform::IDENTITY);
    ASSERT_EQ(r.getQuads().size(), 1u);
    EXPECT_EQ(r.getQuads()[0].color, Color4B(128, 128, 0, 255));

    // The colour handed down is applied to the child's own colour, not to the one displayed
    // before. Blue shows it: the own 255 stays 255, whereas the earlier displayed 0 would have
    // stayed 0.
    child->updateDisplayedColor(Color3B(0, 255, 255));  // what a parent hands down
    EXPECT_EQ(child->getDisplayedColor(), Color3B(0, 128, 255));
    parent->setCascadeColorEnabled(false);
    EXPECT_EQ(child->getDisplayedColor(), Color3B(255, 128, 255));
    EXPECT_FALSE(parent->isOpacityModifyRGB());
    parent->setOpacityModifyRGB(true);  // a plain node has no premultiplied colour
    EXPECT_FALSE(parent->isOpacityModifyRGB());
    parent->release();
}

TEST(NodeSurface, ShaderProgramAndItsState) {
    Node* n = held(Node::create());
    EXPECT_EQ(n->getGLProgram(), nullptr);
    EXPECT_EQ(n->getGLProgramState(), nullptr);
    auto* program = new GLProgram();
    // Setting a bare program must also give the node a state wrapping that program, as the next
    // checks show.
    n->setGLProgram(program);
    EXPECT_EQ(n->getGLProgram(), program);
    ASSERT_NE(n->getGLProgramState(), nullptr);
    EXPECT_EQ(n->getGLProgramState()->getGLProgram(), program);
    n->setGLProgram(nullptr);  // nothing to do
    EXPECT_EQ(n->getGLProgram(), program);
    auto* other = new GLProgram();
    GLProgramState* state = GLProgramState::create(other);
    // The state brings its own program along, so getGLProgram must now answer with other, although
    // setGLProgram was not called for it.
    n->setGLProgramState(state);
    EXPECT_EQ(n->getGLProgramState(), state);
    EXPECT_EQ(n->getGLProgram(), other);
    n->setGLProgramState(nullptr);
    EXPECT_EQ(n->getGLProgramState(), state);
    EXPECT_EQ(GLProgramState::create(nullptr), nullptr);
    n->release();
    // program and other came from new, so the test owns a reference to each and gives it back once
    // the node is gone.
    program->release();
    other->release();
}

TEST_F(NodeSurfaceTest, SceneAttachedCountAndTransitionCallbacks) {
    Node* outside = held(Node::create());
    EXPECT_EQ(outside->getScene(), nullptr);
    Node* kid = Node::create();
    outside->addChild(kid);
    EXPECT_EQ(kid->getScene(), nullptr);
    // The count is shared by the process, so the checks work with differences: the scene adds one,
    // and outside with its kid adds two more. Before they are attached, those two do not count.
    const int attachedBefore = Node::getAttachedNodeCount();
    Scene* scene = runScene();
    EXPECT_EQ(scene->getScene(), scene);
    EXPECT_EQ(Node::getAttachedNodeCount(), attachedBefore + 1);

    std::vector<std::string> calls;
    outside->setonEnterTransitionDidFinishCallback([&] { calls.push_back(kid->isRunning() ? "finish" : "?"); });
    outside->setonExitTransitionDidStartCallback([&] { calls.push_back(kid->isRunning() ? "start" : "?"); });
    outside->setOnEnterCallback([&] { calls.push_back("enter"); });
    outside->setOnExitCallback([&] { calls.push_back("exit"); });
    // The scene is already up, so both the enter and the transition-finished callback fire inside
    // this call. The removal mirrors it, with the transition-started callback ahead of the exit. A
    // "?" in the list would mean the kid was not running at that moment.
    scene->addChild(outside);
    EXPECT_EQ(kid->getScene(), scene);
    EXPECT_EQ(Node::getAttachedNodeCount(), attachedBefore + 3);
    scene->removeChild(outside, false);
    EXPECT_EQ(calls, (std::vector<std::string>{"enter", "finish", "start", "exit"}));
    EXPECT_EQ(Node::getAttachedNodeCount(), attachedBefore + 1);
    outside->setonEnterTransitionDidFinishCallback(nullptr);
    outside->setonExitTransitionDidStartCallback(nullptr);
    scene->addChild(outside);
    scene->removeChild(outside, false);
    // The four calls of the first round plus one enter and one exit. The two transition callbacks
    // were cleared and add nothing.
    EXPECT_EQ(calls.size(), 6u);
    outside->release();
}

TEST_F(NodeSurfaceTest, PauseHoldsSchedulesActionsAndListeners) {
    Scene* scene = runScene();
    Node* n = Node::create();
    n->setContentSize(Size(10, 10));
    scene->addChild(n);
    int ticks = 0;
    n->schedule([&](float) { ++ticks; }, "tick");
    n->runAction(MoveBy::create(1.0f, Vec2(10, 0)));
    int touches = 0;
    auto* listener = EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [&](Touch*, Event*) {
        ++touches;
        // Returning false declines the touch, so the listener keeps no claim on it and the same
        // Touch object can begin again in the later dispatches.
        return false;
    };
    n->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, n);
    Touch t;
    t.setTouchInfo(0, Vec2(1, 1), Vec2(1, 1));

    Director::getInstance()->mainLoop(0.1f);  // an action's first step starts it
    Director::getInstance()->mainLoop(0.1f);
    n->getEventDispatcher()->dispatchTouchEvent(EventTouch::EventCode::BEGAN, &t);
    EXPECT_EQ(ticks, 2);
    EXPECT_EQ(touches, 1);
    // Remembered to show that the paused action keeps its place and later moves on from there.
    const float x = n->getPositionX();
    EXPECT_GT(x, 0.0f);

    n->pause();
    Director::getInstance()->mainLoop(0.1f);
    n->getEventDispatcher()->dispatchTouchEvent(EventTouch::EventCode::BEGAN, &t);
    EXPECT_EQ(ticks, 2);
    EXPECT_EQ(touches, 1);
    EXPECT_FLOAT_EQ(n->getPositionX(), x);

    n->resume();
    Director::getInstance()->mainLoop(0.1f);
    n->getEventDispatcher()->dispatchTouchEvent(EventTouch::EventCode::BEGAN, &t);
    // One frame after the resume adds one tick, from 2 to 3. The frame that passed during the
    // pause is not made up for.
    EXPECT_EQ(ticks, 3);
    EXPECT_EQ(touches, 2);
    EXPECT_GT(n->getPositionX(), x);
}

TEST_F(NodeSurfaceTest, ActionsByTagAndFlags) {
    Scene* scene = runScene();
    Node* n = Node::create();
    scene->addChild(n);
    struct Run {
        int tag;
        unsigned flags;
    };
    // Tags and flags overlap on purpose of the counts: two actions carry tag 1 and two carry flag
    // 0x2, with the second in both groups. Stopping flag 0x2 leaves the first and the fourth, so
    // stopping tag 1 afterwards finds just the first, and tag 3 remains.
    const Run runs[] = {{1, 0x1}, {1, 0x2}, {2, 0x2}, {3, 0x4}};
    for (const Run& r : runs) {
        // No frame runs after this in the test, so an action can leave the count only through the
        // stop calls.
        MoveBy* move = MoveBy::create(5.0f, Vec2(1, 0));
        move->setTag(r.tag);
        move->setFlags(r.flags);
        n->runAction(move);
    }
    EXPECT_EQ(n->getNumberOfRunningActions(), 4);
    EXPECT_EQ(n->getNumberOfRunningActionsByTag(1), 2);
    EXPECT_EQ(n->getNumberOfRunningActionsByTag(9), 0);
    n->stopActionsByFlags(0);  // no bits: nothing
    EXPECT_EQ(n->getNumberOfRunningActions(), 4);
    n->stopActionsByFlags(0x2);  // the second and third
    EXPECT_EQ(n->getNumberOfRunningActions(), 2);
    EXPECT_EQ(n->getNumberOfRunningActionsByTag(2), 0);
    n->stopAllActionsByTag(1);
    EXPECT_EQ(n->getNumberOfRunningActions(), 1);
    EXPECT_NE(n->getActionByTag(3), nullptr);
    n->stopAction(nullptr);  // nothing to do
    EXPECT_EQ(n->getNumberOfRunningActions(), 1);
}

TEST_F(NodeSurfaceTest, OwnSchedulerActionManagerAndDispatcher) {
    Scene* scene = runScene();
    Node* n = Node::create();
    scene->addChild(n);
    Scheduler* director = Director::getInstance()->getScheduler();
    EXPECT_EQ(n->getScheduler(), director);
    EXPECT_EQ(n->getActionManager(), Director::getInstance()->getActionManager());
    EXPECT_EQ(n->getEventDispatcher(), Director::getInstance()->getEventDispatcher());

    int ticks = 0;
    n->schedule([&](float) { ++ticks; }, "tick");
    auto* own = new Scheduler();
    n->setScheduler(own);  // takes over with nothing scheduled
    EXPECT_EQ(n->getScheduler(), own);
    EXPECT_FALSE(director->isScheduled("tick", n));
    // The schedule made before the switch was dropped and not carried over, so the tick has to be
    // set up again on the new scheduler.
    n->schedule([&](float) { ++ticks; }, "tick");
    Director::getInstance()->mainLoop(0.1f);
    EXPECT_EQ(ticks, 0);  // the Director does not drive it
    own->update(0.1f);
    EXPECT_EQ(ticks, 1);
    n->setScheduler(nullptr);  // nothing to do
    EXPECT_EQ(n->getScheduler(), own);

    n->runAction(MoveBy::create(1.0f, Vec2(10, 0)));
    auto* actions = new ActionManager();
    n->setActionManager(actions);  // the old one's actions stop
    EXPECT_EQ(Director::getInstance()->getActionManager()->getNumberOfRunningActionsInTarget(n), 0);
    n->runAction(MoveBy::create(1.0f, Vec2(10, 0)));
    EXPECT_EQ(actions->getNumberOfRunningActionsInTarget(n), 1);
    EXPECT_EQ(n->getNumberOfRunningActions(), 1);
    actions->update(0.5f);  // the first step starts it
    // The action covers 10 in one second. The first half second only starts it, and this one
    // brings it half way, to 10 * 0.5 = 5.
    actions->update(0.5f);
    EXPECT_NEAR(n->getPositionX(), 5.0f, 1e-4);
    n->setActionManager(nullptr);
    EXPECT_EQ(n->getActionManager(), actions);

    auto* dispatcher = new EventDispatcher();
    auto* listener = EventListenerTouchOneByOne::create();
    n->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, n);
    // Counted after the node's listener was added, and compared as a difference because the
    // dispatcher may hold others.
    const size_t listeners = Director::getInstance()->getEventDispatcher()->getListenerCount();
    n->setEventDispatcher(dispatcher);  // the node's listeners leave the old one
    EXPECT_EQ(Director::getInstance()->getEventDispatcher()->getListenerCount(), listeners - 1);
    EXPECT_EQ(n->getEventDispatcher(), dispatcher);
    n->setEventDispatcher(nullptr);
    EXPECT_EQ(n->getEventDispatcher(), dispatcher);
    n->removeFromParent();
    Director::getInstance()->mainLoop(0.0f);  // the node goes and lets the three go
    // Balances the three uses of new above. The node took its own references when the objects were
    // set and gave them back when it went.
    own->release();
    actions->release();
    dispatcher->release();
}

TEST_F(NodeSurfaceTest, ArgumentlessDrawAndVisitUseTheDirectorsRenderer) {
    RecordingRenderer* r = Director::getInstance()->getRecordingRenderer();
    ASSERT_NE(r, nullptr);
    Node* parent = held(Node::create());
    parent->setPosition(Vec2(50, 0));
    LayerColor* layer = LayerColor::create(Color4B(255, 0, 0, 255), 10, 10);
    layer->setPosition(Vec2(5, 5));
    parent->addChild(layer);
    layer->addChild(LayerColor::create(Color4B(0, 255, 0, 255), 2, 2));
    r->beginFrame(Size(100, 100), Rect(0, 0, 100, 100));
    // In C++, a class that overrides one form of draw or visit hides the base's other forms from
    // calls through its own type. Through a Node pointer the forms without arguments are found
    // either way.
    Node* asNode = layer;  // scripts reach the forms through the node
    asNode->draw();  // the node alone, where it stands in the world
    ASSERT_EQ(r->getQuads().size(), 1u);
    // The parent stands at 50 and the layer at 5 within it, so the quad starts at x = 55. There is
    // one quad because draw() leaves out the green child, which visit() below includes.
    EXPECT_EQ(r->getQuads()[0].bounds(), Rect(55, 5, 10, 10));
    // Starting a frame drops what was recorded before, so the quad counts and indices begin at
    // zero again.
    r->beginFrame(Size(100, 100), Rect(0, 0, 100, 100));
    asNode->visit();  // the subtree
    ASSERT_EQ(r->getQuads().size(), 2u);
    EXPECT_EQ(r->getQuads()[1].bounds(), Rect(55, 5, 2, 2));
    r->beginFrame(Size(100, 100), Rect(0, 0, 100, 100));
    Mat4 shift;
    shift.m[12] = 20;
    // The matrix given here takes the place of the parent's world transform. The layer lands at 20
    // + 5 = 25, and the real parent's 50 does not enter.
    asNode->visit(r, shift, 0);
    asNode->draw(nullptr, shift, 0);  // no renderer: nothing
    asNode->visit(nullptr, shift, 0);
    ASSERT_EQ(r->getQuads().size(), 2u);
    EXPECT_EQ(r->getQuads()[0].bounds(), Rect(25, 5, 10, 10));
    layer->updateTransform();  // walks the children; nothing to see for plain nodes
    parent->release();
}

TEST(NodeSurfacePixels, ThreeDTurnAndCascadedColourReachThePixels) {
    zrtest::OffscreenGL gl(64, 64);
    // Without a context nothing can be drawn, so the test reports itself as skipped and not as
    // failed.
    if (!gl.ready()) GTEST_SKIP() << "no offscreen GL context";
    Node* root = held(Node::create());
    root->setCascadeColorEnabled(true);
    root->setColor(Color3B(255, 0, 255));
    LayerColor* block = LayerColor::create(Color4B(255, 255, 255, 255), 20, 40);
    block->setPosition(Vec2(10, 10));
    // With the anchor at the lower edge the turn happens about that edge. 40 * cos 60 = 20 rows
    // remain, and they begin at y = 10 where the block stands.
    block->setAnchorPoint(Vec2(0, 0));
    root->addChild(block);
    block->setRotation3D(Vec3(60, 0, 0));  // 40 high turned by 60 about x: 20 seen, from the anchor row

    zrtest::PixelImage px = gl.renderNode(root);
    const zrtest::PixelImage::Box box = px.boundingBoxOf(Color4B(255, 0, 255, 255));
    EXPECT_EQ(box.x, 10);
    EXPECT_EQ(box.y, 10);
    EXPECT_EQ(box.width, 20);
    EXPECT_EQ(box.height, 20);
    EXPECT_EQ(px.countOf(Color4B(255, 255, 255, 255)), 0u);  // the colour cascaded

    // Through the 4x4 visit: the parent transform moves the drawing.
    Mat4 shift;
    shift.m[12] = 20;
    // The shift takes the 20 by 20 image from (10, 10) to (30, 15). It then reaches to 50 and 35,
    // still within the 64 by 64 surface, so the bounding box is not cut.
    shift.m[13] = 5;
    px = gl.render([&](Renderer* r) { root->visit(r, shift, 0); });
    const zrtest::PixelImage::Box moved = px.boundingBoxOf(Color4B(255, 0, 255, 255));
    EXPECT_EQ(moved.x, 30);
    EXPECT_EQ(moved.y, 15);
    root->release();
}
