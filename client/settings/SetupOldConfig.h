#pragma once
// The record at the head of the settings service: what "Config/SetupOld.json"
// gives (preload list, item level colours, auto-hunt values) and the values the
// server configuration message stores after them.
#include <cstdint>
#include <string>
#include <vector>

struct ImagePackagePreload {
    std::string name;
    uint8_t init_px = 0;
    uint8_t must_not_clear = 1;
    int32_t first = 0;
    int32_t last = 0;
};

struct ItemLevelInfo {
    std::string color;  // "#rrggbb" of the palette entry
    std::string name;
    std::string latin;
    std::string dec;
};

struct SetupOldConfig {
    std::vector<ImagePackagePreload> preload;
    std::vector<ItemLevelInfo> levelInfo;
    int32_t slave_level_num = 55;  // value 1
    int32_t slave_num = 1;         // value 2
    uint8_t check_fu = 1;
    uint8_t check_du = 1;
    uint8_t flag3 = 0;
    uint8_t flag4 = 1;
};
