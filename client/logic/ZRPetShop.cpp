#include "logic/ZRPetShop.h"

ZRPetShop::ZRPetShop() : ZRService(nullptr) {}

ZRPetShop::~ZRPetShop() = default;
