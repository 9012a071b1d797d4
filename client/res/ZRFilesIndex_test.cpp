/*
 * Byte strings built by hand are fed to ZRFilesIndex::Parse, and the tables it fills are then
 * compared with what went in. The helpers lay out a 31-byte header, a count and the entries field
 * by field, so the uncompressed cases do not depend on BuildFilesIndex. The compressed cases go
 * the other way round: BuildFilesIndex writes the file and Parse has to read it back. The last
 * test covers lengths that are absurd or run past the data, where the log lines are checked as
 * well as the tables.
 */
#include "res/ZRFilesIndex.h"

#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "core/ZRFile.h"
#include "testing/LogCapture.h"

namespace {

// Writes the lowest byte first, whatever the byte order of the machine: a value of 3 in 8 bytes
// gives 03 and then seven zero bytes.
void PutLe(std::string& out, uint64_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

// A header written by hand from the field table, not by the writer under test.
std::string Header(uint16_t version, uint8_t packing, uint8_t enciphered) {
    // The sizes add up as 4 magic, 2 version, 1 packing, 8 zeros, 1 enciphered and 15 zeros, which
    // is 31 bytes and puts the enciphered byte at offset 15.
    std::string h = "ZRCR";
    PutLe(h, version, 2);
    h.push_back(static_cast<char>(packing));
    h.append(8, '\0');
    h.push_back(static_cast<char>(enciphered));
    h.append(15, '\0');
    return h;
}

// The name length takes 8 bytes and the value 4. A negative extra leaves the last byte out, which
// is the version-1 layout; zero or more appends it for version 2.
std::string Entry(const std::string& name, uint32_t value, int extra) {
    std::string e;
    PutLe(e, name.size(), 8);
    e += name;
    PutLe(e, value, 4);
    if (extra >= 0) e.push_back(static_cast<char>(extra));
    return e;
}

bool Parse(ZRFilesIndex& index, const std::string& bytes) {
    return index.Parse(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), GetFileCipherTable());
}

}  // namespace

TEST(ZRFilesIndex, DefaultHeaderIsVersionTwoPackingThree) {
    ZRFilesIndex index;
    EXPECT_EQ(std::memcmp(index.header, "ZRCR", 4), 0);
    EXPECT_EQ(index.GetVersion(), 2);
    EXPECT_EQ(index.GetPacking(), 3);
    // Bytes 0 to 6 hold magic, version and packing, so the rest of a default header starts at 7.
    for (size_t i = 7; i < ZRFilesIndex::kHeaderSize; ++i) EXPECT_EQ(index.header[i], 0) << i;
}

TEST(ZRFilesIndex, PlainBodies) {
    struct Case {
        const char* what;
        std::string bytes;
        bool result;
        size_t v1, v2;
    };
    std::string count0;
    PutLe(count0, 0, 8);
    std::string twoV2;
    PutLe(twoV2, 3, 8);
    // The count says three, but Script/a.lua comes twice, so the table ends with two names.
    twoV2 += Entry("Script/a.lua", 1, 7) + Entry("Script/b.lua", 2, 8) + Entry("Script/a.lua", 9, 5);
    std::string oneV1;
    PutLe(oneV1, 1, 8);
    oneV1 += Entry("Script/a.lua", 4, -1);
    const Case cases[] = {
        {"v2 count 0", Header(2, 0, 0) + count0, true, 0, 0},
        {"v2 duplicates", Header(2, 0, 0) + twoV2, true, 0, 2},
        {"v1", Header(1, 0, 0) + oneV1, true, 1, 0},
        {"enciphered byte ignored with packing 0", Header(2, 0, 1) + twoV2, true, 0, 2},
        {"version 3", Header(3, 0, 0) + twoV2, true, 0, 0},
        {"packing 1", Header(2, 1, 0) + twoV2, true, 0, 0},
        {"wrong magic", "ZRCX" + Header(2, 0, 0).substr(4) + twoV2, false, 0, 0},
        {"short header", Header(2, 0, 0).substr(0, 20), false, 0, 0},
    };
    // A new index per case keeps entries of one row from being counted in the next.
    for (const Case& c : cases) {
        ZRFilesIndex index;
        // An unknown version or packing is still a successful parse that leaves both tables empty.
        // In these rows only a wrong magic or a header cut to 20 bytes gives false.
        EXPECT_EQ(Parse(index, c.bytes), c.result) << c.what;
        EXPECT_EQ(index.entriesV1.size(), c.v1) << c.what;
        EXPECT_EQ(index.entriesV2.size(), c.v2) << c.what;
    }
    ZRFilesIndex index;
    ASSERT_TRUE(Parse(index, Header(2, 0, 0) + twoV2));
    EXPECT_EQ(index.entriesV2["Script/a.lua"].value, 9u);  // the last occurrence wins
    EXPECT_EQ(index.entriesV2["Script/a.lua"].extra, 5);
    // The table holds Script/a.lua, yet the question with .luac is answered yes: the compiled name
    // is looked up under its source name.
    EXPECT_TRUE(index.IsPackedScriptListed("Script/a.luac"));
    EXPECT_TRUE(index.IsPackedScriptListed("Script/b.lua"));
    EXPECT_FALSE(index.IsPackedScriptListed("Script/c.luac"));

    ZRFilesIndex v1;
    ASSERT_TRUE(Parse(v1, Header(1, 0, 0) + oneV1));
    EXPECT_EQ(v1.entriesV1["Script/a.lua"], 4u);
    EXPECT_FALSE(v1.IsPackedScriptListed("Script/a.lua"));  // scripts are looked up in the version-2 table
}

TEST(ZRFilesIndex, Lz4BodiesPlainAndEnciphered) {
    // One script and one plain text file, so that the script query below is tried on a table that
    // also holds other names.
    std::unordered_map<std::string, ZRFilesIndexValue2> entries{{"Script/x.lua", {11, 1}}, {"Config/y.txt", {12, 2}}};
    for (bool encipher : {false, true}) {
        const std::string file = BuildFilesIndex(2, 3, encipher, GetFileCipherTable(), entries);
        ASSERT_FALSE(file.empty());
        EXPECT_EQ(file.substr(0, 4), "ZRCR");
        // Offset 15 is the enciphered flag: 4 + 2 + 1 + 8 bytes come before it.
        EXPECT_EQ(static_cast<uint8_t>(file[15]), encipher ? 1 : 0);
        ZRFilesIndex index;
        ASSERT_TRUE(Parse(index, file)) << encipher;
        EXPECT_EQ(index.entriesV2.size(), 2u);
        EXPECT_EQ(index.entriesV2["Config/y.txt"].value, 12u);
        EXPECT_TRUE(index.IsPackedScriptListed("Script/x.luac"));
    }
    // An enciphered body read as if it were not: the block does not decompress.
    std::string file = BuildFilesIndex(2, 3, true, GetFileCipherTable(), entries);
    // Only the flag is changed; the body keeps its enciphered bytes.
    file[15] = 0;
    ZRFilesIndex index;
    EXPECT_FALSE(Parse(index, file));
    // Garbage where the LZ4 block should be.
    ZRFilesIndex garbage;
    // The length 5 is passed explicitly because the literal ends in a zero byte, which a plain C
    // string would lose.
    EXPECT_FALSE(Parse(garbage, Header(2, 3, 0) + std::string("\xff\xff\xff\xff\x00", 5)));
}

TEST(ZRFilesIndex, UnreasonableLengthsAndShortData) {
    {
        zrtest::LogCapture log;
        std::string body;
        PutLe(body, 100000001, 8);
        body += Entry("a", 1, 1);
        ZRFilesIndex index;
        // An unreasonable count is logged and read as no entries, not reported as a failed parse,
        // so the entry behind it is never stored.
        EXPECT_TRUE(Parse(index, Header(2, 0, 0) + body));
        EXPECT_TRUE(index.entriesV2.empty());
        EXPECT_EQ(log.count("不合理的读取值！"), 1u);
    }
    {
        // A name length above the limit: its value goes under the empty name, reading goes on.
        zrtest::LogCapture log;
        std::string body;
        PutLe(body, 2, 8);
        // The low 32 bits alone are already 100000001, so the length is over the limit whether a
        // reader looks at 32 or 64 bits. No name bytes follow it; the value 77 comes directly
        // after.
        PutLe(body, 0x1'0000'0000ull + 100000001ull, 8);
        PutLe(body, 77, 4);
        body.push_back(3);
        body += Entry("next", 5, 6);
        ZRFilesIndex index;
        EXPECT_TRUE(Parse(index, Header(2, 0, 0) + body));
        EXPECT_EQ(log.count("不合理的读取值！"), 1u);
        ASSERT_EQ(index.entriesV2.count(""), 1u);
        EXPECT_EQ(index.entriesV2[""].value, 77u);
        EXPECT_EQ(index.entriesV2["next"].value, 5u);
    }
    {
        // A count near the limit over a one-entry body stops at the first short read.
        zrtest::LogCapture log;
        std::string body;
        // Without the stop at the short read, this count would make the loop run almost a hundred
        // million times over one entry.
        PutLe(body, 99999999, 8);
        body += Entry("only", 3, 4);
        ZRFilesIndex index;
        EXPECT_TRUE(Parse(index, Header(2, 0, 0) + body));
        EXPECT_EQ(index.entriesV2["only"].value, 3u);
        EXPECT_LE(log.count("Read超出了buffer大小！"), 1u);
        // The read that runs short may still leave one more entry behind, hence two and not one.
        EXPECT_LE(index.entriesV2.size(), 2u);
    }
    {
        // A name cut off by the end of the data is stored with what is there.
        zrtest::LogCapture log;
        std::string body;
        PutLe(body, 1, 8);
        // Ten bytes are promised and three are there. The single log line expected below shows
        // that reading ends with this entry's first short read.
        PutLe(body, 10, 8);
        body += "abc";
        ZRFilesIndex index;
        EXPECT_TRUE(Parse(index, Header(2, 0, 0) + body));
        EXPECT_EQ(index.entriesV2.count("abc"), 1u);
        EXPECT_EQ(log.count("Read超出了buffer大小！"), 1u);
    }
}
