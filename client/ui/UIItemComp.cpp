/*
 * Binds an item slot to a toolkit component and draws the item it holds. Layout looks up the
 * component's named children once; SetItem clears the old state, takes the new item and sets its
 * name and count; RefreshView then rebuilds the pictures on the draw node, with DrawEffect adding
 * the effect sprites. A slot either borrows the caller's item pointer or, after KeepItemRecord,
 * copies items into a record it shares. A file-wide table of live slots lets SetItem refuse a
 * pointer to a destroyed slot.
 */
#include "ui/UIItemComp.h"
#include "core/ZREngineServices.h"

#include <array>
#include <climits>
#include <unordered_map>

#include "core/ZRColor.h"
#include "core/ZREngine.h"
#include "engine/CCBlendFunc.h"
#include "engine/CCDrawNode.h"
#include "engine/CCLog.h"
#include "engine/CCSprite.h"
#include "fairygui/GComponent.h"
#include "fairygui/GGraph.h"
#include "fairygui/GImage.h"
#include "fairygui/GLoader.h"
#include "fairygui/GMovieClip.h"
#include "fairygui/GTextField.h"
#include "messages/CGameItem.h"
#include "res/ZRImagePkg.h"
#include "res/ZRRes.h"
#include "res/ZRShader.h"
#include "script/ZRScript.h"
#include "settings/ZRSettings.h"
#include "world/ZREffect.h"
#include "ui/UiHost.h"

namespace {

constexpr int32_t kAttrStarLevel = 6144;     // EIAT_STAR_LV
constexpr int32_t kAttrLight = 1066;         // EIAT_LIGHT
constexpr int32_t kAttrTipEffect = 4872;     // EIAT_ITEMTIPEFFECT
// Screen blending: one minus destination colour, one (GL enum values).
const cocos2d::BlendFunc kScreenBlend{0x0307u, 1u};

// Live slots: entered by the constructor, flag cleared by the destructor.
std::unordered_map<const UIItemComp*, bool>& LiveSlots() {
    // Entries are not erased, so a destroyed slot's address stays known as false until a new slot
    // at that address sets it to true again. Nothing locks the table, so slots must be made,
    // destroyed and looked up on one thread.
    static std::unordered_map<const UIItemComp*, bool> slots;
    return slots;
}

// Null when the child is missing or has another type, so a component may leave out parts and
// callers must test the result.
template <typename T>
T* Child(fairygui::GComponent* c, const char* name) {
    return dynamic_cast<T*>(c->getChild(name));
}

void Show(fairygui::GObject* o, bool visible) {
    if (o != nullptr) o->setVisible(visible);
}
void Empty(fairygui::GObject* o) {
    if (o != nullptr && !o->getText().empty()) o->setText(std::string());
}

uint32_t Now() { return ZRRes::GetGameTick(); }

using zrsvc::Res;
using zrsvc::Settings;

// The display settings the slots read ("Config/Setup.json"); the file's
// defaults while no settings are loaded.
const SetupJsonConfig& SlotSetup() {
    // Static because a reference to it is returned and must outlive the call.
    static const SetupJsonConfig defaults;
    const ZRSettings* settings = Settings();
    return settings != nullptr ? settings->m_setupJson : defaults;
}

// Worn positions 4 and 20 (the helmets) show their items in slots only when
// the character window shows helmets.
bool ShowsPositions4And20() { return SlotSetup().player_info.helmet_show; }

// The item's row of the frame styles: the low 32 bits of its total first value
// of the grade attribute ("level_enum") pick it (an item without the attribute
// takes row 0); null when no grade attribute is named or past the rows.
const std::array<std::string, 4>* FrameStyleRow(const CGameItem& item) {
    const int32_t code = SlotSetup().item_info.level_enum;
    if (code < 0) return nullptr;
    // Attribute codes are 16 bits: a larger code names no attribute (total 0).
    const int64_t total = code <= UINT16_MAX ? item.GetAttrTotal(code) : 0;
    // A total of 4294967299 (2^32 + 3) picks row 3, and -1 turns into 4294967295, which lies past
    // the rows.
    return GetItemFrameStyle(static_cast<uint32_t>(static_cast<uint64_t>(total)));
}

}  // namespace

// A non-zero shownCount replaces n, and a negative one therefore hides the text. A plain 1 gives
// no text, but a shownCount of 1 gives "x1". Division cuts off the rest: 19999 gives "x1W",
// 99999999 gives "x9999W" and 100000000 gives "x1E".
std::string ItemCountText(int64_t n, int32_t shownCount) {
    if (shownCount != 0) n = shownCount;
    if (n <= 0 || (n == 1 && shownCount == 0)) return std::string();
    if (n <= 9999) return "x" + std::to_string(n);
    if (n <= 99999999) return "x" + std::to_string(n / 10000) + "W";
    return "x" + std::to_string(n / 100000000) + "E";
}

bool ShowsStallOffer(int32_t containerType, const CGameItem& item) { return containerType == 0 && item.m_nLock > 0; }

void TakeSlotCell(fairygui::GObject* cell) {
    if (cell != nullptr) cell->removeScriptListeners();
}

// The owner's address serves as the tag, so one owner has one listener per event type and
// RemoveSlotListener finds it by the same pointer. Without an owner nothing is added, since the
// listener could not be told apart later.
void SetSlotListener(fairygui::GObject* cell, int eventType, const void* owner,
                     std::function<void(fairygui::EventContext*)> callback) {
    if (cell == nullptr || owner == nullptr) return;
    // The tag's listener is replaced in place (the running one kept alive until its dispatch ends).
    cell->addEventListener(eventType, std::move(callback), fairygui::EventTag(owner));
}

void RemoveSlotListener(fairygui::GObject* cell, int eventType, const void* owner) {
    // A null owner would be the untagged match: every listener of the event.
    if (cell != nullptr && owner != nullptr) cell->removeEventListener(eventType, fairygui::EventTag(owner));
}

// The returned slot belongs to the autorelease pool, so a caller that keeps it must retain it. A
// slot whose layout fails was never handed to the pool and is deleted directly.
UIItemComp* UIItemComp::create(fairygui::GComponent* component, int32_t containerType) {
    auto* slot = new UIItemComp();
    slot->setObjectName("UIItemComp");
    if (slot->Layout(component, containerType)) {
        slot->autorelease();
        return slot;
    }
    delete slot;
    return nullptr;
}

// Compares the address without reading through it, so a dangling pointer may be passed. It uses
// find because operator[] would add an entry for each unknown address.
bool UIItemComp::FindLive(const UIItemComp* slot) {
    auto it = LiveSlots().find(slot);
    return it != LiveSlots().end() && it->second;
}

UIItemComp::UIItemComp() { LiveSlots()[this] = true; }

UIItemComp::~UIItemComp() {
    LiveSlots()[this] = false;
    // The pointer leads into the record held by m_pKeptItem, which frees its share by itself. A
    // borrowed item is not deleted here either; it stays the caller's.
    if (m_bHasItemRecord) m_pItem = nullptr;
    if (m_pAttached != nullptr) m_pAttached->release();
    if (m_uiComponent != nullptr) m_uiComponent->release();
}

// Fails only on a null component. The children are borrowed pointers that live as long as the
// retained component, and a missing one stays null and is skipped later. The held item and the
// type filter are left as they are.
bool UIItemComp::Layout(fairygui::GComponent* component, int32_t containerType) {
    if (component == nullptr) return false;
    // Retained before the old one is released, so laying out the same component again cannot
    // destroy it in between.
    component->retain();
    if (m_uiComponent != nullptr) m_uiComponent->release();
    m_uiComponent = component;
    m_nContainerType = containerType;
    m_uiIcon = Child<fairygui::GLoader>(component, "icon");
    if (m_uiIcon != nullptr && m_uiIcon->getAutoSize()) m_uiIcon->setAutoSize(false);
    m_uiPicture = Child<fairygui::GComponent>(component, "picture");
    m_uiDrawNode = Child<fairygui::GGraph>(component, "DrawNode");
    m_uiLock = Child<fairygui::GImage>(component, "item_lock");
    if (m_uiLock != nullptr && m_uiLock->isVisible()) m_uiLock->setVisible(false);
    m_uiSelected = Child<fairygui::GImage>(component, "item_selected");
    m_uiDesc = Child<fairygui::GTextField>(component, "desc");
    if (m_uiDesc != nullptr) m_uiDesc->setText(std::string());
    m_uiBinding = Child<fairygui::GImage>(component, "binding");
    Show(m_uiBinding, false);
    m_uiFrameClip = Child<fairygui::GMovieClip>(component, "kuang1");
    Show(m_uiFrameClip, false);
    m_uiLevel = Child<fairygui::GTextField>(component, "level_info");
    if (m_uiLevel != nullptr) m_uiLevel->setText(std::string());
    m_uiStar = Child<fairygui::GTextField>(component, "star_info");
    if (m_uiStar != nullptr) m_uiStar->setText(std::string());
    m_uiArrow = Child<fairygui::GImage>(component, "arrow");
    Show(m_uiArrow, false);
    m_nOwnerId = 0;
    m_strName.clear();
    m_strCommand.clear();
    SetCountText(0);
    return true;
}

// Returns the borrowed item that was displaced, or null when there was none, when the same item is
// set again or when the slot keeps a record. It does not draw: the pictures change at the next
// RefreshView.
CGameItem* UIItemComp::SetItem(UIItemComp* slot, CGameItem* item, int32_t position) {
    if (slot == nullptr) {
        cocos2d::log("UIItemComp: 空指针！");
        return nullptr;
    }
    if (!FindLive(slot)) {
        cocos2d::log("UIItemComp: 野指针！");
        return nullptr;
    }
    if (item == nullptr) return slot->ClearItem(true);
    // Must be taken before ClearItem, which may null m_pItem. Pointers are compared, not contents:
    // for the same item only the view is cleared, so passing the slot's own record does not wipe
    // it.
    const bool differs = item != slot->m_pItem;
    CGameItem* result = slot->ClearItem(differs);
    if (differs) {
        if (slot->m_bHasItemRecord) {
            // The record gets a copy and the caller's pointer is not kept. An invalid item is not
            // copied, which leaves the record blank from ClearItem.
            if (slot->m_pItem != nullptr && item->IsValid()) *slot->m_pItem = *item;
        } else {
            slot->m_pItem = item;
        }
    }
    // A hidden detail keeps the item in the slot, but RefreshView stops after the background and
    // the count stays cleared. -2 forces hiding and -1 forces showing; other values are positions
    // with their own rule.
    switch (position) {
        case -2:
            slot->m_bHideDetail = true;
            return result;
        case -1:
            slot->m_bHideDetail = false;
            slot->UpdateNameAndCount();
            return result;
        case 0: case 1: case 13: case 16: case 17: case 18: case 48: case 51:
            slot->m_bHideDetail = true;
            return result;
        case 4: case 20:
            if (!ShowsPositions4And20()) {
                slot->m_bHideDetail = true;
                return result;
            }
            break;
        default:
            break;
    }
    slot->m_bHideDetail = false;
    slot->UpdateNameAndCount();
    return result;
}

// Resets the texts, marks and lock but leaves the draw node alone, so old sprites remain until
// RefreshView. With handBack a borrowed item is given up and returned; without it the item stays
// in the slot.
CGameItem* UIItemComp::ClearItem(bool handBack) {
    if (m_uiComponent != nullptr) {
        m_uiComponent->setIcon(std::string());
        if (!m_uiComponent->getText().empty()) m_uiComponent->setText(std::string());
    }
    SetCountText(0);
    Empty(m_uiDesc);
    Show(m_uiBinding, false);
    Show(m_uiFrameClip, false);
    Empty(m_uiLevel);
    if (m_uiStar != nullptr) m_uiStar->setText(std::string());
    Show(m_uiArrow, false);
    if (m_pAttached != nullptr) {
        m_pAttached->release();
        // Nulled so that the destructor does not release it a second time.
        m_pAttached = nullptr;
    }
    m_nWindowValue1 = 0;
    m_nWindowValue2 = 0;
    if ((m_nContainerType == 0 || m_nContainerType == 2) && m_uiComponent != nullptr)
        m_uiComponent->setCustomData(cocos2d::Value(std::string()));
    SetLocked(false);
    if (!handBack) return nullptr;
    if (!m_bHasItemRecord) {
        CGameItem* item = m_pItem;
        m_pItem = nullptr;
        return item;
    }
    // Overwritten in place rather than dropped, so other holders of the shared record see it
    // become blank and m_pItem stays usable.
    if (m_pItem != nullptr && m_pItem->IsValid()) *m_pItem = CGameItem();
    return nullptr;
}

// For an invalid item the texts stay as they are, which after ClearItem means cleared. Container
// types 0 and 2 also carry the item's name as custom data, the same types ClearItem resets.
void UIItemComp::UpdateNameAndCount() {
    if (m_pItem == nullptr || !m_pItem->IsValid()) return;
    if ((m_nContainerType == 0 || m_nContainerType == 2) && m_uiComponent != nullptr)
        m_uiComponent->setCustomData(cocos2d::Value(m_pItem->GetName()));
    SetCountText(m_pItem->IsEmpty() ? 0 : m_pItem->m_data.m_nCount);
}

// A non-zero m_nShownCount wins over the count: with 5 set there, even SetCountText(0) shows "x5".
void UIItemComp::SetCountText(int64_t count) {
    if (m_uiComponent != nullptr) m_uiComponent->setText(ItemCountText(count, m_nShownCount));
}

void UIItemComp::SetLocked(bool locked) {
    // Remembered apart from the image, because RefreshView also shows the lock for a stall offer
    // and must not lose this state.
    m_bLocked = locked;
    if (m_uiLock != nullptr && m_uiLock->isVisible() != locked) m_uiLock->setVisible(locked);
}

// An empty filter accepts everything. An invalid item counts as type 0 and passes a filter that
// names 0.
bool UIItemComp::AcceptsItemType(const CGameItem& item) const {
    if (m_setItemTypes.empty()) return true;
    return m_setItemTypes.count(item.IsValid() ? item.GetItemType() : 0) != 0;
}

// Switches the slot to copying, or with a null record back to borrowing with no item. A borrowed
// item held before is forgotten, not handed back.
void UIItemComp::KeepItemRecord(std::shared_ptr<CGameItem> record) {
    m_pKeptItem = std::move(record);
    m_pItem = m_pKeptItem.get();
    m_bHasItemRecord = m_pKeptItem != nullptr;
}

// Adds to the filter and does not clear earlier entries. Texts with a sign, space or other
// non-digit are skipped.
void UIItemComp::SetTypeFilter(const std::vector<std::string>& texts) {
    for (const std::string& text : texts) {
        // Nine digits reach at most 999999999, which fits an int; a longer text could make
        // std::stoi throw.
        if (text.empty() || text.size() > 9) continue;
        bool digits = true;
        for (char c : text) digits = digits && c >= '0' && c <= '9';
        if (digits) m_setItemTypes.insert(std::stoi(text));
    }
}

// Rebuilds the slot from nothing on each call. Sprites are added in drawing order: background, tip
// effect, item picture, the item's own effect, then the light effect on top.
void UIItemComp::RefreshView() {
    cocos2d::DrawNode* node = m_uiDrawNode != nullptr ? m_uiDrawNode->getShape() : nullptr;
    if (node != nullptr) {
        node->clear();
        // clear() drops only drawn shapes; without this, sprites would pile up with each refresh.
        node->removeAllChildren();
    }
    ZRRes* res = Res();
    // Comes before the item check, so an empty or hidden slot still shows its background.
    if (m_bShowBackground && node != nullptr && res != nullptr) {
        ZRImagePkg* pkg = res->GetImagePkg(m_strBackgroundLib, 1);
        ZRImage* image = pkg != nullptr ? pkg->GetImage(m_nBackgroundIndex) : nullptr;
        if (image != nullptr && image->m_texture != nullptr) {
            cocos2d::Sprite* sprite = cocos2d::Sprite::createWithTexture(image->m_texture);
            sprite->setAnchorPoint(cocos2d::Vec2(0, 1));
            sprite->setPosition(0, static_cast<float>(image->m_offsetY));
            sprite->setColor(cocos2d::Color3B::WHITE);
            node->addChild(sprite);
        }
    }
    if (m_pItem == nullptr || !m_pItem->IsValid() || m_bHideDetail) {
        Show(m_uiLock, false);
        SetCountText(0);
        Show(m_uiBinding, false);
        Empty(m_uiLevel);
        Empty(m_uiStar);
        Show(m_uiFrameClip, false);
        if (m_uiIcon != nullptr) m_uiIcon->setURL(std::string());
        return;
    }
    Show(m_uiLock, m_bLocked || ShowsStallOffer(m_nContainerType, *m_pItem));
    SetCountText(m_pItem->IsEmpty() ? 0 : m_pItem->m_data.m_nCount);
    Show(m_uiBinding, m_pItem->IsBound());
    // The level mark: the row's third text, in the row's colour when it has one.
    if (m_uiLevel != nullptr) {
        if (const std::array<std::string, 4>* row = FrameStyleRow(*m_pItem)) {
            m_uiLevel->setText((*row)[2]);
            if (!(*row)[0].empty()) m_uiLevel->setColor(ZRColor::HexToColor3B((*row)[0]));
        } else {
            Empty(m_uiLevel);
        }
    }
    const int64_t star = m_pItem->GetAttrValue(kAttrStarLevel, 0);
    if (m_uiStar != nullptr && SlotSetup().item_comp.show_star > 1 && star > 0)
        m_uiStar->setText("+" + std::to_string(star));
    int64_t frame = 0, unused = 0;
    // Three cases: without the attribute the frame clip is hidden, a value of 0 shows the clip,
    // and another value is the id of an effect drawn on the node instead.
    if (!m_pItem->GetAttrValues(kAttrTipEffect, frame, unused)) {
        Show(m_uiFrameClip, false);
    } else if (frame == 0) {
        Show(m_uiFrameClip, true);
    } else {
        Show(m_uiFrameClip, false);
        DrawEffect(static_cast<int32_t>(frame), false);
    }
    const bool title = m_pItem->GetItemType() == 7;
    ZRImage* image = nullptr;
    if (res != nullptr)
        image = title ? res->GetSkinImage(m_pItem->GetIcon(), 0, 0, Now()) : res->GetImageById(m_pItem->GetIcon(), 0, Now());
    const bool drawable = image != nullptr && image->m_texture != nullptr;
    // A title without its skin picture shows the titles' default icon in the loader.
    if (title && !drawable && m_uiIcon != nullptr) {
        ZRScriptHost* host = ZRScript::GetHost();
        if (cocos2d::SpriteFrame* icon = host != nullptr ? host->DefaultTitleIcon() : nullptr)
            m_uiIcon->setSpriteFrameIcon(icon);
    }
    if (node != nullptr && drawable) {
        const int w = static_cast<int>(node->getContentSize().width);
        const int h = static_cast<int>(node->getContentSize().height);
        cocos2d::Sprite* sprite = cocos2d::Sprite::createWithTexture(image->m_texture);
        // Centres the picture on whole units: a width of 60 gives (60 - 40) / 2 + 20 = 30, and 65
        // gives 12 + 20 = 32.
        sprite->setPosition(static_cast<float>((w - 40) / 2 + 20), static_cast<float>((h - 40) / 2 + 20));
        if (m_bGrey && g_programGray != nullptr) sprite->setGLProgram(g_programGray);
        sprite->setAnchorPoint(cocos2d::Vec2(0.5f, 0.5f));
        node->addChild(sprite);
    }
    DrawEffect(m_pItem->GetEffect(), false);
    const int64_t light = m_pItem->GetAttrValue(kAttrLight, 0);
    // A light value of 5 draws effect 6205 from the effect definitions. The upper bound keeps the
    // sum within int32_t.
    if (light > 0 && light < INT32_MAX - 6200) DrawEffect(static_cast<int32_t>(light) + 6200, true);
}

// Adds one still frame of the effect as a sprite; movement comes from calling RefreshView again as
// the tick advances. A missing node, host, effect or image draws nothing.
void UIItemComp::DrawEffect(int32_t effectId, bool fromEffectDefinitions) {
    cocos2d::DrawNode* node = m_uiDrawNode != nullptr ? m_uiDrawNode->getShape() : nullptr;
    UiHost* host = GetUiHost();
    ZRRes* res = Res();
    if (node == nullptr || host == nullptr || res == nullptr) return;
    // Id 0 is allowed for equipment effects but not for effect definitions, which start at 1.
    if (fromEffectDefinitions ? effectId <= 0 : effectId < 0) return;
    UiHost::EffectFrames effect;
    if (!host->FindEquipEffect(effectId, fromEffectDefinitions, effect)) return;
    // These container types show the effect even when the host limits its display.
    const bool alwaysShown = m_nContainerType == 3 || m_nContainerType == 4 || m_nContainerType == 5 ||
                             m_nContainerType == 21;
    if (!alwaysShown && host->IsEquipEffectDisplayLimited(effectId)) return;
    int32_t frame = effect.firstFrame;
    // With tick 1000, interval 100 and 4 frames, 10 % 4 adds 2 to the first frame. The checks keep
    // both divisors above zero, and slots with the same effect move in step because they share the
    // tick.
    if (effect.frameCount > 0 && effect.frameInterval > 0)
        frame += static_cast<int32_t>((Now() / static_cast<uint32_t>(effect.frameInterval)) %
                                      static_cast<uint32_t>(effect.frameCount));
    ZRImagePkg* pkg = res->GetImagePkg(effect.imageLib, 1);
    ZRImage* image = pkg != nullptr ? pkg->GetImage(frame) : nullptr;
    if (image == nullptr || image->m_texture == nullptr) return;
    const int cx = static_cast<int>(node->getContentSize().width - 40) / 2;
    const int cy = static_cast<int>(node->getContentSize().height - 40) / 2;
    const float s = effect.scale;
    const bool scaled = s != 1.0f;
    cocos2d::Sprite* sprite = cocos2d::Sprite::createWithTexture(image->m_texture);
    float x = 0, y = 0;
    // At scale 1 both branches give the same position. Otherwise the grey one scales the 20 as
    // well: with cx 10, offsetX 4 and scale 0.5, x is 32 here and 22 there. offsetY is subtracted
    // because cocos2d's y axis points up.
    if (!m_bGrey) {
        x = scaled ? cx + 20 + effect.offsetX * s : static_cast<float>(cx + 20 + effect.offsetX);
        y = scaled ? cy + 20 - effect.offsetY * s : static_cast<float>(cy + 20 - effect.offsetY);
        if (effect.blend)
            sprite->setBlendFunc(scaled ? cocos2d::BlendFunc::ALPHA_NON_PREMULTIPLIED
                                        : kScreenBlend);
    } else {
        x = scaled ? cx + (effect.offsetX + 20) * s : static_cast<float>(cx + 20 + effect.offsetX);
        y = scaled ? cy + (20 - effect.offsetY) * s : static_cast<float>(cy + 20 - effect.offsetY);
        if (g_programGray != nullptr) sprite->setGLProgram(g_programGray);
        if (effect.blend) sprite->setBlendFunc(cocos2d::BlendFunc::ALPHA_NON_PREMULTIPLIED);
    }
    if (scaled) sprite->setScale(s);
    sprite->setPosition(x, y);
    sprite->setAnchorPoint(cocos2d::Vec2(0.5f, 0.5f));
    node->addChild(sprite);
}

// Reads up to 12 entries of slots, and items must reach the highest index the mapping returns.
// Slots without a record keep pointers into items, so the array must outlive their use of it.
// Items displaced by SetItem are not passed on.
void SetSlotItems(UIItemComp* const* slots, CGameItem* items, const std::function<int32_t(int32_t)>& mapping) {
    if (slots == nullptr || items == nullptr) return;
    for (int32_t i = 0; i < 12; ++i) {
        const int32_t j = mapping ? mapping(i) : i;
        // A negative index ends the whole run instead of skipping one slot: -1 at i = 5 leaves
        // slots 5 to 11 untouched.
        if (j < 0) return;
        if (slots[i] != nullptr) UIItemComp::SetItem(slots[i], items + j, -1);
    }
}

void ShowItemTipsFor(const CGameItem* item) {
    UiHost* host = GetUiHost();
    if (item == nullptr || !item->IsValid() || host == nullptr) return;
    host->ShowItemTips(*item, 0);
}
