#pragma once
// Status definitions ("Config/Status.xml"): for every timed state its flags,
// icon, whether the status bar shows it, and per level a duration and the
// item-style attributes it grants; plus the display name and description.
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "core/ZRService.h"
#include "core/ZRStagedTable.h"
#include "messages/CGameItem.h"

struct StatusLevelConfig {
    int32_t m_nDuration = 0;
    std::vector<tagItemAttr> m_attrs;
};

struct StatusConfig {
    uint16_t m_wId = 0;
    uint8_t m_byOnly = 0;
    bool m_bSaveDb = false;
    bool m_bDeathClear = false;
    std::map<uint16_t, StatusLevelConfig> m_levels;
    bool m_bUiShow = true;
    int32_t m_nIcon = -1;
};

class ZRStatus : public ZRService {
public:
    ZRStatus();
    ~ZRStatus() override;
    // The live service (the latest constructed), or null.
    static ZRStatus* GetInstance();

    void configFileQuery(int mode, std::vector<std::string>& names) override;
    void appWillTerminate() override;

    // Reads m_strConfigName into the maps (ids it defines are replaced, others
    // kept); false when the file is missing, empty or malformed.
    bool LoadStatusConfig();
    // The same read into maps of its own (the game-table loader's thread); the
    // returned step puts them in place.
    StagedTable ReadStatusConfigAside() const;
    // The same from bytes already read (the loader and the fuzz target).
    bool LoadStatusBytes(const char* data, size_t size);
    // The maps a read fills, apart from the service's.
    struct Tables {
        std::map<uint16_t, StatusConfig> configs;
        std::map<uint16_t, std::pair<std::string, std::string>> texts;
    };
    static bool ParseStatusBytes(const char* data, size_t size, Tables& out);
    // Ids the tables define are replaced, others kept.
    void MergeTables(Tables&& tables);
    // The definition of the id's low 16 bits, or null.
    const StatusConfig* FindStatus(int32_t id) const;
    // The display name, or an empty text.
    std::string GetStatusName(uint16_t id) const;
    // The attribute code of an Attr "type" text: a name, a group name with a
    // suffix _n (n >= 1, group code a multiple of 256), else 27009.
    static uint16_t StatusAttrCode(const char* text);

    std::string m_strConfigName;
    std::map<uint16_t, StatusConfig> m_mapConfigs;
    std::map<uint16_t, std::pair<std::string, std::string>> m_mapTexts;  // id -> (name, description)
};
