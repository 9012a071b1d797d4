#include "logic/ZRStall.h"

bool g_bStallEnabled = false;

ZRStall::ZRStall() : ZRService(nullptr), m_ownSlots(10, "自己摆摊格子"), m_otherSlots(10, "其他玩家摆摊格子") {}

ZRStall::~ZRStall() = default;

void ZRStall::UpdateStallItemResult(int32_t code, const std::string& name) {
    m_nLastUpdateCode = code;
    m_strLastResultName = name;
}

void ZRStall::BuyStallItemResult(int32_t code, const std::string& name) {
    m_nLastBuyCode = code;
    m_strLastResultName = name;
}

void ZRStall::OpenStallResult(int32_t code, uint64_t owner, const std::string& itemName) {
    m_nLastOpenCode = code;
    m_nOpenedOwner = owner;
    m_strLastResultName = itemName;
}

void ZRStall::ShowUserStall(uint64_t owner, const std::string& stallName, const std::vector<CGameItem>& items) {
    m_nOtherOwner = owner;
    m_strOtherStallName = stallName;
    m_otherItems = items;
}
