/*
 * Converts HangUpSettings to compact JSON and back. FromJson gives up on text that is not a JSON
 * object, then judges each member separately, so a malformed one keeps its old value without
 * stopping those after it. Arrays and lists are checked to the end before the field is written, so
 * none is left half updated.
 */
#include "settings/HangUpSettings.h"

#include <nlohmann/json.hpp>

#include "core/ZRJson.h"

namespace {

// Replaces the list only when the member is an array of texts.
void ReadTextList(const nlohmann::json& doc, const char* member, std::vector<std::string>& out) {
    auto it = doc.find(member);
    if (it == doc.end() || !it->is_array()) return;
    // Collected aside and moved over only after the last element passes: ["a",1] leaves the old
    // list whole. An empty array passes and clears the list.
    std::vector<std::string> list;
    list.reserve(it->size());
    for (const nlohmann::json& e : *it) {
        if (!e.is_string()) return;
        list.push_back(e.get<std::string>());
    }
    out = std::move(list);
}

void ReadSkill(const nlohmann::json& doc, const char* member, int32_t& out) {
    auto it = doc.find(member);
    if (it == doc.end() || !it->is_number()) return;
    if (it->is_number_float()) {
        double d = it->get<double>();
        // A fraction or an out-of-range number cannot be a skill id: keep the old value.
        if (!(d >= INT32_MIN && d <= INT32_MAX)) return;
        out = static_cast<int32_t>(d);
    } else if (it->is_number_unsigned()) {
        // The range is tested in the stored type before narrowing, so 3000000000 keeps the old
        // value and does not wrap. The parser stores non-negative integers as unsigned, so -1
        // reaches the signed branch below.
        uint64_t v = it->get<uint64_t>();
        if (v > static_cast<uint64_t>(INT32_MAX)) return;
        out = static_cast<int32_t>(v);
    } else {
        int64_t v = it->get<int64_t>();
        if (v < INT32_MIN || v > INT32_MAX) return;
        out = static_cast<int32_t>(v);
    }
}

uint8_t LowByte(const nlohmann::json& e) {
    if (e.is_boolean()) return e.get<bool>() ? 1 : 0;
    if (e.is_number_unsigned()) return static_cast<uint8_t>(e.get<uint64_t>() & 0xFFu);
    // Going through uint64_t makes the wrap well defined for negatives: -1 becomes 255.
    if (e.is_number_integer()) return static_cast<uint8_t>(static_cast<uint64_t>(e.get<int64_t>()) & 0xFFu);
    // Floating point: whole part, then its low 8 bits; out-of-range values give 0.
    double d = e.get<double>();
    // Converting a double beyond the int64_t range is undefined, so the limits sit just inside
    // about 9.22e18.
    if (!(d > -9.2e18 && d < 9.2e18)) return 0;
    return static_cast<uint8_t>(static_cast<uint64_t>(static_cast<int64_t>(d)) & 0xFFu);
}

}  // namespace

std::string HangUpSettings::ToJson() const {
    // The object keeps its members sorted by name, so the order of the assignments below does not
    // affect the text.
    nlohmann::json j = nlohmann::json::object();
    nlohmann::json c = nlohmann::json::array();
    for (uint8_t v : cbx) c.push_back(static_cast<unsigned>(v));
    j["cbx"] = std::move(c);
    j["swt"] = nlohmann::json(std::vector<bool>(swt.begin(), swt.end()));
    j["monster"] = monster;
    j["player"] = player;
    j["skill_0"] = skill_0;
    j["skill_1"] = skill_1;
    j["tips_actor"] = tips_actor;
    j["tips_item"] = tips_item;
    // dump() throws on strings that are not valid UTF-8, so the names held in the lists must be
    // UTF-8.
    return j.dump();
}

void HangUpSettings::FromJson(const std::string& text) {
    nlohmann::json doc;
    if (!ParseJsonLogged(doc, std::string(), text.data(), text.size())) return;
    if (!doc.is_object()) return;

    auto cbxIt = doc.find("cbx");
    // At least seven elements are needed and extras are ignored; a shorter array leaves all boxes
    // alone.
    if (cbxIt != doc.end() && cbxIt->is_array() && cbxIt->size() >= cbx.size()) {
        bool ok = true;
        for (size_t i = 0; i < cbx.size(); ++i) {
            const nlohmann::json& e = (*cbxIt)[i];
            if (!e.is_number() && !e.is_boolean()) ok = false;
        }
        if (ok) {
            for (size_t i = 0; i < cbx.size(); ++i) cbx[i] = LowByte((*cbxIt)[i]);
        }
    }
    auto swtIt = doc.find("swt");
    if (swtIt != doc.end() && swtIt->is_array() && swtIt->size() >= swt.size()) {
        bool ok = true;
        for (size_t i = 0; i < swt.size(); ++i) {
            // Stricter than the check boxes: numbers are refused here, so an array of 0 and 1
            // changes no switch.
            if (!(*swtIt)[i].is_boolean()) ok = false;
        }
        if (ok) {
            for (size_t i = 0; i < swt.size(); ++i) swt[i] = (*swtIt)[i].get<bool>();
        }
    }
    ReadTextList(doc, "monster", monster);
    ReadTextList(doc, "player", player);
    ReadSkill(doc, "skill_0", skill_0);
    ReadSkill(doc, "skill_1", skill_1);
    ReadTextList(doc, "tips_actor", tips_actor);
    ReadTextList(doc, "tips_item", tips_item);
}
