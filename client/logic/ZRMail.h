#pragma once
// Mail.
#include <cstdint>

#include "core/ZRService.h"
#include "logic/ZRItemRecordArr.h"

class ZRMail : public ZRService {
public:
    ZRMail();
    ~ZRMail() override;

    bool m_bFirstOpen = true;
    bool m_bNeedList = true;
    bool m_bNotify = true;
    ZRItemRecordArr m_readSlots;   // "读邮件格子", 6 slots
    ZRItemRecordArr m_writeSlots;  // "写邮件格子", 6 slots
    CGameItem m_items[6];
};
