/*
 * Loads status definitions from an XML file and answers lookups by 16-bit id, with the settings in
 * one map and the name and description in another. Parsing fills a separate Tables object that is
 * merged into the maps afterwards, so a file can be read ahead and take effect later through
 * Install. Merging replaces rows with the same id and keeps the rest.
 */
#include "logic/ZRStatus.h"

#include <tinyxml2.h>

#include <memory>

#include "core/ZRFile.h"
#include "core/ZRFileLoadNotify.h"
#include "messages/ItemNameTables.h"

namespace {
ZRStatus* g_statusService = nullptr;
}  // namespace

// The first instance becomes the one GetInstance returns; a later one does not replace it, nor
// does it take over when the first is destroyed. GetInstance then gives null.
ZRStatus::ZRStatus() : ZRService(nullptr), m_strConfigName("Config/Status.xml") {
    if (g_statusService == nullptr) g_statusService = this;
}

ZRStatus::~ZRStatus() {
    if (g_statusService == this) g_statusService = nullptr;
}

ZRStatus* ZRStatus::GetInstance() { return g_statusService; }

void ZRStatus::configFileQuery(int mode, std::vector<std::string>& names) {
    names.push_back(m_strConfigName);
    ZRService::configFileQuery(mode, names);
}

// Pointers handed out by FindStatus are invalid after this, as the map that holds the rows is
// emptied.
void ZRStatus::appWillTerminate() {
    ZRService::appWillTerminate();
    m_mapConfigs.clear();
    m_mapTexts.clear();
}

uint16_t ZRStatus::StatusAttrCode(const char* text) {
    // The suffixed lookup bounds the group name (127 bytes) itself, so a longer
    // text simply names no attribute.
    return uint16_t(GetEiatCodeWithSuffix(text != nullptr ? text : ""));
}

namespace {
// An integer attribute; 0 when absent or not an integer.
int32_t StatusIntAttr(const tinyxml2::XMLElement* e, const char* name) {
    int value = 0;
    if (e->QueryIntAttribute(name, &value) != tinyxml2::XML_SUCCESS) return 0;
    return value;
}
}  // namespace

// Reads and installs in one step, for callers that need no delay.
bool ZRStatus::LoadStatusConfig() { return ReadStatusConfigAside().Install(); }

// Changes no table itself, hence const; the write waits in the returned function. Progress 1.0 is
// reported only after a successful parse, and an empty file yields an empty result.
StagedTable ZRStatus::ReadStatusConfigAside() const {
    NotifySceneFileLoad(m_strConfigName, 0.0f);
    const cocos2d::Data data = ZRFile::LoadZrcData(m_strConfigName, true);
    if (data.isNull() || data.getSize() <= 0) return {};
    // A malformed file keeps what the rows before the fault defined, as a read in place did.
    auto tables = std::make_shared<Tables>();
    const bool ok = ParseStatusBytes(reinterpret_cast<const char*>(data.getBytes()), size_t(data.getSize()), *tables);
    if (ok) NotifySceneFileLoad(m_strConfigName, 1.0f);
    ZRStatus* self = const_cast<ZRStatus*>(this);
    // The function shares ownership of the parsed tables, which must outlast this call, but holds
    // a bare pointer to the service, which must still exist at install time. Run it once: merging
    // moves the rows out.
    return {ok, [self, tables] { self->MergeTables(std::move(*tables)); }};
}

bool ZRStatus::LoadStatusBytes(const char* data, size_t size) {
    Tables tables;
    const bool ok = ParseStatusBytes(data, size, tables);
    MergeTables(std::move(tables));
    return ok;
}

// For an id already present the incoming row wins.
void ZRStatus::MergeTables(Tables&& tables) {
    for (auto& [id, config] : tables.configs) m_mapConfigs[id] = std::move(config);
    for (auto& [id, text] : tables.texts) m_mapTexts[id] = std::move(text);
}

bool ZRStatus::ParseStatusBytes(const char* data, size_t size, Tables& out) {
    if (data == nullptr || size == 0) return false;
    tinyxml2::XMLDocument doc(true, tinyxml2::PRESERVE_WHITESPACE);
    // The whole document is parsed before a row is read, so malformed XML returns with out
    // untouched.
    if (doc.Parse(data, size) != tinyxml2::XML_SUCCESS) return false;
    const tinyxml2::XMLElement* root = doc.RootElement();
    if (root == nullptr) return false;
    for (const tinyxml2::XMLElement* e = root->FirstChildElement(); e != nullptr; e = e->NextSiblingElement()) {
        StatusConfig config;
        // Values are narrowed to 16 bits: 65537 becomes 1. Rows without an id share key 0, and the
        // last of them stays.
        config.m_wId = uint16_t(StatusIntAttr(e, "id"));
        config.m_byOnly = uint8_t(StatusIntAttr(e, "only"));
        config.m_bSaveDb = e->BoolAttribute("savedb", false);
        config.m_bDeathClear = e->BoolAttribute("deathclear", false);
        int icon = 0;
        // -1 stands for no icon, which keeps a missing attribute apart from icon 0.
        config.m_nIcon = e->QueryIntAttribute("icon_id", &icon) == tinyxml2::XML_SUCCESS ? icon : -1;
        const char* name = e->Attribute("name");
        const char* desc = e->Attribute("desc");
        bool shown = true;
        // Without a readable uiShow the default of StatusConfig stays.
        if (e->QueryBoolAttribute("uiShow", &shown) == tinyxml2::XML_SUCCESS) config.m_bUiShow = shown;
        for (const tinyxml2::XMLElement* level = e->FirstChildElement("Level"); level != nullptr;
             level = level->NextSiblingElement("Level")) {
            StatusLevelConfig record;
            record.m_nDuration = StatusIntAttr(level, "duration");
            for (const tinyxml2::XMLElement* attr = level->FirstChildElement("Attr"); attr != nullptr;
                 attr = attr->NextSiblingElement("Attr")) {
                tagItemAttr item;
                item.m_wType = StatusAttrCode(attr->Attribute("type"));
                item.m_nValue1 = int64_t(StatusIntAttr(attr, "value1"));
                item.m_nValue2 = int64_t(StatusIntAttr(attr, "value2"));
                record.m_attrs.push_back(item);
            }
            // Levels are keyed by their value attribute, not by position; a repeated value
            // replaces the earlier level.
            config.m_levels[uint16_t(StatusIntAttr(level, "value"))] = std::move(record);
        }
        // Copied first because config is moved from on the next line.
        const uint16_t id = config.m_wId;
        out.configs[id] = std::move(config);
        out.texts[id] = {name != nullptr ? name : "", desc != nullptr ? desc : ""};
    }
    return true;
}

// The id is cut to 16 bits like the stored keys. Null means unknown; otherwise the row still
// belongs to the map.
const StatusConfig* ZRStatus::FindStatus(int32_t id) const {
    const auto it = m_mapConfigs.find(uint16_t(id));
    return it != m_mapConfigs.end() ? &it->second : nullptr;
}

// An unknown id and a row without a name both give an empty string.
std::string ZRStatus::GetStatusName(uint16_t id) const {
    const auto it = m_mapTexts.find(id);
    return it != m_mapTexts.end() ? it->second.first : std::string();
}
