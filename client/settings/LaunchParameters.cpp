/*
 * Takes the resource server's host, port and password from the launcher's JSON text.
 */
#include "settings/LaunchParameters.h"

#include <nlohmann/json.hpp>

bool LaunchParameters::ReadCloudServer(std::string& password) {
    if (launchJson.empty()) return false;
    // With exceptions turned off, malformed text gives a discarded value, which the next line
    // rejects.
    const nlohmann::json doc = nlohmann::json::parse(launchJson, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) return false;
    auto ip = doc.find("__cd_ip");
    if (ip == doc.end() || !ip->is_string()) return false;
    // Stored before the empty check, so an empty "__cd_ip" clears the held host.
    __cd_ip = ip->get<std::string>();
    if (__cd_ip.empty()) return false;
    auto port = doc.find("__cd_port");
    if (port != doc.end() && port->is_number_integer()) {
        const int64_t value = port->get<int64_t>();
        // A port outside 0..65535 is no port: the value already held stays.
        if (value >= 0 && value <= 65535) __cd_port = static_cast<int32_t>(value);
    }
    auto pwd = doc.find("__cd_pwd");
    if (pwd != doc.end() && pwd->is_string()) password = pwd->get<std::string>();
    return true;
}
