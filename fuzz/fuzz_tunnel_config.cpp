// The configuration string comes from the host program: decoding, unscrambling
// and the group rule must stay inside the block for any text, and the chosen
// addresses depend only on the text and the seed (the identity is fixed here).
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "tunnel/TunnelConfig.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace tunnel;
    if (size > kConfigMaxLength)
        return 0;
    std::string_view text(reinterpret_cast<const char*>(data), size);
    if (text.substr(0, 3) == "Dor")
        text.remove_prefix(3);
    static ConfigBlock block;
    size_t decoded = 0;
    if (!decodeConfigText(text, block, decoded))
        return 0;
    if (decoded == 0 || decoded > kConfigBlockSize)
        std::abort();
    unscrambleConfigBlock(block);
    std::array<uint32_t, kApiSlots> first{}, second{};
    CrtRandom a(0x5EED1234), b(0x5EED1234);
    const bool okA = fillApiAddresses(block, a, first);
    const bool okB = fillApiAddresses(block, b, second);
    if (okA != okB || first != second)
        std::abort();
    return 0;
}
