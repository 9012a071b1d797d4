/*
 * Turns JSON bytes into values for configuration files and server replies, and reports failures by
 * log line or message box. Both parse functions share one helper that converts the library's
 * exceptions into a false return and a message. The reply reader runs the message-box variant
 * first, then checks Code, then Data, so a later check can rely on the earlier ones.
 */
#include "core/ZRJson.h"

#include <cmath>
#include <cstring>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "core/ZRMessageBox.h"
#include "engine/CCLog.h"

namespace {
// Parses [data, data+length) as one JSON value; fills err on a parse error.
bool ParseRange(nlohmann::json& out, const char* data, size_t length, std::string& err) {
    try {
        // Parsing fills a local first, so a throw leaves the caller's value as it was. The last
        // two arguments keep exceptions on and make comments a syntax error.
        nlohmann::json value = nlohmann::json::parse(data, data + length, nullptr, true, false);
        out = std::move(value);
        return true;
    } catch (const nlohmann::json::exception& e) {
        err = e.what();
        return false;
    }
}
}  // namespace

bool ParseJsonLogged(nlohmann::json& out, const std::string& fileName, const char* data, size_t length) {
    if (length == 0 || data == nullptr) {
        if (!fileName.empty())
            cocos2d::log("json文件读取失败：%s！", fileName.c_str());
        else
            cocos2d::log("json解析失败！");
        return false;
    }
    std::string err;
    if (ParseRange(out, data, length, err)) return true;
    cocos2d::log("%s解析失败：%s", fileName.c_str(), err.c_str());
    return false;
}

bool ParseJsonWithMessageBox(nlohmann::json& out, const std::string& fileName, const char* data, size_t length) {
    if (length == 0 || data == nullptr) {
        ZRMessageBox(fileName, "json文件读取失败");
        return false;
    }
    std::string err;
    if (ParseRange(out, data, length, err)) return true;
    ZRMessageBox(err, fmt::format("{}解析失败", fileName));
    return false;
}

bool JsonToInt64(const nlohmann::json& v, int64_t& out) {
    if (v.is_boolean()) out = v.get<bool>() ? 1 : 0;
    else if (v.is_number_unsigned()) out = static_cast<int64_t>(v.get<uint64_t>());
    else if (v.is_number_integer()) out = v.get<int64_t>();
    else if (v.is_number_float()) {
        const double d = v.get<double>();
        // Casting a non-finite or out-of-range double to an integer is undefined, so it is refused
        // first. The upper literal rounds to 2^63 as a double, hence >=; -2^63 itself still fits
        // and passes.
        if (!std::isfinite(d) || d >= 9223372036854775807.0 || d < -9223372036854775807.0) return false;
        out = static_cast<int64_t>(d);
    } else {
        return false;
    }
    return true;
}

bool ParseRestReply(const char* reply, nlohmann::json& outData, std::string* errorText) {
    std::string text = reply ? std::string(reply) : std::string();
    nlohmann::json doc;
    // A null reply has become empty text and fails here like an empty one. Only this stage shows a
    // box; the later failures just fill errorText.
    if (!ParseJsonWithMessageBox(doc, std::string(), text.data(), text.size())) {
        if (errorText) *errorText = "解析请求结果字符串失败";
        return false;
    }
    bool codeOk = false;
    if (doc.is_object()) {
        auto it = doc.find("Code");
        int64_t code = -1;
        if (it != doc.end() && JsonToInt64(*it, code) && code == 0) codeOk = true;
    }
    if (!codeOk) {
        if (errorText) {
            std::string msg;
            if (doc.is_object()) {
                auto it = doc.find("Msg");
                if (it != doc.end() && it->is_string()) msg = it->get<std::string>();
            }
            *errorText = "请求失败：" + msg;
        }
        return false;
    }
    auto it = doc.find("Data");
    if (it == doc.end()) {
        if (errorText) *errorText = "解析接口DATA数据失败";
        return false;
    }
    outData = *it;
    // outData is already overwritten at this point, so it holds the empty value when false is
    // returned. A Data of 0 or "" is not empty in this sense and passes.
    if (outData.is_null() || (outData.is_object() && outData.empty()) || (outData.is_array() && outData.empty())) {
        if (errorText) *errorText = "解析接口DATA数据失败";
        return false;
    }
    return true;
}

std::string JsonDumpText(const nlohmann::json& value) {
    return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}
