#include "settings/ApiUrlList.h"

#include <gtest/gtest.h>

#include <string>

#include "settings/ApiUrl.h"
#include "settings/ZRSettings.h"
#include "settings/ZRSettingsHostFake.h"
#include "testing/LoopbackHttpPeer.h"

namespace {

// Two real servers: one answers the verification file, the other does not.
struct WebLinks : ::testing::Test {
    zrtest::LoopbackHttpPeer good;
    zrtest::LoopbackHttpPeer bad;
    ZRSettings settings;
    // The outside verification is asked directly, as the fake does.
    ZRSettingsHostFake host;
    ZRSettingsHost* previousHost = nullptr;
    void SetUp() override {
        previousHost = ZRSettingsHost::Install(&host);
        good.get("/verification.txt", GetHttpServiceSecrets().verificationToken);
        bad.get("/verification.txt", "not this server", "text/plain", 404);
        ASSERT_TRUE(good.start());
        ASSERT_TRUE(bad.start());
        WebLinkRecord unusable;
        unusable.links[0] = bad.baseUrl() + "/";
        unusable.links[2] = "https://wrong.example/pay";
        WebLinkRecord usable;
        usable.links[0] = good.baseUrl() + "/";
        usable.links[2] = "https://pay.example/recharge";
        settings.m_apiUrls.m_records = {unusable, usable};
    }
    void TearDown() override {
        ClearHostPins();
        ZRSettingsHost::Install(previousHost);
    }
};

TEST_F(WebLinks, RechargeUrlIsBuiltFromTheLoginRecord) {
    LoginSelection& login = settings.m_loginSelection;
    login.account = "玩家 a+b";
    login.platformAccount = "platform-account";
    login.selectionNumber = 3;
    login.roleName = "雪儿";  // Base64 "6Zuq5YS/": the '/' is escaped too
    RechargeContext ctx;
    ASSERT_TRUE(FillRechargeContext(settings, ctx));
    EXPECT_EQ(BuildRechargeUrl(ctx),
              "https://pay.example/recharge?account=%E7%8E%A9%E5%AE%B6%20a%2Bb&serverid=3&playername=6Zuq5YS%2F");
    // The first record failed the check, the second was taken.
    EXPECT_EQ(bad.requestCount(), 1u);
    EXPECT_EQ(good.requestCount(), 1u);

    // Without a typed account the platform account is sent; no server chosen
    // (-1) and no role: those keys are left out.
    login.account.clear();
    login.selectionNumber = -1;
    login.roleName.clear();
    ASSERT_TRUE(FillRechargeContext(settings, ctx));
    EXPECT_EQ(BuildRechargeUrl(ctx), "https://pay.example/recharge?account=platform-account");
}

TEST_F(WebLinks, NoUsableRecordGivesNoPage) {
    settings.m_apiUrls.m_records.pop_back();
    RechargeContext ctx;
    EXPECT_FALSE(FillRechargeContext(settings, ctx));
    EXPECT_EQ(settings.m_apiUrls.FindUsable(settings), nullptr);
    settings.m_apiUrls.m_records.clear();
    EXPECT_FALSE(FillRechargeContext(settings, ctx));
    // The source the core block installs answers the same way.
    SettingsRechargeSource source(settings);
    EXPECT_FALSE(source.GetRechargeContext(ctx));
}

}  // namespace
