/*
 * Keeps the one installed main screen host in a plain pointer it never deletes; installing null
 * takes the host away again.
 */
#include "gui/MainScreenHost.h"

#include "core/ZRMissingHost.h"
#include "gui/MainScreenHostAbsent.h"

namespace {
MainScreenHost* g_host = nullptr;
}  // namespace

void SetMainScreenHost(MainScreenHost* host) { g_host = host; }

MainScreenHost* InstalledMainScreenHost() { return g_host; }

MainScreenHost& GetMainScreenHost() {
    return ZRHostOrAbsent<MainScreenHostAbsent>(g_host, "UIMainModule", "MainScreenHost");
}
