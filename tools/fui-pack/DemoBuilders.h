// Little builders the demo writers share: sized entries, filled graphs,
// component items and the button state pages.
#pragma once

#include <string>

#include "FuiPack.h"

namespace fuipack {

// An entry of `kind` at (x, y) with its own size; `src` empty: no source item.
Child sizedChild(int kind, const std::string& src, const std::string& id, const std::string& name, int x, int y,
                 int w, int h);

// A borderless graph entry filled with `fill`.
Child filledGraph(const std::string& id, const std::string& name, int x, int y, int w, int h, const Rgba& fill);
// The "DrawNode" graph of an item cell of w x h: a clear rectangle over the
// whole cell, where the client's item cells draw the item's picture, centred.
Child itemDrawNode(const std::string& id, int w, int h);
// The background of the demo's item cells, in every window.
inline constexpr Rgba kItemCellFill{60, 60, 76, 255};

// A component item holding `c`, sized like it.
Item componentItem(Strings& s, const std::string& id, const std::string& name, int objectKind, const Component& c);

// The controller "button" with the pages up, down, over and selectedOver.
Controller buttonStates();

// A button item of w x h: the button controller, a background filled with
// `fill`, a centred white one-line "title" text and, with `icon`, an item
// cell's "icon" loader inset by 2 pixels and its "DrawNode" graph (under the
// title, so the count stays readable over the picture).
Item buttonItem(Strings& s, const std::string& id, const std::string& name, int w, int h, const Rgba& fill,
                bool icon = false);

// An entry of the button item `src` at (x, y), titled, given to a script
// module (`function` empty: none).
// The button block of a placed button: its title, nothing else set.
Bytes buttonLate(Strings& s, const std::string& title);
Child buttonChild(Strings& s, const std::string& src, const std::string& id, const std::string& name,
                  const std::string& title, int x, int y, int w, int h, const std::string& function);

}  // namespace fuipack
