/*
 * Checks the reading of configuration strings from the single steps up to parseConfig. The fakes
 * play the producer: they build scrambled blocks or finished strings from ConfigParams, and the
 * tests compare what comes back with what went in. Steps that draw at random are given a fixed
 * seed, so exact addresses can be expected, while values taken from the machine are checked only
 * for stability or form. Standard output is captured around successful readings because they print
 * the chosen addresses.
 */
#include "tunnel/TunnelConfig.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "testing/TempDir.h"
#include "testing/tunnel/TunnelFakes.h"
#include "tunnel/TunnelCore.h"

namespace {

using namespace tunnel;
using tunnel_fake::ConfigParams;
using tunnel_fake::parseAddress;

uint32_t ip(const char* dotted) { return parseAddress(dotted); }

// The smallest useful configuration: one group of kind 1, which takes the single pool entry. Tests
// change just the field they are about.
ConfigParams oneApi(const char* address = "127.0.0.2")
{
    ConfigParams params;
    params.kinds = {1};
    params.pool = {ip(address)};
    return params;
}

// Never shortens: a string already at the length comes back unchanged. With blanks as fill, which
// the decoder trims, only the length differs and not the decoded content.
std::string padTo(std::string s, size_t length, char fill = ' ')
{
    if (s.size() < length)
        s.append(length - s.size(), fill);
    return s;
}

// The expected results equal the remainder of dividing by 0xFFFFFFFF: 0xFFFFFFFE is the largest
// value that maps to itself, and 5 * 2^32 + 7 gives 5 + 7 = 12. Volume serials and the generator's
// seed both pass through this function.
TEST(TunnelConfig, Fold32)
{
    struct Case {
        uint64_t in;
        uint32_t out;
    } cases[] = {
        {0, 0},
        {5, 5},
        {0xFFFFFFFEull, 0xFFFFFFFEu},
        {0xFFFFFFFFull, 0},              // low word 0xFFFFFFFF plus quotient 1 wraps
        {0x100000000ull, 1},             // low word 0, quotient 1
        {0x0000000500000007ull, 12},     // low 7, quotient 5
    };
    for (const Case& c : cases)
        EXPECT_EQ(fold32(c.in), c.out) << std::hex << c.in;
}

TEST(TunnelConfig, CrtRandomMatchesTheRuntimeSequence)
{
    // The first draws of the C runtime generator seeded with 1.
    CrtRandom rng(1);
    // Traced for the first draw: 1 * 214013 + 2531011 = 2745024, and 2745024 >> 16 = 41. GroupRule
    // relies on the first three of these numbers.
    const uint32_t expected[] = {41, 18467, 6334, 26500, 19169};
    for (uint32_t e : expected)
        EXPECT_EQ(rng.draw(), e);
}

// The expected fault shows which check stopped the text. The strings of 63 and 64 bytes both end
// in '*', which is no base64 character: Length means the size was refused, Text means it passed
// and decoding failed.
TEST(TunnelConfig, LengthPrefixAndTextRules)
{
    // Built without its prefix so that each case can put its own bytes in front.
    const std::string body = tunnel_fake::configString([] {
        ConfigParams s = oneApi();
        s.prefix = false;
        return s;
    }());
    struct Case {
        const char* name;
        std::string text;
        ConfigFault fault;
    } cases[] = {
        {"63 bytes", std::string(62, 'A') + "*", ConfigFault::Length},
        {"64 bytes pass the length test", std::string(63, 'A') + "*", ConfigFault::Text},
        {"61 bytes after the prefix still count 64", "Dor" + std::string(60, 'A') + "*", ConfigFault::Text},
        {"10240 with prefix", padTo("Dor" + body, 10240), ConfigFault::None},
        {"10241 with prefix", padTo("Dor" + body, 10241), ConfigFault::Length},
        {"10240 without prefix", padTo(body, 10240), ConfigFault::None},
        {"no prefix", body, ConfigFault::None},
        {"Do plus another byte is text", "DoR" + body, ConfigFault::Text},
        {"leading blanks and tabs", " \t " + body, ConfigFault::None},
        {"trailing CR LF dash tab", body + "\r\n-\t- ", ConfigFault::None},
        {"leading CR is not trimmed", "\r" + body, ConfigFault::Text},
        {"stray character", body.substr(0, 100) + "*" + body.substr(101), ConfigFault::Text},
        {"high byte", body.substr(0, 100) + "\xC3" + body.substr(101), ConfigFault::Text},
        {"not a multiple of 4", body + "A", ConfigFault::Text},
        {"padding inside", body.substr(0, 100) + "=" + body.substr(101), ConfigFault::Text},
        {"only blanks", std::string(70, ' '), ConfigFault::Text},
    };
    for (const Case& c : cases) {
        // A fresh context per case, so no snapshot or cached identity carries over from the one
        // before.
        TunnelContext ctx;
        testing::internal::CaptureStdout();
        const ConfigFault got = readConfig(ctx, c.text.c_str());
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(got, c.fault) << c.name;
    }
    TunnelContext ctx;
    // A null text is refused as a Length fault before it is read, which parseConfig turns into 0.
    EXPECT_EQ(parseConfig(ctx, nullptr), 0);
}

TEST(TunnelConfig, Base64DecodesPaddedForms)
{
    ConfigBlock block;
    size_t n = 0;
    // One block is reused for all calls, so leftovers of an earlier decoding would show up in a
    // later one.
    ASSERT_TRUE(decodeConfigText("TWFu", block, n));
    EXPECT_EQ(n, 3u);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(block.data()), 3), "Man");
    ASSERT_TRUE(decodeConfigText("TWE=", block, n));
    EXPECT_EQ(n, 2u);
    // "TWFu" left 'n' in this byte; the zero shows that the block is cleared first and that the
    // padded place is not counted as data.
    EXPECT_EQ(block[2], 0);
    ASSERT_TRUE(decodeConfigText("TQ==", block, n));
    EXPECT_EQ(n, 1u);
    EXPECT_EQ(block[0], 'M');
    // One character holds just 6 bits, less than a byte, so padding from the second place on is
    // refused.
    EXPECT_FALSE(decodeConfigText("T===", block, n));
    EXPECT_FALSE(decodeConfigText("", block, n));
}

// Only the pair 0, 0 is refused; either id may be zero on its own.
TEST(TunnelConfig, AppIdsNeedOneNonzero)
{
    struct Case {
        uint32_t a, b;
        ConfigFault fault;
    } cases[] = {{0, 0, ConfigFault::AppIds}, {0, 5, ConfigFault::None}, {5, 0, ConfigFault::None}};
    for (const Case& c : cases) {
        ConfigParams params = oneApi();
        params.appId1 = c.a;
        params.appId2 = c.b;
        TunnelContext ctx;
        testing::internal::CaptureStdout();
        const ConfigFault got = readConfig(ctx, tunnel_fake::configString(params).c_str());
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(got, c.fault) << c.a << "," << c.b;
        // A refused string publishes no snapshot, so the ids are looked up only after success.
        if (c.fault == ConfigFault::None) {
            EXPECT_EQ(ctx.config.get()->identity.appId1, c.a);
            EXPECT_EQ(ctx.config.get()->identity.appId2, c.b);
        }
    }
}

// Pool addresses 10.0.0.1, 10.0.0.2, ... in network byte order.
std::vector<uint32_t> pool(size_t n)
{
    std::vector<uint32_t> p;
    for (size_t i = 0; i < n; ++i)
        p.push_back(ip(("10.0." + std::to_string(i / 250) + "." + std::to_string(i % 250 + 1)).c_str()));
    return p;
}

// Runs just the block half of the reading, without a context or text, under a chosen seed. Zero
// slots are left out of the result, so its size is the number of nonzero addresses and not always
// the number of slots used.
std::vector<uint32_t> filled(const ConfigParams& params, uint32_t seed, bool* ok = nullptr)
{
    const std::vector<uint8_t> bytes = tunnel_fake::configBlock(params);
    ConfigBlock block;
    std::copy(bytes.begin(), bytes.end(), block.begin());
    unscrambleConfigBlock(block);
    CrtRandom rng(seed);
    std::array<uint32_t, kApiSlots> slots{};
    const bool good = fillApiAddresses(block, rng, slots);
    if (ok)
        *ok = good;
    std::vector<uint32_t> used;
    for (uint32_t s : slots)
        if (s != 0)
            used.push_back(s);
    return used;
}

TEST(TunnelConfig, GroupRule)
{
    const std::vector<uint32_t> p = pool(200);
    {
        SCOPED_TRACE("kinds 1 and 2 take the pool in order");
        ConfigParams s;
        s.kinds = {1, 2, 1};
        s.pool = p;
        // The cursor stands at 0, 1 and 3 as the groups start, so four entries are used without a
        // gap.
        EXPECT_EQ(filled(s, 1), (std::vector<uint32_t>{p[0], p[1], p[2], p[3]}));
    }
    {
        SCOPED_TRACE("kind 3 draws with the runtime generator (seed 1: 41, 18467, 6334)");
        ConfigParams s;
        s.kinds = {3, 1};
        s.pool = p;
        // 41 % 3 = 2; 18467 % 3 = 2 repeats it; 6334 % 3 = 1; then kind 1 at cursor 3.
        EXPECT_EQ(filled(s, 1), (std::vector<uint32_t>{p[2], p[1], p[3]}));
    }
    {
        SCOPED_TRACE("a group count above 30 uses 30 groups");
        ConfigParams s;
        s.kinds.assign(30, 1);
        // Overrides the count written to the block, which then claims one group more than the 30
        // listed.
        s.groupCount = 31;
        s.pool = p;
        EXPECT_EQ(filled(s, 1).size(), 30u);
    }
    {
        SCOPED_TRACE("thirty groups of two slots fill all sixty slots");
        // At most two slots per group and at most thirty groups: a kind-2 group
        // can never find exactly one slot left, so the slots end exactly full.
        ConfigParams s;
        // 29 groups of two fill 58 slots and move the cursor to 58. The last group draws 41 % 4 =
        // 1 and 18467 % 4 = 3, so p[59] and p[61] take the two slots left.
        s.kinds.assign(29, 2);
        s.kinds.push_back(4);
        s.pool = p;
        const std::vector<uint32_t> got = filled(s, 1);
        ASSERT_EQ(got.size(), 60u);
        EXPECT_EQ(got[57], p[57]);
    }
    {
        SCOPED_TRACE("kind 5 with five equal addresses fills one slot");
        ConfigParams s;
        // Every redraw finds the same address, so the search runs to its limit and gives up. The
        // cursor still moves by 5, which is why the next group reads p[8].
        s.kinds = {5, 1};
        s.pool = {p[7], p[7], p[7], p[7], p[7], p[8]};
        EXPECT_EQ(filled(s, 1), (std::vector<uint32_t>{p[7], p[8]}));
    }
    {
        SCOPED_TRACE("zero addresses are copied as they are");
        ConfigParams s;
        s.kinds = {2};
        // The zero does occupy the first slot; it is missing from the expectation because filled()
        // drops zeros.
        s.pool = {0, p[1]};
        EXPECT_EQ(filled(s, 1), (std::vector<uint32_t>{p[1]}));
    }
    {
        SCOPED_TRACE("a group of kind 0 is refused");
        ConfigParams s;
        // The valid group in front shows that a bad group fails the whole block even after a slot
        // has been filled.
        s.kinds = {1, 0};
        s.pool = p;
        bool ok = true;
        filled(s, 1, &ok);
        EXPECT_FALSE(ok);
    }
    {
        SCOPED_TRACE("a pool range past the block is refused");
        ConfigParams s;
        s.kinds = {1, static_cast<uint32_t>(kConfigPoolEntries)};  // needs one entry too many
        s.pool = p;
        bool ok = true;
        filled(s, 1, &ok);
        EXPECT_FALSE(ok);
        s.kinds = {static_cast<uint32_t>(kConfigPoolEntries)};  // exactly the whole pool fits
        filled(s, 1, &ok);
        EXPECT_TRUE(ok);
    }
}

// The two contexts share no cache, so equal addresses mean that both derived the same seed from
// the root file system's id.
TEST(TunnelConfig, SameMachineChoosesSameAddressesAndPrintsThem)
{
    ConfigParams params;
    params.kinds = {5, 7, 1};
    params.pool = pool(13);
    const std::string text = tunnel_fake::configString(params);
    TunnelContext a;
    TunnelContext b;
    testing::internal::CaptureStdout();
    ASSERT_EQ(parseConfig(a, text.c_str()), 1);
    const std::string out = testing::internal::GetCapturedStdout();
    testing::internal::CaptureStdout();
    ASSERT_EQ(parseConfig(b, text.c_str()), 1);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(a.config.get()->apiAddresses, b.config.get()->apiAddresses);
    // One line per nonzero slot, in slot order.
    std::string expected;
    for (uint32_t addr : a.config.get()->apiAddresses)
        if (addr != 0)
            expected += "[DEBUG][分配API服务器:" + tunnel_fake::dotted(addr) + "]\n";
    EXPECT_EQ(out, expected);
    // Groups 5 and 7 move the cursor to 12, and the kind-1 group copies entry 12, which is
    // 10.0.0.13. This line is therefore due whatever the other groups draw.
    EXPECT_NE(out.find("[DEBUG][分配API服务器:10.0.0.13]\n"), std::string::npos);
    // A piece of the text just after the three-byte prefix must not appear: the configuration
    // itself is not echoed.
    EXPECT_EQ(out.find(text.substr(3, 16)), std::string::npos);
}

TEST(TunnelConfig, HardwareAddressChoice)
{
    auto row = [](bool running, bool loopback, std::vector<uint8_t> phys) {
        InterfaceRow r;
        r.running = running;
        r.loopback = loopback;
        r.physical = std::move(phys);
        return r;
    };
    const std::vector<uint8_t> mac{0x02, 0x11, 0x22, 0x33, 0x44, 0x55};
    // The rows start with different bytes, so `first` identifies the row that was taken; it is not
    // compared when nothing is found.
    struct Case {
        const char* name;
        std::vector<InterfaceRow> rows;
        bool found;
        uint8_t first;
    } cases[] = {
        {"no rows", {}, false, 0},
        {"loopback skipped", {row(true, true, mac), row(true, false, {9, 1, 2, 3, 4, 5})}, true, 9},
        {"not running skipped", {row(false, false, mac)}, false, 0},
        {"5 bytes too short", {row(true, false, {1, 2, 3, 4, 5})}, false, 0},
        {"9 bytes taken", {row(true, false, {7, 1, 2, 3, 4, 5, 6, 7, 8})}, true, 7},
        {"10 bytes too long", {row(true, false, std::vector<uint8_t>(10, 3))}, false, 0},
        {"all zero skipped", {row(true, false, std::vector<uint8_t>(6, 0)), row(true, false, mac)}, true, 2},
    };
    for (const Case& c : cases) {
        uint8_t out[6] = {};
        EXPECT_EQ(pickHardwareAddress(c.rows, out), c.found) << c.name;
        if (c.found) {
            EXPECT_EQ(out[0], c.first) << c.name;
        }
    }
    // The cached value never changes within a context.
    TunnelContext ctx;
    // The two calls form a valid range only because both return a pointer to the same array in the
    // context.
    const std::vector<uint8_t> first(hardwareAddress(ctx), hardwareAddress(ctx) + 6);
    EXPECT_EQ(first, std::vector<uint8_t>(hardwareAddress(ctx), hardwareAddress(ctx) + 6));
    // An id of 0 folds to 0 and so takes the GUID path, whose value is random; only nonzero can be
    // expected.
    EXPECT_NE(volumeSerialFrom(0), 0u);
    EXPECT_EQ(volumeSerialFrom(0x1234), 0x1234u);
    EXPECT_NE(volumeSerial(ctx), 0u);
}

TEST(TunnelConfig, ProgramDigest)
{
    zrtest::TempDir dir("tunnel-digest");
    char out[32];
    // The published MD5 test values for "abc" and for empty input; the empty file also covers a
    // read loop that never runs.
    ASSERT_TRUE(programDigest(dir.write("abc.bin", "abc"), out));
    EXPECT_EQ(std::string(out, 32), "900150983cd24fb0d6963f7d28e17f72");
    ASSERT_TRUE(programDigest(dir.write("empty.bin", ""), out));
    EXPECT_EQ(std::string(out, 32), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_FALSE(programDigest(dir.file("missing.bin"), out));

    // Larger than 1 GiB (sparse): refused, and the identity gets 32 random hex digits.
    const std::string big = dir.write("big.bin", "");
    const int fd = ::open(big.c_str(), O_WRONLY);
    ASSERT_GE(fd, 0);
    // One byte over the limit is the smallest size refused. Extending the file writes no data, so
    // the test needs hardly any disk space.
    ASSERT_EQ(::ftruncate(fd, (1ll << 30) + 1), 0);
    ::close(fd);
    EXPECT_FALSE(programDigest(big, out));
    TunnelContext ctx;
    // Makes readConfig hash the oversized file in place of the running program.
    ctx.hostPathOverride = big;
    testing::internal::CaptureStdout();
    // The reading still succeeds, since a digest that cannot be made is replaced and not reported.
    ASSERT_EQ(parseConfig(ctx, tunnel_fake::configString(oneApi()).c_str()), 1);
    testing::internal::GetCapturedStdout();
    const std::string digest(ctx.config.get()->identity.programDigest, 32);
    // The digits follow from this machine's serial, so only their alphabet is checked.
    EXPECT_EQ(digest.find_first_not_of("0123456789abcdef"), std::string::npos) << digest;

    // The real host program hashes like any file.
    TunnelContext self;
    testing::internal::CaptureStdout();
    ASSERT_EQ(parseConfig(self, tunnel_fake::configString(oneApi()).c_str()), 1);
    testing::internal::GetCapturedStdout();
    char expected[32];
    char path[4096];
    // The same link the code follows when no override is set, so both sides hash the running test
    // program.
    const ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
    ASSERT_GT(n, 0);
    ASSERT_TRUE(programDigest(std::string(path, static_cast<size_t>(n)), expected));
    EXPECT_EQ(std::string(self.config.get()->identity.programDigest, 32), std::string(expected, 32));
}

TEST(TunnelConfig, ParameterIsReadBeforeUnscrambling)
{
    // A configuration whose groups reach the parameter bytes reads them
    // unscrambled, like any pool entry; scrambling and unscrambling agree.
    ConfigParams params = oneApi();
    // The block arrives scrambled, as the base64 layer would deliver it.
    const std::vector<uint8_t> bytes = tunnel_fake::configBlock(params);
    ConfigBlock block;
    std::copy(bytes.begin(), bytes.end(), block.begin());
    // Readable before unscrambling because the producer stores it in clear after scrambling.
    EXPECT_EQ(getU64(block.data() + kConfigParamOffset), params.param);
    unscrambleConfigBlock(block);
    EXPECT_EQ(getU32(block.data()), 7u);
    EXPECT_EQ(getNet32(block.data() + kConfigPoolOffset), params.pool[0]);
    // Offset 2504 is words 626 and 627. Unscrambling subtracts their key words too, although none
    // remained added there, so each half of the parameter ends up reduced by its key word, modulo
    // 2^32, with the low half first.
    EXPECT_EQ(getU64(block.data() + kConfigParamOffset),
              static_cast<uint64_t>(static_cast<uint32_t>(static_cast<uint32_t>(params.param) - configKeyWord(params.param, 626))) |
                  (static_cast<uint64_t>(static_cast<uint32_t>((params.param >> 32) - configKeyWord(params.param, 627))) << 32));
}

}  // namespace
