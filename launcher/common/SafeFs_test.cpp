/*
 * Checks the path rule and the file operations that work beneath a folder descriptor. Each
 * file-system test opens a temporary folder as root, acts through that descriptor, and then looks
 * at the result by ordinary paths, so the functions are not used to confirm themselves. The link
 * tests add a second folder outside the root and check that nothing in it changes.
 */
#include "common/SafeFs.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "common/TestSupport.h"

namespace zrl {
namespace {

using test::TempDir;

TEST(SafeFs, RelativePathRule) {
    struct Case {
        std::string path;
        bool trailingAllowed;
        bool safe;
    };
    // Each refused row breaks the rule in its own way, and the last two rows fix the length limit
    // at 511 bytes. "/" fails even with a trailing slash allowed, because it is an absolute path.
    const Case cases[] = {
        {"a.txt", false, true},
        {"data/x86/Qel2.exe", false, true},
        {"\xE4\xB8\xAD/\xE6\x96\x87.txt", false, true},
        {"dir/", true, true},
        {"dir/", false, false},
        {"", false, false},
        {"../x", false, false},
        {"a/../../x", false, false},
        {"a/..", false, false},
        {"./a", false, false},
        {"a//b", false, false},
        {"/abs", false, false},
        {"a\\b", false, false},
        {"C:x", false, false},
        {"c:/x", false, false},
        {std::string("a\0b", 3), false, false},
        {"\xFF\xFE", false, false},
        {"/", true, false},
        {std::string(512, 'a'), false, false},
        {std::string(511, 'a'), false, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsSafeRelativePath(c.path, c.trailingAllowed), c.safe) << c.path;
    }
}

TEST(SafeFs, WritesMakeFoldersAndReplaceWhole) {
    TempDir tmp;
    const DirFd root = OpenFolder(tmp.dir());
    ASSERT_TRUE(root.valid());
    ASSERT_TRUE(SafeWriteBytes(root.get(), "a/b/c.txt", {'x', 'y'}, 0644));
    EXPECT_EQ(test::ReadFile(tmp.path("a/b/c.txt")), "xy");
    // The second content is shorter, so an "xy" overwritten in place would read "zy".
    ASSERT_TRUE(SafeWriteBytes(root.get(), "a/b/c.txt", {'z'}, 0644));
    EXPECT_EQ(test::ReadFile(tmp.path("a/b/c.txt")), "z");
    EXPECT_FALSE(SafeWriteBytes(root.get(), "../escape.txt", {'x'}, 0644));
    EXPECT_EQ(EntryKindBeneath(root.get(), "a/b/c.txt"), 1);
    EXPECT_EQ(EntryKindBeneath(root.get(), "a/b"), 2);
    EXPECT_EQ(EntryKindBeneath(root.get(), "a/missing"), 0);
}

TEST(SafeFs, FailedContentLeavesEarlierFileAndNoTemporary) {
    TempDir tmp;
    const DirFd root = OpenFolder(tmp.dir());
    ASSERT_TRUE(test::WriteFile(tmp.path("f.txt"), "earlier"));
    // The producer fails after one byte has already reached the temporary file, the case where a
    // half-written file could be left behind.
    EXPECT_FALSE(SafeWriteFile(root.get(), "f.txt", 0644, [](const ChunkSink& sink) {
        const uint8_t part[] = {'p'};
        sink(part, 1);
        return false;
    }));
    EXPECT_EQ(test::ReadFile(tmp.path("f.txt")), "earlier");
    size_t count = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(tmp.dir())) {
        ++count;
    }
    // Only f.txt may remain; a forgotten temporary file would make this 2.
    EXPECT_EQ(count, 1u);
}

TEST(SafeFs, LinksAreNeverFollowed) {
    TempDir tmp;
    TempDir outside;
    ASSERT_TRUE(test::WriteFile(outside.path("target.txt"), "outside"));
    ASSERT_EQ(symlink(outside.dir().c_str(), tmp.path("linkdir").c_str()), 0);
    ASSERT_EQ(symlink(outside.path("target.txt").c_str(), tmp.path("link.txt").c_str()), 0);
    const DirFd root = OpenFolder(tmp.dir());

    // A link to a folder on the way: refused, nothing appears outside.
    EXPECT_FALSE(SafeWriteBytes(root.get(), "linkdir/new.txt", {'x'}, 0644));
    EXPECT_FALSE(test::Exists(outside.path("new.txt")));

    // A link at the name itself is replaced by a plain file; its target stays.
    EXPECT_TRUE(SafeWriteBytes(root.get(), "link.txt", {'n', 'e', 'w'}, 0644));
    EXPECT_EQ(test::ReadFile(outside.path("target.txt")), "outside");
    // lstat looks at the name itself, so a link that survived would be seen as a link and not as
    // its target.
    struct stat st {};
    ASSERT_EQ(lstat(tmp.path("link.txt").c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));

    ASSERT_EQ(symlink(outside.path("target.txt").c_str(), tmp.path("link2.txt").c_str()), 0);
    uint32_t crc = 5;
    std::vector<uint8_t> scratch;
    EXPECT_FALSE(SafeFileCrc32(root.get(), "link2.txt", crc, scratch));
    // Here the file is a plain one and only the folder on the way is a link; that alone is enough
    // to refuse it.
    EXPECT_FALSE(SafeFileCrc32(root.get(), "linkdir/target.txt", crc, scratch));
    EXPECT_EQ(crc, 5u);
    EXPECT_EQ(EntryKindBeneath(root.get(), "link2.txt"), 3);
    // Even with create set, the existing link is neither followed nor replaced by a folder:
    // opening it fails with an error other than ENOENT, so mkdirat is not reached.
    EXPECT_FALSE(OpenDirBeneath(root.get(), "linkdir", true).valid());
    EXPECT_FALSE(OpenFolder(tmp.path("linkdir")).valid());
}

TEST(SafeFs, OnlyPermissionBitsAreKept) {
    TempDir tmp;
    const DirFd root = OpenFolder(tmp.dir());
    // 06755 asks for the set-user-id and set-group-id bits on top of 0755. The check below masks
    // with 07777, so either bit would show if it were kept.
    ASSERT_TRUE(SafeWriteBytes(root.get(), "tool", {'x'}, 06755));
    struct stat st {};
    ASSERT_EQ(stat(tmp.path("tool").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0755u);
}

TEST(SafeFs, Crc32OfPlainFile) {
    TempDir tmp;
    ASSERT_TRUE(test::WriteFile(tmp.path("d/check"), "123456789"));
    const DirFd root = OpenFolder(tmp.dir());
    uint32_t crc = 0;
    std::vector<uint8_t> scratch;
    ASSERT_TRUE(SafeFileCrc32(root.get(), "d/check", crc, scratch));
    EXPECT_EQ(crc, 0xCBF43926u);
    // A folder can be opened for reading, so it is the file type check that refuses it.
    EXPECT_FALSE(SafeFileCrc32(root.get(), "d", crc, scratch));
}

}  // namespace
}  // namespace zrl
