#include "core/ZRCoreHost.h"

#include <atomic>

#include "core/ZRCoreHostFake.h"

namespace {
std::atomic<ZRCoreHost*> g_host{nullptr};
}  // namespace

ZRCoreHost& ZRCoreHost::Current() {
    static ZRCoreHostFake s_none;
    ZRCoreHost* host = g_host.load();
    return host ? *host : s_none;
}

ZRCoreHost* ZRCoreHost::Installed() { return g_host.load(); }

ZRCoreHost* ZRCoreHost::Install(ZRCoreHost* host) { return g_host.exchange(host); }
