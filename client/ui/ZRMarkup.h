#pragma once
// The game's light text markup, as servers and scripts write it, turned into
// the HTML-like rich text that the toolkit's rich text field displays.
//
// Two run grammars: the script form (server-scripted dialogs, message boxes,
// scripts: "text/color=5", "Buy{color=5}/@buy", "text/autocolor=1,2",
// "color=clred text") and the record form (everything else:
// "text|colour:second:mode:link:linkColour:x"). Chat lines may also carry item
// links ("name/I3") and name links ("name/SName") when a link row is given.
//
// Main thread only. Each conversion keeps its runs in a list of its own, so a
// conversion may run while another one writes its output. Chat item links ask
// the item services (through the UI host) for the linked item's name colour.
#include <cstdint>
#include <string>
#include <vector>

enum class MarkupRunKind : uint8_t {
    LineBreak = 0,    // a backslash in running text
    Plain = 1,        // any run that no other rule takes
    Styled = 2,       // the colour forms of both grammars
    CommandLink = 3,  // script form, second part starting with "@"
    AutoColour = 4,   // script form, second part starting with "autocolor"
    ItemLink = 5,     // chat link "I" + column, row 0 or more
    ItemName = 6,     // chat link "I" + column, row -1
    NameLink = 7,     // chat link "S..."
    Picture = 8,      // an emoticon picture element the emoji parser wrote
    None = 255,       // no kind: the run writes nothing
};

// The palette index of a link that names no colour.
constexpr uint8_t kMarkupDefaultLinkColour = 251;

struct MarkupRun {
    MarkupRunKind kind = MarkupRunKind::None;
    uint8_t hasOutline = 0;
    uint8_t isLink = 0;
    uint8_t hasBackground = 0;
    uint8_t colour = 255;            // palette index of the text colour
    uint8_t backgroundColour = 255;  // palette index
    uint8_t outlineColour = 255;     // palette index
    uint8_t linkColour = 255;        // palette index of a styled link's text
    std::string text;                // what is shown
    std::string target;              // what goes into the link's href
    std::string colourText;          // auto-colour list; an item link's name colour

    // The values of a new run.
    void Init();
    // Empties the three strings.
    void Clear();
};

// The option that puts angle brackets around linked item names in chat.
extern const char* const kMarkupItemLinkBracketsOption;

// linkRow: null, no chat link is recognised; -1, item links become bold
// bracketed names without a link (actor name labels); 0 or more, the row of
// the chat's linked-item grid the line's item links refer to.
// An empty text, or one that yields no runs, gives an empty string.
std::string BuildRichTextFromMarkup(const std::string& text, bool scriptForm, const int32_t* linkRow = nullptr);

// The runs of a text, in order.
std::vector<MarkupRun> ParseMarkupRuns(const std::string& text, bool scriptForm, const int32_t* linkRow);

// Appends at most one run for the collected runText to runs and empties
// runText; an empty runText appends nothing.
void BuildMarkupRun(std::vector<MarkupRun>& runs, std::string& runText, bool scriptForm, const int32_t* linkRow);

// Whether runText is a chat link ("name/I3", "name/SName"); fills run when it is.
bool ParseLinkRun(MarkupRun& run, int32_t row, const std::string& runText);
