// Feeds arbitrary text to the server-list reader of the settings' server object.
#include <cstddef>
#include <cstdint>
#include <string>

#include "settings/ZRServer.h"
#include "settings/ZRSettings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static ZRSettings* settings = new ZRSettings();
    std::string error;
    settings->m_server.ParseServerList(std::string(reinterpret_cast<const char*>(data), size), &error);
    settings->m_server.FindGameById(1, nullptr);
    return 0;
}
