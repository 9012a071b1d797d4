// Transition scenes: a scene the Director runs for a duration between the
// scene that was running when it was made (the outgoing scene) and an
// incoming scene, which then replaces it. The fade and the cross-fade draw
// their effect; the other kinds show the outgoing scene, then the incoming one
// (moving and sliding ones move the incoming scene into place), and keep the
// parameters they were made with.
//
// Neither scene is entered while the transition runs (the transition alone is
// the running scene): the outgoing scene has left, the incoming one enters
// when it replaces the transition.
#pragma once

#include "engine/CCScene.h"
#include "engine/CCTypes.h"

namespace cocos2d {

class ActionInterval;

class TransitionScene : public Scene {
public:
    // Where the effect comes from, for the oriented kinds.
    enum class Orientation { LEFT_OVER = 0, RIGHT_OVER = 1, UP_OVER = 0, DOWN_OVER = 1 };

    // Null without an incoming scene, or with the running scene as the incoming one.
    static TransitionScene* create(float t, Scene* scene);
    TransitionScene();
    ~TransitionScene() override;
    // False (nothing kept) for a null incoming scene or the running scene;
    // a negative or NaN duration counts as 0.
    virtual bool initWithDuration(float t, Scene* scene);

    // Ends the transition: the incoming scene replaces it at the next frame.
    void finish();
    // The incoming scene shown, the outgoing one hidden.
    void hideOutShowIn();
    float getDuration() const { return _duration; }
    Scene* getInScene() const { return _inScene; }
    Scene* getOutScene() const { return _outScene; }
    // 0 at the start, 1 at the end.
    float getProgress() const;
    bool isFinished() const { return _finished; }

    void onEnter() override;
    void onExit() override;
    void update(float dt) override;
    void visit(Renderer* renderer, const AffineTransform& parentTransform) override;

protected:
    // Called once when the transition starts running.
    virtual void startEffect() {}
    // Draws both scenes at the current progress: by default the outgoing
    // scene, then the incoming one over it (or the other way round).
    virtual void drawScenes(Renderer* renderer, const AffineTransform& transform);
    void sceneOrder() { _isInSceneOnTop = true; }

    Scene* _inScene = nullptr;   // retained
    Scene* _outScene = nullptr;  // retained
    float _duration = 0.0f;
    float _elapsed = 0.0f;
    bool _isInSceneOnTop = true;
    bool _finished = false;
};

// The easing interface of the transitions whose effect is an action: it
// gives the action as that transition eases it (the action itself when it
// runs uneased; null for a null action).
class TransitionEaseScene {
public:
    virtual ~TransitionEaseScene() = default;
    virtual ActionInterval* easeActionWithAction(ActionInterval* action) = 0;
};

class TransitionSceneOriented : public TransitionScene {
public:
    static TransitionSceneOriented* create(float t, Scene* scene, Orientation orientation);
    bool initWithDuration(float t, Scene* scene, Orientation orientation);
    using TransitionScene::initWithDuration;
    Orientation getOrientation() const { return _orientation; }

protected:
    Orientation _orientation = Orientation::LEFT_OVER;
};

// The kinds that show the scenes in turn (no drawn effect).
#define ZR_TRANSITION_PLAIN(NAME, BASE)                                 \
    class NAME : public BASE {                                          \
    public:                                                             \
        static NAME* create(float t, Scene* scene);                     \
    };
#define ZR_TRANSITION_ORIENTED(NAME)                                                 \
    class NAME : public TransitionSceneOriented {                                    \
    public:                                                                          \
        static NAME* create(float t, Scene* scene, Orientation o);                   \
        static NAME* create(float t, Scene* scene);                                  \
    };

ZR_TRANSITION_PLAIN(TransitionRotoZoom, TransitionScene)
ZR_TRANSITION_PLAIN(TransitionJumpZoom, TransitionScene)
ZR_TRANSITION_ORIENTED(TransitionFlipX)
ZR_TRANSITION_ORIENTED(TransitionFlipY)
ZR_TRANSITION_ORIENTED(TransitionFlipAngular)
ZR_TRANSITION_ORIENTED(TransitionZoomFlipX)
ZR_TRANSITION_ORIENTED(TransitionZoomFlipY)
ZR_TRANSITION_ORIENTED(TransitionZoomFlipAngular)

// The kinds whose action would run uneased or eased out (rate 2).
#define ZR_TRANSITION_EASED(NAME)                                             \
    class NAME : public TransitionScene, public TransitionEaseScene {         \
    public:                                                                   \
        static NAME* create(float t, Scene* scene);                           \
        ActionInterval* easeActionWithAction(ActionInterval* action) override; \
    };

// The incoming scene moves from outside (left for L) to its place, over the outgoing one.
class TransitionMoveInL : public TransitionScene, public TransitionEaseScene {
public:
    static TransitionMoveInL* create(float t, Scene* scene);
    // The incoming scene's move over the duration: from its start position to the origin.
    virtual ActionInterval* action();
    // Eased out (rate 2).
    ActionInterval* easeActionWithAction(ActionInterval* action) override;

protected:
    void startEffect() override;
    void drawScenes(Renderer* renderer, const AffineTransform& transform) override;
    // The incoming scene's start position.
    virtual Vec2 startPosition() const;
};
#define ZR_TRANSITION_MOVEIN(NAME)                           \
    class NAME : public TransitionMoveInL {                  \
    public:                                                  \
        static NAME* create(float t, Scene* scene);          \
                                                             \
    protected:                                               \
        Vec2 startPosition() const override;                 \
    };
ZR_TRANSITION_MOVEIN(TransitionMoveInR)
ZR_TRANSITION_MOVEIN(TransitionMoveInT)
ZR_TRANSITION_MOVEIN(TransitionMoveInB)

// Both scenes slide together: the incoming one from outside, the outgoing one away.
class TransitionSlideInL : public TransitionScene, public TransitionEaseScene {
public:
    static TransitionSlideInL* create(float t, Scene* scene);
    // The move both scenes make over the duration (by one window width or height).
    virtual ActionInterval* action();
    // Eased out (rate 2).
    ActionInterval* easeActionWithAction(ActionInterval* action) override;

protected:
    void startEffect() override;
    void drawScenes(Renderer* renderer, const AffineTransform& transform) override;
    virtual Vec2 startPosition() const;
};
#define ZR_TRANSITION_SLIDEIN(NAME)                          \
    class NAME : public TransitionSlideInL {                 \
    public:                                                  \
        static NAME* create(float t, Scene* scene);          \
                                                             \
    protected:                                               \
        Vec2 startPosition() const override;                 \
    };
ZR_TRANSITION_SLIDEIN(TransitionSlideInR)
ZR_TRANSITION_SLIDEIN(TransitionSlideInT)
ZR_TRANSITION_SLIDEIN(TransitionSlideInB)

// The outgoing scene shrinks while the incoming one grows (eased out, rate 2).
ZR_TRANSITION_EASED(TransitionShrinkGrow)
// The outgoing scene's tiles turn off at random (uneased).
ZR_TRANSITION_EASED(TransitionTurnOffTiles)

// The outgoing scene's columns (rows for SplitRows) split away.
class TransitionSplitCols : public TransitionScene, public TransitionEaseScene {
public:
    static TransitionSplitCols* create(float t, Scene* scene);
    // Three columns splitting over half the duration.
    virtual ActionInterval* action();
    // Eased in and out (rate 3).
    ActionInterval* easeActionWithAction(ActionInterval* action) override;
};
class TransitionSplitRows : public TransitionSplitCols {
public:
    static TransitionSplitRows* create(float t, Scene* scene);
    // Three rows splitting over half the duration.
    ActionInterval* action() override;
};

// The outgoing scene's tiles fade out from one corner or edge (uneased).
class TransitionFadeTR : public TransitionScene, public TransitionEaseScene {
public:
    static TransitionFadeTR* create(float t, Scene* scene);
    // The tile fade over the duration on a grid of this many tiles: towards
    // the top right here, from the other corner or edge in the kinds below.
    virtual ActionInterval* actionWithSize(const Size& size);
    ActionInterval* easeActionWithAction(ActionInterval* action) override;
};
#define ZR_TRANSITION_FADE_TILES(NAME)                                 \
    class NAME : public TransitionFadeTR {                             \
    public:                                                            \
        static NAME* create(float t, Scene* scene);                    \
        ActionInterval* actionWithSize(const Size& size) override;     \
    };
ZR_TRANSITION_FADE_TILES(TransitionFadeBL)
ZR_TRANSITION_FADE_TILES(TransitionFadeUp)
ZR_TRANSITION_FADE_TILES(TransitionFadeDown)

// Out to the colour in the first half, in from it in the second.
class TransitionFade : public TransitionScene {
public:
    static TransitionFade* create(float t, Scene* scene, const Color3B& color);
    static TransitionFade* create(float t, Scene* scene);
    bool initWithDuration(float t, Scene* scene, const Color3B& color);
    bool initWithDuration(float t, Scene* scene) override;
    const Color3B& getColor() const { return _color; }

protected:
    void drawScenes(Renderer* renderer, const AffineTransform& transform) override;
    Color3B _color = Color3B::BLACK;
};

// The incoming scene's opacity rises over the outgoing scene.
class TransitionCrossFade : public TransitionScene {
public:
    static TransitionCrossFade* create(float t, Scene* scene);

protected:
    void drawScenes(Renderer* renderer, const AffineTransform& transform) override;
};

class TransitionPageTurn : public TransitionScene {
public:
    static TransitionPageTurn* create(float t, Scene* scene, bool backwards);
    bool initWithDuration(float t, Scene* scene, bool backwards);
    using TransitionScene::initWithDuration;
    bool isBackwards() const { return _back; }
    // The page turn over the duration on a grid of this many tiles.
    ActionInterval* actionWithSize(const Size& size);

protected:
    bool _back = true;
};

ZR_TRANSITION_PLAIN(TransitionProgress, TransitionScene)
ZR_TRANSITION_PLAIN(TransitionProgressRadialCCW, TransitionProgress)
ZR_TRANSITION_PLAIN(TransitionProgressRadialCW, TransitionProgress)
ZR_TRANSITION_PLAIN(TransitionProgressHorizontal, TransitionProgress)
ZR_TRANSITION_PLAIN(TransitionProgressVertical, TransitionProgress)
ZR_TRANSITION_PLAIN(TransitionProgressInOut, TransitionProgress)
ZR_TRANSITION_PLAIN(TransitionProgressOutIn, TransitionProgress)

#undef ZR_TRANSITION_PLAIN
#undef ZR_TRANSITION_ORIENTED
#undef ZR_TRANSITION_MOVEIN
#undef ZR_TRANSITION_SLIDEIN
#undef ZR_TRANSITION_EASED
#undef ZR_TRANSITION_FADE_TILES

}  // namespace cocos2d
