// Display-object pools of the resource service: warm-up, trimming, bar kinds,
// floating numbers and the TrueType fallback of name labels.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/CCAction.h"
#include "engine/CCAutoreleasePool.h"
#include "engine/CCConfiguration.h"
#include "engine/CCDirector.h"
#include "engine/CCFileUtils.h"
#include "engine/CCFont.h"
#include "engine/CCLabel.h"
#include "engine/ui/UILoadingBar.h"
#include "engine/CCSprite.h"
#include "engine/CCTextureCache.h"
#include "res/ResTestSupport.h"
#include "res/ZRResPools.h"
#include "testing/BitmapFontWriter.h"
#include "testing/LogCapture.h"

namespace {

using cocos2d::Label;
using restest::Fixture;

// Goes into the settings as the TrueType font path; the fallback test needs this file on the
// machine, as its labels are made from it.
const char* kCjkFont = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";

const char* kStallLooks[] = {"10", "14", "18", "7", "11", "5", "9", "13", "17", "8", "12", "16"};

// Writes one opaque PNG of a single colour. A failed assertion leaves only this helper, so the
// caller goes on and the missing image shows up later.
void WritePng(const std::string& path, int w, int h, uint8_t r, uint8_t g, uint8_t b) {
    std::vector<unsigned char> rgba(static_cast<size_t>(w) * h * 4);
    for (size_t i = 0; i < rgba.size(); i += 4) {
        rgba[i] = r;
        rgba[i + 1] = g;
        rgba[i + 2] = b;
        rgba[i + 3] = 255;
    }
    cocos2d::Image image;
    ASSERT_TRUE(image.initWithRawData(rgba.data(), static_cast<ssize_t>(rgba.size()), w, h));
    ASSERT_TRUE(image.saveToFile(path));
}

// Gives each test a resource folder of its own, with small fonts and images under the paths the
// pools ask for. Search paths and maximum texture size belong to engine singletons, so TearDown
// resets them for the tests that follow.
class PoolsTest : public ::testing::Test {
protected:
    void SetUp() override {
        root = f.dir.mkdir("res");
        f.dir.mkdir("res/Font/PC");
        f.dir.mkdir("res/Image/Bar");
        f.dir.mkdir("res/Image/Stall");
        // Two glyphs are enough, as the text set on a floating number below is "12". The three
        // fonts share a folder, so each names a page file of its own.
        zrtest::FntDescription font;
        font.glyphs = {{U'1', 0, 0, 6, 10, 0, 0, 7, 0}, {U'2', 8, 0, 6, 10, 0, 0, 7, 0}};
        font.pages = {"zh-cn_0.png"};
        zrtest::WriteBitmapFont(root + "/Font/PC", "zh-cn.fnt", font, cocos2d::Color4B::WHITE);
        font.pages = {"Number_0.png"};
        zrtest::WriteBitmapFont(root + "/Font/PC", "Number.fnt", font, cocos2d::Color4B::WHITE);
        font.pages = {"NumberRed_0.png"};
        zrtest::WriteBitmapFont(root + "/Font/PC", "NumberRed.fnt", font, cocos2d::Color4B::RED);
        for (const char* bar : {"bg", "red", "green", "blue", "mp"})
            WritePng(root + "/Image/Bar/blood_bar_" + bar + ".png", 40, 4, 200, 0, 0);
        WritePng(root + "/Image/Stall/StallBag.png", 8, 8, 0, 0, 200);
        // The decoder goes by the leading bytes, so PNG bytes stand in for the looks.
        for (const char* n : kStallLooks)
            WritePng(root + "/Image/Stall/StallLooks" + std::string(n) + ".webp", 4, 4, 0, 200, 0);
        saved = cocos2d::FileUtils::getInstance()->getSearchPaths();
        cocos2d::FileUtils::getInstance()->addSearchPath(root + "/", true);
        f.settings.m_strFontPath = kCjkFont;
        // Above the 4096 limit, so name labels start out with the bitmap font; one test lowers it
        // to reach the TrueType branch.
        cocos2d::Configuration::getInstance()->setMaxTextureSize(8192);
    }
    void TearDown() override {
        cocos2d::FileUtils::getInstance()->setSearchPaths(saved);
        cocos2d::Configuration::getInstance()->setMaxTextureSize(0);
    }
    // Drives the action manager by hand in steps of 0.1 seconds, so animations need no real
    // waiting: step(1.0f) makes ten updates.
    void step(float seconds) {
        for (float t = 0; t < seconds; t += 0.1f) cocos2d::Director::getInstance()->getActionManager()->update(0.1f);
    }

    // Declared first and so destroyed last: the references it holds on autoreleased objects last
    // until the fixture and its pools are gone.
    cocos2d::AutoreleasePool pool;
    Fixture f;
    std::string root;
    std::vector<std::string> saved;
};

TEST_F(PoolsTest, WarmUpFillsEveryPoolAndLoadsTheStallLooks) {
    // Preload list: one range read eagerly, one whose first index is above its
    // last as unsigned numbers, one without a name, and two wider than the
    // image pool can hold ([0, -1] read unsigned, and one past its cap): those
    // are left out with a line, taking no record and no time.
    const int32_t cap = f.res.GetImagePool().GetCap();
    // In each entry the third value asks for never-purge, the fourth is the first index and the
    // fifth the last. The final entry spans cap + 1 images, 48001 for a cap of 48000, so it is
    // refused even with an empty pool.
    f.settings.m_setupOld.preload = {{"PreLib", 0, 1, 3, 5},
                                     {"skipped", 0, 0, -1, 5},
                                     {"", 0, 0, 0, 1},
                                     {"everything", 0, 1, 0, -1},
                                     {"toolong", 0, 1, 10, 10 + cap}};
    zrtest::LogCapture log;
    f.res.PreloadAndWarmPools();
    EXPECT_EQ(f.res.GetPackages().count("everything"), 0u);
    EXPECT_EQ(f.res.GetPackages().count("toolong"), 0u);
    EXPECT_TRUE(log.contains("preload range of everything (0 to -1) exceeds the image pool"));
    EXPECT_TRUE(log.contains("preload range of toolong (10 to " + std::to_string(10 + cap) + ") exceeds the image pool"));
    EXPECT_LE(f.res.GetImagePool().GetLiveCount(), 3u);
    // A reference to the live pools, so the checks after each purge see the new sizes.
    const ZRResPools& p = f.res.m_pools;
    EXPECT_EQ(p.m_nameLabels.size(), 128u);
    EXPECT_EQ(p.m_barBackgrounds.size(), 128u);
    EXPECT_EQ(p.m_stallBags.size(), 64u);
    EXPECT_EQ(p.m_redBars.size(), 128u);
    EXPECT_EQ(p.m_greenBars.size(), 128u);
    EXPECT_EQ(p.m_blueBars.size(), 128u);
    EXPECT_EQ(p.m_manaBars.size(), 16u);
    EXPECT_TRUE(p.m_plainLabels.empty());
    EXPECT_TRUE(p.m_numberLabels.empty());
    // Warmed bars wait at 100 percent with their kind as tag.
    EXPECT_EQ(p.m_greenBars.front()->getTag(), ZRResPools::kBarGreen);
    EXPECT_EQ(p.m_manaBars.front()->getPercent(), 100.0f);
    // The preload entry's name went lower case, never-purge flag set; the others made nothing.
    ASSERT_EQ(f.res.GetPackages().count("prelib"), 1u);
    EXPECT_TRUE(f.res.GetPackages().at("prelib")->GetFlags() & ZRImagePkg::kFlagNeverPurge);
    EXPECT_EQ(f.res.GetPackages().count("skipped"), 0u);
    EXPECT_EQ(f.settings.m_setupOld.preload[0].name, "prelib");
    // The warm-up keeps no sprite of the looks, so the texture cache is where their loading can be
    // seen.
    auto* cache = cocos2d::Director::getInstance()->getTextureCache();
    for (const char* n : kStallLooks)
        EXPECT_NE(cache->getTextureForKey("Image/Stall/StallLooks" + std::string(n) + ".webp"), nullptr) << n;

    // Purges: 128 kept, 32 when forced; terminate empties them.
    f.res.appClearResource(0, false);
    EXPECT_EQ(p.m_redBars.size(), 128u);
    EXPECT_EQ(p.m_stallBags.size(), 64u);
    f.res.appClearResource(0, true);
    // At most 32 rather than exactly, since the 16 mana bars are already below the limit and are
    // not filled up.
    for (size_t n : {p.m_nameLabels.size(), p.m_barBackgrounds.size(), p.m_redBars.size(), p.m_greenBars.size(),
                     p.m_blueBars.size(), p.m_manaBars.size(), p.m_stallBags.size()})
        EXPECT_LE(n, 32u);
    EXPECT_EQ(p.m_manaBars.size(), 16u);
    f.res.appWillTerminate();
    EXPECT_TRUE(p.m_nameLabels.empty());
    EXPECT_TRUE(p.m_redBars.empty());
}

TEST_F(PoolsTest, TrimLeavesTheFloatingNumbersAlone) {
    f.res.PreloadAndWarmPools();
    cocos2d::Label* numbers[3];
    // The loop gets three different labels, since one that is shown has left the idle pool. They
    // have no parent, and the recall takes them all the same.
    for (auto*& n : numbers) n = f.res.ShowFloatingNumber(false);
    f.res.m_pools.RecallFloatingNumbers();
    ASSERT_EQ(f.res.m_pools.m_numberLabels.size(), 3u);
    f.res.m_pools.Trim(32);
    // 128 labels and 64 bags come down to 32, the 16 mana bars are too few to trim, and the three
    // idle numbers are not among the pools trimmed.
    EXPECT_EQ(f.res.m_pools.m_nameLabels.size(), 32u);
    EXPECT_EQ(f.res.m_pools.m_stallBags.size(), 32u);
    EXPECT_EQ(f.res.m_pools.m_manaBars.size(), 16u);
    EXPECT_EQ(f.res.m_pools.m_numberLabels.size(), 3u);
}

TEST_F(PoolsTest, ForeignBarKindIsRedAndReturnsToTheRedPool) {
    // No bar kind has this value, so it takes the default case both for the image and for the
    // pool.
    cocos2d::ui::LoadingBar* bar = f.res.AcquireBloodBar(0x123456);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->getTag(), 0x123456);
    EXPECT_EQ(bar->getPercent(), 100.0f);
    cocos2d::Node* parent = cocos2d::Node::create();
    parent->addChild(bar);
    bar->setPercent(30.0f);
    // Release nulls the variable it is given; this copy still points to the object, which the pool
    // keeps alive.
    cocos2d::ui::LoadingBar* held = bar;
    f.res.ReleaseBloodBar(bar);
    EXPECT_EQ(bar, nullptr);
    EXPECT_EQ(held->getParent(), nullptr);
    ASSERT_EQ(f.res.m_pools.m_redBars.size(), 1u);
    // Taken again as a plain red bar: same object, foreign tag kept, full again.
    cocos2d::ui::LoadingBar* again = f.res.AcquireBloodBar(ZRResPools::kBarRed);
    EXPECT_EQ(again, held);
    EXPECT_EQ(again->getTag(), 0x123456);
    EXPECT_EQ(again->getPercent(), 100.0f);
    // The foreign tag again leads to the red pool; the final count of one shows that the null call
    // added nothing.
    f.res.ReleaseBloodBar(again);
    cocos2d::ui::LoadingBar* none = nullptr;
    f.res.ReleaseBloodBar(none);  // nothing happens
    EXPECT_EQ(f.res.m_pools.m_redBars.size(), 1u);
}

TEST_F(PoolsTest, FloatingNumberFadesRisesAndReturnsOrIsRecalledEarly) {
    cocos2d::Node* parent = cocos2d::Node::create();
    // Actions of a node that is not running are paused, so the parent is entered by hand; adding
    // the label to it lets the animation run.
    parent->onEnter();
    Label* number = f.res.ShowFloatingNumber(true);
    ASSERT_NE(number, nullptr);
    EXPECT_EQ(number->getAnchorPoint(), cocos2d::Vec2(0.5f, 0.0f));
    EXPECT_EQ(f.res.m_pools.m_activeRedNumbers.count(number), 1u);
    number->setString("12");
    parent->addChild(number);
    step(1.0f);
    // Halfway through, opacity is near 128 and the rise near 50 of 100. The margin of 6 allows for
    // one update more or less, which is worth 5 units.
    EXPECT_LT(number->getOpacity(), 200);
    EXPECT_NEAR(number->getPosition().y, 50.0f, 6.0f);
    // Recalled before its two seconds: stopped, off the parent, idle.
    f.res.m_pools.RecallFloatingNumbers();
    EXPECT_EQ(number->getNumberOfRunningActions(), 0);
    EXPECT_EQ(number->getParent(), nullptr);
    EXPECT_TRUE(f.res.m_pools.m_activeRedNumbers.empty());
    ASSERT_EQ(f.res.m_pools.m_redNumberLabels.size(), 1u);

    // Shown again: the same label, reset, and this time it runs to the end.
    Label* again = f.res.ShowFloatingNumber(true);
    EXPECT_EQ(again, number);
    EXPECT_EQ(again->getOpacity(), 255);
    EXPECT_EQ(again->getPosition(), cocos2d::Vec2(0, 0));
    EXPECT_TRUE(f.res.m_pools.m_redNumberLabels.empty());
    parent->addChild(again);
    // A little over the two seconds of the animation, so that the closing callback runs despite
    // the coarse steps.
    step(2.3f);
    EXPECT_EQ(again->getParent(), nullptr);
    EXPECT_TRUE(f.res.m_pools.m_activeRedNumbers.empty());
    EXPECT_EQ(f.res.m_pools.m_redNumberLabels.size(), 1u);
    EXPECT_TRUE(f.res.m_pools.m_numberLabels.empty());  // the normal font's pool is another
    parent->onExit();
}

TEST_F(PoolsTest, NameLabelsFallBackToTrueTypeOnSmallTextures) {
    Label* bitmap = f.res.AcquireTextLabel();
    ASSERT_NE(bitmap, nullptr);
    EXPECT_EQ(bitmap->getLabelType(), Label::LabelType::BMFONT);
    EXPECT_EQ(bitmap->getAnchorPoint(), cocos2d::Vec2(0, 1));
    EXPECT_EQ(bitmap->getVerticalAlignment(), cocos2d::TextVAlignment::TOP);
    // Takes effect only because the bitmap label is still held: with that label back in the pool,
    // the next call would return it instead of choosing a font.
    cocos2d::Configuration::getInstance()->setMaxTextureSize(2048);
    Label* ttf = f.res.AcquireTextLabel();
    ASSERT_NE(ttf, nullptr);
    EXPECT_EQ(ttf->getLabelType(), Label::LabelType::TTF);
    EXPECT_EQ(ttf->getTTFConfig().fontFilePath, kCjkFont);
    EXPECT_EQ(ttf->getTTFConfig().fontSize, 12.0f);
    EXPECT_EQ(ttf->getOutlineSize(), 1);
    EXPECT_EQ(ttf->getEffectColor(), cocos2d::Color4B(0, 0, 0, 255));
    EXPECT_EQ(ttf->getTextColor(), cocos2d::Color4B(255, 255, 255, 255));
    EXPECT_EQ(ttf->getAnchorPoint(), cocos2d::Vec2(0, 1));
    // Given back and taken again: the pooled label comes back reset.
    ttf->setScale(3.0f);
    ttf->setPosition(cocos2d::Vec2(7, 9));
    ttf->setLineSpacing(4);
    // This becomes the pool's one label, so the next call has to return it and the checks below
    // see the reset.
    f.res.ReleaseTextLabel(ttf);
    EXPECT_EQ(ttf, nullptr);
    Label* reused = f.res.AcquireTextLabel();
    EXPECT_EQ(reused->getScale(), 1.0f);
    EXPECT_EQ(reused->getPosition(), cocos2d::Vec2(0, 0));
    EXPECT_EQ(reused->getLineSpacing(), 0.0f);
    // Plain labels are always TrueType, white, no outline.
    Label* plain = f.res.AcquirePlainLabel();
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->getLabelType(), Label::LabelType::TTF);
    EXPECT_EQ(plain->getOutlineSize(), 0);
    // Put straight into the pools, whose destructor then releases the references taken at
    // creation.
    f.res.m_pools.m_plainLabels.push_back(plain);
    f.res.m_pools.m_nameLabels.push_back(bitmap);
    f.res.m_pools.m_nameLabels.push_back(reused);
}

}  // namespace
