/*
 * Pins down how the launcher's helper functions for paths, text encodings, files and program
 * starts behave, including their answers to empty, missing and malformed input. The pure functions
 * are checked against literal values, several of them through tables that run one loop over many
 * cases. The file and launch tests work on the real file system, each in a TempDir of its own that
 * is removed when the test ends. Started programs run detached from the test, so their effect is
 * waited for instead of read at once.
 */
#include "common/LauncherHelpers.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <zlib.h>

#include "common/TestSupport.h"

namespace zrl {
namespace {

using test::TempDir;

// One input with the results expected from both functions, so each row proves that they differ
// only in the separator they write.
struct SlashCase {
    const char* in;
    bool trailing;
    const char* slashes;
    const char* backslashes;
};

// With trailing set, a non-empty result ends in exactly one separator, and without it all final
// separators go. Empty input stays empty either way, so an empty folder never turns into the root
// "/".
TEST(LauncherPath, NormalizeSlashesAndBackslashes) {
    const SlashCase cases[] = {
        {"a\\b\\\\", false, "a/b", "a\\b"},
        {"a\\b", true, "a/b/", "a\\b\\"},
        {"", false, "", ""},
        {"", true, "", ""},
        {"a/b//", false, "a/b", "a\\b"},
        {"a/b/", true, "a/b/", "a\\b\\"},
        {"//", false, "", ""},
        {"C:/x\\y", false, "C:/x/y", "C:\\x\\y"},
    };
    for (const SlashCase& c : cases) {
        EXPECT_EQ(NormalizeSlashes(c.in, c.trailing), c.slashes) << c.in << " " << c.trailing;
        EXPECT_EQ(NormalizeBackslashes(c.in, c.trailing), c.backslashes) << c.in << " " << c.trailing;
    }
}

// A name without a slash comes back whole from PathDirName, not as "". Callers that need the
// parent folder therefore compare the result with the input first.
TEST(LauncherPath, DirAndBaseName) {
    EXPECT_EQ(PathDirName("dir/sub/file.exe"), "dir/sub/");
    EXPECT_EQ(PathDirName("file.exe"), "file.exe");
    EXPECT_EQ(PathDirName(""), "");
    EXPECT_EQ(PathDirName("dir/"), "dir/");
    EXPECT_EQ(PathBaseName("dir/sub/file.exe"), "file.exe");
    EXPECT_EQ(PathBaseName("file.exe"), "file.exe");
    EXPECT_EQ(PathBaseName("dir/"), "");
}

TEST(LauncherText, Conversions) {
    EXPECT_EQ(Utf8ToUtf16("\xE4\xB8\xAD\xE6\x96\x87"), u"中文");
    EXPECT_EQ(Utf16ToUtf8(u"中文"), "\xE4\xB8\xAD\xE6\x96\x87");
    // A character outside the basic plane goes through a surrogate pair.
    EXPECT_EQ(Utf8ToUtf16("\xF0\x9D\x84\x9E"), std::u16string({0xD834, 0xDD1E}));
    EXPECT_EQ(Utf16ToUtf8(std::u16string({0xD834, 0xDD1E})), "\xF0\x9D\x84\x9E");
    // Bytes that cannot be converted are replaced, never dropped silently.
    EXPECT_EQ(Utf8ToUtf16("a\xFF" "b"), std::u16string({u'a', 0xFFFD, u'b'}));
    // 0xD800 opens a surrogate pair, but 'x' cannot close it. The lone half becomes U+FFFD, which
    // is EF BF BD in UTF-8, and 'x' is still converted.
    EXPECT_EQ(Utf16ToUtf8(std::u16string({0xD800, u'x'})), "\xEF\xBF\xBDx");
    EXPECT_EQ(Utf8ToAcp(""), "");
    EXPECT_EQ(AcpToUtf8(""), "");
    EXPECT_EQ(Utf8ToAcp("abc").size(), 3u);  // no terminating NUL kept
    EXPECT_EQ(GbkToUtf16("\xD6\xD0\xCE\xC4"), u"中文");
    EXPECT_EQ(GbkToUtf16(""), u"");
    // 0x81 starts a two-byte GBK character whose second byte is absent, so one replacement
    // character stands for it.
    EXPECT_EQ(GbkToUtf16("a\x81"), std::u16string({u'a', 0xFFFD}));
}

TEST(LauncherText, StrictGbkAndUtf8Validation) {
    std::string out;
    EXPECT_TRUE(GbkToUtf8Strict("\xD6\xD0\xCE\xC4/a.txt", out));
    EXPECT_EQ(out, "\xE4\xB8\xAD\xE6\x96\x87/a.txt");
    // The strict form refuses the input that GbkToUtf16 would patch with U+FFFD. It also clears
    // out, which still held the text of the successful call above.
    EXPECT_FALSE(GbkToUtf8Strict("a\x81", out));
    EXPECT_TRUE(out.empty());
    EXPECT_TRUE(IsValidUtf8("\xE4\xB8\xAD"));
    EXPECT_FALSE(IsValidUtf8("\xC0\xAF"));          // overlong '/'
    EXPECT_FALSE(IsValidUtf8("\xED\xA0\x80"));      // surrogate
    EXPECT_FALSE(IsValidUtf8("\xE4\xB8"));          // cut short
}

TEST(LauncherFile, FileCrc32) {
    TempDir tmp;
    std::vector<uint8_t> scratch;
    // 77 is an arbitrary marker: a failed call must leave it alone, while the empty file must
    // overwrite it with 0.
    uint32_t crc = 77;
    ASSERT_TRUE(test::WriteFile(tmp.path("empty"), ""));
    EXPECT_TRUE(FileCrc32(tmp.path("empty"), crc, scratch));
    EXPECT_EQ(crc, 0u);

    crc = 77;
    EXPECT_FALSE(FileCrc32(tmp.path("missing"), crc, scratch));
    EXPECT_EQ(crc, 77u);
    EXPECT_FALSE(FileCrc32(tmp.dir(), crc, scratch));  // a folder has no content
    EXPECT_EQ(crc, 77u);

    // The standard check value of CRC-32.
    ASSERT_TRUE(test::WriteFile(tmp.path("check"), "123456789"));
    EXPECT_TRUE(FileCrc32(tmp.path("check"), crc, scratch));
    EXPECT_EQ(crc, 0xCBF43926u);
    // The buffer is handed back empty, so a caller can pass the same vector to the next call.
    EXPECT_TRUE(scratch.empty());

    // Several chunks and a remainder give the CRC of the whole.
    std::string big(3 * 4096 + 123, '\0');
    // The bytes vary with their position, so chunks that were skipped, repeated or swapped would
    // change the sum. The size is 12411 bytes, no multiple of 4096.
    for (size_t i = 0; i < big.size(); ++i) {
        big[i] = static_cast<char>(i * 7 + 3);
    }
    ASSERT_TRUE(test::WriteFile(tmp.path("big"), big));
    EXPECT_TRUE(FileCrc32(tmp.path("big"), crc, scratch));
    EXPECT_EQ(crc, static_cast<uint32_t>(::crc32(0, reinterpret_cast<const Bytef*>(big.data()),
                                                 static_cast<uInt>(big.size()))));
}

TEST(LauncherFile, WriteFileBytesAndText) {
    TempDir tmp;
    // Empty text counts as a failure and must not even create the file.
    EXPECT_FALSE(WriteTextFile("", tmp.path("none")));
    EXPECT_FALSE(test::Exists(tmp.path("none")));

    // The string holds 7 bytes, and the two NULs at its end are not written, which leaves 5.
    EXPECT_TRUE(WriteTextFile(std::string("hello\0\0", 7), tmp.path("t")));
    EXPECT_EQ(test::ReadFile(tmp.path("t")), "hello");

    ASSERT_TRUE(test::WriteFile(tmp.path("b"), "old content that is longer"));
    // The new content is shorter than the old, so a missing truncation would show as leftover
    // text.
    EXPECT_TRUE(WriteFileBytes(tmp.path("b"), {'n', 'e', 'w'}));
    EXPECT_EQ(test::ReadFile(tmp.path("b")), "new");
    EXPECT_FALSE(WriteFileBytes(tmp.path("no/such/folder/f"), {'x'}));
}

// A file and working folder as given, with the folder and program name the split must yield.
struct SplitCase {
    const char* file;
    const char* folder;
    bool ok;
    const char* workFolder;
    const char* name;
};

TEST(LauncherLaunch, SplitLaunchPath) {
    const SplitCase cases[] = {
        {"C:/a/b/x.exe", "C:/a/b/", true, "C:\\a\\b\\", "x.exe"},
        {"C:/a/b/x.exe", "D:/other/", true, "D:\\other\\", "C:\\a\\b\\x.exe"},
        {"x.exe", "", true, "", "x.exe"},
        {"C:/Games/X/StarterV2.exe", "", true, "C:\\Games\\X\\", "StarterV2.exe"},
        {"C:\\Games\\X\\StarterV2.exe", "C:\\Games\\X", true, "C:\\Games\\X\\", "StarterV2.exe"},
        {"C:/a/", "", true, "", "C:\\a\\"},
        {"", "C:/a/", false, "", ""},
    };
    // The name is cut down to its last part only when the file lies directly in the working
    // folder; with D:/other/ it keeps its full path. An empty folder is filled from the file's own
    // path.
    for (const SplitCase& c : cases) {
        const LaunchSplit s = SplitLaunchPath(c.file, c.folder);
        EXPECT_EQ(s.ok, c.ok) << c.file;
        EXPECT_EQ(s.folder, c.workFolder) << c.file;
        EXPECT_EQ(s.name, c.name) << c.file;
    }
}

// A started program gets its parameters as one argument (no shell splits or
// interprets them) and runs in the given working folder.
TEST(LauncherLaunch, LaunchProgramStartsWithoutShell) {
    TempDir tmp;
    EXPECT_FALSE(LaunchProgram("", tmp.dir(), "x"));
    // A shell would end the command at the semicolon and create "c". As one argument, the whole
    // text becomes a single file name.
    ASSERT_TRUE(LaunchProgram("/usr/bin/touch", tmp.dir(), "a b; touch c"));
    EXPECT_TRUE(test::WaitUntil([&] { return test::Exists(tmp.path("a b; touch c")); }));
    EXPECT_FALSE(test::Exists(tmp.path("c")));

    // A name inside the folder is started from there, never looked up on PATH.
    std::filesystem::copy_file("/usr/bin/touch", tmp.path("mytouch"));
    ASSERT_TRUE(LaunchProgram(tmp.path("mytouch"), tmp.dir(), "made"));
    EXPECT_TRUE(test::WaitUntil([&] { return test::Exists(tmp.path("made")); }));
    EXPECT_FALSE(LaunchProgram(tmp.path("does-not-exist"), tmp.dir(), ""));
    test::ReapEnded();
}

TEST(LauncherFormat, Patterns) {
    // {:02} pads to two digits, so 3 becomes 03.
    EXPECT_EQ(FormatText("{}/{:02}/{:02}", 2025, 3, 7), "2025/03/07");
    EXPECT_EQ(FormatText("释放文件{}失败", std::string("a/b.txt")), "释放文件a/b.txt失败");
}

}  // namespace
}  // namespace zrl
