/*
 * Builds small zip archives in memory and feeds them to both readers, checking that what reaches
 * the map or the disk is exactly what the entry rules allow. One shared table of archives drives
 * the memory and the folder test, so the two paths are held to the same outcome for each case. The
 * remaining tests cover what the table can't express: files or links already in the install
 * folder, permission bits, unusable archives and direct name decoding. Each test works in its own
 * temporary folders.
 */
#include "installer/PayloadArchive.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "common/TestSupport.h"

namespace zrl {
namespace {

using test::TempDir;
using test::ZipItem;

// Each Chinese character takes two bytes here and three in the UTF-8 form below, so a name that
// skipped conversion can't compare equal to the expected one.
const std::string kGbkName = "\xD6\xD0\xCE\xC4/\xCA\xFD\xBE\xDD.txt";           // 中文/数据.txt in GBK
const std::string kUtf8Name = "\xE4\xB8\xAD\xE6\x96\x87/\xE6\x95\xB0\xE6\x8D\xAE.txt";  // the same in UTF-8

// One archive and its expected outcome. A refused entry is not an error: the readers still return
// true, so a case is judged only by which names turn up.
struct ArchiveCase {
    const char* what;
    std::vector<ZipItem> items;
    // Name (UTF-8) -> content expected in the map and on disk; absent names
    // must be in neither.
    std::vector<std::pair<std::string, std::string>> present;
    std::vector<std::string> absent;
};

std::vector<ArchiveCase> Cases() {
    std::vector<ArchiveCase> c;
    c.push_back({"plain entries in folders", {{"a.txt", "A"}, {"d/e/f.bin", "FFF"}}, {{"a.txt", "A"}, {"d/e/f.bin", "FFF"}}, {}});
    c.push_back({"GBK name without the UTF-8 flag", {{kGbkName, "gbk"}}, {{kUtf8Name, "gbk"}}, {}});
    ZipItem flagged{kUtf8Name, "utf8"};
    flagged.utf8Flag = true;
    c.push_back({"UTF-8 name with the flag", {flagged}, {{kUtf8Name, "utf8"}}, {}});
    // Both readers pass over names ending in '/' and entries of size zero, so a folder comes into
    // being only when a file inside it is written.
    c.push_back({"folder entries only", {{"d/", ""}, {"d/e/", ""}}, {}, {"d", "d/e"}});
    c.push_back({"empty file", {{"empty.txt", ""}, {"x", "1"}}, {{"x", "1"}}, {"empty.txt"}});
    // In the map the second entry reuses the first one's record, and the held total drops by 5
    // before 6 is added. On disk the second write replaces the first.
    c.push_back({"duplicate: the later wins", {{"dup.txt", "first"}, {"dup.txt", "second"}}, {{"dup.txt", "second"}}, {}});
    c.push_back({"parent escape", {{"../x", "evil"}, {"ok", "1"}}, {{"ok", "1"}}, {"../x", "x"}});
    // Listing "a" as well checks that no folder was made for the leading part of a name that is
    // refused as a whole.
    c.push_back({"nested parent escape", {{"a/../../y", "evil"}}, {}, {"../y", "y", "a"}});
    c.push_back({"absolute name", {{"/abs", "evil"}}, {}, {"abs"}});
    c.push_back({"backslash", {{"a\\b", "evil"}}, {}, {"a\\b", "a/b", "a"}});
    c.push_back({"drive letter", {{"C:x", "evil"}}, {}, {"C:x"}});
    // 0x81 opens a two-byte GBK character, but the name ends there, so the strict conversion
    // fails. The entry after it must still be read.
    c.push_back({"invalid GBK bytes", {{"bad\x81", "evil"}, {"ok", "1"}}, {{"ok", "1"}}, {}});
    ZipItem wrong{"crc.txt", "damaged content"};
    wrong.wrongCrc = true;
    c.push_back({"wrong CRC", {wrong, {"ok", "1"}}, {{"ok", "1"}}, {"crc.txt"}});
    ZipItem link{"link", "/etc/passwd"};
    // The octal 0120000 part is the symbolic-link file type; CurrentEntry refuses it before any
    // content is read.
    link.unixMode = 0120777;
    c.push_back({"symbolic-link entry", {link}, {}, {"link"}});
    ZipItem dev{"dev", "x"};
    dev.unixMode = 0020644;
    c.push_back({"device entry", {dev}, {}, {"dev"}});
    // 600 bytes exceed the 512-byte name buffer, so the entry is dropped rather than stored under
    // a shortened name.
    c.push_back({"long name", {{std::string(600, 'n'), "x"}, {"ok", "1"}}, {{"ok", "1"}}, {}});
    return c;
}

TEST(PayloadArchive, LoadZipFromMemoryTable) {
    TempDir tmp;
    for (const ArchiveCase& c : Cases()) {
        const std::vector<uint8_t> zip = test::BuildZip(c.items, tmp.path("scratch.zip"));
        ASSERT_FALSE(zip.empty()) << c.what;
        ZipEntryMap map;
        // Loading replaces the map's contents rather than merging into them, so this record must
        // be gone afterwards.
        map["stale"] = {"stale", {1}};
        ASSERT_TRUE(LoadZipFromMemory(zip, map)) << c.what;
        EXPECT_EQ(map.count("stale"), 0u) << c.what;
        // The exact count also catches entries that slipped through under a name the case doesn't
        // list, such as the long one.
        EXPECT_EQ(map.size(), c.present.size()) << c.what;
        for (const auto& [name, content] : c.present) {
            const auto it = map.find(name);
            ASSERT_NE(it, map.end()) << c.what << ": " << name;
            EXPECT_EQ(it->second.name, name);
            EXPECT_EQ(std::string(it->second.bytes.begin(), it->second.bytes.end()), content) << c.what;
        }
        for (const std::string& name : c.absent) {
            EXPECT_EQ(map.count(name), 0u) << c.what << ": " << name;
        }
    }
}

TEST(PayloadArchive, ExtractZipToFolderTable) {
    TempDir tmp;
    for (const ArchiveCase& c : Cases()) {
        TempDir outer;  // the install folder is outer/inst/, so an escape would land in outer/
        // The trailing slash matters because the checks below join dest and the entry name
        // directly.
        const std::string dest = outer.path("inst/");
        std::filesystem::create_directories(dest);
        const std::vector<uint8_t> zip = test::BuildZip(c.items, tmp.path("scratch.zip"));
        ASSERT_TRUE(test::WriteFile(tmp.path("payload.zip"), std::string(zip.begin(), zip.end())));
        std::string reason;
        ASSERT_TRUE(ExtractZipToFolder(tmp.path("payload.zip"), dest, reason)) << c.what << reason;
        for (const auto& [name, content] : c.present) {
            EXPECT_EQ(test::ReadFile(dest + name), content) << c.what << ": " << name;
        }
        for (const std::string& name : c.absent) {
            EXPECT_FALSE(test::Exists(dest + name)) << c.what << ": " << name;
        }
        // Nothing beside the install folder, and no temporary left inside.
        size_t outside = 0;
        for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(outer.dir())) {
            ++outside;
        }
        // The single expected item is inst itself.
        EXPECT_EQ(outside, 1u) << c.what;
        for (const auto& e : std::filesystem::recursive_directory_iterator(dest)) {
            // rfind with position 0 matches only at the start of the name, so npos means the name
            // lacks the prefix.
            EXPECT_EQ(e.path().filename().string().rfind(".zrtmp-", 0), std::string::npos) << c.what;
        }
    }
}

// The content streams out in full and the mismatch shows only when the entry is closed, so the
// write must not replace the old file before then.
TEST(PayloadArchive, DamagedEntryKeepsTheInstalledFile) {
    TempDir tmp;
    ZipItem wrong{"crc.txt", "damaged content"};
    wrong.wrongCrc = true;
    const std::vector<uint8_t> zip = test::BuildZip({wrong}, tmp.path("scratch.zip"));
    ASSERT_TRUE(test::WriteFile(tmp.path("p.zip"), std::string(zip.begin(), zip.end())));
    ASSERT_TRUE(test::WriteFile(tmp.path("inst/crc.txt"), "good"));
    std::string reason;
    ASSERT_TRUE(ExtractZipToFolder(tmp.path("p.zip"), tmp.path("inst/"), reason));
    EXPECT_EQ(test::ReadFile(tmp.path("inst/crc.txt")), "good");
}

TEST(PayloadArchive, LinksInTheInstallFolderAreNotFollowed) {
    TempDir tmp;
    TempDir outside;
    ASSERT_TRUE(test::WriteFile(outside.path("victim.txt"), "untouched"));
    std::filesystem::create_directories(tmp.path("inst"));
    // A link in the middle of an entry's path, unlike the next one, which sits at the final name.
    // The first must block the write; the second is replaced.
    ASSERT_EQ(symlink(outside.dir().c_str(), tmp.path("inst/data").c_str()), 0);
    ASSERT_EQ(symlink(outside.path("victim.txt").c_str(), tmp.path("inst/top.txt").c_str()), 0);
    const std::vector<uint8_t> zip =
        test::BuildZip({{"data/victim.txt", "evil"}, {"data/new.txt", "evil"}, {"top.txt", "payload"}},
                       tmp.path("scratch.zip"));
    ASSERT_TRUE(test::WriteFile(tmp.path("p.zip"), std::string(zip.begin(), zip.end())));
    std::string reason;
    ASSERT_TRUE(ExtractZipToFolder(tmp.path("p.zip"), tmp.path("inst/"), reason));
    EXPECT_EQ(test::ReadFile(outside.path("victim.txt")), "untouched");
    EXPECT_FALSE(test::Exists(outside.path("new.txt")));
    // The link at the name itself became the payload's plain file.
    struct stat st {};
    ASSERT_EQ(lstat(tmp.path("inst/top.txt").c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_EQ(test::ReadFile(tmp.path("inst/top.txt")), "payload");

    // The install folder itself must not be a link either.
    ASSERT_EQ(symlink(outside.dir().c_str(), tmp.path("instlink").c_str()), 0);
    // With a trailing slash, ordinary path lookup would follow the link, so the folder check has
    // to refuse it in this form too.
    EXPECT_FALSE(ExtractZipToFolder(tmp.path("p.zip"), tmp.path("instlink/"), reason));
    EXPECT_FALSE(test::Exists(outside.path("top.txt")));
}

TEST(PayloadArchive, UnixModesKeepOnlyPermissionBits) {
    TempDir tmp;
    ZipItem exe{"bin/tool", "x"};
    // 0104755 & 0777 leaves 0755: the file type and the 04000 bit are both dropped.
    exe.unixMode = 0104755;  // set-user-id program
    ZipItem plain{"readme", "r"};
    const std::vector<uint8_t> zip = test::BuildZip({exe, plain}, tmp.path("scratch.zip"));
    ASSERT_TRUE(test::WriteFile(tmp.path("p.zip"), std::string(zip.begin(), zip.end())));
    std::filesystem::create_directories(tmp.path("inst"));
    std::string reason;
    ASSERT_TRUE(ExtractZipToFolder(tmp.path("p.zip"), tmp.path("inst/"), reason));
    struct stat st {};
    ASSERT_EQ(stat(tmp.path("inst/bin/tool").c_str(), &st), 0);
    // The mask 07777 includes the set-user-id bit, so the comparison would fail if it had
    // survived.
    EXPECT_EQ(st.st_mode & 07777, 0755u);
    ASSERT_EQ(stat(tmp.path("inst/readme").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0644u);

    ZipEntryMap map;
    ASSERT_TRUE(LoadZipFromMemory(zip, map));
    EXPECT_EQ(map["bin/tool"].mode, 0755u);
    EXPECT_EQ(map["readme"].mode, 0644u);
}

TEST(PayloadArchive, BadPayloads) {
    TempDir tmp;
    ZipEntryMap map;
    map["keep"] = {"keep", {1}};
    // An empty payload is refused before the map is cleared, unlike the junk below, which fails
    // only after clearing.
    EXPECT_FALSE(LoadZipFromMemory({}, map));
    EXPECT_EQ(map.size(), 1u);  // untouched
    const std::string junk = "this is not a zip archive, only some bytes";
    EXPECT_FALSE(LoadZipFromMemory(std::vector<uint8_t>(junk.begin(), junk.end()), map));
    EXPECT_TRUE(map.empty());  // cleared first

    std::string reason;
    // The inst folder is never created here; both failures come before the destination is opened,
    // so the reason names the archive.
    EXPECT_FALSE(ExtractZipToFolder(tmp.path("missing.zip"), tmp.path("inst/"), reason));
    EXPECT_EQ(reason, "文件" + tmp.path("missing.zip") + "不存在");
    ASSERT_TRUE(test::WriteFile(tmp.path("junk.zip"), junk));
    EXPECT_FALSE(ExtractZipToFolder(tmp.path("junk.zip"), tmp.path("inst/"), reason));
    EXPECT_EQ(reason, "文件" + tmp.path("junk.zip") + "不是有效的zip文件");

    // A cut archive opens no more than junk does, and never crashes.
    const std::vector<uint8_t> zip = test::BuildZip({{"a", std::string(5000, 'a')}}, tmp.path("scratch.zip"));
    for (size_t cut : {size_t{10}, zip.size() / 2, zip.size() - 1}) {
        const std::vector<uint8_t> part(zip.begin(), zip.begin() + static_cast<ptrdiff_t>(cut));
        // The result is ignored because a cut archive may or may not open; what counts is that no
        // partial content is kept.
        LoadZipFromMemory(part, map);
        // The count is tested first because map["a"] would insert an empty record when the name is
        // missing.
        EXPECT_EQ(map.count("a") == 0 || map["a"].bytes.size() == 5000, true);
    }
}

TEST(PayloadArchive, EntryNameDecoding) {
    std::string out;
    EXPECT_TRUE(DecodeEntryName(kGbkName, false, out));
    EXPECT_EQ(out, kUtf8Name);
    EXPECT_TRUE(DecodeEntryName("d/", false, out));
    EXPECT_EQ(out, "d/");
    // 0xD6 announces a two-byte UTF-8 sequence, but the 0xD0 after it is not a continuation byte.
    EXPECT_FALSE(DecodeEntryName(kGbkName, true, out));  // GBK bytes are no valid UTF-8
    EXPECT_FALSE(DecodeEntryName("../x", false, out));
    // A refusal leaves out empty, so the "d/" from the earlier success can't be mistaken for a
    // result.
    EXPECT_TRUE(out.empty());
}

}  // namespace
}  // namespace zrl
