// A value between a minimum and a maximum shown by resizing (or filling) a
// horizontal "bar" and/or a vertical "bar_v" child, with an optional "title".
#pragma once

#include <string>

#include "fairygui/GComponent.h"
#include "fairygui/PartLink.h"
#include "fairygui/GTween.h"

namespace fairygui {

class GTweener;

// What the title of a progress bar or slider shows.
enum class ProgressTitleType : int32_t {
    PERCENT = 0,
    VALUE_MAX = 1,
    VALUE = 2,
    MAX = 3,
};

// Bar arithmetic shared by progress bars and sliders.
namespace barlayout {
// A number as the default stream formatting writes it (6 significant digits).
std::string formatNumber(double value);
// Sets percent of the bars' full sizes (full = own size - delta). A reversed
// bar keeps its far edge at start + full. With `useFills`, an image or loader
// bar whose sprite has a fill method takes the amount instead of a size.
void applyBars(GObject* barH, GObject* barV, float fullWidth, float fullHeight, float startX, float startY,
               bool reverse, float percent, bool useFills);
// The title text for a shown percent and value. `wholeValue`: VALUE and MAX
// show whole numbers (progress bars) instead of the numbers as they are.
std::string titleText(ProgressTitleType type, float percent, double value, double max, bool wholeValue);

// The bars' full sizes and starts as the package lays them out; the full
// sizes then follow the owner's size by the same margins.
struct BarFrame {
    float maxWidth = 0;
    float maxHeight = 0;
    float maxWidthDelta = 0;
    float maxHeightDelta = 0;
    float startX = 0;
    float startY = 0;

    void measure(const GObject* owner, const GObject* barH, const GObject* barV);
    void follow(const GObject* owner, const GObject* barH, const GObject* barV);
    // applyBars with the full sizes the owner's size gives.
    void apply(const GObject* owner, GObject* barH, GObject* barV, bool reverse, float percent, bool useFills) const;
};
}  // namespace barlayout

class GProgressBar : public GComponent, public TweenProgressTarget {
public:
    static GProgressBar* create();

    GProgressBar();
    ~GProgressBar() override;

    ProgressTitleType getTitleType() const { return _titleType; }
    void setTitleType(ProgressTitleType value);
    double getMin() const { return _min; }
    void setMin(double value);
    double getMax() const { return _max; }
    void setMax(double value);
    double getValue() const { return _value; }
    // Kills running progress tweens of this bar first.
    void setValue(double value);
    bool isReverse() const { return _reverse; }
    void setReverse(bool value) { _reverse = value; }

    // Animates from the shown value to v (linear); the tweener runs.
    GTweener* tweenValue(double value, float duration);
    // Shows v: title text and bar sizes (or fill amounts).
    void update(double value) override;

    GObject* getTitleObject() const { return _titleObject.ptr(); }
    GObject* getBarObjectH() const { return _barObjectH.ptr(); }
    GObject* getBarObjectV() const { return _barObjectV.ptr(); }

    void loadLateSetup(ByteBuffer* buffer, int entryStart) override;

protected:
    void onSizeUpdated() override;
    void buildExtension(ByteBuffer* buffer) override;

private:
    double _min = 0;
    double _max = 100;
    double _value = 0;
    ProgressTitleType _titleType = ProgressTitleType::PERCENT;
    bool _reverse = false;
    PartLink<GObject> _titleObject;
    PartLink<GObject> _barObjectH;
    PartLink<GObject> _barObjectV;
    barlayout::BarFrame _bars;
};

}  // namespace fairygui
