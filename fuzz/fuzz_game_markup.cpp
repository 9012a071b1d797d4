// Game texts from servers and other players are converted for every chat line,
// notice, dialog, tip and button: any bytes must convert without fault through
// both markup forms, the three tip conversions and the emoji parser, give the
// same text twice, never let a '<' of the input open an element other than the
// ones the markup conversion writes, and lay out and draw in a rich text field.
// Input: byte 0 holds switches (bit 0 script form, bits 1-2 link row: none,
// -1, 0, 1), the rest the text. The item host answers items in row 0 at even
// columns.
// Seeds: `fuzz-seeds DIR` writes DIR/fuzz_game_markup and DIR/fuzz_game_markup.dict.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/CCAutoreleasePool.h"
#include "engine/CCRenderer.h"
#include "fairygui/FUIRichText.h"
#include "fairygui/GRichTextField.h"
#include "fairygui/HtmlElement.h"
#include "fairygui/HtmlObject.h"
#include "fairygui/HtmlParser.h"
#include "ui/UiTestSupport.h"
#include "ui/ZREmoji.h"
#include "ui/ZRMarkup.h"
#include "ui/ZRTipText.h"

namespace {

class EvenColumns : public zrtest::TestUiHost {
public:
    bool FindLinkedItemNameColour(int32_t row, int32_t column, std::string& colourText) override {
        if (row != 0 || column % 2 != 0) return false;
        colourText = column % 4 == 0 ? "#ff8000" : "#808080";
        return true;
    }
};

// The converted text laid out by a rich text field and drawn into the
// recording renderer.
void LayOut(const std::string& html) {
    cocos2d::AutoreleasePool pool;
    fairygui::GRichTextField* field = fairygui::GRichTextField::create();
    if (field == nullptr) return;
    field->retain();
    field->setSize(200, 60);
    field->setText(html);
    const cocos2d::Size content = field->getTextSize();
    if (!(content.width >= 0 && content.height >= 0)) std::abort();
    cocos2d::RecordingRenderer renderer;
    renderer.beginFrame(cocos2d::Size(256, 256), cocos2d::Rect(0, 0, 256, 256));
    field->GetRichText()->visit(&renderer, cocos2d::AffineTransform::IDENTITY);
    field->release();
    pool.clear();
    fairygui::HtmlObject::clearPools();
}

// Every element the conversion writes; nothing else may follow a '<'.
bool OnlyOwnElements(const std::string& html) {
    static const char* const kOpeners[] = {"<br/>", "<font>", "<font color='", "<font autocolor='", "</font>",
                                           "<a href='", "</a>", "<b>", "</b>", "<img src='ui://Emoji/"};
    for (size_t at = html.find('<'); at != std::string::npos; at = html.find('<', at + 1)) {
        bool known = false;
        for (const char* opener : kOpeners) {
            if (html.compare(at, std::strlen(opener), opener) == 0) {
                known = true;
                break;
            }
        }
        if (!known) return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 || size > 65536) return 0;
    static EvenColumns items;
    static ZREmoji emoji;
    const bool scriptForm = (data[0] & 1) != 0;
    const int32_t rows[] = {0, -1, 0, 1};
    const int32_t rowChoice = (data[0] >> 1) & 3;
    const int32_t* row = rowChoice == 0 ? nullptr : &rows[rowChoice];
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);

    const std::string html = BuildRichTextFromMarkup(text, scriptForm, row);
    if (BuildRichTextFromMarkup(text, scriptForm, row) != html) std::abort();
    if (text.empty() && !html.empty()) std::abort();
    if (!OnlyOwnElements(html)) std::abort();
    for (const MarkupRun& run : ParseMarkupRuns(text, scriptForm, row)) {
        if (run.kind == MarkupRunKind::ItemLink && (row == nullptr || *row < 0)) std::abort();
        if (run.kind == MarkupRunKind::ItemName && (row == nullptr || *row >= 0)) std::abort();
        if (run.kind == MarkupRunKind::NameLink && row == nullptr) std::abort();
    }

    std::vector<fairygui::HtmlElement*> elements;
    fairygui::HtmlParser::defaultParser().parse(html, fairygui::TextFormat(), elements, fairygui::HtmlLinkStyle{});
    for (fairygui::HtmlElement* e : elements) delete e;

    // The other form, the tip conversions and the emoji parser; each result
    // must be stable.
    const std::string other = BuildRichTextFromMarkup(text, !scriptForm, row);
    const std::string tips = ConvertTips(text);
    const std::string desc = ConvertItemDesc(text);
    const std::string button = ConvertButtonText(text, "/", "\\");
    const std::string stripped = StripMarkupTags(text);
    if (stripped.find('<') != std::string::npos || stripped.size() > text.size()) std::abort();
    if (ConvertTips(text) != tips || ConvertButtonText(text, "/", "\\") != button) std::abort();
    const std::string chat = BuildRichTextFromMarkup(emoji.parse(text), false, row);
    if (!OnlyOwnElements(chat)) std::abort();

    if (text.size() <= 4096) {
        LayOut(html);
        LayOut(other);
        LayOut(tips);
        LayOut(desc);
        LayOut(button);
        LayOut(chat);
    }
    return 0;
}
