#pragma once
// Camps: the camp table of "Config/Camp.xml" (id → name, description and
// colour), which the actor labels use to show a camp name in its colour.
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

#include "core/ZRService.h"
#include "core/ZRStagedTable.h"

struct CampRecord {
    int32_t id = 0;
    std::string name;  // GBK
    std::string desc;  // GBK
    int32_t color = 0;  // the low byte is a palette index
};

class ZRCamp : public ZRService {
public:
    ZRCamp();
    ~ZRCamp() override;

    void configFileQuery(int mode, std::vector<std::string>& names) override;

    // Reads the file into the table (start reported, end reported only after
    // success). False, the table kept, for a missing, empty or bad file.
    bool LoadCamp();
    // Merges one document into the table: every child element of the root,
    // of any name, in document order, a later id replacing an earlier one.
    bool ParseCamp(const char* text, size_t size);
    // The file read into a table of its own (the game-table loader's thread);
    // the returned step merges it into this one.
    StagedTable ReadCampAside() const;
    static bool ParseCampInto(const char* text, size_t size, std::map<int32_t, CampRecord>& camps);
    // The record of a camp id; null when absent.
    const CampRecord* FindCamp(int32_t id) const;

    std::string m_strConfigName;
    std::map<int32_t, CampRecord> m_mapCamps;
};
