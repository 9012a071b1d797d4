/*
 * Builds the 256-colour palette at compile time and turns palette numbers, hex texts and colour
 * names into engine colours. Text goes through ParseColorText or ParsePaletteList, which end in
 * the palette lookups and fall back to opaque white on bad input. Constructing a ZRColor publishes
 * these two parsers as function pointers and, through an adapter object, to the UI toolkit. The
 * conversions themselves are static and need no instance.
 */
#include "core/ZRColor.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unordered_map>

#include "core/ZRStringHelper.h"
#include "fairygui/LuaBridge.h"

namespace {
constexpr uint32_t Rgb(uint32_t r, uint32_t g, uint32_t b) { return 0xFF000000u | (r << 16) | (g << 8) | b; }

// Wraps the array because a function cannot return a bare one.
struct PaletteData {
    uint32_t e[256];
};

// Indices 8 to 223 take the cube, 224 to 245 the greys from 8 to 239, and the rest come from the
// fixed list alone. Index 56, for example, has k = 48 and starts as 51,102,0.
constexpr PaletteData MakePalette() {
    PaletteData p{};
    // The game's own colours 8..245: a 6-level colour cube followed by grey ramps,
    // then the named entries below put in place.
    const uint32_t levels[6] = {0, 51, 102, 153, 204, 255};
    for (uint32_t i = 8; i < 246; ++i) {
        const uint32_t k = i - 8;
        if (k < 216) {
            p.e[i] = Rgb(levels[(k / 36) % 6], levels[(k / 6) % 6], levels[k % 6]);
        } else {
            const uint32_t v = 8 + (k - 216) * 11;
            p.e[i] = Rgb(v, v, v);
        }
    }
    const uint32_t fixed[][4] = {
        {0, 0, 0, 0},         {1, 128, 0, 0},       {2, 0, 128, 0},       {3, 128, 128, 0},
        {4, 0, 0, 128},       {5, 128, 0, 128},     {6, 0, 128, 128},     {7, 192, 192, 192},
        {8, 85, 128, 151},    {9, 157, 185, 200},   {10, 123, 115, 115},  {56, 220, 0, 0},
        {140, 165, 181, 173}, {147, 140, 214, 239}, {230, 198, 198, 206}, {246, 255, 251, 240},
        {247, 160, 160, 164}, {248, 128, 128, 128}, {249, 255, 0, 0},     {250, 0, 255, 0},
        {251, 255, 255, 0},   {252, 0, 0, 255},     {253, 255, 0, 255},   {254, 0, 255, 255},
        {255, 255, 255, 255},
    };
    // Has to run after the loop, since entries such as 9, 56 and 230 replace colours written
    // there: 56 ends as 220,0,0.
    for (const auto& f : fixed) p.e[f[0]] = Rgb(f[1], f[2], f[3]);
    return p;
}

constexpr PaletteData kPalette = MakePalette();

const cocos2d::Color4B kOpaqueWhite(255, 255, 255, 255);

// strtol over a copy of exactly two characters, base 16.
uint8_t HexPair(const char* p) {
    // The terminator keeps strtol from reading on into the next component. Characters that are not
    // hex digits end the number, so "zz" gives 0. Both characters must be readable.
    char two[3] = {p[0], p[1], 0};
    return static_cast<uint8_t>(std::strtol(two, nullptr, 16));
}

// The keys are lower case, so the text has to be lowered before a lookup.
const std::unordered_map<std::string, uint8_t>& ColorNames() {
    // Function-local static: filled once, thread-safe initialisation.
    static const std::unordered_map<std::string, uint8_t> names = {
        {"clwhite", 255}, {"clblack", 0},     {"clmaroon", 1},   {"clgreen", 2},      {"clolive", 3},
        {"clnavy", 4},    {"clpurple", 5},    {"clteal", 6},     {"clgray", 10},      {"clsilver", 7},
        {"clred", 56},    {"cllime", 250},    {"clyellow", 251}, {"clblue", 252},     {"clskyblue", 147},
        {"clfuchsia", 253}, {"clqqua", 254},  {"clltgray", 7},   {"cldkgray", 248},   {"clmoneygreen", 140},
        {"clopaque", 140}, {"clcream", 246},  {"clmedgray", 230},
    };
    return names;
}
}  // namespace

const uint32_t ZRColorPalette[256] = {
#define ZR_P8(i) kPalette.e[i], kPalette.e[i + 1], kPalette.e[i + 2], kPalette.e[i + 3], \
                 kPalette.e[i + 4], kPalette.e[i + 5], kPalette.e[i + 6], kPalette.e[i + 7]
#define ZR_P32(i) ZR_P8(i), ZR_P8(i + 8), ZR_P8(i + 16), ZR_P8(i + 24)
    ZR_P32(0), ZR_P32(32), ZR_P32(64), ZR_P32(96), ZR_P32(128), ZR_P32(160), ZR_P32(192), ZR_P32(224),
#undef ZR_P32
#undef ZR_P8
};

ZRColorTextHook g_pfnColorTextHook = nullptr;
ZRAutoColorListHook g_pfnAutoColorListHook = nullptr;

namespace {

// The toolkit reads every colour text and "autocolor" list through this.
class ZRColorToolkitHooks : public fairygui::IColorTextHooks {
public:
    cocos2d::Color4B parseColorText(const std::string& text) override { return ZRColor::ParseColorText(text.c_str()); }
    void parseAutoColors(std::vector<cocos2d::Color4B>& list, const std::string& text) override {
        ZRColor::ParsePaletteList(list, text.c_str());
    }
};

}  // namespace

ZRColor::ZRColor() {
    g_pfnColorTextHook = &ZRColor::ParseColorText;
    g_pfnAutoColorListHook = &ZRColor::ParsePaletteList;
    // Static, so the address handed to the toolkit stays valid after this ZRColor is gone.
    static ZRColorToolkitHooks toolkitHooks;
    fairygui::SetColorTextHooks(&toolkitHooks);
}

// Only the low 8 bits of the index count, so no value reads outside the table: 312 gives entry 56.
cocos2d::Color4B ZRColor::PaletteToColor4B(uint32_t index) {
    const uint32_t v = ZRColorPalette[index & 0xFF];
    return cocos2d::Color4B(static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v),
                            static_cast<uint8_t>(v >> 24));
}

cocos2d::Color3B ZRColor::PaletteToColor3B(uint32_t index) {
    const uint32_t v = ZRColorPalette[index & 0xFF];
    return cocos2d::Color3B(static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v));
}

cocos2d::Color4F ZRColor::PaletteToColor4F(uint32_t index) {
    const cocos2d::Color4B c = PaletteToColor4B(index);
    return cocos2d::Color4F(c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f);
}

std::string ZRColor::PaletteToHex(uint32_t index) {
    const cocos2d::Color3B c = PaletteToColor3B(index);
    // Room for the hash sign, six digits and the terminator.
    char buf[8];
    std::snprintf(buf, sizeof buf, "#%02x%02x%02x", c.r, c.g, c.b);
    return buf;
}

cocos2d::Color4B ZRColor::ParseColorText(const char* text) {
    if (!text) return kOpaqueWhite;
    const size_t n = std::strlen(text);
    std::string rest(text, n);
    // The hash is dropped only from short texts, so "#12" means palette entry 12. Without the
    // length limit "#123456" would be taken for a number out of range instead of a hex colour.
    if (n <= 4 && !rest.empty() && rest[0] == '#') rest.erase(0, 1);
    if (IsIntegerString(rest)) {
        const int v = std::atoi(rest.c_str());
        // The unsigned cast turns negative numbers into huge ones, so one comparison rejects both
        // -1 and 300.
        if (static_cast<unsigned>(v) > 255u) return kOpaqueWhite;
        return PaletteToColor4B(static_cast<uint32_t>(v));
    }
    if (n < 7 || text[0] != '#') return kOpaqueWhite;
    // With eight digits alpha comes first: "#80ff8000" is red 255, green 128, blue 0, alpha 128.
    if (n == 9) return cocos2d::Color4B(HexPair(text + 3), HexPair(text + 5), HexPair(text + 7), HexPair(text + 1));
    // Any other length from 7 up uses the first six digits and ignores the rest.
    return cocos2d::Color4B(HexPair(text + 1), HexPair(text + 3), HexPair(text + 5), 255);
}

int ZRColor::ParsePaletteList(std::vector<cocos2d::Color4B>& out, const char* text) {
    out.clear();
    std::vector<int32_t> values;
    if (text) SplitIntsByAnyOf(values, text, ",");
    // A number out of range becomes white instead of being left out, so the entries after it keep
    // their positions.
    for (int32_t v : values)
        out.push_back(static_cast<uint32_t>(v) > 255u ? kOpaqueWhite : PaletteToColor4B(static_cast<uint32_t>(v)));
    return static_cast<int>(out.size());
}

cocos2d::Color3B ZRColor::HexToColor3B(const std::string& text) {
    // The parser keeps the components in text order from the lowest byte up.
    const uint32_t v = ParseHexColor(text);
    // "#ff8000" therefore has red 0xff in the lowest byte and green 0x80 in the next.
    return cocos2d::Color3B(static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v >> 16));
}

uint8_t ZRColor::PaletteIndexFromText(const std::string& text) {
    // The standard string-to-int rules: blanks and a sign, at least one digit, range checked.
    const char* begin = text.c_str();
    char* end = nullptr;
    errno = 0;
    const long v = std::strtol(begin, &end, 10);
    // Both checks are needed because long may be 32 or 64 bits wide: ERANGE reports what long
    // cannot hold, the INT limits catch the rest. An accepted number wraps to 8 bits, so 300 gives
    // 44 and -1 gives 255; a rejected one goes on to the name lookup.
    if (end != begin && errno != ERANGE && v >= INT_MIN && v <= INT_MAX)
        return static_cast<uint8_t>(static_cast<uint32_t>(v) & 0xFF);
    const auto& names = ColorNames();
    const auto it = names.find(ToLowerCopy(text));
    return it == names.end() ? 255 : it->second;
}
