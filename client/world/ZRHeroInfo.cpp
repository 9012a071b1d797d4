#include "world/ZRHeroInfo.h"

#include <memory>

ZRHeroInfo* g_pHeroInfo = nullptr;

namespace {
// Owns the record so that it is released when the process ends.
std::unique_ptr<ZRHeroInfo> s_heroInfo;
}  // namespace

ZRHeroInfo* InitHeroInfo() {
    if (!s_heroInfo) s_heroInfo = std::make_unique<ZRHeroInfo>();
    g_pHeroInfo = s_heroInfo.get();
    return g_pHeroInfo;
}
