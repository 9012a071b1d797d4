// Every class of the item, equipment, trade, auction, chat, mail, guild, team,
// script-dialog and UI groups: registered under each id its table names, and
// written and read back unchanged, both in its default state and filled with
// values that differ from every default.
#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "messages/CBaseMessage.h"
#include "messages/MessageIds.h"
#include "messages/MessageRegistry.h"
#include "messages/MsgAuction.h"
#include "messages/MsgChat.h"
#include "messages/MsgEquip.h"
#include "messages/MsgGuild.h"
#include "messages/MsgItem.h"
#include "messages/MsgScriptDlg.h"
#include "messages/MsgTeam.h"
#include "messages/MsgTrade.h"
#include "messages/MsgUI.h"

namespace messages2_registry_test {

namespace {

// One row of the tables below: an id and the class that must be registered under it. Rows are
// keyed by id, so one class may fill several rows; CMSG_MS_ITEMS, for instance, stands under
// 1703020, 1703021 and 1703198.
struct ExpectedId {
    // The part above the last five digits is the route, which a test below extracts as id /
    // 100000: 1602006 gives 16 and 1703020 gives 17.
    int32_t id;
    // Points at a string literal, so copying rows into a vector leaves the pointer valid. The
    // tests compare the text behind it, not the address.
    const char* className;
};

// Each id the tables of these groups list, with its class.
const ExpectedId kExpected[] = {
    {1602006, "CMSG_CLIENT_QUERYBAGITEMS"},
    {1602007, "CMSG_CLIENT_QUERYSTORAGEITEMS"},
    {1602008, "CMSG_CLIENT_UPDATE_ITEM_INDEX"},
    {1602014, "CMSG_CLIENT_DROPITEM"},
    {1602144, "CMSG_CLIENT_DROPITEM"},
    {1602015, "CMSG_CLIENT_PICKUP"},
    {1602021, "CMSG_CLIENT_EAT"},
    {1602142, "CMSG_CLIENT_EAT"},
    {1602022, "CMSG_CLIENT_FILLCONTAINERITEM"},
    {1602026, "CMSG_CLIENT_DROPGOLD"},
    {1602129, "CMSG_CLIENT_ITEMSUMCOUNT"},
    {1602199, "CMSG_CLIENT_ITEM_REPLENISHES"},
    {1703020, "CMSG_MS_ITEMS"},
    {1703021, "CMSG_MS_ITEMS"},
    {1703198, "CMSG_MS_ITEMS"},
    {1703018, "CMSG_MS_ADDITEM"},
    {1703201, "CMSG_MS_ADDITEM"},
    {1703019, "CMSG_MS_ADDITEM"},
    {1703024, "CMSG_MS_DELITEM"},
    {1703025, "CMSG_MS_DELITEM"},
    {1703202, "CMSG_MS_DELITEM"},
    {1703026, "CMSG_MS_UPDATEITEM"},
    {1703217, "CMSG_MS_UPDATEITEM"},
    {1703134, "CMSG_MS_DELITEMLIST"},
    {1703213, "CMSG_MS_DELITEMLIST"},
    {1703236, "CMSG_MS_COUNTERITEMCHANGE"},
    {1703238, "CMSG_MS_COUNTERITEMCHANGE"},
    {1703240, "CMSG_MS_COUNTERITEMCHANGE"},
    {1703237, "CMSG_MS_ITEMSUMCOUNT"},
    {1703239, "CMSG_MS_ITEMSUMCOUNT"},
    {1703054, "CMSG_MS_DROP_ITEM_OK"},
    {1703215, "CMSG_MS_DROP_ITEM_OK"},
    {1703052, "CMSG_MS_PICKUP_FAIL"},
    {1703071, "CMSG_MS_EAT_OK"},
    {1703207, "CMSG_MS_EAT_OK"},
    {1703072, "CMSG_MS_EAT_FAIL"},
    {1703208, "CMSG_MS_EAT_FAIL"},
    {1703078, "CMSG_MS_DURACHANGE"},
    {1703079, "CMSG_MS_CAPACITYCHANGE"},
    {1703307, "CMSG_MS_ITEMCAPACITYCHANGE"},
    {1703056, "CMSG_MS_ITEMSHOW"},
    {1703188, "CMSG_MS_BUGITEMFAIL"},
    {1703086, "CMSG_MS_CREATEGROUP_FAIL"},
    {1707002, "CMSG_ITEMBASE_CHECKSUM"},
    {1703183, "CMSG_MS_SPECOFFERITEM"},
    {1703187, "CMSG_MS_SPECOFFERITEM"},
    {1602018, "CMSG_CLIENT_TAKEITEM"},
    {1602140, "CMSG_CLIENT_TAKEITEM"},
    {1602019, "CMSG_CLIENT_TAKEITEM"},
    {1602141, "CMSG_CLIENT_TAKEITEM"},
    {1602127, "CMSG_CLIENT_REFINEITEM"},
    {1602146, "CMSG_CLIENT_DISMANTLEITEM"},
    {1602158, "CMSG_CLIENT_UPGRADEEQUIP"},
    {1602157, "CMSG_CLIENT_GETBACKUPGRADEEQUIP"},
    {1602131, "CMSG_CLIENT_OPENBOX"},
    {1703061, "CMSG_MS_TAKEITEM"},
    {1703203, "CMSG_MS_TAKEITEM"},
    {1703063, "CMSG_MS_TAKEITEM"},
    {1703205, "CMSG_MS_TAKEITEM"},
    {1703062, "CMSG_MS_WEAR_ITEM"},
    {1703204, "CMSG_MS_WEAR_ITEM"},
    {1703064, "CMSG_MS_WEAR_ITEM"},
    {1703206, "CMSG_MS_WEAR_ITEM"},
    {1703067, "CMSG_MS_EQUIP"},
    {1703199, "CMSG_MS_EQUIP"},
    {1703260, "CMSG_MS_OPENUPGRADEEQUIP"},
    {1703261, "CMSG_MS_RESPONDUPGRADEEQUIP"},
    {1703220, "CMSG_MS_OPENBOX"},
    {1703222, "CMSG_MS_SELETEBOXFLASH"},
    {1703223, "CMSG_MS_CLOSEBOX"},
    {1703241, "CMSG_MS_BOOK"},
    {1602071, "CMSG_CLIENT_DEALTRY"},
    {1703120, "CMSG_MS_DEALMENU"},
    {1602072, "CMSG_CLIENT_DEALITEM"},
    {1703122, "CMSG_MS_DEALADDITEM_OK"},
    {1703123, "CMSG_MS_DEALADDITEM_FAIL"},
    {1703127, "CMSG_MS_DEALREMOTEITEM"},
    {1602075, "CMSG_CLIENT_DEALCHGGOLD"},
    {1703129, "CMSG_MS_DEALCHGGOLD"},
    {1703130, "CMSG_MS_DEALCHGGOLD"},
    {1703131, "CMSG_MS_DEALCHGGOLD"},
    {1602178, "CMSG_CLIENT_SHOP_INFO"},
    {1602179, "CMSG_CLIENT_SHOP_ITEM_LIST"},
    {1602195, "CMSG_CLIENT_NEWSHOP_BUY"},
    {1602180, "CMSG_CLIENT_SHOP_BUY"},
    {1602192, "CMSG_CLIENT_SHOP_BUY"},
    {1602181, "CMSG_CLIENT_SHOP_SELL"},
    {1602193, "CMSG_CLIENT_SHOP_SELL"},
    {1602182, "CMSG_CLIENT_SHOP_REPAIR"},
    {1703291, "CMSG_MS_SHOP_INFO"},
    {1703292, "CMSG_MS_SHOP_ITEM_LIST"},
    {1703316, "CMSG_MS_SHOP_ITEM_LIST"},
    {1703293, "CMSG_MS_SHOP_OPERATOR_RET"},
    {1703317, "CMSG_MS_SHOP_OPERATOR_RET"},
    {1602154, "CMSG_CLIENT_REQUESTEXCHANGESHOPITEM"},
    {1602155, "CMSG_CLIENT_BUYEXCHANGESHOPITEM"},
    {1703255, "CMSG_MS_OPENEXCHANGESHOP"},
    {1703256, "CMSG_MS_RESPONDEXCHANGESHOPITEM"},
    {1703257, "CMSG_MS_RESPONDEXCHANGESHOPITEM"},
    {1602112, "CMSG_CLIENT_GETMALLITEM"},
    {1602114, "CMSG_CLIENT_BUYMALLITEM"},
    {1602115, "CMSG_CLIENT_MALLPRESEND"},
    {1703184, "CMSG_MS_PRESENDITEMFAIL"},
    {1703258, "CMSG_MS_OPEN_STORAGE"},
    {1703294, "CMSG_MS_BUY_STORATE_RET"},
    {1602044, "CMSG_CLIENT_AUCTION_PUT_INTO"},
    {1602045, "CMSG_CLIENT_AUCTION_PULL_OUT"},
    {1602047, "CMSG_CLIENT_AUCTION_GET_MY_INVOLVED_ITEMS"},
    {1602048, "CMSG_CLIENT_AUCTION_GET_ITEMS"},
    {1602051, "CMSG_CLIENT_AUCTION_SEARCH_ITEMS"},
    {1602049, "CMSG_CLIENT_AUCTION_BID_ITEM"},
    {1602050, "CMSG_CLIENT_AUCTION_BUY_ITEM"},
    {1703103, "CMSG_MS_AUCTION_OWN_ITEMS"},
    {1703104, "CMSG_MS_AUCTION_INVOLVED_ITEMS"},
    {1703105, "CMSG_MS_AUCTION_ITEMS"},
    {1703106, "CMSG_MS_AUCTION_ITEMS"},
    {1703107, "CMSG_MS_AUCTION_CODE"},
    {1703108, "CMSG_MS_AUCTION_ITEM_INFO"},
    {1602053, "CMSG_CLIENT_ROLE_TRADE_SELL"},
    {1602054, "CMSG_CLIENT_ROLE_TRADE_BUY"},
    {1602056, "CMSG_CLIENT_ROLE_TRADE_SEARCH_BY_NAME"},
    {1602057, "CMSG_CLIENT_ROLE_TRADE_INFO"},
    {1602188, "CMSG_CLIENT_QUERY_PLAYER_ITEM_DETAIL_INFO"},
    {1703298, "CMSG_MS_ROLE_TRADE_INFO"},
    {1703299, "CMSG_MS_SEARCH_BY_NAME"},
    {1703300, "CMSG_MS_ROLE_TRADE_RECORD"},
    {1703296, "CMSG_MS_QUERY_ITEM_DETAIL_INFO"},
    {1602060, "CMSG_CLIENT_ITEM_TRADE_SELL"},
    {1602061, "CMSG_CLIENT_ITEM_TRADE_BUY"},
    {1602062, "CMSG_CLIENT_ITEM_TRADE_CANCEL"},
    {1602063, "CMSG_CLIENT_ITEM_TRADE_SELL_LIST"},
    {1602064, "CMSG_CLIENT_ITEM_TRADE_BUY_LIST"},
    {1602065, "CMSG_CLIENT_ITEM_TRADE_BUY_RECORD"},
    {1602066, "CMSG_CLIENT_ITEM_TRADE_SELL_RECORD"},
    {1602068, "CMSG_CLIENT_ITEM_TRADE_SETUP"},
    {1602069, "CMSG_CLIENT_ITEM_TRADE_ADD_BLACKLIST"},
    {1602070, "CMSG_CLIENT_ITEM_TRADE_DEL_BLACKLIST"},
    {1703111, "CMSG_MS_ITEM_TRADE_BUY_RESULT"},
    {1703113, "CMSG_MS_ITEM_TRADE_BUY_LIST"},
    {1703114, "CMSG_MS_ITEM_TRADE_SELL_LIST"},
    {1703115, "CMSG_MS_ITEM_TRADE_BUY_RECORD"},
    {1703116, "CMSG_MS_ITEM_TRADE_SELL_RECORD"},
    {1703117, "CMSG_MS_ITEM_TRADE_SETUP"},
    {1602122, "CMSG_CLIENT_OPENSTALL"},
    {1602123, "CMSG_CLIENT_BUYSTALLITEM"},
    {1703034, "CMSG_MS_USERSTALL"},
    {1703035, "CMSG_MS_OPENSTALL"},
    {1703036, "CMSG_MS_BUYSTALLITEM"},
    {1703037, "CMSG_MS_UPDATESTALLITEM"},
    {1603005, "CMSG_CLIENT_SCRIPTDLG_LISTITEMCHANGE"},
    {1603007, "CMSG_CLIENT_SCRIPTDLG_PUTITEM"},
    {1603008, "CMSG_CLIENT_SCRIPTDLG_RETRIEVEITEM"},
    {1705008, "CMSG_MS_SCRIPTDLG_CREATETEXT"},
    {1705015, "CMSG_MS_SCRIPTDLG_CREATEBTN"},
    {1705028, "CMSG_MS_SCRIPTDLG_SETSHOWITEM"},
    {1705029, "CMSG_MS_SCRIPTDLG_CLEARSHOWITEM"},
    {1705030, "CMSG_MS_SCRIPTDLG_SHOWITEMBOXBG"},
    {1705031, "CMSG_MS_SCRIPTDLG_SETITEMBOXITEM"},
    {1705032, "CMSG_MS_SCRIPTDLG_CLEARITEMBOXITEM"},
    {1705039, "CMSG_MS_SCRIPTDLG_YIELDMSGBOX"},
    {1705040, "CMSG_MS_SCRIPTDLG_YIELDINPUTBOX"},
    {1603001, "CMSG_CLIENT_SCRIPTDLG_CLOSE"},
    {1603002, "CMSG_CLIENT_SCRIPTDLG_CONTROLLERCHANGE"},
    {1603004, "CMSG_CLIENT_SCRIPTDLG_BTNSELECTED"},
    {1603006, "CMSG_CLIENT_SCRIPTDLG_INPUT"},
    {1603009, "CMSG_CLIENT_SCRIPTDLG_MESSAGE"},
    {1705001, "CMSG_MS_SCRIPTDLG_OPEN"},
    {1705002, "CMSG_MS_SCRIPTDLG_CLOSE"},
    {1705003, "CMSG_MS_SCRIPTDLG_YIELD"},
    {1705004, "CMSG_MS_SCRIPTDLG_SETCTRLSELINDEX"},
    {1705005, "CMSG_MS_SCRIPTDLG_SETVISIBLE"},
    {1705007, "CMSG_MS_SCRIPTDLG_SETPROGRESS"},
    {1705009, "CMSG_MS_SCRIPTDLG_SETTEXT"},
    {1705010, "CMSG_MS_SCRIPTDLG_SETCOLOR"},
    {1705012, "CMSG_MS_SCRIPTDLG_SETCOLOR"},
    {1705019, "CMSG_MS_SCRIPTDLG_SETCOLOR"},
    {1705011, "CMSG_MS_SCRIPTDLG_SETRGB"},
    {1705013, "CMSG_MS_SCRIPTDLG_SETRGB"},
    {1705020, "CMSG_MS_SCRIPTDLG_SETRGB"},
    {1705014, "CMSG_MS_SCRIPTDLG_SETFONTSIZE"},
    {1705021, "CMSG_MS_SCRIPTDLG_SETFONTSIZE"},
    {1705018, "CMSG_MS_SCRIPTDLG_SETBTNICON"},
    {1705022, "CMSG_MS_SCRIPTDLG_SETBTNSELECTED"},
    {1705023, "CMSG_MS_SCRIPTDLG_SETBTNENABLED"},
    {1705024, "CMSG_MS_SCRIPTDLG_SETLISTDATA"},
    {1705025, "CMSG_MS_SCRIPTDLG_SETLISTSELINDEX"},
    {1705026, "CMSG_MS_SCRIPTDLG_SETLOADER"},
    {1705027, "CMSG_MS_SCRIPTDLG_SETDRAWINFO"},
    {1705034, "CMSG_MS_SCRIPTDLG_MESSAGE"},
    {1703273, "CMSG_MS_SENDSCRIPTCUSTOMMSG"},
    {1703274, "CMSG_MS_SENDSCRIPT_STRINGDATA"},
    {1602151, "CMSG_CLIENT_SAY"},
    {1703002, "CMSG_MS_CHAT"},
    {1703040, "CMSG_MS_NOTICE"},
    {1703083, "CMSG_MS_NOTICE"},
    {1703081, "CMSG_MS_OUTPUTINFORMATION"},
    {1604001, "CMSG_CLIENT_SEND_MAIL"},
    {1604002, "CMSG_CLIENT_MAIL_DELETE"},
    {1604004, "CMSG_CLIENT_MAIL_READ"},
    {1604005, "CMSG_CLIENT_MAIL_PICK"},
    {1706002, "CMSG_MS_MAIL_LIST"},
    {1706003, "CMSG_MS_MAIL_NEW"},
    {1706005, "CMSG_MS_MAIL_RESULT"},
    {1602079, "CMSG_CLIENT_GUILDLIST"},
    {1602081, "CMSG_CLIENT_JOINGUILD"},
    {1602189, "CMSG_CLIENT_JOINGUILD_CANCEL"},
    {1602089, "CMSG_CLIENT_GUILDUPDATENOTICE"},
    {1602090, "CMSG_CLIENT_GUILDUPDATEJOINLEVEL"},
    {1602091, "CMSG_CLIENT_GUILDUPDATERANKINFO"},
    {1602092, "CMSG_CLIENT_GUILDAPPLYLIST"},
    {1602093, "CMSG_CLIENT_GUILDAPPLY"},
    {1602094, "CMSG_CLIENT_GUILDAPPLY"},
    {1602096, "CMSG_CLIENT_GUILDAUTOPASSAPPLY"},
    {1602097, "CMSG_CLIENT_GUILDMEMBERLIST"},
    {1602098, "CMSG_CLIENT_GUILDMEMBERLIST_WITH_FILTER"},
    {1602099, "CMSG_CLIENT_GUILDMEMBERRANK"},
    {1602100, "CMSG_CLIENT_GUILDDELMEMBER"},
    {1602103, "CMSG_CLIENT_GUILDADDALLIANCE"},
    {1602104, "CMSG_CLIENT_GUILDADDALLIANCE_AGREE"},
    {1602106, "CMSG_CLIENT_GUILDDELALLIANCE"},
    {1602107, "CMSG_CLIENT_GUILD_CONTRIBUTE"},
    {1703144, "CMSG_MS_GUILDLIST"},
    {1703146, "CMSG_MS_GUILDHOME"},
    {1703149, "CMSG_MS_GUILDAPPLY"},
    {1703150, "CMSG_MS_GUILDMEMBER"},
    {1703156, "CMSG_MS_GUILDRELATION"},
    {1703148, "CMSG_MS_GUILD_ALLIANCEREQUESTS"},
    {1703147, "CMSG_MS_GUILDADDALLIANCE"},
    {1703168, "CMSG_MS_GUILDMAKEALLY"},
    {1703170, "CMSG_MS_GUILDBREAKALLY"},
    {1703160, "CMSG_MS_BUILDGUILD"},
    {1703161, "CMSG_MS_BUILDGUILD"},
    {1703145, "CMSG_MS_JOINGUILD"},
    {1703313, "CMSG_MS_JOINGUILD_CANCEL"},
    {1703159, "CMSG_MS_GUILDRANKUPDATE"},
    {1703157, "CMSG_MS_GUILDDELMEMBER"},
    {1703158, "CMSG_MS_GUILDDELMEMBER"},
    {1703139, "CMSG_MS_GUILDCHANGED"},
    {1703138, "CMSG_MS_CHANGEGUILDNAME"},
    {1602031, "CMSG_CLIENT_GROUP"},
    {1602032, "CMSG_CLIENT_GROUP"},
    {1602033, "CMSG_CLIENT_GROUP"},
    {1602030, "CMSG_CLIENT_GROUPQUIT"},
    {1602043, "CMSG_CLIENT_GROUP_AGREE_INVITE"},
    {1602039, "CMSG_CLIENT_GROUP_SUMMONE_SPACE_MOVE"},
    {1703092, "CMSG_MS_TEAMMEMBERS"},
    {1703093, "CMSG_MS_TEAM_UPDATEMEMBER"},
    {1703094, "CMSG_MS_TEAMCURLOCATION"},
    {1703095, "CMSG_MS_TEAMCURLOCATION"},
    {1703097, "CMSG_MS_TEAMAPPLY"},
    {1703098, "CMSG_MS_TEAM_NEW_APPLY"},
    {1703101, "CMSG_MS_TEAM_INVITE"},
    {1703088, "CMSG_MS_GROUPADDMEM_FAIL"},
    {1703090, "CMSG_MS_GROUPDELMEM_FAIL"},
    {1602167, "CMSG_CLIENT_RELATIONSHIP"},
    {1602168, "CMSG_CLIENT_RELATIONSHIP"},
    {1602169, "CMSG_CLIENT_RELATIONSHIP"},
    {1703023, "CMSG_MS_RELATIONSHIP"},
    {1602124, "CMSG_CLIENT_LEVELRANK"},
    {1602125, "CMSG_CLIENT_ZHANLIRANK"},
    {1602197, "CMSG_APPRENTICE_RANK"},
    {1703231, "CMSG_MS_LEVELRANK"},
    {1703321, "CMSG_MS_APPRENTICERANK"},
    {1703232, "CMSG_MS_ZHANLI_RANK"},
    {1703303, "CMSG_MS_CASTLE_WARSTART"},
    {1703304, "CMSG_MS_CASTLE_WARINFO"},
    {1703305, "CMSG_MS_CASTLE_CHANGE"},
    {1703306, "CMSG_MS_CASTLE_WARSTOP"},
    {1602173, "CMSG_CLIENT_CUSTOMBTN"},
    {1602174, "CMSG_CLIENT_CUSTOMBTN"},
    {1602190, "CMSG_CLIENT_USERBUTTON_CLICK"},
    {1602161, "CMSG_CLIENT_ACCEPTQUEST"},
    {1602162, "CMSG_CLIENT_QUESTAIM"},
    {1602163, "CMSG_CLIENT_FINISHQUEST"},
    {1602164, "CMSG_CLIENT_QUEST_CLICK"},
    {1602175, "CMSG_CLIENT_OPENQUEST"},
    {1703264, "CMSG_MS_QUESTLIST"},
    {1703266, "CMSG_MS_UPDATEQUEST"},
    {1703265, "CMSG_MS_DELETEQUEST"},
    {1703271, "CMSG_MS_OPENQUEST"},
    {1711006, "CMSG_MS_MAINBTN"},
    {1704003, "CMSG_MS_USER_BUTTON"},
    {1703269, "CMSG_MS_CLIENTWINDOW_SHOW"},
    {1703234, "CMSG_MS_PLAYSOUND"},
    {1703282, "CMSG_MS_PLAY_WINDOW_EFFECT"},
    {1711001, "CMSG_MS_UI_SCREENEFFECT"},
    {1711002, "CMSG_MS_UI_SCENEVIBRATION"},
    {1703178, "CMSG_MS_SHOWEVENT"},
    {1703179, "CMSG_MS_HIDEEVENT"},
    {1705046, "CMSG_MS_UI_MAPEFFECT"},
    {1703042, "CMSG_MS_UNIVERSAL"},
    {1703110, "CMSG_MS_UNIVERSAL"},
    {1703112, "CMSG_MS_UNIVERSAL"},
    {1703118, "CMSG_MS_UNIVERSAL"},
    {1703162, "CMSG_MS_UNIVERSAL"},
    {1703185, "CMSG_MS_UNIVERSAL"},
    {1703186, "CMSG_MS_UNIVERSAL"},
    {1703189, "CMSG_MS_UNIVERSAL"},
    {1703190, "CMSG_MS_UNIVERSAL"},
    {1703191, "CMSG_MS_UNIVERSAL"},
    {1703192, "CMSG_MS_UNIVERSAL"},
    {1703221, "CMSG_MS_UNIVERSAL"},
    {1703275, "CMSG_MS_UNIVERSAL"},
    {1703284, "CMSG_MS_UNIVERSAL"},
    {1703285, "CMSG_MS_UNIVERSAL"},
    {1703286, "CMSG_MS_UNIVERSAL"},
    {1703287, "CMSG_MS_UNIVERSAL"},
    {1703289, "CMSG_MS_UNIVERSAL"},
    {1703290, "CMSG_MS_UNIVERSAL"},
    {1703297, "CMSG_MS_UNIVERSAL"},
    {1703301, "CMSG_MS_UNIVERSAL"},
    {1703302, "CMSG_MS_UNIVERSAL"},
    {1703320, "CMSG_MS_UNIVERSAL"},
    {1703322, "CMSG_MS_UNIVERSAL"},
    {1703328, "CMSG_MS_UNIVERSAL"},
    {1703329, "CMSG_MS_UNIVERSAL"},
    {1703330, "CMSG_MS_UNIVERSAL"},
    {1703331, "CMSG_MS_UNIVERSAL"},
    {1703335, "CMSG_MS_UNIVERSAL"},
    {1703337, "CMSG_MS_UNIVERSAL"},
    {1703340, "CMSG_MS_UNIVERSAL"},
    {1703341, "CMSG_MS_UNIVERSAL"},
    {1703342, "CMSG_MS_UNIVERSAL"},
    {1703343, "CMSG_MS_UNIVERSAL"},
    {1703344, "CMSG_MS_UNIVERSAL"},
    {1705016, "CMSG_MS_UNIVERSAL"},
    {1705035, "CMSG_MS_UNIVERSAL"},
    {1705036, "CMSG_MS_UNIVERSAL"},
    {1705037, "CMSG_MS_UNIVERSAL"},
    {1705038, "CMSG_MS_UNIVERSAL"},
    {1710003, "CMSG_MS_UNIVERSAL"},
    {1711004, "CMSG_MS_UNIVERSAL"},
    {1711005, "CMSG_MS_UNIVERSAL"},
    {1712002, "CMSG_MS_UNIVERSAL"},
    {1712003, "CMSG_MS_UNIVERSAL"},
    {1712004, "CMSG_MS_UNIVERSAL"},
};

// Ids that the tables of the session, actor, appearance, character, player-information
// and skill groups name with their class (those groups test their own in full; this
// guards that the central list keeps them beside ours).
const ExpectedId kOtherGroups[] = {
    {500001, "CMSG_CLIENT_PING"},
    {501001, "CMSG_CLIENT_CONNECT"},
    {600001, "CMSG_CLIENT_PING"},
    {1602001, "CMSG_CLIENT_RUNLOGIN"},
    {1602002, "CMSG_CLIENT_RECONNECT"},
    {1602004, "CMSG_CLIENT_QUERYNAME"},
    {1602013, "CMSG_CLIENT_WANTVIEWRANGE"},
    {1602016, "CMSG_CLIENT_DOORSTATUS"},
    {1602017, "CMSG_CLIENT_OPENDOOR"},
    {1602020, "CMSG_CLIENT_MAGICKEYCHANGE"},
    {1602023, "CMSG_CLIENT_MAGICKEYCHANGE"},
    {1602024, "CMSG_CLIENT_SOFTCLOSE"},
    {1602134, "CMSG_CLIENT_PLAYERCONFIG"},
    {1602148, "CMSG_CLIENT_HIDEDEATHBODY"},
    {1602150, "CMSG_CLIENT_HEROSERIESSKILLCONFIG"},
    {1602152, "CMSG_CLIENT_PASSWORD"},
    {1602153, "CMSG_CLIENT_SCTIMESYNC"},
    {1602202, "CMSG_CLIENT_SHOWGAMEVALIDATEDLG"},
    {1701001, "CMSG_MS_ACT"},
    {1701034, "CMSG_MS_AMPLIFIER_ACTIVE"},
    {1702011, "CMSG_MS_BUTCH"},
    {1702016, "CMSG_MS_SPELL"},
    {1702019, "CMSG_MS_DIGUP"},
    {1702020, "CMSG_MS_DIGDOWN"},
    {1702021, "CMSG_MS_FLYAXE"},
    {1702028, "CMSG_MS_HIDE"},
    {1702030, "CMSG_MS_STRUCK"},
    {1702031, "CMSG_MS_STRUCK_EX"},
    {1702032, "CMSG_MS_DEATH"},
    {1702034, "CMSG_MS_DEATH"},
    {1702043, "CMSG_MS_POSTIONMOVE"},
    {1702047, "CMSG_MS_FLYAXE"},
    {1702048, "CMSG_MS_FLYAXE"},
    {1702049, "CMSG_MS_FLYAXE"},
    {1702053, "CMSG_MS_BUTCH"},
    {1703001, "CMSG_MS_HINT"},
    {1703003, "CMSG_MS_FEATURECHANGED"},
    {1703004, "CMSG_MS_MOVEOBJ_NAMEINFO"},
    {1703005, "CMSG_MS_PLAYER_NAMEINFO"},
    {1703006, "CMSG_MS_AFTERIMAGE"},
    {1703007, "CMSG_MS_WINEXP"},
    {1703008, "CMSG_MS_LEVELUP"},
    {1703010, "CMSG_MS_LOGON"},
    {1703011, "CMSG_MS_CHANGEMAP"},
    {1703012, "CMSG_MS_ABILITY"},
    {1703013, "CMSG_MS_HEALTHSPELLCHANGED"},
    {1703014, "CMSG_MS_MAPDESCRIPTION"},
    {1703015, "CMSG_MS_INTERNALPOWER"},
    {1703016, "CMSG_MS_FOXSTATE"},
    {1703027, "CMSG_MS_ADDMAGIC"},
    {1703028, "CMSG_MS_MAGICS"},
    {1703029, "CMSG_MS_DELMAGIC"},
    {1703030, "CMSG_MS_DELMAGIC"},
    {1703031, "CMSG_MS_CONVERTMAGIC"},
    {1703032, "CMSG_MS_CONVERTMAGIC"},
    {1703033, "CMSG_MS_SKILLCOOLDOWN"},
    {1703038, "CMSG_MS_MYTITLES"},
    {1703039, "CMSG_MS_CHANGETITLE"},
    {1703045, "CMSG_MS_ATTACKMODE"},
    {1703046, "CMSG_MS_ATTACKMODE"},
    {1703047, "CMSG_MS_ATTACKMODE"},
    {1703048, "CMSG_MS_FIREWORKS"},
    {1703049, "CMSG_MS_FIRESERIESSKILL"},
    {1703050, "CMSG_MS_SERIESSKILLREADY"},
    {1703051, "CMSG_MS_INSAFEZONEFLAG"},
    {1703053, "CMSG_MS_PLAYERCONFIG"},
    {1703057, "CMSG_MS_ITEMHIDE"},
    {1703058, "CMSG_MS_DOORSWITCH"},
    {1703060, "CMSG_MS_DOORSWITCH"},
    {1703068, "CMSG_MS_WEIGHTCHANGED"},
    {1703070, "CMSG_MS_CHANGEMAP"},
    {1703073, "CMSG_MS_MAGICFIRE"},
    {1703074, "CMSG_MS_ACT_MAGICFIREFAIL"},
    {1703076, "CMSG_MS_MAGIC_LVEXP"},
    {1703077, "CMSG_MS_MAGIC_MAXLV"},
    {1703080, "CMSG_MS_MONEYCHANGED"},
    {1703082, "CMSG_MS_PLAYERSTATUSCHANGED"},
    {1703084, "CMSG_MS_GROUPMODECHANGED"},
    {1703109, "CMSG_MS_PLAYER_INFO"},
    {1703133, "CMSG_MS_AREASTATE"},
    {1703135, "CMSG_MS_READMINIMAP"},
    {1703137, "CMSG_MS_NORMALEFFECT"},
    {1703140, "CMSG_MS_USERSTATE"},
    {1703141, "CMSG_MS_SUBABILITY"},
    {1703153, "CMSG_MS_GUILD_TITLE_MEMBER"},
    {1703165, "CMSG_MS_MYSTATUS"},
    {1703166, "CMSG_MS_MENU_OK"},
    {1703173, "CMSG_MS_LOOPNORMALEFFECT"},
    {1703176, "CMSG_MS_CHANGEMAPSERVER"},
    {1703182, "CMSG_MS_ADJUST_BONUS"},
    {1703193, "CMSG_MS_HEROLOG"},
    {1703194, "CMSG_MS_HEROLOG"},
    {1703195, "CMSG_MS_HEROSTATE"},
    {1703196, "CMSG_MS_ABILITY"},
    {1703200, "CMSG_MS_MAGICS"},
    {1703209, "CMSG_MS_ADDMAGIC"},
    {1703210, "CMSG_MS_LEVELUP"},
    {1703211, "CMSG_MS_WINEXP"},
    {1703212, "CMSG_MS_MAGIC_LVEXP"},
    {1703218, "CMSG_MS_HEROPOWERUP"},
    {1703219, "CMSG_MS_HEROSPELL"},
    {1703224, "CMSG_MS_SQUAREPOWERUP"},
    {1703225, "CMSG_MS_OPENHEALTH"},
    {1703228, "CMSG_MS_OPENHEALTH"},
    {1703229, "CMSG_MS_CHANGEFACE"},
    {1703230, "CMSG_MS_STRUCKEFFECTEX"},
    {1703233, "CMSG_MS_USER_STATE_INFO"},
    {1703235, "CMSG_MS_PLAYDICE"},
    {1703242, "CMSG_MS_SHELLEXECUTE"},
    {1703243, "CMSG_MS_HEROLOYALTY"},
    {1703244, "CMSG_MS_WINIPEXP"},
    {1703245, "CMSG_MS_WINIPEXP"},
    {1703246, "CMSG_MS_WINNIMBUSEXP"},
    {1703247, "CMSG_MS_WINNIMBUSEXP"},
    {1703249, "CMSG_MS_COLLECTEXPSTATE"},
    {1703250, "CMSG_MS_SERVERCONFIG1"},
    {1703251, "CMSG_MS_SERVERCONFIG2"},
    {1703252, "CMSG_MS_SERVERCONFIG3"},
    {1703253, "CMSG_MS_AUTOGOTOXY"},
    {1703268, "CMSG_MS_MAINWINDOW_MODE"},
    {1703272, "CMSG_MS_PLAYERSIMPLEINFO"},
    {1703277, "CMSG_MS_MEDAL"},
    {1703278, "CMSG_MS_SHOW_EFFECT"},
    {1703279, "CMSG_MS_PLAY_EFFECT"},
    {1703288, "CMSG_CLIENT_SERVERTIME"},
    {1703308, "CMSG_MS_STRUCKEFFECT_CUT"},
    {1703309, "CMSG_MS_STRUCKEFFECT_CUT"},
    {1703310, "CMSG_MS_PKLV"},
    {1703311, "CMSG_MS_NAMEBASECOLOR"},
    {1703314, "CMSG_MS_ENERGY_CHANGED"},
    {1704001, "CMSG_MS_HOTKEY"},
    {1704002, "CMSG_MS_POSITION_TRACE"},
    {1705006, "CMSG_MS_SCRIPTDLG_SETPOSITION"},
    {1705017, "CMSG_MS_SCRIPTDLG_SETBTNTITLE"},
    {1705033, "CMSG_MS_SCRIPTDLG_RETURNITEMBOXITEM"},
    {1705044, "CMSG_MS_MSG_DELAY"},
    {1709001, "CMSG_MS_MONSTER_DROPLIMIT"},
    {1709002, "CMSG_MS_MONSTER_DROPLIMIT_LIST"},
    {1709003, "CMSG_MS_MONSTER_SLAVE_REMOVE"},
    {1711003, "CMSG_MS_UI_MAGICBALL"},
    {1711007, "CMSG_MS_SHOWGAMEVALIDATEDLG"},
    {1712001, "CMSG_MS_OP_NORMAL"},
};

// Copies the stream's buffer from its start up to GetLength(), so that two messages can be
// compared with == after the streams have moved on. Whatever a message holds ahead of its body is
// part of the copy, which is why compared messages are always built with the same id.
std::vector<uint8_t> Bytes(const CBTArray& s) {
    return std::vector<uint8_t>(s.GetData(), s.GetData() + s.GetLength());
}

// ---- filling a declarative class with values that differ from its defaults ----

struct Filler {
    // Number of values handed out so far. One Filler is passed by reference through a whole
    // object, nested fields included, so neighbouring fields get different numbers.
    uint64_t n = 0;
    // Increments before returning, so the first value is 1 and a zero is not handed out. A zero
    // would make a field look like an untouched, zero-initialised one.
    uint64_t Next() { return ++n; }
};

// Declared ahead of the walkers because the two recurse into each other: a walker calls FillValue
// for each field, and FillValue goes back to a walker when the field's type has a field list of
// its own.
template <class T>
void FillValue(T& v, Filler& f);

// Walks a whole field list, as returned by a class's Fields(). The primary template has no
// definition, so a list kind other than the two specialised below stops the build instead of being
// skipped silently.
template <class L>
struct FillList;

// Fills what a single entry of a field list describes. It too is left undefined: a new kind of
// entry needs its own specialisation here before a class using it can be tested.
template <class D>
struct FillD;

// A plain field entry. P is a pointer to member held as a template argument, and K plays no part
// in the filling: containers get their size from FillValue.
template <auto P, zrfields::Count K>
struct FillD<zrfields::F<P, K>> {
    // o.*P yields the member itself by reference, so FillValue picks its branch from the member's
    // real type and writes straight into the object.
    template <class O>
    static void Run(O& o, Filler& f) { FillValue(o.*P, f); }
};

// A group of entries under a mask. M is not used for filling; every entry of the group gets a
// value, so the body is written with all of them away from their defaults.
template <class M, class... Fs>
struct FillD<zrfields::Mask<M, Fs...>> {
    // The comma fold runs left to right, so counter values are given out in the order the entries
    // are listed. Going through FillD again lets a group hold any entry kind that has a
    // specialisation.
    template <class O>
    static void Run(O& o, Filler& f) { (FillD<Fs>::Run(o, f), ...); }
};

// For an empty list, Plain<>, the fold expands to nothing and the object keeps its default state.
// FilledRoundTrip makes an exception for that case.
template <class... Ds>
struct FillList<zrfields::Plain<Ds...>> {
    // Entries are filled in list order, which keeps the values the same from run to run.
    template <class O>
    static void Run(O& o, Filler& f) { (FillD<Ds>::Run(o, f), ...); }
};

// Filled exactly like Plain. The two list kinds need separate specialisations because they are
// distinct templates, although the values put into the fields do not depend on the list kind.
template <class... Ds>
struct FillList<zrfields::Varint<Ds...>> {
    template <class O>
    static void Run(O& o, Filler& f) { (FillD<Ds>::Run(o, f), ...); }
};

// True for a type whose Fields() can be called without an object. The return type is not checked
// here; an unsuitable one fails later, when FillList finds no matching specialisation.
template <class T>
concept Declarative = requires { T::Fields(); };

// Fills an item from a single counter value, so two items filled in a row differ in price, slot,
// guid, template id and name. With k = 1 the price is 101, the slot 1, the template id 8 and the
// name "item1".
void FillItem(CGameItem& item, Filler& f) {
    const uint64_t k = f.Next();
    item.m_nPriceType = 1;
    // The offset keeps the price above 100 for the small counter values a test reaches, so it
    // cannot be mistaken for the price type or the count.
    item.m_nPrice = static_cast<int32_t>(100 + k);
    // The remainder keeps the slot within 0 to 199, so the cast to a byte loses nothing. It does
    // return to 0 when k reaches 200.
    item.m_bySlot = static_cast<uint8_t>(k % 200);
    // The base is 2 to the power of 36, so the value does not fit in 32 bits. A reader that kept
    // just the low half would write a different guid the second time.
    item.m_data.m_nGuid = 0x1000000000ull + k;
    item.m_data.m_nTemplateId = static_cast<int32_t>(k + 7);
    // Has to follow the assignment to the data's template id, since it copies that value; for k =
    // 1 both become 8.
    item.m_nTemplateIndex = item.m_data.m_nTemplateId;  // the reader takes it from the data
    item.m_data.m_nCount = 3;
    item.m_data.m_strName = "item" + std::to_string(k);
    // Carries one small constant, the counter and a negative number, so a value that lost its sign
    // or changed places with its neighbour would alter the second write.
    item.m_data.m_vecAttr.push_back(tagItemAttr{5, static_cast<int64_t>(k), -2});
    // Fills index 1 and leaves the other extended lists as the item's constructor made them, so a
    // reader that put the entry under another index would be noticed.
    item.m_data.m_vecExtAttr[1].push_back(tagItemAttr{9, 0, 4});
    tagItemRecord rec;
    rec.m_nId = 4;
    rec.m_strText = "r";
    // Records nest one level deeper than attributes and contain a text, so this entry exercises a
    // variable-length string inside a list inside the item.
    item.m_data.m_vecRecord.push_back(rec);
}

// Picks one branch at compile time from the field's type; the first match wins, so the order
// matters. Exact types stand before shape tests: std::string also has resize and operator[], and
// would otherwise be filled as a sequence of two characters. Values come from the shared counter
// or from fixed constants, so every run writes the same bytes.
template <class T>
void FillValue(T& v, Filler& f) {
    // Matches float alone. A double is neither float nor integral and would end in the
    // static_assert at the bottom.
    if constexpr (std::is_same_v<T, float>) {
        // Gives 1.5, 2.5, 3.5 and so on. These have exact binary forms, so a correct round trip
        // reproduces them bit for bit.
        v = 0.5f + static_cast<float>(f.Next());
    } else if constexpr (std::is_integral_v<T>) {
        // Taken once before the sign test, so each integer field uses up exactly one counter value
        // whichever way it is then converted.
        const uint64_t k = f.Next();
        // Also decides how bool is handled: bool counts as integral but not signed, so it takes
        // the other branch, where k * 77 + 1 is non-zero and becomes true.
        if constexpr (std::is_signed_v<T>) {
            // Alternates between small negative and larger positive numbers: k = 1 gives -1, k = 2
            // gives 2000, k = 3 gives -3. In a narrow type the cast wraps, so 2000 becomes -48 in
            // a signed 8-bit field.
            v = static_cast<T>((k % 2) ? -static_cast<int64_t>(k) : static_cast<int64_t>(k * 1000));
        } else {
            // The factor spreads values past one byte quickly: k = 1 gives 78 and k = 4 gives 309.
            // In an 8-bit field the latter wraps to 53, so narrow fields may hold any remainder,
            // whereas wider ones keep the full number.
            v = static_cast<T>(k * 77 + 1);
        }
    } else if constexpr (std::is_same_v<T, std::string>) {
        // The counter makes each text different, as in "text1" and "text2", so two strings
        // exchanged by a reader would show up in the second write.
        v = "text" + std::to_string(f.Next());
    } else if constexpr (std::is_array_v<T>) {
        // Meant for character arrays. snprintf is given the array's extent, so it cuts a long text
        // and still ends it with a zero. The cast matches %llu on platforms where uint64_t is not
        // unsigned long long.
        std::snprintf(v, std::extent_v<T>, "c%llu", static_cast<unsigned long long>(f.Next()));
    } else if constexpr (std::is_same_v<T, CGameItem>) {
        // Items have their own filler because the template index must agree with the item data,
        // which independent values for each field would not ensure.
        FillItem(v, f);
    } else if constexpr (requires { v.bytes; }) {
        // For types that wrap a byte block named bytes. One counter value serves the entire block.
        const uint64_t k = f.Next();
        // Consecutive bytes differ, so a shifted or reversed block is noticed: with k = 3 the
        // block starts 3, 4, 5. The cast wraps past 255 back to 0.
        for (size_t i = 0; i < v.bytes.size(); ++i) v.bytes[i] = static_cast<uint8_t>(k + i);
    } else if constexpr (requires { v.first; v.second; }) {
        // Pair-like types are filled member by member, each through the full branch selection, so
        // a pair may itself hold strings, items or containers.
        FillValue(v.first, f);
        FillValue(v.second, f);
    } else if constexpr (requires { typename T::key_type; typename T::mapped_type; }) {
        // Maps must be recognised before the size-and-index test further down. A map with integer
        // keys would satisfy that test too, and an empty one would then offer no elements to fill.
        for (int i = 0; i < 2; ++i) {
            // Starts from a value-initialised key, because a key inside the map is const and
            // cannot be filled in place.
            typename T::key_type key{};
            // The key is completed before the lookup on the next line, since v[key] inserts the
            // entry under whatever the key holds at that moment. The second pass draws later
            // counter values, which gives the second entry another key.
            FillValue(key, f);
            FillValue(v[key], f);
        }
    } else if constexpr (requires { v.resize(2); v[0]; }) {
        // Two elements are the fewest that show whether the reader steps correctly from one
        // element to the next. This branch precedes the fixed-size one, which a vector would match
        // as well and, being empty, leave without elements.
        v.resize(2);
        // Each element goes through FillValue again, so lists of lists and lists of declarative
        // structures are filled to full depth.
        for (auto& e : v) FillValue(e, f);
    } else if constexpr (requires { v.size(); v[0]; }) {
        // Fixed-size arrays keep their length, so every slot is filled instead of just two.
        for (auto& e : v) FillValue(e, f);
    } else if constexpr (Declarative<T>) {
        using L = decltype(T::Fields());
        // Handles a class or nested structure with a field list of its own. L comes from decltype,
        // so Fields() is never actually called here; just its type is needed to choose the walker.
        FillList<L>::Run(v, f);
    } else if constexpr (std::is_same_v<T, tagMail>) {
        // Reached by a mail because it has no static Fields() to walk, so its members are set by
        // hand. A member added to tagMail needs a line here, or it is tested in its default state
        // alone.
        v.m_strTitle = "title";
        v.m_strContent = "content";
        // This value and the mail guid below come from separate counter steps, so a reader that
        // exchanged the two would change the second write.
        v.m_nValue1 = f.Next();
        v.m_nKind = 3;
        v.m_nCurrencyAmount = 50;
        v.m_nMailGuid = f.Next();
        v.m_strSender = "sender";
        v.m_nStatus = 1;
        // Negative on purpose of the test: the sign of the time has to survive both directions.
        v.m_nSendTime = -5;
        // Two attached items check that the reader finds the start of the second after the
        // variable-length data of the first.
        v.m_vecItems.resize(2);
        for (auto& it : v.m_vecItems) FillItem(it, f);
    } else if constexpr (std::is_same_v<T, ExchangeShopItem>) {
        // The offered item travels as a template index only; it stays empty here.
        v.m_byKind = 2;
        // Comes from the counter, while the second value is a negative constant, so the two cannot
        // coincide.
        v.m_nValue1 = static_cast<int32_t>(f.Next());
        v.m_nValue2 = -7;
        v.m_strName = "offer";
        v.m_byValue3 = 9;
        // The two material maps get different keys and amounts, so reading one into the other
        // would be visible when the object is written again.
        v.m_mapMaterials1["mat"] = 3;
        v.m_mapMaterials2["gem"] = 1;
    } else if constexpr (std::is_same_v<T, RelationEntry>) {
        // The two ids of an entry take different counter values, at the start and near the end of
        // the fill, so neither can stand in for the other.
        v.m_nId = f.Next();
        v.m_strName = "friend";
        v.m_nType = 1;
        // 250 uses the top bit of a byte, which a reader going through a signed 8-bit type would
        // turn into a negative number.
        v.m_byColor = 250;
        v.m_byOnline = 1;
        v.m_nLevel = 44;
        v.m_nJob = 2;
        v.m_strGuild = "guild";
        v.m_nId2 = f.Next();
        v.m_nValue = -9;
    } else if constexpr (std::is_same_v<T, GuildHome>) {
        // Each block of texts has its own prefix and each text its own number, for example "h1",
        // "h2". A reader that took one text too many or too few from a block would shift the rest
        // and change the second write.
        for (auto& s : v.m_strHead) s = "h" + std::to_string(f.Next());
        // The loops go over each block's elements, so they follow a change of its length without
        // an edit here.
        for (auto& x : v.m_anValues) x = static_cast<int32_t>(f.Next());
        for (auto& s : v.m_strTexts) s = "t" + std::to_string(f.Next());
        for (auto& s : v.m_strMore) s = "m" + std::to_string(f.Next());
    } else {
        // The condition depends on T, so it fires just for a type that reaches this branch. The
        // build then stops with this text, and a new field type cannot go into the tests unfilled.
        static_assert(sizeof(T) == 0, "no filler for this field type");
    }
}

// Writes a body, reads it back from a received copy and writes it again: the bytes
// must match, the whole body must be consumed, and the stream ends in fixed mode.
void ExpectRoundTrip(const CMsgBody& original, CMsgBody& fresh, const char* name) {
    // Both writes in this function use the same id, so a difference between their bytes can come
    // from the body alone.
    CBaseMessage out(1703000);
    original.Write(out);
    // The first result is kept as a separate copy. It serves both as the input of the read and as
    // the reference for the final comparison.
    const std::vector<uint8_t> first = Bytes(out);
    // Checked right after writing: a body that switches the stream to variable-length integers has
    // to switch it back, or whatever is written next would be encoded wrongly.
    EXPECT_EQ(out.GetMode(), CBTArray::kModeFixed) << name;

    CBaseMessage in;
    // Starts from raw bytes in a new message, so the reader gets nothing from the writer but the
    // data, neither its mode nor its position.
    in.Assign(first.data(), static_cast<int32_t>(first.size()));
    // The caller passes a default object, so a field the reader passes over keeps its default and
    // differs from the original in the next write.
    fresh.Read(in);
    // A reader that takes fewer bytes than the writer produced stops short of the end. Without
    // this check, a trailing field ignored by the reader could go unnoticed whenever it held its
    // default value.
    EXPECT_EQ(in.GetReadPos(), in.GetLength()) << name << ": body not consumed exactly";
    EXPECT_EQ(in.GetMode(), CBTArray::kModeFixed) << name;

    CBaseMessage again(1703000);
    // Writing the copy stands in for comparing objects: the message classes need no equality
    // operator, and differences are found in whatever Write puts on the stream.
    fresh.Write(again);
    EXPECT_EQ(Bytes(again), first) << name << ": second write differs";
}

// Round trip for one class with its fields filled. T must be default-constructible and offer
// Fields(), since the check below inspects that list. It first shows that filling had an effect,
// then hands over to ExpectRoundTrip.
template <class T>
void FilledRoundTrip(const char* name) {
    T filled;
    // A new counter for each class, so the values a class gets do not depend on its place in the
    // test's list and a failure can be reproduced on its own.
    Filler f;
    FillValue(filled, f);
    // Both comparison messages carry id 1, so only the bodies can make them differ.
    CBaseMessage defaults(1);
    T().Write(defaults);
    CBaseMessage written(1);
    filled.Write(written);
    // A class with an empty plain list has nothing to fill, so its filled and default bodies are
    // equal by nature and the comparison would fail without reason.
    if constexpr (!std::is_same_v<decltype(T::Fields()), zrfields::Plain<>>) {
        // Guards the test itself: if the filler had no effect, the round trip below would merely
        // repeat the default-state test and prove nothing more.
        EXPECT_NE(Bytes(written), Bytes(defaults)) << name << ": filling changed nothing";
    }
    // Left at its defaults, in contrast to the filled object, so every value in the second write
    // must have arrived through Read.
    T fresh;
    ExpectRoundTrip(filled, fresh, name);
}

// The central registry, plus the classes of these groups registered on their own, so
// the body tests cover them even where the central list lacks a group.
std::vector<MsgInfo> AllBodies() {
    // Built once, on the first call, and reused by later ones. The registry is allocated and kept
    // for the life of the process, so no destruction order at exit has to be considered.
    static const MessageRegistry* own = [] {
        auto* r = new MessageRegistry;
        // One call for each message group covered here. A new group needs its own call, or its
        // classes are tested only if the central registry holds them.
        RegisterItemMessages(*r);
        RegisterEquipMessages(*r);
        RegisterTradeMessages(*r);
        RegisterAuctionMessages(*r);
        RegisterScriptDlgMessages(*r);
        RegisterChatMessages(*r);
        RegisterGuildMessages(*r);
        RegisterTeamMessages(*r);
        RegisterUIMessages(*r);
        return r;
    }();
    // The central entries go first and take precedence; the private registry merely fills gaps.
    const MessageRegistry& central = MessageRegistry::Instance();
    std::vector<MsgInfo> all;
    for (const MsgInfo& i : central.All()) all.push_back(i);
    // Adds an entry only if its id is unknown to the central registry. Without the condition,
    // every class of these groups that is registered centrally would be tested twice.
    for (const MsgInfo& i : own->All())
        if (!central.Find(i.id)) all.push_back(i);
    // Returns copies of the entries, so the caller can loop over the result without holding on to
    // either registry.
    return all;
}

}  // namespace

// Looks up every row of both tables in the central registry alone, not in the combined list from
// AllBodies, because that list would hide a group the central one lacks. Problems are collected
// first and reported together, so one run shows the full list.
TEST(Messages2Registry, EveryListedIdIsRegisteredWithItsClass) {
    const MessageRegistry& reg = MessageRegistry::Instance();
    std::vector<std::string> missing;
    std::vector<std::string> wrong;
    // Joins both tables into one list so that the same check serves the groups tested here and
    // those tested elsewhere.
    std::vector<ExpectedId> all(std::begin(kExpected), std::end(kExpected));
    all.insert(all.end(), std::begin(kOtherGroups), std::end(kOtherGroups));
    for (const ExpectedId& e : all) {
        // A null result means the id is not registered, so the entry may be looked at only after
        // the test on the next line.
        const MsgInfo* info = reg.Find(e.id);
        if (!info) {
            missing.push_back(std::to_string(e.id) + " " + e.className);
        } else if (std::string(info->className) != e.className) {
            // Names both the expected and the registered class. The comparison above goes through
            // std::string because two equal literals may have different addresses.
            wrong.push_back(std::to_string(e.id) + " " + e.className + " registered as " + info->className);
        }
    }
    // Gathers all findings into one text, one per line, which is printed only when the expectation
    // fails.
    std::string list;
    for (const auto& m : missing) list += "\n  missing: " + m;
    for (const auto& w : wrong) list += "\n  wrong class: " + w;
    // A single expectation for both lists keeps the outcome to one failure, however many ids are
    // affected.
    EXPECT_TRUE(missing.empty() && wrong.empty()) << list;
    // Checked separately because the lookups above see one entry per id and could not tell that an
    // id had been claimed twice.
    EXPECT_TRUE(reg.Duplicates().empty());
}

// Checks the table of id names, which is separate from the class registry. An empty text counts as
// no name. Rows of kOtherGroups are not covered by this test.
TEST(Messages2Registry, EveryListedIdHasItsNameInTheIdTable) {
    for (const ExpectedId& e : kExpected) EXPECT_STRNE(GetMessageName(e.id), "") << e.id;
    // A few by name, from the id table.
    EXPECT_STREQ(GetMessageName(1602199), "MSG_C2MS_ITEM_REPLENISHES");
    // The name of an id need not resemble the class: 1703002 is registered as CMSG_MS_CHAT but
    // named MSG_MS2C_NORMAL_CHAT here. Neither table can therefore be derived from the other.
    EXPECT_STREQ(GetMessageName(1703002), "MSG_MS2C_NORMAL_CHAT");
    EXPECT_STREQ(GetMessageName(1707002), "MSG_MS2C_ITEMBASE_CHECKSUM");
    // Another pair that differs: the class is CMSG_MS_UI_MAPEFFECT, while the id's name speaks of
    // a script map effect.
    EXPECT_STREQ(GetMessageName(1705046), "MSG_MS2C_SCRIPT_MAPEFFECT");
}

// Checks the direction flag of each registration against the id. The class name is no guide, as
// CMSG_ITEMBASE_CHECKSUM has no side in its name yet belongs to route 17.
TEST(Messages2Registry, ServerClassesComeFromTheServerRoute) {
    // Route 17 carries the map server's messages; every other id here is a request.
    const MessageRegistry& reg = MessageRegistry::Instance();
    // Limited to kExpected, whose ids are all in routes 16 and 17. The other table also contains
    // ids such as 500001, which fall outside that pattern.
    for (const ExpectedId& e : kExpected) {
        const MsgInfo* info = reg.Find(e.id);
        if (!info) continue;  // reported by the test above
        // Integer division drops the last five digits: 1703020 gives 17 and must be flagged as
        // coming from the server, 1604001 gives 16 and must not.
        EXPECT_EQ(info->fromServer, e.id / 100000 == 17) << e.id << " " << e.className;
    }
}

// Takes every registered class through a round trip in the state its factory produces. This also
// covers classes without a field list, and a class registered under several ids is run once for
// each.
TEST(Messages2Registry, DefaultBodiesRoundTripThroughTheRegistry) {
    for (const MsgInfo& info : AllBodies()) {
        // Two separate objects are needed, one to write from and one to read into. With a single
        // object, values the reader failed to set would still be there from before.
        auto original = info.create();
        auto fresh = info.create();
        ExpectRoundTrip(*original, *fresh, info.className);
    }
}

// Runs the filled round trip for each class listed below. The list is kept by hand and names a
// class once however many ids it has, since the body does not depend on the id. A class with a
// field list has to be added here to be tested with anything but defaults.
TEST(Messages2Registry, FilledDeclarativeBodiesRoundTrip) {
// Passes the class both as a type and, through #T, as text, so failures name it. The semicolon is
// part of the macro, which is why the entries below have none.
#define ZR_FILLED(T) FilledRoundTrip<T>(#T);

    // Each entry instantiates the fillers for that class, so an unsupported field type shows up as
    // a compile error, not as a failing test.
    ZR_FILLED(CMSG_CLIENT_QUERYBAGITEMS)
    ZR_FILLED(CMSG_CLIENT_QUERYSTORAGEITEMS)
    ZR_FILLED(CMSG_CLIENT_DROPITEM)
    ZR_FILLED(CMSG_CLIENT_EAT)
    ZR_FILLED(CMSG_CLIENT_FILLCONTAINERITEM)
    ZR_FILLED(CMSG_CLIENT_DROPGOLD)
    ZR_FILLED(CMSG_CLIENT_ITEMSUMCOUNT)
    ZR_FILLED(CMSG_CLIENT_ITEM_REPLENISHES)
    ZR_FILLED(CMSG_MS_ITEMS)
    ZR_FILLED(CMSG_MS_ADDITEM)
    ZR_FILLED(CMSG_MS_DELITEM)
    ZR_FILLED(CMSG_MS_UPDATEITEM)
    ZR_FILLED(CMSG_MS_DELITEMLIST)
    ZR_FILLED(CMSG_MS_COUNTERITEMCHANGE)
    ZR_FILLED(CMSG_MS_ITEMSUMCOUNT)
    ZR_FILLED(CMSG_MS_DROP_ITEM_OK)
    ZR_FILLED(CMSG_MS_PICKUP_FAIL)
    ZR_FILLED(CMSG_MS_EAT_OK)
    ZR_FILLED(CMSG_MS_EAT_FAIL)
    ZR_FILLED(CMSG_MS_DURACHANGE)
    ZR_FILLED(CMSG_MS_CAPACITYCHANGE)
    ZR_FILLED(CMSG_MS_ITEMCAPACITYCHANGE)
    ZR_FILLED(CMSG_MS_ITEMSHOW)
    ZR_FILLED(CMSG_MS_BUGITEMFAIL)
    ZR_FILLED(CMSG_MS_CREATEGROUP_FAIL)
    ZR_FILLED(CMSG_ITEMBASE_CHECKSUM)
    ZR_FILLED(CMSG_CLIENT_TAKEITEM)
    ZR_FILLED(CMSG_CLIENT_DISMANTLEITEM)
    ZR_FILLED(CMSG_CLIENT_UPGRADEEQUIP)
    ZR_FILLED(CMSG_CLIENT_GETBACKUPGRADEEQUIP)
    ZR_FILLED(CMSG_MS_TAKEITEM)
    ZR_FILLED(CMSG_MS_WEAR_ITEM)
    ZR_FILLED(CMSG_MS_EQUIP)
    ZR_FILLED(CMSG_MS_OPENUPGRADEEQUIP)
    ZR_FILLED(CMSG_MS_RESPONDUPGRADEEQUIP)
    ZR_FILLED(CMSG_MS_SELETEBOXFLASH)
    ZR_FILLED(CMSG_MS_CLOSEBOX)
    ZR_FILLED(CMSG_MS_BOOK)
    ZR_FILLED(CMSG_CLIENT_DEALTRY)
    ZR_FILLED(CMSG_MS_DEALMENU)
    ZR_FILLED(CMSG_CLIENT_DEALITEM)
    ZR_FILLED(CMSG_MS_DEALADDITEM_OK)
    ZR_FILLED(CMSG_MS_DEALADDITEM_FAIL)
    ZR_FILLED(CMSG_MS_DEALREMOTEITEM)
    ZR_FILLED(CMSG_CLIENT_DEALCHGGOLD)
    ZR_FILLED(CMSG_MS_DEALCHGGOLD)
    ZR_FILLED(CMSG_CLIENT_SHOP_INFO)
    ZR_FILLED(CMSG_CLIENT_SHOP_ITEM_LIST)
    ZR_FILLED(CMSG_CLIENT_NEWSHOP_BUY)
    ZR_FILLED(CMSG_CLIENT_SHOP_BUY)
    ZR_FILLED(CMSG_CLIENT_SHOP_SELL)
    ZR_FILLED(CMSG_CLIENT_SHOP_REPAIR)
    ZR_FILLED(CMSG_MS_SHOP_INFO)
    ZR_FILLED(CMSG_MS_SHOP_ITEM_LIST)
    ZR_FILLED(CMSG_MS_SHOP_OPERATOR_RET)
    ZR_FILLED(CMSG_CLIENT_REQUESTEXCHANGESHOPITEM)
    ZR_FILLED(CMSG_CLIENT_BUYEXCHANGESHOPITEM)
    ZR_FILLED(CMSG_MS_OPENEXCHANGESHOP)
    ZR_FILLED(CMSG_MS_RESPONDEXCHANGESHOPITEM)
    ZR_FILLED(CMSG_CLIENT_GETMALLITEM)
    ZR_FILLED(CMSG_CLIENT_BUYMALLITEM)
    ZR_FILLED(CMSG_CLIENT_MALLPRESEND)
    ZR_FILLED(CMSG_MS_PRESENDITEMFAIL)
    ZR_FILLED(CMSG_MS_OPEN_STORAGE)
    ZR_FILLED(CMSG_MS_BUY_STORATE_RET)
    ZR_FILLED(CMSG_CLIENT_AUCTION_PUT_INTO)
    ZR_FILLED(CMSG_CLIENT_AUCTION_PULL_OUT)
    ZR_FILLED(CMSG_CLIENT_AUCTION_GET_MY_INVOLVED_ITEMS)
    ZR_FILLED(CMSG_CLIENT_AUCTION_GET_ITEMS)
    ZR_FILLED(CMSG_CLIENT_AUCTION_SEARCH_ITEMS)
    ZR_FILLED(CMSG_CLIENT_AUCTION_BID_ITEM)
    ZR_FILLED(CMSG_CLIENT_AUCTION_BUY_ITEM)
    ZR_FILLED(CMSG_MS_AUCTION_CODE)
    ZR_FILLED(CMSG_MS_AUCTION_ITEM_INFO)
    ZR_FILLED(CMSG_CLIENT_ROLE_TRADE_SELL)
    ZR_FILLED(CMSG_CLIENT_ROLE_TRADE_BUY)
    ZR_FILLED(CMSG_CLIENT_ROLE_TRADE_SEARCH_BY_NAME)
    ZR_FILLED(CMSG_CLIENT_ROLE_TRADE_INFO)
    ZR_FILLED(CMSG_CLIENT_QUERY_PLAYER_ITEM_DETAIL_INFO)
    ZR_FILLED(CMSG_MS_ROLE_TRADE_INFO)
    ZR_FILLED(CMSG_MS_SEARCH_BY_NAME)
    ZR_FILLED(CMSG_MS_QUERY_ITEM_DETAIL_INFO)
    ZR_FILLED(CMSG_CLIENT_ITEM_TRADE_SELL)
    ZR_FILLED(CMSG_CLIENT_ITEM_TRADE_BUY)
    ZR_FILLED(CMSG_CLIENT_ITEM_TRADE_CANCEL)
    ZR_FILLED(CMSG_CLIENT_ITEM_TRADE_SELL_LIST)
    ZR_FILLED(CMSG_CLIENT_ITEM_TRADE_BUY_LIST)
    ZR_FILLED(CMSG_CLIENT_ITEM_TRADE_BUY_RECORD)
    ZR_FILLED(CMSG_CLIENT_ITEM_TRADE_SELL_RECORD)
    ZR_FILLED(CMSG_CLIENT_ITEM_TRADE_SETUP)
    ZR_FILLED(CMSG_CLIENT_ITEM_TRADE_ADD_BLACKLIST)
    ZR_FILLED(CMSG_CLIENT_ITEM_TRADE_DEL_BLACKLIST)
    ZR_FILLED(CMSG_MS_ITEM_TRADE_BUY_RESULT)
    ZR_FILLED(CMSG_MS_ITEM_TRADE_BUY_LIST)
    ZR_FILLED(CMSG_MS_ITEM_TRADE_SELL_LIST)
    ZR_FILLED(CMSG_MS_ITEM_TRADE_BUY_RECORD)
    ZR_FILLED(CMSG_MS_ITEM_TRADE_SELL_RECORD)
    ZR_FILLED(CMSG_MS_ITEM_TRADE_SETUP)
    ZR_FILLED(CMSG_CLIENT_BUYSTALLITEM)
    ZR_FILLED(CMSG_MS_USERSTALL)
    ZR_FILLED(CMSG_MS_BUYSTALLITEM)
    ZR_FILLED(CMSG_MS_UPDATESTALLITEM)
    ZR_FILLED(CMSG_CLIENT_SCRIPTDLG_LISTITEMCHANGE)
    ZR_FILLED(CMSG_CLIENT_SCRIPTDLG_PUTITEM)
    ZR_FILLED(CMSG_CLIENT_SCRIPTDLG_RETRIEVEITEM)
    ZR_FILLED(CMSG_MS_SCRIPTDLG_CREATETEXT)
    ZR_FILLED(CMSG_MS_SCRIPTDLG_CREATEBTN)
    ZR_FILLED(CMSG_MS_SCRIPTDLG_SETSHOWITEM)
    ZR_FILLED(CMSG_MS_SCRIPTDLG_CLEARSHOWITEM)
    ZR_FILLED(CMSG_MS_SCRIPTDLG_SHOWITEMBOXBG)
    ZR_FILLED(CMSG_MS_SCRIPTDLG_SETITEMBOXITEM)
    ZR_FILLED(CMSG_MS_SCRIPTDLG_CLEARITEMBOXITEM)
    ZR_FILLED(CMSG_MS_SCRIPTDLG_YIELDMSGBOX)
    ZR_FILLED(CMSG_MS_SCRIPTDLG_YIELDINPUTBOX)
    ZR_FILLED(CMSG_CLIENT_SCRIPTDLG_CLOSE)
    ZR_FILLED(CMSG_CLIENT_SCRIPTDLG_CONTROLLERCHANGE)
    ZR_FILLED(CMSG_CLIENT_SCRIPTDLG_BTNSELECTED)
    ZR_FILLED(CMSG_CLIENT_SCRIPTDLG_INPUT)
    ZR_FILLED(CMSG_CLIENT_SCRIPTDLG_MESSAGE)
    ZR_FILLED(CMSG_MS_SCRIPTDLG_OPEN)
    ZR_FILLED(CMSG_MS_SCRIPTDLG_CLOSE)
    ZR_FILLED(CMSG_MS_SCRIPTDLG_YIELD)
    ZR_FILLED(CMSG_MS_SCRIPTDLG_SETCTRLSELINDEX)
    ZR_FILLED(CMSG_MS_SCRIPTDLG_SETVISIBLE)
    ZR_FILLED(CMSG_MS_SCRIPTDLG_SETPROGRESS)
    ZR_FILLED(CMSG_MS_SCRIPTDLG_SETTEXT)
    ZR_FILLED(CMSG_MS_SCRIPTDLG_SETCOLOR)
    ZR_FILLED(CMSG_MS_SCRIPTDLG_SETRGB)
    ZR_FILLED(CMSG_MS_SCRIPTDLG_SETFONTSIZE)
    ZR_FILLED(CMSG_MS_SCRIPTDLG_SETBTNICON)
    ZR_FILLED(CMSG_MS_SCRIPTDLG_SETBTNSELECTED)
    ZR_FILLED(CMSG_MS_SCRIPTDLG_SETBTNENABLED)
    ZR_FILLED(CMSG_MS_SCRIPTDLG_SETLISTDATA)
    ZR_FILLED(CMSG_MS_SCRIPTDLG_SETLISTSELINDEX)
    ZR_FILLED(CMSG_MS_SCRIPTDLG_SETLOADER)
    ZR_FILLED(CMSG_MS_SCRIPTDLG_SETDRAWINFO)
    ZR_FILLED(CMSG_MS_SCRIPTDLG_MESSAGE)
    ZR_FILLED(CMSG_MS_SENDSCRIPTCUSTOMMSG)
    ZR_FILLED(CMSG_MS_SENDSCRIPT_STRINGDATA)
    ZR_FILLED(CMSG_CLIENT_SAY)
    ZR_FILLED(CMSG_MS_CHAT)
    ZR_FILLED(CMSG_MS_NOTICE)
    ZR_FILLED(CMSG_MS_OUTPUTINFORMATION)
    ZR_FILLED(CMSG_CLIENT_MAIL_DELETE)
    ZR_FILLED(CMSG_CLIENT_MAIL_READ)
    ZR_FILLED(CMSG_CLIENT_MAIL_PICK)
    ZR_FILLED(CMSG_MS_MAIL_LIST)
    ZR_FILLED(CMSG_MS_MAIL_NEW)
    ZR_FILLED(CMSG_MS_MAIL_RESULT)
    ZR_FILLED(CMSG_CLIENT_GUILDLIST)
    ZR_FILLED(CMSG_CLIENT_JOINGUILD)
    ZR_FILLED(CMSG_CLIENT_JOINGUILD_CANCEL)
    ZR_FILLED(CMSG_CLIENT_GUILDUPDATENOTICE)
    ZR_FILLED(CMSG_CLIENT_GUILDAPPLYLIST)
    ZR_FILLED(CMSG_CLIENT_GUILDAPPLY)
    ZR_FILLED(CMSG_CLIENT_GUILDAUTOPASSAPPLY)
    ZR_FILLED(CMSG_CLIENT_GUILDMEMBERLIST)
    ZR_FILLED(CMSG_CLIENT_GUILDMEMBERLIST_WITH_FILTER)
    ZR_FILLED(CMSG_CLIENT_GUILDDELMEMBER)
    ZR_FILLED(CMSG_CLIENT_GUILDADDALLIANCE)
    ZR_FILLED(CMSG_CLIENT_GUILDADDALLIANCE_AGREE)
    ZR_FILLED(CMSG_CLIENT_GUILDDELALLIANCE)
    ZR_FILLED(CMSG_CLIENT_GUILD_CONTRIBUTE)
    ZR_FILLED(CMSG_MS_GUILDLIST)
    ZR_FILLED(CMSG_MS_GUILDHOME)
    ZR_FILLED(CMSG_MS_GUILDRELATION)
    ZR_FILLED(CMSG_MS_GUILD_ALLIANCEREQUESTS)
    ZR_FILLED(CMSG_MS_GUILDADDALLIANCE)
    ZR_FILLED(CMSG_MS_GUILDMAKEALLY)
    ZR_FILLED(CMSG_MS_GUILDBREAKALLY)
    ZR_FILLED(CMSG_MS_BUILDGUILD)
    ZR_FILLED(CMSG_MS_JOINGUILD)
    ZR_FILLED(CMSG_MS_JOINGUILD_CANCEL)
    ZR_FILLED(CMSG_MS_GUILDRANKUPDATE)
    ZR_FILLED(CMSG_MS_GUILDDELMEMBER)
    ZR_FILLED(CMSG_MS_GUILDCHANGED)
    ZR_FILLED(CMSG_MS_CHANGEGUILDNAME)
    ZR_FILLED(CMSG_CLIENT_GROUP)
    ZR_FILLED(CMSG_CLIENT_GROUPQUIT)
    ZR_FILLED(CMSG_CLIENT_GROUP_AGREE_INVITE)
    ZR_FILLED(CMSG_CLIENT_GROUP_SUMMONE_SPACE_MOVE)
    ZR_FILLED(CMSG_MS_TEAMMEMBERS)
    ZR_FILLED(CMSG_MS_TEAM_UPDATEMEMBER)
    ZR_FILLED(CMSG_MS_TEAMCURLOCATION)
    ZR_FILLED(CMSG_MS_TEAMAPPLY)
    ZR_FILLED(CMSG_MS_TEAM_INVITE)
    ZR_FILLED(CMSG_MS_GROUPADDMEM_FAIL)
    ZR_FILLED(CMSG_MS_GROUPDELMEM_FAIL)
    ZR_FILLED(CMSG_CLIENT_RELATIONSHIP)
    ZR_FILLED(CMSG_MS_RELATIONSHIP)
    ZR_FILLED(CMSG_CLIENT_LEVELRANK)
    ZR_FILLED(CMSG_CLIENT_ZHANLIRANK)
    ZR_FILLED(CMSG_APPRENTICE_RANK)
    ZR_FILLED(CMSG_MS_ZHANLI_RANK)
    ZR_FILLED(CMSG_MS_CASTLE_WARSTART)
    ZR_FILLED(CMSG_MS_CASTLE_WARINFO)
    ZR_FILLED(CMSG_MS_CASTLE_CHANGE)
    ZR_FILLED(CMSG_MS_CASTLE_WARSTOP)
    ZR_FILLED(CMSG_CLIENT_CUSTOMBTN)
    ZR_FILLED(CMSG_CLIENT_USERBUTTON_CLICK)
    ZR_FILLED(CMSG_CLIENT_ACCEPTQUEST)
    ZR_FILLED(CMSG_CLIENT_QUESTAIM)
    ZR_FILLED(CMSG_CLIENT_FINISHQUEST)
    ZR_FILLED(CMSG_CLIENT_QUEST_CLICK)
    ZR_FILLED(CMSG_CLIENT_OPENQUEST)
    ZR_FILLED(CMSG_MS_QUESTLIST)
    ZR_FILLED(CMSG_MS_DELETEQUEST)
    ZR_FILLED(CMSG_MS_OPENQUEST)
    ZR_FILLED(CMSG_MS_MAINBTN)
    ZR_FILLED(CMSG_MS_USER_BUTTON)
    ZR_FILLED(CMSG_MS_CLIENTWINDOW_SHOW)
    ZR_FILLED(CMSG_MS_PLAYSOUND)
    ZR_FILLED(CMSG_MS_PLAY_WINDOW_EFFECT)
    ZR_FILLED(CMSG_MS_UI_SCREENEFFECT)
    ZR_FILLED(CMSG_MS_UI_SCENEVIBRATION)
    ZR_FILLED(CMSG_MS_SHOWEVENT)
    ZR_FILLED(CMSG_MS_HIDEEVENT)
    ZR_FILLED(CMSG_MS_UI_MAPEFFECT)
#undef ZR_FILLED
}

// Hostile bytes: every registered body finishes reading in bounded time and memory;
// the only failures are the stream's own texts.
TEST(Messages2Registry, HostileBodiesFinishWithTheStreamsFailuresOnly) {
    // A constant seed makes the generator deliver the same sequence every time, so a failing body
    // turns up again on the next run.
    std::mt19937 rng(1234);
    // Prepared once and used for all classes: three fixed bodies and forty random ones, 43 in
    // total.
    std::vector<std::vector<uint8_t>> bodies;
    // All bits set: a fixed-width signed integer read from it is -1, a typical bad length or
    // count, and in variable-length form no byte ends a number if the top bit means that more
    // follows.
    bodies.push_back(std::vector<uint8_t>(64, 0xFF));
    // Read as little-endian 32-bit integers, this starts with the largest positive value,
    // 2147483647, twice. A reader that trusted such a count would try to allocate or loop far
    // beyond the nine bytes present.
    bodies.push_back({0xFF, 0xFF, 0xFF, 0x7F, 0xFF, 0xFF, 0xFF, 0x7F, 0x00});
    // As a little-endian 32-bit integer this is the most negative value, -2147483648, whose
    // negation does not fit in 32 bits. The body is also shorter than most readers expect.
    bodies.push_back({0x00, 0x00, 0x00, 0x80});
    for (int i = 0; i < 40; ++i) {
        // Lengths run from 0 to 299, so empty bodies and bodies that end in the middle of a field
        // are both possible.
        std::vector<uint8_t> b(rng() % 300);
        for (auto& x : b) x = static_cast<uint8_t>(rng());
        bodies.push_back(b);
    }
    // Each registered entry reads all 43 bodies in both modes, which makes 86 reads per entry.
    for (const MsgInfo& info : AllBodies()) {
        for (const auto& body : bodies) {
            // Both integer encodings are tried for every class, whichever one it normally uses, so
            // that a stream left in the other mode is covered as well.
            for (uint8_t mode : {CBTArray::kModeFixed, CBTArray::kModeVarint}) {
                // Twelve zero bytes precede the body, so the hostile bytes start at offset 12 of
                // the frame. Even for an empty body the frame is therefore not empty.
                std::vector<uint8_t> frame(12, 0);
                frame.insert(frame.end(), body.begin(), body.end());
                // A new message for each read, so neither the position nor the mode of the
                // previous one carries over.
                CBaseMessage msg;
                msg.Assign(frame.data(), static_cast<int32_t>(frame.size()));
                // Set after the data is assigned and directly before the read, so the mode chosen
                // by the loop is the one in force when Read starts.
                msg.SetMode(mode);
                // A new object each time: a read that was broken off may leave the object partly
                // filled, and that must not influence the next body.
                auto obj = info.create();
                try {
                    // Both outcomes are acceptable here: the read may return normally, or it may
                    // give up with one of the stream's texts.
                    obj->Read(msg);
                } catch (const char* text) {
                    // The handler takes thrown C strings alone. Anything else, such as
                    // std::bad_alloc from an oversized container, is not caught here and makes the
                    // test fail. The copy into std::string makes the comparison below one of
                    // contents.
                    const std::string t = text;
                    EXPECT_TRUE(t == kBTErrStringTooBig || t == kBTErrVarintOverrun) << info.className << ": " << t;
                }
                // Checked after normal returns and after failures alike: whatever the bytes
                // claimed, the read position must not lie beyond the end of the data.
                EXPECT_LE(msg.GetReadPos(), msg.GetLength()) << info.className;
            }
        }
    }
}

}  // namespace messages2_registry_test
