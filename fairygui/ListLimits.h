// The most items a script may ask a non-virtual list for in one call: every
// item is a real object, so larger counts are refused, not cut.
#pragma once

namespace fairygui {

inline constexpr int kMaxListItems = 10000;

}  // namespace fairygui
