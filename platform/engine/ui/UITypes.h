// Every enumeration of the widget library, in one place: scripts pass and
// receive their integer values, which are the declaration order from 0. The
// classes name them through aliases (Widget::SizeType, ListView::Gravity, ...).
#pragma once

#include <string>

namespace cocos2d {
namespace ui {

// Widget
enum class FocusDirection { LEFT, RIGHT, UP, DOWN };
enum class PositionType { ABSOLUTE, PERCENT };
enum class SizeType { ABSOLUTE, PERCENT };
enum class TouchEventType { BEGAN, MOVED, ENDED, CANCELED };
enum class TextureResType { LOCAL, PLIST };
enum class BrightStyle { NONE, NORMAL, HIGHLIGHT };

// Layout
enum class LayoutBackGroundColorType { NONE, SOLID, GRADIENT };
enum class LayoutClippingType { STENCIL, SCISSOR };
enum class LayoutType { ABSOLUTE, VERTICAL, HORIZONTAL, RELATIVE };

// Layout parameters
enum class LayoutParameterType { NONE, LINEAR, RELATIVE };
enum class LinearGravity { NONE, LEFT, TOP, RIGHT, BOTTOM, CENTER_VERTICAL, CENTER_HORIZONTAL };
enum class RelativeAlign {
    NONE,
    PARENT_TOP_LEFT,
    PARENT_TOP_CENTER_HORIZONTAL,
    PARENT_TOP_RIGHT,
    PARENT_LEFT_CENTER_VERTICAL,
    CENTER_IN_PARENT,
    PARENT_RIGHT_CENTER_VERTICAL,
    PARENT_LEFT_BOTTOM,
    PARENT_BOTTOM_CENTER_HORIZONTAL,
    PARENT_RIGHT_BOTTOM,
    LOCATION_ABOVE_LEFTALIGN,
    LOCATION_ABOVE_CENTER,
    LOCATION_ABOVE_RIGHTALIGN,
    LOCATION_LEFT_OF_TOPALIGN,
    LOCATION_LEFT_OF_CENTER,
    LOCATION_LEFT_OF_BOTTOMALIGN,
    LOCATION_RIGHT_OF_TOPALIGN,
    LOCATION_RIGHT_OF_CENTER,
    LOCATION_RIGHT_OF_BOTTOMALIGN,
    LOCATION_BELOW_LEFTALIGN,
    LOCATION_BELOW_CENTER,
    LOCATION_BELOW_RIGHTALIGN
};

// Layout component
enum class HorizontalEdge { NONE, LEFT, RIGHT, CENTER };
enum class VerticalEdge { NONE, BOTTOM, TOP, CENTER };

// Scroll, list and page views
enum class ScrollDirection { NONE, VERTICAL, HORIZONTAL, BOTH };
enum class ScrollViewEventType {
    SCROLL_TO_TOP,
    SCROLL_TO_BOTTOM,
    SCROLL_TO_LEFT,
    SCROLL_TO_RIGHT,
    SCROLLING,
    BOUNCE_TOP,
    BOUNCE_BOTTOM,
    BOUNCE_LEFT,
    BOUNCE_RIGHT,
    CONTAINER_MOVED,
    SCROLLING_BEGAN,
    SCROLLING_ENDED,
    AUTOSCROLL_ENDED
};
enum class ListViewGravity { LEFT, RIGHT, CENTER_HORIZONTAL, TOP, BOTTOM, CENTER_VERTICAL };
enum class ListViewMagneticType { NONE, CENTER, BOTH_END, LEFT, RIGHT, TOP, BOTTOM };
enum class ListViewEventType { ON_SELECTED_ITEM_START, ON_SELECTED_ITEM_END };
enum class PageViewEventType { TURNING };

// Nine-slice sprite
enum class Scale9State { NORMAL, GRAY };
enum class Scale9RenderingType { SIMPLE, SLICE };

// Check boxes, radio buttons and their groups, tabs
enum class CheckBoxEventType { SELECTED, UNSELECTED };
enum class RadioButtonEventType { SELECTED, UNSELECTED };
enum class RadioButtonGroupEventType { SELECT_CHANGED };
enum class TabControlDock { TOP, LEFT, BOTTOM, RIGHT };
enum class TabControlEventType { SELECT_CHANGED };

// Bars and sliders
enum class LoadingBarDirection { LEFT, RIGHT };
enum class SliderEventType { ON_PERCENTAGE_CHANGED, ON_SLIDEBALL_DOWN, ON_SLIDEBALL_UP, ON_SLIDEBALL_CANCEL };

// Where a widget's texture came from: the type (TextureResType's value, -1
// for none), the file and, for a sprite frame, its sheet.
struct ResourceData {
    int type = -1;
    std::string file;
    std::string plist;
};

}  // namespace ui
}  // namespace cocos2d
