// The script dialog's item slots: show items (container 24) and item boxes
// (container 25), the mouse on them, their tips, the OK box and the put and
// retrieve requests.
#include <cstdio>
#include <map>
#include <string>

#include "core/UIMessageBoxWnd.h"
#include "core/ZRText.h"
#include "core/ZRSceneObject.h"
#include "core/ZREngine.h"
#include "engine/CCMessageBox.h"
#include "fairygui/GButton.h"
#include "fairygui/GComponent.h"
#include "fairygui/GRoot.h"
#include "fairygui/GTextField.h"
#include "fairygui/InputEvent.h"
#include "fairygui/UIEventType.h"
#include "fairygui/UIPackage.h"
#include "gui/UIMainModule.h"
#include "gui/UIScriptDlgWnd.h"
#include "logic/ItemRequests.h"
#include "logic/ZREquip.h"
#include "logic/ZRGlobalItems.h"
#include "logic/ZRItem.h"
#include "logic/ZRItemTipBuild.h"
#include "messages/MsgScriptDlg.h"
#include "play/ZRProtocol.h"
#include "ui/ZRUIUtil.h"
#include "ui/UIItemComp.h"
#include "world/ZRWorldHost.h"

namespace {

// The frame-clock time before which no shop or OK request goes out; shared
// with the shop windows' sell and repair requests.
uint32_t g_nDlgOkNextAllowed = 0;

// The slot's item emptied the way the dialog empties a box.
void EmptyDlgItem(CGameItem& item) {
    // Clear comes first, so whatever it writes, -1 and 255 are the values that remain.
    item.Clear();
    item.m_nTemplateIndex = -1;
    item.m_bySlot = 255;
}

UIItemComp* SlotByName(const std::map<std::string, UIItemComp*>& table, const std::string& name) {
    auto it = table.find(name);
    return it != table.end() ? it->second : nullptr;
}

void BuildDlgTip(const CGameItem* item, ItemTipData& tip, uint8_t compareMode) {
    ItemTipContext ctx;
    if (const ZRItem* items = ZRItem::GetInstance()) items->FillTipContext(ctx);
    ctx.hasMainScreen = UIMainModule::GetInstance() != nullptr;
    ctx.hasPlayer = g_pLocalPlayer != nullptr;
    // The mode is written through a reference, not passed to BuildItemTips, and it stays set
    // afterwards. Each tip therefore needs its own mode written just before it is built.
    ItemTipCompareValue() = compareMode;
    BuildItemTips(item, tip, false, false, ctx);
}

}  // namespace

// Gives a reference so that other windows can move the time on as well as read it; NormalOkClick
// tests and writes the same variable.
uint32_t& ScriptDlgOkNextAllowed() { return g_nDlgOkNextAllowed; }

// Wraps a button in a slot and files it under the button's name. If the name is already in the
// table, the existing slot comes back and the other arguments are ignored. The command, hint and
// type filter are applied only with fromCreate, and the last two only to item boxes. Null means
// the slot could not be created.
UIItemComp* UIScriptDlgWnd::MakeItemSlot(fairygui::GButton* button, bool itemBox, bool fromCreate, int32_t slotNumber,
                                         bool byMarkup, const std::string& command, const std::string& hint,
                                         const std::vector<std::string>& types) {
    auto& table = itemBox ? m_mapItemBoxes : m_mapShowItems;
    const std::string name = button->name;
    if (table.count(name) != 0) return table[name];
    UIItemComp* slot = UIItemComp::create(button, itemBox ? 25 : 24);
    if (slot == nullptr) return nullptr;
    // This reference belongs to the table, which stores only a raw pointer.
    slot->retain();
    if (fromCreate) {
        slot->m_nSlotNumber = slotNumber;
        slot->m_bByMarkup = byMarkup;
        slot->m_strCommand = command;
        if (itemBox) {
            slot->m_strHint = hint;
            slot->SetTypeFilter(types);
        }
    }
    if (itemBox) {
        slot->m_nOwnerId = m_nDlgId;
        slot->m_strName = name;
    }
    BindItemSlotEvents(button, itemBox);
    if (itemBox && fromCreate) {
        // A box made again under an earlier name takes up the item record saved for that name and
        // is redrawn from it; a box without one is marked as having no record.
        auto saved = m_mapSavedBoxItems.find(name);
        if (saved != m_mapSavedBoxItems.end()) {
            slot->KeepItemRecord(saved->second);
            UIItemComp::SetItem(slot, slot->GetItem(), -1);
        } else {
            slot->m_bHasItemRecord = false;
        }
    }
    table[name] = slot;
    return slot;
}

// Makes the table and the slot share one item record and returns it. On first use the table adopts
// the slot's kept item or a new empty one. Later the table's record wins: if it holds A and the
// slot holds B, the slot is switched to A. The slot must not be null.
CGameItem& UIScriptDlgWnd::SavedItemOf(SavedItems& saved, const std::string& name, UIItemComp* slot) {
    std::shared_ptr<CGameItem>& entry = saved[name];
    if (entry == nullptr) entry = slot->m_pKeptItem != nullptr ? slot->m_pKeptItem : std::make_shared<CGameItem>();
    if (slot->m_pKeptItem != entry) slot->KeepItemRecord(entry);
    return *entry;
}

// The handlers capture the slot's name, not the slot, and look it up when they fire, so a click on
// a name that has left its table does nothing. They also capture this dialog directly.
void UIScriptDlgWnd::BindItemSlotEvents(fairygui::GButton* button, bool itemBox, bool rightClick) {
    TakeSlotCell(button);
    const std::string name = button->name;
    if (itemBox) {
        SetSlotListener(button, fairygui::UIEventType::Click, this, [this, name](fairygui::EventContext* e) {
            const bool twice = e != nullptr && e->getInput() != nullptr && e->getInput()->isDoubleClick();
            onItemBoxClick(name, twice);
        });
        // Without right click the listener is removed rather than just not added, since the button
        // may carry one from an earlier binding.
        if (rightClick)
            SetSlotListener(button, fairygui::UIEventType::RightClick, this,
                            [this, name](fairygui::EventContext*) { onItemBoxRightClick(name); });
        else
            RemoveSlotListener(button, fairygui::UIEventType::RightClick, this);
        SetSlotListener(button, fairygui::UIEventType::RollOver, this,
                        [this, name](fairygui::EventContext*) { onItemBoxRollOver(name); });
    } else {
        SetSlotListener(button, fairygui::UIEventType::Click, this,
                        [this, name](fairygui::EventContext*) { onShowItemClick(name); });
        RemoveSlotListener(button, fairygui::UIEventType::RightClick, this);
        SetSlotListener(button, fairygui::UIEventType::RollOver, this,
                        [this, name](fairygui::EventContext*) { onShowItemRollOver(name); });
    }
    SetSlotListener(button, fairygui::UIEventType::RollOut, this,
                    [this](fairygui::EventContext*) { onItemSlotRollOut(); });
}

// Only asks the server; neither the box nor the cursor changes here. The box name is UTF-8 in the
// client and goes out as GBK.
void UIScriptDlgWnd::SendPutItem(uint64_t guid, const std::string& box) {
    CMSG_CLIENT_SCRIPTDLG_PUTITEM body;
    body.m_nDlgId = m_nDlgId;
    body.m_strCtrlName = Utf8ToGbk(box);
    body.m_nItemId = guid;
    SendGameMessage(1603007, nullptr, &body);
}

// The counterpart of SendPutItem under its own message number; box names the place the item is to
// be taken from.
void UIScriptDlgWnd::SendRetrieveItem(uint64_t guid, const std::string& box) {
    CMSG_CLIENT_SCRIPTDLG_RETRIEVEITEM body;
    body.m_nDlgId = m_nDlgId;
    body.m_strCtrlName = Utf8ToGbk(box);
    body.m_nItemId = guid;
    SendGameMessage(1603008, nullptr, &body);
}

void UIScriptDlgWnd::RunSlotCommand(UIItemComp* slot) {
    if (slot == nullptr || slot->m_strCommand.empty()) return;
    // The typed texts go out before the command, so that a script started by it does not work with
    // old input.
    SendAllInputText();
    RunCommand(slot->m_strCommand);
}

// Shows the item's tip with up to two worn items beside it for comparison. A first comparison
// needs both target and first in range, and a second one is shown only next to a first.
void UIScriptDlgWnd::ShowSlotItemTips(const CGameItem* item, int32_t tag) {
    ZRItem* items = ZRItem::GetInstance();
    if (item == nullptr || !item->IsValid() || items == nullptr) return;
    int32_t target = -1, first = -1, second = -1;
    ZREquip::CompareWithEquipped(g_EquipItems, item->GetItemType(), target, first, second, false);
    // CompareWithEquipped gives the target slot and the worn items to compare.
    const int32_t kSlots = static_cast<int32_t>(kEquipSlotCount);
    ItemTipData own, compare1, compare2;
    const bool inRange = target >= 0 && target < kSlots;
    // Reads as (second >= 0 || inRange) ? 1 : 0, because ?: binds weaker than ||. A target in
    // range gives 1 even if second is -1; 0 is left for neither.
    BuildDlgTip(item, own, second >= 0 || inRange ? 1 : 0);
    const ItemTipData* c1 = nullptr;
    const ItemTipData* c2 = nullptr;
    if (inRange && first >= 0 && first < kSlots) {
        uint8_t mode = 2;
        // The worn slot picks the mode: 21 gives 3, 22 gives 4, and a slot in neither list keeps
        // 2. The second worn item gets 4 whatever its slot.
        if (first == 5 || first == 7 || first == 21 || first == 23) mode = 3;
        if (first == 6 || first == 8 || first == 22 || first == 24) mode = 4;
        BuildDlgTip(&g_EquipItems[first], compare1, mode);
        c1 = &compare1;
        if (second >= 0 && second < kSlots) {
            BuildDlgTip(&g_EquipItems[second], compare2, 4);
            c2 = &compare2;
        }
    }
    items->ShowItemTips(own, tag, c1, c2);
}

// Clears the tips under both container tags and the hint text too, so one function serves show
// items and item boxes alike. The hovered guid goes back to 0.
void UIScriptDlgWnd::HideItemSlotTips() {
    if (ZRItem* items = ZRItem::GetInstance()) {
        items->HideItemTipsOf(24);
        items->HideItemTipsOf(25);
    }
    if (UIMainModule* main = UIMainModule::GetInstance(); main != nullptr && main->m_tipsText) main->m_tipsText->Hide();
    if (fairygui::GRoot* root = fairygui::GRoot::getInstance()) root->hideTooltips();
    m_nHoverItemGuid = 0;
}

// Runs the box's command first, then acts on what the box and the cursor hold. A full box gives
// its item to the cursor, or has the carried item put back if there is one. An empty box asks the
// server to put the carried item in, and is not filled here. With both empty nothing more happens.
void UIScriptDlgWnd::onItemBoxClick(const std::string& name, bool doubleClick) {
    UIItemComp* box = SlotByName(m_mapItemBoxes, name);
    if (box == nullptr) return;
    RunSlotCommand(box);
    UIMainModule* main = UIMainModule::GetInstance();
    if (main == nullptr) return;
    const bool carrying = !main->m_movingItem.IsEmpty();
    CGameItem* held = box->GetItem();
    if (held != nullptr && held->IsValid()) {
        if (carrying) {
            main->RestoreMovingItem();
            return;
        }
        // Has to come before EmptyDlgItem, which wipes the very item that held points to.
        main->SetMovingItem(*held, 25, -1);
        if (main->m_uiMovingItemBox != nullptr) {
            // The name and dialog id tell a later click which box the item came from; the branch
            // for source 25 below depends on both.
            main->m_uiMovingItemBox->m_strName = name;
            main->m_uiMovingItemBox->m_nOwnerId = m_nDlgId;
        }
        EmptyDlgItem(*held);
        UIItemComp::SetItem(box, held, -1);
        if (m_nShopMode != 4 && m_nShopMode != kShopModeNone) UpdateShopItemDesc();
        return;
    }
    if (!carrying || main->m_uiMovingItemBox == nullptr) return;
    const int32_t source = main->m_uiMovingItemBox->m_nWindowValue1;
    const int32_t index = main->m_uiMovingItemBox->m_nWindowValue2;
    // A copy, because RestoreMovingItem and ClearMovingItem act on the cursor's item while the
    // guid may still be needed, as in the double click case below.
    const CGameItem carried = main->m_movingItem;
    ZRItem* items = ZRItem::GetInstance();
    if (source == 0 || source == 15) {
        if (index < 0) return;
        if (!box->AcceptsItemType(carried)) {
            // The item is put back before the message is attempted, so a refusal is complete even
            // when there is no scene to show the message in.
            main->RestoreMovingItem();
            if (g_pEngine != nullptr && g_pEngine->getCurrentScene() != nullptr) {
                UIMessageBoxWnd::CloseCurrent();
                UIMessageBoxWnd::createByType("不能放入该物品！", 10);
                main->ClearPressedKeys();
            }
            return;
        }
        tagItemRequest request;
        request.m_nSource = source;
        request.m_nAskedSlot = index;
        request.m_item = carried;
        if (carried.IsValid()) ZRItem::PlayItemSound(carried);
        // The put and retrieve answers complete requests of the first list.
        if (items == nullptr || !items->BeginItemRequest(request, 0)) return;
        // Sent only after the request is registered, so the answer has an entry to complete. If
        // registering fails, nothing is sent and the item stays on the cursor, which is cleared
        // last.
        SendPutItem(carried.m_data.m_nGuid, name);
        main->ClearMovingItem();
        return;
    }
    if (source != 25) return;
    const uint64_t owner = static_cast<uint64_t>(main->m_uiMovingItemBox->m_nOwnerId);
    const std::string sourceBox = main->m_uiMovingItemBox->m_strName;
    // An item taken from another dialog's box is not moved across; it goes back instead.
    if (owner != m_nDlgId) {
        main->RestoreMovingItem();
        return;
    }
    if (sourceBox == name) {
        main->RestoreMovingItem();
        // A double click arrives as two clicks: the first takes the item out of this box, the
        // second ends up here, puts it back and then asks the server to retrieve it.
        if (doubleClick) {
            const CGameItem* back = box->GetItem();
            SendRetrieveItem(back != nullptr ? back->m_data.m_nGuid : carried.m_data.m_nGuid, name);
        }
        return;
    }
    tagItemRequest request;
    request.m_nSource = 25;
    request.m_nOwnerId = static_cast<int64_t>(m_nDlgId);
    // The request remembers where the item came from, while the message names where it goes:
    // moving from box a to box b stores a here and sends b.
    request.m_strBoxName = sourceBox;
    request.m_item = carried;
    if (carried.IsValid()) ZRItem::PlayItemSound(carried);
    if (items == nullptr || !items->BeginItemRequest(request, 0)) return;
    // The box clicked is where the item goes: its name is what the server needs.
    SendPutItem(carried.m_data.m_nGuid, name);
    main->ClearMovingItem();
}

void UIScriptDlgWnd::onItemBoxRightClick(const std::string& name) {
    UIItemComp* box = SlotByName(m_mapItemBoxes, name);
    if (box == nullptr) return;
    // The flag swallows a single right click and is cleared by that same click, so the next one
    // works again.
    if (m_bSkipNextRightClick) {
        m_bSkipNextRightClick = false;
        return;
    }
    const CGameItem* item = box->GetItem();
    // Only the request goes out; the box keeps its item here.
    if (item != nullptr && item->IsValid()) SendRetrieveItem(item->m_data.m_nGuid, name);
}

void UIScriptDlgWnd::onItemBoxRollOver(const std::string& name) {
    UIItemComp* box = SlotByName(m_mapItemBoxes, name);
    if (box == nullptr) return;
    const CGameItem* item = box->GetItem();
    // A valid item takes precedence over the hint, which is shown only for a box without one. The
    // guid noted here is reset by HideItemSlotTips when the mouse leaves.
    if (item != nullptr && item->IsValid()) {
        ShowSlotItemTips(item, 25);
        m_nHoverItemGuid = item->m_data.m_nGuid;
        return;
    }
    if (box->m_strHint.empty()) return;
    UIMainModule* main = UIMainModule::GetInstance();
    if (main == nullptr || !main->m_tipsText) return;
    main->m_tipsText->Show(box->m_strHint);
    PlaceObjectNearCursor(main->m_tipsText->window());
}

void UIScriptDlgWnd::onShowItemClick(const std::string& name) {
    UIItemComp* slot = SlotByName(m_mapShowItems, name);
    if (slot == nullptr) return;
    RunSlotCommand(slot);
    ShowSlotItemTips(slot->GetItem(), 24);
}

void UIScriptDlgWnd::onShowItemRollOver(const std::string& name) {
    // Show items have no hint to fall back on, so an empty one shows nothing.
    if (UIItemComp* slot = SlotByName(m_mapShowItems, name)) ShowSlotItemTips(slot->GetItem(), 24);
}

void UIScriptDlgWnd::onItemSlotRollOut() { HideItemSlotTips(); }

// Builds an item box with its own OK button from a UI resource. A name already in the OK box table
// returns that component, without applying the new position or description. Null comes back if the
// resource is no component, has no ItemBox button, or the slot cannot be created.
fairygui::GComponent* UIScriptDlgWnd::CreateOkBox(const std::string& resource, const std::string& name, int32_t x,
                                                  int32_t y, const std::string& description) {
    if (auto it = m_mapOkBoxes.find(name); it != m_mapOkBoxes.end()) return it->second;
    fairygui::GObject* made = StartsWithNoCase(resource, "ui:") ? fairygui::UIPackage::createObjectFromURL(resource)
                                                                : fairygui::UIPackage::createObject(kMainPackage, resource);
    auto* component = dynamic_cast<fairygui::GComponent*>(made);
    if (component == nullptr) return nullptr;
    fairygui::GButton* itemBox = nullptr;
    if (!GetChildTyped(component, itemBox, "ItemBox", true, "comp", "btn")) return nullptr;
    // Renamed before BindItemSlotEvents runs, since that function reads from the button the name
    // its handlers will look up.
    itemBox->name = name;
    component->name = name;
    fairygui::GComponent* pane = Pane();
    // x and y are offsets from the place where the component sits in the pane's far corner: a pane
    // 800 wide, a component 200 wide, x -10 and origin 0 give 590.
    component->setPosition(static_cast<float>(x) + pane->getWidth() - component->getWidth() + m_fOriginX,
                           static_cast<float>(y) + pane->getHeight() - component->getHeight() + m_fOriginY);
    pane->addChild(component);
    if (auto* repair = dynamic_cast<fairygui::GTextField*>(component->getChild("RepairDescription")))
        repair->setText(description);
    if (fairygui::GObject* sell = component->getChild("SellDescription")) sell->setVisible(false);
    if (m_mapItemBoxes.count(name) != 0) return component;
    UIItemComp* slot = UIItemComp::create(itemBox, 25);
    if (slot == nullptr) return nullptr;
    slot->retain();
    slot->m_nOwnerId = m_nDlgId;
    slot->m_strName = name;
    BindItemSlotEvents(itemBox, true, false);
    if (auto* ok = dynamic_cast<fairygui::GButton*>(component->getChild("RepairOK"))) {
        const std::weak_ptr<UIScriptDlgWnd*> weak = m_self;
        ok->addEventListener(fairygui::UIEventType::Click, [weak, slot, name](fairygui::EventContext*) {
            auto self = weak.lock();
            // The listener holds the slot as a raw pointer, so the slot has to be found among the
            // live ones before it is used, just as the dialog is tested through its view.
            if (!self || *self == nullptr || !UIItemComp::FindLive(slot)) return;
            UIScriptDlgWnd* dlg = *self;
            const CGameItem* item = slot->GetItem();
            const uint64_t guid = item != nullptr ? item->m_data.m_nGuid : 0;
            dlg->SendAllInputText();
            dlg->RunCommand(std::to_string(guid), 3, 1, name);
        });
    }
    if (fairygui::GObject* closeRepair = component->getChild("closeRepairBtn")) closeRepair->setVisible(false);
    // One name leads to both: the click handlers and NormalOkClick find the slot by it, and a
    // repeated CreateOkBox finds the component.
    m_mapItemBoxes[name] = slot;
    m_mapOkBoxes[name] = component;
    return component;
}

// Sends the OK for the item in a named box and reports how it went: 0 sent, 1 no merchant, 999 too
// soon, 5 unknown box, 2 no valid item. The tests run in the order 1, 999, 5, 2, so an empty box
// during the pause gives 999 and not 2.
int32_t UIScriptDlgWnd::NormalOkClick(const std::string& boxName) {
    if (m_merchantData.merchantId == 0) return 1;
    const uint32_t now = FrameNow();
    if (now < g_nDlgOkNextAllowed) return 999;
    UIItemComp* box = SlotByName(m_mapItemBoxes, boxName);
    if (box == nullptr) return 5;
    const CGameItem* item = box->GetItem();
    if (item == nullptr || !item->IsValid()) return 2;
    SendAllInputText();
    RunCommand(std::to_string(item->m_data.m_nGuid), 3, 1, boxName);
    // Only a request that went out starts the pause; a refused try costs no waiting. Sent at 1000,
    // the next is refused at 1199 and accepted from 1200 on.
    g_nDlgOkNextAllowed = now + 200;
    return 0;
}
