#pragma once
// The members of the I/O hub the scenes use. The hub sits above the scenes, so
// it hands them over when it is built and takes them back when it goes.
#include <cstdint>

class ZRHttp;
class ZRCloudTcp;

struct ZRSceneIO {
    ZRHttp* http = nullptr;
    ZRCloudTcp* resource = nullptr;  // the resource connection and its dispatcher
    // Account-platform code, flag and time stamp (ms).
    int32_t* platformCode = nullptr;
    int32_t* platformFlag = nullptr;
    uint32_t* platformTime = nullptr;

    static void Set(const ZRSceneIO& io);
    static void Clear();
    static const ZRSceneIO& Get();
};
