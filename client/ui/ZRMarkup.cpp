#include "ui/ZRMarkup.h"

#include <climits>
#include <cstring>
#include <string_view>

#include "core/ZRColor.h"
#include "settings/ValueSystem.h"
#include "ui/UiHost.h"

const char* const kMarkupItemLinkBracketsOption = "CXX-聊天框-物品链接名字加尖括号";

void MarkupRun::Init() {
    kind = MarkupRunKind::None;
    hasOutline = 0;
    isLink = 0;
    hasBackground = 0;
    colour = 255;
    backgroundColour = 255;
    outlineColour = 255;
    linkColour = 255;
    Clear();
}

void MarkupRun::Clear() {
    text.clear();
    target.clear();
    colourText.clear();
}

namespace {

// Decimal value as atoi reads it (leading blanks, a sign, digits up to the
// first other byte, none read as 0), saturated to 32 bits instead of
// overflowing on long digit runs from outside.
int32_t ReadDecimal(std::string_view s) {
    size_t i = 0;
    while (i < s.size() && (s[i] == ' ' || (s[i] >= '\t' && s[i] <= '\r'))) ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
    int64_t v = 0;
    for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) {
        if (v <= static_cast<int64_t>(INT32_MAX) + 1) v = v * 10 + (s[i] - '0');
    }
    if (negative) v = -v;
    if (v > INT32_MAX) return INT32_MAX;
    if (v < INT32_MIN) return INT32_MIN;
    return static_cast<int32_t>(v);
}

// Colour numbers from markup keep their low eight bits (300 becomes 44).
uint8_t LowByte(int32_t v) { return static_cast<uint8_t>(static_cast<uint32_t>(v) & 0xFFu); }

bool StartsWithNoCase(std::string_view s, std::string_view lowerPrefix) {
    if (s.size() < lowerPrefix.size()) return false;
    for (size_t i = 0; i < lowerPrefix.size(); ++i) {
        char c = s[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != lowerPrefix[i]) return false;
    }
    return true;
}

bool IsColourHead(std::string_view s) {
    return StartsWithNoCase(s, "color") || StartsWithNoCase(s, "scolor") || StartsWithNoCase(s, "fcolor");
}

// The second piece of s split at every '=' (empty pieces count); false when s
// has no '=' (one piece only).
bool SecondEqualsPiece(std::string_view s, std::string_view& piece) {
    const size_t eq = s.find('=');
    if (eq == std::string_view::npos) return false;
    const size_t next = s.find('=', eq + 1);
    piece = s.substr(eq + 1, next == std::string_view::npos ? std::string_view::npos : next - eq - 1);
    return true;
}

void ScriptFormRun(MarkupRun& run, const std::string& runText) {
    const std::string_view all(runText);
    const size_t slash = all.find('/');
    if (slash != std::string_view::npos) {
        const std::string_view first = all.substr(0, slash);
        const size_t slash2 = all.find('/', slash + 1);
        const std::string_view second =
            all.substr(slash + 1, slash2 == std::string_view::npos ? std::string_view::npos : slash2 - slash - 1);
        std::string_view piece;
        if (IsColourHead(second)) {
            run.kind = MarkupRunKind::Styled;
            if (SecondEqualsPiece(second, piece)) run.colour = LowByte(ReadDecimal(piece));
            run.text.assign(first);
            return;
        }
        if (!second.empty() && second[0] == '@') {
            run.kind = MarkupRunKind::CommandLink;
            run.target.assign(second);
            std::string_view shown = first;
            std::string_view inner;
            const size_t open = first.find('{');
            if (open != std::string_view::npos) {
                const size_t close = first.find('}', open + 1);
                if (close != std::string_view::npos) inner = first.substr(open + 1, close - open - 1);
            }
            if (!inner.empty()) {
                if (SecondEqualsPiece(inner, piece)) run.colour = LowByte(ReadDecimal(piece));
                shown = first.substr(0, open);
            } else {
                run.colour = kMarkupDefaultLinkColour;
            }
            run.text.assign(shown);
            return;
        }
        if (StartsWithNoCase(second, "autocolor")) {
            run.kind = MarkupRunKind::AutoColour;
            if (SecondEqualsPiece(second, piece)) run.colourText.assign(piece);
            run.text.assign(first);
            return;
        }
        run.kind = MarkupRunKind::Plain;
        run.text = runText;
        return;
    }
    const size_t space = all.find(' ');
    if (IsColourHead(all) && space != std::string_view::npos) {
        std::string_view piece;
        if (SecondEqualsPiece(all.substr(0, space), piece)) {
            run.kind = MarkupRunKind::Styled;
            run.colour = ZRColor::PaletteIndexFromText(std::string(piece));
            run.text.assign(all.substr(space));
            return;
        }
    }
    run.kind = MarkupRunKind::Plain;
    run.text = runText;
}

void RecordFormRun(MarkupRun& run, const std::string& runText) {
    const std::string_view all(runText);
    const size_t bar = all.find('|');
    if (bar == std::string_view::npos || all.find('|', bar + 1) != std::string_view::npos) {
        run.kind = MarkupRunKind::Plain;
        run.text = runText;
        return;
    }
    const std::string_view fieldsText = all.substr(bar + 1);
    // Fields 1..5 by position; field 6 and later are read by nobody.
    int32_t fields[5] = {0, 0, 0, 0, 0};
    size_t count = 0;
    if (!fieldsText.empty()) {
        size_t start = 0;
        while (count < 5) {
            const size_t colon = fieldsText.find(':', start);
            fields[count++] = ReadDecimal(fieldsText.substr(
                start, colon == std::string_view::npos ? std::string_view::npos : colon - start));
            if (colon == std::string_view::npos) break;
            start = colon + 1;
        }
    }
    const int32_t second = count >= 2 ? fields[1] : 0;
    const int32_t mode = count >= 3 ? fields[2] : -1;
    if (mode == -1 || mode == 0 || mode == 1) {
        run.kind = MarkupRunKind::Styled;
        if (count >= 1) run.colour = LowByte(fields[0]);
        run.text.assign(all.substr(0, bar));
        if (mode == 0) {
            run.hasBackground = 1;
            run.backgroundColour = LowByte(second);
        } else if (mode == 1) {
            run.hasOutline = 1;
            run.outlineColour = LowByte(second);
        }
    }
    if (count >= 4 && fields[3] == 1) {
        run.isLink = 1;
        if (count >= 5) run.linkColour = LowByte(fields[4]);
    }
}

// "img src='ui://Emoji/<name>'/" as the emoji parser writes it (the name in
// lower-case letters and digits): kept as a picture instead of being shown as
// text. Nothing else in angle brackets becomes an element.
bool ReadEmojiPicture(const std::string& tag, std::string& name) {
    static constexpr std::string_view head = "img src='ui://Emoji/";
    static constexpr std::string_view tail = "'/";
    const std::string_view s(tag);
    if (s.size() <= head.size() + tail.size() || s.substr(0, head.size()) != head ||
        s.substr(s.size() - tail.size()) != tail)
        return false;
    const std::string_view n = s.substr(head.size(), s.size() - head.size() - tail.size());
    for (char c : n) {
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))) return false;
    }
    name.assign(n);
    return true;
}

// Text content: "<" and ">" written as entities (the other bytes as they are).
void AppendEscapedText(std::string& out, const std::string& text) {
    for (char c : text) {
        if (c == '<')
            out += "&lt;";
        else if (c == '>')
            out += "&gt;";
        else
            out += c;
    }
}

// Attribute values (href, colour texts) come from outside: every byte that
// could end the quoted value or open markup is written as an entity, so the
// element keeps exactly the attributes written here and the toolkit reads the
// value back unchanged.
void AppendAttribute(std::string& out, const std::string& value) {
    for (char c : value) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '\'': out += "&apos;"; break;
            case '"': out += "&quot;"; break;
            default: out += c; break;
        }
    }
}

void AppendFontOpen(std::string& out, uint8_t colour, const MarkupRun& run) {
    out += "<font color='";
    out += ZRColor::PaletteToHex(colour);
    out += '\'';
    if (run.hasBackground) {
        out += " bgcolor='";
        out += std::to_string(run.backgroundColour);
        out += '\'';
    }
    if (run.hasOutline) {
        out += " outlinecolor='";
        out += std::to_string(run.outlineColour);
        out += '\'';
    }
    out += '>';
}

}  // namespace

bool ParseLinkRun(MarkupRun& run, int32_t row, const std::string& runText) {
    // Two non-empty pieces around '/'; a further '/' ends the second one.
    std::string_view pieces[2];
    size_t found = 0;
    const std::string_view all(runText);
    size_t start = 0;
    while (found < 2 && start <= all.size()) {
        const size_t slash = all.find('/', start);
        const size_t end = slash == std::string_view::npos ? all.size() : slash;
        if (end > start) pieces[found++] = all.substr(start, end - start);
        if (slash == std::string_view::npos) break;
        start = slash + 1;
    }
    if (found != 2 || pieces[1].size() < 2) return false;
    const std::string_view name = pieces[0];
    const std::string_view link = pieces[1];
    if (link[0] == 'I') {
        const int32_t column = ReadDecimal(link.substr(1));
        if (column < 0) return false;
        if (row < 0) {
            run.kind = MarkupRunKind::ItemName;
            run.text.assign(name);
            return true;
        }
        UiHost* host = GetUiHost();
        std::string colourText;
        if (host == nullptr || !host->FindLinkedItemNameColour(row, column, colourText)) return false;
        run.kind = MarkupRunKind::ItemLink;
        run.text.assign(name);
        run.target.assign(link);
        run.colourText = std::move(colourText);
        return true;
    }
    if (link[0] == 'S') {
        run.kind = MarkupRunKind::NameLink;
        run.text.assign(name);
        run.colour = kMarkupDefaultLinkColour;
        run.target.assign(link);
        return true;
    }
    return false;
}

namespace {

// Fills run from one run's text; false when the text is empty (no run).
bool MakeMarkupRun(MarkupRun& run, const std::string& runText, bool scriptForm, const int32_t* linkRow) {
    if (runText.empty()) return false;
    run.Init();
    if (linkRow != nullptr && ParseLinkRun(run, *linkRow, runText)) return true;
    run.Init();
    if (scriptForm)
        ScriptFormRun(run, runText);
    else
        RecordFormRun(run, runText);
    // The rich text field collapses blanks; it turns grave accents back into
    // spaces after parsing, so runs of spaces survive.
    for (char& c : run.text) {
        if (c == ' ') c = '`';
    }
    return true;
}

// Hands every run of text, in order, to emit, and every line break to
// emitBreaks, which takes a count: the breaks in a row between two runs come
// as one call, so a text made of backslashes costs a counter step per byte.
// One run object is reused, so a long text costs no allocation per run and no
// list of all runs.
template <typename Emit, typename EmitBreaks>
void ForEachMarkupRun(const std::string& text, bool scriptForm, const int32_t* linkRow, Emit&& emit,
                      EmitBreaks&& emitBreaks) {
    enum class State { Text, Tag, Brace, BraceInTag };
    State state = State::Text;
    std::string buffer;
    MarkupRun run;
    size_t breaks = 0;
    auto emitPendingBreaks = [&] {
        if (breaks != 0) emitBreaks(breaks);
        breaks = 0;
    };
    auto flush = [&](const int32_t* row) {
        emitPendingBreaks();
        if (MakeMarkupRun(run, buffer, scriptForm, row)) emit(run);
        buffer.clear();
    };
    for (char c : text) {
        if (scriptForm && (c == '\r' || c == '\n')) continue;
        switch (state) {
            case State::Text:
                if (c == '\\') {
                    if (!buffer.empty()) flush(nullptr);
                    ++breaks;
                } else if (c == '<') {
                    flush(nullptr);
                    state = State::Tag;
                } else if (c == '{') {
                    flush(nullptr);
                    state = State::Brace;
                } else {
                    buffer += c;
                }
                break;
            case State::Tag:
                if (c == '>') {
                    run.Init();
                    if (ReadEmojiPicture(buffer, run.text)) {
                        run.kind = MarkupRunKind::Picture;
                        emitPendingBreaks();
                        emit(run);
                        buffer.clear();
                    } else {
                        flush(linkRow);
                    }
                    state = State::Text;
                } else if (c == '{') {
                    buffer += c;
                    state = State::BraceInTag;
                } else {
                    buffer += c;
                }
                break;
            case State::Brace:
                if (c == '}') {
                    flush(nullptr);
                    state = State::Text;
                } else {
                    buffer += c;
                }
                break;
            case State::BraceInTag:
                if (c == '}') {
                    buffer += c;
                    state = State::Tag;
                } else if (c == '>') {
                    flush(nullptr);
                    state = State::Text;
                } else {
                    buffer += c;
                }
                break;
        }
    }
    flush(nullptr);
}

// Fixed pieces go in with their length known here: a long text of short runs
// (a line break per backslash) would otherwise measure every piece again.
template <size_t N>
inline void AppendLiteral(std::string& out, const char (&piece)[N]) {
    out.append(piece, N - 1);
}

// One run as rich text. brackets is read once, at the first item link, so a
// missing option is reported once.
void AppendRichTextRun(std::string& out, const MarkupRun& run, bool scriptForm, int& brackets) {
    switch (run.kind) {
        case MarkupRunKind::LineBreak:
            AppendLiteral(out, "<br/>");
            break;
        case MarkupRunKind::Plain:
            if (scriptForm) AppendLiteral(out, "<font>");
            AppendEscapedText(out, run.text);
            if (scriptForm) AppendLiteral(out, "</font>");
            break;
        case MarkupRunKind::Styled:
            if (run.isLink) AppendLiteral(out, "<a href=''>");
            AppendFontOpen(out, run.isLink ? run.linkColour : run.colour, run);
            AppendEscapedText(out, run.text);
            AppendLiteral(out, "</font>");
            if (run.isLink) AppendLiteral(out, "</a>");
            break;
        case MarkupRunKind::CommandLink:
        case MarkupRunKind::NameLink:
            AppendLiteral(out, "<a href='");
            AppendAttribute(out, run.target);
            AppendLiteral(out, "'><font color='");
            out += ZRColor::PaletteToHex(run.colour);
            AppendLiteral(out, "'>");
            AppendEscapedText(out, run.text);
            AppendLiteral(out, "</font></a>");
            break;
        case MarkupRunKind::AutoColour:
            AppendLiteral(out, "<font autocolor='");
            AppendAttribute(out, run.colourText);
            AppendLiteral(out, "'>");
            AppendEscapedText(out, run.text);
            AppendLiteral(out, "</font>");
            break;
        case MarkupRunKind::ItemLink: {
            if (brackets < 0) {
                ValueSystem* values = ValueSystem::GetInstance();
                brackets = values != nullptr && values->GetBool(kMarkupItemLinkBracketsOption, true) ? 1 : 0;
            }
            AppendLiteral(out, "<a href='");
            AppendAttribute(out, run.target);
            AppendLiteral(out, "'><font color='");
            AppendAttribute(out, run.colourText);
            if (brackets)
                AppendLiteral(out, "'><b>&lt;");
            else
                AppendLiteral(out, "'><b>");
            AppendEscapedText(out, run.text);
            if (brackets)
                AppendLiteral(out, "&gt;</b></font></a>");
            else
                AppendLiteral(out, "</b></font></a>");
            break;
        }
        case MarkupRunKind::ItemName:
            AppendLiteral(out, "<font><b>&lt;");
            AppendEscapedText(out, run.text);
            AppendLiteral(out, "&gt;</b></font>");
            break;
        case MarkupRunKind::Picture:
            AppendLiteral(out, "<img src='ui://Emoji/");
            out += run.text;
            AppendLiteral(out, "'/>");
            break;
        case MarkupRunKind::None:
            break;
    }
}

}  // namespace

void BuildMarkupRun(std::vector<MarkupRun>& runs, std::string& runText, bool scriptForm, const int32_t* linkRow) {
    MarkupRun run;
    if (MakeMarkupRun(run, runText, scriptForm, linkRow)) runs.push_back(std::move(run));
    runText.clear();
}

std::vector<MarkupRun> ParseMarkupRuns(const std::string& text, bool scriptForm, const int32_t* linkRow) {
    std::vector<MarkupRun> runs;
    MarkupRun lineBreak;
    lineBreak.Init();
    lineBreak.kind = MarkupRunKind::LineBreak;
    ForEachMarkupRun(
        text, scriptForm, linkRow, [&runs](const MarkupRun& run) { runs.push_back(run); },
        [&runs, &lineBreak](size_t count) { runs.insert(runs.end(), count, lineBreak); });
    return runs;
}

std::string BuildRichTextFromMarkup(const std::string& text, bool scriptForm, const int32_t* linkRow) {
    std::string out;
    if (text.empty()) return out;
    // Room for what the text grows to: every "<" or ">" may become an entity
    // and every backslash a line break; sized once, so a long text is not
    // copied again and again as it grows.
    size_t grows = 0;
    for (char c : text) grows += (c == '<' || c == '>') ? 3 : c == '\\' ? 4 : 0;
    out.reserve(text.size() + text.size() / 2 + grows);
    int brackets = -1;
    ForEachMarkupRun(
        text, scriptForm, linkRow, [&](const MarkupRun& run) { AppendRichTextRun(out, run, scriptForm, brackets); },
        [&out](size_t count) {
            // Line breaks (one per backslash) are the runs a text can hold most
            // of: a row of them grows the text once.
            static constexpr char kBreak[] = "<br/>";
            constexpr size_t kBreakSize = sizeof(kBreak) - 1;
            const size_t at = out.size();
            out.append(count * kBreakSize, '\0');
            char* p = out.data() + at;
            for (size_t i = 0; i < count; ++i, p += kBreakSize) std::memcpy(p, kBreak, kBreakSize);
        });
    return out;
}
