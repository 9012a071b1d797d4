/*
 * Turns key presses and releases into game actions. HandleHotkeyEvent builds a combo and passes it
 * to OnHotkeyDown or OnHotkeyUp, which look first at the skill keys, then at the named actions
 * bound to the combo, and on a press also at the F12 custom keys. Names are resolved through one
 * table of functions, which act on the game through the installed host and read options from the
 * value store. Skill and quick bar choices are kept as pending values, set on press and reset to
 * -1 on release. The bag and ground item functions at the end ask the item services directly and
 * need no host.
 */
#include "play/HotkeyActions.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <memory>
#include <set>

#include <fmt/format.h>

#include "core/ZREngine.h"
#include "core/ZRLog.h"
#include "core/ZRText.h"
#include "core/ZRTiming.h"
#include "engine/CCDirector.h"
#include "messages/MessageIdConstants.h"
#include "messages/MsgAppearance.h"
#include "messages/MsgPlayerInfo.h"
#include "engine/VirtualKeys.h"
#include "logic/ZRBag.h"
#include "logic/ZRItem.h"
#include "settings/ValueSystem.h"
#include "settings/ZRSettings.h"

namespace {

// Neither pointer is owned or deleted here. Whoever installs an object must keep it alive until
// another one or null is installed.
HotkeyHost* g_host = nullptr;
ZRSettings* g_settings = nullptr;

// Settings installed explicitly win over the engine's. The result is null when there are neither,
// so callers have to check it.
ZRSettings* Settings() {
    if (g_settings) return g_settings;
    return g_pEngine ? g_pEngine->getSettings() : nullptr;
}

// Options read with the store's error box; without a store they count as false.
bool OptionBool(const char* name) {
    ValueSystem* vs = ValueSystem::GetInstance();
    return vs ? vs->GetBool(name, true) : false;
}

// The usual guard of the actions. The null check comes first, so once this has returned true the
// rest of the action can use g_host without checking it again.
bool MainAndPlayer() { return g_host && g_host->HasMainScreen() && g_host->HasPlayer(); }

// Without a host, out keeps its defaults and the result is false, so callers test the result
// before they read the actor.
bool Hovered(HotkeyActorInfo& out) { return g_host && g_host->GetHoveredActor(out); }

// Requests go out only over a connection that has a socket.
void Send(int32_t id, uint64_t objectId, const CMsgBody* body) {
    // Without a socket the request is dropped, not queued, and the caller is not told.
    if (g_host && g_host->HasGameSocket()) g_host->SendGameMessage(id, objectId, body);
}

// Decides whether this event may run the customisable action called name. The name must match its
// kCustomisableActions entry exactly: otherwise the position is -1, which is refused for a
// built-in key while the override option is on.
bool Gate(const HotkeyEvent& e, const char* name) {
    return IsCustomisableActionAllowed(e.fromCustomKey, FindCustomisableAction(name, std::strlen(name)));
}

// Hero and slave targets share the two-i16 cell body.
template <class Body>
void SendCell(int32_t id, int32_t x, int32_t y, uint64_t objectId) {
    Body body;
    // The message holds 16-bit cells, so coordinates have to lie within -32768..32767 to survive
    // the cast.
    body.m_nX = static_cast<int16_t>(x);
    body.m_nY = static_cast<int16_t>(y);
    Send(id, objectId, &body);
}

// Any earlier modal box is removed first, so two questions do not stack up. The removal happens
// even if there is then no scene to show the new box in. onOk runs only later, if the player
// agrees.
void ConfirmBox(const std::string& text, std::function<void()> onOk) {
    if (!g_host) return;
    g_host->RemoveModalMessageBox();
    if (!g_host->HasCurrentScene()) return;
    g_host->ShowOkCancelBox(text, std::move(onOk));
    if (g_host->HasMainScreen()) g_host->ClearPressedKeys();
}

// The chat list is checked before each use: it may have been destroyed.
bool LiveChatList() {
    // There is no null check on g_host here: callers test MainAndPlayer first.
    if (!g_host->HasChatList()) return false;
    if (!g_host->IsChatListLive()) {
        ZRLOG_BARE("GUI-GComponet: 野指针！");
        return false;
    }
    return true;
}

// direction is -1 for up and 1 for down. With a scroll step of 20 and a position of 100, up gives
// 80 and down gives 120; in page mode the page height takes the place of the step. The mode is set
// before the position on each call, so a line scroll after a page scroll switches it back.
void ScrollChat(bool pageMode, int direction) {
    if (!MainAndPlayer() || !LiveChatList()) return;
    g_host->ChatListSetPageMode(pageMode);
    const float delta = pageMode ? g_host->ChatListPageHeight() : g_host->ChatListScrollStep();
    g_host->ChatListSetPosY(g_host->ChatListPosY() + static_cast<float>(direction) * delta);
}

void ToggleBaseOption(const char* option, const char* button) {
    if (!MainAndPlayer()) return;
    // Passes on the opposite of the stored value: an option that is on is stored as false, and the
    // script gets false too. Without a store the option counts as false, so the script is told
    // true.
    ApplyBaseButtonOption(option, button, !OptionBool(option));
}

// ---- the 14 customisable actions ----

void A_call_hero(const HotkeyEvent& e) {
    if (!MainAndPlayer() || !Gate(e, "call_hero")) return;
    g_host->CallHero();
}

void A_tag_player(const HotkeyEvent& e) {
    HotkeyActorInfo a;
    // Only another player's character can be flagged: the race must be 0 and the actor must not be
    // the player's own.
    if (!Hovered(a) || a.race != 0 || a.isPlayer || !MainAndPlayer() || !Gate(e, "tag_player")) return;
    // A colour other than 0 means that the name is flagged already, so the same key sets the flag
    // and takes it away.
    if (g_host->GetRelationNameColor(a.name) != 0)
        g_host->UnFlagRelationShip(a.name);
    else
        g_host->FlagRelationShip(a.name, 4);
}

void A_copy_name(const HotkeyEvent& e) {
    HotkeyActorInfo a;
    if (!Hovered(a) || !MainAndPlayer() || !Gate(e, "copy_name")) return;
    g_host->CopyTextToClipboard(Utf8ToWide(a.name));
}

void A_refresh_player_bag(const HotkeyEvent& e) {
    if (!MainAndPlayer() || !Gate(e, "refresh_player_bag")) return;
    g_host->SendBagRefresh(1);
}

void A_show_map_info(const HotkeyEvent& e) {
    if (!g_host) return;
    if (!g_host->HasMapInfoWindow()) g_host->ShowWindow("地图", -1, "");
    // Asked again because ShowWindow may not have produced the window, and its state can only be
    // advanced once it exists.
    if (g_host->HasMapInfoWindow() && MainAndPlayer() && Gate(e, "show_map_info"))
        g_host->MapInfoChange2NextStateShow(0);
}

void A_hand_pickup(const HotkeyEvent& e) {
    if (!MainAndPlayer() || !Gate(e, "hand_pickup")) return;
    int32_t x = 0, y = 0;
    g_host->GetPlayerCell(x, y);
    // Looks only at the cell the player stands on. With no item there, nothing is sent.
    if (const void* item = g_host->GetDropItemByMapXY(x, y, 1)) g_host->SendPickUpItemAt(item, 0, 0);
}

void A_quick_teaming(const HotkeyEvent& e) {
    HotkeyActorInfo a;
    if (!Hovered(a) || !MainAndPlayer() || !Gate(e, "quick_teaming")) return;
    g_host->CallLuaFunction("OnTeamAddMemberEnsureCB", a.name);
}

void A_change_attack_mode(const HotkeyEvent& e) {
    if (!MainAndPlayer() || !Gate(e, "change_attack_mode")) return;
    CMSG_C2MS_NORMAL_CHANGEATTACKMODE body;
    // Mode numbers are 0..7; the next one wraps around.
    const int32_t mode = g_host->GetAttackMode();
    // The second remainder is for negative modes, where % gives a negative result in C++. Mode 2
    // gives 3 and mode 7 gives 0; mode -3 gives -2, then 6, so the byte stays within 0..7.
    body.m_byValue = static_cast<uint8_t>(((mode + 1) % 8 + 8) % 8);
    Send(MSG_C2MS_NORMAL_CHANGEATTACKMODE, 0, &body);
}

void A_change_slave_mode(const HotkeyEvent& e) {
    if (!MainAndPlayer() || !Gate(e, "change_slave_mode")) return;
    // The request has no body, so it only asks for a change and does not name the mode wanted.
    Send(MSG_C2MS_NORMAL_CHANGESLAVERELAX, 0, nullptr);
}

void A_change_hero_mode(const HotkeyEvent& e) {
    if (!MainAndPlayer() || !Gate(e, "change_hero_mode")) return;
    Send(MSG_C2MS_NORMAL_CHANGEHERORELAX, 0, nullptr);
}

void A_change_hero_protection(const HotkeyEvent& e) {
    if (!MainAndPlayer() || !Gate(e, "change_hero_protection")) return;
    int32_t x = 0, y = 0;
    g_host->GetHoveredCell(x, y);
    // The same message as hero_attack, but with object id 0 and the cell under the pointer, so it
    // names a place and not an actor.
    SendCell<CMSG_CLIENT_HEROSETTARGET>(MSG_C2MS_NORMAL_HEROSETTARGET, x, y, 0);
}

void A_hero_attack(const HotkeyEvent& e) {
    if (!MainAndPlayer() || !Gate(e, "hero_attack")) return;
    HotkeyActorInfo a;
    // With no actor under the pointer nothing is sent, unlike slave_attack, which then sends
    // zeros.
    if (!Hovered(a)) return;
    SendCell<CMSG_CLIENT_HEROSETTARGET>(MSG_C2MS_NORMAL_HEROSETTARGET, a.cellX, a.cellY, a.id);
}

void A_use_join_skill(const HotkeyEvent& e) {
    if (!MainAndPlayer() || !Gate(e, "use_join_skill")) return;
    g_host->CastJointSkill(e.time);
}

void A_open_hero_bag(const HotkeyEvent& e) {
    if (!g_host || !g_host->IsHeroPresent() || !MainAndPlayer() || !Gate(e, "open_hero_bag")) return;
    g_host->ToggleHeroBag();
}

// ---- the other actions ----

void A_show_big_map(const HotkeyEvent&) {
    if (MainAndPlayer()) g_host->MapInfoChange2NextStateShow(1);
}

void A_slave_attack(const HotkeyEvent&) {
    if (!MainAndPlayer() || !OptionBool("CXX-RAIN-宝宝锁定")) return;
    HotkeyActorInfo a;
    // With an actor under the pointer its cell and id go out; without one, cell 0,0 and id 0 are
    // sent instead of nothing.
    if (Hovered(a))
        SendCell<CMSG_CLIENT_SLAVESETTARGET>(MSG_C2MS_NORMAL_SLAVESETTARGET, a.cellX, a.cellY, a.id);
    else
        SendCell<CMSG_CLIENT_SLAVESETTARGET>(MSG_C2MS_NORMAL_SLAVESETTARGET, 0, 0, 0);
}

void A_quick_delete_team_player(const HotkeyEvent&) {
    HotkeyActorInfo a;
    if (!MainAndPlayer() || !Hovered(a)) return;
    g_host->CallLuaFunction("OnTeamDelMemberEnsureCB", a.name);
}

void A_exit_game_tip(const HotkeyEvent&) {
    ConfirmBox("确定要退出游戏吗？", [] {
        // Runs when the box is answered, possibly long after the key press, so the host is checked
        // again: it may have been removed by then.
        if (g_host) g_host->ExitApp(false);
    });
}

void A_fire_combo_hit(const HotkeyEvent& e) {
    if (MainAndPlayer()) g_host->FireSeriesSkill(e.time);
}

void A_open_hangup_window(const HotkeyEvent&) {
    if (!MainAndPlayer() || !g_host->IsAutoHuntEnabled()) return;
    ZRSettings* s = Settings();
    const int32_t scriptIndex = s ? s->m_setupJson.guaji.script_index : -1;
    // A positive script index replaces the built-in behaviour altogether: the activity opens, and
    // neither the window nor the hunt state is touched. Without settings the index is -1, so the
    // built-in path runs.
    if (scriptIndex > 0) {
        g_host->OpenActivityFun(scriptIndex);
        return;
    }
    if (s && s->m_clientSetup.RainEnable)
        g_host->ShowRainWindow();
    else
        g_host->HideRainWindowIfShown();
    // Asks for the opposite of the current state, so the same key starts and stops the hunt,
    // whether or not the window is enabled.
    g_host->SendHuntState(!g_host->IsHunting());
}

void A_go_back_login_tip(const HotkeyEvent&) {
    ConfirmBox("确定要返回选人界面吗？", [] {
        if (g_host) g_host->AppLogoutEx(0);
    });
}

void A_open_gm_tool(const HotkeyEvent&) {
    if (MainAndPlayer()) g_host->OpenActivityFun(15);
}

void ShowWindowIfPlaying(const char* name, const char* page) {
    if (MainAndPlayer()) g_host->ShowWindow(name, -1, page);
}

void A_open_bag(const HotkeyEvent&) { ShowWindowIfPlaying("背包", ""); }

void A_show_fps_info(const HotkeyEvent&) {
    cocos2d::Director* d = cocos2d::Director::getInstance();
    // Goes straight to the director, so it works without a host or a player.
    d->setDisplayStats(!d->isDisplayStats());
}

void A_tag_actor_tips_switch(const HotkeyEvent&) {
    if (!MainAndPlayer()) return;
    ValueSystem* vs = ValueSystem::GetInstance();
    if (!vs) return;
    const char* name = "CXX-提示-角色标记显示";
    vs->SetBool(name, !vs->GetBool(name, true), 1);
}

void A_quick_tag_actor_switch(const HotkeyEvent&) {
    HotkeyActorInfo a;
    if (!Hovered(a) || !MainAndPlayer()) return;
    ZRSettings* s = Settings();
    if (!a.name.empty() && s) {
        auto& list = s->m_hangUp.tips_actor;
        // Switches the name in the list: the first match is removed, and a name not yet listed is
        // added at the end. An actor without a name never enters the list.
        auto it = std::find(list.begin(), list.end(), a.name);
        if (it != list.end())
            list.erase(it);
        else
            list.push_back(a.name);
    }
    // Sent even when the list did not change, for instance because there are no settings.
    g_host->TriggerUpdateCxx("F12设置/提示");
}

void A_clear_chat_board(const HotkeyEvent&) {
    if (!MainAndPlayer() || !LiveChatList()) return;
    g_host->ChatListRemoveChildrenToPool();
}

void A_query_team_status(const HotkeyEvent&) { ShowWindowIfPlaying("组队", ""); }

void A_show_guild_ui(const HotkeyEvent& e) {
    if (!MainAndPlayer() || !g_host->HasGameSocket()) return;
    // g_nGuildRequestTime holds the last moment at which a new request is still refused. With a
    // gap of G ms, a request at 1000 stores 1000 + G: a press at exactly that time is ignored, and
    // one a millisecond later goes through.
    if (e.time <= g_nGuildRequestTime) return;
    // Added as unsigned because signed overflow is undefined in C++. It is set before the send, so
    // quick repeats are held back from this press on.
    g_nGuildRequestTime = static_cast<int32_t>(static_cast<uint32_t>(e.time) + uint32_t(kGuildRequestGapMs));
    Send(MSG_C2MS_NORMAL_OPENGUILDDLG, 0, nullptr);
}

void A_show_actor_name(const HotkeyEvent&) { ToggleBaseOption("CXX-基础-玩家显示名字", "Btn_ShowName"); }
void A_show_monster_name(const HotkeyEvent&) { ToggleBaseOption("CXX-基础-怪物显示名字", "Btn_ShowMonName"); }
void A_hide_monster_corpses(const HotkeyEvent&) { ToggleBaseOption("CXX-基础-隐藏尸体", "Btn_HideCorpse"); }
void A_no_shift_attack(const HotkeyEvent&) { ToggleBaseOption("CXX-基础-免shift", "Btn_Shift"); }

void A_open_guaji_option(const HotkeyEvent&) {
    if (MainAndPlayer()) g_host->ShowRainWnd(-1);
}

// For names that are known but have no effect here. Having them in the table makes that explicit,
// though RunNamed would ignore an unknown name as well.
void A_nothing(const HotkeyEvent&) {}

void A_show_player_info(const HotkeyEvent&) {
    if (!MainAndPlayer()) return;
    if (g_host->IsItemTipShown()) g_host->HideItemTips();
    g_host->ShowWindow("角色", -1, "装备");
}

void A_show_player_skill_info(const HotkeyEvent&) { ShowWindowIfPlaying("角色", "技能"); }
void A_show_player_attr_info(const HotkeyEvent&) { ShowWindowIfPlaying("角色", "属性"); }
void A_show_player_status_info(const HotkeyEvent&) { ShowWindowIfPlaying("角色", "状态"); }

void A_open_f12_setting(const HotkeyEvent&) {
    ZRSettings* s = Settings();
    // Without settings the window stays closed, just as when the setup forbids it.
    if (!MainAndPlayer() || !s || !s->m_clientSetup.CanOpenGameConfigDlg) return;
    g_host->ShowWindow("F12设置", -1, "");
}

void A_open_mall(const HotkeyEvent&) { ShowWindowIfPlaying("商城", ""); }

void A_apply_for_trade(const HotkeyEvent&) {
    HotkeyActorInfo a;
    // Only an actor of kind 0 can be asked to trade.
    if (!MainAndPlayer() || !Hovered(a) || a.kind != 0) return;
    g_host->DealSendRequest(a.name);
}

void A_show_skill_error_info(const HotkeyEvent&) {
    if (!MainAndPlayer()) return;
    ValueSystem* vs = ValueSystem::GetInstance();
    if (!vs) return;
    const char* name = "CXX-技能-释放失败提示";
    vs->SetBool(name, !vs->GetBool(name, true), 0);
}

void A_cancle_cut_meat(const HotkeyEvent&) {
    if (g_host) g_host->ClearContinuousButchering();
}

void A_hide_tip(const HotkeyEvent&) {
    if (!MainAndPlayer()) return;
    g_host->RemoveCurrentTooltip();
    g_host->HideItemTips();
    g_host->RemoveMainTipPanels();
}

void A_chat_board_space(const HotkeyEvent&) {
    HotkeyActionState& st = GetHotkeyActionState();
    if (!MainAndPlayer()) {
        // A pending Enter must not leak into a later space press.
        st.pendingChatChar = 0;
        return;
    }
    // Enter and space share this path. Enter stores 13 and calls this function, which passes on
    // character 13 and then resets the value to 0; a plain space press finds 0 and passes on a
    // space.
    const char c = st.pendingChatChar ? static_cast<char>(st.pendingChatChar) : ' ';
    g_host->SetChatTriggerChar(c);
    g_host->ClearPressedKeys();
    st.pendingChatChar = 0;
    // These conditions only keep the chat input from opening. The trigger character has been
    // handed over and the pending one reset by now, so nothing is left for the next press.
    if (g_host->IsInputLocked() || !g_host->IsMapLayerActive() || g_host->HasModalMessageBox()) return;
    g_host->SetChatInput("");
}

void A_chat_board_enter(const HotkeyEvent& e) {
    // Only the main screen is required, so the login notice can be acknowledged without a player.
    // On the chat path A_chat_board_space checks for the player itself.
    if (!g_host || !g_host->HasMainScreen()) return;
    if (g_host->IsLoginNoticeVisible()) {
        // The notice goes only with its acknowledgement: without a socket nothing happens.
        if (!g_host->HasGameSocket()) return;
        StepTimer("点击游戏公告");
        g_host->HideLoginNotice();
        g_host->ShowGameScene();
        Send(MSG_C2MS_NORMAL_LOGINNOTICEOK, 0, nullptr);
        return;
    }
    GetHotkeyActionState().pendingChatChar = 13;
    A_chat_board_space(e);
}

void A_chat_board_open(const HotkeyEvent&) {
    if (MainAndPlayer()) g_host->SetChatInput("");
}

void A_chat_board_pre_player(const HotkeyEvent&) {
    if (!MainAndPlayer()) return;
    g_host->SetChatTriggerChar('/');
    g_host->ClearPressedKeys();
    // For a partner called Bob the input starts as "/Bob ", with the space in place so that the
    // message can follow at once.
    g_host->SetChatInput(fmt::format("/{} ", g_host->GetWhisperPartner()));
}

void A_chat_board_scroll_up(const HotkeyEvent&) { ScrollChat(false, -1); }
void A_chat_board_scroll_down(const HotkeyEvent&) { ScrollChat(false, 1); }
void A_chat_board_page_up(const HotkeyEvent&) { ScrollChat(true, -1); }
void A_chat_board_page_down(const HotkeyEvent&) { ScrollChat(true, 1); }

void A_Skill(const HotkeyEvent& e) {
    // The slot stays pending until OnHotkeyUp sets it to -1.
    if (MainAndPlayer()) g_host->SetPendingSkillSlot(e.slotIndex);
}

void A_QuickBar(const HotkeyEvent& e) {
    if (!MainAndPlayer()) return;
    const int32_t i = e.slotIndex;
    // The index comes from the text of the action's name and can be negative or huge, so it is
    // checked against both bag limits before the slot itself is asked about.
    if (i >= 0 && i < g_host->BagItemCount() && i < g_host->BagCapacity() && g_host->IsBagSlotUsable(i))
        g_host->UseItem(i, 1, -1);
    // Set whether or not an item was used just now, so the slot counts as held until the key is
    // released.
    g_host->SetPendingQuickBarSlot(i);
    g_host->SetPendingQuickBarTime(e.time);
}

// The keys must match the action names in the hotkey tables and in kCustomisableActions letter for
// letter, because a name without an entry is ignored silently. The caller takes ownership of the
// map.
HotkeyActionMap* BuildTable() {
    auto* t = new HotkeyActionMap{
        {"call_hero", A_call_hero},
        {"tag_player", A_tag_player},
        {"copy_name", A_copy_name},
        {"refresh_player_bag", A_refresh_player_bag},
        {"show_map_info", A_show_map_info},
        {"hand_pickup", A_hand_pickup},
        {"quick_teaming", A_quick_teaming},
        {"change_attack_mode", A_change_attack_mode},
        {"change_slave_mode", A_change_slave_mode},
        {"change_hero_mode", A_change_hero_mode},
        {"change_hero_protection", A_change_hero_protection},
        {"hero_attack", A_hero_attack},
        {"use_join_skill", A_use_join_skill},
        {"open_hero_bag", A_open_hero_bag},
        {"show_big_map", A_show_big_map},
        {"slave_attack", A_slave_attack},
        {"quick_delete_team_player", A_quick_delete_team_player},
        {"exit_game_tip", A_exit_game_tip},
        {"fire_combo_hit", A_fire_combo_hit},
        {"open_hangup_window", A_open_hangup_window},
        {"go_back_login_tip", A_go_back_login_tip},
        {"open_gm_tool", A_open_gm_tool},
        {"open_bag", A_open_bag},
        {"show_fps_info", A_show_fps_info},
        {"tag_actor_tips_switch", A_tag_actor_tips_switch},
        {"quick_tag_actor_switch", A_quick_tag_actor_switch},
        {"clear_chat_board", A_clear_chat_board},
        {"query_team_status", A_query_team_status},
        {"show_guild_ui", A_show_guild_ui},
        {"show_actor_name", A_show_actor_name},
        {"show_monster_name", A_show_monster_name},
        {"hide_monster_corpses", A_hide_monster_corpses},
        {"no_shift_attack", A_no_shift_attack},
        {"open_guaji_option", A_open_guaji_option},
        {"open_mission_list", A_nothing},
        {"show_player_info", A_show_player_info},
        {"show_player_fashon_info", A_nothing},
        {"show_player_skill_info", A_show_player_skill_info},
        {"show_player_attr_info", A_show_player_attr_info},
        {"show_player_status_info", A_show_player_status_info},
        {"show_paper_figure_info", A_nothing},
        {"open_f12_setting", A_open_f12_setting},
        {"open_mall", A_open_mall},
        {"apply_for_trade", A_apply_for_trade},
        {"show_skill_error_info", A_show_skill_error_info},
        {"switch_full_screen", A_nothing},
        {"cancle_cut_meat", A_cancle_cut_meat},
        {"hide_tip", A_hide_tip},
        {"chat_board_enter", A_chat_board_enter},
        {"chat_board_enter_small", A_chat_board_enter},
        {"chat_board_space", A_chat_board_space},
        {"chat_board_open", A_chat_board_open},
        {"chat_board_pre_player", A_chat_board_pre_player},
        {"chat_board_scroll_up", A_chat_board_scroll_up},
        {"chat_board_scroll_down", A_chat_board_scroll_down},
        {"chat_board_page_up", A_chat_board_page_up},
        {"chat_board_page_down", A_chat_board_page_down},
        {"Skill", A_Skill},
        {"QuickBar", A_QuickBar},
    };
    return t;
}

void RunNamed(const std::string& name, const HotkeyEvent& e) {
    const HotkeyActionMap& table = HotkeyActionTable();
    auto it = table.find(name);
    if (it != table.end()) it->second(e);
}

// rfind with position 0 can match only at the start, so the rest of the text is not searched.
bool StartsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

}  // namespace

int32_t g_nGuildRequestTime = 0;

void SetHotkeyHost(HotkeyHost* host) { g_host = host; }
HotkeyHost* GetHotkeyHost() { return g_host; }
void SetHotkeySettings(ZRSettings* settings) { g_settings = settings; }

HotkeyActionState& GetHotkeyActionState() {
    static HotkeyActionState state;
    return state;
}

const HotkeyActionMap& HotkeyActionTable() {
    // Built once, safely against a concurrent first use; kept to program exit.
    static const std::unique_ptr<HotkeyActionMap> table(BuildTable());
    return *table;
}

// Returns the position in kCustomisableActions, which is also the index into F12KeyTable, or -1
// when there is no match. Length and bytes must both agree, so "call" does not find "call_hero".
// The length is passed in, so name need not end in a zero byte.
int32_t FindCustomisableAction(const char* name, size_t length) {
    if (!name || length == 0) return -1;
    for (size_t i = 0; i < kCustomisableActions.size(); ++i) {
        const char* n = kCustomisableActions[i];
        if (std::strlen(n) == length && std::memcmp(n, name, length) == 0) return static_cast<int32_t>(i);
    }
    return -1;
}

// A custom key may run its action in every case, and so may a built-in key while the override
// option is off. With the option on, a built-in key depends on the active mark of the F12 entry at
// this position.
bool IsCustomisableActionAllowed(uint8_t fromCustomKey, int32_t position) {
    if (fromCustomKey != 0) return true;
    if (!OptionBool("CXX-按键-F12自定义键覆盖")) return true;
    const uint32_t index = static_cast<uint32_t>(position);
    // A position of -1 becomes 4294967295 as unsigned, so this one comparison refuses both an
    // unknown action and an index past the 14 entries.
    if (index > 13) return false;
    return GetHotkeyTables().F12KeyTable[index].active != 0;
}

void ApplyBaseButtonOption(const std::string& option, const std::string& button, bool value) {
    // The value is stored before the script is called, so a script that reads the option sees the
    // new value. Without a store the script is still told.
    if (ValueSystem* vs = ValueSystem::GetInstance()) vs->SetBool(option, value, 0);
    // The script host's call by name reports a missing global itself (log and
    // console line, once) and a script error as a script error.
    if (g_host) g_host->CallGlobalTextBool("OnSettingBaseBtnSelectStatus", button, value);
}

// Reads a decimal number after optional white space and a sign, and stops at the first other
// character: "12" gives 12 and "-3x" gives -3. Values out of range are clamped. text must not be
// null.
int32_t ReadHotkeySlotIndex(const char* text) {
    const char* p = text;
    while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\v' || *p == '\f' || *p == '\r') ++p;
    bool negative = false;
    if (*p == '+' || *p == '-') negative = (*p++ == '-');
    // No digit at all, as for a bare "Skill" whose rest is empty. The large negative result fails
    // the range check in A_QuickBar.
    if (*p < '0' || *p > '9') return -99999;
    while (*p == '0') ++p;
    int64_t value = 0;
    int digits = 0;
    while (*p >= '0' && *p <= '9') {
        // Leading zeros are already skipped, so an eleventh digit means that the number is beyond
        // int32_t. Stopping here also keeps value from overflowing: ten digits fit easily in 64
        // bits.
        if (++digits > 10) return negative ? INT32_MIN : INT32_MAX;
        value = value * 10 + (*p++ - '0');
    }
    if (negative) value = -value;
    // Ten digits can still be too many for int32_t: 3000000000 becomes INT32_MAX.
    if (value > INT32_MAX) return INT32_MAX;
    if (value < INT32_MIN) return INT32_MIN;
    return static_cast<int32_t>(value);
}

void OnHotkeyDown(const HotkeyCombo& key, int32_t time) {
    // Shift with either of these codes goes to the chat input and ends the press here, so nothing
    // bound to the same combo runs.
    if (key.Shift && (key.KeyCode == 49 || key.KeyCode == 50)) {
        if (g_host) g_host->FocusChatInput();
        return;
    }
    // A combo without modifiers and with a negative code is empty. It stops here, before it could
    // be compared with empty entries in the tables.
    if (!key.Ctrl && !key.Alt && !key.Shift && key.KeyCode < 0) return;

    HotkeyTables& tables = GetHotkeyTables();
    // The first skill key that matches ends the press, so a skill binding hides named actions and
    // custom keys on the same combo, even when there is no host.
    for (const auto& [skillId, binding] : tables.SkillKeyTable) {
        if (binding.Matches(key)) {
            if (g_host) g_host->SetPendingCustomSkillId(skillId);
            return;
        }
    }

    // Copied: the lookup's result set is shared and overwritten by the next lookup.
    const std::set<std::string> names = FindHotkeyActions(tables, key, true);
    for (const std::string& name : names) {
        // The leading 0 marks the event as coming from a built-in key, so Gate can refuse it. The
        // slot is -1 unless the name carries a number.
        HotkeyEvent e{0, time, -1};
        if (StartsWith(name, "Skill")) {
            // Skips the five letters of "Skill", so "Skill3" gives slot 3; the 8 below does the
            // same for "QuickBar".
            e.slotIndex = ReadHotkeySlotIndex(name.c_str() + 5);
            RunNamed("Skill", e);
        } else if (StartsWith(name, "QuickBar")) {
            e.slotIndex = ReadHotkeySlotIndex(name.c_str() + 8);
            RunNamed("QuickBar", e);
        } else {
            RunNamed(name, e);
        }
    }

    if (OptionBool("CXX-按键-启用自定义")) {
        for (int i = 0; i < kF12KeyCount; ++i) {
            // i indexes the key table and the action names alike, so both must keep the same
            // order. The loop goes on after a match, so each entry with this combo runs; the
            // leading 1 lets its action through Gate.
            if (tables.F12KeyTable[static_cast<size_t>(i)].combo == key)
                RunNamed(kCustomisableActions[static_cast<size_t>(i)], HotkeyEvent{1, time, -1});
        }
    }
}

void OnHotkeyUp(const HotkeyCombo& key, int32_t time) {
    if (!key.Ctrl && !key.Alt && !key.Shift && key.KeyCode < 0) return;
    HotkeyTables& tables = GetHotkeyTables();
    for (const auto& [skillId, binding] : tables.SkillKeyTable) {
        // Only the code of the first key is compared, not the modifiers. For a skill on Ctrl+F,
        // the player may let go of Ctrl before F and the release is still recognised.
        if (binding.Keys.empty() || binding.Keys.front().KeyCode != key.KeyCode) continue;
        // Cleared only while this same skill is pending, so a late release does not cancel a skill
        // chosen in the meantime.
        if (g_host && g_host->GetPendingCustomSkillId() == skillId) g_host->SetPendingCustomSkillId(-1);
        break;
    }
    const std::set<std::string> names = FindHotkeyActions(tables, key, false);
    for (const std::string& name : names) {
        if (name.size() > 4 && StartsWith(name, "Skill")) {
            // The number in the name is not read: whichever slot is pending is cleared.
            if (g_host) g_host->SetPendingSkillSlot(-1);
        } else if (name.size() > 7 && StartsWith(name, "QuickBar")) {
            if (g_host) g_host->SetPendingQuickBarSlot(-1);
        } else {
            // Release actions count as built-in ones, and the F12 custom keys are not tried on
            // release.
            RunNamed(name, HotkeyEvent{0, time, -1});
        }
    }
}

bool HotkeyComboFromKey(int32_t virtualKey, uint16_t modifiers, HotkeyCombo& out) {
    // out is not written for a code of 0 or below, so callers must not use it after a false
    // result.
    if (virtualKey <= 0) return false;
    out.Ctrl = (modifiers & cocos2d::InputEvent::kCtrl) != 0;
    out.Alt = (modifiers & cocos2d::InputEvent::kAlt) != 0;
    out.Shift = (modifiers & cocos2d::InputEvent::kShift) != 0;
    out.KeyCode = virtualKey;
    return true;
}

bool HandleHotkeyEvent(const cocos2d::InputEvent& event, int32_t time) {
    using Type = cocos2d::InputEvent::Type;
    if (event.type != Type::KeyDown && event.type != Type::KeyUp) return false;
    HotkeyCombo combo;
    if (!HotkeyComboFromKey(event.virtualKey, event.modifiers, combo)) return false;
    if (event.type == Type::KeyDown) {
        // On their own, modifier keys and Escape are not treated as hotkey presses, and false
        // leaves the event unhandled. Their releases are not filtered and do reach OnHotkeyUp.
        switch (combo.KeyCode) {
            case VK_SHIFT: case VK_CONTROL: case VK_MENU: case VK_LSHIFT: case VK_RSHIFT:
            case VK_LCONTROL: case VK_RCONTROL: case VK_LMENU: case VK_RMENU: case VK_ESCAPE:
                return false;
            default:
                break;
        }
        OnHotkeyDown(combo, time);
    } else {
        OnHotkeyUp(combo, time);
    }
    // True means that the event went through the hotkey handling, not that an action was bound to
    // it or succeeded.
    return true;
}

// ---- the bag and ground-item answers, from the item services ----

const void* GroundItemAtCell(int32_t x, int32_t y) {
    ZRItem* items = ZRItem::GetInstance();
    // Null stands both for a missing item service and for a cell without an item.
    return items != nullptr ? items->GetDropItemByMapXY(x, y) : nullptr;
}

int32_t BagServiceItemCount() {
    const ZRBag* bag = ZRBag::GetInstance();
    // Without a bag the count is 0, so a bounds check like the one in A_QuickBar lets no index
    // through.
    return bag != nullptr ? bag->GetIndexMaxAll() : 0;
}

int32_t BagServiceCapacity() {
    const ZRBag* bag = ZRBag::GetInstance();
    return bag != nullptr ? bag->GetMaxIndexUsable() : 0;
}

bool BagServiceSlotUsable(int32_t index) {
    const ZRBag* bag = ZRBag::GetInstance();
    // The index is handed on as it is, so the caller does the range check first, as A_QuickBar
    // does.
    return bag != nullptr && bag->HasItemAtIndex(index);
}
