#include "DemoScenario.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <map>
#include <sstream>

#include "core/ZRText.h"
#include "messages/CBaseMessage.h"
#include "messages/MsgSession.h"

namespace demopeer {

const char* PhaseName(ScenarioPhase phase) { return phase == ScenarioPhase::Enter ? "enter" : "map-change"; }

bool Scenario::operator==(const Scenario& other) const {
    if (name != other.name) return false;
    for (int i = 0; i < kScenarioPhases; ++i)
        if (phases[i] != other.phases[i]) return false;
    return true;
}

namespace {

// ------------------------------------------------------------------ message rows

// One field of a row: an integer in [min, max], or a text of at most
// kMaxScenarioText bytes (sent as GB18030).
struct FieldSpec {
    const char* name;
    bool text = false;
    int64_t min = 0;
    int64_t max = 0;
};

FieldSpec Int(const char* name, int64_t min, int64_t max) { return FieldSpec{name, false, min, max}; }
FieldSpec U8(const char* name) { return Int(name, 0, 255); }
FieldSpec I16(const char* name) { return Int(name, INT16_MIN, INT16_MAX); }
FieldSpec U16(const char* name) { return Int(name, 0, UINT16_MAX); }
FieldSpec I32(const char* name) { return Int(name, INT32_MIN, INT32_MAX); }
FieldSpec I64(const char* name) { return Int(name, INT64_MIN, INT64_MAX); }
FieldSpec Text(const char* name) { return FieldSpec{name, true, 0, 0}; }

// A step's fields after the checks, read by name with the class's initial value
// as the default.
class Values {
public:
    explicit Values(const ScenarioStep& step) {
        for (const auto& [name, value] : step.fields) m_values[name] = value;
    }
    template <class T>
    void num(const char* name, T& field) const {
        auto it = m_values.find(name);
        if (it != m_values.end()) field = static_cast<T>(std::strtoll(it->second.c_str(), nullptr, 10));
    }
    void text(const char* name, std::string& field) const {
        auto it = m_values.find(name);
        if (it != m_values.end()) field = Utf8ToGbk(it->second);
    }
    std::string raw(const char* name) const {
        auto it = m_values.find(name);
        return it != m_values.end() ? it->second : std::string();
    }

private:
    std::map<std::string, std::string> m_values;
};

// Fills the message class and writes it into `out`; returns what follows
// "peer <id>" on the printed line.
using RowBuild = std::function<std::string(const Values& values, CBaseMessage& out)>;

struct MessageRow {
    int32_t id;
    std::vector<FieldSpec> fields;
    RowBuild build;
};

std::string WriteChangeMap(const Values& v, CBaseMessage& out) {
    CMSG_MS_CHANGEMAP m;
    v.num("dir", m.m_byDir);
    v.num("x", m.m_nX);
    v.num("y", m.m_nY);
    v.num("attr", m.m_nMapValue);
    v.text("map", m.m_strMapName);
    v.text("mapid", m.m_strMapId);
    v.num("value", m.m_byPlayerValue);
    v.num("extra", m.m_nExtraValue);
    m.Write(out);
    return " " + v.raw("map");
}

// The message rows: what a scenario can send. Later demos add theirs here.
const std::vector<MessageRow>& Rows() {
    static const std::vector<MessageRow> rows = {
        // MSG_MS2C_NORMAL_NEWMAP
        {1703011,
         {U8("dir"), I16("x"), I16("y"), I32("attr"), Text("map"), Text("mapid"), U8("value"), I32("extra")},
         WriteChangeMap},
        // MSG_MS2C_NORMAL_LOGON: the local player's cell and look.
        {1703010,
         {U8("dir"), I16("x"), I16("y"), I32("hair"), I32("helmet"), I32("dress"), I32("weapon"), I32("wings"),
          I32("flags"), I32("storage"), I32("bag"), U8("group"), I64("extra")},
         [](const Values& v, CBaseMessage& out) {
             CMSG_MS_LOGON m;
             v.num("dir", m.m_byDir);
             v.num("x", m.m_nX);
             v.num("y", m.m_nY);
             v.num("hair", m.m_feature.m_nValue0);
             v.num("helmet", m.m_feature.m_nValue1);
             v.num("dress", m.m_feature.m_nValue2);
             v.num("weapon", m.m_feature.m_nValue3);
             v.num("wings", m.m_feature.m_nValue6);
             v.num("flags", m.m_nStateFlags);
             v.num("storage", m.m_nStoragePages);
             v.num("bag", m.m_nBagPages);
             v.num("group", m.m_byExtraFlag);
             v.num("extra", m.m_nExtraValue);
             m.Write(out);
             return std::string();
         }},
        // MSG_MS2C_NORMAL_SERVERCONFIG1: every value at the class's initial one.
        {1703250, {},
         [](const Values&, CBaseMessage& out) {
             CMSG_MS_SERVERCONFIG1 m;
             m.Write(out);
             return std::string();
         }},
        // MSG_MS2C_NORMAL_SERVERCONFIG2: ten switches b0..b9, the stall size,
        // the two quiet-mana flags and the last u16.
        {1703251,
         {U8("b0"), U8("b1"), U8("b2"), U8("b3"), U8("b4"), U8("b5"), U8("b6"), U8("b7"), U8("b8"), U8("b9"),
          U16("stall"), U8("b10"), U8("b11"), U16("last")},
         [](const Values& v, CBaseMessage& out) {
             CMSG_MS_SERVERCONFIG2 m;
             v.num("b0", m.m_bySwitch1);
             v.num("b1", m.m_bySwitch2);
             v.num("b2", m.m_bySwitch3);
             v.num("b3", m.m_bySwitch4);
             v.num("b4", m.m_bySwitch5);
             v.num("b5", m.m_bySwitch6);
             v.num("b6", m.m_bySwitch7);
             v.num("b7", m.m_bySwitch8);
             v.num("b8", m.m_bySwitch9);
             v.num("b9", m.m_bySwitch10);
             v.num("stall", m.m_wValue1);
             v.num("b10", m.m_byValue2);
             v.num("b11", m.m_byValue3);
             v.num("last", m.m_wValue4);
             m.Write(out);
             return std::string();
         }},
        // MSG_MS2C_NORMAL_SERVERCONFIG3: speed values A, B, mode M, the valid
        // flag and the run and walk totals.
        {1703252,
         {I32("a"), I32("b"), I32("m"), U8("valid"), I64("run"), I64("walk")},
         [](const Values& v, CBaseMessage& out) {
             CMSG_MS_SERVERCONFIG3 m;
             v.num("a", m.m_nSyncValue1);
             v.num("b", m.m_nSyncValue2);
             v.num("m", m.m_nSyncValue3);
             v.num("valid", m.m_byFlag);
             v.num("run", m.m_nValue4);
             v.num("walk", m.m_nValue5);
             m.Write(out);
             return std::string();
         }},
    };
    return rows;
}

const MessageRow* FindRow(int32_t id) {
    for (const MessageRow& r : Rows())
        if (r.id == id) return &r;
    return nullptr;
}

bool ParseInteger(const std::string& text, int64_t min, int64_t max, int64_t& out) {
    if (text.empty() || text.size() > 20) return false;
    size_t i = text[0] == '-' ? 1 : 0;
    if (i == text.size()) return false;
    for (; i < text.size(); ++i)
        if (text[i] < '0' || text[i] > '9') return false;
    errno = 0;
    const long long v = std::strtoll(text.c_str(), nullptr, 10);
    if (errno != 0 || v < min || v > max) return false;
    out = v;
    return true;
}

bool CheckStep(const ScenarioStep& step, std::string& error) {
    const MessageRow* row = FindRow(step.id);
    if (row == nullptr) {
        error = "unknown message id " + std::to_string(step.id);
        return false;
    }
    if (step.delayMs > kMaxStepDelayMs) {
        error = "delay " + std::to_string(step.delayMs) + " ms above " + std::to_string(kMaxStepDelayMs);
        return false;
    }
    std::vector<std::string> seen;
    for (const auto& field : step.fields) {
        const std::string& name = field.first;
        const std::string& value = field.second;
        if (std::find(seen.begin(), seen.end(), name) != seen.end()) {
            error = "field '" + name + "' given twice";
            return false;
        }
        seen.push_back(name);
        int64_t n = 0;
        if (name == "object") {
            if (!ParseInteger(value, 0, INT64_MAX, n)) {
                error = "bad value for 'object': " + value;
                return false;
            }
            continue;
        }
        auto spec = std::find_if(row->fields.begin(), row->fields.end(),
                                 [&](const FieldSpec& f) { return name == f.name; });
        if (spec == row->fields.end()) {
            error = "unknown field '" + name + "' for " + std::to_string(step.id);
            return false;
        }
        if (spec->text ? value.size() > kMaxScenarioText : !ParseInteger(value, spec->min, spec->max, n)) {
            error = "bad value for '" + name + "' of " + std::to_string(step.id) + ": " + value;
            return false;
        }
    }
    return true;
}

// ------------------------------------------------------------------ text form

bool ValidName(const std::string& name) {
    if (name.empty() || name.size() > 64) return false;
    return std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
    });
}

bool NeedsQuotes(const std::string& value) {
    if (value.empty()) return true;
    return std::any_of(value.begin(), value.end(), [](unsigned char c) {
        return c <= ' ' || c == '"' || c == '\\' || c == '=' || c == '#' || c == 0x7F;
    });
}

std::string Quote(const std::string& value) {
    if (!NeedsQuotes(value)) return value;
    std::string out = "\"";
    for (const char c : value) {
        if (c == '"' || c == '\\') out.push_back('\\');
        out.push_back(c);
    }
    out.push_back('"');
    return out;
}

// Splits a line into tokens; a quoted value ends at its closing quote.
bool Tokens(const std::string& line, std::vector<std::string>& out, std::string& error) {
    size_t i = 0;
    while (i < line.size()) {
        if (line[i] == ' ' || line[i] == '\t' || line[i] == '\r') {
            ++i;
            continue;
        }
        if (line[i] == '#') break;
        std::string token;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') {
            if (line[i] != '"') {
                token.push_back(line[i++]);
                continue;
            }
            ++i;
            bool closed = false;
            while (i < line.size()) {
                char c = line[i++];
                if (c == '"') {
                    closed = true;
                    break;
                }
                if (c == '\\') {
                    if (i >= line.size() || (line[i] != '"' && line[i] != '\\')) {
                        error = "bad escape in a quoted value";
                        return false;
                    }
                    c = line[i++];
                }
                if (c == '\n' || c == '\0') break;
                token.push_back(c);
            }
            if (!closed) {
                error = "unterminated quoted value";
                return false;
            }
        }
        out.push_back(std::move(token));
    }
    return true;
}

}  // namespace

Scenario DemoScenario() {
    Scenario s;
    s.name = "demo";
    auto step = [](int32_t id, std::vector<std::pair<std::string, std::string>> fields) {
        ScenarioStep st;
        st.id = id;
        st.fields = std::move(fields);
        return st;
    };
    // The demo role (id 10001) in look 100 (dress), 200 (hair), 400 (weapon)
    // of the demo world's Config/Equip.xml.
    auto logon = [&](const char* x, const char* y) {
        return step(1703010, {{"object", "10001"}, {"dir", "4"}, {"x", x}, {"y", y}, {"hair", "200"},
                              {"dress", "100"}, {"weapon", "400"}, {"storage", "1"}, {"bag", "0"}, {"group", "1"}});
    };
    auto& enter = s.steps(ScenarioPhase::Enter);
    // A second after 601008: by then the client's game scene has taken the
    // connection over (what comes before goes to the role selection, which
    // drops it).
    enter.push_back(step(1703011, {{"dir", "4"}, {"x", "32"}, {"y", "24"}, {"map", kDemoMap}, {"mapid", kDemoMap}}));
    enter.back().delayMs = 1000;
    enter.push_back(logon("32", "24"));
    enter.push_back(step(1703250, {}));
    enter.push_back(step(1703251, {{"b3", "1"}, {"b6", "1"}, {"stall", "10"}}));
    enter.push_back(step(1703252, {{"a", "0"}, {"b", "0"}, {"m", "0"}, {"valid", "1"}}));
    auto& change = s.steps(ScenarioPhase::MapChange);
    change.push_back(step(1703011, {{"dir", "4"}, {"x", "20"}, {"y", "16"}, {"map", kDemoMap2}, {"mapid", kDemoMap2}}));
    change.push_back(logon("20", "16"));
    return s;
}

std::string WriteScenarios(const std::vector<Scenario>& scenarios) {
    std::ostringstream out;
    out << "# zr-demo-peer scenarios: what the peer sends as the map server.\n"
           "# scenario NAME / phase enter|map-change / DELAY_MS MESSAGE_ID [FIELD=VALUE ...] / end\n";
    for (const Scenario& s : scenarios) {
        out << "\nscenario " << s.name << "\n";
        for (int p = 0; p < kScenarioPhases; ++p) {
            const auto phase = static_cast<ScenarioPhase>(p);
            if (s.steps(phase).empty()) continue;
            out << "phase " << PhaseName(phase) << "\n";
            for (const ScenarioStep& st : s.steps(phase)) {
                out << st.delayMs << " " << st.id;
                for (const auto& [name, value] : st.fields) out << " " << name << "=" << Quote(value);
                out << "\n";
            }
        }
        out << "end\n";
    }
    return out.str();
}

bool ParseScenarios(const std::string& text, std::vector<Scenario>& out, std::string& error) {
    out.clear();
    if (text.size() > kMaxScenarioFileBytes) {
        error = "the file is larger than " + std::to_string(kMaxScenarioFileBytes) + " bytes";
        return false;
    }
    if (text.find('\0') != std::string::npos) {
        error = "the file holds a NUL byte";
        return false;
    }
    Scenario* current = nullptr;
    int phase = -1;
    bool phaseSeen[kScenarioPhases] = {false, false};
    size_t steps = 0;
    size_t lineNo = 0;
    size_t start = 0;
    auto fail = [&](const std::string& what) {
        error = "line " + std::to_string(lineNo) + ": " + what;
        out.clear();
        return false;
    };
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        const std::string line = text.substr(start, end - start);
        start = end + 1;
        ++lineNo;
        std::vector<std::string> tokens;
        std::string tokenError;
        if (!Tokens(line, tokens, tokenError)) return fail(tokenError);
        if (tokens.empty()) {
            if (end == text.size()) break;
            continue;
        }
        const std::string& head = tokens[0];
        if (head == "scenario") {
            if (current != nullptr) return fail("scenario '" + current->name + "' has no 'end'");
            if (tokens.size() != 2 || !ValidName(tokens[1])) return fail("'scenario' needs one name (letters, digits, '_', '-')");
            if (std::any_of(out.begin(), out.end(), [&](const Scenario& s) { return s.name == tokens[1]; }))
                return fail("scenario '" + tokens[1] + "' defined twice");
            if (out.size() >= kMaxScenarios) return fail("more than " + std::to_string(kMaxScenarios) + " scenarios");
            out.push_back(Scenario{});
            current = &out.back();
            current->name = tokens[1];
            phase = -1;
            phaseSeen[0] = phaseSeen[1] = false;
            steps = 0;
        } else if (head == "phase") {
            if (current == nullptr) return fail("'phase' outside a scenario");
            if (tokens.size() != 2) return fail("'phase' needs one name");
            if (tokens[1] == "enter") phase = 0;
            else if (tokens[1] == "map-change") phase = 1;
            else return fail("unknown phase '" + tokens[1] + "' (enter, map-change)");
            if (phaseSeen[phase]) return fail("phase '" + tokens[1] + "' given twice");
            phaseSeen[phase] = true;
        } else if (head == "end") {
            if (current == nullptr) return fail("'end' outside a scenario");
            if (tokens.size() != 1) return fail("'end' takes nothing");
            current = nullptr;
        } else {
            if (current == nullptr) return fail("a step outside a scenario");
            if (phase < 0) return fail("a step before any 'phase'");
            if (tokens.size() < 2) return fail("a step needs a delay and a message id");
            int64_t delay = 0, id = 0;
            if (!ParseInteger(tokens[0], 0, kMaxStepDelayMs, delay))
                return fail("bad delay '" + tokens[0] + "' (0 to " + std::to_string(kMaxStepDelayMs) + " ms)");
            if (!ParseInteger(tokens[1], 1, INT32_MAX, id)) return fail("bad message id '" + tokens[1] + "'");
            if (++steps > kMaxScenarioSteps)
                return fail("more than " + std::to_string(kMaxScenarioSteps) + " steps in scenario '" + current->name + "'");
            ScenarioStep st;
            st.delayMs = static_cast<uint32_t>(delay);
            st.id = static_cast<int32_t>(id);
            for (size_t i = 2; i < tokens.size(); ++i) {
                const size_t eq = tokens[i].find('=');
                if (eq == std::string::npos || eq == 0) return fail("field '" + tokens[i] + "' is not NAME=VALUE");
                st.fields.emplace_back(tokens[i].substr(0, eq), tokens[i].substr(eq + 1));
            }
            std::string stepError;
            if (!CheckStep(st, stepError)) return fail(stepError);
            current->phases[phase].push_back(std::move(st));
        }
        if (end == text.size()) break;
    }
    if (current != nullptr) {
        error = "scenario '" + current->name + "' has no 'end'";
        out.clear();
        return false;
    }
    return true;
}

bool LoadScenarioFile(const std::string& path, std::vector<Scenario>& out, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot read the scenario file " + path;
        return false;
    }
    std::string text;
    char buffer[8192];
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
        text.append(buffer, static_cast<size_t>(in.gcount()));
        if (text.size() > kMaxScenarioFileBytes) {
            error = path + ": the file is larger than " + std::to_string(kMaxScenarioFileBytes) + " bytes";
            return false;
        }
    }
    if (!ParseScenarios(text, out, error)) {
        error = path + ": " + error;
        return false;
    }
    return true;
}

bool SaveScenarioFile(const std::string& path, const std::vector<Scenario>& scenarios, std::string& error) {
    for (const Scenario& s : scenarios) {
        if (!ValidName(s.name)) {
            error = "bad scenario name '" + s.name + "'";
            return false;
        }
        for (const auto& phase : s.phases)
            for (const ScenarioStep& st : phase)
                if (!CheckStep(st, error)) {
                    error = "scenario '" + s.name + "': " + error;
                    return false;
                }
    }
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << WriteScenarios(scenarios);
    file.close();
    if (!file) {
        error = "cannot write the scenario file " + path;
        return false;
    }
    return true;
}

bool BuildStep(const ScenarioStep& step, CBaseMessage& out, std::string& line, std::string& error) {
    if (!CheckStep(step, error)) return false;
    const MessageRow* row = FindRow(step.id);
    const Values values(step);
    out.SetId(step.id);
    uint64_t object = 0;
    values.num("object", object);
    out.SetObjectId(object);
    line = "peer " + std::to_string(step.id) + row->build(values, out);
    return true;
}

std::vector<int32_t> ScenarioRowIds() {
    std::vector<int32_t> ids;
    for (const MessageRow& r : Rows()) ids.push_back(r.id);
    return ids;
}

}  // namespace demopeer
