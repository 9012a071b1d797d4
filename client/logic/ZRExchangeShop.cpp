#include "logic/ZRExchangeShop.h"

#include "messages/Records.h"

ZRExchangeShop::ZRExchangeShop() : ZRService(nullptr) {}

ZRExchangeShop::~ZRExchangeShop() = default;
