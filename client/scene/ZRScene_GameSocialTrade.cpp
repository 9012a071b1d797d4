// The game scene's team, auction, storage, face-to-face trade, player, minimap,
// dice, hot-key and clipboard handlers, and the small actor and skill state
// messages.
#include <algorithm>
#include <cstring>

#include <fmt/format.h>

#include "core/UIMessageBoxWnd.h"
#include "core/ZRDirection.h"
#include "core/ZREngine.h"
#include "core/ZRText.h"
#include "fairygui/Window.h"
#include "gui/UIMainModule.h"
#include "logic/ZRAuction.h"
#include "logic/ZRBag.h"
#include "logic/ItemHost.h"
#include "logic/ZRDeal.h"
#include "logic/ZRPetShop.h"
#include "logic/ZRShop.h"
#include "logic/ZRGuild.h"
#include "logic/ZRItem.h"
#include "logic/ZRRelation.h"
#include "logic/ZRSkill.h"
#include "logic/ZRSkillBtnSetting.h"
#include "logic/ZRStorage.h"
#include "logic/ZRTeam.h"
#include "messages/MessageIds.h"
#include "messages/MsgActor.h"
#include "messages/MsgAppearance.h"
#include "messages/MsgAuction.h"
#include "messages/MsgCharacter.h"
#include "messages/MsgChat.h"
#include "messages/MsgItem.h"
#include "messages/MsgPlayerInfo.h"
#include "messages/MsgSession.h"
#include "messages/MsgSkill.h"
#include "messages/MsgTeam.h"
#include "messages/MsgTrade.h"
#include "messages/MsgUI.h"
#include "play/HotkeyActions.h"
#include "play/ZRProtection.h"
#include "play/ZRProtocol.h"
#include "scene/ZRScene_Game.h"
#include "scene/ZRScene_GameSocialState.h"
#include "settings/ValueSystem.h"
#include "settings/ZRSettings.h"
#include "fairygui/GButton.h"
#include "ui/ZRBlock.h"
#include "world/ZRATHuman_Player.h"
#include "world/ZRActorObject.h"
#include "world/ZRActorOverhead.h"
#include "world/ZRMap.h"
#include "world/ZRMapInfo.h"
#include "world/ZRWorldHost.h"

namespace {

// Decodes a message into its body structure and hands the result to the model that owns the
// subject: team, auction, storage, bag, deal, shop, skill or item, reached through the shared
// protection object. That object can be absent, so handlers test it and then drop the change.
// Where no model is involved, the result goes into an actor found by id, a client-wide global or a
// chat line. Replies that concern a window update the data first and redraw or show the window
// afterwards. Optional fields of the universal body count as 0 or empty when they are missing.
constexpr uint32_t kTradeWhite = 0xFFFFFFFFu;
constexpr uint32_t kTradeBlue = 0xFF0000FFu;
constexpr int32_t kDebugDamageType = 2;
// The tip window's owner number for an item the server described.
constexpr int32_t kItemDetailTipOwner = 39;

// May be null; callers test it before they reach for one of the models it holds.
ZRProtection* Services() { return g_pProtection; }

// The scene's frame time, or the elapsed milliseconds while the scene still has a time of 0.
// Handlers that need the current time and do not take it from the message status use this.
uint32_t FrameNow(const ZRScene_Game& scene) { return scene.m_nCurTime != 0 ? scene.m_nCurTime : GetElapsedMs(); }

// Replaces the open message box, so a second notice does not pile up on the first. The old box is
// closed even when there is no current scene to show a new one in. Pressed keys are cleared once
// the new box exists, so a key held at that moment does not stay pressed for the main screen.
void TradeOkBox(const std::string& text) {
    UIMessageBoxWnd::CloseCurrent();
    if (g_pEngine == nullptr || g_pEngine->getCurrentScene() == nullptr) return;
    if (UIMessageBoxWnd::createByType(text, UIMessageBoxWnd::kTypeOk) != nullptr)
        if (UIMainModule* main = UIMainModule::GetInstance()) main->ClearPressedKeys();
}

void ShowBlock(const char* name, int32_t mode) {
    if (ZRBlock* block = ZRBlock::GetInstance()) block->ShowWindow(name, mode, "");
}

}  // namespace

// ---- team ---------------------------------------------------------------------------

void ZRScene_Game::onMsgGroupModeChanged(CBaseMessage& message, tagMsgStatus&) {
    // Mode 0 closes the group switch, other values open it. The model takes the new state first
    // and reacts to the change after the chat line; the line appears even without a model.
    const uint8_t mode = message.ReadUInt8();
    ZRTeam* team = Services() != nullptr ? &Services()->m_team : nullptr;
    if (team != nullptr) team->SetAllowGroupState(mode);
    AddChatLine(0xFF005A00u, 0xFFFFFFFFu, false, nullptr, mode == 0 ? "[关闭组队开关]" : "[开启组队开关]", "");
    if (team != nullptr) team->OnGroupModeChanged(mode, FrameNow(*this));
}

// Carries no data to read: the windows are redrawn from the members the model already has. The
// list itself arrives through onMsgGroupMembers.
void ZRScene_Game::onMsgCreateGroupOk(CBaseMessage&, tagMsgStatus&) {
    if (Services() != nullptr) Services()->m_team.RefreshTeamWindows();
}

void ZRScene_Game::onMsgGroupCurLocation(CBaseMessage& message, tagMsgStatus&) {
    CMSG_MS_TEAMCURLOCATION where;
    where.Read(message);
    AddChatLine(kTradeWhite, kTradeBlue, false, nullptr,
                fmt::format("〖组队〗 玩家{}在{} [{},{}]", GbkToUtf8(where.m_strName), GbkToUtf8(where.m_strMapName),
                            where.m_nX, where.m_nY),
                "");
}

// Updates one member's map name and position in place, without replacing the list. A name that is
// not in the team changes nothing.
void ZRScene_Game::onMsgGroupChgLocation(CBaseMessage& message, tagMsgStatus&) {
    CMSG_MS_TEAMCURLOCATION where;
    where.Read(message);
    if (Services() == nullptr) return;
    for (tagGroupMember& member : Services()->m_team.m_vecMembers) {
        // Both names are compared as the server's bytes, without conversion to UTF-8.
        if (where.m_strName != member.m_body.m_szName) continue;
        // One byte is held back for the terminator written below: a field of 32 bytes would take
        // at most 31 bytes of the name. A longer name is cut.
        const size_t n = std::min<size_t>(where.m_strMapName.size(), sizeof(member.m_body.m_szText1) - 1);
        std::memcpy(member.m_body.m_szText1, where.m_strMapName.data(), n);
        member.m_body.m_szText1[n] = '\0';
        member.m_body.m_nValue1 = where.m_nX;
        member.m_body.m_nValue2 = where.m_nY;
        // Ends at the first member with that name; the remaining members are not looked at.
        return;
    }
}

void ZRScene_Game::onMsgGroupApplyRet(CBaseMessage& message, tagMsgStatus&) {
    const uint8_t result = message.ReadUInt8();
    if (Services() != nullptr) Services()->m_team.OnApplyResult(result);
}

void ZRScene_Game::onMsgGroupApplyNew(CBaseMessage& message, tagMsgStatus&) {
    CMSG_MS_TEAM_NEW_APPLY apply;
    apply.Read(message);
}

// The reply goes out at once with the answer byte and inviter id that came in the message; the
// player is not asked here.
void ZRScene_Game::onMsgGroupInvite(CBaseMessage& message, tagMsgStatus&) {
    CMSG_MS_TEAM_INVITE invite;
    invite.Read(message);
    SendGroupAgreeInvite(invite.m_byAnswer, invite.m_nInviterId);
}

void ZRScene_Game::onMsgCreateGroupFail(CBaseMessage& message, tagMsgStatus&) {
    const int32_t code = message.ReadInt32();
    if (Services() != nullptr) Services()->m_team.OnCreateGroupFail(code);
}

void ZRScene_Game::onMsgGroupAddMemFail(CBaseMessage& message, tagMsgStatus&) {
    const int32_t code = message.ReadInt32();
    if (Services() != nullptr) Services()->m_team.OnAddMemberFail(code);
}

void ZRScene_Game::onMsgGroupDelMemFail(CBaseMessage& message, tagMsgStatus&) {
    const int32_t code = message.ReadInt32();
    if (Services() != nullptr) Services()->m_team.OnDelMemberFail(code);
}

void ZRScene_Game::onMsgGroupCancel(CBaseMessage&, tagMsgStatus&) {
    if (Services() != nullptr) Services()->m_team.ClearTeam();
}

// Hands over the complete member list, while onMsgGroupUpdateMember passes on a single member.
void ZRScene_Game::onMsgGroupMembers(CBaseMessage& message, tagMsgStatus&) {
    CMSG_MS_TEAMMEMBERS members;
    members.Read(message);
    if (Services() != nullptr) Services()->m_team.SetMembers(members);
}

void ZRScene_Game::onMsgGroupUpdateMember(CBaseMessage& message, tagMsgStatus&) {
    CMSG_MS_TEAM_UPDATEMEMBER update;
    update.Read(message);
    if (Services() == nullptr) return;
    Services()->m_team.OnUpdateMember(update.m_member);
}

// ---- auction, storage, bag pages ------------------------------------------------------

void ZRScene_Game::onMsgOpenShopDlg(CBaseMessage& message, tagMsgStatus&) {
    CMSG_MS_UNIVERSAL body;
    body.Read(message);
    if (Services() != nullptr) Services()->m_auction.OpenFromServer(body.m_vecI32.empty() ? 0 : body.m_vecI32[0]);
}

void ZRScene_Game::onMsgAuctionItems(CBaseMessage& message, tagMsgStatus&) {
    CMSG_MS_AUCTION_ITEMS items;
    items.Read(message);
    if (Services() != nullptr) Services()->m_auction.OnAuctionItems(items);
}

// Goes into list 3. The total passed along is the number of items in this message, since the body
// is taken as the complete list.
void ZRScene_Game::onMsgAuctionOwnItems(CBaseMessage& message, tagMsgStatus&) {
    CMSG_MS_AUCTION_OWN_ITEMS items;
    items.Read(message);
    if (Services() != nullptr) Services()->m_auction.InstallList(3, int32_t(items.m_vecItems.size()), items.m_vecItems);
}

// Goes into list 2. Here the total is a value from the message and may differ from the number of
// items that came with it; a negative total counts as 0.
void ZRScene_Game::onMsgAuctionInvolvedItems(CBaseMessage& message, tagMsgStatus&) {
    CMSG_MS_AUCTION_INVOLVED_ITEMS items;
    items.Read(message);
    if (Services() != nullptr) Services()->m_auction.InstallList(2, std::max(items.m_nValue, 0), items.m_vecItems);
}

void ZRScene_Game::onMsgAuctionRet(CBaseMessage& message, tagMsgStatus&) {
    CMSG_MS_AUCTION_CODE code;
    code.Read(message);
    if (Services() != nullptr) Services()->m_auction.OnAuctionResult(code);
}

void ZRScene_Game::onMsgAuctionItemInfo(CBaseMessage& message, tagMsgStatus&) {
    message.ReadInt32();
    message.ReadInt32();
    CGameItem item;
    item.ReadWire(message);
}

void ZRScene_Game::onMsgBuyStorage(CBaseMessage& message, tagMsgStatus&) {
    CMSG_MS_BUY_STORATE_RET reply;
    reply.Read(message);
    // A first value other than 0 leaves the page count unchanged.
    if (reply.m_nValue1 != 0 || Services() == nullptr) return;
    // The page count is kept in 32 bits; the last page cannot grow past it.
    const int32_t pages = reply.m_nValue2 == INT32_MAX ? INT32_MAX : reply.m_nValue2 + 1;
    // The count handed on is one more than the value sent: a value of 4 gives 5 pages.
    Services()->m_storage.SetStorageMaxPage(pages);
}

// Sets the extended page from the first number in the message; without one it is set to 0.
void ZRScene_Game::onMsgExBagPage(CBaseMessage& message, tagMsgStatus&) {
    CMSG_MS_UNIVERSAL body;
    body.Read(message);
    if (Services() != nullptr) Services()->m_bag.SetExtendPage(body.m_vecI32.empty() ? 0 : body.m_vecI32[0]);
}

// ---- face-to-face trade ---------------------------------------------------------------

void ZRScene_Game::onMsgDealTryFail(CBaseMessage&, tagMsgStatus& status) {
    // Stamps the request guard with this reply's frame time, as the trade menu and minimap replies
    // do as well.
    g_nReqGuardTime = uint32_t(status.frameTime);
    TradeOkBox("只有二人面对面才能进行交易");
}

// Opens the trade with the text from the message and marks trading as busy. The idle flag stays 0
// until onMsgDealCancel or onMsgDealSuccess sets it back to 1.
void ZRScene_Game::onMsgDealMenu(CBaseMessage& message, tagMsgStatus& status) {
    g_nReqGuardTime = uint32_t(status.frameTime);
    CMSG_MS_DEALMENU menu;
    menu.Read(message);
    if (Services() != nullptr) Services()->m_deal.OnDealMenu(menu.m_strText);
    g_bDealIdle = 0;
}

// The model is told first and the idle flag follows. The flag is set even when there is no model,
// so a cancelled trade does not leave the client marked as busy.
void ZRScene_Game::onMsgDealCancel(CBaseMessage&, tagMsgStatus&) {
    if (Services() != nullptr) Services()->m_deal.OnDealCancel();
    g_bDealIdle = 1;
}

// Confirms an item by its id alone, since the item is already known on this side. The other side's
// items arrive whole through onMsgDealRemoteAddItem.
void ZRScene_Game::onMsgDealAddItemOk(CBaseMessage& message, tagMsgStatus&) {
    CMSG_MS_DEALADDITEM_OK ok;
    ok.Read(message);
    if (Services() != nullptr) Services()->m_deal.OnAddItemOk(ok.m_nItemId, FrameNow(*this));
}

// The flag byte from the server is passed on unread together with the item id, so its meaning is
// settled in the deal model.
void ZRScene_Game::onMsgDealAddItemFail(CBaseMessage& message, tagMsgStatus&) {
    CMSG_MS_DEALADDITEM_FAIL fail;
    fail.Read(message);
    if (Services() != nullptr) Services()->m_deal.OnAddItemFail(fail.m_nItemId, fail.m_byFlag, FrameNow(*this));
}

void ZRScene_Game::onMsgDealRemoteAddItem(CBaseMessage& message, tagMsgStatus&) {
    CMSG_MS_DEALREMOTEITEM remote;
    remote.Read(message);
    if (Services() != nullptr) Services()->m_deal.OnRemoteItem(remote.m_item, FrameNow(*this));
}

// Same body as onMsgDealRemoteChgGold; the third argument of OnGoldChanged tells the sides apart,
// true for the player's own gold and false for the other's. Two message ids lead here and are
// handled alike.
void ZRScene_Game::onMsgDealChgGold(CBaseMessage& message, tagMsgStatus&) {
    CMSG_MS_DEALCHGGOLD gold;
    gold.Read(message);
    if (Services() != nullptr) Services()->m_deal.OnGoldChanged(gold.m_nValue1, gold.m_nValue2, true, FrameNow(*this));
}

void ZRScene_Game::onMsgDealRemoteChgGold(CBaseMessage& message, tagMsgStatus&) {
    CMSG_MS_DEALCHGGOLD gold;
    gold.Read(message);
    if (Services() != nullptr) Services()->m_deal.OnGoldChanged(gold.m_nValue1, gold.m_nValue2, false, FrameNow(*this));
}

void ZRScene_Game::onMsgDealSuccess(CBaseMessage&, tagMsgStatus&) {
    // Set before the model is told, so whatever OnDealSuccess runs already finds trading idle.
    g_bDealIdle = 1;
    if (Services() != nullptr) Services()->m_deal.OnDealSuccess();
}

// ---- NPC shop and pet shop ------------------------------------------------------------

void ZRScene_Game::onMsgShop(CBaseMessage& message, tagMsgStatus&) {
    // The id goes along with the message because several shop ids share this handler. The body has
    // not been read at this point, so the shop model decodes it from the start.
    if (Services() != nullptr) Services()->m_shop.OnNetMessage(message.GetId(), message);
}

void ZRScene_Game::onMsgPetStoreData(CBaseMessage& message, tagMsgStatus&) {
    CMSG_MS_UNIVERSAL body;
    body.Read(message);
    // The window is made sure of first; when that fails, the monster data is dropped.
    if (Services() == nullptr || !GetItemHost().EnsurePetShopWindow()) return;
    // The text goes on as it arrived: the pet names stay in the server's code page.
    Services()->m_petShop.AddMonsterInfo(body.m_vecStrings.empty() ? std::string() : body.m_vecStrings[0]);
}

// ---- players, minimap, walking, menus, summons, dice, keys, clipboard ------------------

void ZRScene_Game::onMsgPlayerInfo(CBaseMessage& message, tagMsgStatus&) {
    CMSG_MS_PLAYER_INFO info;
    info.Read(message);
}

// Answers a name query: a found player is stored in the shared table, then the asker named by the
// last value is served. 0 is the relation window's add and 1 the mail window's check of the
// recipient; other values only fill the table.
void ZRScene_Game::onMsgPlayerSimpleInfo(CBaseMessage& message, tagMsgStatus&) {
    CMSG_MS_PLAYERSIMPLEINFO info;
    info.Read(message);
    // An object id of 0 means that no player has the name. The table is then left alone and the
    // UTF-8 name stays empty.
    const bool exists = info.m_nObjectId != 0;
    std::string name;
    if (exists) {
        name = GbkToUtf8(info.m_strText2);
        // The key and the name field are the same UTF-8 text, while the other texts stay as
        // received. A later answer for the same name overwrites the earlier one. The values are
        // listed in the order of the fields of PlayerSimpleInfo, so reordering that structure
        // means reordering this line.
        g_playerSimpleInfos[name] = {info.m_byValue1, info.m_nObjectId, info.m_strText1, name, info.m_strText3,
                                     info.m_strText4, info.m_nValue2, info.m_nValue3, info.m_byValue4, info.m_byValue5};
    }
    if (info.m_nValue6 == 0) {
        // A name asked for by the relation window's add: the request goes out now.
        if (!exists)
            TradeOkBox("玩家不存在");
        else if (Services() != nullptr)
            Services()->m_relation.AddRelationShip(name, -1);
    } else if (info.m_nValue6 == 1) {
        // The mail window is told after the table has been filled, so its script can find the
        // recipient there.
        if (!exists) TradeOkBox("收件人不存在！");
        else if (ZRBlock* block = ZRBlock::GetInstance()) block->TriggerUpdateCxxWindow("邮件-发送");
    }
}

void ZRScene_Game::onMsgBeaten(CBaseMessage& message, tagMsgStatus&) {
    CMSG_MS_UNIVERSAL body;
    body.Read(message);
}

// A shown map window reloads its picture through its script.
void TellMapWindowLoadMap() {
    UIMainModule* main = UIMainModule::GetInstance();
    fairygui::Window* window = main != nullptr ? main->UIGet_MapInfo() : nullptr;
    // A window that is hidden or was never created is left alone.
    if (window == nullptr || !window->isShowing()) return;
    if (ZRBlock* blocks = ZRBlock::GetInstance()) blocks->TriggerCustom("地图/地图窗口", "LoadMap", std::string(), true, false);
}

// Reloads the main screen's minimap first and then the map window, if it is shown. Both minimap
// replies end up here once the index is settled.
void ZRScene_Game::ReloadMiniMap(uint32_t now) {
    if (UIMainModule* main = UIMainModule::GetInstance()) main->LoadMiniMap(now);
    TellMapWindowLoadMap();
}

// Serves two cases. A reply to a request clears the request flag and takes the number; one that
// came unasked also marks the minimap as known. For example, number 12 sets the index to 12 either
// way, while -1 keeps the old index.
void ZRScene_Game::onMsgReadMiniMapOk(CBaseMessage& message, tagMsgStatus& status) {
    const int16_t number = message.ReadInt16();
    g_nReqGuardTime = uint32_t(status.frameTime);
    if (g_bMiniMapRequested != 0) {
        // Cleared even for a negative number: the request has been answered and must not claim the
        // next reply.
        g_bMiniMapRequested = 0;
        if (number >= 0) g_miniMapIndex = number;
    } else if (number >= 0) {
        g_bMiniMapKnown = 1;
        g_miniMapIndex = number;
    }
    // Runs for a negative number too, then with the index that was kept.
    ReloadMiniMap(uint32_t(status.frameTime));
}

void ZRScene_Game::onMsgReadMiniMapFail(CBaseMessage&, tagMsgStatus& status) {
    g_nReqGuardTime = uint32_t(status.frameTime);
    ZRSettings* settings = g_pEngine != nullptr ? g_pEngine->getSettings() : nullptr;
    // The chat line depends on the setup switch; the reset of the minimap below happens in either
    // case.
    if (settings != nullptr && settings->m_setupJson.map.show_no_minimap)
        AddChatLine(kTradeWhite, 0xFFC80000u, false, nullptr, "当前地图没有小地图", "");
    // -1 stands for no minimap and has to be in place before the reload, which would otherwise
    // still find the previous map's index.
    g_miniMapIndex = -1;
    ReloadMiniMap(uint32_t(status.frameTime));
    ShowBlock("地图", 0);
}

// Walks to the cell if it lies on the current map. For another map it stops automatic movement
// instead and gives the target cell in the reason, so the player is not sent to the same
// coordinates on the wrong map.
void ZRScene_Game::onMsgAutoGotoXY(CBaseMessage& message, tagMsgStatus&) {
    CMSG_MS_AUTOGOTOXY go;
    go.Read(message);
    ZRProtocol* protocol = g_pEngine != nullptr ? g_pEngine->getProtocol() : nullptr;
    ZRMap* map = g_pEngine != nullptr ? g_pEngine->getMap() : nullptr;
    const std::string here = map != nullptr ? map->GetMapName() : std::string();
    // An empty map id means the current map. The id is converted before the comparison because the
    // map's name is kept in UTF-8.
    if (go.m_strMapId.empty() || GbkToUtf8(go.m_strMapId) == here) {
        if (protocol != nullptr) protocol->AutoMoveTo(go.m_nX, go.m_nY);
        return;
    }
    if (protocol != nullptr) protocol->StopAutoMove(fmt::format("自动移动坐标点({}:{})不在所在地图", go.m_nX, go.m_nY));
}

void ZRScene_Game::onMsgMenuOk(CBaseMessage& message, tagMsgStatus&) {
    const std::string text = message.ReadStringValue();
    // An empty text opens no box and also leaves a box that is already open untouched.
    if (!text.empty()) TradeOkBox(GbkToUtf8(text));
}

void ZRScene_Game::onMsgDonate(CBaseMessage&, tagMsgStatus&) {}

// Stores a call-up with its model, kind 1 with the guild and kind 2 with the team, and then queues
// a notice on the main screen. Other kinds are ignored.
void ZRScene_Game::onMsgSummon(CBaseMessage& message, tagMsgStatus&) {
    CMSG_MS_UNIVERSAL body;
    body.Read(message);
    // Both helpers give an empty text or 0 for an index past the end, so a short message still
    // yields a complete record.
    auto text = [&](size_t i) { return i < body.m_vecStrings.size() ? body.m_vecStrings[i] : std::string(); };
    auto value = [&](size_t i) { return i < body.m_vecI32.size() ? body.m_vecI32[i] : 0; };
    const int32_t kind = value(0);
    if (Services() == nullptr || (kind != 1 && kind != 2)) return;
    if (kind == 1)
        Services()->m_guild.AddSummon(text(0), text(1), text(2), value(1), value(2));
    else
        Services()->m_team.AddSummon({text(0), text(1), text(2), value(1), value(2)});
    // Fetched after the record has been stored: without a main screen the call-up is still kept,
    // there is just no notice for it.
    UIMainModule* main = UIMainModule::GetInstance();
    if (main == nullptr) return;
    // The main screen's pending notices, which its "Duwu" click shows in order.
    main->m_summonQueue.push_back(kind == 1 ? 5 : 4);
    // Bounded as the team's own list of call-ups: the oldest notice goes.
    if (main->m_summonQueue.size() > ZRTeam::kMaxSummons) main->m_summonQueue.erase(main->m_summonQueue.begin());
    if (main->m_uiDuwu != nullptr) main->m_uiDuwu->setVisible(true);
}

// Fills the shared dice state and then opens the dice window. The faces come from the server; the
// random draw only decides how many steps each die rolls before it stops.
void ZRScene_Game::onMsgPlayDice(CBaseMessage& message, tagMsgStatus&) {
    // The byte is taken as signed, so 0xFE becomes -2, which selects the branch for counts below
    // -1 further down.
    const int32_t count = int8_t(message.ReadUInt8());
    std::array<uint8_t, 10> faces{};
    // Read as a block of ten or not at all; with fewer bytes left the faces stay 0.
    if (message.Remaining() >= 10) message.ReadRaw(faces.data(), 10);
    const uint64_t id = message.ReadUInt64();
    g_DiceState.count = count;
    // Upper end of the draw. A count of 1 gives 2, so draws of 0, 1 and 2 lead to 10, 15 and 20
    // steps; a count of -1 gives 0 and always 10 steps.
    const int32_t top = count < -1 ? 0 : count + 1;
    // Each die gets its own draw, so they can stop at different times. The face list holds ten
    // entries, so the dice array must not be longer than that.
    for (size_t i = 0; i < g_DiceState.dice.size(); ++i) {
        DiceRecord& die = g_DiceState.dice[i];
        die.step = 0;
        die.steps = DiceSteps(count, count < -1 ? 0 : RandomInt(0, top));
        die.rolling = 1;
        die.start = int32_t(FrameNow(*this));
        die.face = int8_t(faces[i]);
    }
    // The id and the window come last, when every die has its record, so the window starts from a
    // complete state.
    g_DiceState.id = id;
    ShowBlock("骰子", 1);
}

void ZRScene_Game::onMsgMedal(CBaseMessage& message, tagMsgStatus&) {
    message.ReadUInt64();
    message.ReadInt32();
}

void ZRScene_Game::onMsgVipLevel(CBaseMessage& message, tagMsgStatus&) {
    CMSG_MS_UNIVERSAL body;
    body.Read(message);
}

void ZRScene_Game::onMsgHotKey(CBaseMessage& message, tagMsgStatus&) {
    CMSG_MS_HOTKEY keys;
    keys.Read(message);
    // The skill code, the main screen's keys and auto-hunting read the table there.
    ZRSkillBtnSetting::SetServerSkillKeys(keys.m_abyTable.data());
    // Comes after the new key table is installed, since the skill page is rebuilt to show those
    // keys.
    if (g_pProtection != nullptr) g_pProtection->m_skill.RefreshPlayerSkillPage();
}

void ZRScene_Game::onMsgCopyClipboard(CBaseMessage& message, tagMsgStatus&) {
    CMSG_MS_UNIVERSAL body;
    body.Read(message);
    // A message without a string copies an empty text.
    const std::string text = body.m_vecStrings.empty() ? std::string() : body.m_vecStrings[0];
    if (HotkeyHost* host = GetHotkeyHost()) host->CopyTextToClipboard(GbkToWide(text));
}

// ---- skill, actor and item state ------------------------------------------------------

void ZRScene_Game::onMsgSkillCooldown(CBaseMessage& message, tagMsgStatus&) {
    // Takes over the server's cooldowns. For each skill the total and remaining times are stored,
    // and the time of the last cast is worked backwards so that the local cooldown test ends at
    // the same moment as the server's.
    CMSG_MS_SKILLCOOLDOWN cooldowns;
    cooldowns.Read(message);
    if (Services() == nullptr) return;
    ZRSkill& skills = Services()->m_skill;
    // Kept in 64 bits for the sum below. With a total of 10000, 4000 remaining and a time of
    // 50000, the cast start is 4000 + 50000 - 10000 = 44000; adding the total gives 54000, which
    // is 4000 from now.
    const int64_t now = FrameNow(*this);
    ZRProtocol* protocol = g_pEngine != nullptr ? g_pEngine->getProtocol() : nullptr;
    for (const SkillCoolDown& entry : cooldowns.m_vecEntries) {
        MagicInfo* skill = skills.FindSkill(entry.m_wSkillId);
        // A skill the player does not have is passed over, and the remaining entries are still
        // applied.
        if (skill == nullptr) continue;
        // The record's cooldown pair, which the cast test and the skill pages read.
        skill->m_config.m_dwCoolDown = uint32_t(std::max(entry.m_nValue1, 0));
        // A negative time would turn into a huge unsigned one, so it is stored as 0.
        skill->m_config.m_dwRemainCoolDown = uint32_t(std::max(entry.m_nValue2, 0));
        // The start the cast's cooldown test reads: the cooldown ends at now + remaining.
        skills.m_mapLastCast[skill->m_config.m_wMagicId] = int32_t(int64_t(entry.m_nValue2) + now - entry.m_nValue1);
        if (protocol != nullptr && protocol->m_debug.cd != 0)
            AddChatLine(kTradeWhite, kTradeBlue, false, nullptr,
                        fmt::format("技能cd【{}】：总CD {}，还剩{}后可用", GbkToUtf8(skill->m_config.NameText()), entry.m_nValue1,
                                    entry.m_nValue2),
                        "");
    }
}

// Ends a request that changes an item's count. Mode 0 carries the new count for the bag item and
// closes the request normally; other modes leave the bag as it is and close the request with its
// third argument true.
void ZRScene_Game::onMsgItemCapacityChange(CBaseMessage& message, tagMsgStatus&) {
    CMSG_MS_ITEMCAPACITYCHANGE change;
    change.Read(message);  // varint, switched back by the reader's guard
    if (Services() == nullptr) return;
    ZRBag& bag = Services()->m_bag;
    ZRItem& items = Services()->m_item;
    if (change.m_nMode == 0) {
        for (CGameItem& item : bag.m_items) {
            // Matched by the item's unique id, not its kind, so another stack of the same item
            // keeps its count.
            if (!item.IsValid() || item.m_data.m_nGuid != change.m_nItemId) continue;
            item.SetCount(std::max(change.m_nValue, 0));
            break;
        }
        // In mode 0 the request is ended only if it is still open and holds a valid item, so a
        // change without a matching request still updates the bag.
        tagItemRequest* request = items.FindItemRequest(change.m_nRequestItemId, 0);
        if (request != nullptr && request->m_item.IsValid())
            items.EndItemRequest(change.m_nRequestItemId, 0, false, false);
    } else {
        items.EndItemRequest(change.m_nRequestItemId, 0, true, false);
    }
    // Redrawn only where the multi-bag view exists, the whole bag only while it is shown.
    ItemHost& host = GetItemHost();
    if (host.HasMainModule() && host.HasBagView()) bag.RefreshItems(true, host.IsBagShow());
}

// The name colour is marked for renewal on whatever actor is found, while the level and flag are
// stored only for an actor of kind 0 that is a player.
void ZRScene_Game::onMsgPkLevel(CBaseMessage& message, tagMsgStatus&) {
    CMSG_MS_PKLV pk;
    pk.Read(message);
    ZRActorObject* actor = FindActorById(message.GetObjectId());
    if (actor == nullptr) return;
    actor->m_bNameColorDirty = 1;
    if (actor->m_nKind != 0) return;
    if (auto* player = dynamic_cast<ZRATHuman_Player*>(actor)) {
        player->m_nPkLevel = pk.m_nPkValue;
        player->m_byPkFlag = pk.m_byValue;
    }
}

void ZRScene_Game::onMsgNameBaseColor(CBaseMessage& message, tagMsgStatus&) {
    const uint8_t colour = message.ReadUInt8();
    ZRActorObject* actor = FindActorById(message.GetObjectId());
    if (actor == nullptr) return;
    actor->m_nNameBaseColor = colour;
    // Marks the colour as outdated; the new base colour is only stored here, not applied to the
    // name.
    actor->m_bNameColorDirty = 1;
}

void ZRScene_Game::onMsgMonsterDropLimit(CBaseMessage& message, tagMsgStatus&) {
    // Both numbers are read before the player is tested. Without a local player the earlier counts
    // remain.
    const int32_t used = message.ReadInt32();
    const int32_t maximum = message.ReadInt32();
    if (g_pLocalPlayer == nullptr) return;
    // What is left is the maximum minus the used count: 20 and 5 give 15, and a used count above
    // the maximum gives a negative number. The difference of two 32-bit values may not fit in 32
    // bits, hence the 64-bit step and the clamp.
    g_nDropRemain = int32_t(std::clamp<int64_t>(int64_t(maximum) - used, INT32_MIN, INT32_MAX));
    g_nDropMax = maximum;
}

void ZRScene_Game::onMsgMonsterDropLimitList(CBaseMessage& message, tagMsgStatus&) {
    CMSG_MS_MONSTER_DROPLIMIT_LIST list;
    list.Read(message);
    // The old list is replaced, not extended, so an empty message clears it.
    g_DropLimitList = std::move(list.m_vecNames);
}

void ZRScene_Game::onMsgMonsterSlaveRemove(CBaseMessage& message, tagMsgStatus& status) {
    const int32_t kind = message.ReadInt32();
    const uint64_t id = message.ReadUInt64();
    // Kinds 1 to 3 are treated alike: the actor is deleted. Another kind or an id of 0 is ignored.
    if (kind < 1 || kind > 3 || id == 0) return;
    DeleteActor(uint32_t(status.arrivalTime), id, false);
}

void ZRScene_Game::onMsgPickupRange(CBaseMessage& message, tagMsgStatus&) {
    CMSG_MS_UNIVERSAL body;
    body.Read(message);
    // Sets the map's radius outright, with 0 if the message has no number; onMsgAddPickRange below
    // adds to a stored value instead.
    if (ZRMap* map = g_pEngine != nullptr ? g_pEngine->getMap() : nullptr)
        map->SetPickupRadius(body.m_vecI32.empty() ? 0 : body.m_vecI32[0]);
}

void ZRScene_Game::onMsgAddPickRange(CBaseMessage& message, tagMsgStatus&) {
    CMSG_MS_UNIVERSAL body;
    body.Read(message);
    ValueSystem* values = ValueSystem::GetInstance();
    if (values == nullptr) return;
    const char* name = "CXX-挂机-最大拾取范围";
    // Adds to the stored range, so repeated messages accumulate: 8 and then 3 gives 11, and a
    // negative number lowers it. Summed in 64 bits and clamped, so a large number cannot wrap
    // around.
    const int64_t sum = int64_t(values->GetInt(name)) + (body.m_vecI32.empty() ? 0 : body.m_vecI32[0]);
    values->SetInt(name, int32_t(std::clamp<int64_t>(sum, INT32_MIN, INT32_MAX)), 0);
}

void ZRScene_Game::onMsgShadowShow(CBaseMessage& message, tagMsgStatus&) {
    CMSG_MS_UNIVERSAL body;
    body.Read(message);
    const int32_t on = body.m_vecI32.size() > 0 ? body.m_vecI32[0] : 0;
    const int64_t seconds = body.m_vecI32.size() > 1 ? body.m_vecI32[1] : 0;
    // Seconds become milliseconds: 30 gives 30000. 3000000 seconds would be 3000000000, more than
    // 32 bits hold, and is kept at 2147483647. A switch other than 1 stores -1.
    g_nShadowTime = on == 1 ? int32_t(std::clamp<int64_t>(seconds * 1000, INT32_MIN, INT32_MAX)) : -1;
    // The start is renewed on every message, so a repeated one lets the duration run from the
    // beginning again.
    if (g_pLocalPlayer != nullptr) g_pLocalPlayer->m_nShadowStart = m_nCurTime;
}

// Shows a floating number over the struck actor. The target's id is in the body and the attacker's
// is the message's own object id. An amount sent as 120 is shown as -120.
void ZRScene_Game::onMsgStruckEffect(CBaseMessage& message, tagMsgStatus&) {
    CMSG_MS_STRUCKEFFECT_CUT struck;
    struck.Read(message);
    if (struck.m_nObjectId == 0) return;
    ZRActorObject* actor = FindActorById(struck.m_nObjectId);
    if (actor == nullptr) return;
    // The amount is negated as sent; the lowest value stays itself.
    const int64_t amount = struck.m_nValue1 == INT64_MIN ? INT64_MIN : -struck.m_nValue1;
    ZRProtocol* protocol = g_pEngine != nullptr ? g_pEngine->getProtocol() : nullptr;
    // Only the chat line depends on the debug switch and the main screen; the floating number
    // below is shown regardless.
    if (protocol != nullptr && protocol->m_debug.blood != 0 && UIMainModule::GetInstance() != nullptr) {
        // The message is named by its description in the message name table.
        const char* description = GetMessageDescription(message.GetId());
        AddChatLine(kTradeWhite, kTradeBlue, false, nullptr,
                    fmt::format("[{}] 消息类型：{} 攻击者GUID：{} 飘血对象GUID：{} 飘血值：{} 飘血类型：{}",
                                GetSystemTicks(true), description != nullptr ? description : "",
                                message.GetObjectId(), struck.m_nObjectId, amount, kDebugDamageType),
                    "");
    }
    uint64_t attacker = message.GetObjectId();
    ShowFloatingDamage(actor, amount, attacker, kDebugDamageType, 0);
}

void ZRScene_Game::onMsgPositionTrace(CBaseMessage& message, tagMsgStatus&) {
    CMSG_MS_POSITION_TRACE trace;
    trace.Read(message);
}

void ZRScene_Game::onMsgMagicBall(CBaseMessage& message, tagMsgStatus&) {
    CMSG_MS_UI_MAGICBALL ball;
    ball.Read(message);
}

void ZRScene_Game::onMsgItemDetailInfo(CBaseMessage& message, tagMsgStatus&) {
    CMSG_MS_QUERY_ITEM_DETAIL_INFO detail;
    detail.Read(message);
    // An item whose template is unknown or has no name gets no tip.
    if (detail.m_item.GetTemplate() == nullptr || detail.m_item.GetTemplateName().empty()) return;
    // Falls back to the item singleton, so the tip can be shown even without the protection
    // object.
    ZRItem* items = Services() != nullptr ? &Services()->m_item : ZRItem::GetInstance();
    if (items == nullptr) return;
    ItemTipData tip;
    items->BuildItemTips(&detail.m_item, tip, false, false);
    // ShowItemTips takes three tips; only the first is filled here, and the other two are passed
    // empty.
    const ItemTipData none1, none2;
    items->ShowItemTips(tip, kItemDetailTipOwner, &none1, &none2);
}

// Hands the message on unread, so the protocol object decodes the body itself. Without one the
// message is dropped.
void ZRScene_Game::onMsgChangeGuildName(CBaseMessage& message, tagMsgStatus&) {
    ZRProtocol* protocol = g_pEngine != nullptr ? g_pEngine->getProtocol() : nullptr;
    if (protocol != nullptr) protocol->OnChangeGuildName(message);
}

void ZRScene_Game::onMsgEnergyChanged(CBaseMessage& message, tagMsgStatus&) {
    CMSG_MS_ENERGY_CHANGED energy;
    energy.Read(message);
    // Both numbers replace the previous ones as they were sent, without a range check, and nothing
    // is redrawn here.
    g_nSquarePowerCur = energy.m_nValue1;
    g_nSquarePowerMax = energy.m_nValue2;
}
