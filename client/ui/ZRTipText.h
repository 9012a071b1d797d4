#pragma once
// The game's older line-and-segment text forms turned into toolkit rich text:
// tip texts ("#" segments, "^" lines), item descriptions ("/" segments, "\"
// lines) and server button labels. A segment may end in up to three digits
// that colour the next segment; a line made of a dash becomes a divider as wide
// as the widest line. Widths count GB18030 bytes. Main thread; no state.
#include <cstdint>
#include <string>
#include <vector>

// The marker a divider line leaves for ReplaceDividerLines.
extern const char* const kTipDividerMarker;

// Every divider marker in text becomes the divider picture, 6 pixels for every
// byte of width; an empty text stays empty.
void ReplaceDividerLines(int32_t width, std::string& text);

std::string ConvertTips(const std::string& text);
std::string ConvertItemDesc(const std::string& text);
// A line or a segment ends at any byte of the separator sets.
std::string ConvertTipText(const std::string& text, bool fitDividers, const std::string& segmentSeparators,
                           const std::string& lineSeparators);
void ConvertTipLines(std::string& result, const std::string& gbkText, int32_t& width,
                     const std::string& segmentSeparators, const std::string& lineSeparators);
void ConvertTipLine(std::string& result, int32_t& width, const std::string& line,
                    const std::string& segmentSeparators);

// One token of a tip segment.
struct TipToken {
    enum Kind : uint8_t { Text, RawTag, BracketWord };
    Kind kind = Text;
    std::string text;  // a tag token with its brackets
};
std::vector<TipToken> SplitTipTokens(const std::string& segment);
// Takes the at most three trailing digits off segment; -1 when there are none,
// else their value.
int32_t SplitTrailingColour(std::string& segment);

// Server button labels: GB18030 in, UTF-8 rich text out.
std::string ConvertButtonText(const std::string& gbkText, const std::string& segmentSeparators,
                              const std::string& lineSeparators);
struct ColourSegment {
    std::string text;
    std::string colourDigits;  // empty: no colour
};
std::vector<ColourSegment> SplitColourSegments(const std::string& line, const std::string& segmentSeparators);

// The text without any "<...>" group; an unclosed "<" drops the rest.
std::string StripMarkupTags(const std::string& text);
