#pragma once
// What the settings hear while no ZRSettingsHost is installed (the accessor logs that once):
// every question answered "not there", nothing shown, sent or played.
#include "settings/ZRSettingsHost.h"

class ZRSettingsHostAbsent : public ZRSettingsHost {
public:
    void SetResourceFolders(const std::string& rootUtf8) override { (void)rootUtf8; }
    void ConfigureToolkit(const std::string& fontPath) override { (void)fontPath; }
    bool ResolveHostByHttpDns(const ApiUrl& parts, std::map<std::string, std::vector<std::string>>& table) override {
        (void)parts, (void)table;
        return false;
    }
    bool VerifyServer(const ApiUrl& parts) override { (void)parts; return false; }
    bool WriteFileString(const std::string& relativePath, const std::string& text) override {
        (void)relativePath, (void)text;
        return false;
    }
};
