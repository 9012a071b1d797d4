/*
 * Turns the text of a bitmap-font description into an atlas of letter definitions over its page
 * textures. FontFNT::create reads the file, lets BMFontConfiguration::parse check it and keeps the
 * result with the path and image offset; createFontAtlas later loads the pages and converts the
 * parsed chars, and kerning queries read the same configuration. Parsing goes line by line:
 * splitLine cuts a line into a tag and pairs, and number range-checks the values. In the file, the
 * common line has to come before page and char lines, because it sizes the page list they index.
 */
#include "engine/CCFontFNT.h"

#include <cerrno>
#include <cstdlib>
#include <string_view>

#include "engine/CCDirector.h"
#include "engine/CCFileUtils.h"
#include "engine/CCLog.h"
#include "engine/CCTextureCache.h"
#include "engine/CCTexture2D.h"

namespace cocos2d {

namespace {

using Pairs = std::map<std::string, std::string, std::less<>>;

// "tag key=value key="quoted value" ..." -> tag and pairs.
bool splitLine(std::string_view line, std::string& tag, Pairs& pairs) {
    size_t i = 0;
    auto skipSpace = [&]() {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    };
    skipSpace();
    const size_t tagStart = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
    tag.assign(line.substr(tagStart, i - tagStart));
    pairs.clear();
    // Each turn takes one key, so "char id=65 x=3" gives the tag "char" and the pairs id to "65"
    // and x to "3". A repeated key keeps its last value.
    while (true) {
        skipSpace();
        if (i >= line.size()) return true;
        const size_t keyStart = i;
        while (i < line.size() && line[i] != '=' && line[i] != ' ' && line[i] != '\t') ++i;
        std::string key(line.substr(keyStart, i - keyStart));
        // A key without '=' is stored with an empty value, which number refuses instead of using
        // its fallback.
        if (i >= line.size() || line[i] != '=') {
            pairs[key] = std::string();
            continue;
        }
        ++i;  // '='
        std::string value;
        // Quotes let a value hold spaces. The quotes themselves are dropped, and a missing closing
        // quote fails the line.
        if (i < line.size() && line[i] == '"') {
            const size_t close = line.find('"', i + 1);
            if (close == std::string_view::npos) return false;
            value.assign(line.substr(i + 1, close - i - 1));
            i = close + 1;
        } else {
            const size_t valueStart = i;
            while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
            value.assign(line.substr(valueStart, i - valueStart));
        }
        pairs[key] = value;
    }
}

// A whole decimal number within [lo, hi]; a missing key gives `fallback`.
bool number(const Pairs& pairs, const char* key, long lo, long hi, long fallback, long& out) {
    // The fallback is returned without a range check, so callers whose fallback may lie outside
    // [lo, hi] must test for that themselves.
    auto it = pairs.find(key);
    if (it == pairs.end()) {
        out = fallback;
        return true;
    }
    const std::string& s = it->second;
    if (s.empty()) return false;
    errno = 0;
    char* end = nullptr;
    const long v = std::strtol(s.c_str(), &end, 10);
    // The number must run to the end of the string, so "12px" is refused, and errno catches values
    // too large for a long. On failure out is left untouched.
    if (errno != 0 || end == nullptr || *end != '\0' || v < lo || v > hi) return false;
    out = v;
    return true;
}

// Accepts a relative name with forward slashes and no ".." component, because createFontAtlas
// appends it to the folder of the .fnt file. "a/../b.png" is refused, while "a..b.png" passes
// since only whole components are compared.
bool safePageName(const std::string& name) {
    if (name.empty() || name.find('\0') != std::string::npos || name.find('\\') != std::string::npos ||
        name.front() == '/')
        return false;
    size_t start = 0;
    // The bound includes name.size() so that a name ending in '/' gets its empty last component
    // compared too; compare accepts a start equal to the size but throws beyond it.
    while (start <= name.size()) {
        size_t slash = name.find('/', start);
        if (slash == std::string::npos) slash = name.size();
        if (name.compare(start, slash - start, "..") == 0 && slash - start == 2) return false;
        start = slash + 1;
    }
    return true;
}

}  // namespace

bool BMFontConfiguration::parse(const std::string& text, BMFontConfiguration& out, std::string& error) {
    out = BMFontConfiguration();
    if (text.compare(0, 3, "BMF") == 0) {
        error = "binary font files are not supported";
        return false;
    }
    bool haveCommon = false;
    int declaredPages = -1;
    size_t lineStart = 0;
    int lineNo = 0;
    std::string tag;
    Pairs pairs;
    // Returns false so that a caller can report and leave in one statement. It reads lineNo by
    // reference and so names the line being parsed.
    auto fail = [&](const std::string& why) {
        error = "line " + std::to_string(lineNo) + ": " + why;
        return false;
    };
    while (lineStart < text.size()) {
        size_t lineEnd = text.find('\n', lineStart);
        if (lineEnd == std::string::npos) lineEnd = text.size();
        std::string_view line(text.data() + lineStart, lineEnd - lineStart);
        lineStart = lineEnd + 1;
        ++lineNo;
        // Files with CRLF line ends would otherwise carry the '\r' into the last value, and number
        // would refuse "0\r".
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (!splitLine(line, tag, pairs)) return fail("unterminated quoted value");
        long v[8];
        if (tag == "info") {
            if (!number(pairs, "size", -MAX_OFFSET, MAX_OFFSET, 0, v[0])) return fail("bad size");
            // The size may be written as a negative number; only its magnitude is kept, so -32
            // becomes 32.
            out.fontSize = static_cast<int>(v[0] < 0 ? -v[0] : v[0]);
        } else if (tag == "common") {
            // A second common line would re-declare the pages the chars already point into.
            if (haveCommon) return fail("more than one common line");
            // Missing keys fall back to 0, except pages, which counts as 1. An explicit pages=0 is
            // accepted here, but then no page or char line can pass its page check.
            if (!number(pairs, "lineHeight", 0, MAX_OFFSET, 0, v[0]) || !number(pairs, "base", -MAX_OFFSET, MAX_OFFSET, 0, v[1]) ||
                !number(pairs, "scaleW", 0, MAX_COORD, 0, v[2]) || !number(pairs, "scaleH", 0, MAX_COORD, 0, v[3]) ||
                !number(pairs, "pages", 0, MAX_PAGES, 1, v[4]))
                return fail("bad common values");
            out.commonHeight = static_cast<int>(v[0]);
            out.base = static_cast<int>(v[1]);
            out.scaleW = static_cast<int>(v[2]);
            out.scaleH = static_cast<int>(v[3]);
            declaredPages = static_cast<int>(v[4]);
            // The empty strings mark pages still waiting for their page line; the check after the
            // loop looks for any left over.
            out.pages.assign(static_cast<size_t>(declaredPages), std::string());
            haveCommon = true;
        } else if (tag == "page") {
            if (!haveCommon) return fail("page before common");
            // The fallback of -1 would come back as a success and index before the list, hence the
            // separate test that the id key is there.
            if (!number(pairs, "id", 0, declaredPages - 1, -1, v[0]) || pairs.find("id") == pairs.end())
                return fail("page id outside the declared pages");
            auto file = pairs.find("file");
            if (file == pairs.end() || !safePageName(file->second)) return fail("bad page file name");
            out.pages[static_cast<size_t>(v[0])] = file->second;
        } else if (tag == "char") {
            if (!haveCommon) return fail("char before common");
            if (pairs.find("id") == pairs.end()) return fail("char without id");
            if (!number(pairs, "id", 0, 0x10FFFF, 0, v[0]) || !number(pairs, "x", 0, MAX_COORD, 0, v[1]) ||
                !number(pairs, "y", 0, MAX_COORD, 0, v[2]) || !number(pairs, "width", 0, MAX_COORD, 0, v[3]) ||
                !number(pairs, "height", 0, MAX_COORD, 0, v[4]) ||
                !number(pairs, "xoffset", -MAX_OFFSET, MAX_OFFSET, 0, v[5]) ||
                !number(pairs, "yoffset", -MAX_OFFSET, MAX_OFFSET, 0, v[6]) ||
                !number(pairs, "xadvance", -MAX_OFFSET, MAX_OFFSET, 0, v[7]))
                return fail("bad char values");
            long page = 0;
            // A char without a page key is on page 0, which must still be declared.
            if (!number(pairs, "page", 0, declaredPages - 1, 0, page) || page >= declaredPages)
                return fail("char page outside the declared pages");
            // A code that is already present replaces its entry without growing the map, so it is
            // still accepted at the limit.
            if (out.chars.size() >= MAX_CHARS && out.chars.count(static_cast<char32_t>(v[0])) == 0)
                return fail("too many chars");
            BMFontDef def;
            def.charID = static_cast<char32_t>(v[0]);
            def.rect = Rect(static_cast<float>(v[1]), static_cast<float>(v[2]), static_cast<float>(v[3]),
                            static_cast<float>(v[4]));
            def.xOffset = static_cast<int>(v[5]);
            def.yOffset = static_cast<int>(v[6]);
            def.xAdvance = static_cast<int>(v[7]);
            def.page = static_cast<int>(page);
            out.chars[def.charID] = def;
        } else if (tag == "kerning") {
            if (!number(pairs, "first", 0, 0x10FFFF, 0, v[0]) || !number(pairs, "second", 0, 0x10FFFF, 0, v[1]) ||
                !number(pairs, "amount", -MAX_OFFSET, MAX_OFFSET, 0, v[2]))
                return fail("bad kerning values");
            // Unlike chars, a repeated pair is refused too once the map is full; below the limit
            // the later amount replaces the earlier one.
            if (out.kerning.size() >= MAX_CHARS) return fail("too many kerning pairs");
            out.kerning[{static_cast<char32_t>(v[0]), static_cast<char32_t>(v[1])}] = static_cast<int>(v[2]);
        }
        // "chars", "kernings" (counts only) and unknown lines carry nothing we need.
    }
    if (!haveCommon) {
        lineNo = 0;
        return fail("no common line");
    }
    // safePageName refuses empty names, so an empty entry here can only be a declared page that
    // had no page line.
    for (size_t i = 0; i < out.pages.size(); ++i) {
        if (out.pages[i].empty()) {
            error = "page " + std::to_string(i) + " has no file";
            return false;
        }
    }
    return true;
}

FontFNT* FontFNT::create(const std::string& fntFile, const Vec2& imageOffset) {
    const std::string path = FileUtils::getInstance()->fullPathForFilename(fntFile);
    const std::string text = path.empty() ? std::string() : FileUtils::getInstance()->getStringFromFile(path);
    if (text.empty()) {
        log("Bitmap font '%s': file missing or empty", fntFile.c_str());
        return nullptr;
    }
    auto* font = new FontFNT();
    std::string error;
    if (!BMFontConfiguration::parse(text, font->_config, error)) {
        log("Bitmap font '%s': %s", fntFile.c_str(), error.c_str());
        // The font has not been autoreleased or handed out yet, so it is deleted directly.
        delete font;
        return nullptr;
    }
    font->_path = path;
    font->_imageOffset = imageOffset;
    font->autorelease();
    return font;
}

// Builds a new atlas on each call. The pages are loaded before the atlas is made, so a page that
// fails leaves no half-filled atlas behind.
FontAtlas* FontFNT::createFontAtlas() {
    const size_t slash = _path.find_last_of('/');
    // Keeps the trailing slash: "fonts/a.fnt" gives "fonts/", and the page "a.png" is then loaded
    // as "fonts/a.png". A path without a slash gives an empty folder.
    const std::string folder = slash == std::string::npos ? std::string() : _path.substr(0, slash + 1);
    std::vector<Texture2D*> pages;
    for (const std::string& page : _config.pages) {
        Texture2D* texture = Director::getInstance()->getTextureCache()->addImage(folder + page);
        if (texture == nullptr) {
            log("Bitmap font '%s': page '%s' cannot be loaded", _path.c_str(), page.c_str());
            return nullptr;
        }
        pages.push_back(texture);
    }
    auto* atlas = new FontAtlas(*this);
    atlas->setLineHeight(static_cast<float>(_config.commonHeight));
    for (size_t i = 0; i < pages.size(); ++i) atlas->addTexture(pages[i], static_cast<int>(i));
    for (const auto& [code, def] : _config.chars) {
        FontLetterDefinition letter;
        // The image offset shifts each glyph within its page: a char at x 10 with an offset of 100
        // reads from U 110.
        letter.U = def.rect.origin.x + _imageOffset.x;
        letter.V = def.rect.origin.y + _imageOffset.y;
        letter.width = def.rect.size.width;
        letter.height = def.rect.size.height;
        letter.offsetX = static_cast<float>(def.xOffset);
        letter.offsetY = static_cast<float>(def.yOffset);
        letter.textureID = def.page;
        letter.xAdvance = def.xAdvance;
        // In range without a check, because parse refuses chars whose page is not declared.
        const Texture2D* page = pages[static_cast<size_t>(def.page)];
        // Measured against the loaded texture, not the scaleW and scaleH of the file, and after
        // the image offset is applied. A letter that fails is still added below, marked invalid.
        letter.validDefinition = letter.U >= 0 && letter.V >= 0 &&
                                 letter.U + letter.width <= static_cast<float>(page->getPixelsWide()) &&
                                 letter.V + letter.height <= static_cast<float>(page->getPixelsHigh());
        if (!letter.validDefinition)
            log("Bitmap font '%s': char %u lies outside its page", _path.c_str(), static_cast<unsigned>(code));
        atlas->addLetterDefinition(code, letter);
    }
    atlas->autorelease();
    return atlas;
}

// The count is set even when null is returned. With a kerning of -2 for the pair A, V and no other
// pairs, the text "AVA" gives 0, -2, 0: each entry belongs to the second letter of its pair.
int* FontFNT::getHorizontalKerningForTextUTF32(const std::u32string& text, int& outNumLetters) const {
    outNumLetters = static_cast<int>(text.size());
    if (text.empty() || _config.kerning.empty()) return nullptr;
    int* sizes = new int[text.size()];
    sizes[0] = 0;
    for (size_t i = 1; i < text.size(); ++i) {
        auto it = _config.kerning.find({text[i - 1], text[i]});
        sizes[i] = it == _config.kerning.end() ? 0 : it->second;
    }
    return sizes;
}

}  // namespace cocos2d
