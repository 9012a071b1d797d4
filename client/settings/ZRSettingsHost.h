#pragma once
// What the settings service asks of the layers above it (the resource
// connections, the UI toolkit) and of the outside name and verification
// services. One object implements it and is installed once at start-up (the core
// block, client/app/ZRCoreServices); without one the absent host answers.
#include <map>
#include <string>
#include <vector>

#include "settings/ApiUrl.h"

class ZRSettingsHost {
public:
    virtual ~ZRSettingsHost() = default;

    // The local folders of both resource connections: the resource root (UTF-8,
    // ending in '/').
    virtual void SetResourceFolders(const std::string& rootUtf8) = 0;
    // The UI toolkit's part of the launch configuration: default font, item windows.
    virtual void ConfigureToolkit(const std::string& fontPath) = 0;
    // The HTTP name service: fills the table for the URL's host; true when resolved
    // (ApiUrl::ResolveByHttpDns asks it).
    virtual bool ResolveHostByHttpDns(const ApiUrl& parts, std::map<std::string, std::vector<std::string>>& table) = 0;
    // The server verification (ApiUrl::CheckVerification asks it).
    virtual bool VerifyServer(const ApiUrl& parts) = 0;
    // Writes a text file under the writable folder through the script service's
    // writer (its folder made, its failure logged there); true when written.
    virtual bool WriteFileString(const std::string& relativePath, const std::string& text) = 0;

    // The installed host; without one the absent host (nothing resolved,
    // verified or written), the first question logging that it is missing.
    static ZRSettingsHost& Current();
    // The installed host; null when none is.
    static ZRSettingsHost* Installed();
    // Installs a host (null: none) and returns the one installed before.
    static ZRSettingsHost* Install(ZRSettingsHost* host);
};
