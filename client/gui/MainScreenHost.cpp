#include "gui/MainScreenHost.h"

#include "gui/FakeMainScreenHost.h"

namespace {
MainScreenHost* g_host = nullptr;
}  // namespace

void SetMainScreenHost(MainScreenHost* host) { g_host = host; }

MainScreenHost& GetMainScreenHost() {
    static FakeMainScreenHost neutral;
    return g_host != nullptr ? *g_host : neutral;
}
