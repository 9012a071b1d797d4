// The item handlers of the game scene by id: bag, hero-bag and storage
// contents, ground items and doors, pick-up and stall replies, rankings,
// purchase results, container transfers, equipment, item use, offers, shops
// and the server's window orders.
#include "scene/ZRScene_Game.h"

namespace {

// One row ties a message id to a member function pointer. The pointer has no object bound to it,
// so whoever looks it up supplies the scene, as in (scene->*handler)(message, status).
struct ItemsBinding {
    int32_t id;
    ZRScene_Game::MsgHandler handler;
};

// Rows are grouped by subject and not sorted by id, so a binary search would not work on them.
// Each id stands here once; a second row with the same id would never be reached, because the
// lookup stops at the first match. Handlers may repeat: 1703237 and 1703239 share
// onMsgItemSumCountFail, and 1703187 and 1703183 share onMsgOfferItem. The first 21 rows repeat
// kItemBagBindings and have to stay in step with it.
const ItemsBinding kItemsBindings[] = {
    // bag, hero bag and storage
    {1703018, &ZRScene_Game::OnAddItem},
    {1703201, &ZRScene_Game::OnHeroAddItem},
    {1703019, &ZRScene_Game::OnAddStorageItem},
    {1703020, &ZRScene_Game::OnBagItems},
    {1703022, &ZRScene_Game::OnRefreshBagUI},
    {1703021, &ZRScene_Game::OnStorageItems},
    {1703198, &ZRScene_Game::OnHeroBagItems},
    {1703236, &ZRScene_Game::OnCounterItemChange},
    {1703238, &ZRScene_Game::OnCounterStorageItemChange},
    {1703240, &ZRScene_Game::OnHeroCounterItemChange},
    {1703026, &ZRScene_Game::OnUpdateItem},
    {1703217, &ZRScene_Game::OnHeroUpdateItem},
    {1703024, &ZRScene_Game::OnDelItem},
    {1703025, &ZRScene_Game::OnDelStorageItem},
    {1703202, &ZRScene_Game::OnHeroDelItem},
    {1703134, &ZRScene_Game::OnDelItems},
    {1703213, &ZRScene_Game::OnHeroDelItems},
    {1703054, &ZRScene_Game::OnDropItemSuccess},
    {1703055, &ZRScene_Game::OnDropItemFail},
    {1703215, &ZRScene_Game::OnHeroDropItemSuccess},
    {1703216, &ZRScene_Game::OnHeroDropItemFail},
    // ground items and doors
    {1703056, &ZRScene_Game::OnItemShow},
    {1703057, &ZRScene_Game::OnItemHide},
    {1703058, &ZRScene_Game::OnOpenDoorOk},
    // pick-up refusals and stalls
    {1703052, &ZRScene_Game::OnPickupFail},
    {1703037, &ZRScene_Game::OnUpdateStallItem},
    {1703036, &ZRScene_Game::OnBuyStallItem},
    {1703035, &ZRScene_Game::OnOpenStall},
    {1703034, &ZRScene_Game::OnUserStall},
    // rankings
    {1703231, &ZRScene_Game::OnLevelRank},
    {1703232, &ZRScene_Game::OnZhanliRank},
    {1703321, &ZRScene_Game::OnApprenticeRank},
    // purchase and present results
    {1703188, &ZRScene_Game::OnBugItemFail},
    {1703184, &ZRScene_Game::OnPresendItemFail},
    // container transfers
    {1703190, &ZRScene_Game::onMsgAddItemToHeroBag},
    {1703189, &ZRScene_Game::onMsgAddItemToStorage},
    {1703191, &ZRScene_Game::onMsgGetItemFromHeroBag},
    {1703192, &ZRScene_Game::onMsgGetItemFromStorage},
    {1703185, &ZRScene_Game::onMsgHeroExchgBagItemFail},
    {1703186, &ZRScene_Game::onMsgExchgStorageItemFail},
    {1703237, &ZRScene_Game::onMsgItemSumCountFail},
    {1703239, &ZRScene_Game::onMsgItemSumCountFail},
    // equipment
    {1703061, &ZRScene_Game::onMsgTakeOnOk},
    {1703062, &ZRScene_Game::onMsgTakeOnFail},
    {1703203, &ZRScene_Game::onMsgHeroTakeOnOk},
    {1703204, &ZRScene_Game::onMsgHeroTakeOnFail},
    {1703063, &ZRScene_Game::onMsgTakeOffOk},
    {1703205, &ZRScene_Game::onMsgHeroTakeOffOk},
    {1703064, &ZRScene_Game::onMsgTakeOffFail},
    {1703206, &ZRScene_Game::onMsgHeroTakeOffFail},
    {1703067, &ZRScene_Game::onMsgSendEquips},
    {1703199, &ZRScene_Game::onMsgHeroEquips},
    {1703078, &ZRScene_Game::onMsgDuraChange},
    {1703079, &ZRScene_Game::onMsgCapacityChange},
    {1703068, &ZRScene_Game::onMsgWeightChanged},
    {1703119, &ZRScene_Game::onMsgQueryRefineItem},
    {1703261, &ZRScene_Game::onMsgRespondUpgradeEquip},
    {1703262, &ZRScene_Game::onMsgUpgradeEquipOk},
    {1703263, &ZRScene_Game::onMsgUpgradeEquipFail},
    {1703329, &ZRScene_Game::onMsgAutoWear},
    // item use, offers, shops and window orders
    {1703071, &ZRScene_Game::onMsgEatOk},
    {1703207, &ZRScene_Game::onMsgHeroEatOk},
    {1703072, &ZRScene_Game::onMsgEatFail},
    {1703208, &ZRScene_Game::onMsgHeroEatFail},
    {1703187, &ZRScene_Game::onMsgOfferItem},
    {1703183, &ZRScene_Game::onMsgOfferItem},
    {1703256, &ZRScene_Game::onMsgRespondExchangeShopItem},
    {1703257, &ZRScene_Game::onMsgGuildExchangeShopItem},
    {1703255, &ZRScene_Game::onMsgOpenExchangeShop},
    {1703260, &ZRScene_Game::onMsgOpenUpgradeEquip},
    {1703258, &ZRScene_Game::onMsgOpenStorage},
    {1703259, &ZRScene_Game::onMsgOpenBag},
};

}  // namespace

// The search walks the rows from the top and returns the first handler whose id matches. For
// 1703018 that is the very first row, while 1703259 is found only at the last of the 72. The table
// is constant and the function changes nothing, so the same id gives the same answer on each call.
ZRScene_Game::MsgHandler ZRScene_Game::ItemsHandlerFor(int32_t id) {
    for (const ItemsBinding& binding : kItemsBindings)
        if (binding.id == id) return binding.handler;
    // An id outside this family is not an error here; null tells the caller that this table has no
    // handler for it. Calling through a null member pointer is undefined, so the result has to be
    // tested before use.
    return nullptr;
}
