/*
 * Keeps a component's ordered child list and mirrors it into display nodes: visible children hang
 * under an inner container whose local z orders follow the list and the render order. Changes to
 * the list also mark the kept hit-test answers stale and flag the bounds, which one-shot scheduler
 * timers recompute later, so a burst of changes costs one pass. Inside a DeferredChildOrder scope
 * the z orders of moved children are collected as index ranges and stored when the outermost scope
 * closes. Most public operations first look the component up in a process-wide registry by address
 * and give a neutral result when it is not there. constructFromResource builds a component from
 * package data in a fixed order: controllers, children, relations, late setup, mask and hit area,
 * transitions, and last the display list.
 */
#include "fairygui/GComponent.h"
#include "fairygui/GComponentPass.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <functional>
#include <utility>

#include "engine/CCDirector.h"
#include "engine/CCLog.h"
#include "engine/CCScheduler.h"
#include "fairygui/ByteBuffer.h"
#include "fairygui/DeferredChildOrder.h"
#include "fairygui/GButton.h"
#include "fairygui/GController.h"
#include "fairygui/GGroup.h"
#include "fairygui/GTween.h"
#include "fairygui/IHitTest.h"
#include "fairygui/PixelHitTest.h"
#include "fairygui/GScrollBar.h"
#include "fairygui/PackageItem.h"
#include "fairygui/ScrollPane.h"
#include "fairygui/Transition.h"
#include "fairygui/UIObjectFactory.h"
#include "fairygui/UIPackage.h"

namespace fairygui {

using cocos2d::Rect;
using cocos2d::Vec2;

namespace {

// Logged in turn for a null pointer, for an address the registry does not hold, and by the
// destructor when it finds no entry to erase.
const char kNullLine[] = "GUI-GComponet: 空指针！";
const char kWildLine[] = "GUI-GComponet: 野指针！";
const char kNotFoundLine[] = "GUI-GComponet: 移除时未找到记录！";

// Scheduler keys, used together with the component's address as the target, so two components
// never share a timer. The destructor unschedules by the same two keys; a further deferred step
// needs its key there as well.
const char kBoundsKey[] = "fairygui.deferredUpdateBounds";
const char kDisplayListKey[] = "fairygui.deferredRebuildDisplayList";

}  // namespace

// ---------------------------------------------------------------- registry

LiveComponentRegistry& LiveComponentSet() {
    // Built on the first call, so a component constructed during another file's static
    // initialisation already finds it ready.
    static LiveComponentRegistry set;
    return set;
}

// Compares addresses and never reads through the pointer, so it can be asked about a component
// that is already destroyed. An address that a newer component has taken over counts as live.
bool IsLiveComponent(const GComponent* component) {
    if (component == nullptr) {
        cocos2d::log("%s", kNullLine);
        return false;
    }
    if (!FindLiveComponent(component)) {
        cocos2d::log("%s", kWildLine);
        return false;
    }
    return true;
}

// The silent form of the question, for callers that expect a miss: nothing is logged.
bool FindLiveComponent(const GComponent* component) { return LiveComponentSet().contains(component); }

void RegisterLiveComponent(const GComponent* component) { LiveComponentSet()[component] = true; }

// Every checked operation starts here; nothing of the object is read first.
// A component made by the bare constructor (no init) has no container yet:
// its operations give their neutral results as well.
#define GCOMPONENT_CHECK(result)                             \
    if (!IsLiveComponent(this) || _container == nullptr) {   \
        return result;                                       \
    }

// Asked twice by every child move: inline (used in this file only).
inline bool GComponent::childInContainer(const GObject* child) const {
    // A hidden child and the mask keep their place in _children while their nodes are out of the
    // container. Z orders are therefore set only on children for which this holds. The registry is
    // not asked; callers have done that.
    return child->_displayObject != nullptr && child->_displayObject->getParent() == _container;
}

// ---------------------------------------------------------------- deferred child order

// The span a component keeps of its deferred orders (see moveChildInPass).
struct ChildOrderAccess {
    static void setSpan(GComponent* owner, int lo, int hi) {
        owner->_deferredSpanLo = lo;
        owner->_deferredSpanHi = hi;
    }
    // The empty span is 0 to -1: no index is both at least 0 and at most -1.
    static void forgetSpan(GComponent* owner) { setSpan(owner, 0, -1); }
    static const std::vector<GObject*>& children(const GComponent* owner) { return owner->_children; }
};

namespace {

// Index ranges whose nodes' order is deferred: disjoint, not adjacent.
using ChildOrderRanges = std::vector<std::pair<int, int>>;

// One entry per owner, however many scopes are open on it. depth counts the nested scopes, and
// only the close that brings it to 0 settles the ranges.
struct ChildOrderDeferral {
    const GComponent* owner;
    int depth;
    ChildOrderRanges ranges;
};

// The components inside a DeferredChildOrder scope (a pass or two at a
// time): the first `open` entries. The entries past them are closed scopes'
// kept for their emptied range lists (a virtual list opens a scope on every
// refill), so that opening and closing one moves no list.
struct ChildOrderDeferralList {
    std::vector<ChildOrderDeferral> entries;
    size_t open = 0;
};

ChildOrderDeferralList& ChildOrderDeferrals() {
    static ChildOrderDeferralList list;
    return list;
}

// Looks only at the open entries at the front. The pointer returned is good until entries grows or
// a closing scope swaps entries, so nobody keeps it across either.
ChildOrderDeferral* FindChildOrderDeferral(const GComponent* owner) {
    ChildOrderDeferralList& list = ChildOrderDeferrals();
    for (size_t k = 0; k < list.open; ++k)
        if (list.entries[k].owner == owner) return &list.entries[k];
    return nullptr;
}

// The component last found in a scope, and its ranges: a refill's moves ask
// for the same one over and over. Forgotten whenever the list of scopes
// changes (its entries may move).
const GComponent* g_lastDeferralOwner = nullptr;
// Points into an entry of the scope list and belongs to g_lastDeferralOwner: the two are set and
// cleared together.
ChildOrderRanges* g_lastDeferralRanges = nullptr;

void ForgetLastDeferral() {
    g_lastDeferralOwner = nullptr;
    g_lastDeferralRanges = nullptr;
}

// Asked by every child move: inline.
[[gnu::always_inline]] inline ChildOrderRanges* DeferredRangesOf(const GComponent* owner) {
    if (owner == g_lastDeferralOwner) [[likely]]
        return g_lastDeferralRanges;
    // The usual case of a single move with no scope open ends here, without a search.
    if (ChildOrderDeferrals().open == 0) return nullptr;
    ChildOrderDeferral* d = FindChildOrderDeferral(owner);
    if (d == nullptr) return nullptr;
    g_lastDeferralOwner = owner;
    g_lastDeferralRanges = &d->ranges;
    return &d->ranges;
}

// AddDeferredRange for a range not within the last one added.
void MergeDeferredRange(ChildOrderRanges& ranges, int lo, int hi) {
    // Example: with [2,4] and [8,9] held, adding [5,7] touches [2,4] and grows to [2,7]; [8,9]
    // drops into slot 0, touches too, and [2,9] is left. A range passed over earlier need not be
    // looked at again: the held ranges are apart, so growing by one of them cannot reach another
    // that did not touch before.
    for (size_t k = 0; k < ranges.size();) {
        const std::pair<int, int> r = ranges[k];
        if (r.second + 1 < lo || hi + 1 < r.first) {
            ++k;
            continue;
        }
        lo = std::min(lo, r.first);
        hi = std::max(hi, r.second);
        // The last range fills the hole, so k stays where it is and the range moved in is tested
        // next.
        ranges[k] = ranges.back();
        ranges.pop_back();
    }
    // Must go to the back: DeferRange takes the last range as the one that holds the latest move.
    ranges.emplace_back(lo, hi);
}

// Merges [lo, hi] with every range it overlaps or touches. Inline: asked by
// every move of a refill, which nearly always falls within the last range
// added (the ranges are disjoint and apart, so no other one is touched).
[[gnu::always_inline]] inline void AddDeferredRange(ChildOrderRanges& ranges, int lo, int hi) {
    if (ranges.empty()) {
        ranges.emplace_back(lo, hi);  // a pass's first move
        return;
    }
    if (ranges.back().first <= lo && hi <= ranges.back().second) [[likely]]
        return;
    MergeDeferredRange(ranges, lo, hi);
}

// AddDeferredRange, keeping the range that now holds [lo, hi] (the last one,
// kept or merged) as the owner's span.
[[gnu::always_inline]] inline void DeferRange(GComponent* owner, ChildOrderRanges& ranges, int lo, int hi) {
    AddDeferredRange(ranges, lo, hi);
    ChildOrderAccess::setSpan(owner, ranges.back().first, ranges.back().second);
}

// Gives the children in the deferred ranges their nodes' order, in index
// order (the order the moves would have left the last-touched ones in).
void SettleChildOrder(GComponent* owner) {
    // Clears the ranges but leaves the scope open, so it can run in the middle of a scope whenever
    // the list is about to change shape; later moves start collecting again from nothing.
    ChildOrderRanges* ranges = DeferredRangesOf(owner);
    if (ranges == nullptr || ranges->empty()) return;
    if (ranges->size() > 1) std::sort(ranges->begin(), ranges->end());  // a refill leaves one
    const std::vector<GObject*>& children = ChildOrderAccess::children(owner);
    const cocos2d::Node* container = owner->getInnerContainer();
    const ChildrenRenderOrder order = owner->getChildrenRenderOrder();
    const int count = static_cast<int>(children.size());
    // ARCH stores no order here. Moves made under ARCH are not deferred, and ranges left from
    // before a switch to it can be dropped, because setChildrenRenderOrder has scheduled a rebuild
    // that places the whole list.
    if (order == ChildrenRenderOrder::ASCENT || order == ChildrenRenderOrder::DESCENT) {
        // z = base + step * i: i ascending, count - 1 - i descending.
        const int step = order == ChildrenRenderOrder::DESCENT ? -1 : 1;
        // With 5 children, index 1 gets z 0 + 1 = 1 in ASCENT and z 4 - 1 = 3 in DESCENT.
        const int base = order == ChildrenRenderOrder::DESCENT ? count - 1 : 0;
        GObject* const* shown = children.data();
        // setLocalZOrder per node, in index order (the same orders of
        // arrival), the counter in a local and the parent marked once: no
        // other code runs in between.
        auto settle = [&](const cocos2d::Node* parent) {
            const uint64_t before = cocos2d::Node::orderOfArrivalCounter();
            uint64_t arrival = before;
            for (const std::pair<int, int>& r : *ranges) {
                // deferChildOrder records the caller's upper index as given, so the end is cut to
                // the last child here.
                const int end = std::min(r.second, count - 1);
                for (int i = r.first; i <= end; ++i) {
                    cocos2d::Node* node = shown[i]->displayObject();
                    if (node == nullptr || node->getParent() != parent) continue;
                    node->storeLocalZOrder(base + step * i, ++arrival);
                }
            }
            // Written back so that nodes ordered later still get higher arrival numbers than
            // these. The parent is marked for sorting only if at least one node was given an
            // order.
            cocos2d::Node::setOrderOfArrivalCounter(arrival);
            if (arrival != before && parent != nullptr) parent->markChildrenDirty();
        };
        // Known not null, the parent the nodes are asked for needs no test per node.
        if (container != nullptr)
            settle(container);
        else
            settle(nullptr);
    }
    ranges->clear();
    ChildOrderAccess::forgetSpan(owner);
}

}  // namespace

// A nested scope for the same owner only raises the depth and shares the ranges, so the orders are
// settled once, by the outermost scope.
DeferredChildOrder::DeferredChildOrder(GComponent* owner) : _owner(owner) {
    if (ChildOrderDeferral* d = FindChildOrderDeferral(owner)) {
        ++d->depth;
        return;
    }
    ChildOrderDeferralList& list = ChildOrderDeferrals();
    if (list.open == list.entries.size()) list.entries.push_back({nullptr, 0, {}});  // may move them
    ChildOrderDeferral& d = list.entries[list.open++];
    d.owner = owner;
    d.depth = 1;
    d.ranges.clear();
    // The scope's moves come next: the last found is this one.
    g_lastDeferralOwner = owner;
    // This also replaces a kept pointer that growing the entries may have left pointing at the old
    // storage.
    g_lastDeferralRanges = &d.ranges;
}

DeferredChildOrder::~DeferredChildOrder() {
    ChildOrderDeferral* d = FindChildOrderDeferral(_owner);
    if (d == nullptr || --d->depth > 0) return;
    // The settle stores the nodes' orders and runs no other code: no scope
    // opened or closed meanwhile, the entry is where it was.
    SettleChildOrder(_owner);
    // Closed: its entry changes places with the last open one and leaves the open ones.
    ChildOrderDeferralList& list = ChildOrderDeferrals();
    // Comes before the swap: the kept pointer names a slot, and after the swap that slot can hold
    // another owner's ranges.
    ForgetLastDeferral();
    d->owner = nullptr;
    d->ranges.clear();
    ChildOrderDeferral& lastOpen = list.entries[list.open - 1];
    // With two scopes open and entry 0 closing, entry 1 moves into slot 0 and open drops to 1. The
    // closed entry behind it keeps its emptied list's capacity for the next scope.
    if (d != &lastOpen) std::swap(*d, lastOpen);
    --list.open;
}

// ---------------------------------------------------------------- life cycle

GComponent* GComponent::create() {
    // The object returned is autoreleased: a caller who wants to keep it must add it to a parent
    // or retain it. When init fails it is deleted directly, since nothing else holds it yet.
    auto* obj = new GComponent();
    obj->setTypeName("GComponent");
    if (obj->init()) {
        obj->autorelease();
        return obj;
    }
    delete obj;
    return nullptr;
}

GComponent::GComponent() { RegisterLiveComponent(this); }

GComponent::~GComponent() {
    // Groups are children too and go with us: a child kept alive elsewhere must not keep pointing at one.
    for (GObject* child : _children) {
        // These links are cut for the whole list before the first release, so a child kept alive
        // elsewhere does not go on pointing at a parent that is gone.
        child->_parent = nullptr;
        child->_group = nullptr;
    }
    std::vector<GObject*> children;
    // Moved into a local first: whatever runs while the children are released finds an empty list
    // here instead of one being walked. The controllers and transitions below are treated the same
    // way.
    _children.swap(children);
    for (GObject* child : children) child->release();
    _sortingChildCount = 0;
    std::vector<GController*> controllers;
    controllers.swap(_controllers);
    for (GController* c : controllers) {
        // The parent is cleared only if it is still this component; a controller can sit in this
        // list while its parent is another one.
        if (c->getParent() == this) c->setParent(nullptr);
        c->release();
    }
    // A script may keep a transition or the scroll pane: neither may reach us
    // (or our nodes) afterwards. A pending delayed start goes too.
    std::vector<Transition*> transitions;
    transitions.swap(_transitions);
    for (Transition* t : transitions) {
        t->ownerGone();
        t->release();
    }
    if (_maskOwner != nullptr) {
        // This is the extra reference setMask took on the child, separate from the one the child
        // list held.
        _maskOwner->release();
        _maskOwner = nullptr;
    }
    if (_container != nullptr) {
        _container->release();
        _container = nullptr;
    }
    if (_scrollPane != nullptr) {
        _scrollPane->ownerGone();
        _scrollPane->release();
        _scrollPane = nullptr;
    }
    delete _hitArea;
    _hitArea = nullptr;
    if (cocos2d::Director::hasInstance()) {
        if (cocos2d::Scheduler* s = cocos2d::Director::getInstance()->getScheduler()) {
            // The timers' function captures this component's address, so one left running would
            // call into freed memory. The Director is asked for only if it still exists, because
            // components can outlive it at shutdown.
            s->unschedule(kBoundsKey, this);
            s->unschedule(kDisplayListKey, this);
        }
    }
    // The entry goes last, yet checked operations give their neutral results from the moment
    // _container became null above.
    auto& set = LiveComponentSet();
    auto it = set.find(this);
    if (it == set.end()) {
        cocos2d::log("%s", kNotFoundLine);
    } else {
        set.erase(it);
    }
}

// Makes two nodes. The outer one, _displayObject, carries the clipping, the stencil and the link
// back to this component; the inner one, _container, holds the children's nodes and is shifted by
// the margin or the scroll pane. The inner one has a reference of its own besides the node tree's,
// which the destructor gives back.
void GComponent::handleInit() {
    FUIContainer* node = FUIContainer::create();
    node->retain();
    node->gOwner = this;
    node->setTypeName(getTypeName());
    _displayObject = node;

    _container = FUIInnerContainer::create();
    _container->retain();
    _container->setTypeName(getTypeName());
    // A node hands its opacity down only where cascading is on, and the children's nodes hang
    // below this one.
    _container->setCascadeOpacityEnabled(true);
    _displayObject->addChild(_container);
}

// ---------------------------------------------------------------- children

GObject* GComponent::addChild(GObject* child) {
    GCOMPONENT_CHECK(nullptr);
    return addChildAt(child, static_cast<int>(_children.size()));
}

namespace {

// Levels of the object tree under and including object, up to just past
// limit. Without recursion: the subtree may be the deep one.
int ObjectLevels(GObject* object, int limit) {
    // An object without children counts as 1, a component holding a component with one leaf as 3.
    std::vector<std::pair<GObject*, int>> pending{{object, 1}};
    int deepest = 0;
    while (!pending.empty()) {
        const auto [o, level] = pending.back();
        pending.pop_back();
        deepest = std::max(deepest, level);
        // Levels rise by one at a time, so the walk stops at limit + 1 at the latest, which is all
        // the caller needs to refuse the tree.
        if (deepest > limit) break;
        if (auto* c = dynamic_cast<GComponent*>(o))
            for (int i = 0; i < c->numChildren(); ++i) pending.emplace_back(c->getChildAt(i), level + 1);
    }
    return deepest;
}

}  // namespace

// Returns the child, or null when it is refused. The tests come before the child leaves its old
// parent, so a refused child stays where it was. An index out of range is clamped, and a child
// already in this list is only moved, without another reference.
GObject* GComponent::addChildAt(GObject* child, int index) {
    GCOMPONENT_CHECK(nullptr);
    if (child == nullptr) return nullptr;
    // A component never becomes its own descendant (the nodes could not follow).
    int levelsAbove = 0;
    for (const GObject* p = this; p != nullptr; p = p->_parent) {
        if (p == child) return nullptr;
        ++levelsAbove;
    }
    // The list follows the display tree: an object whose nodes the container
    // would refuse, or an object tree deeper than the nodes may be (hidden
    // objects have no nodes in the tree yet), is not taken.
    if (child->_parent != this) {
        const char* refusal = nullptr;
        if (child->_displayObject != nullptr)
            refusal = cocos2d::Node::refusalToHang(_container, child->_displayObject);
        // levelsAbove includes this component. With two ancestors it is 3, so under a limit of 512
        // a subtree of 509 levels still fits and one of 510 is refused.
        if (refusal == nullptr &&
            levelsAbove + ObjectLevels(child, cocos2d::Node::kMaxTreeDepth) > cocos2d::Node::kMaxTreeDepth)
            refusal = "a tree deeper than 512 levels is refused";
        if (refusal != nullptr) {
            cocos2d::log("GComponent::addChild: %s", refusal);
            return nullptr;
        }
    }
    const int count = static_cast<int>(_children.size());
    index = std::clamp(index, 0, count);
    if (child->_parent == this) {
        setChildIndex(child, index);
        return child;
    }
    SettleChildOrder(this);  // the places are about to shift
    child->retain();  // becomes the list's reference
    // Leaving the old parent gives up that parent's reference, which may be the only one besides
    // the retain above. The new parent is set afterwards because the removal clears _parent.
    child->removeFromParent();
    child->_parent = this;

    // Children with a sorting order form the tail of the list, in ascending order, whatever index
    // was asked for. Others stay in front of them: with 5 children, 2 of them sorted, an insert at
    // 5 is cut to 3.
    if (child->_sortingOrder != 0) {
        ++_sortingChildCount;
        index = sortingInsertIndex(child);
    } else if (_sortingChildCount > 0 && index > count - _sortingChildCount) {
        index = count - _sortingChildCount;
    }
    if (index >= static_cast<int>(_children.size())) {
        _children.push_back(child);
    } else {
        _children.insert(_children.begin() + index, child);
    }
    childHitsStale();
    // Needs the child in the list already, as it looks up its index to give the node its z. While
    // a component is being built it does nothing, and the rebuild at the end places the node.
    childStateChanged(child);
    setBoundsChangedFlag();
    return child;
}

void GComponent::removeChild(GObject* child) {
    GCOMPONENT_CHECK();
    if (child == nullptr) return;
    const int index = getChildIndex(child);
    if (index != -1) removeChildAt(index);
}

void GComponent::removeChildAt(int index) {
    GCOMPONENT_CHECK();
    if (index < 0 || index >= static_cast<int>(_children.size())) return;
    // The deferred orders are those of the places before the removal.
    SettleChildOrder(this);
    // The child's exit listeners may take this component away with its last
    // holder: it is held until the removal is done.
    retain();
    GObject* child = _children[static_cast<size_t>(index)];
    // Cleared before the node leaves the container, so the child's exit listeners already see it
    // without a parent.
    child->_parent = nullptr;
    if (child->_sortingOrder != 0) --_sortingChildCount;
    if (child->_group != nullptr) {
        child->_group->setBoundsChangedFlag(false);
        child->_group = nullptr;
        child->onVisibleUpdated();
    }
    if (childInContainer(child)) {
        // The second argument turns cleanup off, so the node's running actions and timers are kept
        // for a child that is added again.
        _container->removeChild(child->_displayObject, false);
        if (_childrenRenderOrder == ChildrenRenderOrder::ARCH) scheduleRebuildDisplayList();
    }
    // The removal ran the child's exit listeners (scripts among them), which
    // may have taken other children out: the child is found again.
    const auto it = std::find(_children.begin(), _children.end(), child);
    if (it != _children.end()) _children.erase(it);
    childHitsStale();
    // Members of a removed group would otherwise keep a pointer to it.
    if (dynamic_cast<GGroup*>(child) != nullptr) {
        for (GObject* other : _children) {
            if (other->_group == child) {
                other->_group = nullptr;
                other->onVisibleUpdated();
                childStateChanged(other);
            }
        }
    }
    setBoundsChangedFlag();
    // This gives back the list's reference and may destroy the child. The release after it may
    // destroy this component too, so no member may be touched from there on.
    child->release();
    release();
}

// Drops the list entry and takes the node out, but releases nothing: the list's reference is left
// to the caller. Unlike removeChildAt it does not touch the child's parent or group and does not
// flag the bounds.
void GComponent::forgetChild(GObject* child) {
    auto it = std::find(_children.begin(), _children.end(), child);
    if (it == _children.end()) return;
    SettleChildOrder(this);
    if (child->_sortingOrder != 0) --_sortingChildCount;
    if (childInContainer(child)) _container->removeChild(child->_displayObject, false);
    _children.erase(it);
    childHitsStale();
    if (_maskOwner == child) _maskOwner = nullptr;
}

GObject* GComponent::getChildAt(int index) const {
    GCOMPONENT_CHECK(nullptr);
    if (index < 0 || index >= static_cast<int>(_children.size())) return nullptr;
    return _children[static_cast<size_t>(index)];
}

// Names need not be unique: the first match in child order is returned.
GObject* GComponent::getChild(const std::string& childName) const {
    GCOMPONENT_CHECK(nullptr);
    for (GObject* child : _children) {
        if (child->name == childName) return child;
    }
    return nullptr;
}

// For "panel.title" it finds the direct child panel, requires it to be a component, and looks for
// title in it. A path without a dot works like getChild. A missing step, or one in the middle that
// is not a component, gives null.
GObject* GComponent::getChildByPath(const std::string& path) const {
    GCOMPONENT_CHECK(nullptr);
    const GComponent* gcom = this;
    GObject* obj = nullptr;
    size_t start = 0;
    bool first = true;
    while (true) {
        const size_t dot = path.find('.', start);
        const std::string segment = path.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
        if (!first) {
            gcom = dynamic_cast<GComponent*>(obj);
            if (gcom == nullptr) return nullptr;
        }
        obj = gcom->getChild(segment);
        if (obj == nullptr) return nullptr;
        first = false;
        if (dot == std::string::npos) break;
        start = dot + 1;
    }
    return obj;
}

// A null group matches the children that belong to no group.
GObject* GComponent::getChildInGroup(const GGroup* group, const std::string& childName) const {
    GCOMPONENT_CHECK(nullptr);
    for (GObject* child : _children) {
        if (child->_group == group && child->name == childName) return child;
    }
    return nullptr;
}

GObject* GComponent::getChildById(const std::string& childId) const {
    GCOMPONENT_CHECK(nullptr);
    for (GObject* child : _children) {
        if (child->id == childId) return child;
    }
    return nullptr;
}

int GComponent::getChildIndex(const GObject* child) const {
    GCOMPONENT_CHECK(-1);
    return findChild(child);
}

// getChildIndex without the registry question, for callers that have already asked it.
int GComponent::findChild(const GObject* child) const {
    auto it = std::find(_children.begin(), _children.end(), child);
    return it == _children.end() ? -1 : static_cast<int>(it - _children.begin());
}

// Inline where it is called (this file only): a virtual list's refill moves
// an item per call.
[[gnu::always_inline]] inline int GComponent::moveChildTo(GObject* child, int oldIndex, int index) {
    // index is where the child shall stand afterwards, and count is accepted as "at the end".
    // Moving child 0 of 5 to index 5 rotates it to place 4 and renumbers the places 0 to 4.
    int count = static_cast<int>(_children.size());
    if (index > count) index = count;
    if (oldIndex == index) return oldIndex;

    // ARCH is never deferred: its z orders hang on the apex as well as the index, so the whole
    // list is rebuilt instead.
    ChildOrderRanges* deferred =
        _childrenRenderOrder != ChildrenRenderOrder::ARCH ? DeferredRangesOf(this) : nullptr;
    // A child outside the container moves without ordering the others.
    // Asked once: only settling the orders (nodes' setters) runs before the
    // second use.
    bool inContainer = childInContainer(child);
    // A move of a child outside the container is not recorded, yet it shifts the places of others.
    // The orders collected so far are stored first, while the recorded indices still fit.
    if (deferred != nullptr && !inContainer) {
        SettleChildOrder(this);
        inContainer = childInContainer(child);
    }
    // A rotation of the range between the two places: nothing runs in
    // between that could release the child, and no reallocation.
    pass_detail::RotateChild(_children.settled(), child, oldIndex,
                             std::min(index, static_cast<int>(_children.size()) - 1));
    childHitsStale();

    // The other nodes keep their order among themselves without new z values. With A, B, C at z 0,
    // 1, 2 and B hidden, moving B to the front leaves A at 0 and C at 2, still drawn in list
    // order.
    if (!inContainer) return index;
    count = static_cast<int>(_children.size());
    // Only the places from the old to the new one changed owner: a move from 4 to 1 shifts the
    // children at 1 to 4 and leaves the rest alone.
    const int lo = std::min(oldIndex, index);
    const int hi = std::min(std::max(oldIndex, index), count - 1);
    if (deferred != nullptr) {
        DeferRange(this, *deferred, lo, hi);
    } else if (_childrenRenderOrder == ChildrenRenderOrder::ASCENT) {
        for (int i = lo; i <= hi; ++i) {
            GObject* c = _children[static_cast<size_t>(i)];
            if (childInContainer(c)) c->_displayObject->setLocalZOrder(i);
        }
    } else if (_childrenRenderOrder == ChildrenRenderOrder::DESCENT) {
        for (int i = lo; i <= hi; ++i) {
            GObject* c = _children[static_cast<size_t>(i)];
            if (childInContainer(c)) c->_displayObject->setLocalZOrder(count - 1 - i);
        }
    } else {
        scheduleRebuildDisplayList();
    }
    // setBoundsChangedFlag without its registry check: every caller made it.
    if (_scrollPane != nullptr || _trackBounds) {
        _boundsChanged = true;
        // A pass that settles the bounds itself needs only the mark, not a timer.
        if (!_boundsSettledByPass) scheduleDeferred(0);
    }
    return index;
}

// Records that the nodes at lo to hi need new orders. False means that nothing was recorded,
// either because no scope is open on this component or because it is in ARCH order, and the caller
// has to see to the order itself.
bool GComponent::deferChildOrder(int lo, int hi) {
    if (_childrenRenderOrder == ChildrenRenderOrder::ARCH) return false;
    ChildOrderRanges* ranges = DeferredRangesOf(this);
    if (ranges == nullptr) return false;
    DeferRange(this, *ranges, lo, hi);
    return true;
}

[[gnu::always_inline]] inline void GComponent::placeChild(GObject* child, int index, int oldIndex) {
    if (oldIndex == -1) return;  // not ours
    // A child with a sorting order is placed by that order, not by index, so the request is
    // ignored.
    if (child->_sortingOrder != 0) return;
    const int count = static_cast<int>(_children.size());
    // The highest place open to an unsorted child is just before the sorted tail: 6 children with
    // 2 sorted give 6 - 2 - 1 = 3.
    if (_sortingChildCount > 0 && index > count - _sortingChildCount - 1) index = count - _sortingChildCount - 1;
    if (index < 0) index = 0;
    moveChildTo(child, oldIndex, index);
}

void GComponent::setChildIndex(GObject* child, int index) {
    GCOMPONENT_CHECK();
    placeChild(child, index, findChild(child));
}

// hint is where the caller believes the child stands. It is used only if the child really is
// there, which saves the linear search; a wrong or negative hint just costs that search. The
// registry is not asked, so the caller must know that the component is alive.
void GComponent::setChildIndexInPass(GObject* child, int index, int hint) {
    if (_container == nullptr) return;
    const int count = static_cast<int>(_children.size());
    placeChild(child, index, hint >= 0 && hint < count && _children[static_cast<size_t>(hint)] == child ? hint : findChild(child));
}

// Puts the child directly before the one now at index and returns the resulting place, or -1 for
// an object that is not in the list. A child with a sorting order stays put and its present index
// is returned.
int GComponent::setChildIndexBefore(GObject* child, int index) {
    GCOMPONENT_CHECK(-1);
    const int oldIndex = findChild(child);
    if (oldIndex == -1) return -1;  // not ours
    if (child->_sortingOrder != 0) return oldIndex;
    const int count = static_cast<int>(_children.size());
    if (_sortingChildCount > 0 && index > count - _sortingChildCount - 1) index = count - _sortingChildCount - 1;
    if (index < 0) index = 0;
    // Taking the child out from in front of the target moves the target down by one. In A B C D,
    // putting A before index 2 means place 1 and gives B A C D, with A right before C.
    if (oldIndex < index) return moveChildTo(child, oldIndex, index - 1);
    return moveChildTo(child, oldIndex, index);
}

void GComponent::swapChildren(GObject* child1, GObject* child2) {
    GCOMPONENT_CHECK();
    const int index1 = getChildIndex(child1);
    const int index2 = getChildIndex(child2);
    if (index1 == -1 || index2 == -1) return;
    swapChildrenAt(index1, index2);
}

void GComponent::swapChildrenAt(int index1, int index2) {
    GCOMPONENT_CHECK();
    const int count = static_cast<int>(_children.size());
    if (index1 < 0 || index1 >= count || index2 < 0 || index2 >= count) return;
    GObject* child1 = _children[static_cast<size_t>(index1)];
    GObject* child2 = _children[static_cast<size_t>(index2)];
    // Both pointers were read before this move, since it shifts the places. Swapping 1 and 3 in A
    // B C D gives A C D B here and A D C B after the second move.
    setChildIndex(child1, index2);
    setChildIndex(child2, index1);
}

int GComponent::numChildren() const {
    GCOMPONENT_CHECK(0);
    return static_cast<int>(_children.size());
}

// Starts at the object's parent, so a component is not its own ancestor.
bool GComponent::isAncestorOf(const GObject* obj) const {
    GCOMPONENT_CHECK(false);
    if (obj == nullptr) return false;
    for (const GComponent* p = obj->_parent; p != nullptr; p = p->_parent) {
        if (p == this) return true;
    }
    return false;
}

// Finds the first child with a higher sorting order; equal orders therefore keep the sequence in
// which they came. For orders 0, 0, 5, 9 a new 5 goes to index 3. The target itself is passed
// over, as it may already be in the list.
int GComponent::sortingInsertIndex(GObject* target) {
    const int count = static_cast<int>(_children.size());
    for (int i = 0; i < count; ++i) {
        GObject* child = _children[static_cast<size_t>(i)];
        if (child == target) continue;
        if (target->_sortingOrder < child->_sortingOrder) return i;
    }
    return count;
}

// The child's own _sortingOrder must hold the new value by the time of this call: placeChild moves
// only a child whose order is 0, and sortingInsertIndex reads the field.
void GComponent::childSortingOrderChanged(GObject* child, int oldValue, int newValue) {
    GCOMPONENT_CHECK();
    if (newValue == 0) {
        // Counted down first, so that the clamp in placeChild lets the child become the last of
        // the unsorted ones, right before the remaining tail.
        --_sortingChildCount;
        setChildIndex(child, static_cast<int>(_children.size()));
        return;
    }
    if (oldValue == 0) ++_sortingChildCount;
    const int oldIndex = getChildIndex(child);
    if (oldIndex == -1) return;
    const int index = sortingInsertIndex(child);
    // The insert index was counted with the child still at its old place, so a move towards the
    // end is one less.
    if (oldIndex < index) {
        moveChildTo(child, oldIndex, index - 1);
    } else {
        moveChildTo(child, oldIndex, index);
    }
}

// ---------------------------------------------------------------- display list

void GComponent::childStateChanged(GObject* child) {
    GCOMPONENT_CHECK();
    // While a component is built from data its children's nodes stay out of the container;
    // rebuildDisplayList adds them in one go at the end.
    if (_buildingDisplayList) return;
    if (child == nullptr) return;
    // A group's change can show or hide its members, so each of them is looked at in turn.
    if (dynamic_cast<GGroup*>(child) != nullptr) {
        for (size_t i = 0; i < _children.size(); ++i) {
            if (_children[i]->_group == child) childStateChanged(_children[i]);
        }
    }
    if (child->_displayObject == nullptr || child == _maskOwner) return;
    SettleChildOrder(this);  // the container's nodes may change
    cocos2d::Node* node = child->_displayObject;
    const int count = static_cast<int>(_children.size());
    if (child->internalVisible()) {
        // A node that already has a parent is left alone, whether that is this container or
        // another node.
        if (node->getParent() != nullptr) return;
        const int index = getChildIndex(child);
        if (index == -1) return;
        if (_childrenRenderOrder == ChildrenRenderOrder::ASCENT) {
            node->setGlobalZOrder(std::trunc(_container->getGlobalZOrder()));
            _container->addChild(node, index);
            // The children behind the new one moved up a place, so their z must too. With A and B
            // at 0 and 1, showing X at index 0 gives X 0, A 1 and B 2.
            for (int i = index + 1; i < count; ++i) {
                GObject* c = _children[static_cast<size_t>(i)];
                if (childInContainer(c)) c->_displayObject->setLocalZOrder(i);
            }
        } else if (_childrenRenderOrder == ChildrenRenderOrder::DESCENT) {
            _container->addChild(node, count - 1 - index);
            // In DESCENT the children in front shift instead, because count has grown. Appending a
            // third child gives it z 0 and lifts the first two from 1 and 0 to 2 and 1.
            for (int i = 0; i < index; ++i) {
                GObject* c = _children[static_cast<size_t>(i)];
                if (childInContainer(c)) c->_displayObject->setLocalZOrder(count - 1 - i);
            }
        } else {
            // In ARCH the node is not added now; it appears when the scheduled rebuild runs.
            scheduleRebuildDisplayList();
        }
    } else if (node->getParent() == _container) {
        _container->removeChild(node, false);
        if (_childrenRenderOrder == ChildrenRenderOrder::ARCH) scheduleRebuildDisplayList();
    }
}

// Gives the shown children's nodes their z orders and adds those that have no parent yet. It takes
// no node out, so hiding a child has to go through childStateChanged.
void GComponent::rebuildDisplayList() {
    const int count = static_cast<int>(_children.size());
    if (count == 0) return;
    auto place = [this](GObject* child, int z) {
        if (child->_displayObject == nullptr || child == _maskOwner || !child->internalVisible()) return;
        if (childInContainer(child)) {
            child->_displayObject->setLocalZOrder(z);
        } else if (child->_displayObject->getParent() == nullptr) {
            _container->addChild(child->_displayObject, z);
        }
    };
    switch (_childrenRenderOrder) {
        case ChildrenRenderOrder::ASCENT:
            for (int i = 0; i < count; ++i) place(_children[static_cast<size_t>(i)], i);
            break;
        case ChildrenRenderOrder::DESCENT:
            for (int i = 0; i < count; ++i) place(_children[static_cast<size_t>(i)], count - 1 - i);
            break;
        case ChildrenRenderOrder::ARCH: {
            // The child at the apex is drawn on top and the orders fall away to both sides. With 5
            // children and apex 2, children 0 and 1 get z 0 and 1, then 4, 3 and 2 get 2, 3 and 4.
            // An apex past the end acts like ASCENT.
            const int apex = std::min(_apexIndex, count);
            for (int i = 0; i < apex; ++i) place(_children[static_cast<size_t>(i)], i);
            for (int i = count - 1; i >= apex; --i) place(_children[static_cast<size_t>(i)], apex + (count - 1 - i));
            break;
        }
    }
}

namespace {

// The deferred steps' keys as strings made once: the question "scheduled
// already?" comes with every child moved or resized.
const std::string& DeferredKey(int step) {
    static const std::string bounds(kBoundsKey), displayList(kDisplayListKey);
    return step == 0 ? bounds : displayList;
}

}  // namespace

// Step 0 recomputes the bounds and step 1 rebuilds the display list; the number also indexes
// _deferredSeen. Asking again while a step is pending adds no second timer.
void GComponent::scheduleDeferred(int step) {
    if (step == 0 && _boundsSettledByPass) return;
    cocos2d::Scheduler* scheduler = cocos2d::Director::getInstance()->getScheduler();
    if (scheduler == nullptr) return;
    // Every moved or resized child asks; once the step was seen scheduled
    // there, no timer having ended since means it still is.
    if (_deferredScheduler == scheduler && _deferredSeen[step] == cocos2d::Scheduler::timerEndCount() + 1) return;
    const std::string& key = DeferredKey(step);
    if (!scheduler->isScheduled(key, this)) {
        // Two pointers of capture: the function object holds them itself.
        scheduler->schedule(
            [this, step](float) {
                // Runs once: off the scheduler first, then the work.
                cocos2d::Director::getInstance()->getScheduler()->unschedule(DeferredKey(step), this);
                // The timer is already off at this point, so a change made during the work can
                // schedule the step anew instead of being taken for one still pending.
                if (step == 0)
                    deferredUpdateBounds();
                else
                    deferredRebuildDisplayList();
            },
            this, 0.0f, false, key);
    }
    if (_deferredScheduler != scheduler) {
        _deferredScheduler = scheduler;
        // What was noted about another scheduler says nothing about this one, so both steps count
        // as not seen.
        _deferredSeen[0] = _deferredSeen[1] = 0;
    }
    // Stored one higher so that 0 can mean "never seen". After 7 timer ends it holds 8, and the
    // early return above applies until the next timer ends.
    _deferredSeen[step] = cocos2d::Scheduler::timerEndCount() + 1;
}

void GComponent::scheduleRebuildDisplayList() { scheduleDeferred(1); }

void GComponent::deferredRebuildDisplayList() {
    GCOMPONENT_CHECK();
    rebuildDisplayList();
}

// The nodes keep their old orders until the scheduled rebuild runs, while moves made in the
// meantime already use the new order.
void GComponent::setChildrenRenderOrder(ChildrenRenderOrder value) {
    GCOMPONENT_CHECK();
    if (_childrenRenderOrder == value) return;
    _childrenRenderOrder = value;
    scheduleRebuildDisplayList();
}

void GComponent::setApexIndex(int value) {
    GCOMPONENT_CHECK();
    if (_apexIndex == value) return;
    _apexIndex = value;
    // The apex matters only in ARCH. It is stored unclamped and cut to the child count where it is
    // used, so it may be set before the children exist.
    if (_childrenRenderOrder == ChildrenRenderOrder::ARCH) scheduleRebuildDisplayList();
}

// ---------------------------------------------------------------- bounds

void GComponent::setBoundsChangedFlag() {
    GCOMPONENT_CHECK();
    // Without a scroll pane or tracking nobody asks for the bounds, so neither the mark nor a
    // timer is set.
    if (_scrollPane == nullptr && !_trackBounds) return;
    _boundsChanged = true;
    scheduleDeferred(0);
}

void GComponent::deferredUpdateBounds() {
    GCOMPONENT_CHECK();
    // ensureBoundsCorrect may have done the work before the timer came round; the cleared flag
    // then makes this a no-op.
    if (_boundsChanged) recomputeBounds();
}

void GComponent::ensureBoundsCorrect() {
    GCOMPONENT_CHECK();
    if (_boundsChanged) recomputeBounds();
}

void GComponent::recomputeBounds() {
    GCOMPONENT_CHECK();
    // An empty list must not reach the loop's result: the extreme starting values would be passed
    // on as bounds.
    if (_children.empty()) {
        applyBounds(0, 0, 0, 0);
        return;
    }
    float ax = FLT_MAX, ay = FLT_MAX;
    float ar = -FLT_MAX, ab = -FLT_MAX;
    for (GObject* child : _children) {
        ax = std::min(ax, child->getX());
        ay = std::min(ay, child->getY());
        ar = std::max(ar, child->getX() + child->getWidth());
        ab = std::max(ab, child->getY() + child->getHeight());
    }
    // Children at x 10 with width 100 and at x 50 with width 80 give ax 10 and ar 130, so a width
    // of 120. Hidden children count as well.
    applyBounds(ax, ay, ar - ax, ab - ay);
}

void GComponent::applyBounds(float ax, float ay, float aw, float ah) {
    // Cleared before the pane takes the new size, so that a change which the pane sets off marks
    // the bounds again and is not lost. The content size runs from the origin to the far edge, so
    // a gap before the first child belongs to it: 10 + 120 gives 130.
    _boundsChanged = false;
    if (_scrollPane != nullptr) _scrollPane->setContentSize(std::ceil(ax + aw), std::ceil(ay + ah));
}

// ---------------------------------------------------------------- geometry, clipping, view

void GComponent::setOpaque(bool value) {
    GCOMPONENT_CHECK();
    _opaque = value;
}

void GComponent::setMargin(const Margin& value) {
    GCOMPONENT_CHECK();
    // Only stored. The container's offset and the clip region pick it up in setupOverflow or at
    // the next size update.
    _margin = value;
}

void GComponent::setupOverflow(OverflowType overflow) {
    GCOMPONENT_CHECK();
    FUIContainer* node = getContainerNode();
    // The clip is the size less the margins: 200 wide with 10 left and 20 right clips from x 10
    // over 170. Other modes leave the clipping as it is and only shift the container.
    if (overflow == OverflowType::HIDDEN) {
        node->setClippingEnabled(true);
        node->setClippingRegion(Rect(_margin.left, _margin.top, _size.width - _margin.left - _margin.right,
                                     _size.height - _margin.top - _margin.bottom));
    }
    _container->setPosition2(_margin.left, _margin.top);
}

void GComponent::onSizeUpdated() {
    GCOMPONENT_CHECK();
    GObject::onSizeUpdated();
    // With a scroll pane the container's position is the scroll offset, which the pane manages;
    // setting it to the margin here would undo the scrolling.
    if (_scrollPane != nullptr)
        _scrollPane->onOwnerSizeChanged();
    else
        _container->setPosition2(_margin.left, _margin.top);
    if (_maskOwner != nullptr) _maskOwner->onPositionUpdated();
    FUIContainer* node = getContainerNode();
    if (node->isClippingEnabled()) {
        node->setClippingRegion(Rect(_margin.left, _margin.top, _size.width - _margin.left - _margin.right,
                                     _size.height - _margin.top - _margin.bottom));
    }
    if (auto* pixels = dynamic_cast<PixelHitTest*>(_hitArea)) {
        // The pixel map is in source size, so a component 100 wide in the data and now 150 wide
        // gets a scale of 1.5. A source side of 0 keeps its old scale, as it cannot be divided by.
        if (sourceSize.width != 0) pixels->scaleX = _size.width / sourceSize.width;
        if (sourceSize.height != 0) pixels->scaleY = _size.height / sourceSize.height;
    }
}

cocos2d::Node* GComponent::getMask() const {
    GCOMPONENT_CHECK(nullptr);
    return getContainerNode()->getStencil();
}

void GComponent::setMask(cocos2d::Node* value, bool inverted) {
    GCOMPONENT_CHECK();
    // Asked before anything changes: a refused mask leaves the old one.
    if (const char* refusal = cocos2d::Node::refusalAsStencil(getContainerNode(), value)) {
        cocos2d::log("FairyGUI: mask refused: %s", refusal);
        return;
    }
    childHitsStale();
    if (_maskOwner != nullptr) {
        GObject* old = _maskOwner;
        // Cleared before childStateChanged, which ignores the current mask: only then can the old
        // mask's node return to the container as an ordinary child.
        _maskOwner = nullptr;
        old->_alignToBL = false;
        childStateChanged(old);
        old->onPositionUpdated();
        old->release();
    }
    if (value != nullptr) {
        // The mask may be a child's node or a free one. Only a child becomes the mask owner, with
        // its own reference, and takes part in the mask's hit test.
        for (GObject* child : _children) {
            if (child->_displayObject == value) {
                _maskOwner = child;
                // Taken out of the tree because the node now serves as the stencil; left in, it
                // would also be drawn as content.
                if (value->getParent() != nullptr) value->getParent()->removeChild(value, false);
                child->_alignToBL = true;
                child->onPositionUpdated();
                child->retain();
                break;
            }
        }
    }
    FUIContainer* node = getContainerNode();
    node->setStencil(value);
    if (value != nullptr) {
        // Parts of the stencil whose alpha does not exceed this threshold do not count as mask.
        node->setAlphaThreshold(0.05f);
        node->setInverted(inverted);
    }
}

void GComponent::setHitArea(IHitTest* value) {
    GCOMPONENT_CHECK();
    // The component owns its hit area and deletes the old one. Setting the same one again has to
    // stop here, or the object just passed in would be deleted.
    if (_hitArea == value) return;
    delete _hitArea;
    _hitArea = value;
}

float GComponent::getViewWidth() const {
    GCOMPONENT_CHECK(0);
    if (_scrollPane != nullptr) return _scrollPane->getViewSize().width;
    return _size.width - _margin.left - _margin.right;
}

float GComponent::getViewHeight() const {
    GCOMPONENT_CHECK(0);
    if (_scrollPane != nullptr) return _scrollPane->getViewSize().height;
    return _size.height - _margin.top - _margin.bottom;
}

void GComponent::setViewWidth(float value) {
    GCOMPONENT_CHECK();
    if (_scrollPane != nullptr) {
        GScrollBar* bar = _scrollPane->getVtScrollBar();
        // The outer width includes the bar only when it takes up room of its own: a view of 180
        // with margins 5 and 5 and a bar of 10 needs 200, with a floating bar 190.
        const float barWidth = bar != nullptr && !_scrollPane->isFloating() ? bar->getWidth() : 0;
        setSize(value + _margin.left + _margin.right + barWidth, _size.height);
        return;
    }
    setSize(value + _margin.left + _margin.right, _size.height);
}

void GComponent::setViewHeight(float value) {
    GCOMPONENT_CHECK();
    if (_scrollPane != nullptr) {
        GScrollBar* bar = _scrollPane->getHzScrollBar();
        const float barHeight = bar != nullptr && !_scrollPane->isFloating() ? bar->getHeight() : 0;
        setSize(_size.width, value + _margin.top + _margin.bottom + barHeight);
        return;
    }
    setSize(_size.width, value + _margin.top + _margin.bottom);
}

void GComponent::createScrollPane(ByteBuffer* buffer) {
    GCOMPONENT_CHECK();
    if (_scrollPane != nullptr) return;
    _scrollPane = new ScrollPane(this);
    _scrollPane->setup(buffer);
}

bool GComponent::isChildInView(GObject* child) {
    GCOMPONENT_CHECK(false);
    if (child == nullptr) return false;
    if (_scrollPane != nullptr) return _scrollPane->isChildInView(child);
    if (getContainerNode()->isClippingEnabled()) {
        // Touching counts as in view: a child ending exactly at x 0 or starting exactly at the
        // full width passes. The whole size is compared, not the size less the margins.
        return child->getX() + child->getWidth() >= 0 && child->getX() <= getWidth() &&
               child->getY() + child->getHeight() >= 0 && child->getY() <= getHeight();
    }
    return true;
}

int GComponent::getFirstChildInView() {
    GCOMPONENT_CHECK(-1);
    for (size_t i = 0; i < _children.size(); ++i) {
        if (isChildInView(_children[i])) return static_cast<int>(i);
    }
    return -1;
}

// Moves a point to the nearest child edge, separately per axis; a coordinate of 0 is left alone.
// It relies on the children being laid out in list order. With rows of height 20 at y 0, 20 and
// 40, y 27 stops at the third row, is less than the second row's middle of 30 and snaps to 20,
// while 33 snaps to 40. A point past the last child snaps to that child.
Vec2 GComponent::getSnappingPosition(const Vec2& pt) {
    GCOMPONENT_CHECK(Vec2());
    const int count = static_cast<int>(_children.size());
    if (count == 0) return pt;
    ensureBoundsCorrect();

    Vec2 ret = pt;
    GObject* obj = nullptr;
    int i = 0;
    if (ret.y != 0) {
        for (; i < count; ++i) {
            obj = _children[static_cast<size_t>(i)];
            if (ret.y < obj->getY()) {
                if (i == 0) {
                    ret.y = 0;
                } else {
                    GObject* prev = _children[static_cast<size_t>(i - 1)];
                    ret.y = ret.y < prev->getY() + prev->getHeight() / 2 ? prev->getY() : obj->getY();
                }
                break;
            }
        }
        if (i == count) ret.y = obj->getY();
    }
    if (ret.x != 0) {
        // Starts one child before the place where the y search stopped. With y at 0 that search
        // never ran, and the whole list is gone through.
        if (i > 0) --i;
        for (; i < count; ++i) {
            obj = _children[static_cast<size_t>(i)];
            if (ret.x < obj->getX()) {
                if (i == 0) {
                    ret.x = 0;
                } else {
                    GObject* prev = _children[static_cast<size_t>(i - 1)];
                    ret.x = ret.x < prev->getX() + prev->getWidth() / 2 ? prev->getX() : obj->getX();
                }
                break;
            }
        }
        if (i == count) ret.x = obj->getX();
    }
    return ret;
}

// ---------------------------------------------------------------- hit test

namespace {

enum ChildHitKind : uint8_t {
    kChildHitUnknown,  // not asked since the last change
    kChildHitNone,     // hidden, untouchable, touch-disabled or the mask: never the target
    kChildHitRect,     // a plain object: its kept transform and size answer
    kChildHitAsk,      // the child's own hitTest answers
};

}  // namespace

// Narrows down step by step: the component's own state, the mask, the hit area or clip, the scroll
// pane, then the children from the topmost down. The component itself is the answer only if it is
// opaque and no child took the point.
GObject* GComponent::hitTest(const Vec2& worldPoint, const cocos2d::Camera* camera) {
    GCOMPONENT_CHECK(nullptr);
    if (_touchDisabled || !_touchable || !_displayObject->isVisible() || _displayObject->getParent() == nullptr) {
        return nullptr;
    }
    FUIContainer* node = getContainerNode();
    if (_maskOwner != nullptr) {
        // The mask's node sits outside the tree (it is the stencil), so its
        // rectangle is tested directly rather than through its own hitTest.
        bool maskHit = false;
        if (cocos2d::Node* maskNode = _maskOwner->_displayObject) {
            // The stencil is drawn in the container's space.
            const Vec2 p = maskNode->getParentToNodeAffineTransform().apply(_displayObject->convertToNodeSpace(worldPoint));
            maskHit = Rect(0, 0, _maskOwner->getWidth(), _maskOwner->getHeight()).containsPoint(p);
        }
        // A plain mask needs the point inside its rectangle, an inverted one needs it outside; the
        // two refused cases are exactly those where both values agree.
        if (maskHit == node->isInverted()) return nullptr;
    }

    const Vec2 localPoint = _displayObject->convertToNodeSpace(worldPoint);
    const Rect ownRect(0, 0, _size.width, _size.height);
    // Remembers whether inside has been worked out already, so that the opaque test at the end
    // does the rectangle test only if it is still due.
    bool noted = false;
    bool inside = false;
    // A hit area takes the place of the clip test: with one set, the clipping region is not asked.
    if (_hitArea != nullptr) {
        inside = ownRect.containsPoint(localPoint);
        noted = true;
        if (!_hitArea->hitTest(this, localPoint)) return nullptr;
    } else if (node->isClippingEnabled()) {
        inside = ownRect.containsPoint(localPoint);
        noted = true;
        if (!node->getClippingRegion().containsPoint(localPoint)) return nullptr;
    }
    if (_scrollPane != nullptr) {
        // A bar, header or footer takes the point; outside the view nothing does.
        GObject* target = _scrollPane->hitTest(worldPoint, camera);
        // The pane returns this component to mean "go on with the children". Another object, or
        // null, is the final answer.
        if (target != this) return target;
    }

    // Every child asks for its world transform: the container's is computed once.
    const cocos2d::WorldTransformScope worldScope(_container);
    const int count = static_cast<int>(_children.size());
    const uint64_t serial = _container->getChildStateSerial();
    // The kept answers hold only while the list, the container's nodes and its world transform are
    // the same. If one of them differs, each child counts as not asked and is worked out again the
    // first time a point reaches it.
    if (_childHitsStale || serial != _childHitSerial || _childHitKinds.size() != _children.size() ||
        !cocos2d::TransformBitsEqual(_childHitWorld, worldScope.world())) {
        _childHitKinds.assign(_children.size(), kChildHitUnknown);
        _childHitRects.resize(_children.size());
        _childHitSerial = serial;
        _childHitWorld = worldScope.world();
        _childHitsStale = false;
    }
    // A child's hitTest never changes this component's children or what it kept.
    GObject* const* const children = _children.data();
    const uint8_t* const kinds = _childHitKinds.data();
    const ChildHitRect* const rects = _childHitRects.data();
    const Vec2 point = worldPoint;
    auto test = [&](int i) -> GObject* {
        if (kinds[i] == kChildHitRect) {
            const ChildHitRect& r = rects[i];
            return Rect(0.0f, 0.0f, r.width, r.height).containsPoint(r.worldToNode.apply(point)) ? children[i]
                                                                                                 : nullptr;
        }
        return childHitTest(i, point, camera);
    };
    // Goes from the top of the drawing order down, so the first hit is the child seen at the
    // point. For ARCH with 5 children and apex 2 the order is 2, 3, 4, 1, 0, which matches z 4
    // down to 0.
    switch (_childrenRenderOrder) {
        case ChildrenRenderOrder::ASCENT:
            for (int i = count - 1; i >= 0; --i) {
                if (GObject* t = test(i)) return t;
            }
            break;
        case ChildrenRenderOrder::DESCENT:
            for (int i = 0; i < count; ++i) {
                if (GObject* t = test(i)) return t;
            }
            break;
        case ChildrenRenderOrder::ARCH: {
            const int apex = std::min(_apexIndex, count);
            for (int i = apex; i < count; ++i) {
                if (GObject* t = test(i)) return t;
            }
            for (int i = apex - 1; i >= 0; --i) {
                if (GObject* t = test(i)) return t;
            }
            break;
        }
    }
    if (_opaque) {
        if (!noted) inside = ownRect.containsPoint(localPoint);
        if (inside) return this;
    }
    return nullptr;
}

// The child's own hitTest, answered for a plain object from what was kept of
// it (the same transform its node gives and the same rectangle), filled the
// first time the child is asked after a change.
GObject* GComponent::childHitTest(int index, const Vec2& worldPoint, const cocos2d::Camera* camera) {
    GObject* child = _children[static_cast<size_t>(index)];
    uint8_t& kind = _childHitKinds[static_cast<size_t>(index)];
    if (kind == kChildHitUnknown) {
        cocos2d::Node* node = child->_displayObject;
        if (node == nullptr || child == _maskOwner) {
            kind = kChildHitNone;
        } else if (child->hasOwnHitTest() || node->getParent() != _container || !node->hasPlanarTransform()) {
            // Such a child is asked each time: it has its own rules, its node is not directly in
            // the container, or its transform does not fit the kept affine form.
            kind = kChildHitAsk;
        } else if (child->_touchDisabled || !child->_touchable || !node->isVisible()) {
            kind = kChildHitNone;
        } else {
            ChildHitRect& r = _childHitRects[static_cast<size_t>(index)];
            r.worldToNode = node->getWorldToNodeAffineTransform();
            r.width = child->_size.width;
            r.height = child->_size.height;
            kind = kChildHitRect;
        }
    }
    switch (kind) {
        case kChildHitRect: {
            const ChildHitRect& r = _childHitRects[static_cast<size_t>(index)];
            return Rect(0.0f, 0.0f, r.width, r.height).containsPoint(r.worldToNode.apply(worldPoint)) ? child : nullptr;
        }
        case kChildHitAsk:
            return child->hitTest(worldPoint, camera);
        default:
            return nullptr;
    }
}

// ---------------------------------------------------------------- controllers

GController* GComponent::getController(const std::string& controllerName) const {
    GCOMPONENT_CHECK(nullptr);
    for (GController* c : _controllers) {
        if (c->name == controllerName) return c;
    }
    return nullptr;
}

// Takes a reference but does not set the controller's parent; whoever adds it does that, as
// constructFromResource does.
void GComponent::addController(GController* controller) {
    GCOMPONENT_CHECK();
    if (controller == nullptr) return;
    controller->retain();
    _controllers.push_back(controller);
}

GController* GComponent::getControllerAt(int index) const {
    GCOMPONENT_CHECK(nullptr);
    if (index < 0 || index >= static_cast<int>(_controllers.size())) return nullptr;
    return _controllers[static_cast<size_t>(index)];
}

void GComponent::removeController(GController* controller) {
    GCOMPONENT_CHECK();
    auto it = std::find(_controllers.begin(), _controllers.end(), controller);
    if (it == _controllers.end()) return;
    controller->setParent(nullptr);
    // The children are updated once more while the controller is still in the list but already
    // without a parent.
    applyController(controller);
    // That update runs the children's reactions, which may change the list, so the earlier
    // iterator can no longer be used.
    it = std::find(_controllers.begin(), _controllers.end(), controller);
    if (it != _controllers.end()) _controllers.erase(it);
    controller->release();
}

void GComponent::applyController(GController* controller) {
    GCOMPONENT_CHECK();
    if (controller == nullptr) return;
    // Set only while the children are updated, so adjustRadioGroupDepth can tell whether it was
    // called from inside this walk. The controller's actions run after it is cleared.
    _applyingController = controller;
    // By index: a child's reaction may change the list.
    for (size_t i = 0; i < _children.size(); ++i) _children[i]->onControllerUpdated(controller);
    _applyingController = nullptr;
    controller->runActions();
}

// Brings a button above the others that share its controller by swapping it with the highest of
// them, so the remaining children keep their places. Nothing happens if it is on top already, is
// not a child, or has no such partner.
void GComponent::adjustRadioGroupDepth(GObject* obj, GController* controller) {
    GCOMPONENT_CHECK();
    const int count = static_cast<int>(_children.size());
    int myIndex = -1;
    int maxIndex = -1;
    for (int i = 0; i < count; ++i) {
        GObject* child = _children[i];
        if (child == obj) {
            myIndex = i;
        } else if (auto* button = dynamic_cast<GButton*>(child)) {
            if (button->getRelatedController() == controller && i > maxIndex) maxIndex = i;
        }
    }
    if (myIndex < 0 || myIndex >= maxIndex) return;
    GObject* other = _children[maxIndex];
    // The walk in applyController goes by index, and the swap puts the other button at a place it
    // has already passed. With obj at 1 and the other at 3, the walk goes on at 2 and would miss
    // the other, so it is updated first.
    if (_applyingController != nullptr) other->onControllerUpdated(_applyingController);
    swapChildrenAt(myIndex, maxIndex);
}

void GComponent::applyAllControllers() {
    GCOMPONENT_CHECK();
    // Applying a controller can change the list of controllers, so a copy is walked.
    const std::vector<GController*> controllers = _controllers;
    for (GController* c : controllers) applyController(c);
}

void GComponent::onControllerUpdated(GController* controller) {
    GCOMPONENT_CHECK();
    GObject::onControllerUpdated(controller);
    if (_scrollPane != nullptr) _scrollPane->handleControllerChanged(controller);
}

// ---------------------------------------------------------------- package data

void GComponent::loadLateSetup(ByteBuffer* buffer, int entryStart) {
    GCOMPONENT_CHECK();
    GObject::loadLateSetup(buffer, entryStart);
    // Without this block in the entry, the base class's setup was all there is to read.
    if (!buffer->seek(entryStart, 4)) return;
    const int pageController = buffer->readInt16();
    // The page controller is stored as an index into the parent's controllers, so the child must
    // already be in a parent whose controllers are loaded. constructFromResource ensures this by
    // reading controllers first and running the late setup after the children are added.
    if (pageController != -1 && _scrollPane != nullptr && _scrollPane->isPageMode() && _parent != nullptr)
        _scrollPane->setPageController(_parent->getControllerAt(pageController));
    int count = buffer->readInt16();
    for (int i = 0; i < count && !buffer->failed(); ++i) {
        const std::string controllerName = buffer->readStrRef();
        const std::string pageId = buffer->readStrRef();
        if (GController* c = getController(controllerName)) c->setSelectedPageId(pageId);
    }
    // Data before version 2 ends here; what follows are property values for objects inside this
    // component, addressed by path. Paths that lead nowhere are read and skipped.
    if (buffer->version < 2) return;
    count = buffer->readInt16();
    for (int i = 0; i < count && !buffer->failed(); ++i) {
        const std::string target = buffer->readStrRef();
        const int propId = buffer->readInt16();
        const std::string value = buffer->readStrRef();
        if (GObject* obj = getChildByPath(target)) obj->setProp(static_cast<ObjectPropertyId>(propId), cocos2d::Value(value));
    }
}

// ---------------------------------------------------------------- overrides

void GComponent::onGrayedUpdated() {
    GCOMPONENT_CHECK();
    // Set before the children are updated, because a child component reads its parent's value to
    // work out its own.
    _finalGrayed = (_parent != nullptr && _parent->_finalGrayed) || _grayed;
    // A "grayed" controller shows the state itself; the children stay as they are.
    if (GController* c = getController("grayed")) {
        const int page = _grayed ? 1 : 0;
        // Set only on a difference, so a controller already on the right page is not run again.
        if (c->getSelectedIndex() != page) c->setSelectedIndex(page);
        return;
    }
    for (GObject* child : _children) child->onGrayedUpdated();
}

void GComponent::onEnter() {
    GCOMPONENT_CHECK();
    GObject::onEnter();
    // A transition may start or stop others: walk a held copy.
    const std::vector<Transition*> transitions = _transitions;
    for (Transition* t : transitions) t->onOwnerAddedToStage();
}

void GComponent::onExit() {
    GCOMPONENT_CHECK();
    GObject::onExit();
    const std::vector<Transition*> transitions = _transitions;
    for (Transition* t : transitions) t->onOwnerRemovedFromStage();
}

// ---------------------------------------------------------------- transitions

namespace {

// getTransitions returns a reference, so its neutral result has to be an object that outlives the
// call.
const std::vector<Transition*> kNoTransitions;

}  // namespace

Transition* GComponent::getTransition(const std::string& transitionName) const {
    GCOMPONENT_CHECK(nullptr);
    for (Transition* t : _transitions)
        if (t->name == transitionName) return t;
    return nullptr;
}

Transition* GComponent::getTransitionAt(int index) const {
    GCOMPONENT_CHECK(nullptr);
    if (index < 0 || index >= static_cast<int>(_transitions.size())) return nullptr;
    return _transitions[static_cast<size_t>(index)];
}

const std::vector<Transition*>& GComponent::getTransitions() const {
    GCOMPONENT_CHECK(kNoTransitions);
    return _transitions;
}


// ---------------------------------------------------------------- building from a package item

namespace {

// Components nested deeper than this are taken to contain themselves.
constexpr int kMaxConstructDepth = 64;
int s_constructDepth = 0;
// Components built from data under one outermost build. A component holding
// itself several times stays within the depth but multiplies at every level.
constexpr int kMaxConstructComponents = 4096;
int s_constructCount = 0;

// Lowers the depth on each way out of the build, so an early return cannot leave it raised.
struct ConstructDepthGuard {
    ConstructDepthGuard() { ++s_constructDepth; }
    ~ConstructDepthGuard() { --s_constructDepth; }
};

}  // namespace

void GComponent::constructFromResource() {
    GCOMPONENT_CHECK();
    PackageItem* contentItem = getPackageItem() ? getPackageItem()->getBranch() : nullptr;
    // An object without a package item or without raw data stays as the plain component it is.
    if (contentItem == nullptr || !contentItem->rawData) return;
    if (s_constructDepth >= kMaxConstructDepth) {
        cocos2d::log("FairyGUI: component '%s' nests too deep, built empty", contentItem->name.c_str());
        return;
    }
    // Depth 0 means nothing else is being built, so this is the outermost component and the count
    // starts anew.
    if (s_constructDepth == 0) s_constructCount = 0;
    if (++s_constructCount > kMaxConstructComponents) {
        // Logged once per outermost build, by the 4097th component; the ones after it are left
        // empty in silence.
        if (s_constructCount == kMaxConstructComponents + 1)
            cocos2d::log("FairyGUI: component '%s' holds too many components, the rest built empty",
                         contentItem->name.c_str());
        return;
    }
    ConstructDepthGuard depth;
    ByteBuffer* buffer = contentItem->rawData.get();
    // The data is split into numbered blocks, found from a table at position 0: sizes and overflow
    // in 0, controllers in 1, children in 2, relations in 3, mask and hit area in 4, transitions
    // in 5, the scroll pane in 7. The optional ones are read only where seek succeeds.
    buffer->seek(0, 0);

    _underConstruct = true;
    sourceSize.width = static_cast<float>(buffer->readInt32());
    sourceSize.height = static_cast<float>(buffer->readInt32());
    initSize = sourceSize;
    setSize(sourceSize.width, sourceSize.height);
    if (buffer->readFlag()) {
        minSize.width = static_cast<float>(buffer->readInt32());
        maxSize.width = static_cast<float>(buffer->readInt32());
        minSize.height = static_cast<float>(buffer->readInt32());
        maxSize.height = static_cast<float>(buffer->readInt32());
    }
    if (buffer->readFlag()) {
        // Read into locals one at a time: the order in which a call's arguments are evaluated is
        // not fixed, and several reads inside the call could come out swapped.
        const float px = buffer->readFloat32();
        const float py = buffer->readFloat32();
        setPivot(px, py, buffer->readFlag());
    }
    if (buffer->readFlag()) {
        // Stored as top, bottom, left, right. It has to be read before the overflow below, since
        // setupOverflow takes the clip and the offset from it.
        _margin.top = static_cast<float>(buffer->readInt32());
        _margin.bottom = static_cast<float>(buffer->readInt32());
        _margin.left = static_cast<float>(buffer->readInt32());
        _margin.right = static_cast<float>(buffer->readInt32());
    }
    const int overflow = buffer->readInt8();
    if (overflow == 2) {
        // The pane reads its own block; the component's data goes on after it.
        const int savedPos = buffer->getReadPos();
        if (buffer->seek(0, 7)) createScrollPane(buffer);
        buffer->setReadPos(savedPos);
    } else {
        setupOverflow(static_cast<OverflowType>(overflow));
    }
    if (buffer->readFlag()) buffer->skip(8);

    // From here on childStateChanged returns at once, so adding children and applying controllers
    // moves no nodes until the single rebuild at the end.
    _buildingDisplayList = true;
    if (buffer->seek(0, 1)) {
        const int count = buffer->readInt16();
        for (int i = 0; i < count && buffer->getBytesAvailable() >= 2; ++i) {
            const int length = buffer->readInt16();
            const int next = buffer->getReadPos() + length;
            // A length that is negative or runs past the buffer ends the loop; the controllers
            // read so far stay.
            if (length < 0 || next > buffer->getLength()) break;
            auto* controller = new GController();
            addController(controller);
            controller->setParent(this);
            controller->setup(buffer);
            // Gives back the reference from new; the one addController took remains.
            controller->release();
            buffer->setReadPos(next);
        }
    }

    // One slot per child entry: the child it made, or null when skipped.
    std::vector<GObject*> created;
    if (buffer->seek(0, 2)) {
        const int count = buffer->readInt16();
        for (int i = 0; i < count && buffer->getBytesAvailable() >= 2; ++i) {
            const int length = buffer->readInt16();
            const int entryStart = buffer->getReadPos();
            if (length < 0 || entryStart + length > buffer->getLength()) break;
            GObject* child = nullptr;
            if (buffer->seek(entryStart, 0)) {
                const int kind = buffer->readInt8();
                const std::string sourceId = buffer->readStrRef();
                const std::string packageId = buffer->readStrRef();
                PackageItem* item = nullptr;
                // An empty source id means a basic object made from its kind alone. Otherwise the
                // item is looked up in the named package, or in this component's own if none is
                // named; if it cannot be found, the kind decides as well.
                if (!sourceId.empty()) {
                    UIPackage* pkg = packageId.empty() ? contentItem->owner : UIPackage::getById(packageId);
                    if (pkg) item = pkg->getItem(sourceId);
                }
                if (item) {
                    child = UIObjectFactory::newObject(item);
                    // Builds the nested component before its entry is applied, so the settings in
                    // the entry override the item's own. This recursion is what the depth and
                    // count limits hold in check.
                    if (child) child->constructFromResource();
                } else {
                    child = UIObjectFactory::newObject(kind);
                }
                if (child) {
                    child->_underConstruct = true;
                    child->loadSetup(buffer, entryStart);
                    addChild(child);
                }
            }
            // Null is stored too, so that slot n always belongs to entry n when the later passes
            // walk both together.
            created.push_back(child);
            // The position is computed from the entry's start, because a nested build may have
            // read from the same buffer and loadSetup need not stop at the entry's end.
            buffer->setReadPos(entryStart + length);
        }
    }

    // Comes after the children have been added, so a relation can refer to one that stands later
    // in the list.
    if (buffer->seek(0, 3)) _relations.setup(buffer, true);

    // Later passes walk the same entries; skipped ones take no child.
    auto eachEntry = [&](const std::function<void(GObject*, int)>& step) {
        if (!buffer->seek(0, 2)) return;
        buffer->skip(2);
        for (GObject* child : created) {
            const int length = buffer->readInt16();
            const int entryStart = buffer->getReadPos();
            if (child) step(child, entryStart);
            buffer->setReadPos(entryStart + length);
        }
    };
    eachEntry([&](GObject* child, int entryStart) {
        if (buffer->seek(entryStart, 3)) child->_relations.setup(buffer, false);
    });
    // A pass of its own, so that the relations of the children are in place before the first late
    // setup runs.
    eachEntry([&](GObject* child, int entryStart) {
        child->loadLateSetup(buffer, entryStart);
        child->_underConstruct = false;
    });

    if (buffer->seek(0, 4)) {
        buffer->skip(2);
        setOpaque(buffer->readFlag());
        const int maskIndex = buffer->readInt16();
        // The inverted flag is in the data only when there is a mask. Reading it without one would
        // shift the hit-test fields that follow.
        if (maskIndex != -1) {
            const bool inverted = buffer->readFlag();
            if (maskIndex >= 0 && maskIndex < static_cast<int>(_children.size()))
                setMask(_children[static_cast<size_t>(maskIndex)]->displayObject(), inverted);
        }
        const std::string hitTestId = buffer->readStrRef();
        const int offsetX = buffer->readInt32();
        const int offsetY = buffer->readInt32();
        if (!hitTestId.empty()) {
            PackageItem* hitItem = contentItem->owner ? contentItem->owner->getItem(hitTestId) : nullptr;
            if (hitItem && hitItem->pixelHitTestData)
                setHitArea(new PixelHitTest(hitItem->pixelHitTestData, offsetX, offsetY));
        }
    }
    if (buffer->seek(0, 5)) {
        const int count = buffer->readInt16();
        for (int i = 0; i < count && buffer->getBytesAvailable() >= 2; ++i) {
            const int length = buffer->readInt16();
            const int next = buffer->getReadPos() + length;
            if (length < 0 || next > buffer->getLength()) break;
            auto* transition = new Transition(this);
            transition->setup(buffer);
            // The list keeps the reference from new, so there is no release here as there is for
            // controllers; the destructor gives it back.
            _transitions.push_back(transition);
            buffer->setReadPos(next);
        }
    }

    // Runs while the display list is still held back, so what the controllers show or hide is
    // settled before the rebuild adds the nodes once, in their final state.
    applyAllControllers();
    _buildingDisplayList = false;
    _underConstruct = false;
    rebuildDisplayList();
    setBoundsChangedFlag();

    if (contentItem->objectKind != 9) buildExtension(buffer);
    afterConstruct();

    // Children whose data names a function are offered to the UI block service.
    for (GObject* child : created) {
        if (child) child->RegisterBlock();
    }
}

}  // namespace fairygui
