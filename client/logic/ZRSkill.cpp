/*
 * Answers questions about the player's skills from tables held in one service object. The config
 * hooks fill the name table, and SetSkill stores pointers to pooled records, which go back to the
 * pool when an entry is replaced, removed or cleared. Casting code finds a record by id in the
 * type-0 map, and CanAutoCast then weighs mana, amulets and distance. The item host is told to
 * rebuild the automatic skills after SetSkill or ClearAllSkills has settled the maps. The page
 * refreshes pass the state on to script blocks and icon tips.
 */
#include "logic/ZRSkill.h"

#include <cmath>
#include <cstdlib>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "core/ObjectPool.h"
#include "core/ZRFile.h"
#include "core/ZRFileLoadNotify.h"
#include "core/ZRJson.h"
#include "core/ZRText.h"
#include "engine/CCLog.h"
#include "logic/ItemHost.h"
#include "logic/ZREquip.h"
#include "logic/ZRItem.h"
#include "logic/ZRSkillBtnSetting.h"
#include "messages/Records.h"
#include "script/ZRScript.h"
#include "settings/ValueSystem.h"
#include "ui/ZRBlock.h"
#include "world/ZRActorObject.h"
#include "world/ZRWorldHost.h"

// Holds zeros until FillLevelBarTable runs, so a reader before launch gets 0 for every level.
std::array<uint32_t, ZRSkill::kLevelBarCount> ZRSkill::s_aLevelBar{};

namespace {
// Does not own the service: the constructor sets it and the destructor clears it, so it is null
// outside that span.
ZRSkill* g_pSkillService = nullptr;
}  // namespace

ZRSkill* ZRSkill::GetInstance() { return g_pSkillService; }

// List 2 is left empty here because GetAllSkill hands it out for a wrong type.
ZRSkill::ZRSkill() : ZRService(nullptr), m_strConfigName("Config/SkillsName.json") {
    g_pSkillService = this;
    m_vecSkillIds[0] = {26, 1, 5, 11, 13};
    m_vecSkillIds[1] = {56, 9, 10, 23, 33, 51, 58};
    m_vecSkillIds[3] = {4, 7, 76};
}

ZRSkill::~ZRSkill() {
    // Records still learned go back to the pool they came from (the pool frees
    // only what it holds); no rebuild of the automatic skills at this point.
    for (auto& map : m_mapLearned) {
        for (auto& entry : map) ReleaseRecord(entry.second);
        map.clear();
    }
    // A service built later may have taken the pointer over, and its registration must survive the
    // end of this one.
    if (g_pSkillService == this) g_pSkillService = nullptr;
}

// Level 1 gives 11, level 3 gives 19 and level 255 gives 65035. Entry 0 is set apart because the
// formula would make it 10.
void ZRSkill::FillLevelBarTable() {
    s_aLevelBar[0] = 0;
    for (uint32_t level = 1; level < uint32_t(kLevelBarCount); ++level) s_aLevelBar[level] = level * level + 10;
}

bool ZRSkill::appDidFinishLaunch() {
    FillLevelBarTable();
    return ZRService::appDidFinishLaunch();
}

void ZRSkill::appWillTerminate() {
    ZRService::appWillTerminate();
    // Clearing also calls the item host, so the host must still be usable at this point.
    ClearAllSkills();
}

void ZRSkill::configFileQuery(int mode, std::vector<std::string>& names) {
    names.push_back(m_strConfigName);
    ZRService::configFileQuery(mode, names);
}

// A failed name load does not fail the config step; skills without an entry simply show their
// plain names.
bool ZRSkill::configFileLoad(int mode, std::vector<std::string>& names) {
    (void)LoadSkillNames();
    return ZRService::configFileLoad(mode, names);
}

// ---- display names ----------------------------------------------------------------

bool ZRSkill::LoadSkillNames() {
    NotifySceneFileLoad(m_strConfigName, 0.0f);
    const std::vector<uint8_t> bytes = ZRFile::LoadZrc(m_strConfigName, true);
    return LoadSkillNamesFromBytes(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

// A second load merges by skill: an entry in the document replaces all levels of that skill, and
// skills it does not mention keep theirs. Valid JSON that is not an object counts as success and
// changes nothing.
bool ZRSkill::LoadSkillNamesFromBytes(const char* data, size_t size) {
    nlohmann::json doc;
    if (!ParseJsonLogged(doc, m_strConfigName, data, size)) {
        cocos2d::log("技能名称配置读取失败");
        return false;
    }
    if (!doc.is_object()) return true;
    for (const auto& [skillName, value] : doc.items()) {
        std::map<int32_t, std::string> levels;
        // A malformed element is skipped on its own and the rest still load. When a level appears
        // twice, the later name wins.
        const auto take = [&levels](const nlohmann::json& element) {
            if (!element.is_object()) return;
            const auto level = element.find("level");
            const auto name = element.find("name");
            if (level == element.end() || name == element.end()) return;
            if (!level->is_number_integer() || !name->is_string()) return;
            // A level beyond 32 bits names no real level; keep it out of the map.
            const int64_t wide = level->is_number_unsigned() ? int64_t(std::min<uint64_t>(level->get<uint64_t>(), INT64_MAX))
                                                             : level->get<int64_t>();
            // An unsigned value above INT64_MAX is clamped before this test, because a plain cast
            // could make it negative: 18446744073709551615 would become -1 and pass as a level.
            if (wide < INT32_MIN || wide > INT32_MAX) return;
            levels[int32_t(wide)] = name->get<std::string>();
        };
        if (value.is_array() || value.is_object()) {
            for (const auto& element : value) take(element);
        } else {
            take(value);
        }
        // An entry without a usable element still stores an empty map, for which GetSkillName
        // returns the plain name.
        m_mapSkillNames[skillName] = std::move(levels);
    }
    return true;
}

// With levels 1, 3 and 5 listed, level 4 finds 5 as the first entry not below it and steps back to
// 3. Levels 0 and 6 fall outside the list and give the plain name.
std::string ZRSkill::GetSkillName(const std::string& name, int32_t level) const {
    const auto it = m_mapSkillNames.find(name);
    if (it == m_mapSkillNames.end()) return name;
    const auto& levels = it->second;
    const auto at = levels.lower_bound(level);
    if (at == levels.end()) return name;  // above every listed level
    if (at->first == level) return at->second;
    if (at == levels.begin()) return name;  // below every listed level
    return std::prev(at)->second;
}

// The record's name is GBK while the name table and the text are UTF-8, so it is converted before
// the lookup. The map runs in ascending id order, so the lowest id wins when two skills show the
// same name.
MagicInfo* ZRSkill::FindSkillByName(const std::string& text) {
    for (const auto& [id, record] : m_mapLearned[0]) {
        (void)id;
        if (record == nullptr) continue;
        if (GetSkillName(GbkToUtf8(record->m_config.NameText()), record->m_btLevel) == text) return record;
    }
    return nullptr;
}

// ---- learned skills -----------------------------------------------------------------

bool ZRSkill::IsValidSkillType(int32_t kind) {
    if (kind >= 0 && kind < kKindCount) return true;
    cocos2d::log("技能type越界！");
    return false;
}

// Records belong to the pool and are never deleted here; a null record or an unset pool makes this
// a no-op.
void ZRSkill::ReleaseRecord(MagicInfo* record) {
    if (record != nullptr && m_pRecordPool != nullptr) m_pRecordPool->Release(record);
}

void ZRSkill::SetSkill(int32_t kind, int32_t id, MagicInfo* record) {
    if (!IsValidSkillType(kind)) return;
    auto& map = m_mapLearned[kind];
    const auto it = map.find(id);
    if (it == map.end()) {
        // Removing a skill that is not there changes nothing, so the rebuild is skipped too.
        if (record == nullptr) return;
        map[id] = record;
    } else {
        // The same record again is no change of ownership: keep it.
        if (it->second != record) ReleaseRecord(it->second);
        if (record != nullptr)
            it->second = record;
        else
            map.erase(it);
    }
    // Comes last so that the rebuild sees the finished map; setting the same record again triggers
    // it as well.
    GetItemHost().RebuildAutoSkills();
}

void ZRSkill::ClearAllSkills() {
    for (auto& map : m_mapLearned) {
        // Records are released before the maps are emptied, since the maps hold the pointers
        // needed for it.
        for (auto& entry : map) ReleaseRecord(entry.second);
        map.clear();
    }
    GetItemHost().RebuildAutoSkills();
}

MagicInfo* ZRSkill::FindSkillOfType(int32_t kind, int32_t id) {
    if (!IsValidSkillType(kind)) return nullptr;
    const auto it = m_mapLearned[kind].find(id);
    return it != m_mapLearned[kind].end() ? it->second : nullptr;
}

MagicInfo* ZRSkill::FindSkill(int32_t id) {
    const auto it = m_mapLearned[0].find(id);
    return it != m_mapLearned[0].end() ? it->second : nullptr;
}

// Scans all types because one record may stand under several ids. Unlike SetSkill it neither
// releases the record nor rebuilds the automatic skills, so both are left to the caller.
void ZRSkill::ForgetRecord(const MagicInfo* record) {
    for (auto& map : m_mapLearned) {
        for (auto it = map.begin(); it != map.end();) {
            if (it->second == record)
                it = map.erase(it);
            else
                ++it;
        }
    }
}

bool ZRSkill::HoldsRecord(const MagicInfo* record) const {
    for (const auto& map : m_mapLearned)
        for (const auto& entry : map)
            if (entry.second == record) return true;
    return false;
}

// Returns a reference into the service, so it is valid only as long as the service lives.
const std::vector<int32_t>& ZRSkill::GetAllSkill(int32_t type) {
    if (type == 0 || type == 1 || type == 3) return m_vecSkillIds[type];
    cocos2d::log("ZRSkill::GetAllSkill: 参数错误！");
    return m_vecSkillIds[2];
}

// Reading removes the entry, so a second call for the same id returns false until the table is
// filled again. On false, out keeps its old value.
bool ZRSkill::TakeInscription(int32_t id, SkillInscription& out) {
    const auto it = m_mapInscriptions.find(id);
    if (it == m_mapInscriptions.end()) return false;
    out = it->second;
    m_mapInscriptions.erase(it);
    return true;
}

namespace {
// Updates the cells 0 to perPage - 1 and then the page number block. Without a value system the
// count is 0 and only the page number is updated.
void RefreshSkillPageBlocks(const char* cellFormat, const char* pageBlock) {
    ValueSystem* values = ValueSystem::GetInstance();
    const int32_t perPage = values != nullptr ? values->GetInt("LUA-技能每页数量") : 0;
    ZRBlock* block = ZRBlock::GetInstance();
    if (block == nullptr) return;
    for (int32_t i = 0; i < perPage; ++i) block->TriggerUpdateCxx(fmt::format(fmt::runtime(cellFormat), i));
    block->TriggerUpdateCxx(pageBlock);
}


// Each icon of the player's skill page names the skill-list entry its row
// shows, so that the pointer over it brings up that skill's tip.
void BindSkillPageTips() {
    ValueSystem* values = ValueSystem::GetInstance();
    const int32_t perPage = values != nullptr ? values->GetInt("LUA-技能每页数量") : 0;
    ZRBlock* block = ZRBlock::GetInstance();
    if (block == nullptr) return;
    for (int32_t row = 0; row < perPage; ++row) {
        int64_t entry = 0;
        const std::string key = fmt::format("角色/技能格子{}", row);
        // A missing cell module was reported by the refresh already.
        if (!ZRScript::SkillPageEntry(row, entry) || entry > INT32_MAX || !block->HasModule(key)) continue;
        const std::vector<fairygui::GObject*>* icons = block->GetBlockAllObj(key);
        if (icons == nullptr) continue;
        // The cast loses nothing, as entries above INT32_MAX were skipped before.
        for (fairygui::GObject* icon : *icons) GetItemHost().BindSkillTip(icon, static_cast<int32_t>(entry));
    }
}
}  // namespace

// The cells are filled first and the tips bound afterwards, so that the icons get the entries
// their rows now show.
void ZRSkill::RefreshPlayerSkillPage() {
    RefreshSkillPageBlocks("角色/技能格子{}", "角色/技能页码");
    BindSkillPageTips();
    if (ZRSkillBtnSetting* settings = ZRSkillBtnSetting::GetInstance()) settings->Refresh();
}

void ZRSkill::RefreshHeroSkillPage() { RefreshSkillPageBlocks("英雄/技能格子{}", "英雄/技能页码"); }

// ---- cast checks ------------------------------------------------------------------

bool ZRSkill::IsMagicUnlocked(int32_t id) {
    const char* option = nullptr;
    switch (id) {
        case 2: case 9: case 14: case 15: case 16: case 19: case 22:
        case 29: case 51: case 72: case 82: case 84: case 85: case 86: option = "CXX-技能-魔法锁定"; break;
        case 10: option = "CXX-技能-锁定疾光电影"; break;
        case 23: option = "CXX-技能-锁定爆裂火焰"; break;
        case 33: option = "CXX-技能-锁定冰咆哮"; break;
        case 58: option = "CXX-技能-锁定流星火雨"; break;
        default: return false;
    }
    ValueSystem* values = ValueSystem::GetInstance();
    return values != nullptr && !values->GetBool(option, true);
}

bool ZRSkill::IsSelfCastSkill(int32_t id) {
    switch (id) {
        case 8: case 18: case 21: case 24: case 27: case 31: case 41: case 48:
        case 50: case 55: case 68: case 73: case 77: case 78: case 118: return true;
        default: return false;
    }
}

void ZRSkill::SetSilentSkill(int32_t id, bool on) {
    if (id <= 0) return;
    if (on)
        m_setSilentSkills.insert(id);
    else
        m_setSilentSkills.erase(id);
}

// The base mana plus a share of the span that grows with the level. With a span of 40, a top level
// of 3 and a base of 5, level 1 costs 40 / 4 * 2 + 5 = 25 and level 3 costs 45. Adding 1 to the
// top level also prevents a division by zero.
uint16_t ZRSkill::ManaCost(const MagicInfo& record) {
    const double span = record.m_config.m_wManaSpan;
    const double maxLevel = record.m_config.m_wMaxTrainLevel;
    const double scaled = std::round(span / (maxLevel + 1.0) * (double(record.m_btLevel) + 1.0));
    const int64_t cost = int64_t(scaled) + record.m_config.m_wBaseMana;
    // Wraps instead of capping: a sum of 65540 becomes 4.
    return uint16_t(uint64_t(cost) & 0xFFFFu);
}

// The skill must be learned and affordable before the rules for single ids apply. Without a local
// player the mana counts as 0, so only a skill that costs nothing gets further.
bool ZRSkill::CanAutoCast(int32_t id, const ZRActorObject* target) {
    const MagicInfo* record = FindSkill(id);
    if (record == nullptr) return false;
    const ZRActorObject* player = g_pLocalPlayer;
    const int64_t mana = player != nullptr ? player->m_Ability.m_nMP : 0;
    if (mana < int64_t(ManaCost(*record))) return false;
    if (id == 13 && GetItemHost().IsAmuletCheckOn()) {
        // Worn amulets are enough; the bag is searched only when none are worn, and -1 means that
        // it holds none either.
        if (ZREquip::GetAmuletCount() != 0) return true;
        return ZRItem::FindBagAmuletWithCount(1) != -1;
    }
    if (id == 9) {
        if (target == nullptr || player == nullptr) return false;
        const int32_t dx = target->m_nCellX - player->m_nCellX;
        const int32_t dy = target->m_nCellY - player->m_nCellY;
        // The target must lie on a row, a column or an exact diagonal: offsets 3 and -3 pass, 3
        // and 1 do not. The next test limits the reach to 5 cells each way.
        if (dx != 0 && dy != 0 && std::abs(dx) != std::abs(dy)) return false;
        if (std::abs(dx) > 5 || std::abs(dy) > 5) return false;
        return true;
    }
    return true;
}

// The result of the cast is dropped, so a returned record means that the skill is learned, not
// that the cast went out.
MagicInfo* ZRSkill::CastShield(uint32_t time, int32_t x, int32_t y) {
    MagicInfo* record = FindSkill(31);
    if (record == nullptr) return nullptr;
    (void)GetItemHost().UseSkill(time, x, y, *record, false, false);
    return record;
}
