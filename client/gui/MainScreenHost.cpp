#include "gui/MainScreenHost.h"

#include "gui/MainScreenHostFake.h"

namespace {
MainScreenHost* g_host = nullptr;
}  // namespace

void SetMainScreenHost(MainScreenHost* host) { g_host = host; }

MainScreenHost& GetMainScreenHost() {
    static MainScreenHostFake neutral;
    return g_host != nullptr ? *g_host : neutral;
}
