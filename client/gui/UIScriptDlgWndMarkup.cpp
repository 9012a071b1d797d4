// The dialog markup: the server's text with line breaks, links and elements
// in angle brackets that place item slots, boxes, images, animations, image
// buttons, countdowns, inputs and labels on a grid of 16-pixel lines and
// 6-pixel GBK byte cells.
#include <algorithm>
#include <climits>
#include <initializer_list>

#include "core/ItemWindowHelpers.h"
#include "core/ZRDirection.h"
#include "core/ZREngine.h"
#include "core/ZRLog.h"
#include "core/ZRStringHelper.h"
#include "core/ZRText.h"
#include "engine/CCDirector.h"
#include "engine/CCGLView.h"
#include "fairygui/GBasicTextField.h"
#include "fairygui/GButton.h"
#include "fairygui/GComponent.h"
#include "fairygui/GGraph.h"
#include "fairygui/GLoader.h"
#include "fairygui/GRichTextField.h"
#include "fairygui/GTextInput.h"
#include "fairygui/UIEventType.h"
#include "gui/UIScriptDlgWnd.h"
#include "logic/ZRGlobalItems.h"
#include "messages/ItemTemplate.h"
#include "res/ZRImagePkg.h"
#include "res/ZRRes.h"
#include "settings/SetupJsonConfig.h"
#include "settings/ZRSettings.h"
#include "ui/UIItemComp.h"
#include "ui/ZRMarkup.h"
#include "ui/ZRUIButton.h"

namespace {

constexpr int32_t kMarkupLineHeight = 16;
constexpr int32_t kMarkupCellWidth = 6;
constexpr int32_t kMarkupMinFont = 1;
constexpr int32_t kMarkupMaxFont = 100;

// Widths an element may take in its line: a server's fixed width or input
// width beyond this would only make megabytes of reserved spaces.
constexpr int32_t kMarkupMaxWidth = 4096;

// Sums of markup numbers in 64 bits, saturated to 32 bits (server numbers
// already sit anywhere in the 32-bit range).
int32_t MarkupSum(std::initializer_list<int64_t> parts) {
    // Callers must widen one factor of a product to 64 bits before passing it, because saturating
    // here cannot repair a product that has already overflowed in 32 bits. INT32_MAX plus 37 comes
    // out as INT32_MAX.
    int64_t sum = 0;
    for (int64_t p : parts) sum += p;
    return static_cast<int32_t>(std::clamp<int64_t>(sum, INT32_MIN, INT32_MAX));
}

// The function-local default object lets this return a valid reference even before the engine or
// its settings exist, so callers can read offsets without a test.
const SetupJsonConfig& MarkupSetup() {
    static const SetupJsonConfig defaults;
    if (g_pEngine != nullptr && g_pEngine->getSettings() != nullptr) return g_pEngine->getSettings()->m_setupJson;
    return defaults;
}

ZRRes* MarkupRes() { return g_pEngine != nullptr ? g_pEngine->getRes() : nullptr; }

// The loop runs one step past the last character to push the final piece. The result therefore
// holds at least one string, and callers may use front() and back() untested; "a//b" gives "a", ""
// and "b", and empty text gives one empty piece.
std::vector<std::string> SplitKeepEmpty(const std::string& text, char by) {
    std::vector<std::string> pieces;
    size_t start = 0;
    for (size_t i = 0; i <= text.size(); ++i)
        if (i == text.size() || text[i] == by) {
            pieces.push_back(text.substr(start, i - start));
            start = i + 1;
        }
    return pieces;
}

// GBK bytes of the part before the first '/' or '|'.
int32_t MarkupLabelBytes(const std::string& utf8) {
    const std::string gbk = Utf8ToGbk(utf8);
    const size_t cut = gbk.find_first_of("/|");
    return static_cast<int32_t>(cut == std::string::npos ? gbk.size() : cut);
}

// Only A to Z change. Bytes of multi-byte characters lie outside that range and pass through as
// they are.
std::string LowerAscii(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

// A negative number must stop here, because the cast would turn -1 into 4294967295. Image,
// animation and image button elements treat the empty name as a parameter error, while an item box
// accepts it.
std::string SkinName(const std::string& field) {
    ZRRes* res = MarkupRes();
    if (res == nullptr) return std::string();
    const int32_t number = ParseIntOr(0, field);
    if (number < 0) return std::string();
    return res->GetSkinLibraryName(static_cast<uint32_t>(number));
}

// Each missing step ends in null, and the parser then leaves the element's width at its default
// instead of refusing it.
ZRImage* MarkupImage(const std::string& library, int32_t index) {
    ZRRes* res = MarkupRes();
    ZRImagePkg* pkg = res != nullptr && !library.empty() ? res->GetImagePkg(library, 1) : nullptr;
    return pkg != nullptr ? pkg->GetImage(index) : nullptr;
}

ZRImage* ItemIconImage(const tagItemTemplate* tpl) {
    ZRRes* res = MarkupRes();
    return tpl != nullptr && res != nullptr ? res->GetImageById(tpl->m_nIcon, 0, 0) : nullptr;
}

// The local player's worn item, or the inspected player's item kept under
// that number (the inspected list also keeps numbers past the worn slots).
const CGameItem* WornMarkupItem(int32_t slot, bool inspected) {
    // The returned pointer leads into the shared equipment tables, so the caller does not own it.
    // Using find here keeps a lookup of an unknown slot from inserting an empty entry.
    if (inspected) {
        const auto it = g_ViewedEquipMap.find(slot);
        return it != g_ViewedEquipMap.end() ? &it->second : nullptr;
    }
    return slot >= 0 && slot < kEquipSlotCount ? &g_EquipItems[slot] : nullptr;
}

// Searching backwards from position 0 can only match at the start, so this is a prefix test:
// "closeButton2" counts, "my_closeButton" does not.
bool IsMarkupCloseName(const std::string& name) {
    return name.rfind("Btn_AKClose", 0) == 0 || name.rfind("closeButton", 0) == 0;
}

}  // namespace

// Shared by the dialogs and not reset by ClearMarkupContent, so successive labels get different
// names. CreateText ignores a name it already has, and a repeated name would make the new text
// land in the old label.
uint32_t UIScriptDlgWnd::s_nCmdTextCounter = 0;

// ---------------------------------------------------------------- parsing

ScriptDlgElement UIScriptDlgWnd::ParseMarkupElement(const std::string& elementText) {
    // Cuts from the outside in: the command after the last '/', the parameter after the last '|',
    // then the fields between ':'. "img:5:2:10:20|tip/@buy" gives command "@buy", parameter "tip",
    // image 5, library number 2 and position 10, 20.
    ScriptDlgElement e;
    // An empty "<>" becomes a link without a command, which ScanMarkup writes back to the text as
    // "<>".
    if (elementText.empty()) {
        e.kind = ScriptDlgElement::kLink;
        return e;
    }
    std::string body = elementText;
    std::vector<std::string> pieces = SplitKeepEmpty(body, '/');
    // With more than one '/', the middle pieces are lost: "a/b/c" keeps "a" as the body and "c" as
    // the command. Cutting the command first also leaves a '|' inside it untouched.
    if (pieces.size() >= 2) {
        body = pieces.front();
        e.command = pieces.back();
    }
    pieces = SplitKeepEmpty(body, '|');
    if (pieces.size() >= 2) {
        body = pieces.front();
        e.paramText = pieces.back();
    }
    std::vector<std::string> fields = SplitKeepEmpty(body, ':');
    std::string kind = LowerAscii(fields.front());
    // A leading '&' takes the element out of the text flow: its width becomes 0, and ScanMarkup
    // neither reserves spaces for it nor gives it the current line and x.
    if (!kind.empty() && kind[0] == '&') {
        kind.erase(0, 1);
        e.absolute = true;
    }
    // A text label may carry its parameter in the middle, with more fields behind it.
    // "text:Hello|tip:10:20" ends with parameter "tip" and the fields "text", "Hello", "10", "20",
    // so the position is still read from fields 2 and 3.
    if (kind == "text" && !e.paramText.empty()) {
        std::vector<std::string> more = SplitKeepEmpty(e.paramText, ':');
        if (more.size() >= 2) {
            e.paramText = more.front();
            fields.insert(fields.end(), more.begin() + 1, more.end());
        }
    }
    // Both input spellings map to the same kind, so the difference between them is not kept in the
    // parsed element.
    static const std::map<std::string, int32_t> kKinds = {
        {"itemshow", ScriptDlgElement::kItemShow}, {"useritem", ScriptDlgElement::kWornItem},
        {"itembox", ScriptDlgElement::kItemBox},   {"img", ScriptDlgElement::kImage},
        {"playimg", ScriptDlgElement::kAnimation}, {"imgex", ScriptDlgElement::kImageButton},
        {"countdown", ScriptDlgElement::kCountdown}, {"inputtext", ScriptDlgElement::kInput},
        {"inputnum", ScriptDlgElement::kInput},   {"text", ScriptDlgElement::kTextLabel}};
    auto known = kKinds.find(kind);
    // Anything that is not a known kind with at least one field is a link. The element is rebuilt
    // from scratch, dropping the pieces already cut, and holds the whole source text as its
    // command so that ScanMarkup can put it back in brackets. "Shop/@buy" is 4 label bytes, hence
    // 24 pixels wide.
    if (fields.size() < 2 || known == kKinds.end()) {
        const bool absolute = e.absolute;
        e = ScriptDlgElement();
        e.kind = ScriptDlgElement::kLink;
        e.width = kMarkupCellWidth * MarkupLabelBytes(elementText);
        e.command = elementText;
        (void)absolute;
        return e;
    }
    // Fields 1.. as texts and numbers, with the kind's defaults for missing ones.
    auto textOf = [&](size_t i) -> std::string { return i < fields.size() ? fields[i] : std::string(); };
    // The fallback serves missing fields only. A field that is present but empty goes through
    // ParseIntOr, so it does not receive the kind's default.
    auto num = [&](size_t i, int32_t fallback) -> int32_t {
        return i < fields.size() ? ParseIntOr(0, fields[i]) : fallback;
    };
    // A refused element draws nothing but keeps the command cut from it (an "@exit" still counts).
    auto refused = [&e] {
        ScriptDlgElement r;
        r.command = e.command;
        return r;
    };
    const int32_t kindValue = known->second;
    switch (kindValue) {
        case ScriptDlgElement::kItemShow:
        case ScriptDlgElement::kWornItem: {
            // Entry i holds field i + 1 here. The other kinds keep this numbering too and put a 0
            // where the field is a library or a text, so the indices used in SetText must change
            // together with these lists.
            e.n = {num(1, 0), num(2, 0), num(3, 0), num(4, 0), num(5, 0), num(6, 0), num(7, 0), num(8, 40)};
            const bool show = kindValue == ScriptDlgElement::kItemShow;
            // Item show: x is field 3; worn item: field 2.
            const size_t xi = show ? 2 : 1, yi = show ? 3 : 2;
            const bool background = (show ? e.n[4] : e.n[3]) != 0;
            if (background) {
                // SetText later takes 16 from x and 18 from y. An x field of 10 thus becomes 47
                // here and 31 there, before the text position and the configured offset are added.
                e.n[xi] = MarkupSum({e.n[xi], 37});
                e.n[yi] = MarkupSum({e.n[yi], 19});
                e.width = show ? 42 : 40;
            } else if (show) {
                const tagItemTemplate* tpl = FindItemTemplate(e.n[0]);
                // Without a background the shift follows the icon: one of 32 by 32 moves x by 16 +
                // 17 = 33 and y by 16 - 1 = 15, and takes 32 pixels of the line. An icon that
                // cannot be found leaves position and width alone.
                if (ZRImage* icon = ItemIconImage(tpl)) {
                    e.n[xi] = MarkupSum({e.n[xi], icon->m_width / 2, 17});
                    e.n[yi] = MarkupSum({e.n[yi], icon->m_height / 2, -1});
                    e.width = std::min(icon->m_width, 40);
                }
            } else {
                const CGameItem* item = WornMarkupItem(e.n[0], e.n[4] != 0);
                if (ZRImage* icon = item != nullptr ? ItemIconImage(item->GetTemplate()) : nullptr) {
                    e.n[xi] = MarkupSum({e.n[xi], icon->m_width / 2});
                    e.n[yi] = MarkupSum({e.n[yi], icon->m_height / 2});
                    e.width = std::min(icon->m_width, 40);
                }
            }
            // This has to come after the branches above, since field 7 set to 1 makes field 8
            // replace whatever width they chose, or 40 when field 8 is missing.
            if (e.n[6] == 1) e.width = e.n[7];
            break;
        }
        case ScriptDlgElement::kItemBox: {
            // Field 1 is sure to exist, because shorter elements have become links, so the refusal
            // below is reached only when the number itself is -1.
            e.n = {num(1, -1), 0, num(3, 0), num(4, 0), num(5, 0), num(6, 0), num(7, 0)};
            e.libraryName = fields.size() > 2 ? SkinName(fields[2]) : std::string();
            if (fields.size() > 8) e.list = SplitKeepEmpty(fields[8], ',');
            e.text = {textOf(9)};
            if (e.n[0] == -1) {
                cocos2d::log("ItemBox：参数错误！");
                return refused();
            }
            // Half of the box size is added, so x 10 with a size of 40 gives 30, and SetText then
            // subtracts 16.
            e.n[3] = MarkupSum({e.n[3], e.n[5] / 2});
            e.n[4] = MarkupSum({e.n[4], e.n[6] / 2});
            e.width = 40;
            break;
        }
        case ScriptDlgElement::kImage: {
            e.n = {num(1, -1), 0, num(3, 0), num(4, 0), num(5, 0)};
            e.libraryName = fields.size() > 2 ? SkinName(fields[2]) : std::string();
            if (e.n[0] == -1 || e.libraryName.empty()) {
                cocos2d::log("Img：参数错误！");
                return refused();
            }
            if (ZRImage* image = MarkupImage(e.libraryName, e.n[0])) e.width = image->m_width;
            break;
        }
        case ScriptDlgElement::kAnimation: {
            // The library comes first in this kind, so the image number is field 2. Its default of
            // -1 makes an element without that field fail the check below.
            e.n = {0, num(2, -1), num(3, 1), num(4, 120), num(5, 0), num(6, 0), num(7, 0)};
            e.libraryName = SkinName(textOf(1));
            if (e.n[1] == -1 || e.libraryName.empty()) {
                cocos2d::log("PlayImg：参数错误！");
                return refused();
            }
            if (ZRImage* image = MarkupImage(e.libraryName, e.n[1])) e.width = image->m_width;
            break;
        }
        case ScriptDlgElement::kImageButton: {
            e.n = {0, num(2, 0), num(3, 0), num(4, 0), num(5, 0), num(6, 0)};
            e.libraryName = SkinName(textOf(1));
            if (e.libraryName.empty()) {
                cocos2d::log("ImgEx：参数错误！");
                return refused();
            }
            if (ZRImage* image = MarkupImage(e.libraryName, e.n[1])) e.width = image->m_width;
            break;
        }
        case ScriptDlgElement::kCountdown: {
            // The time starts running at parsing, not when the field is created: the deadline is
            // fixed here and SetText passes it on unchanged.
            const int32_t seconds = num(1, 0);
            e.countdown.repeats = num(2, 0);
            e.countdown.colour = static_cast<uint8_t>(num(3, 255));
            e.countdown.x = num(4, 0);
            e.countdown.y = num(5, 0);
            e.countdown.style = num(6, 0);
            // Durations in 64 bits, clamped to what the frame clock can hold.
            const int64_t period = std::clamp<int64_t>(int64_t(seconds) * 1000, 0, int64_t(UINT32_MAX));
            e.countdown.period = static_cast<uint32_t>(period);
            e.countdown.deadline = ZRRes::GetGameTick() + e.countdown.period;
            // The space is measured once from the starting value as formatted, so later changes in
            // the displayed length do not move the text that follows.
            e.width = kMarkupCellWidth * static_cast<int32_t>(FormatDuration(e.countdown.style, seconds).size());
            break;
        }
        case ScriptDlgElement::kInput: {
            ScriptDlgInputFields& in = e.input;
            in.id = num(1, 0);
            in.x = num(2, 0);
            in.y = num(3, 0);
            in.width = num(4, 100);
            in.height = num(5, 20);
            in.bgColour = num(6, -1);
            in.borderColour = num(7, -1);
            in.textColour = static_cast<uint8_t>(num(8, 255));
            in.minLength = num(9, 0);
            in.maxLength = num(10, 0);
            in.hint = textOf(11);
            in.placeholder = textOf(12);
            in.placeholderColour = static_cast<uint8_t>(num(13, 255));
            // Only this copy goes through the width clamp at the end of the function; the input's
            // own width field keeps the parsed number.
            e.width = in.width;
            break;
        }
        case ScriptDlgElement::kTextLabel: {
            e.text = {textOf(1)};
            e.n = {0, num(2, 0), num(3, 0), std::clamp(num(4, 12), kMarkupMinFont, kMarkupMaxFont)};
            // Field 3 can hold a link in braces after the number: "text:Go:10:20{Shop}" sets the
            // link text to "Shop". An opening brace without a closing one sets nothing.
            const std::string third = textOf(3);
            const size_t open = third.find('{');
            if (open != std::string::npos) {
                const size_t close = third.find('}', open + 1);
                if (close != std::string::npos) e.linkText = third.substr(open + 1, close - open - 1);
            }
            // Only text starting with '@' remains a command. Anything else becomes the link text
            // and overrides one found in braces, so "text:Go:0:0/Shop" ends with link text "Shop"
            // and no command.
            if (!e.command.empty() && e.command[0] != '@') {
                e.linkText = e.command;
                e.command.clear();
            }
            e.width = kMarkupCellWidth * static_cast<int32_t>(Utf8ToGbk(e.text[0]).size());
            break;
        }
        default: break;
    }
    e.kind = kindValue;
    // At the limit, 4096 / 6 gives 682 reserved spaces. Negative widths are kept, since they pull
    // the following x to the left; ScanMarkup reserves no spaces for them.
    e.width = std::clamp(e.width, -kMarkupMaxWidth, kMarkupMaxWidth);
    if (e.absolute) e.width = 0;
    return e;
}

ScriptDlgMarkupScan UIScriptDlgWnd::ScanMarkup(const std::string& text, bool isContent) {
    ScriptDlgMarkupScan scan;
    enum { kText, kAfterBreak, kElement } mode = kText;
    std::string buffer;
    int32_t line = 0, x = 0;
    size_t seen = 0;
    if (isContent && !text.empty() && text[0] != '\\') {
        scan.output = "\\";
        line = 1;
        mode = kAfterBreak;
    }
    // Going byte by byte works on UTF-8, because the bytes of a multi-byte character are 0x80 or
    // above and cannot match a marker.
    for (const char c : text) {
        if (c == '\r' || c == '\n') continue;
        if (mode == kAfterBreak) {
            // A run of '\' is a single break, so blank lines cannot be made by repeating it.
            if (c == '\\') continue;
            mode = kText;
        }
        if (mode == kText) {
            if (c == '<') {
                // The text before the element must be measured before the buffer is emptied, or
                // the element would be placed over it.
                x = MarkupSum({x, int64_t(kMarkupCellWidth) * MarkupLabelBytes(buffer)});
                scan.output += buffer;
                buffer.clear();
                mode = kElement;
                continue;
            }
            buffer += c;
            // The '\' is already in the buffer, so the break reaches the output as well as the
            // line count.
            if (c == '\\') {
                scan.output += buffer;
                buffer.clear();
                line = MarkupSum({line, 1});
                x = 0;
                mode = kAfterBreak;
            }
            continue;
        }
        // Element mode.
        if (c != '>') {
            buffer += c;
            continue;
        }
        const std::string elementText = std::move(buffer);
        // A moved-from string is valid but its content is unspecified, so it needs clearing before
        // the next run of text.
        buffer.clear();
        mode = kText;
        // Bounded work per text: beyond the limit elements are dropped.
        if (++seen > kMaxMarkupElements) {
            // The limit counts links too. A dropped element leaves no text, no spaces and no
            // change of x.
            ++scan.dropped;
            continue;
        }
        ScriptDlgElement e = ParseMarkupElement(elementText);
        if (e.kind == ScriptDlgElement::kLink) {
            // Links stay in the text for BuildRichTextFromMarkup to turn into clickable parts, and
            // are not added to the element list.
            scan.output += "<" + e.command + ">";
        } else if (!e.absolute) {
            if (e.kind != ScriptDlgElement::kRefused) scan.output.append(static_cast<size_t>(std::max(0, e.width / 6)), ' ');
            e.line = line;
            e.x = x;
        }
        // Links move x as well, so elements after them on the same line stay beside them.
        x = MarkupSum({x, e.width});
        if (!e.command.empty() && EqualsNoCase(e.command, "@exit")) scan.exitSeen = true;
        // The move comes last because the width and command are read above. Refused elements are
        // stored too and use up an index, though SetText draws nothing for them.
        if (e.kind != ScriptDlgElement::kLink) scan.elements.push_back(std::move(e));
    }
    // An element still open at the end of the text comes out as plain text without its '<'.
    if (!buffer.empty()) scan.output += buffer;
    if (scan.dropped != 0)
        cocos2d::log("ZR>>UIScriptDlgWnd>>SetText：%zu elements beyond %zu dropped", scan.dropped, kMaxMarkupElements);
    return scan;
}

// ---------------------------------------------------------------- SetText

void UIScriptDlgWnd::SetText(const std::string& name, const std::string& text) {
    cocos2d::log("%s(%d): ZR>>UIScriptDlgWnd>>SetText：%s，%s", "Classes/GUI/Windows/UIScriptDlg", __LINE__, name.c_str(),
                 text.c_str());
    const bool isContent = name == "Content";
    // The clearing must precede any creation, because the names made below repeat from one content
    // to the next and would meet the old elements.
    if (isContent) ClearMarkupContent();
    // Plain text fields take the string as it is, without any markup parsing.
    if (auto it = m_mapTexts.find(name); it != m_mapTexts.end()) {
        it->second->setText(text);
        return;
    }
    // Taken before the elements are built, so it tells whether a close button was visible
    // beforehand. The default close button further down is left out if one was.
    bool closeShown = false;
    if (m_strKind == "Normal" && m_merchantData.closeButtons == 0)
        for (auto& [buttonName, button] : m_mapButtons)
            if (IsMarkupCloseName(buttonName) && button->isVisible()) {
                closeShown = true;
                break;
            }
    auto rich = m_mapRichTexts.find(name);
    if (rich == m_mapRichTexts.end()) return;
    fairygui::GRichTextField* field = rich->second;
    field->setText(std::string());
    ScriptDlgMarkupScan scan = ScanMarkup(text, isContent);
    const SetupJsonConfig& setup = MarkupSetup();
    const auto& showOff = setup.script.offset_itemshow;
    const auto& boxOff = setup.script.offset_itembox;
    const auto& imgOff = setup.script.offset_img;
    const auto& playOff = setup.script.offset_playimg;
    const auto& exOff = setup.script.offset_imgex;
    std::vector<std::string> boxNames;
    for (size_t i = 0; i < scan.elements.size(); ++i) {
        const ScriptDlgElement& e = scan.elements[i];
        const int32_t x = e.x, row = MarkupSum({int64_t(kMarkupLineHeight) * e.line});
        const std::string index = std::to_string(i);
        switch (e.kind) {
            case ScriptDlgElement::kItemShow:
            case ScriptDlgElement::kWornItem: {
                const bool show = e.kind == ScriptDlgElement::kItemShow;
                const std::string slotName = "Btn_AKShowItem" + index;
                const int32_t fx = show ? e.n[2] : e.n[1], fy = show ? e.n[3] : e.n[2];
                CreateButton("道具格子", slotName, MarkupSum({fx, x, -16, showOff[0]}), MarkupSum({fy, row, -18, showOff[1]}), true, e.command, {},
                             std::string());
                if (show) {
                    CGameItem item(e.n[0]);
                    SetShowItem(slotName, &item, e.n[4] != 0, e.n[5] != 0, e.n[1]);
                } else {
                    const CGameItem* worn = WornMarkupItem(e.n[0], e.n[4] != 0);
                    // An empty slot still gets its button, showing a default item. A worn item is
                    // copied first, so SetShowItem works on the copy and not on the shared
                    // equipment table.
                    CGameItem item;
                    if (worn != nullptr) item = *worn;
                    SetShowItem(slotName, &item, e.n[3] != 0, e.n[5] != 0, 0);
                }
                break;
            }
            case ScriptDlgElement::kItemBox: {
                // The name comes from the server's box number, not the element index, so a box
                // keeps its name when the content is replaced. The saved items at the end are
                // matched by it.
                const std::string boxName = "Btn_AKItemBox" + std::to_string(e.n[0]);
                CreateButton("道具格子", boxName, MarkupSum({boxOff[0], e.n[3], x, -16}), MarkupSum({e.n[4], row, -18, boxOff[1]}), true,
                             e.command, e.list, e.text.empty() ? std::string() : e.text[0]);
                ShowItemBoxBG(boxName, true);
                SetItemBoxBg(boxName, e.libraryName, e.n[2]);
                boxNames.push_back(boxName);
                break;
            }
            case ScriptDlgElement::kImage: {
                const std::string loader = "DynamicLoader" + index;
                const int32_t X = MarkupSum({e.n[2], x, g_ScriptDlgImageBase.img[0], imgOff[0]});
                const int32_t Y = MarkupSum({e.n[3], row, g_ScriptDlgImageBase.img[1], imgOff[1]});
                CreateLoader(loader, X, Y);
                // A still image takes the same path as an animation, with a fixed 1 and 1000 where
                // the animation passes its own fields 3 and 4.
                SetLoader(loader, e.libraryName, e.n[0], 1, 1000, INT32_MAX, static_cast<uint8_t>(e.n[4] != 0), X, Y,
                          e.command, e.paramText);
                break;
            }
            case ScriptDlgElement::kAnimation: {
                const std::string loader = "DynamicLoader" + index;
                const int32_t X = MarkupSum({e.n[4], x, g_ScriptDlgImageBase.playimg[0], playOff[0]});
                const int32_t Y = MarkupSum({e.n[5], row, g_ScriptDlgImageBase.playimg[1], playOff[1]});
                CreateLoader(loader, X, Y);
                SetLoader(loader, e.libraryName, e.n[1], e.n[2], e.n[3], INT32_MAX, static_cast<uint8_t>(e.n[6] != 0), X,
                          Y, e.command, e.paramText);
                break;
            }
            case ScriptDlgElement::kImageButton: {
                ImageButtonFields cfg;
                cfg.id = static_cast<int32_t>(i);
                cfg.library = e.libraryName;
                cfg.images[0] = e.n[1], cfg.images[1] = e.n[2], cfg.images[2] = e.n[3];
                cfg.x = MarkupSum({e.n[4], x, g_ScriptDlgImageBase.imgex[0], exOff[0]});
                cfg.y = MarkupSum({e.n[5], row, g_ScriptDlgImageBase.imgex[1], exOff[1]});
                cfg.command = e.command;
                cfg.tip = e.paramText;
                CreateImageButton(cfg);
                break;
            }
            case ScriptDlgElement::kCountdown: {
                CountdownFields cfg = e.countdown;
                cfg.x = MarkupSum({cfg.x, x, 20});
                cfg.y = MarkupSum({cfg.y, row, -3});
                CreateCountdown(cfg, e.command);
                break;
            }
            case ScriptDlgElement::kInput: {
                ScriptDlgInputFields cfg = e.input;
                cfg.x = MarkupSum({cfg.x, x, 20});
                cfg.y = MarkupSum({cfg.y, row, -3});
                CreateInput(cfg);
                break;
            }
            case ScriptDlgElement::kTextLabel: {
                const std::string label = "CmdText" + std::to_string(s_nCmdTextCounter++);
                const int32_t X = MarkupSum({e.n[1], x, 16}), Y = MarkupSum({e.n[2], row, -3});
                std::string inner = e.text.empty() ? std::string() : e.text[0];
                if (!e.paramText.empty()) inner += "|" + e.paramText;
                // Builds a link again: with a command the result is like "Go|tip{Shop}/@buy",
                // without one it is "Go|tip/Shop".
                if (!e.linkText.empty()) inner += e.command.empty() ? "/" + e.linkText : "{" + e.linkText + "}";
                if (!e.command.empty()) inner += "/" + e.command;
                // The field has to exist first, since SetText returns without effect for a name
                // found in neither text table.
                CreateText(label, X, Y, e.width, e.n[3], 0, false, true);
                SetTextFontSize(label, static_cast<float>(e.n[3]));
                // This call goes one level deep only. The label part holds no ':', because the
                // parser split on it, so the inner text parses as a link and creates no further
                // elements.
                SetText(label, "<" + inner + ">");
                break;
            }
            default: break;
        }
    }
    // An "@exit" element replaces the dialog's close button, so the first visible one is hidden,
    // and the default one below is not created.
    if (scan.exitSeen)
        for (auto& [buttonName, button] : m_mapButtons)
            if (IsMarkupCloseName(buttonName) && button->isVisible()) {
                button->setVisible(false);
                break;
            }
    const ZRSettings* settings = ScriptDlgSettings();
    if (settings != nullptr && !settings->m_strScriptDlgCloseLib.empty() && !closeShown && !scan.exitSeen) {
        ImageButtonFields close;
        // Markup image buttons use their element index as id, so -1 cannot clash with them.
        close.id = -1;
        close.library = settings->m_strScriptDlgCloseLib;
        for (int k = 0; k < 3; ++k) close.images[k] = settings->m_anScriptDlgCloseImages[k];
        close.command = "closeButton";
        CreateImageButton(close);
    }
    // Runs after the boxes have been created. A valid saved item is requested back for its box,
    // and the entry is erased in either case, so a second box with the same number finds nothing
    // and sends no second request.
    for (const std::string& boxName : boxNames) {
        auto saved = m_mapSavedBoxItems.find(boxName);
        if (saved == m_mapSavedBoxItems.end()) continue;
        if (saved->second->IsValid()) SendRetrieveItem(saved->second->m_data.m_nGuid, boxName);
        m_mapSavedBoxItems.erase(saved);
    }
    field->setText(BuildRichTextFromMarkup(scan.output, true));
}

void UIScriptDlgWnd::CreateText(const std::string& name, int32_t x, int32_t y, int32_t w, int32_t h, int32_t align,
                                bool autoSize, bool rich) {
    // Values 0 to 8 pack both directions: 5 gives horizontal 5 / 3 = 1 and vertical 5 % 3 = 2. Any
    // other value leaves the format's own alignment.
    const bool aligned = align >= 0 && align <= 8;
    if (rich) {
        // An existing name wins: the call changes nothing, not even position or size.
        if (m_mapRichTexts.count(name) != 0) return;
        fairygui::GRichTextField* field = fairygui::GRichTextField::create();
        if (field == nullptr) return;
        Pane()->addChild(field);
        // A width of 0 lets the field grow both ways; otherwise the width is fixed and only the
        // height follows the text.
        if (autoSize) field->setAutoSize(w != 0 ? fairygui::AUTOSIZE_HEIGHT : fairygui::AUTOSIZE_BOTH);
        field->setSize(static_cast<float>(w), static_cast<float>(h));
        field->setPosition(static_cast<float>(x), static_cast<float>(y));
        field->getTextFormat()->color = cocos2d::Color3B::WHITE;
        if (aligned) {
            field->getTextFormat()->align = align / 3;
            field->getTextFormat()->verticalAlign = align % 3;
        }
        field->applyTextFormat();
        // The handler captures this, so the field must not outlive the dialog.
        field->addEventListener(fairygui::UIEventType::ClickLink,
                                [this](fairygui::EventContext* e) { onUrlClick(e->getDataValue().asString()); });
        field->name = name;
        field->setSortingOrder(4);
        m_mapRichTexts[name] = field;
        return;
    }
    if (m_mapTexts.count(name) != 0) return;
    fairygui::GBasicTextField* field = fairygui::GBasicTextField::create();
    if (field == nullptr) return;
    Pane()->addChild(field);
    field->setSize(static_cast<float>(w), static_cast<float>(h));
    field->setPosition(static_cast<float>(x), static_cast<float>(y));
    field->getTextFormat()->color = cocos2d::Color3B::WHITE;
    if (aligned) {
        field->getTextFormat()->align = align / 3;
        field->getTextFormat()->verticalAlign = align % 3;
    }
    field->applyTextFormat();
    // For plain fields, autoSize also means wrapping: the text may take several lines and the
    // height grows with them.
    field->setSingleLine(!autoSize);
    if (autoSize) field->setAutoSize(fairygui::AUTOSIZE_HEIGHT);
    field->name = name;
    m_mapTexts[name] = field;
}

// Removes what earlier markup created while keeping the "Content" field and the slots not made by
// markup. Countdowns, inputs and slots are released as well as detached, because their tables hold
// a reference of their own; loaders and rich texts are only detached, so their entries must go at
// the same time.
void UIScriptDlgWnd::ClearMarkupContent() {
    for (auto& [id, button] : m_mapImageButtons) button->Destroy();
    m_mapImageButtons.clear();
    for (auto* table : {&m_mapShowItems, &m_mapItemBoxes})
        for (auto it = table->begin(); it != table->end();) {
            UIItemComp* slot = it->second;
            // Both tables also hold slots from other sources, and those must survive a change of
            // content.
            if (!slot->m_bByMarkup) {
                ++it;
                continue;
            }
            if (fairygui::GComponent* button = slot->GetComponent()) button->removeFromParent();
            slot->release();
            it = table->erase(it);
        }
    // The saved box items are left in place here, because SetText still has to ask for them back
    // once the new boxes exist.
    m_mapSavedShowItems.clear();
    for (auto it = m_mapLoaders.begin(); it != m_mapLoaders.end();) {
        if (it->second->name.rfind("DynamicLoader", 0) == 0) {
            it->second->removeFromParent();
            it = m_mapLoaders.erase(it);
        } else {
            ++it;
        }
    }
    // The loaded objects must be released before the clear, which would otherwise lose the last
    // pointers to them.
    for (auto& [name, info] : m_mapDrawInfos)
        if (info.loaded != nullptr) info.loaded->release();
    m_mapDrawInfos.clear();
    for (Countdown& c : m_listCountdowns) {
        c.field->removeFromParent();
        c.field->release();
    }
    m_listCountdowns.clear();
    for (auto& [id, input] : m_mapMarkupInputs) {
        input->removeFromParent();
        input->release();
    }
    m_mapMarkupInputs.clear();
    for (auto it = m_mapRichTexts.begin(); it != m_mapRichTexts.end();) {
        if (it->second->name != "Content") {
            it->second->removeFromParent();
            it = m_mapRichTexts.erase(it);
        } else {
            ++it;
        }
    }
}

bool UIScriptDlgWnd::IsPickupImage() {
    cocos2d::Vec2 cursor;
    if (g_pEngine != nullptr) {
        cursor = g_pEngine->GetCursorPosition();
        if (cocos2d::GLView* view = cocos2d::Director::getInstance()->getOpenGLView()) {
            cursor.x /= view->getScaleX();
            cursor.y = view->getFrameSize().height - cursor.y / view->getScaleY();
        }
    }
    // Passing false makes pictures placed at 0, 0 count as well. Without an engine, the point
    // tested is the origin.
    return DrawnPictureAt(cursor, false);
}

// Works out which frame is due for each picture without changing its state, then tests the point
// against that image. The first hit ends the search.
bool UIScriptDlgWnd::DrawnPictureAt(const cocos2d::Vec2& point, bool placedOnly) {
    if (m_pDrawGraph == nullptr || m_pDrawGraph->displayObject() == nullptr) return false;
    cocos2d::Node* node = m_pDrawGraph->displayObject();
    const uint32_t now = FrameNow();
    ZRRes* res = MarkupRes();
    if (res == nullptr) return false;
    const cocos2d::Vec2 p = node->convertToNodeSpace(point);
    for (const auto& [name, info] : m_mapDrawInfos) {
        if (info.repeat == 0) continue;
        if (placedOnly && info.x == 0 && info.y == 0) continue;
        int32_t frame = 0;
        if (info.frameCount > 1) {
            frame = info.currentFrame;
            // The sum is made in 64 bits, so a last time near the end of the 32-bit range does not
            // wrap and make the frame look overdue.
            if (int64_t(now) >= int64_t(info.lastTime) + info.interval) {
                ++frame;
                if (frame >= info.frameCount) {
                    frame = 0;
                    // With 4 frames, a step due from frame 3 returns to 0. If just one repeat is
                    // left, the animation is over at that point and cannot be hit; -1 repeats
                    // without end.
                    if (info.repeat != -1 && info.repeat - 1 == 0) continue;
                }
            }
        }
        ZRImagePkg* pkg = res->GetImagePkg(ToLowerCopy(GbkToUtf8(info.package)), 1);
        ZRImage* img = pkg != nullptr ? pkg->GetImage(info.firstFrame + frame) : nullptr;
        if (img == nullptr) continue;
        int32_t X = info.x;
        // Node space counts y upwards while the stored y counts down from the top. In a node 400
        // high, y 30 gives top 370; an image 50 high then has its lower edge at 320, and a point
        // at 340 is tested at 20.
        int32_t top = static_cast<int32_t>(node->getContentSize().height) - info.y;
        if (info.option1 != 0) X += img->m_offsetX, top += img->m_offsetY;
        if (img->HitTest(static_cast<int32_t>(p.x - X), static_cast<int32_t>(p.y - (top - img->m_height)))) return true;
    }
    return false;
}
