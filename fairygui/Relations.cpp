/*
 * Keeps an owner object placed and sized against its targets. Each item pairs the owner with one
 * target: it listens for that target's changes, holds the target's last recorded position and
 * size, and on an event turns the difference from that record into moves or resizes of the owner,
 * rule by rule. Once the rules have run the record is refreshed, and the owner's net change goes
 * to its gears and the parent's transitions. All items of one owner share its handling pointer, so
 * changes set off while one target is being applied are recorded but not followed. A second path,
 * followOwnSize, runs the other way: it shifts the owner after its own resize.
 */
#include "fairygui/Relations.h"

#include <algorithm>

#include "fairygui/ByteBuffer.h"
#include "fairygui/GComponent.h"
#include "fairygui/GGroup.h"
#include "fairygui/GObject.h"
#include "fairygui/Transition.h"

namespace fairygui {

namespace {

// Returns 0 for horizontal and 1 for vertical, from the enum's numeric order: 0 to 6, Width (14)
// and 16 to 19 are horizontal. Reordering RelationKind would break this and the range tests in
// applyMove and applyResize.
int axisOf(RelationKind type) {
    const int t = static_cast<int>(type);
    return (t <= 6 || t == 14 || (t >= 16 && t <= 19)) ? 0 : 1;
}

// Kinds that measure to a target's centre add half of its size change, so an odd change gives a
// fractional position; addDirect turns on pixel snapping for them.
bool isCentred(RelationKind type) {
    switch (type) {
        case RelationKind::LeftToCenter:
        case RelationKind::CenterToCenter:
        case RelationKind::RightToCenter:
        case RelationKind::TopToMiddle:
        case RelationKind::MiddleToMiddle:
        case RelationKind::BottomToMiddle:
            return true;
        default:
            return false;
    }
}

// One axis of the owner, so the vertical rules read like the horizontal ones.
struct Axis {
    GObject* o;
    bool vertical;
    float pos() const { return vertical ? o->getY() : o->getX(); }
    void setPos(float v) const {
        if (vertical) {
            o->setY(v);
        } else {
            o->setX(v);
        }
    }
    // The near edge of the owner. It is kept apart from pos(), which the difference rules shift,
    // because the percent and stretching rules work on real edges.
    float min() const { return vertical ? o->getYMin() : o->getXMin(); }
    void setMin(float v) const {
        if (vertical) {
            o->setYMin(v);
        } else {
            o->setXMin(v);
        }
    }
    // The lengths are computed from the raw size, and setLength passes the other dimension back as
    // its raw value, so a change on one axis feeds the other axis its own value again.
    float raw() const { return vertical ? o->getRawSize().height : o->getRawSize().width; }
    // Sets this dimension, keeping the other's raw value.
    void setLength(float v, bool ignorePivot = false) const {
        if (vertical) {
            o->setSize(o->getRawSize().width, v, ignorePivot);
        } else {
            o->setSize(v, o->getRawSize().height, ignorePivot);
        }
    }
    float pivot() const { return vertical ? o->getPivot().y : o->getPivot().x; }
    float source() const { return vertical ? o->sourceSize.height : o->sourceSize.width; }
};

}  // namespace

// A relation moved the owner: its position gear and the parent's
// transitions shift what they store for it.
static void handOffMove(GObject* owner, float ox, float oy) {
    // ox and oy are the position before the rules ran, so several rules are reported as one net
    // move, and rules that cancel out report nothing.
    const float dx = owner->getX() - ox;
    const float dy = owner->getY() - oy;
    if (dx == 0 && dy == 0) return;
    owner->updateGearFromRelations(1, dx, dy);
    GComponent* parent = owner->getParent();
    if (parent == nullptr || !FindLiveComponent(parent)) return;
    if (parent->getTransitions().empty()) return;
    // A copy: a transition's update may change the parent's list.
    const std::vector<Transition*> transitions = parent->getTransitions();
    for (Transition* t : transitions) t->updateFromRelations(owner->getId(), dx, dy);
}

// ---------------------------------------------------------------- item

static_assert(sizeof(RelationItem) == 64, "a relation item and its first rules share one line");

RelationItem::RelationItem(GObject* owner) : _owner(owner) {}

// The listeners capture this, so they must be gone before the item is. The tag made from this
// picks out the item's own listeners among others on the same target.
RelationItem::~RelationItem() {
    if (GObject* target = _target.ptr()) {
        target->removeEventListener(UIEventType::PositionChange, EventTag(this));
        target->removeEventListener(UIEventType::SizeChange, EventTag(this));
    }
    _target.release();
}

// Moves the item to another target, or to none with null. Binding the current target again returns
// early and leaves the record as it was.
void RelationItem::bindTarget(GObject* target) {
    GObject* current = _target.ptr();
    if (current == target) return;
    if (current != nullptr) {
        current->removeEventListener(UIEventType::PositionChange, EventTag(this));
        current->removeEventListener(UIEventType::SizeChange, EventTag(this));
    }
    _target = target;
    if (target == nullptr) return;
    // A child's coordinates are relative to its parent, so a move of the parent carries the child
    // along without any rule. Listening for it would shift the child twice.
    if (target != _owner->getParent()) {
        target->addEventListener(UIEventType::PositionChange, [this](EventContext* c) { onTargetMoved(c); },
                                 EventTag(this), _owner);
    }
    target->addEventListener(UIEventType::SizeChange, [this](EventContext* c) { onTargetResized(c); },
                             EventTag(this), _owner);
    // The starting record: later events are measured as differences from these values, so they
    // must be taken at binding time.
    _targetX = target->getX();
    _targetY = target->getY();
    _targetWidth = target->getWidth();
    _targetHeight = target->getHeight();
}

// Adds a rule unless its kind is already present; the earlier rule then stays, with its own
// percent flag. Size is split first so that each half is checked by itself: with Width present,
// adding Size adds just Height.
void RelationItem::add(RelationKind type, bool percent) {
    if (type == RelationKind::Size) {
        add(RelationKind::Width, percent);
        add(RelationKind::Height, percent);
        return;
    }
    for (const RelationRule& rule : getRules()) {
        if (rule.type == type) return;
    }
    addDirect(type, percent);
}

// The first two rules sit inside the item. The third copies both into a new vector and is appended
// there, which keeps the order; from then on the vector is the whole list, even if removals shrink
// it again, and _ruleCount is no longer read.
void RelationItem::pushRule(const RelationRule& rule) {
    if (!_moreRules && _ruleCount < kInlineRules) {
        _rules[_ruleCount++] = rule;
        return;
    }
    if (!_moreRules) _moreRules = std::make_unique<std::vector<RelationRule>>(_rules, _rules + _ruleCount);
    _moreRules->push_back(rule);
}

// Appends without looking for duplicates, which is how setup loads its data. Size is still split,
// since the later code has no case for it.
void RelationItem::addDirect(RelationKind type, bool percent) {
    if (type == RelationKind::Size) {
        addDirect(RelationKind::Width, percent);
        addDirect(RelationKind::Height, percent);
        return;
    }
    RelationRule rule;
    rule.percent = percent;
    rule.type = type;
    rule.axis = static_cast<int8_t>(axisOf(type));
    pushRule(rule);
    if (percent || isCentred(type)) _owner->setPixelSnapping(true);
}

void RelationItem::removeType(RelationKind type) {
    if (type == RelationKind::Size) {
        removeType(RelationKind::Width);
        removeType(RelationKind::Height);
        return;
    }
    if (_moreRules) {
        auto it = std::find_if(_moreRules->begin(), _moreRules->end(),
                               [type](const RelationRule& r) { return r.type == type; });
        if (it != _moreRules->end()) _moreRules->erase(it);
        return;
    }
    for (size_t i = 0; i < _ruleCount; ++i) {
        if (_rules[i].type != type) continue;
        // Shifts the later rules down by one, because rules are applied in list order and that
        // order affects the result.
        for (size_t j = i + 1; j < _ruleCount; ++j) _rules[j - 1] = _rules[j];
        --_ruleCount;
        return;
    }
}

// Holds the anchored edge or centre still after the owner's own resize. Example: with
// RightToRight, x 100 and a width going from 40 to 60, dw is 20 and x becomes 80, so the right
// edge stays at 140. With applyPivot the pivot's share is taken off: at pivot x 1 the factor is 0
// and nothing moves. Kinds that tie the left or top edge, and the sizing kinds, need no shift
// here.
void RelationItem::followOwnSize(float dw, float dh, bool applyPivot) {
    if (_target.ptr() == nullptr || isEmpty()) return;
    const float ox = _owner->getX();
    const float oy = _owner->getY();
    for (size_t i = 0; i < ruleCount(); ++i) {
        const RelationRule rule = ruleAt(i);
        const float px = applyPivot ? _owner->getPivot().x : 0.0f;
        const float py = applyPivot ? _owner->getPivot().y : 0.0f;
        switch (rule.type) {
            case RelationKind::CenterToCenter: _owner->setX(_owner->getX() - (0.5f - px) * dw); break;
            case RelationKind::RightToLeft:
            case RelationKind::RightToCenter:
            case RelationKind::RightToRight: _owner->setX(_owner->getX() - (1.0f - px) * dw); break;
            case RelationKind::MiddleToMiddle: _owner->setY(_owner->getY() - (0.5f - py) * dh); break;
            case RelationKind::BottomToTop:
            case RelationKind::BottomToMiddle:
            case RelationKind::BottomToBottom: _owner->setY(_owner->getY() - (1.0f - py) * dh); break;
            default: break;
        }
    }
    handOffMove(_owner, ox, oy);
}

bool RelationItem::ownerGroupUpdating() const {
    GGroup* group = _owner->getGroup();
    return group != nullptr && group->isUpdating();
}

void RelationItem::onTargetMoved(EventContext*) {
    GObject* target = _target.ptr();
    if (target == nullptr) return;
    Relations* relations = _owner->relations();
    // Another change is already being applied to this owner, or its group is updating. The owner
    // stays put, but the record must still advance, or the next real move would include this one
    // as well.
    if (relations->handling != nullptr || ownerGroupUpdating()) {
        _targetX = target->getX();
        _targetY = target->getY();
        return;
    }
    // Raised before the first rule, since moving the owner can fire listeners that move other
    // targets, whose items then take the branch above.
    relations->handling = target;
    const float ox = _owner->getX();
    const float oy = _owner->getY();
    const float dx = target->getX() - _targetX;
    const float dy = target->getY() - _targetY;
    for (size_t i = 0; i < ruleCount(); ++i) applyMove(ruleAt(i), target, dx, dy);
    // Read again from the target rather than computed from dx and dy, so a move made by a listener
    // during the loop is taken into the record too.
    _targetX = target->getX();
    _targetY = target->getY();
    handOffMove(_owner, ox, oy);
    relations->handling = nullptr;
}

void RelationItem::onTargetResized(EventContext*) {
    GObject* target = _target.ptr();
    if (target == nullptr) return;
    Relations* relations = _owner->relations();
    if (relations->handling != nullptr || ownerGroupUpdating()) {
        _targetWidth = target->getWidth();
        _targetHeight = target->getHeight();
        return;
    }
    relations->handling = target;
    const float ox = _owner->getX();
    const float oy = _owner->getY();
    // Sizes are compared raw, before and after, so the gear receives the net change of all rules
    // together.
    const float ow = _owner->getRawSize().width;
    const float oh = _owner->getRawSize().height;
    for (size_t i = 0; i < ruleCount(); ++i) applyResize(ruleAt(i), target);
    // Must follow the loop: applyResize takes its old target size from these fields, and
    // refreshing them first would make every difference zero.
    _targetWidth = target->getWidth();
    _targetHeight = target->getHeight();
    handOffMove(_owner, ox, oy);
    const float dw = _owner->getRawSize().width - ow;
    const float dh = _owner->getRawSize().height - oh;
    if (dw != 0 || dh != 0) _owner->updateGearFromRelations(2, dw, dh);
    relations->handling = nullptr;
}

// Applies a target's move. Position rules shift the owner by the same amount, in percent or not,
// and Width and Height ignore it because the target's size is unchanged. The stretching kinds move
// one edge and hold the opposite one.
void RelationItem::applyMove(const RelationRule& rule, GObject* target, float dx, float dy) {
    const int t = static_cast<int>(rule.type);
    if (t <= 6) {
        _owner->setX(_owner->getX() + dx);
        return;
    }
    if (t <= 13) {
        _owner->setY(_owner->getY() + dy);
        return;
    }
    if (t == 14 || t == 15) return;
    const bool vertical = t >= 20;
    const Axis a{_owner, vertical};
    const float d = vertical ? dy : dx;
    // When the target is a child of the owner, its movement is measured inside the owner, so only
    // the owner's length changes and its position is left alone.
    const bool ownerIsParent = target->getParent() == _owner;
    const int kind = (t - 16) % 4;  // 0, 1: the near edge stretches; 2, 3: the far edge
    if (kind <= 1) {
        if (ownerIsParent) {
            a.setLength(a.raw() - d);
        } else {
            // The edge is read before the resize because setLength can itself shift the owner,
            // through its pivot or its own anchored edges. Example: min 50, length 40 and d 10
            // give length 30 and min 60, so the far edge stays at 90.
            const float l = a.min();
            a.setLength(a.raw() - d);
            a.setMin(l + d);
        }
    } else {
        if (ownerIsParent) {
            a.setLength(a.raw() + d);
        } else {
            // Here the near edge is put back after the resize: min 50, length 40 and d 10 end as
            // min 50, length 50.
            const float l = a.min();
            a.setLength(a.raw() + d);
            a.setMin(l);
        }
    }
}

// Applies a target's resize on the rule's axis. Without percent, delta is the difference in
// length; with percent it is the ratio of new to recorded length, and distances from the target's
// origin are scaled by it.
void RelationItem::applyResize(const RelationRule& rule, GObject* target) {
    const bool vertical = rule.axis == 1;
    const Axis a{_owner, vertical};
    const bool targetIsParent = target == static_cast<GObject*>(_owner->getParent());
    const float targetPos = vertical ? target->getY() : target->getX();
    const float targetLength = vertical ? target->getHeight() : target->getWidth();
    const float recorded = vertical ? _targetHeight : _targetWidth;
    const float targetInit = vertical ? target->initSize.height : target->initSize.width;
    // The parent's own corner is the origin of the owner's coordinates, hence 0; a sibling's
    // offset has to be taken out before scaling and added back after.
    const float pos = targetIsParent ? 0.0f : targetPos;
    float pivot = 0.0f;
    // A target anchored at its pivot grows both ways: for a growth of delta its near edge moves by
    // -delta * pivot, its centre by delta * (0.5 - pivot) and its far edge by delta * (1 - pivot).
    // The difference rules below are built from these three terms.
    if (!targetIsParent && target->isPivotAsAnchor()) pivot = vertical ? target->getPivot().y : target->getPivot().x;
    float delta;
    if (rule.percent) {
        // A recorded length of 0 has no ratio, so 0 is used in place of a division by zero.
        delta = recorded != 0 ? targetLength / recorded : 0.0f;
    } else {
        delta = targetLength - recorded;
    }

    int t = static_cast<int>(rule.type);
    // The vertical position types read like the horizontal ones.
    if (t >= 7 && t <= 13) t -= 7;
    if (t >= 20 && t <= 23) t -= 4;
    if (t == 15) t = 14;

    switch (t) {
        // The owner's near edge follows the target's near edge, centre or far edge. With a parent
        // going from 200 to 300 and no pivot, the three kinds add 0, 50 and 100; in percent from
        // 200 to 400, a near edge at 50 goes to 100.
        case 0:
        case 1:
        case 2:
            if (rule.percent) {
                a.setMin(pos + (a.min() - pos) * delta);
            } else if (t == 0) {
                if (pivot != 0) a.setPos(a.pos() - delta * pivot);
            } else {
                a.setPos(a.pos() + delta * ((t == 1 ? 0.5f : 1.0f) - pivot));
            }
            break;
        case 3:
            if (rule.percent) {
                // Scales the owner's centre, then steps back half its length: min 50 and length 40
                // at ratio 2 take the centre from 70 to 140 and min to 120.
                a.setMin(pos + (a.min() + a.raw() * 0.5f - pos) * delta - a.raw() * 0.5f);
            } else {
                a.setPos(a.pos() + delta * (0.5f - pivot));
            }
            break;
        case 4:
        case 5:
        case 6:
            if (rule.percent) {
                // Scales the far edge and keeps the length: min 50 and length 40 at ratio 2 take
                // the far edge from 90 to 180 and min to 140.
                a.setMin(pos + (a.min() + a.raw() - pos) * delta - a.raw());
            } else if (t == 4) {
                if (pivot != 0) a.setPos(a.pos() - delta * pivot);
            } else {
                a.setPos(a.pos() + delta * ((t == 5 ? 0.5f : 1.0f) - pivot));
            }
            break;
        case 14: {
            const bool ownerIsTargetParent = target->getParent() == _owner;
            // How much longer the owner is than the target was, usually negative for a child.
            // While an owner that holds the target is under construction, the gap comes from the
            // source size and the target's initial size instead of the current ones.
            const float base =
                (_owner->isUnderConstruct() && ownerIsTargetParent) ? a.source() - targetInit : a.raw() - recorded;
            // Example: owner 40 in a parent of 200 has a gap of -160. A parent of 300 gives 140;
            // in percent, a parent of 400 doubles the gap to -320 and gives 80.
            const float v = rule.percent ? base * delta : base;
            if (targetIsParent) {
                if (_owner->isPivotAsAnchor()) {
                    // The resize is told to ignore the pivot, and for an owner anchored at its
                    // pivot the near edge is then restored explicitly.
                    const float l = a.min();
                    a.setLength(targetLength + v, true);
                    a.setMin(l);
                } else {
                    a.setLength(targetLength + v, true);
                }
            } else {
                a.setLength(targetLength + v);
            }
            break;
        }
        case 16:
        case 17: {
            // v is how far the near edge travels; the length loses the same amount, so the far
            // edge holds. In percent with the parent going from 200 to 300, min 50 and length 40
            // give v 25, then length 15 and min 75, with the far edge still at 90.
            const float l = a.min();
            float v;
            if (rule.percent) {
                v = pos + (l - pos) * delta - l;
            } else {
                v = t == 16 ? -delta * pivot : delta * (1.0f - pivot);
            }
            a.setLength(a.raw() - v);
            a.setMin(l + v);
            break;
        }
        case 18: {
            const float l = a.min();
            // The far edge follows the target's near edge, which in the difference form moves only
            // through the pivot. In percent the far edge itself is scaled: 90 at ratio 2 gives v
            // 90, so a length of 40 becomes 130.
            const float v = rule.percent ? pos + (l + a.raw() - pos) * delta - (l + a.raw()) : -delta * pivot;
            a.setLength(a.raw() + v);
            a.setMin(l);
            break;
        }
        case 19: {
            const float l = a.min();
            // The owner contains the target, so its far edge is simply its length and its position
            // needs no restoring.
            if (target->getParent() == _owner) {
                float length;
                if (rule.percent) {
                    // During construction the margin beyond the target's initial far edge is
                    // scaled and added to the target's current far edge. With source 100, pos 20,
                    // initial length 40, new length 60, ratio 1.5 and no pivot, the margin of 40
                    // becomes 60 and the result is 140.
                    length = _owner->isUnderConstruct()
                                 ? pos + targetLength - targetLength * pivot +
                                       (a.source() - pos - targetInit + targetInit * pivot) * delta
                                 : pos + (a.raw() - pos) * delta;
                } else {
                    // During construction the whole growth since the initial size is added to the
                    // source length, so running this again does not add it twice; later, each
                    // event adds its own delta to the current length.
                    length = _owner->isUnderConstruct() ? a.source() + (targetLength - targetInit) * (1.0f - pivot)
                                                        : a.raw() + delta * (1.0f - pivot);
                }
                a.setLength(length);
            } else {
                const float v =
                    rule.percent ? pos + (l + a.raw() - pos) * delta - (l + a.raw()) : delta * (1.0f - pivot);
                a.setLength(a.raw() + v);
                a.setMin(l);
            }
            break;
        }
        default:
            break;
    }
}

// ---------------------------------------------------------------- set

Relations::~Relations() { removeAll(); }

// Rules for a target that already has an item join that item, so the target is not listened to
// twice. A new item is bound before its first rule is added.
void Relations::add(GObject* target, RelationKind type, bool percent) {
    for (RelationItem* item : _items) {
        if (item->getTarget() == target) {
            item->add(type, percent);
            return;
        }
    }
    auto* item = new RelationItem(_owner);
    item->bindTarget(target);
    item->add(type, percent);
    _items.push_back(item);
}

void Relations::remove(GObject* target, RelationKind type) {
    // Goes through the whole list, since setup creates an item per entry and may give one target
    // several. An item left without rules is deleted, which also takes its listeners off the
    // target.
    for (auto it = _items.begin(); it != _items.end();) {
        RelationItem* item = *it;
        if (item->getTarget() == target) {
            item->removeType(type);
            if (item->isEmpty()) {
                delete item;
                it = _items.erase(it);
                continue;
            }
        }
        ++it;
    }
}

void Relations::removeAll() {
    // The list is emptied before any item is deleted, so code reached from a destructor finds no
    // half-deleted items in _items.
    std::vector<RelationItem*> items;
    items.swap(_items);
    for (RelationItem* item : items) delete item;
}

// Reads a count, then per item a 16-bit target index, a rule count, and a kind byte and percent
// flag per rule. Index -1 names the owner's parent; other indexes pick a child of the owner itself
// or of its parent, depending on parentSet. Both loops stop once the buffer has failed.
void Relations::setup(ByteBuffer* buffer, bool parentSet) {
    const int count = buffer->readInt8();
    for (int i = 0; i < count && !buffer->failed(); ++i) {
        const int targetIndex = buffer->readInt16();
        GObject* target = nullptr;
        if (targetIndex == -1) {
            target = _owner->getParent();
        } else {
            GComponent* container = parentSet ? dynamic_cast<GComponent*>(_owner) : _owner->getParent();
            if (IsLiveComponent(container)) target = container->getChildAt(targetIndex);
        }
        auto* item = new RelationItem(_owner);
        item->bindTarget(target);
        // The item is kept even when no target was found; without one, followOwnSize passes over
        // it.
        _items.push_back(item);
        const int ruleCount = buffer->readInt8();
        for (int j = 0; j < ruleCount && !buffer->failed(); ++j) {
            const int type = buffer->readUint8();
            // Read before the kind is checked, so that a skipped rule still uses up both of its
            // fields and the next one is read from the right place.
            const bool percent = buffer->readFlag();
            // Types outside the table have no behaviour: passed over.
            if (type <= static_cast<int>(RelationKind::Size)) item->addDirect(static_cast<RelationKind>(type), percent);
        }
    }
}

// Each item shifts the owner by its own rules, so right-edge rules on two live targets add up.
void Relations::followOwnSize(float dw, float dh, bool applyPivot) {
    // By index: following may not change the items, but stay safe if it does.
    for (size_t i = 0; i < _items.size(); ++i) _items[i]->followOwnSize(dw, dh, applyPivot);
}

}  // namespace fairygui
