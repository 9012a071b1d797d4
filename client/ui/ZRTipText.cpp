/*
 * Turns separator-based game text into rich text by splitting it into lines, then segments, then
 * tokens, and appending markup to one result string. Tips and item descriptions run through
 * ConvertTipText, ConvertTipLines and ConvertTipLine; button labels take their own path through
 * ConvertButtonText and SplitColourSegments, with different colour rules. The width grows to the
 * longest line, so a divider is first written as a marker and becomes a picture once the last line
 * is measured. Splitting and measuring work on GB18030 bytes, and the UTF-8 conversion comes last.
 */
#include "ui/ZRTipText.h"

#include <climits>
#include <string_view>

#include "core/ZRColor.h"
#include "core/ZRText.h"

const char* const kTipDividerMarker = "DividerLine";

namespace {

// Lower bounds for the divider width, in bytes: a tip divider is at least 18 * 6 = 108 pixels
// wide, a button divider 17 * 6 = 102.
constexpr int32_t kTipStartWidth = 18;
constexpr int32_t kButtonStartWidth = 17;
constexpr int32_t kPixelsPerByte = 6;

bool IsSeparator(char c, const std::string& set) { return set.find(c) != std::string::npos; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Pieces between separators; empty pieces count, a trailing separator adds none.
std::vector<std::string> SplitKeepEmpty(const std::string& text, const std::string& separators) {
    std::vector<std::string> pieces;
    std::string piece;
    for (char c : text) {
        if (IsSeparator(c, separators)) {
            pieces.push_back(std::move(piece));
            // A moved-from string has an unspecified value, so it is cleared before the next piece
            // is collected.
            piece.clear();
        } else {
            piece += c;
        }
    }
    if (!piece.empty()) pieces.push_back(std::move(piece));
    return pieces;
}

bool IsDividerLine(const std::string& line) { return line == "-" || line == "/-" || line == "-/"; }

void AppendFont(std::string& out, uint8_t colour, std::string_view text) {
    out += "<font color='";
    out += ZRColor::PaletteToHex(colour);
    out += "'>";
    out += text;
    out += "</font>";
}

// Decimal digits with leading blanks and a sign, saturated instead of overflowing.
int64_t ReadDigits(std::string_view s) {
    size_t i = 0;
    while (i < s.size() && (s[i] == ' ' || (s[i] >= '\t' && s[i] <= '\r'))) ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
    int64_t v = 0;
    // Once v exceeds INT32_MAX further digits are skipped, so v stays below 21474836480 and the
    // int64_t cannot overflow.
    for (; i < s.size() && IsDigit(s[i]); ++i)
        if (v <= INT32_MAX) v = v * 10 + (s[i] - '0');
    return negative ? -v : v;
}

// The at most three trailing digits of piece, taken off it.
std::string TakeTrailingDigits(std::string& piece) {
    // Counts back from the end and stops at three: "abc1234" gives "234" and leaves "abc1".
    size_t n = 0;
    while (n < 3 && n < piece.size() && IsDigit(piece[piece.size() - 1 - n])) ++n;
    const size_t keep = piece.size() - n;
    std::string digits(piece, keep);
    piece.erase(keep);  // only shortens (resize would also have a path that fills)
    return digits;
}

void StripOneTrailingBreak(std::string& text) {
    static constexpr std::string_view br = "<br/>";
    // The size test comes first because the subtraction would wrap on a shorter text and substr
    // would throw.
    if (text.size() >= br.size() && std::string_view(text).substr(text.size() - br.size()) == br)
        text.resize(text.size() - br.size());
}

}  // namespace

void ReplaceDividerLines(int32_t width, std::string& text) {
    if (text.empty()) return;
    // The product is taken in 64 bits because width may be as large as INT32_MAX.
    const std::string picture = "<img src='Image/Tips/Divider.png'  width='" +
                                std::to_string(static_cast<int64_t>(width) * kPixelsPerByte) + "'/>";
    const std::string_view marker = kTipDividerMarker;
    std::string out;
    size_t from = 0;
    for (size_t at = text.find(marker); at != std::string::npos; at = text.find(marker, from)) {
        out.append(text, from, at - from);
        out += picture;
        // The search resumes behind the marker in the source text, so inserted pictures are not
        // scanned again.
        from = at + marker.size();
    }
    out.append(text, from, std::string::npos);
    text = std::move(out);
}

std::string ConvertTips(const std::string& text) { return ConvertTipText(text, true, "#", "^"); }

// Dividers are not fitted here: the result still holds the marker text, and a caller that wants
// pictures must run ReplaceDividerLines with a width of its own.
std::string ConvertItemDesc(const std::string& text) { return ConvertTipText(text, false, "/", "\\"); }

std::string ConvertTipText(const std::string& text, bool fitDividers, const std::string& segmentSeparators,
                           const std::string& lineSeparators) {
    if (text.empty()) return std::string();
    // Converted before any measuring, because the width is a byte count: a Chinese character such
    // as 剑 counts 2 here but would count 3 in UTF-8.
    const std::string gbk = Utf8ToGbk(text);
    int32_t width = kTipStartWidth;
    std::string result;
    ConvertTipLines(result, gbk, width, segmentSeparators, lineSeparators);
    // Each line ends in a break, so the last one is surplus. Just one is removed: "a^^" keeps the
    // break of its empty second line.
    StripOneTrailingBreak(result);
    if (fitDividers) ReplaceDividerLines(width, result);
    return GbkToUtf8(std::move(result));
}

void ConvertTipLines(std::string& result, const std::string& gbkText, int32_t& width,
                     const std::string& segmentSeparators, const std::string& lineSeparators) {
    for (const std::string& line : SplitKeepEmpty(gbkText, lineSeparators))
        ConvertTipLine(result, width, line, segmentSeparators);
}

void ConvertTipLine(std::string& result, int32_t& width, const std::string& line,
                    const std::string& segmentSeparators) {
    if (line.empty()) {
        result += "<br/>";
        return;
    }
    if (IsDividerLine(line)) {
        // The final width is not known yet, so a marker stands in for the picture; the divider
        // itself adds nothing to the width.
        result += kTipDividerMarker;
        result += "<br/>";
        return;
    }
    std::vector<std::string> segments;
    std::string segment;
    for (char c : line) {
        if (IsSeparator(c, segmentSeparators)) {
            // Empty segments are dropped here, unlike in SplitKeepEmpty. So "a5#" has a single
            // segment, which is also the last one, and shows "a5" with its digits.
            if (!segment.empty()) segments.push_back(std::move(segment));
            segment.clear();
        } else {
            segment += c;
        }
    }
    if (!segment.empty()) segments.push_back(std::move(segment));

    // current colours the segment being written and next the one after it. Both start at 255 and
    // keep their value until a segment brings new digits.
    uint8_t current = 255;
    uint8_t next = 255;
    int64_t lineWidth = 0;
    for (size_t i = 0; i < segments.size(); ++i) {
        std::string& seg = segments[i];
        // The last segment has nothing after it to colour, so its trailing digits stay visible
        // text.
        if (i + 1 < segments.size()) {
            const int32_t colour = SplitTrailingColour(seg);
            // The low eight bits are kept, so 300 becomes 44. A result of -1 means no digits and
            // leaves next as it was.
            if (colour >= 0) next = static_cast<uint8_t>(colour & 0xFF);
        }
        // A segment of digits alone is empty by now and yields no tokens, yet its colour still
        // takes effect below.
        for (const TipToken& token : SplitTipTokens(seg)) {
            switch (token.kind) {
                case TipToken::Text:
                    // A lone dash inside a longer line becomes a divider without a break of its
                    // own and does not count towards the line's width.
                    if (token.text == "-") {
                        result += kTipDividerMarker;
                    } else {
                        AppendFont(result, current, token.text);
                        lineWidth += static_cast<int64_t>(token.text.size());
                    }
                    break;
                case TipToken::RawTag:
                    result += token.text;
                    break;
                case TipToken::BracketWord: {
                    // SplitTipTokens builds a bracket word from "<" through ">", so the text has
                    // at least two characters and the subtraction cannot wrap.
                    const std::string_view inner = std::string_view(token.text).substr(1, token.text.size() - 2);
                    result += "<font color='";
                    result += ZRColor::PaletteToHex(current);
                    result += "'>&lt;";
                    result += inner;
                    result += "&gt;</font>";
                    lineWidth += static_cast<int64_t>(token.text.size());
                    break;
                }
            }
        }
        // Moved on after the tokens are written, because the digits of a segment must not colour
        // that segment itself.
        current = next;
    }
    result += "<br/>";
    // The width only grows, so after the last line it holds the maximum over all lines and the
    // start value.
    if (lineWidth > width) width = lineWidth > INT32_MAX ? INT32_MAX : static_cast<int32_t>(lineWidth);
}

std::vector<TipToken> SplitTipTokens(const std::string& segment) {
    std::vector<TipToken> tokens;
    size_t at = 0;
    while (at < segment.size()) {
        const size_t open = segment.find('<', at);
        const size_t close = open == std::string::npos ? std::string::npos : segment.find('>', open + 1);
        // Without a complete "<...>" pair the whole rest is one text token, including what
        // precedes the bracket: "z<q" stays together.
        if (open == std::string::npos || close == std::string::npos) {
            tokens.push_back({TipToken::Text, segment.substr(at)});
            break;
        }
        if (open > at) tokens.push_back({TipToken::Text, segment.substr(at, open - at)});
        std::string tag = segment.substr(open, close - open + 1);
        const TipToken::Kind kind = tag.find(':') != std::string::npos ? TipToken::RawTag : TipToken::BracketWord;
        tokens.push_back({kind, std::move(tag)});
        at = close + 1;
    }
    return tokens;
}

int32_t SplitTrailingColour(std::string& segment) {
    const std::string digits = TakeTrailingDigits(segment);
    if (digits.empty()) return -1;
    // At most three digits arrive here, so the value is 0 to 999 and the cast loses nothing.
    return static_cast<int32_t>(ReadDigits(digits));
}

std::vector<ColourSegment> SplitColourSegments(const std::string& line, const std::string& segmentSeparators) {
    std::vector<ColourSegment> segments;
    std::string previousDigits;
    for (std::string piece : SplitKeepEmpty(line, segmentSeparators)) {
        std::string digits = TakeTrailingDigits(piece);
        if (!piece.empty()) segments.push_back({std::move(piece), previousDigits});
        // Overwritten for every piece, even an empty one, so a colour reaches just the piece
        // directly after it. In tips a colour lasts until the next digits.
        previousDigits = std::move(digits);
    }
    return segments;
}

std::string ConvertButtonText(const std::string& gbkText, const std::string& segmentSeparators,
                              const std::string& lineSeparators) {
    const std::vector<std::string> lines = SplitKeepEmpty(gbkText, lineSeparators);
    if (lines.empty()) return std::string();
    int32_t width = kButtonStartWidth;
    std::string result;
    for (size_t i = 0; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        std::string written;
        if (line.empty()) {
            // An empty line adds neither text nor a break, whereas in tips it adds a break.
            continue;
        } else if (IsDividerLine(line)) {
            written = std::string(kTipDividerMarker) + "<br/>";
        } else {
            int64_t lineWidth = 0;
            for (const ColourSegment& segment : SplitColourSegments(line, segmentSeparators)) {
                lineWidth += static_cast<int64_t>(segment.text.size());
                if (segment.colourDigits.empty()) {
                    written += "<font>";
                    written += segment.text;
                    written += "</font>";
                } else {
                    const int64_t value = ReadDigits(segment.colourDigits);
                    // Values above 255 become 255 here, while tips keep the low eight bits: 300
                    // gives 255 here and 44 there.
                    AppendFont(written, value < 0 || value > 255 ? 255 : static_cast<uint8_t>(value), segment.text);
                }
            }
            if (lineWidth > width) width = lineWidth > INT32_MAX ? INT32_MAX : static_cast<int32_t>(lineWidth);
        }
        // A line made of digits or separators alone, such as "12", writes nothing and so gets no
        // break either.
        if (written.empty()) continue;
        result += written;
        if (i + 1 < lines.size()) result += "<br/>";
    }
    ReplaceDividerLines(width, result);
    return GbkToUtf8(std::move(result));
}

std::string StripMarkupTags(const std::string& text) {
    std::string out;
    bool skipping = false;
    for (char c : text) {
        // Groups do not nest: a second "<" is skipped like any other character and the first ">"
        // ends the group, so "a<b<c>d" gives "ad".
        if (skipping) {
            if (c == '>') skipping = false;
        } else if (c == '<') {
            skipping = true;
        } else {
            out += c;
        }
    }
    return out;
}
