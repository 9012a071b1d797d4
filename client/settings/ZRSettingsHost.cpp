#include "settings/ZRSettingsHost.h"

#include <atomic>

#include "settings/ZRSettingsHostFake.h"

namespace {
std::atomic<ZRSettingsHost*> g_host{nullptr};
}  // namespace

ZRSettingsHost& ZRSettingsHost::Current() {
    static ZRSettingsHostFake s_defaults;
    ZRSettingsHost* host = g_host.load();
    return host ? *host : s_defaults;
}

ZRSettingsHost* ZRSettingsHost::Installed() { return g_host.load(); }

ZRSettingsHost* ZRSettingsHost::Install(ZRSettingsHost* host) { return g_host.exchange(host); }
