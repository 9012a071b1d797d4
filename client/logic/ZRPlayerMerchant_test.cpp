/*
 * Runs the merchant records of ZRPlayer against real files in a temporary folder. The fixture
 * points the writable path at that folder and the key hook at a global string, so a test changes
 * role by assigning the string and loading again. Loading picks the file name that a later save
 * writes to, which is why each test loads before it adds or saves.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/CCFileUtils.h"
#include "logic/ZRPlayer.h"
#include "testing/TempDir.h"

namespace {

// The hook is a plain function pointer and can hold no state, so the key lives at namespace scope.
std::string g_merchantTestKey;
std::string MerchantTestKey() { return g_merchantTestKey; }

std::string ReadMerchantTestFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class MerchantFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        previousFolder = cocos2d::FileUtils::getInstance()->getWritablePath();
        // The slash matters: the folder and the file name are joined by plain concatenation.
        cocos2d::FileUtils::getInstance()->setWritablePath(dir.path() + "/");
        ZRPlayer::s_merchantFileKey = &MerchantTestKey;
        g_merchantTestKey = "1001";
    }
    void TearDown() override {
        ZRPlayer::s_merchantFileKey = nullptr;
        cocos2d::FileUtils::getInstance()->setWritablePath(previousFolder);
    }
    std::string FileOf(const std::string& key) { return dir.path() + "/" + key + "_merchant.json"; }

    zrtest::TempDir dir{"zr-merchant"};
    std::string previousFolder;
    ZRPlayer player;
};

}  // namespace

TEST_F(MerchantFileTest, ExactBytesAndRoundTrip) {
    EXPECT_EQ(player.LoadMerchantBackendData(), 0);  // no file yet
    EXPECT_EQ(player.m_strMerchantFile, "1001_merchant.json");
    player.SaveMerchantBackendData();  // nothing to save: no file
    EXPECT_FALSE(std::filesystem::exists(FileOf("1001")));
    EXPECT_EQ(player.AddMerchantBackendData(""), 0);
    EXPECT_EQ(player.AddMerchantBackendData("{\"a\": 1}"), 1);
    EXPECT_EQ(player.AddMerchantBackendData("[5]"), 2);
    EXPECT_EQ(player.AddMerchantBackendData("{broken"), 2);  // refused
    EXPECT_EQ(player.GetMerchantBackendData(-1), "");
    EXPECT_EQ(player.GetMerchantBackendData(2), "");
    EXPECT_EQ(player.GetMerchantBackendData(1), "[5]");
    player.SaveMerchantBackendData();
    // Entries are written as they were added, so the space after the colon survives until a load
    // parses and dumps them.
    EXPECT_EQ(ReadMerchantTestFile(FileOf("1001")), "[\n    {\"a\": 1},\n    [5]\n]");
    EXPECT_FALSE(std::filesystem::exists(FileOf("1001") + ".tmp"));
    // Loading the same role again: entries added since the save are dropped.
    player.AddMerchantBackendData("7");
    EXPECT_EQ(player.LoadMerchantBackendData(), 2);
    EXPECT_EQ(player.GetMerchantBackendData(0), "{\"a\":1}");  // compact again
    EXPECT_EQ(player.GetMerchantBackendData(1), "[5]");
    EXPECT_EQ(ZRPlayer::BuildMerchantFileText({"1"}), "[\n    1\n]");
}

TEST_F(MerchantFileTest, AnotherRoleSavesTheOldEntriesFirst) {
    player.LoadMerchantBackendData();
    player.AddMerchantBackendData("\"first\"");
    std::ofstream(FileOf("2002")) << "{\"b\": [1, 2], \"a\": \"x\"}";
    g_merchantTestKey = "2002";
    EXPECT_EQ(player.LoadMerchantBackendData(), 2);  // object members in key order
    EXPECT_EQ(player.GetMerchantBackendData(0), "\"x\"");
    EXPECT_EQ(player.GetMerchantBackendData(1), "[1,2]");
    // The load saved these while the file name was still the old role's.
    EXPECT_EQ(ReadMerchantTestFile(FileOf("1001")), "[\n    \"first\"\n]");
    // Bad files: nothing loaded.
    std::ofstream(FileOf("3003")) << "[1, ";
    g_merchantTestKey = "3003";
    EXPECT_EQ(player.LoadMerchantBackendData(), 0);
    std::ofstream(FileOf("4004")) << "42";
    // The failed load left no entries, so this change of role does not write over the broken file
    // of 3003.
    g_merchantTestKey = "4004";
    EXPECT_EQ(player.LoadMerchantBackendData(), 1);
    EXPECT_EQ(player.GetMerchantBackendData(0), "42");
    // A key that would leave the folder reads nothing.
    g_merchantTestKey = "../x";
    EXPECT_EQ(player.LoadMerchantBackendData(), 0);
    player.AddMerchantBackendData("1");
    // The refused key left the file name empty, so the save returns early although there is an
    // entry.
    player.SaveMerchantBackendData();
    EXPECT_FALSE(std::filesystem::exists(dir.path() + "/../x_merchant.json"));
}
