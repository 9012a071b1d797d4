#pragma once
// What the launcher passed on the command line, and the values later start-up
// steps add to it. Filled on the main thread before any scene exists.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/CCGeometry.h"

struct LaunchIntent {
    std::string ip;
    int32_t port = -1;
    std::string pkg;
    int32_t local = -1;
    std::string plat;
    std::string appid;
    int32_t gameid = -1;
};

// One entry of the launch configuration's server list (filled by the launch
// configuration loader).
struct ServerEntry {
    std::string host;
    std::string dir;
    int32_t port_v = 0;  // first port of the range; 0 or less: no port
    int32_t port_r = 1;  // number of consecutive ports
};

struct LaunchParameters {
    std::string gatewayHost;
    int32_t gatewayPort = 7000;
    int32_t resolutionIndex = 4;
    std::string pkg = "ZR";
    std::string plat;
    bool local = false;
    std::string resourceRoot;
    std::string resourceRootChecked;
    cocos2d::Size designSize;
    std::string launchJson;
    // The account platform's login data (a JSON text; empty without a platform).
    std::string platformLoginData;
    LaunchIntent intent;
    std::string appId;
    std::string gameName = "砾岚客户端";
    bool resolutionFixed = false;
    std::string file_image_pkg = "data_original.res";
    // The resource server named by the launcher's JSON text.
    std::string __cd_ip;
    int32_t __cd_port = 8888;
    bool lockMapMode = true;
    // Borderless window with the UI's own title bar ("borderless" of "Setup/Config.json").
    bool borderless = false;
    std::string urlUserRegister;
    std::string urlUserPrivacy;
    std::string urlChildrenPrivacy;
    std::string urlTh3rdInformation;
    std::string roomCode;
    std::string ipcUrl;
    std::vector<ServerEntry> servers;
    std::map<std::string, std::vector<std::string>> hostAddresses;
    // Key of the remembered login values ("valueCipherKey" of "Setup/Config.json");
    // empty keeps the built-in key. Never logged.
    std::string valueCipherKey;

    // Reads "__cd_ip", "__cd_port" and "__cd_pwd" of the launcher's JSON text
    // (the sixth command-line token) into the resource-server host and port and
    // into `password`. True only when a non-empty "__cd_ip" was read; a member
    // that is missing leaves its target unchanged. The password is never logged.
    bool ReadCloudServer(std::string& password);
};
