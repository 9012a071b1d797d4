#include "logic/ZRExchangeShop.h"

ZRExchangeShop::ZRExchangeShop() : ZRService(nullptr) {}

ZRExchangeShop::~ZRExchangeShop() = default;
