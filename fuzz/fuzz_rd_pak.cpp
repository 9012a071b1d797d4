// .pak packages under a fixed password. The input is the package in the clear
// (first byte picks the kind); the harness enciphers the header, the check
// string, the index and the entry headers the index names, so the fuzzer
// reaches the index and entry checks instead of stopping at the password.
#include <cstring>

#include "fuzz_rd_common.h"
#include "res/archive/RDPak.h"
#include "res/archive/RDPakCipher.h"

namespace {
const char kPassword[] = "fuzz-password";

uint32_t Le32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const uint8_t kind = (data[0] & 1) ? 6 : 5;
    const bool raw = (data[0] & 2) != 0;  // sometimes the bytes as they are
    std::vector<uint8_t> file(data + 1, data + size);
    static const RDPakKey password(kPassword);
    static const RDPakKey header5(RDPakFormat::kHeaderKey5), header6(RDPakFormat::kHeaderKey6);
    const size_t at = RDPakFormat::HeaderOffset(kind);
    if (!raw && file.size() >= at + RDPakFormat::kHeaderBlockSize) {
        const std::string magic = RDPakFormat::Magic(kind);
        file[0] = static_cast<uint8_t>(magic.size());
        std::memcpy(file.data() + 1, magic.data(), magic.size());
        uint8_t* h = file.data() + at;
        const uint32_t count = Le32(h + RDPakFormat::kCountAt);
        const uint32_t indexAt = Le32(h + RDPakFormat::kIndexOffsetAt);
        if (count <= 4096 && uint64_t(indexAt) + uint64_t(count) * 4 <= file.size()) {
            for (uint32_t i = 0; i < count; ++i) {
                const uint32_t off = Le32(file.data() + indexAt + 4 * i);
                if (uint64_t(off) + 16 <= file.size() && off >= at + RDPakFormat::kHeaderBlockSize)
                    password.Encipher(file.data() + off, 16);
            }
            password.Encipher(file.data() + indexAt, size_t(count) * 4);
        }
        h[RDPakFormat::kCheckLengthAt] = static_cast<uint8_t>(magic.size());
        std::memcpy(h + RDPakFormat::kCheckAt, magic.data(), magic.size());
        password.Encipher(h + RDPakFormat::kCheckAt, magic.size());
        (kind == 5 ? header5 : header6).Encipher(h, RDPakFormat::kHeaderBlockSize);
    }
    rdfuzz::WriteFile(rdfuzz::Scratch() / "f.pak", file.data(), file.size());
    uint8_t probed = 0;
    (void)RDProbePak(u"pak", rdfuzz::Path("f.pak"), probed);
    RDPak reader(kind);
    reader.Open(rdfuzz::Path("f.pak"), kPassword);
    rdfuzz::ReadAll(reader);
    reader.Close(0);
    rdfuzz::Cleanup();
    return 0;
}
