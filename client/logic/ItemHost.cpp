#include "logic/ItemHost.h"

#include "core/ZRMissingHost.h"
#include "logic/ItemHostAbsent.h"

namespace {
ItemHost* g_host = nullptr;
}  // namespace

void SetItemHost(ItemHost* host) { g_host = host; }

ItemHost* InstalledItemHost() { return g_host; }

ItemHost& GetItemHost() { return ZRHostOrAbsent<ItemHostAbsent>(g_host, "ZRItem", "ItemHost"); }
