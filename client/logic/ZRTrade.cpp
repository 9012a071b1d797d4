#include "logic/ZRTrade.h"

ZRTrade::ZRTrade() : ZRService(nullptr), m_upper(10, "[寄售交易]上方格子"), m_lower(10, "[寄售交易]下方格子"), m_sell(10, "[寄售交易]出售物品格子") {}

ZRTrade::~ZRTrade() = default;
