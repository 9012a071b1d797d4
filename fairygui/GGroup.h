// An invisible object standing for the siblings whose group it is: moving it
// moves them, hiding it hides them, and with a layout it arranges them in a
// row or column and keeps its own bounds around them (deferred to the next tick).
#pragma once

#include "fairygui/GObject.h"

namespace fairygui {

enum class GroupLayoutType : int32_t { NONE = 0, HORIZONTAL = 1, VERTICAL = 2 };

class GGroup : public GObject {
public:
    static GGroup* create();

    GGroup();
    ~GGroup() override;

    // The most groups an object sits in, one inside the other: moving, sizing and
    // showing a group pass through its member groups one nested call each.
    static constexpr int kMaxNesting = 64;

    GroupLayoutType getLayout() const { return _layout; }
    void setLayout(GroupLayoutType value);
    int getColumnGap() const { return _columnGap; }
    void setColumnGap(int value);
    int getLineGap() const { return _lineGap; }
    void setLineGap(int value);
    bool isExcludeInvisibles() const { return _excludeInvisibles; }
    void setExcludeInvisibles(bool value);
    bool isAutoSizeDisabled() const { return _autoSizeDisabled; }
    void setAutoSizeDisabled(bool value);
    int getMainGridIndex() const { return _mainGridIndex; }
    void setMainGridIndex(int value);
    int getMainGridMinSize() const { return _mainGridMinSize; }
    void setMainGridMinSize(int value);

    // Bit 1: moving members or itself; bit 2: resizing them or itself.
    bool isUpdating() const { return _updating != 0; }
    bool isBoundsChanged() const { return _boundsChanged; }

    void setBoundsChangedFlag(bool positionChangedOnly = false);
    void moveChildren(float dx, float dy);
    void resizeChildren(float dw, float dh);
    // The deferred bounds update; also callable at once.
    void ensureBoundsCorrect();

    void loadSetup(ByteBuffer* buffer, int entryStart) override;
    void loadLateSetup(ByteBuffer* buffer, int entryStart) override;

protected:
    void onAlphaUpdated() override;
    void onVisibleUpdated() override;

private:
    bool counted(const GObject* member) const;
    void applyLayout();
    void recomputeBounds();
    void cancelDeferred();

    int _updating = 0;
    GroupLayoutType _layout = GroupLayoutType::NONE;
    int _lineGap = 0;
    int _columnGap = 0;
    bool _excludeInvisibles = false;
    bool _autoSizeDisabled = false;
    int _mainGridIndex = -1;
    int _mainGridMinSize = 10;
    bool _percentReady = false;
    bool _boundsChanged = false;
    int _mainChildIndex = -1;
    float _totalSize = 0;
    int _numChildren = 0;
};

}  // namespace fairygui
