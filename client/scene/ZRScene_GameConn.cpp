// The game scene's connection control: the server's kick, the confirmed
// reconnection, the server-ordered exit, the after-dispatch relay and the
// results of the scene's HTTP requests.
#include <algorithm>
#include <iterator>

#include "core/UIMessageBoxWnd.h"
#include "core/ZREngine.h"
#include "engine/CCLog.h"
#include "gui/UIMainModule.h"
#include "play/ZRProtocol.h"
#include "scene/ZRScene_Game.h"
#include "ui/ZRDialog.h"
#include "world/ZRActorObject.h"
#include "world/ZRWorldHost.h"

namespace {

// Turns the server's kick codes into a text and a way of showing it, and decides which messages go
// on to the after-dispatch steps. The first kick is latched in m_bKicked and sets m_bNoReconnect
// with it, while a confirmed reconnection hides the reconnect display and resets its timer.
// AfterDispatchGate hands one id range to the protocol object and, as long as g_pLocalPlayer is
// null, lets only a fixed set of ids through. HTTP results end in the log and change no scene
// state.
enum class KickShow : uint8_t { kBox, kDialog, kChat, kChatQuit };

struct KickReason {
    const char* text;
    KickShow show;
};

// The server's reason code is the index, so the order of the rows is part of the protocol: code 6
// gives the chat-only row and code 18 the one that also quits. A row inserted in the middle would
// shift every later code to the wrong text.
const KickReason kKickReasons[] = {
    {"玩家主动退出游戏!", KickShow::kBox},
    {"服务器正在维护中!", KickShow::kDialog},
    {"服务器检测您的网络存在波动，为了更好的游戏体验，请检查网络是否稳定!", KickShow::kBox},
    {"服务器玩家太多，请稍后在连接！", KickShow::kBox},
    {"您的帐号在其他机器登陆或者异常退出!!!", KickShow::kBox},
    {"世界服务器通知客户端断开连接，请重新登陆!!!", KickShow::kBox},
    {"地图服务器通知玩家退出了游戏！", KickShow::kChat},
    {"Web服务器通知客户端断开连接，请重新登陆!!!", KickShow::kBox},
    {"玩家之前未正确下线，请重新登陆!!!", KickShow::kDialog},
    {"建立连接时发现消息错误!!!", KickShow::kDialog},
    {"断开连接时间过长，重连失败，请重新登陆!!!", KickShow::kDialog},
    {"重连失败，请重新登陆！", KickShow::kDialog},
    {"服务器连接被强行中断。连接时间可能超过限制！", KickShow::kDialog},
    {"创建新角色频率过高！", KickShow::kDialog},
    {"删除新角色频率过高！", KickShow::kDialog},
    {"选择角色频率过高！", KickShow::kDialog},
    {"发送太多网络消息，请检查玩家行为!", KickShow::kDialog},
    {"等待登陆通知，请重新登陆!", KickShow::kDialog},
    {"服务器通知玩家离线挂机！", KickShow::kChatQuit},
    {"请不要使用非法软件!", KickShow::kDialog},
};
const KickReason kKickUnknown = {"服务器断开了连接！", KickShow::kBox};

// Ids that still reach the after-dispatch steps while no local player exists.
const int32_t kNoPlayerIds[] = {1702032, 1702034, 1703001, 1703002, 1703010, 1703011, 1703014, 1703040, 1703051,
                                1703056, 1703057, 1703083, 1703156, 1703166, 1703176, 1703250, 1703251, 1703252,
                                1703254, 1703304, 1704003, 1705039, 1705042, 1705044, 1705045, 1709002, 1711001};

}  // namespace

const char* KickReasonText(int32_t reason) {
    // Codes 0 to 19 have a row; -1 or 20 gets the unknown text. onMsgUserKick makes the same test
    // for itself, so both must change together.
    if (reason < 0 || size_t(reason) >= std::size(kKickReasons)) return kKickUnknown.text;
    return kKickReasons[reason].text;
}

void ZRScene_Game::onMsgUserKick(CBaseMessage& message, tagMsgStatus&) {
    if (m_bKicked) return;
    m_bKicked = 1;
    // Set before the reason is looked at, so it holds on every path below, including the chat-only
    // one that leaves the game running.
    m_bNoReconnect = 1;
    const int32_t reason = message.ReadInt32();
    const KickReason& kick =
        (reason >= 0 && size_t(reason) < std::size(kKickReasons)) ? kKickReasons[reason] : kKickUnknown;
    cocos2d::log("ZRScene_Game: kicked by the server (%d)", reason);
    if (kick.show == KickShow::kChat || kick.show == KickShow::kChatQuit) {
        AddChatLine(0xFF0000FFu, 0xFFFFFFFFu, false, nullptr, kick.text, std::string());
        if (kick.show == KickShow::kChatQuit) AppExit();
        return;
    }
    if (g_pEngine == nullptr || g_pEngine->getCurrentScene() == nullptr) return;
    UIMessageBoxWnd* box = kick.show == KickShow::kDialog
                               ? ZRDialog::ShowMessageBox(kick.text, UIMessageBoxWnd::kTypeOk)
                               : UIMessageBoxWnd::createByType(kick.text, UIMessageBoxWnd::kTypeOk);
    // Nothing is captured: g_pEngine is looked up when OK is pressed, because the engine may be
    // gone by then.
    if (box != nullptr) box->m_okCallback = [] {
        if (g_pEngine != nullptr) g_pEngine->exitApp(false);
    };
}

void ZRScene_Game::onMsgReconnectOk(CBaseMessage&, tagMsgStatus&) {
    if (UIMainModule* main = UIMainModule::GetInstance(); main != nullptr && main->IsReconnectVisible())
        main->SetReconnectVisible(false);
    AddChatLine(0xFF008000u, 0xFFFFFFFFu, false, nullptr, "服务器重连成功！", std::string());
    // The start time is a static member, so it is reset even when there is no main module.
    UIMainModule::s_nReconnectStartMs = 0;
}

void ZRScene_Game::onMsgClientExitGame(CBaseMessage&, tagMsgStatus&) {
    if (g_pEngine != nullptr) g_pEngine->exitApp(true);
}

bool ZRScene_Game::AfterDispatchGate(CBaseMessage& message, int32_t frameTime) {
    const int32_t id = message.GetId();
    // Both ends belong to the range. The answer is false even if there is no protocol object to
    // take the message, so these ids never reach the later steps.
    if (id >= 1701000 && id <= 1701999) {
        message.SeekToBody();
        if (ZRProtocol* protocol = g_pEngine != nullptr ? g_pEngine->getProtocol() : nullptr)
            protocol->ProcessActMsg(uint32_t(frameTime), message);
        return false;
    }
    if (g_pLocalPlayer != nullptr) return true;
    // With a player present this id has already passed above. Without one it is handled here, from
    // the start of its body and with a status that carries only the frame time, and goes no
    // further.
    if (id == 1703249) {
        message.SeekToBody();
        tagMsgStatus status;
        status.frameTime = frameTime;
        OnCollectExpState(message, status);
        return false;
    }
    return std::find(std::begin(kNoPlayerIds), std::end(kNoPlayerIds), id) != std::end(kNoPlayerIds) ||
           id == 1703038;
}

void ZRScene_Game::onHttpResult(const char* tag, bool ok, const char* body, void*) {
    // Passing null for %s is undefined behaviour, so both texts fall back to an empty string
    // before they are logged.
    const char* response = body != nullptr ? body : "";
    const char* name = tag != nullptr ? tag : "";
    cocos2d::log("ZRScene_Game onHttpResult %s", response);
    if (ok)
        cocos2d::log("%s返回结果：%s！", name, response);
    else
        cocos2d::log("请求失败：%s！", name);
}
