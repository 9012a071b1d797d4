/*
 * Answers the script-side settings window: which options, tabs and lists it may show, and what
 * happens when the player changes one. Choices go into the option store through Store(), server
 * permissions come from the table reached through Settings(), and the game is touched only through
 * the installed host or the item service. UpdateFilterItem collects pointers into the item filter
 * table, and the row renderer and SetFilterItemByDropItem later work on that same list, so it has
 * to run first. Edits of the hang-up record do nothing until OnSceneEnter has seen the game scene,
 * and from then on they are saved at once. Lists go out as JSON text, with "{}" standing for an
 * empty one.
 */
#include "play/ZRSettingsF12.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <set>
#include <nlohmann/json.hpp>

#include "core/ZRDirection.h"
#include "core/ZREngine.h"
#include "core/ZRLog.h"
#include "core/ZRText.h"
#include "core/ZRSceneObject.h"
#include "logic/ZRItem.h"
#include "settings/ClientSetupTable.h"
#include "settings/HangUpSettings.h"
#include "play/HotkeyActions.h"
#include "play/ZRProtection.h"
#include "settings/HotkeyText.h"
#include "settings/ValueSystem.h"
#include "settings/ZRSettings.h"

namespace {

// Not owned. It is null until SetF12Host installs a host and again after SetF12Host(nullptr), so
// the code below tests it before each use, including inside callbacks that run later.
F12Host* g_host = nullptr;
ZRSettings* g_settingsSource = nullptr;

// A source set through SetSettingsSource wins over the engine's settings. Null comes back when
// there is neither a source nor an engine, so callers have to check.
ZRSettings* Settings() {
    if (g_settingsSource) return g_settingsSource;
    return g_pEngine ? g_pEngine->getSettings() : nullptr;
}

// Callers take null as "no option store" and then return a default or do nothing.
ValueSystem* Store() { return ValueSystem::GetInstance(); }

// The order matters: the host is tested first, so the two questions are never put to a null
// pointer.
bool MainAndPlayer() { return g_host && g_host->HasMainScreen() && g_host->HasPlayer(); }

// Indent -1 keeps the text on one line, and the false leaves Chinese characters unescaped. The
// replace handler puts a replacement character in place of invalid UTF-8; with the default handler
// dump() would throw on such a name.
std::string Compact(const nlohmann::json& j) {
    return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

using Flag = bool ClientSetupTable::*;
// Pairs an option name with a pointer to a bool member of ClientSetupTable, so one loop can answer
// all the flag options with t.*(f.flag).
struct FlagName {
    const char* name;
    Flag flag;
};

// Options answered by one flag of the setting-value table (first match decides).
const FlagName kFlagNames[] = {
    {"CXX-基础-全名显示", &ClientSetupTable::ShowFullName},
    {"CXX-基础-数字显血", &ClientSetupTable::NumberBleed},
    {"CXX-基础-玩家显示等级", &ClientSetupTable::ShowLevel},
    {"CXX-基础-显示阵营", &ClientSetupTable::ShowCamp},
    {"CXX-基础-显示目标", &ClientSetupTable::ShowFoot},
    {"CXX-基础-玩家显示名字", &ClientSetupTable::ShowName},
    {"CXX-基础-显示称号", &ClientSetupTable::ShowTitle},
    {"CXX-基础-显示封号", &ClientSetupTable::FengHao},
    {"CXX-基础-显示飘血", &ClientSetupTable::Bleed},
    {"CXX-基础-物品过滤", &ClientSetupTable::ItemFilter},
    {"CXX-基础-物品提示", &ClientSetupTable::ItemTips},
    {"CXX-基础-稳如泰山", &ClientSetupTable::TaiShan},
    {"CXX-物品-自动拾取", &ClientSetupTable::AutoPickUp},
    {"CXX-物品-全部拾取", &ClientSetupTable::AllPickUp},
    {"CXX-基础-自动修理", &ClientSetupTable::AutoRepair},
    {"CXX-基础-持久警告", &ClientSetupTable::Persistent},
    {"CXX-基础-经验过滤", &ClientSetupTable::ExpFilter},
    {"CXX-基础-经验过滤-最小值", &ClientSetupTable::ExpFilter},
    {"CXX-基础-免shift", &ClientSetupTable::NoShift},
    {"CXX-基础-隐藏尸体", &ClientSetupTable::HideCorpse},
    {"CXX-基础-隐藏翅膀", &ClientSetupTable::HideWing},
    {"CXX-基础-隐藏武器效果", &ClientSetupTable::HideWeaponEffec},
    {"CXX-基础-火墙简化", &ClientSetupTable::ShowSimpleFireWall},
    {"CXX-基础-冰咆哮简化", &ClientSetupTable::ShowSimpleIce},
    {"CXX-基础-宝宝随主号攻击", &ClientSetupTable::SlaveFollowAttack},
    {"CXX-基础-英雄状态数字显示", &ClientSetupTable::ShowHeroDigit},
    {"CXX-基础-自动召唤英雄", &ClientSetupTable::AutoCallHero},
    {"CXX-基础-怪物显示名字", &ClientSetupTable::ShowMonsterName},
    {"CXX-基础-平滑模式", &ClientSetupTable::OldMoveMode},
    {"CXX-基础-屏幕震动", &ClientSetupTable::Shake},
    {"CXX-基础-玩家简装", &ClientSetupTable::ShowSimplePlayer},
    {"CXX-基础-怪物简装", &ClientSetupTable::ShowSimpleMonster},
    {"CXX-基础-装备比较", &ClientSetupTable::EquipCmp},
    {"CXX-基础-隐藏其他效果", &ClientSetupTable::HideOtherEffect},
    {"CXX-基础-小地图显示玩家", &ClientSetupTable::MapShowPlayer},
    {"CXX-基础-小地图显示特殊NPC", &ClientSetupTable::MapShowSNpc},
    {"CXX-基础-小地图显示攻击性NPC", &ClientSetupTable::MapShowAttackNpc},
    {"CXX-技能-英雄目标过滤", &ClientSetupTable::HeroLJBDG},
    {"CXX-技能-自动合击", &ClientSetupTable::AutoHeji},
    {"CXX-技能-自动隐身", &ClientSetupTable::AutoHide},
    {"CXX-基础-右键使用", &ClientSetupTable::RightMouse},
    {"CXX-技能-毒符切换", &ClientSetupTable::DFQH},
    {"CXX-技能-自动开盾", &ClientSetupTable::AutoDun},
    {"CXX-技能-被攻击开盾", &ClientSetupTable::AttackDun},
    {"CXX-技能-刀刀刺杀", &ClientSetupTable::DDCS},
    {"CXX-技能-隔位刺杀", &ClientSetupTable::GWCS},
    {"CXX-技能-走位刺杀", &ClientSetupTable::ZWCS},
    {"CXX-技能-智能半月", &ClientSetupTable::ZNBY},
    {"CXX-技能-自动烈火", &ClientSetupTable::AutoLH},
    {"CXX-技能-自动逐日", &ClientSetupTable::ZRJF},
    {"CXX-技能-自动雷霆", &ClientSetupTable::AutoLT},
    {"CXX-技能-自动断空斩", &ClientSetupTable::AutoDKZ},
    {"CXX-技能-红绿毒切换", &ClientSetupTable::RedGreen},
    {"CXX-技能-自动开天斩", &ClientSetupTable::AutoKTZ},
    {"CXX-技能-锁定爆裂火焰", &ClientSetupTable::LockBLHY},
    {"CXX-技能-锁定疾光电影", &ClientSetupTable::LockJGDY},
    {"CXX-技能-锁定冰咆哮", &ClientSetupTable::LockBPX},
    {"CXX-技能-锁定流星火雨", &ClientSetupTable::LockLXHY},
    {"CXX-技能-自动使用提示", &ClientSetupTable::AutoNotice},
    {"CXX-技能-魔法锁定", &ClientSetupTable::MagicLock},
    {"CXX-基础-声音开关", &ClientSetupTable::Sound},
    {"CXX-基础-声音大小", &ClientSetupTable::Sound},
    {"CXX-自动练功", &ClientSetupTable::AutoPractice},
    {"CXX-自动练功-技能", &ClientSetupTable::AutoPractice},
    {"CXX-自动练功-间隔", &ClientSetupTable::AutoPractice},
    {"CXX-基础-装备箭头", &ClientSetupTable::EquipArrow},
    {"Comp_Quest", &ClientSetupTable::MissionButton},
    {"Btn_GuaJi", &ClientSetupTable::GuajiButton},
    {"Btn_BaiTan", &ClientSetupTable::UserShopButton},
    {"Btn_JiaoYi", &ClientSetupTable::TradeButton},
    {"BagGameGold", &ClientSetupTable::ShowBagGameGold},
};

// The protection options that are always allowed.
const char* const kAlwaysShown[] = {
    "CXX-保护-玩家血量",         "CXX-保护-玩家血量-物品",     "CXX-保护-玩家血量-百分比",
    "CXX-保护-玩家血量-间隔",    "CXX-保护-玩家蓝量",          "CXX-保护-玩家蓝量-物品",
    "CXX-保护-玩家蓝量-百分比",  "CXX-保护-玩家蓝量-间隔",     "CXX-保护-玩家血量特药",
    "CXX-保护-玩家血量特药-物品", "CXX-保护-玩家血量特药-百分比", "CXX-保护-玩家血量特药-间隔",
    "CXX-保护-玩家蓝量特药",     "CXX-保护-玩家蓝量特药-物品", "CXX-保护-玩家蓝量特药-百分比",
    "CXX-保护-玩家蓝量特药-间隔",
};

// The protection options of the item list (books and log-out).
const char* const kItemProtection[] = {
    "CXX-保护-玩家血量道具",        "CXX-保护-玩家血量道具-物品", "CXX-保护-玩家血量道具-百分比",
    "CXX-保护-玩家血量道具-间隔",   "CXX-保护-玩家蓝量道具",      "CXX-保护-玩家蓝量道具-物品",
    "CXX-保护-玩家蓝量道具-百分比", "CXX-保护-玩家蓝量道具-间隔",
};

// The position is the index into ClientConfigTabSheetVisible, so the order must match that array:
// Btn_Base reads element 0 and Btn_HotKey element 5.
const char* const kTabButtons[] = {"Btn_Base",      "Btn_Protection", "Btn_Magic", "Btn_Item",
                                   "Btn_Auxiliary", "Btn_HotKey",     "Btn_Tips",  "Btn_Notes"};

}  // namespace

// Stores the bare pointer without taking ownership. The host must be uninstalled with null before
// it is destroyed.
void SetF12Host(F12Host* host) { g_host = host; }
F12Host* GetF12Host() { return g_host; }

ZRSettingsF12::ZRSettingsF12() : ZRService(nullptr) {}
ZRSettingsF12::~ZRSettingsF12() = default;

// The source is static, so it applies to all instances of the service.
void ZRSettingsF12::SetSettingsSource(ZRSettings* settings) { g_settingsSource = settings; }

// Binds the hang-up record when the game scene is entered; other scene types leave the pointer as
// it was. The pointer leads into the settings object, so it must not be used after that object is
// gone.
void ZRSettingsF12::OnSceneEnter(ZRSceneObject* scene) {
    ZRService::OnSceneEnter(scene);
    if (scene && scene->GetType() == ZRSceneObject::kTypeGame) {
        if (ZRSettings* s = Settings()) auxiliary = &s->m_hangUp;
    }
}

// Gives 1 for allowed, 0 for hidden and -1 for an unknown name or when there are no settings.
// BagGameGoldX and BagGameGoldY are the exception and return the table's number itself, for
// example 123. Names are compared exactly, including case.
int32_t ZRSettingsF12::GetConfigShowSettingsSetup(const std::string& name) const {
    ZRSettings* s = Settings();
    if (!s) return -1;
    const ClientSetupTable& t = s->m_clientSetup;
    for (const FlagName& f : kFlagNames)
        if (name == f.name) return (t.*(f.flag)) ? 1 : 0;
    for (const char* n : kAlwaysShown)
        if (name == n) return 1;
    // These options disappear only when both the book and the log-out protection are closed. With
    // just one of them closed the answer is still 1.
    for (const char* n : kItemProtection)
        if (name == n) return (t.CloseBookProtect && t.CloseLogoutProtect) ? 0 : 1;
    // Any non-zero entry counts as visible, so a table value of 3 is answered with 1.
    for (size_t i = 0; i < sizeof(kTabButtons) / sizeof(kTabButtons[0]); ++i)
        if (name == kTabButtons[i]) return t.ClientConfigTabSheetVisible[i] != 0 ? 1 : 0;
    if (name == "BagGameGoldX") return t.ShowBagGameGoldX;
    if (name == "BagGameGoldY") return t.ShowBagGameGoldY;
    return -1;
}

// Clamps the volume to 0..100, stores it as a whole number and passes it to the music player as a
// fraction. 150 is stored as 100, -5 as 0, and 42.9 is cut to 42.
void ZRSettingsF12::SetSound(double volume) {
    ValueSystem* vs = Store();
    if (!vs) return;
    if (!(volume >= 0.0)) volume = 0.0;  // also a NaN from a script
    if (volume > 100.0) volume = 100.0;
    // Clamping has to come before this cast, because converting a double that does not fit into
    // int32_t is undefined.
    vs->SetInt("CXX-基础-声音大小", static_cast<int32_t>(volume), 0);
    // The stored value is read back, so the music follows what was saved: 42.9 plays at 0.42.
    // Without background music only the option changes.
    if (g_host && g_host->HasBackgroundMusic())
        g_host->SetBackgroundMusicVolume(static_cast<float>(vs->GetInt("CXX-基础-声音大小")) / 100.0f);
}

// Returns the state that was really set, which can differ from the request: skill 0 means there is
// nothing to practise and forces the switch off. Skill -1 keeps the stored skill. Without a store
// the request is returned unchanged.
bool ZRSettingsF12::SetAutoPractice(bool on, int32_t skill, bool notify) {
    ValueSystem* vs = Store();
    if (!vs) return on;
    // Read before the writes below, since the chat line depends on whether the state changed.
    const bool previous = vs->GetBool("CXX-自动练功", true);
    if (skill == 0) on = false;
    if (skill == -1) skill = vs->GetInt("CXX-自动练功-技能");
    vs->SetBool("CXX-自动练功", on, 0);
    vs->SetInt("CXX-自动练功-技能", skill, 0);
    // Setting the state it already has stays silent, so changing just the skill adds no chat line.
    if (on != previous && notify && g_host && g_host->HasMainScreen()) {
        g_host->AddChatMessage(on ? "自动练功开始" : "自动练功停止", "", cocos2d::Color4B(220, 0, 0, 255),
                               cocos2d::Color4B(255, 255, 255, 255), 0, 0);
    }
    return on;
}

int32_t ZRSettingsF12::GetAutoPracticeKey() {
    ValueSystem* vs = Store();
    return vs ? vs->GetInt("CXX-自动练功-技能") : 0;
}

// Integer division drops the remainder: a stored 1500 gives 1, and anything under 1000 gives 0.
int32_t ZRSettingsF12::GetAutoPracticeInterval() {
    ValueSystem* vs = Store();
    return vs ? vs->GetInt("CXX-自动练功-间隔") / 1000 : 0;
}

// Rebuilds the text on each call and returns a reference to the member, so a caller that needs the
// old text after another call must copy it.
const std::string& ZRSettingsF12::GetAutoPracticeMagics() {
    nlohmann::json list = nlohmann::json::array();
    if (g_host) {
        for (const F12SkillInfo& s : g_host->GetPlayerSkills()) {
            // Skill 27 is offered even when its practice mark is 0.
            if (s.practiceMark == 0 && s.id != 27) continue;
            // The stored name is GB18030 while JSON text must be UTF-8, so it is converted before
            // the host builds the shown name from it and the level.
            list.push_back({{"skillId", s.id}, {"name", g_host->GetSkillName(GbkToUtf8(s.storedName), s.level)}});
        }
    }
    // An empty list is sent as "{}" and not as "[]"; the other list getters keep to the same
    // convention.
    m_strAutoPracticeMagics = list.empty() ? "{}" : Compact(list);
    return m_strAutoPracticeMagics;
}

// Saves the switch, then refreshes the active flags of the key table from the value read back, so
// the flags agree with the store. Without a store the argument itself is used.
void ZRSettingsF12::EnableHotkeySwitch(bool on) {
    ValueSystem* vs = Store();
    if (vs) vs->SetBool("CXX-按键-启用自定义", on, 0);
    RefreshCustomHotkeyFlags(GetHotkeyTables(), vs ? vs->GetBool("CXX-按键-启用自定义", true) : on);
}

// The i-th action name belongs to the i-th key entry, so kCustomisableActions and F12KeyTable must
// stay in the same order. Entries without a key are sent too, with the text of an empty
// combination.
std::string ZRSettingsF12::GetCutShortKeysData() const {
    nlohmann::json obj = nlohmann::json::object();
    const HotkeyTables& t = GetHotkeyTables();
    for (size_t i = 0; i < kCustomisableActions.size(); ++i) obj[kCustomisableActions[i]] = t.F12KeyTable[i].combo.ToText();
    return obj.empty() ? "{}" : Compact(obj);
}

void ZRSettingsF12::SetCurrentFuncHotkey(int32_t index) {
    if (MainAndPlayer()) g_host->SetCurrentFuncHotkeySlot(index);
}

// Tells the script module to leave its key-changing mode. When the host reports that no such
// module exists, the failed call is only logged.
void ZRSettingsF12::CloseChangeHotkeyMode() {
    if (!MainAndPlayer()) return;
    const char* module = "F12设置/按键";
    const char* function = "CloseChangeHotkey";
    if (!g_host->TriggerUiModule(module, function, ""))
        cocos2d::log("【LUA ERROR】TriggerCustom 模块不存在，但尝试调用：%s %s %s", module, function, "");
}

// Valid slots are 0 to 13; other indexes are ignored. The whole entry goes back to its defaults,
// so the active flag is cleared together with the combination.
void ZRSettingsF12::ClearHotkey(int32_t index) {
    if (index < 0 || index > 13) return;
    GetHotkeyTables().F12KeyTable[static_cast<size_t>(index)] = F12KeyEntry{};
}

// Rebuilds the candidates from scratch for the current job. The list stays empty without a player
// or game scene, or for a job other than 0 and 2. Pointers returned earlier by AutoUseSkill are no
// longer valid afterwards.
void ZRSettingsF12::AutoUseSkillInit() {
    autoSkills.clear();
    if (!g_host || !g_host->HasPlayer() || !g_host->HasGameScene()) return;
    struct Candidate {
        int32_t id;
        const char* option;
    };
    static const Candidate kWarrior[] = {{56, "CXX-技能-自动逐日"},
                                         {113, "CXX-技能-自动断空斩"},
                                         {26, "CXX-技能-自动烈火"},
                                         {66, "CXX-技能-自动开天斩"},
                                         {43, "CXX-技能-自动雷霆"}};
    static const Candidate kTaoist[] = {{18, "CXX-技能-自动隐身"}};
    const Candidate* begin = nullptr;
    const Candidate* end = nullptr;
    switch (g_host->GetPlayerJob()) {
        case 0: begin = std::begin(kWarrior), end = std::end(kWarrior); break;
        case 2: begin = std::begin(kTaoist), end = std::end(kTaoist); break;
        default: return;
    }
    for (const Candidate* c = begin; c != end; ++c) {
        AutoSkillEntry entry;
        // Skills the player does not have are left out, so the list can be shorter than the table.
        if (!g_host->FindSkill(c->id, entry.skill)) continue;
        entry.optionName = c->option;
        const int32_t id = c->id;
        if (id == 18) {
            // Bit 0x100 of the player's state flags blocks this skill while it is set.
            entry.condition = [] { return g_host && (g_host->GetPlayerStateFlags() & 0x100u) == 0; };
        } else {
            // The id is captured by value because the condition runs long after this loop has
            // ended. An armed skill is refused first, then a selected target is enough. Without a
            // target the cast is allowed only if the option that demands one is off or there is no
            // store.
            entry.condition = [id] {
                if (!g_host || g_host->IsSkillArmed(id)) return false;
                if (g_host->HasSelectedTarget()) return true;
                ValueSystem* vs = Store();
                return !(vs && vs->GetBool("CXX-技能-自动释放需要目标", true));
            };
        }
        autoSkills.push_back(std::move(entry));
    }
}

// Picks one random candidate per call and returns it if its option is on and its condition holds.
// Otherwise it returns null and tries no second candidate, so a null does not mean that no skill
// was ready. The list is built on first use and then kept until it is cleared or rebuilt.
const AutoSkillEntry* ZRSettingsF12::AutoUseSkill(double) {
    if (autoSkills.empty()) AutoUseSkillInit();
    if (autoSkills.empty()) return nullptr;
    // The list is not empty here, so size() - 1 cannot wrap around. With five entries the bound
    // passed is 4.
    const uint32_t pick = RandomUpTo(static_cast<uint32_t>(autoSkills.size() - 1));
    if (pick >= autoSkills.size()) return nullptr;
    const AutoSkillEntry& e = autoSkills[pick];
    ValueSystem* vs = Store();
    if (vs && vs->GetBool(e.optionName, true) && e.condition && e.condition()) return &e;
    return nullptr;
}

void ZRSettingsF12::SetAutoClosePopWnd(fairygui::GComponent* owner, fairygui::GComponent* popup,
                                       fairygui::GComponent* trigger, const std::string& function) {
    if (!owner || !popup || !trigger) return;  // stays unarmed
    std::function<void()> callback;
    // Without a function name the callback stays empty, but the popup is still handed to the host.
    if (!function.empty()) {
        // The name is copied into the callback, and the host is looked up when the callback runs,
        // since it may have been removed by then.
        callback = [function] {
            if (g_host) g_host->CallLuaFunctionNoArgs(function);
        };
    }
    if (g_host) g_host->ArmPopupAutoCloser(owner, popup, trigger, std::move(callback));
}

void ZRSettingsF12::LoadSceneConfig() {
    // The zoom option is read; the map zoom itself is not applied here.
    if (ValueSystem* vs = Store()) (void)vs->GetInt("CXX-基础-地图缩放-百分比");
}

// ---- item filter --------------------------------------------------------------

nlohmann::json ZRSettingsF12::FilterRowJson(const ItemFilterEntry& e) {
    // The keys are what the script's row function receives through SetItemsRenderer, so renaming
    // one here changes the script interface.
    return nlohmann::json{{"大类", e.category},         {"原始名", e.name},
                          {"极品提示", e.rareTips},      {"自动拾取", e.autoPick},
                          {"显示名称", e.showName},      {"内挂隐藏", e.hidden},
                          {"极品颜色", static_cast<unsigned>(e.colour)}, {"物品索引", e.itemId},
                          {"显示名", e.displayName}};
}

// Re-applies the filter on the ground, then rebuilds filteredItems from the two filter options and
// returns its size. Type 0 accepts all categories and an empty search all names. Otherwise the
// search text may stand anywhere in the display name.
int32_t ZRSettingsF12::UpdateFilterItem() {
    ValueSystem* vs = Store();
    const int32_t type = vs ? vs->GetInt("CXX-物品-过滤类型") : 0;
    const std::string search = vs ? vs->GetString("CXX-物品-过滤搜索") : std::string();
    if (g_host) g_host->ApplyItemFilter();
    filteredItems.clear();
    if (ItemFilterTable* table = GetItemFilterTable()) {
        for (auto& [id, entry] : *table) {
            if (type != 0 && entry.category != type) continue;
            if (!search.empty() && entry.displayName.find(search) == std::string::npos) continue;
            // Stores the address of the table's own entry, so later switches show up in the rows
            // without a copy. The list has to be rebuilt if the table is replaced or loses
            // entries.
            filteredItems.push_back(&entry);
        }
    }
    return static_cast<int32_t>(filteredItems.size());
}

// The renderer reads filteredItems when a row is drawn, so a later UpdateFilterItem changes the
// rows without registering again. It captures this, so the service must outlive its use by the
// list.
void ZRSettingsF12::SetItemsRenderer(fairygui::GList* list, const std::string& function) {
    if (!list || !g_host) return;
    g_host->SetListItemRenderer(list, [this, function](int32_t index, fairygui::GObject* row) {
        // The list may still ask for a row that a narrower filter has removed; such an index is
        // ignored.
        if (!row || index < 0 || static_cast<size_t>(index) >= filteredItems.size()) return;
        const std::string text = Compact(FilterRowJson(*filteredItems[static_cast<size_t>(index)]));
        if (g_host) g_host->CallLuaFunctionWithObject(function, row, text);
    });
}

// Common path of the four item setters: find the entry, change it, re-apply the filter on the
// ground. It uses find() and not operator[], so an unknown id neither creates an entry nor
// triggers the filter.
void ZRSettingsF12::SetEntryFlag(int32_t itemId, const std::function<void(ItemFilterEntry&)>& change) {
    ItemFilterTable* table = GetItemFilterTable();
    if (!table) return;
    auto it = table->find(itemId);
    if (it == table->end()) return;
    change(it->second);
    if (g_host) g_host->ApplyItemFilter();
}

// The range test comes before the cast because a double outside int64_t cannot be converted with a
// defined result. NaN fails both comparisons and becomes 0. 300 gives 44 and -1 gives 255.
void ZRSettingsF12::SetItemRareColor(int32_t itemId, double paletteIndex) {
    // Scripts pass a number; its low 8 bits are the palette index.
    const int64_t whole = (paletteIndex > -9.2e18 && paletteIndex < 9.2e18) ? static_cast<int64_t>(paletteIndex) : 0;
    SetEntryFlag(itemId, [whole](ItemFilterEntry& e) { e.colour = static_cast<uint8_t>(whole & 0xFF); });
}
void ZRSettingsF12::SetItemRareTips(int32_t itemId, bool on) {
    SetEntryFlag(itemId, [on](ItemFilterEntry& e) { e.rareTips = on; });
}
void ZRSettingsF12::SetItemAutoPick(int32_t itemId, bool on) {
    SetEntryFlag(itemId, [on](ItemFilterEntry& e) { e.autoPick = on; });
}
void ZRSettingsF12::SetItemShowName(int32_t itemId, bool on) {
    SetEntryFlag(itemId, [on](ItemFilterEntry& e) { e.showName = on; });
}

// Switches off automatic pick-up and name display for the listed entries that have an item lying
// on the ground. Only entries with both flags still on are considered, and the match uses the
// original name, not the display name.
void ZRSettingsF12::SetFilterItemByDropItem() {
    if (!g_host) return;
    for (ItemFilterEntry* e : filteredItems) {
        if (!e->autoPick || !e->showName) continue;
        // The loop goes on after a match, because several items of the same name may lie there and
        // the filter has to be re-applied to each of them.
        for (const F12GroundItem& g : g_host->GetGroundItems()) {
            if (g.name != e->name) continue;
            e->autoPick = false;
            e->showName = false;
            g_host->ApplyItemFilterToDropItem(g.item);
        }
    }
}

// Numbers the entries from 0 in list order. An unknown kind, an empty list and a missing container
// all give "{}".
const std::string& ZRSettingsF12::GetProtectionItems(const std::string& optionName) {
    // The protection container picks the list a protection kind offers.
    const std::vector<ZRProtectItem>* chosen =
        g_pProtection != nullptr ? g_pProtection->GetListByKind(optionName) : nullptr;
    nlohmann::json list = nlohmann::json::array();
    if (chosen != nullptr) {
        int32_t index = 0;
        for (const ZRProtectItem& entry : *chosen) list.push_back({{"index", index++}, {"name", entry.m_sItem}});
    }
    m_strProtectionItems = list.empty() ? "{}" : Compact(list);
    return m_strProtectionItems;
}

namespace {
// The names the hunt controller offers around the player's cell, as a JSON list.
std::string NearNames(int32_t range, bool players) {
    int32_t px = 0, py = 0;
    // Without a host, a protection container or a known player cell there is no centre to search
    // around, so the answer is the empty list.
    if (!g_host || g_pProtection == nullptr || !g_host->GetPlayerCell(px, py)) return "{}";
    const ZRAutoHunt& hunt = g_pProtection->m_autoHunt;
    const std::vector<std::string> found =
        players ? hunt.GetNearbyPlayerNames({px, py}, range) : hunt.GetNearbyMonsterNames({px, py}, range);
    nlohmann::json names = nlohmann::json::array();
    for (const std::string& name : found) names.push_back(name);
    return names.empty() ? "{}" : Compact(names);
}
}  // namespace

// Players and monsters have a string member each, so fetching one list leaves a reference to the
// other intact.
const std::string& ZRSettingsF12::GetNearPlayer(int32_t range) {
    m_strNearPlayer = NearNames(range, true);
    return m_strNearPlayer;
}

const std::string& ZRSettingsF12::GetNearMonster(int32_t range) {
    m_strNearMonster = NearNames(range, false);
    return m_strNearMonster;
}

// No record is passed: the store writes the hang-up record it was bound to, which must be the one
// auxiliary points to for the edits to be saved.
void ZRSettingsF12::SaveAuxiliary() {
    if (ValueSystem* vs = Store()) vs->StoreHangUpSettings();
}

// Before the game scene bound the record there is nothing to change or save.
bool ZRSettingsF12::AddNotAttackMonster(const std::string& name) {
    if (!auxiliary || name.empty()) return false;
    auto& list = auxiliary->monster;
    // A name already in the list is refused before anything is written, so a duplicate causes no
    // save.
    if (std::find(list.begin(), list.end(), name) != list.end()) return false;
    list.push_back(name);
    SaveAuxiliary();
    return true;
}

// The return value tells whether the name was in the list. The record is saved in either case.
bool ZRSettingsF12::DelNotAttackMonster(const std::string& name) {
    if (!auxiliary || name.empty()) return false;
    auto& list = auxiliary->monster;
    auto it = std::find(list.begin(), list.end(), name);
    const bool removed = it != list.end();
    if (removed) list.erase(it);
    SaveAuxiliary();
    return removed;
}

void ZRSettingsF12::SetAuxiliaryCbxs(int32_t index, int32_t value) {
    if (!auxiliary) return;
    // The unsigned cast lets one comparison reject both ends: -1 becomes 4294967295 and fails the
    // size test. A valid box keeps the low 8 bits, so 0x1FF is stored as 0xFF.
    if (static_cast<uint32_t>(index) < auxiliary->cbx.size())
        auxiliary->cbx[static_cast<size_t>(index)] = static_cast<uint8_t>(value & 0xFF);
    SaveAuxiliary();
}

void ZRSettingsF12::SetAuxiliarySwts(int32_t index, bool on) {
    if (!auxiliary) return;
    if (static_cast<uint32_t>(index) < auxiliary->swt.size()) auxiliary->swt[static_cast<size_t>(index)] = on;
    // Reached for an index out of range as well, so the record is then saved unchanged.
    SaveAuxiliary();
}

// Looks the skill up by name and stores its id in slot 0 or 1, or -1 if it is not found. Another
// slot number changes neither field, but the record is still saved.
void ZRSettingsF12::SetAuxiliarySkill(int32_t slot, const std::string& skillName) {
    if (!auxiliary) return;
    F12SkillInfo skill;
    // Only the low 16 bits of the id are kept, so 0x10021 is stored as 0x21.
    const int32_t id = (g_host && g_host->FindSkillByName(skillName, skill)) ? static_cast<int32_t>(static_cast<uint16_t>(skill.id)) : -1;
    if (slot == 0)
        auxiliary->skill_0 = id;
    else if (slot == 1)
        auxiliary->skill_1 = id;
    SaveAuxiliary();
}

// ---- the ground-item answers, from the item service ----

void ApplyGroundItemFilter() {
    if (ZRItem* items = ZRItem::GetInstance()) items->ApplyItemFilterToAll();
}

// The handle is the address of the service's own entry, while the name is copied. A handle can
// therefore outlive its item, which is why ApplyGroundItemFilterTo looks it up again.
std::vector<F12GroundItem> ListGroundItems() {
    std::vector<F12GroundItem> out;
    if (ZRItem* items = ZRItem::GetInstance()) {
        for (GroundItem* entry : items->GetGroundItems()) out.push_back({entry, entry->m_strName});
    }
    return out;
}

void ApplyGroundItemFilterTo(const void* item) {
    ZRItem* items = ZRItem::GetInstance();
    if (items == nullptr || item == nullptr) return;
    // The handle is one of the service's live entries (GetGroundItems).
    for (GroundItem* entry : items->GetGroundItems()) {
        // Only addresses are compared until a live entry matches, so a handle whose item has gone
        // is never dereferenced and simply has no effect.
        if (entry == item) {
            items->ApplyItemFilter(*entry);
            return;
        }
    }
}
