/*
 * Keeps the pointer to the installed host and carries a table load from the loader thread over to
 * the main thread. The loader state guards the hand-over: SettleLoader and LoadLeftTablesOut first
 * read it with acquire order and touch the error text only once it is 2. SettleLoader has the host
 * install the tables, and two main-thread flags then keep one load's error from being shown twice.
 */
#include "scene/ZRGameEntryHost.h"

#include <chrono>
#include <thread>

#include "core/ZREngine.h"
#include "net/ZRCloudTcp.h"
#include "scene/ZRSceneIO.h"

namespace {
std::atomic<ZRGameEntryHost*> g_host{nullptr};
// Main thread only. The last loader's error waits to be shown, or has been.
bool g_errorUnshown = false;
bool g_errorShown = false;
}  // namespace

ZRGameEntryHost* ZRGameEntryHost::Installed() { return g_host.load(); }

void ZRGameEntryHost::DownloadWholeConfigSet() {
    if (g_pEngine != nullptr) g_pEngine->loadCloudGame();
    if (ZRGameEntryHost* host = Installed()) host->SetPendingFile("*");
}

ZRGameEntryHost* ZRGameEntryHost::Install(ZRGameEntryHost* host) { return g_host.exchange(host); }

bool ZRGameEntryHost::LoaderRunning() {
    ZRGameEntryHost* host = Installed();
    return host != nullptr && host->LoaderState().load(std::memory_order_acquire) == kLoaderRunning;
}

void ZRGameEntryHost::AbortAndWait(ZRGameEntryHost& host, int pollMs) {
    while (host.LoaderState().load(std::memory_order_acquire) == kLoaderRunning) {
        // Raised again on every turn, so a flag cleared meanwhile does not leave the wait hanging
        // on it. It is still set on return.
        host.LoaderAbort().store(true);
        std::this_thread::sleep_for(std::chrono::milliseconds(pollMs));
    }
}

bool ZRGameEntryHost::LoadLeftTablesOut(ZRGameEntryHost& host) {
    return host.LoaderState().load(std::memory_order_acquire) == kLoaderDone && !host.LoaderError().empty();
}

void ZRGameEntryHost::RedoIncompleteLoad() {
    ZRGameEntryHost* host = Installed();
    ZRCloudTcp* gateway = ZRSceneIO::Get().gateway;
    if (host == nullptr || gateway == nullptr || !LoadLeftTablesOut(*host)) return;
    // Only the scenes' mark: a link connecting for a new download keeps its state.
    if (gateway->GetState() == ZRCloudTcp::kStateFinished) gateway->SetState(ZRCloudTcp::kStateDisconnected);
}

bool ZRGameEntryHost::SettleLoader() {
    ZRGameEntryHost* host = Installed();
    if (host == nullptr) return false;
    const int32_t state = host->LoaderState().load(std::memory_order_acquire);
    if (state == kLoaderRunning) return true;
    // The state can stay 2 over many frames. The install result limits the flag change to the
    // frame that put tables in place, so an error already taken is not raised again.
    if (state == kLoaderDone && host->InstallLoadedTables())
        g_errorUnshown = !g_errorShown && !host->LoaderError().empty();
    return false;
}

bool ZRGameEntryHost::TakeUnshownLoaderError() {
    const bool unshown = g_errorUnshown;
    if (unshown) LoaderErrorShown();
    return unshown;
}

void ZRGameEntryHost::LoaderErrorShown() {
    g_errorUnshown = false;
    g_errorShown = true;
}

void ZRGameEntryHost::WholeSetRead(ZRGameEntryHost& host, const std::string& error) {
    host.LoaderError() = error;
    host.LoaderState().store(kLoaderDone, std::memory_order_release);
    // Clearing the shown mark makes this error count as new, even when the previous load's error
    // was already shown.
    g_errorShown = false;
    g_errorUnshown = !error.empty();
}

void ZRGameEntryHost::ForgetLoaderError() {
    g_errorUnshown = false;
    g_errorShown = false;
}
