// The scripts' merchant records: one JSON file per role in the writable folder.
#include <filesystem>
#include <system_error>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "core/ZRFile.h"
#include "core/ZRJson.h"
#include "core/ZRLog.h"
#include "engine/CCFileUtils.h"
#include "logic/ZRPlayer.h"

std::string (*ZRPlayer::s_merchantFileKey)() = nullptr;

namespace {

// The key names a file of the writable folder: a plain name only.
bool IsPlainMerchantName(const std::string& name) {
    if (name.empty() || name.front() == '.') return false;
    for (char c : name)
        if (c == '/' || c == '\\' || c == '\0' || c == ':') return false;
    return true;
}

std::string MerchantFolder() { return cocos2d::FileUtils::getInstance()->getWritablePath(); }

// Written beside the target and renamed over it, so a failed write never
// leaves half a file.
bool WriteMerchantFileAtomically(const std::string& path, const std::string& text) {
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    const std::string temp = path + ".tmp";
    if (!cocos2d::FileUtils::getInstance()->writeStringToFile(text, temp)) {
        ZRLOG("SCRIPT", "文件打开（创建）失败：%s", path.c_str());
        return false;
    }
    std::filesystem::rename(temp, path, ec);
    if (ec) {
        std::filesystem::remove(temp, ec);
        ZRLOG("SCRIPT", "文件打开（创建）失败：%s", path.c_str());
        return false;
    }
    return true;
}

}  // namespace

std::string ZRPlayer::BuildMerchantFileText(const std::vector<std::string>& entries) {
    std::string text = "[\n";
    for (const std::string& e : entries) text += fmt::format("    {},\n", e);
    if (!entries.empty()) text.resize(text.size() - 2);
    text += "\n]";
    return text;
}

int32_t ZRPlayer::AddMerchantBackendData(const std::string& text) {
    if (!text.empty()) {
        // One entry that is not JSON would make every later load drop them all.
        if (nlohmann::json::accept(text))
            m_vecMerchantEntries.push_back(text);
        else
            ZRLOG("SCRIPT", "商人后台数据不是合法的JSON，已忽略：%s", text.c_str());
    }
    return static_cast<int32_t>(m_vecMerchantEntries.size());
}

std::string ZRPlayer::GetMerchantBackendData(int32_t index) const {
    if (index < 0 || index >= static_cast<int32_t>(m_vecMerchantEntries.size())) return std::string();
    return m_vecMerchantEntries[static_cast<size_t>(index)];
}

void ZRPlayer::SaveMerchantBackendData() {
    if (m_vecMerchantEntries.empty() || m_strMerchantFile.empty()) return;
    WriteMerchantFileAtomically(MerchantFolder() + m_strMerchantFile, BuildMerchantFileText(m_vecMerchantEntries));
}

int32_t ZRPlayer::LoadMerchantBackendData() {
    const std::string key = s_merchantFileKey != nullptr ? s_merchantFileKey() : std::string();
    const std::string name = fmt::format("{}_merchant.json", key);
    if (!m_vecMerchantEntries.empty() && name != m_strMerchantFile) SaveMerchantBackendData();
    bool ok = IsPlainMerchantName(key);
    // A key that is no plain name never names the file a later save writes.
    m_strMerchantFile = ok ? name : std::string();
    m_vecMerchantEntries.clear();
    if (!ok) {
        ZRLOG("SCRIPT", "商人后台数据读取失败");
        return 0;
    }
    const std::vector<uint8_t> bytes = ZRFile::LoadZrc(MerchantFolder() + name, true);
    return ReadMerchantBackendData(name, reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

int32_t ZRPlayer::ReadMerchantBackendData(const std::string& name, const char* data, size_t size) {
    m_vecMerchantEntries.clear();
    nlohmann::json document;
    if (!ParseJsonLogged(document, name, data, size)) {
        ZRLOG("SCRIPT", "商人后台数据读取失败");
        return 0;
    }
    if (document.is_null()) return 0;
    if (document.is_array() || document.is_object()) {
        for (const auto& element : document) m_vecMerchantEntries.push_back(element.dump());
    } else {
        m_vecMerchantEntries.push_back(document.dump());
    }
    return static_cast<int32_t>(m_vecMerchantEntries.size());
}
