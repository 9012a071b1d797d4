// Skill pages and quest progress for the skill window and the quest tracker,
// and the figures the script dialogs draw into their nodes (through the host).
#include <algorithm>

#include <fmt/format.h>

#include "core/ZRText.h"
#include "fairygui/GComponent.h"
#include "fairygui/GMovieClip.h"
#include "script/ZRScript.h"
#include "settings/ValueSystem.h"

namespace {

// These texts are keys in the ValueSystem store and must match the stored names exactly. After a
// change of spelling Has() would find nothing and the defaults would quietly take over.
constexpr const char kSkillPageOption[] = "LUA-技能当前页";
constexpr const char kSkillsPerPageOption[] = "LUA-技能每页数量";
constexpr int32_t kDefaultSkillsPerPage = 5;
// Aims are numbered from 0, so 9 is the last one GetTaskAimCount accepts.
constexpr int32_t kMaxQuestAims = 10;

// The option when it is stored, else the default (a missing option raises no box).
int32_t SkillsPageOption(const char* name, int32_t fallback) {
    ValueSystem* store = ValueSystem::GetInstance();
    if (store == nullptr || !store->Has(name)) return fallback;
    // A stored value comes back as it is, zero and negative numbers included. The fallback does
    // not replace them, so SkillPageEntry has to cope with them.
    return store->GetInt(name);
}

bool SkillsListHas(ZRScriptHost* host, int32_t kind, int32_t id) {
    const std::vector<int32_t>* list = host != nullptr ? host->SkillKindList(kind) : nullptr;
    return list != nullptr && std::find(list->begin(), list->end(), id) != list->end();
}

}  // namespace

// Kind 0 is the list searched for single skills and kind 1 the one for groups. AddSkillToType
// extends the host's lists by the same kind numbers, so its additions show up in these two tests.
bool ZRScript::IsSkillSingle(int32_t id) { return SkillsListHas(s_pHost, 0, id); }

bool ZRScript::IsSkillGroup(int32_t id) { return SkillsListHas(s_pHost, 1, id); }

std::vector<int32_t> ZRScript::GetMySkillAll() {
    return s_pHost != nullptr ? s_pHost->SkillTableIds() : std::vector<int32_t>();
}

std::string ZRScript::GetSkillName(int32_t id) {
    std::string name;
    if (s_pHost == nullptr || !s_pHost->SkillTableName(id, name)) return std::string();
    // The skill table keeps its names in GBK, while the scripts work with UTF-8, so the name is
    // converted before it leaves.
    return GbkToUtf8(name);
}

// The entry number is worked out in 64 bits: no page option can wrap it into
// the list.
bool ZRScript::SkillPageEntry(int32_t row, int64_t& entry) {
    const int32_t page = SkillsPageOption(kSkillPageOption, 0);
    const int32_t perPage = SkillsPageOption(kSkillsPerPageOption, kDefaultSkillsPerPage);
    // This also covers a stored page size of zero or less: no row can then be below it, and every
    // request is refused.
    if (row < 0 || row >= perPage) return false;
    // With 5 skills a page, row 3 of page 2 is entry 3 + 5 * 2 = 13, as pages and rows both count
    // from 0.
    entry = static_cast<int64_t>(row) + static_cast<int64_t>(perPage) * static_cast<int64_t>(page);
    // A negative page can lead below the list: page -1 and row 3 give -2, which is refused. The
    // entry is already written by then, so callers may use it only after true. The upper end is
    // not tested here.
    return entry >= 0;
}

std::string ZRScript::GetSkillInfo(int32_t row, int32_t list) {
    int64_t n = 0;
    // The list number and the host are checked before SkillPageEntry reads the stored options.
    // Refusals give an empty string, not "{}".
    if ((list != 0 && list != 1) || s_pHost == nullptr || !SkillPageEntry(row, n)) return std::string();
    return s_pHost->SkillEntryJson(list, n);
}

bool ZRScript::HasSkillHero(int32_t id) {
    // Only the low 16 bits of the id reach the host, so 65537 asks about skill 1 and -1 about
    // 65535.
    return s_pHost != nullptr && s_pHost->HeroHasSkill(static_cast<uint16_t>(static_cast<uint32_t>(id)));
}

// Runs the same table lookup as GetSkillName and keeps only whether the id was found. The name is
// dropped.
bool ZRScript::HasSkillPlayer(int32_t id) {
    std::string name;
    return s_pHost != nullptr && s_pHost->SkillTableName(id, name);
}

std::string ZRScript::GetTaskAimCount(int32_t quest, int32_t aim) {
    if (s_pHost == nullptr || aim < 0 || aim >= kMaxQuestAims) return std::string();
    int64_t current = 0, required = 0;
    // The two counts mean something only when the host reports success. Otherwise the script gets
    // an empty text and not "0/0".
    if (!s_pHost->QuestAimCounts(quest, aim, current, required)) return std::string();
    // With 3 reached out of 10 the text is "3/10". The current count is not capped at the required
    // one.
    return fmt::format("{}/{}", current, required);
}

void ZRScript::AddSkillToType(const std::vector<int32_t>& ids, int32_t kind) {
    std::vector<int32_t>* list = s_pHost != nullptr ? s_pHost->SkillKindList(kind) : nullptr;
    // Appends in place to the host's list and drops no duplicates. A repeated id does not change
    // the answers of IsSkillSingle or IsSkillGroup, but adding the same ids again and again makes
    // the list they search longer.
    if (list != nullptr) list->insert(list->end(), ids.begin(), ids.end());
}

// ---- figures in UI nodes ----

void ZRScript::DrawUIPlayer(const std::string& dialog, fairygui::GObject* node, const std::array<int32_t, 8>& values,
                            const std::string& action) {
    if (s_pHost != nullptr) s_pHost->DrawUIPlayer(dialog, node, values, action);
}

void ZRScript::DrawUIEffect(const std::string& dialog, fairygui::GObject* node, const std::array<int32_t, 7>& values,
                            float scale, const std::string& name) {
    if (s_pHost != nullptr) s_pHost->DrawUIEffect(dialog, node, values, scale, name);
}

void ZRScript::DrawUIMonOrNpc(const std::string& dialog, fairygui::GObject* node, const std::array<int32_t, 5>& values,
                              float number, const std::string& name) {
    if (s_pHost != nullptr) s_pHost->DrawUIMonOrNpc(dialog, node, values, number, name);
}

void ZRScript::DeleteOneMonOrNpc(const std::string& dialog, fairygui::GObject* node) {
    if (s_pHost != nullptr && node != nullptr) s_pHost->DeleteOneMonOrNpc(dialog, node);
}

void ZRScript::DeleteAllMonOrNpc(const std::string& dialog) {
    if (s_pHost != nullptr) s_pHost->DeleteAllMonOrNpc(dialog);
}

void ZRScript::SetFrameDrawNode(const std::string& dialog, fairygui::GGraph* graph, int32_t dx, int32_t dy) {
    if (s_pHost != nullptr && graph != nullptr) s_pHost->SetFrameDrawNode(dialog, graph, dx, dy);
}

void ZRScript::SetGraphFrame(const std::string& dialog, int32_t look, float value) {
    if (s_pHost != nullptr) s_pHost->SetGraphFrame(dialog, look, value);
}

void ZRScript::DrawMySelf(const std::string& tag, fairygui::GGraph* graph) {
    // The tag only decides whether anything is drawn. An empty one stops the call, and its text is
    // not handed to the host.
    if (s_pHost != nullptr && graph != nullptr && !tag.empty()) s_pHost->DrawMySelf(graph);
}

void ZRScript::DrawVipassana(fairygui::GGraph* graph, int32_t who, bool extra) {
    // Values of who other than 0, 1 and 2 are dropped without a message.
    if (s_pHost != nullptr && graph != nullptr && who >= 0 && who <= 2) s_pHost->DrawVipassana(graph, who, extra);
}

void ZRScript::DrawNumberOne(const std::string& dialog, const std::string& player, fairygui::GGraph* graph, int32_t a,
                             int32_t b) {
    // The player name must not be empty, while an empty dialog name is passed on.
    if (s_pHost != nullptr && graph != nullptr && !player.empty()) s_pHost->DrawNumberOne(dialog, player, graph, a, b);
}

// The clip plays once; at its end the message goes through the dialog (both
// texts given) and the component holding the clip hides, message or not.
bool ZRScript::AnimationEndSend(fairygui::GMovieClip* clip, const std::string& dialog, const std::string& message) {
    if (clip == nullptr) return false;
    // Plays from frame 0 to the last frame (-1) once and rests on the end frame. The lambda runs
    // after this method has returned, so it holds its own copies of both texts.
    clip->setPlaySettings(0, -1, 1, -1, [clip, dialog, message] {
        // The host is fetched when the clip ends and not captured, because it may have gone or
        // changed while the clip was playing.
        ZRScriptHost* host = ZRScript::GetHost();
        if (!dialog.empty() && !message.empty() && host != nullptr && host->HasMainScreen())
            host->SendScriptDlgMsg(dialog, message);
        // The parent is also looked up only now, since the clip may have been moved or taken out
        // in the meantime. The message goes out first, then the component hides.
        if (fairygui::GComponent* parent = clip->getParent()) parent->setVisible(false);
    });
    return true;
}
