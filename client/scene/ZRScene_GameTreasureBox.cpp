// The game scene's treasure-box replies (the contents, the spin result, the end
// of an opening with its prize, the close, written into the box service) and
// the ranking pages.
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
#include <cstring>
#include "core/ZRText.h"
#include "logic/ItemHost.h"
#include "logic/ZRBag.h"
#include "logic/ZRGlobalItems.h"
#include "logic/ZRRank.h"
#include "logic/ZRStall.h"
#include "logic/ZRStorage.h"
#include "messages/MessageIds.h"
#include "messages/MsgAppearance.h"
#include "messages/MsgAuction.h"
#include "messages/MsgItem.h"
#include "messages/MsgSession.h"
#include "messages/MsgTrade.h"
#include "play/ZRProtocol.h"
#include "settings/ZRSettings.h"
#include "world/ZRMap.h"
#include "scene/ZRScene_GameTable.h"

namespace {
// The box service lives inside the protection object; this is null while that object does not
// exist, and the handlers check for it before use.
ZRBox* Box() { return g_pProtection != nullptr ? &g_pProtection->m_box : nullptr; }

constexpr uint32_t kBoxWhite = 0xFFFFFFFFu;  // 0xAARRGGBB
constexpr uint32_t kBoxBlue = 0xFF0000FFu;
constexpr uint32_t kBoxBlack = 0xFF000000u;
constexpr int32_t kCloseSound = 103;
}  // namespace

// A non-zero value means the box was closed. Zero is a refusal: the player is told in chat to keep
// six bag slots free, and the box service is not touched. The sound plays in both cases, provided
// the engine has its resources.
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
    // The flag travels in the last byte of the block. It is written after the copy, so the
    // contents cannot replace it, and bytes that the contents do not fill stay zero.
    cells[ZRBox::kCellsSize - 1] = open.m_byFlag;
    // The block is a local, so the pointer passed here is valid only during this call.
    box->OnOpened(cells.data(), open.m_nItemId);
}

// A failed opening is undone whatever the reason: the first number only selects a chat line (2 for
// a key of the wrong type, 3 for too few free slots), and other numbers or an empty list give no
// line. Returning the items and closing the box follow in each case.
void ZRScene_Game::OnOpenBoxFail(CBaseMessage& message, tagMsgStatus&) {
    CMSG_MS_UNIVERSAL result;
    result.Read(message);
    // The id finds the key's open request further down; a reply without one searches with 0.
    const uint64_t itemId = result.m_vecU64b.empty() ? 0 : result.m_vecU64b.front();
    if (!result.m_vecI32.empty()) {
        if (result.m_vecI32.front() == 2)
            AddChatLine(kBoxWhite, kBoxBlue, false, nullptr, "宝箱与钥匙类型不匹配", std::string());
        else if (result.m_vecI32.front() == 3)
            AddChatLine(kBoxWhite, kBoxBlue, false, nullptr, "至少需要预留六个空位", std::string());
    }
    ZRBox* box = Box();
    if (box == nullptr) return;
    // The box comes back to the bag, then the key of a request still open.
    if (std::string name; box->ReturnBoxItem(name))
        AddShowMsg(-1, 1, name + "被发现", kBoxWhite, kBoxBlack, kNoticeMs, 0, 0, 0, 1, 0);
    if (ZRItem* items = ZRItem::GetInstance()) {
        const tagItemRequest* request = items->FindItemRequest(itemId, 0);
        if (request != nullptr && ZRBox::IsNamedItem(request->m_item)) {
            // The name is taken from the request before EndItemRequest ends it, and the pointer is
            // not used after that.
            AddShowMsg(-1, 1, request->m_item.GetName() + "被发现", kBoxWhite, kBoxBlack, kNoticeMs, 0, 0, 0, 1, 0);
            items->EndItemRequest(itemId, 0, false, false);
        }
    }
    // Closing comes last, after ReturnBoxItem has had its chance to give back the item that the
    // box service still holds.
    box->OnClosed();
}

namespace {

// A fixed-size block: taken whole when the body still holds it, else zeros.
template <size_t N>
void ReadBlock(CBaseMessage& message, std::array<uint8_t, N>& out) {
    const uint8_t* p = message.TakeBytes(static_cast<int32_t>(N));
    if (p != nullptr)
        std::memcpy(out.data(), p, N);
    else
        out.fill(0);
}

}  // namespace

// Categories 0 to 3 are the players' rankings and 4 to 7 the heroes'. Category 5 with page 2
// stores both numbers, keeps the block and refreshes the hero list. A negative page means no rank,
// and only a message box is shown.
void ZRScene_Game::OnLevelRank(CBaseMessage& message, tagMsgStatus&) {
    const uint32_t category = message.ReadUInt32();
    const int32_t page = message.ReadInt32();
    std::array<uint8_t, kLevelRankPageSize> block;
    ReadBlock(message, block);
    if (g_pProtection == nullptr) return;
    ZRRank& rank = g_pProtection->m_rank;
    // The category is stored even when the page is negative, so the type changes although the page
    // number and the list stay as they were.
    rank.m_nRankLevelType = static_cast<int32_t>(category);
    if (page >= 0) {
        if (page != rank.m_nRankLevelPage) rank.m_nRankLevelPage = page;
        if (category <= 3) {
            // Players and heroes share this one block, so each page replaces the last. It is
            // filled before the update call, which is passed no data of its own.
            g_LevelRankPage = block;
            rank.UpdatePlayer();
        } else if (category <= 7) {
            g_LevelRankPage = block;
            rank.UpdateHero();
        }
        return;
    }
    if (category <= 3)
        GetItemHost().ShowOkBox("[提示]: 你在该版没有排名");
    else if (category <= 7)
        GetItemHost().ShowOkBox("[提示]: 你的英雄在该版没有排名");
}

void ZRScene_Game::OnZhanliRank(CBaseMessage& message, tagMsgStatus&) {
    if (g_pProtection == nullptr) return;
    // Nothing is read from the message here, so the ranking service receives the body from its
    // start.
    g_pProtection->m_rank.ApplyPowerRanking(message);
}

void ZRScene_Game::OnApprenticeRank(CBaseMessage& message, tagMsgStatus&) {
    const int32_t page = message.ReadInt32();
    std::array<uint8_t, kTeacherRankPageSize> block;
    ReadBlock(message, block);
    if (g_pProtection == nullptr) return;
    g_TeacherRankPage = block;
    // This is the same page field that the level ranking writes, so a reply of either kind
    // replaces the other's page number. Block and page are both set before the update, which takes
    // no arguments.
    g_pProtection->m_rank.m_nRankLevelPage = page;
    g_pProtection->m_rank.UpdateTeacherRank();
}

// The handlers of this family by id, in registration order.
namespace {
const GameHandlerBinding kTreasureBoxBindings[] = {
    {1703223, &ZRScene_Game::OnCloseBox},  // MSG_MS2C_NORMAL_CLOSEBOX
    {1703222, &ZRScene_Game::OnSeleteBoxFlash},  // MSG_MS2C_NORMAL_SELETEBOXFLASH
    {1703220, &ZRScene_Game::OnOpenBox},  // MSG_MS2C_NORMAL_OPENBOX
    {1703221, &ZRScene_Game::OnOpenBoxFail},  // MSG_MS2C_NORMAL_OPENBOX_FAIL
    {1703231, &ZRScene_Game::OnLevelRank},  // MSG_MS2C_NORMAL_LEVELRANK
    {1703232, &ZRScene_Game::OnZhanliRank},  // MSG_MS2C_NORMAL_ZHANLIRANK
    {1703321, &ZRScene_Game::OnApprenticeRank},  // MSG_MS2C_NORMAL_APPRENTICE_RANK
};
}  // namespace

// The span covers an array that lives as long as the program and takes its length from it, so a
// new row needs no count changed here.
std::span<const GameHandlerBinding> TreasureBoxHandlers() { return kTreasureBoxBindings; }
