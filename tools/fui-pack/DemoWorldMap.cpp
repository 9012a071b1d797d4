/*
 * Builds a window in which an empty layer for hunting marks covers a map image, along with the
 * mark component itself. The window refers to map and layer by item id.
 */
#include "DemoWorldMap.h"

#include "DemoBuilders.h"

namespace fuipack {

void addDemoWorldMap(Package& p) {
    Strings& s = p.strings;

    Component mark;
    mark.width = 10;
    mark.height = 10;
    mark.children = {filledGraph("w_dot", "dot", 0, 0, 10, 10, kHuntMarkColour)};
    p.items.push_back(componentItem(s, "cmp100", "挂机点标记", 0, mark));

    Component image;
    image.width = 300;
    image.height = 200;
    image.children = {filledGraph("w_bg", "bg", 0, 0, 300, 200, {20, 30, 40, 255})};
    p.items.push_back(componentItem(s, "cmp101", "地图展示", 0, image));

    Component marks;
    marks.width = 300;
    marks.height = 200;
    p.items.push_back(componentItem(s, "cmp103", "HuntMarks", 0, marks));

    Component window;
    window.width = 320;
    window.height = 240;
    // The layer has the map's exact rectangle, so a mark's position in it equals its position on
    // the map. It comes second so that marks are drawn above the image.
    window.children = {sizedChild(9, "cmp101", "w_map", "地图展示", 10, 20, 300, 200),
                       sizedChild(9, "cmp103", "w_marks", "marks", 10, 20, 300, 200)};
    p.items.push_back(componentItem(s, "cmp102", "WorldMap", 0, window));
}

}  // namespace fuipack
