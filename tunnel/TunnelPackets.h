// Wire forms of the control channel and the node handshake: check values, the
// packet scrambler and the readers of every message a peer sends. Readers take
// the received bytes and their length and never read past them.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "tunnel/TunnelConstants.h"

namespace tunnel {

uint32_t checkValue(const uint8_t* data, size_t n);
// checkValue of the message with the 4-byte field at `fieldOffset` taken as 0.
uint32_t checkValueWithout(const uint8_t* data, size_t n, size_t fieldOffset);
// Writes the check value of the message into its field.
void sealCheckValue(uint8_t* data, size_t n, size_t fieldOffset);
bool checkValueMatches(const uint8_t* data, size_t n, size_t fieldOffset);

// Keystream word i of the scrambler under `key` (never 0).
uint32_t scramblerWord(uint64_t key, uint64_t index);
// 1 on success, 0 when data is null, n is 0 or key is 0 (data untouched).
int scramblePacket(uint8_t* data, size_t n, uint64_t key);
int unscramblePacket(uint8_t* data, size_t n, uint64_t key);

// ApiGreeting: true when the check value holds; status and key are then set.
bool readApiGreeting(const uint8_t* data, size_t n, uint32_t& status, uint64_t& key);

// Length field of a (still scrambled) reply head of at least 17 bytes; 0 when
// the head cannot be unscrambled or the length lies outside 17..10240.
uint32_t replyLength(const uint8_t* head, size_t n, uint64_t key);

struct ListenEndpoint {
    uint16_t netPort = 0;
    uint32_t netAddress = 0;
};

struct ServiceDirectory {
    uint32_t status = 0;
    uint32_t serviceFlag = 0;
    int32_t relayLimit = 0;
    uint64_t serverTime = 0;       // 100-ns intervals since 1601-01-01 UTC
    uint64_t fetchedAtMs = 0;      // msClock when it was stored
    std::vector<ListenEndpoint> endpoints;
};

// A 90005 reply: exactly 6080 bytes, at most 1000 endpoints.
bool readServiceDirectory(const uint8_t* data, size_t n, ServiceDirectory& out);

struct NodeEntry {
    uint64_t nodeId = 0;
    int32_t weight = 0;
    uint32_t ticket = 0;
    uint32_t addresses[3] = {0, 0, 0};  // network byte order
};

struct NodeDirectory {
    std::array<NodeEntry, kNodeEntries> entries{};
};

// A 90006 reply: exactly 300 bytes.
bool readNodeDirectory(const uint8_t* data, size_t n, NodeDirectory& out);

// NodeGreeting / node answer (20 bytes): length field 20 and a valid check value.
bool readNodeGreeting(const uint8_t* data, size_t n, uint32_t& status, uint64_t& helloKey);

// Builders of the client's messages (check value sealed, not scrambled).
std::array<uint8_t, kNodeHelloSize> buildNodeHello(uint32_t ticket, uint64_t clock);
std::array<uint8_t, kSessionResumeSize> buildSessionResume(uint64_t sessionId, uint32_t receivedFrames, uint64_t clock);

// Session replies (already length-checked and check-value-checked by the reader).
bool readSessionOpenReply(const uint8_t* data, size_t n, uint32_t& status, uint64_t& sessionId);
bool readSessionResumeReply(const uint8_t* data, size_t n, uint32_t& status, uint32_t& nodeReceived);

}  // namespace tunnel
