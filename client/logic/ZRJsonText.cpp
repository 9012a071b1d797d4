/*
 * Stores server text in a JSON object as checked UTF-8, since nlohmann's default dump throws on
 * invalid bytes.
 */
#include "logic/ZRJsonText.h"

#include <fmt/format.h>

#include "core/ZRMessageBox.h"
#include "core/ZRRoleText.h"
#include "core/ZRText.h"

void JsonSetText(nlohmann::json& object, const std::string& key, const std::string& gbkText) {
    std::string text = GbkToUtf8(gbkText);
    if (CheckUtf8Text(text) == 0) text.clear();
    try {
        // A null value turns into an object here; an array, string or number throws.
        object[key] = std::move(text);
    } catch (const nlohmann::json::type_error& error) {
        ZRMessageBox(fmt::format("json取值失败（类型不匹配）：{}\n{}", key, error.what()), "提示");
    }
}
