#pragma once
// The ZRSettingsHost of tests and tools, without resource connections or
// toolkit: the outside name and verification services are asked directly and
// files go to the writable folder. The base every test host derives from.
#include "engine/CCFileUtils.h"
#include "settings/ZRSettingsHostAbsent.h"

class ZRSettingsHostFake : public ZRSettingsHostAbsent {
public:
    bool ResolveHostByHttpDns(const ApiUrl& parts, std::map<std::string, std::vector<std::string>>& table) override {
        return parts.ResolveByHttpDns(table);
    }
    bool VerifyServer(const ApiUrl& parts) override { return parts.CheckVerification(); }
    bool WriteFileString(const std::string& relativePath, const std::string& text) override {
        auto* fu = cocos2d::FileUtils::getInstance();
        return fu->writeStringToFile(text, fu->getWritablePath() + relativePath);
    }
};
