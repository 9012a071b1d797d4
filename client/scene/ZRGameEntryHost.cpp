#include "scene/ZRGameEntryHost.h"

#include <chrono>
#include <thread>

namespace {
std::atomic<ZRGameEntryHost*> g_host{nullptr};
}  // namespace

ZRGameEntryHost* ZRGameEntryHost::Installed() { return g_host.load(); }

ZRGameEntryHost* ZRGameEntryHost::Install(ZRGameEntryHost* host) { return g_host.exchange(host); }

bool ZRGameEntryHost::LoaderRunning() {
    ZRGameEntryHost* host = Installed();
    return host != nullptr && host->LoaderState().load(std::memory_order_acquire) == kLoaderRunning;
}

void ZRGameEntryHost::AbortAndWait(ZRGameEntryHost& host, int pollMs) {
    while (host.LoaderState().load(std::memory_order_acquire) == kLoaderRunning) {
        host.LoaderAbort().store(true);
        std::this_thread::sleep_for(std::chrono::milliseconds(pollMs));
    }
}
