// The game scene's world and connection handlers: doors, quests, owner texts,
// clearing before a held map change, map effects, the login notice, server
// position moves, the server clock, soft close, play-time limits and pushed
// configuration reloads.
#include <algorithm>
#include <climits>

#include <fmt/format.h>

#include "core/UIMessageBoxWnd.h"
#include "core/ZRDirection.h"
#include "core/ZREngine.h"
#include "core/ZREvent.h"
#include "core/ZRText.h"
#include "engine/CCLog.h"
#include "fairygui/GButton.h"
#include "fairygui/GComponent.h"
#include "fairygui/GTextField.h"
#include "fairygui/ScrollPane.h"
#include "gui/UIMainModule.h"
#include "logic/ZRGuild.h"
#include "messages/MsgActor.h"
#include "messages/MsgChat.h"
#include "messages/MsgTeam.h"
#include "messages/MsgUI.h"
#include "net/CTCPClientSocket.h"
#include "net/ZRClient.h"
#include "net/ZRCloudTcp.h"
#include "play/ZRProtection.h"
#include "play/ZRProtocol.h"
#include "scene/ZRGameEntryHost.h"
#include "scene/ZRSceneIO.h"
#include "scene/ZRScene_Game.h"
#include "scene/ZRScene_GameSocialState.h"
#include "settings/ZRSettings.h"
#include "ui/ZRDialog.h"
#include "world/IHumanServices.h"
#include "world/MapEventObject.h"
#include "world/ZRATHuman_Player.h"
#include "world/ZRATMonster.h"
#include "world/ZRActorObject.h"
#include "world/ZRMap.h"
#include "world/ZRWorldHost.h"
#include "scene/ZRScene_GameHandlerSupport.h"

// Reads the body of a server message and turns it into a change on the map, on one actor, in the
// scene's own fields or in client-wide globals. Three longer paths stand out: the login notice is
// stored, shown and acknowledged; a position move is rebuilt as a delayed message in the actor's
// queue; and a pushed configuration name is checked before it is requested from the gateway. The
// globals defined here are shared with the other handlers of the scene, so a reply read in one
// handler can steer a later message in another.
std::unordered_map<std::string, PlayerSimpleInfo> g_playerSimpleInfos;
uint8_t g_bMiniMapRequested = 0;
uint8_t g_bMiniMapKnown = 0;
std::vector<std::string> g_DropLimitList;
int32_t g_nDropRemain = 0;
int32_t g_nDropMax = 0;
uint8_t g_bReconnectLogin = 0;

namespace {
// The id given to the message that onMsgPostionMove queues on the actor, in place of the id that
// arrived from the server.
constexpr int32_t kIdTurnAround = 1702009;
constexpr uint32_t kPositionMoveDelayMs = 300;
// Must agree with the number in the button text that onMsgSendNotice sets, which is written out
// there as 10.
constexpr int32_t kNoticeCountdown = 10;

// Acknowledges the login notice with an object id of 0 and no body. Without an engine, client or
// socket nothing is sent and the caller is not told.
void SendLoginNoticeOk() {
    ZRClient* client = g_pEngine != nullptr ? g_pEngine->getClient() : nullptr;
    if (client == nullptr || client->m_pClientSocket == nullptr) return;
    const uint64_t objectId = 0;
    client->m_pClientSocket->SendMessage(ZRScene_Game::kIdLoginNoticeOk, &objectId, nullptr);
}

}  // namespace

// Five steps for each unit of draw + 2, so the total never falls below 10 for a draw of 0 or more:
// a draw of 3 gives (3 + 2) * 5 = 25. A count below -1 ignores the draw and gives 2 * 5 = 10.
int32_t DiceSteps(int32_t count, int32_t draw) { return (count < -1 ? 2 : draw + 2) * 5; }

// Accepts names such as "Item.xlsx" or "a/b.txt" and refuses whatever could point outside a base
// folder: a leading slash, a backslash, an embedded zero character, a drive prefix such as "C:",
// and empty, "." or ".." parts.
bool IsPlainConfigName(const std::string& name) {
    if (name.empty() || name.front() == '/') return false;
    if (name.find('\\') != std::string::npos || name.find('\0') != std::string::npos) return false;
    if (name.size() > 1 && name[1] == ':') return false;
    size_t start = 0;
    // The test is <= so that a trailing slash is caught. For "a/" the first part is "a" and start
    // becomes 2, equal to the size; the next pass cuts an empty part and the name is refused.
    // Without a further slash, end is the size and start moves past it, which ends the loop.
    while (start <= name.size()) {
        const size_t end = std::min(name.find('/', start), name.size());
        const std::string part = name.substr(start, end - start);
        if (part.empty() || part == "." || part == "..") return false;
        start = end + 1;
    }
    return true;
}

// ---- doors, quests, owner texts, clearing, effects ------------------------------------

void ZRScene_Game::onMsgOpenDoorLock(CBaseMessage&, tagMsgStatus&) { AddTimedNotice(1, "此门被锁定"); }

void ZRScene_Game::onMsgCloseDoor(CBaseMessage& message, tagMsgStatus&) {
    const int16_t x = message.ReadInt16();
    const int16_t y = message.ReadInt16();
    if (ZRMap* map = g_pEngine != nullptr ? g_pEngine->getMap() : nullptr) map->CloseDoor(x, y);
}

void ZRScene_Game::onMsgOpenQuest(CBaseMessage& message, tagMsgStatus&) { message.ReadInt32(); }

// The two 64-bit values are read to move past them to the text. The monster is the message's own
// object id; an unknown id, or an actor that is no monster, leaves everything unchanged.
void ZRScene_Game::onMsgOutputInformation(CBaseMessage& message, tagMsgStatus&) {
    message.ReadUInt64();
    message.ReadUInt64();
    const std::string text = message.ReadStringValue();
    // The player that claims the monster: the name automatic hunting compares.
    if (auto* monster = dynamic_cast<ZRATMonster*>(FindActorById(message.GetObjectId())))
        monster->m_strOwnerName = GbkToUtf8(text);
}

void ZRScene_Game::onMsgClearObjects(CBaseMessage&, tagMsgStatus&) {
    CleanObjects();
    if (ZRGuild* guild = Guild()) guild->_clear_war();
    if (g_bReconnectLogin != 0) {
        // A reconnection's clearing keeps the hold time the map change started.
        g_bReconnectLogin = 0;
    } else {
        // Measured on the game scene's clock where there is one, otherwise on the elapsed
        // milliseconds.
        ZRScene_Game* scene = g_pEngine != nullptr ? dynamic_cast<ZRScene_Game*>(g_pEngine->getGameScene()) : nullptr;
        g_nMapClearingTime = scene != nullptr ? scene->m_nCurTime : GetElapsedMs();
    }
    // Set on both branches: a reconnection also enters the clearing state, it just does not
    // restart the time.
    g_bMapClearing = true;
}

void ZRScene_Game::onMsgNormalEffect(CBaseMessage& message, tagMsgStatus& status) {
    const int32_t kind = message.ReadInt32();
    const int16_t x = message.ReadInt16();
    const int16_t y = message.ReadInt16();
    if (ZRProtocol* protocol = g_pEngine != nullptr ? g_pEngine->getProtocol() : nullptr)
        protocol->PlayMagicEffect(uint32_t(status.frameTime), kind, x, y, nullptr);
}

void ZRScene_Game::onMsgLoopNormalEffect(CBaseMessage& message, tagMsgStatus&) {
    message.ReadInt32();
    message.ReadInt32();
}

// ---- login notice and position moves ------------------------------------------------

void ZRScene_Game::onMsgSendNotice(CBaseMessage& message, tagMsgStatus& status) {
    // A repeated notice is acknowledged without reading its body, so the text and countdown of the
    // first one stay as they are.
    if (m_bNoticeShown != 0) {
        SendLoginNoticeOk();
        return;
    }
    m_bNoticeShown = 1;
    CMSG_MS_NOTICE notice;
    notice.Read(message);
    // Stored before the skip switch is looked at, so the text is kept even when the notice stays
    // hidden.
    m_strNoticeText = GbkToUtf8(notice.m_strText);
    SetNoticeButtonText("确定(10)");
    if (m_uiNotice != nullptr) {
        if (auto* content = dynamic_cast<fairygui::GComponent*>(m_uiNotice->getChild("Content"))) {
            // Stops a drag still in progress on the scroll pane before the new text goes in.
            if (fairygui::ScrollPane* pane = content->getScrollPane()) pane->cancelDragging();
            if (fairygui::GObject* text = content->getChild("Content")) text->setText(m_strNoticeText);
        }
    }
    ZRSettings* settings = g_pEngine != nullptr ? g_pEngine->getSettings() : nullptr;
    // Setup.json's notice switch hides the notice and acknowledges it at once.
    if (settings != nullptr && settings->m_setupJson.ui_main.skip_notice) {
        m_bNoticeVisible = false;
        if (m_uiNotice != nullptr) m_uiNotice->setVisible(false);
        SendLoginNoticeOk();
        return;
    }
    // On this path no acknowledgement is sent here; the notice is shown and the countdown starts
    // at 10, in step with the button text set above.
    ShowLoginNotice(uint32_t(status.frameTime));
    m_nNoticeCountdown = kNoticeCountdown;
}

// Does not move the actor at once. The body is rewritten as an ordinary move message and pushed to
// the actor's own queue; an unknown actor is skipped before the body is read.
void ZRScene_Game::onMsgPostionMove(CBaseMessage& message, tagMsgStatus& status) {
    ZRActorObject* actor = FindActorById(message.GetObjectId());
    if (actor == nullptr) return;
    CMSG_MS_POSTIONMOVE body;
    body.Read(message);  // varint, switched back by the reader's guard
    actor->m_bPositionMove = 1;
    CMSG_MS_MOVE move;
    move.m_byDir = body.m_byDir;
    // The actor goes to the message's second cell; the first pair is not used.
    move.m_nX = body.m_nX2;
    move.m_nY = body.m_nY2;
    move.m_feature = body.m_feature;
    move.m_nValue1 = body.m_nValue4;
    ZRClientMessage turn(0, status.frameTime + int32_t(kPositionMoveDelayMs), status.arrivalTime, kIdTurnAround);
    turn.SetObjectId(message.GetObjectId());
    move.Write(turn);
    // The status carries the delayed time and the frame time the present one: at frame time 5000
    // they are 5300 and 5000. Both are set explicitly after the body has been written.
    turn.m_nStatus = status.frameTime + int32_t(kPositionMoveDelayMs);
    turn.m_nFrameTime = status.frameTime;
    turn.m_nArrivalTime = status.arrivalTime;
    // Writing the move comes first, then the return to the start of the body, so that the actor
    // reads the move from its first field.
    turn.SeekToBody();
    actor->PushMsg(turn);
}

// ---- clock, soft close, play time, configuration ------------------------------------

void ZRScene_Game::onMsgServerTime(CBaseMessage& message, tagMsgStatus&) {
    const int64_t server = message.ReadInt64();
    // Server time is later the local ticks plus this offset: a server value of 1000500 at local
    // tick 1000000 gives 500. The flag beside it tells a real offset of 0 from one that has not
    // arrived.
    g_nServerTimeOffset = server - GetSystemTicks(true);
    g_bServerTimeOffsetKnown = true;
}

// The first string is the notice and the first number the mode; a missing one counts as empty or
// 0. Mode 0 exits the application, other modes log out of the game scene. An empty notice leaves
// at once, otherwise leaving waits for the OK button.
void ZRScene_Game::onMsgClientSoftClose(CBaseMessage& message, tagMsgStatus&) {
    CMSG_MS_UNIVERSAL body;
    body.Read(message);
    const std::string notice = body.m_vecStrings.empty() ? std::string() : body.m_vecStrings[0];
    const int32_t mode = body.m_vecI32.empty() ? 0 : body.m_vecI32[0];
    // The mode is captured by value because the box may call this long after the handler has
    // returned. For the same reason the scene is looked up when it runs.
    auto leave = [mode]() {
        if (mode == 0) {
            if (g_pEngine != nullptr) g_pEngine->exitApp(false);
            return;
        }
        ZRScene_Game* scene = g_pEngine != nullptr ? dynamic_cast<ZRScene_Game*>(g_pEngine->getGameScene()) : nullptr;
        if (scene != nullptr) scene->AppLogoutEx(0);
    };
    if (notice.empty()) {
        leave();
        return;
    }
    if (UIMessageBoxWnd* box = SocialOkBox(GbkToUtf8(notice))) box->m_okCallback = leave;
}

void ZRScene_Game::onMsgOnlineTimeLimit(CBaseMessage& message, tagMsgStatus&) {
    CMSG_MS_UNIVERSAL body;
    body.Read(message);
    // Both fields go to -1 first, so a message without a usable limit also removes an earlier one.
    m_nPlayMinutes = -1;
    m_nPlayLimit = -1;
    const int64_t seconds = body.m_vecI64.size() > 0 ? body.m_vecI64[0] : 0;
    const int64_t limit = body.m_vecI64.size() > 1 ? body.m_vecI64[1] : 0;
    // A missing value was read as 0, so a message without a limit ends here too; INT64_MAX is
    // likewise taken as no limit.
    if (seconds < 0 || limit <= 0 || limit == INT64_MAX) return;
    // Whole minutes, rounded down: 3725 seconds gives 62.
    m_nPlayMinutes = seconds / 60;
    m_nPlayLimit = limit;
}

// True means the request was handed to the gateway, not that the file has arrived. A refused name,
// or no gateway or settings, gives false before a connection is tried.
bool ZRScene_Game::RequestConfigFile(const std::string& name) {
    if (!IsPlainConfigName(name)) {
        cocos2d::log("ZR>>配置>> 服务器配置文件名无效，已忽略");
        return false;
    }
    ZRCloudTcp* gate = ZRSceneIO::Get().gateway;
    ZRSettings* settings = g_pEngine != nullptr ? g_pEngine->getSettings() : nullptr;
    if (gate == nullptr || settings == nullptr) return false;
    // The gateway link's own password (not the launcher's resource one); never logged.
    gate->Connect(settings->m_strGameGatewayHost, settings->m_nGameGatewayPort,
                  settings->m_setupJson.setup.gate_password);
    gate->RequestFile(name);
    if (ZRGameEntryHost* host = ZRGameEntryHost::Installed()) host->SetPendingFile(name);
    return true;
}

void ZRScene_Game::onMsgClientCfgChanged(CBaseMessage& message, tagMsgStatus&) {
    if (ZRGameEntryHost::LoaderRunning()) return;
    const std::string text = message.ReadStringValue();
    // An asterisk anywhere in the text asks for the whole set, and is tested before a single name
    // is looked for.
    if (!text.empty() && text.find('*') != std::string::npos) {
        ZRGameEntryHost::DownloadWholeConfigSet();
        return;
    }
    const size_t at = text.find("Setup/");
    if (at == std::string::npos) return;
    // Skips the six characters of "Setup/": "Data/Setup/Item.xlsx" requests "Item.xlsx". Text that
    // ends right after the slash gives an empty name, which RequestConfigFile refuses.
    RequestConfigFile(text.substr(at + 6));
}

// The arrival of a non-empty checksum is what triggers the request for the item table; an empty
// one is ignored.
void ZRScene_Game::onMsgItemBaseChecksum(CBaseMessage& message, tagMsgStatus&) {
    const std::string checksum = message.ReadStringValue();
    if (!checksum.empty()) RequestConfigFile("Item.xlsx");
}
