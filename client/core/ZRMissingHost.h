#pragma once
// Where a service finds its host. The program's composition installs every
// host once at engine start; tests install their fakes through the same call.
// A service asked before its host is installed hears the host's absent
// stand-in (every question "not there", nothing shown) and the first such
// question leaves one log line naming the service and the host, so a
// forgotten install shows in the log and in the start-up test.
#include <atomic>
#include <string>
#include <vector>

// Logs "<service> has no <host>" once per service and host.
void ZRNoteMissingHost(const char* service, const char* host);
// The "<service>/<host>" pairs noted so far, in order.
std::vector<std::string> ZRMissingHostsNoted();

template <class Absent, class Host>
Host& ZRHostOrAbsent(Host* installed, const char* service, const char* host) {
    if (installed != nullptr) return *installed;
    static Absent absent;
    // Per-actor steps ask their host many times a frame: after the first note
    // of a service, a question costs one load, not a lookup under the lock.
    static std::atomic<const char*> noted{nullptr};
    if (noted.load(std::memory_order_relaxed) != service) {
        ZRNoteMissingHost(service, host);
        noted.store(service, std::memory_order_relaxed);
    }
    return absent;
}
