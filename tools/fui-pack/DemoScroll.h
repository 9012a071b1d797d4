// Scroll pane settings (block 7 of component data) and the demo package's
// scrolling components.
#pragma once

#include <string>

#include "FuiPack.h"

namespace fuipack {

struct ScrollSetup {
    int scrollType = 1;  // 0 horizontal, 1 vertical, 2 both
    int barDisplay = 1;  // 0 default, 1 visible, 2 auto, 3 hidden
    int flags = 0;       // bit 0 bar on the left ... bit 11 margin not clipped
    bool hasBarMargin = false;
    int barMargin[4] = {0, 0, 0, 0};  // top, bottom, left, right
    std::string vtBar, hzBar, header, footer;  // resource URLs
};
Bytes scrollBlock(Strings& s, const ScrollSetup& v);

// Adds to the demo package (items cmp40-cmp49):
// - "Scroll" (200 x 150, vertical, a visible bar "ScrollBarV" 12 wide): the
//   graphs item0..item9, 180 x 40 at y = 50 k, coloured scrollItemColour(k);
// - "ScrollBarV" (a scroll bar 12 x 150): arrow1 (12 high), bar, arrow2
//   (12 high) and a 30-high grip;
// - "Pages" (100 x 100, horizontal, page mode, no bars): page0..page4 side by side;
// - "PagedHost" (140 x 140): a "Pages" at (20, 20) whose page controller is
//   the host's controller "pager" (pages "0".."4");
// - "Nested" (200 x 150, vertical, no bars): "pages" (a "Pages") on top of a
//   300-high "filler";
// - "AutoScroll": "Scroll" with bars shown only while scrolling or hovered;
// - "Pull": "Scroll" without bars, with "PullBar" (200 x 10) as header and footer;
// - "Recursive": its own header and footer;
// - "BadScroll": bar, header and footer resources that name images.
void addScrollDemo(Package& p);

Rgba scrollItemColour(int k);

}  // namespace fuipack
