// The demo's "Rich" component: one rich text field with coloured runs, a
// background run and links.
#pragma once

#include <string>
#include <vector>

#include "FuiPack.h"

namespace fuipack {

// Link targets of the demo's rich text, in the order they appear.
std::vector<std::string> demoRichLinks();

// Adds "Rich" (cmp60): the rich text field "rich" at (10, 10), 236 wide,
// its height following the text.
void addDemoRich(Package& p);

}  // namespace fuipack
