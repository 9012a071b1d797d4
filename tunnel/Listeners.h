// Loopback listening endpoints from the service directory and the accept
// threads (one per group of 64 entries) that hand connections to the relay.
#pragma once

#include <cstdint>

#include "tunnel/TunnelContext.h"

namespace tunnel {

// 1 when a listening socket for 127.x.y.z:port (network byte order) is open.
int openListener(TunnelContext& ctx, uint32_t netAddress, uint16_t netPort);
// 1 when every group in use has an accept thread.
int startAcceptThreads(TunnelContext& ctx);
// Sets up an accepted socket (keep-alive, buffers, linger); false when a step failed.
bool setupAcceptedSocket(int fd);
void acceptThread(TunnelContext& ctx, int group);
// setsockopt with an int value; false when it failed.
bool setInt(int fd, int level, int name, int value);

}  // namespace tunnel
