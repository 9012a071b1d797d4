#include "settings/ZRServer.h"

#include <cstdint>
#include <cstdio>

#include "core/ZRDirection.h"
#include "settings/ZRSettings.h"

namespace {
// The id comes from a configuration file: anything but the unreserved URL
// characters is percent-encoded so it cannot add query keys or a fragment.
std::string EncodeQueryValue(const std::string& value) {
    std::string out;
    out.reserve(value.size());
    for (const unsigned char c : value) {
        const bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                                c == '-' || c == '_' || c == '.' || c == '~';
        if (unreserved) {
            out.push_back(static_cast<char>(c));
        } else {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", c);
            out += hex;
        }
    }
    return out;
}
}  // namespace

const std::string& ZRServer::ServerListUrl() {
    const ServerEntry* entry = m_settings.PickServer();
    if (entry == nullptr) return m_strServerListUrl;
    std::string url = entry->host;
    if (entry->port_v > 0) {
        int64_t port = entry->port_v;
        if (entry->port_r > 0) port += RandomInt(0, entry->port_r - 1);
        url += ":" + std::to_string(port);
    }
    url += "/" + entry->dir;
    url += "?edition_access_id=" + EncodeQueryValue(m_settings.GetLaunchParameters().appId);
    m_strServerListUrl = std::move(url);
    return m_strServerListUrl;
}
