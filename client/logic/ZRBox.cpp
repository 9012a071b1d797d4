/*
 * Runs the treasure box as a state machine, from a chosen box item to a prize. A matching key
 * moves it from kChosen to kOpening and sends the open request; it becomes kOpened through the
 * frame clock in UpdateOpening, or through OnOpened when no opening is running. The player may
 * then take the centre cell or start a spin, which UpdateSpin steps until it rests on the index
 * stored by OnSpinResult. m_nState gates most steps, and the installed BoxHost supplies the clock,
 * sounds and windows.
 */
#include "logic/ZRBox.h"

#include <algorithm>
#include <cstring>

#include <fmt/format.h>

#include "core/ZRColor.h"
#include "core/ZRText.h"
#include "engine/CCLog.h"
#include "logic/ItemRequests.h"
#include "logic/ZRItem.h"
#include "logic/ZRSuits.h"
#include "messages/MsgEquip.h"
#include "res/ZRRes.h"

namespace {
// Borrowed: nothing here deletes it, and each method that uses it tests it for null first.
BoxHost* g_pBoxHost = nullptr;

constexpr int32_t kBoxTypeAttr = 3584;  // EIAT_BOXTYPE
constexpr int32_t kKeyItemType = 6;     // EIT_TREASUREKEY
constexpr int64_t kNoBoxType = -9999999;
constexpr int32_t kPrizeTipTag = 32;  // the text panel's owner tag for a prize cell
constexpr uint32_t kWhite = 0xFFFFFFFFu;  // RGBA
constexpr uint32_t kBlue = 0x0000FFFFu;
}  // namespace

void SetBoxHost(BoxHost* host) { g_pBoxHost = host; }
BoxHost* GetBoxHost() { return g_pBoxHost; }

ZRBox::ZRBox() : ZRService(nullptr) {}

ZRBox::~ZRBox() = default;

void ZRBox::ClearBoxItem() {
    m_boxItem.m_nTemplateIndex = -1;
    m_boxItem.m_data.Reset();
    m_boxItem.m_bySlot = 255;
}

void ZRBox::ChooseBox(const CGameItem& item) {
    m_boxItem = item;
    m_nState = kChosen;
}

void ZRBox::OnOpenBoxToKey() {
    BoxHost* const installed = GetBoxHost();
    if (m_nState != kChosen || installed == nullptr) return;
    BoxHost& host = *installed;
    int32_t container = -1, cell = -1;
    const CGameItem* carried = host.GetCarriedItem(container, cell);
    if (carried == nullptr || carried->GetTemplate() == nullptr || container != 0 || cell == -1) return;
    if (carried->GetItemType() != kKeyItemType) return;
    // Copied because the key is still needed after further host calls, while the pointer belongs
    // to the host.
    const CGameItem key = *carried;
    // On a mismatch the state stays kChosen, so another key can be tried on the same box.
    if (m_boxItem.GetAttrValue(kBoxTypeAttr, kNoBoxType) != key.GetAttrValue(kBoxTypeAttr, kNoBoxType)) {
        host.AddChatMessage(fmt::format("{}不能开启{}", key.GetName(), m_boxItem.GetName()), kWhite, kBlue);
        host.RestoreMovingItem();
        return;
    }
    host.PlayEffect("openbox.wav");
    // Leaving kChosen makes the guard at the top reject a second key while this request is
    // pending. The time taken next is what UpdateOpening measures from.
    m_nState = kOpening;
    m_nOpenTime = host.Now();
    CMSG_CLIENT_OPENBOX body;
    // Template names are kept in UTF-8; the server reads GB18030.
    body.m_request.m_box.Set(m_boxItem.m_data.m_nGuid, Utf8ToGbk(m_boxItem.GetTemplateName()));
    body.m_request.m_key.Set(key.m_data.m_nGuid, Utf8ToGbk(key.GetTemplateName()));
    if (ZRItem* items = ZRItem::GetInstance()) {
        tagItemRequest request;
        request.m_byKind = 0;
        request.m_nSource = container;
        request.m_nSourceSlot = -1;
        request.m_nTarget = -1;
        request.m_item = key;
        request.m_nAskedSlot = -1;
        items->BeginItemRequest(request, 0);
    }
    SendGameMessage(1602131, nullptr, &body);
    ZRItem::PlayItemSound(key);
    host.ClearMovingItem();
}

void ZRBox::OnStartRandom() {
    BoxHost* const installed = GetBoxHost();
    if (m_nState != kOpened || installed == nullptr) return;
    BoxHost& host = *installed;
    m_nStepTime = host.Now();
    m_nStepInterval = kFirstStepMs;
    host.PlayEffect("selectboxflash.wav");
    SendGameMessage(1602132, nullptr, nullptr);
    m_nState = kSpinning;
}

// Both ways to a prize send the same message without an index: the centre cell before any spin, or
// the highlighted cell once the spin has stopped.
void ZRBox::SendGetBoxItem(int32_t index) {
    if ((m_nState == kOpened && index == kCentreCell) || (m_nState == kStopped && index == m_nCurIndex))
        SendGameMessage(1602133, nullptr, nullptr);
}

// Past kChosen the server has already been asked to open the box, so it is told and the item is
// left alone. Before that the box is held only here and goes straight back to the bag.
void ZRBox::Cancel() {
    if (m_nState > kChosen) {
        SendGameMessage(1602133, nullptr, nullptr);
    } else {
        if (!m_boxItem.IsEmpty()) ZRItem::AddItemToBag(m_boxItem);
        ClearBoxItem();
    }
    m_nState = kIdle;
    m_nCurIndex = -1;
    m_nResultIndex = -1;
}

ZRBox::Cell ZRBox::GetCell(int32_t index) const {
    Cell cell;
    if (index < 0 || index >= kCellCount) return cell;
    const uint8_t* base = m_cells.data() + size_t(index) * kCellSize;
    const char* name = reinterpret_cast<const char*>(base + 4);
    cell.name.assign(name, strnlen(name, 37));
    // Built byte by byte, low byte first, because these fields are not aligned: the icon of cell 1
    // starts at 53 + 41 = 94.
    auto i32 = [](const uint8_t* p) {
        return int32_t(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24);
    };
    cell.icon = i32(base + 41);
    cell.count = i32(base + 45);
    return cell;
}

std::string ZRBox::ShowItemInfo(const std::string& text, uint8_t colourIndex, int32_t index) {
    if (index > kCentreCell || index < 0) return std::string();
    const Cell cell = GetCell(index);
    // The prize name is the server's text: escaped before it joins the markup.
    std::string line = fmt::format("{}\\数量{}", EscapeXmlText(GbkToUtf8(cell.name).c_str()), cell.count);
    if (index == m_nCurIndex && (m_nState == kOpened || m_nState == kStopped)) line += text;
    line = fmt::format("<font color='{}'>{}</font>", ZRColor::PaletteToHex(colourIndex), line);
    if (ZRItem* items = ZRItem::GetInstance()) {
        items->HideItemTips();
        items->LayoutTipPanels(line, nullptr, nullptr, kPrizeTipTag, -1.0f, -1.0f);
    }
    return line;
}

// Takes at most one step per call, and only when more than the interval has passed. The interval
// grows from 10 by 20 a step and is capped at 300 on the 15th step.
void ZRBox::UpdateSpin(uint32_t now) {
    if (m_nState != kSpinning) return;
    if (!(int64_t(m_nStepInterval) < int64_t(now - m_nStepTime))) return;
    m_nStepTime = now;
    m_nStepInterval = std::min(m_nStepInterval + kStepGrowthMs, kLastStepMs);
    m_nCurIndex = (m_nCurIndex + 1) % 8;
    if (BoxHost* host = GetBoxHost()) host->PlayEffect("flashbox.wav");
    // The spin stops only at full slowness. From the centre, step n lands on n % 8, so result 3
    // stops at step 19, the first match from step 15 on. With no result yet, -1 % 8 stays -1 and
    // matches no cell, so the highlight keeps turning.
    if (m_nStepInterval == kLastStepMs && m_nCurIndex == m_nResultIndex % 8) m_nState = kStopped;
}

void ZRBox::UpdateOpening(uint32_t now, int32_t durationMs) {
    if (m_nState != kOpening) return;
    // The unsigned difference survives a clock wrap: from 0xFFFFFFF0 to 0x10 is 32 ms. A zero or
    // negative duration opens the box on the first call.
    if (int64_t(now - m_nOpenTime) < durationMs) return;
    m_nState = kOpened;
    if (BoxHost* host = GetBoxHost()) host->SetRareBoxVisible(true);
}

// Requires kCellsSize readable bytes at cells. It ends the item request begun for the key and puts
// the highlight on the centre cell.
void ZRBox::OnOpened(const uint8_t* cells, uint64_t keyItemId) {
    std::copy_n(cells, kCellsSize, m_cells.begin());
    if (ZRItem* items = ZRItem::GetInstance()) items->EndItemRequest(keyItemId, 0, false, false);
    m_nCurIndex = kCentreCell;
    BoxHost* const host = GetBoxHost();
    if (host != nullptr) host->ShowWindow("宝箱", true);
    // While the opening effect still runs, the state is left for UpdateOpening to advance, so an
    // early reply does not cut the effect short.
    if (m_nState != kOpening) {
        m_nState = kOpened;
        if (host != nullptr) host->SetRareBoxVisible(true);
    }
}

bool ZRBox::IsNamedItem(const CGameItem& item) { return item.GetTemplate() != nullptr && !item.GetName().empty(); }

bool ZRBox::ReturnBoxItem(std::string& name) {
    if (!IsNamedItem(m_boxItem)) return false;
    // The use took one box off the stack when it was chosen; the copy kept
    // here carries the stack and the cell it came from.
    name = m_boxItem.GetName();
    ZRItem::AddItemToBag(m_boxItem);
    ClearBoxItem();
    return true;
}

void ZRBox::OnClosed() {
    m_nState = kIdle;
    m_nCurIndex = -1;
    m_nResultIndex = -1;
    if (BoxHost* host = GetBoxHost()) host->ShowWindow("宝箱", false);
}
