// The game scene's handlers of the player's configuration, titles, credit,
// bonus points, the second server configuration, scripted windows and the
// hero's log-in and log-out lights, and the viewed player's state.
#include "core/ZREngine.h"
#include "core/ZRText.h"
#include "gui/UIMainModule.h"
#include "logic/ZRPlayer.h"
#include "messages/MsgAppearance.h"
#include "messages/MsgCharacter.h"
#include "messages/MsgPlayerInfo.h"
#include "messages/MsgSession.h"
#include "messages/MsgUI.h"
#include "play/ZRProtection.h"
#include "play/ZRProtocol.h"
#include "scene/ZRGameEntryHost.h"
#include "scene/ZRScene_Game.h"
#include "ui/ZRBlock.h"

namespace {

// Carries configuration, title, credit, bonus and window messages to the gameplay container, the
// protocol object, the entry host and the script blocks. The targets are global or singleton
// pointers that may be null, and a handler then skips that target but still serves its others.
// Where a block or panel is refreshed, the new values are stored first so the refresh can read
// them.
const cocos2d::Color4B kWhite(255, 255, 255, 255);
const cocos2d::Color4B kWarningBand(220, 0, 0, 255);

// The hero's log-in and log-out lights: kinds of the action service's magic effects.
constexpr int32_t kFireworkHeroLogin = 84;
constexpr int32_t kFireworkHeroLogout = 85;

// Does nothing without an engine or a protocol object. The null argument means that no further
// target is given besides the cell.
void PlayHeroLight(uint32_t now, int32_t kind, int32_t x, int32_t y) {
    if (ZRProtocol* protocol = g_pEngine != nullptr ? g_pEngine->getProtocol() : nullptr)
        protocol->PlayMagicEffect(now, kind, x, y, nullptr);
}

ZRProtection* Container() { return g_pProtection; }

}  // namespace

void ZRScene_Game::OnPlayerConfig(CBaseMessage& message, tagMsgStatus&) {
    CMSG_MS_PLAYERCONFIG config;
    config.Read(message);
    // -1: the server refused a switch that came too soon after the last one.
    if (int8_t(config.m_byResult) == -1) {
        if (UIMainModule* main = UIMainModule::GetInstance())
            main->AddChatMessage(kWhite, kWarningBand, false, nullptr, "切换时装外显操作太快了！", "");
    }
    // Reached after a refusal too, so the flag follows the message's byte whatever the result was.
    if (ZRProtection* c = Container()) c->m_equip.m_bShowFashion = config.m_byShowFashion;
}

void ZRScene_Game::OnMyTitles(CBaseMessage& message, tagMsgStatus&) {
    // The message is passed on unread, so the protocol object reads the body from its start.
    if (ZRProtocol* protocol = g_pEngine != nullptr ? g_pEngine->getProtocol() : nullptr) protocol->OnMyTitles(message);
}

void ZRScene_Game::OnCreditPoint(CBaseMessage& message, tagMsgStatus&) {
    CMSG_MS_UNIVERSAL universal;
    universal.Read(message);
    ZRProtection* c = Container();
    if (c == nullptr) return;
    // Only the first 64-bit number of the general-purpose message is used.
    c->m_player.m_nCreditPoint = universal.GetI64First();
    c->m_player.m_bAttrDirty = 1;
}

void ZRScene_Game::OnServerConfig2(CBaseMessage& message, tagMsgStatus&) {
    CMSG_MS_SERVERCONFIG2 config;
    config.Read(message);
    // The switch is inverted: 0 turns the amulet checks on and another value turns them off.
    if (ZRGameEntryHost* host = ZRGameEntryHost::Installed()) host->SetAmuletChecks(config.m_bySwitch9 == 0);
    ZRProtection* c = Container();
    if (c != nullptr) {
        c->m_skill.SetSilentSkill(70, config.m_byValue3 != 0);
        c->m_skill.SetSilentSkill(84, config.m_byValue2 != 0);
        c->m_hero.m_bHeroEnabled = config.m_bySwitch7 != 0;
    }
    // A global, so it is set even when the container is missing.
    g_bStallEnabled = config.m_bySwitch4 != 0;
    if (c != nullptr) c->m_stall.OnServerConfig(config.m_wValue1);
    // Runs after m_bHeroEnabled is set, so these hero controls can refresh against the new value.
    if (ZRBlock* block = ZRBlock::GetInstance()) {
        for (const char* key : {"主界面/英雄召唤按钮", "主界面/英雄按钮", "主界面/英雄背包按钮", "主界面/合击进度条",
                                "F12设置/F12保护英雄按钮"})
            block->TriggerUpdateCxx(key);
    }
}

void ZRScene_Game::OnAdjustBonus(CBaseMessage& message, tagMsgStatus&) {
    CMSG_MS_ADJUST_BONUS adjust;
    adjust.Read(message);
    if (ZRProtection* c = Container()) {
        c->m_bonus.SetFromServer(adjust);
        // Must follow SetFromServer, or the window would be updated from the old points.
        c->m_adjustAbility.UpdateToUI(true);
    }
    if (UIMainModule* main = UIMainModule::GetInstance()) main->update_Bonus();
}

void ZRScene_Game::OnClientWindowShow(CBaseMessage& message, tagMsgStatus&) {
    // Three separate statements fix the reading order of name, mode and text. As arguments of one
    // call their order would not be guaranteed.
    const std::string name = GbkToUtf8(message.ReadStringValue());
    const int32_t mode = message.ReadInt32();
    const std::string param = GbkToUtf8(message.ReadStringValue());
    if (ZRBlock* block = ZRBlock::GetInstance()) block->ShowWindow(name, mode, param);
}

void ZRScene_Game::OnHeroLogin(CBaseMessage& message, tagMsgStatus& status) {
    CMSG_MS_HEROLOG at;
    at.Read(message);
    // The frame time from the status is used as the effect's time, narrowed to 32 bits.
    PlayHeroLight(uint32_t(status.frameTime), kFireworkHeroLogin, at.m_nX, at.m_nY);
}

void ZRScene_Game::OnHeroLogout(CBaseMessage& message, tagMsgStatus& status) {
    CMSG_MS_HEROLOG at;
    at.Read(message);
    PlayHeroLight(uint32_t(status.frameTime), kFireworkHeroLogout, at.m_nX, at.m_nY);
}
