// A pointer move over a window of 500 objects: hit test of the tree, input
// record and roll-out/roll-over chain, against a bare walk over the same 500
// rectangles (topmost first) that only finds the one under the point.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/CCDirector.h"
#include "engine/CCEventDispatcher.h"
#include "engine/CCGeometry.h"
#include "engine/CCNode.h"
#include "engine/CCScene.h"
#include "fairygui/GRoot.h"
#include "fairygui/InputProcessor.h"
#include "fairygui/Window.h"

using namespace fairygui;

namespace {

constexpr int kColumns = 25;
constexpr int kRows = 20;
constexpr float kCell = 30.0f;

class BenchRoot : public GRoot {
public:
    BenchRoot() { setInstance(this); }
    ~BenchRoot() override { setInstance(nullptr); }
};

// Two points over different cells, so every move changes the roll chain.
const cocos2d::Vec2 kPoints[2] = {cocos2d::Vec2(115, 500), cocos2d::Vec2(415, 230)};

void BM_PointerMoveOver500Objects(benchmark::State& state) {
    cocos2d::Scene* scene = cocos2d::Scene::create();
    cocos2d::Director::getInstance()->runWithScene(scene);
    cocos2d::Director::getInstance()->mainLoop(0.0f);
    auto* root = new BenchRoot();
    root->attachToScene(scene, 1000);
    root->setSize(960, 640);
    Window* win = Window::create();
    win->setSize(kColumns * kCell, kRows * kCell);
    for (int r = 0; r < kRows; ++r) {
        for (int c = 0; c < kColumns; ++c) {
            GObject* obj = GObject::create();
            obj->setPosition(c * kCell, r * kCell);
            obj->setSize(kCell - 2, kCell - 2);
            win->addChild(obj);
        }
    }
    win->show();
    cocos2d::Director::getInstance()->mainLoop(0.0f);
    InputProcessor* processor = root->getInputProcessor();
    int i = 0;
    for (auto _ : state) {
        cocos2d::EventMouse move(cocos2d::EventMouse::MouseEventType::MOUSE_MOVE);
        const cocos2d::Vec2& p = kPoints[i++ & 1];
        move.setCursorPosition(p, p);
        processor->onPointerMove(&move);
        benchmark::DoNotOptimize(processor->getCurrentInput()->getTarget());
    }
    root->release();
    cocos2d::Director::destroyInstance();
}
BENCHMARK(BM_PointerMoveOver500Objects);

void BM_BareHitTestWalk500(benchmark::State& state) {
    std::vector<cocos2d::Rect> rects;
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kColumns; ++c) rects.emplace_back(c * kCell, r * kCell, kCell - 2, kCell - 2);
    int i = 0;
    for (auto _ : state) {
        const cocos2d::Vec2& p = kPoints[i++ & 1];
        // Same question in top-down coordinates: which cell is under the point.
        const cocos2d::Vec2 q(p.x, 640 - p.y);
        int found = -1;
        for (int k = static_cast<int>(rects.size()) - 1; k >= 0; --k) {
            if (rects[static_cast<size_t>(k)].containsPoint(q)) {
                found = k;
                break;
            }
        }
        benchmark::DoNotOptimize(found);
    }
}
BENCHMARK(BM_BareHitTestWalk500);

// The walk above compares the point with 500 rectangles in one space. A hit
// test of display objects must ask each one whether it is shown and bring the
// point into its own space (objects may be moved, scaled or turned each on its
// own), which is what the engine's nodes do: the same walk over 500 nodes of
// the same places under one parent, each tested with its visibility and its
// own world-to-node transform (the parent's world transform computed once).
void BM_BareNodeHitTestWalk500(benchmark::State& state) {
    cocos2d::Node* parent = cocos2d::Node::create();
    parent->retain();
    parent->setPosition(0, 640);
    std::vector<cocos2d::Node*> nodes;
    for (int r = 0; r < kRows; ++r) {
        for (int c = 0; c < kColumns; ++c) {
            cocos2d::Node* n = cocos2d::Node::create();
            n->setContentSize(cocos2d::Size(kCell - 2, kCell - 2));
            n->setPosition(c * kCell, -(r * kCell) - (kCell - 2));
            parent->addChild(n);
            nodes.push_back(n);
        }
    }
    int i = 0;
    for (auto _ : state) {
        const cocos2d::Vec2& p = kPoints[i++ & 1];
        const cocos2d::WorldTransformScope scope(parent);
        int found = -1;
        for (int k = static_cast<int>(nodes.size()) - 1; k >= 0; --k) {
            const cocos2d::Node* n = nodes[static_cast<size_t>(k)];
            if (!n->isVisible()) continue;
            const cocos2d::Vec2 local = n->convertToNodeSpace(p);
            const cocos2d::Size& size = n->getContentSize();
            if (cocos2d::Rect(0, 0, size.width, size.height).containsPoint(local)) {
                found = k;
                break;
            }
        }
        benchmark::DoNotOptimize(found);
    }
    parent->release();
}
BENCHMARK(BM_BareNodeHitTestWalk500);

}  // namespace
