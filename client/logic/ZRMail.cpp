#include "logic/ZRMail.h"

ZRMail::ZRMail() : ZRService(nullptr), m_readSlots(6, "读邮件格子"), m_writeSlots(6, "写邮件格子") {}

ZRMail::~ZRMail() = default;
