#pragma once
// Small helpers the item windows and several other windows share: splitting and
// repeating texts, stripping repeated endings, comparing names without regard to
// ASCII case, emptying a component and hiding a held window. No state.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace fairygui {
class GComponent;
}  // namespace fairygui

// Pieces between delimiters, empty pieces kept, the piece after the last
// delimiter always added; an empty delimiter gives the whole text; an empty text
// gives nothing. The views point into text.
std::vector<std::string_view> SplitText(std::string_view text, std::string_view delimiter);
// The same with empty pieces skipped and at most maxCount pieces; text left
// after the last delimiter is the last piece while the count allows, and what
// follows the limit is dropped.
std::vector<std::string_view> SplitTextLimited(std::string_view text, std::string_view delimiter, size_t maxCount);
// The text count times; empty for a zero count or length, or beyond kRepeatTextLimit bytes.
constexpr size_t kRepeatTextLimit = size_t(1) << 29;
std::string RepeatText(size_t count, const char* text, size_t length);
// Removes the copies of piece that end text back to back; returns how many.
int32_t StripTrailingRepeats(std::string& text, const char* piece, size_t length);
// Equal with ASCII letters compared without regard to case: the client's one
// case-insensitive compare.
bool EqualsNoCase(std::string_view a, std::string_view b);
// The same; false when either is null, true for the same pointer.
bool EqualsNoCase(const char* a, const char* b);

// Removes every child of a live component (logs a null or unknown pointer).
void RemoveAllChildren(fairygui::GComponent* component);

// A window an object holds, with the holder's own flag that it is showing.
// The window type hides itself through the toolkit (Hide()).
template <class Window>
struct HeldWindow {
    Window* window;
    bool& showing;
};
// When the window exists and is showing: clears the flag and hides it.
template <class Window>
void HideWindowIfShown(HeldWindow<Window> holder) {
    if (holder.window == nullptr || !holder.showing) return;
    holder.showing = false;
    holder.window->Hide();
}
// The same for a holder whose window always exists: the flag is cleared even
// so, and a window that is missing after all is not touched.
template <class Window>
void HideHeldWindow(HeldWindow<Window> holder) {
    if (!holder.showing) return;
    holder.showing = false;
    if (holder.window != nullptr) holder.window->Hide();
}

