// Item attribute and gem lines, money names, the map point size, avatar
// effects and the text helpers of the script API.

#include <nlohmann/json.hpp>

#include "core/ZREngine.h"
#include "core/ZRFilter.h"
#include "core/ZRJson.h"
#include "core/ZRMisc.h"
#include "core/ZRText.h"
#include "messages/ItemTemplate.h"
#include "script/ZRScript.h"
#include "settings/ZRSettings.h"

namespace {

using nlohmann::json;

constexpr int32_t kAttrExtendFirst = 3172;
constexpr int32_t kAttrHoles = 3072;
// Bounds the index into m_anAux in GetItemHoleAttrs: whatever hole count an item carries, only
// entries 0 to 5 are read.
constexpr int64_t kMaxHoles = 6;
constexpr int32_t kMoneyNameCount = 11;
const char kGemColour[] = "#00ff00";

// The display lines of an attribute text: the builders end each line with
// "<br/>" (older texts separate them with a backslash); empty pieces go.
std::vector<std::string> TextsSplitLines(const std::string& text) {
    // For example, "a<br/><br/>b\c" gives the three lines a, b and c. The empty piece between the
    // two marks is dropped.
    std::vector<std::string> lines;
    std::string current;
    for (size_t i = 0; i < text.size();) {
        // The scan goes byte by byte, which suits UTF-8, where no byte of a multi-byte character
        // equals a backslash. In GBK the second byte can, so the text must not arrive in GBK.
        if (text[i] == '\\') {
            if (!current.empty()) lines.push_back(std::move(current));
            // A moved-from string has unspecified content, so it is cleared before the next line
            // is collected in it.
            current.clear();
            ++i;
        } else if (text.compare(i, 5, "<br/>") == 0) {
            if (!current.empty()) lines.push_back(std::move(current));
            current.clear();
            i += 5;
        } else {
            current.push_back(text[i++]);
        }
    }
    // The last line may have no end mark behind it and would be lost without this.
    if (!current.empty()) lines.push_back(std::move(current));
    return lines;
}

// A decimal unsigned 64-bit number and nothing else; false otherwise.
bool TextsParseId(const std::string& text, uint64_t& out) {
    // The largest 64-bit value, 18446744073709551615, has 20 digits, so a longer text is refused
    // early.
    if (text.empty() || text.size() > 20) return false;
    uint64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        const uint64_t digit = static_cast<uint64_t>(c - '0');
        // Tested before multiplying, as the product itself could wrap. After 1844674407370955161 a
        // final digit 5 still fits, while for a 6 the limit drops to 1844674407370955160 and the
        // number is refused.
        if (value > (UINT64_MAX - digit) / 10) return false;
        value = value * 10 + digit;
    }
    out = value;
    return true;
}

}  // namespace

// Copies from the last digit backwards, puts a comma after each third one and then reverses the
// result: "1234567" becomes "765,432,1" and then "1,234,567". It expects digits only, since every
// character counts towards a group.
std::string FormatThousands(const std::string& digits) {
    if (digits.size() <= 3) return digits;
    std::string out;
    out.reserve(digits.size() + (digits.size() - 1) / 3);
    size_t copied = 0;
    for (size_t i = digits.size(); i-- > 0;) {
        out.push_back(digits[i]);
        // The test for i > 0 keeps a comma from ending up in front of the first digit, as in
        // "123456".
        if (++copied % 3 == 0 && i > 0) out.push_back(',');
    }
    return std::string(out.rbegin(), out.rend());
}

float ZRScript::GetMapPointSize() {
    const ZRSettings* settings = g_pEngine != nullptr ? g_pEngine->getSettings() : nullptr;
    return settings != nullptr ? settings->m_setupJson.map.point_size / 2.0f : 0.0f;
}

std::string ZRScript::GetItemExtendAttrs(int32_t first, int32_t second) {
    if (s_pHost == nullptr) return "{}";
    // Makes up a single attribute record from the two numbers so that the host's text builder can
    // word it. No item is involved.
    tagItemAttr attr;
    attr.m_wType = kAttrExtendFirst;
    attr.m_nValue1 = first;
    attr.m_nValue2 = second;
    const std::vector<std::string> lines = TextsSplitLines(s_pHost->ItemAttrText({attr}, true, std::string()));
    if (lines.empty()) return "{}";
    return JsonDumpText(json(lines));
}

std::string ZRScript::GetItemHoleAttrs(const std::string& id, int32_t container) {
    uint64_t guid = 0;
    if (s_pHost == nullptr || !TextsParseId(id, guid)) return "{}";
    const CGameItem* item = FindItemByIdAndContainer(guid, container);
    const tagItemAttr* holes = item != nullptr ? item->FindAttr(kAttrHoles) : nullptr;
    if (holes == nullptr) return "{}";
    json object = json::object();
    // A count of 3 reads entries 0 to 2, and a zero or negative count reads none. Entries with a
    // negative number or without a template are skipped.
    for (int64_t i = 0; i < holes->m_nValue1 && i < kMaxHoles; ++i) {
        const int32_t gem = item->m_data.m_anAux[static_cast<size_t>(i)];
        const tagItemTemplate* tpl = gem >= 0 ? FindItemTemplate(gem) : nullptr;
        if (tpl == nullptr) continue;
        const std::vector<std::string> lines = TextsSplitLines(s_pHost->ItemAttrText(tpl->m_vecAttrs, false, kGemColour));
        // The key keeps the hole's own number, counted from 0: with gems in the first and third
        // holes the object has "hole_0" and "hole_2". Scripts must not expect an unbroken run.
        if (!lines.empty()) object["hole_" + std::to_string(i)] = lines;
    }
    return object.empty() ? std::string("{}") : JsonDumpText(object);
}

std::string ZRScript::GetMoneyName(int32_t index) {
    static const std::string kWrongMoney = "错误货币类型";
    // As an unsigned number -1 becomes 4294967295, so one comparison refuses both negative indexes
    // and those from 11 up.
    if (static_cast<uint32_t>(index) >= static_cast<uint32_t>(kMoneyNameCount)) return kWrongMoney;
    return s_pHost != nullptr ? s_pHost->GetMoneyName(index) : std::string();
}

void ZRScript::AddAvaterEffect(int32_t avatar, int32_t effect, int32_t value) {
    if (avatar != 0 && effect != 0 && s_pHost != nullptr) s_pHost->AddAvatarEffect(avatar, effect, value);
}

std::string ZRScript::FilterStr(const std::string& text) {
    if (text.empty()) return std::string();
    ZRMisc* misc = g_pEngine != nullptr ? g_pEngine->getMisc() : nullptr;
    // When the filter cannot be reached, the text comes back unchanged and not empty.
    return misc != nullptr ? misc->GetFilter().MaskText(text.c_str()) : text;
}

std::string ZRScript::Gbk_2_Utf8(const std::string& text) { return text.empty() ? std::string() : GbkToUtf8(text); }
