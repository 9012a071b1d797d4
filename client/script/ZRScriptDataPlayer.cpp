// The own character for scripts: money, level and looks, character texts, the
// walk to a cell with the click on what stands there, auto-hunting switches,
// and the figures drawn with the worn equipment.
#include <climits>

#include <nlohmann/json.hpp>

#include "core/ZRJson.h"
#include "core/ZRSceneObject.h"
#include "core/ZRText.h"
#include "core/ZREngine.h"
#include "engine/CCDrawNode.h"
#include "engine/CCLog.h"
#include "fairygui/GGraph.h"
#include "messages/CGameItem.h"
#include "script/ZRScript.h"
#include "settings/ZRSettings.h"

namespace {

// False without a host or when the host can't supply the own player. The value getters below turn
// that into their own fallback, such as -1, "{}" or an empty text.
bool PlayerFacts(ZRScriptOwnPlayer& out) {
    ZRScriptHost* host = ZRScript::GetHost();
    return host != nullptr && host->GetOwnPlayer(out);
}

// Key and money index of the ten counters.
struct PlayerMoneyKey {
    const char* key;
    int index;
};
// The indices run from 1 to 10, each used once, but not in table order, so a new key must name its
// index explicitly. The money array needs at least 11 entries, and entry 0 is not given to
// scripts.
constexpr PlayerMoneyKey kPlayerMoneyKeys[10] = {
    {"Gold", 2},     {"GameGold", 1},     {"Gird", 4},     {"Diamond", 3},     {"GoldBang", 5},
    {"GameGoldBang", 6}, {"GirdBang", 8}, {"DiamondBang", 7}, {"GameGoldEx", 9}, {"GameLory", 10}};

// The pattern's first "{}" replaced by the rank text.
std::string PlayerRankText(const std::string& pattern, const std::string& rank) {
    // With the pattern "[{}]" and the rank "Elder" the result is "[Elder]"; the + 2 skips both
    // braces. A pattern without "{}" comes back unchanged, so the rank doesn't show at all.
    const size_t at = pattern.find("{}");
    if (at == std::string::npos) return pattern;
    return pattern.substr(0, at) + rank + pattern.substr(at + 2);
}

// The graph's drawing node emptied: shapes cleared, children removed.
cocos2d::Node* PlayerClearedNode(fairygui::GGraph* graph) {
    // The caller must pass a graph that isn't null, but the result may be null, so callers test
    // the node before drawing. The cast matters because only a DrawNode holds shapes of its own;
    // its children are separate and have to be removed as well.
    cocos2d::Node* node = graph->displayObject();
    if (auto* draw = dynamic_cast<cocos2d::DrawNode*>(node)) draw->clear();
    if (node != nullptr) node->removeAllChildrenWithCleanup(true);
    return node;
}

}  // namespace

// ---- money and own values ----

std::string ZRScript::GetAllKindMoney() {
    ZRScriptOwnPlayer player;
    if (!PlayerFacts(player)) return "{}";
    nlohmann::json object = nlohmann::json::object();
    for (const PlayerMoneyKey& k : kPlayerMoneyKeys) object[k.key] = player.money[k.index];
    return JsonDumpText(object);
}

int32_t ZRScript::GetMyVipLevel() {
    ZRScriptOwnPlayer player;
    return PlayerFacts(player) ? player.vipLevel : -1;
}

// Levels outside 1 to 10 are ignored, so 0 can't be set here, and the cast to uint8_t never loses
// a value.
void ZRScript::SetMyVipLevel(int32_t level) {
    if (level < 1 || level > 10 || s_pHost == nullptr) return;
    s_pHost->SetOwnVipLevel(static_cast<uint8_t>(level));
}

int32_t ZRScript::GetMyJob() {
    ZRScriptOwnPlayer player;
    return PlayerFacts(player) ? player.job : -1;
}

int32_t ZRScript::GetMyGender() {
    ZRScriptOwnPlayer player;
    return PlayerFacts(player) ? player.gender : -1;
}

int32_t ZRScript::GetMyLevel() {
    ZRScriptOwnPlayer player;
    return PlayerFacts(player) ? player.level : -1;
}

// An unknown player counts as dead, so a script asking before the player exists gets true.
bool ZRScript::IsMySelfDeath() {
    ZRScriptOwnPlayer player;
    return !PlayerFacts(player) || player.dead != 0;
}

std::string ZRScript::GetMyTitleName() {
    ZRScriptOwnPlayer player;
    // A title of -1 means none. Other values are looked up as an item template, and one that gives
    // no valid item also yields an empty text.
    if (!PlayerFacts(player) || player.title == -1) return std::string();
    const CGameItem item(player.title);
    return item.IsValid() ? item.GetTemplateName() : std::string();
}

// Kind 0 without a local player, and kind 2 without a hero, add no name or
// gender, as any unknown kind does.
std::string ZRScript::GetCharInfo(int32_t kind) {
    nlohmann::json object = nlohmann::json::object();
    std::string guild, rank;
    ZRScriptCharFacts facts;
    if (kind == 0) {
        ZRScriptOwnPlayer player;
        if (PlayerFacts(player)) {
            guild = player.guildName;
            rank = player.guildRank;
            object["name"] = player.name;
            object["gender"] = player.gender;
        }
    } else if (kind == 1) {
        if (s_pHost != nullptr && s_pHost->GetOtherPlayer(facts)) {
            // This character's texts arrive as GBK and must be converted, since JSON text is
            // UTF-8; the own player's and the hero's go in as they are.
            guild = GbkToUtf8(facts.guildName);
            rank = GbkToUtf8(facts.guildRank);
            object["name"] = GbkToUtf8(facts.name);
            object["gender"] = facts.gender;
        }
    } else if (kind == 2) {
        if (s_pHost != nullptr && s_pHost->GetHero(facts)) {
            object["name"] = facts.name;
            object["gender"] = facts.gender;
        }
    }
    // The rank is appended to the guild name: "Wolves" with "Elder" and the pattern "({})" gives
    // "Wolves(Elder)", and without settings "WolvesElder". Kind 2 fills neither text, so its
    // "guild" is present but empty.
    if (!rank.empty()) {
        const ZRSettings* settings = g_pEngine != nullptr ? g_pEngine->getSettings() : nullptr;
        guild += PlayerRankText(settings != nullptr ? settings->m_setupJson.scene.guild_title : std::string("{}"), rank);
    }
    object["guild"] = guild;
    return JsonDumpText(object);
}

std::string ZRScript::GetServerName() {
    const ZRSettings* settings = g_pEngine != nullptr ? g_pEngine->getSettings() : nullptr;
    return settings != nullptr ? settings->m_loginSelection.serverName : std::string();
}

bool ZRScript::IsEnergyFull() {
    int32_t current = 0, maximum = 0;
    if (s_pHost != nullptr) s_pHost->GetEnergy(current, maximum);
    // The test for at least 1 keeps 0 of 0, which is what remains without a host, from counting as
    // full.
    return current >= 1 && current >= maximum;
}

void ZRScript::SetShowFashion(bool show) {
    if (s_pHost != nullptr) s_pHost->SendShowFashion(show);
}

// ---- walking and auto-hunting ----

void ZRScript::MoveTo(const std::string& map, int32_t x, int32_t y) {
    ZRScriptOwnPlayer player;
    if (s_pHost == nullptr) return;
    // Already standing on the cell ends the call before hunting or the remembered target is
    // touched. If the player's position is unknown, the walk is still requested.
    if (map == s_pHost->CurrentMapName() && PlayerFacts(player) && player.cellX == x && player.cellY == y) return;
    // "@MOVETO %s %d %d 1"
    const std::string command = "@MOVETO " + map + " " + std::to_string(x) + " " + std::to_string(y) + " 1";
    if (s_pHost->IsHunting()) s_pHost->SetHunting(false);
    s_pHost->ProcessMoveToLink(command);
    // Remembers the target for ClickSelectTarget, which clears the flag once a click succeeds.
    m_bTargetSelected = true;
    m_nTargetX = x;
    // The cell to click is one less in y than the cell walked to: a walk to 10, 20 remembers 10,
    // 19. INT32_MIN is kept as it is because subtracting from it would overflow.
    m_nTargetY = y == INT32_MIN ? INT32_MIN : y - 1;
}

void ZRScript::ClickSelectTarget() {
    if (!m_bTargetSelected && m_nTargetX == -1 && m_nTargetY == -1) return;
    // A click the host doesn't accept leaves the flag set, so a later call can try the same cell
    // again.
    if (s_pHost == nullptr || !s_pHost->ClickActorOnCell(m_nTargetX, m_nTargetY, ZRSceneTimeMs())) return;
    m_bTargetSelected = false;
}

void ZRScript::SetGuaJiState(bool on) {
    // The host is called only on a real change, so repeating the same state has no effect.
    if (s_pHost == nullptr || s_pHost->IsHunting() == on) return;
    s_pHost->SetHunting(on);
}

void ZRScript::SetGuaJiNeedContinue() {
    if (s_pHost != nullptr) s_pHost->SetHuntNeedContinue(ZRSceneTimeMs());
}

// ---- figures ----

void ZRScript::DrawMyEquip(fairygui::GGraph* graph, const std::string& name, int32_t slot) {
    // The flag drops a nested call made while a figure is being drawn, which would otherwise
    // rewrite m_cachedEquip in the middle of its use. It must be reset at the end, so don't add a
    // return in between.
    if (graph == nullptr || m_bDrawingEquip) return;
    m_bDrawingEquip = true;
    cocos2d::Node* node = PlayerClearedNode(graph);
    const CGameItem* worn = s_pHost != nullptr ? s_pHost->WornItems(0) : nullptr;
    for (int i = 0; i < kEquipSlots; ++i) {
        // Clearing each slot first keeps an item from the previous drawing out of a slot that is
        // now empty.
        m_cachedEquip[i].Clear();
        if (worn != nullptr && worn[i].IsValid()) m_cachedEquip[i].CopyFrom(&worn[i]);
    }
    // The named item replaces the worn one in its slot, for this drawing only, so this must follow
    // the copy above. An unknown name or a slot out of range leaves the worn equipment showing.
    if (slot >= 0 && slot < kEquipSlots && !name.empty()) {
        // The template names are UTF-8, as the script's name.
        const CGameItem item(name.c_str());
        if (item.IsValid()) m_cachedEquip[slot].CopyFrom(&item);
    }
    ZRScriptOwnPlayer player;
    PlayerFacts(player);
    if (s_pHost != nullptr && node != nullptr)
        s_pHost->DrawAvatar(ZRSceneTimeMs(), node, player.looks, player.gender, m_cachedEquip, kEquipSlots, false, 0);
    m_bDrawingEquip = false;
}

void ZRScript::DrawOneEquip(fairygui::GGraph* graph, const std::string& name, int32_t) {
    if (graph == nullptr) return;
    m_workItem1.Clear();
    // The graph is emptied before the name is checked, so an unknown name leaves it blank instead
    // of showing the previous item.
    cocos2d::Node* node = PlayerClearedNode(graph);
    const CGameItem item(name.c_str());
    if (!item.IsValid()) return;
    m_workItem1.CopyFrom(&item);
    ZRScriptOwnPlayer player;
    PlayerFacts(player);
    if (s_pHost != nullptr && node != nullptr)
        s_pHost->DrawAvatarPart(ZRSceneTimeMs(), node, player.gender, m_workItem1, kEquipSlots);
}

void ZRScript::AddEquip(const std::string& dialog, fairygui::GGraph* graph, const std::string& item, int32_t value,
                        bool flag) {
    // A null graph is logged with the dialog's name and never reaches the host.
    if (graph == nullptr) {
        cocos2d::log("ZRScript::AddEquip: pDrawNode为空：%s", dialog.c_str());
        return;
    }
    if (s_pHost != nullptr) s_pHost->AddScriptDlgFashion(dialog, graph, item, value, flag);
}

void ZRScript::SetFashionDrawNode(const std::string& dialog, fairygui::GGraph* graph) {
    if (graph == nullptr) {
        cocos2d::log("ZRScript::SetFashionDrawNode: pDrawNode为空：%s", dialog.c_str());
        return;
    }
    if (s_pHost != nullptr) s_pHost->SetScriptDlgFashionNode(dialog, graph);
}

void ZRScript::ChangeFashion(const std::string& dialog, const std::string& name, int32_t slot) {
    // Valid slots are 0 to kEquipSlots - 1. Other slots and an empty name are dropped silently, so
    // this call can't be used to empty a slot.
    if (slot < 0 || slot >= kEquipSlots || name.empty() || s_pHost == nullptr) return;
    s_pHost->ChangeScriptDlgFashion(dialog, name, slot);
}
