#pragma once
// The members of the I/O hub the scenes use. The hub sits above the scenes, so
// it hands them over when it is built and takes them back when it goes.
#include <cstdint>
#include <string>

class ZRHttp;
class ZRCloudTcp;

struct ZRSceneIO {
    ZRHttp* http = nullptr;
    ZRCloudTcp* resource = nullptr;  // the resource connection and its dispatcher
    // Account-platform code, flag and time stamp (ms).
    int32_t* platformCode = nullptr;
    int32_t* platformFlag = nullptr;
    uint32_t* platformTime = nullptr;
    // The second resource connection (its idle state starts the game-table loader).
    ZRCloudTcp* gateway = nullptr;
    // The option store's player and server file base names.
    std::string* playerFileName = nullptr;
    std::string* serverFileName = nullptr;

    static void Set(const ZRSceneIO& io);
    static void Clear();
    static const ZRSceneIO& Get();
};
