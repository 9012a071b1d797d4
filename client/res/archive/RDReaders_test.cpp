// The three readers on libraries written by the fixture writer in a temp folder.
#include <cstring>
#include <functional>

#include <gtest/gtest.h>

#include "core/ZRText.h"
#include "res/archive/RDHelpers.h"
#include "res/archive/RDPak.h"
#include "res/archive/RDWil.h"
#include "res/archive/RDWzl.h"
#include "testing/TempDir.h"
#include "tools/imglib/ImgLibWriter.h"

using imglib::Entry;

namespace {

// The caller passes the byte count, which must already include row padding: a format 3 image of 5
// × 4 needs 8 × 4 = 32 bytes. The pattern repeats only after 256 bytes, so shifted pixel data does
// not compare equal.
Entry MakeEntry(uint8_t format, int w, int h, size_t bytes, int x = 0, int y = 0) {
    Entry e;
    e.format = format;
    e.width = static_cast<int16_t>(w);
    e.height = static_cast<int16_t>(h);
    e.x = static_cast<int16_t>(x);
    e.y = static_cast<int16_t>(y);
    e.data.resize(bytes);
    for (size_t i = 0; i < bytes; ++i) e.data[i] = static_cast<uint8_t>(i * 13 + 5);
    return e;
}

// The trailer is the last thing in the buffer, so it is found from the end; raw must come from a
// successful ReadEntry.
RDEntryTrailer TrailerOf(const std::vector<uint8_t>& raw) {
    return RDEntryTrailer::ReadFrom(raw.data() + raw.size() - RDEntryTrailer::kSize);
}

// Reads little-endian. Each char goes through uint8_t first, as a negative char would otherwise
// spread its sign over the higher bytes.
uint32_t Get32(const std::string& s, size_t at) {
    return static_cast<uint32_t>(static_cast<uint8_t>(s[at]) | (static_cast<uint8_t>(s[at + 1]) << 8) |
                                 (static_cast<uint8_t>(s[at + 2]) << 16) | (static_cast<uint32_t>(static_cast<uint8_t>(s[at + 3])) << 24));
}
// Writes the low byte first, matching Get32, and overwrites in place, so the string must already
// reach at + 4.
void Set32(std::string& s, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) s[at + i] = static_cast<char>(v >> (8 * i));
}

class Lib {
public:
    // Writes the files under the temp folder and returns the path in the wide form the readers
    // take. A failed write is reported here, but the test goes on.
    std::u16string Write(const std::string& name, const imglib::Files& files) {
        const std::string path = dir.file(name);
        EXPECT_TRUE(imglib::WriteFiles(path, files));
        return Utf8ToWide(path);
    }
    // Public because some tests write a data or index file singly, to leave its partner out or cut
    // it short.
    zrtest::TempDir dir{"rd-readers"};
};

// ---------------------------------------------------------------- .wzl

TEST(RDWzl, ProbeRefusals) {
    Lib lib;
    const auto good = imglib::BuildWzl({MakeEntry(3, 4, 4, 16)});
    const auto path = lib.Write("good.wzl", good);
    EXPECT_TRUE(RDProbeWzl(u"wzl", path));
    EXPECT_FALSE(RDProbeWzl(u"WZL", path));  // the manager passes it lowered
    EXPECT_FALSE(RDProbeWzl(u"wil", path));

    auto mismatch = good;
    // Data and index each hold the count at byte 44. Changing one of them from 1 to 2 makes the
    // pair disagree.
    Set32(mismatch.index, 44, 2);
    EXPECT_FALSE(RDProbeWzl(u"wzl", lib.Write("mismatch.wzl", mismatch)));
    // A library without entries is refused by the probe even though both its files are there.
    auto zero = imglib::BuildWzl({});
    EXPECT_FALSE(RDProbeWzl(u"wzl", lib.Write("zero.wzl", zero)));
    lib.dir.write("noindex.wzl", good.data);
    EXPECT_FALSE(RDProbeWzl(u"wzl", Utf8ToWide(lib.dir.file("noindex.wzl"))));
    // 63 data bytes are one short of 64, and further down 47 index bytes are one short of the 48
    // that come before the first offset. Each time the partner file is whole, so only the cut can
    // cause the refusal.
    lib.dir.write("short.wzl", good.data.substr(0, 63));
    lib.dir.write("short.wzx", good.index);
    EXPECT_FALSE(RDProbeWzl(u"wzl", Utf8ToWide(lib.dir.file("short.wzl"))));
    lib.dir.write("shortidx.wzl", good.data);
    lib.dir.write("shortidx.wzx", good.index.substr(0, 47));
    EXPECT_FALSE(RDProbeWzl(u"wzl", Utf8ToWide(lib.dir.file("shortidx.wzl"))));
}

TEST(RDWzl, OpenStates) {
    Lib lib;
    auto files = imglib::BuildWzl({MakeEntry(3, 4, 4, 16), MakeEntry(3, 4, 4, 16), MakeEntry(3, 4, 4, 16)});
    {
        RDWzl r;
        EXPECT_FALSE(r.Open(Utf8ToWide(lib.dir.file("missing.wzl")), ""));
        // A missing data file has its own state; a missing index, tested further down, reports
        // RD_STATE_BAD_INDEX instead.
        EXPECT_EQ(r.m_nState, RD_STATE_NO_FILE);
    }
    {
        // Index with fewer offsets than its count: opens; the missing ones are absent.
        auto cut = files;
        // Keeps the 48 bytes before the offsets and just one of the three offsets, while the
        // stored count remains 3.
        cut.index.resize(48 + 4);
        RDWzl r;
        ASSERT_TRUE(r.Open(lib.Write("cut.wzl", cut), "ignored"));
        EXPECT_EQ(r.m_nState, RD_STATE_OPEN);
        EXPECT_EQ(r.GetImageCount(), 3);
        std::vector<uint8_t> raw;
        EXPECT_TRUE(r.ReadEntry(0, raw));
        // Entry 1 is within the count but has no offset. Entry 3 and entry -1 are outside the
        // count altogether.
        EXPECT_FALSE(r.ReadEntry(1, raw));
        EXPECT_FALSE(r.ReadEntry(3, raw));
        EXPECT_FALSE(r.ReadEntry(-1, raw));
        // Closing with 0 gives the plain closed state and also clears the path and the count, so
        // the entry that was readable before is now refused.
        r.Close(0);
        EXPECT_EQ(r.m_nState, RD_STATE_CLOSED);
        EXPECT_TRUE(r.m_strPath.empty());
        EXPECT_EQ(r.GetImageCount(), 0);
        EXPECT_FALSE(r.ReadEntry(0, raw));
    }
    // Each case damages a fresh copy of a good library with three entries. In the last two the
    // counts in both files are changed alike, so the refusal comes from the value itself and not
    // from a mismatch.
    struct {
        const char* name;
        std::function<void(imglib::Files&)> damage;
    } bad[] = {
        {"noindex.wzl", [](imglib::Files& f) { f.index.clear(); }},
        {"count.wzl", [](imglib::Files& f) { Set32(f.index, 44, 4); }},
        {"shorthdr.wzl", [](imglib::Files& f) { f.index.resize(40); }},
        // A count beyond the largest served index allocates nothing.
        {"huge.wzl", [](imglib::Files& f) { Set32(f.index, 44, 1000001); Set32(f.data, 44, 1000001); }},
        {"negative.wzl", [](imglib::Files& f) { Set32(f.index, 44, 0xFFFFFFFF); Set32(f.data, 44, 0xFFFFFFFF); }},
    };
    for (auto& c : bad) {
        auto damaged = files;
        c.damage(damaged);
        const std::string path = lib.dir.file(c.name);
        ASSERT_TRUE(imglib::WriteBytes(path, damaged.data));
        // An emptied index is not written at all, so that case meets a missing file rather than an
        // empty one.
        if (!damaged.index.empty()) {
            // The index path is the data path with its last letter replaced: count.wzl becomes
            // count.wzx.
            ASSERT_TRUE(imglib::WriteBytes(path.substr(0, path.size() - 1) + "x", damaged.index));
        }
        RDWzl r;
        EXPECT_FALSE(r.Open(Utf8ToWide(path), "")) << c.name;
        EXPECT_EQ(r.m_nState, RD_STATE_BAD_INDEX) << c.name;
        EXPECT_FALSE(r.IsOpen());
    }
}

TEST(RDWzl, EntryStrideAndStorage) {
    Lib lib;
    std::vector<Entry> entries;
    entries.push_back(MakeEntry(5, 10, 3, 60, -7, 9));  // stride 20, length 60
    entries.push_back(MakeEntry(5, 10, 3, 60));         // written with length 0
    // With a stored length of 0 the reader has to work out 20 × 3 = 60 bytes itself, and must
    // return the same pixels as for entry 0.
    entries.back().zeroLength = true;
    entries.push_back(MakeEntry(5, 10, 3, 60));         // zlib stream
    entries.back().compress = true;
    entries.push_back(MakeEntry(3, 7, 2, 16));          // stride 8
    entries.push_back(MakeEntry(6, 5, 2, 32));          // stride 16
    entries.push_back(MakeEntry(6, 1, 1, 4));
    // An absent entry still takes a place in the index, with offset 0, so number 5 is valid but
    // cannot be read.
    entries.back().present = false;
    RDWzl r;
    ASSERT_TRUE(r.Open(lib.Write("lib.wzl", imglib::BuildWzl(entries)), ""));
    std::vector<uint8_t> raw;

    // Entry 2 is left out of the table because its stored size is that of the compressed stream
    // and not known beforehand.
    struct {
        int index;
        int stride;
        size_t bytes;
        uint8_t flags;
    } cases[] = {{0, 20, 60, 0}, {1, 20, 60, 0}, {3, 8, 16, 0}, {4, 16, 32, 0}};
    for (const auto& c : cases) {
        ASSERT_TRUE(r.ReadEntry(c.index, raw)) << c.index;
        const RDEntryTrailer t = TrailerOf(raw);
        // The 15 extra bytes are the trailer that follows the pixel data.
        EXPECT_EQ(raw.size(), c.bytes + 15) << c.index;
        EXPECT_EQ(t.kind, 1);
        EXPECT_EQ(t.stride, c.stride) << c.index;
        EXPECT_EQ(t.flags, c.flags) << c.index;
        EXPECT_EQ(std::vector<uint8_t>(raw.begin(), raw.begin() + static_cast<long>(c.bytes)), entries[c.index].data);
    }
    ASSERT_TRUE(r.ReadEntry(0, raw));
    EXPECT_EQ(TrailerOf(raw).format, 5);
    EXPECT_EQ(TrailerOf(raw).width, 10);
    EXPECT_EQ(TrailerOf(raw).height, 3);
    // A negative position shows that the 16-bit value keeps its sign on the way through the
    // trailer.
    EXPECT_EQ(TrailerOf(raw).x, -7);
    EXPECT_EQ(TrailerOf(raw).y, 9);

    ASSERT_TRUE(r.ReadEntry(2, raw));
    EXPECT_EQ(TrailerOf(raw).flags, 1);
    std::vector<uint8_t> inflated;
    // The reader hands the stream on still compressed, marked by flag 1. The trailer is cut off
    // before inflating, as it is not part of the stream.
    ASSERT_TRUE(RDZlibUncompress(raw.data(), raw.size() - 15, inflated));
    EXPECT_EQ(inflated, entries[2].data);
    EXPECT_FALSE(r.ReadEntry(5, raw));  // slot 0
}

TEST(RDWzl, EntryRefusals) {
    Lib lib;
    auto base = imglib::BuildWzl({MakeEntry(3, 4, 4, 16), MakeEntry(3, 4, 4, 16)});
    // Offsets start at index byte 48 with 4 bytes each, so byte 52 holds the offset of the second
    // entry.
    const uint32_t second = Get32(base.index, 52);
    // Only the second entry is harmed, and the first acts as a control. The offset in pastend
    // leaves room for the 16-byte entry header and no pixels. A length of 17 asks for one byte
    // more than the 16 stored at the end of the file. Setting the high height byte to 0xFF turns 4
    // into -252 as a signed 16-bit number.
    struct {
        const char* name;
        std::function<void(imglib::Files&)> damage;
    } cases[] = {
        {"format4", [&](imglib::Files& f) { f.data[second] = 4; }},
        {"format7", [&](imglib::Files& f) { f.data[second] = 7; }},
        {"below64", [&](imglib::Files& f) { Set32(f.index, 52, 63); }},
        {"negative", [&](imglib::Files& f) { Set32(f.index, 52, 0x80000000u); }},
        {"pastend", [&](imglib::Files& f) { Set32(f.index, 52, static_cast<uint32_t>(f.data.size() - 16)); }},
        {"neglength", [&](imglib::Files& f) { Set32(f.data, second + 12, 0xFFFFFFF0u); }},
        {"longlength", [&](imglib::Files& f) { Set32(f.data, second + 12, 17); }},
        {"zerowidth", [&](imglib::Files& f) { f.data[second + 4] = 0; }},
        {"negheight", [&](imglib::Files& f) { f.data[second + 7] = static_cast<char>(0xFF); }},
        {"shortread", [&](imglib::Files& f) { f.data.resize(f.data.size() - 1); }},
        {"bigarea", [&](imglib::Files& f) {  // stride × height far beyond the file, in 64 bits
             // Both sides become 32767. At 8 bits the stride is 32768, so the computed size is
             // 1,073,709,056 bytes; the length is set to 0 to make the reader compute it.
             f.data[second + 4] = static_cast<char>(0xFF); f.data[second + 5] = 0x7F;
             f.data[second + 6] = static_cast<char>(0xFF); f.data[second + 7] = 0x7F;
             Set32(f.data, second + 12, 0); }},
    };
    for (auto& c : cases) {
        auto damaged = base;
        c.damage(damaged);
        RDWzl r;
        // Open has to succeed, since damage to a single entry is found only when that entry is
        // read.
        ASSERT_TRUE(r.Open(lib.Write(std::string(c.name) + ".wzl", damaged), "")) << c.name;
        // The value 42 marks the buffer, so that a refused read which had cleared or partly filled
        // it would be noticed.
        std::vector<uint8_t> raw{42};
        EXPECT_TRUE(r.ReadEntry(0, raw)) << c.name;
        // The mark is set again because the successful read of entry 0 replaced it.
        raw = {42};
        EXPECT_FALSE(r.ReadEntry(1, raw)) << c.name;
        EXPECT_EQ(raw, std::vector<uint8_t>{42}) << c.name;  // untouched on refusal
        // One bad entry must not close the library.
        EXPECT_TRUE(r.IsOpen());
    }
}

// ---------------------------------------------------------------- .wil

TEST(RDWil, LayoutsAndPrefix) {
    Lib lib;
    // Runs both index layouts with and without the prefix. The expectations are the same for all
    // four, since the layout must not show in what ReadEntry returns.
    for (bool newLayout : {false, true}) {
        for (bool qelof : {false, true}) {
            // Byte counts follow the padded 8-bit rows: width 5 takes 8 bytes per row, widths 3
            // and 4 take 4. The last three sizes probe the smallest image served: 3 × 4 and 4 × 1
            // are accepted and 3 × 3 is not, so one side of 4 is enough.
            std::vector<Entry> entries{MakeEntry(3, 5, 4, 32, 3, -4), MakeEntry(3, 3, 4, 16), MakeEntry(3, 4, 1, 4),
                                       MakeEntry(3, 3, 3, 12)};
            const auto files = imglib::BuildWil(entries, false, newLayout, qelof);
            // The two switches go into the name, giving l00 to l11, so the combinations do not
            // overwrite each other's files.
            const auto path = lib.Write("l" + std::to_string(newLayout) + std::to_string(qelof) + ".wil", files);
            ASSERT_TRUE(RDProbeWil(u"wil", path));
            RDWil r;
            ASSERT_TRUE(r.Open(path, "")) << newLayout << qelof;
            EXPECT_EQ(r.GetImageCount(), 4);
            std::vector<uint8_t> raw;
            ASSERT_TRUE(r.ReadEntry(0, raw));
            RDEntryTrailer t = TrailerOf(raw);
            EXPECT_EQ(t.kind, 2);
            EXPECT_EQ(t.format, 3);
            EXPECT_EQ(t.flags, 0);
            EXPECT_EQ(t.stride, 8);  // 8-bit width 5
            EXPECT_EQ(t.x, 3);
            EXPECT_EQ(t.y, -4);
            // Pixel data starts right after the 8- or 12-byte entry header.
            EXPECT_EQ(std::vector<uint8_t>(raw.begin(), raw.end() - 15), entries[0].data);
            EXPECT_TRUE(r.ReadEntry(1, raw));   // 3 × 4
            EXPECT_TRUE(r.ReadEntry(2, raw));   // 4 × 1
            EXPECT_FALSE(r.ReadEntry(3, raw));  // 3 × 3
        }
    }
}

TEST(RDWil, SixteenBitStrides) {
    Lib lib;
    // At 2 bytes per pixel, width 3 needs 6 bytes and is padded to 8, while width 2 needs exactly
    // 4 and gets no padding. Over 4 rows that makes 32 and 16 bytes.
    std::vector<Entry> entries{MakeEntry(5, 3, 4, 32), MakeEntry(5, 2, 4, 16)};
    RDWil r;
    ASSERT_TRUE(r.Open(lib.Write("hi.wil", imglib::BuildWil(entries, true, false, false)), ""));
    std::vector<uint8_t> raw;
    ASSERT_TRUE(r.ReadEntry(0, raw));
    EXPECT_EQ(TrailerOf(raw).format, 5);
    EXPECT_EQ(TrailerOf(raw).stride, 8);
    EXPECT_EQ(raw.size(), 32u + 15);
    ASSERT_TRUE(r.ReadEntry(1, raw));
    EXPECT_EQ(TrailerOf(raw).stride, 4);
}

TEST(RDWil, ProbeReadsByteFortyFourOfTheFile) {
    Lib lib;
    auto files = imglib::BuildWil({MakeEntry(3, 4, 4, 16)}, false, true, true);
    // Without the copy at file byte 44 the probe refuses, while Open skips the prefix.
    Set32(files.index, 44, 0);
    const auto path = lib.Write("prefixed.wil", files);
    EXPECT_FALSE(RDProbeWil(u"wil", path));
    RDWil r;
    // The same file that the probe refused opens here, so the two checks do not accept exactly the
    // same files.
    EXPECT_TRUE(r.Open(path, ""));

    auto plain = imglib::BuildWil({MakeEntry(3, 4, 4, 16)}, false, false, false);
    auto mismatch = plain;
    // The index now claims 2 entries while the data file has 1.
    Set32(mismatch.index, 44, 2);
    EXPECT_FALSE(RDProbeWil(u"wil", lib.Write("mismatch.wil", mismatch)));
    auto shortIndex = plain;  // the probe wants 52 bytes even for the older layout
    // 51 bytes are one short of what the probe asks for.
    shortIndex.index.resize(51);
    EXPECT_FALSE(RDProbeWil(u"wil", lib.Write("short.wil", shortIndex)));
}

TEST(RDWil, BadInput) {
    Lib lib;
    auto base = imglib::BuildWil({MakeEntry(3, 4, 4, 16), MakeEntry(3, 4, 4, 16)}, false, false, false);
    // This layout also has its first offset at index byte 48, which puts the second at 52.
    const uint32_t second = Get32(base.index, 52);
    {
        auto huge = base;
        // Both counts are raised together so that they still agree, and only the limit on the
        // count can refuse the file.
        Set32(huge.index, 44, 1000001);
        Set32(huge.data, 44, 1000001);
        RDWil r;
        EXPECT_FALSE(r.Open(lib.Write("huge.wil", huge), ""));
        EXPECT_EQ(r.m_nState, RD_STATE_BAD_INDEX);
    }
    // As in the .wzl test, just the second entry is damaged. An offset of 59 is one below 60. The
    // wide case sets the high byte of the width to 0x90, making 0x9004, which is negative as a
    // signed 16-bit number.
    struct {
        const char* name;
        std::function<void(imglib::Files&)> damage;
    } cases[] = {
        {"below60", [&](imglib::Files& f) { Set32(f.index, 52, 59); }},
        {"pastend", [&](imglib::Files& f) { Set32(f.index, 52, static_cast<uint32_t>(f.data.size() - 12)); }},
        {"shortread", [&](imglib::Files& f) { f.data.resize(f.data.size() - 1); }},
        {"zeroheight", [&](imglib::Files& f) { f.data[second + 2] = 0; }},
        {"wide", [&](imglib::Files& f) { f.data[second + 1] = static_cast<char>(0x90); }},
    };
    for (auto& c : cases) {
        auto damaged = base;
        c.damage(damaged);
        RDWil r;
        ASSERT_TRUE(r.Open(lib.Write(std::string(c.name) + ".wil", damaged), "")) << c.name;
        std::vector<uint8_t> raw;
        // The first entry must still be readable, which ties the refusal below to the damage and
        // not to the library as a whole.
        EXPECT_TRUE(r.ReadEntry(0, raw)) << c.name;
        EXPECT_FALSE(r.ReadEntry(1, raw)) << c.name;
    }
}

// ---------------------------------------------------------------- .pak

// Deciphers the header block, lets the test change it, enciphers it again.
void PatchPakHeader(imglib::Files& f, uint8_t kind, const std::function<void(uint8_t*)>& change) {
    const size_t at = RDPakFormat::HeaderOffset(kind);
    const RDPakKey key(RDPakFormat::HeaderKey(kind));
    uint8_t* h = reinterpret_cast<uint8_t*>(f.data.data() + at);
    key.Decipher(h, 256);
    change(h);
    key.Encipher(h, 256);
}

// Works like PatchPakHeader, but with the password key and on the 16-byte entry header, which is a
// run of its own. The pixel data after it is left alone.
void PatchPakEntry(imglib::Files& f, uint32_t offset, const std::string& password,
                   const std::function<void(uint8_t*)>& change) {
    const RDPakKey key(password);
    uint8_t* h = reinterpret_cast<uint8_t*>(f.data.data() + offset);
    key.Decipher(h, 16);
    change(h);
    key.Encipher(h, 16);
}

// Follows the same path as RDPak::Open to find where an entry lies: the header key opens the
// header, the count is taken from byte 46 and the index position from byte 54, and the password
// key opens the index. It works on copies, so f is unchanged, and which must be below the count.
uint32_t PakOffset(const imglib::Files& f, uint8_t kind, const std::string& password, int which) {
    uint8_t h[256];
    std::memcpy(h, f.data.data() + RDPakFormat::HeaderOffset(kind), 256);
    RDPakKey(RDPakFormat::HeaderKey(kind)).Decipher(h, 256);
    const uint32_t count = static_cast<uint32_t>(h[46] | (h[47] << 8) | (h[48] << 16) | (uint32_t(h[49]) << 24));
    const uint32_t at = static_cast<uint32_t>(h[54] | (h[55] << 8) | (h[56] << 16) | (uint32_t(h[57]) << 24));
    // The whole index is copied and deciphered as one run, as its chain starts at the first
    // offset.
    std::string index = f.data.substr(at, static_cast<size_t>(count) * 4);
    RDPakKey(password).Decipher(reinterpret_cast<uint8_t*>(index.data()), index.size());
    return Get32(index, 4 * static_cast<size_t>(which));
}

const char kPassword[] = "correct horse";

TEST(RDPak, ProbeKindsAndHeaderPlaces) {
    Lib lib;
    for (uint8_t kind : {uint8_t(5), uint8_t(6)}) {
        const auto files = imglib::BuildPak({MakeEntry(3, 4, 4, 16, 1, 2)}, kind, kPassword);
        // The file starts with the length of its magic, 9 for kind 5 and 10 for kind 6.
        EXPECT_EQ(static_cast<uint8_t>(files.data[0]), kind == 5 ? 9 : 10);
        const auto path = lib.Write("k" + std::to_string(kind) + ".pak", files);
        uint8_t got = 0;
        ASSERT_TRUE(RDProbePak(u"pak", path, got));
        EXPECT_EQ(got, kind);
        // The extension is compared exactly, so upper case is refused even for a good file.
        EXPECT_FALSE(RDProbePak(u"PAK", path, got));
        RDPak r(kind);
        ASSERT_TRUE(r.Open(path, kPassword));
        EXPECT_EQ(r.GetImageCount(), 1);
        std::vector<uint8_t> raw;
        ASSERT_TRUE(r.ReadEntry(0, raw));
        EXPECT_EQ(TrailerOf(raw).kind, kind);
        EXPECT_EQ(TrailerOf(raw).x, 1);
        EXPECT_EQ(TrailerOf(raw).y, 2);
        // Read under the other kind, the header lands elsewhere: the check fails.
        RDPak other(kind == 5 ? 6 : 5);
        EXPECT_FALSE(other.Open(path, kPassword));
        EXPECT_EQ(other.m_nState, RD_STATE_BAD_PASSWORD);
    }
    uint8_t got = 0;
    // The length byte is right and just the last letter is wrong. The explicit size of 10 stops
    // the string before its closing zero, and the 300 further bytes rule out shortness as the
    // reason for the refusal.
    lib.dir.write("wrong.pak", std::string("\x09GAMEOFQEX", 10) + std::string(300, '\0'));
    EXPECT_FALSE(RDProbePak(u"pak", Utf8ToWide(lib.dir.file("wrong.pak")), got));
    // The length byte announces 10 characters but the shorter magic follows. The tenth character
    // read is a zero instead of 2, and the kind 5 comparison is not tried because it requires a 9.
    lib.dir.write("len.pak", std::string("\x0AGAMEOFQEL", 10) + std::string(300, '\0'));
    EXPECT_FALSE(RDProbePak(u"pak", Utf8ToWide(lib.dir.file("len.pak")), got));
    lib.dir.write("empty.pak", "");
    EXPECT_FALSE(RDProbePak(u"pak", Utf8ToWide(lib.dir.file("empty.pak")), got));
    EXPECT_FALSE(RDProbePak(u"pak", Utf8ToWide(lib.dir.file("missing.pak")), got));
}

TEST(RDPak, States) {
    Lib lib;
    const auto path = lib.Write("s.pak", imglib::BuildPak({MakeEntry(3, 4, 4, 16)}, 6, kPassword));
    {
        RDPak r(6);
        EXPECT_FALSE(r.Open(path, "wrong"));
        EXPECT_EQ(r.m_nState, RD_STATE_BAD_PASSWORD);
        EXPECT_FALSE(r.IsOpen());
        EXPECT_EQ(r.GetImageCount(), 0);
        std::vector<uint8_t> raw;
        EXPECT_FALSE(r.ReadEntry(0, raw));
        // The same reader is opened again after a refused password, so a failed Open must leave
        // nothing behind that spoils the next one.
        EXPECT_TRUE(r.Open(path, kPassword));
        EXPECT_EQ(r.m_nState, RD_STATE_OPEN);
        EXPECT_TRUE(r.ReadEntry(0, raw));
    }
    {
        // The file exists and is sound, so the state can only come from the kind, which has no
        // header offset.
        RDPak r(2);
        EXPECT_FALSE(r.Open(path, kPassword));
        EXPECT_EQ(r.m_nState, RD_STATE_BAD_KIND);
    }
    {
        RDPak r(6);
        EXPECT_FALSE(r.Open(Utf8ToWide(lib.dir.file("none.pak")), kPassword));
        EXPECT_EQ(r.m_nState, RD_STATE_NO_FILE);
    }
    {
        // The file has 31 bytes, while the header of kind 6 would run from byte 13 to 269. That is
        // reported as a damaged index, not as a wrong password.
        lib.dir.write("tiny.pak", std::string("\x0AGAMEOFQEL2", 11) + std::string(20, '\0'));
        RDPak r(6);
        EXPECT_FALSE(r.Open(Utf8ToWide(lib.dir.file("tiny.pak")), kPassword));
        EXPECT_EQ(r.m_nState, RD_STATE_BAD_INDEX);
    }
}

TEST(RDPak, IndexBounds) {
    Lib lib;
    const auto base = imglib::BuildPak({MakeEntry(3, 4, 4, 16)}, 5, kPassword);
    // The changes touch the count at byte 46 and the index offset at byte 54. The second case
    // moves the index to 16,776,960 or beyond, far past the end. The third sets it to 0xFFFFFFFC,
    // where adding the 4 bytes of the single slot would wrap to 0 in 32-bit arithmetic.
    struct {
        const char* name;
        std::function<void(uint8_t*)> change;
    } cases[] = {
        {"count", [](uint8_t* h) { h[46] = 0x41; h[47] = 0x42; h[48] = 0x0F; h[49] = 0; }},  // 1,000,001
        {"offset", [](uint8_t* h) { h[55] = 0xFF; h[56] = 0xFF; }},
        {"wraps", [](uint8_t* h) { h[54] = 0xFC; h[55] = 0xFF; h[56] = 0xFF; h[57] = 0xFF; }},
    };
    for (auto& c : cases) {
        auto damaged = base;
        PatchPakHeader(damaged, 5, c.change);
        RDPak r(5);
        EXPECT_FALSE(r.Open(lib.Write(std::string(c.name) + ".pak", damaged), kPassword)) << c.name;
        // The check text in the header is untouched, so the password is accepted and the bounds
        // test gives the state.
        EXPECT_EQ(r.m_nState, RD_STATE_BAD_INDEX) << c.name;
    }
}

TEST(RDPak, EntryLengthsAndFlags) {
    Lib lib;
    std::vector<Entry> entries;
    entries.push_back(MakeEntry(6, 10, 2, 88));  // stride 32, 2 × 32 + 2 × 12 with the alpha plane
    entries.back().alpha = true;
    entries.push_back(MakeEntry(7, 3, 3, 36));
    entries.back().alpha = true;
    // With compression the length is stored, so the reader does not derive it from the sides, and
    // the 36 bytes (3 rows of 12) need no alpha plane added.
    entries.back().compress = true;
    // 2048 is the largest side served and 2049 the first one refused. A row of 2049 bytes is
    // padded to 2052.
    entries.push_back(MakeEntry(3, 2048, 1, 2048));
    entries.push_back(MakeEntry(3, 2049, 1, 2052));
    entries.push_back(MakeEntry(5, 3, 2, 16));
    entries.push_back(MakeEntry(7, 2, 2, 16));
    RDPak r(6);
    const auto files = imglib::BuildPak(entries, 6, kPassword);
    ASSERT_TRUE(r.Open(lib.Write("e.pak", files), kPassword));
    std::vector<uint8_t> raw;
    ASSERT_TRUE(r.ReadEntry(0, raw));
    EXPECT_EQ(TrailerOf(raw).stride, 32);
    EXPECT_EQ(raw.size(), 88u + 15);
    EXPECT_EQ(TrailerOf(raw).flags, 2);
    EXPECT_EQ(std::vector<uint8_t>(raw.begin(), raw.end() - 15), entries[0].data);
    ASSERT_TRUE(r.ReadEntry(1, raw));
    // Flag 1 for compressed and flag 2 for alpha add up to 3.
    EXPECT_EQ(TrailerOf(raw).flags, 3);
    EXPECT_EQ(TrailerOf(raw).stride, 12);
    EXPECT_TRUE(r.ReadEntry(2, raw));
    EXPECT_FALSE(r.ReadEntry(3, raw));
    // Reading on after the refused entry shows that the refusal does not disturb the reader.
    ASSERT_TRUE(r.ReadEntry(4, raw));
    EXPECT_EQ(TrailerOf(raw).stride, 8);
    EXPECT_EQ(TrailerOf(raw).flags, 0);
    ASSERT_TRUE(r.ReadEntry(5, raw));
    EXPECT_EQ(TrailerOf(raw).format, 7);
    EXPECT_EQ(TrailerOf(raw).flags, 0);
}

TEST(RDPak, EntryRefusals) {
    Lib lib;
    const auto base = imglib::BuildPak({MakeEntry(3, 4, 4, 16), MakeEntry(3, 4, 4, 16)}, 6, kPassword);
    // Entry headers have no fixed place, so the position of the second one is looked up in the
    // enciphered index.
    const uint32_t second = PakOffset(base, 6, kPassword, 1);
    // The returned function runs later, from the table, so it holds copies of change and second
    // and not references to them.
    auto entryChange = [&](std::function<void(uint8_t*)> change) {
        return [change, second](imglib::Files& f) { PatchPakEntry(f, second, kPassword, change); };
    };
    // Builds a change that replaces the second offset in the index with value.
    auto indexChange = [](uint32_t value) {
        return [value](imglib::Files& f) {
            uint8_t h[256];
            // 13 is the header offset of kind 6, the kind used throughout this test.
            std::memcpy(h, f.data.data() + 13, 256);
            RDPakKey(RDPakFormat::kHeaderKey6).Decipher(h, 256);
            const uint32_t at = static_cast<uint32_t>(h[54] | (h[55] << 8) | (h[56] << 16) | (uint32_t(h[57]) << 24));
            const RDPakKey key(kPassword);
            uint8_t* index = reinterpret_cast<uint8_t*>(f.data.data() + at);
            // Two offsets of 4 bytes are the entire index, so 8 bytes is the same run the reader
            // deciphers. The second offset takes bytes 4 to 7.
            key.Decipher(index, 8);
            for (int i = 0; i < 4; ++i) index[4 + i] = static_cast<uint8_t>(value >> (8 * i));
            key.Encipher(index, 8);
        };
    };
    // Offset 255 is one below the smallest accepted, and pastend puts the end of the entry header
    // exactly at the end of the file. In length16M the length becomes 0x01000000, which equals
    // kMaxDataLength and is already too much. In negwidth the width becomes 0xFF04, or 65284
    // unsigned, above kMaxSide.
    struct {
        const char* name;
        std::function<void(imglib::Files&)> damage;
    } cases[] = {
        {"below256", indexChange(255)},
        {"zero", indexChange(0)},
        {"pastend", [&](imglib::Files& f) { indexChange(static_cast<uint32_t>(f.data.size() - 16))(f); }},
        {"format4", entryChange([](uint8_t* h) { h[0] = 4; })},
        {"length16M", entryChange([](uint8_t* h) { h[12] = 0; h[13] = 0; h[14] = 0; h[15] = 1; })},
        {"beyondfile", entryChange([](uint8_t* h) { h[12] = 0x00; h[13] = 0x10; })},
        {"negwidth", entryChange([](uint8_t* h) { h[5] = 0xFF; })},
        {"zeroheight", entryChange([](uint8_t* h) { h[6] = 0; h[7] = 0; })},
    };
    for (auto& c : cases) {
        auto damaged = base;
        c.damage(damaged);
        RDPak r(6);
        // Open loads the offsets without judging them, so even the cases with a bad offset open
        // normally.
        ASSERT_TRUE(r.Open(lib.Write(std::string(c.name) + ".pak", damaged), kPassword)) << c.name;
        std::vector<uint8_t> raw;
        // Entry 0 proves that the re-enciphered package is still readable, so the refusal of entry
        // 1 comes from the changed value.
        EXPECT_TRUE(r.ReadEntry(0, raw)) << c.name;
        EXPECT_FALSE(r.ReadEntry(1, raw)) << c.name;
        EXPECT_TRUE(r.IsOpen());
    }
}

}  // namespace
