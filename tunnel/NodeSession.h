// Finding a relay node (node directory, probe by greeting time and weight),
// the parallel admission attempts on port 320 and the session open / resume
// messages on the won connection.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "tunnel/TunnelContext.h"

namespace tunnel {

// One probed node as the choice sees it.
struct ProbeResult {
    bool answered = false;
    uint64_t roundTripMs = 0;
    int32_t weight = 0;
};
// Index of the chosen node (fastest, candidates within +20 ms, highest weight
// not below 0, least time, earlier entry on ties), or -1.
int chooseProbedNode(const std::vector<ProbeResult>& results);

// Probes the entries of the stored node directory in one address column;
// sets the chosen-node record and returns true when a node was chosen.
bool probeNodes(TunnelContext& ctx, int column);
// Fills the node address list from the stored directory and the chosen node.
void fillNodeAddresses(TunnelContext& ctx);
int fetchNodeDirectory(TunnelContext& ctx);
// The admitted tunnel socket, or -1.
int connectNodes(TunnelContext& ctx);

struct SessionLink {
    int fd = -1;
    uint64_t sessionId = 0;      // open
    uint32_t nodeReceived = 0;   // resume
};
bool sessionOpen(TunnelContext& ctx, SessionLink& out);
bool sessionResume(TunnelContext& ctx, uint32_t receivedFrames, uint64_t sessionId, SessionLink& out);
// A complete, checked session reply of at most `largest` bytes; its length or 0.
size_t readSessionReply(TunnelContext& ctx, int fd, uint8_t* buffer, size_t largest);

}  // namespace tunnel
