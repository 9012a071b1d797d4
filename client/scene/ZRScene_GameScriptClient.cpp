// Server scripts acting on the client directly: attack focus by effect,
// progress bars, the numbered script-to-client commands and windows opened
// by code.
#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/ZREngine.h"
#include "core/ZRText.h"
#include "gui/UIMainModule.h"
#include "res/ZRRes.h"
#include "fairygui/GButton.h"
#include "fairygui/GRichTextField.h"
#include "fairygui/Window.h"
#include "messages/MsgAppearance.h"
#include "messages/MsgUI.h"
#include "play/ZRProtection.h"
#include "play/ZRProtocol.h"
#include "scene/ZRScene_Game.h"
#include "scene/ZRScene_GameScriptClient.h"
#include "script/ZRScript.h"
#include "ui/ZRBlock.h"
#include "world/ZRATHuman_Player.h"
#include "world/ZRActor.h"
#include "world/ZREffect.h"
#include "world/ZRWorldHost.h"

namespace {

// Actor ids already named by a focus-by-effect message; each focuses once.
std::vector<uint64_t>& ShownEffectIds() {
    // The list is created on the first call and lives until the process ends. It is returned by
    // reference so that onMsgShowEffect can both search it and append to it.
    static std::vector<uint64_t> ids;
    return ids;
}

// Leading blanks and a sign are accepted and reading stops at the first other character, so
// "12abc" gives 12. Empty or non-numeric text gives 0, which callers cannot tell from a sent 0.
int32_t Decimal(const std::string& text) { return std::atoi(text.c_str()); }

// A value the message did not carry reads as 0, so handlers can ask for any index without checking
// the length of a short message first.
int32_t I32At(const CMSG_MS_UNIVERSAL& body, size_t index) {
    return index < body.m_vecI32.size() ? body.m_vecI32[index] : 0;
}

// Returns null when there is no block service, so a caller that goes on to use the window has to
// test the result.
fairygui::Window* ShowBlockWindow(const char* name, int32_t mode, const std::string& page) {
    ZRBlock* blocks = ZRBlock::GetInstance();
    return blocks ? blocks->ShowWindow(name, mode, page) : nullptr;
}

}  // namespace

// The result is reset first, so a refused text leaves defaults and nothing of an earlier order
// survives in it. Only "sec" is required; "dec" and "showAll" are optional.
bool ScriptProgressFromJson(const std::string& text, ScriptProgress& out) {
    out = ScriptProgress();
    // A nesting this deep is no progress order; refused before parsing.
    if (ScriptJsonTooDeep(text)) return false;
    // With exceptions switched off a syntax error comes back as a discarded value instead of a
    // throw. The object test is needed too, since a bare number or an array parses well but cannot
    // be searched by key.
    nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) return false;
    auto sec = doc.find("sec");
    // Only a JSON integer counts: both "5" in quotes and 5.0 are refused.
    if (sec == doc.end() || !sec->is_number_integer()) return false;
    const int64_t value = sec->get<int64_t>();
    // The range is tested on the 64-bit value before it is narrowed. After the cast 4294967297
    // would have become 1 and passed as one second.
    if (value < 1 || value > 65534) return false;
    out.seconds = static_cast<int32_t>(value);
    auto dec = doc.find("dec");
    if (dec != doc.end()) {
        out.hasDescription = true;
        // A string is taken as it is, while any other type becomes its compact JSON text, so 12 is
        // shown as "12" and null as "null".
        out.description = dec->is_string()
                              ? dec->get<std::string>()
                              : dec->dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    }
    auto all = doc.find("showAll");
    // A key that is present but not boolean counts as 0, and the type test has to come first
    // because get<bool> throws on other types. When the key is missing the default stays, which
    // lets the caller leave the player's flag alone.
    if (all != doc.end()) out.showAll = all->is_boolean() && all->get<bool>() ? 1 : 0;
    return true;
}

// Only stage 0 of kind 7 is filled, so whoever plays the result must ask for kind 7, as
// onMsgPlayEffect does. e[8] is not read here because the caller has already turned it into the
// package name. The caller owns the returned definition.
std::unique_ptr<EffectConfig> ScriptOneOffEffect(const std::array<int32_t, 9>& e, const std::string& package) {
    constexpr int32_t kStageKind = 7;
    EffectStageConfig stage;
    stage.pkg = package;
    stage.start = e[0];
    stage.frame = e[1];
    stage.loop = e[2];
    stage.ftime = e[3];
    // Only the exact value 1 changes the layer; with any other value the stage keeps its default.
    if (e[4] == 1) stage.layer = 0;
    stage.ofx = e[5];
    stage.ofy = e[6];
    // The meaning is turned round: a sent 0 gives blend 1, and every other value gives blend 0.
    stage.blend = e[7] == 0 ? 1 : 0;
    auto config = std::make_unique<EffectConfig>();
    config->stages[kStageKind] = std::make_unique<EffectStageTable>();
    config->stages[kStageKind]->Store(0, stage);
    return config;
}

// Returns a literal that needs no freeing, or null for a code without a window. The page is
// cleared on entry, so text from an earlier call cannot leak into this one. Codes 10 and 15 open
// the same window, but only 10 also names a page in it.
const char* ScriptWindowForCode(int32_t code, std::string& page) {
    page.clear();
    switch (code) {
    case 1: return "商城";
    case 8: return "组队";
    case 9: return "好友";
    case 10: page = "帮助"; return "F12设置";
    case 11: return "排行榜";
    case 13: return "聊天记录";
    case 14: return "属性加点";
    case 15: return "F12设置";
    case 16: return "地图";
    case 17: return "背包";
    default: return nullptr;
    }
}

void ZRScene_Game::onMsgShowEffect(CBaseMessage& message, tagMsgStatus&) {
    CMSG_MS_SHOW_EFFECT body;
    body.Read(message);
    std::vector<uint64_t>& shown = ShownEffectIds();
    for (uint64_t id : shown)
        if (id == body.m_nObjectId) return;
    shown.push_back(body.m_nObjectId);
    // Id 0 names no actor: it drops the current focus without a lookup.
    g_pFocusActor = body.m_nObjectId == 0 ? nullptr : FindActorById(body.m_nObjectId);
}

// The nine values become a temporary definition, which is registered under a fresh id and then
// played on the actor named in the message header. The package index has to be resolved before
// that, because the stage stores the package by name.
void ZRScene_Game::onMsgPlayEffect(CBaseMessage& message, tagMsgStatus&) {
    CMSG_MS_PLAY_EFFECT body;
    body.Read(message);
    std::array<int32_t, 9> e{};
    for (size_t i = 0; i < body.m_anValues.size(); ++i) e[i] = body.m_anValues[i];
    // The last slot comes from its own field and is set after the loop, so it holds the package
    // index whatever the loop copied.
    e[8] = body.m_nValue;
    if (g_pEngine == nullptr || g_pEngine->getEffect() == nullptr) return;
    // An index outside the list names no package: the effect draws nothing.
    const std::string package =
        e[8] >= 0 && g_pEngine->getRes() != nullptr ? g_pEngine->getRes()->GetSkinLibraryName(uint32_t(e[8])) : "";
    ZREffect* effects = g_pEngine->getEffect();
    const int32_t id = effects->AddTemporaryConfig(ScriptOneOffEffect(e, package));
    // Id 0 means the definition was not registered, so there is nothing to play or to remove.
    if (id == 0) return;
    // A definition no effect shows (its actor is out of view, or the running
    // effects are at their limit) goes at once: otherwise every refused
    // message would keep one for the rest of the run.
    if (effects->PlayOnActor(nullptr, m_nCurTime, id, 7, 0, message.GetObjectId(), 0) == nullptr)
        effects->RemoveTemporaryConfig(id);
}

// w[0], w[1] and w[2] are not used here: onMsgPlayWindowEffect builds the storage key from the
// first two and the package name from the third.
DrawInfo ScriptWindowEffect(const std::array<int32_t, 9>& w, const std::string& options, const std::string& package,
                            uint32_t now) {
    DrawInfo info;
    info.x = w[5];
    info.y = w[6];
    // "option1|option2", each a decimal integer; a missing part is false.
    const size_t bar = options.find('|');
    // Without a bar the whole text is the first option. "1|0" gives true and false, while "|1"
    // gives false and true because the empty part reads as 0.
    if (!options.empty()) info.option1 = std::atoi(options.substr(0, bar).c_str()) != 0;
    if (bar != std::string::npos) {
        const std::string rest = options.substr(bar + 1);
        // The rest is cut at the next bar, so in "0|1|5" the second option comes from "1" and the
        // 5 is ignored.
        info.option2 = std::atoi(rest.substr(0, rest.find('|')).c_str()) != 0;
    }
    info.package = package.substr(0, DrawInfo::kMaxPackage);
    info.firstFrame = w[3];
    // Both ends are included, so frames 10 to 14 make 5. The subtraction runs in 64 bits because
    // two extreme 32-bit values would overflow a signed int.
    info.frameCount = static_cast<int32_t>(int64_t{w[4]} - w[3] + 1);
    info.interval = w[7];
    // A sent 0 is stored as -1; other values pass unchanged.
    info.repeat = w[8] == 0 ? -1 : w[8];
    info.currentFrame = 0;
    info.lastTime = now;
    return info;
}

void ZRScene_Game::onMsgPlayWindowEffect(CBaseMessage& message, tagMsgStatus&) {
    if (m_pUIMainModule == nullptr) return;
    CMSG_MS_PLAY_WINDOW_EFFECT body;
    body.Read(message);
    const std::array<int32_t, 9> w = {body.m_nValue1, body.m_nValue2, body.m_nValue3, body.m_nValue4, body.m_nValue5,
                                      body.m_nValue6, body.m_nValue7, body.m_nValue8, body.m_nValue9};
    // An index outside the list names no package: the effect draws nothing.
    std::string package;
    // The sign is tested before the cast, as a negative index would turn into a huge unsigned one.
    if (w[2] >= 0 && g_pEngine != nullptr && g_pEngine->getRes() != nullptr)
        package = Utf8ToGbk(g_pEngine->getRes()->GetSkinLibraryName(uint32_t(w[2])));
    m_pUIMainModule->WindowEffects().Put(UIWindowEffects::Key(w[0], w[1]),
                                         ScriptWindowEffect(w, body.m_strTexts, package, m_nCurTime));
}

void ZRScene_Game::onMsgProgressBar(CBaseMessage& message, tagMsgStatus&) {
    CMSG_MS_UNIVERSAL body;
    body.Read(message);
    // The first 64-bit value names the actor; a missing or zero id ends the handler before any
    // lookup.
    if (body.m_vecU64.empty() || body.m_vecU64[0] == 0) return;
    ZRActorObject* actor = FindActorById(body.m_vecU64[0]);
    // The kind has to be checked before the static_cast below, which verifies nothing itself.
    if (actor == nullptr || actor->m_nKind != ZRActorObject::kKindHuman) return;
    auto* player = static_cast<ZRATHuman_Player*>(actor);
    // A first signed value above 0 starts the bar at the current frame time, otherwise the start
    // becomes 0. Seconds and text are stored in both cases.
    player->m_nProgressStart = body.GetI64First() > 0 ? m_nCurTime : 0;
    player->m_nProgressSeconds = static_cast<uint32_t>(I32At(body, 0));
    player->m_strProgressText = ServerTextUtf8(body.GetStringFirst());
}

// The first 32-bit value selects the command and the first string is its argument, read as text,
// number or JSON as the command needs. A message without numbers selects command 0, which does
// nothing.
void ZRScene_Game::onMsgScriptToClientMsg(CBaseMessage& message, tagMsgStatus&) {
    CMSG_MS_UNIVERSAL body;
    body.Read(message);
    const std::string s0 = body.GetStringFirst();
    switch (I32At(body, 0)) {
    case 3: {
        ScriptProgress order;
        // The text is converted first because the JSON parser accepts only UTF-8. A refused order
        // leaves the player's running bar untouched.
        if (!ScriptProgressFromJson(ServerTextUtf8(s0), order)) return;
        if (g_pLocalPlayer == nullptr || g_pLocalPlayer->m_nKind != ZRActorObject::kKindHuman) return;
        auto* player = static_cast<ZRATHuman_Player*>(g_pLocalPlayer);
        if (order.hasDescription) player->m_strProgressText = order.description;
        // A negative showAll can only be the default left by ScriptProgressFromJson, so an order
        // without that key keeps the player's present flag.
        if (order.showAll >= 0) player->m_bProgressForAll = static_cast<uint8_t>(order.showAll);
        player->m_nProgressStart = m_nCurTime;
        player->m_nProgressSeconds = static_cast<uint32_t>(order.seconds);
        break;
    }
    case 18:
        if (g_pProtection != nullptr) g_pProtection->m_mail.OpenMailWindows(Decimal(s0) != 0);
        break;
    case 19: {
        // "flag-class": only a class the quest table already knows changes.
        const size_t dash = s0.find('-');
        const int32_t flag = Decimal(s0.substr(0, dash));
        // "1-12" gives flag 1 and class 12. Without a dash the whole text is the flag and the
        // class is -1.
        const int32_t questClass = dash == std::string::npos ? -1 : Decimal(s0.substr(dash + 1));
        if (g_pProtection != nullptr) g_pProtection->m_task.UpdateQuestClass(flag != 0, questClass);
        break;
    }
    case 9:
        // The bag's "BagSetShowStorage" event has no receiver here: only the lookup stays.
        if (m_pUIMainModule != nullptr) (void)m_pUIMainModule->UIGet_MyMultiBag();
        break;
    case 15:
        if (m_pUIMainModule != nullptr) {
            fairygui::Window* zodiac =
                s0 == "hero" ? m_pUIMainModule->UIGet_HeroZodiac() : m_pUIMainModule->UIGet_MyZodiac();
            if (zodiac != nullptr) zodiac->show();
        }
        break;
    case 23:
        ShowBlockWindow("拍卖行", 1, std::string());
        break;
    case 24:
        if (m_pUIMainModule != nullptr)
            if (fairygui::Window* map = m_pUIMainModule->UIGet_MapInfo()) map->toggleShow();
        break;
    case 25:
        ZRScript::callLuaFunctionWithInt("OnQuestOpen", 0);
        break;
    case 107:
        if (m_pUIMainModule != nullptr) m_pUIMainModule->SetPmpState(Decimal(s0));
        break;
    case 41:
        ClearShowMsgByType(3);
        ClearShowMsgByType(4);
        break;
    case 70:
        if (m_pUIMainModule != nullptr && m_pUIMainModule->_uiQiYu != nullptr)
            m_pUIMainModule->_uiQiYu->setText(ServerTextUtf8(s0));
        break;
    case 71:
        if (m_pUIMainModule != nullptr && m_pUIMainModule->_uiQiYuExit != nullptr)
            m_pUIMainModule->_uiQiYuExit->setVisible(Decimal(s0) != 0);
        break;
    case 14:
        // A negative page number is raised to 0 before it reaches the mall.
        if (g_pProtection != nullptr) g_pProtection->m_mall.SetMallPage(std::max(Decimal(s0), 0));
        break;
    case 16:
        if (g_pProtection != nullptr) g_pProtection->m_auction.m_bServiceOpen = Decimal(s0) != 0;
        break;
    case 150: {
        const int32_t value = Decimal(s0);
        // Only the values 2, 5 and 7 open the market window; any other is ignored and leaves the
        // stored anchor as it was.
        if (value != 2 && value != 5 && value != 7) break;
        ShowBlockWindow("寄售交易", 1, std::string());
        // Walking away from where the server opened it closes the market window.
        if (g_pLocalPlayer != nullptr) g_WalkAwayAnchors[4] = {g_pLocalPlayer->m_nCellX, g_pLocalPlayer->m_nCellY};
        break;
    }
    case 200: {
        if (body.GetI64First() != 1 || g_pEngine == nullptr || g_pEngine->getActor() == nullptr) return;
        NpcCountdown entry;
        entry.m_nNpcId = body.GetU64First();
        entry.m_nMode = 1;
        entry.m_nStart = static_cast<uint64_t>(body.GetI64Second());
        // The third signed value is read by index, so its presence is checked here; a missing
        // length counts as 0.
        entry.m_nLength = body.m_vecI64.size() < 3 ? 0 : static_cast<uint64_t>(body.m_vecI64[2]);
        g_pEngine->getActor()->SetNpcCountdown(entry);
        break;
    }
    default:
        break;
    }
}

void ZRScene_Game::onMsgClientDlgShow(CBaseMessage& message, tagMsgStatus&) {
    if (m_pUIMainModule == nullptr || !HasLocalPlayer()) return;
    CMSG_MS_UNIVERSAL body;
    body.Read(message);
    // The first value is the show mode handed to the window or service, and the second is the kind
    // that picks it.
    const int32_t a = I32At(body, 0);
    // The own stall (kind 2) and face-to-face trade (kind 6) belong to their services.
    if (g_pProtection != nullptr && I32At(body, 1) == 2) {
        g_pProtection->m_stall.ShowOwnStall(a);
        return;
    }
    if (g_pProtection != nullptr && I32At(body, 1) == 6) {
        g_pProtection->m_deal.OnDialogShow(a);
        return;
    }
    // These kinds have handlers of their own and return. The rest go on to the code table below,
    // including kinds 2 and 6 when there is no protection object; the table does not know those
    // two, so nothing opens.
    switch (I32At(body, 1)) {
    case 3:
        SendScriptServerButton();
        return;
    case 5:
        if (g_pProtection != nullptr) g_pProtection->m_mapInfo.SetShowStateFromServer(a);
        return;
    case 2021:
        m_pUIMainModule->ShowRainWnd(a);
        return;
    case 7:
        if (g_pProtection != nullptr) g_pProtection->m_guild.OnGuildWindowRequest(a);
        return;
    default:
        break;
    }
    std::string page;
    const char* name = ScriptWindowForCode(I32At(body, 1), page);
    if (name == nullptr) return;
    fairygui::Window* shown = ShowBlockWindow(name, a, page);
    // The window moves only when it is being opened with mode 1 and the third value is not 0. The
    // values 1, 17, 1, 200, 150 open the bag at (200, 150); with 0 in third place it stays where
    // the block put it.
    if (shown != nullptr && I32At(body, 2) != 0 && a == 1)
        shown->setPosition(static_cast<float>(I32At(body, 3)), static_cast<float>(I32At(body, 4)));
}
