/*
 * Arranges the siblings that name this group as theirs and keeps the group's own bounds around
 * them. Changes mark the bounds through setBoundsChangedFlag(), which with a layout schedules one
 * ensureBoundsCorrect() for the next tick; that either places the members and measures them, or
 * fits them into a fixed size. In the other direction, moveChildren() and resizeChildren() carry a
 * change of the group over to its members. The bits in _updating keep the two directions from
 * setting each other off. Members are not stored here: each pass walks the parent's children and
 * picks those whose _group is this one.
 */
#include "fairygui/GGroup.h"

#include <cfloat>
#include <cmath>

#include "engine/CCDirector.h"
#include "engine/CCScheduler.h"
#include "fairygui/ByteBuffer.h"
#include "fairygui/GComponent.h"

namespace fairygui {

namespace {
// Together with the group's address this names the scheduled callback, so each group has at most
// one pending.
const char kEnsureKey[] = "fairygui.GGroup.ensureBoundsCorrect";
// Guard bits for _updating. kMoving makes moveChildren() return at once and kResizing does so for
// resizeChildren(); while either is set, setBoundsChangedFlag() ignores new marks.
constexpr int kMoving = 1;
constexpr int kResizing = 2;
}  // namespace

GGroup* GGroup::create() {
    auto* group = new GGroup();
    group->setTypeName("GGroup");
    if (group->init()) {
        group->autorelease();
        return group;
    }
    delete group;
    return nullptr;
}

GGroup::GGroup() {
    _touchDisabled = true;
    _isGroup = true;
}

// The scheduled callback captures this, so it must be gone before the group is.
GGroup::~GGroup() { cancelDeferred(); }

void GGroup::cancelDeferred() {
    // getInstance() would create a director, which is not wanted when a group is destroyed after
    // the director has gone.
    if (!cocos2d::Director::hasInstance()) return;
    if (cocos2d::Scheduler* s = cocos2d::Director::getInstance()->getScheduler()) s->unschedule(kEnsureKey, this);
}

void GGroup::setLayout(GroupLayoutType value) {
    if (_layout == value) return;
    _layout = value;
    setBoundsChangedFlag(true);
}

// Like the setters below, it ignores an unchanged value and otherwise passes false, so the
// members' shares are measured again at the next resize.
void GGroup::setColumnGap(int value) {
    if (_columnGap == value) return;
    _columnGap = value;
    setBoundsChangedFlag(false);
}

void GGroup::setLineGap(int value) {
    if (_lineGap == value) return;
    _lineGap = value;
    setBoundsChangedFlag(false);
}

void GGroup::setExcludeInvisibles(bool value) {
    if (_excludeInvisibles == value) return;
    _excludeInvisibles = value;
    setBoundsChangedFlag(false);
}

void GGroup::setAutoSizeDisabled(bool value) {
    if (_autoSizeDisabled == value) return;
    _autoSizeDisabled = value;
    setBoundsChangedFlag(false);
}

void GGroup::setMainGridIndex(int value) {
    if (_mainGridIndex == value) return;
    _mainGridIndex = value;
    setBoundsChangedFlag(false);
}

void GGroup::setMainGridMinSize(int value) {
    if (_mainGridMinSize == value) return;
    _mainGridMinSize = value;
    setBoundsChangedFlag(false);
}

// Tells whether a member takes up room. Members left out still belong to the group and still count
// towards _mainGridIndex.
bool GGroup::counted(const GObject* member) const {
    return !_excludeInvisibles || (member->_visible && member->_internalVisible);
}

void GGroup::setBoundsChangedFlag(bool positionChangedOnly) {
    // Changes made by the group's own layout pass would otherwise mark it again and keep it
    // running tick after tick.
    if (_updating != 0 || _parent == nullptr) return;
    // Stands before the check below, so that stored shares are dropped even when an update is
    // already pending.
    if (!positionChangedOnly) _percentReady = false;
    if (_boundsChanged) return;
    _boundsChanged = true;
    // Without a layout the mark is set but nothing is scheduled; the bounds then wait for a direct
    // call to ensureBoundsCorrect().
    if (_layout == GroupLayoutType::NONE) return;
    cocos2d::Scheduler* scheduler = cocos2d::Director::getInstance()->getScheduler();
    if (scheduler == nullptr || scheduler->isScheduled(kEnsureKey, this)) return;
    // Interval 0 means the next tick, and the callback removes itself first, so it runs once
    // however many changes came before it.
    scheduler->schedule(
        [this](float) {
            cancelDeferred();
            ensureBoundsCorrect();
        },
        this, 0.0f, false, kEnsureKey);
}

void GGroup::ensureBoundsCorrect() {
    cancelDeferred();
    if (_parent == nullptr || !_boundsChanged) return;
    // Cleared before the work, because resizeChildren() would take a set mark as a reason to
    // measure the bounds first.
    _boundsChanged = false;
    if (_autoSizeDisabled) {
        // The group's size is fixed here, so the members are fitted into it; zero deltas leave
        // their size across the row or column unchanged.
        resizeChildren(0, 0);
    } else {
        // The order matters: the bounds are measured from the places the layout has just given.
        applyLayout();
        recomputeBounds();
    }
}

void GGroup::applyLayout() {
    if (!IsLiveComponent(_parent)) return;
    _updating |= kMoving;
    // A copy, so the loop does not depend on the parent's list staying the same while members are
    // moved.
    const std::vector<GObject*> children = _parent->getChildren();
    if (_layout == GroupLayoutType::HORIZONTAL) {
        float cur = getX();
        for (GObject* child : children) {
            if (child->_group != this || !counted(child)) continue;
            child->setXMin(cur);
            // A member of zero width takes no gap either. From x 20 with gap 10, widths 50, 0 and
            // 30 are placed at 20, 80 and 80.
            if (child->getWidth() != 0) cur += child->getWidth() + static_cast<float>(_columnGap);
        }
    } else if (_layout == GroupLayoutType::VERTICAL) {
        float cur = getY();
        for (GObject* child : children) {
            if (child->_group != this || !counted(child)) continue;
            child->setYMin(cur);
            if (child->getHeight() != 0) cur += child->getHeight() + static_cast<float>(_lineGap);
        }
    }
    _updating &= ~kMoving;
}

void GGroup::moveChildren(float dx, float dy) {
    // recomputeBounds() sets this bit around its setPosition(), so the group can move to its
    // measured corner without dragging the members along.
    if ((_updating & kMoving) != 0 || _parent == nullptr) return;
    if (!IsLiveComponent(_parent)) return;
    _updating |= kMoving;
    const std::vector<GObject*> children = _parent->getChildren();
    for (GObject* child : children) {
        if (child->_group == this) child->setPosition(child->getX() + dx, child->getY() + dy);
    }
    _updating &= ~kMoving;
}

void GGroup::recomputeBounds() {
    if (!IsLiveComponent(_parent)) return;
    // Starting values that the first counted member replaces. Members at x 20 (width 50) and x 80
    // (width 30) give ax 20, ar 110 and a width of 90.
    float ax = FLT_MAX, ay = FLT_MAX;
    // The right and bottom edges never come out below the smallest normal float.
    float ar = FLT_MIN, ab = FLT_MIN;
    bool empty = true;
    for (GObject* child : _parent->getChildren()) {
        if (child->_group != this || !counted(child)) continue;
        ax = std::min(ax, child->getX());
        ay = std::min(ay, child->getY());
        ar = std::max(ar, child->getX() + child->getWidth());
        ab = std::max(ab, child->getY() + child->getHeight());
        empty = false;
    }
    float w = 0, h = 0;
    // With no counted member the group keeps its position and only its size drops to zero.
    if (!empty) {
        _updating |= kMoving;
        setPosition(ax, ay);
        _updating &= ~kMoving;
        w = ar - ax;
        h = ab - ay;
    }
    // Normal case: the group takes the measured size, with the bit set so that the members are not
    // resized in turn.
    if ((_updating & kResizing) == 0) {
        _updating |= kResizing;
        setSize(w, h);
        _updating &= ~kResizing;
    } else {
        // Reached when resizeChildren() called with its bit set. The size asked for stands, and
        // the difference from the measured bounds goes to the members: a group 200 wide around
        // members spanning 100 passes 100. The bit has to be cleared first, or that call would
        // return at once.
        _updating &= ~kResizing;
        resizeChildren(getWidth() - w, getHeight() - h);
    }
}

// Along the row or column, lengths come from the group's present size and the stored shares; only
// the delta for the other direction is used, dh for a row and dw for a column.
void GGroup::resizeChildren(float dw, float dh) {
    if (_layout == GroupLayoutType::NONE || (_updating & kResizing) != 0 || _parent == nullptr) return;
    if (!IsLiveComponent(_parent)) return;
    _updating |= kResizing;
    // A pending change makes the measured size out of date, so the bounds are taken first. The
    // mark is already cleared by then, which lets the nested call from recomputeBounds() go on to
    // the sharing below.
    if (_boundsChanged) {
        _boundsChanged = false;
        if (!_autoSizeDisabled) {
            recomputeBounds();
            return;  // bit 2 was cleared there
        }
    }
    const std::vector<GObject*> children = _parent->getChildren();
    const bool horizontal = _layout == GroupLayoutType::HORIZONTAL;
    auto mainSize = [horizontal](const GObject* o) { return horizontal ? o->getWidth() : o->getHeight(); };

    // Shares are measured once and then reused, so that repeated resizes do not build up rounding
    // errors.
    if (!_percentReady) {
        _percentReady = true;
        _numChildren = 0;
        _totalSize = 0;
        _mainChildIndex = -1;
        int j = 0;
        for (size_t i = 0; i < children.size(); ++i) {
            GObject* child = children[i];
            if (child->_group != this) continue;
            if (counted(child)) {
                // _mainGridIndex counts the group's members, while _mainChildIndex is a position
                // in the parent's whole list. If the main member is not counted, it stays -1 and
                // there is no main member.
                if (j == _mainGridIndex) _mainChildIndex = static_cast<int>(i);
                ++_numChildren;
                _totalSize += mainSize(child);
            }
            ++j;
        }
        if (_mainChildIndex != -1) {
            GObject* main = children[static_cast<size_t>(_mainChildIndex)];
            // The main member enters the total at its minimum size. Widths 40, 40 and 20 with the
            // second as main and minimum 10 give a total of 70 and shares of 40/70, 10/70 and
            // 20/70.
            _totalSize += static_cast<float>(_mainGridMinSize) - mainSize(main);
            main->sizePercentInGroup = static_cast<float>(_mainGridMinSize) / _totalSize;
        }
        for (size_t i = 0; i < children.size(); ++i) {
            GObject* child = children[i];
            if (child->_group != this || static_cast<int>(i) == _mainChildIndex) continue;
            child->sizePercentInGroup = _totalSize > 0 ? mainSize(child) / _totalSize : 0.0f;
        }
    }

    const float gap = static_cast<float>(horizontal ? _columnGap : _lineGap);
    // What is left for the members once the gaps between them are taken off: 200 with three
    // members and gap 10 leaves 180.
    float remaining = (horizontal ? getWidth() : getHeight()) - static_cast<float>(_numChildren - 1) * gap;
    float remainingShare = 1;
    GObject* finishedMain = nullptr;
    auto resize = [&](GObject* o, float length) {
        if (horizontal) {
            o->setSize(length, o->getRawSize().height + dh, true);
        } else {
            o->setSize(o->getRawSize().width + dw, length, true);
        }
    };
    // With enough room the main member takes all the slack and the others keep their measured
    // sizes. At 200 with total 70 and minimum 10 it gets 200 - 60 = 140, leaving 60 for the 40 and
    // the 20. Below the total, it shrinks by share like the rest.
    if (_mainChildIndex != -1 && remaining >= _totalSize) {
        GObject* main = children[static_cast<size_t>(_mainChildIndex)];
        resize(main, remaining - (_totalSize - static_cast<float>(_mainGridMinSize)));
        remaining -= mainSize(main);
        remainingShare -= main->sizePercentInGroup;
        finishedMain = main;
    }
    float cur = horizontal ? getX() : getY();
    for (GObject* child : children) {
        if (child->_group != this) continue;
        if (!counted(child)) {
            // A member that takes no room keeps its length and gets only the change in the other
            // direction; it is not moved.
            resize(child, horizontal ? child->getRawSize().width : child->getRawSize().height);
            continue;
        }
        if (child != finishedMain) {
            // Nothing left to share: the member gets nothing rather than a division by zero.
            const float length =
                remainingShare > 0 ? std::round(child->sizePercentInGroup / remainingShare * remaining) : 0.0f;
            resize(child, length);
            // Taking off what each member really got passes rounding on to the later ones: two
            // equal members in 35 get 18 and then 17, which fills it exactly.
            remainingShare -= child->sizePercentInGroup;
            remaining -= mainSize(child);
        }
        if (horizontal) {
            child->setXMin(cur);
        } else {
            child->setYMin(cur);
        }
        // Same rule as in applyLayout(): a member of zero length adds no gap.
        if (mainSize(child) != 0) cur += mainSize(child) + gap;
    }
    _updating &= ~kResizing;
}

void GGroup::loadSetup(ByteBuffer* buffer, int entryStart) {
    GObject::loadSetup(buffer, entryStart);
    if (!buffer->seek(entryStart, 5)) return;
    const int layout = buffer->readUint8();
    // A value outside the enum falls back to no layout. The fields are written directly and not
    // through the setters, so loading schedules no update.
    _layout = layout <= 2 ? static_cast<GroupLayoutType>(layout) : GroupLayoutType::NONE;
    _lineGap = buffer->readInt32();
    _columnGap = buffer->readInt32();
    // Older package data ends before these fields, and the defaults then stay.
    if (buffer->version >= 2) {
        _excludeInvisibles = buffer->readFlag();
        _autoSizeDisabled = buffer->readFlag();
        _mainGridIndex = buffer->readInt16();
    }
}

void GGroup::loadLateSetup(ByteBuffer* buffer, int entryStart) {
    GObject::loadLateSetup(buffer, entryStart);
    // A group that starts hidden has to pass this on to its members, since no visibility change
    // will do it.
    if (!_visible) onVisibleUpdated();
}

void GGroup::onAlphaUpdated() {
    GObject::onAlphaUpdated();
    // While the group is still being built, the members keep their own alpha.
    if (_underConstruct || _parent == nullptr || !IsLiveComponent(_parent)) return;
    for (GObject* child : _parent->getChildren()) {
        if (child->_group != this || child->_alpha == _alpha) continue;
        // The field is written directly and the hook called by hand; a member that is itself a
        // group passes the value on from there. Members that already have this alpha are skipped.
        child->_alpha = _alpha;
        child->onAlphaUpdated();
        if (!child->_underConstruct && !child->_gearLocked) child->updateGear(3);
    }
}

// Members are only told to work out their visibility again. Their own _visible is not touched, so
// a member hidden by itself stays hidden when the group is shown again.
void GGroup::onVisibleUpdated() {
    if (_parent == nullptr || !IsLiveComponent(_parent)) return;
    for (GObject* child : _parent->getChildren()) {
        if (child->_group == this) child->onVisibleUpdated();
    }
}

}  // namespace fairygui
