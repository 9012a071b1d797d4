/*
 * Checks how INI text ends up in a ClientSetupTable, first from strings and then through real
 * files. The string tests call ApplyClientSetupIni and, where the pick-up interval matters,
 * InstallClientSetup. The file tests derive from the same fixture and point the engine's search
 * paths at a temporary directory, so LoadClientSetupIniInto finds just what the test wrote. Both
 * the global interval and the search paths are process-wide state, so the fixtures put them back
 * after each test.
 */
#include "settings/ClientSetupTable.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "core/ZRFile.h"
#include "engine/CCFileUtils.h"
#include "testing/TempDir.h"

namespace {

struct ClientSetup : ::testing::Test {
    // InstallClientSetup changes a global, so without this reset a test that installs 600 would
    // alter the result of a later one expecting 250.
    void SetUp() override { AutoPickupInterval = 250; }
    void TearDown() override { AutoPickupInterval = 250; }
};

TEST_F(ClientSetup, DefaultsBeforeAnyLoad) {
    ClientSetupTable t;
    EXPECT_FALSE(t.RankButton);
    EXPECT_FALSE(t.NegateAutoPickUp);
    EXPECT_TRUE(t.MapShowPlayer);
    EXPECT_TRUE(t.MapShowSNpc);
    EXPECT_TRUE(t.MapShowAttackNpc);
    EXPECT_TRUE(t.ShowName);
    EXPECT_TRUE(t.MagicLock);
    EXPECT_EQ(t.AutoPickupTime, 0);
    for (int32_t v : t.ClientConfigTabSheetVisible) EXPECT_EQ(v, 0);
}

TEST_F(ClientSetup, OnlySetupSectionLeavesSettingsFlagsTrueAndTabsHidden) {
    ClientSetupTable t;
    // The lines end in CRLF, so the exact text comparisons below also show that no carriage return
    // stays attached to a value.
    const std::optional<int32_t> pickupTime =
        ApplyClientSetupIni(t, "[Setup]\r\nRankButton=1\r\nAutoPickUpMap=比奇|盟重\r\nNoAutoPickUpItem=金币,木剑\r\n"
                               "MapShowPlayer=0\r\nrainType=3\r\nrainColor=300\r\nShowBagGameGoldX=-12\r\n");
    EXPECT_TRUE(t.RankButton);
    EXPECT_FALSE(t.WhisperButton);
    EXPECT_EQ(t.AutoPickUpMap, "比奇|盟重");
    EXPECT_EQ(t.NoAutoPickUpItem, "金币,木剑");
    EXPECT_FALSE(t.MapShowPlayer);
    EXPECT_EQ(t.rainType, 3);
    // 300 does not fit a byte: 300 & 0xFF leaves 44.
    EXPECT_EQ(t.rainColor, static_cast<uint8_t>(300 & 0xFF));
    EXPECT_EQ(t.ShowBagGameGoldX, -12);
    for (int32_t v : t.ClientConfigTabSheetVisible) EXPECT_EQ(v, 0);
    ClientSetupTable defaults;
    // With no Settings section in the text, these flags must keep their default of true.
    EXPECT_TRUE(t.ShowName && t.AutoPickUp && t.AllPickUp && t.Bleed && t.AutoDun && t.MagicLock);
    EXPECT_EQ(t.MapShowAttackNpc, defaults.MapShowAttackNpc);
    // No AutoPickupTime key: the table reads 0, pick-up still waits 250 ms.
    EXPECT_EQ(t.AutoPickupTime, 0);
    EXPECT_EQ(pickupTime, std::nullopt);
    ClientSetupTable installed;
    InstallClientSetup(installed, t, pickupTime);
    EXPECT_TRUE(installed.RankButton);
    EXPECT_EQ(AutoPickupInterval, 250);
}

TEST_F(ClientSetup, TabsAlphaIntervalAndSettingsFlags) {
    ClientSetupTable t;
    const std::optional<int32_t> pickupTime =
        ApplyClientSetupIni(t,
                        "[Setup]\nClientConfigTabSheetVisible3=1\nClientConfigTabSheetVisible9=2\n"
                        "HintWindowbackgroundAlpha=128\nHintWindowbackgroundColor=249\nAutoPickupTime=600\n"
                        "[Settings]\nShowName=0\nMagicLock=false\nAutoPickUp=true\n");
    // Only suffixes 3 and 9 are in the text, so the other eight elements must stay 0.
    const std::vector<int32_t> expected = {0, 0, 0, 1, 0, 0, 0, 0, 0, 2};
    EXPECT_EQ(std::vector<int32_t>(t.ClientConfigTabSheetVisible.begin(), t.ClientConfigTabSheetVisible.end()),
              expected);
    // The field is a float and the expected quotient a double, hence a tolerance in place of exact
    // equality.
    EXPECT_NEAR(t.HintWindowbackgroundAlpha, 128.0 / 255.0, 1e-6);
    EXPECT_EQ(t.HintWindowbackgroundColor, 249);
    EXPECT_EQ(t.AutoPickupTime, 600);
    // Read, the interval waits for the record to go in place.
    EXPECT_EQ(pickupTime, std::optional<int32_t>(600));
    EXPECT_EQ(AutoPickupInterval, 250);
    ClientSetupTable installed;
    InstallClientSetup(installed, t, pickupTime);
    EXPECT_EQ(AutoPickupInterval, 600);
    EXPECT_EQ(installed.AutoPickupTime, 600);
    EXPECT_FALSE(t.ShowName);
    EXPECT_FALSE(t.MagicLock);
    EXPECT_TRUE(t.AutoPickUp);
    // ShowTitle is missing from a Settings section that is present, so it keeps its default while
    // its neighbours change.
    EXPECT_TRUE(t.ShowTitle);
}

TEST_F(ClientSetup, ReloadOverlaysOnlyTheKeysPresent) {
    ClientSetupTable t;
    ApplyClientSetupIni(t, "[Setup]\nRainEnable=1\nMapChanges=1\n[Settings]\nBleed=0\n");
    // This text has no Settings section and none of the earlier keys. Bleed must remain false, the
    // value of the first load, and not return to its default of true.
    ApplyClientSetupIni(t, "[Setup]\nBattle=1\n");
    EXPECT_TRUE(t.RainEnable);
    EXPECT_EQ(t.MapChanges, 1);
    EXPECT_TRUE(t.Battle);
    EXPECT_FALSE(t.Bleed);
}

TEST_F(ClientSetup, KeysAreLookedUpOnlyInTheirOwnSectionAndFirstDuplicateCounts) {
    ClientSetupTable t;
    // RankButton and ShowName each stand in the wrong section with a value opposite to their
    // default, so a lookup that ignored sections would flip them. GuildButton appears twice, and
    // the first value, 1, wins.
    ApplyClientSetupIni(t,
                        "[Settings]\nRankButton=1\n"
                        "[Setup]\nShowName=0\n  TeamButton = 1 ; inline\nGuildButton=1\nGuildButton=0\n");
    EXPECT_FALSE(t.RankButton);
    EXPECT_TRUE(t.ShowName);
    EXPECT_TRUE(t.GuildButton);
}

// Gives each test its own empty directory as the sole search path, so no other ClientSetup.ini can
// be picked up.
struct ClientSetupFile : ClientSetup {
    zrtest::TempDir res{"clientsetup"};
    std::vector<std::string> oldPaths;
    void SetUp() override {
        ClientSetup::SetUp();
        auto* fu = cocos2d::FileUtils::getInstance();
        // The old paths are kept because the FileUtils instance is shared and outlives the test;
        // TearDown restores them.
        oldPaths = fu->getSearchPaths();
        fu->setSearchPaths({res.path() + "/"});
        // Paths resolved under the old search paths may be cached, so the cache is dropped each
        // time the paths or the files beneath them change.
        fu->purgeCachedEntries();
    }
    void TearDown() override {
        auto* fu = cocos2d::FileUtils::getInstance();
        fu->setSearchPaths(oldPaths);
        fu->purgeCachedEntries();
        ClientSetup::TearDown();
    }
};

TEST_F(ClientSetupFile, NoFileOrEmptyFileFailsAndChangesNothing) {
    ClientSetupTable t;
    // A value other than the default, so that a failed load which reset the record would be
    // noticed.
    t.RankButton = true;
    std::optional<int32_t> pickupTime;
    EXPECT_FALSE(LoadClientSetupIniInto(t, pickupTime));
    res.write("Config/ClientSetup.ini", "");
    // The first load already looked for this file and missed, so the cache is purged to make the
    // second load see the empty file.
    cocos2d::FileUtils::getInstance()->purgeCachedEntries();
    EXPECT_FALSE(LoadClientSetupIniInto(t, pickupTime));
    EXPECT_TRUE(t.RankButton);
    EXPECT_EQ(pickupTime, std::nullopt);
    EXPECT_EQ(AutoPickupInterval, 250);
}

TEST_F(ClientSetupFile, PlainAndPackedFilesLoadWithoutWritingBack) {
    const std::string text = "[Setup]\r\nAuctionButton=1\r\n";
    res.write("Config/ClientSetup.ini", text);
    cocos2d::FileUtils::getInstance()->purgeCachedEntries();
    ClientSetupTable t;
    std::optional<int32_t> pickupTime;
    EXPECT_TRUE(LoadClientSetupIniInto(t, pickupTime));
    EXPECT_TRUE(t.AuctionButton);
    EXPECT_EQ(res.read("Config/ClientSetup.ini"), text);  // loaded, never rewritten

    // A file without sections still counts as loaded.
    zrtest::TempDir other{"clientsetup-zrc"};
    const std::string packedText = "[Settings]\nSound=0\n";
    std::vector<uint8_t> packed;
    // An assertion that ends the test on failure, since the rest needs the packed bytes.
    ASSERT_TRUE(ZRFile::PackZrc(reinterpret_cast<const uint8_t*>(packedText.data()), packedText.size(), packed));
    other.write("Config/ClientSetup.zrc", std::string(packed.begin(), packed.end()));
    auto* fu = cocos2d::FileUtils::getInstance();
    // This directory holds only the .zrc file, so the load has to fall back from the plain name to
    // the packed sibling.
    fu->setSearchPaths({other.path() + "/"});
    fu->purgeCachedEntries();
    ClientSetupTable u;
    EXPECT_TRUE(LoadClientSetupIniInto(u, pickupTime));
    // Sound defaults to true, so false proves that the packed text was unpacked and applied.
    EXPECT_FALSE(u.Sound);
}

}  // namespace
