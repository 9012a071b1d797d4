#pragma once
// What the login scene's files share inside the scene library: masking of
// secrets in documents before they are logged, and the verification-code
// request the gateway's security check asks for.
#include <string>

#include <nlohmann/json_fwd.hpp>

// Replaces the values of password members (Password, EPassword, OldEPassword,
// NewEPassword, any case) and of "__cd_pwd" at any depth with "***"; with
// `third`, also every string value inside the top-level member "Third".
void MaskSecretValues(nlohmann::json& doc, bool third);
// "api_send_vcode" with SendType 2 for the phone of the gateway's security check.
void SendSecurityCodeRequest(const std::string& phone);
