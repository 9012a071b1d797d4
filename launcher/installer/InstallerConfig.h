#pragma once
// The installer's configuration resource, its JSON command line and the
// install-information file it leaves beside the launcher.

#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

namespace zrl {

inline constexpr uint32_t kConfigResourceId = 132;
inline constexpr const char* kConfigResourceType = "Config";

// Parses a UTF-8 JSON text (no comments). False for an empty text, a parse
// error, null, an empty object or an empty array.
bool ParseJsonText(const std::string& text, nlohmann::json& out);

// Typed getters: false, target unchanged, when value is not an object, has
// no such key, or holds a kind the getter does not accept.
bool GetJsonString(const nlohmann::json& value, const std::string& key, std::string& target);
bool GetJsonInt(const nlohmann::json& value, const std::string& key, int32_t& target);
bool GetJsonBool(const nlohmann::json& value, const std::string& key, bool& target);
bool GetJsonObject(const nlohmann::json& value, const std::string& key, nlohmann::json& target);

// The installer's configuration with its defaults.
struct InstallerConfig {
    std::string run;     // UTF-8
    uint32_t crc = 0;
    std::string subdir;  // UTF-8
    bool chgdir = false;
    nlohmann::json checks;  // null when absent
};
InstallerConfig ReadInstallerConfig(const nlohmann::json& root);

// The command line (the part after the program name): considered only when it
// begins with '{' and ends with '}'. commandText is the whole line (ANSI),
// installSource the `install_src` member (ANSI); both empty otherwise.
void ParseInstallerCommandLine(const std::u16string& commandLine, std::string& commandText,
                               std::string& installSource);

// {"install_src":"<path>"} written compactly, in ANSI.
std::string MakeInstallerCommandLine(const std::string& ownExePath);

// {"install": "<path>"} with an indent of 4, no trailing line break.
std::string MakeInstallInfoText(const std::string& installerPath);

}  // namespace zrl
