#include "world/ZRMap.h"

#include "core/ZRDirection.h"

namespace {
ZRMap* g_pMapInstance = nullptr;
ZRMapSize CurrentMapSize() {
    if (!g_pMapInstance) return ZRMapSize{};
    return ZRMapSize{g_pMapInstance->GetWidth(), g_pMapInstance->GetHeight()};
}
}  // namespace

ZRMap::ZRMap(ZRService* parent) : ZRService(parent) {
    g_pMapInstance = this;
    SetMapSizeProvider(CurrentMapSize);
}

ZRMap::~ZRMap() {
    if (g_pMapInstance == this) {
        g_pMapInstance = nullptr;
        SetMapSizeProvider(nullptr);
    }
}
