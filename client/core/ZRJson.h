#pragma once
// JSON from configuration bytes and server-list replies, with the client's own
// failure messages (log or message box).
#include <cstddef>
#include <cstdint>
#include <string>

#include <nlohmann/json_fwd.hpp>

bool ParseJsonLogged(nlohmann::json& out, const std::string& fileName, const char* data, size_t length);
bool ParseJsonWithMessageBox(nlohmann::json& out, const std::string& fileName, const char* data, size_t length);
// A JSON value read as an integer the way the library's integer read does: any
// number or boolean, fractions cut toward zero; false for other types and for
// values outside the 64-bit range.
bool JsonToInt64(const nlohmann::json& v, int64_t& out);
// Envelope {"Code":0,"Msg":"...","Data":...}; true with a non-empty Data.
bool ParseRestReply(const char* reply, nlohmann::json& outData, std::string* errorText);
// The compact dump handed to scripts: never throws; bytes that are not valid
// UTF-8 become U+FFFD.
std::string JsonDumpText(const nlohmann::json& value);
