// The series skill's ready and start messages, the server's sound order, its
// shell-execute address, the hero's spell flight, struck effects and fireworks.
#include <fmt/format.h>

#include "core/ZREngine.h"
#include "gui/UIMainModule.h"
#include "engine/CCAudioEngine.h"
#include "messages/MsgSession.h"
#include "messages/MsgSkill.h"
#include "messages/MessageIds.h"
#include "messages/MsgAppearance.h"
#include "messages/MsgUI.h"
#include "play/ZRProtocol.h"
#include "res/ZRRes.h"
#include "res/ZRSound.h"
#include "scene/ZRScene_Game.h"
#include "world/IHumanServices.h"
#include "world/ZREffect.h"
#include "world/ZRHeroInfo.h"
#include "scene/ZRScene_GameTable.h"

namespace {

constexpr uint32_t kSeriesText = 0xFF005A00u;  // (0, 90, 0)
constexpr uint32_t kSeriesBack = 0xFFFFFFFFu;
constexpr char kReadySound[] = "warpower-up.wav";

// A positive repeat count goes through as it is, and zero or a negative one becomes -1: 3 stays 3,
// while 0 and -5 both reach PlayEffect as -1. Without an engine or its resources the request is
// dropped, so callers need no check of their own.
void PlayServerSound(const std::string& name, int32_t repeat) {
    if (g_pEngine == nullptr || g_pEngine->getRes() == nullptr) return;
    g_pEngine->getRes()->m_sound.PlayEffect(name, repeat > 0 ? repeat : -1);
}

// The main screen's series-skill hint.
void ShowSeriesHint(bool show) {
    // The hint is only display. When there is no main screen it is skipped, and the ready state in
    // the globals stands on its own.
    if (UIMainModule* main = UIMainModule::GetInstance()) main->ShowLianJi(show);
}

}  // namespace

// One message serves both the player and the hero, told apart by m_byValue2. For the player it
// stores the skill id and m_byValue1 in globals, because the later fire message brings neither and
// OnFireSeriesSkill reads them from there.
void ZRScene_Game::OnSeriesSkillReady(CBaseMessage& message, tagMsgStatus&) {
    CMSG_MS_SERIESSKILLREADY ready;
    ready.Read(message);
    if (ready.m_byValue2 != 0) {
        // The hero's series skill changes none of the player's state.
        AddChatLine(kSeriesText, kSeriesBack, false, nullptr, "(英雄) 你的连击已经可以再次使用了", std::string());
        PlayServerSound(kReadySound, 1);
        return;
    }
    // The low 16 bits of the stored eight bytes name the skill.
    g_nSeriesSkillId = static_cast<uint16_t>(static_cast<uint32_t>(ready.m_values.m_nValue1) & 0xFFFFu);
    // Kept beside the id and overwritten by each ready message for the player, so the next cast
    // uses the pair from the latest one.
    g_nSeriesSkillNeed = ready.m_byValue1;
    // Ready goes up and fired goes down together. The ready flag stays set until OnFireSeriesSkill
    // clears it, which it does on both of its paths.
    g_bSeriesSkillReady = 1;
    g_bSeriesSkillFired = 0;
    // Smite hits armed before this message are dropped, so the new ready state starts with none of
    // the three armed.
    g_bSmiteHitArmed = g_bSmiteLongHitArmed = g_bSmiteWideHitArmed = false;
    AddChatLine(kSeriesText, kSeriesBack, false, nullptr, "你的连击已经可以再次使用了", std::string());
    ShowSeriesHint(true);
    PlayServerSound(kReadySound, 1);
    // Zero wipes the fire time left by an earlier series. The engine may not exist yet, hence the
    // check before the protocol is asked for.
    if (ZRProtocol* protocol = g_pEngine != nullptr ? g_pEngine->getProtocol() : nullptr)
        protocol->m_nFireSeriesTime = 0;
}

// A nonzero m_byValue ends the series without a cast; zero casts the skill remembered by
// OnSeriesSkillReady. Both paths clear the ready flag and hide the hint, so another ready message
// is needed to raise them again.
void ZRScene_Game::OnFireSeriesSkill(CBaseMessage& message, tagMsgStatus& status) {
    CMSG_MS_FIRESERIESSKILL fire;
    fire.Read(message);
    if (fire.m_byValue != 0) {
        g_bSeriesSkillReady = 0;
        // Only this path disarms the smite hits; the casting path below leaves the three flags as
        // they are.
        g_bSmiteHitArmed = g_bSmiteLongHitArmed = g_bSmiteWideHitArmed = false;
        AddChatLine(kSeriesText, kSeriesBack, false, nullptr, "连击消失", std::string());
    } else {
        // The cast goes first; only then is the ready flag cleared.
        if (ZRProtocol* protocol = g_pEngine != nullptr ? g_pEngine->getProtocol() : nullptr)
            protocol->CastSeriesSkill(static_cast<uint32_t>(status.frameTime), g_nSeriesSkillId, g_nSeriesSkillNeed);
        AddChatLine(kSeriesText, kSeriesBack, false, nullptr, "连击已启动", std::string());
        g_bSeriesSkillReady = 0;
    }
    ShowSeriesHint(false);
}

// The name is converted to UTF-8 first and then turned into a sound name by ServerSoundName. If
// that yields an empty name nothing is played, and sounds already running go on.
void ZRScene_Game::OnServerPlaySound(CBaseMessage& message, tagMsgStatus&) {
    CMSG_MS_PLAYSOUND sound;
    sound.Read(message);
    // The test is made on the received text, before any conversion, so only a name that arrives
    // empty stops the sounds, not one that ServerSoundName turns down.
    if (sound.m_strSound.empty()) {
        // An empty name stops every sound; the music starts again on its next refresh.
        cocos2d::AudioEngine::stopAll();
        if (g_pEngine != nullptr && g_pEngine->getRes() != nullptr) g_pEngine->getRes()->m_sound.StopBackgroundMusic();
        return;
    }
    const std::string name = ServerSoundName(ServerTextUtf8(sound.m_strSound));
    if (!name.empty()) PlayServerSound(name, sound.m_nRepeats);
}

void ZRScene_Game::OnShellExecute(CBaseMessage& message, tagMsgStatus&) {
    CMSG_MS_SHELLEXECUTE shell;
    shell.Read(message);
    OpenUrl(ServerTextUtf8(shell.m_strText));
}

// ---- hero spell, struck effects, fireworks ----------------------------------------

namespace {
// Both calls in OnHeroSpell pass this number, so the flight and its burst are taken from the same
// effect.
constexpr int32_t kHeroSpellEffect = 5000;
constexpr int32_t kFireStage = 3;

}  // namespace

// The message body gives only the target cell; the caster is the object the message is addressed
// to. If that actor is not in the scene, or there is no effect player, nothing is shown.
void ZRScene_Game::OnHeroSpell(CBaseMessage& message, tagMsgStatus& status) {
    CMSG_MS_HEROSPELL cell;
    cell.Read(message);
    ZRActorObject* caster = FindActorById(message.GetObjectId());
    ZREffect* effects = g_pEngine != nullptr ? g_pEngine->getEffect() : nullptr;
    if (caster == nullptr || effects == nullptr) return;
    // One time value is used for both calls, so flight and burst are measured from the same frame.
    const uint32_t now = uint32_t(status.frameTime);
    // The flight has to be created first, because its pointer is what ties the burst to it in the
    // next call. Both are given the same cell, so the burst belongs to the place the flight is
    // aimed at.
    EffectPlayer* flight =
        effects->PlayFlight(nullptr, now, kHeroSpellEffect, 0, caster->m_nObjectId, 0, cell.m_nX, cell.m_nY);
    // The burst waits under the flight; without a "fire" stage only the flight plays.
    effects->PlayStage(flight, now, kHeroSpellEffect, kFireStage, 0, cell.m_nX, cell.m_nY, 0, nullptr);
}

// The object id of the message names the actor that was struck. The chat line is a debug aid,
// written only when the blood switch is on and the main screen exists; the effect itself depends
// on neither of these, only on the protocol.
void ZRScene_Game::OnStruckEffectEx(CBaseMessage& message, tagMsgStatus&) {
    CMSG_MS_STRUCKEFFECTEX struck;
    struck.Read(message);
    const uint64_t target = message.GetObjectId();
    ZRProtocol* protocol = g_pEngine != nullptr ? g_pEngine->getProtocol() : nullptr;
    if (protocol != nullptr && protocol->m_debug.blood != 0 && UIMainModule::GetInstance() != nullptr) {
        // The ticks are widened before the addition, so the sum is formed in 64 bits and is not
        // cut off at 32.
        const int64_t serverTime = int64_t(m_nSystemTicks) + g_nServerTimeOffset;
        // The lookup can give null, and fmt throws on a null C string, so the line below puts an
        // empty string in its place.
        const char* description = GetMessageDescription(message.GetId());
        AddChatLine(0xFFFFFFFFu, 0xFF0000FFu, false, nullptr,
                    fmt::format("[{}] 消息类型：{} 飘血对象GUID：{} 飘血值：{} 飘血类型：{}", serverTime,
                                description != nullptr ? description : "", target, struck.m_nValue2, struck.m_nValue1),
                    "");
    }
    // The order here is type, then amount, while the chat line above prints the amount first. The
    // target is passed by the address of a local variable, which is valid only during the call.
    if (protocol != nullptr) protocol->PlayActorEffect(&target, struck.m_nValue1, struck.m_nValue2);
}

// The body carries the effect number, the cell and an object id. The id is passed by address out
// of the local message, so the pointer ends with this handler.
void ZRScene_Game::OnFireworks(CBaseMessage& message, tagMsgStatus& status) {
    CMSG_MS_FIREWORKS fireworks;
    fireworks.Read(message);
    if (ZRProtocol* protocol = g_pEngine != nullptr ? g_pEngine->getProtocol() : nullptr)
        protocol->PlayMagicEffect(uint32_t(status.frameTime), fireworks.m_nValue, fireworks.m_nX, fireworks.m_nY,
                                  &fireworks.m_nObjectId);
}

// The handlers of this family by id, in registration order.
namespace {
// A handler takes part only through its row here, so a new one needs both the method and an entry
// with its id.
const GameHandlerBinding kSeriesSkillBindings[] = {
    {1703234, &ZRScene_Game::OnServerPlaySound},  // MSG_MS2C_NORMAL_PLAYSOUND
    {1703050, &ZRScene_Game::OnSeriesSkillReady},  // MSG_MS2C_NORMAL_SERIESSKILLREADY
    {1703049, &ZRScene_Game::OnFireSeriesSkill},  // MSG_MS2C_NORMAL_FIRESERIESSKILL
    {1703242, &ZRScene_Game::OnShellExecute},  // MSG_MS2C_NORMAL_SHELLEXECUTE
    {1703219, &ZRScene_Game::OnHeroSpell},  // MSG_MS2C_NORMAL_HEROSPELL
    {1703230, &ZRScene_Game::OnStruckEffectEx},  // MSG_MS2C_NORMAL_STRUCKEFFECT
    {1703048, &ZRScene_Game::OnFireworks},  // MSG_MS2C_NORMAL_FIREWORKS
};
}  // namespace

// The span owns nothing. It views an array of static storage, so it stays valid for as long as the
// program runs.
std::span<const GameHandlerBinding> SeriesSkillHandlers() { return kSeriesSkillBindings; }
