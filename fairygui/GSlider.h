// A progress bar that the user moves: a draggable "grip" and clicks on the
// bar change the value, reported by Changed.
#pragma once

#include "fairygui/GComponent.h"
#include "fairygui/PartLink.h"
#include "fairygui/GProgressBar.h"

namespace fairygui {

class GSlider : public GComponent {
public:
    static GSlider* create();

    GSlider();
    ~GSlider() override;

    ProgressTitleType getTitleType() const { return _titleType; }
    void setTitleType(ProgressTitleType value);
    double getMin() const { return _min; }
    void setMin(double value);
    double getMax() const { return _max; }
    void setMax(double value);
    double getValue() const { return _value; }
    void setValue(double value);
    bool getWholeNumbers() const { return _wholeNumbers; }
    void setWholeNumbers(bool value);
    bool isReverse() const { return _reverse; }
    void setReverse(bool value) { _reverse = value; }
    bool getChangeOnClick() const { return _changeOnClick; }
    void setChangeOnClick(bool value) { _changeOnClick = value; }
    bool canDrag() const { return _canDrag; }

    GObject* getTitleObject() const { return _titleObject.ptr(); }
    GObject* getBarObjectH() const { return _barObjectH.ptr(); }
    GObject* getBarObjectV() const { return _barObjectV.ptr(); }
    GObject* getGripObject() const { return _gripObject.ptr(); }

    void loadLateSetup(ByteBuffer* buffer, int entryStart) override;

protected:
    void onSizeUpdated() override;
    void buildExtension(ByteBuffer* buffer) override;

private:
    // The current value as a share of the range; 0 when the range is empty.
    float currentPercent() const;
    void applyPercent(float percent, bool manual);
    // Moves the reader behind the last transition entry of block 5.
    static bool seekBehindTransitions(ByteBuffer* buffer);
    void onTouchBegin(EventContext* context);
    void onGripTouchBegin(EventContext* context);
    void onGripTouchMove(EventContext* context);

    bool _changeOnClick = false;
    bool _canDrag = false;
    double _min = 0;
    double _max = 100;
    double _value = 0;
    ProgressTitleType _titleType = ProgressTitleType::PERCENT;
    bool _reverse = false;
    bool _wholeNumbers = false;
    PartLink<GObject> _titleObject;
    PartLink<GObject> _barObjectH;
    PartLink<GObject> _barObjectV;
    barlayout::BarFrame _bars;
    PartLink<GObject> _gripObject;
    cocos2d::Vec2 _clickPos;
    float _clickPercent = 0;
};

}  // namespace fairygui
