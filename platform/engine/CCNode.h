// The scene tree: a node has a transform, children ordered by local z-order
// (equal z-orders keep the order in which they were added or last re-ordered),
// and the enter/exit life cycle that the Director drives.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>
#include <sys/types.h>

#include "engine/CCGeometry.h"
#include "engine/CCRef.h"
#include "engine/CCTypes.h"

namespace cocos2d {

class Renderer;
class Scheduler;
class Action;
class Component;

class Node : public Ref {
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
    void sortAllChildren() const;

    // ----- identity -----
    void setTag(int tag) { _tag = tag; }
    int getTag() const { return _tag; }
    void setName(const std::string& name) { _name = name; }
    const std::string& getName() const { return _name; }
    void setUserData(void* data) { _userData = data; }
    void* getUserData() const { return _userData; }

    // ----- geometry -----
    virtual void setPosition(const Vec2& position);
    virtual void setPosition(float x, float y);
    const Vec2& getPosition() const { return _position; }
    float getPositionX() const { return _position.x; }
    float getPositionY() const { return _position.y; }
    void setPositionX(float x);
    void setPositionY(float y);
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
    virtual void setVisible(bool visible) { _visible = visible; }
    bool isVisible() const { return _visible; }
    virtual void setLocalZOrder(int z);
    int getLocalZOrder() const { return _localZOrder; }
    // Kept for the nodes that order their own drawing by it; the renderer
    // draws in visiting order.
    virtual void setGlobalZOrder(float z) { _globalZOrder = z; }
    float getGlobalZOrder() const { return _globalZOrder; }
    // Which cameras see the node; only one camera exists, the value is kept.
    virtual void setCameraMask(unsigned short mask, bool applyChildren = true);
    unsigned short getCameraMask() const { return _cameraMask; }

    // ----- colour -----
    virtual void setColor(const Color3B& color) { _color = color; }
    const Color3B& getColor() const { return _color; }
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
    // Node space -> parent space: translate(position) * rotate * scale * translate(-anchor).
    AffineTransform getNodeToParentTransform() const;
    AffineTransform getParentToNodeTransform() const;
    // Composed from the top down (the node's own transform times its
    // parent's world transform), the order in which drawing composes them.
    AffineTransform getNodeToWorldTransform() const;
    AffineTransform getWorldToNodeTransform() const;
    Vec2 convertToNodeSpace(const Vec2& worldPoint) const;
    Vec2 convertToWorldSpace(const Vec2& nodePoint) const;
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

    // ----- scheduling (through the Director's scheduler; paused while not running) -----
    virtual void update(float dt);
    void scheduleUpdate();
    void unscheduleUpdate();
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

    // ----- actions (through the Director's action manager) -----
    Action* runAction(Action* action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    Action* getActionByTag(int tag) const;
    ssize_t getNumberOfRunningActions() const;

    // ----- components (retained; told of enter, exit and every update) -----
    // False for null or when a component of that name is already attached.
    bool addComponent(Component* component);
    bool removeComponent(const std::string& name);
    Component* getComponent(const std::string& name) const;

    // ----- drawing -----
    // Draws this node alone; the transform maps node space to world space.
    virtual void draw(Renderer* renderer, const AffineTransform& transform);
    // Draws the subtree: children with z < 0, the node, the other children.
    virtual void visit(Renderer* renderer, const AffineTransform& parentTransform);

protected:
    Scheduler* scheduler() const;
    void childAdded(Node* child, int localZOrder, int tag, const std::string& name, bool setTag, bool setName);
    void detachChild(Node* child, size_t index, bool cleanup);
    // Re-derives the displayed opacity from the parent (after adding/removing).
    void updateCascadeOpacity();

    Node* _parent = nullptr;
    std::vector<Component*> _components;
    mutable std::vector<Node*> _children;
    mutable bool _childrenDirty = false;
    int _tag = INVALID_TAG;
    std::string _name;
    void* _userData = nullptr;

    Vec2 _position;
    Size _contentSize;
    Vec2 _anchorPoint;
    Vec2 _anchorPointInPoints;
    bool _ignoreAnchorPointForPosition = false;
    float _scaleX = 1.0f;
    float _scaleY = 1.0f;
    float _rotationX = 0.0f;
    float _rotationY = 0.0f;
    bool _visible = true;
    int _localZOrder = 0;
    float _globalZOrder = 0.0f;
    unsigned short _cameraMask = 1;
    uint64_t _orderOfArrival = 0;

    Color3B _color;
    uint8_t _opacity = 255;
    uint8_t _displayedOpacity = 255;
    bool _cascadeOpacityEnabled = false;

    std::function<void()> _onEnterCallback;
    std::function<void()> _onExitCallback;

    bool _running = false;
    bool _updateScheduled = false;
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

private:
    friend class Node;
    static thread_local const Node* s_node;
    static thread_local AffineTransform s_world;
    const Node* _prevNode;
    AffineTransform _prevWorld;
};

}  // namespace cocos2d
