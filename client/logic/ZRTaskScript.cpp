// The quest service's JSON texts for the quest windows' scripts, the guide
// mask, the quest classes and the small window openers.
#include <cstdio>

#include "core/ZRText.h"
#include "logic/ItemHost.h"
#include "logic/ZRJsonText.h"
#include "logic/ZRTask.h"
#include "ui/ZRMarkup.h"

namespace {

using nlohmann::json;

// Scripts get "{}" for an empty list as well as for null, so a top-level "[]" never leaves here; a
// list with entries starts with "[". Nested empties are not touched, which is why BuildQuestJson
// turns those into null itself.
std::string QuestJsonDump(const json& value) {
    if (value.is_null() || (value.is_array() && value.empty())) return "{}";
    return JsonDumpText(value);
}

// The record may be null when the player has no record of the quest. The pointer goes on to
// AimCounter as it is, so nVar is still written and the scripts can read it without a check.
json BuildAimJson(const tagQuestAim& aim, const tagQuestRecord* record) {
    json o = json::object();
    o["eType"] = aim.m_nType;
    // An aim id without a counter reads 0.
    o["nVar"] = ZRTask::AimCounter(aim, record);
    JsonSetText(o, "szName", aim.m_strName);
    o["nMonTitle"] = aim.m_nMonTitle;
    o["nMonLevel"] = aim.m_nMonLevel;
    o["nCount"] = aim.m_nCount;
    o["bCanFly"] = aim.m_bCanFly;
    o["bCanFight"] = aim.m_bCanFight;
    return o;
}

json BuildAwardJson(const tagQuestAward& award) {
    json o = json::object();
    o["eType"] = award.m_nType;
    JsonSetText(o, "szName", award.m_strName);
    o["nCount"] = award.m_nCount;
    o["nJob"] = award.m_nJob;
    o["nGender"] = award.m_nGender;
    return o;
}

// Shared by GetQuestOne, which passes true for fontFlag, and GetQuestDetail, which passes false;
// the flag only affects how the description's markup is built. The quest's state is not written
// here, GetQuestOne adds it afterwards.
json BuildQuestJson(const tagQuestTemplate& q, const tagQuestRecord* record, bool extras, bool fontFlag) {
    json o = json::object();
    o["id"] = q.m_nId;
    o["type"] = q.m_nType;
    JsonSetText(o, "name", q.m_strName);
    JsonSetText(o, "dec", BuildRichTextFromMarkup(q.m_strDesc, fontFlag));
    // Without a record the key is left out altogether, so a script has to tell "absent" from
    // "false".
    if (record != nullptr) o["bAim"] = record->m_byValue != 0;
    o["bNew"] = q.m_bNew;
    o["difficult"] = static_cast<unsigned>(q.m_byDifficulty);
    o["nMinLv"] = q.m_nMinLevel;
    o["nMaxLv"] = q.m_nMaxLevel;
    json aims = json::array();
    for (const tagQuestAim& aim : q.m_vecAims) aims.push_back(BuildAimJson(aim, record));
    // An empty list is written as null under its key, not as "[]"; the key itself is there in both
    // cases.
    o["vecAims"] = aims.empty() ? json() : aims;
    json awards = json::array();
    for (const tagQuestAward& award : q.m_vecAwards) awards.push_back(BuildAwardJson(award));
    if (extras) {
        // Every extra award follows the ordinary ones.
        for (const tagQuestAward& award : q.m_vecAwardsEx) awards.push_back(BuildAwardJson(award));
    }
    o["vecAwards"] = awards.empty() ? json() : awards;
    return o;
}

// State 1 hides a quest unless it is repeatable, state 3 unless it may be taken again after a
// loss. Other states, such as 0 for no record or 2 for accepted, are listed.
bool QuestListed(const tagQuestTemplate& q, int32_t state) {
    if (state == 1 && !q.m_bRepeated) return false;
    if (state == 3 && !q.m_bLostRepeated) return false;
    return true;
}

}  // namespace

// The entries come in ascending quest id, the order of the map. A negative type turns the type
// filter off, while 0 is a real type and filters.
std::string ZRTask::GetQuestList(int32_t questType) {
    json list = json::array();
    for (const auto& [id, q] : m_mapQuests) {
        const int32_t state = GetQuestState(id);
        if (!QuestListed(q, state)) continue;
        if (questType >= 0 && questType != q.m_nType) continue;
        json o = json::object();
        o["id"] = q.m_nId;
        JsonSetText(o, "name", q.m_strName);
        o["state"] = state;
        list.push_back(std::move(o));
    }
    return QuestJsonDump(list);
}

// The type has to match exactly: unlike in GetQuestList, a negative type is no wildcard here.
std::string ZRTask::GetAcceptQuestList(int32_t questType) {
    std::vector<tagQuestTemplate*> accepted;
    GetAcceptedQuests(accepted);
    json list = json::array();
    for (const tagQuestTemplate* q : accepted) {
        if (q->m_nType != questType) continue;
        json o = json::object();
        o["id"] = q->m_nId;
        JsonSetText(o, "name", q->m_strName);
        list.push_back(std::move(o));
    }
    return QuestJsonDump(list);
}

// Gives at most one quest, the one with the lowest id that passes the filters, yet wrapped in an
// array. The text is also kept in m_strQuestOne.
std::string ZRTask::GetQuestOne(int32_t questType, int32_t questId, bool onlyTracked, bool extras) {
    json list = json::array();
    for (const auto& [id, q] : m_mapQuests) {
        const tagQuestRecord* r = GetQuestRecord(id);
        const int32_t state = r != nullptr ? r->m_nState : 0;
        // Only a record whose mark is 0 is dropped. A quest without any record passes even when
        // tracked ones are asked for.
        if (onlyTracked && r != nullptr && r->m_byValue == 0) continue;
        if (!QuestListed(q, state)) continue;
        if ((questType >= 0 && questType != q.m_nType) || (questId >= 0 && questId != q.m_nId)) continue;
        json o = BuildQuestJson(q, r, extras, true);
        o["state"] = state;
        list.push_back(std::move(o));
        break;
    }
    m_strQuestOne = QuestJsonDump(list);
    return m_strQuestOne;
}

// Returns a bare object rather than an array. QuestListed is not applied, so a completed quest
// that the lists hide can still be shown in detail.
std::string ZRTask::GetQuestDetail(int32_t questId, bool extras) {
    if (questId < 0) return "{}";
    const tagQuestTemplate* q = GetQuest(questId);
    if (q == nullptr) return "{}";
    return QuestJsonDump(BuildQuestJson(*q, GetQuestRecord(questId), extras, false));
}

// aimIndex is the position in m_vecAims, not the aim's m_nId. An unknown quest, an index out of
// range and an aim without links all give "{}".
std::string ZRTask::GetAimUrls(int32_t questId, int32_t aimIndex) {
    const tagQuestTemplate* q = GetQuest(questId);
    json list = json::array();
    if (q != nullptr && aimIndex >= 0 && aimIndex < static_cast<int32_t>(q->m_vecAims.size())) {
        // Links are kept in GB18030; JSON needs UTF-8 (bad bytes replaced on dump).
        for (const std::string& link : q->m_vecAims[static_cast<size_t>(aimIndex)].m_vecUrls)
            list.push_back(GbkToUtf8(link));
    }
    m_strAimUrls = QuestJsonDump(list);
    return m_strAimUrls;
}

std::string ZRTask::GetMaskInfo() const {
    json o = json::object();
    o["nX"] = static_cast<double>(m_mask.x);
    o["nY"] = static_cast<double>(m_mask.y);
    o["nWidth"] = static_cast<double>(m_mask.width);
    o["nHeight"] = static_cast<double>(m_mask.height);
    o["szDec"] = m_mask.text;
    // The replace handler swaps bad UTF-8 in the text for a substitute character; the default
    // handler would throw.
    return o.dump(-1, ' ', false, json::error_handler_t::replace);
}

bool ZRTask::ShowMask(float x, float y, float width, float height, const std::string& text, bool flag) {
    // A refused mask leaves the previous one in place and opens no window.
    if (x < 0 || y < 0 || width <= 0 || height <= 0) return false;
    // The shift is applied once, on storing, so GetMaskInfo reports the moved value: x 10 comes
    // back as 90.
    m_mask = tagQuestMask{x + 80.0f, y, width, height, text, flag};
    // Without a main screen the mask is kept for the scripts all the same.
    GetItemHost().ShowGuideMaskWindow();
    return true;
}

// Changes known classes only and adds none. The keys 0 to 4 come from appDidFinishLaunch, so a
// call for class 7, or one before the launch, has no effect.
void ZRTask::UpdateQuestClass(bool shown, int32_t questClass) {
    auto it = m_mapClasses.find(questClass);
    if (it != m_mapClasses.end()) it->second = shown;
}

bool ZRTask::HasClass(int32_t questClass) const {
    auto it = m_mapClasses.find(questClass);
    return it != m_mapClasses.end() && it->second;
}

void ZRTask::OpenQuest(int32_t questId) { GetItemHost().CallLuaFunctionInts("OnQuestOpen", {questId}, nullptr); }

void ZRTask::OpenRechargeWnd() { GetItemHost().ShowBlockWindow("商城", 1, "充值"); }

void ZRTask::OpenMallType(int32_t mallType) { GetItemHost().ShowBlockWindow("商城", 1, std::to_string(mallType)); }
