// The configuration string: base64 of a scrambled block naming the app ids and
// the API-server address groups; and the client identity every control packet
// carries (hardware address, volume serial, program digest).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tunnel/TunnelConstants.h"
#include "tunnel/TunnelContext.h"

namespace tunnel {

// The C runtime's generator: state = state * 214013 + 2531011, draw = bits 16..30.
class CrtRandom {
public:
    explicit CrtRandom(uint32_t seed) : m_state(seed) {}
    uint32_t draw()
    {
        m_state = m_state * 214013u + 2531011u;
        return (m_state >> 16) & 0x7FFF;
    }

private:
    uint32_t m_state;
};

using ConfigBlock = std::array<uint8_t, kConfigBlockSize>;

// Base64 of the configuration text (after the prefix) into a zero-filled block;
// false on any fault of the text (see the trimming rules in the .cpp).
bool decodeConfigText(std::string_view text, ConfigBlock& block, size_t& decodedLength);
// Keystream word i of the block scrambler under `param`.
uint32_t configKeyWord(uint64_t param, size_t wordIndex);
// Unscrambles the first 2512 bytes in place; the parameter is read at 2504 first.
void unscrambleConfigBlock(ConfigBlock& block);
// The producer's side (tools and tests): scrambles the first 2512 bytes under
// `param` and stores the parameter at 2504.
void scrambleConfigBlock(ConfigBlock& block, uint64_t param);

// Fills the API slots from the block's groups. False for a malformed group
// (kind 0, or a pool range past the block).
bool fillApiAddresses(const ConfigBlock& block, CrtRandom& rng, std::array<uint32_t, kApiSlots>& slots);

// One network interface as the identity code sees it.
struct InterfaceRow {
    bool running = false;
    bool loopback = false;
    std::vector<uint8_t> physical;
};
// First running, non-loopback row with a 6..9-byte, not all-zero address;
// false when none qualifies.
bool pickHardwareAddress(const std::vector<InterfaceRow>& rows, uint8_t out[6]);
// 16 random bytes laid out as a GUID (Data1 LE, Data2, Data3, Data4).
void randomGuid(uint8_t out[16]);
// The volume serial from a file-system id: fold32(fsid); 0 falls back to a GUID.
uint32_t volumeSerialFrom(uint64_t fsid);

const uint8_t* hardwareAddress(TunnelContext& ctx);
uint32_t volumeSerial(TunnelContext& ctx);
// MD5 of the file as 32 lower-case hex digits; false when it cannot be read or
// is larger than 1 GiB.
bool programDigest(const std::string& path, char out[32]);

// Where reading a configuration string stopped.
enum class ConfigFault { None, Length, Text, AppIds, HostPath, VolumeSerial, Groups, Internal };
ConfigFault readConfig(TunnelContext& ctx, const char* text);
// Reads the configuration string and publishes the identity and API addresses.
// 1 on success, 0 on failure.
int parseConfig(TunnelContext& ctx, const char* text);

}  // namespace tunnel
