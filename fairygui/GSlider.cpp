/*
 * Keeps a value within a range and shows it as a share from 0 to 1 through a title and up to two
 * bars. Property setters, loading and resizing pass currentPercent() to applyPercent, which then
 * just redraws. Touches work out a new share and pass it with manual set, which also stores the
 * value and dispatches Changed. Touch distances become shares by way of the bar extents in _bars,
 * so buildExtension must have found and measured the bars first.
 */
#include "fairygui/GSlider.h"

#include <algorithm>
#include <cmath>

#include "fairygui/ByteBuffer.h"
#include "fairygui/EventContext.h"
#include "fairygui/InputEvent.h"
#include "fairygui/PackageItem.h"
#include "fairygui/UIEventType.h"

namespace fairygui {

GSlider* GSlider::create() {
    auto* obj = new GSlider();
    obj->setTypeName("GSlider");
    if (obj->init()) {
        obj->autorelease();
        return obj;
    }
    delete obj;
    return nullptr;
}

GSlider::GSlider() = default;

GSlider::~GSlider() {
    // A script may keep the grip after the slider goes: its listeners name us.
    if (GObject* grip = _gripObject.anywhere()) {
        const EventTag tag(this);
        grip->removeEventListener(UIEventType::TouchBegin, tag);
        grip->removeEventListener(UIEventType::TouchMove, tag);
    }
}

float GSlider::currentPercent() const {
    // An empty range has no share to divide out: it shows 0 %.
    if (_max == _min) return 0;
    // Also works for a range that runs downwards: min 10, max 0 and value 3 give -7 / -10 = 0.7. A
    // value outside the range is clamped for display only; _value keeps it.
    return std::clamp(static_cast<float>((_value - _min) / (_max - _min)), 0.0f, 1.0f);
}

void GSlider::setTitleType(ProgressTitleType value) {
    if (_titleType == value) return;
    _titleType = value;
    applyPercent(currentPercent(), false);
}

void GSlider::setMin(double value) {
    if (_min == value) return;
    _min = value;
    applyPercent(currentPercent(), false);
}

void GSlider::setMax(double value) {
    if (_max == value) return;
    _max = value;
    applyPercent(currentPercent(), false);
}

// Stores the value as given, without clamping or rounding, and sends no Changed event; that is
// left to changes by touch.
void GSlider::setValue(double value) {
    if (_value == value) return;
    _value = value;
    applyPercent(currentPercent(), false);
}

void GSlider::setWholeNumbers(bool value) {
    if (_wholeNumbers == value) return;
    _wholeNumbers = value;
    // This redraws but does not round the stored value; rounding happens on the next change by
    // touch.
    applyPercent(currentPercent(), false);
}

// With manual false the share is only displayed. With manual true it is first turned into a value,
// which may dispatch Changed before the display is updated.
void GSlider::applyPercent(float percent, bool manual) {
    percent = std::clamp(percent, 0.0f, 1.0f);
    if (manual) {
        // std::clamp needs its lower bound first, hence the min and max of both ends for a range
        // that runs downwards.
        double newValue = std::clamp(_min + (_max - _min) * percent, std::min(_min, _max), std::max(_min, _max));
        if (_wholeNumbers) {
            newValue = std::round(newValue);
            // The share is taken again from the rounded value so that the bar agrees with it: in a
            // range of 0 to 10, a share of 0.37 gives 3.7, then 4, and the bar shows 0.4.
            percent = _max == _min ? 0.0f
                                   : std::clamp(static_cast<float>((newValue - _min) / (_max - _min)), 0.0f, 1.0f);
        }
        // A drag within the same whole number changes nothing and so stays silent, yet the display
        // below is still refreshed.
        if (newValue != _value) {
            _value = newValue;
            retain();  // a Changed listener may drop the slider's last owner
            const bool prevented = dispatchEvent(UIEventType::Changed);
            // A count of 1 means that only the retain above is left, so release() destroys the
            // slider. The count must be read before that, and no member may be touched afterwards.
            const bool dropped = getReferenceCount() == 1;
            release();
            if (prevented || dropped) return;
        }
    }

    if (GObject* title = _titleObject.ptr())
        title->setText(barlayout::titleText(_titleType, percent, _value, _max, false));

    _bars.apply(this, _barObjectH.ptr(), _barObjectV.ptr(), _reverse, percent, false);
}

// ---------------------------------------------------------------- input

void GSlider::onTouchBegin(EventContext* context) {
    if (!_changeOnClick) return;
    InputEvent* input = context->getInput();
    if (input == nullptr || input->getButton() != 0) return;
    // The change is measured from the grip; without one there is nothing to measure.
    GObject* grip = _gripObject.ptr();
    if (grip == nullptr) return;
    // In the grip's coordinates the click is already a distance from the grip. A click 30 to its
    // right on a bar with maxWidth 200 adds 30 / 200 = 0.15, taking 0.4 to 0.55, or to 0.25 when
    // reversed.
    const cocos2d::Vec2 pt = grip->globalToLocal(input->getPosition());
    float delta = 0;
    if (_barObjectH.ptr() != nullptr && _bars.maxWidth != 0) delta = pt.x / _bars.maxWidth;
    if (_barObjectV.ptr() != nullptr && _bars.maxHeight != 0) delta = pt.y / _bars.maxHeight;
    const float percent = currentPercent();
    applyPercent(_reverse ? percent - delta : percent + delta, true);
}

void GSlider::onGripTouchBegin(EventContext* context) {
    InputEvent* input = context->getInput();
    // A grip a script took out of the slider drags nothing.
    if (input == nullptr || input->getButton() != 0 || _gripObject.ptr() == nullptr) return;
    _canDrag = true;
    // Keeps the press from the slider's own TouchBegin listener, which would treat it as a click
    // on the bar.
    context->stopPropagation();
    context->captureTouch();
    _clickPos = globalToLocal(input->getPosition());
    _clickPercent = currentPercent();
}

void GSlider::onGripTouchMove(EventContext* context) {
    if (!_canDrag) return;
    InputEvent* input = context->getInput();
    if (input == nullptr || _gripObject.ptr() == nullptr) return;
    // Both points are in the slider's coordinates, because the grip's own would shift along with
    // the grip.
    cocos2d::Vec2 delta = globalToLocal(input->getPosition()) - _clickPos;
    if (_reverse) delta = -delta;
    float change = 0;
    if (_barObjectH.ptr() != nullptr) {
        if (_bars.maxWidth != 0) change = delta.x / _bars.maxWidth;
    } else if (_bars.maxHeight != 0) {
        change = delta.y / _bars.maxHeight;
    }
    // Added to the share at the start of the drag, not to the current one. With whole numbers from
    // 0 to 10, steps of 0.02 from 0.4 would each round back to 4 and never add up.
    applyPercent(_clickPercent + change, true);
}

// ---------------------------------------------------------------- package data

bool GSlider::seekBehindTransitions(ByteBuffer* buffer) {
    // Block 5 is a 16-bit count followed by entries that each start with their 16-bit length, so
    // they can be skipped unread.
    if (!buffer->seek(0, 5)) return buffer->seek(0, 6);
    const int count = buffer->readInt16();
    for (int i = 0; i < count && buffer->getBytesAvailable() >= 2; ++i) {
        const int length = buffer->readInt16();
        // The read position already lies behind the length field: a length of 10 with the reader
        // at 42 leads to 52. A negative length or one past the buffer's end gives false, and
        // buildExtension keeps the defaults.
        const int next = buffer->getReadPos() + length;
        if (length < 0 || next > buffer->getLength()) return false;
        buffer->setReadPos(next);
    }
    return true;
}

void GSlider::buildExtension(ByteBuffer* buffer) {
    // The fields stand right behind block 5's content (where the component's
    // construction stops reading), so block 6 must be laid out there. Without
    // a block 5 the start of block 6 is taken; without either the defaults stay.
    if (seekBehindTransitions(buffer)) {
        _titleType = static_cast<ProgressTitleType>(buffer->readInt8());
        _reverse = buffer->readFlag();
        // Data below version 2 does not carry these two flags; both then stay false.
        if (buffer->version >= 2) {
            _wholeNumbers = buffer->readFlag();
            _changeOnClick = buffer->readFlag();
        }
    }
    _titleObject = getChild("title");
    _barObjectH = getChild("bar");
    _barObjectV = getChild("bar_v");
    _gripObject = getChild("grip");
    _bars.measure(this, _barObjectH.ptr(), _barObjectV.ptr());
    if (GObject* grip = _gripObject.ptr()) {
        const EventTag tag(this);
        grip->addEventListener(UIEventType::TouchBegin, [this](EventContext* c) { onGripTouchBegin(c); }, tag);
        grip->addEventListener(UIEventType::TouchMove, [this](EventContext* c) { onGripTouchMove(c); }, tag);
    }
    addEventListener(UIEventType::TouchBegin, [this](EventContext* c) { onTouchBegin(c); });
}

void GSlider::loadLateSetup(ByteBuffer* buffer, int entryStart) {
    GComponent::loadLateSetup(buffer, entryStart);
    PackageItem* item = getPackageItem();
    // The values are read only if the stored kind matches the item's. They go straight into the
    // fields, since the setters would redraw with a half-loaded range.
    if (buffer->seek(entryStart, 6) && item != nullptr && buffer->readInt8() == static_cast<int>(item->objectKind)) {
        _value = buffer->readInt32();
        _max = buffer->readInt32();
        if (buffer->version >= 2) _min = buffer->readInt32();
    }
    applyPercent(std::min(currentPercent(), 1.0f), false);
}

void GSlider::onSizeUpdated() {
    GComponent::onSizeUpdated();
    _bars.follow(this, _barObjectH.ptr(), _barObjectV.ptr());
    // Skipped during construction, when the parts may not have been looked up yet.
    if (!_underConstruct) applyPercent(currentPercent(), false);
}

}  // namespace fairygui
