// Script cases for the text widgets of "ccui": the label widgets, the text
// field, the edit box and rich text with its elements. Rows run in order in
// one state after the rows of CcuiBindingCases.h (whose prelude helpers they
// use). CcuiTextCaseObjects sets the globals they expect: `charMapPath` (a
// 40 x 8 picture), `fntPath` (a bitmap font with A and B), `boxPath` (an
// 8 x 8 picture), and the helpers `cshown(field or box)` (what the widget
// shows), `cedit(box, text)` (the box takes the keyboard, gets the text
// typed and Return) and `crich(element or rich text)` (its values as text).
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "bindings/runtime/tolua_fix.h"
#include "engine/CCFileUtils.h"
#include "engine/CCTexture2D.h"
#include "engine/ui/UIEditBox.h"
#include "engine/ui/UIRichText.h"
#include "engine/ui/UITextField.h"
#include "lua.hpp"
#include "script/LuaStack.h"
#include "testing/BitmapFontWriter.h"

namespace ccuitextcases {

// One script row: the code to run and the text its outcome must give. Both members point at string
// literals, which live as long as the program, so the struct owns and copies nothing. A row that
// must fail carries the Lua error as its expected text, with "error: " and the position "case:1: "
// in front.
struct CcuiTextCase {
    // Names assigned without local stay in the Lua state for the rows after it, as t, ta, tb, tf,
    // eb and rt do. Names declared local end with their row, so later rows cannot use them.
    const char* code;
    // Spaces and line ends matter. An empty last value leaves a bare space: a label with text
    // 'abc', size 20, length 3, type 0 and an empty font name gives "ccui.Text abc 20 3 0 ". Error
    // texts differ in their ends too: the one for ccui.Text:new(1) closes with a space and a line
    // end, the one for ccui.Text:createInstance(1) with a line end and a space.
    const char* expected;
};

// Writes the three channels with commas and no spaces, so a colour stays one word in the
// space-separated text that Describe builds. Channels left out of a script's colour table show as
// 0: {r = 9} comes out as "9,0,0".
inline std::string CcuiTextColour(const cocos2d::Color3B& c) {
    // std::to_string takes the byte channels as integers, so a channel of 255 becomes the digits
    // 255 and not a single character.
    return std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b);
}

// A solid picture for the rows (and the sweep).
inline void CcuiTextWritePicture(const std::string& path, int width, int height) {
    // Four bytes per pixel, all 255, make an opaque white picture: 40 x 8 is 320 pixels and 1280
    // bytes. The product width * height is formed as an int before the cast, so the sizes passed
    // in must keep it within that range.
    std::vector<uint8_t> px(static_cast<size_t>(width * height) * 4, 255);
    auto* image = new cocos2d::Image();
    // The byte count has to agree with width and height at four bytes a pixel. The buffer lives
    // until the function returns, so its bytes stay valid through both the setup and the save.
    image->initWithRawData(px.data(), static_cast<ssize_t>(px.size()), width, height);
    image->saveToFile(path);
    // The picture was made with new and starts with a count of one that this function owns. It is
    // given up only after the save, because the release may destroy the object.
    image->release();
}

// Sets up what the rows read: it writes the files, then puts the paths and helper functions into
// one Lua state. The object has no data members and no destructor of its own, so the globals and
// files remain after it is gone. What matters is that it is built on the right stack before a row
// or a sample receiver uses those names.
class CcuiTextCaseObjects {
public:
    // The files are written before their paths become globals, so a script that can see a path can
    // also open the file. Lua values are pushed and stored one at a time, which leaves the Lua
    // stack as deep at the end as it was at the start.
    explicit CcuiTextCaseObjects(cocos2d::LuaStack* stack) {
        lua_State* L = stack->getLuaState();
        // File names are appended to this directly, so the writable path must already end with a
        // separator.
        const std::string dir = cocos2d::FileUtils::getInstance()->getWritablePath();
        // At 4 x 8 per cell the picture holds 40 / 4 = 10 cells in one row, enough for '0' to '9'
        // when the map starts at '0'. The text '0123' then takes 4 cells and measures 16 x 8, and
        // '01' measures 8 x 8, the sizes the TextAtlas rows expect. Another picture size has to be
        // checked against those cells.
        CcuiTextWritePicture(dir + "charmap.png", 40, 8);
        // The edit box rows set cap insets that lie inside this picture. The normal one, x 1, y 2,
        // width 3, height 4, ends at 4 across and 6 down, within 8 x 8. A smaller picture could
        // leave them outside.
        CcuiTextWritePicture(dir + "box.png", 8, 8);
        zrtest::FntDescription font;
        // The rows that use this font write only 'AB' and 'BA', so two glyphs are enough. A row
        // with another letter needs a glyph added here first.
        font.glyphs = {{U'A', 0, 0, 10, 12, 0, 0, 11, 0}, {U'B', 12, 0, 10, 12, 0, 0, 11, 0}};
        // The path that comes back is the one handed to scripts, so the row that checks
        // getRenderFile().file == fntPath compares with the same string it gave to create.
        const std::string fnt = zrtest::WriteBitmapFont(dir, "casefont.fnt", font, cocos2d::Color4B::WHITE);
        // Pairs each global's name with its value. The strings are local to the constructor, and
        // the Lua state gets its own copies in the loop below.
        const std::pair<const char*, std::string> paths[] = {
            {"charMapPath", dir + "charmap.png"}, {"fntPath", fnt}, {"boxPath", dir + "box.png"}};
        for (const auto& [name, path] : paths) {
            // lua_pushstring copies the characters up to the first zero byte, so the C++ string
            // may go away afterwards.
            lua_pushstring(L, path.c_str());
            // Takes the pushed string off the stack again, so nothing piles up from one path to
            // the next.
            lua_setglobal(L, name);
        }
        // The lambda captures nothing, because only then does it convert to the plain function
        // pointer Lua needs. It works on S, the state that makes the call, which may be a
        // coroutine and so differ from the L of the constructor.
        lua_pushcfunction(L, [](lua_State* S) -> int {
            cocos2d::Ref* object = toluafix_to_object(S, 1);
            std::string shown;
            // The shown text can differ from the stored text, which is why the rows ask for it
            // separately. An empty field with the placeholder 'hint' shows "hint", and 'pw1' in
            // password mode shows "***". With '*' as cursor, 'ab' shows "ab*" with the cursor at
            // the end and "a*b" with it at position 1. A null object fails both casts and so ends
            // in the error branch.
            if (auto* field = dynamic_cast<cocos2d::ui::TextField*>(object)) shown = field->getShownString();
            else if (auto* box = dynamic_cast<cocos2d::ui::EditBox*>(object)) shown = box->getShownString();
            else return luaL_error(S, "cshown: not a text field or edit box");
            // The length is passed along, so a zero byte inside the shown text would not cut it
            // short.
            lua_pushlstring(S, shown.data(), shown.size());
            return 1;
        });
        lua_setglobal(L, "cshown");
        // Plays one whole edit from a script: open, type, Return. The handlers run inside this
        // call, so the row can read what they recorded on its next statement. With one handler
        // set, cedit(eb, 'ok') records began, changed, ended and return, in that order.
        lua_pushcfunction(L, [](lua_State* S) -> int {
            auto* box = dynamic_cast<cocos2d::ui::EditBox*>(toluafix_to_object(S, 1));
            // The cast gives null both for nil and for an object of another class, so a wrong
            // argument becomes a Lua error before the box is used.
            if (box == nullptr) return luaL_error(S, "cedit: not an edit box");
            // Read before the handlers run.
            const std::string text = luaL_checkstring(S, 2);
            // The keyboard has to be open before text is typed. The order of these three calls
            // matters to the rows, since they check the order in which the handler hears its
            // events.
            box->openKeyboard();
            // Typed text is added to what the box already holds. From an empty box the rows type
            // 'ok', then '', then 'x', then 'y', and the last of them expects "okxy". A row that
            // wants a fresh text calls setText('') first.
            box->insertText(text);
            // Return closes the edit, so the next cedit call begins a new one with its own events,
            // starting again at began.
            box->keyReturn();
            // Gives the script no result: rows look at the box or at the names their handler
            // recorded.
            return 0;
        });
        lua_setglobal(L, "cedit");
        // Unlike cshown and cedit, this helper raises no error of its own for nil or a foreign
        // object: Describe answers "none", so a row can show that as a plain value.
        lua_pushcfunction(L, [](lua_State* S) -> int {
            const std::string text = Describe(toluafix_to_object(S, 1));
            // The length is taken from the string itself, so zero bytes in a text, font name or
            // URL would reach the script and show up in the comparison.
            lua_pushlstring(S, text.data(), text.size());
            return 1;
        });
        lua_setglobal(L, "crich");
    }
    // Copying would set up nothing: the globals come only from the constructor that takes a stack.
    // Each Lua state therefore needs an object built from its own stack.
    CcuiTextCaseObjects(const CcuiTextCaseObjects&) = delete;
    CcuiTextCaseObjects& operator=(const CcuiTextCaseObjects&) = delete;

private:
    // Turns a rich text or one of its elements into one line of text. It tries RichText first,
    // then reads what elements have in common, then picks the element's class by dynamic_cast and
    // adds that class's values. It reads the underscored members directly, so they must stay
    // accessible, and a change in the order of the output changes the expected text of the rows
    // that call crich.
    static std::string Describe(cocos2d::Ref* object) {
        namespace ui = cocos2d::ui;
        // Only the number of elements is given, not what they are. In the removeElement row, one
        // element is pushed and removing nil leaves 1. Inserting at 5 and at -1 changes nothing,
        // and inserting at 0 makes 2. Removing index 3 changes nothing, and removing the element
        // makes 1. One more push and a removal of index 0 end at 1 again, so the row expects "rich
        // 1" four times.
        if (auto* rich = dynamic_cast<ui::RichText*>(object)) return "rich " + std::to_string(rich->getElements().size());
        auto* e = dynamic_cast<ui::RichElement*>(object);
        // A null object and one that is neither a rich text nor an element give the same word, so
        // "none" does not tell the two apart.
        if (e == nullptr) return "none";
        // Tag, colour and opacity come first for all element classes. Opacity keeps only the low
        // byte of what the script passes: 300 is written as 44, which is 300 - 256, and 256 as 0.
        // An element with tag 1, colour 1, 2, 3 and opacity 300 starts with "1 1,2,3 44".
        const std::string base = std::to_string(e->getTag()) + " " + CcuiTextColour(e->getColor()) + " " +
                                 std::to_string(e->getOpacity());
        // The specific classes have to be tried before the general "element" answer at the end,
        // because a text element is a RichElement too and would match it.
        if (auto* t = dynamic_cast<ui::RichElementText*>(e)) {
            // %g drops needless decimals, so a size of 12 is written "12", where std::to_string
            // would give "12.000000". With six significant digits a number takes at most 13
            // characters, well within 32.
            char size[32];
            std::snprintf(size, sizeof size, "%g", static_cast<double>(t->_fontSize));
            // Holds two %g numbers and a comma, at most 27 characters and the closing zero. The
            // default offset of 2 and -2 becomes "2,-2", one word like the colours.
            char offset[64];
            std::snprintf(offset, sizeof offset, "%g,%g", static_cast<double>(t->_shadowOffset.width),
                          static_cast<double>(t->_shadowOffset.height));
            // Follows the argument order of RichElementText:create. Called with 1, {}, 255, 'hi',
            // 'f', 500, 3, 'u', {r = 9}, 2, {g = 9}, {width = 1, height = 2}, 4 and {b = 9}, it
            // gives "text 1 0,0,0 255 hi f 256 3 u 9,0,0 2 0,9,0 1,2 4 0,0,9", with the size held
            // to 256. An empty URL leaves two spaces in a row, as in "12 0  255,255,255" for size
            // 12, flags 0, no URL and a white outline colour.
            return "text " + base + " " + t->_text + " " + t->_fontName + " " + size + " " + std::to_string(t->_flags) +
                   " " + t->_url + " " + CcuiTextColour(t->_outlineColor) + " " + std::to_string(t->_outlineSize) +
                   " " + CcuiTextColour(t->_shadowColor) + " " + offset + " " + std::to_string(t->_shadowBlurRadius) +
                   " " + CcuiTextColour(t->_glowColor);
        }
        // Width and height show -1 until they are set: init(1, {}, 255, 'a.png', 'u', 1) gives
        // "image 1 0,0,0 255 a.png 1 -1 -1 u", where the 1 after the file name is the texture type
        // as a number. The URL comes last, so an empty one leaves a space at the end.
        if (auto* i = dynamic_cast<ui::RichElementImage*>(e))
            return "image " + base + " " + i->_filePath + " " + std::to_string(static_cast<int>(i->_textureType)) + " " +
                   std::to_string(i->_width) + " " + std::to_string(i->_height) + " " + i->_url;
        // Adds nothing to the common values, so the class itself is the only thing to find out and
        // the cast result is not kept.
        if (dynamic_cast<ui::RichElementNewLine*>(e) != nullptr) return "newline " + base;
        // Says only whether a node is held, since its address would change from run to run and
        // could not stand in an expected text. In the rows, create with a real node gives "custom
        // 4 0,0,0 255 node", while create with nil returns nil and no element.
        if (auto* c = dynamic_cast<ui::RichElementCustomNode*>(e))
            return "custom " + base + (c->_customNode != nullptr ? " node" : " none");
        // Reached by a plain RichElement, and also by a subclass that has no case above. After
        // init(5, {r = 1, g = 2, b = 3}, 256) the text is "element 5 1,2,3 0".
        return "element " + base;
    }
};

// A sample receiver for the sweep (null for other tables).
inline const char* CcuiTextSweepReceiver(const std::string& table) {
    // Pairs a class table's name with a Lua expression that makes a new object of that class. Two
    // entries read boxPath, so CcuiTextCaseObjects must have set up the state before they are
    // evaluated. The custom node entry passes a real node because create gives nil without one.
    // The eleven names are the classes the first row of kCcuiTextCases lists, so a class added
    // there needs an entry here as well.
    static const char* const kReceivers[][2] = {
        {"ccui.Text", "ccui.Text:create()"},
        {"ccui.TextAtlas", "ccui.TextAtlas:create()"},
        {"ccui.TextBMFont", "ccui.TextBMFont:create()"},
        {"ccui.TextField", "ccui.TextField:create()"},
        {"ccui.EditBox", "ccui.EditBox:create({width = 20, height = 10}, boxPath)"},
        {"ccui.RichElement", "ccui.RichElement:new()"},
        {"ccui.RichElementCustomNode", "ccui.RichElementCustomNode:create(0, {}, 255, cc.Node:create())"},
        {"ccui.RichElementNewLine", "ccui.RichElementNewLine:create(0, {}, 255)"},
        {"ccui.RichElementImage", "ccui.RichElementImage:create(0, {}, 255, boxPath)"},
        {"ccui.RichElementText", "ccui.RichElementText:create(0, {}, 255, 'a', '', 12)"},
        {"ccui.RichText", "ccui.RichText:create()"},
    };
    // Compares the contents of the whole name, with "ccui." in front and case taken into account:
    // "ccui.Text" does not match "ccui.TextAtlas", and "Text" matches nothing. Names occur once,
    // so the order of entries has no effect.
    for (const auto& r : kReceivers)
        if (table == r[0]) return r[1];
    // Callers must test for null before they build a std::string from the result, since a string
    // cannot be made from a null pointer.
    return nullptr;
}

// Rows lean on what earlier rows left behind, so moving, removing or adding one can change results
// further down. The disableEffect row expects an outline size of 1 that the enableOutline row set,
// and clears it to 0 itself. The box's maximum length of 5 is set before the typing rows, whose
// text grows to "okxy", 4 characters. Refused calls are rows of their own, and several accept an
// object first and then check that it kept its state, as ta still holds '0123' after a cell height
// of 0.
inline const CcuiTextCase kCcuiTextCases[] = {
    {"local n = {} for _, c in ipairs({'Text', 'TextAtlas', 'TextBMFont', 'TextField', 'EditBox', 'RichElement', "
     "'RichElementCustomNode', 'RichElementNewLine', 'RichElementImage', 'RichElementText', 'RichText'}) do "
     "n[#n + 1] = c .. ' ' .. cfuncs(ccui[c]) end return table.concat(n, ',')",
     "Text 37,TextAtlas 9,TextBMFont 9,TextField 48,EditBox 51,RichElement 4,RichElementCustomNode 3,"
     "RichElementNewLine 2,RichElementImage 6,RichElementText 3,RichText 49"},
    {"return cj(tolua.type(ccui.Text:new()), tolua.type(ccui.TextAtlas:new()), tolua.type(ccui.TextBMFont:new()), "
     "tolua.type(ccui.TextField:new()), tolua.type(ccui.EditBox:new()), tolua.type(ccui.RichText:new()), "
     "tolua.type(ccui.RichElementImage:new()), tolua.type(ccui.RichElement:new()))",
     "ccui.Text ccui.TextAtlas ccui.TextBMFont ccui.TextField ccui.EditBox ccui.RichText ccui.RichElementImage "
     "ccui.RichElement"},

    // ----- Text -----
    {"t = ccui.Text:create('abc', '', 20) return cj(tolua.type(t), t:getString(), t:getFontSize(), t:getStringLength(), "
     "t:getType(), t:getFontName())",
     "ccui.Text abc 20 3 0 "},
    {"return ccui.Text:create('a', 'b')", "error: case:1: ccui.Text:create has wrong number of arguments: 2, was expecting 0"},
    {"return ccui.Text:create('a', 'b', 'x')",
     "error: case:1: ccui.Text:create has wrong number of arguments: 3, was expecting 0"},
    {"return ccui.Text:new(1)", "error: case:1: ccui.Text:Text has wrong number of arguments: 1, was expecting 0 \n"},
    {"return cj(tolua.type(ccui.Text:createInstance()), tolua.type(ccui.TextField:createInstance()), "
     "tolua.type(ccui.TextAtlas:createInstance()), tolua.type(ccui.TextBMFont:createInstance()))",
     "ccui.Text ccui.TextField ccui.TextAtlas ccui.TextBMFont"},
    {"return ccui.Text:createInstance(1)",
     "error: case:1: ccui.Text:createInstance has wrong number of arguments: 1, was expecting 0\n "},
    // enableShadow fills from the end: black, (2, -2), 0.
    {"t:enableShadow() local c = t:getShadowColor() return cj(t:isShadowEnabled(), csz(t:getShadowOffset()), "
     "t:getShadowBlurRadius(), c.r, c.g, c.b, c.a, t:getLabelEffectType())",
     "true 2 -2 0 0 0 0 255 2"},
    {"t:enableShadow({r = 1, g = 2, b = 3}) local a = ccol(t:getShadowColor()) .. ' ' .. csz(t:getShadowOffset()) "
     "t:enableShadow({r = 4, g = 5, b = 6}, {width = 3, height = 4}) local b = csz(t:getShadowOffset()) "
     "t:enableShadow({r = 4, g = 5, b = 6}, {width = 3, height = 4}, 2) return cj(a, b, t:getShadowBlurRadius())",
     "1 2 3 2 -2 3 4 2"},
    {"return t:enableShadow(1, 2, 3, 4)",
     "error: case:1: ccui.Text:enableShadow has wrong number of arguments: 4, was expecting 0 \n"},
    {"return t:enableShadow(5)", "error: case:1: invalid arguments in function 'lua_cocos2dx_ui_Text_enableShadow'"},
    // enableOutline: a colour alone is size 1.
    {"t:enableOutline({r = 255, g = 0, b = 0}) return cj(t:getOutlineSize(), t:getLabelEffectType(), "
     "ccol(t:getEffectColor()))",
     "1 1 255 0 0"},
    {"return t:enableOutline()", "error: case:1: ccui.Text:enableOutline has wrong number of arguments: 0, was expecting 1 \n"},
    {"return t:enableOutline('x', 2)", "error: case:1: invalid arguments in function 'lua_cocos2dx_ui_Text_enableOutline'"},
    {"return t:disableEffect('x')",
     "error: case:1: ccui.Text:disableEffect has wrong number of arguments: 1, was expecting 0 \n"},
    {"return cj(t:disableEffect(2) == t, t:isShadowEnabled(), t:getOutlineSize(), t:disableEffect() == t, "
     "t:getOutlineSize(), t:getLabelEffectType())",
     "true false 1 true 0 0"},
    {"t:enableGlow({r = 0, g = 255, b = 0}) return cj(t:getLabelEffectType(), ccol(t:getEffectColor()))", "3 0 255 0"},
    {"t:disableEffect() t:setTextColor({r = 10, g = 20, b = 30}) local c = t:getTextColor() return cj(c.r, c.g, c.b, c.a)",
     "10 20 30 255"},
    {"t:setTextHorizontalAlignment(1) t:setTextVerticalAlignment(2) t:setTextAreaSize({width = 100, height = 40}) "
     "return cj(t:getTextHorizontalAlignment(), t:getTextVerticalAlignment(), csz(t:getTextAreaSize()), "
     "csz(t:getContentSize()), t:getAutoRenderSize().width < 100)",
     "1 2 100 40 100 40 true"},
    {"t:setTouchScaleChangeEnabled(true) t:setBlendFunc({src = 1, dst = 0}) local b = t:getBlendFunc() "
     "return cj(t:isTouchScaleChangeEnabled(), b.src, b.dst, tolua.type(t:getLetter(0)), t:getLetter(99))",
     "true 1 0 cc.Sprite nil"},
    {"t:setFontSize(1000) local a = t:getFontSize() t:setFontSize(-5) local b = t:getFontSize() t:setFontName('x.ttf') "
     "t:setString('zz') return cj(a, b, t:getFontName(), t:getType(), t:getString())",
     "256 1 x.ttf 0 zz"},
    {"local x = ccui.Text:new() return cj(x:init('hi', '', 12), x:getString(), x:getFontSize())", "true hi 12"},
    {"return t:init('a', 'b')", "error: case:1: ccui.Text:init has wrong number of arguments: 2, was expecting 3 \n"},

    // ----- TextAtlas and TextBMFont -----
    {"ta = ccui.TextAtlas:create('0123', charMapPath, 4, 8, '0') return cj(tolua.type(ta), ta:getString(), "
     "ta:getStringLength(), csz(ta:getContentSize()), ta:getRenderFile().file == charMapPath, ta:getRenderFile().type)",
     "ccui.TextAtlas 0123 4 16 8 true 0"},
    // Cells of no width or height are refused: no label, or nothing changes.
    {"local a = tostring(ccui.TextAtlas:create('1', charMapPath, 0, 8, '0')) ta:setProperty('9', charMapPath, 4, 0, '0') "
     "return cj(a, ta:getString())",
     "nil 0123"},
    {"ta:setString('01') return cj(ta:adaptRenderers() == ta, csz(ta:getContentSize()), ta:getStringLength())",
     "true 8 8 2"},
    {"return ccui.TextAtlas:create('a')",
     "error: case:1: ccui.TextAtlas:create has wrong number of arguments: 1, was expecting 0"},
    {"return ta:setProperty('a', 'b', 'c', 1, '0')",
     "error: case:1: invalid arguments in function 'lua_cocos2dx_ui_TextAtlas_setProperty'"},
    {"return cj(tolua.type(ccui.TextAtlas:create()), ccui.TextAtlas:create():getRenderFile().type)", "ccui.TextAtlas -1"},
    {"tb = ccui.TextBMFont:create('AB', fntPath) return cj(tolua.type(tb), tb:getString(), tb:getStringLength(), "
     "tb:getRenderFile().file == fntPath, csz(tb:getContentSize()) ~= '0 0')",
     "ccui.TextBMFont AB 2 true true"},
    {"return ccui.TextBMFont:create('AB')",
     "error: case:1: ccui.TextBMFont:create has wrong number of arguments: 1, was expecting 0"},
    {"return cj(tostring(ccui.TextBMFont:create('AB', 'missing.fnt')), tb:resetRender() == tb, tb:getRenderFile().type, "
     "tb:setFntFile(fntPath) == tb, tb:setString('BA') == tb, tb:getString(), tb:getRenderFile().type)",
     "nil true -1 true true BA 0"},

    // ----- TextField -----
    {"tf = ccui.TextField:create('hint', '', 20) return cj(tolua.type(tf), tf:getPlaceHolder(), tf:getFontSize(), "
     "'[' .. tf:getString() .. ']', tf:getStringLength(), cshown(tf))",
     "ccui.TextField hint 20 [] 0 hint"},
    {"return ccui.TextField:create('a', 'b')",
     "error: case:1: ccui.TextField:create has wrong number of arguments: 2, was expecting 0"},
    {"return ccui.TextField:create('a', 'b', 'c')",
     "error: case:1: ccui.TextField:create has wrong number of arguments: 3, was expecting 0"},
    {"return ccui.TextField:new(1)",
     "error: case:1: ccui.TextField:TextField has wrong number of arguments: 1, was expecting 0 \n"},
    {"tf:setPlaceHolderColor({r = 255, g = 0, b = 0}) local c = tf:getPlaceHolderColor() return cj(c.r, c.g, c.b, c.a)",
     "255 0 0 255"},
    {"return tf:setPlaceHolderColor(5)",
     "error: case:1: ccui.TextField:setPlaceHolderColor has wrong number of arguments: 1, was expecting 1 \n"},
    {"return tf:setPlaceHolderColor()",
     "error: case:1: ccui.TextField:setPlaceHolderColor has wrong number of arguments: 0, was expecting 1 \n"},
    {"return tf:setCursorFromPoint({x = 0, y = 0}, 5)",
     "error: case:1: invalid arguments in function 'lua_cocos2dx_ui_TextField_setCursorFromPoint'"},
    // The password style text ends at its first zero byte.
    {"tf:setPasswordStyleText('ab\\0cd') return tf:getPasswordStyleText()", "ab"},
    {"tf:setPasswordStyleText('*') tf:setPasswordEnabled(true) tf:setString('pw1') "
     "return cj(tf:isPasswordEnabled(), cshown(tf), tf:getString())",
     "true *** pw1"},
    // The cursor character keeps the low byte: 298 is 42, an asterisk.
    {"local f = ccui.TextField:create('', '', 12) f:setCursorEnabled(true) f:setCursorChar(298) f:attachWithIME() "
     "f:setString('ab') local a = cshown(f) f:setCursorChar(42) local b = cshown(f) f:setCursorPosition(1) "
     "local c = cshown(f) f:didNotSelectSelf() return cj(a, b, c, cshown(f))",
     "ab* ab* a*b ab"},
    {"tf:setPasswordEnabled(false) tf:setMaxLengthEnabled(true) tf:setMaxLength(3) tf:setString('abcdef') "
     "return cj(tf:getString(), tf:getMaxLength(), tf:isMaxLengthEnabled())",
     "abc 3 true"},
    {"tf:setInsertText(true) tf:setDeleteBackward(true) tf:setAttachWithIME(true) tf:setDetachWithIME(true) "
     "return cj(tf:getInsertText(), tf:getDeleteBackward(), tf:getAttachWithIME(), tf:getDetachWithIME())",
     "true true true true"},
    {"tf:setTouchAreaEnabled(true) tf:setTouchSize({width = 50, height = 20}) tf:setTextHorizontalAlignment(2) "
     "tf:setTextVerticalAlignment(1) tf:setTextColor({r = 1, g = 2, b = 3}) tf:setFontName('') tf:setFontSize(400) "
     "tf:setTextAreaSize({width = 80, height = 20}) "
     "return cj(csz(tf:getTouchSize()), tf:getTextHorizontalAlignment(), tf:getTextVerticalAlignment(), "
     "ccol(tf:getTextColor()), tf:getFontSize(), '[' .. tf:getFontName() .. ']', tf:getAutoRenderSize().width > 0)",
     "50 20 2 1 1 2 3 256 [] true"},
    {"tf:addEventListener(function() end) tf:setPlaceHolder('h2') return cj(tf:getPlaceHolder(), "
     "tolua.type(ccui.RichElementNewLine:new()))",
     "h2 ccui.RichElementNewLine"},
    {"return cj(tf:setCursorPosition(1) == tf, tf:setCursorEnabled(false) == tf, tf:attachWithIME() == tf, "
     "tf:didNotSelectSelf() == tf, tf:setCursorFromPoint({x = 0, y = 0}, nil) == tf)",
     "true true true true true"},

    // ----- EditBox -----
    {"eb = ccui.EditBox:create({width = 100, height = 30}, boxPath) return cj(tolua.type(eb), '[' .. eb:getText() .. ']', "
     "eb:getMaxLength(), csz(eb:getContentSize()), eb:getInputMode(), eb:getScriptEditBoxHandler())",
     "ccui.EditBox [] -1 100 30 6 0"},
    {"return cj(tolua.type(ccui.EditBox:create({width = 10, height = 10}, nil)), "
     "tolua.type(ccui.EditBox:create({width = 10, height = 10}, boxPath, 1)), "
     "tolua.type(ccui.EditBox:create({width = 10, height = 10}, boxPath, boxPath)), "
     "tolua.type(ccui.EditBox:create({width = 10, height = 10}, ccui.Scale9Sprite:create(boxPath), nil, nil)))",
     "ccui.EditBox ccui.EditBox ccui.EditBox ccui.EditBox"},
    {"return ccui.EditBox:create(1, 2, 3, 4, 5, 6)",
     "error: case:1: ccui.EditBox:create has wrong number of arguments: 6, was expecting 2"},
    {"return ccui.EditBox:create(1, 2)", "error: case:1: ccui.EditBox:create has wrong number of arguments: 2, was expecting 2"},
    {"eb:setFontColor({r = 255, g = 0, b = 0}) local c = eb:getFontColor() eb:setPlaceholderFontColor({r = 1, g = 2, b = 3, a = 4}) "
     "local p = eb:getPlaceholderFontColor() return cj(c.r, c.g, c.b, c.a, p.r, p.g, p.b, p.a)",
     "255 0 0 255 1 2 3 4"},
    {"return eb:setFontColor()", "error: case:1: ccui.EditBox:setFontColor has wrong number of arguments: 0, was expecting 1 \n"},
    {"return eb:setFontColor(5)", "error: case:1: ccui.EditBox:setFontColor has wrong number of arguments: 1, was expecting 1 \n"},
    {"return eb:keyboardDidShow({})", "error: case:1: invalid arguments in function 'lua_cocos2dx_ui_EditBox_keyboardDidShow'"},
    {"return eb:keyboardWillShow(1)",
     "error: case:1: invalid arguments in function 'lua_cocos2dx_ui_EditBox_keyboardWillShow'"},
    {"return eb:keyboardWillHide(eb)",
     "error: case:1: invalid arguments in function 'lua_cocos2dx_ui_EditBox_keyboardWillHide'"},
    {"return eb:keyboardDidHide()",
     "error: case:1: ccui.EditBox:keyboardDidHide has wrong number of arguments: 0, was expecting 1 \n"},
    {"return eb:initWithSizeAndBackgroundSprite()",
     "error: case:1: ccui.EditBox:initWithSizeAndBackgroundSprite has wrong number of arguments: 0, was expecting 4 \n"},
    {"return eb:initWithSizeAndTexture({})",
     "error: case:1: ccui.EditBox:initWithSizeAndTexture has wrong number of arguments: 1, was expecting 2 \n"},
    {"return eb:loadTextures(boxPath)",
     "error: case:1: ccui.EditBox:loadTextures has wrong number of arguments: 1, was expecting 2 \n"},
    {"return eb:setFont('x')", "error: case:1: ccui.EditBox:setFont has wrong number of arguments: 1, was expecting 2 \n"},
    {"local e = ccui.EditBox:new() local s = {width = 5, height = 6} "
     "return cj(e:initWithSizeAndBackgroundSprite(s, boxPath), e:initWithSizeAndBackgroundSprite(s, nil), "
     "e:initWithSizeAndBackgroundSprite(s, nil, nil, nil), e:initWithSizeAndTexture(s, boxPath, boxPath, boxPath, 0), "
     "csz(e:getContentSize()), e:loadTextures(boxPath, boxPath) == e, e:loadTextureNormal(boxPath) == e, "
     "e:loadTexturePressed(boxPath, 0) == e, e:loadTextureDisabled(boxPath) == e)",
     "true true true true 5 6 true true true true"},
    {"eb:setText('hi') eb:setPlaceHolder('ph') eb:setFont('', 18) eb:setPlaceholderFont('', 300) eb:setFontName('f') "
     "eb:setPlaceholderFontName('g') eb:setFontSize(0) eb:setPlaceholderFontSize(9) "
     "return cj(eb:getText(), eb:getPlaceHolder(), eb:getFontSize(), eb:getPlaceholderFontSize(), eb:getFontName(), "
     "eb:getPlaceholderFontName(), cshown(eb))",
     "hi ph 1 9 f g hi"},
    {"eb:setInputMode(1) eb:setInputFlag(0) eb:setReturnType(2) eb:setTextHorizontalAlignment(1) eb:setMaxLength(5) "
     "return cj(eb:getInputMode(), eb:getInputFlag(), eb:getReturnType(), eb:getTextHorizontalAlignment(), "
     "eb:getMaxLength(), cshown(eb))",
     "1 0 2 1 5 **"},
    {"eb:setCapInsets({x = 1, y = 1, width = 2, height = 2}) eb:setCapInsetsPressedRenderer({x = 2, y = 2, width = 1, height = 1}) "
     "eb:setCapInsetsDisabledRenderer({x = 3, y = 3, width = 1, height = 1}) eb:setCapInsetsNormalRenderer({x = 1, y = 2, width = 3, height = 4}) "
     "return cj(crect(eb:getCapInsetsNormalRenderer()), crect(eb:getCapInsetsPressedRenderer()), "
     "crect(eb:getCapInsetsDisabledRenderer()))",
     "1 2 3 4 2 2 1 1 3 3 1 1"},
    {"return eb:registerScriptEditBoxHandler()",
     "error: case:1: ccui.EditBox:registerScriptEditBoxHandler function of EditBox  has wrong number of arguments: 0, "
     "was expecting 1\n"},
    {"return eb:unregisterScriptEditBoxHandler(1)",
     "error: case:1: ccui.EditBox:unregisterScriptEditBoxHandler function of EditBox  has wrong number of arguments: 1, "
     "was expecting 0\n"},
    // The handler hears began, changed, ended and return with the box.
    {"eb:setInputFlag(1) eb:setText('') ebEvents = '' eb:registerScriptEditBoxHandler(function(name, box) "
     "ebEvents = ebEvents .. name .. ':' .. tolua.type(box) .. (box == eb and '=' or '!') .. ' ' end) "
     "local a = eb:getScriptEditBoxHandler() cedit(eb, 'ok') return cj(a > 0, ebEvents, eb:getText())",
     "true began:ccui.EditBox= changed:ccui.EditBox= ended:ccui.EditBox= return:ccui.EditBox=  ok"},
    {"local a = eb:getScriptEditBoxHandler() eb:registerScriptEditBoxHandler(function() ebEvents = 'second' end) "
     "local b = eb:getScriptEditBoxHandler() cedit(eb, '') local c = ebEvents eb:unregisterScriptEditBoxHandler() "
     "ebEvents = 'none' cedit(eb, 'x') return cj(a ~= b, c, eb:getScriptEditBoxHandler(), ebEvents)",
     "true second 0 none"},
    {"eb:registerScriptEditBoxHandler(5) local h = eb:getScriptEditBoxHandler() cedit(eb, 'y') "
     "eb:unregisterScriptEditBoxHandler() return cj(h, eb:getText())",
     "0 okxy"},
    {"local a = eb:openKeyboard() == eb local b = eb:openKeyboard() == eb eb:setText('') return cj(a, b, eb:getText())",
     "true true "},

    // ----- rich text elements -----
    // RichElementText's fourteen positions: flags 0, "", white, -1, black, (2, -2), 0, white.
    {"return crich(ccui.RichElementText:create(1, {r = 1, g = 2, b = 3}, 300, 'hi', 'f', 12))",
     "text 1 1,2,3 44 hi f 12 0  255,255,255 -1 0,0,0 2,-2 0 255,255,255"},
    {"return crich(ccui.RichElementText:create(1, {}, 255, 'hi', 'f', 500, 3, 'u', {r = 9}, 2, {g = 9}, {width = 1, height = 2}, "
     "4, {b = 9}))",
     "text 1 0,0,0 255 hi f 256 3 u 9,0,0 2 0,9,0 1,2 4 0,0,9"},
    {"local e = ccui.RichElementText:new() return cj(e:init(2, {r = 5, g = 5, b = 5}, 255, 'a', 'b', 10, 16, 'http://x'), crich(e))",
     "true text 2 5,5,5 255 a b 10 16 http://x 255,255,255 -1 0,0,0 2,-2 0 255,255,255"},
    {"return ccui.RichElementText:new():init(1, {}, 1, 'a', 'b', 1, 0)",
     "error: case:1: ccui.RichElementText:init has wrong number of arguments: 7, was expecting 8 \n"},
    {"return ccui.RichElementText:create(1, {}, 1, 'a', 'b')",
     "error: case:1: ccui.RichElementText:create has wrong number of arguments: 5, was expecting 6\n "},
    {"return ccui.RichElementText:create(1, {}, 1, 'a', 'b', 1, 0, '', {}, 1, {}, {}, 1, {}, 1)",
     "error: case:1: ccui.RichElementText:create has wrong number of arguments: 15, was expecting 6\n "},
    {"return ccui.RichElementText:new():init(1, {}, 1, 'a', 'b', 1, 0, 'u', 5)",
     "error: case:1: invalid arguments in function 'lua_cocos2dx_ui_RichElementText_init'"},
    {"local i = ccui.RichElementImage:create(2, {r = 9, g = 9, b = 9}, 255, 'p.png') "
     "return cj(i:setWidth(10) == i, i:setHeight(11) == i, i:setUrl('http://x') == i, crich(i))",
     "true true true image 2 9,9,9 255 p.png 0 10 11 http://x"},
    {"local i = ccui.RichElementImage:new() return cj(i:init(1, {}, 255, 'a.png', 'u', 1), crich(i))",
     "true image 1 0,0,0 255 a.png 1 -1 -1 u"},
    {"return ccui.RichElementImage:create(1, {}, 1)",
     "error: case:1: ccui.RichElementImage:create has wrong number of arguments: 3, was expecting 4\n "},
    {"return ccui.RichElementImage:new():init(1, {}, 1)",
     "error: case:1: ccui.RichElementImage:init has wrong number of arguments: 3, was expecting 4 \n"},
    {"return cj(crich(ccui.RichElementNewLine:create(3, {r = 1, g = 1, b = 1}, 7)), "
     "tolua.type(ccui.RichElementNewLine:create(3, {}, 7)))",
     "newline 3 1,1,1 7 ccui.RichElementNewLine"},
    {"return ccui.RichElementNewLine:create(3, {})",
     "error: case:1: ccui.RichElementNewLine:create has wrong number of arguments: 2, was expecting 3\n "},
    {"local c = ccui.RichElementCustomNode:create(4, {}, 255, cc.Node:create()) "
     "return cj(tolua.type(c), crich(c), tostring(ccui.RichElementCustomNode:create(4, {}, 255, nil)), "
     "ccui.RichElementCustomNode:new():init(1, {}, 1, cc.Node:create()))",
     "ccui.RichElementCustomNode custom 4 0,0,0 255 node nil true"},
    {"local e = ccui.RichElement:new() return cj(e:init(5, {r = 1, g = 2, b = 3}, 256), crich(e), e:setColor({r = 7}) == e, "
     "crich(e), e:equalType(0), e:equalType(3))",
     "true element 5 1,2,3 0 true element 5 7,0,0 0 true false"},

    // ----- RichText -----
    {"rt = ccui.RichText:create() return cj(tolua.type(rt), rt:getFontSize(), rt:getFontColor(), rt:getAnchorFontColor(), "
     "rt:getWrapMode(), rt:getHorizontalAlignment(), '[' .. rt:getFontFace() .. ']', ccol(rt:getFontColor3B()), "
     "ccol(rt:getAnchorFontColor3B()))",
     "ccui.RichText 12 #ffffff #0000ff 0 0 [] 255 255 255 0 0 255"},
    // setAnchorTextShadow with one boolean: black, (2, -2), 0.
    {"rt:setAnchorTextShadow(true) return cj(rt:isAnchorTextShadowEnabled(), ccol(rt:getAnchorTextShadowColor3B()), "
     "csz(rt:getAnchorTextShadowOffset()), rt:getAnchorTextShadowBlurRadius())",
     "true 0 0 0 2 -2 0"},
    {"rt:setAnchorTextShadow(true, {r = 1, g = 1, b = 1}, {width = 5, height = 6}, 3) "
     "return cj(ccol(rt:getAnchorTextShadowColor3B()), csz(rt:getAnchorTextShadowOffset()), rt:getAnchorTextShadowBlurRadius())",
     "1 1 1 5 6 3"},
    {"rt:setAnchorTextOutline(true) local a = cj(rt:isAnchorTextOutlineEnabled(), ccol(rt:getAnchorTextOutlineColor3B()), "
     "rt:getAnchorTextOutlineSize(), rt:isAnchorTextShadowEnabled()) rt:setAnchorTextOutline(true, {r = 2, g = 0, b = 0}, 3) "
     "return cj(a, ccol(rt:getAnchorTextOutlineColor3B()), rt:getAnchorTextOutlineSize())",
     "true 255 255 255 -1 false 2 0 0 3"},
    {"rt:setAnchorTextGlow(true) local a = cj(rt:isAnchorTextGlowEnabled(), ccol(rt:getAnchorTextGlowColor3B()), "
     "rt:isAnchorTextOutlineEnabled()) rt:setAnchorTextGlow(false) return cj(a, rt:isAnchorTextGlowEnabled())",
     "true 255 255 255 false false"},
    {"return rt:setAnchorTextGlow()",
     "error: case:1: ccui.RichText:setAnchorTextGlow has wrong number of arguments: 0, was expecting 1 \n"},
    {"return rt:setAnchorTextShadow(true, 5)",
     "error: case:1: invalid arguments in function 'lua_cocos2dx_ui_RichText_setAnchorTextShadow'"},
    {"return rt:setAnchorTextOutline(true, {}, 1, 2)",
     "error: case:1: ccui.RichText:setAnchorTextOutline has wrong number of arguments: 4, was expecting 1 \n"},
    {"rt:setAnchorTextBold(true) rt:setAnchorTextItalic(true) rt:setAnchorTextDel(true) local d = rt:isAnchorTextDelEnabled() "
     "rt:setAnchorTextUnderline(true) return cj(rt:isAnchorTextBoldEnabled(), rt:isAnchorTextItalicEnabled(), d, "
     "rt:isAnchorTextDelEnabled(), rt:isAnchorTextUnderlineEnabled())",
     "true true true false true"},
    {"return cj(rt:stringWithColor4B({r = 1, g = 2, b = 3}), rt:stringWithColor3B({r = 255, g = 16, b = 0}), "
     "ccol(rt:color3BWithString('#ff8000')), ccol(rt:color3BWithString('nope')))",
     "#010203ff #ff1000 255 128 0 255 255 255"},
    {"rt:setFontColor('#102030') rt:setFontFace('x') rt:setFontSize(300) rt:setAnchorFontColor('#00ff00') "
     "rt:setWrapMode(1) rt:setHorizontalAlignment(2) rt:setVerticalSpace(4) "
     "return cj(rt:getFontColor(), ccol(rt:getFontColor3B()), rt:getFontFace(), rt:getFontSize(), rt:getAnchorFontColor(), "
     "rt:getWrapMode(), rt:getHorizontalAlignment(), rt:getDefaults().KEY_VERTICAL_SPACE)",
     "#102030 16 32 48 x 256 #00ff00 1 2 4"},
    {"rt:setDefaults({KEY_FONT_FACE = 'y', KEY_TEXT_BOLD = true}) local d = rt:getDefaults() "
     "return cj(rt:getFontFace(), d.KEY_TEXT_BOLD, d.KEY_FONT_COLOR_STRING)",
     "y true #102030"},
    // The XML forms: the third argument is counted and never read.
    {"local r = ccui.RichText:createWithXML('<b>x</b><br/>y', {}, function() error('read') end) "
     "return cj(tolua.type(r), crich(r), r:initWithXML('<i>z</i>', {KEY_WRAP_MODE = 1}, function() error('read') end), "
     "crich(r), r:getWrapMode())",
     "ccui.RichText rich 3 true rich 1 1"},
    {"return ccui.RichText:createWithXML('x')",
     "error: case:1: ccui.RichText:createWithXML has wrong number of arguments: 1, was expecting 2\n "},
    {"return rt:initWithXML('x')", "error: case:1: ccui.RichText:initWithXML has wrong number of arguments: 1, was expecting 2 \n"},
    {"return rt:initWithXML('x', 5)", "error: case:1: invalid arguments in function 'lua_cocos2dx_ui_RichText_initWithXML'"},
    // Outside XML is bounded: 33 levels, an open tag or too many bytes are refused.
    {"return cj(rt:initWithXML(string.rep('<b>', 33) .. string.rep('</b>', 33), {}), "
     "rt:initWithXML(string.rep('<b>', 32) .. string.rep('</b>', 32), {}), rt:initWithXML('<b>', {}), "
     "rt:initWithXML(string.rep('x', 65537), {}), tostring(ccui.RichText:createWithXML(string.rep('<i>', 5000), {})))",
     "false true false false nil"},
    // removeElement: an element first (nil is a null element, never an index).
    {"local r = ccui.RichText:create() local e = ccui.RichElementNewLine:create(0, {}, 255) r:pushBackElement(e) "
     "r:removeElement(nil) local a = crich(r) r:insertElement(e, 5) r:insertElement(e, -1) local b = crich(r) "
     "r:insertElement(e, 0) r:removeElement(3) r:removeElement(e) local c = crich(r) r:pushBackElement(e) r:removeElement(0) "
     "return cj(a, b, c, crich(r))",
     "rich 1 rich 1 rich 1 rich 1"},
    {"return rt:removeElement('x')",
     "error: case:1: ccui.RichText:removeElement has wrong number of arguments: 1, was expecting 1 \n"},
    {"return rt:removeElement()",
     "error: case:1: ccui.RichText:removeElement has wrong number of arguments: 0, was expecting 1 \n"},
    {"local r = ccui.RichText:create() r:pushBackElement(ccui.RichElementText:create(0, {}, 255, 'abc', '', 12)) "
     "r:formatText() local w = r:getContentSize().width r:openUrl('ftp://nowhere') return cj(w > 0, r:formatText() == r)",
     "true true"},
};

}  // namespace ccuitextcases
