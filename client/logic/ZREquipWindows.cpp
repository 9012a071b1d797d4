// The equipment windows: the nine slot arrays, wearing the carried item by a
// click, putting it back, filling a worn container, picking a worn item up,
// and the worn items' tips.
#include "core/ZREngine.h"
#include "fairygui/EventContext.h"
#include "fairygui/GComponent.h"
#include "fairygui/InputEvent.h"
#include "fairygui/UIEventType.h"
#include "logic/ItemHost.h"
#include "logic/ItemRequests.h"
#include "logic/ItemTipData.h"
#include "logic/ZREquip.h"
#include "logic/ZRPlayer.h"
#include "logic/ZRGlobalItems.h"
#include "logic/ZRItem.h"
#include "logic/ZRItemTipBuild.h"
#include "logic/ZRStorage.h"
#include "messages/CGameItem.h"
#include "messages/ItemTemplate.h"
#include "settings/ZRSettings.h"
#include "ui/UIItemComp.h"
#include "world/ZRActorObject.h"
#include "world/ZRHeroInfo.h"
#include "world/ZRWorldHost.h"

namespace {

constexpr int32_t kEquipWindowSlots = 87;
constexpr int32_t kEquipEiatStore = 527;
constexpr int32_t kEquipEiatGender = 256;
constexpr int32_t kHeroWearRequest = 1602140;
constexpr int32_t kEquipTipOwner = 3;

// WearSlotOfItem names just one slot of each pair (6, 8, 22 or 24), and this test is what lets an
// item go into the other one. A ring of type 15 has wear slot 8, so a click on 7 passes as the
// pair 7 and 8. The order of the arguments does not matter.
bool IsWornPair(int32_t a, int32_t b) {
    static const int32_t pairs[4][2] = {{5, 6}, {7, 8}, {21, 22}, {23, 24}};
    for (const auto& p : pairs)
        if ((a == p[0] && b == p[1]) || (a == p[1] && b == p[0])) return true;
    return false;
}

// Prefers the settings held by ZRItem and falls back to the engine's. The result can be null, so
// callers need a default for that case.
const ZRSettings* EquipWindowSettings() {
    if (ZRItem* items = ZRItem::GetInstance()) {
        if (const ZRSettings* s = items->Settings()) return s;
    }
    return g_pEngine != nullptr ? g_pEngine->getSettings() : nullptr;
}

}  // namespace

// ZRItem builds the tip when it exists. Otherwise the context is put together here from the host
// and the globals, and extendAttr keeps its initial value if no settings are found.
void BuildItemWindowTip(const CGameItem* item, ItemTipData& tip, bool forHero, bool forOther) {
    if (ZRItem* items = ZRItem::GetInstance()) {
        items->BuildItemTips(item, tip, forHero, forOther);
        return;
    }
    ItemTipContext ctx;
    ItemHost& host = GetItemHost();
    ctx.hasMainScreen = host.HasMainModule();
    ctx.hasPlayer = host.HasLocalPlayer();
    ctx.heroPresent = g_pHeroInfo != nullptr && g_pHeroInfo->m_bHeroExists != 0;
    if (const ZRSettings* s = EquipWindowSettings()) ctx.extendAttr = s->m_setupJson.item_info.extend_attr;
    ctx.viewedJob = g_ViewedPlayer.m_nJob;
    BuildItemTips(item, tip, forHero, forOther, ctx);
}

bool ZREquip::appDidFinishLaunch() {
    // The arrays must have their size before CreateEquipSlotComp runs, because an index outside
    // the array gets no slot component stored.
    for (ZRItemCompArr* a : {&m_ownEquip, &m_ownFashion, &m_ownBlessing, &m_otherEquip, &m_otherFashion,
                             &m_otherBlessing, &m_heroEquip, &m_heroFashion, &m_heroBlessing})
        a->Resize(kEquipWindowSlots);
    return ZRService::appDidFinishLaunch();
}

ZRItemCompArr* ZREquip::GetSlotArray(int32_t type) {
    switch (type) {
        case 3: return &m_ownEquip;
        case 4: return &m_heroEquip;
        case 5: return &m_otherEquip;
        case 6: return &m_ownFashion;
        case 7: return &m_heroFashion;
        case 8: return &m_otherFashion;
        default: return nullptr;
    }
}

UIItemComp* ZREquip::GetSlotComp(int32_t type, int32_t slot) {
    ZRItemCompArr* array = GetSlotArray(type);
    if (array == nullptr || !array->IsValidIndex(slot)) return nullptr;
    return array->At(slot);
}

// The equipment and fashion windows of one wearer share a table, so the same slot number means the
// same item in both.
CGameItem* ZREquip::WornTableOf(int32_t type) {
    switch (type) {
        case 3:
        case 6: return g_EquipItems;
        case 4:
        case 7: return g_EquipItemsSecond;
        case 5:
        case 8: return g_EquipItemsThird;
        default: return nullptr;
    }
}

// Tells which slot stands in for an empty one: 13 leads to 4, and 6 leads to 9 when the settings
// carry version 170. Other slots come back unchanged, so callers can use the result without a
// test.
int32_t ZREquip::RedirectSlot(int32_t slot) const {
    if (slot == 13) return 4;
    if (slot == 6) {
        const ZRSettings* s = EquipWindowSettings();
        if (s != nullptr && s->m_setupJson.player_info.version == 170) return 9;
    }
    return slot;
}

// Gives the one slot an item belongs to, or -1 if it cannot be worn or its slot is switched off in
// the settings. Without settings the switches count as on. For paired slots it returns the second
// of the two, and OnSlotClick accepts the first through IsWornPair.
int32_t ZREquip::WearSlotOfItem(const CGameItem& item) {
    const tagItemTemplate* tpl = item.GetTemplate();
    if (tpl == nullptr) return -1;
    const ZRSettings* s = EquipWindowSettings();
    const bool medal = s == nullptr || s->m_setupJson.player_info.medal_show;
    const bool belt = s == nullptr || s->m_setupJson.player_info.belt_show;
    const bool boots = s == nullptr || s->m_setupJson.player_info.boots_show;
    const bool charm = s == nullptr || s->m_setupJson.player_info.charm_show;
    const bool amulet = s == nullptr || s->m_setupJson.player_info.amulet_show;
    // Indexed by type minus 20 here and by type minus 32 below. Type 26 reads entry 6 and gives
    // 25, and type 35 reads entry 3 and gives 48, so the order of the entries must follow the
    // types.
    static const int32_t k20to28[] = {13, 14, 15, 16, 17, 18, 25, 19, 20};
    static const int32_t k32to38[] = {26, 27, 28, 48, 49, 50, 51};
    const int32_t type = tpl->m_wType;
    switch (type) {
        case 2: return 12;
        case 3: return 9;
        case 9: return 0;
        case 10: return 1;
        case 11: return medal ? 2 : -1;
        case 12: return 3;
        case 13: return 4;
        case 14: return 6;
        case 15: return 8;
        case 16: return 9;
        case 17: return belt ? 10 : -1;
        case 18: return boots ? 11 : -1;
        case 19: return charm ? 12 : -1;
        case 29: return 22;
        case 30: return 24;
        case 31: return amulet ? 52 : -1;
        case 39: return item.GetZodiacSlot();
        case 41: return 65;
        case 42: return 66;
        default:
            if (type >= 20 && type <= 28) return k20to28[type - 20];
            if (type >= 32 && type <= 38) return k32to38[type - 32];
            return -1;
    }
}

// Stores a new slot component, ties it to the container's item and installs the mouse listeners.
// If the container has no item object for the slot, the result is null and no listeners are set,
// although the component is already stored. Called without a component, it only refreshes the slot
// made earlier and returns it.
UIItemComp* ZREquip::CreateEquipSlotComp(fairygui::GComponent* component, int32_t type, int32_t slot) {
    ZRItemCompArr* array = GetSlotArray(type);
    if (array == nullptr) return nullptr;
    const bool validIndex = array->IsValidIndex(slot);
    if (validIndex && component != nullptr) {
        // Set releases the slot made for this position before.
        if (UIItemComp* comp = UIItemComp::create(component, type)) {
            comp->m_nSlotNumber = slot;
            array->Set(slot, comp);
        }
    }
    // A negative slot is caught before the cast, which would turn -1 into 4294967295.
    CGameItem* item = slot >= 0 ? ZRStorage::GetContainerItem(type, static_cast<uint32_t>(slot)) : nullptr;
    if (item == nullptr) return nullptr;
    UIItemComp* comp = validIndex ? array->At(slot) : nullptr;
    if (comp != nullptr) UIItemComp::SetItem(comp, item, slot);
    if (component == nullptr) return comp;
    component->setTag(slot);
    TakeSlotCell(component);
    if (type != 5 && type != 8) {
        SetSlotListener(component, fairygui::UIEventType::Click, this,
                        [this, type, slot](fairygui::EventContext* context) {
                            const fairygui::InputEvent* input = context != nullptr ? context->getInput() : nullptr;
                            OnSlotClick(type, slot, input != nullptr && input->isDoubleClick());
                        });
        // A right click passes false for the double click, so it can pick up or put back but not
        // ask for a container fill.
        SetSlotListener(component, fairygui::UIEventType::RightClick, this,
                        [this, type, slot](fairygui::EventContext*) { OnSlotClick(type, slot, false); });
    } else {
        // The viewed player's slots only show.
        RemoveSlotListener(component, fairygui::UIEventType::Click, this);
        RemoveSlotListener(component, fairygui::UIEventType::RightClick, this);
    }
    SetSlotListener(component, fairygui::UIEventType::RollOver, this,
                    [this, type, slot](fairygui::EventContext*) { OnSlotRollOver(type, slot); });
    SetSlotListener(component, fairygui::UIEventType::RollOut, this,
                    [this](fairygui::EventContext* context) { onItemRollOut(context); });
    return comp;
}

// Has two halves. With an item carried, the click puts it back, uses it on the worn item or asks
// the server to wear it; with nothing carried, it picks the worn item up. Each refusal returns
// before ClearMovingItem, so the item stays carried.
void ZREquip::OnSlotClick(int32_t type, int32_t slot, bool doubleClick) {
    const bool hero = type == 4 || type == 7;
    const int32_t sourceContainer = hero ? 2 : 0;
    const uint8_t requestContainer = hero ? 1 : 0;
    ZRItemCompArr* array = GetSlotArray(type);
    UIItemComp* comp = GetSlotComp(type, slot);
    if (array == nullptr || comp == nullptr) return;
    CGameItem* worn = comp->GetItem();
    ItemHost& host = GetItemHost();
    const CGameItem* carried = host.GetCarriedItem();
    if (carried != nullptr && carried->IsValid()) {
        int32_t carriedType = -1, carriedCell = -1;
        host.GetCarriedSource(carriedType, carriedCell);
        // The item came from this same window, so it goes back. The first click of a double click
        // has already lifted the item, so the worn pointer shows it again only after
        // RestoreMovingItem, and the test for the fill request has to follow that call.
        if (carriedType == type) {
            host.RestoreMovingItem();
            if (doubleClick && worn != nullptr && worn->IsValid() && worn->FindAttr(kEquipEiatStore) != nullptr)
                SendFillContainerItem(static_cast<int16_t>(slot), worn->m_data.m_nGuid);
            return;
        }
        // Own windows accept items from container 0 and the hero's windows from container 2; a mix
        // of the two is ignored.
        if (carriedType != sourceContainer) return;
        const CGameItem item(*carried);
        const int32_t m = WearSlotOfItem(item);
        const int32_t itemType = item.GetItemType();
        int32_t clicked = slot;
        if (itemType == 13 && clicked == 13) clicked = 4;
        // Slot 6 counts as 9 for types 3 and 16. With version 170 the worn item is also taken from
        // 9, so the refill below works on the item that is really there.
        if ((itemType == 3 || itemType == 16) && clicked == 6) {
            clicked = 9;
            const ZRSettings* s = EquipWindowSettings();
            if (s != nullptr && s->m_setupJson.player_info.version == 170) {
                if (UIItemComp* nine = GetSlotComp(type, 9)) worn = nine->GetItem();
            }
        }
        // Refilling is tried before the fit test, so a carried item can be used on a worn one even
        // when it has no place in that slot itself.
        if (worn != nullptr && worn->IsValid() && ZRItem::GetInstance() != nullptr &&
            ZRItem::GetInstance()->ReplenishItem(*worn, clicked, item, -1, requestContainer))
            return;
        // Passes on the exact slot, on the other slot of a pair, or with wear slot 9, which fits
        // wherever it is dropped. An item that cannot be worn has m at -1 and stops here.
        if (clicked != m && !IsWornPair(clicked, m) && m != 9) return;
        if (m == 0) {
            const int64_t gender = item.GetAttrValue(kEquipEiatGender, -9999999);
            const int32_t playerGender = g_pLocalPlayer != nullptr ? g_pLocalPlayer->m_nSex : -1;
            // Only an item that has the gender attribute is checked. Without a local player the
            // comparison value is -1, so an item for gender 0 or 1 is refused.
            if (item.FindAttr(kEquipEiatGender) != nullptr && static_cast<int32_t>(gender) != playerGender) return;
        }
        if (m == 9 && itemType == 3) return;
        tagItemRequest request;
        request.m_byKind = hero ? 1 : 0;
        request.m_nSource = carriedType;
        request.m_nSourceSlot = -1;
        request.m_nTarget = clicked;
        request.m_nAskedSlot = carriedCell;
        request.m_item.CopyFrom(&item);
        ZRItem* items = ZRItem::GetInstance();
        // The request is registered before anything is sent. If that fails, no sound is played and
        // no message goes out.
        if (items == nullptr || !items->BeginItemRequest(request, requestContainer)) return;
        ZRItem::PlayItemSound(item);
        if (hero)
            SendItemTakeRequest(kHeroWearRequest, static_cast<uint8_t>(clicked), item);
        else
            SendWearItem(static_cast<uint8_t>(clicked), item);
        host.ClearMovingItem();
        return;
    }
    if (worn == nullptr || !worn->IsValid()) {
        const int32_t redirected = RedirectSlot(slot);
        comp = GetSlotComp(type, redirected);
        worn = comp != nullptr ? comp->GetItem() : nullptr;
        if (worn == nullptr || !worn->IsValid()) return;
        // The redirected slot is recorded as the source of the carried item, so a helmet lifted by
        // a click on 13 is known to come from 4.
        slot = redirected;
    }
    // The copy has to be made before Clear, because worn points at the table entry itself.
    const CGameItem copy(*worn);
    worn->Clear();
    comp->RefreshView();
    host.SetMovingItem(copy, type, slot);
}

void ZREquip::OnSlotRollOver(int32_t type, int32_t slot) {
    UIItemComp* comp = GetSlotComp(type, slot);
    if (comp == nullptr) return;
    const CGameItem* worn = comp->GetItem();
    if (worn == nullptr || !worn->IsValid()) {
        slot = RedirectSlot(slot);
        comp = GetSlotComp(type, slot);
        worn = comp != nullptr ? comp->GetItem() : nullptr;
        if (worn == nullptr || !worn->IsValid()) return;
    }
    ItemTipData first, second, third;
    BuildItemWindowTip(worn, first, false, false);
    if (slot == 15) {
        ZRItemCompArr* array = GetSlotArray(type);
        UIItemComp* drum = array != nullptr ? array->At(14) : nullptr;
        if (drum != nullptr && drum->GetItem() != nullptr && drum->GetItem()->IsValid())
            BuildItemWindowTip(drum->GetItem(), second, false, false);
    }
    if (ZRItem* items = ZRItem::GetInstance()) items->ShowItemTips(first, kEquipTipOwner, &second, &third);
}

void ZREquip::onItemRollOut(fairygui::EventContext*) {
    if (ZRItem* items = ZRItem::GetInstance()) items->HideItemTips();
}
