/*
 * Decides whether an arriving item is used at once or offered in a one-slot popup, and runs that
 * popup until the item is used or dismissed. AddNewItem filters and queues, OpenPopup copies the
 * item and stamps the time, and UpdateData counts down, uses the item or opens the next entry.
 * AddNewItem takes no item while the mode is -1, so Configure has to come first. OnHideClearData
 * belongs after the window hides: it takes the finished item out of the queue and resets the popup
 * state.
 */
#include "logic/ZRNewItem.h"

#include <fmt/format.h>

#include "core/ZRSceneObject.h"
#include "fairygui/EventContext.h"
#include "fairygui/GComponent.h"
#include "fairygui/UIEventType.h"
#include "logic/ItemHost.h"
#include "logic/ItemTipData.h"
#include "logic/ZRBag.h"
#include "logic/ZREquip.h"
#include "logic/ZREquipBetter.h"
#include "logic/ZRGlobalItems.h"
#include "logic/ZRItem.h"
#include "logic/ZRItemTipBuild.h"
#include "messages/ItemTemplate.h"
#include "settings/ValueSystem.h"
#include "settings/ZRSettings.h"
#include "ui/UIItemComp.h"
#include "world/ZRActorObject.h"
#include "world/ZRWorldHost.h"

namespace {
const char kNewItemWindow[] = "自动穿戴";
constexpr int32_t kGameSceneType = 100;

// Picks the tip's compare value for the first worn item by its slot: slot 7 gives 3, slot 8 gives
// 4, and a slot outside both lists gives 2.
uint8_t NewItemCompareRole(int32_t slot) {
    switch (slot) {
        case 5: case 7: case 21: case 23: return 3;
        case 6: case 8: case 22: case 24: return 4;
        default: return 2;
    }
}

// A book counts as learned when a skill bears its template's name, so the two names must match.
// Without a template the answer is false, meaning not learned.
bool HasSkillOfBook(const CGameItem& item) {
    const tagItemTemplate* tpl = item.GetTemplate();
    return tpl != nullptr && GetItemHost().HasSkillNamed(tpl->m_strName);
}
}  // namespace

// Invalid items match nothing, not even themselves. OnHideClearData relies on this: a cleared key
// removes no entry.
bool IsSameNewItem(const CGameItem& a, const CGameItem& b) {
    if (!a.IsValid() || !b.IsValid()) return false;
    return &a == &b || a.m_data.m_nGuid == b.m_data.m_nGuid;
}

bool NewItemRequirementsHold(const CGameItem& item) {
    if (g_pLocalPlayer == nullptr) return false;
    const PlayerAbility& a = g_pLocalPlayer->m_Ability;
    // The ability record's maxima of DC, MC and SC (the 6th, 8th and 10th values).
    const struct {
        int32_t code;
        int64_t have;
    } rules[] = {{258, a.m_nLevel}, {259, a.m_nValue6}, {260, a.m_nValue8}, {261, a.m_nValue10},
                  {262, g_pLocalPlayer->m_nRebirthLevel}};
    // A requirement the item lacks is passed over, and meeting the value exactly is enough: level
    // 10 passes a need of 10 and fails 11.
    for (const auto& r : rules) {
        const tagItemAttr* need = item.FindAttr(r.code);
        if (need != nullptr && r.have < need->m_nValue1) return false;
    }
    return true;
}

ZRNewItem::ZRNewItem() : ZRService(nullptr) { m_slots.Resize(1); }

ZRNewItem::~ZRNewItem() = default;

void ZRNewItem::OnSceneEnter(ZRSceneObject* scene) {
    ZRService::OnSceneEnter(scene);
    // Only this scene type resets the popup. Mode -1 stops AddNewItem and countdown -1 stops the
    // automatic use, both until the next Configure; the queue itself is kept.
    if (scene != nullptr && scene->GetType() == kGameSceneType) {
        m_bHeroTarget = false;
        m_nMode = -1;
        m_nCountdown = -1;
    }
}

void ZRNewItem::Configure(int32_t heroTarget, int32_t mode, int32_t window, int32_t countdown, int32_t manual) {
    m_bHeroTarget = heroTarget != 0;
    m_nMode = mode;
    m_nWindow = window;
    m_nCountdown = countdown;
    m_bImmediate = manual == 0;
    // The window in AddNewItem is measured from this moment, so each new configuration restarts
    // it.
    m_nConfigTime = GetItemHost().GetFrameTime();
}

// Looks the item up again at the moment of use, because its index may have changed since it was
// queued. The slot matters only for the player; the hero call takes just the index.
bool ZRNewItem::UseItemNow(const CGameItem& item, int32_t slot) {
    ItemHost& host = GetItemHost();
    if (m_bHeroTarget) {
        const int32_t index = FindHeroBagIndex(&item);
        if (index < 0) return false;
        host.HeroUseItem(index);
        return true;
    }
    ZRBag* bag = ZRBag::GetInstance();
    const int32_t index = bag != nullptr ? bag->GetItemBagIndex(&item) : -1;
    if (index < 0) return false;
    host.UseBagItem(index, slot);
    return true;
}

void ZRNewItem::OpenPopup(const CGameItem& item, int32_t slot) {
    // Copied first, since the caller may pass a reference into m_queue, whose elements move when
    // it grows or shrinks.
    m_popupItem.CopyFrom(&item);
    m_nShownTime = GetItemHost().GetFrameTime();
    m_nTargetSlot = slot;
    GetItemHost().ShowBlockWindow(kNewItemWindow, 1, std::string());
    SetItem(&m_popupItem, m_bHeroTarget);
}

void ZRNewItem::AddNewItem(const CGameItem* item) {
    if (item == nullptr) return;
    const bool book = item->IsSkillBook();
    if (!book && !item->IsUpgradableType()) return;
    if (!NewItemRequirementsHold(*item)) return;
    if (m_nMode == -1) return;
    ItemHost& host = GetItemHost();
    const uint32_t now = host.GetFrameTime();
    // In 64 bits: a window of the server's choosing never wraps into a shorter one.
    if (m_nWindow > 0 && uint64_t{now - m_nConfigTime} > static_cast<uint64_t>(m_nWindow) * 1000u) return;
    int32_t candidate = -1;
    // Mode 0 skips the popup for wearable items, and so does a countdown of 0 unless the manual
    // flag was set. Books never take this path.
    const bool atOnce = m_nMode == 0 || (m_nCountdown == 0 && m_bImmediate);
    if (m_bHeroTarget) {
        if (item->IsUpgradableType() && IsBetterThanHeroWorn(*item, candidate)) {
            if (atOnce) {
                UseItemNow(*item, candidate);
                return;
            }
            m_queue.push_back(*item);
        }
    } else {
        if (item->IsUpgradableType() && IsBetterThanWorn(*item, candidate)) {
            if (atOnce) {
                // The slot found for this item, not the one of an older popup.
                UseItemNow(*item, candidate);
                return;
            }
            m_queue.push_back(*item);
        }
        // Books are offered only to the player, and only if the setting is on, the job fits and
        // the skill is not yet known.
        const ZRItem* items = ZRItem::GetInstance();
        const ZRSettings* settings = items != nullptr ? items->Settings() : nullptr;
        if (settings != nullptr && settings->m_setupJson.skill.pick_tips && book && CheckJobCondition(*item) &&
            !HasSkillOfBook(*item))
            m_queue.push_back(*item);
    }
    // With two or more entries queued nothing opens here; UpdateData brings up the rest, newest
    // first.
    if (m_queue.size() == 1) OpenPopup(m_queue.back(), candidate);
}

void ZRNewItem::CreateUIItemComp(fairygui::GComponent* button) {
    if (m_slots.GetCount() < 1 || button == nullptr) return;
    if (UIItemComp* comp = UIItemComp::create(button, kContainer)) {
        comp->m_nSlotNumber = 0;
        m_slots.Set(0, comp);
    }
    TakeSlotCell(button);
    SetSlotListener(button, fairygui::UIEventType::RollOver, this,
                    [this](fairygui::EventContext*) { OnSlotRollOver(); });
    SetSlotListener(button, fairygui::UIEventType::RollOut, this, [](fairygui::EventContext*) {
        if (ZRItem* items = ZRItem::GetInstance()) items->HideItemTips();
    });
}

// Shows the item, or empties the slot when it is null or invalid. The flag is ignored: the title
// follows m_bHeroTarget.
void ZRNewItem::SetItem(const CGameItem* item, bool) {
    ItemHost& host = GetItemHost();
    host.SetBlockWindowTitle(kNewItemWindow, m_bHeroTarget ? "英雄快捷装备" : "快捷装备");
    std::string name;
    if (item != nullptr && item->IsValid()) {
        m_shownItem.CopyFrom(item);
        name = item->GetTemplate()->m_strName;
    } else {
        m_shownItem.Clear();
    }
    // The name is stored before the update is triggered, so that whatever the trigger refreshes
    // can already read the new value.
    if (ValueSystem* values = ValueSystem::GetInstance()) values->SetString("TEMP-自动穿戴-物品名称", name, 0);
    host.TriggerUpdateCxx("自动穿戴/穿戴物品名称");
    if (UIItemComp* slot = m_slots.At(0)) UIItemComp::SetItem(slot, &m_shownItem, -1);
}

// Checks a queued item again, since better gear may have been worn or the skill learned while it
// waited. For a wearable item the slot is found afresh.
bool ZRNewItem::IsStillWanted(const CGameItem& item, int32_t& slot) const {
    const bool better = m_bHeroTarget ? IsBetterThanHeroWorn(item, slot) : IsBetterThanWorn(item, slot);
    return better || (item.IsSkillBook() && !HasSkillOfBook(item));
}

void ZRNewItem::UpdateData(float, int32_t) {
    ItemHost& host = GetItemHost();
    if (!host.HasBlockWindow(kNewItemWindow)) return;
    const uint32_t now = host.GetFrameTime();
    if (!host.IsBlockWindowShowing(kNewItemWindow)) {
        if (m_queue.empty()) return;
        // Unsigned subtraction survives a wrap of the clock. Before the first use m_nLastUseTime
        // is the largest value, so the difference is now + 1 and the pause ends at 499.
        if (now - m_nLastUseTime < kUsePause) return;
        const CGameItem last(m_queue.back());
        if (!(m_popupItem.IsValid() && IsSameNewItem(m_popupItem, last))) {
            int32_t candidate = -1;
            if (!IsStillWanted(last, candidate)) {
                // Drops one stale entry per call; the next call looks at the one before it.
                m_queue.pop_back();
                return;
            }
            OpenPopup(last, candidate);
        }
    }
    const uint32_t elapsed = (now - m_nShownTime) / 1000u;
    UIItemComp* slot = m_slots.At(0);
    if (slot == nullptr || m_nCountdown == -1) return;
    // Countdown 0 with the manual flag waits for the button for as long as it takes.
    if (m_nCountdown == 0 && !m_bImmediate) {
        slot->RefreshView();
        return;
    }
    // Whole seconds count: shown at 1000 with a countdown of 5, the text reads 5 at 1999 and 4 at
    // 2000, and the item is used at 6000.
    if (m_nCountdown >= 0 && elapsed < static_cast<uint32_t>(m_nCountdown)) {
        if (m_nMode == 1)
            host.SetBlockObjectsText("自动穿戴/使用按钮", fmt::format("使用({})", static_cast<uint32_t>(m_nCountdown) - elapsed));
        slot->RefreshView();
        return;
    }
    if (host.IsBlockWindowShowing(kNewItemWindow)) host.ShowBlockWindow(kNewItemWindow, 0, std::string());
    const CGameItem* shown = slot->GetItem();
    if (shown == nullptr || !shown->IsValid()) return;
    // A copy keeps the item intact for m_lastUsed, whatever using it does to the slot.
    const CGameItem item(*shown);
    if (UseItemNow(item, m_nTargetSlot)) {
        m_lastUsed.CopyFrom(&item);
        m_nLastUseTime = now;
    }
    // Emptying the slot makes the validity check above stop later calls from using the item twice.
    SetItem(nullptr, m_bHeroTarget);
}

// The button's path: uses the shown item without waiting for the countdown. The pause before the
// next popup starts even if the item was gone from the bag.
void ZRNewItem::UseCurItem() {
    UIItemComp* slot = m_slots.At(0);
    const CGameItem* shown = slot != nullptr ? slot->GetItem() : nullptr;
    if (shown == nullptr || !shown->IsValid()) return;
    const CGameItem item(*shown);
    if (UseItemNow(item, m_nTargetSlot) && !m_bHeroTarget) m_lastUsed.CopyFrom(&item);
    m_nLastUseTime = GetItemHost().GetFrameTime();
    SetItem(nullptr, m_bHeroTarget);
    _self_hide();
}

// Dismisses the popup without using the item, so neither m_lastUsed nor the pause is touched.
void ZRNewItem::Refresh() {
    UIItemComp* slot = m_slots.At(0);
    const CGameItem* shown = slot != nullptr ? slot->GetItem() : nullptr;
    if (shown == nullptr || !shown->IsValid()) return;
    SetItem(nullptr, m_bHeroTarget);
    _self_hide();
}

void ZRNewItem::_self_hide() {
    ItemHost& host = GetItemHost();
    if (host.HasBlockWindow(kNewItemWindow)) host.ShowBlockWindow(kNewItemWindow, 0, std::string());
}

void ZRNewItem::_set_itemcomp(CGameItem* item) {
    if (UIItemComp* slot = m_slots.At(0)) UIItemComp::SetItem(slot, item, -1);
}

void ZRNewItem::OnHideClearData() {
    // The item actually used takes precedence over the one the popup opened with. The key refers
    // to a member, so both must stay uncleared until the loops are done.
    const CGameItem& key = m_lastUsed.IsValid() ? m_lastUsed : m_popupItem;
    for (auto it = m_queue.begin(); it != m_queue.end(); ++it) {
        if (IsSameNewItem(*it, key)) {
            // Erasing invalidates the iterator, so the loop must end here; one entry is removed at
            // most.
            m_queue.erase(it);
            break;
        }
    }
    for (auto it = m_inherits.begin(); it != m_inherits.end(); ++it) {
        if (IsSameNewItem(it->item, m_popupItem)) {
            m_inherits.erase(it);
            break;
        }
    }
    m_lastUsed.Clear();
    m_popupItem.Clear();
    m_nShownTime = static_cast<uint32_t>(-1);
    m_nTargetSlot = -1;
}

// The search also writes the two ids into members, which are then copied into the entry. Without a
// valid candidate no entry is added.
void ZRNewItem::NewInherit(int32_t wornSlot) {
    CGameItem scratch;
    if (!FindInheritCandidate(wornSlot, m_nLastWornId, m_nLastBagId, scratch) || !scratch.IsValid()) return;
    m_inherits.push_back(InheritEntry{scratch, m_nLastWornId, m_nLastBagId});
}

void ZRNewItem::OnSlotRollOver() {
    UIItemComp* slot = m_slots.At(0);
    const CGameItem* item = slot != nullptr ? slot->GetItem() : nullptr;
    if (item == nullptr || !item->IsValid()) return;
    const CGameItem* worn = m_bHeroTarget ? g_EquipItemsSecond : g_EquipItems;
    int32_t target = -1, compare1 = -1, compare2 = -1;
    ZREquip::CompareWithEquipped(worn, item->GetItemType(), target, compare1, compare2, !m_bHeroTarget);
    ItemTipData first, second, third;
    // The range checks keep worn from being indexed out of bounds. A comparison without a usable
    // slot leaves its tip data empty.
    if (target >= 0 && target < kEquipSlotCount) {
        ItemTipCompareValue() = 1;
        BuildItemWindowTip(item, first, m_bHeroTarget, false);
        if (compare1 >= 0 && compare1 < kEquipSlotCount) {
            // The compare value is shared state, so it is set anew just before each tip is built.
            ItemTipCompareValue() = NewItemCompareRole(compare1);
            BuildItemWindowTip(&worn[compare1], second, m_bHeroTarget, false);
        }
        if (compare2 >= 0 && compare2 < kEquipSlotCount) {
            ItemTipCompareValue() = 4;
            BuildItemWindowTip(&worn[compare2], third, m_bHeroTarget, false);
        }
    } else {
        BuildItemWindowTip(item, first, m_bHeroTarget, false);
    }
    if (ZRItem* items = ZRItem::GetInstance()) items->ShowItemTips(first, kContainer, &second, &third);
}
