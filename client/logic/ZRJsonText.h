#pragma once
// The JSON setter of server texts that the trade, mail, team and guild
// services share (the guild's JsonSetGbkText is this one): the GB18030 text
// converted to UTF-8, the empty string when the result is not valid UTF-8. A
// JSON type error (the target is no object) shows the box titled "提示" and
// leaves the value unset. Include only where JSON is built.
#include <string>

#include <nlohmann/json.hpp>

#include "core/ZRJson.h"  // JsonDumpText

void JsonSetText(nlohmann::json& object, const std::string& key, const std::string& gbkText);
inline void JsonSetGbkText(nlohmann::json& object, const std::string& key, const std::string& gbkText) {
    JsonSetText(object, key, gbkText);
}
