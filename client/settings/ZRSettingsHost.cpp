/*
 * Keeps the settings host in one atomic pointer, read and swapped whole; the host is not owned
 * here, so replacing it deletes nothing.
 */
#include "settings/ZRSettingsHost.h"

#include <atomic>

#include "core/ZRMissingHost.h"
#include "settings/ZRSettingsHostAbsent.h"

namespace {
std::atomic<ZRSettingsHost*> g_host{nullptr};
}  // namespace

ZRSettingsHost& ZRSettingsHost::Current() {
    return ZRHostOrAbsent<ZRSettingsHostAbsent>(g_host.load(), "ZRSettings", "ZRSettingsHost");
}

ZRSettingsHost* ZRSettingsHost::Installed() { return g_host.load(); }

ZRSettingsHost* ZRSettingsHost::Install(ZRSettingsHost* host) { return g_host.exchange(host); }
