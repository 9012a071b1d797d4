/*
 * Changes from one scene to another by acting as the running scene for a while. Initialising takes
 * a reference to both scenes, entering resets the clock and starts the effect, and each update
 * adds frame time until finish hands the incoming scene to the director. Drawing is separate from
 * the clock: visit calls drawScenes, which works out positions or opacity from getProgress alone.
 * Kinds that do not override drawScenes show the outgoing scene until the end and then the
 * incoming one. The action methods only build actions; the drawing code here does not run them.
 */
#include "engine/CCTransition.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "engine/CCActionEase.h"
#include "engine/CCActionGrid.h"
#include "engine/CCActionInterval.h"
#include "engine/CCDirector.h"
#include "engine/CCLayerColor.h"

namespace cocos2d {

namespace {

// Shared ending of the create functions. A failed init gives up the creating reference and returns
// null; a good one is autoreleased, so the caller must run or retain the transition to keep it.
template <class T>
T* TransitionMade(T* transition, bool ok) {
    if (!ok) {
        transition->release();
        return nullptr;
    }
    transition->autorelease();
    return transition;
}

// Every node below `root` (itself included) passes its opacity on while the
// cross-fade draws it; the flags are put back afterwards. Each node is held
// until then, so no code run during the visit can free a node whose flag is
// put back (draw handlers run after it; layouts and rich texts still change
// trees while visited).
void TransitionCascadeAll(Node* root, std::vector<std::pair<Node*, bool>>& saved) {
    // Paired with the release in TransitionCrossFade::drawScenes; whoever fills the list must go
    // through it afterwards, or the nodes leak.
    root->retain();
    // The old flag has to be read before the next line overwrites it.
    saved.emplace_back(root, root->isCascadeOpacityEnabled());
    root->setCascadeOpacityEnabled(true);
    for (Node* child : root->getChildren()) TransitionCascadeAll(child, saved);
}

// Asked anew at each call, so a running effect follows a change of the window size.
Size TransitionWindow() { return Director::getInstance()->getWinSize(); }

}  // namespace

// ---------------------------------------------------------------- TransitionScene

TransitionScene* TransitionScene::create(float t, Scene* scene) {
    auto* transition = new TransitionScene();
    return TransitionMade(transition, transition->initWithDuration(t, scene));
}

TransitionScene::TransitionScene() = default;

TransitionScene::~TransitionScene() {
    CC_SAFE_RELEASE(_inScene);
    CC_SAFE_RELEASE(_outScene);
}

// The scene checks come before Scene::init and before any retain, so a refused scene leaves both
// scene members as they were.
bool TransitionScene::initWithDuration(float t, Scene* scene) {
    Director* director = Director::getInstance();
    // Without an incoming scene there is nothing to change to; the running
    // scene cannot be its own successor.
    if (scene == nullptr || scene == director->getRunningScene() || scene == this || !Scene::init()) return false;
    // NaN, infinite, zero and negative times all become 0, which makes the progress 1 at once and
    // ends the transition at its first update.
    _duration = std::isfinite(t) && t > 0.0f ? t : 0.0f;
    // The new scene is retained before the old one is released, so initialising again with the
    // same scene cannot free it in between.
    CC_SAFE_RETAIN(scene);
    CC_SAFE_RELEASE(_inScene);
    _inScene = scene;
    Scene* out = director->getRunningScene();
    // With no running scene, as when a transition is the first thing shown, an empty scene serves
    // as the outgoing one.
    if (out == nullptr) out = Scene::create();
    CC_SAFE_RETAIN(out);
    CC_SAFE_RELEASE(_outScene);
    _outScene = out;
    // Called when both scenes are set, but before subclasses store their own parameters such as
    // orientation or colour, so an override must not count on those.
    sceneOrder();
    return true;
}

// Runs from 0 to 1: 0.5 s into a 2 s transition gives 0.25. The duration test also keeps the
// division away from zero.
float TransitionScene::getProgress() const {
    if (_finished || _duration <= 0.0f) return 1.0f;
    return std::min(1.0f, _elapsed / _duration);
}

void TransitionScene::onEnter() {
    Scene::onEnter();
    _elapsed = 0.0f;
    _finished = false;
    if (_inScene != nullptr) _inScene->setVisible(true);
    if (_outScene != nullptr) _outScene->setVisible(true);
    // The effect sets its starting state before updates begin, so the first frame drawn already
    // has it.
    startEffect();
    scheduleUpdate();
}

void TransitionScene::onExit() {
    // finish unschedules as well; this covers a transition that leaves the stage before its time
    // is up.
    unscheduleUpdate();
    Scene::onExit();
}

void TransitionScene::update(float dt) {
    if (_finished) return;
    // A bad frame time adds nothing, yet the end test below still runs, which is how a transition
    // of zero length finishes.
    if (std::isfinite(dt) && dt > 0.0f) _elapsed += dt;
    if (_elapsed >= _duration) finish();
}

void TransitionScene::hideOutShowIn() {
    if (_inScene != nullptr) _inScene->setVisible(true);
    if (_outScene != nullptr) _outScene->setVisible(false);
}

void TransitionScene::finish() {
    if (_finished) return;
    // Set before the scene is replaced, so a repeated call from there returns at once, and
    // getProgress reports 1 from here on.
    _finished = true;
    unscheduleUpdate();
    // The scenes leave the effect as they were before it.
    if (_inScene != nullptr) {
        _inScene->setPosition(Vec2::ZERO);
        _inScene->setOpacity(255);
    }
    if (_outScene != nullptr) {
        _outScene->setPosition(Vec2::ZERO);
        _outScene->setVisible(true);
    }
    hideOutShowIn();
    Director* director = Director::getInstance();
    // Only the scene still running may replace itself. If other code has already changed the
    // scene, the incoming one must not push that aside.
    if (_inScene != nullptr && director->getRunningScene() == this) director->replaceScene(_inScene);
}

// Draws through drawScenes instead of walking children. The parent transform is passed on as it
// is, so a position or scale set on the transition itself has no effect.
void TransitionScene::visit(Renderer* renderer, const AffineTransform& parentTransform) {
    if (!isVisible() || renderer == nullptr) return;
    drawScenes(renderer, parentTransform);
}

void TransitionScene::drawScenes(Renderer* renderer, const AffineTransform& transform) {
    // Kinds without a drawn effect show the outgoing scene, then the incoming one.
    Scene* shown = getProgress() >= 1.0f ? _inScene : _outScene;
    if (shown != nullptr) visitHeld(shown, renderer, transform);
}

// ---------------------------------------------------------------- oriented

TransitionSceneOriented* TransitionSceneOriented::create(float t, Scene* scene, Orientation orientation) {
    auto* transition = new TransitionSceneOriented();
    return TransitionMade(transition, transition->initWithDuration(t, scene, orientation));
}

bool TransitionSceneOriented::initWithDuration(float t, Scene* scene, Orientation orientation) {
    if (!TransitionScene::initWithDuration(t, scene)) return false;
    _orientation = orientation;
    return true;
}

// Defines a create function for a kind with no extra parameters; the class must declare it with
// the same signature.
#define ZR_TRANSITION_PLAIN_CREATE(NAME)                                         \
    NAME* NAME::create(float t, Scene* scene) {                                  \
        auto* transition = new NAME();                                           \
        return TransitionMade(transition, transition->initWithDuration(t, scene)); \
    }
// Defines two overloads, the shorter one falling back to RIGHT_OVER.
#define ZR_TRANSITION_ORIENTED_CREATE(NAME)                                                     \
    NAME* NAME::create(float t, Scene* scene, Orientation o) {                                  \
        auto* transition = new NAME();                                                          \
        return TransitionMade(transition, transition->initWithDuration(t, scene, o));           \
    }                                                                                           \
    NAME* NAME::create(float t, Scene* scene) {                                                 \
        return NAME::create(t, scene, Orientation::RIGHT_OVER);                                 \
    }

// These lines supply creation only; how a kind looks comes from the methods it overrides.
ZR_TRANSITION_PLAIN_CREATE(TransitionRotoZoom)
ZR_TRANSITION_PLAIN_CREATE(TransitionJumpZoom)
ZR_TRANSITION_ORIENTED_CREATE(TransitionFlipX)
ZR_TRANSITION_ORIENTED_CREATE(TransitionFlipY)
ZR_TRANSITION_ORIENTED_CREATE(TransitionFlipAngular)
ZR_TRANSITION_ORIENTED_CREATE(TransitionZoomFlipX)
ZR_TRANSITION_ORIENTED_CREATE(TransitionZoomFlipY)
ZR_TRANSITION_ORIENTED_CREATE(TransitionZoomFlipAngular)
ZR_TRANSITION_PLAIN_CREATE(TransitionShrinkGrow)
ZR_TRANSITION_PLAIN_CREATE(TransitionTurnOffTiles)
ZR_TRANSITION_PLAIN_CREATE(TransitionSplitCols)
ZR_TRANSITION_PLAIN_CREATE(TransitionSplitRows)
ZR_TRANSITION_PLAIN_CREATE(TransitionFadeTR)
ZR_TRANSITION_PLAIN_CREATE(TransitionFadeBL)
ZR_TRANSITION_PLAIN_CREATE(TransitionFadeUp)
ZR_TRANSITION_PLAIN_CREATE(TransitionFadeDown)
ZR_TRANSITION_PLAIN_CREATE(TransitionProgress)
ZR_TRANSITION_PLAIN_CREATE(TransitionProgressRadialCCW)
ZR_TRANSITION_PLAIN_CREATE(TransitionProgressRadialCW)
ZR_TRANSITION_PLAIN_CREATE(TransitionProgressHorizontal)
ZR_TRANSITION_PLAIN_CREATE(TransitionProgressVertical)
ZR_TRANSITION_PLAIN_CREATE(TransitionProgressInOut)
ZR_TRANSITION_PLAIN_CREATE(TransitionProgressOutIn)
ZR_TRANSITION_PLAIN_CREATE(TransitionMoveInL)
ZR_TRANSITION_PLAIN_CREATE(TransitionMoveInR)
ZR_TRANSITION_PLAIN_CREATE(TransitionMoveInT)
ZR_TRANSITION_PLAIN_CREATE(TransitionMoveInB)
ZR_TRANSITION_PLAIN_CREATE(TransitionSlideInL)
ZR_TRANSITION_PLAIN_CREATE(TransitionSlideInR)
ZR_TRANSITION_PLAIN_CREATE(TransitionSlideInT)
ZR_TRANSITION_PLAIN_CREATE(TransitionSlideInB)
ZR_TRANSITION_PLAIN_CREATE(TransitionCrossFade)
#undef ZR_TRANSITION_PLAIN_CREATE
#undef ZR_TRANSITION_ORIENTED_CREATE

// ---------------------------------------------------------------- moving in

Vec2 TransitionMoveInL::startPosition() const { return Vec2(-TransitionWindow().width, 0.0f); }
// The incoming scene starts one whole window away on the side it enters from, with y up: in a 960
// x 640 window R starts at (960, 0), T at (0, 640) and B at (0, -640).
Vec2 TransitionMoveInR::startPosition() const { return Vec2(TransitionWindow().width, 0.0f); }
Vec2 TransitionMoveInT::startPosition() const { return Vec2(0.0f, TransitionWindow().height); }
Vec2 TransitionMoveInB::startPosition() const { return Vec2(0.0f, -TransitionWindow().height); }

// Moves by the opposite of the start offset and so ends at the origin: from (-960, 0) the move is
// (960, 0).
ActionInterval* TransitionMoveInL::action() {
    const Vec2 start = startPosition();
    return MoveBy::create(_duration, Vec2(-start.x, -start.y));
}

void TransitionMoveInL::startEffect() {
    if (_inScene != nullptr) _inScene->setPosition(startPosition());
}

void TransitionMoveInL::drawScenes(Renderer* renderer, const AffineTransform& transform) {
    const float t = getProgress();
    // Drawn first so that the incoming scene covers it, and skipped once the progress is 1, when
    // it is fully covered.
    if (_outScene != nullptr && t < 1.0f) visitHeld(_outScene, renderer, transform);
    if (_inScene == nullptr) return;
    const Vec2 start = startPosition();
    // The offset shrinks evenly with progress: entering from the left of a 960 wide window, x is
    // -720 at 0.25 and 0 at 1.
    _inScene->setPosition(Vec2(start.x * (1.0f - t), start.y * (1.0f - t)));
    visitHeld(_inScene, renderer, transform);
}

Vec2 TransitionSlideInL::startPosition() const { return Vec2(-TransitionWindow().width, 0.0f); }
Vec2 TransitionSlideInR::startPosition() const { return Vec2(TransitionWindow().width, 0.0f); }
Vec2 TransitionSlideInT::startPosition() const { return Vec2(0.0f, TransitionWindow().height); }
Vec2 TransitionSlideInB::startPosition() const { return Vec2(0.0f, -TransitionWindow().height); }

ActionInterval* TransitionSlideInL::action() {
    const Vec2 start = startPosition();
    return MoveBy::create(_duration, Vec2(-start.x, -start.y));
}

void TransitionSlideInL::startEffect() {
    if (_inScene != nullptr) _inScene->setPosition(startPosition());
}

void TransitionSlideInL::drawScenes(Renderer* renderer, const AffineTransform& transform) {
    const float t = getProgress();
    const Vec2 start = startPosition();
    if (_outScene != nullptr && t < 1.0f) {
        // The outgoing scene is pushed away at the same pace. With a width of 960 and progress
        // 0.25, a slide from the left puts it at x 240 and the incoming one at -720, so their
        // edges meet at 240.
        _outScene->setPosition(Vec2(-start.x * t, -start.y * t));
        visitHeld(_outScene, renderer, transform);
    }
    if (_inScene == nullptr) return;
    _inScene->setPosition(Vec2(start.x * (1.0f - t), start.y * (1.0f - t)));
    visitHeld(_inScene, renderer, transform);
}

// ---------------------------------------------------------------- eased actions

ActionInterval* TransitionMoveInL::easeActionWithAction(ActionInterval* action) {
    // Wraps the given action so that it starts fast and slows down. drawScenes moves the scene
    // linearly and does not use this.
    return EaseOut::create(action, 2.0f);
}
ActionInterval* TransitionSlideInL::easeActionWithAction(ActionInterval* action) {
    return EaseOut::create(action, 2.0f);
}
ActionInterval* TransitionShrinkGrow::easeActionWithAction(ActionInterval* action) {
    return EaseOut::create(action, 2.0f);
}
// Returned unwrapped, so this kind keeps an even pace.
ActionInterval* TransitionTurnOffTiles::easeActionWithAction(ActionInterval* action) { return action; }

// The split takes half of the transition, 0.5 s of a 1 s one, and uses 3 columns or, below, 3
// rows.
ActionInterval* TransitionSplitCols::action() { return SplitCols::create(_duration / 2.0f, 3); }
ActionInterval* TransitionSplitRows::action() { return SplitRows::create(_duration / 2.0f, 3); }
ActionInterval* TransitionSplitCols::easeActionWithAction(ActionInterval* action) {
    return EaseInOut::create(action, 3.0f);
}

// The size counts grid cells and is not a length on screen. Unlike the splits, these actions last
// the whole duration.
ActionInterval* TransitionFadeTR::actionWithSize(const Size& size) { return FadeOutTRTiles::create(_duration, size); }
ActionInterval* TransitionFadeBL::actionWithSize(const Size& size) { return FadeOutBLTiles::create(_duration, size); }
ActionInterval* TransitionFadeUp::actionWithSize(const Size& size) { return FadeOutUpTiles::create(_duration, size); }
ActionInterval* TransitionFadeDown::actionWithSize(const Size& size) {
    return FadeOutDownTiles::create(_duration, size);
}
ActionInterval* TransitionFadeTR::easeActionWithAction(ActionInterval* action) { return action; }

// Grid effects deform nothing here, so a backward turn is the same action.
ActionInterval* TransitionPageTurn::actionWithSize(const Size& size) { return PageTurn3D::create(_duration, size); }

// ---------------------------------------------------------------- fade

TransitionFade* TransitionFade::create(float t, Scene* scene, const Color3B& color) {
    auto* transition = new TransitionFade();
    return TransitionMade(transition, transition->initWithDuration(t, scene, color));
}

TransitionFade* TransitionFade::create(float t, Scene* scene) { return create(t, scene, Color3B::BLACK); }

// The colour is stored only after the base init succeeds, so a refused scene leaves it unchanged.
bool TransitionFade::initWithDuration(float t, Scene* scene, const Color3B& color) {
    if (!TransitionScene::initWithDuration(t, scene)) return false;
    _color = color;
    return true;
}

bool TransitionFade::initWithDuration(float t, Scene* scene) { return initWithDuration(t, scene, Color3B::BLACK); }

void TransitionFade::drawScenes(Renderer* renderer, const AffineTransform& transform) {
    const float t = getProgress();
    // The scenes are swapped at 0.5, exactly when the cover reaches full strength, so the cut is
    // hidden. At 0.25 and at 0.75 the cover is 0.5, which rounds to opacity 128.
    Scene* shown = t < 0.5f ? _outScene : _inScene;
    if (shown != nullptr) visitHeld(shown, renderer, transform);
    // The colour covers the outgoing scene more and more, then uncovers the incoming one.
    const float cover = t < 0.5f ? t * 2.0f : (1.0f - t) * 2.0f;
    const Size win = TransitionWindow();
    // A new layer is made for each frame and joins no parent; create returns it autoreleased, so
    // nothing is released here.
    LayerColor* layer = LayerColor::create(Color4B(_color.r, _color.g, _color.b, 255), win.width, win.height);
    layer->setOpacity(static_cast<uint8_t>(std::lround(std::clamp(cover, 0.0f, 1.0f) * 255.0f)));
    visitHeld(layer, renderer, transform);
}

// ---------------------------------------------------------------- cross-fade

void TransitionCrossFade::drawScenes(Renderer* renderer, const AffineTransform& transform) {
    const float t = getProgress();
    // The outgoing scene stays at full opacity underneath and only the incoming one is blended
    // over it. Fading both would let the background show through halfway.
    if (_outScene != nullptr && t < 1.0f) visitHeld(_outScene, renderer, transform);
    if (_inScene == nullptr) return;
    std::vector<std::pair<Node*, bool>> saved;
    // Opacity set on the scene reaches its descendants only while every node in between passes it
    // on, so all flags are switched on first.
    TransitionCascadeAll(_inScene, saved);
    // At progress 0.25 this gives 63.75, rounded to 64. The clamp keeps the value within what a
    // byte can hold.
    _inScene->setOpacity(static_cast<uint8_t>(std::lround(std::clamp(t, 0.0f, 1.0f) * 255.0f)));
    visitHeld(_inScene, renderer, transform);
    // Put back while the nodes still cascade, so that full opacity reaches the ones the fade has
    // dimmed.
    _inScene->setOpacity(255);
    for (auto& [node, flag] : saved) {
        // The saved list is used, not the current children: a node that left the tree during the
        // visit gets its flag back too, and one added meanwhile is not touched.
        node->setCascadeOpacityEnabled(flag);
        node->release();
    }
}

// ---------------------------------------------------------------- page turn

TransitionPageTurn* TransitionPageTurn::create(float t, Scene* scene, bool backwards) {
    auto* transition = new TransitionPageTurn();
    return TransitionMade(transition, transition->initWithDuration(t, scene, backwards));
}

// Refuses the same scenes as the base init, in which case the direction stays unset and create
// returns null.
bool TransitionPageTurn::initWithDuration(float t, Scene* scene, bool backwards) {
    if (!TransitionScene::initWithDuration(t, scene)) return false;
    _back = backwards;
    return true;
}

}  // namespace cocos2d
