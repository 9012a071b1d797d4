/*
 * Checks the hero option messages byte by byte, and that the player files exist before the first
 * of them is sent. The fixture points the writable folder at a temporary one and installs a fake
 * settings host, then puts both back. The send function is a lambda that records or counts, so no
 * connection is needed.
 */
#include "play/HeroOptions.h"

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/CCFileUtils.h"
#include "messages/CBTArray.h"
#include "messages/CBaseMessage.h"
#include "settings/HotkeyText.h"
#include "settings/PlayerFiles.h"
#include "settings/ValueSystem.h"
#include "settings/ZRSettingsHostFake.h"
#include "testing/TempDir.h"

namespace {

struct HeroOptionsFixture : ::testing::Test {
    zrtest::TempDir dir{"zr-hero-options"};
    ValueSystem values;
    std::string player = "role_1";
    std::string server = "server_7100";
    std::string previousWritable;
    // The player files are written to the writable folder, as the fake does.
    ZRSettingsHostFake settingsHost;
    // Kept so that TearDown can put back whatever host was installed before the test.
    ZRSettingsHost* previousSettingsHost = nullptr;

    void SetUp() override {
        previousSettingsHost = ZRSettingsHost::Install(&settingsHost);
        values.BindFileNames(&player, &server);
        auto* fu = cocos2d::FileUtils::getInstance();
        previousWritable = fu->getWritablePath();
        fu->setWritablePath(dir.path());
        // The hotkey tables are shared by the whole process, so they are emptied before and after
        // each test.
        GetHotkeyTables() = HotkeyTables{};
    }
    void TearDown() override {
        cocos2d::FileUtils::getInstance()->setWritablePath(previousWritable);
        GetHotkeyTables() = HotkeyTables{};
        // TearDown runs before the fixture's members are destroyed, so settingsHost is still alive
        // when it is replaced.
        ZRSettingsHost::Install(previousSettingsHost);
    }
};

TEST_F(HeroOptionsFixture, HeroOptionsAreSentInOrderWithTheirBodies) {
    values.SetBool("CXX-保护-英雄其他", true);
    // Four different bytes, so that a wrong byte order would show in the body.
    values.SetInt("CXX-保护-英雄其他-间隔", 0x01020304);
    values.SetBool("CXX-技能-英雄目标过滤", false);
    struct Sent {
        int32_t id;
        uint64_t object;
        std::vector<uint8_t> body;
    };
    std::vector<Sent> sent;
    SendHeroOptions([&](int32_t id, uint64_t object, const CMsgBody* body) {
        CBTArray a;
        body->Write(a);
        sent.push_back({id, object, std::vector<uint8_t>(a.GetData(), a.GetData() + a.GetLength())});
        return true;
    });
    // ASSERT ends the test here on a wrong count, since the lines below index both entries.
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].id, 1602149);
    EXPECT_EQ(sent[0].object, 0u);
    // One byte for the switch, then the interval with its lowest byte first.
    EXPECT_EQ(sent[0].body, (std::vector<uint8_t>{1, 0x04, 0x03, 0x02, 0x01}));
    EXPECT_EQ(sent[1].id, 1602150);
    EXPECT_EQ(sent[1].body, (std::vector<uint8_t>{0}));
    SendHeroOptions(nullptr);  // no connection: nothing, no crash
}

TEST_F(HeroOptionsFixture, LeavingSavesThePlayerFilesThenSendsTheHeroOptions) {
    ItemFilterTable table;
    SetItemFilterTable(&table);
    int sends = 0;
    SavePlayerFilesOnLeave([&](int32_t, uint64_t, const CMsgBody*) {
        EXPECT_TRUE(dir.exists("role_1.config1"));  // the files are written before the first send
        ++sends;
        return true;
    });
    EXPECT_EQ(sends, 2);
    // The table is a local variable, so the global pointer to it must be cleared before it goes
    // out of scope.
    SetItemFilterTable(nullptr);
}

}  // namespace
