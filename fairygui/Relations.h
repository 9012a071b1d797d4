// Relations keep an object placed and sized relative to other objects (its
// parent, a sibling, or for a component's own set one of its children): when
// a target moves or resizes the owner follows, and when the owner resizes the
// edges it is anchored by stay in place.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "fairygui/WeakPtr.h"

namespace fairygui {

class ByteBuffer;
class EventContext;
class GObject;

enum class RelationKind : int32_t {
    LeftToLeft = 0,
    LeftToCenter,
    LeftToRight,
    CenterToCenter,
    RightToLeft,
    RightToCenter,
    RightToRight,
    TopToTop,
    TopToMiddle,
    TopToBottom,
    MiddleToMiddle,
    BottomToTop,
    BottomToMiddle,
    BottomToBottom,
    Width,
    Height,
    LeftExtToLeft,
    LeftExtToRight,
    RightExtToLeft,
    RightExtToRight,
    TopExtToTop,
    TopExtToBottom,
    BottomExtToTop,
    BottomExtToBottom,
    Size,  // Width and Height together; never stored
};

struct RelationRule {
    RelationKind type = RelationKind::LeftToLeft;
    bool percent = false;
    int8_t axis = 0;  // 0 horizontal, 1 vertical
};

// One line of memory with its first rules: a parent's resize reaches every
// child's item, and the dispatch asks for the item (its tag) ahead.
class alignas(64) RelationItem {
public:
    explicit RelationItem(GObject* owner);
    ~RelationItem();
    RelationItem(const RelationItem&) = delete;
    RelationItem& operator=(const RelationItem&) = delete;

    GObject* getTarget() const { return _target.ptr(); }
    void bindTarget(GObject* target);
    void add(RelationKind type, bool percent);
    void addDirect(RelationKind type, bool percent);
    void removeType(RelationKind type);
    bool isEmpty() const { return ruleCount() == 0; }
    std::span<const RelationRule> getRules() const {
        if (_moreRules) return {_moreRules->data(), _moreRules->size()};
        return {_rules, _ruleCount};
    }
    // The owner resized itself by (dw, dh).
    void followOwnSize(float dw, float dh, bool applyPivot);

private:
    bool ownerGroupUpdating() const;
    void onTargetMoved(EventContext* context);
    void onTargetResized(EventContext* context);
    void applyMove(const RelationRule& rule, GObject* target, float dx, float dy);
    void applyResize(const RelationRule& rule, GObject* target);

    size_t ruleCount() const { return _moreRules ? _moreRules->size() : _ruleCount; }
    // The rule at i (a copy: applying one may change the list).
    RelationRule ruleAt(size_t i) const { return _moreRules ? (*_moreRules)[i] : _rules[i]; }
    void pushRule(const RelationRule& rule);

    static constexpr size_t kInlineRules = 2;

    GObject* _owner;
    WeakPtr _target;
    float _targetX = 0, _targetY = 0, _targetWidth = 0, _targetHeight = 0;
    // Up to kInlineRules rules live here; a longer list lives in _moreRules
    // (all of it, in order).
    std::unique_ptr<std::vector<RelationRule>> _moreRules;
    RelationRule _rules[kInlineRules];
    uint8_t _ruleCount = 0;
};

class Relations {
public:
    explicit Relations(GObject* owner) : _owner(owner) {}
    ~Relations();
    Relations(const Relations&) = delete;
    Relations& operator=(const Relations&) = delete;

    void add(GObject* target, RelationKind type, bool percent = false);
    void remove(GObject* target, RelationKind type);
    void removeAll();
    // Reads a set from component data; `parentSet`: the component's own set
    // (targets are its children) rather than a child's (targets are siblings).
    void setup(ByteBuffer* buffer, bool parentSet);
    void followOwnSize(float dw, float dh, bool applyPivot);

    const std::vector<RelationItem*>& getItems() const { return _items; }
    // The target whose change is being applied to the owner, or null.
    GObject* handling = nullptr;

private:
    GObject* _owner;
    std::vector<RelationItem*> _items;
};

}  // namespace fairygui
