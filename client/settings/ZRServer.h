#pragma once
// The server and edition list object of the settings service. This holds the
// request address of the server-list REST interface, built from the API server
// the settings service picks; the list itself is filled in by the network layer.
#include <string>

#include "core/ZRObject.h"

class ZRSettings;

class ZRServer : public ZRObject {
public:
    // The settings service that owns this object (it picks the API server).
    explicit ZRServer(ZRSettings& settings) : m_settings(settings) {}

    // The server-list request address: the picked entry's host, ":" and a port
    // (port_v plus a random 0 .. port_r - 1, or port_v itself when port_r is 0 or
    // less) when port_v is above 0, "/" and dir, then "?edition_access_id=" and the
    // launch configuration's appId. When no entry is usable the address built
    // before is returned unchanged (empty before the first one).
    const std::string& ServerListUrl();

    // The address last built by ServerListUrl.
    std::string m_strServerListUrl;

private:
    ZRSettings& m_settings;
};
