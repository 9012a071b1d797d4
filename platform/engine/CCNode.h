// The scene tree: a node has a transform, children ordered by local z-order
// (equal z-orders keep the order in which they were added or last re-ordered),
// and the enter/exit life cycle that the Director drives.
#pragma once

#include <bit>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>
#include <sys/types.h>

#include "engine/CCGeometry.h"
#include "engine/CCMathTypes.h"
#include "engine/CCRef.h"
#include "engine/CCTypes.h"

namespace cocos2d {

class Renderer;
class Scheduler;
class Action;
class ActionManager;
class Component;
class EventDispatcher;
class GLProgram;
class GLProgramState;
class Scene;
class Touch;

// Aligned to a cache line: the fields a move touches then share one line
// (see _position), the second beside the vtable's.
class alignas(64) Node : public Ref {
public:
    static constexpr int INVALID_TAG = -1;

    static Node* create();

    Node();
    ~Node() override;
    virtual bool init();

    // ----- children -----
    virtual void addChild(Node* child);
    virtual void addChild(Node* child, int localZOrder);
    virtual void addChild(Node* child, int localZOrder, int tag);
    virtual void addChild(Node* child, int localZOrder, const std::string& name);
    // cleanup: unschedule the child's (and its subtree's) callbacks.
    virtual void removeChild(Node* child, bool cleanup = true);
    virtual void removeChildByTag(int tag, bool cleanup = true);
    virtual void removeChildByName(const std::string& name, bool cleanup = true);
    virtual void removeAllChildren();
    virtual void removeAllChildrenWithCleanup(bool cleanup);
    virtual void removeFromParent();
    virtual void removeFromParentAndCleanup(bool cleanup);
    // Sorted by local z-order, stable by insertion order.
    const std::vector<Node*>& getChildren() const;
    ssize_t getChildrenCount() const { return static_cast<ssize_t>(_children.size()); }
    Node* getChildByTag(int tag) const;
    Node* getChildByName(const std::string& name) const;
    Node* getParent() const { return _parent; }
    // Moves the node under another parent (z-order, tag and name kept, no
    // cleanup); the same parent or null changes nothing.
    virtual void setParent(Node* parent);
    // The scene at the root of the node's tree, or null.
    Scene* getScene() const;
    virtual void reorderChild(Node* child, int localZOrder);
    // Sorts the children if their order changed. Not while the node is
    // visited: the walk goes over them by index, so a lookup made during the
    // walk (a layout finding a sibling) must not reorder them under it
    // (siblings drawn twice or not at all); they are sorted before the
    // node's next visit.
    void sortAllChildren() const;
    // Nodes in a running scene, program-wide.
    static int getAttachedNodeCount();

    // ----- identity -----
    void setTag(int tag) { _tag = tag; }
    int getTag() const { return _tag; }
    void setName(const std::string& name) { _name = name; }
    const std::string& getName() const { return _name; }
    void setUserData(void* data) { _userData = data; }
    void* getUserData() const { return _userData; }
    // Retained until replaced, cleared with null or the node goes.
    void setUserObject(Ref* object);
    Ref* getUserObject() const { return _userObject; }
    // "<Node | Tag = 7>"-style text for logs.
    std::string getDescription() const;

    // ----- geometry -----
    virtual void setPosition(const Vec2& position) { storePosition(position.x, position.y); }
    // What this class's setPosition does, inline, for a caller that knows the
    // node's class keeps that setter (no read of the vtable's line): the
    // halves come in registers and are stored as they are.
    void storePosition(float x, float y) {
        _position.x = x;
        _position.y = y;
        _usingNormalizedPosition = false;
        geometryChanged();
    }
    virtual void setPosition(float x, float y);
    const Vec2& getPosition() const { return _position; }
    float getPositionX() const { return _position.x; }
    float getPositionY() const { return _position.y; }
    void setPositionX(float x);
    void setPositionY(float y);
    // Depth: moves the node along z in its 4x4 transform; 2-D drawing is
    // orthographic, so it does not change what is drawn.
    virtual void setPositionZ(float z);
    float getPositionZ() const { return _positionZ; }
    virtual void setPosition3D(const Vec3& position);
    Vec3 getPosition3D() const { return Vec3(_position.x, _position.y, _positionZ); }
    // Position as a fraction of the parent's content size, followed when the
    // parent resizes, until a plain position is set again.
    virtual void setNormalizedPosition(const Vec2& position);
    const Vec2& getNormalizedPosition() const { return _normalizedPosition; }
    void setPositionNormalized(const Vec2& position) { setNormalizedPosition(position); }
    const Vec2& getPositionNormalized() const { return _normalizedPosition; }
    virtual void setContentSize(const Size& size);
    const Size& getContentSize() const { return _contentSize; }
    // Normalised (0..1 of the content size); the point that sits at the position.
    virtual void setAnchorPoint(const Vec2& anchor);
    const Vec2& getAnchorPoint() const { return _anchorPoint; }
    const Vec2& getAnchorPointInPoints() const { return _anchorPointInPoints; }
    // When set, the anchor only matters for rotation and scale: the node's
    // origin sits at its position (as for scenes).
    void setIgnoreAnchorPointForPosition(bool ignore);
    bool isIgnoreAnchorPointForPosition() const { return _ignoreAnchorPointForPosition; }
    virtual void setScale(float scale);
    virtual void setScale(float scaleX, float scaleY);
    virtual void setScaleX(float scaleX);
    virtual void setScaleY(float scaleY);
    virtual void setScaleZ(float scaleZ);
    float getScaleZ() const { return _scaleZ; }
    float getScale() const { return _scaleX; }
    float getScaleX() const { return _scaleX; }
    float getScaleY() const { return _scaleY; }
    // Degrees, clockwise; sets both skew rotations.
    virtual void setRotation(float degrees);
    float getRotation() const { return _rotationX; }
    // Skewing rotations: X turns the node's y axis, Y turns its x axis
    // (equal values are a plain rotation).
    virtual void setRotationSkewX(float degrees);
    virtual void setRotationSkewY(float degrees);
    float getRotationSkewX() const { return _rotationX; }
    float getRotationSkewY() const { return _rotationY; }
    // x and y turn the node about those axes through its anchor (seen in
    // orthographic projection); z is the plain rotation.
    virtual void setRotation3D(const Vec3& rotation);
    Vec3 getRotation3D() const { return Vec3(_rotation3DX, _rotation3DY, _rotationX); }
    // Shear angles in degrees: X leans the y axis, Y the x axis.
    virtual void setSkewX(float degrees);
    virtual void setSkewY(float degrees);
    float getSkewX() const { return _skewX; }
    float getSkewY() const { return _skewY; }
    virtual void setVisible(bool visible) {
        _visible = visible;
        childStateNoted();
    }
    bool isVisible() const { return _visible; }
    // Not virtual, and inline: a component settling its children's draw
    // order sets it for a view's worth of nodes at a time.
    void setLocalZOrder(int z) {
        _localZOrder = z;
        updateOrderOfArrival();
    }
    // Stores the z-order only: the parent's order is not touched.
    void _setLocalZOrder(int z) { _localZOrder = z; }
    int getLocalZOrder() const { return _localZOrder; }
    // Puts the node after every sibling of its z-order.
    void updateOrderOfArrival() {
        _orderOfArrival = ++s_globalOrderOfArrival;
        if (_parent != nullptr) _parent->_childrenDirty = true;
    }
    // setLocalZOrder over a run of one parent's nodes, the counter held by the
    // caller meanwhile: each node gets z and the next number from
    // orderOfArrivalCounter (the caller stores the last one back), and the
    // caller marks the parent once (markChildrenDirty). The same orders as a
    // setLocalZOrder per node.
    static uint64_t orderOfArrivalCounter() { return s_globalOrderOfArrival; }
    static void setOrderOfArrivalCounter(uint64_t value) { s_globalOrderOfArrival = value; }
    void storeLocalZOrder(int z, uint64_t orderOfArrival) {
        _localZOrder = z;
        _orderOfArrival = orderOfArrival;
    }
    void markChildrenDirty() const { _childrenDirty = true; }
    // Kept for the nodes that order their own drawing by it; the renderer
    // draws in visiting order.
    virtual void setGlobalZOrder(float z) { _globalZOrder = z; }
    float getGlobalZOrder() const { return _globalZOrder; }
    // Which cameras see the node; only one camera exists, the value is kept.
    virtual void setCameraMask(unsigned short mask, bool applyChildren = true);
    unsigned short getCameraMask() const { return _cameraMask; }

    // ----- colour -----
    // Own colour; what is drawn is the displayed colour, the own colour
    // times the parent's displayed colour when the parent cascades.
    virtual void setColor(const Color3B& color);
    const Color3B& getColor() const { return _color; }
    const Color3B& getDisplayedColor() const { return _displayedColor; }
    virtual void setCascadeColorEnabled(bool enabled);
    bool isCascadeColorEnabled() const { return _cascadeColorEnabled; }
    virtual void updateDisplayedColor(const Color3B& parentColor);
    // Whether the colour is premultiplied by the opacity (sprites).
    virtual void setOpacityModifyRGB(bool) {}
    virtual bool isOpacityModifyRGB() const { return false; }
    // Own opacity; what is drawn is the displayed opacity, which is the own
    // opacity times the parent's displayed opacity when the parent cascades.
    virtual void setOpacity(uint8_t opacity);
    uint8_t getOpacity() const { return _opacity; }
    uint8_t getDisplayedOpacity() const { return _displayedOpacity; }
    virtual void setCascadeOpacityEnabled(bool enabled);
    bool isCascadeOpacityEnabled() const { return _cascadeOpacityEnabled; }
    // parentOpacity: the displayed opacity handed down by the parent (255 for none).
    virtual void updateDisplayedOpacity(uint8_t parentOpacity);

    // ----- transforms -----
    // Node space -> parent space: translate(position) * rotate * skew * scale
    // * translate(-anchor); a 3-D turn is seen in orthographic projection.
    AffineTransform getNodeToParentAffineTransform() const;
    // Node space -> the ancestor's space (the world for null or a non-ancestor).
    AffineTransform getNodeToParentAffineTransform(Node* ancestor) const;
    AffineTransform getParentToNodeAffineTransform() const;
    // Composed from the top down (the node's own transform times its
    // parent's world transform), the order in which drawing composes them.
    AffineTransform getNodeToWorldAffineTransform() const;
    AffineTransform getWorldToNodeAffineTransform() const;
    // The same as 4x4 matrices (column-major), with depth, z scale and the
    // turns about x and y.
    Mat4 getNodeToParentTransform() const;
    Mat4 getNodeToParentTransform(Node* ancestor) const;
    Mat4 getParentToNodeTransform() const;
    Mat4 getNodeToWorldTransform() const;
    Mat4 getWorldToNodeTransform() const;
    // Replaces the computed transform until a position, scale, turn, skew,
    // anchor or size is set again.
    virtual void setNodeToParentTransform(const Mat4& transform);
    // A transform applied in node space before the node's own (kept through
    // later geometry changes); a null matrix removes it.
    void setAdditionalTransform(const Mat4* additionalTransform);
    void setAdditionalTransform(const Mat4& additionalTransform) { setAdditionalTransform(&additionalTransform); }
    void setAdditionalTransform(const AffineTransform& additionalTransform);
    // The 3-D turn of a unit quaternion: about x and y as setRotation3D, the
    // turn about z as the plain rotation (clockwise, so its angle negated).
    void setRotationQuat(const Quaternion& quat);
    Vec2 convertToNodeSpace(const Vec2& worldPoint) const;
    Vec2 convertToWorldSpace(const Vec2& nodePoint) const;
    // No explicit or additional transform and no turn about x or y: the
    // world-to-node transform is a pure function of the planar geometry.
    bool hasPlanarTransform() const {
        return !_explicitTransformSet && !_additionalTransformSet && _rotation3DX == 0.0f && _rotation3DY == 0.0f;
    }
    // Asks for the lines a visit, a move or a resize of the node reads: its
    // first four, and the one after the node part where a drawing subclass
    // starts (a sprite's texture and rectangle, a shape's vertex lists).
    // Addresses only: nothing is read.
    void prefetchLines() const {
        __builtin_prefetch(this);
        __builtin_prefetch(&_position);
        __builtin_prefetch(&_planarCache);
        __builtin_prefetch(&_children);
        __builtin_prefetch(reinterpret_cast<const char*>(this) + sizeof(Node));
    }
    // Changes with every child added or removed and every change of a
    // child's geometry or visibility (and what childStateNoted reports):
    // a hit test may keep what it learned of the children while it holds.
    uint64_t getChildStateSerial() const { return _childStateSerial; }
    // Tells the parent that something its hit test may have kept of this
    // node changed (a toolkit object's own size or touch flags).
    void childStateNoted() {
        if (_parent != nullptr) ++_parent->_childStateSerial;
    }
    // Relative to the anchor point instead of the origin.
    Vec2 convertToNodeSpaceAR(const Vec2& worldPoint) const;
    Vec2 convertToWorldSpaceAR(const Vec2& nodePoint) const;
    // The touch's location (null: the origin) in node space.
    Vec2 convertTouchToNodeSpace(Touch* touch) const;
    Vec2 convertTouchToNodeSpaceAR(Touch* touch) const;
    // Children's own transforms (nodes that cache vertices refresh them).
    virtual void updateTransform();
    // A node point to the view's coordinates (design units, y down from the top).
    Vec2 convertToWindowSpace(const Vec2& nodePoint) const;
    // The content rectangle in parent space (axis-aligned bounds).
    Rect getBoundingBox() const;

    // ----- life cycle -----
    bool isRunning() const { return _running; }
    // Entering the running tree: children after the node itself.
    virtual void onEnter();
    virtual void onEnterTransitionDidFinish();
    virtual void onExitTransitionDidStart();
    // Leaving the running tree: children before the node itself.
    virtual void onExit();
    // Unschedules everything of this node and its subtree.
    virtual void cleanup();
    // Called at the end of onEnter (after the children entered) and at the
    // start of onExit (before they leave); empty clears.
    void setOnEnterCallback(std::function<void()> callback) { _onEnterCallback = std::move(callback); }
    void setOnExitCallback(std::function<void()> callback) { _onExitCallback = std::move(callback); }
    // Called at the start of the node's own transition step.
    void setonEnterTransitionDidFinishCallback(std::function<void()> callback) {
        _onEnterTransitionDidFinishCallback = std::move(callback);
    }
    void setonExitTransitionDidStartCallback(std::function<void()> callback) {
        _onExitTransitionDidStartCallback = std::move(callback);
    }
    // Holds the node's scheduled callbacks, actions and input listeners
    // (the running-tree steps resume them again).
    virtual void pause();
    virtual void resume();

    // ----- scheduling (through the node's scheduler, by default the Director's;
    // paused while not running) -----
    // Null keeps the current one; a new one takes over with nothing scheduled.
    virtual void setScheduler(Scheduler* scheduler);
    Scheduler* getScheduler() const { return scheduler(); }
    virtual void update(float dt);
    void scheduleUpdate();
    void unscheduleUpdate();
    // Per-frame update that also calls a script handler (refid) with the
    // frame time; the node owns the refid and releases it when the update is
    // unscheduled, the node is cleaned up or destroyed.
    void scheduleUpdateWithPriorityLua(int handler, int priority);
    int getUpdateScriptHandler() const { return _updateScriptHandler; }
    bool isUpdateScheduled() const;
    // repeat: extra runs after the first (CC_REPEAT_FOREVER for ever).
    void schedule(const std::function<void(float)>& callback, const std::string& key);
    void schedule(const std::function<void(float)>& callback, float interval, const std::string& key);
    void schedule(const std::function<void(float)>& callback, float interval, unsigned int repeat, float delay,
                  const std::string& key);
    void scheduleOnce(const std::function<void(float)>& callback, float delay, const std::string& key);
    void unschedule(const std::string& key);
    void unscheduleAllCallbacks();
    bool isScheduled(const std::string& key) const;

    // ----- actions (through the node's action manager, by default the Director's) -----
    // Null keeps the current one; the node's actions stop when it changes.
    virtual void setActionManager(ActionManager* manager);
    ActionManager* getActionManager() const { return actionManager(); }
    Action* runAction(Action* action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    void stopAllActionsByTag(int tag);
    // Stops the actions having any of these flag bits.
    void stopActionsByFlags(unsigned int flags);
    Action* getActionByTag(int tag) const;
    ssize_t getNumberOfRunningActions() const;
    ssize_t getNumberOfRunningActionsByTag(int tag) const;

    // ----- input -----
    // The dispatcher the node's listeners live in (by default the Director's);
    // null keeps it; a change drops the node's listeners from the old one.
    virtual void setEventDispatcher(EventDispatcher* dispatcher);
    EventDispatcher* getEventDispatcher() const;

    // ----- shader -----
    // Null keeps the current one.
    virtual void setGLProgram(GLProgram* program);
    virtual GLProgram* getGLProgram() const;
    virtual void setGLProgramState(GLProgramState* state);
    GLProgramState* getGLProgramState() const { return _glProgramState; }

    // ----- components (retained; told of enter, exit and every update) -----
    // False for null or when a component of that name is already attached.
    bool addComponent(Component* component);
    bool removeComponent(const std::string& name);
    bool removeComponent(Component* component);
    void removeAllComponents();
    Component* getComponent(const std::string& name) const;

    // ----- drawing -----
    // Draws this node alone; the transform maps node space to world space.
    virtual void draw(Renderer* renderer, const AffineTransform& transform);
    // Draws the subtree: children with z < 0, the node, the other children.
    virtual void visit(Renderer* renderer, const AffineTransform& parentTransform);
    // The 4x4 forms draw what the matrix shows in orthographic projection,
    // through the virtual forms above (so overrides run); the flags are
    // unused. A null renderer draws nothing.
    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags);
    void visit(Renderer* renderer, const Mat4& parentTransform, uint32_t flags);
    // With the Director's renderer: the node alone at its world transform;
    // the subtree as a root at the parent's world transform.
    void draw();
    void visit();
    // Every visit of a child (or a scene) goes through here: the node is held
    // for its own visit, because visit-time code (a rich text formatting its
    // lines, a layout) may replace nodes; a node removed so finishes its
    // visit and goes after it. Script draw handlers never run inside a visit
    // (the renderer runs them when it draws the frame's recording), so a
    // handler that visits its own node or an ancestor visits it afresh.
    // Its children are sorted here, before the walk; while it is walked
    // they keep their order (see sortAllChildren).
    static void visitHeld(Node* node, Renderer* renderer, const AffineTransform& parentTransform) {
        node->retain();
        node->sortChildrenForVisit();
        const bool visiting = node->_visiting;
        node->_visiting = true;
        node->visit(renderer, parentTransform);
        node->_visiting = visiting;
        node->release();
    }
    // Whether the node is being visited (its subtree walked) right now.
    bool isVisiting() const { return _visiting; }
    // One step of a loop over children (index-based, its bounds read again
    // before each step): visits children[i] held and gives the index of the
    // next child. A child removed during its visit (or one before it) moves
    // the next one down to i, which is then not skipped.
    static size_t visitChildAt(const std::vector<Node*>& children, size_t i, Renderer* renderer,
                               const AffineTransform& parentTransform) {
        Node* child = children[i];
        visitHeld(child, renderer, parentTransform);
        return i < children.size() && children[i] == child ? i + 1 : i;
    }

    // Levels a tree may have (the scene one of them). Drawing and the life
    // cycle walk a tree recursively; an ASan build's 8 MB stack ran out at
    // about 40,000 levels, so an add that would go deeper is refused. Trees
    // of objects kept beside the nodes (widgets, tree views) keep it too.
    static constexpr int kMaxTreeDepth = 512;

    // Why subtree (its children and the stencils of its clipping nodes) may
    // not hang directly under at, as a child or as at's stencil; null when
    // it may. Refused: a subtree that holds at, another clipping node's
    // stencil, and a tree deeper than the fixed depth the engine walks.
    static const char* refusalToHang(const Node* at, Node* subtree);

    // A node that draws another, parentless, node as its stencil (a clipping
    // node, a toolkit container's mask) records it here: the way up from a
    // stencil, for the tree's depth and cycles.
    // The node drawing `node` as its stencil, or null.
    static Node* stencilHolder(const Node* node);
    // Why `stencil` may not become holder's stencil; null when it may. Refused:
    // another node's stencil, a node with a parent outside holder, and what
    // refusalToHang refuses under holder.
    static const char* refusalAsStencil(const Node* holder, Node* stencil);

    // The stencil this node draws (counted in the depth of its tree); null for
    // a node that draws none.
    virtual Node* drawnStencil() const { return nullptr; }

protected:
    // Records this node as the holder of `stencil` in place of `previous`
    // (either may be null).
    void holdStencil(Node* previous, Node* stencil);

public:

protected:
    // Sorts what the node's visit walks, before the walk starts (visitHeld).
    virtual void sortChildrenForVisit();
    // Orders nodes by local z-order, equal ones by order of arrival.
    static void sortByOrder(std::vector<Node*>& nodes);
    // The node's own, else the Director's (made on demand).
    Scheduler* scheduler() const;
    ActionManager* actionManager() const;
    // The same without making a Director: null when there is none.
    Scheduler* schedulerIfAny() const;
    ActionManager* actionManagerIfAny() const;
    // Called by every setter of the geometry.
    void geometryChanged() {
        _explicitTransformSet = false;
        transformCacheStale();
    }
    void transformCacheStale() {
        _planarCached = false;
        _worldInverseCached = false;
        childStateNoted();
    }
    void updateCascadeColor();
    void childAdded(Node* child, int localZOrder, int tag, const std::string& name, bool setTag, bool setName);
    void detachChild(Node* child, size_t index, bool cleanup);
    // Re-derives the displayed opacity from the parent (after adding/removing).
    void updateCascadeOpacity();
    // Position, plain rotation, skew, scale and anchor (no 3-D turn).
    AffineTransform planarTransform() const;
    // Children that follow a normalized position take the new size.
    void placeNormalizedChildren();

    Node* _parent = nullptr;
    // Hit tests ask every object for its world-to-node transform on each
    // pointer move: the planar transform is kept until the geometry changes,
    // the inverse world transform until then too, and only while the parent's
    // world transform is bit for bit the one it came from, so the values are
    // the ones computed afresh. Beside _parent: a hit test reads them together.
    mutable bool _planarCached = false;
    mutable bool _worldInverseCached = false;
    mutable bool _worldInverseHasParent = false;
    // What a move writes, in the line of _parent that it reads (the node is
    // 64-byte aligned, so a move touches that line and the first). The rest
    // of the line holds what a visit tests before it draws (visibility, the
    // z-order, the kinds of transform) and the opacity drawing reads.
    Vec2 _position;
    bool _usingNormalizedPosition = false;
    bool _explicitTransformSet = false;
    bool _visible = true;
    bool _additionalTransformSet = false;
    int _localZOrder = 0;
    float _rotation3DX = 0.0f;
    float _rotation3DY = 0.0f;
    uint8_t _opacity = 255;
    uint8_t _displayedOpacity = 255;
    bool _cascadeOpacityEnabled = false;
    mutable bool _childrenDirty = false;
    bool _visiting = false;  // set by visitHeld while the subtree is walked
    // The next line: the kept planar transform with everything it is made
    // from, so a visit after a move reads and writes one line for it.
    mutable AffineTransform _planarCache;
    Vec2 _anchorPointInPoints;
    float _scaleX = 1.0f;
    float _scaleY = 1.0f;
    float _rotationX = 0.0f;
    float _rotationY = 0.0f;
    float _skewX = 0.0f;
    float _skewY = 0.0f;
    bool _ignoreAnchorPointForPosition = false;
    // Then the children a visit walks, and what drawing a node reads of it.
    mutable std::vector<Node*> _children;
    uint64_t _childStateSerial = 0;
    GLProgramState* _glProgramState = nullptr;
    Size _contentSize;
    mutable AffineTransform _worldInverseParent;
    mutable AffineTransform _worldInverse;
    std::vector<Component*> _components;
    int _tag = INVALID_TAG;
    std::string _name;
    void* _userData = nullptr;

    Vec2 _anchorPoint;
    float _positionZ = 0.0f;
    Vec2 _normalizedPosition;
    float _scaleZ = 1.0f;
    Mat4 _explicitTransform;
    Mat4 _additionalTransform;
    Mat4 ownNodeToParentTransform() const;
    float _globalZOrder = 0.0f;
    unsigned short _cameraMask = 1;
    uint64_t _orderOfArrival = 0;
    // Later additions (and re-ordered children) sort after earlier ones of the same z.
    static inline uint64_t s_globalOrderOfArrival = 0;

    Color3B _color;
    Color3B _displayedColor;
    bool _cascadeColorEnabled = false;

    std::function<void()> _onEnterCallback;
    std::function<void()> _onExitCallback;
    std::function<void()> _onEnterTransitionDidFinishCallback;
    std::function<void()> _onExitTransitionDidStartCallback;

    // Retained; null means the Director's.
    Scheduler* _scheduler = nullptr;
    ActionManager* _actionManager = nullptr;
    EventDispatcher* _eventDispatcher = nullptr;
    Ref* _userObject = nullptr;

    bool _running = false;
    bool _updateScheduled = false;
    int _updateScriptHandler = 0;
    void releaseUpdateScriptHandler();
    // Life-cycle step (kNodeOnEnter ...) to the script engine.
    void sendScriptNodeEvent(int action);
};

// While one lives, the world transform of the given node is computed once and
// its children's world transforms start from it (the same values, computed in
// the same order): a hit test asks for every child of a container. The tree
// must not change while it lives. Scopes nest; each restores the previous one.
class WorldTransformScope {
public:
    explicit WorldTransformScope(const Node* node);
    ~WorldTransformScope();
    WorldTransformScope(const WorldTransformScope&) = delete;
    WorldTransformScope& operator=(const WorldTransformScope&) = delete;
    // The node's world transform as computed when the scope began.
    const AffineTransform& world() const { return s_world; }

private:
    friend class Node;
    static constinit thread_local const Node* s_node;
    static constinit thread_local AffineTransform s_world;
    const Node* _prevNode;
    AffineTransform _prevWorld;
};

// Bit for bit (so a cached result is the one computed afresh); field by
// field, as a memcmp reloads a fresh copy in other widths and stalls on it.
inline bool TransformBitsEqual(const AffineTransform& x, const AffineTransform& y) {
    const auto bits = [](float f) { return std::bit_cast<uint32_t>(f); };
    return ((bits(x.a) ^ bits(y.a)) | (bits(x.b) ^ bits(y.b)) | (bits(x.c) ^ bits(y.c)) | (bits(x.d) ^ bits(y.d)) |
            (bits(x.tx) ^ bits(y.tx)) | (bits(x.ty) ^ bits(y.ty))) == 0;
}

// A hit test asks each child of a container inside the container's scope:
// the child's kept inverse answers when the scope's transform is the one it
// came from (else the full path, which also refreshes it).
inline Vec2 Node::convertToNodeSpace(const Vec2& worldPoint) const {
    if (_worldInverseCached && _worldInverseHasParent && _parent != nullptr && _parent == WorldTransformScope::s_node) {
        if (TransformBitsEqual(_worldInverseParent, WorldTransformScope::s_world)) return _worldInverse.apply(worldPoint);
    }
    return getWorldToNodeAffineTransform().apply(worldPoint);
}

}  // namespace cocos2d
