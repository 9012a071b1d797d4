#include "world/ZRMapInfo.h"

ZRMapInfo::ZRMapInfo() : ZRService(nullptr) {}
ZRMapInfo::~ZRMapInfo() = default;
