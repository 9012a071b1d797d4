// The container of the toolkit: ordered children with sorting orders, a
// display list kept in step with their visibility, deferred bounds, clipping,
// a mask and a hit area. Components sit in a process-wide registry of live
// components; a call on a null or destroyed component writes a log line and
// gives a neutral result.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "fairygui/ChildList.h"
#include "fairygui/FUIContainer.h"
#include "fairygui/GObject.h"
#include "fairygui/Margin.h"

namespace fairygui {

class GComponent;
class GController;
class GGroup;
class IHitTest;
class ScrollPane;
class Transition;

// Registry of live components (address -> true; only membership matters).
// Every checked call of a component asks it, many times per list refill:
// the addresses found most recently answer from a small table, which holds
// only registered addresses (an erase takes its address out of it too).
class LiveComponentRegistry {
public:
    using Map = std::unordered_map<const GComponent*, bool>;
    Map::iterator find(const GComponent* component) { return _map.find(component); }
    Map::const_iterator find(const GComponent* component) const { return _map.find(component); }
    Map::iterator begin() { return _map.begin(); }
    Map::iterator end() { return _map.end(); }
    Map::const_iterator begin() const { return _map.begin(); }
    Map::const_iterator end() const { return _map.end(); }
    size_t size() const { return _map.size(); }
    bool empty() const { return _map.empty(); }
    bool& operator[](const GComponent* component) { return _map[component]; }
    size_t erase(const GComponent* component) {
        forget(component);
        return _map.erase(component);
    }
    Map::iterator erase(Map::iterator it) {
        forget(it->first);
        return _map.erase(it);
    }
    // Membership (null is never a member).
    bool contains(const GComponent* component) const {
        if (component == nullptr) return false;
        const GComponent*& slot = _recent[slotOf(component)];
        if (slot == component) return true;
        if (_map.find(component) == _map.end()) return false;
        slot = component;
        return true;
    }

private:
    static constexpr size_t kRecentSlots = 64;
    static size_t slotOf(const GComponent* component) {
        // Components are far larger than 64 bytes: the bits above that spread them.
        return static_cast<size_t>((reinterpret_cast<uintptr_t>(component) >> 6) * 0x9E3779B97F4A7C15ull >> 58) &
               (kRecentSlots - 1);
    }
    void forget(const GComponent* component) {
        if (component == nullptr) return;
        const GComponent*& slot = _recent[slotOf(component)];
        if (slot == component) slot = nullptr;
    }
    Map _map;
    mutable std::array<const GComponent*, kRecentSlots> _recent{};
};
LiveComponentRegistry& LiveComponentSet();
// Membership with the log lines: "GUI-GComponet: 空指针！" for null,
// "GUI-GComponet: 野指针！" for an unregistered pointer. The pointer is only
// looked up, never used.
bool IsLiveComponent(const GComponent* component);
// Membership without a log line.
bool FindLiveComponent(const GComponent* component);
void RegisterLiveComponent(const GComponent* component);

class GComponent : public GObject {
public:
    static GComponent* create();

    GComponent();
    ~GComponent() override;

    // ----- children -----
    GObject* addChild(GObject* child);
    virtual GObject* addChildAt(GObject* child, int index);
    void removeChild(GObject* child);
    virtual void removeChildAt(int index);
    GObject* getChildAt(int index) const;
    GObject* getChild(const std::string& name) const;
    GObject* getChildByPath(const std::string& path) const;
    GObject* getChildById(const std::string& id) const;
    GObject* getChildInGroup(const GGroup* group, const std::string& name) const;
    const std::vector<GObject*>& getChildren() const { return _children.exposedVector(); }
    int getChildIndex(const GObject* child) const;
    void setChildIndex(GObject* child, int index);
    int setChildIndexBefore(GObject* child, int index);
    void swapChildren(GObject* child1, GObject* child2);
    void swapChildrenAt(int index1, int index2);
    int numChildren() const;
    bool isAncestorOf(const GObject* obj) const;
    virtual bool isChildInView(GObject* child);
    virtual int getFirstChildInView();

    // ----- controllers -----
    GController* getController(const std::string& name) const;
    // Appended and referenced; its parent is not set here.
    void addController(GController* controller);
    // Null for an index that names no controller.
    GController* getControllerAt(int index) const;
    // Ignored for a controller that is not this component's.
    void removeController(GController* controller);
    const std::vector<GController*>& getControllers() const { return _controllers; }
    void applyController(GController* controller);
    void applyAllControllers();
    GController* getApplyingController() const { return _applyingController; }
    // Moves obj above the topmost button of the radio group driven by the controller.
    void adjustRadioGroupDepth(GObject* obj, GController* controller);
    void onControllerUpdated(GController* controller) override;

    // ----- transitions -----
    // First transition with that name, or null.
    Transition* getTransition(const std::string& name) const;
    // Null for an index that names no transition.
    Transition* getTransitionAt(int index) const;
    const std::vector<Transition*>& getTransitions() const;

    // ----- look -----
    bool isOpaque() const { return _opaque; }
    void setOpaque(bool value);
    const Margin& getMargin() const { return _margin; }
    void setMargin(const Margin& value);
    ChildrenRenderOrder getChildrenRenderOrder() const { return _childrenRenderOrder; }
    void setChildrenRenderOrder(ChildrenRenderOrder value);
    int getApexIndex() const { return _apexIndex; }
    void setApexIndex(int value);
    cocos2d::Node* getMask() const;
    void setMask(cocos2d::Node* value, bool inverted = false);
    GObject* getMaskOwner() const { return _maskOwner; }
    IHitTest* getHitArea() const { return _hitArea; }
    // Takes ownership.
    void setHitArea(IHitTest* value);
    FUIInnerContainer* getInnerContainer() const { return _container; }
    FUIContainer* getContainerNode() const { return static_cast<FUIContainer*>(_displayObject); }

    // The pane that scrolls this component, or null.
    ScrollPane* getScrollPane() const { return _scrollPane; }
    // Creates the scroll pane and lets it read its settings from the buffer.
    void createScrollPane(ByteBuffer* buffer);
    // Offset of the content inside the view (content alignment of lists).
    const cocos2d::Vec2& getAlignOffset() const { return _alignOffset; }
    // Gap between two loop parts of a looping scroll pane on an axis (0 x, 1 y).
    virtual float scrollLoopGap(int /*axis*/) const { return 0; }

    float getViewWidth() const;
    void setViewWidth(float value);
    float getViewHeight() const;
    void setViewHeight(float value);

    // ----- bounds and display list -----
    void setBoundsChangedFlag();
    void ensureBoundsCorrect();
    bool isBoundsChanged() const { return _boundsChanged; }
    bool isTrackBounds() const { return _trackBounds; }
    bool isBuildingDisplayList() const { return _buildingDisplayList; }
    void childStateChanged(GObject* child);
    void childSortingOrderChanged(GObject* child, int oldValue, int newValue);
    void setupOverflow(OverflowType overflow);
    virtual cocos2d::Vec2 getSnappingPosition(const cocos2d::Vec2& pt);

    // True for lists: their children's moves raise no PositionChange.
    virtual bool isListContainer() const { return false; }

    GObject* hitTest(const cocos2d::Vec2& worldPoint, const cocos2d::Camera* camera) override;
    bool hasOwnHitTest() const override { return true; }
    // The object's late setup, then the controller pages and child properties
    // that the parent's data sets on this component.
    void loadLateSetup(ByteBuffer* buffer, int entryStart) override;
    // Builds size, controllers, children, relations, late setups, mask and
    // hit area from the package item's component data.
    void constructFromResource() override;

protected:
    void handleInit() override;
    void onSizeUpdated() override;
    void onGrayedUpdated() override;
    void onEnter() override;
    void onExit() override;
    virtual void recomputeBounds();
    // The subclass's own block of the component data (item object kinds other than 9).
    virtual void buildExtension(ByteBuffer* /*buffer*/) {}
    // Runs once the component is built from its item.
    virtual void afterConstruct() {}
    // Stores the bounds' effect (the scroll pane's content size) and clears the flag.
    virtual void applyBounds(float ax, float ay, float aw, float ah);
    void setTrackBounds(bool value) { _trackBounds = value; }

    bool _buildingDisplayList = false;
    ChildList _children;
    FUIInnerContainer* _container = nullptr;
    Margin _margin;
    ChildrenRenderOrder _childrenRenderOrder = ChildrenRenderOrder::ASCENT;
    int _apexIndex = 0;
    bool _boundsChanged = false;
    bool _trackBounds = false;
    // Set by a subclass around a pass that ends by settling the bounds itself:
    // the changes inside it raise the flag but schedule no deferred step.
    bool _boundsSettledByPass = false;
    GObject* _maskOwner = nullptr;
    IHitTest* _hitArea = nullptr;
    ScrollPane* _scrollPane = nullptr;
    cocos2d::Vec2 _alignOffset;

    // setChildIndex from a pass of the component's own, which made the
    // registry check: the child is looked for at `hint` first (a refill
    // knows where the item it reuses sits).
    void setChildIndexInPass(GObject* child, int index, int hint);
    // setChildIndexInPass(child, index, oldIndex) for the plain case, inline
    // (GComponentPass.h); false, having done nothing, for any other.
    inline bool moveChildInPass(GObject* child, int oldIndex, int index);
    // moveChildInPass(child, 0, last), a list scrolled down (GComponentPass.h).
    inline bool moveFirstChildToEndInPass(GObject* child);
    // child->moveTo(x, y) where isListContainer() is true, inline
    // (GComponentPass.h); true when the move went the general way (which
    // may run other code), false when it was plain or nothing moved.
    inline bool moveListChild(GObject* child, float x, float y);
    // Moves on with every change of the children (added, removed, moved; each
    // successful moveChildInPass by exactly one): a pass that counts its own
    // moves can tell that no other code changed them in between.
    uint64_t childrenSerial() const { return _childrenSerial; }

private:
    friend class GObject;
    friend struct ChildOrderAccess;

    // getChildIndex without the registry check, for callers that made it.
    int findChild(const GObject* child) const;
    // setChildIndex's work once the child's place is known (-1: not ours).
    void placeChild(GObject* child, int index, int oldIndex);
    int sortingInsertIndex(GObject* target);
    int moveChildTo(GObject* child, int oldIndex, int index);
    void rebuildDisplayList();
    // Step 0 updates the bounds, step 1 rebuilds the display list: once, on
    // the next scheduler update.
    void scheduleDeferred(int step);
    void deferredUpdateBounds();
    void deferredRebuildDisplayList();
    void scheduleRebuildDisplayList();
    // Called by a child destroyed while still naming this parent.
    void forgetChild(GObject* child);
    bool childInContainer(const GObject* child) const;
    // Defers the draw order of the children at lo..hi, as a move inside a
    // DeferredChildOrder scope does, and keeps the deferred range holding
    // them as the span; false, doing nothing, when no scope of ours is open.
    bool deferChildOrder(int lo, int hi);
    // What the plain moves of a pass ask of the component and of the child
    // found at the child's old place, and what they do after (GComponentPass.h).
    inline bool plainMoveAllowed(const GObject* child, const GObject* atOldPlace) const;
    inline void afterPlainMove();

    // What a hit test learned of each child (by index in _children), kept
    // while the children, the mask and the container's children's geometry
    // and its world transform (bit for bit) stay as they were: a pointer move
    // then tests a plain child with one transform and one rectangle from a
    // packed array instead of going through the object and its node.
    struct ChildHitRect {
        cocos2d::AffineTransform worldToNode;  // the child node's, as it computes it
        float width = 0, height = 0;
    };
    GObject* childHitTest(int index, const cocos2d::Vec2& worldPoint, const cocos2d::Camera* camera);
    // Called on every change of the children (and of the mask).
    void childHitsStale() {
        _childHitsStale = true;
        ++_childrenSerial;
    }
    std::vector<ChildHitRect> _childHitRects;
    std::vector<uint8_t> _childHitKinds;  // ChildHitKind; 0: not asked since the last change
    cocos2d::AffineTransform _childHitWorld;
    uint64_t _childHitSerial = 0;
    bool _childHitsStale = true;
    uint64_t _childrenSerial = 0;

    // The scheduler and its timer-end count (plus one; 0 = not seen) when
    // the bounds step (0) and the display-list step (1) were last seen
    // scheduled for this component.
    cocos2d::Scheduler* _deferredScheduler = nullptr;
    uint64_t _deferredSeen[2] = {0, 0};
    bool _opaque = false;
    int _sortingChildCount = 0;
    // Child places known to lie within one range of deferred node orders of
    // an open DeferredChildOrder scope (lo > hi: none): a move inside needs
    // no bookkeeping of its own. Emptied whenever the orders are settled.
    int _deferredSpanLo = 0;
    int _deferredSpanHi = -1;
    std::vector<GController*> _controllers;
    std::vector<Transition*> _transitions;
    GController* _applyingController = nullptr;
};

}  // namespace fairygui
