/*
 * Checks the start-up values of the configuration, the exact matching of button state names and
 * the font record kept under the base font. The statics are shared by the whole process, so the
 * font test clears baseFont again at its end.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "fairygui/UIConfig.h"
#include "engine/CCFileUtils.h"
#include "testing/TempDir.h"

using namespace fairygui;

TEST(UIConfig, Defaults) {
    EXPECT_TRUE(UIConfig::tooltipsWin.empty());
    EXPECT_TRUE(UIConfig::popupMenu.empty());
    EXPECT_FLOAT_EQ(UIConfig::modalTint.r, 0.0f);
    EXPECT_FLOAT_EQ(UIConfig::modalTint.a, 0.4f);
    EXPECT_EQ(linkColor.r, 58);
    EXPECT_EQ(linkColor.g, 103);
    EXPECT_EQ(linkColor.b, 204);
    EXPECT_TRUE(defaultLinkUnderline);
    EXPECT_EQ(ButtonStateNames(), (std::vector<std::string>{"up", "down", "over", "selectedOver", "disabled",
                                                            "selectedDisabled"}));
    EXPECT_TRUE(IsButtonStateName("selectedOver"));
    EXPECT_FALSE(IsButtonStateName("SelectedOver"));
    EXPECT_FALSE(IsButtonStateName("Up"));
}

TEST(UIConfig, FontAliasKeysTheBaseFont) {
    zrtest::TempDir dir;
    const std::string font = dir.path() + "/client.ttf";
    std::ofstream(font) << "x";
    cocos2d::FileUtils* fu = cocos2d::FileUtils::getInstance();
    fu->setPopupNotify(true);

    UIConfig::baseFont = "ZRFont";
    UIConfig::addFontAlias(font);
    EXPECT_TRUE(fu->isPopupNotify());  // restored
    // An empty name is looked up as baseFont, so this and the explicit ZRFont below must give the
    // same record.
    const UIConfig::FontNameItem* item = UIConfig::resolveFontAlias("");
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->name, font);
    EXPECT_TRUE(item->ttf);
    EXPECT_EQ(UIConfig::resolveFontAlias("ZRFont"), item);

    // Starting from false this time shows that addFontAlias puts back the earlier value rather
    // than simply true.
    fu->setPopupNotify(false);
    UIConfig::addFontAlias(dir.path() + "/missing.ttf");  // overwrites the same key
    EXPECT_FALSE(fu->isPopupNotify());
    item = UIConfig::resolveFontAlias("ZRFont");
    ASSERT_NE(item, nullptr);
    EXPECT_FALSE(item->ttf);
    EXPECT_EQ(UIConfig::resolveFontAlias("other"), nullptr);
    fu->setPopupNotify(true);
    UIConfig::baseFont.clear();
}
