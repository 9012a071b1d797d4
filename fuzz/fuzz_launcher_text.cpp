// The launcher's JSON text read for the resource server: any input gives a
// result; a true one has a non-empty host, and a port inside 0..65535.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "settings/LaunchParameters.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    LaunchParameters lp;
    lp.launchJson.assign(reinterpret_cast<const char*>(data), size);
    std::string password = "old";
    const bool cloud = lp.ReadCloudServer(password);
    if (cloud && lp.__cd_ip.empty()) std::abort();
    if (lp.__cd_port < 0 || lp.__cd_port > 65535) std::abort();
    return 0;
}
