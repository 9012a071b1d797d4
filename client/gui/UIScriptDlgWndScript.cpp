// The script dialog's script interface (text and button setters, loaders,
// item slots, box returns, timers, close-button placement) and its shop
// modes with the merchant description.
#include <algorithm>
#include <climits>
#include <cmath>
#include <nlohmann/json.hpp>

#include "core/ZRColor.h"
#include "core/ZRDirection.h"
#include "core/ZREngine.h"
#include "settings/ZRSettings.h"
#include "core/ZRLog.h"
#include "core/ZRStringHelper.h"
#include "core/ZRText.h"
#include "engine/CCDirector.h"
#include "engine/CCScheduler.h"
#include "engine/CCSprite.h"
#include "fairygui/GButton.h"
#include "fairygui/GList.h"
#include "fairygui/GLoader.h"
#include "fairygui/GRichTextField.h"
#include "fairygui/GRoot.h"
#include "fairygui/GTextField.h"
#include "fairygui/UIEventType.h"
#include "gui/UIMainModule.h"
#include "gui/UIScriptDlgWnd.h"
#include "gui/UIScriptDlgShop.h"
#include "logic/ItemRequests.h"
#include "logic/ZRItem.h"
#include "messages/ItemTemplate.h"
#include "messages/MsgTrade.h"
#include "net/ZRCloudTcp.h"
#include "res/ZRImagePkg.h"
#include "res/ZRRes.h"
#include "settings/ValueSystem.h"
#include "ui/UIItemComp.h"
#include "ui/ZRBlock.h"
#include "ui/ZRTipText.h"
#include "ui/ZRUIButton.h"

namespace {

// Lets scripts fill and query a dialog by element name, and runs its shop modes. Setters look the
// name up in the dialog's maps and do nothing when it is unknown; item slots are given the
// dialog's own saved copies of items. ChooseLayout must come first for a shop, because the mode it
// sets decides the description, the repair flag and which texts are refreshed. Placing an item
// writes its price text to ValueSystem and then triggers the description block; selling and
// repairing check the box before a message is sent. Sale checks and rates come from one state
// shared by all dialogs.
constexpr char kShopDescKey[] = "TEMP-分离商店-物品描述";
constexpr char kShopCodeKey[] = "TEMP-分离商店-操作返回码";
constexpr char kShopDescBlock[] = "脚本对话框/商店物品描述";
constexpr char kDlgBlockPrefix[] = "脚本对话框/";
// An attribute holding this number counts as not set; ScriptItemAttr then goes on to the template
// or the fallback.
constexpr int32_t kAttrUnset = -9999999;
constexpr uint16_t kScriptAttrCapacity = 8;
constexpr uint16_t kScriptAttrQuality = 11;

// Ties a dialog name to the component it is built from, the shop mode it runs in and the block
// command that onShopMsg triggers with a result code.
struct ShopLayout {
    const char* name;
    const char* component;
    uint8_t mode;
    const char* command;
};
// The mode numbers are compared directly elsewhere: DescribeShopItem handles 1 to 3,
// SendRepairItem tests for 3, and modes from 4 up show the merchant's title.
constexpr ShopLayout kShopLayouts[] = {
    {"ShopBuy", "商店-购买", 0, "OnOptRet"},     {"ShopSell", "商店-出售", 1, "OnOptRet"},
    {"ShopRepair", "商店-修理", 2, "OnOptRet"},  {"ShopSRepair", "商店-特殊修理", 3, "OnOptRet"},
    {"ItemUpgrade", "OK框-通用", 4, "OnDlgOK"},
};

fairygui::GTextField* ScriptTextOf(fairygui::GButton* button) {
    return button != nullptr ? button->getTextField() : nullptr;
}

// An attribute of the item's own data first, then of its template; absent or
// unset gives fallback.
int64_t ScriptItemAttr(const CGameItem& item, uint16_t code, bool second, int64_t fallback, bool templateOnly = false) {
    // The first attribute with the code decides: if it is unset, later ones with the same code are
    // not tried. When the item's own code 11 is unset and the template holds 80, the result is 80.
    auto pick = [&](const std::vector<tagItemAttr>& attrs, int64_t& out) {
        for (const tagItemAttr& a : attrs)
            if (a.m_wType == code) {
                const int64_t v = second ? a.m_nValue2 : a.m_nValue1;
                if (v == kAttrUnset) return false;
                out = v;
                return true;
            }
        return false;
    };
    int64_t value = fallback;
    // With templateOnly the item's own value is passed over, which gives the price calculation its
    // undamaged reference value.
    if (!templateOnly && pick(item.m_data.m_vecAttr, value)) return value;
    if (const tagItemTemplate* tpl = item.GetTemplate(); tpl != nullptr && pick(tpl->m_vecAttrs, value)) return value;
    return fallback;
}

void EmptyScriptItem(CGameItem& item) {
    item.Clear();
    // ScriptShopDescription reads a template index of -1 as a count of 0.
    item.m_nTemplateIndex = -1;
    item.m_bySlot = 255;
}

}  // namespace

// One state for the whole program, built on the first call. It is returned by reference, so checks
// and rates put into it apply to all dialogs.
ScriptDlgShopState& GetScriptDlgShopState() {
    static ScriptDlgShopState state;
    return state;
}

bool ScriptDlgShopState::CanSell(const CGameItem& item) const {
    // An installed check decides alone; the price test below is not combined with it.
    if (canSell) return canSell(item);
    // Until the shop service answers: an item with a price can be sold.
    const tagItemTemplate* tpl = item.GetTemplate();
    return tpl != nullptr && tpl->m_nPrice > 0;
}

bool ScriptDlgShopState::CanRepair(const CGameItem& item) const {
    if (canRepair) return canRepair(item);
    // Without an installed check, an item that has no maximum durability cannot be repaired.
    return item.GetMaxDura() > 0;
}

ScriptShopRates ScriptDlgShopState::CurrentRates() const {
    // The stored percentages and rates count only while no rates callback is installed.
    if (rates) return rates();
    return ScriptShopRates{sellPercent, durabilityPricing, repairRate, specialRepairRate};
}

// ---------------------------------------------------------------- merchant data

namespace {

// json_get_ex: a present, non-null member converted to text; a failed conversion logs the
// library's message.
bool MerchantJsonGetEx(const nlohmann::json& doc, const char* key, std::string& out) {
    const auto it = doc.find(key);
    if (it == doc.end() || it->is_null()) return false;
    try {
        // A member of another type throws before the assignment, so out keeps its earlier value.
        out = it->get<std::string>();
        return true;
    } catch (const nlohmann::json::exception& e) {
        cocos2d::log("json_get_ex: %s", e.what());
        return false;
    }
}

}  // namespace

void UIScriptMerchantData::Init(const std::string& text) {
    // Two forms are accepted: a JSON object or a comma-separated list. Text that starts with a
    // brace but does not parse is still read as a list below.
    if (!text.empty() && text[0] == '{') {
        nlohmann::json doc;
        bool parsed = false;
        try {
            doc = nlohmann::json::parse(text);
            parsed = true;
        } catch (const nlohmann::json::exception& e) {
            cocos2d::log("UIScriptMerchantData::Init ==> JSON parse error: %s", e.what());
        }
        if (parsed) {
            // The library's own reads: a missing member or one of another type stops the parse
            // with the library's message, keeping what was set before it.
            try {
                // Read first and expected as a text: if npc_id is missing or is a number, the read
                // throws here and no field of the merchant data has changed yet.
                const std::string npcId = doc.at("npc_id").get<std::string>();
                uint64_t id = 0;
                // A text that holds no decimal 64-bit number gives merchant 0.
                merchantId = ParseU64Decimal(npcId, id) ? id : 0;
                // The JSON form carries no window options, so dragging and the close button are
                // switched on here.
                draggable = 1;
                closeButtons = 1;
                std::string first;
                MerchantJsonGetEx(doc, "title", first);
                title = doc.at("title").get<std::string>();
            } catch (const nlohmann::json::exception& e) {
                cocos2d::log("UIScriptMerchantData::Init ==> JSON type error: %s", e.what());
            }
            // Once the text has parsed as JSON the list form is not tried, even if a member was
            // missing.
            return;
        }
    }
    std::vector<std::string> fields;
    size_t start = 0;
    // At most ten commas split the text. "3,0,1,4,0,0,1,0,0,77,Shop, north" gives image index 0,
    // draggable 1, alignment 4, merchant 77 and the title "Shop, north".
    while (fields.size() < 10) {
        const size_t comma = text.find(',', start);
        if (comma == std::string::npos) break;
        fields.push_back(text.substr(start, comma - start));
        start = comma + 1;
    }
    // The 11th field keeps the rest, commas included.
    fields.push_back(text.substr(start));
    // A field beyond the end of a short list keeps its present value, while one that is there but
    // holds no number gets the fallback.
    auto num = [&](size_t i, int32_t& field, int32_t fallback) {
        if (i < fields.size()) field = ParseIntOr(fallback, fields[i]);
    };
    if (!fields.empty()) {
        // A missing or unreadable skin becomes -1, which gives an empty package name instead of a
        // library lookup.
        const int32_t skin = ParseIntOr(-1, fields[0]);
        ZRRes* res = g_pEngine != nullptr ? g_pEngine->getRes() : nullptr;
        imagePackage = skin >= 0 && res != nullptr ? res->GetSkinLibraryName(static_cast<uint32_t>(skin)) : std::string();
    }
    num(1, imageIndex, 0);
    num(2, draggable, 0);
    num(3, alignment, 0);
    num(4, offsetX, 0);
    num(5, offsetY, 0);
    num(6, closeButtons, 0);
    num(7, closeX, 0);
    num(8, closeY, 0);
    if (fields.size() > 9) {
        uint64_t id = 0;
        merchantId = ParseU64Decimal(fields[9], id) ? id : 0;
    }
    if (fields.size() > 10) title = fields[10];
}

// ---------------------------------------------------------------- text and button setters

fairygui::GTextField* UIScriptDlgWnd::FindTextField(const std::string& name) const {
    // A name found in both maps means the plain text field.
    if (auto it = m_mapTexts.find(name); it != m_mapTexts.end()) return it->second;
    if (auto it = m_mapRichTexts.find(name); it != m_mapRichTexts.end()) return it->second;
    return nullptr;
}

fairygui::GButton* UIScriptDlgWnd::FindAnyButton(const std::string& name) const {
    // The order of the tables matters when a name occurs twice: plain buttons win over radio
    // buttons, and those over check buttons.
    for (auto* table : {&m_mapButtons, &m_mapRadioButtons, &m_mapCheckButtons})
        if (auto it = table->find(name); it != table->end()) return it->second;
    return nullptr;
}

void UIScriptDlgWnd::SetTextColor(const std::string& name, int32_t colourIndex) {
    // The cast keeps the low eight bits of the index, so 300 picks palette entry 44.
    SetTextRGB(name, ZRColor::PaletteToColor3B(static_cast<uint8_t>(colourIndex)).r,
               ZRColor::PaletteToColor3B(static_cast<uint8_t>(colourIndex)).g,
               ZRColor::PaletteToColor3B(static_cast<uint8_t>(colourIndex)).b);
}

void UIScriptDlgWnd::SetTextRGB(const std::string& name, uint8_t r, uint8_t g, uint8_t b) {
    fairygui::GTextField* text = FindTextField(name);
    // An unchanged colour returns before applyTextFormat, so a script can set it repeatedly
    // without the text being formatted again.
    if (text == nullptr || text->getTextFormat()->color == cocos2d::Color3B(r, g, b)) return;
    text->getTextFormat()->color = cocos2d::Color3B(r, g, b);
    text->applyTextFormat();
}

void UIScriptDlgWnd::SetTextOutLineColor(const std::string& name, int32_t size, int32_t colourIndex) {
    const cocos2d::Color3B c = ZRColor::PaletteToColor3B(static_cast<uint8_t>(colourIndex));
    SetTextOutLineRGB(name, size, c.r, c.g, c.b);
}

void UIScriptDlgWnd::SetTextOutLineRGB(const std::string& name, int32_t size, uint8_t r, uint8_t g, uint8_t b) {
    fairygui::GTextField* text = FindTextField(name);
    if (text == nullptr) return;
    fairygui::TextFormat* format = text->getTextFormat();
    format->outlineSize = size;
    // A size of 0 or less switches the outline off. The colour is still stored below, ready for a
    // later call with a positive size.
    if (size > 0)
        format->enableEffect(fairygui::TextFormat::OUTLINE);
    else
        format->disableEffect(fairygui::TextFormat::OUTLINE);
    text->applyTextFormat();
    // The colour needs its own apply when it changes, because the call above ran with the old one.
    if (format->outlineColor != cocos2d::Color3B(r, g, b)) {
        format->outlineColor = cocos2d::Color3B(r, g, b);
        text->applyTextFormat();
    }
}

void UIScriptDlgWnd::SetTextFontSize(const std::string& name, float size) {
    fairygui::GTextField* text = FindTextField(name);
    if (text == nullptr || text->getTextFormat()->fontSize == size) return;
    text->getTextFormat()->fontSize = size;
    text->applyTextFormat();
}

void UIScriptDlgWnd::SetBtnTitle(const std::string& name, const std::string& title) {
    if (fairygui::GButton* button = FindAnyButton(name)) button->setText(title);
}

void UIScriptDlgWnd::SetBtnTitleRGB(const std::string& name, uint8_t r, uint8_t g, uint8_t b) {
    const cocos2d::Color3B colour(r, g, b);
    // Plain buttons are coloured through their text field's format, and this branch ends the call
    // even when there is no such field. Radio and check buttons go through setTitleColor below.
    if (auto it = m_mapButtons.find(name); it != m_mapButtons.end()) {
        fairygui::GTextField* field = ScriptTextOf(it->second);
        if (field != nullptr && field->getTextFormat()->color != colour) {
            field->getTextFormat()->color = colour;
            field->applyTextFormat();
        }
        return;
    }
    if (fairygui::GButton* button = FindAnyButton(name)) button->setTitleColor(colour);
}

void UIScriptDlgWnd::SetBtnTitleColor(const std::string& name, int32_t colourIndex) {
    const cocos2d::Color3B c = ZRColor::PaletteToColor3B(static_cast<uint8_t>(colourIndex));
    SetBtnTitleRGB(name, c.r, c.g, c.b);
}

void UIScriptDlgWnd::SetBtnTitleFontSize(const std::string& name, int32_t size) {
    fairygui::GButton* button = FindAnyButton(name);
    if (button == nullptr) return;
    // True only when the button found above came from the check table, as the other two tables are
    // searched before it.
    if (m_mapCheckButtons.count(name) != 0 && m_mapButtons.count(name) == 0 && m_mapRadioButtons.count(name) == 0) {
        button->setTitleFontSize(size);
        return;
    }
    fairygui::GTextField* field = ScriptTextOf(button);
    if (field != nullptr && field->getTextFormat()->fontSize != static_cast<float>(size)) {
        field->getTextFormat()->fontSize = static_cast<float>(size);
        field->applyTextFormat();
    }
}

void UIScriptDlgWnd::SetBtnSelected(const std::string& name, bool selected) {
    // Plain buttons are not searched, so selecting one by name does nothing.
    for (auto* table : {&m_mapRadioButtons, &m_mapCheckButtons})
        if (auto it = table->find(name); it != table->end()) {
            it->second->setSelected(selected);
            return;
        }
}

void UIScriptDlgWnd::SetBtnEnabled(const std::string& name, bool enabled) {
    if (fairygui::GButton* button = FindAnyButton(name)) button->setEnabled(enabled);
}

void UIScriptDlgWnd::SetListSelectedIndex(const std::string& name, int32_t index) {
    if (auto it = m_mapLists.find(name); it != m_mapLists.end()) it->second->setSelectedIndex(index);
}

// ---------------------------------------------------------------- pictures

void UIScriptDlgWnd::SetLoader(const std::string& name, const std::string& library, int32_t first, int32_t count,
                               int32_t interval, int32_t loops, uint8_t effect, int32_t x, int32_t y,
                               const std::string& command, const std::string& tip) {
    auto it = m_mapLoaders.find(name);
    // Library names from the server name files: they must stay below the library folder.
    if (it == m_mapLoaders.end() || !ZRCloudTcp::IsSafeRelativeName(library)) return;
    // The loader's own picture is emptied, since the picture now comes from the draw record stored
    // under the loader's name.
    it->second->setURL(std::string());
    DrawInfo info;
    info.x = x;
    info.y = y;
    info.option1 = effect;
    info.package = Utf8ToGbk(library);
    info.firstFrame = first;
    info.frameCount = count;
    info.interval = interval;
    info.repeat = loops;
    info.currentFrame = 0;
    // The animation's clock starts now, at frame 0, so setting a loader again restarts its
    // animation.
    info.lastTime = ZRRes::GetGameTick();
    info.command = command;
    info.tip = tip.empty() ? std::string() : ConvertTips(tip);
    auto old = m_mapDrawInfos.find(name);
    // The old record holds a reference to its loaded object; it has to be given back before the
    // assignment below overwrites the pointer.
    if (old != m_mapDrawInfos.end() && old->second.loaded != nullptr) old->second.loaded->release();
    m_mapDrawInfos[name] = info;
}

// ---------------------------------------------------------------- item slots

void UIScriptDlgWnd::SetShowItem(const std::string& name, const CGameItem* item, bool background, bool grey,
                                 int32_t count) {
    auto it = m_mapShowItems.find(name);
    // A null item does not empty the slot; ClearShowItem is the call for that.
    if (it == m_mapShowItems.end() || item == nullptr) return;
    UIItemComp* slot = it->second;
    // The slot receives the address of this saved copy, so the caller's item need not outlive the
    // call.
    CGameItem& saved = SavedItemOf(m_mapSavedShowItems, name, slot);
    saved = *item;
    slot->m_bShowBackground = background;
    UIItemComp::SetItem(slot, &saved, -1);
    slot->m_bGrey = grey;
    slot->m_nShownCount = count;
}

void UIScriptDlgWnd::ClearShowItem(const std::string& name) {
    auto it = m_mapShowItems.find(name);
    if (it == m_mapShowItems.end()) return;
    CGameItem& saved = SavedItemOf(m_mapSavedShowItems, name, it->second);
    // The saved item is emptied in place and handed to the slot again, so the slot still points at
    // an object the dialog owns.
    EmptyScriptItem(saved);
    it->second->m_bShowBackground = false;
    UIItemComp::SetItem(it->second, &saved, -1);
}

void UIScriptDlgWnd::ShowItemBoxBG(const std::string& name, bool show) {
    if (auto it = m_mapItemBoxes.find(name); it != m_mapItemBoxes.end()) it->second->m_bShowBackground = show;
}

void UIScriptDlgWnd::SetItemBoxBg(const std::string& name, const std::string& library, int32_t index) {
    // The library name leads to a file, so it must pass the same test as in SetLoader; a refused
    // name leaves the box's background as it was.
    if (!ZRCloudTcp::IsSafeRelativeName(library)) return;
    if (auto it = m_mapItemBoxes.find(name); it != m_mapItemBoxes.end()) {
        it->second->m_strBackgroundLib = library;
        it->second->m_nBackgroundIndex = index;
    }
}

void UIScriptDlgWnd::SetItemBoxItem(const std::string& name, const CGameItem* item, bool skipRightClick) {
    auto it = m_mapItemBoxes.find(name);
    // An invalid item is ignored and does not empty the box; ClearItemBoxItem does that.
    if (it == m_mapItemBoxes.end() || item == nullptr || !item->IsValid()) return;
    m_bSkipNextRightClick = skipRightClick;
    CGameItem& saved = SavedItemOf(m_mapSavedBoxItems, name, it->second);
    saved = *item;
    if (m_nShopMode != kShopModeNone) DescribeShopItem(saved);
    UIItemComp::SetItem(it->second, &saved, -1);
    // The tip under the pointer follows the new item.
    if (m_nHoverItemGuid != 0 && m_nHoverItemGuid == saved.m_data.m_nGuid && saved.IsValid())
        ShowSlotItemTips(&saved, 25);
}

const CGameItem* UIScriptDlgWnd::GetItemBoxItem(const std::string& name) const {
    // Null means no item was saved under this name. Emptying a box does not erase its entry, so a
    // result that is not null still needs an IsValid test.
    auto it = m_mapSavedBoxItems.find(name);
    return it != m_mapSavedBoxItems.end() ? it->second.get() : nullptr;
}

void UIScriptDlgWnd::ClearItemBoxItem(const std::string& name) {
    auto it = m_mapItemBoxes.find(name);
    if (it == m_mapItemBoxes.end()) return;
    CGameItem* item = it->second->GetItem();
    // The slot's own item is emptied where it stands; the same pointer, possibly null, then goes
    // back to SetItem to refresh the slot.
    if (item != nullptr && item->IsValid()) EmptyScriptItem(*item);
    UIItemComp::SetItem(it->second, item, -1);
    if (m_nShopMode != kShopModeNone) UpdateShopItemDesc();
}

UIItemComp* UIScriptDlgWnd::GetEmptyItemBox() const {
    // Boxes are taken in the map's order, not in their order on screen, and hidden ones are
    // skipped, unlike in IsItemBoxFree.
    for (const auto& [name, slot] : m_mapItemBoxes) {
        fairygui::GComponent* button = slot->GetComponent();
        const CGameItem* item = slot->GetItem();
        if (button != nullptr && button->isVisible() && (item == nullptr || !item->IsValid())) return slot;
    }
    return nullptr;
}

bool UIScriptDlgWnd::IsItemBoxFree(const UIItemComp* box) {
    // Free means empty; a box hidden for now still counts.
    if (box == nullptr || box->GetComponent() == nullptr) return false;
    const CGameItem* item = box->GetItem();
    return item == nullptr || !item->IsValid();
}

bool UIScriptDlgWnd::IsItemBoxUseful(const std::string& name) const {
    auto it = m_mapItemBoxes.find(name);
    // An unknown name is not free, so a caller cannot place an item in a box that does not exist.
    return it != m_mapItemBoxes.end() && IsItemBoxFree(it->second);
}

bool UIScriptDlgWnd::IsItemBoxUseful(int32_t id) const { return IsItemBoxFree(FindItemBoxById(id)); }

UIItemComp* UIScriptDlgWnd::FindItemBoxById(int32_t id) const {
    if (m_mapItemBoxes.empty()) return nullptr;
    // The boxes in the order they stand in the dialog: depth first, each
    // component's children in their order.
    const fairygui::GComponent* pane = getContentPane();
    // The search starts at the content pane, or at the window itself when there is none. With
    // children A (holding A1) and B, the stack yields A, A1, B.
    std::vector<const fairygui::GComponent*> pending{pane != nullptr ? pane : this};
    while (!pending.empty()) {
        const fairygui::GComponent* component = pending.back();
        pending.pop_back();
        const std::vector<fairygui::GObject*>& children = component->getChildren();
        // Pushed last to first, so the first child is taken next.
        for (auto child = children.rbegin(); child != children.rend(); ++child)
            if (auto* inner = dynamic_cast<const fairygui::GComponent*>(*child)) pending.push_back(inner);
        auto it = m_mapItemBoxes.find(component->name);
        // The component itself is compared as well as its name, because another component may
        // carry the same name. If two boxes share a number, the first in dialog order is returned.
        if (it != m_mapItemBoxes.end() && it->second != nullptr && it->second->GetComponent() == component &&
            it->second->m_nSlotNumber == id)
            return it->second;
    }
    return nullptr;
}

void UIScriptDlgWnd::ReturnNamedItemBoxItem(const std::string& name, bool send) {
    auto it = m_mapItemBoxes.find(name);
    if (it == m_mapItemBoxes.end()) return;
    CGameItem* item = it->second->GetItem();
    if (item == nullptr || !item->IsValid()) return;
    // With send the item is only asked back from the server, and the box keeps it for now.
    if (send) {
        SendRetrieveItem(item->m_data.m_nGuid, name);
        return;
    }
    // The item goes into the bag before the box is emptied, as both work on the same object. If
    // the bag refuses it, the box keeps it.
    if (!ZRItem::AddItemToBag(*item)) return;
    EmptyScriptItem(*item);
    UIItemComp::SetItem(it->second, item, -1);
    if (m_nShopMode != kShopModeNone) UpdateShopItemDesc();
}

void UIScriptDlgWnd::ReturnItemBoxItem(bool send) {
    for (auto& [name, slot] : m_mapItemBoxes) {
        CGameItem* item = slot->GetItem();
        if (item == nullptr || !item->IsValid()) continue;
        fairygui::GComponent* button = slot->GetComponent();
        if (send) {
            // The component's own name is sent where there is one, with the map key as the
            // substitute.
            SendRetrieveItem(item->m_data.m_nGuid, button != nullptr ? button->name : name);
            continue;
        }
        ZRItem::AddItemToBag(*item);
        if (!UIItemComp::FindLive(slot) || button == nullptr) {
            cocos2d::log("UIItemComp: 野指针！");
            continue;
        }
        EmptyScriptItem(*item);
        UIItemComp::SetItem(slot, item, -1);
    }
    // The description is refreshed once after all boxes, and not when the items were only asked
    // back. Mode 0 keeps its text.
    if (!send && m_nShopMode != kShopModeNone && m_nShopMode != 0) UpdateShopItemDesc();
}

int32_t UIScriptDlgWnd::CheckItemBoxForShop(uint64_t& outId, const std::string& box, bool sell) {
    // Result codes in the order tested: 1 no merchant, 5 unknown box, 2 empty box, 6 bound item
    // (selling only), 3 item not accepted, 4 no repair price, 999 too soon, 0 accepted. outId is
    // written only with 0.
    if (m_merchantData.merchantId == 0) return 1;
    auto it = m_mapItemBoxes.find(box);
    if (it == m_mapItemBoxes.end()) return 5;
    const CGameItem* item = it->second->GetItem();
    if (item == nullptr || !item->IsValid()) return 2;
    const ScriptDlgShopState& shop = GetScriptDlgShopState();
    if (sell) {
        if (item->IsBound()) return 6;
        if (!shop.CanSell(*item)) return 3;
    } else {
        if (!shop.CanRepair(*item)) return 3;
        if (item->GetRepairPrice() == 0) return 4;
    }
    // Held by reference, so the new time is kept for later calls. It moves only after the other
    // checks have passed, so a refused item causes no extra wait.
    uint32_t& next = ScriptDlgOkNextAllowed();
    if (ZRRes::GetGameTick() < next) return 999;
    next += 200;
    outId = item->m_data.m_nGuid;
    return 0;
}

// Chooses one close control: the configured image button under key -1, else a button named
// "@EXIT", else the component's own close button. It reads m_nWidth and m_nHeight, so it has to
// run again when the window's size changes.
void UIScriptDlgWnd::PlaceCloseButtons() {
    const ZRSettings* settings = ScriptDlgSettings();
    const int32_t W = m_nWidth, H = m_nHeight;
    const int32_t cx = m_merchantData.closeX, cy = m_merchantData.closeY;
    const int32_t ox = settings != nullptr ? settings->m_nScriptDlgCloseX : 0;
    const int32_t oy = settings != nullptr ? settings->m_nScriptDlgCloseY : 0;
    auto placeExit = [&]() {
        for (auto& [id, button] : m_mapImageButtons) {
            if (button->m_strButtonName != "@EXIT") continue;
            const auto [w, h] = button->GetCurrentSize();
            // An exit button that lies wholly inside the window stays where the page put it. One
            // outside moves to the top right: with width 60, button width 20 and offset x 3, its x
            // becomes 45.
            const bool inside = button->m_fX >= 0 && button->m_fX + w <= W && button->m_fY >= 0 && button->m_fY + h <= H;
            if (!inside) {
                button->m_fX = static_cast<float>(ox + W - w + 2);
                button->m_fY = static_cast<float>(-oy - 6);
                button->Relayout();
            }
            button->SetEnabled(true);
            for (cocos2d::Sprite* s : button->m_pSprites)
                if (s != nullptr) s->setVisible(true);
            // True means that such a button exists, moved or not, which is enough to hide the
            // component's own close button.
            return true;
        }
        return false;
    };
    // With close buttons switched off only a page's exit button is handled; the others keep their
    // present state.
    if (m_merchantData.closeButtons == 0) {
        placeExit();
        return;
    }
    bool placed = false;
    auto image = m_mapImageButtons.find(-1);
    if (image == m_mapImageButtons.end()) {
        placed = placeExit();
    } else {
        ZRUIButton* button = image->second.get();
        const auto [w, h] = button->GetCurrentSize();
        float x = 0, y = 0;
        // No position from the merchant means the top right corner plus the configured offset.
        // Width 60, a 20 x 12 picture and offset (3, 4) give (53, 10).
        if (cx == 0 && cy == 0) {
            x = static_cast<float>(ox + W - w / 2), y = static_cast<float>(oy + h / 2);
        } else {
            x = static_cast<float>(cx + w / 2), y = static_cast<float>(cy + h / 2);
            // A position that would leave the window is replaced by the corner. With width 60, a
            // 20 wide picture and closeX 40, x is 50 and 50 + 20 exceeds 60, so x becomes the
            // offset plus 40.
            if (x + w > W || x < 0 || y + h > H || y < 0) x = static_cast<float>(ox + W - w), y = static_cast<float>(oy);
        }
        button->m_fX = x;
        button->m_fY = y;
        button->Relayout();
        button->SetEnabled(true);
        for (cocos2d::Sprite* s : button->m_pSprites)
            if (s != nullptr) s->setVisible(true);
        placed = true;
    }
    for (auto& [name, button] : m_mapButtons) {
        // Both tests compare the start of the name, so "closeButton2" is handled too.
        if (name.rfind("Btn_AKClose", 0) != 0 && name.rfind("closeButton", 0) != 0) continue;
        // The component's own button shows only when neither an image button nor an exit button
        // took its place.
        button->setVisible(!placed);
        if (placed) continue;
        if (cx == 0 && cy == 0)
            button->setPosition(static_cast<float>(W) - button->getWidth() + ox, static_cast<float>(oy));
        else
            button->setPosition(static_cast<float>(cx), static_cast<float>(cy));
    }
}

// ---------------------------------------------------------------- timers, messages

void UIScriptDlgWnd::SetInterval(int32_t intervalMs) {
    // The scheduler counts in seconds, so an interval of 250 is passed on as 0.25.
    cocos2d::Scheduler* scheduler = cocos2d::Director::getInstance()->getScheduler();
    if (scheduler == nullptr) return;
    if (m_pScheduler != scheduler) {
        // The scheduler is kept retained so that ClearInterval can still reach it; the reference
        // moves only when the director has another one.
        if (m_pScheduler != nullptr) m_pScheduler->release();
        scheduler->retain();
        m_pScheduler = scheduler;
    }
    // Scheduling again under the same key replaces the interval.
    m_pScheduler->schedule([](float) {}, this, static_cast<float>(intervalMs) / 1000.0f, false, "UIScriptDlgWnd::onTimer");
}

void UIScriptDlgWnd::ClearInterval() {
    // Removes every timer this scheduler holds for the dialog, not just the one set by
    // SetInterval.
    if (m_pScheduler != nullptr) m_pScheduler->unscheduleAllForTarget(this);
}

// Script notifications ("onRecvMsg", "OnMouseDown") are off: m_bScriptNotify
// is never set, so neither reaches a script.
void UIScriptDlgWnd::RecvMsg(const std::string&) {}
void UIScriptDlgWnd::MouseDown() {}

// ---------------------------------------------------------------- shop modes

void UIScriptDlgWnd::ChooseLayout(std::string& package, std::string& component) {
    // The "Normal" dialog returns before an owner is looked up, as it is itself the one the other
    // dialogs attach to.
    if (m_strName == "Normal") {
        package = kScriptPackage;
        component = "NPC对话框";
        return;
    }
    UIMainModule* main = UIMainModule::GetInstance();
    // Null when no "Normal" dialog is open. SetPos measures from this dialog when no other anchor
    // is found.
    m_pOwnerDlg = main != nullptr ? main->FindScriptDlgByName("Normal") : nullptr;
    for (const ShopLayout& layout : kShopLayouts)
        if (m_strName == layout.name) {
            package = kMainPackage;
            component = layout.component;
            m_nShopMode = layout.mode;
            m_strShopCmd = layout.command;
            return;
        }
    package = kScriptPackage;
    // A name outside the shop table is taken as the component's name in the script package, and
    // the shop mode is left alone.
    component = m_strName;
}

namespace {
// Breadth first per level: a component's direct children before their insides.
fairygui::GObject* FindDragArea(fairygui::GComponent* component) {
    if (component == nullptr) return nullptr;
    for (fairygui::GObject* child : component->getChildren())
        if (child->getFunctionName() == "拖拽区域") return child;
    // Each child is searched to its full depth before the next, so a deep area under the first
    // child wins over a shallower one under the second.
    for (fairygui::GObject* child : component->getChildren())
        if (auto* inner = dynamic_cast<fairygui::GComponent*>(child))
            if (fairygui::GObject* found = FindDragArea(inner)) return found;
    return nullptr;
}
}  // namespace

// Needs m_strName and m_pContent to be set already. Call it once per window: another call would
// add the two listeners again, and each event would then trigger the block twice.
void UIScriptDlgWnd::BindLuaBlock() {
    m_strLuaKey = kDlgBlockPrefix + m_strName;
    setFunctionName(m_strLuaKey);
    if (!m_strLuaKey.empty() && !isRegisteredToBlock()) RegisterBlock();
    if (fairygui::GObject* area = FindDragArea(m_pContent)) setDragArea(area);
    addEventListener(fairygui::UIEventType::Enter, [this](fairygui::EventContext*) {
        // The block is looked up when the event fires, so it may be absent then. Entering also
        // resets the shop description left by an earlier dialog.
        if (ZRBlock* blocks = ZRBlock::GetInstance()) blocks->TriggerCustom(m_strLuaKey, "onEnter", std::string(), false, false);
        UpdateShopItemDesc();
    });
    addEventListener(fairygui::UIEventType::Exit, [this](fairygui::EventContext*) {
        if (ZRBlock* blocks = ZRBlock::GetInstance()) blocks->TriggerCustom(m_strLuaKey, "onExit", std::string(), false, false);
    });
}

void UIScriptDlgWnd::UpdateShopItemDesc() {
    ValueSystem* values = ValueSystem::GetInstance();
    if (values != nullptr) {
        // Puts back the text for an empty box: the merchant's title from mode 4 up, otherwise the
        // request to put an item in.
        if (m_nShopMode >= 4)
            values->SetString(kShopDescKey, m_merchantData.title);
        else
            values->SetString(kShopDescKey, "请放入物品");
    }
    // Triggered after the value is written, so that a block reading it finds the new text.
    if (ZRBlock* blocks = ZRBlock::GetInstance()) blocks->TriggerUpdateCxx(kShopDescBlock);
}

// Gives a sale price for mode 1 and a repair price for other modes, or a short text when the item
// cannot be sold, cannot be repaired or needs no repair.
std::string ScriptShopDescription(uint8_t mode, const CGameItem& item) {
    const ScriptDlgShopState& shop = GetScriptDlgShopState();
    const ScriptShopRates rates = shop.CurrentRates();
    if (mode == 1) {
        // A percentage outside 1 to 100 falls back to 50.
        const int64_t rate = rates.sellPercent < 1 || rates.sellPercent > 100 ? 50 : rates.sellPercent;
        int64_t cur = item.GetDura(), max = item.GetMaxDura();
        if (max <= 0) {
            // Items without durability are priced by how full they are: the count stands for the
            // current value and the second capacity value for the maximum.
            cur = item.GetCount();
            max = item.IsValid() ? ScriptItemAttr(item, kScriptAttrCapacity, true, 0) : 0;
        }
        const tagItemTemplate* tpl = item.GetTemplate();
        // Whole-number division drops the fraction: a price of 250 at 50 percent gives 125, and a
        // price of 1 gives 0, which is refused below.
        const int64_t base = (tpl != nullptr ? int64_t(tpl->m_nPrice) : 0) * rate / 100;
        int64_t price = base;
        if (rates.durabilityPricing && max > 0) {
            // Half of the base is kept whatever the wear. Base 125 at 30 of 60 gives 30 * 125 / 60
            // = 62, then (62 + 125) / 2 = 93.
            price = cur < max ? (cur * base / max + base) / 2 : base;
        } else if (rates.durabilityPricing) {
            const int64_t q = ScriptItemAttr(item, kScriptAttrQuality, false, -1, true);
            if (q > 0) {
                // The item's own quality is set against the template's: base 125 with 80 of 100
                // gives 100. An item without its own value reads the template's and keeps the full
                // base.
                const int64_t cq = ScriptItemAttr(item, kScriptAttrQuality, false, -1);
                price = cq < q ? base * cq / q : base;
            }
        }
        if (!shop.CanSell(item) || price < 1) return "不可出售";
        const int32_t count = item.m_nTemplateIndex == -1 ? 0 : item.m_data.m_nCount;
        // The price is for the whole stack, so 93 with a count of 3 shows 279. Unsigned arithmetic
        // gives an overflow a defined, wrapped result.
        const uint32_t total = static_cast<uint32_t>(price) * static_cast<uint32_t>(count);
        return std::to_string(static_cast<int32_t>(total));
    }
    if (!shop.CanRepair(item)) return "不可修理";
    const int64_t cost = item.GetRepairPrice();
    if (cost < 1) return "无需修理";
    // Mode 2 uses the ordinary repair rate and other modes the special one; a cost of 40 at rate 3
    // shows 120.
    const int64_t rate = mode == 2 ? rates.repairRate : rates.specialRepairRate;
    return std::to_string(cost * rate);
}

void UIScriptDlgWnd::DescribeShopItem(const CGameItem& item) {
    // Placing an item changes the text only in modes 1 to 3, so in the others the title or request
    // stays.
    if (m_nShopMode < 1 || m_nShopMode > 3) return;
    if (ValueSystem* values = ValueSystem::GetInstance())
        values->SetString(kShopDescKey, ScriptShopDescription(m_nShopMode, item));
    if (ZRBlock* blocks = ZRBlock::GetInstance()) blocks->TriggerUpdateCxx(kShopDescBlock);
}

void UIScriptDlgWnd::onShopMsg(int32_t code) {
    // The code is stored before the command is triggered, because the command carries no argument
    // and the block has to read the code from there.
    if (ValueSystem* values = ValueSystem::GetInstance()) values->SetInt(kShopCodeKey, code);
    if (ZRBlock* blocks = ZRBlock::GetInstance()) blocks->TriggerCustom(m_strLuaKey, m_strShopCmd, std::string(), true, false);
}

void UIScriptDlgWnd::SetShopMode() {
    ScriptDlgShopState& shop = GetScriptDlgShopState();
    // The state is shared, so the dialog that calls this last sets the merchant. The fields are
    // filled before the callback runs, so it can already read them.
    shop.scriptShop = true;
    shop.merchantId = m_merchantData.merchantId;
    if (shop.enterShopMode) shop.enterShopMode(m_merchantData.merchantId);
}

void UIScriptDlgWnd::SetPos(int32_t x, int32_t y, const std::string& anchor) {
    UIScriptDlgWnd* reference = m_pOwnerDlg;
    if (anchor.empty()) {
        m_nOffsetX = x;
        m_nOffsetY = y;
    } else {
        uint64_t id = 0;
        UIMainModule* main = UIMainModule::GetInstance();
        // An anchor that is no decimal 64-bit number names no dialog.
        reference = main != nullptr && ParseU64Decimal(anchor, id) ? main->FindScriptDlg(id) : nullptr;
    }
    // An anchor that names no open dialog falls back to the owner. With no owner either, the
    // stored offsets stay as they are and RefreshPos works from those.
    if (reference == nullptr) reference = m_pOwnerDlg;
    if (reference != nullptr) {
        const double ox = static_cast<double>(x) + reference->getX();
        // The position counts from the reference's lower left corner: a dialog at (100, 50) with
        // height 200 and an offset of (10, 5) gives (110, 255).
        const double oy = static_cast<double>(y) + reference->getY() + reference->getHeight();
        // Clamped while still a double, because converting a value outside the int32 range would
        // be undefined.
        m_nOffsetX = static_cast<int32_t>(std::clamp(ox, double(INT32_MIN), double(INT32_MAX)));
        m_nOffsetY = static_cast<int32_t>(std::clamp(oy, double(INT32_MIN), double(INT32_MAX)));
    }
    RefreshPos();
}

int32_t UIScriptDlgWnd::SendSellItem(const std::string& box) {
    uint64_t guid = 0;
    const int32_t code = CheckItemBoxForShop(guid, box, true);
    // The code goes back to the script whether or not a message was sent; an item with guid 0
    // passes the check but sends nothing. The box is not emptied here.
    if (code == 0 && guid != 0) {
        CMSG_CLIENT_SHOP_SELL body;
        body.m_nValue = 0;
        body.m_nItemId = guid;
        const uint64_t merchant = m_merchantData.merchantId;
        SendGameMessage(1602181, &merchant, &body);
    }
    return code;
}

int32_t UIScriptDlgWnd::SendRepairItem(const std::string& box) {
    uint64_t guid = 0;
    const int32_t code = CheckItemBoxForShop(guid, box, false);
    if (code == 0 && guid != 0) {
        CMSG_CLIENT_SHOP_REPAIR body;
        body.m_nValue = 0;
        body.m_nItemId = guid;
        // The flag marks a special repair, which is the one thing that sets mode 3 apart from mode
        // 2 in this message.
        body.m_byFlag = m_nShopMode == 3 ? 1 : 0;
        const uint64_t merchant = m_merchantData.merchantId;
        SendGameMessage(1602182, &merchant, &body);
    }
    return code;
}

void UIScriptDlgWnd::OpenBag(int32_t dx, int32_t dy) {
    ZRBlock* blocks = ZRBlock::GetInstance();
    fairygui::Window* bag = blocks != nullptr ? blocks->ShowWindow("背包", 1, std::string()) : nullptr;
    if (bag == nullptr) return;
    float x = getX() + getWidth() + static_cast<float>(dx);
    // The bag opens on the right unless its left edge would pass three quarters of the screen. On
    // a 1000 wide screen, a dialog at 500 with width 300 and dx 10 gives 810, so a 250 wide bag
    // goes to 240.
    if (x > 0.75f * cocos2d::Director::getInstance()->getWinSize().width) x = getX() - bag->getWidth() - static_cast<float>(dx);
    const float y = static_cast<float>(dy) + getY();
    // Rounded so that the bag stands on whole coordinates.
    bag->setPosition(std::round(x), std::round(y));
}
