// Item tips, icons on buttons and the three deferred icon queues: a request
// whose image is not loaded yet waits in its queue and is retried every frame.
#include <cstdlib>

#include "core/ZREngine.h"
#include "core/ZRSceneObject.h"
#include "core/ZRText.h"
#include "engine/CCSpriteFrame.h"
#include "engine/CCTexture2D.h"
#include "fairygui/GButton.h"
#include "fairygui/GLoader.h"
#include "messages/CGameItem.h"
#include "res/ZRImagePkg.h"
#include "res/ZRRes.h"
#include "script/ZRScript.h"
#include "settings/ZRSettings.h"

namespace {

constexpr int32_t kTipsNamedSource = 24;     // the name and title forms' source code
constexpr int32_t kTipsUnknownSkillIcon = 100000;

// Null before the engine exists, which lets the image helpers be called at that stage too.
ZRRes* TipsRes() { return g_pEngine != nullptr ? g_pEngine->getRes() : nullptr; }

ZRImage* TipsItemImage(int32_t id) {
    ZRRes* res = TipsRes();
    // Null stands for no engine, no resources or no image yet; TipsFrameOf treats these alike, so
    // callers simply try again.
    return res != nullptr ? res->GetImageById(id, 0, static_cast<int32_t>(ZRSceneTimeMs())) : nullptr;
}
ZRImage* TipsSkinImage(int32_t id, int32_t offset) {
    ZRRes* res = TipsRes();
    return res != nullptr ? res->GetSkinImage(id, offset, 0, static_cast<int32_t>(ZRSceneTimeMs())) : nullptr;
}
ZRImage* TipsUiImage(int32_t id, int32_t variant) {
    return GetUiImage(id, variant, static_cast<int32_t>(ZRSceneTimeMs()));
}

// A frame of the whole texture; null while the image has none.
cocos2d::SpriteFrame* TipsFrameOf(ZRImage* image) {
    if (image == nullptr || image->m_texture == nullptr) return nullptr;
    const cocos2d::Size size = image->m_texture->getContentSize();
    // The rectangle starts at 0, 0 and spans the full content size. By cocos2d's convention the
    // new frame is autoreleased, so nothing here releases it.
    return cocos2d::SpriteFrame::createWithTexture(image->m_texture, cocos2d::Rect(0, 0, size.width, size.height));
}

// The image as the button's icon; false (nothing changed) while it is not loaded.
bool TipsShowImage(fairygui::GButton* button, ZRImage* image) {
    cocos2d::SpriteFrame* frame = TipsFrameOf(image);
    // Leaving the button alone lets each caller decide whether an old icon is cleared or stays
    // while the image loads.
    if (frame == nullptr) return false;
    button->setSpriteFrameIcon(frame);
    return true;
}

// An item made from the template of that name, or an empty item.
CGameItem TipsItemNamed(const std::string& name) { return CGameItem(name.c_str()); }

}  // namespace

// ---- tips ----

std::string ZRScript::s_strItemTipSeparator;

void ZRScript::ShowItemInfo(const CGameItem* item, int32_t source) {
    // No separator is added here, whereas the named forms send one even when their text is empty.
    ShowItemTipsWith(item, source, std::string(), false);
}

void ZRScript::ShowItemTipsWith(const CGameItem* item, int32_t source, const std::string& extraText, bool extraFlag) {
    // The tip functions above and below all pass through this check, so they may hand over a null
    // or invalid item and no tip appears.
    if (item == nullptr || !item->IsValid()) return;
    // The host gets a reference that may point to a caller's local item, as in ShowTitleInfo, so
    // it has to copy the item to use it after the call.
    if (s_pHost != nullptr) s_pHost->ShowItemTips(*item, source, extraText, extraFlag);
}

// The text, behind the tip separator, and the flag make an extra line that
// goes along with the tip and is not shown.
void ZRScript::ShowItemInfo(const std::string& name, const std::string& text, bool flag) {
    const CGameItem item = TipsItemNamed(name);
    ShowItemTipsWith(&item, kTipsNamedSource, s_strItemTipSeparator + text, flag);
}

void ZRScript::ShowItemInfoById(const std::string& id, int32_t type) {
    // The largest 64-bit number has 20 digits, so longer text can't be a plain id.
    if (id.empty() || id.size() > 20) return;
    uint64_t value = 0;
    for (char c : id) {
        if (c < '0' || c > '9') return;
        const uint64_t digit = static_cast<uint64_t>(c - '0');
        // Tests for overflow before multiplying. After 1844674407370955161 a final 5 still fits,
        // but for a 6 the limit drops to 1844674407370955160 and the id is refused.
        if (value > (UINT64_MAX - digit) / 10) return;
        value = value * 10 + digit;
    }
    // The type serves twice, as the container to search and as the tip's source. An item that
    // isn't found comes back null and ends in ShowItemTipsWith.
    ShowItemInfo(FindItemByIdAndContainer(value, type), type);
}

void ZRScript::ShowTitleInfo(int32_t index, const std::string& text, bool flag) {
    if (index <= 0) return;
    const CGameItem item(index);
    ShowItemTipsWith(&item, kTipsNamedSource, s_strItemTipSeparator + text, flag);
}

void ZRScript::ShowPopItem(const std::string& text, int32_t source) {
    if (text.empty() || s_pHost == nullptr) return;
    // Negative sources are folded into one value, so -5 reaches the host as -1.
    s_pHost->ShowPopItem(text, source < 0 ? -1 : source);
}

std::string ZRScript::GetItemLevelColor(int32_t level) {
    const ZRSettings* settings = g_pEngine != nullptr ? g_pEngine->getSettings() : nullptr;
    // The level is a zero-based index: with three entries, 0 to 2 are valid and 3 gets the fixed
    // colour. The sign is tested before the cast, which would turn -1 into a huge number.
    if (settings == nullptr || level < 0 || static_cast<size_t>(level) >= settings->m_setupOld.levelInfo.size())
        return "#6b6b5a";
    return settings->m_setupOld.levelInfo[static_cast<size_t>(level)].color;
}

int32_t ZRScript::GetItemIconID(int32_t index) {
    if (index < 0) return -1;
    const CGameItem item(index);
    // The item is built only to read its icon; -1 means there is none to show.
    return item.IsValid() ? item.GetIcon() : -1;
}

const CGameItem* ZRScript::FindItemByIdAndContainer(uint64_t id, int32_t type) {
    return s_pHost != nullptr ? s_pHost->FindContainerItem(id, type) : nullptr;
}

void ZRScript::SetIsBetterItemTip(bool flag) {
    if (g_pEngine != nullptr && g_pEngine->getSettings() != nullptr)
        g_pEngine->getSettings()->m_setupJson.ui_main.new_item = flag;
}

bool ZRScript::GetIsBetterItemTip() {
    // Reads as false while there are no settings, and SetIsBetterItemTip does nothing in that
    // state.
    return g_pEngine != nullptr && g_pEngine->getSettings() != nullptr &&
           g_pEngine->getSettings()->m_setupJson.ui_main.new_item;
}

void ZRScript::SetItemCustomData(fairygui::GObject* object, const std::string& value) {
    if (object != nullptr) object->setCustomData(cocos2d::Value(value));
}

std::string ZRScript::GetItemCustomData(fairygui::GObject* object) {
    return object != nullptr ? object->getCustomData().asString() : std::string();
}

// ---- icons ----

void ZRScript::SetShowItem(fairygui::GButton* button, int32_t icon) {
    if (button == nullptr) return;
    // The old icon is cleared first, so a reused button doesn't show the previous item while the
    // new image loads.
    button->setSpriteFrameIcon(nullptr);
    if (!TipsShowImage(button, TipsItemImage(icon)))
        m_pendingTextIcons.push_back({fairygui::WeakPtr(button), std::string(), icon});
}

void ZRScript::SetShowItem(fairygui::GButton* button, const std::string& name, const std::string& title,
                           bool background) {
    if (button == nullptr) return;
    // Empty text keeps the title the button already has.
    if (!title.empty()) button->setTitle(title);
    if (fairygui::GObject* bg = button->getChild("BG")) bg->setVisible(background);
    // Title and background are set before this point, so they change even when the button has no
    // icon child or the name gives no valid item.
    if (button->getChild("icon") == nullptr) return;
    const CGameItem item = TipsItemNamed(name);
    if (!item.IsValid()) return;
    const int32_t icon = item.GetIcon();
    // The name is already resolved, so the entry carries the icon id and leaves its text empty.
    if (!TipsShowImage(button, TipsItemImage(icon)))
        m_pendingTextIcons.push_back({fairygui::WeakPtr(button), std::string(), icon});
}

void ZRScript::SetShowTitle(fairygui::GButton* button, int32_t id, int32_t offset) {
    if (button == nullptr) return;
    button->setSpriteFrameIcon(nullptr);
    cocos2d::SpriteFrame* frame = TipsFrameOf(TipsSkinImage(id, offset));
    // The host's default fills in for a missing skin image. A request is queued only when there is
    // no default either, so a button showing the default isn't retried.
    if (frame == nullptr && s_pHost != nullptr) frame = s_pHost->DefaultTitleIcon();
    if (frame == nullptr) {
        m_pendingSlotIcons.push_back({fairygui::WeakPtr(button), id, offset});
        return;
    }
    button->setSpriteFrameIcon(frame);
    auto* loader = dynamic_cast<fairygui::GLoader*>(button->getChild("icon"));
    if (loader != nullptr && loader->getFill() != 1) loader->setFill(1);
}

void ZRScript::SetShowSkill(fairygui::GButton* button, int32_t id, int32_t variant) {
    if (button == nullptr) return;
    button->setSpriteFrameIcon(nullptr);
    if (TipsShowImage(button, TipsUiImage(id, variant))) return;
    ZRRes* res = TipsRes();
    // Only ids that may still load are queued: those below the icon base, and those listed in the
    // icon table.
    if (id < ZRRes::kIconIdBase || (res != nullptr && res->m_icon.FindEntry(id) != nullptr)) {
        m_pendingIcons.push_back({fairygui::WeakPtr(button), id, variant});
        return;
    }
    // An unknown icon id shows the common one once and is never retried.
    if (res != nullptr) TipsShowImage(button, res->GetImageById(kTipsUnknownSkillIcon, 0, static_cast<int32_t>(ZRSceneTimeMs())));
}

bool ZRScript::UpdateIcon(fairygui::GButton* button, int32_t id) {
    if (button == nullptr) return false;
    if (TipsShowImage(button, TipsItemImage(id))) return true;
    // Unlike SetShowItem, this clears the icon only after a failure and queues nothing; on false
    // the caller has to ask again.
    button->setSpriteFrameIcon(nullptr);
    return false;
}

void ZRScript::LoadPendingIcons() {
    // Each loop moves on either by erase, which returns the next entry, or by ++it, never both, so
    // no entry is skipped.
    for (auto it = m_pendingTextIcons.begin(); it != m_pendingTextIcons.end();) {
        // The queue holds weak pointers, so a waiting request doesn't keep its button alive; a
        // destroyed button reads as null and its entry is dropped.
        auto* button = dynamic_cast<fairygui::GButton*>(it->button.ptr());
        if (button == nullptr) {
            it = m_pendingTextIcons.erase(it);
            continue;
        }
        int32_t icon = it->icon;
        // An icon of -1 marks an entry to be looked up by its text, converted from UTF-8 to GBK.
        // The id found isn't stored back, so the lookup repeats on each try until the image loads.
        if (icon == -1) {
            const CGameItem item = TipsItemNamed(Utf8ToGbk(it->text));
            if (!item.IsValid()) {
                it = m_pendingTextIcons.erase(it);
                continue;
            }
            icon = item.GetIcon();
        }
        if (TipsShowImage(button, TipsItemImage(icon))) it = m_pendingTextIcons.erase(it);
        else ++it;
    }
    for (auto it = m_pendingIcons.begin(); it != m_pendingIcons.end();) {
        auto* button = dynamic_cast<fairygui::GButton*>(it->button.ptr());
        if (button == nullptr) it = m_pendingIcons.erase(it);
        else if (TipsShowImage(button, TipsUiImage(it->id, it->extra))) it = m_pendingIcons.erase(it);
        else ++it;
    }
    for (auto it = m_pendingSlotIcons.begin(); it != m_pendingSlotIcons.end();) {
        auto* button = dynamic_cast<fairygui::GButton*>(it->button.ptr());
        if (button == nullptr) it = m_pendingSlotIcons.erase(it);
        else if (TipsShowImage(button, TipsSkinImage(it->id, it->extra))) it = m_pendingSlotIcons.erase(it);
        else ++it;
    }
}
