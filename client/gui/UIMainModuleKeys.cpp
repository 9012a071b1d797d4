// The main screen's own key tracking: held keys from the platform's key state,
// key capture for skills and F12 slots, the hot-key dispatch, the repeat of
// held skills and quick-bar keys, and the quick-bar slot click.
#include "core/UIMessageBoxWnd.h"
#include "core/ZREngine.h"
#include "core/ZRLog.h"
#include "core/ZRMisc.h"
#include "core/ZRText.h"
#include "core/ZRSceneObject.h"
#include "engine/CCDesktop.h"
#include "engine/CCInputEvent.h"
#include "fairygui/EventContext.h"
#include "fairygui/GButton.h"
#include "fairygui/GTextInput.h"
#include "fairygui/FUIInput.h"
#include "fairygui/InputEvent.h"
#include "gui/MainScreenHost.h"
#include "gui/UIMainModule.h"
#include "logic/ItemRequests.h"
#include "logic/ZRBag.h"
#include "logic/ZRItem.h"
#include "messages/ItemTemplate.h"
#include "messages/MsgScriptDlg.h"
#include "play/HotkeyActions.h"
#include "play/ZRProtection.h"
#include "script/ZRScript.h"
#include "settings/HotkeyText.h"
#include "settings/SetupJsonConfig.h"
#include "settings/ValueSystem.h"
#include "settings/VirtualKeyNames.h"
#include "settings/ZRSettings.h"
#include "ui/UIItemComp.h"
#include "ui/ZRDialog.h"
#include "world/ZRWorldHost.h"

namespace {
// Turns polled key state into hot-key combinations. A key-down event refreshes the modifier flags,
// polls one newly held key into m_setPressedKeys, then offers the combination to skill-key
// capture, to the F12 slot being edited and last to OnHotkeyDown. A key-up event takes one
// released key out of the set and reports to OnHotkeyUp. UpdateHeldKeys repeats actions from
// separate held-skill and held-slot fields, which ClearPressedKeys resets along with the set.
// m_mtxPressedKeys is not recursive, so a method that locks it must not be called while it is
// held. Quick-bar clicks work on the one carried item, m_movingItem.
constexpr int kVkShift = 0x10, kVkControl = 0x11, kVkMenu = 0x12, kVkEscape = 0x1B, kVkSnapshot = 0x2C;
constexpr int kVkF1 = 0x70;
const char kCustomKeysOption[] = "CXX-按键-启用自定义";
const char kKeyInUseText[] = "此快捷键已占用，请重新设置！";

bool HasFocus() {
    void* window = g_pEngine != nullptr ? g_pEngine->m_hMainWindow : nullptr;
    return cocos2d::desktop::HasKeyboardFocus(window);
}

// Only bit 0x8000, the key being down at this moment, counts; the other bits of the state are
// masked off.
bool KeyDown(int vk) { return (cocos2d::desktop::GetAsyncKeyState(vk) & 0x8000) != 0; }

// Without a value system custom keys count as off, although the fallback passed to GetBool is
// true.
bool CustomKeysOn() {
    ValueSystem* vs = ValueSystem::GetInstance();
    return vs != nullptr && vs->GetBool(kCustomKeysOption, true);
}

bool InUse(const HotkeyCombo& combo) { return IsHotkeyBound(GetHotkeyTables(), combo); }

void ShowKeyInUseBox() {
    // The box clears the held keys when it opens.
    ZRDialog::ShowMessageBox(kKeyInUseText, UIMessageBoxWnd::kTypeOkCancel);
}

ZRBag* Bag() { return g_pProtection != nullptr ? &g_pProtection->m_bag : nullptr; }

// Without an engine or its settings, the answer is the value a default-constructed SetupJsonConfig
// holds.
bool MoveSpeedDash() {
    if (g_pEngine != nullptr && g_pEngine->getSettings() != nullptr)
        return g_pEngine->getSettings()->m_setupJson.skill.move_dun;
    return SetupJsonConfig().skill.move_dun;
}
}  // namespace

// The host's frame time comes first; CurrentFrameTime is used only when the host reports none.
uint32_t UIMainModule::NowMs() {
    uint32_t now = 0;
    if (GetMainScreenHost().GetFrameTime(now)) return now;
    return CurrentFrameTime();
}

// Without focus all three flags are cleared, so a Ctrl held down in another window does not turn
// the next key here into a Ctrl combination.
void UIMainModule::UpdateModifierKeys() {
    if (HasFocus()) {
        m_bCtrlDown = KeyDown(kVkControl);
        m_bAltDown = KeyDown(kVkMenu);
        m_bShiftDown = KeyDown(kVkShift);
    } else {
        m_bCtrlDown = m_bAltDown = m_bShiftDown = false;
    }
}

// Returns the lowest named key code that is down and not yet in the set, or -1. A key already held
// is skipped, so one press is reported once until it leaves the set. If 0x10 and 0x41 go down
// between two polls and both have names, this call returns 0x10 and the next 0x41.
int32_t UIMainModule::PollPressedKey() {
    {
        std::lock_guard<std::mutex> lock(m_mtxPressedKeys);
        if (m_setPressedKeys.size() >= kMaxPressedKeys) return -1;
    }
    if (!HasFocus()) return -1;
    for (int vk = 9; vk <= 222; ++vk) {
        if (VirtualKeyName(static_cast<uint32_t>(vk)).text == nullptr) continue;
        if (!KeyDown(vk)) continue;
        bool inserted = false;
        {
            std::lock_guard<std::mutex> lock(m_mtxPressedKeys);
            // The size is tested again because the lock was released after the first test and the
            // set may have filled since.
            if (m_setPressedKeys.size() < kMaxPressedKeys) inserted = m_setPressedKeys.insert(vk).second;
        }
        if (inserted) return vk;
    }
    return -1;
}

size_t UIMainModule::PressedKeyCount() {
    std::lock_guard<std::mutex> lock(m_mtxPressedKeys);
    return m_setPressedKeys.size();
}

bool UIMainModule::IsKeyHeld(int32_t key) {
    std::lock_guard<std::mutex> lock(m_mtxPressedKeys);
    return m_setPressedKeys.count(key) != 0;
}

// A full set drops the key without telling the caller; a key already in it changes nothing.
void UIMainModule::HoldKey(int32_t key) {
    std::lock_guard<std::mutex> lock(m_mtxPressedKeys);
    if (m_setPressedKeys.size() < kMaxPressedKeys) m_setPressedKeys.insert(key);
}

void UIMainModule::onRootKeyDown(fairygui::EventContext* context) {
    GetMainScreenHost().PostDismissRequest();
    if (!m_bMainWindowFull || g_nModalBoxCount != 0) return;
    UpdateModifierKeys();
    // Polled before modifiers and Escape are filtered out below, so those keys enter the set too
    // and are not found as new by later polls.
    int32_t key = PollPressedKey();
    fairygui::InputEvent* input = context != nullptr ? context->getInput() : nullptr;
    // Print Screen is never reported as held: its key event names it.
    if (key == -1 && input != nullptr && input->getKeyCode() == cocos2d::InputEvent::kKeyPrint) key = kVkSnapshot;
    const uint32_t now = NowMs();
    // 0xA0 to 0xA5 are the left and right forms of Shift, Ctrl and Alt. A modifier alone starts no
    // hot key; it only sets the flags of a combination.
    if (key == -1 || key == kVkShift || key == kVkControl || key == kVkMenu || (key >= 0xA0 && key <= 0xA5) ||
        key == kVkEscape)
        return;
    HotkeyCombo combo;
    combo.Ctrl = m_bCtrlDown;
    combo.Alt = m_bAltDown;
    combo.Shift = m_bShiftDown;
    combo.KeyCode = key;
    // Capture comes before dispatch, so a key just assigned does not also trigger an action. When
    // a capture step returns false the key goes on to the next one.
    if (m_bSkillKeyEdit && SetSkillCustomKey(combo)) return;
    if (CustomKeysOn() && SetEditedHotkey(combo)) return;
    OnHotkeyDown(combo, static_cast<int32_t>(now));
}

void UIMainModule::onRootKeyUp(fairygui::EventContext* context) {
    if (context == nullptr) return;
    int32_t released = -1;
    if (HasFocus()) {
        std::lock_guard<std::mutex> lock(m_mtxPressedKeys);
        for (auto it = m_setPressedKeys.begin(); it != m_setPressedKeys.end(); ++it) {
            // The event's own key is not consulted: the first tracked key that is no longer down
            // counts as released. One is removed per event, so the break also keeps the erased
            // iterator from being advanced.
            if (!KeyDown(*it)) {
                released = *it;
                m_setPressedKeys.erase(it);
                break;
            }
        }
    } else if (PressedKeyCount() != 0) {
        ClearPressedKeys();
    }
    if (!m_bMainWindowFull) return;
    if (g_nModalBoxCount != 0) {
        ClearPressedKeys();
        return;
    }
    const uint32_t now = NowMs();
    // The keys listed with a return have already left the set but are not passed to OnHotkeyUp.
    // Left and right Alt are folded into the general Alt code. If no tracked key came up, released
    // is still -1 and is passed on as such.
    switch (released) {
        case kVkControl: case kVkShift: case 0xA0: case 0xA1: case 0xA2: case 0xA3:
        case 0x0D: case 0x6C: case 0xBF: case kVkEscape: case 0x20:
            return;
        case 0xA4: case 0xA5:
            released = kVkMenu;
            break;
        default:
            break;
    }
    HotkeyCombo combo;
    // The flags are those last stored; this handler does not refresh them.
    combo.Ctrl = m_bCtrlDown;
    combo.Alt = m_bAltDown;
    combo.Shift = m_bShiftDown;
    combo.KeyCode = released;
    OnHotkeyUp(combo, static_cast<int32_t>(now));
}

// Binds the plain key and its Shift form together, so both must be free: Q is refused if Shift+Q
// is taken. A combination with a modifier returns before the edit flag is cleared, so capture goes
// on waiting; a plain key ends it whether accepted or refused.
bool UIMainModule::SetSkillCustomKey(const HotkeyCombo& combo) {
    if (combo.Ctrl || combo.Alt || combo.Shift || combo.KeyCode < 0) return false;
    HotkeyCombo shifted = combo;
    shifted.Shift = true;
    bool taken = false;
    if (InUse(combo) || InUse(shifted)) {
        ShowKeyInUseBox();
    } else {
        HotkeyBinding binding;
        binding.Keys = {combo, shifted};
        GetMainScreenHost().SetSelectedSkillCustomKey(binding);
        taken = true;
    }
    m_bSkillKeyEdit = false;
    ZRScript::callLuaFunctionBool("SkillCfgSetObscuredVisible", false);
    return taken;
}

// An occupied combination leaves the table entry as it was, yet still ends the edit: the slot
// returns to -1 on both paths, and only the return value tells them apart.
bool UIMainModule::SetEditedHotkey(const HotkeyCombo& combo) {
    if (m_hotkeyEditSlot < 0 || m_hotkeyEditSlot >= kF12KeyCount || combo.IsEmpty()) return false;
    bool taken = false;
    if (InUse(combo)) {
        ShowKeyInUseBox();
    } else {
        F12KeyEntry& entry = GetHotkeyTables().F12KeyTable[static_cast<size_t>(m_hotkeyEditSlot)];
        entry.combo = combo;
        entry.active = CustomKeysOn() && !combo.IsEmpty() ? 1 : 0;
        taken = true;
    }
    GetMainScreenHost().CloseChangeHotkeyMode();
    m_hotkeyEditSlot = -1;
    return taken;
}

// Also ends skill-key capture and sets the held skill and slot to -1, so UpdateHeldKeys stops
// repeating them. The lock is taken last, after the host call.
void UIMainModule::ClearPressedKeys() {
    GetMainScreenHost().ClearCutMeat();
    m_heldSkillKey = m_heldSkillId = m_heldQuickSlot = -1;
    m_bSkillKeyEdit = false;
    std::lock_guard<std::mutex> lock(m_mtxPressedKeys);
    m_setPressedKeys.clear();
}

void UIMainModule::UpdateHeldKeys(uint32_t now) {
    MainScreenHost& host = GetMainScreenHost();
    const int32_t quickSlots = host.QuickBarSlotCount();
    // 1. Pending refill.
    if (m_refillTime != 0 && now >= m_refillTime) {
        // Zero means no refill is pending. It is reset before the slot test, so a slot out of
        // range drops the refill instead of retrying it each frame.
        m_refillTime = 0;
        if (m_refillSlot >= 0 && m_refillSlot < quickSlots)
            host.RefillQuickSlot(m_refillSlot, m_refillItem.GetTemplateName());
    }
    // 2. Held skill.
    int32_t skill = 0;
    // Entries 0 to 7 and 8 to 15 share F1 to F8: entry 10 gives 10 % 8 = 2, so F3 must be down. If
    // the key is down and its entry is set but the player lacks that skill, m_heldSkillId is not
    // tried.
    if (m_heldSkillKey >= 0 && m_heldSkillKey <= 15 && KeyDown(kVkF1 + m_heldSkillKey % 8) &&
        host.GetSkillKeyEntry(m_heldSkillKey) > 0) {
        const int32_t id = host.GetSkillKeyEntry(m_heldSkillKey);
        if (host.HasSkill(id)) skill = id;
    } else if (m_heldSkillId > 0 && host.HasSkill(m_heldSkillId)) {
        skill = m_heldSkillId;
    }
    // Skill 31 is not repeated while the mouse hold is on, unless the move_dun setting is set.
    if (skill > 0 && !(skill == 31 && !MoveSpeedDash() && host.IsMouseHoldOn())) {
        host.SetQueuedSkillId(0);
        bool ready = true;
        // Skills 26 and 56 skip the player-ready test but must still pass CanSendAction.
        if (skill != 26 && skill != 56) ready = host.IsPlayerReadyForAction(now, skill == 27 ? 1 : 2);
        if (ready) ready = host.CanSendAction(now);
        int32_t x = 0, y = 0;
        host.GetMouseCell(x, y);
        if (ready) {
            if (!host.IsPlayerActing()) {
                host.StopAutoPractice();
                if (!host.IsKind3Skill(skill) && host.UseSkill(now, x, y, skill)) {
                    if (skill == 27) {
                        // Clearing the key entry stops skill 27 from repeating through its
                        // function key.
                        m_heldSkillKey = -1;
                        host.SetSkill27Time(now);
                        host.PauseHeldWalk();
                    } else if (skill == 100) {
                        host.PauseHeldWalk();
                    }
                    if (skill != 26 && skill != 56) host.CancelApproachStep();
                }
            }
        } else if (!host.IsPlayerActing()) {
            if (skill == 26)
                host.SetQueuedSkillId(26);
            else
                host.QueueSkill(now, x, y, skill);
        }
    }
    // 3. Held quick-bar key.
    if (m_heldQuickSlot >= 0 && m_heldQuickSlot < quickSlots && KeyDown('1' + m_heldQuickSlot) &&
        now - m_heldQuickSlotTime > static_cast<uint32_t>(m_itemRepeatInterval)) {
        m_heldQuickSlotTime = now;
        host.UseItem(m_heldQuickSlot, 1, -1);
    }
}

// ------------------------------------------------------------ quick bar

bool UIMainModule::onQuickBarClick(int32_t slot, bool sameSpot) {
    ZRBag* bag = Bag();
    if (!GetMainScreenHost().HasLocalPlayer() || bag == nullptr) return false;
    // The quick bar is the first cells of the bag's slot array: an index past it
    // is refused by the array's own test, which logs the array's name.
    const bool inQuickBar = slot < bag->m_quickBarCount && slot < static_cast<int32_t>(bag->m_items.size());
    if (!bag->m_itemComps.IsValidIndex(inQuickBar ? slot : -1)) return false;
    // A slot without its component on the screen takes no clicks.
    UIItemComp* comp = bag->m_itemComps.At(slot);
    if (comp == nullptr) return false;
    CGameItem& record = bag->m_items[static_cast<size_t>(slot)];
    const bool present = record.IsValid();
    // An item whose template is not loaded holds its slot but cannot be carried.
    const bool unloaded = !present && !record.IsEmpty();
    if (!m_movingItem.IsValid()) {
        if (!present) return false;
        if (m_bShiftDown) {
            SplitItem(&record, false);
            return false;
        }
        // The record is handed over as the carried item before it is emptied; the other order
        // would carry an empty item.
        SetMovingItem(record, 15, slot);
        record = CGameItem();
        UIItemComp::SetItem(comp, &record, -1);
        return false;
    }
    // From here on an item is being carried, and one that does not belong in the quick bar stays
    // carried.
    if (!m_movingItem.IsQuickBarItem()) return false;
    const int32_t type = m_uiMovingItemBox != nullptr ? m_uiMovingItemBox->m_nWindowValue1 : -1;
    const int32_t origin = m_uiMovingItemBox != nullptr ? m_uiMovingItemBox->m_nWindowValue2 : -1;
    if (type == 25) {
        // A taken slot (one holding an item whose template is not loaded too)
        // sends a script dialog's item back to its box; only a free one asks the
        // server for it.
        if (!record.IsEmpty()) {
            RestoreMovingItem();
            return false;
        }
        RetrieveCarriedDialogItem();
        return false;
    }
    if (type != 0 && type != 15) return false;
    // Neither written over nor swapped: the carried item stays carried.
    if (unloaded) return false;
    if (present) {
        ZRItem* items = ZRItem::GetInstance();
        // When SendItemSumCount accepts the pair, the swap is skipped and both items stay as they
        // are here.
        if (items != nullptr && items->SendItemSumCount(0, record, m_movingItem)) return false;
        // Copied before PlaceItemInBagSlot overwrites the slot. The copy takes over the carried
        // item's slot byte, type and origin, so it counts as picked up from where that item came.
        CGameItem copy = record;
        copy.m_bySlot = m_movingItem.m_bySlot;
        // Stored as every bag placement stores: the slot byte is the slot, the
        // server hears of the bag (container 1).
        bag->PlaceItemInBagSlot(slot, m_movingItem);
        SetMovingItem(copy, type, origin);
        return false;
    }
    bag->PlaceItemInBagSlot(slot, m_movingItem);
    ClearMovingItem();
    // An item of type 0 is finished once placed; only type 15 goes on to the sameSpot test, where
    // a click on the same spot uses the item.
    if (type != 15) return false;
    if (!sameSpot) return true;
    // An item the slot marks as offered on the player's stall stays where it is.
    if (!ShowsStallOffer(comp->m_nContainerType, record)) GetMainScreenHost().UseItem(slot, 1, -1);
    return false;
}
