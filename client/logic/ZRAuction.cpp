#include "logic/ZRAuction.h"

#include <algorithm>

#include "core/UIMessageBoxWnd.h"
#include "core/ZREngine.h"
#include "settings/ValueSystem.h"
#include "settings/ZRSettings.h"
#include "ui/ZRBlock.h"

ZRAuction::ZRAuction() : ZRService(nullptr) {}

ZRAuction::~ZRAuction() = default;

bool ZRAuction::IsAvailable() const {
    ZRSettings* settings = g_pEngine != nullptr ? g_pEngine->getSettings() : nullptr;
    if (settings == nullptr || !settings->m_clientSetup.AuctionButton) {
        UIMessageBoxWnd::createByType("功能未开放！", UIMessageBoxWnd::kTypeOk);
        return false;
    }
    if (!m_bServiceOpen) {
        UIMessageBoxWnd::createByType("服务未开放！", UIMessageBoxWnd::kTypeOk);
        return false;
    }
    return true;
}

void ZRAuction::OpenFromServer(int32_t page) {
    if (!IsAvailable()) return;
    if (page == 1)
        if (ValueSystem* values = ValueSystem::GetInstance()) values->SetInt("TEMP-拍卖行-服务器打开页", 3);
    if (ZRBlock* block = ZRBlock::GetInstance()) block->ShowWindow("拍卖行", page, "");
}

void ZRAuction::SetItemList(const CMSG_MS_AUCTION_ITEMS& message) {
    int32_t kind = -1;
    if (message.m_nListKind == 1) kind = 0;
    else if (message.m_nListKind == 2) kind = 1;
    if (kind < 0) return;
    SetItems(kind, std::max(message.m_nTotal, 0), message.m_vecItems);
}

void ZRAuction::SetItems(int32_t kind, int32_t count, const std::vector<AuctionItem>& items) {
    if (kind < 0 || kind >= kListKinds) return;
    m_lists[kind] = items;
    m_anCounts[kind] = std::max(count, 0);
    if (ZRBlock* block = ZRBlock::GetInstance()) block->TriggerUpdateCxx("拍卖行/商品列表");
}

void ZRAuction::OnAuctionResult(const CMSG_MS_AUCTION_CODE& result) { m_nLastResult = result.m_nResult; }
