#include "logic/ItemHost.h"

#include "core/ZRDirection.h"

namespace {
ItemHost g_neutralHost;
ItemHost* g_host = nullptr;
}  // namespace

uint32_t ItemHost::GetFrameTime() { return GetElapsedMs(); }

void SetItemHost(ItemHost* host) { g_host = host; }

ItemHost& GetItemHost() { return g_host != nullptr ? *g_host : g_neutralHost; }
