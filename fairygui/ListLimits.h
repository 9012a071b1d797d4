// The most items a non-virtual list holds after a count is set: every item is
// a real object, so larger counts are cut to it.
#pragma once

namespace fairygui {

inline constexpr int kMaxListItems = 10000;

}  // namespace fairygui
