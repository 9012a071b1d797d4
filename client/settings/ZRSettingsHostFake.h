#pragma once
// The settings host without resource connections or toolkit: the outside
// name and verification services are asked directly. The base of the test
// hosts, and what the settings hear before the program installs its host.
#include "engine/CCFileUtils.h"
#include "settings/ZRSettingsHost.h"

class ZRSettingsHostFake : public ZRSettingsHost {
public:
    void SetResourceFolders(const std::string& rootUtf8) override { (void)rootUtf8; }
    void ConfigureToolkit(const std::string& fontPath) override { (void)fontPath; }
    bool ResolveHostByHttpDns(const ApiUrl& parts, std::map<std::string, std::vector<std::string>>& table) override {
        return parts.ResolveByHttpDns(table);
    }
    bool VerifyServer(const ApiUrl& parts) override { return parts.CheckVerification(); }
    bool WriteFileString(const std::string& relativePath, const std::string& text) override {
        auto* fu = cocos2d::FileUtils::getInstance();
        return fu->writeStringToFile(text, fu->getWritablePath() + relativePath);
    }
};
