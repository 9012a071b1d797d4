/*
 * Builds a notice window and its emoticons as two binary UI packages, paints the emoticon atlas
 * pixel by pixel, and generates the Lua that shows the window and answers its buttons. Layout,
 * paths and module names come from the single demoNotice() description, so the packages and the
 * scripts agree on them. The emoticon name list is shared the same way: a name's position decides
 * its sprite rectangle, its column in the atlas and its colour. At run time the manager script
 * loads the emoticon package before the notice package, then describes and shows the window, whose
 * text module fills in the markup.
 */
#include "DemoNotice.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "DemoBuilders.h"
#include "DemoRoot.h"
#include "FuiPack.h"
#include "FuiTexts.h"
#include "engine/CCTexture2D.h"

namespace demoroot {

namespace {

using fuipack::Bytes;
using fuipack::Child;
using fuipack::Component;
using fuipack::Item;
using fuipack::Package;
using fuipack::Strings;

// Side of one emoticon cell in pixels. The sprite rectangles and the painter both step by it, so
// the two stay aligned when it changes.
constexpr int kEmojiSize = 24;

// A button item and its entry in the parent, titled and given to a script module.
Child buttonEntry(Package& p, const std::string& itemId, const std::string& name, const std::string& title, int x,
                  int y, int w, int h, const std::string& function) {
    // The item goes into the package here, while the returned child still has to be added to the
    // parent by the caller. The child's own id is the item id plus "n", such as "cmp2n".
    p.items.push_back(fuipack::buttonItem(p.strings, itemId, name, w, h, {70, 110, 160, 255}));
    return fuipack::buttonChild(p.strings, itemId, itemId + "n", name, title, x, y, w, h, function);
}

// The component reaches from its origin to the panel's far corner, so the offset n.x, n.y is part
// of its size and child positions add it to their panel-relative values.
std::vector<uint8_t> noticePackage() {
    const DemoNotice& n = demoNotice();
    Package p;
    p.id = "zrsc0012";
    p.name = n.packageName;
    Component window;
    window.width = n.x + n.width;
    window.height = n.y + n.height;
    window.opaque = false;
    window.children.push_back(fuipack::filledGraph("g0", "bg", n.x, n.y, n.width, n.height, {40, 40, 70, 255}));
    Child text = fuipack::sizedChild(7, "", "r0", "内容", n.x + n.textX, n.y + n.textY, n.textW, n.textH);
    text.functionName = n.textModule;
    fuipack::TextSetup setup;
    setup.fontSize = 14;
    setup.color = {255, 255, 255, 255};
    setup.autoSize = 0;
    text.extra = fuipack::textBlock(p.strings, setup);
    // The text starts empty because the text module's Update sets the markup only while getText()
    // returns "".
    text.late = fuipack::textLate(p.strings, "");
    window.children.push_back(text);
    window.children.push_back(
        buttonEntry(p, "cmp2", "确定", "确定", n.x + n.buttonX, n.y + n.buttonY, n.buttonW, n.buttonH, n.buttonModule));
    // The close button the block windows wire by its reserved name.
    window.children.push_back(buttonEntry(p, "cmp3", "关闭", "X", n.x + n.width - 40, n.y, 40, 30, "关闭按钮"));
    // Added last, once the window has all its children; the buttonEntry calls have already put
    // cmp2 and cmp3 into the package.
    p.items.push_back(fuipack::componentItem(p.strings, "cmp1", n.component, 0, window));
    return fuipack::writePackage(p);
}

std::vector<uint8_t> emojiPackage() {
    const std::vector<std::string> names = demoEmojiNames();
    Package p;
    p.id = "zrsc0011";
    p.name = "Emoji";
    Item atlas;
    atlas.type = 4;
    atlas.id = "atlas0";
    // On disk the picture is the package path plus "_" and this name, which is how
    // writeNoticePackages stores it.
    atlas.file = "atlas0.png";
    atlas.width = kEmojiSize * static_cast<int>(names.size());
    atlas.height = kEmojiSize;
    p.items.push_back(atlas);
    for (size_t i = 0; i < names.size(); ++i) {
        Item picture;
        picture.type = 0;
        picture.id = "e";  // appended in place: g++ 12 at -O3 warns falsely on the prefix sum
        picture.id += std::to_string(i);
        picture.name = names[i];
        picture.width = kEmojiSize;
        picture.height = kEmojiSize;
        p.items.push_back(picture);
        // Cell i starts at x = 24 * i, so "bs" at index 2 covers x 48 to 71 of the 336 pixel wide
        // atlas.
        p.sprites.push_back({picture.id, "atlas0", kEmojiSize * static_cast<int>(i), 0, kEmojiSize, kEmojiSize});
    }
    return fuipack::writePackage(p);
}

bool writeBytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes, std::string* error) {
    return writeRootFile(path, bytes, error);
}

// Each picture a round face of its own colour (dark eyes and smile, clear
// around it), side by side in one atlas.
bool writeEmojiAtlas(const std::filesystem::path& path, std::string* error) {
    const std::vector<std::string> names = demoEmojiNames();
    const int width = kEmojiSize * static_cast<int>(names.size());
    // The buffer starts as all zeros, so pixels the loop skips stay fully transparent.
    std::vector<unsigned char> pixels(static_cast<size_t>(width) * kEmojiSize * 4);
    // With 24 pixel cells the centre is 11.5 and the radius 11, which puts the middle between two
    // pixels and keeps the face symmetrical.
    const double centre = (kEmojiSize - 1) / 2.0;
    const double radius = kEmojiSize / 2.0 - 1.0;
    for (int y = 0; y < kEmojiSize; ++y) {
        for (int x = 0; x < width; ++x) {
            const DemoRgb c = demoEmojiColour(names[static_cast<size_t>(x / kEmojiSize)]);
            // The remainder makes dx relative to the cell's own centre: x = 50 lies in cell 2 at
            // column 2, giving dx = -9.5.
            const double dx = (x % kEmojiSize) - centre, dy = y - centre;
            const double d = std::sqrt(dx * dx + dy * dy);
            unsigned char* px = &pixels[(static_cast<size_t>(y) * width + x) * 4];
            if (d > radius) continue;  // clear
            // Selects rows 7 to 9 and, mirrored by the outer abs, columns 7, 8 and 15, 16 of the
            // cell.
            const bool eye = dy >= -5 && dy <= -2 && std::abs(std::abs(dx) - 4) <= 1.0;
            // The lower part of a ring around the face's centre, cut off at the sides by the dx
            // limit.
            const bool smile = dy >= 2 && d >= 5.5 && d <= 7.5 && std::abs(dx) <= 6;
            const bool rim = d > radius - 1.0;
            const bool dark = eye || smile || rim;
            px[0] = static_cast<unsigned char>(dark ? 90 : c.r);
            px[1] = static_cast<unsigned char>(dark ? 50 : c.g);
            px[2] = static_cast<unsigned char>(dark ? 20 : c.b);
            px[3] = 255;
        }
    }
    return writeRootPng(path, pixels, width, kEmojiSize, error);
}

// Quotes a text as a Lua string literal, escaping only quotes and backslashes. UTF-8 passes
// through unchanged, but a raw line break would end the literal, so texts must not contain one.
std::string LuaText(const std::string& text) {
    std::string out = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\') out.push_back('\\');
        out.push_back(c);
    }
    return out + "\"";
}

}  // namespace

std::vector<std::string> demoEmojiNames() {
    return {"88", "am", "bs", "bz", "ch", "cool", "dhq", "dn", "fd", "gz", "han", "hx", "hxiao", "hxiu"};
}

// Green falls by 8 and blue rises by 6 per position: "bs" at index 2 gets {255, 214, 52}. Both
// stay within a byte for up to 29 names. An unknown name gets a default DemoRgb.
DemoRgb demoEmojiColour(const std::string& name) {
    const std::vector<std::string> names = demoEmojiNames();
    for (size_t i = 0; i < names.size(); ++i)
        if (names[i] == name) return {255, 230 - static_cast<int>(8 * i), 40 + static_cast<int>(6 * i)};
    return {};
}

const DemoNotice& demoNotice() {
    static const DemoNotice notice;
    return notice;
}

// Stops at the first write that fails, leaving the files written before it in place.
bool writeNoticePackages(const std::string& dir, std::string* error) {
    const DemoNotice& n = demoNotice();
    const std::filesystem::path root(dir);
    return writeBytes(root / (n.emojiPath + ".fui"), emojiPackage(), error) &&
           writeEmojiAtlas(root / (n.emojiPath + "_atlas0.png"), error) &&
           writeBytes(root / (n.packagePath + ".fui"), noticePackage(), error);
}

std::vector<std::string> noticeModules() {
    const DemoNotice& n = demoNotice();
    return {n.module, n.textModule, n.buttonModule};
}

std::string noticeModuleScript(const std::string& module) {
    const DemoNotice& n = demoNotice();
    std::string text = "-- UI module " + module + "\nlocal name = " + LuaText(module) + "\n";
    if (module == n.module) {
        text += "zrRegisterBlock(name, {})\n";
    } else if (module == n.textModule) {
        // Set once the text field is in place (the package's own empty text
        // comes first).
        text += "local markup = " + LuaText(n.markup) +
                "\n"
                "zrRegisterBlock(name, {\n"
                "    Update = function(obj)\n"
                "        if obj:getText() == \"\" then obj:setText(ZRScript:ProcessScript(markup, true)) end\n"
                "    end,\n"
                "})\n";
    } else if (module == n.buttonModule) {
        // The box receives its answers as function names, so these two strings must match the
        // global functions noticeManagerScript defines.
        text += "zrRegisterBlock(name, {\n"
                "    Click = function(obj)\n"
                "        ZRScript:MsgBox(\"公告\", \"关闭公告？\", \"zrDemoNoticeOk\", \"zrDemoNoticeCancel\")\n"
                "    end,\n"
                "})\n";
    } else {
        // Drops the header built above, so an unknown module yields an empty string.
        return "";
    }
    return text + "return name\n";
}

// The text calls `run` and zrDemoScript, so both must be visible from the chunk it is placed in.
std::string noticeManagerScript() {
    const DemoNotice& n = demoNotice();
    return "\n-- The demo's notice window: the packages it needs are loaded first (the\n"
           "-- emoticon pictures its text shows, then its own), then it is described\n"
           "-- and shown. False when something it needs is not there.\n"
           "function zrDemoShowNotice()\n"
           "    if fairygui == nil or fairygui.UIPackage == nil or ZRScript == nil or ZRScript.ShowWindow == nil then\n"
           "        return false\n"
           "    end\n"
           "    if fairygui.UIPackage:addPackage(" + LuaText(n.emojiPath) + ") == nil then return false end\n"
           "    if fairygui.UIPackage:addPackage(" + LuaText(n.packagePath) + ") == nil then return false end\n"
           "    zrDemoScript():SetWindowInfo(" + LuaText(n.module) + ", " + LuaText(n.window) + ", " +
           LuaText(n.packageName) + ", " + LuaText(n.component) + ")\n"
           "    ZRScript:ShowWindow(" + LuaText(n.window) + ", 1)\n"
           "    return true\n"
           "end\n"
           "-- A window about to be made may be described again by its module.\n"
           "function zrUpdateWindowInfo(name) run(name, \"WindowInfo\") end\n"
           "-- The notice box's answers.\n"
           "function zrDemoNoticeOk() print(\"公告：确定\") end\n"
           "function zrDemoNoticeCancel() print(\"公告：取消\") end\n";
}

}  // namespace demoroot
