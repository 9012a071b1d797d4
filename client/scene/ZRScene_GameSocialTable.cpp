// The team, trade, guild, world, clock, castle-war and map-event handlers of
// the game scene by id: their rows of the registration table.
#include "scene/ZRScene_Game.h"

namespace {

// Maps message ids to member functions of the game scene and answers lookups by id. A row pairs
// one id with one handler pointer, and the table is constant data private to this file, reached
// from outside through SocialHandlerFor. The rows hold no scene: a caller takes the pointer and
// applies it to the scene that is to handle the message. Several ids may lead to the same handler,
// which can then tell them apart by the id in the message.
struct SocialBinding {
    // Compared for exact equality; there are no ranges, so neighbouring ids that share a handler
    // need a row each.
    int32_t id;
    // A pointer to a member function, so it is called on a scene object. A new handler must have
    // exactly the parameters of MsgHandler, otherwise its row does not compile.
    ZRScene_Game::MsgHandler handler;
};

using G = ZRScene_Game;

// Grouped by subject and not sorted by id: 1703271 stands before 1703264, for example. A lookup
// must therefore not assume an order, and a new row can go into the group where it fits. When an
// id is moved to another handler, change its existing row instead of adding a second one, because
// the first match wins. The array takes its size from the rows, so there is no count to keep in
// step.
const SocialBinding kSocialBindings[] = {
    // doors, quests, owner texts, clearing, effects, notice, position moves
    {1703059, &G::onMsgOpenDoorLock},
    {1703060, &G::onMsgCloseDoor},
    {1703271, &G::onMsgOpenQuest},
    {1703264, &G::onMsgQuest},
    {1703265, &G::onMsgQuest},
    {1703266, &G::onMsgQuest},
    {1703081, &G::onMsgOutputInformation},
    {1703069, &G::onMsgClearObjects},
    {1703137, &G::onMsgNormalEffect},
    {1703173, &G::onMsgLoopNormalEffect},
    {1703083, &G::onMsgSendNotice},
    {1702043, &G::onMsgPostionMove},
    // team
    {1703084, &G::onMsgGroupModeChanged},
    {1703085, &G::onMsgCreateGroupOk},
    {1703094, &G::onMsgGroupCurLocation},
    {1703095, &G::onMsgGroupChgLocation},
    {1703097, &G::onMsgGroupApplyRet},
    {1703098, &G::onMsgGroupApplyNew},
    {1703101, &G::onMsgGroupInvite},
    {1703086, &G::onMsgCreateGroupFail},
    {1703088, &G::onMsgGroupAddMemFail},
    {1703090, &G::onMsgGroupDelMemFail},
    {1703091, &G::onMsgGroupCancel},
    {1703092, &G::onMsgGroupMembers},
    {1703093, &G::onMsgGroupUpdateMember},
    // consignment market
    {1703110, &G::onMsgTradeSellResult},
    {1703111, &G::onMsgTradeBuyResult},
    {1703112, &G::onMsgTradeCancelResult},
    {1703113, &G::onMsgTradeOrderList},
    {1703114, &G::onMsgTradeOrderList},
    {1703115, &G::onMsgTradeOrderList},
    {1703116, &G::onMsgTradeOrderList},
    {1703117, &G::onMsgTradeSetup},
    {1703118, &G::onMsgTradeBlacklistResult},
    // auction, storage, bag pages
    {1703331, &G::onMsgOpenShopDlg},
    {1703105, &G::onMsgAuctionItems},
    {1703106, &G::onMsgAuctionItems},
    {1703103, &G::onMsgAuctionOwnItems},
    {1703104, &G::onMsgAuctionInvolvedItems},
    {1703107, &G::onMsgAuctionRet},
    {1703108, &G::onMsgAuctionItemInfo},
    // role trade
    {1703298, &G::onMsgRoleTrade},
    {1703299, &G::onMsgRoleTrade},
    {1703300, &G::onMsgRoleTrade},
    {1703294, &G::onMsgBuyStorage},
    {1703302, &G::onMsgExBagPage},
    // face-to-face trade
    {1703121, &G::onMsgDealTryFail},
    {1703120, &G::onMsgDealMenu},
    {1703126, &G::onMsgDealCancel},
    {1703122, &G::onMsgDealAddItemOk},
    {1703123, &G::onMsgDealAddItemFail},
    {1703127, &G::onMsgDealRemoteAddItem},
    {1703129, &G::onMsgDealChgGold},
    {1703130, &G::onMsgDealChgGold},
    {1703131, &G::onMsgDealRemoteChgGold},
    {1703132, &G::onMsgDealSuccess},
    // NPC shop and pet shop
    {1703291, &G::onMsgShop},
    {1703292, &G::onMsgShop},
    {1703293, &G::onMsgShop},
    {1703316, &G::onMsgShop},
    {1703317, &G::onMsgShop},
    {1703289, &G::onMsgPetStoreData},
    // players, minimap, walking, menus, summons, dice, keys, clipboard
    {1703109, &G::onMsgPlayerInfo},
    {1703272, &G::onMsgPlayerSimpleInfo},
    {1703285, &G::onMsgBeaten},
    {1703135, &G::onMsgReadMiniMapOk},
    {1703136, &G::onMsgReadMiniMapFail},
    {1703253, &G::onMsgAutoGotoXY},
    {1703166, &G::onMsgMenuOk},
    {1703163, &G::onMsgDonate},
    {1703164, &G::onMsgDonate},
    {1703162, &G::onMsgSummon},
    {1703235, &G::onMsgPlayDice},
    {1703277, &G::onMsgMedal},
    {1703286, &G::onMsgVipLevel},
    {1703287, &G::onMsgVipLevel},
    {1704001, &G::onMsgHotKey},
    {1703296, &G::onMsgItemDetailInfo},
    {1703138, &G::onMsgChangeGuildName},
    {1703330, &G::onMsgCopyClipboard},
    // clock, close, play time, configuration
    {1703288, &G::onMsgServerTime},
    {1703297, &G::onMsgClientSoftClose},
    {1703301, &G::onMsgOnlineTimeLimit},
    {1703320, &G::onMsgClientCfgChanged},
    {1707002, &G::onMsgItemBaseChecksum},
    // skill, actor and item state
    {1703033, &G::onMsgSkillCooldown},
    {1703307, &G::onMsgItemCapacityChange},
    {1703310, &G::onMsgPkLevel},
    {1703311, &G::onMsgNameBaseColor},
    {1709001, &G::onMsgMonsterDropLimit},
    {1709002, &G::onMsgMonsterDropLimitList},
    {1709003, &G::onMsgMonsterSlaveRemove},
    {1710003, &G::onMsgPickupRange},
    {1703337, &G::onMsgAddPickRange},
    {1703322, &G::onMsgShadowShow},
    {1703314, &G::onMsgEnergyChanged},
    {1703308, &G::onMsgStruckEffect},
    {1703309, &G::onMsgStruckEffect},
    {1704002, &G::onMsgPositionTrace},
    {1711003, &G::onMsgMagicBall},
    // castle war, map events, forced disconnection
    {1703303, &G::OnCastleWarStart},
    {1703304, &G::OnCastleWarStart},
    {1703305, &G::OnCastleChange},
    {1703306, &G::OnCastleWarStop},
    {1703178, &G::OnShowEvent},
    {1703179, &G::OnHideEvent},
    {1703040, &G::OnOutOfConnection},
    // guild replies
    {1703142, &G::onMsgGuild},
    {1703143, &G::onMsgGuild},
    {1703144, &G::onMsgGuild},
    {1703145, &G::onMsgGuild},
    {1703146, &G::onMsgGuild},
    {1703147, &G::onMsgGuild},
    {1703148, &G::onMsgGuild},
    {1703149, &G::onMsgGuild},
    {1703150, &G::onMsgGuild},
    {1703153, &G::onMsgGuild},
    {1703156, &G::onMsgGuild},
    {1703157, &G::onMsgGuild},
    {1703158, &G::onMsgGuild},
    {1703159, &G::onMsgGuild},
    {1703160, &G::onMsgGuild},
    {1703161, &G::onMsgGuild},
    {1703168, &G::onMsgGuild},
    {1703170, &G::onMsgGuild},
    {1703313, &G::onMsgGuild},
    {1703139, &G::onMsgGuildChanged},
    {1703155, &G::onMsgGuildRefreshUI},
};

}  // namespace

// Walks the table from the top and returns the handler of the first row with this id. For 1703292
// it passes the row of 1703291 and stops at the next one, which gives onMsgShop. It only looks up:
// no handler is called and no state changes, so asking twice for the same id gives the same
// answer.
ZRScene_Game::MsgHandler ZRScene_Game::SocialHandlerFor(int32_t id) {
    // Linear on purpose of the row order: the ids are unsorted, so a binary search would miss
    // rows.
    for (const SocialBinding& binding : kSocialBindings)
        if (binding.id == id) return binding.handler;
    // An id without a row gives a null pointer, which the caller must test before calling through
    // it.
    return nullptr;
}
