#pragma once
// The item slot of every item grid: one UI component (a button of a package)
// shows a CGameItem in its named children (icon and effects drawn into its draw
// node, count title, binding and lock marks, star text, frame animation) and
// carries the data windows attach to it. Main thread only.
#include <functional>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/CCRef.h"

namespace fairygui {
class EventContext;
class GComponent;
class GObject;
class GGraph;
class GImage;
class GLoader;
class GMovieClip;
class GTextField;
}  // namespace fairygui

class CGameItem;

// A slot of the bag (container type 0) shows an item offered on the player's
// stall, its first stall field (m_nLock) above 0, with the lock mark; the quick
// bar's same-spot use leaves such an item where it is.
bool ShowsStallOffer(int32_t containerType, const CGameItem& item);

// A slot maker takes the cell first: the listeners a script set on it (named
// callbacks, block events) go with their names, so a click runs the slot's
// action alone; the toolkit's own button listeners stay.
void TakeSlotCell(fairygui::GObject* cell);
// The one way a slot maker gives a cell a listener: the listener of that event
// the same owner gave the cell before is dropped first, so a cell that a script
// makes again still answers a click once; the cell's own listeners (a button's
// states) and other owners' stay.
void SetSlotListener(fairygui::GObject* cell, int eventType, const void* owner,
                     std::function<void(fairygui::EventContext*)> callback);
// Drops the listener of that event the owner gave the cell (a make that gives
// the cell no such listener this time, or an owner going away).
void RemoveSlotListener(fairygui::GObject* cell, int eventType, const void* owner);

class UIItemComp : public cocos2d::Ref {
public:
    // Autoreleased; null for a null component.
    static UIItemComp* create(fairygui::GComponent* component, int32_t containerType);
    // The live-slot lookup: false for a slot that was destroyed (or never made).
    static bool FindLive(const UIItemComp* slot);

    UIItemComp();
    ~UIItemComp() override;

    bool Layout(fairygui::GComponent* component, int32_t containerType);
    // The item the slot referred to before, when it hands it back, else null.
    // position: the worn position the item comes from, -1 any other item, -2 hidden.
    static CGameItem* SetItem(UIItemComp* slot, CGameItem* item, int32_t position);
    CGameItem* ClearItem(bool handBack);
    void RefreshView();
    void UpdateNameAndCount();
    void SetCountText(int64_t count);
    void SetLocked(bool locked);
    bool AcceptsItemType(const CGameItem& item) const;
    // Texts made only of decimal digits join the type set; others are ignored.
    void SetTypeFilter(const std::vector<std::string>& texts);
    void DrawEffect(int32_t effectId, bool fromEffectDefinitions);
    // The slot shows a record it shares with its owner's table: the record lives
    // as long as either holds it, so an owner that forgets its entry leaves the
    // slot showing valid memory; SetItem copies into it from then on.
    void KeepItemRecord(std::shared_ptr<CGameItem> record);

    fairygui::GComponent* GetComponent() const { return m_uiComponent; }
    CGameItem* GetItem() const { return m_pItem; }
    bool IsDetailHidden() const { return m_bHideDetail; }

    fairygui::GComponent* m_uiComponent = nullptr;  // retained
    fairygui::GLoader* m_uiIcon = nullptr;
    fairygui::GGraph* m_uiDrawNode = nullptr;
    fairygui::GImage* m_uiLock = nullptr;
    fairygui::GImage* m_uiSelected = nullptr;
    fairygui::GTextField* m_uiDesc = nullptr;
    fairygui::GImage* m_uiBinding = nullptr;
    fairygui::GMovieClip* m_uiFrameClip = nullptr;
    fairygui::GComponent* m_uiPicture = nullptr;
    fairygui::GTextField* m_uiLevel = nullptr;
    fairygui::GImage* m_uiArrow = nullptr;
    fairygui::GTextField* m_uiStar = nullptr;
    cocos2d::Ref* m_pAttached = nullptr;
    int32_t m_nSlotNumber = -1;
    int32_t m_nWindowValue1 = 0;
    int32_t m_nWindowValue2 = 0;
    uint64_t m_nOwnerId = 0;
    std::string m_strName;
    std::string m_strCommand;
    std::string m_strHint;
    std::set<int32_t> m_setItemTypes;
    int32_t m_nContainerType = -1;
    bool m_bHasItemRecord = false;
    CGameItem* m_pItem = nullptr;
    std::shared_ptr<CGameItem> m_pKeptItem;  // the shared record m_pItem shows, when kept
    bool m_bLocked = false;
    bool m_bHideDetail = false;
    bool m_bByMarkup = false;
    bool m_bGrey = false;
    int32_t m_nShownCount = 0;
    bool m_bShowBackground = false;
    std::string m_strBackgroundLib = "newopui";
    int32_t m_nBackgroundIndex = 47;
};

// The count title of a slot for a count (the shown-count override given).
std::string ItemCountText(int64_t count, int32_t shownCount);

// Twelve slots from an item array: slot i shows items[j], j = mapping(i) when a
// mapping is given, else i; a negative j stops. Slots not made are passed over.
void SetSlotItems(UIItemComp* const* slots, CGameItem* items, const std::function<int32_t(int32_t)>& mapping);
// A valid item's tooltip with owner code 0 and no compared items.
void ShowItemTipsFor(const CGameItem* item);
