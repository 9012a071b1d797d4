// UserDefault: typed round trips through the file, its 0600 mode, and what
// happens with a damaged file.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "engine/CCFileUtils.h"
#include "engine/CCLog.h"
#include "engine/CCUserDefault.h"
#include "testing/TempDir.h"

using namespace cocos2d;

namespace {

// Each test gets its own temporary folder and store path, so the process-wide store never starts
// from another test's file. The fixture resets that shared state on both sides of a test, because
// a test that fails halfway may leave an instance behind.
class UserDefaultTest : public ::testing::Test {
protected:
    // The old instance goes first: changing the path while one exists would flush it and load
    // another, and a test has to write its own file before the first getInstance().
    void SetUp() override {
        UserDefault::destroyInstance();
        UserDefault::setFilePath(path);
    }
    // Destroying the store may still write unsaved changes, so it happens while the path points
    // into the temporary folder, which lives until the fixture's members are destroyed. FileUtils
    // goes last because the default store path is taken from its writable folder.
    void TearDown() override {
        UserDefault::destroyInstance();
        UserDefault::setFilePath("");
        setDefaultLogDirectory("");
        FileUtils::destroyInstance();
    }
    // The mask drops the file type and keeps the permission bits with setuid, setgid and sticky: a
    // regular file's 0100600 becomes 0600. When stat fails the expectation is recorded and the
    // zeroed struct gives 0.
    static unsigned modeOf(const std::string& p) {
        struct stat st {};
        EXPECT_EQ(::stat(p.c_str(), &st), 0) << p;
        return st.st_mode & 07777;
    }

    // Must stay declared before path, whose initializer calls it; members are built in declaration
    // order.
    zrtest::TempDir tmp{"zr-userdefault"};
    std::string path = tmp.file("UserDefault.json");
};

}  // namespace

// Writes one value of each type, drops the instance and compares what a fresh one reads from the
// file.
TEST_F(UserDefaultTest, RoundTripAcrossReloadWithPrivateMode) {
    // The length is given because the text starts with a NUL; built from the pointer alone the
    // string would be empty. The six bytes are 00, 01, FF, 'z', 'z', 00.
    const std::string binary("\0\x01\xFFzz\0", 6);
    // 0xD6 opens a two-byte UTF-8 sequence, but 0xD0 is not a continuation byte, so this text
    // cannot be stored as a plain JSON string.
    const std::string gbk("\xD6\xD0\xCE\xC4", 4);  // not UTF-8: kept byte for byte
    {
        UserDefault* ud = UserDefault::getInstance();
        ud->setBoolForKey("flag", true);
        ud->setIntegerForKey("last_server", -123456);
        ud->setFloatForKey("f", 0.1f);
        ud->setDoubleForKey("d", 1.0 / 3.0);
        // The quotes and the newline have to be escaped in JSON, and the other characters take
        // several bytes each in UTF-8.
        ud->setStringForKey("last_server_name", "一区 \"quoted\"\n");
        ud->setStringForKey("gbk", gbk);
        Data data;
        data.copy(reinterpret_cast<const unsigned char*>(binary.data()), 6);
        ud->setDataForKey("blob", data);
        // JSON has no number for infinity, so this value needs a stored form of its own to survive
        // the reload.
        ud->setDoubleForKey("inf", INFINITY);
        // Set and deleted before the flush, so the reload must find no trace of it and give the
        // caller's default.
        ud->setStringForKey("gone", "x");
        ud->deleteValueForKey("gone");
        ASSERT_TRUE(ud->flush());
    }
    EXPECT_EQ(modeOf(path), 0600u);
    // Without this the getters below would answer from memory and the file would not be tested.
    UserDefault::destroyInstance();

    UserDefault* ud = UserDefault::getInstance();
    EXPECT_TRUE(ud->getBoolForKey("flag"));
    EXPECT_EQ(ud->getIntegerForKey("last_server"), -123456);
    // Exact comparison is right here: a float widened to double and narrowed again gives the same
    // float, and the double must be written with enough digits to read back unchanged.
    EXPECT_EQ(ud->getFloatForKey("f"), 0.1f);
    EXPECT_EQ(ud->getDoubleForKey("d"), 1.0 / 3.0);
    EXPECT_EQ(ud->getStringForKey("last_server_name"), "一区 \"quoted\"\n");
    EXPECT_EQ(ud->getStringForKey("gbk"), gbk);
    const Data blob = ud->getDataForKey("blob");
    ASSERT_EQ(blob.getSize(), 6);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(blob.getBytes()), 6), binary);
    EXPECT_TRUE(std::isinf(ud->getDoubleForKey("inf")));
    EXPECT_EQ(ud->getStringForKey("gone", "default"), "default");
}

// Asks an empty store for each type, with and without a caller's default, and checks that neither
// the reads nor a null key create a file.
TEST_F(UserDefaultTest, MissingKeysGiveDefaults) {
    UserDefault* ud = UserDefault::getInstance();
    EXPECT_FALSE(ud->getBoolForKey("none"));
    EXPECT_TRUE(ud->getBoolForKey("none", true));
    EXPECT_EQ(ud->getIntegerForKey("none"), 0);
    EXPECT_EQ(ud->getIntegerForKey("none", 7), 7);
    EXPECT_EQ(ud->getFloatForKey("none", 2.5f), 2.5f);
    EXPECT_EQ(ud->getDoubleForKey("none"), 0.0);
    EXPECT_EQ(ud->getStringForKey("none"), "");
    EXPECT_TRUE(ud->getDataForKey("none").isNull());
    EXPECT_EQ(ud->getIntegerForKey(nullptr, 5), 5);
    ud->setIntegerForKey(nullptr, 1);  // ignored
    EXPECT_FALSE(UserDefault::isXMLFileExist());
    // Having nothing to write counts as success, so callers can treat false as a real failure.
    EXPECT_TRUE(ud->flush());
    EXPECT_FALSE(std::filesystem::exists(path));  // nothing changed, nothing written
}

// Reads values as types other than the one they were stored with; nothing is flushed, so the
// conversions run on the values in memory.
TEST_F(UserDefaultTest, ValuesConvertBetweenTypes) {
    UserDefault* ud = UserDefault::getInstance();
    ud->setStringForKey("num", "42");
    ud->setStringForKey("zero", "0");
    ud->setIntegerForKey("int", 3);
    ud->setBoolForKey("b", true);
    ud->setDoubleForKey("big", 1e12);
    EXPECT_EQ(ud->getIntegerForKey("num"), 42);
    EXPECT_DOUBLE_EQ(ud->getDoubleForKey("num"), 42.0);
    EXPECT_TRUE(ud->getBoolForKey("num"));
    // The stored "0" must win over the default: a true here would mean the key was taken as
    // missing.
    EXPECT_FALSE(ud->getBoolForKey("zero", true));
    EXPECT_EQ(ud->getStringForKey("int"), "3");
    EXPECT_TRUE(ud->getBoolForKey("int"));
    EXPECT_EQ(ud->getIntegerForKey("b"), 1);
    EXPECT_EQ(ud->getStringForKey("b"), "true");
    // 1e12 does not fit an int, so the result stops at the largest int instead of wrapping.
    EXPECT_EQ(ud->getIntegerForKey("big"), 2147483647);
    EXPECT_TRUE(ud->getDataForKey("num").isNull());  // text is not Data
}

// Starts from a file with mode 0644 and saves only through destroyInstance(), so both the implicit
// flush and the change to 0600 are needed to pass.
TEST_F(UserDefaultTest, DestroyInstanceSavesAndModeIsForcedPrivate) {
    tmp.write("UserDefault.json", "{\"old\": 1}");
    ::chmod(path.c_str(), 0644);
    UserDefault* ud = UserDefault::getInstance();
    EXPECT_EQ(ud->getIntegerForKey("old"), 1);
    ud->setIntegerForKey("new", 2);
    UserDefault::destroyInstance();  // no explicit flush
    EXPECT_EQ(modeOf(path), 0600u);
    ud = UserDefault::getInstance();
    EXPECT_EQ(ud->getIntegerForKey("old"), 1);
    EXPECT_EQ(ud->getIntegerForKey("new"), 2);
    // The folder must hold exactly the store: a leftover temporary file of the atomic write, or a
    // ".bad" copy of a readable file, would add a second name.
    EXPECT_EQ(std::vector<std::string>{"UserDefault.json"},
              [&] {
                  std::vector<std::string> names;
                  for (const auto& e : std::filesystem::directory_iterator(tmp.path()))
                      names.push_back(e.path().filename().string());
                  return names;
              }());
}

// The flag beside each text tells whether loading must log. The last text parses as a JSON object,
// so the load is silent and only the value "a" is unusable, which sends its getters to their
// defaults.
TEST_F(UserDefaultTest, DamagedFileStartsEmptyAndIsLogged) {
    const std::pair<const char*, bool> damaged[] = {
        {"{\"a\": 1", true},           // cut short
        {"[1, 2]", true},               // not an object
        {"\xFF\xFE garbage", true},
        {"{\"a\": {\"type\": \"data\", \"base64\": \"@@@\"}}", false},  // readable store, bad value
    };
    // The instance is dropped before the next text is written, so each round loads afresh. The
    // rounds only read, so no flush replaces the damaged text.
    for (const auto& [text, logged] : damaged) {
        UserDefault::destroyInstance();
        tmp.write("UserDefault.json", text);
        std::vector<std::string> lines;
        // The load happens inside getInstance(), so the hook covers just that call. It holds a
        // reference to lines, which ends with this round, and so must be removed before then.
        setLogHook([&](const std::string& l) { lines.push_back(l); });
        UserDefault* ud = UserDefault::getInstance();
        setLogHook(nullptr);
        // In the cut-short text the pair "a": 1 is complete, yet -1 is expected: nothing is
        // rescued from a file that does not parse as a whole.
        EXPECT_EQ(ud->getIntegerForKey("a", -1), -1) << text;
        EXPECT_TRUE(ud->getDataForKey("a").isNull());
        EXPECT_EQ(lines.size(), logged ? 1u : 0u) << text;
    }
}

// Uses the default path instead of the fixture's, so the writable folder must be set before the
// first getInstance() loads the store.
TEST_F(UserDefaultTest, DefaultFileIsInWritableFolderAndSetFilePathReloads) {
    UserDefault::setFilePath("");
    FileUtils::getInstance()->setWritablePath(tmp.path());
    EXPECT_EQ(UserDefault::getFilePath(), tmp.path() + "/UserDefault.json");
    UserDefault::getInstance()->setStringForKey("k", "v1");
    ASSERT_TRUE(UserDefault::getInstance()->flush());
    EXPECT_TRUE(UserDefault::isXMLFileExist());

    // Switching files saves the old one and reads the new one.
    const std::string other = tmp.file("other.json");
    // Left unflushed on purpose: the file still holds "v1", so reading "v2" at the end proves that
    // changing the path saved the old store.
    UserDefault::getInstance()->setStringForKey("k", "v2");
    UserDefault::setFilePath(other);
    EXPECT_EQ(UserDefault::getInstance()->getStringForKey("k", "none"), "none");
    UserDefault::setFilePath("");
    EXPECT_EQ(UserDefault::getInstance()->getStringForKey("k"), "v2");
}

// Follows a damaged file through load, first write and second write. The bytes must end up in
// ".bad" unchanged, and only once a write is about to replace them.
TEST_F(UserDefaultTest, DamagedFileIsKeptAsBadBeforeTheNewStoreIsWritten) {
    const std::string damaged = "{\"account\": \"kept\", \"cut";
    tmp.write("UserDefault.json", damaged);
    ::chmod(path.c_str(), 0644);
    UserDefault* ud = UserDefault::getInstance();
    EXPECT_FALSE(std::filesystem::exists(path + ".bad"));  // reading alone moves nothing
    // A change is needed, as flush() writes nothing for an unchanged store and would then leave
    // the damaged file where it is.
    ud->setIntegerForKey("marker", 1);
    std::vector<std::string> lines;
    setLogHook([&](const std::string& l) { lines.push_back(l); });
    ASSERT_TRUE(ud->flush());
    setLogHook(nullptr);
    EXPECT_EQ(tmp.read("UserDefault.json.bad"), damaged);
    // The damaged file had mode 0644, so the copy must not simply inherit its mode.
    EXPECT_EQ(modeOf(path + ".bad"), 0600u);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find(path + ".bad"), std::string::npos) << lines[0];
    // The new store is whole, and a later write leaves the kept file alone.
    UserDefault::destroyInstance();
    ud = UserDefault::getInstance();
    EXPECT_EQ(ud->getIntegerForKey("marker"), 1);
    // The file now reads as a store, so this write has nothing to set aside; moving it anyway
    // would replace the kept damaged bytes.
    ud->setIntegerForKey("marker", 2);
    ASSERT_TRUE(ud->flush());
    EXPECT_EQ(tmp.read("UserDefault.json.bad"), damaged);
}

// When the damaged file cannot be set aside, the write must fail and leave it alone, since
// overwriting would lose the only copy.
TEST_F(UserDefaultTest, DamagedFileThatCannotBeKeptIsNotOverwritten) {
    const std::string damaged = "not a store";
    tmp.write("UserDefault.json", damaged);
    // The folder has something in it, so neither renaming a file onto the name nor a plain remove
    // can free it.
    std::filesystem::create_directories(path + ".bad/occupied");  // the name is taken by a folder
    UserDefault* ud = UserDefault::getInstance();
    ud->setIntegerForKey("marker", 1);
    std::vector<std::string> lines;
    setLogHook([&](const std::string& l) { lines.push_back(l); });
    EXPECT_FALSE(ud->flush());
    setLogHook(nullptr);
    EXPECT_EQ(tmp.read("UserDefault.json"), damaged);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("not overwritten"), std::string::npos) << lines[0];
}

// The keys the client keeps from scripts and the store's own files: during a
// script call neither is read nor changed (the log names the key or file,
// never the value), while the store itself still loads and flushes, and
// outside a script call everything reads as before.
// A store read before, a store in a writable folder left behind without being
// read (an earlier session's), and an explicit file replaced: each holds a
// remembered login and stays private for the rest of the process, while a
// file beside them stays readable.
TEST_F(UserDefaultTest, StoresLeftBehindStayPrivateToScripts) {
    // Three stores are left behind in different ways below, each covering another moment at which
    // the store's files are added to the private ones.
    UserDefault::setFilePath("");
    FileUtils* fu = FileUtils::getInstance();
    // Lets the relative names in the loop below, such as "read/UserDefault.json", resolve to the
    // same files as the full paths.
    fu->setSearchPaths({tmp.path() + "/"});
    const std::string read = tmp.mkdir("read") + "/";
    const std::string earlier = tmp.mkdir("earlier") + "/";
    const std::string now = tmp.mkdir("now") + "/";
    fu->setWritablePath(read);
    UserDefault::getInstance()->setStringForKey("Test.Login", "read-value");
    ASSERT_TRUE(UserDefault::getInstance()->flush());
    UserDefault::destroyInstance();
    tmp.write("earlier/UserDefault.json", "{\"Test.Login\": \"earlier-value\"}");
    // No instance is made while this folder is writable, so only the change to the next folder can
    // mark its store as private.
    fu->setWritablePath(earlier);
    fu->setWritablePath(now);
    const std::string explicitStore = tmp.path() + "/explicit.json";
    tmp.write("explicit.json", "{\"Test.Login\": \"explicit-value\"}");
    // Set and replaced without loading, so the path change itself has to keep this file private.
    UserDefault::setFilePath(explicitStore);
    UserDefault::setFilePath("");
    tmp.write("read/beside.txt", "mine");
    {
        // Acts as a script call until the end of the block; the same FileUtils object refuses
        // inside it and answers normally after it.
        FileUtils::ScriptConfinement script(true);
        for (const std::string& name : {read + "UserDefault.json", earlier + "UserDefault.json", explicitStore,
                                        std::string("read/UserDefault.json"), std::string("earlier/userdefault.JSON")}) {
            EXPECT_TRUE(fu->getStringFromFile(name).empty()) << name;
            EXPECT_FALSE(fu->isFileExist(name)) << name;
            EXPECT_FALSE(fu->renameFile(name, now + "copy.json")) << name;
        }
        // Shows that the refusal covers the store file and not its whole folder.
        EXPECT_EQ(fu->getStringFromFile(read + "beside.txt"), "mine");
        EXPECT_EQ(fu->getStringFromFile("read/beside.txt"), "mine");
    }
    // Proves that the empty answers above were refusals: the file is still there with its content,
    // and the rename did not move it.
    EXPECT_EQ(fu->getStringFromFile(earlier + "UserDefault.json"), "{\"Test.Login\": \"earlier-value\"}");
}

TEST_F(UserDefaultTest, KeptKeysAndTheStoreFilesAreRefusedToScripts) {
    UserDefault::setFilePath("");
    FileUtils* fu = FileUtils::getInstance();
    fu->setWritablePath(tmp.path());
    const std::string store = tmp.path() + "/UserDefault.json";
    // Setting the key still works afterwards because the refusal applies only during a script
    // call.
    UserDefault::keepKeysFromScripts({"Test.Kept.Secret"});
    UserDefault::getInstance()->setStringForKey("Test.Kept.Secret", "hunter2-value");
    UserDefault::getInstance()->setStringForKey("Test.Open", "open");
    ASSERT_TRUE(UserDefault::getInstance()->flush());
    tmp.write("UserDefault.json.bad", "{\"Test.Kept.Secret\": \"old-value\"}");
    // Forces the script block to load the store itself, which works only if the store may open its
    // own private file while scripts may not.
    UserDefault::destroyInstance();

    std::vector<std::string> lines;
    setLogHook([&](const std::string& l) { lines.push_back(l); });
    {
        FileUtils::ScriptConfinement script(true);
        // A script call's getInstance loads the store from its own file.
        UserDefault* ud = UserDefault::getInstance();
        EXPECT_EQ(ud->getStringForKey("Test.Open"), "open");
        EXPECT_EQ(ud->getStringForKey("Test.Kept.Secret"), "");
        EXPECT_EQ(ud->getStringForKey("Test.Kept.Secret", "dflt"), "dflt");
        EXPECT_EQ(ud->getIntegerForKey("Test.Kept.Secret", 7), 7);
        EXPECT_EQ(ud->getDoubleForKey("Test.Kept.Secret", 1.5), 1.5);
        EXPECT_FALSE(ud->getBoolForKey("Test.Kept.Secret"));
        EXPECT_TRUE(ud->getDataForKey("Test.Kept.Secret").isNull());
        ud->setStringForKey("Test.Kept.Secret", "planted");
        ud->setIntegerForKey("Test.Kept.Secret", 1);
        ud->deleteValueForKey("Test.Kept.Secret");
        // A key that was not named stays writable, and its new value must reach the file through
        // the flush below.
        ud->setStringForKey("Test.Open", "changed");
        EXPECT_TRUE(ud->flush());  // the store writes its own file
        EXPECT_TRUE(UserDefault::isXMLFileExist());
        // The store's files by every file road: by name, full path, other case.
        for (const std::string& name : {std::string("UserDefault.json"), store, tmp.path() + "/userdefault.JSON",
                                        store + ".bad"}) {
            EXPECT_TRUE(fu->getStringFromFile(name).empty()) << name;
            EXPECT_FALSE(fu->isFileExist(name)) << name;
        }
        EXPECT_FALSE(fu->writeStringToFile("{}", store));
        EXPECT_FALSE(fu->renameFile(store, tmp.path() + "/copy.json"));
        EXPECT_FALSE(fu->renameFile(store + ".bad", tmp.path() + "/copy.json"));
        EXPECT_FALSE(fu->removeFile(store));
        // A write beside the store succeeds, so the refusals come from the file rule and not from
        // an unwritable folder.
        EXPECT_TRUE(fu->writeStringToFile("mine", tmp.path() + "/mine.txt"));
    }
    setLogHook(nullptr);
    for (const std::string& l : lines) {
        EXPECT_EQ(l.find("hunter2-value"), std::string::npos) << l;
        EXPECT_EQ(l.find("old-value"), std::string::npos) << l;
    }
    auto count = [&](const std::string& line) { return std::count(lines.begin(), lines.end(), line); };
    // Whole lines are compared. The six reads are two as text and one each as int, double, bool
    // and Data; the three changes are two setters and the delete.
    EXPECT_EQ(count("UserDefault: a script may not read Test.Kept.Secret (kept by the client)"), 6);
    EXPECT_EQ(count("UserDefault: a script may not change Test.Kept.Secret (kept by the client)"), 3);
    EXPECT_EQ(count("FileUtils: a script may not read " + store + " (kept by the client)"), 2);
    // The write, the rename and the remove of the store make three; the rename of the ".bad" file
    // does not match this line's path.
    EXPECT_EQ(count("FileUtils: a script may not change " + store + " (kept by the client)"), 3);

    // Outside a script call the client reads its values, unchanged by the script.
    UserDefault::destroyInstance();
    // A fresh load, so the values come from the file and would show anything the script had
    // managed to change.
    UserDefault* ud = UserDefault::getInstance();
    EXPECT_EQ(ud->getStringForKey("Test.Kept.Secret"), "hunter2-value");
    EXPECT_EQ(ud->getStringForKey("Test.Open"), "changed");
    EXPECT_NE(fu->getStringFromFile(store).find("hunter2-value"), std::string::npos);
    EXPECT_EQ(modeOf(store), 0600u);
    EXPECT_FALSE(tmp.exists("copy.json"));
}
