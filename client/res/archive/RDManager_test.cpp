/*
 * Writes small library files to a temporary folder, opens them through RDInit or RDOpenFile and
 * checks the keys, reader states and messages that result. The manager's table is process-wide, so
 * the fixture closes everything before and after each test. The password table outlives RDCloseAll
 * and so the test itself; a package key named in one test's password file should therefore not be
 * used by another test that expects a different password.
 */
#include "res/archive/RDManager.h"

#include <algorithm>
#include <filesystem>

#include <gtest/gtest.h>

#include "core/ZRText.h"
#include "testing/TempDir.h"
#include "tools/imglib/ImgLibWriter.h"

namespace {

// The data is one byte for each pixel of a 4 by 4 image, and the size check in the first test
// counts on those 16 bytes.
imglib::Entry Small() {
    imglib::Entry e;
    e.format = 3;
    e.width = 4;
    e.height = 4;
    e.data.assign(16, 7);
    return e;
}

class RDManagerTest : public ::testing::Test {
protected:
    void SetUp() override { RDCloseAll(); }
    void TearDown() override {
        RDCloseAll();
        // RDCloseAll does not touch the default password, so a test that changes it would
        // otherwise affect the tests after it.
        RDSetDefaultPassword("tulpawesk");
    }
    std::u16string Root() const { return Utf8ToWide(dir.path()); }
    // A failed ASSERT_TRUE returns from this helper only; the calling test runs on, though gtest
    // marks it as failed.
    void Wzl(const std::string& rel) { ASSERT_TRUE(imglib::WriteFiles(dir.file(rel), imglib::BuildWzl({Small()}))); }
    void Wil(const std::string& rel) {
        ASSERT_TRUE(imglib::WriteFiles(dir.file(rel), imglib::BuildWil({Small()}, false, false, false)));
    }
    void Pak(const std::string& rel, const std::string& password) {
        ASSERT_TRUE(imglib::WriteFiles(dir.file(rel), imglib::BuildPak({Small()}, 6, password)));
    }
    // With the default arguments no password file is named, so error holds the load message even
    // when the scan succeeds.
    bool Init(const std::vector<std::u16string>& extra = {}, const std::u16string& passwordFile = u"") {
        return RDInit(Root(), extra, keys, passwordFile, error);
    }
    // The value 255 tells "nothing registered under this key" apart from a reader that is
    // registered but failed to open.
    uint8_t StateOf(const std::u16string& key) {
        RDFile* f = RDFindFile(key);
        return f ? f->m_nState : 255;
    }

    zrtest::TempDir dir{"rd-manager"};
    std::vector<std::u16string> keys;
    std::u16string error;
};

TEST_F(RDManagerTest, ScansDataSubFoldersAndExtraFolders) {
    Wzl("data/Sub/Items.wzl");
    Wil("data/Prguse.WIL");
    Pak("data/deep/er/p.pak", "tulpawesk");  // no password-file entry: the default password
    Wil("extra/more.wil");
    // This folder is neither data/ nor named as an extra folder, so its library must not appear
    // among the keys.
    Wil("elsewhere/ignored.wil");
    dir.write("data/readme.txt", "x");
    ASSERT_TRUE(Init({u"extra"}, u""));
    // The keys come from an unordered_map in no fixed order, so they are sorted before the
    // comparison.
    std::sort(keys.begin(), keys.end());
    EXPECT_EQ(keys, (std::vector<std::u16string>{u"data/deep/er/p.pak", u"data/prguse.wil", u"data/sub/items.wzl",
                                                 u"extra/more.wil"}));
    EXPECT_EQ(error, u"无法加载密码文件：");  // no password file given; scanning went on
    for (const auto& k : keys) EXPECT_EQ(StateOf(k), RD_STATE_OPEN) << WideToUtf8(k);

    std::vector<uint8_t> raw;
    // The lookup turns '\' into '/' and lowers the case, so this spelling reaches
    // data/sub/items.wzl.
    EXPECT_TRUE(RDReadImage(u"DATA\\Sub\\items.wzl", 0, raw));
    EXPECT_EQ(raw.size(), 16u + 15);
    EXPECT_FALSE(RDReadImage(u"data/sub/items.wzl", 1, raw));
    EXPECT_FALSE(RDReadImage(u"data/none.wzl", 0, raw));
}

TEST_F(RDManagerTest, RootIsStoredWithSlashAndKeysAreRelative) {
    Wil("data/a.wil");
    // The root already ends in '/'. A second one would show up in m_strPath and would spoil the
    // prefix that keys are cut from.
    ASSERT_TRUE(RDInit(Root() + u"/", {}, keys, u"", error));
    ASSERT_EQ(keys.size(), 1u);
    RDFile* f = RDFindFile(u"data/a.wil");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->m_strPath, Root() + u"/data/a.wil");
    EXPECT_EQ(f->m_strKey, u"data/a.wil");
}

// The two names are separate files only on a case-sensitive file system. Upper-case 'T' sorts
// before 't', so Twin.wil is listed first and takes the key; twin.wil then meets a taken key with
// replace false and is passed over.
TEST_F(RDManagerTest, CaseTwinsKeepTheFirstListed) {
    Wil("data/Twin.wil");
    Wil("data/twin.wil");
    ASSERT_TRUE(Init());
    ASSERT_EQ(keys, std::vector<std::u16string>{u"data/twin.wil"});
    EXPECT_EQ(RDFindFile(u"data/twin.wil")->m_strPath, Root() + u"/data/Twin.wil");
}

TEST_F(RDManagerTest, FailedOpenStaysRegistered) {
    // The probe accepts (counts agree), Open refuses the oversized count: state 4.
    auto files = imglib::BuildWzl({Small()});
    // Written little-endian, the three bytes make the count 0x0F4241, or 1000001, in both files.
    // The probe sees equal counts and accepts, but FinishOpen then finds no table of that size.
    for (std::string* s : {&files.data, &files.index}) {
        (*s)[44] = 0x41;
        (*s)[45] = 0x42;
        (*s)[46] = 0x0F;
    }
    ASSERT_TRUE(imglib::WriteFiles(dir.file("data/broken.wzl"), files));
    ASSERT_TRUE(Init());
    EXPECT_EQ(keys, std::vector<std::u16string>{u"data/broken.wzl"});
    EXPECT_EQ(StateOf(u"data/broken.wzl"), RD_STATE_BAD_INDEX);
    std::vector<uint8_t> raw;
    EXPECT_FALSE(RDReadImage(u"data/broken.wzl", 0, raw));
}

TEST_F(RDManagerTest, FailureTexts) {
    std::vector<std::u16string> noExtra;
    EXPECT_FALSE(RDInit(Root() + u"/missing", noExtra, keys, u"", error));
    EXPECT_EQ(error, u"无法访问资源包目录：" + Root() + u"/missing");

    dir.mkdir("data");
    // The old entry shows that outKeys is cleared even when the scan finds nothing.
    keys = {u"stale"};
    EXPECT_FALSE(Init());
    EXPECT_TRUE(keys.empty());
    EXPECT_EQ(error, u"无法加载密码文件：");  // the earlier message is kept

    // An empty password file loads without a message, so the general text about finding no library
    // can appear.
    dir.write("pak.txt", "");
    EXPECT_FALSE(Init({}, Utf8ToWide(dir.file("pak.txt"))));
    EXPECT_EQ(error, u"似乎没有加载到任何资源包文件");
}

TEST_F(RDManagerTest, UnlistableFolderAddsNothing) {
    Wil("data/a.wil");
    // The locked folder lies one level below the extra folder, so the listing of "locked" starts
    // well and throws on the way down.
    Wil("locked/inner/b.wil");
    std::filesystem::permissions(dir.file("locked/inner"), std::filesystem::perms::none);
    std::error_code ec;
    std::filesystem::directory_iterator probe(dir.file("locked/inner"), ec);
    // A user whose rights override the permission bits can list the folder, and then there is
    // nothing to check.
    if (ec) {
        dir.write("pak.txt", "");
        EXPECT_TRUE(Init({u"locked"}, Utf8ToWide(dir.file("pak.txt"))));
        EXPECT_EQ(keys, std::vector<std::u16string>{u"data/a.wil"});
        // The message names the folder RDInit was scanning, not the inner one that could not be
        // listed.
        EXPECT_EQ(error, u"无法访问资源包目录：" + Root() + u"/locked");
    }
    std::filesystem::permissions(dir.file("locked/inner"), std::filesystem::perms::owner_all);
}

TEST_F(RDManagerTest, PasswordFileLines) {
    Pak("data/a.pak", "alpha");
    Pak("data/Sub/B.pak", "beta");
    Pak("data/c.pak", "gamma");
    Pak("data/d.pak", "tulpawesk");
    const std::string root = dir.path();
    const std::string text = root + "/data/a.pak|alpha\r\n" +          //
                             "\n" +                                     //
                             root + "\\data\\Sub\\B.pak|beta|extra\n" +  // '\\' separators; three pieces: the second is the password
                             root + "/data/c.pak|\n" +                  // lone '|': skipped
                             root + "/data/gone.pak|x\n" +              // missing: message
                             "/tmp|outside\n" +                         // not under the root: skipped quietly
                             root + "/data/d.pak||tulpawesk";
    dir.write("pak.txt", Utf8ToGbk(text));
    ASSERT_TRUE(Init({}, Utf8ToWide(dir.file("pak.txt"))));
    // Only the line for the missing package sets a message; the lines without a password or
    // outside the root leave error alone.
    EXPECT_EQ(error, u"密码文件中资源包《" + Root() + u"/data/gone.pak》无法访问");
    EXPECT_EQ(StateOf(u"data/a.pak"), RD_STATE_OPEN);
    EXPECT_EQ(StateOf(u"data/sub/b.pak"), RD_STATE_OPEN);
    EXPECT_EQ(StateOf(u"data/c.pak"), RD_STATE_BAD_PASSWORD);  // default password tried
    EXPECT_EQ(StateOf(u"data/d.pak"), RD_STATE_OPEN);
    // The count includes c.pak, since a package with the wrong password stays registered.
    EXPECT_EQ(keys.size(), 4u);
    // A message may name a package but must not show a password.
    EXPECT_EQ(error.find(u"alpha"), std::u16string::npos);

    // RDCloseAll keeps the password table: a later scan without a file still opens a.pak.
    RDCloseAll();
    EXPECT_EQ(RDFindFile(u"data/a.pak"), nullptr);
    ASSERT_TRUE(Init());
    EXPECT_EQ(StateOf(u"data/a.pak"), RD_STATE_OPEN);
}

TEST_F(RDManagerTest, NonAsciiNamesThroughGbkPasswordFile) {
    // The root and the package carry Chinese names; the password file names them in GBK.
    Pak("根/data/图像.pak", Utf8ToGbk("密码"));  // passwords are the raw bytes of the file
    std::vector<std::u16string> noExtra;
    // The root is itself a folder with a non-ASCII name, so the prefix test in RDLoadPasswordFile
    // also works on converted text.
    const std::u16string root = Utf8ToWide(dir.file("根"));
    dir.write("pak.txt", Utf8ToGbk(dir.file("根/data/图像.pak") + "|") + Utf8ToGbk("密码") + "\n");
    ASSERT_TRUE(RDInit(root, noExtra, keys, Utf8ToWide(dir.file("pak.txt")), error));
    // An empty message shows that the GBK path from the file was converted and found on disk.
    EXPECT_TRUE(error.empty()) << WideToUtf8(error);
    ASSERT_EQ(keys, std::vector<std::u16string>{u"data/图像.pak"});
    EXPECT_EQ(StateOf(u"data/图像.pak"), RD_STATE_OPEN);
    // An explicit password is converted to GBK before use.
    Pak("根/data/gbk.pak", Utf8ToGbk("密码"));
    // The package was written after the scan, so its key is still free and replace has nothing to
    // delete. The empty key argument makes the key come from the path.
    RDFile* f = RDOpenFile(root + u"/data/gbk.pak", true, u"密码", u"");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->m_nState, RD_STATE_OPEN);
}

TEST_F(RDManagerTest, DefaultPasswordIsASetting) {
    Pak("data/p.pak", "house-default");
    ASSERT_TRUE(Init());
    EXPECT_EQ(StateOf(u"data/p.pak"), RD_STATE_BAD_PASSWORD);
    // The setting does not reach the reader that has already failed; the second Init closes it and
    // opens the package again.
    RDSetDefaultPassword("house-default");
    ASSERT_TRUE(Init());
    EXPECT_EQ(StateOf(u"data/p.pak"), RD_STATE_OPEN);
}

TEST_F(RDManagerTest, OpenFileReplaceAndExplicitKey) {
    Pak("data/p.pak", "right");
    ASSERT_TRUE(Init());
    RDFile* first = RDFindFile(u"data/p.pak");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->m_nState, RD_STATE_BAD_PASSWORD);
    const std::u16string path = Root() + u"/data/p.pak";
    // A taken key wins without replace, even when its reader failed and the password given now is
    // the right one.
    EXPECT_EQ(RDOpenFile(path, false, u"right", u""), nullptr);
    EXPECT_EQ(RDFindFile(u"data/p.pak"), first);
    // Replacing deletes the old reader, so first must not be used from here on.
    RDFile* again = RDOpenFile(path, true, u"right", u"");
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->m_nState, RD_STATE_OPEN);
    EXPECT_EQ(RDFindFile(u"data/p.pak"), again);

    // The explicit key is lowered before it is registered. It differs from data/p.pak, so that
    // reader stays and the same file is open under two keys.
    RDFile* named = RDOpenFile(path, true, u"right", u"Custom/KEY.pak");
    ASSERT_NE(named, nullptr);
    EXPECT_EQ(named->m_strKey, u"custom/key.pak");
    std::vector<uint8_t> raw;
    EXPECT_TRUE(RDReadImage(u"custom/key.pak", 0, raw));

    EXPECT_EQ(RDOpenFile(u"/elsewhere/p.pak", false, u"", u""), nullptr);  // not under the root
    // The extension fits, but no index file lies beside it, so the probe turns the file down and
    // nothing is registered.
    dir.write("data/notes.wil", "not a library");
    EXPECT_EQ(RDOpenFile(Root() + u"/data/notes.wil", false, u"", u""), nullptr);
}

TEST_F(RDManagerTest, ReadImageIndexLimit) {
    std::vector<imglib::Entry> many(3, Small());
    ASSERT_TRUE(imglib::WriteFiles(dir.file("data/m.wil"), imglib::BuildWil(many, false, false, false)));
    ASSERT_TRUE(Init());
    std::vector<uint8_t> raw{1, 2, 3};
    EXPECT_FALSE(RDReadImage(u"data/m.wil", 1000000, raw));
    EXPECT_FALSE(RDReadImage(u"data/m.wil", -1, raw));
    // With three images the valid indexes are 0 to 2, so this one is far past the table.
    EXPECT_FALSE(RDReadImage(u"data/m.wil", 999999, raw));
    // The refused reads leave the caller's buffer as it was.
    EXPECT_EQ(raw, (std::vector<uint8_t>{1, 2, 3}));
    EXPECT_TRUE(RDReadImage(u"data/m.wil", 2, raw));
}

}  // namespace
