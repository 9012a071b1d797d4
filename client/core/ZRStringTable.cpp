/*
 * Fills the skill name table from XML. configFileLoad reads the file and hands its bytes to
 * LoadSkillNames, which stores one entry per element of each matching group; the base class is
 * then called whatever the outcome. Nothing here clears the table, so repeated loads build on each
 * other.
 */
#include "core/ZRStringTable.h"

#include <cstring>

#include <tinyxml2.h>

#include "core/ZRFile.h"
#include "core/ZRFileLoadNotify.h"

const char* const ZRStringTable::kFileName = "Config/StringTable.xml";

bool ZRStringTable::configFileLoad(int mode, std::vector<std::string>& names) {
    NotifySceneFileLoad(kFileName, 0.0f);
    cocos2d::Data data = ZRFile::LoadZrcData(kFileName, true);
    if (!data.isNull() && data.getSize() > 0) {
        LoadSkillNames(reinterpret_cast<const char*>(data.getBytes()), static_cast<size_t>(data.getSize()));
    }
    return ZRService::configFileLoad(mode, names);
}

bool ZRStringTable::LoadSkillNames(const char* data, size_t length) {
    tinyxml2::XMLDocument doc(true, tinyxml2::PRESERVE_WHITESPACE);
    if (data == nullptr || doc.Parse(data, length) != tinyxml2::XML_SUCCESS) return false;
    // Only the first group has to be named "String"; its later siblings may have any name. The
    // inner loop treats "Config" the same way.
    for (const tinyxml2::XMLElement* group = doc.FirstChildElement("String"); group != nullptr;
         group = group->NextSiblingElement()) {
        const char* type = group->Attribute("type");
        if (type == nullptr || std::strcmp(type, "skill") != 0) continue;
        for (const tinyxml2::XMLElement* e = group->FirstChildElement("Config"); e != nullptr;
             e = e->NextSiblingElement()) {
            const char* name = e->Attribute("name");
            const char* show = e->Attribute("showname");
            SkillNameEntry entry{name ? name : "", show ? show : ""};
            // The key is copied into the table before the entry is moved. A repeated name replaces
            // the earlier entry.
            m_table[entry.name] = std::move(entry);
        }
    }
    return true;
}
