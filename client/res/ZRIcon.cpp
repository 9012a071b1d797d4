/*
 * Looks up which library image stands for an icon id, given a use and a level, and steps the
 * icon's animation. configFileLoad reads the XML file and LoadFromXml turns it into one entry per
 * id, with up to three level tables that may be one shared object. GetImage asks ResolveFrame for
 * library and index and then fetches the image from the parent, which has to be a ZRRes. The
 * animation state belongs to the entry, so a lookup can change what the next lookup of the same
 * icon returns, whatever its kind.
 */
#include "res/ZRIcon.h"

#include <cinttypes>
#include <cstdio>
#include <string_view>

#include <tinyxml2.h>

#include "core/ZRFile.h"
#include "core/ZRFileLoadNotify.h"
#include "core/ZRMessageBox.h"
#include "core/ZRStringHelper.h"
#include "res/ZRImagePkg.h"
#include "res/ZRRes.h"
#include "core/ItemWindowHelpers.h"

const char* const ZRIcon::kConfigFile = "Config/Icon.xml";

namespace {

// A missing or unknown type counts as default, so a misspelt type overwrites default records
// instead of being dropped.
int KindOfType(const char* type) {
    if (type == nullptr) return 0;
    if (EqualsNoCase(type, "Dropitem")) return 1;
    if (EqualsNoCase(type, "Skill")) return 2;
    return 0;
}

}  // namespace

// One record answers every level. Otherwise the greatest stored level not above
// the level clamped into [lowest, highest]; the ordered map gives it directly
// (a step-down walk would take up to 2^31 steps for a level list like "2000000000").
const AnimationConfig* ZRIcon::LevelTable::Find(int32_t level) const {
    if (records.empty()) return nullptr;
    if (records.size() == 1) return &records.begin()->second;
    if (level < lowest) level = lowest;
    if (level > highest) level = highest;
    // upper_bound finds the first level above the wanted one, and the record before it is the
    // answer. With levels 1, 5 and 9, level 7 finds 9 and steps back to 5; level 20 was clamped to
    // 9 and stays there; level 0 finds 1, the first record, and gives null.
    auto it = records.upper_bound(level);
    if (it == records.begin()) return nullptr;
    --it;
    return it->first >= lowest ? &it->second : nullptr;
}

ZRIcon::ZRIcon(ZRService* parent) : ZRService(parent), m_strConfigFile(kConfigFile) {}

ZRIcon::~ZRIcon() = default;

const ZRIcon::Entry* ZRIcon::FindEntry(int32_t id) const {
    auto it = m_icons.find(id);
    return it != m_icons.end() ? &it->second : nullptr;
}

bool ZRIcon::ResolveFrame(int32_t id, int32_t kind, int32_t level, int32_t time, Frame& out) {
    auto it = m_icons.find(id);
    if (it == m_icons.end()) return false;
    Entry& entry = it->second;
    // A table is null when the icon has neither a config of that kind nor a default one to stand
    // in.
    if (kind < 0 || kind > 2 || !entry.tables[kind]) return false;
    const AnimationConfig* rec = entry.tables[kind]->Find(level);
    if (rec == nullptr) return false;
    // out is written only from here on, so a false result leaves the caller's frame untouched.
    out.pkg = rec->pkg;
    out.blend = rec->blend != 0;
    out.index = rec->start;
    // Time 0 and single-frame records return the start image without touching the animation state.
    if (rec->frame > 1 && time != 0) {
        const uint32_t now = time == -1 ? ZRRes::GetGameTick() : static_cast<uint32_t>(time);
        // One call moves at most one frame, however much time has passed. nextFrameTime starts at
        // 0, so the first timed call already steps: at time 50 with ftime 100 the counter becomes
        // 1 and the next step needs a time above 150.
        if (now > entry.nextFrameTime) {
            ++entry.frameCounter;
            entry.nextFrameTime = now + static_cast<uint32_t>(rec->ftime);
        }
        out.index = rec->start + static_cast<int32_t>(entry.frameCounter % static_cast<uint32_t>(rec->frame));
    }
    return true;
}

ZRImage* ZRIcon::GetImage(int32_t id, int32_t kind, int32_t level, int32_t time, bool* outBlend) {
    Frame frame;
    if (!ResolveFrame(id, kind, level, time, frame)) return nullptr;
    // The blend is reported, and the animation has moved on, even if no image can be delivered
    // below.
    if (outBlend != nullptr) *outBlend = frame.blend;
    auto* res = dynamic_cast<ZRRes*>(parent);
    if (res == nullptr) return nullptr;
    ZRImagePkg* pkg = res->GetImagePkg(frame.pkg, 0);
    return pkg != nullptr ? pkg->GetImage(frame.index) : nullptr;
}

bool ZRIcon::LoadFromXml(const char* data, size_t length) {
    // Emptied before parsing, so bad XML leaves no icons rather than the previous ones.
    m_icons.clear();
    tinyxml2::XMLDocument doc;
    if (data == nullptr || length == 0 || doc.Parse(data, length) != tinyxml2::XML_SUCCESS) return false;
    const tinyxml2::XMLElement* root = doc.FirstChildElement("Icons");
    // Well-formed XML without an Icons root counts as an empty table, not as an error.
    if (root == nullptr) return true;
    for (const tinyxml2::XMLElement* icon = root->FirstChildElement("Icon"); icon != nullptr;
         icon = icon->NextSiblingElement("Icon")) {
        int id = -1;
        // An icon whose id is absent, not a number or negative is skipped without a message, and
        // the load goes on.
        if (icon->QueryIntAttribute("id", &id) != tinyxml2::XML_SUCCESS || id < 0) continue;
        if (m_icons.count(id) != 0) {
            char text[96];
            std::snprintf(text, sizeof text, "Icon.xml：重复的图标ID配置(%d)", id);
            ZRMessageBox(text, "提示");
            return false;
        }
        Entry& entry = m_icons[id];
        entry.id = id;
        for (const tinyxml2::XMLElement* cfg = icon->FirstChildElement("Config"); cfg != nullptr;
             cfg = cfg->NextSiblingElement("Config")) {
            const int kind = KindOfType(cfg->Attribute("type"));
            if (!entry.tables[kind]) entry.tables[kind] = std::make_shared<LevelTable>();
            LevelTable& table = *entry.tables[kind];
            AnimationConfig rec;
            // Set before parsing because ParseAnimationElement leaves numbers alone when their
            // attribute is absent.
            rec.frame = 1;
            rec.ftime = 80;
            ParseAnimationElement(rec, cfg);
            std::vector<int32_t> levels;
            const char* levelText = cfg->Attribute("level");
            if (levelText == nullptr || ParseIntListCsv(levelText, levels) == 0) levels.assign(1, 0);
            for (int32_t level : levels) {
                if (level < 0) level = 0;
                // A later config for the same level replaces the earlier record: "1,5,9" followed
                // by a config for 5 leaves the first record at 1 and 9 only.
                table.records[level] = rec;
                if (level > table.highest) table.highest = level;
            }
        }
        // Drop and skill share the default table itself, not a copy. Without a default config the
        // pointer stays null and such lookups find nothing.
        if (!entry.tables[1]) entry.tables[1] = entry.tables[0];
        if (!entry.tables[2]) entry.tables[2] = entry.tables[0];
    }
    return true;
}

void ZRIcon::configFileQuery(int mode, std::vector<std::string>& names) {
    names.push_back(m_strConfigFile);
    ZRService::configFileQuery(mode, names);
}

bool ZRIcon::configFileLoad(int mode, std::vector<std::string>& names) {
    NotifySceneFileLoad(m_strConfigFile, 0.0f);
    // Needed here as well, because a missing or empty file returns before LoadFromXml gets to
    // clear the table.
    m_icons.clear();
    cocos2d::Data data = ZRFile::LoadZrcData(m_strConfigFile, true);
    if (data.isNull() || data.getSize() == 0) return false;
    if (!LoadFromXml(reinterpret_cast<const char*>(data.getBytes()), static_cast<size_t>(data.getSize()))) {
        return false;
    }
    // The finishing notice and the base class's load are reached only when the table was read
    // completely.
    NotifySceneFileLoad(m_strConfigFile, 1.0f);
    return ZRService::configFileLoad(mode, names);
}

void ZRIcon::appWillTerminate() {
    m_icons.clear();
    ZRService::appWillTerminate();
}
