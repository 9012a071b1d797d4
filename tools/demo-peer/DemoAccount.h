// The demo account shared by zr-demo-peer (which checks it) and zr-demo-root
// (which remembers it for the login panel). The password is a setting: the
// environment variable ZR_DEMO_PASSWORD replaces the built-in default. Neither
// program prints it.
#pragma once

#include <cstdlib>
#include <string>

namespace demoaccount {

inline constexpr const char* kAccount = "demo";
inline constexpr const char* kDefaultPassword = "demo-2024";
inline constexpr const char* kPasswordVariable = "ZR_DEMO_PASSWORD";
// The id of the account's one role (its per-role files are named by it).
inline constexpr int kRoleId = 10001;

inline std::string Password() {
    const char* value = std::getenv(kPasswordVariable);
    return value != nullptr && *value != '\0' ? std::string(value) : std::string(kDefaultPassword);
}

}  // namespace demoaccount
