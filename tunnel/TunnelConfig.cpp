/*
 * Turns the configuration string into the snapshot that ctx.config publishes. The text is decoded
 * into a fixed-size block, the block is unscrambled, and its app ids and address groups are joined
 * with facts about this machine: a hardware address, a volume serial and a digest of the host
 * program. The serial has to be known before the addresses, because it seeds the generator that
 * chooses among them. Hardware address and serial are worked out once per context and kept there
 * under cacheMutex. A fault ends the reading before anything is published, so an earlier snapshot
 * stays in place.
 */
#include "tunnel/TunnelConfig.h"

#include <ifaddrs.h>
#include <linux/if_packet.h>
#include <net/if.h>
#include <sys/random.h>
#include <sys/statvfs.h>
#include <sys/stat.h>
#include <unistd.h>

#include <openssl/evp.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>

#include "tunnel/TunnelCore.h"

namespace tunnel {

namespace {

// A file of exactly this size is still hashed; one byte more is refused.
constexpr uint64_t kDigestMaxFileBytes = 1ull << 30;
constexpr size_t kDigestChunk = 65536;
constexpr const char* kHex = "0123456789abcdef";

// Maps 'A' to 0, 'a' to 26 and '0' to 52. '=' gives -1 like any stray character, so
// decodeConfigText has to handle padding before it calls this.
int base64Value(uint8_t c)
{
    if (c >= 'A' && c <= 'Z')
        return c - 'A';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 26;
    if (c >= '0' && c <= '9')
        return c - '0' + 52;
    if (c == '+')
        return 62;
    if (c == '/')
        return 63;
    return -1;
}

// Folds high bits down between the multiplications so that each input bit can reach the low half.
// Scrambling and unscrambling both run it forwards to get the same key word, so no inverse exists;
// a changed shift, factor or order makes existing strings unreadable.
uint64_t configMix(uint64_t x)
{
    x ^= x >> kConfigMixShift1;
    x *= kConfigMixA;
    x ^= x >> kConfigMixShift2;
    x *= kConfigMixB;
    x ^= x >> kConfigMixShift3;
    return x;
}

std::string hostPath(const TunnelContext& ctx)
{
    if (!ctx.hostPathOverride.empty())
        return ctx.hostPathOverride;
    char buf[4096];
    const ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0)
        return {};
    // readlink writes no terminator, so the string is built from the returned length.
    return std::string(buf, static_cast<size_t>(n));
}

}  // namespace

// Decodes quartet by quartet and stops at the first fault. The block may then hold part of the
// text, but decodedLength is still 0.
bool decodeConfigText(std::string_view text, ConfigBlock& block, size_t& decodedLength)
{
    block.fill(0);
    decodedLength = 0;
    size_t begin = 0;
    size_t end = text.size();
    while (begin < end && (text[begin] == ' ' || text[begin] == '\t'))
        ++begin;
    // The end is trimmed more freely than the start: line breaks and dashes go too, while a
    // leading CR stays and later fails as a character.
    while (end > begin) {
        const char c = text[end - 1];
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '-')
            --end;
        else
            break;
    }
    const size_t n = end - begin;
    // Counted after trimming, so blanks around the text do not matter, but base64 without its
    // padding is refused.
    if (n == 0 || n % 4 != 0)
        return false;
    size_t out = 0;
    for (size_t q = begin; q < end; q += 4) {
        const bool last = q + 4 == end;
        int v[4];
        int pad = 0;
        for (int j = 0; j < 4; ++j) {
            const auto c = static_cast<uint8_t>(text[q + static_cast<size_t>(j)]);
            if (c >= 0x80)
                return false;
            if (c == '=') {
                // Padding only closes the last quartet, in its last one or two places.
                if (!last || j < 2)
                    return false;
                ++pad;
                v[j] = 0;
                continue;
            }
            if (pad > 0)
                return false;
            v[j] = base64Value(c);
            if (v[j] < 0)
                return false;
        }
        // Four 6-bit values make 24 bits, highest first. "TWE=" gives 19, 22, 4 and a padding 0,
        // so the triple is 0x4D6100; with pad = 1 only 0x4D and 0x61 are stored.
        const uint32_t triple = (static_cast<uint32_t>(v[0]) << 18) | (static_cast<uint32_t>(v[1]) << 12) |
                                (static_cast<uint32_t>(v[2]) << 6) | static_cast<uint32_t>(v[3]);
        const uint8_t bytes[3] = {static_cast<uint8_t>(triple >> 16), static_cast<uint8_t>(triple >> 8),
                                  static_cast<uint8_t>(triple)};
        for (int j = 0; j < 3 - pad; ++j) {
            if (out >= block.size())
                return false;
            block[out++] = bytes[j];
        }
    }
    if (out == 0)
        return false;
    decodedLength = out;
    return true;
}

uint32_t configKeyWord(uint64_t param, size_t wordIndex)
{
    // The + 1 keeps word 0 from being keyed by param alone: it mixes param + kConfigStep, word 1
    // mixes param + 2 * kConfigStep. The sum wraps modulo 2^64.
    return fold32(configMix(param + (static_cast<uint64_t>(wordIndex) + 1) * kConfigStep));
}

void unscrambleConfigBlock(ConfigBlock& block)
{
    // The parameter lies inside the range the loop rewrites (words 626 and 627), so it must be
    // taken out before the first subtraction.
    const uint64_t param = getU64(block.data() + kConfigParamOffset);
    for (size_t i = 0; i < kConfigWords; ++i)
        putU32(block.data() + 4 * i, getU32(block.data() + 4 * i) - configKeyWord(param, i));
}

void scrambleConfigBlock(ConfigBlock& block, uint64_t param)
{
    for (size_t i = 0; i < kConfigWords; ++i)
        putU32(block.data() + 4 * i, getU32(block.data() + 4 * i) + configKeyWord(param, i));
    // Stored last and in clear, over whatever the loop left in those two words; the reader could
    // not derive any key word without it.
    putU64(block.data() + kConfigParamOffset, param);
}

// Walks the groups with one cursor into the shared address pool. A group's kind is also its number
// of pool entries: kinds 1 and 2 are copied, larger kinds yield two differing entries drawn at
// random. On false, slots filled by earlier groups keep their values.
bool fillApiAddresses(const ConfigBlock& block, CrtRandom& rng, std::array<uint32_t, kApiSlots>& slots)
{
    slots.fill(0);
    // Read as signed: a count with the top bit set is negative, so no group is read and the result
    // is true with all slots zero.
    int32_t groups = static_cast<int32_t>(getU32(block.data() + kConfigGroupCountOffset));
    if (groups > kConfigMaxGroups)
        groups = kConfigMaxGroups;
    auto pool = [&](uint64_t index) { return getNet32(block.data() + kConfigPoolOffset + 4 * index); };
    uint64_t cursor = 0;
    int used = 0;
    for (int g = 0; g < groups && used < kApiSlots; ++g) {
        const uint32_t kind = getU32(block.data() + kConfigGroupOffset + kConfigGroupSize * static_cast<size_t>(g));
        if (kind == 0)
            return false;
        const int left = kApiSlots - used;
        // Entries of the pool this group reads; all must lie inside the block.
        const uint64_t reach = kind == 2 && left == 1 ? 1 : kind;
        // Both operands are 64 bits wide, so even a kind of 0xFFFFFFFF cannot wrap the sum past
        // the test.
        if (cursor + reach > kConfigPoolEntries)
            return false;
        if (kind == 1) {
            slots[static_cast<size_t>(used++)] = pool(cursor);
        } else if (kind == 2) {
            slots[static_cast<size_t>(used++)] = pool(cursor);
            if (used < kApiSlots)
                slots[static_cast<size_t>(used++)] = pool(cursor + 1);
        } else {
            const uint32_t first = pool(cursor + rng.draw() % kind);
            slots[static_cast<size_t>(used++)] = first;
            // Redraws until the address differs from the first. The limit ends the search when the
            // group holds just one distinct address; the group then fills a single slot.
            for (int tries = 0; tries < 1000 && used < kApiSlots; ++tries) {
                const uint32_t other = pool(cursor + rng.draw() % kind);
                if (other != first) {
                    slots[static_cast<size_t>(used++)] = other;
                    break;
                }
            }
        }
        // Moves past the whole group, however few of its entries were chosen, so the next group
        // starts at its own first entry.
        cursor += kind;
    }
    return true;
}

// The order of the rows decides: the first one that qualifies wins, and just its first six bytes
// are copied even if it has more.
bool pickHardwareAddress(const std::vector<InterfaceRow>& rows, uint8_t out[6])
{
    for (const InterfaceRow& row : rows) {
        if (!row.running || row.loopback || row.physical.size() < 6 || row.physical.size() > 9)
            continue;
        bool allZero = true;
        for (uint8_t b : row.physical)
            allZero = allZero && b == 0;
        if (allZero)
            continue;
        std::memcpy(out, row.physical.data(), 6);
        return true;
    }
    return false;
}

void randomGuid(uint8_t out[16])
{
    size_t got = 0;
    // getrandom may deliver fewer bytes than asked for, so the rest is requested until all 16 are
    // there or a call yields nothing.
    while (got < 16) {
        const ssize_t n = ::getrandom(out + got, 16 - got, 0);
        if (n <= 0)
            break;
        got += static_cast<size_t>(n);
    }
    if (got < 16) {
        // No kernel randomness: mix the clock and the address of the buffer.
        uint64_t x = msClock() ^ reinterpret_cast<uintptr_t>(out) ^ 0x9E3779B97F4A7C15ull;
        for (size_t i = got; i < 16; ++i) {
            // Only the bytes still missing are generated, each from the top byte of the state,
            // since the low bits of such a generator repeat with short periods.
            x = x * 6364136223846793005ull + 1442695040888963407ull;
            out[i] = static_cast<uint8_t>(x >> 56);
        }
    }
}

uint32_t volumeSerialFrom(uint64_t fsid)
{
    const uint32_t v = fold32(fsid);
    // Besides 0, an id such as 0xFFFFFFFF folds to 0 as well and takes the random path.
    if (v != 0)
        return v;
    uint8_t g[16];
    randomGuid(g);
    const uint64_t data1 = getU32(g);
    const uint64_t data2 = getU16(g + 4);
    const uint64_t data3 = getU16(g + 6);
    return fold32((data1 << 32) + (data2 << 16) + data3);
}

// The returned pointer refers to the array inside ctx, so it lives as long as the context, and the
// bytes stay fixed once hardwareCached is set.
const uint8_t* hardwareAddress(TunnelContext& ctx)
{
    std::lock_guard<std::mutex> lock(ctx.cacheMutex);
    if (ctx.hardwareCached)
        return ctx.hardwareAddress;
    std::vector<InterfaceRow> rows;
    struct ifaddrs* list = nullptr;
    if (::getifaddrs(&list) == 0) {
        for (struct ifaddrs* it = list; it != nullptr; it = it->ifa_next) {
            // An interface appears once per address family, and entries may have no address; the
            // AF_PACKET entry carries the link-layer address.
            if (it->ifa_addr == nullptr || it->ifa_addr->sa_family != AF_PACKET)
                continue;
            const auto* ll = reinterpret_cast<const struct sockaddr_ll*>(it->ifa_addr);
            InterfaceRow row;
            row.running = (it->ifa_flags & IFF_RUNNING) != 0;
            row.loopback = (it->ifa_flags & IFF_LOOPBACK) != 0;
            const size_t len = std::min<size_t>(ll->sll_halen, sizeof ll->sll_addr);
            row.physical.assign(ll->sll_addr, ll->sll_addr + len);
            rows.push_back(std::move(row));
        }
        ::freeifaddrs(list);
    }
    // Without a usable interface, or when getifaddrs failed and rows is empty, six random bytes
    // serve as the address for the life of this context.
    if (!pickHardwareAddress(rows, ctx.hardwareAddress)) {
        uint8_t g[16];
        randomGuid(g);
        std::memcpy(ctx.hardwareAddress, g, 6);  // Data1 (LE), then Data2
    }
    ctx.hardwareCached = true;
    return ctx.hardwareAddress;
}

uint32_t volumeSerial(TunnelContext& ctx)
{
    std::lock_guard<std::mutex> lock(ctx.cacheMutex);
    // Zero marks "not computed yet", so no separate flag is needed.
    if (ctx.volumeSerialCache != 0)
        return ctx.volumeSerialCache;
    struct statvfs st {};
    uint64_t fsid = 0;
    if (::statvfs("/", &st) == 0)
        fsid = static_cast<uint64_t>(st.f_fsid);
    ctx.volumeSerialCache = volumeSerialFrom(fsid);
    return ctx.volumeSerialCache;
}

// Every failure returns before out is written, so the caller's buffer is untouched on false. On
// success it holds 32 characters without a terminator.
bool programDigest(const std::string& path, char out[32])
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    if (size < 0 || static_cast<uint64_t>(size) > kDigestMaxFileBytes)
        return false;
    in.seekg(0, std::ios::beg);
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> md(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    if (!md || EVP_DigestInit_ex(md.get(), EVP_md5(), nullptr) != 1)
        return false;
    std::vector<char> chunk(kDigestChunk);
    uint64_t left = static_cast<uint64_t>(size);
    while (left > 0) {
        const size_t want = static_cast<size_t>(std::min<uint64_t>(left, kDigestChunk));
        in.read(chunk.data(), static_cast<std::streamsize>(want));
        // The size was measured up front: a file that shrinks meanwhile fails here, and bytes
        // appended later are not hashed.
        if (static_cast<size_t>(in.gcount()) != want)
            return false;
        if (EVP_DigestUpdate(md.get(), chunk.data(), want) != 1)
            return false;
        left -= want;
    }
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int len = 0;
    if (EVP_DigestFinal_ex(md.get(), digest, &len) != 1 || len != 16)
        return false;
    for (unsigned i = 0; i < 16; ++i) {
        out[2 * i] = kHex[digest[i] >> 4];
        out[2 * i + 1] = kHex[digest[i] & 15];
    }
    return true;
}

int parseConfig(TunnelContext& ctx, const char* text) { return readConfig(ctx, text) == ConfigFault::None ? 1 : 0; }

// Runs the steps in a fixed order and names the first that fails.
ConfigFault readConfig(TunnelContext& ctx, const char* text)
{
    try {
        if (text == nullptr)
            return ConfigFault::Length;
        // Looks at one byte beyond the maximum at most, so an overlong string is recognised
        // without scanning to its end.
        size_t length = ::strnlen(text, kConfigMaxLength + 1);
        if (length < kConfigMinLength || length > kConfigMaxLength)
            return ConfigFault::Length;
        // The length limits apply to the whole text, so the prefix is removed only after they are
        // checked.
        std::string_view body(text, length);
        if (body.substr(0, 3) == "Dor")
            body.remove_prefix(3);
        auto block = std::make_unique<ConfigBlock>();
        size_t decoded = 0;
        if (!decodeConfigText(body, *block, decoded))
            return ConfigFault::Text;
        unscrambleConfigBlock(*block);
        auto snapshot = std::make_shared<ConfigSnapshot>();
        ClientIdentity& id = snapshot->identity;
        id.appId1 = getU32(block->data());
        id.appId2 = getU32(block->data() + 4);
        if (id.appId1 == 0 && id.appId2 == 0)
            return ConfigFault::AppIds;
        const std::string path = hostPath(ctx);
        if (path.empty())
            return ConfigFault::HostPath;
        std::memcpy(id.hardwareAddress, hardwareAddress(ctx), 6);
        id.volumeSerial = volumeSerial(ctx);
        if (id.volumeSerial == 0)
            return ConfigFault::VolumeSerial;
        // Seeding from the serial makes the same machine choose the same addresses from the same
        // string.
        CrtRandom rng(fold32(id.volumeSerial));
        if (!fillApiAddresses(*block, rng, snapshot->apiAddresses))
            return ConfigFault::Groups;
        for (uint32_t addr : snapshot->apiAddresses) {
            if (addr == 0)
                continue;
            char dotted[16];
            formatIpv4(addr, dotted);
            std::printf("[DEBUG][分配API服务器:%s]\n", dotted);
        }
        std::fflush(stdout);
        // An unreadable program is no fault: random digits replace the digest. They are drawn
        // after the addresses, so this fallback cannot alter which servers were chosen.
        if (!programDigest(path, id.programDigest)) {
            for (char& c : id.programDigest)
                c = kHex[rng.draw() % 16];
        }
        ctx.config.set(std::move(snapshot));
        return ConfigFault::None;
    } catch (...) {
        // Exceptions such as a failed allocation end here as a fault and never reach the caller.
        return ConfigFault::Internal;
    }
}

}  // namespace tunnel
