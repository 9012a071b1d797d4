/*
 * Holds the quest table and the player's quest progress, answers whether a quest can be taken or
 * finished, and sends the quest requests. The XML is parsed into maps of its own, and a separate
 * install step puts them in place and empties the progress list, which server messages then fill.
 * The checks join both sides by quest id: the template gives limits and aims, the record gives
 * state and counters. State 2 is a quest under way, state 1 is what a prerequisite needs, and 0
 * also stands for no record. Template text is kept in GB18030, while the NPC flag keys stay in
 * UTF-8.
 */
#include "logic/ZRTask.h"

#include <tinyxml2.h>

#include <algorithm>
#include <memory>

#include <fmt/format.h>

#include "core/ZRFileLoadNotify.h"
#include "core/ZREngine.h"
#include "core/ZRFile.h"
#include "core/ZRSQLite.h"
#include "core/ZRSceneObject.h"
#include "core/ZRStringHelper.h"
#include "core/ZRText.h"
#include "engine/CCScheduler.h"
#include "logic/ItemHost.h"
#include "logic/ItemRequests.h"
#include "messages/CBaseMessage.h"
#include "res/ZRRes.h"
#include "world/ZRActorObject.h"
#include "world/ZRWorldHost.h"

// Earliest game tick at which the next accept request may go out; zero lets the first one through.
// Being static, the marks hold across all ZRTask objects, and accept and finish have one each so
// that neither delays the other.
uint32_t ZRTask::s_nAcceptMark = 0;
uint32_t ZRTask::s_nFinishMark = 0;
uint32_t ZRTask::s_nSeekMark = 0;

namespace {

// The first three ids arrive from the server and are handled in netMessage; the others are
// requests sent from here.
constexpr int32_t kIdQuestList = 1703264;
constexpr int32_t kIdDeleteQuest = 1703265;
constexpr int32_t kIdUpdateQuest = 1703266;
constexpr int32_t kIdRequestQuestList = 1602159;
constexpr int32_t kIdAcceptQuest = 1602161;
constexpr int32_t kIdQuestAim = 1602162;
constexpr int32_t kIdFinishQuest = 1602163;
constexpr int32_t kIdQuestClick = 1602164;
constexpr int32_t kIdOpenQuest = 1602175;
// Least distance between two accept or two finish requests. A call inside the gap is dropped, not
// queued.
constexpr uint32_t kQuestRequestGapMs = 200;

// An absent and an unreadable number both give 0. Where a field must keep its default instead, the
// caller has to test for the attribute first.
int32_t QuestXmlInt(const tinyxml2::XMLElement* e, const char* name) {
    int32_t v = 0;
    return e->QueryIntAttribute(name, &v) == tinyxml2::XML_SUCCESS ? v : 0;
}

bool QuestXmlBool(const tinyxml2::XMLElement* e, const char* name) {
    bool v = false;
    return e->QueryBoolAttribute(name, &v) == tinyxml2::XML_SUCCESS && v;
}

// Text attributes: converted to GB18030 when present, field kept otherwise.
void QuestXmlText(const tinyxml2::XMLElement* e, const char* name, std::string& field) {
    if (const char* v = e->Attribute(name)) field = Utf8ToGbk(v);
}

// Spaces off both ends, then tabs off both ends.
std::string TrimQuestLink(const std::string& text) {
    auto trim = [](const std::string& s, char c) {
        const size_t b = s.find_first_not_of(c);
        // A text made up of nothing but c has no first other character; without this return,
        // substr would throw on npos.
        if (b == std::string::npos) return std::string();
        return s.substr(b, s.find_last_not_of(c) - b + 1);
    };
    // The order shows in mixed ends: for space, tab, space, a, the first pass leaves tab, space, a
    // and the second leaves space, a. The inner space stays, as spaces are not trimmed again.
    return trim(trim(text, ' '), '\t');
}

void ReadQuestAim(const tinyxml2::XMLElement* e, tagQuestAim& aim) {
    aim.m_nId = QuestXmlInt(e, "id");
    aim.m_nType = QuestXmlInt(e, "type");
    if (const char* maps = e->Attribute("map_list")) {
        std::vector<std::string> pieces;
        SplitByAnyOf(pieces, maps, " ");
        for (const std::string& p : pieces) aim.m_vecMaps.push_back(Utf8ToGbk(p));
    }
    QuestXmlText(e, "name", aim.m_strName);
    if (const char* url = e->Attribute("url")) {
        std::vector<std::string> pieces;
        // Split while still in UTF-8. In GB18030 the second byte of a character can equal the bar,
        // so splitting after the conversion could cut a character in two.
        SplitByAnyOf(pieces, url, "|");
        for (const std::string& p : pieces) aim.m_vecUrls.push_back(Utf8ToGbk(TrimQuestLink(p)));
    }
    // An absent attribute keeps the default of the aim, while one that is present but unreadable
    // sets false.
    auto optionalBool = [e](const char* name, bool& field) {
        if (e->Attribute(name) != nullptr) field = QuestXmlBool(e, name);
    };
    optionalBool("doubleClick", aim.m_bDoubleClick);
    optionalBool("can_fly", aim.m_bCanFly);
    optionalBool("can_fight", aim.m_bCanFight);
    optionalBool("use_best_route", aim.m_bBestRoute);
    // Only the low 16 bits are kept, as a signed number: 40000 becomes -25536. Without the
    // attribute the default stays.
    if (e->Attribute("monster_level") != nullptr)
        aim.m_nMonLevel = static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint32_t>(QuestXmlInt(e, "monster_level"))));
    // The amount the aim's counter has to reach in IsAimDone. An absent count is 0, which a
    // counter of 0 already meets.
    aim.m_nCount = QuestXmlInt(e, "count");
}

void ReadQuestAward(const tinyxml2::XMLElement* e, tagQuestAward& award) {
    award.m_nType = QuestXmlInt(e, "type");
    QuestXmlText(e, "name", award.m_strName);
    award.m_nCount = QuestXmlInt(e, "count");
    award.m_nJob = QuestXmlInt(e, "job");
    award.m_nGender = QuestXmlInt(e, "gender");
}

// Quest NPC attributes: the converted text stored, the raw UTF-8 kept for the
// flag-table key; the map's absence leaves its placeholder.
void ReadQuestNpcSide(const tinyxml2::XMLElement* e, const char* npcName, const char* whereName, const char* placeholder,
                      std::string& npcField, std::string& whereField, std::map<std::string, std::string>& flags) {
    const char* rawNpc = e->Attribute(npcName);
    if (rawNpc != nullptr) npcField = Utf8ToGbk(rawNpc);
    const char* rawWhere = e->Attribute(whereName);
    if (rawWhere == nullptr) {
        // No flag key is made on this path, since a key needs both the NPC and its map.
        whereField = placeholder;
        return;
    }
    whereField = Utf8ToGbk(rawWhere);
    // NPC A on map B gives the key A-B with an empty image. A key that already exists is set back
    // to empty, and if either half is empty no key is made.
    if (rawNpc != nullptr && *rawNpc != '\0' && *rawWhere != '\0') flags[fmt::format("{}-{}", rawNpc, rawWhere)] = std::string();
}

void SendQuestInt(int32_t id, int32_t questId) {
    CMSG_CLIENT_ACCEPTQUEST body;  // every one-integer quest request has this body
    body.m_nQuest = questId;
    SendGameMessage(id, nullptr, &body);
}

void SendQuestClick(int32_t a, int32_t b) {
    CMSG_CLIENT_QUEST_CLICK body;
    body.m_nQuest = a;
    body.m_nValue = b;
    SendGameMessage(kIdQuestClick, nullptr, &body);
}

// One record of the quest list (the stream is in varint mode).
void ReadQuestListRecord(CBTArray& s, tagQuestRecord& r) {
    // Starts from a blank record, so counters the stream does not send cannot keep values from an
    // earlier use of r.
    r = tagQuestRecord{};
    r.m_nQuest = s.ReadInt32();
    r.m_nState = s.ReadInt32();
    r.m_byValue = s.ReadUInt8();
    r.m_dwValue = s.ReadUInt32();
    const uint16_t n = s.ReadCount();
    for (uint32_t i = 0; i < n; ++i) {
        // Read even when the array has no place for it: the extra values must be consumed, or the
        // next record would start in the middle of this one.
        const int32_t v = s.ReadInt32();
        if (i < r.m_anCounters.size()) r.m_anCounters[i] = v;
        if (s.GetReadPos() >= s.GetLength()) break;  // the rest would all be 0
    }
}

}  // namespace

ZRTask::ZRTask() : ZRService(nullptr) {}

ZRTask::~ZRTask() {
    // The interval is cleared while the scheduler is still held; only then is the reference to it
    // given up.
    ClearTaskInterval();
    if (m_pScheduler != nullptr) m_pScheduler->release();
}

bool ZRTask::appDidFinishLaunch() {
    // Cleared first, so that a repeated launch ends with exactly the classes 0 to 4 switched on.
    m_mapClasses.clear();
    for (int32_t c = 0; c <= 4; ++c) m_mapClasses[c] = true;
    return true;
}

void ZRTask::appWillTerminate() { ClearTaskInterval(); }

void ZRTask::OnSceneEnter(ZRSceneObject*) {}

void ZRTask::configFileQuery(int mode, std::vector<std::string>& names) {
    // Made in place: g++ 12 at -O3 warns falsely (-Warray-bounds) on the copy out of a temporary.
    names.emplace_back(kConfigFile);
    // The quest file stands ahead of whatever names the base service adds.
    ZRService::configFileQuery(mode, names);
}

// ---- the quest table ----------------------------------------------------------

tagQuestTemplate* ZRTask::GetQuest(int32_t questId, bool create) {
    // Map entries do not move when others are added, so a returned pointer lasts while the table
    // grows. Installing a newly read table replaces all entries and ends every pointer handed out
    // before.
    auto it = m_mapQuests.find(questId);
    if (it != m_mapQuests.end()) return &it->second;
    if (!create) return nullptr;
    return &m_mapQuests[questId];
}

// Reads and installs in one go; ReadQuestAside alone lets a loader put time between the two steps.
bool ZRTask::LoadQuest() { return ReadQuestAside().Install(); }

StagedTable ZRTask::ReadQuestAside() const {
    // The start is reported before anything is read, the end only after a successful parse, so a
    // failed read leaves the scene with the start alone.
    NotifySceneFileLoad(ZRTask::kConfigFile, 0.0f);
    // A missing or malformed file leaves the table empty or holding the rows
    // before the fault, as a read in place did.
    auto quests = std::make_shared<std::map<int32_t, tagQuestTemplate>>();
    // Shared ownership keeps both maps alive inside the install step after this function has
    // returned.
    auto flags = std::make_shared<std::map<std::string, std::string>>();
    // Reading changes nothing in the object, so the method is const; only the install step writes.
    // That step holds a plain pointer, so this ZRTask must still exist when it runs.
    ZRTask* self = const_cast<ZRTask*>(this);
    // Every quest load starts from an empty progress list; a load aside (the
    // game-table loader) empties it when it goes in place, not while it reads.
    auto install = [self, quests, flags] {
        self->m_vecRecords.clear();
        // The maps are moved out, so the step is good for one run.
        self->m_mapQuests = std::move(*quests);
        // Flags are merged, not replaced: keys of an earlier load stay, and those found again go
        // back to an empty image.
        for (auto& [npc, image] : *flags) self->m_mapNpcFlags[npc] = std::move(image);
    };
    cocos2d::Data data = ZRFile::LoadZrcData(m_strConfigFile, true);
    if (data.isNull() || data.getSize() == 0) return {false, install};
    if (!ParseQuestBytes(reinterpret_cast<const char*>(data.getBytes()), data.getSize(), *quests, *flags))
        return {false, install};
    NotifySceneFileLoad(ZRTask::kConfigFile, 1.0f);
    return {true, install};
}

bool ZRTask::LoadQuestFromBytes(const char* bytes, size_t length) {
    // Parses straight into the live maps and clears nothing first. Progress records stay, and a
    // quest that is already there gets its prerequisites, aims and awards appended a second time.
    return ParseQuestBytes(bytes, length, m_mapQuests, m_mapNpcFlags);
}

bool ZRTask::ParseQuestBytes(const char* bytes, size_t length, std::map<int32_t, tagQuestTemplate>& quests,
                             std::map<std::string, std::string>& npcFlags) {
    tinyxml2::XMLDocument doc(true, tinyxml2::PRESERVE_WHITESPACE);
    // A syntax fault anywhere rejects the whole document before the first quest is stored, so both
    // maps are left as they were passed in.
    if (bytes == nullptr || length == 0 || doc.Parse(bytes, length) != tinyxml2::XML_SUCCESS) return false;
    const tinyxml2::XMLElement* root = doc.RootElement();
    if (root == nullptr) return false;
    // Each child element of the root counts as a quest, whatever its tag is called.
    for (const tinyxml2::XMLElement* e = root->FirstChildElement(); e != nullptr; e = e->NextSiblingElement()) {
        const int32_t id = QuestXmlInt(e, "id");
        // Two elements with the same id share one entry: later plain values overwrite earlier
        // ones, while the lists grow. Elements without a readable id all meet in entry 0.
        tagQuestTemplate& q = quests[id];
        q.m_nId = id;
        QuestXmlText(e, "name", q.m_strName);
        QuestXmlText(e, "desc", q.m_strDesc);
        q.m_nType = QuestXmlInt(e, "type");
        q.m_bAim = QuestXmlBool(e, "aim");
        unsigned difficulty = 0;
        if (e->QueryUnsignedAttribute("difficulty", &difficulty) != tinyxml2::XML_SUCCESS) difficulty = 0;
        // Only the low eight bits are kept, so a difficulty of 300 would be stored as 44.
        q.m_byDifficulty = static_cast<uint8_t>(difficulty);
        q.m_bRepeated = QuestXmlBool(e, "repeated");
        q.m_bBeRecord = QuestXmlBool(e, "berecord");
        q.m_bDeadLost = QuestXmlBool(e, "deadlost");
        q.m_bLostRepeated = QuestXmlBool(e, "lostrepeated");
        q.m_bExpRatio = QuestXmlBool(e, "expratio");
        q.m_bBeShare = QuestXmlBool(e, "beshare");
        q.m_nMapCanFly = QuestXmlInt(e, "map_can_fly");
        q.m_nAutoSubmit = QuestXmlInt(e, "auto_submit");
        q.m_nMinLevel = QuestXmlInt(e, "min_level");
        q.m_nMaxLevel = QuestXmlInt(e, "max_level");
        q.m_nJobType = QuestXmlInt(e, "job_type");
        ReadQuestNpcSide(e, "recev_npc", "recev_npc_where", "请配置recev_npc_where", q.m_strRecevNpc, q.m_strRecevNpcWhere,
                         npcFlags);
        // A missing coordinate leaves a text that names the attribute to fill in, as the two NPC
        // maps do; finish_coord below has no such text and keeps its field.
        if (e->Attribute("recev_coord") != nullptr)
            QuestXmlText(e, "recev_coord", q.m_strRecevCoord);
        else
            q.m_strRecevCoord = "请配置recev_coord";
        ReadQuestNpcSide(e, "finish_npc", "finish_npc_where", "请配置finish_npc_where", q.m_strFinishNpc,
                         q.m_strFinishNpcWhere, npcFlags);
        QuestXmlText(e, "finish_coord", q.m_strFinishCoord);
        QuestXmlText(e, "del_script", q.m_strDelScript);
        // Tested first, because the readers would turn an absent attribute into false or 0 and so
        // lose the template's defaults.
        if (e->Attribute("bshow") != nullptr) q.m_bShow = QuestXmlBool(e, "bshow");
        if (e->Attribute("connectId") != nullptr) q.m_nConnectId = QuestXmlInt(e, "connectId");
        q.m_nRandomAwards = QuestXmlInt(e, "random_awards");
        for (auto* c = e->FirstChildElement("PreTask"); c != nullptr; c = c->NextSiblingElement("PreTask"))
            q.m_vecPreTasks.push_back(QuestXmlInt(c, "id"));
        // Aims keep their file order. IsQuestAimFinish addresses them by this position, while the
        // progress counters go by the aim's id.
        for (auto* c = e->FirstChildElement("Aim"); c != nullptr; c = c->NextSiblingElement("Aim"))
            ReadQuestAim(c, q.m_vecAims.emplace_back());
        for (auto* c = e->FirstChildElement("Awards"); c != nullptr; c = c->NextSiblingElement("Awards"))
            ReadQuestAward(c, q.m_vecAwards.emplace_back());
        for (auto* c = e->FirstChildElement("AwardsEx"); c != nullptr; c = c->NextSiblingElement("AwardsEx"))
            ReadQuestAward(c, q.m_vecAwardsEx.emplace_back());
    }
    return true;
}

// ---- progress -----------------------------------------------------------------

bool ZRTask::IsAimDone(const tagQuestAim& aim, const tagQuestRecord& record) {
    // An aim id without a counter in the record never counts as done.
    if (aim.m_nId < 0 || aim.m_nId >= static_cast<int32_t>(record.m_anCounters.size())) return false;
    // The aim's id picks the counter, not its place in the list. An aim with id 2 and count 5 is
    // done when counter 2 stands at 5 or more.
    return record.m_anCounters[static_cast<size_t>(aim.m_nId)] >= aim.m_nCount;
}

// No record and no matching counter both give 0, so the result cannot be told from a counter that
// really stands at 0.
int32_t ZRTask::AimCounter(const tagQuestAim& aim, const tagQuestRecord* record) {
    if (record == nullptr || aim.m_nId < 0 || aim.m_nId >= static_cast<int32_t>(record->m_anCounters.size())) return 0;
    return record->m_anCounters[static_cast<size_t>(aim.m_nId)];
}

void ZRTask::netMessage(CBaseMessage& message) {
    switch (message.GetId()) {
    case kIdQuestList: {
        m_vecRecords.clear();
        std::vector<tagQuestRecord> read;
        {
            // Varint mode holds for this block alone, which covers the count and all records that
            // follow it.
            VarintModeGuard varint(message);
            // Every record takes at least six bytes: a count beyond what the body
            // can hold makes no records of its own.
            const uint32_t count = CBTArray::BoundCountTo(message.ReadCount(), 6,
                                                          message.GetLength() - message.GetReadPos());
            // With 60 bytes left in the body, a stated count of 60000 makes at most 10 records, so
            // memory stays in proportion to what was received.
            read.resize(count);
            for (tagQuestRecord& r : read) ReadQuestListRecord(message, r);
        }
        // The list gets its full size before the loop, so records do not move while flags are
        // refreshed, and a refresh that looks at the list finds the later ones still blank.
        m_vecRecords.assign(read.size(), tagQuestRecord{});
        for (size_t i = 0; i < read.size(); ++i) {
            m_vecRecords[i] = read[i];
            RefreshNpcFlag(m_vecRecords[i]);
        }
        break;
    }
    case kIdUpdateQuest: {
        CMSG_MS_UPDATEQUEST body;
        body.Read(message);
        // An update replaces the whole record, counters included, and a quest without one is
        // appended, so this path adds no second record for the same quest.
        auto it = std::find_if(m_vecRecords.begin(), m_vecRecords.end(),
                               [&](const tagQuestRecord& r) { return r.m_nQuest == body.m_entry.m_nQuest; });
        if (it != m_vecRecords.end())
            *it = body.m_entry;
        else
            m_vecRecords.push_back(body.m_entry);
        // Runs after the record is stored, so a look at the list from there finds the new state.
        RefreshNpcFlag(body.m_entry);
        break;
    }
    case kIdDeleteQuest: {
        const int32_t questId = message.ReadInt32();
        auto it = std::find_if(m_vecRecords.begin(), m_vecRecords.end(),
                               [&](const tagQuestRecord& r) { return r.m_nQuest == questId; });
        if (it == m_vecRecords.end()) break;
        // Needs the record itself, so it has to come before the erase destroys it.
        RefreshNpcFlag(*it);
        m_vecRecords.erase(it);
        break;
    }
    default:
        break;
    }
}

int32_t ZRTask::GetQuestState(int32_t questId) const {
    for (const tagQuestRecord& r : m_vecRecords)
        if (r.m_nQuest == questId) return r.m_nState;
    // A quest without a record reads the same as one whose record has state 0.
    return 0;
}

tagQuestRecord* ZRTask::GetQuestRecord(int32_t questId) {
    // The pointer leads into the vector and is good only until the next list, update or delete
    // message changes it.
    for (tagQuestRecord& r : m_vecRecords)
        if (r.m_nQuest == questId) return &r;
    return nullptr;
}

// Reads g_pLocalPlayer without a test, so the caller must have made sure that there is a player.
bool ZRTask::PassesAcceptSteps(const tagQuestTemplate& q, int32_t state) const {
    if (state == 1 && !q.m_bRepeated) return false;
    if (state == 3 && !q.m_bLostRepeated) return false;
    const int32_t level = g_pLocalPlayer->m_Ability.m_nLevel;
    if (level < q.m_nMinLevel) return false;
    // A maximum of 0 means no upper limit. Both bounds are inclusive: 10 and 20 admit levels 10 to
    // 20.
    if (q.m_nMaxLevel != 0 && q.m_nMaxLevel < level) return false;
    if (q.m_nJobType > 0) {
        const int32_t job = g_pLocalPlayer->m_nJob;
        // The job type is a bit mask: 5 has bits 0 and 2, so it admits jobs 0 and 2 and refuses
        // job 1. A job outside 0 to 2 gets no bit and fails any positive mask; a mask of 0 or less
        // asks nothing.
        const int32_t bit = job >= 0 && job <= 2 ? (1 << job) : 0;
        if ((q.m_nJobType & bit) == 0) return false;
    }
    // Each prerequisite must stand at state 1. One without a record reads as 0 and blocks the
    // quest.
    for (int32_t pre : q.m_vecPreTasks)
        if (GetQuestState(pre) != 1) return false;
    return true;
}

bool ZRTask::QuestCanAccept(int32_t questId) {
    if (g_pLocalPlayer == nullptr) return false;
    const tagQuestTemplate* q = GetQuest(questId);
    if (q == nullptr) return false;  // an unknown quest cannot be taken
    return PassesAcceptSteps(*q, GetQuestState(questId));
}

bool ZRTask::QuestCanFinish(int32_t questId) {
    const tagQuestRecord* r = GetQuestRecord(questId);
    const tagQuestTemplate* q = GetQuest(questId);
    if (r == nullptr || r->m_nState != 2 || q == nullptr) return false;
    // A quest without aims passes, since all_of is true for an empty list; state 2 is then enough.
    return std::all_of(q->m_vecAims.begin(), q->m_vecAims.end(), [&](const tagQuestAim& a) { return IsAimDone(a, *r); });
}

// Three answers: -1 when the record, the template or the index is missing, otherwise 1 for done
// and 0 for not yet. The state of the quest plays no part.
int32_t ZRTask::IsQuestAimFinish(int32_t questId, int32_t aimIndex) {
    const tagQuestRecord* r = GetQuestRecord(questId);
    const tagQuestTemplate* q = GetQuest(questId);
    if (r == nullptr || q == nullptr || aimIndex < 0 || aimIndex >= static_cast<int32_t>(q->m_vecAims.size())) return -1;
    return IsAimDone(q->m_vecAims[static_cast<size_t>(aimIndex)], *r) ? 1 : 0;
}

bool ZRTask::HasQuestFinish(int32_t questType) {
    // Walks the templates and applies the test of QuestCanFinish to those of the wanted type, so a
    // record without a template is never counted.
    for (const auto& [id, q] : m_mapQuests) {
        if (q.m_nType != questType) continue;
        const tagQuestRecord* r = GetQuestRecord(id);
        if (r != nullptr && r->m_nState == 2 &&
            std::all_of(q.m_vecAims.begin(), q.m_vecAims.end(), [&](const tagQuestAim& a) { return IsAimDone(a, *r); }))
            return true;
    }
    return false;
}

bool ZRTask::IsNotCompleteByTitle(const std::string& utf8Name) {
    for (const auto& [id, q] : m_mapQuests) {
        // Stored names are GB18030 and the argument is UTF-8, hence the conversion for each
        // comparison. The match with the lowest id decides alone, even if another quest of the
        // same name is under way.
        if (GbkToUtf8(q.m_strName) != utf8Name) continue;
        const tagQuestRecord* r = GetQuestRecord(id);
        return r != nullptr && r->m_nState == 2;
    }
    return false;
}

void ZRTask::GetAcceptedQuests(std::vector<tagQuestTemplate*>& out) {
    // Cleared before the player test, so that without a player the caller gets an empty list and
    // not its old content.
    out.clear();
    if (g_pLocalPlayer == nullptr) return;
    for (const tagQuestRecord& r : m_vecRecords) {
        if (r.m_nState != 2) continue;
        // Records whose quest is not in the table are skipped. The pointers lead into the quest
        // table and end when a new one is installed.
        if (tagQuestTemplate* q = GetQuest(r.m_nQuest)) out.push_back(q);
    }
}

// ---- requests -----------------------------------------------------------------

uint32_t ZRTask::GameClock() { return ZRRes::GetGameTick(); }

void ZRTask::SendQuestList() { SendGameMessage(kIdRequestQuestList, nullptr, nullptr); }

void ZRTask::SendAccept(int32_t questId) {
    const uint32_t now = GameClock();
    // A request sent at tick 1000 sets the mark to 1200: a call at 1199 is dropped, one at 1200
    // goes out. Dropped calls do not move the mark, so repeated clicks cannot put off the next
    // request.
    if (now < s_nAcceptMark) return;
    s_nAcceptMark = now + kQuestRequestGapMs;
    SendQuestInt(kIdAcceptQuest, questId);
}

void ZRTask::SendFinish(int32_t questId) {
    const uint32_t now = GameClock();
    if (now < s_nFinishMark) return;
    s_nFinishMark = now + kQuestRequestGapMs;
    SendQuestInt(kIdFinishQuest, questId);
}

void ZRTask::SendAimTrack(int32_t questId, bool flag) {
    CMSG_CLIENT_QUESTAIM body;
    body.m_nQuest = questId;
    body.m_byValue = flag ? 1 : 0;
    SendGameMessage(kIdQuestAim, nullptr, &body);
}

void ZRTask::SendOpenQuest(int32_t questId) { SendQuestInt(kIdOpenQuest, questId); }

void ZRTask::SetQuestFinish(int32_t a, int32_t b) {
    // Negative values are dropped here without a word, while SendClickQuestFinish sends the same
    // message with any values.
    if (a >= 0 && b >= 0) SendQuestClick(a, b);
}

void ZRTask::SendClickQuestFinish(int32_t a, int32_t b) { SendQuestClick(a, b); }

void ZRTask::CreateGiveUpTable(const std::string& tableName) {
    if (tableName.empty()) return;
    // Remembered before the database is looked for, so the name is kept even when there is no
    // engine, resource object or database to create the table in.
    m_strGiveUpTable = tableName;
    ZRRes* res = g_pEngine != nullptr ? g_pEngine->getRes() : nullptr;
    if (ZRSQLite* db = res != nullptr ? res->GetDatabase() : nullptr) db->CreateGiveUpTable(tableName);
}

void ZRTask::SendGiveup(int32_t questId, const std::string& tableName) {
    if (g_pLocalPlayer == nullptr) return;
    ZRRes* res = g_pEngine != nullptr ? g_pEngine->getRes() : nullptr;
    ZRSQLite* db = res != nullptr ? res->GetDatabase() : nullptr;
    if (db == nullptr) return;
    // One transaction that rolls back when the row cannot be written.
    ZRSQLite::WriteScope scope(*db);
    if (!scope.ok()) return;
    // Stores the player's object id as decimal text beside the quest id. This is a local note
    // only: no message goes to the server from here.
    if (db->WriteGiveUp(tableName, std::to_string(g_pLocalPlayer->m_nObjectId), questId)) scope.Commit();
}
