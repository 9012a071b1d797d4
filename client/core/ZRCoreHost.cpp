/*
 * Holds the installed host in one atomic pointer, so Install can swap it in a single step and hand
 * back the previous one.
 */
#include "core/ZRCoreHost.h"

#include <atomic>

#include "core/ZRCoreHostAbsent.h"
#include "core/ZRMissingHost.h"

namespace {
std::atomic<ZRCoreHost*> g_host{nullptr};
}  // namespace

ZRCoreHost& ZRCoreHost::Current() { return ZRHostOrAbsent<ZRCoreHostAbsent>(g_host.load(), "ZREngine", "ZRCoreHost"); }

ZRCoreHost* ZRCoreHost::Installed() { return g_host.load(); }

ZRCoreHost* ZRCoreHost::Install(ZRCoreHost* host) { return g_host.exchange(host); }
