/*
 * Reads the camp file in two stages: ReadCampAside parses it into a separate map, and the step it
 * returns merges that map into the live table. LoadCamp runs both stages at once, while ParseCamp
 * parses straight into the live table. Lookups through FindCamp see new records only after the
 * merge.
 */
#include "logic/ZRCamp.h"

#include <tinyxml2.h>

#include <memory>

#include "core/ZRFile.h"
#include "core/ZRFileLoadNotify.h"
#include "core/ZRText.h"

ZRCamp::ZRCamp() : ZRService(nullptr), m_strConfigName("Config/Camp.xml") {}

ZRCamp::~ZRCamp() = default;

void ZRCamp::configFileQuery(int mode, std::vector<std::string>& names) {
    names.push_back(m_strConfigName);
    ZRService::configFileQuery(mode, names);
}

bool ZRCamp::LoadCamp() { return ReadCampAside().Install(); }

StagedTable ZRCamp::ReadCampAside() const {
    NotifySceneFileLoad(m_strConfigName, 0.0f);
    const cocos2d::Data data = ZRFile::LoadZrcData(m_strConfigName, true);
    if (data.isNull() || data.getSize() <= 0) return {};
    auto camps = std::make_shared<std::map<int32_t, CampRecord>>();
    // A document that does not parse merges nothing.
    if (!ParseCampInto(reinterpret_cast<const char*>(data.getBytes()), static_cast<size_t>(data.getSize()), *camps))
        return {};
    NotifySceneFileLoad(m_strConfigName, 1.0f);
    ZRCamp* self = const_cast<ZRCamp*>(this);
    // The shared pointer keeps the parsed map alive until the step runs, and the service itself
    // must still exist then. The records are moved out, so the step is good for one run.
    return {true, [self, camps] {
                for (auto& [id, record] : *camps) self->m_mapCamps[id] = std::move(record);
            }};
}

bool ZRCamp::ParseCamp(const char* text, size_t size) { return ParseCampInto(text, size, m_mapCamps); }

bool ZRCamp::ParseCampInto(const char* text, size_t size, std::map<int32_t, CampRecord>& camps) {
    if (text == nullptr || size == 0) return false;
    tinyxml2::XMLDocument doc;
    if (doc.Parse(text, size) != tinyxml2::XML_SUCCESS) return false;
    const tinyxml2::XMLElement* root = doc.RootElement();
    if (root == nullptr) return false;
    for (const tinyxml2::XMLElement* e = root->FirstChildElement(); e != nullptr; e = e->NextSiblingElement()) {
        CampRecord record;
        // A missing or non-numeric id becomes 0, so such elements share one record and the last
        // one wins.
        record.id = e->IntAttribute("id", 0);
        const char* name = e->Attribute("name");
        const char* desc = e->Attribute("desc");
        record.name = Utf8ToGbk(name != nullptr ? name : "");
        record.desc = Utf8ToGbk(desc != nullptr ? desc : "");
        record.color = e->IntAttribute("color", 0);
        camps[record.id] = std::move(record);
    }
    return true;
}

const CampRecord* ZRCamp::FindCamp(int32_t id) const {
    auto it = m_mapCamps.find(id);
    return it != m_mapCamps.end() ? &it->second : nullptr;
}
