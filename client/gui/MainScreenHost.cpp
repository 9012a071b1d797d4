#include "gui/MainScreenHost.h"

namespace {
MainScreenHost* g_host = nullptr;
}  // namespace

void SetMainScreenHost(MainScreenHost* host) { g_host = host; }

MainScreenHost& GetMainScreenHost() {
    static MainScreenHost neutral;
    return g_host != nullptr ? *g_host : neutral;
}
