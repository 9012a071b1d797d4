#include "core/ZRCoreHost.h"

#include <atomic>

namespace {
std::atomic<ZRCoreHost*> g_host{nullptr};
}  // namespace

void ZRCoreHost::BindCoreServices(ZREngine& engine, ZRCoreServices& block) {
    (void)engine;
    (void)block;
}

bool ZRCoreHost::ParseFilesIndex(const uint8_t* bytes, size_t count, const uint32_t* key) {
    (void)bytes;
    (void)count;
    (void)key;
    return false;
}

void ZRCoreHost::TrimActorPools(bool full) { (void)full; }

ZREngine::ResourceStatistics ZRCoreHost::ResourceStatistics() { return {}; }

bool ZRCoreHost::PlayerCell(int32_t& x, int32_t& y) {
    (void)x;
    (void)y;
    return false;
}

void ZRCoreHost::UpdateMapEvent(ZREventRecord* record, uint32_t now) {
    (void)record;
    (void)now;
}

bool ZRCoreHost::OpenInsideUrl(const std::string& address) {
    (void)address;
    return false;
}

ZRCoreHost& ZRCoreHost::Current() {
    static ZRCoreHost s_none;
    ZRCoreHost* host = g_host.load();
    return host ? *host : s_none;
}

ZRCoreHost* ZRCoreHost::Installed() { return g_host.load(); }

ZRCoreHost* ZRCoreHost::Install(ZRCoreHost* host) { return g_host.exchange(host); }
