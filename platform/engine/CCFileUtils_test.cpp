// FileUtils: search order, case-insensitive lookup, reads, atomic writes and
// folder operations, on real files in a temp folder.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <thread>

#include "engine/CCAsyncTaskPool.h"
#include "engine/CCFileUtils.h"
#include "engine/CCLog.h"
#include "testing/LogCapture.h"
#include "testing/TempDir.h"

using namespace cocos2d;

namespace {

class FileUtilsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The instance is shared by the process, so one left over from earlier code would bring
        // its search paths and caches into the test.
        FileUtils::destroyInstance();
        fu = FileUtils::getInstance();
    }
    // Runs before the fixture's members are destroyed, so the instance is gone before tmp is.
    void TearDown() override { FileUtils::destroyInstance(); }

    // Names in a folder, temp files included.
    static std::vector<std::string> namesIn(const std::string& dir) {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(dir)) names.push_back(e.path().filename().string());
        // directory_iterator gives no fixed order; sorting makes the lists comparable.
        std::sort(names.begin(), names.end());
        return names;
    }

    static unsigned modeOf(const std::string& path) {
        struct stat st {};
        // EXPECT and not ASSERT, since ASSERT needs a void function. On failure st stays zeroed
        // and the mode reads as 0.
        EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
        // Keeps the permission bits with the set-id and sticky bits and drops the file type.
        return st.st_mode & 07777;
    }

    zrtest::TempDir tmp{"zr-fileutils"};
    FileUtils* fu = nullptr;
};

}  // namespace

TEST_F(FileUtilsTest, SearchPathsFrontInsertionAndDefaultRootLast) {
    const std::string root = tmp.mkdir("root") + "/";
    // The same name with different text in each folder shows which folder answered; only-root.txt
    // exists in the root alone.
    tmp.write("root/x.txt", "root");
    tmp.write("root/only-root.txt", "r");
    tmp.write("a/x.txt", "a");
    tmp.write("b/x.txt", "b");
    tmp.write("root/sub/x.txt", "sub");

    fu->setDefaultResourceRootPath(root);
    EXPECT_EQ(fu->getSearchPaths(), std::vector<std::string>{root});
    EXPECT_EQ(fu->getStringFromFile("x.txt"), "root");

    // Added without front, the folder still goes before the default root, so "a" now hides the
    // root's x.txt.
    fu->addSearchPath(tmp.file("a"));
    EXPECT_EQ(fu->getStringFromFile("x.txt"), "a");
    fu->addSearchPath(tmp.file("b"), true);
    EXPECT_EQ(fu->getSearchPaths(),
              (std::vector<std::string>{tmp.file("b") + "/", tmp.file("a") + "/", root}));
    EXPECT_EQ(fu->fullPathForFilename("x.txt"), tmp.file("b/x.txt"));
    // Missing in b and a, so the search falls through to the root at the end of the list.
    EXPECT_EQ(fu->fullPathForFilename("only-root.txt"), root + "only-root.txt");

    // A relative search path lives under the root; front insertion beats everything.
    fu->addSearchPath("sub", true);
    EXPECT_EQ(fu->getSearchPaths().front(), root + "sub/");
    EXPECT_EQ(fu->getStringFromFile("x.txt"), "sub");

    // setSearchPaths replaces the list; the root is not listed twice.
    fu->setSearchPaths({tmp.file("a"), root});
    EXPECT_EQ(fu->getSearchPaths(), (std::vector<std::string>{tmp.file("a") + "/", root}));
    EXPECT_EQ(fu->getDefaultResourceRootPath(), root);
}

TEST_F(FileUtilsTest, CaseInsensitiveLookupWithBackslashes) {
    tmp.write("root/Data/Maps/Town.MAP", "town");
    // This pair, like thing and THING below, needs a file system that tells case apart; otherwise
    // the second name would fall on the first.
    tmp.write("root/Data/Maps/dup.png", "lower");
    tmp.write("root/Data/Maps/DUP.png", "upper");
    tmp.write("root/Data/thing", "file named like a folder");
    tmp.write("root/Data/THING/inner.txt", "inner");
    fu->setDefaultResourceRootPath(tmp.file("root"));

    const std::string town = tmp.file("root/Data/Maps/Town.MAP");
    // Besides case, the spellings mix both separators, start with "./" and double a slash; they
    // must all lead to the one real name.
    const char* spellings[] = {"Data/Maps/Town.MAP", "data\\maps\\town.map", "DATA/MAPS/TOWN.MAP",
                               "Data\\Maps/tOWN.map", "./data//maps/town.map"};
    for (const char* name : spellings) EXPECT_EQ(fu->fullPathForFilename(name), town) << name;

    // The exact name wins; otherwise the smallest real name.
    EXPECT_EQ(fu->getStringFromFile("data/maps/dup.png"), "lower");
    EXPECT_EQ(fu->getStringFromFile("data/maps/DUP.png"), "upper");
    EXPECT_EQ(fu->getStringFromFile("data/maps/Dup.png"), "upper");  // "DUP.png" < "dup.png"

    // Files and folders are told apart while matching.
    EXPECT_EQ(fu->getStringFromFile("data/thing/INNER.TXT"), "inner");
    // The other way round: THING sorts first, but it is a folder, so a lookup for a file must
    // settle on "thing".
    EXPECT_EQ(fu->getStringFromFile("data\\Thing"), "file named like a folder");
    EXPECT_TRUE(fu->isDirectoryExist("data\\MAPS"));
    // A file is not reported as a folder, nor, on the next line, a folder as a file.
    EXPECT_FALSE(fu->isDirectoryExist("data/maps/town.map"));
    EXPECT_FALSE(fu->isFileExist("data/maps"));

    // Absolute names are corrected too.
    EXPECT_EQ(fu->fullPathForFilename(tmp.file("ROOT/data/maps/town.map")), town);

    EXPECT_EQ(fu->fullPathForFilename("data/maps/missing.map"), "");
    EXPECT_EQ(fu->fullPathForFilename(""), "");
}

TEST_F(FileUtilsTest, LookupSeesFolderChangesMadeBehindItsBack) {
    tmp.mkdir("root/Pics");
    fu->setDefaultResourceRootPath(tmp.file("root"));
    // The miss comes first on purpose: a remembered miss, or a remembered listing of the empty
    // folder, would hide the file added next.
    EXPECT_EQ(fu->fullPathForFilename("pics/new.png"), "");
    tmp.write("root/Pics/New.PNG", "x");  // not through FileUtils
    EXPECT_EQ(fu->fullPathForFilename("pics/new.png"), tmp.file("root/Pics/New.PNG"));
    // Now the opposite case: a remembered hit must not outlive the file.
    std::filesystem::remove(tmp.file("root/Pics/New.PNG"));
    EXPECT_EQ(fu->fullPathForFilename("pics/new.png"), "");
    // Dropping the caches must not change an answer that was already right.
    fu->purgeCachedEntries();
    EXPECT_EQ(fu->fullPathForFilename("pics/new.png"), "");
}

TEST_F(FileUtilsTest, RecentlyChangedFolderIsListedAgain) {
    // File-system clocks are coarse: a folder can change without its
    // modification time moving. Simulate that by putting the time back.
    const std::string pics = tmp.mkdir("root/Pics");
    fu->setDefaultResourceRootPath(tmp.file("root"));
    // Makes the lookup list the empty folder, so that there is something old to remember.
    EXPECT_EQ(fu->fullPathForFilename("pics/a.png"), "");
    struct stat before {};
    // Taken after that first lookup, so this is the modification time the lookup could have seen.
    ASSERT_EQ(::stat(pics.c_str(), &before), 0);
    tmp.write("root/Pics/A.png", "x");
    const struct timespec times[2] = {before.st_atim, before.st_mtim};
    // With access and modification time both put back, the folder's time no longer shows that
    // A.png was added; the lookup has to find it all the same.
    ASSERT_EQ(::utimensat(AT_FDCWD, pics.c_str(), times, 0), 0);
    EXPECT_EQ(fu->fullPathForFilename("pics/a.png"), tmp.file("root/Pics/A.png"));
}

TEST_F(FileUtilsTest, MissingNameIsLoggedOnlyWithPopupNotify) {
    fu->setDefaultResourceRootPath(tmp.path());
    std::vector<std::string> lines;
    // The hook holds a reference to lines, which is why it is taken off again before the checks.
    setLogHook([&](const std::string& l) { lines.push_back(l); });
    EXPECT_TRUE(fu->isPopupNotify());
    fu->fullPathForFilename("nope.png");
    fu->setPopupNotify(false);
    fu->fullPathForFilename("nope2.png");
    // An existence test for a missing name must stay silent as well with notification off.
    EXPECT_FALSE(fu->isFileExist("nope3.png"));
    setLogHook(nullptr);
    // Three missing names were asked for and one line may appear: the one from before
    // setPopupNotify(false).
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("nope.png"), std::string::npos);
}

TEST_F(FileUtilsTest, GetDataIsNullForMissingOrEmptyFiles) {
    fu->setDefaultResourceRootPath(tmp.path());
    tmp.write("empty.bin", "");
    // The length is given because the bytes start with a NUL; built from the bare literal, the
    // string would be empty.
    const std::string bytes("\0\1\2\0zz", 6);
    tmp.write("bytes.bin", bytes);

    EXPECT_TRUE(fu->getDataFromFile("missing.bin").isNull());
    // An empty file reads as null data just like a missing one; isFileExist on the next line tells
    // the two apart.
    EXPECT_TRUE(fu->getDataFromFile("empty.bin").isNull());
    EXPECT_TRUE(fu->isFileExist("empty.bin"));
    EXPECT_EQ(fu->getStringFromFile("missing.bin"), "");

    const Data d = fu->getDataFromFile("BYTES.BIN");
    ASSERT_EQ(d.getSize(), 6);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(d.getBytes()), 6), bytes);
    EXPECT_EQ(fu->getStringFromFile(tmp.file("bytes.bin")), bytes);
    EXPECT_EQ(fu->getFileSize("bytes.bin"), 6);
    // Missing is -1, which leaves 0 free for an empty file.
    EXPECT_EQ(fu->getFileSize("missing.bin"), -1);

    // A NUL inside a name never cuts it short.
    const std::string withNul("bytes.bin\0tail", 14);
    EXPECT_FALSE(fu->isFileExist(withNul));
    EXPECT_TRUE(fu->getDataFromFile(withNul).isNull());
    // The NUL forms of a write and a removal, aimed at a file that exists; the last check shows
    // that it was neither replaced nor deleted.
    EXPECT_FALSE(fu->writeStringToFile("x", tmp.file("bytes.bin") + std::string("\0", 1)));
    EXPECT_FALSE(fu->removeFile(tmp.file("bytes.bin") + std::string("\0x", 2)));
    EXPECT_EQ(tmp.read("bytes.bin"), bytes);
}

TEST_F(FileUtilsTest, AtomicWritesLeaveNoTempAndKeepMode) {
    const std::string target = tmp.file("out/save.dat");
    // Writing does not create missing folders, so createDirectory has to come first.
    EXPECT_FALSE(fu->writeStringToFile("x", target));  // folder missing
    ASSERT_TRUE(fu->createDirectory(tmp.file("out")));

    ASSERT_TRUE(fu->writeStringToFile("first", target));
    EXPECT_EQ(tmp.read("out/save.dat"), "first");
    ::chmod(target.c_str(), 0640);

    Data d;
    // A zero byte in the middle shows that the size is used and not a terminator.
    const unsigned char bytes[] = {9, 0, 8};
    d.copy(bytes, 3);
    ASSERT_TRUE(fu->writeDataToFile(d, target));
    EXPECT_EQ(tmp.read("out/save.dat"), std::string("\x09\x00\x08", 3));
    // The second write replaces the file's content, yet the mode set by chmod between the two
    // writes has to carry over.
    EXPECT_EQ(modeOf(target), 0640u);
    // The complete listing, so a temp file left behind would show up as a second name.
    EXPECT_EQ(namesIn(tmp.file("out")), std::vector<std::string>{"save.dat"});

    // A new file has no earlier mode to keep, so the one passed in decides.
    ASSERT_TRUE(fu->writeBytesToFile(bytes, 3, tmp.file("out/private"), 0600));
    EXPECT_EQ(modeOf(tmp.file("out/private")), 0600u);

    // An empty write makes an empty file.
    ASSERT_TRUE(fu->writeStringToFile("", tmp.file("out/empty")));
    EXPECT_EQ(tmp.read("out/empty"), "");
}

TEST_F(FileUtilsTest, FailedWriteKeepsOldContentAndRemovesTemp) {
    const std::string target = tmp.write("keep/data.txt", "old content");

    // The file-size limit makes the write itself fail half-way (works as root too).
    struct sigaction ignore {}, previous {};
    // SIGXFSZ ends the process by default when the limit is passed; ignored, it lets write() fail
    // with an error instead.
    ignore.sa_handler = SIG_IGN;
    ASSERT_EQ(::sigaction(SIGXFSZ, &ignore, &previous), 0);
    struct rlimit oldLimit {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &oldLimit), 0);
    // A copy with just the soft limit lowered: the hard limit stays, so the old value can be set
    // again without privileges.
    struct rlimit small = oldLimit;
    // 16 bytes against the 4096 written below, so the failure comes after part of the data has
    // gone out.
    small.rlim_cur = 16;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    // The result is kept instead of checked here, so limit and signal handling are restored before
    // an assertion can write output of its own.
    const bool ok = fu->writeStringToFile(std::string(4096, 'n'), target);
    ::setrlimit(RLIMIT_FSIZE, &oldLimit);
    ::sigaction(SIGXFSZ, &previous, nullptr);

    EXPECT_FALSE(ok);
    EXPECT_EQ(tmp.read("keep/data.txt"), "old content");
    // Neither the target nor its folder may show a trace of the attempt.
    EXPECT_EQ(namesIn(tmp.file("keep")), std::vector<std::string>{"data.txt"});

    // A path naming a folder: the rename fails, the temp file goes.
    tmp.mkdir("keep/folder");
    // Here the content can be written in full and it is the last step that fails, a different path
    // through the clean-up.
    EXPECT_FALSE(fu->writeStringToFile("x", tmp.file("keep/folder")));
    EXPECT_EQ(namesIn(tmp.file("keep")), (std::vector<std::string>{"data.txt", "folder"}));
}

TEST_F(FileUtilsTest, ReadOnlyFolderRefusesWrite) {
    // With root's rights the write would go through and the test would fail for no good reason.
    if (::geteuid() == 0) GTEST_SKIP() << "root ignores folder permissions";
    const std::string target = tmp.write("ro/data.txt", "old");
    ::chmod(tmp.file("ro").c_str(), 0555);
    // The file's own mode is untouched; the refusal comes from the folder, in which no new file
    // can be made. The folder gets its permissions back before the content is checked.
    EXPECT_FALSE(fu->writeStringToFile("new", target));
    ::chmod(tmp.file("ro").c_str(), 0755);
    EXPECT_EQ(tmp.read("ro/data.txt"), "old");
    EXPECT_EQ(namesIn(tmp.file("ro")), std::vector<std::string>{"data.txt"});
}

TEST_F(FileUtilsTest, FolderOperationsAndListings) {
    const std::string deep = tmp.file("a/b/c");
    // Creates the missing parents a and a/b along with c.
    EXPECT_TRUE(fu->createDirectory(deep));
    EXPECT_TRUE(fu->createDirectory(deep));  // already there
    EXPECT_TRUE(fu->isDirectoryExist(deep));
    tmp.write("a/b/c/f1.txt", "1");
    tmp.write("a/top.txt", "t");
    // top.txt is a file, so nothing can be created below it.
    EXPECT_FALSE(fu->createDirectory(tmp.file("a/top.txt/x")));

    // Listed paths are full paths, folders carry a closing slash, and the order is fixed.
    EXPECT_EQ(fu->listFiles(tmp.file("a")), (std::vector<std::string>{tmp.file("a/b/"), tmp.file("a/top.txt")}));
    // The entry put in beforehand has to survive: the recursive listing appends and does not
    // clear.
    std::vector<std::string> all{"already"};
    fu->listFilesRecursively(tmp.file("a"), &all);
    // Each folder comes directly before its own content, so a/b/c/f1.txt is listed ahead of
    // a/top.txt.
    EXPECT_EQ(all, (std::vector<std::string>{"already", tmp.file("a/b/"), tmp.file("a/b/c/"), tmp.file("a/b/c/f1.txt"),
                                             tmp.file("a/top.txt")}));

    EXPECT_TRUE(fu->renameFile(tmp.file("a"), "top.txt", "renamed.txt"));
    EXPECT_FALSE(tmp.exists("a/top.txt"));
    EXPECT_EQ(tmp.read("a/renamed.txt"), "t");
    // The source is missing, so the three-part form reports failure.
    EXPECT_FALSE(fu->renameFile(tmp.file("a"), "gone.txt", "x.txt"));

    EXPECT_TRUE(fu->removeFile(tmp.file("a/renamed.txt")));
    // Removing the same file a second time is a failure and not a quiet success.
    EXPECT_FALSE(fu->removeFile(tmp.file("a/renamed.txt")));
    EXPECT_FALSE(fu->removeFile(tmp.file("a/b")));  // a folder
    // a/b still holds c and f1.txt, so the removal has to take the content with it.
    EXPECT_TRUE(fu->removeDirectory(tmp.file("a/b")));
    EXPECT_FALSE(tmp.exists("a/b"));
    EXPECT_FALSE(fu->removeDirectory(tmp.file("a/b")));
}

TEST_F(FileUtilsTest, ExtensionsAndWritablePath) {
    // The extension is the part from the last dot, in lower case. A dot in a folder name does not
    // count with either separator, and a name that starts with its only dot is all extension.
    const std::pair<const char*, const char*> cases[] = {
        {"a/b/C.PNG", ".png"}, {"x.tar.GZ", ".gz"}, {"noext", ""}, {"dir.d/file", ""},
        {"dir.d\\file", ""},   {"/abs/.hidden", ".hidden"}, {"", ""},
    };
    for (const auto& [path, ext] : cases) EXPECT_EQ(fu->getFileExtension(path), ext) << path;

    EXPECT_EQ(fu->getWritablePath().back(), '/');
    fu->setWritablePath(tmp.path());
    // The closing slash is added when missing and, further down, not doubled when present.
    EXPECT_EQ(fu->getWritablePath(), tmp.path() + "/");
    // Setting the writable folder from client code takes the default log file along.
    EXPECT_EQ(getLogFilePath(), tmp.path() + "/Qel2.log");
    fu->setWritablePath(tmp.path() + "/");
    EXPECT_EQ(fu->getWritablePath(), tmp.path() + "/");
    // The log directory belongs to the process and not to the fixture, so it is reset here to keep
    // later log lines out of this folder.
    setDefaultLogDirectory("");
}

TEST_F(FileUtilsTest, PlistRoundTripOfNestedMapsAndVectors) {
    ValueMap inner;
    inner["frame"] = Value("{{0,0},{32,16}}");
    inner["rotated"] = Value(false);
    inner["offset"] = Value(1.5);
    ValueVector list;
    list.push_back(Value(7));
    list.push_back(Value("a <b> & \"c\""));
    // A vector inside a vector and a map inside a vector, to send both container kinds through the
    // writer below the top level.
    list.push_back(Value(ValueVector{Value(true), Value(-3)}));
    list.push_back(Value(inner));
    ValueMap root;
    root["frames"] = Value(ValueMap{{"hero.png", Value(inner)}});
    root["list"] = Value(list);
    // Beyond the range of a 32-bit integer, so it has to travel as a real number.
    root["big"] = Value(3.0e12);
    // Blanks and the line end at the edges must come back untrimmed.
    root["text"] = Value("  padded  \n");
    root["empty"] = Value("");
    root["none"] = Value();  // left out

    const std::string path = tmp.file("round.plist");
    ASSERT_TRUE(fu->writeValueMapToFile(root, path));
    const std::string text = tmp.read("round.plist");
    // rfind with position 0 can match at the very start alone, so this is a prefix test.
    EXPECT_EQ(text.rfind("<?xml", 0), 0u);
    EXPECT_NE(text.find("<plist version=\"1.0\">"), std::string::npos);
    // The markup characters of the string in list have to be written as entities.
    EXPECT_NE(text.find("&lt;b&gt; &amp;"), std::string::npos);

    fu->setDefaultResourceRootPath(tmp.path());
    // Goes through the search path with the wrong case, so lookup and reader are used together.
    const ValueMap back = fu->getValueMapFromFile("ROUND.plist");
    // Six keys went in and five come back, because the null value of "none" is not written.
    EXPECT_EQ(back.size(), 5u);
    const ValueMap& hero = back.at("frames").asValueMap().at("hero.png").asValueMap();
    EXPECT_EQ(hero.at("frame").asString(), "{{0,0},{32,16}}");
    // The type is checked beside the value: a false that came back as text or a number would lose
    // it.
    EXPECT_EQ(hero.at("rotated").getType(), Value::Type::BOOLEAN);
    EXPECT_FALSE(hero.at("rotated").asBool());
    EXPECT_DOUBLE_EQ(hero.at("offset").asDouble(), 1.5);
    const ValueVector& l = back.at("list").asValueVector();
    ASSERT_EQ(l.size(), 4u);
    EXPECT_EQ(l[0].getType(), Value::Type::INTEGER);
    EXPECT_EQ(l[0].asInt(), 7);
    EXPECT_EQ(l[1].asString(), "a <b> & \"c\"");
    ASSERT_EQ(l[2].asValueVector().size(), 2u);
    EXPECT_TRUE(l[2].asValueVector()[0].asBool());
    EXPECT_EQ(l[2].asValueVector()[1].asInt(), -3);
    EXPECT_EQ(l[3].asValueMap().size(), 3u);
    EXPECT_DOUBLE_EQ(back.at("big").asDouble(), 3.0e12);
    EXPECT_EQ(back.at("text").asString(), "  padded  \n");
    EXPECT_EQ(back.at("empty").asString(), "");

    // writeToFile is the same writer; vectors have their own root.
    ASSERT_TRUE(fu->writeToFile(root, tmp.file("again.plist")));
    // The same map gives the same bytes from either entry point.
    EXPECT_EQ(tmp.read("again.plist"), text);
    ASSERT_TRUE(fu->writeValueVectorToFile(list, tmp.file("list.plist")));
    const ValueVector lv = fu->getValueVectorFromFile(tmp.file("list.plist"));
    ASSERT_EQ(lv.size(), 4u);
    EXPECT_EQ(lv[1].asString(), "a <b> & \"c\"");
    // Asking for the other root kind gives an empty result.
    EXPECT_TRUE(fu->getValueMapFromFile(tmp.file("list.plist")).empty());
    EXPECT_TRUE(fu->getValueVectorFromFile(path).empty());
    EXPECT_TRUE(fu->getValueMapFromFile("missing.plist").empty());
}

TEST_F(FileUtilsTest, PlistReaderRefusesBadAndDeepDocuments) {
    struct Case {
        const char* name;
        std::string doc;
        size_t entries;
    };
    std::string deep = "<plist><dict>";
    // 70 dictionaries inside the outer one, each properly closed, so depth is the one reason left
    // to refuse the document.
    for (int i = 0; i < 70; ++i) deep += "<key>k</key><dict>";
    for (int i = 0; i < 70; ++i) deep += "</dict>";
    deep += "</dict></plist>";
    std::string deepArrays = "<plist><dict><key>a</key>";
    // The same for arrays: depth has to be limited for either container.
    for (int i = 0; i < 90; ++i) deepArrays += "<array>";
    for (int i = 0; i < 90; ++i) deepArrays += "</array>";
    deepArrays += "</dict></plist>";
    // The number is the count of entries expected. In the third case 5 has no key, x is followed
    // by another key, z has no value, and just y with "v" remains. A refused document counts 0.
    const Case cases[] = {
        {"plain", "<plist><dict><key>a</key><integer>1</integer><key>b</key><real>2.5</real></dict></plist>", 2},
        {"dict as root", "<dict><key>a</key><true/></dict>", 1},
        {"key without value, value without key",
         "<plist><dict><integer>5</integer><key>x</key><key>y</key><string>v</string><key>z</key></dict></plist>", 1},
        {"unknown element gives no value", "<plist><dict><key>a</key><blob/><key>b</key><false/></dict></plist>", 1},
        {"integer beyond 32 bits reads as real", "<plist><dict><key>n</key><integer>99999999999</integer></dict></plist>",
         1},
        {"not xml", "<plist><dict><key>a</key>", 0},
        {"array root asked as map", "<plist><array><string>a</string></array></plist>", 0},
        {"empty", "", 0},
        {"nested too deep", deep, 0},
        {"arrays too deep", deepArrays, 0},
    };
    // Collects what the reader reports, since a refused document otherwise looks like an empty
    // one.
    std::vector<std::string> lines;
    setLogHook([&](const std::string& l) { lines.push_back(l); });
    for (const Case& c : cases) {
        const ValueMap m = fu->getValueMapFromData(c.doc.data(), static_cast<int>(c.doc.size()));
        EXPECT_EQ(m.size(), c.entries) << c.name;
    }
    setLogHook(nullptr);
    // A lower bound: the broken documents must be reported, without fixing the exact number of
    // lines.
    EXPECT_GE(lines.size(), 4u);
    const std::string big = "<plist><dict><key>n</key><integer>99999999999</integer></dict></plist>";
    // 99999999999 is above 2147483647, the largest 32-bit integer, so the value is read back as a
    // double to show that no digits were lost.
    EXPECT_DOUBLE_EQ(fu->getValueMapFromData(big.data(), static_cast<int>(big.size())).at("n").asDouble(), 99999999999.0);
    // A null pointer with a positive size, and after it a valid pointer with a negative size: both
    // give an empty map.
    EXPECT_TRUE(fu->getValueMapFromData(nullptr, 10).empty());
    EXPECT_TRUE(fu->getValueMapFromData(big.data(), -1).empty());
    // A size shorter than the text reads only that prefix (and fails here).
    EXPECT_TRUE(fu->getValueMapFromData(big.data(), 20).empty());

    // The writer refuses what the reader would refuse.
    Value nested(ValueMap{});
    // Builds the value from the inside out, 70 maps around an empty one.
    for (int i = 0; i < 70; ++i) nested = Value(ValueMap{{"k", nested}});
    EXPECT_FALSE(fu->writeValueMapToFile(nested.asValueMap(), tmp.file("deep.plist")));
    // The refusal must come without leaving a file, not even a partial one.
    EXPECT_FALSE(std::filesystem::exists(tmp.file("deep.plist")));
}

// The client's log names what a login answers: during a script call neither
// the current log file nor the default one it replaced is read, found,
// written, renamed or removed, by any name, while the client's own lines keep
// going to it; a file beside it stays the script's.
TEST_F(FileUtilsTest, TheLogFilesArePrivateToScripts) {
    fu->setWritablePath(tmp.path());
    const std::string log1 = tmp.path() + "/Qel2.log";
    const std::string moved = tmp.path() + "/explicit.log";
    // Goes to Qel2.log in the writable folder set above; the line after setLogFilePath goes to
    // explicit.log.
    cocos2d::log("account-value");
    setLogFilePath(moved);
    cocos2d::log("moved-account-value");
    const std::vector<std::string> files = getLogFiles();
    ASSERT_GE(files.size(), 2u);
    // The list begins with the log in use and goes on with the one it replaced. The size is tested
    // as at least 2 because the list can hold files from elsewhere in the process.
    EXPECT_EQ(std::vector<std::string>(files.begin(), files.begin() + 2), (std::vector<std::string>{moved, log1}));
    tmp.write("beside.log", "mine");
    {
        zrtest::LogCapture capture;
        FileUtils::ScriptConfinement script(true);
        // Relative, absolute and wrong-case names of both logs: the lookup corrects case, so the
        // rule must apply to the file found and not to the spelling.
        for (const std::string& name : {std::string("Qel2.log"), log1, tmp.path() + "/qel2.LOG",
                                        std::string("explicit.log"), moved}) {
            EXPECT_FALSE(fu->isFileExist(name)) << name;
            EXPECT_EQ(fu->getStringFromFile(name), "") << name;
            EXPECT_TRUE(fu->getDataFromFile(name).isNull()) << name;
        }
        for (const std::string& file : {log1, moved}) {
            EXPECT_FALSE(fu->writeStringToFile("planted", file)) << file;
            // Renaming is tried in both directions, as a source it would expose the log under a
            // new name and as a target it would overwrite it.
            EXPECT_FALSE(fu->renameFile(file, tmp.path() + "/copy.log")) << file;
            EXPECT_FALSE(fu->renameFile(tmp.path() + "/beside.log", file)) << file;
            EXPECT_FALSE(fu->removeFile(file)) << file;
        }
        // The control: same folder, same guard, a file that is not private.
        EXPECT_EQ(fu->getStringFromFile(tmp.path() + "/beside.log"), "mine");
        // The guard limits file access by scripts, not the client's logging, so this line must
        // still reach explicit.log.
        cocos2d::log("during the call");
        const std::vector<std::string> lines = capture.lines();
        // Three, one for each of the readers called with log1 in the first loop; the other
        // spellings are logged under their own text.
        EXPECT_EQ(std::count(lines.begin(), lines.end(), "FileUtils: a script may not read " + log1 + " (kept by the client)"),
                  3);
        // Four attempts on this path: the write, the rename away, the rename onto it and the
        // removal.
        EXPECT_EQ(std::count(lines.begin(), lines.end(), "FileUtils: a script may not change " + moved + " (kept by the client)"),
                  4);
    }
    setLogFilePath("");
    // Compared in full: this log holds the single line written before the switch and nothing the
    // script tried to put there.
    EXPECT_EQ(fu->getStringFromFile(log1), "account-value\n");
    const std::string movedText = fu->getStringFromFile(moved);
    EXPECT_EQ(movedText.rfind("moved-account-value\n", 0), 0u) << movedText;
    // The line breaks on both sides make sure the whole line arrived in the file.
    EXPECT_NE(movedText.find("\nduring the call\n"), std::string::npos) << movedText;
    EXPECT_EQ(movedText.find("planted"), std::string::npos) << movedText;
    EXPECT_FALSE(std::filesystem::exists(tmp.file("copy.log")));
    EXPECT_EQ(fu->getStringFromFile(tmp.file("beside.log")), "mine");
    // Written to once, a file stays the client's for the rest of the process.
    setDefaultLogDirectory("");
    EXPECT_EQ(getLogFilePath(), "");
    // Even with no default log left, both paths must still be in the list.
    const std::vector<std::string> after = fu->scriptPrivateFiles();
    for (const std::string& file : {log1, moved})
        EXPECT_NE(std::find(after.begin(), after.end(), file), after.end()) << file;
}

// The writable folder moved (a script may move it into a folder of its own),
// the log it left behind still names the account, this session's lines and
// earlier sessions': no road a script has reads or finds it, while a file
// beside it stays readable.
TEST_F(FileUtilsTest, TheLogLeftBehindByAMovedWritableFolderStaysPrivate) {
    const std::string old = tmp.path() + "/";
    fu->setWritablePath(old);
    // Keeps the old folder readable after the move. Without it the lookups below would be refused
    // for lying outside the folders, and the private-file rule would not be tested.
    fu->setSearchPaths({old});
    cocos2d::log("old-account-value");
    tmp.write("beside.log", "mine");
    const std::string moved = tmp.mkdir("x") + "/";
    // No guard is up, so this is the client moving the folder, and the log goes with it.
    fu->setWritablePath(moved);
    EXPECT_EQ(getLogFilePath(), moved + "Qel2.log");
    {
        zrtest::LogCapture capture;
        FileUtils::ScriptConfinement script(true);
        // Set inside the guard, so both entries pass the script filter: they are plain relative
        // names. The refusal has to come later, from the file the name leads to.
        fu->setFilenameLookupDictionary(ValueMap{{"a.txt", Value("Qel2.log")}, {"b.txt", Value("beside.log")}});
        // Relative, absolute, dotted, wrong-case and renamed ways to the same old log.
        const std::string names[] = {"Qel2.log", old + "Qel2.log", "./Qel2.log", "qel2.LOG", old + "QEL2.log", "a.txt"};
        for (const std::string& name : names) {
            EXPECT_FALSE(fu->isFileExist(name)) << name;
            EXPECT_EQ(fu->getFileSize(name), -1) << name;
            EXPECT_EQ(fu->fullPathForFilename(name), "") << name;
            EXPECT_EQ(fu->getStringFromFile(name), "") << name;
            EXPECT_TRUE(fu->getDataFromFile(name).isNull()) << name;
        }
        // The controls: the same roads to the file beside it, by the same spellings.
        for (const std::string& name : {std::string("beside.log"), old + "beside.log", std::string("./beside.log"),
                                        std::string("BESIDE.log"), old + "Beside.LOG", std::string("b.txt")}) {
            // If one of these failed, the refusals above could be due to the spelling and would
            // prove nothing about the log.
            EXPECT_TRUE(fu->isFileExist(name)) << name;
            EXPECT_EQ(fu->getStringFromFile(name), "mine") << name;
        }
        const std::vector<std::string> lines = capture.lines();
        // The dictionary name a.txt is reported as the name it was renamed to. Five calls are made
        // with each name, and at least four must say that the file is kept by the client.
        for (const std::string& name : names)
            EXPECT_GE(std::count(lines.begin(), lines.end(), "FileUtils: a script may not read " +
                                                                  (name == "a.txt" ? std::string("Qel2.log") : name) +
                                                                  " (kept by the client)"),
                      4)
                << name;
    }
    setDefaultLogDirectory("");
    // With the guard gone the client reads its old log, which still holds just the line from
    // before the move.
    EXPECT_EQ(fu->getStringFromFile(old + "Qel2.log"), "old-account-value\n");
}

// A script moving the writable folder leaves the log where it is: lines it
// moved elsewhere would be in no later session's private list.
TEST_F(FileUtilsTest, AScriptMovingTheWritableFolderLeavesTheLogWhereItIs) {
    const std::string old = tmp.path() + "/";
    fu->setWritablePath(old);
    const std::string moved = tmp.mkdir("y") + "/";
    {
        FileUtils::ScriptConfinement script(true);
        // The same call as the client's in the test above, but under the guard: the writable
        // folder changes and the log path does not.
        fu->setWritablePath(moved);
    }
    EXPECT_EQ(fu->getWritablePath(), moved);
    EXPECT_EQ(getLogFilePath(), old + "Qel2.log");
    setDefaultLogDirectory("");
}

// What scripts may touch: writes only inside the writable folder, reads only
// under the resource folders; "..", NUL, relative writes and links out refused.
TEST_F(FileUtilsTest, ScriptConfinementRefusesPathsLeadingOut) {
    const std::string writable = tmp.mkdir("writable") + "/";
    const std::string res = tmp.mkdir("res") + "/";
    const std::string out = tmp.mkdir("outside") + "/";
    tmp.write("res/a.txt", "a");
    tmp.write("outside/secret.txt", "s");
    tmp.write("writable/mine.txt", "m");
    // Links of three kinds: one in the writable folder leading out, one in the resource folder to
    // a file outside, and one that stays inside the writable folder.
    ASSERT_EQ(::symlink(out.c_str(), (writable + "linkout").c_str()), 0);
    ASSERT_EQ(::symlink((out + "secret.txt").c_str(), (res + "secret-link.txt").c_str()), 0);
    tmp.mkdir("writable/sub");
    ASSERT_EQ(::symlink((writable + "sub").c_str(), (writable + "linkin").c_str()), 0);
    fu->setWritablePath(writable);
    fu->setDefaultResourceRootPath(res);

    struct WriteCase {
        std::string path;
        bool allowed;
    };
    // "sub/../new.txt" would land inside and is refused all the same, because ".." is judged on
    // the text. "linkin" passes, as its target lies inside, and folders that do not exist yet are
    // accepted in a path.
    const WriteCase writes[] = {
        {writable + "new.txt", true},
        {writable + "sub/deeper/new.txt", true},
        {writable + "linkin/new.txt", true},  // a link that stays inside
        {writable, false},                     // the folder itself
        {writable + "../outside/x.txt", false},
        {writable + "sub/../new.txt", false},
        {out + "x.txt", false},
        {writable + "linkout/x.txt", false},
        {writable + "linkout", false},
        {"relative.txt", false},
        {writable + std::string("a\0b", 3), false},
        {"", false},
        {res + "a.txt", false},  // readable is not writable
    };
    // Asks the rule itself, without a guard, as scriptMayWrite judges whoever calls it.
    for (const WriteCase& c : writes) EXPECT_EQ(fu->scriptMayWrite(c.path), c.allowed) << c.path;

    // While a script call runs, a name resolves only to a path inside the
    // roots, after every renaming; outside one the engine reads anywhere.
    struct ReadCase {
        std::string name;
        bool readable;
    };
    // The rows cover a plain name, absolute names in both roots, a missing file, links leading
    // out, a climbing path, two renamed keys and a NUL.
    const ReadCase reads[] = {
        {"a.txt", true},
        {res + "a.txt", true},
        {writable + "mine.txt", true},
        {"missing.txt", false},
        {"secret-link.txt", false},
        {out + "secret.txt", false},
        {writable + "linkout/secret.txt", false},
        {"../outside/secret.txt", false},
        {"x\\y", false},  // a key with a backslash, renamed to the outside file
        {"ok\\a.txt", true},
        {std::string("a.txt\0x", 7), false},
    };
    // Set before the guard goes up, so it is the client's dictionary and is not filtered; the
    // entry leading outside has to be caught when the file is looked up.
    fu->setFilenameLookupDictionary({{"x\\y", cocos2d::Value(out + "secret.txt")}, {"ok\\a.txt", cocos2d::Value("a.txt")}});
    {
        FileUtils::ScriptConfinement script(true);
        EXPECT_TRUE(fu->scriptCallRunning());
        for (const ReadCase& c : reads) {
            // The existence test and the read have to agree, so that neither tells more than the
            // other.
            EXPECT_EQ(fu->isFileExist(c.name), c.readable) << c.name;
            EXPECT_EQ(!fu->getDataFromFile(c.name).isNull(), c.readable) << c.name;
        }
        // A root folder may be named as a folder; a listing of one outside comes back empty.
        EXPECT_TRUE(fu->isDirectoryExist(res));
        EXPECT_FALSE(fu->isDirectoryExist(out));
        EXPECT_TRUE(fu->listFiles(out).empty());
        // A dictionary a script sets keeps only plain keys leading inside the
        // roots: each other entry is dropped, the rest renames as asked.
        struct LookupCase {
            std::string key;
            std::string value;
            bool kept;
        };
        // Values are judged by where they lead, keys by their text: a key must be relative, not
        // empty and without ".." or NUL. A backslash alone is no reason to drop one.
        const LookupCase lookups[] = {
            {"k", out + "secret.txt", false},
            {"k2", "sub/../../outside/secret.txt", false},
            {"k3", res + "a.txt", true},
            {"k4", "a.txt", true},
            {"k\\5", "a.txt", true},
            {"../outside/pkg.fui", "a.txt", false},  // names built from the key lead out
            {"sub\\..\\..\\x", "a.txt", false},
            {res + "a.txt", "a.txt", false},
            {"", "a.txt", false},
            {std::string("k6\0x", 4), "a.txt", false},
        };
        ValueMap dict;
        for (const LookupCase& c : lookups) dict.emplace(c.key, Value(c.value));
        fu->setFilenameLookupDictionary(dict);
        // A dropped entry shows as a name that comes back unchanged.
        for (const LookupCase& c : lookups)
            EXPECT_EQ(fu->getNewFilename(c.key), c.kept ? c.value : c.key) << c.key;
        EXPECT_EQ(fu->getNewFilename("x\\y"), "x\\y");  // the old dictionary is replaced
        // Shows that a kept entry is really used, here with an absolute target in the resource
        // folder.
        EXPECT_EQ(fu->getStringFromFile("k3"), "a");
        // Changes only inside the writable folder.
        EXPECT_FALSE(fu->writeStringToFile("x", out + "x.txt"));
        EXPECT_FALSE(fu->writeStringToFile("x", writable + "linkout/x.txt"));
        EXPECT_FALSE(fu->createDirectory(out + "new"));
        EXPECT_FALSE(fu->removeFile(out + "secret.txt"));
        // The target would be allowed; the source is outside, so the move is refused.
        EXPECT_FALSE(fu->renameFile(out + "secret.txt", writable + "stolen.txt"));
        EXPECT_TRUE(fu->writeStringToFile("x", writable + "x.txt"));
        // A file the engine picked itself is readable by the font loader
        // only (it holds EngineFileRead), never by a script's own reads.
        EXPECT_TRUE(fu->getDataFromFile(out + "secret.txt").isNull());
        // Registering the file alone changes nothing for a script call, as the next two checks
        // show.
        fu->allowEngineFile(out + "secret.txt");
        EXPECT_TRUE(fu->getDataFromFile(out + "secret.txt").isNull());
        EXPECT_FALSE(fu->isFileExist(out + "secret.txt"));
        {
            // The guard gives access for this block and ends with it: the same read fails again
            // directly after.
            FileUtils::EngineFileRead fontLoader;
            EXPECT_FALSE(fu->getDataFromFile(out + "secret.txt").isNull());
        }
        EXPECT_TRUE(fu->getDataFromFile(out + "secret.txt").isNull());
    }
    EXPECT_FALSE(fu->scriptCallRunning());
    // Outside the guard the engine reads the file, which also shows that the removal and the
    // rename left it in place.
    EXPECT_TRUE(fu->isFileExist(out + "secret.txt"));
    EXPECT_TRUE(tmp.exists("outside/secret.txt"));
    // The refusals must have had no effect on disk, not just returned false.
    EXPECT_FALSE(tmp.exists("outside/x.txt") || tmp.exists("outside/new") || tmp.exists("writable/stolen.txt"));
    fu->setFilenameLookupDictionary({});

    struct RootCase {
        std::string path;
        bool asWritable;
        bool allowed;
    };
    // The first flag asks for the writable folder, where a relative path is refused; as a search
    // path the relative "sub-of-root" is taken below the resource root and need not exist.
    const RootCase roots[] = {
        {writable + "sub", true, true},  // narrowing is fine
        {writable, true, true},
        {out, true, false},
        {"sub", true, false},
        {res, false, true},
        {"sub-of-root", false, true},
        {writable + "sub", false, true},
        {out, false, false},
        {"/", false, false},
        {res + "..", false, false},
        {writable + "linkout", true, false},
    };
    for (const RootCase& c : roots) EXPECT_EQ(fu->scriptMayUseRoot(c.path, c.asWritable), c.allowed) << c.path;
    EXPECT_TRUE(fu->scriptMayUseOrder("hd"));
    EXPECT_FALSE(fu->scriptMayUseOrder("../"));
    EXPECT_FALSE(fu->scriptMayUseOrder("/abs"));
}

// A script call learns nothing about a file outside the folders: a lookup of
// one is refused before anything is looked at, so an existing and a missing
// file give the same answer and the same log lines, whatever the road.
TEST_F(FileUtilsTest, ScriptLookupOutsideReadsTheSameWhetherOrNotAFileIsThere) {
    const std::string writable = tmp.mkdir("writable") + "/";
    const std::string res = tmp.mkdir("res") + "/";
    const std::string out = tmp.mkdir("outside") + "/";
    tmp.write("outside/secret.txt", "s");
    // A folder as well as a file, since isDirectoryExist could give away one where isFileExist
    // would not.
    tmp.mkdir("outside/folder");
    fu->setWritablePath(writable);
    fu->setDefaultResourceRootPath(res);
    // With notification on, a line about a missing name would appear in the log, so a difference
    // between the two files could show there too.
    fu->setPopupNotify(true);
    // The client's own dictionary may rename anywhere; the rule holds on the
    // name it leads to.
    fu->setFilenameLookupDictionary(
        {{"there", cocos2d::Value(out + "secret.txt")}, {"gone", cocos2d::Value(out + "missing.txt")}});
    struct Pair {
        std::string existing;
        std::string missing;
        std::string existingTarget = "";  // what the dictionary renames it to
        std::string missingTarget = "";
    };
    // Each pair is spelled alike and differs in whether the file is there. The last one gets
    // outside through the client's dictionary and names its targets for masking.
    const Pair pairs[] = {
        {out + "secret.txt", out + "missing.txt"},
        {out + "SECRET.TXT", out + "MISSING.TXT"},  // the case-insensitive walk
        {"../outside/secret.txt", "../outside/missing.txt"},
        {writable + "../outside/secret.txt", writable + "../outside/missing.txt"},
        {out + "folder", out + "nofolder"},
        {"there", "gone", out + "secret.txt", out + "missing.txt"},
    };
    // Replaces the asked name and its target by "<name>", so that lines about two different files
    // can be compared as text. The search goes on 6 characters later, past the inserted "<name>",
    // and an empty target is skipped because it would match everywhere.
    auto masked = [](std::vector<std::string> lines, const std::string& name, const std::string& target) {
        for (std::string& line : lines)
            for (const std::string& shown : {target, name})
                for (size_t at = shown.empty() ? std::string::npos : line.find(shown); at != std::string::npos;
                     at = line.find(shown, at + 6))
                    line.replace(at, shown.size(), "<name>");
        return lines;
    };
    FileUtils::ScriptConfinement script(true);
    for (const Pair& p : pairs) {
        std::vector<std::string> seen[2];
        bool answers[2][4];
        const std::string names[2] = {p.existing, p.missing};
        const std::string targets[2] = {p.existingTarget, p.missingTarget};
        for (int i = 0; i < 2; ++i) {
            // A new capture for each name keeps the lines of the existing and the missing file
            // apart.
            zrtest::LogCapture log;
            answers[i][0] = fu->isFileExist(names[i]);
            answers[i][1] = fu->isDirectoryExist(names[i]);
            answers[i][2] = fu->getFileSize(names[i]) >= 0;
            // The fourth answer joins two calls, the resolved path and the data.
            answers[i][3] = !fu->fullPathForFilename(names[i]).empty() || !fu->getDataFromFile(names[i]).isNull();
            seen[i] = masked(log.lines(), names[i], targets[i]);
        }
        // Equal answers are not enough, they must also be negative.
        for (int k = 0; k < 4; ++k) EXPECT_FALSE(answers[0][k] || answers[1][k]) << p.existing << " " << k;
        // Compares the text, number and order of the log lines.
        EXPECT_EQ(seen[0], seen[1]) << p.existing;
        // Guards against two empty logs passing as equal: the refusal itself has to be there.
        EXPECT_NE(std::find(seen[0].begin(), seen[0].end(),
                            "FileUtils: a script may not read <name> (outside the resource folders)"),
                  seen[0].end())
            << p.existing;
    }
    fu->setFilenameLookupDictionary({});
    fu->setPopupNotify(false);
}

TEST_F(FileUtilsTest, ResolutionOrderLookupDictionaryAndAsyncForms) {
    tmp.write("root/a.txt", "plain");
    tmp.write("root/hd/a.txt", "hd");
    tmp.write("root/b.txt", "bee");
    fu->setDefaultResourceRootPath(tmp.file("root"));
    // A new instance starts with the plain search path alone.
    EXPECT_EQ(fu->getSearchResolutionsOrder(), std::vector<std::string>{""});
    fu->addSearchResolutionsOrder("hd");
    EXPECT_EQ(fu->getSearchResolutionsOrder(), (std::vector<std::string>{"hd/", ""}));
    // The hd folder comes before the plain path, so its copy hides root/a.txt.
    EXPECT_EQ(fu->getStringFromFile("a.txt"), "hd");
    fu->setSearchResolutionsOrder({"x/", "hd"});
    EXPECT_EQ(fu->getSearchResolutionsOrder(), (std::vector<std::string>{"x/", "hd/", ""}));
    // With the plain entry given, none is added, and hd is no longer tried.
    fu->setSearchResolutionsOrder({""});
    EXPECT_EQ(fu->getStringFromFile("a.txt"), "plain");

    // The value 3 is no string, so "num" names no replacement and comes back as it is.
    fu->setFilenameLookupDictionary(ValueMap{{"old.txt", Value("b.txt")}, {"num", Value(3)}});
    EXPECT_EQ(fu->getNewFilename("old.txt"), "b.txt");
    EXPECT_EQ(fu->getNewFilename("num"), "num");
    EXPECT_EQ(fu->getStringFromFile("old.txt"), "bee");
    // A full path is never renamed: what a resolution answers is what a
    // reader given that answer opens.
    const std::string beePath = fu->fullPathForFilename("old.txt");
    // Uses a full path as a key on purpose. If it were applied, the lookup of old.txt would give
    // b.txt's path and a reader given that path would open a.txt.
    fu->setFilenameLookupDictionary(ValueMap{{"old.txt", Value("b.txt")}, {beePath, Value("a.txt")}});
    EXPECT_EQ(fu->getNewFilename(beePath), beePath);
    EXPECT_EQ(fu->fullPathForFilename(beePath), beePath);
    EXPECT_EQ(fu->getStringFromFile(fu->fullPathForFilename("old.txt")), "bee");
    tmp.write("root/lookup.plist",
              "<plist><dict><key>metadata</key><dict><key>version</key><integer>2</integer></dict>"
              "<key>filenames</key><dict><key>x.txt</key><string>a.txt</string></dict></dict></plist>");
    fu->loadFilenameLookupDictionaryFromFile("lookup.plist");  // version 2: ignored
    // Shows that the refused file left the earlier dictionary in place.
    EXPECT_EQ(fu->getNewFilename("old.txt"), "b.txt");
    // The folder comes from the second argument; an absolute first argument is returned as it is,
    // and a second one without a slash adds no folder.
    EXPECT_EQ(fu->fullPathFromRelativeFile("c.png", "/d/e/f.plist"), "/d/e/c.png");
    EXPECT_EQ(fu->fullPathFromRelativeFile("/abs.png", "/d/e/f.plist"), "/abs.png");
    EXPECT_EQ(fu->fullPathFromRelativeFile("c.png", "f.plist"), "c.png");

    // The asynchronous forms run on the IO worker; their callbacks wait for
    // the main thread's scheduler, so the results are checked on the files.
    fu->writeStringToFile("async", tmp.file("w.txt"), nullptr);
    fu->createDirectory(tmp.file("made/deep"), nullptr);
    fu->writeValueMapToFile(ValueMap{{"k", Value(1)}}, tmp.file("m.plist"), nullptr);
    // Waits in steps of a millisecond, 5000 at most, so a stuck worker makes the test fail after
    // some seconds instead of hanging it.
    for (int i = 0; i < 5000 && AsyncTaskPool::getInstance()->pendingTasks() > 0; ++i) ::usleep(1000);
    EXPECT_EQ(AsyncTaskPool::getInstance()->pendingTasks(), 0u);
    EXPECT_EQ(tmp.read("w.txt"), "async");
    EXPECT_TRUE(std::filesystem::is_directory(tmp.file("made/deep")));
    // Reads the plist back to show that the map was complete when the worker wrote it, although
    // the caller's temporary was long gone.
    EXPECT_EQ(fu->getValueMapFromFile(tmp.file("m.plist")).at("k").asInt(), 1);
}

TEST(AsyncTaskPoolTest, TasksRunInOrderAndStopDropsTheQueue) {
    AsyncTaskPool pool;
    std::mutex m;
    std::condition_variable cv;
    std::vector<int> order;
    bool release = false;
    // The first task blocks until released: the others wait behind it.
    pool.enqueue(AsyncTaskPool::TaskType::TASK_OTHER, [&] {
        std::unique_lock<std::mutex> lock(m);
        cv.wait(lock, [&] { return release; });
        order.push_back(0);
    });
    for (int i = 1; i <= 3; ++i)
        pool.enqueue(AsyncTaskPool::TaskType::TASK_OTHER, [&, i] {
            std::lock_guard<std::mutex> lock(m);
            order.push_back(i);
        });
    // The running task counts as pending too: one blocked and three waiting.
    EXPECT_EQ(pool.pendingTasks(), 4u);
    {
        // The flag is changed under the mutex, so the change cannot fall between the task's test
        // of it and its going to sleep.
        std::lock_guard<std::mutex> lock(m);
        release = true;
    }
    cv.notify_all();
    for (int i = 0; i < 5000 && pool.pendingTasks() > 0; ++i) ::usleep(1000);
    // Read without the lock, after the pool has reported that no task is left.
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3}));

    // stopTasks waits for the running task and drops the queued ones.
    release = false;
    order.clear();
    pool.enqueue(AsyncTaskPool::TaskType::TASK_IO, [&] {
        std::unique_lock<std::mutex> lock(m);
        cv.wait(lock, [&] { return release; });
        order.push_back(10);
    });
    pool.enqueue(AsyncTaskPool::TaskType::TASK_IO, [&] { order.push_back(11); });
    // stopTasks blocks this thread while the first task runs, so another thread has to release it.
    // The wait of 20000 microseconds gives stopTasks time to begin first.
    std::thread releaser([&] {
        ::usleep(20000);
        std::lock_guard<std::mutex> lock(m);
        release = true;
        cv.notify_all();
    });
    pool.stopTasks(AsyncTaskPool::TaskType::TASK_IO);
    releaser.join();
    // One entry if the worker had already started the first task, none if that one was still
    // queued and was dropped as well. The second task must not have run in either case.
    EXPECT_LE(order.size(), 1u);
    EXPECT_EQ(pool.pendingTasks(), 0u);
    // A later task starts the worker again; kinds out of range are ignored.
    pool.enqueue(AsyncTaskPool::TaskType::TASK_IO, [&] { order.push_back(12); });
    // The end marker of the kinds is not a kind itself: neither queuing under it nor stopping it
    // may do harm.
    pool.enqueue(AsyncTaskPool::TaskType::TASK_MAX_TYPE, [&] { order.push_back(13); });
    pool.stopTasks(AsyncTaskPool::TaskType::TASK_MAX_TYPE);
    for (int i = 0; i < 5000 && pool.pendingTasks() > 0; ++i) ::usleep(1000);
    EXPECT_EQ(order.back(), 12);
}
