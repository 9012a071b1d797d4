// The demo's world-map items (ids cmp100-109).
#pragma once

#include "FuiPack.h"

namespace fuipack {

// Adds:
//  "挂机点标记" (cmp100): a 10 x 10 hunting-point mark, the orange graph "dot";
//  "地图展示" (cmp101): a 300 x 200 map image, the dark graph "bg" over it all;
//  "WorldMap" (cmp102): 320 x 240, the map image "地图展示" at (10, 20) and the
//    empty component "marks" (cmp103, 300 x 200) over it for the hunting points.
void addDemoWorldMap(Package& p);

// The mark's fill colour.
inline constexpr Rgba kHuntMarkColour{255, 140, 0, 255};

}  // namespace fuipack
