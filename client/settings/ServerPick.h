#pragma once
// The server-pick rules on given records: ZRSettings runs them on its own
// launch parameters (main thread), a worker on a copy it hands back.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "settings/LaunchParameters.h"

struct ApiUrl;

using HostAddressTable = std::map<std::string, std::vector<std::string>>;

// The URL with its host's address pinned from the table; false when the table
// has no address for the host.
bool RewriteUrlHostIn(const HostAddressTable& hosts, const ApiUrl& parts, std::string& outUrl);
// An address that is no URL passes; a URL passes through the table, the server
// verification or the HTTP name service (which may add to the table).
bool CheckUrlIn(HostAddressTable& hosts, std::string& url);
// The index of the first server whose address passes (its host may be
// rewritten to the checked address's host), or -1. `port` gets the port drawn
// from the entry's range for that check (0: the address has none), so the
// request goes where the check went.
int32_t PickServerIn(std::vector<ServerEntry>& servers, HostAddressTable& hosts, int64_t& port);
// The server list's address on an entry and the port its check used, with the
// launch's edition id.
std::string ServerListUrlFor(const ServerEntry& entry, int64_t port, const std::string& appId);
