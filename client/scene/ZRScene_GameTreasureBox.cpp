// The game scene's treasure-box replies: the contents, the spin result, the
// end of an opening (with its prize) and the close, written into the box service.
#include <algorithm>
#include <array>

#include "core/ZREngine.h"
#include "logic/ZRBox.h"
#include "logic/ZRItem.h"
#include "messages/MsgEquip.h"
#include "messages/MsgUI.h"
#include "play/ZRProtection.h"
#include "res/ZRRes.h"
#include "scene/ZRScene_Game.h"

namespace {
ZRBox* Box() { return g_pProtection != nullptr ? &g_pProtection->m_box : nullptr; }

constexpr uint32_t kBoxWhite = 0xFFFFFFFFu;  // 0xAARRGGBB
constexpr uint32_t kBoxBlue = 0xFF0000FFu;
constexpr uint32_t kBoxBlack = 0xFF000000u;
constexpr int32_t kCloseSound = 103;

bool HasNamedTemplate(const CGameItem& item) {
    const tagItemTemplate* t = item.GetTemplate();
    return t != nullptr && !item.GetName().empty();
}
}  // namespace

void ZRScene_Game::OnCloseBox(CBaseMessage& message, tagMsgStatus&) {
    CMSG_MS_CLOSEBOX close;
    close.Read(message);
    if (close.m_byValue != 0) {
        if (ZRBox* box = Box()) box->OnClosed();
    } else {
        AddChatLine(kBoxWhite, kBoxBlue, false, nullptr, "至少需要预留六个空位", std::string());
    }
    if (g_pEngine != nullptr && g_pEngine->getRes() != nullptr) g_pEngine->getRes()->m_sound.PlaySoundById(kCloseSound);
}

void ZRScene_Game::OnSeleteBoxFlash(CBaseMessage& message, tagMsgStatus&) {
    CMSG_MS_SELETEBOXFLASH flash;
    flash.Read(message);
    if (ZRBox* box = Box()) box->OnSpinResult(flash.m_nIndex);
}

void ZRScene_Game::OnOpenBox(CBaseMessage& message, tagMsgStatus&) {
    CMSG_MS_OPENBOX open;
    open.Read(message);
    ZRBox* box = Box();
    if (box == nullptr) return;
    std::array<uint8_t, ZRBox::kCellsSize> cells{};
    std::copy(open.m_abyContents.begin(), open.m_abyContents.end(), cells.begin());
    cells[ZRBox::kCellsSize - 1] = open.m_byFlag;
    box->OnOpened(cells.data(), open.m_nItemId);
}

void ZRScene_Game::OnOpenBoxFail(CBaseMessage& message, tagMsgStatus&) {
    CMSG_MS_UNIVERSAL result;
    result.Read(message);
    const uint64_t itemId = result.m_vecU64b.empty() ? 0 : result.m_vecU64b.front();
    if (!result.m_vecI32.empty()) {
        if (result.m_vecI32.front() == 2)
            AddChatLine(kBoxWhite, kBoxBlue, false, nullptr, "宝箱与钥匙类型不匹配", std::string());
        else if (result.m_vecI32.front() == 3)
            AddChatLine(kBoxWhite, kBoxBlue, false, nullptr, "至少需要预留六个空位", std::string());
    }
    ZRBox* box = Box();
    if (box == nullptr) return;
    if (ZRItem* items = ZRItem::GetInstance()) {
        const tagItemRequest* request = items->FindItemRequest(itemId, 0);
        if (request != nullptr && HasNamedTemplate(request->m_item)) {
            AddShowMsg(-1, 1, request->m_item.GetName() + "被发现", kBoxWhite, kBoxBlack, kNoticeMs, 0, 0, 0, 1, 0);
            items->EndItemRequest(itemId, 0, false, false);
        }
    }
    box->OnOpenFailed();
}
