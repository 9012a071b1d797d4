// The item service's tip-window operations against recording windows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "logic/ItemTipData.h"
#include "logic/ZRItem.h"
#include "logic/ZRItemTipBuild.h"
#include "settings/ZRSettings.h"
#include "logic/ItemTipWindowFake.h"

namespace {

// Stands in for both tip windows and logs the calls it gets, so a test can check what was shown
// and how often a window was hidden or redrawn.
class RecordingWindow : public ItemTipWindowFake {
public:
    void Show(const ItemTipData& tip, const ItemTipData* c1, const ItemTipData* c2) override {
        // A null compare pointer is logged as -9, which keeps it apart from the -1 of an empty tip
        // record.
        shown.push_back({tip.m_nIconTemplateId, c1 ? c1->m_nIconTemplateId : -9, c2 ? c2->m_nIconTemplateId : -9});
    }
    void Hide() override { ++hides; }
    void ShowTexts(const std::string& t0, const std::string* t1, const std::string* t2, int32_t tag, float x,
                   float y) override {
        // Joins one call into a single string, with "-" for a null text. The coordinates are cut
        // to whole numbers so that the expected string does not depend on how floats are printed.
        texts.push_back(t0 + "|" + (t1 ? *t1 : "-") + "|" + (t2 ? *t2 : "-") + "|" + std::to_string(tag) + "|" +
                        std::to_string(int(x)) + "," + std::to_string(int(y)));
    }
    bool IsVisible() const override { return visible; }
    void DrawEffects() override { ++draws; }
    std::vector<std::array<int32_t, 3>> shown;
    std::vector<std::string> texts;
    int hides = 0;
    int draws = 0;
    // Set by the test by hand; Show and Hide leave it alone, so visibility and the service's shown
    // flag can be tested apart.
    bool visible = false;
};

// The id is enough here, since ShowItemTips decides by it alone whether a record counts.
ItemTipData Tip(int32_t id) {
    ItemTipData t;
    t.m_nIconTemplateId = id;
    return t;
}

// Changes fields of several kinds (numbers, a string, array elements) before the reset, so that a
// kind the reset leaves out would show up.
TEST(ItemTips, RecordResetsToItsInitialValues) {
    ItemTipData t = Tip(5);
    t.m_byRedPoint = 1;
    t.m_nCompareMark = 2;
    t.m_nStarLevel = 3;
    t.m_strName = "a";
    t.m_anExtra[2] = 7;
    t.m_astrExtra[5] = "x";
    t.Reset();
    // The two arrays are compared with a newly built record, which spares the test from spelling
    // out their initial contents.
    const ItemTipData fresh;
    EXPECT_EQ(t.m_nIconTemplateId, -1);
    EXPECT_EQ(t.m_nIconEffect, -1);
    EXPECT_EQ(std::make_tuple(t.m_byRedPoint, t.m_nCompareMark, t.m_nStarLevel), std::make_tuple(uint8_t{0}, 0, 0));
    EXPECT_TRUE(t.m_strName.empty());
    EXPECT_EQ(t.m_anExtra, fresh.m_anExtra);
    EXPECT_EQ(t.m_astrExtra, fresh.m_astrExtra);
}

// One service runs through the whole test, so the counters add up: three shows give two hides,
// because the first has nothing to close, and the empty tip adds the third.
TEST(ItemTips, ShowPlacesCompareTipsAndHidesFirst) {
    ZRItem items;
    RecordingWindow window, text;
    // Without a window nothing happens.
    items.ShowItemTips(Tip(1), 3, nullptr, nullptr);
    EXPECT_FALSE(items.IsTipsShown());

    items.SetTipWindows(&window, &text);
    const ItemTipData none = Tip(-1), a = Tip(10), b = Tip(20);
    items.ShowItemTips(Tip(1), 3, &none, &b);  // an absent first: the second moves up
    items.ShowItemTips(Tip(2), 3, &a, &b);
    items.ShowItemTips(Tip(3), 3, nullptr, nullptr);
    ASSERT_EQ(window.shown.size(), 3u);
    EXPECT_EQ(window.shown[0], (std::array<int32_t, 3>{1, 20, -9}));
    EXPECT_EQ(window.shown[1], (std::array<int32_t, 3>{2, 10, 20}));
    EXPECT_EQ(window.shown[2], (std::array<int32_t, 3>{3, -9, -9}));
    EXPECT_EQ(window.hides, 2);  // each later show hid the earlier one
    EXPECT_TRUE(items.IsTipsShown());

    // A tip without an icon template only hides.
    items.ShowItemTips(none, 3, &a, nullptr);
    // The valid compare tip does not help: the main record's id of -1 alone stops the show.
    EXPECT_EQ(window.shown.size(), 3u);
    EXPECT_EQ(window.hides, 3);
    EXPECT_FALSE(items.IsTipsShown());
    items.HideItemTips();  // not showing: left alone
    EXPECT_EQ(window.hides, 3);
}

// The item window belongs to owner 5 and the text window to owner 6, so each hide call shows which
// of the two it reaches.
TEST(ItemTips, HideOfClosesOnlyTheOwnersWindows) {
    ZRItem items;
    RecordingWindow window, text;
    items.SetTipWindows(&window, &text);
    items.ShowItemTips(Tip(1), 5, nullptr, nullptr);
    // Marking is enough for this test: it sets the owner and the flag that hiding looks at,
    // without any texts laid out.
    items.MarkTextTipsShown(6);
    items.HideItemTipsOf(7);
    // Owner 7 holds neither window, so the sum of both counters stays at zero.
    EXPECT_EQ(window.hides + text.hides, 0);
    items.HideItemTipsOf(6);
    EXPECT_EQ(text.hides, 1);
    EXPECT_EQ(window.hides, 0);
    EXPECT_TRUE(items.IsTipsShown());
    items.HideItemTipsOf(5);
    EXPECT_EQ(window.hides, 1);
    EXPECT_FALSE(items.IsTipsShown());
    // The stored owner is still 5 at this point; the lowered shown flag is what keeps the count at
    // 1.
    items.HideItemTipsOf(5);
    EXPECT_EQ(window.hides, 1);

    items.ShowItemTips(Tip(1), 5, nullptr, nullptr);
    items.MarkTextTipsShown(6);
    items.HideItemTips();
    // One hide each from the owner calls above plus one each from HideItemTips, which asks for no
    // owner.
    EXPECT_EQ(std::make_pair(window.hides, text.hides), std::make_pair(2, 2));
}

// Covers the two guards that need no item tip: the empty first text, and the visibility check in
// the frame's redraw.
TEST(ItemTips, TextTipsNeedAFirstTextAndTheFrameRedrawsOnlyAShownWindow) {
    ZRItem items;
    RecordingWindow window, text;
    items.SetTipWindows(&window, &text);
    const std::string second = "乙";
    // The second text is given, yet the empty first one stops the call before it reaches the
    // window.
    items.LayoutTipPanels("", &second, nullptr, 4, -1, -1);
    EXPECT_TRUE(text.texts.empty());
    EXPECT_FALSE(items.IsTipsShown());
    items.LayoutTipPanels("甲", &second, nullptr, 4, 12, 34);
    ASSERT_EQ(text.texts.size(), 1u);
    EXPECT_EQ(text.texts[0], "甲|乙|-|4|12,34");
    // No item tip was shown in this test, so this proves that IsTipsShown counts the text window
    // as well.
    EXPECT_TRUE(items.IsTipsShown());
    EXPECT_EQ(items.GetTipOwner(), -1);  // the item window is not showing
    items.HideItemTipsOf(4);
    EXPECT_EQ(text.hides, 1);
    EXPECT_FALSE(items.IsTipsShown());

    items.RefreshTipWindows();
    EXPECT_EQ(window.draws, 0);
    // The window is made visible without any ShowItemTips call, so the draws below prove that the
    // refresh asks the window and not the flag.
    window.visible = true;
    items.RefreshTipWindows();
    items.RefreshTipWindows();
    EXPECT_EQ(window.draws, 2);
    EXPECT_EQ(text.draws, 0);
    items.ShowItemTips(Tip(8), 9, nullptr, nullptr);
    EXPECT_EQ(items.GetTipOwner(), 9);
}

// Sets values in three places (the setup JSON, the client setup and the service itself) and checks
// that each reaches its own field of the context.
TEST(ItemTips, TheBuildersContextComesFromTheSettingsAndTheService) {
    ZRItem items;
    ZRSettings settings;
    auto& info = settings.m_setupJson.item_info;
    info.description = "页脚";
    info.first_show_condition = true;
    info.show_daohun = true;
    info.suit = false;
    info.source = true;
    info.extend_attr = {"强化属性"};
    info.show_type = false;
    info.level_enum = 11;
    // Each row holds four texts; the check on tipsItem[1][3] below reads the last text of the
    // second row.
    info.tips_item = {{"#ffffff", "类型", "", ""}, {"#00ff00", "品质", "", "精良"}};
    info.special_type_sep = "|";
    info.suit_row_num = 3;
    info.suit_slot_activated_color = 100;
    info.has_extend_replace_color = true;
    settings.m_setupJson.ui_main.redpoint = true;
    settings.m_setupJson.item_comp.show_star = 2;
    settings.m_clientSetup.ShowItemValue = true;
    settings.m_clientSetup.ShowItemNeed = true;
    items.SetSettings(&settings);
    items.SetCurrencyName(2, "铜钱");
    items.SetRedPointBanAttr({5, 6});
    items.SetRedPointBanAttr({});  // an empty list keeps the old one
    EXPECT_EQ(items.GetRedPointBanAttr(), (std::vector<int32_t>{5, 6}));

    ItemTipContext ctx;
    items.FillTipContext(ctx);
    EXPECT_TRUE(ctx.redpoint);
    EXPECT_EQ(ctx.redPointBan, (std::vector<int32_t>{5, 6}));
    EXPECT_EQ(ctx.description, "页脚");
    EXPECT_TRUE(ctx.firstShowCondition);
    EXPECT_TRUE(ctx.showDaohun);
    EXPECT_TRUE(ctx.showItemValue);
    EXPECT_FALSE(ctx.suit);
    EXPECT_TRUE(ctx.source);
    EXPECT_EQ(ctx.extendAttr, (std::vector<std::string>{"强化属性"}));
    EXPECT_FALSE(ctx.look.showType);
    EXPECT_EQ(ctx.look.levelEnum, 11);
    ASSERT_EQ(ctx.look.tipsItem.size(), 2u);
    EXPECT_EQ(ctx.look.tipsItem[1][3], "精良");
    EXPECT_EQ(ctx.look.showStar, 2);
    EXPECT_EQ(ctx.look.specialSep, "|");
    // The test never sets special_type_dec, so this text is the settings' own initial value
    // carried over.
    EXPECT_EQ(ctx.look.specialDec[0], "不可修理");
    EXPECT_TRUE(ctx.look.showItemNeed);
    EXPECT_EQ(ctx.suitLook.rowNum, 3);
    EXPECT_EQ(ctx.suitLook.activatedColor, 100);
    EXPECT_TRUE(ctx.env.extendReplaceColor);
    ASSERT_TRUE(ctx.currency);
    EXPECT_EQ(ctx.currency(2), "铜钱");
    // The pointer leads to a static map, so it is set even when there are no status names to put
    // in it.
    EXPECT_NE(ctx.env.statusNames, nullptr);
    // The fake host has neither main screen nor player: a valid item would
    // build nothing; a missing one is "无效物品".
    EXPECT_FALSE(ctx.hasMainScreen);
    ItemTipData tip;
    // Text left from an earlier item, which must be gone after the build, even though the build
    // gets no item.
    tip.m_strDescription = "旧的";
    items.BuildItemTips(nullptr, tip, false, false);
    EXPECT_EQ(tip.m_strName, "无效物品");
    EXPECT_TRUE(tip.m_strDescription.empty());
}

}  // namespace
