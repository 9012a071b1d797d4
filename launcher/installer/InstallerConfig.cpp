/*
 * Turns JSON text into the installer's settings and builds the JSON texts that carry its own path.
 * ParseJsonText converts library exceptions into a false result; the getters look a key up through
 * Member and write to their target only on a kind they accept, which is how ReadInstallerConfig
 * keeps its defaults. JSON is held as UTF-8 throughout, so command lines are converted on the way
 * in and out.
 */
#include "installer/InstallerConfig.h"

#include "common/LauncherHelpers.h"

namespace zrl {

bool ParseJsonText(const std::string& text, nlohmann::json& out) {
    if (text.empty()) {
        return false;
    }
    try {
        out = nlohmann::json::parse(text.begin(), text.end(), nullptr, true, false);
    } catch (const nlohmann::json::exception&) {
        return false;
    }
    // By now out is overwritten, so null, {} or [] replaces the caller's value although the result
    // is false; an empty text or a parse error leaves it alone.
    if (out.is_null()) {
        return false;
    }
    if (out.is_object() || out.is_array()) {
        return !out.empty();
    }
    return true;
}

namespace {
const nlohmann::json* Member(const nlohmann::json& value, const std::string& key) {
    if (!value.is_object()) {
        return nullptr;
    }
    const auto it = value.find(key);
    return it == value.end() ? nullptr : &*it;
}
}  // namespace

bool GetJsonString(const nlohmann::json& value, const std::string& key, std::string& target) {
    const nlohmann::json* m = Member(value, key);
    if (m == nullptr || !m->is_string()) {
        return false;
    }
    target = m->get<std::string>();
    return true;
}

bool GetJsonInt(const nlohmann::json& value, const std::string& key, int32_t& target) {
    const nlohmann::json* m = Member(value, key);
    if (m == nullptr) {
        return false;
    }
    if (m->is_number_unsigned()) {
        // Keeps the low 32 bits, so a CRC above 2^31-1 keeps its bit pattern.
        target = static_cast<int32_t>(static_cast<uint32_t>(m->get<uint64_t>()));
    } else if (m->is_number_integer()) {
        target = static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(m->get<int64_t>())));
    } else if (m->is_number_float()) {
        // The negated test also refuses NaN, for which both comparisons are false. The step
        // through int64_t keeps negatives defined: -7.9 becomes -7.
        const double d = m->get<double>();
        // Truncation toward zero; values outside the range cannot be a CRC.
        if (!(d > -2147483649.0 && d < 4294967296.0)) {
            return false;
        }
        target = static_cast<int32_t>(static_cast<uint32_t>(static_cast<int64_t>(d)));
    } else if (m->is_boolean()) {
        target = m->get<bool>() ? 1 : 0;
    } else {
        return false;
    }
    return true;
}

bool GetJsonBool(const nlohmann::json& value, const std::string& key, bool& target) {
    const nlohmann::json* m = Member(value, key);
    if (m == nullptr || !m->is_boolean()) {
        return false;
    }
    target = m->get<bool>();
    return true;
}

// Any kind is accepted, null included, so the caller must check what it received.
bool GetJsonObject(const nlohmann::json& value, const std::string& key, nlohmann::json& target) {
    const nlohmann::json* m = Member(value, key);
    if (m == nullptr) {
        return false;
    }
    target = *m;
    return true;
}

InstallerConfig ReadInstallerConfig(const nlohmann::json& root) {
    InstallerConfig c;
    GetJsonString(root, "run", c.run);
    int32_t crc = 0;
    GetJsonInt(root, "crc", crc);
    // A crc of 3735928559 arrives here as -559038737, and the cast restores it. A missing or
    // unusable value leaves 0.
    c.crc = static_cast<uint32_t>(crc);
    GetJsonString(root, "subdir", c.subdir);
    GetJsonBool(root, "chgdir", c.chgdir);
    GetJsonObject(root, "checks", c.checks);
    return c;
}

void ParseInstallerCommandLine(const std::u16string& commandLine, std::string& commandText,
                               std::string& installSource) {
    commandText.clear();
    installSource.clear();
    // The empty test must come first, as front() and back() need a character. A single space after
    // the closing brace is enough for the line to be ignored.
    if (commandLine.empty() || commandLine.front() != u'{' || commandLine.back() != u'}') {
        return;
    }
    const std::string utf8 = Utf16ToUtf8(commandLine);
    nlohmann::json value;
    if (!ParseJsonText(utf8, value)) {
        return;
    }
    // Valid JSON without install_src still fills commandText; only the source stays empty.
    std::string src;
    GetJsonString(value, "install_src", src);
    commandText = Utf8ToAcp(utf8);
    installSource = Utf8ToAcp(src);
}

std::string MakeInstallerCommandLine(const std::string& ownExePath) {
    nlohmann::json j = nlohmann::json::object();
    j["install_src"] = AcpToUtf8(ownExePath);
    // The replace handler writes U+FFFD for invalid UTF-8, where the default handler would throw.
    return Utf8ToAcp(j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

std::string MakeInstallInfoText(const std::string& installerPath) {
    nlohmann::json j = nlohmann::json::object();
    j["install"] = AcpToUtf8(installerPath);
    return j.dump(4, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace zrl
