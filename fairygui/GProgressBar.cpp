/*
 * Turns a value into a clamped fraction of its range and shows it as title text and as the size or
 * fill of up to two bars. buildExtension finds the children and measures the bars while they still
 * have their laid-out size; loadLateSetup then reads an instance's own numbers. Later changes to
 * range, value, title type or size end in update, which recomputes everything from the current
 * fields. Tweens keep the target in _value and are looked up by the bar's address.
 */
#include "fairygui/GProgressBar.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "fairygui/ByteBuffer.h"
#include "fairygui/FUISprite.h"
#include "fairygui/GImage.h"
#include "fairygui/GLoader.h"
#include "fairygui/GTweener.h"
#include "fairygui/PackageItem.h"

namespace fairygui {

namespace barlayout {

std::string formatNumber(double value) {
    std::ostringstream out;
    out << value;
    return out.str();
}

namespace {

// True when the bar shows the amount by its sprite's fill.
bool fillTakes(GObject* bar, float amount) {
    // Stays null for a bar that is neither image nor loader. A false return leaves the bar
    // untouched, so the caller resizes it instead.
    FUISprite* sprite = nullptr;
    if (auto* image = dynamic_cast<GImage*>(bar))
        sprite = image->getContent();
    else if (auto* loader = dynamic_cast<GLoader*>(bar))
        sprite = loader->getContentSprite();
    if (sprite == nullptr || sprite->getFillMethod() == 0) return false;
    sprite->setFillAmount(amount);
    return true;
}

}  // namespace

void applyBars(GObject* barH, GObject* barV, float fullWidth, float fullHeight, float startX, float startY,
               bool reverse, float percent, bool useFills) {
    // A reversed fill takes the remainder, so 0.3 becomes 0.7. A resized bar keeps percent and is
    // moved instead.
    const float fillAmount = reverse ? 1 - percent : percent;
    if (barH != nullptr && !(useFills && fillTakes(barH, fillAmount))) {
        // The width must be set before x, which is derived from the rounded result: start 10, full
        // 200 at 0.5 gives width 100 and x 110.
        barH->setSize(std::round(fullWidth * percent), barH->getHeight());
        if (reverse) barH->setX(startX + fullWidth - barH->getWidth());
    }
    if (barV != nullptr && !(useFills && fillTakes(barV, fillAmount))) {
        barV->setSize(barV->getWidth(), std::round(fullHeight * percent));
        if (reverse) barV->setY(startY + fullHeight - barV->getHeight());
    }
}

// Rounding down means 1 of 400 reads 0%, and 100% appears only when percent reaches 1. VALUE_MAX
// rounds both numbers down whatever wholeValue says: 12.7 of 100 reads 12/100.
std::string titleText(ProgressTitleType type, float percent, double value, double max, bool wholeValue) {
    switch (type) {
        case ProgressTitleType::PERCENT:
            return formatNumber(std::floor(percent * 100)) + "%";
        case ProgressTitleType::VALUE_MAX:
            return formatNumber(std::floor(value)) + "/" + formatNumber(std::floor(max));
        case ProgressTitleType::VALUE:
            return formatNumber(wholeValue ? std::floor(value) : value);
        case ProgressTitleType::MAX:
            return formatNumber(wholeValue ? std::floor(max) : max);
        // The type is cast from a package byte, so numbers outside the enum can arrive; they give
        // an empty title.
        default:
            return std::string();
    }
}

// Takes the current bar size as the full one, so it has to run before a bar is resized to a
// percentage. A 200 wide bar in a 220 wide owner gives a delta of 20. Fields of a missing bar keep
// their values.
void BarFrame::measure(const GObject* owner, const GObject* barH, const GObject* barV) {
    if (barH != nullptr) {
        maxWidth = barH->getWidth();
        maxWidthDelta = owner->getWidth() - maxWidth;
        startX = barH->getX();
    }
    if (barV != nullptr) {
        maxHeight = barV->getHeight();
        maxHeightDelta = owner->getHeight() - maxHeight;
        startY = barV->getY();
    }
}

// The deltas stay fixed: an owner widened to 320 with delta 20 gives a full width of 300.
void BarFrame::follow(const GObject* owner, const GObject* barH, const GObject* barV) {
    if (barH != nullptr) maxWidth = owner->getWidth() - maxWidthDelta;
    if (barV != nullptr) maxHeight = owner->getHeight() - maxHeightDelta;
}

void BarFrame::apply(const GObject* owner, GObject* barH, GObject* barV, bool reverse, float percent,
                     bool useFills) const {
    // Full sizes are computed from the owner's present size, not from maxWidth and maxHeight, so
    // the result does not depend on follow having run.
    applyBars(barH, barV, owner->getWidth() - maxWidthDelta, owner->getHeight() - maxHeightDelta, startX, startY,
              reverse, percent, useFills);
}

}  // namespace barlayout

// Returns an autoreleased bar, or null after deleting it when init fails.
GProgressBar* GProgressBar::create() {
    auto* obj = new GProgressBar();
    obj->setTypeName("GProgressBar");
    if (obj->init()) {
        obj->autorelease();
        return obj;
    }
    delete obj;
    return nullptr;
}

GProgressBar::GProgressBar() = default;

GProgressBar::~GProgressBar() = default;

void GProgressBar::setTitleType(ProgressTitleType value) {
    if (_titleType == value) return;
    _titleType = value;
    update(_value);
}

void GProgressBar::setMin(double value) {
    if (_min == value) return;
    _min = value;
    update(_value);
}

void GProgressBar::setMax(double value) {
    if (_max == value) return;
    _max = value;
    update(_value);
}

void GProgressBar::setValue(double value) {
    if (_value == value) return;
    // The tween must end before the new value is shown, or its next step would overwrite it. A
    // value equal to _value returns earlier and leaves a running tween alone.
    TweenFactory::kill(static_cast<cocos2d::Ref*>(this), TweenProperty::Progress, false);
    _value = value;
    update(_value);
}

GTweener* GProgressBar::tweenValue(double value, float duration) {
    // The class has two bases, whose addresses can differ, so registering, finding and killing
    // must agree on one; the Ref address is the key.
    void* key = static_cast<cocos2d::Ref*>(this);
    double oldValue = _value;
    if (GTweener* running = TweenFactory::getTween(key, TweenProperty::Progress)) {
        // Read before the kill, so the new tween starts at the shown value. Halfway from 0 to 100,
        // a tween to 0 starts near 50.
        oldValue = running->value.d;
        running->kill(false);
    }
    // Holds the target at once: getValue reports the end value while the bars are still moving.
    _value = value;
    return TweenFactory::toDouble(oldValue, _value, duration)
        ->setEase(EaseKind::Linear)
        ->setTarget(this, TweenProperty::Progress);
}

void GProgressBar::update(double newValue) {
    float percent = 0;
    // An empty range keeps 0 and avoids dividing by zero. With min 20 and max 100, 60 gives 40 /
    // 80 = 0.5. Only percent is clamped; the title gets newValue as it is, so 150 of 100 can read
    // 150/100 beside a full bar.
    if (_max != _min) percent = std::clamp(static_cast<float>((newValue - _min) / (_max - _min)), 0.0f, 1.0f);

    if (GObject* title = _titleObject.ptr())
        title->setText(barlayout::titleText(_titleType, percent, newValue, _max, true));

    _bars.apply(this, _barObjectH.ptr(), _barObjectV.ptr(), _reverse, percent, true);
}

void GProgressBar::buildExtension(ByteBuffer* buffer) {
    if (buffer->seek(0, 6)) {
        _titleType = static_cast<ProgressTitleType>(buffer->readInt8());
        _reverse = buffer->readFlag();
    }
    _titleObject = getChild("title");
    _barObjectH = getChild("bar");
    _barObjectV = getChild("bar_v");
    // Must precede update, which shrinks the bars and would spoil the measurement.
    _bars.measure(this, _barObjectH.ptr(), _barObjectV.ptr());
    update(_value);
}

void GProgressBar::loadLateSetup(ByteBuffer* buffer, int entryStart) {
    GComponent::loadLateSetup(buffer, entryStart);
    PackageItem* item = getPackageItem();
    // The kind byte must match this item's kind; otherwise the present numbers stay. It is
    // consumed by the comparison, leaving the buffer at the value.
    if (buffer->seek(entryStart, 6) && item != nullptr && buffer->readInt8() == static_cast<int>(item->objectKind)) {
        _value = buffer->readInt32();
        _max = buffer->readInt32();
        // Older data has no minimum, so _min keeps its default of 0.
        if (buffer->version >= 2) _min = buffer->readInt32();
    }
    update(_value);
}

void GProgressBar::onSizeUpdated() {
    GComponent::onSizeUpdated();
    _bars.follow(this, _barObjectH.ptr(), _barObjectV.ptr());
    // During construction the bars may not have been measured yet; buildExtension and
    // loadLateSetup call update themselves.
    if (!_underConstruct) update(_value);
}

}  // namespace fairygui
