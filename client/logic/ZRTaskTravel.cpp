// Quest NPC flags, quest travel, the NPC seek on arrival and the quest timer.
#include <cmath>

#include <fmt/format.h>

#include "core/ItemWindowHelpers.h"
#include "core/ZRDirection.h"
#include "core/ZREngine.h"
#include "core/ZRStringHelper.h"
#include "core/ZRText.h"
#include "engine/CCDirector.h"
#include "engine/CCScheduler.h"
#include "logic/ItemHost.h"
#include "logic/ItemRequests.h"
#include "logic/ZRAttack.h"
#include "logic/ZRTask.h"
#include "world/ZRActorObject.h"
#include "world/ZRMap.h"
#include "world/ZRMapInfo.h"
#include "world/ZRWorldHost.h"

namespace {

// Used twice with separate marks: s_nSeekMark for the NPC seek and m_nNextUpdate for the arrival
// check in onUpdate.
constexpr uint32_t kQuestSeekGapMs = 300;
// Any of these may part the tokens, so "bq,10,10" reads the same as "bq 10 10".
constexpr const char* kQuestLinkSeparators = " :,\t";

const char* const kQuestDoneFlags[3] = {"Image/Flag/Quest_done_0.png", "Image/Flag/Quest_done_1.png",
                                        "Image/Flag/Quest_done_2.png"};
const char* const kQuestAbleFlags[3] = {"Image/Flag/Quest_able_0.png", "Image/Flag/Quest_able_1.png",
                                        "Image/Flag/Quest_able_2.png"};

// Types other than 0 and 1, negative ones included, share variant 2, which keeps the index inside
// the three-entry flag arrays.
size_t QuestFlagVariant(int32_t type) { return type == 0 ? 0 : type == 1 ? 1 : 2; }

// The reach is a square of 5 by 5 cells around the player, not a circle: an offset of (2, 2)
// counts, (3, 0) does not. Widening to 64 bits before subtracting keeps far-apart cells from
// overflowing.
bool QuestNpcInReach(const ZRActorObject& npc, const ZRActorObject& player) {
    return std::abs(int64_t(npc.m_nCellX) - player.m_nCellX) <= 2 && std::abs(int64_t(npc.m_nCellY) - player.m_nCellY) <= 2;
}

// The marker has to stand at the very start; a leading space makes it no move link. The cast to
// unsigned char is needed because GB18030 bytes can be negative as char, which tolower does not
// accept.
bool IsMoveLink(const std::string& link) {
    static const char kMarker[] = "@moveto";
    if (link.size() < 7) return false;
    for (size_t i = 0; i < 7; ++i)
        if (std::tolower(static_cast<unsigned char>(link[i])) != kMarker[i]) return false;
    return true;
}

// Every "@moveto" in any letter case taken out.
std::string StripMoveMarker(const std::string& link) {
    std::string out;
    // The search runs on the lowered copy and the output is taken from the original, so map names
    // keep their letter case. One index serves both strings, which relies on the copy having the
    // same length.
    const std::string lower = ToLowerCopy(link);
    size_t i = 0;
    while (i < link.size()) {
        if (lower.compare(i, 7, "@moveto") == 0) {
            i += 7;
            continue;
        }
        out += link[i++];
    }
    return out;
}

// Decimal value of a token as atoi reads it, held to 32 bits.
int32_t QuestLinkNumber(const std::string& text) {
    // Reading stops at the first byte that is no digit, so "12x" gives 12, and text without
    // leading digits gives 0.
    size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    int64_t value = 0;
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
        value = value * 10 + (text[i] - '0');
        // Stopping here keeps the 64-bit value from overflowing on long digit strings. One above
        // INT32_MAX is let through so that "-2147483648" is read exactly; larger values are cut to
        // the limits below.
        if (value > int64_t(INT32_MAX) + 1) break;
    }
    if (negative) value = -value;
    if (value > INT32_MAX) return INT32_MAX;
    if (value < INT32_MIN) return INT32_MIN;
    return static_cast<int32_t>(value);
}

// A link's map token names the current map: its name, letter case ignored
// (the map id does not count).
bool IsCurrentQuestMap(const std::string& name) {
    const ZRMap* map = g_pEngine != nullptr ? g_pEngine->getMap() : nullptr;
    return map != nullptr && EqualsNoCase(name, map->GetMapName());
}

// Null when no world host is set, so callers have to check before walking the list. The list
// belongs to the host.
std::list<ZRActorObject*>* QuestActors() {
    IWorldHost* host = GetWorldHost();
    return host != nullptr ? &host->GetActors() : nullptr;
}

}  // namespace

// ---- NPC flags ------------------------------------------------------------------

void ZRTask::RefreshNpcFlag(const tagQuestRecord& record) {
    // The flag is worked out from the record handed in, for the quest's finishing NPC. Quests that
    // end at the same NPC share one entry, so the quest refreshed last decides the picture.
    const tagQuestTemplate* q = GetQuest(record.m_nQuest);
    if (q == nullptr) return;
    // The table's texts are GB18030 and the map's keys UTF-8. The form must match the key
    // GetNPCQuestIcon builds from the actor's name and the map title, or the flag is never found.
    const std::string key = fmt::format("{}-{}", GbkToUtf8(q->m_strFinishNpc), GbkToUtf8(q->m_strFinishNpcWhere));
    auto it = m_mapNpcFlags.find(key);
    // Entries are made by the table load alone; an NPC without one gets no flag.
    if (it == m_mapNpcFlags.end()) return;
    // Cleared first, so the early returns below leave "no flag" rather than a picture from an
    // earlier state.
    it->second.clear();
    if (record.m_nState == 2) {
        for (const tagQuestAim& aim : q->m_vecAims) {
            if (!IsAimDone(aim, record)) {
                it->second = "Image/Flag/Quest_undone.png";
                return;
            }
        }
        // Reached when no aim is open, which includes a quest that has no aims.
        it->second = kQuestDoneFlags[QuestFlagVariant(q->m_nType)];
        return;
    }
    if (g_pLocalPlayer == nullptr) return;
    // The state comes from the stored records, not from the record passed in, so the two can
    // differ when a caller refreshes with a record of its own.
    if (PassesAcceptSteps(*q, GetQuestState(q->m_nId))) it->second = kQuestAbleFlags[QuestFlagVariant(q->m_nType)];
}

std::string ZRTask::GetNPCQuestIcon(const ZRActorObject* actor) const {
    if (actor == nullptr) return std::string();
    auto it = m_mapNpcFlags.find(fmt::format("{}-{}", actor->m_strName, g_strMapTitle));
    return it != m_mapNpcFlags.end() ? it->second : std::string();
}

// ---- travel ---------------------------------------------------------------------

void ZRTask::MoveToAimMap(int32_t questId, bool crossMap) {
    tagQuestTemplate* q = GetQuest(questId);
    if (q == nullptr || g_pLocalPlayer == nullptr) return;
    // The new mark goes before the checks on aims and record, so it is cleared even if no travel
    // follows.
    q->m_bNew = false;
    // Travels for the first aim that has links, is not done by the record and whose drawn link is
    // a move link; later aims are not tried once one was handed on.
    for (const tagQuestAim& aim : q->m_vecAims) {
        if (aim.m_vecUrls.empty()) continue;
        const tagQuestRecord* r = GetQuestRecord(questId);
        if (r == nullptr || IsAimDone(aim, *r)) continue;
        // The draw only sets a starting choice: with best route on, PickNearestUrl may replace it.
        int32_t index = static_cast<int32_t>(RandomUpTo(static_cast<uint32_t>(aim.m_vecUrls.size() - 1)));
        if (index < 0 || index >= static_cast<int32_t>(aim.m_vecUrls.size())) index = 0;
        if (!IsMoveLink(aim.m_vecUrls[static_cast<size_t>(index)])) continue;
        PickNearestUrl(aim.m_bBestRoute, index, aim.m_vecUrls);
        const std::string link = StripMoveMarker(aim.m_vecUrls[static_cast<size_t>(index)]);
        // Hunting is switched off only when a move command really went out. If the player already
        // stands at the target, MoveToMapByUrl returns false and may just have started the fight
        // itself, which must stay on.
        if (MoveToMapByUrl(link, aim.m_bCanFly, aim.m_bCanFight, crossMap) && GetItemHost().IsHunting())
            GetItemHost().SetHunting(false, true, std::string());
        return;
    }
}

// Expects links with their marker still on, so the pieces are marker, map, x and y, with the cell
// at 2 and 3. The map is not compared. index keeps the caller's value unless a link is nearer than
// the starting bound.
void ZRTask::PickNearestUrl(bool bestRoute, int32_t& index, const std::vector<std::string>& links) const {
    if (!bestRoute || g_pLocalPlayer == nullptr) return;
    int64_t nearest = 9999;
    for (size_t i = 0; i < links.size(); ++i) {
        std::vector<std::string> pieces;
        SplitByAnyOf(pieces, links[i], " ");
        // A link without a cell ends the whole search, and the best one found so far stands.
        if (pieces.size() <= 3) return;
        const double dx = double(QuestLinkNumber(pieces[2])) - g_pLocalPlayer->m_nCellX;
        const double dy = double(QuestLinkNumber(pieces[3])) - g_pLocalPlayer->m_nCellY;
        // Cut to whole cells, so near-equal distances tie and the earlier link wins. From (10,
        // 10), the cell (12, 12) is 2.83 away and (11, 12) is 2.24; both count as 2.
        const int64_t d = static_cast<int64_t>(std::sqrt(dx * dx + dy * dy));
        if (d < nearest) {
            nearest = d;
            index = static_cast<int32_t>(i);
        }
    }
}

// True only for the exact cell on the current map. Words after y are ignored, and a link lacking
// one of the three tokens is never a target.
bool ZRTask::IsAtUrlTarget(const std::string& link) const {
    if (link.empty() || g_pLocalPlayer == nullptr) return false;
    std::string map, x, y;
    std::string rest = SplitFirstToken(link, map, kQuestLinkSeparators);
    rest = SplitFirstToken(rest, x, kQuestLinkSeparators);
    SplitFirstToken(rest, y, kQuestLinkSeparators);
    if (map.empty() || x.empty() || y.empty()) return false;
    return IsCurrentQuestMap(map) && g_pLocalPlayer->m_nCellX == QuestLinkNumber(x) &&
           g_pLocalPlayer->m_nCellY == QuestLinkNumber(y);
}

void ZRTask::PrepareFlyLink(bool canFly, bool crossMap, std::string& link) {
    if (!canFly && !crossMap) return;
    // With cross-map travel alone the flight is used just for another map; a target on the current
    // map leaves the link and the start cell as they were.
    if (!canFly && crossMap) {
        std::string map;
        SplitFirstToken(link, map, kQuestLinkSeparators);
        if (IsCurrentQuestMap(map)) return;
    }
    // The start cell is what onUpdate watches: a change of cell tells it that the player has
    // arrived.
    if (g_pLocalPlayer != nullptr) {
        m_nFlyStartX = g_pLocalPlayer->m_nCellX;
        m_nFlyStartY = g_pLocalPlayer->m_nCellY;
    }
    // The command carries the flight as a fourth token: "比奇 100 100" becomes "比奇 100 100 1".
    link += " 1";
}

bool ZRTask::MoveToMapByUrl(std::string link, bool canFly, bool canFight, bool crossMap) {
    if (link.empty()) return false;
    auto trim = [](std::string& s, char c) {
        const size_t b = s.find_first_not_of(c);
        s = b == std::string::npos ? std::string() : s.substr(b, s.find_last_not_of(c) - b + 1);
    };
    trim(link, ' ');
    trim(link, '\t');
    // Stored before the target check because SetQuestAutoFight reads and clears it. It also drops
    // the wish left by an earlier trip.
    m_bAutoFight = canFight;
    // Already there: the arrival step runs at once and false tells the caller that no move command
    // was sent.
    if (IsAtUrlTarget(link)) {
        if (canFight)
            SetQuestAutoFight();
        else
            SeekQuestNpc();
        return false;
    }
    PrepareFlyLink(canFly, crossMap, link);
    GetItemHost().ProcessLocalCommand(fmt::format("@MOVETO {}", link));
    return true;
}

// ---- arrival --------------------------------------------------------------------

void ZRTask::ClickNpc(const ZRActorObject& npc) {
    if (npc.TakesClicks()) SendClickNpc(npc.m_nObjectId);
}

// Groups come in ascending type, and within a type in the order of GetAcceptedQuests. SeekQuestNpc
// takes its priority from this.
void ZRTask::GetAcceptedQuestsByType(std::map<int32_t, std::vector<tagQuestTemplate*>>& groups) {
    groups.clear();
    std::vector<tagQuestTemplate*> accepted;
    GetAcceptedQuests(accepted);
    for (tagQuestTemplate* q : accepted) groups[q->m_nType].push_back(q);
}

void ZRTask::SeekQuestNpc() {
    const uint32_t now = GameClock();
    if (now < s_nSeekMark) return;
    // Set before the other checks, so a seek that finds nobody, or is left to the scripts, uses up
    // the gap too.
    s_nSeekMark = now + kQuestSeekGapMs;
    if (m_bScriptSeek) return;
    std::list<ZRActorObject*>* actors = QuestActors();
    const ZRActorObject* player = g_pLocalPlayer;
    if (actors == nullptr || player == nullptr) return;
    std::map<int32_t, std::vector<tagQuestTemplate*>> groups;
    GetAcceptedQuestsByType(groups);
    if (groups.empty()) return;
    // The NPCs in reach, in list order, with their names as the table keeps
    // them (converted once, not once per quest and aim).
    std::vector<std::pair<const ZRActorObject*, std::string>> inReach;
    for (const ZRActorObject* actor : *actors) {
        if (actor == nullptr || actor == player || actor->m_nKind != ZRActorObject::kKindNpc ||
            !QuestNpcInReach(*actor, *player))
            continue;
        // Aim names are GB18030 while actor names are UTF-8, so the actor's name is converted
        // before the comparison.
        inReach.emplace_back(actor, Utf8ToGbk(actor->m_strName));
    }
    // The first match in the order type, quest, NPC, aim is taken and ends the call, so at most
    // one click goes out. It ends even if the NPC takes no clicks.
    for (const auto& [type, quests] : groups) {
        for (const tagQuestTemplate* q : quests) {
            for (const auto& [actor, name] : inReach) {
                for (const tagQuestAim& aim : q->m_vecAims) {
                    if (aim.m_strName != name) continue;
                    ClickNpc(*actor);
                    return;
                }
            }
        }
    }
}

// Unlike the seek without a name, this one has no time gap and ignores m_bScriptSeek. True means
// the NPC was found in reach, not that a click was sent.
bool ZRTask::SeekQuestNpc(const std::string& utf8Name) {
    std::list<ZRActorObject*>* actors = QuestActors();
    const ZRActorObject* player = g_pLocalPlayer;
    if (actors == nullptr || player == nullptr) return false;
    for (const ZRActorObject* actor : *actors) {
        if (actor == nullptr || actor == player || actor->m_nKind != ZRActorObject::kKindNpc ||
            !QuestNpcInReach(*actor, *player) || actor->m_strName != utf8Name)
            continue;
        ClickNpc(*actor);
        return true;
    }
    return false;
}

void ZRTask::SetQuestAutoFight() {
    if (!m_bAutoFight) return;
    // Cleared first, so one trip starts the fight at most once, even if hunting is already on.
    m_bAutoFight = false;
    if (!GetItemHost().IsHunting()) GetItemHost().SetHunting(true, true, std::string());
}

void ZRTask::onUpdate(uint32_t, float) {
    // -1 means that no flight is being watched. A start cell with a 0 in it is treated the same
    // way.
    if (m_nFlyStartX <= 0 || m_nFlyStartY <= 0 || g_pLocalPlayer == nullptr) return;
    std::list<ZRActorObject*>* actors = QuestActors();
    // Waits until the list holds at least two actors. The start cell is kept meanwhile, so the
    // arrival is dealt with in a later call.
    if (actors == nullptr || actors->size() <= 1) return;
    const uint32_t now = GameClock();
    if (now < m_nNextUpdate) return;
    m_nNextUpdate = now + kQuestSeekGapMs;
    if (g_pLocalPlayer->m_nCellX == m_nFlyStartX && g_pLocalPlayer->m_nCellY == m_nFlyStartY) return;
    // Reset before acting, so an arrival is handled once.
    m_nFlyStartX = m_nFlyStartY = -1;
    // This seek obeys its own time mark and may be skipped if another ran just before; the fight
    // below starts regardless.
    SeekQuestNpc();
    SetQuestAutoFight();
}

void ZRTask::CloseTalkDlg() { GetItemHost().CloseAllScriptDlg(); }

// ---- the script timer -----------------------------------------------------------

void ZRTask::SetTaskInterval(int32_t ms) {
    // Asking getInstance without this check would create a director merely to set a timer.
    if (!cocos2d::Director::hasInstance()) return;
    cocos2d::Scheduler* scheduler = cocos2d::Director::getInstance()->getScheduler();
    if (scheduler == nullptr) return;
    // Kept once: a reference per call would never be given back.
    if (scheduler != m_pScheduler) {
        // The old scheduler's timer has to go before its reference does, since its callback holds
        // a bare pointer to this object.
        if (m_pScheduler != nullptr) {
            m_pScheduler->unscheduleAllForTarget(this);
            m_pScheduler->release();
        }
        scheduler->retain();
        m_pScheduler = scheduler;
    }
    // The scheduler counts in seconds, so 1500 ms becomes 1.5. The callback captures this without
    // owning it, so ClearTaskInterval has to run before the service is destroyed.
    m_pScheduler->schedule([this](float dt) { OnTimer(dt); }, this, static_cast<float>(ms) / 1000.0f, false,
                           "ZRTask::OnTimer");
}

void ZRTask::ClearTaskInterval() {
    // Stops the timers but keeps the scheduler reference, so a later SetTaskInterval can use it
    // again.
    if (m_pScheduler != nullptr) m_pScheduler->unscheduleAllForTarget(this);
}

void ZRTask::OnTimer(float) {}
