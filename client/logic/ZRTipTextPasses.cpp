/*
 * Rewrites a tip text in two independent passes before it is shown. The first turns divider lines
 * into an image tag and puts margins round the other lines. The second walks the text line by line
 * in GBK, where each byte counts as one 6-pixel column, and replaces colon-separated image tags
 * with blank backquotes as wide as the image. A pen position in TipImagePassState follows the
 * text, so each image entry gets its pixel position, and the same state gathers the panel's size.
 * Image sizes come through TipImageSource, which ResTipImageSource answers from the resource
 * service.
 */
#include "logic/ZRTipTextPasses.h"

#include <fmt/format.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <cmath>
#include <vector>

#include "core/ItemWindowHelpers.h"
#include "core/ZRText.h"
#include "res/ZRImagePkg.h"
#include "res/ZRRes.h"

namespace {

constexpr const char* kBr = "<br/>";
// Must equal the length of kBr, since the cuts at the end of a text rely on it.
constexpr size_t kBrLength = 5;
constexpr size_t kMaxLibName = 260;

// Folds only ASCII letters, so the result does not depend on the locale. A text that ends before
// the prefix does is no match.
bool StartsNoCase(const std::string& text, size_t at, const char* prefix) {
    for (size_t i = 0; prefix[i] != '\0'; ++i) {
        if (at + i >= text.size()) return false;
        char a = text[at + i], b = prefix[i];
        if (a >= 'A' && a <= 'Z') a = static_cast<char>(a - 'A' + 'a');
        if (b >= 'A' && b <= 'Z') b = static_cast<char>(b - 'A' + 'a');
        if (a != b) return false;
    }
    return true;
}

bool EndsNoCase(const std::string& text, const char* tail) {
    const size_t n = std::char_traits<char>::length(tail);
    // The size test has to come first, or the unsigned subtraction would wrap for a text shorter
    // than the tail.
    return text.size() >= n && StartsNoCase(text, text.size() - n, tail);
}

// A decimal number without leading zeros (a single "0" included).
bool IsIndexNumber(const std::string& text) {
    // Nine digits at most, so the value always fits an int32_t; anything longer is taken as a
    // library name.
    if (text.empty() || text.size() > 9) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    return text.size() == 1 || text[0] != '0';
}

// Gives the fallback for an empty text, a lone sign or any character that is not a digit; numbers
// out of range are clamped to the int32_t limits.
int32_t NumberOr(const std::string& text, int32_t fallback) {
    if (text.empty()) return fallback;
    size_t i = (text[0] == '-' || text[0] == '+') ? 1 : 0;
    if (i == text.size()) return fallback;
    int64_t v = 0;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c < '0' || c > '9') return fallback;
        // Growth stops once v reaches ten digits plus one, far below the int64_t limit, while the
        // remaining characters are still checked to be digits.
        if (v < 10000000000LL) v = v * 10 + (c - '0');
    }
    if (text[0] == '-') v = -v;
    if (v > INT32_MAX) return INT32_MAX;
    if (v < INT32_MIN) return INT32_MIN;
    return static_cast<int32_t>(v);
}

// Returns at least one part, so parts[0] can be read without a test. Adjacent colons give an empty
// part, which NumberOr later turns into its fallback.
std::vector<std::string> SplitColons(const std::string& tag) {
    std::vector<std::string> parts;
    size_t from = 0;
    for (;;) {
        const size_t at = tag.find(':', from);
        parts.push_back(tag.substr(from, at == std::string::npos ? std::string::npos : at - from));
        if (at == std::string::npos) break;
        from = at + 1;
    }
    return parts;
}

std::atomic<uint64_t> g_tipEntryCounter{0};

// The image tag at hand: appends the columns and stores the entry.
void ImageTag(const std::string& tag, std::string& out, TipImagePassState& state, TipImageSource& source) {
    // An early return below drops the tag from the text, because ProcessLine does not copy a tag
    // it hands over here.
    std::vector<std::string> parts = SplitColons(tag);
    // The closing ">" is not part of the last number.
    if (!parts.empty() && !parts.back().empty() && parts.back().back() == '>') parts.back().pop_back();
    const std::string& kind = parts[0];
    TipImageEntry entry;
    std::string library;
    int32_t dx = 0, dy = 0;
    bool singleDigitIsIndex = true;
    // The tail match together with the length of 8 means the whole kind equals "<playimg", in any
    // case.
    if (EndsNoCase(kind, "<playimg") && kind.size() == 8) {
        if (parts.size() < 8) return;
        library = parts[1];
        entry.m_nStart = NumberOr(parts[2], -1);
        entry.m_nCount = NumberOr(parts[3], 0);
        entry.m_nInterval = NumberOr(parts[4], 120);
        dx = NumberOr(parts[5], 0);
        dy = NumberOr(parts[6], 0);
        entry.m_bBlend = NumberOr(parts[7], 0) != 0;
    } else if (kind.size() == 4 && StartsNoCase(kind, 0, "<img")) {
        // This form puts the frame before the library: "<img:5:lib:0:0>" gives five parts, frame 5
        // and library "lib". It is a still image, hence the count of 1.
        if (parts.size() < 5) return;
        library = parts[2];
        entry.m_nStart = NumberOr(parts[1], -1);
        entry.m_nCount = 1;
        entry.m_nInterval = 120;
        dx = NumberOr(parts[3], 0);
        dy = NumberOr(parts[4], 0);
        // Keeps a library written as "0" as a literal name in this form; other index numbers are
        // still looked up.
        singleDigitIsIndex = false;
    } else if (kind.size() == 5 && StartsNoCase(kind, 0, "<star")) {
        // Eight parts are required although only the first seven are read, and blending stays off.
        if (parts.size() < 8) return;
        library = parts[1];
        entry.m_nStart = NumberOr(parts[2], -1);
        entry.m_nCount = NumberOr(parts[3], 0);
        entry.m_nInterval = NumberOr(parts[4], 120);
        dx = NumberOr(parts[5], 0);
        dy = NumberOr(parts[6], 0);
    } else {
        return;
    }
    if (library.empty()) return;
    if (IsIndexNumber(library) && (singleDigitIsIndex || library != "0"))
        library = source.SkinLibraryName(static_cast<uint32_t>(NumberOr(library, 0)));
    if (library.size() <= kMaxLibName) entry.m_strLib = library;
    // Offsets come from the text: the sum is clamped into the pixel type.
    const auto toPixel = [](double value) {
        // Converting a double outside the int32_t range is undefined, so the clamp must come
        // before the cast.
        return static_cast<int32_t>(std::clamp(value, double(INT32_MIN), double(INT32_MAX)));
    };
    entry.m_nX = toPixel(double(state.penX) + double(dx));
    entry.m_nY = toPixel(double(state.penY) + double(dy));
    entry.m_nLastTime = state.now;
    int32_t width = 0, height = 0;
    // Checked before the text or the pen changes, so an unknown image leaves no gap and no entry.
    // It also catches an empty name from the index lookup.
    if (!IsPlainLibraryName(library) || !source.ImageSize(library, entry.m_nStart, width, height)) return;
    // Rounds up to whole columns: a width of 20 gives (20 + 5) / 6 = 4 columns, or 24 pixels. The
    // pen moves by the columns, not the image width, to stay in step with the text.
    const int32_t columns = width > 0 ? (width + kTipColumnWidth - 1) / kTipColumnWidth : 0;
    out += RepeatText(static_cast<size_t>(columns), "`", 1);
    state.penX += static_cast<float>(kTipColumnWidth * columns);
    state.width = std::max(state.width, static_cast<float>(int64_t(entry.m_nX) + int64_t(kTipColumnWidth) * columns));
    state.height = std::max(state.height, static_cast<float>(int64_t(entry.m_nY) + height));
    // Without a map the pass still lays out the text and measures the panel.
    if (state.entries != nullptr) {
        // The serial keeps keys apart when one frame appears twice on the same tick. The entry is
        // moved only inside the assignment, after the key has been built from its fields.
        const uint64_t serial = ++g_tipEntryCounter;
        (*state.entries)[fmt::format("{}-{}-{}", entry.m_nStart, serial, entry.m_nLastTime)] = std::move(entry);
    }
}

void ProcessLine(const std::string& line, std::string& out, TipImagePassState& state, TipImageSource& source) {
    size_t at = 0;
    // Each step takes one run of plain text and the tag after it; the step limit bounds the work
    // for a single line.
    for (int32_t step = 0; step < kTipLineSteps && at < line.size(); ++step) {
        const size_t open = line.find('<', at);
        const size_t plainEnd = open == std::string::npos ? line.size() : open;
        out.append(line, at, plainEnd - at);
        state.penX += static_cast<float>(kTipColumnWidth * (plainEnd - at));
        if (open == std::string::npos) return;
        const size_t close = line.find('>', open);
        // A tag that is never closed runs to the end of the line.
        const size_t end = close == std::string::npos ? line.size() : close + 1;
        const std::string tag = line.substr(open, end - open);
        at = end;
        // Self-closing tags and tags without a colon are ordinary markup: they are copied as they
        // stand and the pen does not move.
        if (EndsNoCase(tag, "/>") || tag.find(':') == std::string::npos) {
            out += tag;
            if (StartsNoCase(tag, 0, "<img src=")) out += '`';
            continue;
        }
        ImageTag(tag, out, state, source);
    }
}

}  // namespace

// Refuses separators, "..", an embedded NUL and a drive prefix such as "C:", so a name cannot
// point outside the packages by path.
bool IsPlainLibraryName(const std::string& name) {
    if (name.empty() || name.find('\0') != std::string::npos) return false;
    if (name.find('/') != std::string::npos || name.find('\\') != std::string::npos) return false;
    if (name.find("..") != std::string::npos) return false;
    return !(name.size() >= 2 && name[1] == ':');
}

void TipDividerAndMarginPass(std::string& text) {
    if (text.empty()) return;
    StripTrailingRepeats(text, kBr, kBrLength);
    std::string out;
    out.reserve(text.size() + text.size() / 4 + 16);
    for (std::string_view piece : SplitText(text, kBr)) {
        const std::string p(piece);
        // Only the start of the line is compared, in any case, and whatever follows the keyword is
        // dropped. Empty lines get no margins but keep their break.
        if (StartsNoCase(p, 0, "DividerLine"))
            out += "<img src='Image/Tips/Divider.png'  width='1'/>";
        else if (!p.empty())
            out += "``" + p + "``";
        out += kBr;
    }
    StripTrailingRepeats(out, kBr, kBrLength);
    // The pieces are views, so the text may be replaced only once the loop is done with them.
    text.swap(out);
}

void TipInlineImagePass(std::string& text, float childX, float childY, TipImagePassState& state,
                        TipImageSource& source) {
    if (text.empty()) return;
    const std::string gbk = Utf8ToGbk(text);
    std::string out;
    out.reserve(gbk.size() + 64);
    state.penX = childX;
    // The first line sits 3 pixels below the child and each further one 15 lower: with childY 10
    // the lines start at 13, 28 and 43.
    state.penY = childY + 3.0f;
    for (std::string_view piece : SplitText(gbk, kBr)) {
        ProcessLine(std::string(piece), out, state, source);
        out += kBr;
        state.penX = childX;
        state.penY += static_cast<float>(kTipLineHeight);
    }
    // Cuts just the one break the loop added after the last line, so breaks that were in the text
    // stay.
    if (out.size() >= kBrLength && out.compare(out.size() - kBrLength, kBrLength, kBr) == 0)
        out.resize(out.size() - kBrLength);
    text = GbkToUtf8(out);
}

std::string ResTipImageSource::SkinLibraryName(uint32_t index) {
    return m_pRes != nullptr ? m_pRes->GetSkinLibraryName(index) : std::string();
}

// Width and height are written only on success; on false the caller's values are left as they
// were.
bool ResTipImageSource::ImageSize(const std::string& lib, int32_t frame, int32_t& width, int32_t& height) {
    if (m_pRes == nullptr || !IsPlainLibraryName(lib)) return false;
    ZRImagePkg* pkg = m_pRes->FindImagePkg(lib);
    if (pkg == nullptr) return false;
    ZRImage* image = pkg->GetImage(frame);
    if (image == nullptr) return false;
    width = image->m_width;
    height = image->m_height;
    return true;
}
