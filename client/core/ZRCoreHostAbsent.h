#pragma once
// What the core hears while no ZRCoreHost is installed (the accessor logs that once): every
// question answered "not there", nothing shown, sent or played.
#include "core/ZRCoreHost.h"

class ZRCoreHostAbsent : public ZRCoreHost {
public:
    void BindCoreServices(ZREngine& engine, ZRCoreServices& block) override { (void)engine, (void)block; }
    bool ParseFilesIndex(const uint8_t* bytes, size_t count, const uint32_t* key) override {
        (void)bytes, (void)count, (void)key;
        return false;
    }
    void InitScriptSys() override {}
    void TrimActorPools(bool full) override { (void)full; }
    ZREngine::ResourceStatistics ResourceStatistics() override { return {}; }
    void ClearRetainedImages() override {}
    void ReleaseAllLuaWindows() override {}
    int ResolutionIndex() override { return -1; }
    std::string ImagePackageName() override { return {}; }
    ZRMapSize MapSize() override { return {}; }
    bool PlayerCell(int32_t& x, int32_t& y) override { (void)x, (void)y; return false; }
    void UpdateMapEvent(ZREventRecord* record, uint32_t now) override { (void)record, (void)now; }
    bool OpenInsideUrl(const std::string& address) override { (void)address; return false; }
};
