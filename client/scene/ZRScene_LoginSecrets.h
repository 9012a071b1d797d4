#pragma once
// What the login scene's files share inside the scene library: masking of
// secrets in documents before they are logged, and the verification-code
// request the gateway's security check asks for.
#include <cstddef>
#include <string>

#include <nlohmann/json_fwd.hpp>

// Documents from servers, the launcher and the account platforms nest no deeper
// than this; deeper ones are refused before they are parsed, as the masking and
// printing of a document recurse once per level.
constexpr size_t kMaxLoginJsonDepth = 100;
// False when the arrays and objects of the text (outside its strings) nest deeper
// than maxDepth; one pass, whatever the text is.
bool JsonNestingWithin(const std::string& text, size_t maxDepth);

// Replaces the values of password members (Password, EPassword, OldEPassword,
// NewEPassword, any case) and of "__cd_pwd" at any depth with "***"; with
// `third`, also every string value inside the top-level member "Third".
void MaskSecretValues(nlohmann::json& doc, bool third);
// "api_send_vcode" with SendType 2 for the phone of the gateway's security check.
void SendSecurityCodeRequest(const std::string& phone);
