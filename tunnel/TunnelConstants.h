// Fixed values of the tunnel protocol that this library, its API servers and its
// relay nodes must agree on. The test peers and tools/tunnel-tool include this
// header too, so both sides of every exchange use the same numbers.
#pragma once

#include <cstdint>

namespace tunnel {

// Well-known ports (host byte order; the context may override them in tests).
constexpr uint16_t kApiPort = 300;
constexpr uint16_t kNodePort = 320;

// Build tag carried in every control packet (8 ASCII bytes, no terminator).
constexpr char kBuildTag[8] = {'2', '0', '2', '5', '0', '2', '1', '4'};

// Message check value: h = h * kCheckMultiplier + byte (32-bit wrap-around).
constexpr uint32_t kCheckMultiplier = 0x01000193u;

// Packet scrambler: per 4-byte word i, the 8 bytes of (key + i) are folded into
// an accumulator acc = acc * kScramblerMultiplier + (acc >> kScramblerShift) + byte,
// starting at kScramblerStart; the keystream word is fold32(acc), or
// kScramblerZeroWord when that is 0.
constexpr uint64_t kScramblerStart = 0xCBF29CE484222325ull;
constexpr uint64_t kScramblerMultiplier = 0x100000001B3ull;
constexpr unsigned kScramblerShift = 29;
constexpr uint32_t kScramblerZeroWord = 0x5A3C96E1u;

// Configuration block unscrambler: word i (0..627) of the first 2512 bytes has
// the keystream fold32(mix(param + (i + 1) * kConfigStep)), where mix is the
// finaliser below; the producer adds the keystream (mod 2^32), the library
// subtracts it.
constexpr uint64_t kConfigStep = 0x9E3779B97F4A7C15ull;
constexpr uint64_t kConfigMixA = 0xBF58476D1CE4E5B9ull;
constexpr uint64_t kConfigMixB = 0x94D049BB133111EBull;
constexpr unsigned kConfigMixShift1 = 30;
constexpr unsigned kConfigMixShift2 = 27;
constexpr unsigned kConfigMixShift3 = 31;

// Sizes of the configuration block.
constexpr size_t kConfigMinLength = 64;
constexpr size_t kConfigMaxLength = 10240;
constexpr size_t kConfigBlockSize = 10240;
constexpr size_t kConfigScrambledBytes = 2512;
constexpr size_t kConfigWords = kConfigScrambledBytes / 4;  // 628
constexpr size_t kConfigParamOffset = 2504;
constexpr size_t kConfigGroupCountOffset = 16;
constexpr size_t kConfigGroupOffset = 24;
constexpr size_t kConfigGroupSize = 16;
constexpr int kConfigMaxGroups = 30;
constexpr size_t kConfigPoolOffset = 504;
constexpr size_t kConfigPoolEntries = (kConfigBlockSize - kConfigPoolOffset) / 4;
constexpr int kApiSlots = 60;

// Control channel.
constexpr size_t kApiGreetingSize = 88;
constexpr size_t kControlPacketSize = 124;
constexpr uint32_t kCmdServiceDirectory = 90005;
constexpr uint32_t kCmdNodeDirectory = 90006;
constexpr uint32_t kCmdHeartbeat = 90009;
constexpr size_t kReplyHeadSize = 17;
constexpr uint32_t kReplyMinLength = 17;
constexpr uint32_t kReplyMaxLength = 10240;
constexpr size_t kServiceDirectorySize = 6080;
constexpr uint32_t kMaxListenEndpoints = 1000;
constexpr size_t kControlRingEntries = 1000;
constexpr size_t kControlPacketMaxQueued = 4096;

// Node side.
constexpr size_t kNodeDirectorySize = 300;
constexpr int kNodeEntries = 10;
constexpr size_t kNodeEntrySize = 28;
constexpr int kNodeAddressSlots = 12;
constexpr size_t kNodeGreetingSize = 20;
constexpr size_t kNodeHelloSize = 22;
constexpr size_t kSessionOpenReplySize = 28;
constexpr size_t kSessionResumeSize = 28;
constexpr size_t kSessionResumeReplySize = 32;
constexpr size_t kSessionReplyHeadSize = 13;
constexpr int kNodeSocketBuffer = 5 * 1024 * 1024;

// Time limits (ms of msClock).
constexpr uint64_t kApiGreetingWaitMs = 6000;
constexpr uint64_t kReplyWaitMs = 6000;
constexpr uint64_t kFetchRetryWindowMs = 30000;
constexpr uint64_t kFetchRetryPauseMs = 500;
constexpr uint64_t kRingMaxAgeMs = 30000;
constexpr uint64_t kProbeAnsweredMs = 100;
constexpr uint64_t kProbeMaxMs = 3000;
constexpr uint64_t kProbeCandidateSpreadMs = 20;
constexpr uint64_t kNodeConnectWaitMs = 5000;
constexpr uint64_t kSessionReplyWaitMs = 5000;

constexpr uint32_t kStatusOk = 200;
constexpr int32_t kTunnelErrorResumeRefused = 500;

}  // namespace tunnel
