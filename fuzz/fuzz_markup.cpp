// Game markup from servers and other players is converted for every chat line,
// notice and dialog: any bytes must convert without fault, give the same text
// twice, never let a '<' of the input open an element other than the ones the
// conversion writes, and parse in the toolkit's rich-text parser.
// Input: byte 0 holds switches (bit 0 script form, bits 1-2 link row: none,
// -1, 0, 1), the rest the markup. The item source answers items in row 0 at
// even columns.
// Seeds: `fuzz-seeds DIR` writes DIR/fuzz_markup and DIR/fuzz_markup.dict.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/IMarkupItemSource.h"
#include "fairygui/HtmlElement.h"
#include "fairygui/HtmlParser.h"
#include "ui/ZRMarkup.h"

namespace {

class EvenColumns : public IMarkupItemSource {
public:
    bool FindLinkedItemNameColour(int32_t row, int32_t column, std::string& colourText) override {
        if (row != 0 || column % 2 != 0) return false;
        colourText = column % 4 == 0 ? "#ff8000" : "#808080";
        return true;
    }
};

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
    SetMarkupItemSource(&items);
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
    return 0;
}
