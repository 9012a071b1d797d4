#pragma once
// The cloud connection's notice host for tests: no scene, no box.
#include "net/ZRCloudTcp.h"

class CloudNoticeHostFake : public ICloudNoticeHost {
public:
    bool HasCurrentScene() override { return false; }
    bool IsGameSceneCurrent() override { return false; }
    void ShowCurrentMessageBox(const ZRCloudTcp&, const std::string& text) override { (void)text; }
    void ClearPressedKeys() override {}
};
