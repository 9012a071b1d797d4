// The guild chat lines the guild window lists, its list renderer, and the
// workshop offers' icons and tooltips.
#include "core/ZRText.h"

#include "core/ZRLiveSerial.h"
#include "fairygui/GList.h"
#include "logic/ItemHost.h"
#include "logic/ItemTipData.h"
#include "logic/ZRGuild.h"
#include "logic/ZRItem.h"
#include "messages/CGameItem.h"
#include "settings/ValueSystem.h"
#include "ui/ZRBlock.h"
#include "world/ZRAvatar.h"

namespace {
// The tooltip source kind of a workshop offer.
constexpr int32_t kGuildOfferTipKind = 34;
}  // namespace

// The size is tested before the append, so the list stays within kMaxChatLines: with 500 lines
// stored, the first is erased and the new one becomes index 499. The count is published before the
// block update, so whatever the update runs reads the new length.
void ZRGuild::AddGuildChat(const std::string& line) {
    if (line.empty()) return;
    if (m_vecChatLines.size() >= kMaxChatLines) m_vecChatLines.erase(m_vecChatLines.begin());
    m_vecChatLines.push_back(line);
    if (ValueSystem* values = ValueSystem::GetInstance())
        values->SetInt("TEMP-行会聊天长度", static_cast<int32_t>(m_vecChatLines.size()));
    if (ZRBlock* blocks = ZRBlock::GetInstance()) blocks->TriggerUpdateCxx("行会/聊天");
}

void ZRGuild::SetListitemRenderer(fairygui::GList* list, const std::string& function) {
    if (list == nullptr) return;
    // The list keeps this callback, so it holds a serial of the service and looks it up on each
    // call instead of keeping a bare pointer; when the lookup gives null the item is left alone.
    // The function name is captured by value because the argument is a reference.
    list->itemFiller = [alive = ZRLiveSerial<ZRGuild>::Of(this), function](int index, fairygui::GObject* item) {
        if (ZRGuild* self = ZRLiveSerial<ZRGuild>::Find(alive)) self->RenderChatItem(function, index, item);
    };
}

void ZRGuild::RenderChatItem(const std::string& function, int32_t index, fairygui::GObject* item) {
    // The scripts set the item count: an index past the last line renders nothing.
    if (index < 0 || static_cast<size_t>(index) >= m_vecChatLines.size()) return;
    // A copy, because the Lua function could add a chat line, and that erases from or reallocates
    // the vector while the text is in use.
    const std::string line = m_vecChatLines[static_cast<size_t>(index)];
    (void)GetGuildHost().CallLuaFunctionWithObject(function, item, line);
}

void ZRGuild::SetMakeItemIcon(fairygui::GObject* object, int32_t index, bool clear) {
    if (object == nullptr) return;
    // A clear, an index outside the offers or an image that could not be set all fall through to
    // the null icon, so a reused object does not keep an earlier offer's picture.
    if (!clear && index >= 0 && static_cast<size_t>(index) < m_vecMakeItems.size() &&
        GetItemHost().SetIconFromImage(object, m_vecMakeItems[static_cast<size_t>(index)].m_item.GetIcon()))
        return;
    object->setSpriteFrameIcon(nullptr);
}

void ZRGuild::MakeItemShow(int32_t index) {
    if (index < 0 || static_cast<size_t>(index) >= m_vecMakeItems.size()) return;
    const ExchangeShopItem& offer = m_vecMakeItems[static_cast<size_t>(index)];
    ZRItem* items = ZRItem::GetInstance();
    if (offer.m_item.GetTemplate() == nullptr || items == nullptr) return;
    // The item service's tip, with the settings every other item tip reads.
    ItemTipData tip;
    items->BuildItemTips(&offer.m_item, tip, false, false);
    // Set after BuildItemTips, which is handed the same tip and could overwrite the name. An offer
    // without a name of its own keeps what the build gave.
    if (!offer.m_strName.empty()) tip.m_strName = GbkToUtf8(offer.m_strName);
    items->ShowItemTips(tip, kGuildOfferTipKind, nullptr, nullptr);
}

void ZRGuild::MakeItemHide() {
    if (ZRItem* items = ZRItem::GetInstance()) items->HideItemTips();
}

bool ZRGuild::DrawUIMonOrNpc(fairygui::GObject* object, int32_t x, int32_t y, int32_t key, int32_t lookId, float scale,
                             const std::string& action, int32_t delay) {
    auto preview = std::make_unique<MonsterPreview>();
    if (!DrawMonOrNpcPreview(*preview, object, x, y, static_cast<uint32_t>(key), static_cast<uint32_t>(lookId), scale,
                             action, delay))
        return false;
    // Only a preview that was drawn is kept; on failure the unique_ptr frees it on return. Holding
    // pointers keeps each preview at its address while the vector grows.
    m_vecNpcMarks.push_back(std::move(preview));
    return true;
}

void ZRGuild::UpdateMonsterOrNpcUI(uint32_t tick) {
    for (const std::unique_ptr<MonsterPreview>& preview : m_vecNpcMarks) preview->Update(tick);
}

void ZRGuild::ClearMonsterOrNpcUI() { m_vecNpcMarks.clear(); }
