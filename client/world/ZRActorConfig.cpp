/*
 * Parses human action timings and per-look animation records from XML and answers lookups by set
 * id, look id, direction and action message. Loading has two halves: the ReadActionsAside and
 * ReadAvatarsAside methods read and parse, and the step they return swaps the results into the
 * tables and then calls the registered reload target. Looks hold raw pointers to records of one
 * shared pool, so the records must go back through ReleaseAll before a map is cleared. A look id
 * that was not configured gets a look computed from the number, kept until the next ClearAvatars.
 */
#include "world/ZRActorConfig.h"

#include <fmt/format.h>
#include <tinyxml2.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>

#include "core/ZRFile.h"
#include "core/ZRFileLoadNotify.h"
#include "core/ZRLog.h"
#include "core/ZRMessageBox.h"
#include "core/ZRStringHelper.h"
#include "messages/MessageIdConstants.h"
#include "core/ItemWindowHelpers.h"

namespace {

// One target for all instances and not owned here; while it is null the load steps skip the call.
// Whoever registers must reset it before the target dies.
ILookReloadTarget* g_pLookReloadTarget = nullptr;


// Adds in 64 bits and clamps afterwards, so a start frame near the edge sticks there instead of
// wrapping: 2147483647 + 10 gives 2147483647.
int32_t SaturatedAdd(int64_t a, int64_t b) {
    const int64_t sum = a + b;
    if (sum > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    if (sum < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(sum);
}

int64_t SaturatedMul(int64_t a, int64_t b) {
    // |a| < 2^32 and |b| < 2^33 here, so the product fits in 64 bits.
    return a * b;
}

// MonsterSoundBase takes the look id modulo the literal 79, so the length of this table and that
// divisor have to change together.
constexpr int32_t kMonsterSoundBases[79] = {
    210,  300,  400,  410,  420,  430,  500,  510,  520,  530,  540,  570,  600,  680,  700,  710,
    730,  810,  820,  830,  940,  1030, 1200, 1210, 1220, 1230, 1240, 1260, 1310, 1320, 1330, 1350,
    1360, 1400, 1410, 1500, 1510, 1520, 1600, 1700, 1710, 1720, 1810, 1910, 2000, 2010, 2020, 2100,
    2110, 2120, 2130, 2140, 2160, 2200, 2210, 2220, 2230, 2240, 2250, 2260, 2270, 2300, 2310, 2320,
    2330, 2340, 2350, 2370, 2380, 2390, 2400, 2410, 2420, 2430, 8200, 8220, 8300, 9200, 9210,
};

}  // namespace


// ---------------------------------------------------------------- tables of names

const char* const HumanActionSet::kNames[HumanActionSet::kCount] = {
    "Stand",        "Walk",          "Run",           "RushLeft",     "RushRight",    "WarMode",
    "Hit",          "UnitHit",       "HeavyHit",      "BigHit",       "FireHitReady", "Spell",
    "Sitdown",      "Struck",        "Die",           "Rush2",        "SmiteHit",     "SmiteLongHit",
    "SmiteLongHit2", "SmiteLongHit3", "SmiteWideHit", "Magic_113",    "Magic_114",
};

// The result indexes HumanActionSet::timings, so kNames must stay in the order of the enum.
int HumanActionSet::IndexOf(const char* name) {
    for (size_t i = 0; i < kCount; ++i)
        if (EqualsNoCase(name, kNames[i])) return static_cast<int>(i);
    return -1;
}

// In the order of the enum, since IndexOf returns the position. The type attributes of the look
// files are matched against these exact spellings.
const char* const ActionSlots::kTypeNames[ActionSlots::kCount] = {
    "stand", "walk", "attack", "skill", "skill1", "skill2", "beattack", "death", "appear", "disapper", "skeleton",
};

// A missing type attribute arrives as an empty string, matches no name and gives -1, which makes
// ReadSlotElements skip the element.
int ActionSlots::IndexOf(const char* type) {
    for (size_t i = 0; i < kCount; ++i)
        if (EqualsNoCase(type, kTypeNames[i])) return static_cast<int>(i);
    return -1;
}

// ---------------------------------------------------------------- pool

AnimationConfigPool::~AnimationConfigPool() { FreeUnused(); }

// Takes the most recently released record first and allocates only when the free list is empty;
// the limit is tested on that second path only. Callers must expect null.
AnimationConfig* AnimationConfigPool::Acquire() {
    AnimationConfig* record = nullptr;
    if (!m_free.empty()) {
        record = m_free.back();
        m_free.pop_back();
    } else {
        // Widened to 64 bits so the + 1 cannot overflow. With 80000 records live and a limit of
        // 80000, 80001 > 80000 refuses the request.
        if (int64_t(m_nLive) + 1 > m_nLimit) return nullptr;
        record = new (std::nothrow) AnimationConfig();
        if (!record) return nullptr;
    }
    // A reused record still carries the values of its last holder, so the reset belongs here and
    // has to run for both paths.
    record->Init();
    record->effect = 0;
    ++m_nLive;
    return record;
}

// Null is accepted, which lets callers release empty slots without a test. The record is only
// queued for reuse, so the caller must forget its pointer; releasing one twice would queue it
// twice and later give it to two holders.
void AnimationConfigPool::Release(AnimationConfig* record) {
    if (!record) return;
    --m_nLive;
    m_free.push_back(record);
}

// Deletes idle records only. They already left the live count in Release, so m_nLive is not
// touched.
void AnimationConfigPool::FreeUnused() {
    for (AnimationConfig* r : m_free) delete r;
    // Swapping with an empty temporary gives back the capacity of the vector too, which clear()
    // would keep.
    std::vector<AnimationConfig*>().swap(m_free);
}

// ---------------------------------------------------------------- slots

void ActionSlots::CloneFrom(const ActionSlots& source, AnimationConfigPool& pool) {
    for (size_t i = 0; i < kCount; ++i) {
        // The old pointer is overwritten without being released, so the receiving set must be
        // empty or not own its records.
        slots[i] = nullptr;
        if (!source.slots[i]) continue;
        AnimationConfig* copy = pool.Acquire();
        // With the pool spent this slot stays null and the loop goes on, so a clone can be
        // partial.
        if (!copy) continue;
        *copy = *source.slots[i];
        slots[i] = copy;
    }
}

void ActionSlots::ReleaseAll(AnimationConfigPool& pool) {
    for (AnimationConfig*& r : slots) {
        pool.Release(r);
        // Nulling the slot makes a second ReleaseAll harmless, because Release ignores null.
        r = nullptr;
    }
}

// Null means either that the message has no slot or that its slot is empty; callers cannot tell
// the two apart. The record stays the property of the slot set.
AnimationConfig* ActionSlots::ForMessage(int32_t id) const {
    switch (id) {
        case 0:
        case MSG_MS2C_ACT_TURN: return slots[kStand];
        case MSG_MS2C_ACT_BACKSTEP:
        case MSG_MS2C_ACT_WALK:
        case MSG_MS2C_ACT_RUN:
        case MSG_MS2C_ACT_PUSHEX: return slots[kWalk];
        case MSG_MS2C_ACT_SPELL:
        case MSG_MS2C_ACT_LIGHTING:
        case MSG_MS2C_ACT_LIGHTING_1:
        case MSG_MS2C_ACT_LIGHTING_2:
        // A look without a skill animation plays its attack for spells; the result is still null
        // when both are empty.
        case MSG_MS2C_ACT_LIGHTING_3: return slots[kSkill] ? slots[kSkill] : slots[kAttack];
        case MSG_MS2C_ACT_PURSUEHIT:
        case MSG_MS2C_ACT_SUQHIT:
        case MSG_MS2C_ACT_SMITEHIT:
        case MSG_MS2C_ACT_FIREHIT:
        case MSG_MS2C_ACT_HIT:
        case MSG_MS2C_ACT_HEAVYHIT:
        case MSG_MS2C_ACT_BIGHIT:
        case MSG_MS2C_ACT_POWERHIT:
        case MSG_MS2C_ACT_LONGHIT:
        case MSG_MS2C_ACT_FLYAXE:
        case MSG_MS2C_ACT_WIDEHIT:
        case MSG_MS2C_ACT_HERO_LONGHIT:
        case MSG_MS2C_ACT_HERO_LONGHIT2:
        case MSG_MS2C_ACT_CRSHIT:
        case MSG_MS2C_ACT_TWNHIT:
        case MSG_MS2C_ACT_SMITELONGHIT:
        case MSG_MS2C_ACT_SMITEWIDEHIT:
        case MSG_MS2C_ACT_SMITELONGHIT2:
        case MSG_MS2C_ACT_SMITEWIDEHIT2:
        case MSG_MS2C_ACT_SMITELONGHIT3:
        case MSG_MS2C_ACT_WWJATTACK:
        case MSG_MS2C_ACT_WSJATTACK:
        case MSG_MS2C_ACT_WTJATTACK:
        case MSG_MS2C_ACT_81:
        case MSG_MS2C_ACT_82:
        case MSG_MS2C_ACT_83: return slots[kAttack];
        case MSG_MS2C_ACT_DIGUP:
        case MSG_MS2C_ACT_ALIVE: return slots[kAppear];
        case MSG_MS2C_ACT_STRUCK_EX: return slots[kBeAttack];
        // Without a skeleton record the death record stands in, the same one the two death
        // messages use.
        case MSG_MS2C_ACT_SKELETON: return slots[kSkeleton] ? slots[kSkeleton] : slots[kDeath];
        case MSG_MS2C_ACT_DEATH:
        case MSG_MS2C_ACT_NOWDEATH: return slots[kDeath];
        default: return nullptr;
    }
}

// ---------------------------------------------------------------- one look

namespace {

// Reads the Action (or Effect) children of one Config into a working set,
// merging elements of the same type.
void ReadSlotElements(const tinyxml2::XMLElement* config, const char* childName, ActionSlots& working,
                      AnimationConfigPool& pool) {
    for (const tinyxml2::XMLElement* e = config->FirstChildElement(childName); e;
         e = e->NextSiblingElement(childName)) {
        const char* type = e->Attribute("type");
        const int index = ActionSlots::IndexOf(type ? type : "");
        if (index < 0) continue;
        // A reference into the working set, so an acquired record is stored at once and the next
        // element of the same type finds it. A stand with start 1 and frame 2, followed by a stand
        // with frame 5, ends as start 1 and frame 5.
        AnimationConfig*& record = working.slots[static_cast<size_t>(index)];
        if (!record) record = pool.Acquire();
        if (!record) continue;
        ParseAnimationElement(*record, e);
        int effect = 0;
        // Unlike the merged fields, the effect is set anew by each element: a later one of the
        // same type without the attribute puts it back to 0.
        record->effect = e->QueryIntAttribute("effect", &effect) == tinyxml2::XML_SUCCESS ? effect : 0;
    }
}

// Clones the working set into the map entry of every listed direction.
void SpreadToDirections(const ActionSlots& working, const std::vector<int32_t>& dirs, bool noOffset,
                        FnvMap<uint32_t, ActionSlots>& target, std::optional<uint32_t>& firstDir,
                        AnimationConfigPool& pool) {
    for (size_t k = 0; k < dirs.size(); ++k) {
        const uint32_t d = static_cast<uint32_t>(dirs[k]);
        ActionSlots clone;
        // Each direction gets its own clone, so the offset below is added to the original start
        // and does not build up from one direction to the next.
        clone.CloneFrom(working, pool);
        if (!noOffset) {
            for (AnimationConfig* r : clone.slots) {
                if (!r) continue;
                // The position in the list counts, not the direction value.
                const int64_t step = int64_t(r->frame) + int64_t(r->skip);
                // With start 50, frame 6 and skip 4, the list "4,6" gives direction 4 the start 50
                // and direction 6 the start 60.
                r->start = SaturatedAdd(r->start, SaturatedMul(static_cast<int64_t>(k), step));
            }
        }
        // An entry made by an earlier Config is kept, so a later Config replaces only the slots it
        // fills.
        auto [it, inserted] = target.try_emplace(d);
        // Set once, by the first direction ever inserted; SlotsOf relies on it as the fallback.
        if (inserted && !firstDir) firstDir = d;
        for (size_t i = 0; i < ActionSlots::kCount; ++i) {
            if (!clone.slots[i]) continue;
            // The replaced record must go back before its pointer is overwritten, or the pool
            // would count it as live for good. For a new entry this is null and does nothing.
            pool.Release(it->second.slots[i]);
            it->second.slots[i] = clone.slots[i];
        }
    }
}

}  // namespace

// Expects a fresh look: the maps are added to, not cleared. A Config with an unusable direction
// list is reported and skipped, the others still load, and the result is true either way.
bool AvatarConfig::Load(int32_t lookId, const tinyxml2::XMLElement* element, AnimationConfigPool& pool) {
    id = lookId;
    const char* v = nullptr;
    // The assignment inside the condition is intended: v takes the attribute, and a missing one
    // gives an empty string.
    desc = (v = element->Attribute("desc")) ? v : "";
    snd = (v = element->Attribute("snd")) ? v : "";
    snd_appear = (v = element->Attribute("snd_appear")) ? v : "";
    int level = 0;
    draw_level = element->QueryIntAttribute("draw_level", &level) == tinyxml2::XML_SUCCESS ? level : 0;
    bool slow = true;
    // An absent or unreadable value counts as true, so a look has to opt out explicitly.
    move_slow = element->QueryBoolAttribute("move_slow", &slow) == tinyxml2::XML_SUCCESS ? slow : true;
    for (const tinyxml2::XMLElement* config = element->FirstChildElement("Config"); config;
         config = config->NextSiblingElement("Config")) {
        const char* dirText = config->Attribute("dir");
        std::vector<int32_t> dirs;
        ParseIntListCsv(dirText ? dirText : "", dirs);
        if (dirs.empty()) {
            ZRMessageBox(fmt::format("Avatar.xml：外观配置({})的方向(dir)配置无效", lookId), "提示");
            continue;
        }
        struct Kind {
            const char* child;
            FnvMap<uint32_t, ActionSlots>* target;
            std::optional<uint32_t>* firstDir;
        };
        // Actions and effects go through the same steps; each kind has its own map and its own
        // fallback direction.
        const Kind kinds[2] = {{"Action", &actions, &firstActionDir}, {"Effect", &effects, &firstEffectDir}};
        for (const Kind& kind : kinds) {
            // Without this test SpreadToDirections would insert empty slot sets, and a lookup
            // would find those instead of falling back to the first direction.
            if (!config->FirstChildElement(kind.child)) continue;
            bool noOffset = false;
            if (config->QueryBoolAttribute("no_offset", &noOffset) != tinyxml2::XML_SUCCESS) noOffset = false;
            ActionSlots working;
            ReadSlotElements(config, kind.child, working, pool);
            SpreadToDirections(working, dirs, noOffset, *kind.target, *kind.firstDir, pool);
            // The map holds clones, so the working records are no longer needed; without this they
            // would stay in the live count.
            working.ReleaseAll(pool);
        }
    }
    return true;
}

namespace {
// An exact direction wins, otherwise the first inserted one is used. The fallback covers a whole
// direction, not a single empty slot inside one that exists.
ActionSlots* SlotsOf(FnvMap<uint32_t, ActionSlots>& map, const std::optional<uint32_t>& first, uint32_t d) {
    auto it = map.find(d);
    if (it != map.end()) return &it->second;
    if (map.empty() || !first) return nullptr;
    it = map.find(*first);
    return it != map.end() ? &it->second : nullptr;
}
}  // namespace

ActionSlots* AvatarConfig::GetActionConfig(uint32_t direction) { return SlotsOf(actions, firstActionDir, direction); }
ActionSlots* AvatarConfig::GetEffectSlots(uint32_t direction) { return SlotsOf(effects, firstEffectDir, direction); }

// The maps hold bare pointers, so the records are returned before clear(). Resetting the first
// directions lets a later load choose new fallbacks.
void AvatarConfig::ReleaseAll(AnimationConfigPool& pool) {
    for (auto& entry : actions) entry.second.ReleaseAll(pool);
    for (auto& entry : effects) entry.second.ReleaseAll(pool);
    actions.clear();
    effects.clear();
    firstActionDir.reset();
    firstEffectDir.reset();
}

// ---------------------------------------------------------------- the service

ZRActorConfig::ZRActorConfig(ZRService* parent) : ZRService(parent) {}

// Runs while m_pool still exists: the records reach its free list here, and the pool's destructor,
// which frees only that list, then deletes them.
ZRActorConfig::~ZRActorConfig() { ClearAvatars(); }

void ZRActorConfig::SetLookReloadTarget(ILookReloadTarget* target) { g_pLookReloadTarget = target; }

void ZRActorConfig::configFileQuery(int mode, std::vector<std::string>& names) {
    names.push_back(m_strActionsFile);
    names.push_back(m_strAvatarFile);
    ZRService::configFileQuery(mode, names);
}

void ZRActorConfig::appWillTerminate() {
    ClearAvatars();
    ZRService::appWillTerminate();
}

bool ZRActorConfig::LoadActions() { return ReadActionsAside().Install(); }

// Touches no table, so the old one stays usable until the returned step runs. When the file gives
// no bytes, the early return carries none of the step below.
StagedTable ZRActorConfig::ReadActionsAside() const {
    NotifySceneFileLoad(m_strActionsFile, 0.0f);
    cocos2d::Data data = ZRFile::LoadZrcData(m_strActionsFile, true);
    if (data.isNull() || data.getSize() < 1) return {};
    auto actions = std::make_shared<HumanActionTable>(8);
    const bool parsed =
        ParseActionsInto(reinterpret_cast<const char*>(data.getBytes()), static_cast<size_t>(data.getSize()), *actions);
    if (parsed) NotifySceneFileLoad(m_strActionsFile, 1.0f);
    // Reading is const, but the step has to write the tables later; this object must still exist
    // when it runs.
    ZRActorConfig* self = const_cast<ZRActorConfig*>(this);
    // The lambda shares ownership of the parsed table until it runs. The timings are repointed
    // right after the move, before the target can read them. A failed parse keeps the old table,
    // yet the target is still called.
    return {parsed, [self, actions, parsed] {
                if (parsed) {
                    self->m_humanActions = std::move(*actions);
                    self->PointAttackTimings();
                }
                // The actors fetch their actions again.
                if (g_pLookReloadTarget) g_pLookReloadTarget->ReloadActorLooks();
            }};
}

// Replaces the table only after a good parse, and does not call the reload target.
bool ZRActorConfig::ParseActions(const char* text, size_t size) {
    HumanActionTable actions(8);
    if (!ParseActionsInto(text, size, actions)) return false;
    m_humanActions = std::move(actions);
    PointAttackTimings();
    return true;
}

// The list points into the stored "Human" set, so it must be rebuilt after each replacement of
// m_humanActions. Without such a set it stays empty.
void ZRActorConfig::PointAttackTimings() {
    m_humanAttackTimings.clear();
    auto human = m_humanActions.find("Human");
    if (human != m_humanActions.end()) {
        // The order fixes the positions in the list: kHit is 0, kSmiteHit is 4 and kMagic114 is
        // 10.
        const size_t attacks[] = {HumanActionSet::kHit,          HumanActionSet::kUnitHit,
                                  HumanActionSet::kHeavyHit,     HumanActionSet::kBigHit,
                                  HumanActionSet::kSmiteHit,     HumanActionSet::kSmiteLongHit,
                                  HumanActionSet::kSmiteLongHit2, HumanActionSet::kSmiteLongHit3,
                                  HumanActionSet::kSmiteWideHit, HumanActionSet::kMagic113,
                                  HumanActionSet::kMagic114};
        for (size_t index : attacks) m_humanAttackTimings.push_back(&human->second.timings[index]);
    }
}

bool ZRActorConfig::ParseActionsInto(const char* text, size_t size, HumanActionTable& actions) {
    tinyxml2::XMLDocument doc(true, tinyxml2::PRESERVE_WHITESPACE);
    if (size < 1 || doc.Parse(text, size) != tinyxml2::XML_SUCCESS) return false;
    const tinyxml2::XMLElement* root = doc.RootElement();
    if (!root) return false;
    // Cleared only once the text has parsed and has a root, so a false return leaves the caller's
    // table as it was.
    actions.clear();
    // Entries an element does not list keep the previous element's values.
    HumanActionSet working;
    for (const tinyxml2::XMLElement* set = root->FirstChildElement("HumanAction"); set;
         set = set->NextSiblingElement("HumanAction")) {
        for (const tinyxml2::XMLElement* e = set->FirstChildElement(); e; e = e->NextSiblingElement()) {
            const int index = HumanActionSet::IndexOf(e->Name());
            if (index < 0) continue;
            ActionTiming& t = working.timings[static_cast<size_t>(index)];
            // A listed element replaces its timing whole, with 0 for absent attributes. Values are
            // cut to 16 bits: 70000 becomes 4464.
            t.start = static_cast<int16_t>(e->IntAttribute("start", 0));
            t.frame = static_cast<int16_t>(e->IntAttribute("frame", 0));
            t.skip = static_cast<int16_t>(e->IntAttribute("skip", 0));
            t.ftime = static_cast<int16_t>(e->IntAttribute("ftime", 0));
        }
        const char* id = set->Attribute("id");
        // Tested after the children were read, so a set without id is not stored but still passes
        // its values on to the next set.
        if (!id) {
            ZRLOG("场景管理", "Actions.xml: HumanAction without id skipped");
            continue;
        }
        // Stores a copy, so later changes to the working set do not reach it. A repeated id
        // overwrites the earlier set.
        actions[id] = working;
    }
    return true;
}

namespace {
// A look file parsed; null when it yields no bytes or no XML document.
std::shared_ptr<tinyxml2::XMLDocument> ParseAvatarDocument(const std::string& path) {
    cocos2d::Data data = ZRFile::LoadZrcData(path, true);
    if (data.isNull() || data.getSize() < 1) return nullptr;
    auto doc = std::make_shared<tinyxml2::XMLDocument>(true, tinyxml2::PRESERVE_WHITESPACE);
    // The document keeps its own copy of the text, so the file data may go away when this function
    // returns.
    if (doc->Parse(reinterpret_cast<const char*>(data.getBytes()), static_cast<size_t>(data.getSize())) !=
        tinyxml2::XML_SUCCESS)
        return nullptr;
    return doc;
}

// Whether the document names a look id twice (the load stops there).
bool HasRepeatedLook(const tinyxml2::XMLDocument& doc) {
    const tinyxml2::XMLElement* avatars = doc.FirstChildElement("Avatars");
    if (!avatars) return false;
    std::vector<int> seen;
    for (const tinyxml2::XMLElement* e = avatars->FirstChildElement("Avatar"); e;
         e = e->NextSiblingElement("Avatar")) {
        int id = 0;
        // Has to skip the same entries as AddAvatars, or the success reported by ReadAvatarsAside
        // would not match what the step installs.
        if (e->QueryIntAttribute("id", &id) != tinyxml2::XML_SUCCESS || id < 0) continue;
        if (std::find(seen.begin(), seen.end(), id) != seen.end()) return true;
        seen.push_back(id);
    }
    return false;
}
}  // namespace

bool ZRActorConfig::LoadAvatars() { return ReadAvatarsAside().Install(); }

StagedTable ZRActorConfig::ReadAvatarsAside() const {
    NotifySceneFileLoad(m_strAvatarFile, 0.0f);
    std::shared_ptr<tinyxml2::XMLDocument> main = ParseAvatarDocument(m_strAvatarFile);
    // Settles the result before anything is installed. With the ids 1, 2, 1, 3 it is false, yet
    // the step below still installs 1 and 2.
    const bool loaded = main != nullptr && !HasRepeatedLook(*main);
    // The second file is read only after a good first one, and its own failure does not change the
    // result.
    std::shared_ptr<tinyxml2::XMLDocument> other = loaded ? ParseAvatarDocument(m_strAvatarOtherFile) : nullptr;
    if (loaded) NotifySceneFileLoad(m_strAvatarFile, 1.0f);
    ZRActorConfig* self = const_cast<ZRActorConfig*>(this);
    const std::string mainPath = m_strAvatarFile, otherPath = m_strAvatarOtherFile;
    return {loaded, [self, main, other, loaded, mainPath, otherPath] {
                self->m_pool.SetLimit(kReloadPoolLimit);
                // Must come before AddAvatars: the old ids would count as repeated, and the
                // records released here are reused for the new looks.
                self->ClearAvatars();
                // The actors fetch their looks again even when the file failed:
                // the old table is gone either way.
                if (main != nullptr) self->AddAvatars(mainPath, *main);
                if (other != nullptr) self->AddAvatars(otherPath, *other);
                // Runs after both files are in, and before FreeUnused deletes surplus records that
                // actors may still point to.
                if (g_pLookReloadTarget) g_pLookReloadTarget->ReloadActorLooks();
                if (loaded) self->m_pool.FreeUnused();
            }};
}

// Adds to the looks already present: nothing is cleared, the pool limit stays and the target is
// not called.
bool ZRActorConfig::LoadAvatarFile(const std::string& path) {
    cocos2d::Data data = ZRFile::LoadZrcData(path, true);
    if (data.isNull() || data.getSize() < 1) return false;
    return ParseAvatarFile(path, reinterpret_cast<const char*>(data.getBytes()), static_cast<size_t>(data.getSize()));
}

bool ZRActorConfig::ParseAvatarFile(const std::string& path, const char* text, size_t size) {
    tinyxml2::XMLDocument doc(true, tinyxml2::PRESERVE_WHITESPACE);
    if (size < 1 || doc.Parse(text, size) != tinyxml2::XML_SUCCESS) return false;
    return AddAvatars(path, doc);
}

// A document without an Avatars element is an empty success. At a repeated id the looks added so
// far stay and the rest of the file is dropped.
bool ZRActorConfig::AddAvatars(const std::string& path, const tinyxml2::XMLDocument& doc) {
    const tinyxml2::XMLElement* avatars = doc.FirstChildElement("Avatars");
    if (!avatars) return true;
    for (const tinyxml2::XMLElement* e = avatars->FirstChildElement("Avatar"); e;
         e = e->NextSiblingElement("Avatar")) {
        int id = 0;
        if (e->QueryIntAttribute("id", &id) != tinyxml2::XML_SUCCESS || id < 0) continue;
        const uint32_t key = static_cast<uint32_t>(id);
        // Looks from an earlier file count as well, so the second file cannot redefine an id of
        // the first.
        if (m_avatars.count(key)) {
            ZRMessageBox(fmt::format("{}: 重复的外观配置({})", path, id), "提示");
            return false;
        }
        m_avatars[key].Load(id, e, m_pool);
    }
    return true;
}

// Ends the life of each look pointer GetAvatarConfig gave out. The extra effects are kept.
void ZRActorConfig::ClearAvatars() {
    for (auto& entry : m_avatars) entry.second.ReleaseAll(m_pool);
    for (auto& entry : m_generated) entry.second.ReleaseAll(m_pool);
    m_avatars.clear();
    m_generated.clear();
}

const HumanActionSet* ZRActorConfig::FindHumanActions(const std::string& id) const {
    auto it = m_humanActions.find(id);
    return it != m_humanActions.end() ? &it->second : nullptr;
}

HumanActionSet* ZRActorConfig::FindHumanActions(const std::string& id) {
    auto it = m_humanActions.find(id);
    return it != m_humanActions.end() ? &it->second : nullptr;
}

// For look 1234, 1234 % 79 is 49, and entry 49 is 2120.
int32_t ZRActorConfig::MonsterSoundBase(uint32_t lookId) { return kMonsterSoundBases[lookId % 79]; }

// Configured looks win over generated ones, and the result is never null. A generated look is
// stored before its records are drawn, so one built with a spent pool stays incomplete until
// ClearAvatars.
AvatarConfig* ZRActorConfig::GetAvatarConfig(uint32_t lookId) {
    auto it = m_avatars.find(lookId);
    if (it != m_avatars.end()) return &it->second;
    it = m_generated.find(lookId);
    if (it != m_generated.end()) return &it->second;
    AvatarConfig& look = m_generated[lookId];
    const int32_t s = MonsterSoundBase(lookId);
    look.id = static_cast<int32_t>(lookId);
    look.snd = fmt::format("{}-1.wav", s);
    const std::string pkg = fmt::format("Mon{}", lookId / 10 + 1);
    // Ten looks share a package, 360 frames each: look 1234 uses "Mon124" from frame 1440 on.
    const int32_t b = static_cast<int32_t>(lookId % 10) * 360;
    struct Slot {
        size_t index;
        int32_t offset, perDir, frame, skip, ftime, loop, stop;
        int sound0, sound1;
    };
    // perDir equals frame + skip in each row, and the eight directions keep the blocks apart:
    // stand fills 0 to 79, walk 80 to 159, attack 160 to 239, struck 240 to 255 and death 260 to
    // 339. A sound of 0 means none.
    const Slot table[] = {
        {ActionSlots::kStand, 0, 10, 4, 6, 300, 0, 0, 0, 0},
        {ActionSlots::kWalk, 80, 10, 6, 4, 90, 0, 0, 0, 0},
        {ActionSlots::kAttack, 160, 10, 6, 4, 120, 1, 0, 2, 3},
        {ActionSlots::kBeAttack, 240, 2, 2, 0, 100, 1, 0, 4, 0},
        {ActionSlots::kDeath, 260, 10, 10, 0, 200, 1, 10, 5, 0},
    };
    for (uint32_t i = 0; i < 8; ++i) {
        ActionSlots& slots = look.actions[i];
        for (const Slot& t : table) {
            AnimationConfig* r = m_pool.Acquire();
            if (!r) continue;  // pool spent: the look lacks this animation
            r->pkg = pkg;
            // Walking in direction 2 of look 1234 starts at 1440 + 10 * 2 + 80 = 1540.
            r->start = b + t.perDir * static_cast<int32_t>(i) + t.offset;
            r->frame = t.frame;
            r->skip = t.skip;
            r->ftime = t.ftime;
            r->loop = t.loop;
            r->stop = t.stop;
            if (t.sound0) r->sounds[0].name = fmt::format("{}-{}.wav", s, t.sound0);
            if (t.sound1) {
                r->sounds[1].name = fmt::format("{}-{}.wav", s, t.sound1);
                r->sounds[1].delay = 5;
            }
            slots.slots[t.index] = r;
        }
    }
    // Lets directions above 7 fall back to direction 0; without it SlotsOf would return null for
    // them.
    look.firstActionDir = 0;
    return &look;
}

void ZRActorConfig::AddAvatarEffect(uint32_t lookId, int32_t effectId, int32_t level) {
    // Tested before the map is touched, so refused calls leave no empty list behind.
    if (lookId == 0 || effectId == 0) return;
    auto& list = m_extraEffects[lookId];
    for (const auto& pair : list)
        if (pair.first == effectId) return;
    // The first level given for an effect id stays; a later call with another level returns above.
    list.emplace_back(effectId, level);
}
