#include "logic/ZRAuction.h"

ZRAuction::ZRAuction() : ZRService(nullptr) {}

ZRAuction::~ZRAuction() = default;
