/*
 * Tests the cipher, the packed format, the loaders and the quiet guard, the file tests working on
 * real files in a temporary folder. The fixture makes that folder the engine's search path and
 * collects log lines through a hook, then undoes both. Files are written under the folder and
 * loaded by relative name, and the lookup cache is purged in between so that a load sees what was
 * just written.
 */
#include "core/ZRFile.h"

#include <gtest/gtest.h>

#include <future>
#include <random>
#include <thread>
#include <string>
#include <vector>

#include "core/ZRCipherTables.h"
#include "engine/CCFileUtils.h"
#include "engine/CCLog.h"
#include "testing/TempDir.h"

namespace {

struct ZrcFixture : ::testing::Test {
    zrtest::TempDir dir{"zrc"};
    std::vector<std::string> oldPaths;
    std::vector<std::string> logLines;
    void SetUp() override {
        auto* fu = cocos2d::FileUtils::getInstance();
        oldPaths = fu->getOriginalSearchPaths();
        fu->setSearchPaths({dir.path() + "/"});
        fu->purgeCachedEntries();
        cocos2d::setLogHook([this](const std::string& l) { logLines.push_back(l); });
    }
    void TearDown() override {
        // The hook captures this, so it must be gone before the fixture is destroyed.
        cocos2d::setLogHook(nullptr);
        cocos2d::FileUtils::getInstance()->setSearchPaths(oldPaths);
    }
    static std::vector<uint8_t> Bytes(const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); }
};

TEST(ZrcNames, ReplaceExtension) {
    struct Case {
        std::string path, expected;
    };
    // Covers a dot in a folder name only, several dots in one name, a backslash separator and a
    // final dot with nothing after it.
    for (const Case& c : std::vector<Case>{{"Config/Filter.xml", "Config/Filter.zrc"},
                                           {"files", "files.zrc"},
                                           {"Res.new/Item", "Res.new/Item.zrc"},
                                           {"a.b/c.d.e", "a.b/c.d.zrc"},
                                           {"dir\\x.txt", "dir\\x.zrc"},
                                           {"trailing.", "trailing.zrc"}}) {
        EXPECT_EQ(ReplaceExtension(c.path, "zrc"), c.expected) << c.path;
    }
}

TEST(ZrcCipher, RoundTripAtOddLengthsAndChangesBytes) {
    const uint32_t* table = zr_cipher::kFileCipherData.data();
    std::mt19937 rng(7);
    // The lengths lie around the 20-byte block: 19 is all tail, 20 is one block with no tail, 41
    // is two blocks and one byte. 5119 gives 255 blocks and 19 tail bytes, enough for start +
    // block to pass 0xFF and wrap.
    for (size_t len : {0u, 1u, 19u, 20u, 21u, 39u, 40u, 41u, 257u, 5119u}) {
        std::vector<uint8_t> plain(len);
        for (auto& b : plain) b = static_cast<uint8_t>(rng());
        std::vector<uint8_t> buf = plain;
        ZRFile::Encipher(table, buf.data(), buf.size());
        // Even a single byte must change: the three passes XOR it with 0x5A, 0x5B and 0x5C, which
        // together make 0x5D. Length 0 has nothing to change.
        if (len >= 1) {
            EXPECT_NE(buf, plain) << len;
        }
        ZRFile::Decipher(table, buf.data(), buf.size());
        EXPECT_EQ(buf, plain) << len;
    }
}

TEST_F(ZrcFixture, SaveThenLoadAtOddLengths) {
    std::mt19937 rng(11);
    for (size_t len : {1u, 19u, 21u, 10240u, 10241u, 70001u}) {
        std::vector<uint8_t> data(len);
        for (auto& b : data) b = static_cast<uint8_t>(rng() % 7);  // compressible but varied
        const std::string name = "Config/T" + std::to_string(len) + ".xml";
        dir.mkdir("Config");
        ASSERT_TRUE(ZRFile::SaveZrc(dir.file(name), data.data(), data.size()));
        EXPECT_TRUE(dir.exists("Config/T" + std::to_string(len) + ".zrc"));
        // With no plain file written, the loads below can only be served by the packed sibling.
        EXPECT_FALSE(dir.exists(name));
        cocos2d::FileUtils::getInstance()->purgeCachedEntries();
        EXPECT_EQ(ZRFile::LoadZrc(name, true), data) << len;
        cocos2d::Data d = ZRFile::LoadZrcData(name, true);
        ASSERT_FALSE(d.isNull());
        EXPECT_EQ(std::vector<uint8_t>(d.getBytes(), d.getBytes() + d.getSize()), data);
    }
    // The missing plain files must not be reported, although every load asked for logging.
    EXPECT_TRUE(logLines.empty());
}

TEST_F(ZrcFixture, PlainBeforePackedAndEmptyPlainIgnored) {
    const std::vector<uint8_t> packedContent = Bytes("<packed/>");
    // The name given is Filter.xml but the file written is Filter.zrc, so both forms can stand
    // side by side.
    ASSERT_TRUE(ZRFile::SaveZrc(dir.file("Filter.xml"), packedContent.data(), packedContent.size()));
    dir.write("Filter.xml", "<plain/>");
    cocos2d::FileUtils::getInstance()->purgeCachedEntries();
    EXPECT_EQ(ZRFile::LoadZrc("Filter.xml", true), Bytes("<plain/>"));
    // The plain file still exists but has no content, so the load has to go on to the packed one.
    dir.write("Filter.xml", "");
    cocos2d::FileUtils::getInstance()->purgeCachedEntries();
    EXPECT_EQ(ZRFile::LoadZrc("Filter.xml", true), packedContent);
}

TEST_F(ZrcFixture, MissingAndBrokenFiles) {
    EXPECT_TRUE(ZRFile::LoadZrc("Nope.xml", false).empty());
    EXPECT_TRUE(logLines.empty());
    EXPECT_TRUE(ZRFile::LoadZrc("Nope.xml", true).empty());
    EXPECT_TRUE(ZRFile::LoadZrcData("Nope.xml", true).isNull());
    // One line for each of the two loads that asked for logging; the first call passed false and
    // adds none.
    ASSERT_EQ(logLines.size(), 2u);
    EXPECT_NE(logLines[0].find("ZR>>FILEPATH>> 加载ZRC文件(Nope.zrc)失败！"), std::string::npos) << logLines[0];
    EXPECT_EQ(logLines[0].rfind("Classes/ZR/Base/ZRFile(", 0), 0u) << logLines[0];
    EXPECT_NE(logLines[1].find("ZR>>FILEPATH>> 加载ZRC1文件(Nope.zrc)失败！"), std::string::npos) << logLines[1];
    logLines.clear();
    dir.write("Empty.zrc", "");
    // 45 bytes make two cipher blocks and a five-byte tail, so deciphering runs in full and the
    // inflate is what fails.
    dir.write("Junk.zrc", std::string(45, 'j'));
    cocos2d::FileUtils::getInstance()->purgeCachedEntries();
    EXPECT_TRUE(ZRFile::LoadZrc("Empty.xml", true).empty());
    EXPECT_TRUE(ZRFile::LoadZrc("Junk.xml", true).empty());
    // Both packed files exist, so nothing is logged even with the flag set.
    EXPECT_TRUE(logLines.empty());
}

TEST_F(ZrcFixture, PopupNotifyRestored) {
    auto* fu = cocos2d::FileUtils::getInstance();
    // Runs once with the switch on and once with it off, so a load that left it at a fixed value
    // would fail one half.
    fu->setPopupNotify(true);
    ZRFile::LoadZrc("Nope.xml", false);
    EXPECT_TRUE(fu->isPopupNotify());
    fu->setPopupNotify(false);
    ZRFile::LoadZrc("Nope.xml", false);
    EXPECT_FALSE(fu->isPopupNotify());
    fu->setPopupNotify(true);
}

// A load's quiet is its thread's own: the shared switch is never written, so
// the main thread's lookups stay logged beside a worker's quiet load, and
// guards of two threads that interleave cannot leave the switch off.
TEST_F(ZrcFixture, AQuietLoadIsItsThreadsOwn) {
    auto* fu = cocos2d::FileUtils::getInstance();
    fu->setPopupNotify(true);
    std::promise<void> quiet;
    std::promise<void> release;
    std::future<void> quietNow = quiet.get_future();
    std::future<void> released = release.get_future();
    // The two promises fix the order: the worker's guard begins, the main thread begins its own,
    // the worker does its lookup and ends, and the main thread's guard ends last.
    std::thread worker([&] {
        PopupNotifyGuard guard;
        quiet.set_value();
        released.wait();
        fu->fullPathForFilename("WorkerMissing.xml");
    });
    quietNow.wait();
    // Read while the worker's guard is certainly alive, because the worker waits for release.
    EXPECT_TRUE(fu->isPopupNotify());
    {
        PopupNotifyGuard mine;  // the main thread's own, begun while the worker's lives
        fu->fullPathForFilename("QuietMissing.xml");
        release.set_value();
        worker.join();  // the worker's guard ends before the main thread's
    }
    EXPECT_TRUE(fu->isPopupNotify());
    fu->fullPathForFilename("MainMissing.xml");
    // Three missing names were looked up; a single line shows that both guarded lookups stayed
    // quiet and the last one did not.
    ASSERT_EQ(logLines.size(), 1u);
    EXPECT_NE(logLines[0].find("MainMissing.xml"), std::string::npos) << logLines[0];
}

TEST_F(ZrcFixture, SaveFailureIsLogged) {
    const std::vector<uint8_t> data = Bytes("x");
    dir.write("afile", "x");  // a file where the folder should be
    EXPECT_FALSE(ZRFile::SaveZrc(dir.file("afile/a.xml"), data.data(), data.size()));
    ASSERT_FALSE(logLines.empty());
    // Only the last line is checked, so other lines logged before it do not matter.
    EXPECT_NE(logLines.back().find("ZR>>FILEPATH>> ZRC文件保存失败！"), std::string::npos) << logLines.back();
}

}  // namespace
