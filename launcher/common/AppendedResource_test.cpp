/*
 * Checks the resource parser against files built by hand, and the writer against the reader.
 * HandFile produces a valid file whose fields can be changed one at a time, and Parse feeds its
 * bytes to ParseResourceDirectory. The later tests go through real files in a temporary folder:
 * they pack, load, and pack again.
 */
#include "common/AppendedResource.h"

#include <gtest/gtest.h>

#include "common/TestSupport.h"

namespace zrl {
namespace {

using test::TempDir;

// Appends the lowest byte first: 132 in 4 bytes becomes 0x84, 0, 0, 0.
void Le(std::string& s, uint64_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) {
        s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    }
}

// A program "PROGRAM!" carrying "{}x" as CONFIG 132, written byte by byte
// from the layout rather than by the writer under test.
struct HandFile {
    // Stored in the footer only; bytes() writes one entry whatever the count says.
    uint32_t count = 1;
    // The 8 program bytes plus the 3 of the block.
    uint64_t dirOffset = 11;
    uint64_t programSize = 8;
    // Both the stored length and the number of letters written, so 0 leaves the name out as well.
    uint16_t nameLen = 6;
    uint64_t entryOffset = 8;
    uint64_t entryLength = 3;
    uint32_t version = 1;
    // Lands between the entry and the footer, where the parser takes it as part of the directory.
    std::string extraDir;

    // By default 71 bytes: 11 of program and block, 28 of directory and 32 of footer.
    std::string bytes() const {
        std::string s = "PROGRAM!{}x";
        Le(s, nameLen, 2);
        s += std::string("CONFIG").substr(0, nameLen);
        Le(s, 132, 4);
        Le(s, entryOffset, 8);
        Le(s, entryLength, 8);
        s += extraDir;
        s += "ZRAPPRES";
        Le(s, version, 4);
        Le(s, count, 4);
        Le(s, dirOffset, 8);
        Le(s, programSize, 8);
        return s;
    }
};

// The span only views the string, which has to live until the call returns.
bool Parse(const std::string& bytes, ResourceDirectory& dir) {
    return ParseResourceDirectory(
        std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), dir);
}

TEST(AppendedResource, HandWrittenFileReads) {
    ResourceDirectory dir;
    ASSERT_TRUE(Parse(HandFile{}.bytes(), dir));
    EXPECT_EQ(dir.programSize, 8u);
    ASSERT_EQ(dir.entries.size(), 1u);
    for (const char* name : {"Config", "CONFIG", "config"}) {
        const AppendedResource* e = FindResource(dir, name, 132);
        ASSERT_NE(e, nullptr) << name;
        EXPECT_EQ(e->offset, 8u);
        EXPECT_EQ(e->length, 3u);
    }
    // Type and id must both match, so a right name with a wrong id finds nothing, and the other
    // way round.
    EXPECT_EQ(FindResource(dir, "Config", 131), nullptr);
    EXPECT_EQ(FindResource(dir, "Zip", 132), nullptr);
}

TEST(AppendedResource, PlainProgramHasNoResources) {
    ResourceDirectory dir;
    // At 53 bytes this text is longer than a footer, so the magic is really compared; "short"
    // takes the early return for files under 32 bytes.
    ASSERT_TRUE(Parse("just a program without any footer at all, long enough", dir));
    EXPECT_TRUE(dir.entries.empty());
    EXPECT_EQ(dir.programSize, 53u);
    ASSERT_TRUE(Parse("short", dir));
    EXPECT_TRUE(dir.entries.empty());
}

// Each case starts from the valid file and changes one field, so a refusal can be traced to that
// field.
TEST(AppendedResource, BadDirectoriesAreRefused) {
    struct Case {
        const char* what;
        HandFile f;
    };
    std::vector<Case> cases;
    HandFile f;
    // After the first entry no bytes are left for the second one's name length.
    f.count = 2;
    cases.push_back({"more entries than the directory holds", f});
    f = HandFile{};
    f.count = 100000;
    cases.push_back({"entry count above the limit", f});
    f = HandFile{};
    f.dirOffset = 1000;
    cases.push_back({"directory beyond the footer", f});
    f = HandFile{};
    f.programSize = 12;
    cases.push_back({"program larger than the directory offset", f});
    f = HandFile{};
    // Offset 8 plus this length wraps to 3, so a check that added the two would let it through;
    // the parser subtracts instead.
    f.entryLength = UINT64_MAX - 4;
    cases.push_back({"length wrapping around", f});
    f = HandFile{};
    // The block would end at 12, one past the directory's start at 11.
    f.entryLength = 4;
    cases.push_back({"block running into the directory", f});
    f = HandFile{};
    f.entryOffset = 2;
    cases.push_back({"block inside the program", f});
    f = HandFile{};
    // The directory grows to 30 bytes while its one entry ends at 28.
    f.extraDir = "zz";
    cases.push_back({"bytes left over in the directory", f});
    f = HandFile{};
    f.nameLen = 0;
    cases.push_back({"empty type name", f});
    f = HandFile{};
    f.version = 2;
    cases.push_back({"unknown version", f});
    for (const Case& c : cases) {
        ResourceDirectory dir;
        EXPECT_FALSE(Parse(c.f.bytes(), dir)) << c.what;
    }
}

TEST(AppendedResource, WriteReadAndRepack) {
    TempDir tmp;
    ASSERT_TRUE(test::WriteFile(tmp.path("prog"), "the program bytes"));
    std::vector<ResourceInput> res(2);
    res[0] = {"Config", 132, {'{', '}'}};
    res[1] = {"Zip", 131, {'P', 'K', 1, 2}};
    std::string error;
    ASSERT_TRUE(WriteProgramWithResources(tmp.path("prog"), res, tmp.path("out"), error)) << error;
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(LoadAppendedResource(tmp.path("out"), "CONFIG", 132, bytes));
    EXPECT_EQ(bytes, (std::vector<uint8_t>{'{', '}'}));
    ASSERT_TRUE(LoadAppendedResource(tmp.path("out"), "zip", 131, bytes));
    EXPECT_EQ(bytes, (std::vector<uint8_t>{'P', 'K', 1, 2}));
    EXPECT_FALSE(LoadAppendedResource(tmp.path("out"), "Zip", 132, bytes));
    // The buffer still held the Zip bytes from the load before, so this shows that a failed load
    // empties it.
    EXPECT_TRUE(bytes.empty());
    EXPECT_EQ(test::ReadFile(tmp.path("out")).substr(0, 17), "the program bytes");
    EXPECT_FALSE(LoadAppendedResource(tmp.path("prog"), "Zip", 131, bytes));

    // Packing the packed program again replaces its resources.
    std::vector<ResourceInput> again(1);
    again[0] = {"Zip", 131, {9}};
    // Input and output are the same path here.
    ASSERT_TRUE(WriteProgramWithResources(tmp.path("out"), again, tmp.path("out"), error)) << error;
    ResourceDirectory dir;
    ASSERT_TRUE(ReadResourceDirectory(tmp.path("out"), dir));
    // Still the length of the bare program, not of the packed file that served as input.
    EXPECT_EQ(dir.programSize, 17u);
    ASSERT_EQ(dir.entries.size(), 1u);
    ASSERT_TRUE(LoadAppendedResource(tmp.path("out"), "Zip", 131, bytes));
    EXPECT_EQ(bytes, std::vector<uint8_t>{9});
    EXPECT_FALSE(LoadAppendedResource(tmp.path("out"), "Config", 132, bytes));
}

TEST(AppendedResource, EmptyResourceCountsAsMissing) {
    TempDir tmp;
    ASSERT_TRUE(test::WriteFile(tmp.path("prog"), "p"));
    std::vector<ResourceInput> res(1);
    res[0] = {"Config", 132, {}};
    std::string error;
    // Writing a block of length 0 succeeds and its entry parses; it is the load that reports it as
    // missing.
    ASSERT_TRUE(WriteProgramWithResources(tmp.path("prog"), res, tmp.path("out"), error));
    std::vector<uint8_t> bytes;
    EXPECT_FALSE(LoadAppendedResource(tmp.path("out"), "Config", 132, bytes));
}

}  // namespace
}  // namespace zrl
