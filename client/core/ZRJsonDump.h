#pragma once
// The compact JSON dump every service hands to scripts: never throws; bytes
// that are not valid UTF-8 become U+FFFD. Include only where JSON is built.
#include <string>

#include <nlohmann/json.hpp>

inline std::string JsonDumpText(const nlohmann::json& value) {
    return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}
