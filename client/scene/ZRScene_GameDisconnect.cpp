// The game scene's handlers of the forced disconnection notice.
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
#include "world/ZRActorObject.h"
#include "world/ZRMap.h"
#include "world/ZRWorldHost.h"
#include "scene/ZRScene_GameTable.h"
#include "scene/ZRScene_GameHandlerSupport.h"

namespace {

// Tells the player that the connection was cut and ties the box's OK button to leaving the game.
// The notice's own text is converted from GBK to UTF-8, while a notice without text gets this
// constant unconverted. DisconnectHandlers exposes the table that binds the message id to the
// handler, for the code that registers it.
constexpr const char* kForcedDisconnectText = "服务器连接被强行中断。连接时间可能超过限制";

}  // namespace

void ZRScene_Game::OnOutOfConnection(CBaseMessage& message, tagMsgStatus&) {
    CMSG_MS_NOTICE notice;
    notice.Read(message);
    const std::string text = notice.m_strText.empty() ? std::string(kForcedDisconnectText) : GbkToUtf8(notice.m_strText);
    // Without a box there is no callback to set. ExitAppConfirm is bound without a scene object,
    // so pressing OK does not need this scene.
    if (UIMessageBoxWnd* box = SocialOkBox(text)) box->m_okCallback = &ZRScene_Game::ExitAppConfirm;
}

// The handlers of this family by id, in registration order.
namespace {
const GameHandlerBinding kDisconnectBindings[] = {
    {1703040, &ZRScene_Game::OnOutOfConnection},  // MSG_MS2C_NORMAL_OUTOFCONNECTION
};
}  // namespace

// The span owns nothing; it stays valid because the table has static storage.
std::span<const GameHandlerBinding> DisconnectHandlers() { return kDisconnectBindings; }
