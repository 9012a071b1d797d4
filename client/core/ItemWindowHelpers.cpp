/*
 * Cuts, repeats, trims and compares texts, and empties a component's child list. Both splitters
 * walk the text with find and return views, so the caller's text must outlive the pieces. The
 * pointer form of EqualsNoCase settles nulls and identical pointers, then hands over to the view
 * form.
 */
#include "core/ItemWindowHelpers.h"

#include "fairygui/GComponent.h"

std::vector<std::string_view> SplitText(std::string_view text, std::string_view delimiter) {
    std::vector<std::string_view> pieces;
    if (text.empty()) return pieces;
    if (delimiter.empty()) {
        pieces.push_back(text);
        return pieces;
    }
    size_t from = 0;
    // For "a,,b," the hits at 1, 2 and 4 give "a", "" and "b"; from ends at 5, the size of the
    // text, where substr is still valid and gives the last empty piece.
    for (size_t at = text.find(delimiter); at != std::string_view::npos; at = text.find(delimiter, from)) {
        pieces.push_back(text.substr(from, at - from));
        from = at + delimiter.size();
    }
    pieces.push_back(text.substr(from));
    return pieces;
}

std::vector<std::string_view> SplitTextLimited(std::string_view text, std::string_view delimiter, size_t maxCount) {
    std::vector<std::string_view> pieces;
    if (text.empty() || maxCount == 0) return pieces;
    if (delimiter.empty()) {
        pieces.push_back(text);
        return pieces;
    }
    size_t from = 0;
    while (pieces.size() < maxCount) {
        const size_t at = text.find(delimiter, from);
        if (at == std::string_view::npos) {
            if (from < text.size()) pieces.push_back(text.substr(from));
            break;
        }
        // A skipped empty piece does not use up the limit, because the loop tests the number of
        // pieces kept.
        if (at > from) pieces.push_back(text.substr(from, at - from));
        from = at + delimiter.size();
    }
    return pieces;
}

std::string RepeatText(size_t count, const char* text, size_t length) {
    // Dividing the limit instead of multiplying count by length keeps the check free of overflow,
    // and the zero test before it guards the division.
    if (count == 0 || length == 0 || text == nullptr || length > kRepeatTextLimit / count) return std::string();
    std::string out;
    out.reserve(count * length);
    for (size_t i = 0; i < count; ++i) out.append(text, length);
    return out;
}

int32_t StripTrailingRepeats(std::string& text, const char* piece, size_t length) {
    if (text.empty() || piece == nullptr || length == 0 || length > text.size()) return 0;
    const std::string_view p(piece, length);
    size_t end = text.size();
    int32_t count = 0;
    // Testing end >= length first keeps the subtraction from wrapping. "aaa" with piece "aa" loses
    // one copy and keeps "a".
    while (end >= length && std::string_view(text).substr(end - length, length) == p) {
        end -= length;
        ++count;
    }
    text.resize(end);
    return count;
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    // Bytes outside A to Z pass unchanged, so UTF-8 text is compared byte for byte.
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    for (size_t i = 0; i < a.size(); ++i)
        if (lower(a[i]) != lower(b[i])) return false;
    return true;
}

bool EqualsNoCase(const char* a, const char* b) {
    // Nulls are tested before the pointers are compared, so two nulls are not equal.
    if (a == nullptr || b == nullptr) return false;
    if (a == b) return true;
    return EqualsNoCase(std::string_view(a), std::string_view(b));
}

void RemoveAllChildren(fairygui::GComponent* component) {
    // Logs "GUI-GComponet: 空指针！" or "GUI-GComponet: 野指针！".
    if (!fairygui::IsLiveComponent(component)) return;
    // The number of removals is fixed before the first one. The remaining children move down each
    // time, so index 0 is the next to go.
    for (int n = component->numChildren(); n > 0; --n) component->removeChildAt(0);
}
