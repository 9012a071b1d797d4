// The skill-name, status and title tables come from the resource root or the
// resource server: any bytes are read or refused without a crash or a leak.
// The input is split at NUL bytes into "Config/SkillsName.json",
// "Config/Status.xml", "Config/Title.xml" and "Config/TitleOther.xml", written
// into a folder of the fuzzer's own that serves as the resource root, and
// each table is loaded twice through its service's own loader. What is read
// must be consistent: every record keyed by its own id, package names lower
// case, a failed load leaving the earlier table as it was.
#include <stdlib.h>
#include <unistd.h>

#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/CCFileUtils.h"
#include "engine/CCMessageBox.h"
#include "logic/ZRSkill.h"
#include "logic/ZRStatus.h"
#include "logic/ZRTitle.h"

namespace {

struct TablesRoot {
    std::filesystem::path dir;
    TablesRoot() {
        // A new folder of this process's own, its name always of one length (the
        // paths the code under test reads then differ in no size between runs).
        std::string name = (std::filesystem::temp_directory_path() / "zr-fuzz-tables-XXXXXX").string();
        if (::mkdtemp(name.data()) == nullptr) std::abort();
        dir = name;
        std::filesystem::create_directories(dir / "Config");
        cocos2d::FileUtils::getInstance()->setDefaultResourceRootPath(dir.string() + "/");
        cocos2d::setMessageBoxRecorder([](const std::string&, const std::string&) {});
    }
    ~TablesRoot() {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    void Write(const char* name, const uint8_t* data, size_t size) const {
        std::ofstream(dir / "Config" / name, std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
};

bool LowerCase(const std::string& text) {
    for (unsigned char c : text)
        if (std::isupper(c)) return false;
    return true;
}

void CheckStatus(const ZRStatus& status) {
    for (const auto& [id, config] : status.m_mapConfigs) {
        if (config.m_wId != id) std::abort();
        if (status.FindStatus(id) != &config) std::abort();
    }
}

void CheckTitles(ZRTitle& titles) {
    for (auto& [id, config] : titles.m_mapTitles) {
        if (config.m_nId != id || titles.FindTitle(id) != &config) std::abort();
        if (!LowerCase(config.m_strShowPkg) || !LowerCase(config.m_strIconPkg) || !LowerCase(config.m_strLargeIconPkg))
            std::abort();
        if (config.m_dwAnimTime != 0 || config.m_nAnimFrame != 0) std::abort();
    }
}

void CheckSkillNames(const ZRSkill& skills) {
    for (const auto& [name, levels] : skills.m_mapSkillNames) {
        if (levels.empty()) continue;
        // The listed level itself, and some level above and below every one.
        for (const auto& [level, shown] : levels)
            if (skills.GetSkillName(name, level) != shown) std::abort();
        (void)skills.GetSkillName(name, INT32_MIN);
        (void)skills.GetSkillName(name, INT32_MAX);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static TablesRoot root;
    static const char* const kNames[] = {"SkillsName.json", "Status.xml", "Title.xml", "TitleOther.xml"};
    size_t start = 0;
    for (const char* name : kNames) {
        const void* nul = start < size ? std::memchr(data + start, 0, size - start) : nullptr;
        const size_t end = nul != nullptr ? static_cast<size_t>(static_cast<const uint8_t*>(nul) - data) : size;
        root.Write(name, data + start, end - start);
        start = end < size ? end + 1 : size;
    }

    ZRSkill skills;
    const bool namesRead = skills.LoadSkillNames();
    const auto names = skills.m_mapSkillNames;
    if (skills.LoadSkillNames() != namesRead) std::abort();
    if (skills.m_mapSkillNames != names) std::abort();
    CheckSkillNames(skills);

    ZRStatus status;
    const bool statusRead = status.LoadStatusConfig();
    if (!statusRead && !status.m_mapConfigs.empty()) std::abort();
    CheckStatus(status);
    const size_t statusCount = status.m_mapConfigs.size();
    // A second read replaces what it defines and keeps the rest.
    if (status.LoadStatusConfig() != statusRead || status.m_mapConfigs.size() != statusCount) std::abort();
    CheckStatus(status);
    status.appWillTerminate();
    if (!status.m_mapConfigs.empty() || !status.m_mapTexts.empty()) std::abort();

    ZRTitle titles;
    const bool titlesRead = titles.LoadTitleConfig();
    if (!titlesRead && !titles.m_mapTitles.empty()) std::abort();
    CheckTitles(titles);
    if (titles.LoadTitleConfig() != titlesRead) std::abort();
    CheckTitles(titles);
    return 0;
}
