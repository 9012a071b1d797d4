#include "logic/ItemHost.h"

#include "logic/ItemHostFake.h"

namespace {
ItemHostFake g_neutralHost;
ItemHost* g_host = nullptr;
}  // namespace

void SetItemHost(ItemHost* host) { g_host = host; }

ItemHost& GetItemHost() { return g_host != nullptr ? *g_host : g_neutralHost; }
