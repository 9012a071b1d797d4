#pragma once
// Display names of skills from "Config/StringTable.xml": skill name -> name shown.
#include <string>
#include <unordered_map>
#include <vector>

#include "core/ZRService.h"

struct SkillNameEntry {
    std::string name;
    std::string showname;
};

class ZRStringTable : public ZRService {
public:
    ZRStringTable() = default;
    ~ZRStringTable() override = default;

    // Loads the file (adding to and overwriting the table), then the default slot;
    // the loading result does not change the return value.
    bool configFileLoad(int mode, std::vector<std::string>& names) override;

    // Adds the "skill" groups of the XML text; false when it does not parse.
    bool LoadSkillNames(const char* data, size_t length);

    const std::unordered_map<std::string, SkillNameEntry>& GetTable() const { return m_table; }

    static const char* const kFileName;  // "Config/StringTable.xml"

private:
    std::unordered_map<std::string, SkillNameEntry> m_table;
};
