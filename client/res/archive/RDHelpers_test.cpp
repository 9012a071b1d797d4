/*
 * Exercises the path, text, file, listing and zlib helpers with small tables of cases and with
 * files written to a temporary folder. Many cases sit on an edge: empty input, a missing file, a
 * limit met exactly or missed by one byte. Several output vectors are reused between calls, so the
 * expectations also show that a call replaces what an earlier one left there.
 */
#include "res/archive/RDHelpers.h"

#include <algorithm>
#include <filesystem>
#include <stdexcept>

#include <gtest/gtest.h>

#include "core/ZRText.h"
#include "testing/TempDir.h"

namespace {

// Only one trailing slash is removed, so "a//" becomes "a/" and not "a". An empty path stays empty
// even when a slash is asked for; otherwise it would turn into "/", the file-system root.
TEST(RDHelpers, PathsAndExtensions) {
    struct {
        std::u16string in;
        bool slash;
        std::u16string out;
    } normal[] = {
        {u"C:\\a\\", false, u"C:/a"}, {u"C:\\a\\", true, u"C:/a/"}, {u"a/b", true, u"a/b/"},
        {u"a//", false, u"a/"},       {u"", true, u""},
    };
    // Each row is copied because RDNormalizePath edits its argument in place.
    for (auto c : normal) {
        RDNormalizePath(c.in, c.slash);
        EXPECT_EQ(c.in, c.out);
    }
    // The dot in "a/b.c/d" belongs to a folder, so that path has no extension. Case is kept, which
    // is why callers lower the text before they compare.
    struct {
        std::u16string path, ext;
    } ext[] = {{u"a/b.c/d", u""}, {u"a/b.c/d.WIL", u"WIL"}, {u"a/b.", u""}, {u"abc", u""}, {u"x.tar.gz", u"gz"}};
    for (const auto& c : ext) EXPECT_EQ(RDGetExtension(c.path), c.ext);

    std::u16string p1 = u"x/abc.wzl", p2 = u"x/abc", p3 = u"x.d/abc";
    EXPECT_EQ(RDReplaceExtension(p1, u"wzx"), u"x/abc.wzx");
    // The argument itself changes too; RDProbeIndexedLibrary depends on this, as it ignores the
    // returned path.
    EXPECT_EQ(p1, u"x/abc.wzx");
    EXPECT_EQ(RDReplaceExtension(p2, u"wix"), u"x/abc.wix");
    EXPECT_EQ(RDReplaceExtension(p3, u"wix"), u"x.d/abc.wix");

    std::u16string lower = u"DATA/Prguse.WIL";
    RDToLower(lower);
    EXPECT_EQ(lower, u"data/prguse.wil");
}

TEST(RDHelpers, SplitAndFormat) {
    std::vector<std::string> out;
    EXPECT_EQ(RDSplitLines("a\r\n\nb", out), 2u);
    EXPECT_EQ(out, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(RDSplitLines("x\r", out), 1u);
    EXPECT_EQ(out[0], "x");
    // The second line holds only '\r' and is empty once that is dropped, so nothing is counted.
    EXPECT_EQ(RDSplitLines("\n\r\n", out), 0u);
    EXPECT_EQ(RDSplit("a||b", "|", out), 2u);
    EXPECT_EQ(out, (std::vector<std::string>{"a", "b"}));
    // An empty last piece is not counted. RDLoadPasswordFile asks for at least two pieces and so
    // skips a line that ends right after its '|'.
    EXPECT_EQ(RDSplit("path|", "|", out), 1u);
    EXPECT_EQ(RDSplit("a::b::", "::", out), 2u);
    EXPECT_EQ(RDSplit("", "|", out), 0u);
    EXPECT_EQ(RDSplit("abc", "", out), 0u);
    EXPECT_EQ(RDFormatWide1(u"无法加载密码文件：{}", u"p.txt"), u"无法加载密码文件：p.txt");
    EXPECT_EQ(GbkToWide(WideToGbk(u"资源包")), u"资源包");
    EXPECT_EQ(WideToGbk(u""), "");
}

TEST(RDHelpers, ReadFiles) {
    zrtest::TempDir dir("rd-helpers");
    dir.write("empty", "");
    dir.write("ten", "0123456789");
    std::vector<uint8_t> bytes;
    // An empty file counts as read here, while RDReadFileW below reports failure for the same
    // file.
    EXPECT_TRUE(RDReadFileA(dir.file("empty"), bytes));
    EXPECT_TRUE(bytes.empty());
    EXPECT_FALSE(RDReadFileW(Utf8ToWide(dir.file("empty")), bytes, 64));
    EXPECT_TRUE(RDReadFileW(Utf8ToWide(dir.file("ten")), bytes, 4));
    EXPECT_EQ(bytes.size(), 4u);
    // A file shorter than the limit still succeeds, with 10 of 64 bytes, so a caller that needs a
    // full header must compare the size itself.
    EXPECT_TRUE(RDReadFileW(Utf8ToWide(dir.file("ten")), bytes, 64));
    EXPECT_EQ(bytes.size(), 10u);
    EXPECT_FALSE(RDReadFileA(dir.file("missing"), bytes));
    EXPECT_FALSE(RDReadFileA(dir.path(), bytes));  // a folder is not a file
    std::string text;
    EXPECT_TRUE(RDReadFileToString(dir.file("ten"), text));
    EXPECT_EQ(text, "0123456789");
}

TEST(RDHelpers, ListFilesBreadthFirstInNameOrder) {
    zrtest::TempDir dir("rd-list");
    dir.write("root/x.wil", "1");
    dir.write("root/b.pak", "1");
    dir.write("root/note.txt", "1");
    dir.write("root/s/y.WIL", "1");
    dir.write("root/s/t/z.pak", "1");
    dir.write("root/a/w.wzl", "1");
    dir.write("outside/o.wil", "1");
    // The link's target holds a matching .wil file, so following the link would add an entry to
    // both listings below.
    std::filesystem::create_directory_symlink(dir.file("outside"), dir.file("root/link"));

    std::vector<std::u16string> files{u"stale"};
    std::vector<std::u16string> exts{u"WIL", u"pak"};
    RDListFiles(Utf8ToWide(dir.file("root")), files, exts);
    const std::u16string base = Utf8ToWide(dir.path());
    // The files of root come first in name order, then those of s, then those of s/t. The "stale"
    // entry is gone, a/w.wzl is left out because wzl is not asked for, and y.WIL matches by its
    // lowered extension while its path keeps its case.
    EXPECT_EQ(files, (std::vector<std::u16string>{base + u"/root/b.pak", base + u"/root/x.wil", base + u"/root/s/y.WIL",
                                                  base + u"/root/s/t/z.pak"}));
    EXPECT_EQ(exts[0], u"wil");  // lowered in place

    std::vector<std::u16string> all, none;
    RDListFiles(Utf8ToWide(dir.file("root")), all, none);
    // The six are b.pak, note.txt, x.wil, w.wzl, y.WIL and z.pak; folders and the link do not
    // count.
    EXPECT_EQ(all.size(), 6u);

    std::vector<std::u16string> untouched{u"keep"};
    RDListFiles(Utf8ToWide(dir.file("nothing")), untouched, exts);
    EXPECT_EQ(untouched, std::vector<std::u16string>{u"keep"});
}

TEST(RDHelpers, ListFilesThrowsOnUnlistableFolder) {
    zrtest::TempDir dir("rd-list");
    dir.write("root/sub/a.wil", "1");
    std::filesystem::permissions(dir.file("root/sub"), std::filesystem::perms::none);
    std::vector<std::u16string> files, exts{u"wil"};
    // Privileged users list anything; only check the throw when access is really denied.
    std::error_code ec;
    std::filesystem::directory_iterator probe(dir.file("root/sub"), ec);
    if (ec) {
        try {
            RDListFiles(Utf8ToWide(dir.file("root")), files, exts);
            ADD_FAILURE() << "no error";
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), "directory_iterator::directory_iterator");
        }
    }
    // Access is given back, since an ordinary user could not remove the folder's content without
    // it.
    std::filesystem::permissions(dir.file("root/sub"), std::filesystem::perms::owner_all);
}

TEST(RDHelpers, ZlibRoundTripGrowthAndLimit) {
    std::vector<uint8_t> plain(100000);
    for (size_t i = 0; i < plain.size(); ++i) plain[i] = static_cast<uint8_t>(i % 7);
    std::vector<uint8_t> packed, back;
    ASSERT_TRUE(RDZlibCompress(plain.data(), plain.size(), packed));
    ASSERT_LT(packed.size() * 2, plain.size());  // must grow past twice the input
    ASSERT_TRUE(RDZlibUncompress(packed.data(), packed.size(), back));
    EXPECT_EQ(back, plain);
    // The limit is inclusive: 100000 bytes pass a limit of 100000 and fail one of 99999, and the
    // failure leaves the output empty.
    EXPECT_TRUE(RDZlibUncompress(packed.data(), packed.size(), back, plain.size()));
    EXPECT_FALSE(RDZlibUncompress(packed.data(), packed.size(), back, plain.size() - 1));
    EXPECT_TRUE(back.empty());
    // A zlib stream ends in a four-byte checksum, so with three bytes gone the data is all there
    // but the stream is not complete.
    EXPECT_FALSE(RDZlibUncompress(packed.data(), packed.size() - 3, back));  // cut short
    std::vector<uint8_t> damaged = packed;
    damaged[packed.size() / 2] ^= 0x55;
    damaged[packed.size() / 2 + 1] ^= 0xAA;
    EXPECT_FALSE(RDZlibUncompress(damaged.data(), damaged.size(), back));
    EXPECT_FALSE(RDZlibCompress(plain.data(), 0, packed));
    EXPECT_FALSE(RDZlibUncompress(packed.data(), 0, back));

    // The head of a stream: the first bytes kept, the stream still read to its end.
    ASSERT_TRUE(RDZlibCompress(plain.data(), plain.size(), packed));
    // A keep of 100005 gives all 100000 bytes. In the last row only ten bytes are wanted, yet the
    // call fails, because the limit applies to the whole stream and not to the kept part.
    struct {
        size_t keep, limit;
        bool ok;
    } heads[] = {
        {10, plain.size(), true}, {0, plain.size(), true},  {plain.size(), plain.size(), true},
        {plain.size() + 5, plain.size() + 9, true},         {10, plain.size() - 1, false},
    };
    for (const auto& h : heads) {
        // Three leftover bytes show that out is replaced on success and emptied on failure.
        back.assign(3, 1);
        EXPECT_EQ(RDZlibUncompressHead(packed.data(), packed.size(), back, h.keep, h.limit), h.ok) << h.keep;
        const size_t kept = h.ok ? std::min(h.keep, plain.size()) : 0;
        EXPECT_EQ(back, std::vector<uint8_t>(plain.begin(), plain.begin() + kept)) << h.keep;
    }
    EXPECT_FALSE(RDZlibUncompressHead(packed.data(), packed.size() - 3, back, 10));
    EXPECT_FALSE(RDZlibUncompressHead(damaged.data(), damaged.size(), back, 10));
}

}  // namespace
