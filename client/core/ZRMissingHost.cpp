/*
 * Keeps one process-wide, mutex-guarded list of the service and host pairs already reported, so
 * each pair is logged once.
 */
#include "core/ZRMissingHost.h"

#include <algorithm>
#include <mutex>

#include "core/ZRLog.h"

namespace {
std::mutex g_noteMutex;
std::vector<std::string> g_noted;
}  // namespace

void ZRNoteMissingHost(const char* service, const char* host) {
    std::string key = std::string(service) + "/" + host;
    {
        std::lock_guard<std::mutex> lock(g_noteMutex);
        if (std::find(g_noted.begin(), g_noted.end(), key) != g_noted.end()) return;
        g_noted.push_back(std::move(key));
    }
    // Logged outside the lock, so other threads noting a host do not wait for log output.
    ZRLOG("HOST", "%s has no %s: asked before start-up installed it, it does nothing", service, host);
}

std::vector<std::string> ZRMissingHostsNoted() {
    std::lock_guard<std::mutex> lock(g_noteMutex);
    return g_noted;
}
