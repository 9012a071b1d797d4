#pragma once
// JSON from configuration bytes and server-list replies, with the client's own
// failure messages (log or message box).
#include <cstddef>
#include <string>

#include <nlohmann/json_fwd.hpp>

bool ParseJsonLogged(nlohmann::json& out, const std::string& fileName, const char* data, size_t length);
bool ParseJsonWithMessageBox(nlohmann::json& out, const std::string& fileName, const char* data, size_t length);
// Envelope {"Code":0,"Msg":"...","Data":...}; true with a non-empty Data.
bool ParseRestReply(const char* reply, nlohmann::json& outData, std::string* errorText);
// The compact dump the services hand to scripts: never throws; bytes that are
// not valid UTF-8 become U+FFFD.
std::string JsonDumpText(const nlohmann::json& value);
