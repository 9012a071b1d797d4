// The item service's currency names and the store of items linked from chat lines.
#include "logic/ZRItem.h"

#include <gtest/gtest.h>

#include "core/ItemTemplateTable.h"
#include "core/ZRColor.h"
#include "settings/ZRSettings.h"
#include "logic/ZRChat.h"

namespace {

TEST(ZRItemCurrency, NamesReplaceTheWordsOnlyWhenConfigured) {
    ZRItem item;
    EXPECT_EQ(item.GetCurrencyName(11), "错误货币类型");
    EXPECT_EQ(item.GetCurrencyName(-1), "错误货币类型");
    EXPECT_EQ(item.GetCurrencyName(2), "");

    std::string unset = "获得金币100";
    item.FillCurrencyTexts(unset);
    EXPECT_EQ(unset, "获得金币100");  // no name yet: the word stays

    item.SetCurrencyName(1, "钻石");
    item.SetCurrencyName(2, "铜钱");
    item.SetCurrencyName(3, "晶石");
    item.SetCurrencyName(4, "灵符");  // its own word: left alone
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"价格：100金币", "价格：100铜钱"},
        {"金币金币元宝", "铜钱铜钱钻石"},
        {"金刚石与灵符", "晶石与灵符"},
        {"没有货币", "没有货币"},
        {"", ""},
    };
    for (const Case& c : cases) {
        std::string t = c.in;
        item.FillCurrencyTexts(t);
        EXPECT_EQ(t, c.out) << c.in;
    }
}

std::string Repeat(const std::string& piece, size_t times) {
    std::string out;
    for (size_t i = 0; i < times; ++i) out += piece;
    return out;
}

TEST(ZRItemCurrency, TheWordIsReplacedAgainWhileTheTextHoldsItUpToElevenPasses) {
    // Each pass replaces every occurrence of the text as it stands; the passes
    // go on while the word is still there, eleven at most.
    struct Case {
        std::string text;
        const char* word;
        const char* replacement;
        std::string out;
    } cases[] = {
        {"金币", "金币", "金币X", "金币" + Repeat("X", 11)},
        {"100金币与金币", "金币", "金币金币", "100" + Repeat("金币", 2048) + "与" + Repeat("金币", 2048)},
        {"金币金币", "金币", "金", "金金"},
        {"aaa", "aa", "b", "ba"},
        {"aaaa", "aa", "a", "a"},  // the second pass finds the word the first one made
        {"xaaaay", "aa", "a", "xay"},
        {"无", "金币", "铜钱", "无"},
        {"金币", "金币", "金币", "金币"},  // word equal to its replacement: nothing
        {"abc", "", "x", "abc"},
        // Four words per name would multiply the text by four each pass: the
        // pass that would pass 64 KiB is not made.
        {"金币", "金币", "金币金币金币金币", Repeat("金币", 4096)},
    };
    for (const Case& c : cases) {
        std::string t = c.text;
        ZRItem::ReplaceWord(t, c.word, c.replacement);
        EXPECT_EQ(t, c.out) << c.text << " / " << c.replacement;
    }
    ZRItem item;
    item.SetCurrencyName(2, "金币金币");
    std::string price = "售价：金币";
    item.FillCurrencyTexts(price);
    EXPECT_EQ(price, "售价：" + Repeat("金币", 2048));
    // A text already past the bound is not grown further, but may still shrink.
    std::string longText = Repeat("x", ZRItem::kReplacedTextMaxBytes) + "金币";
    ZRItem::ReplaceWord(longText, "金币", "金币X");
    EXPECT_EQ(longText, Repeat("x", ZRItem::kReplacedTextMaxBytes) + "金币");
    ZRItem::ReplaceWord(longText, "金币", "G");
    EXPECT_EQ(longText, Repeat("x", ZRItem::kReplacedTextMaxBytes) + "G");
}

CGameItem ItemWithGuid(uint64_t guid) {
    CGameItem item;
    item.m_nTemplateIndex = 3;
    item.m_data.m_nGuid = guid;
    return item;
}

TEST(ZRItemChatLinks, RowsNumberTheLinesAndTheStoreDropsItsOldestHalfWhenFull) {
    ZRItem item;
    EXPECT_EQ(item.AddChatItems({}), -1);
    EXPECT_EQ(item.ChatItemCount(), 0u);
    EXPECT_EQ(item.GetGridItem(0, 0), nullptr);

    EXPECT_EQ(item.AddChatItems({ItemWithGuid(1), ItemWithGuid(2)}), 0);
    EXPECT_EQ(item.AddChatItems({}), -1);  // no row made
    EXPECT_EQ(item.AddChatItems({ItemWithGuid(3)}), 1);
    struct Cell {
        int32_t row, column;
        uint64_t guid;  // 0: no item
    } cells[] = {{0, 0, 1}, {0, 1, 2}, {1, 0, 3}, {0, 2, 0}, {1, 1, 0}, {2, 0, 0}, {-1, 0, 0}, {0, -1, 0}};
    for (const Cell& c : cells) {
        const CGameItem* got = item.GetGridItem(c.row, c.column);
        if (c.guid == 0) {
            EXPECT_EQ(got, nullptr) << c.row << "," << c.column;
        } else {
            ASSERT_NE(got, nullptr) << c.row << "," << c.column;
            EXPECT_EQ(got->m_data.m_nGuid, c.guid);
        }
    }

    // Up to 500 items; the 501st drops the oldest 250 first.
    for (uint64_t g = 4; g <= 500; ++g) item.AddChatItems({ItemWithGuid(g)});
    EXPECT_EQ(item.ChatItemCount(), 500u);
    EXPECT_EQ(item.ChatItemBase(), 0);
    EXPECT_EQ(item.ChatRowCount(), 499u);  // 2 + 497 rows of one item each
    const int32_t last = item.AddChatItems({ItemWithGuid(501)});
    EXPECT_EQ(last, 499);
    EXPECT_EQ(item.ChatItemCount(), 251u);
    EXPECT_EQ(item.ChatItemBase(), 250);
    // The rows whose items all went go too: those of guids 1 to 250.
    EXPECT_EQ(item.ChatRowCount(), 251u);
    EXPECT_EQ(item.GetGridItem(0, 0), nullptr);
    EXPECT_EQ(item.GetGridItem(1, 0), nullptr);
    ASSERT_NE(item.GetGridItem(last, 0), nullptr);
    EXPECT_EQ(item.GetGridItem(last, 0)->m_data.m_nGuid, 501u);
    // Item 251 (global number 250) is the oldest kept.
    ASSERT_NE(item.GetGridItem(249, 0), nullptr);
    EXPECT_EQ(item.GetGridItem(249, 0)->m_data.m_nGuid, 251u);
    EXPECT_EQ(item.GetGridItem(248, 0), nullptr);

    // One line linking more items than the drop leaves its own early items behind.
    ZRItem big;
    std::vector<CGameItem> many;
    for (uint64_t g = 1; g <= 600; ++g) many.push_back(ItemWithGuid(g));
    const int32_t row = big.AddChatItems(many);
    EXPECT_EQ(big.ChatItemCount(), 350u);
    EXPECT_EQ(big.GetGridItem(row, 0), nullptr);
    ASSERT_NE(big.GetGridItem(row, 599), nullptr);
    EXPECT_EQ(big.GetGridItem(row, 599)->m_data.m_nGuid, 600u);
    ASSERT_NE(big.GetGridItem(row, 250), nullptr);
    EXPECT_EQ(big.GetGridItem(row, 250)->m_data.m_nGuid, 251u);
    EXPECT_EQ(big.GetGridItem(row, 249), nullptr);
}

TEST(ZRItemChatLinks, LinkedItemsNeedALoadedNamedTemplate) {
    // The real template table: id 3 loaded, id 2 without a key name, nothing above 3.
    ItemTemplateStore& table = ItemTemplates();
    table.Records().clear();  // other tests in this process may have filled it
    table.Records().resize(2);
    table.Records()[0].m_nId = 3;
    table.Records()[0].m_strName = "屠龙刀";
    table.Records()[1].m_nId = 2;
    table.Rebuild();
    const ItemTemplateTable* previous = ItemTemplateTable::Current();
    {
        ZRItem item;
        EXPECT_EQ(ItemTemplateTable::Current(), &table);
        CGameItem unnamed = ItemWithGuid(2);
        unnamed.m_nTemplateIndex = 2;
        CGameItem outside = ItemWithGuid(3);
        outside.m_nTemplateIndex = 4;
        CGameItem coloured = ItemWithGuid(4);
        coloured.m_data.m_vecAttr = {tagItemAttr{9, 0, 5}};
        CGameItem rgb = ItemWithGuid(5);
        rgb.m_data.m_vecAttr = {tagItemAttr{9, 1, 0x12ab34}};
        const int32_t row = item.AddChatItems({ItemWithGuid(1), unnamed, outside, coloured, rgb});
        std::string colour;
        // The tips' name colour, grey where the item has no palette index of
        // its own: no name colour; an index; a colour value.
        const struct {
            int32_t column;
            std::string colour;
        } links[] = {{0, "#808080"}, {3, ZRColor::PaletteToHex(5)}, {4, "#808080"}};
        for (const auto& link : links) {
            EXPECT_TRUE(item.FindLinkedItemNameColour(row, link.column, colour)) << link.column;
            EXPECT_EQ(colour, link.colour) << link.column;
        }
        for (int32_t column : {1, 2, 5}) EXPECT_FALSE(item.FindLinkedItemNameColour(row, column, colour)) << column;
        EXPECT_FALSE(item.FindLinkedItemNameColour(row + 1, 0, colour));
        // With a grade attribute in the settings (here code 9, whose first
        // value is the grade), the grade's row colour.
        ZRSettings settings;
        settings.m_setupJson.item_info.level_enum = 9;
        settings.m_setupJson.item_info.tips_item = {{"#111111", "普通", "", ""}, {"#222222", "精良", "", ""}};
        item.SetSettings(&settings);
        EXPECT_TRUE(item.FindLinkedItemNameColour(row, 4, colour));
        EXPECT_EQ(colour, "#222222");
        EXPECT_TRUE(item.FindLinkedItemNameColour(row, 0, colour));
        EXPECT_EQ(colour, "#111111");
        item.SetSettings(nullptr);
    }
    EXPECT_EQ(ItemTemplateTable::Current(), nullptr);
    ItemTemplateTable::Install(previous);
    table.Clear();
}

TEST(ZRChatFilter, SystemFilterWordsAsASet) {
    ZRChat chat;
    EXPECT_FALSE(chat.IsSystemFilter("任何文字"));
    chat.AddSystemFilter("广告");
    chat.AddSystemFilter("广告");
    EXPECT_EQ(chat.SystemFilterCount(), 1u);
    chat.AddSystemFilter("充值");
    struct Case {
        const char* text;
        bool filtered;
    } cases[] = {{"卖广告位", true}, {"快来充值", true}, {"普通公告", false}, {"", false}};
    for (const Case& c : cases) EXPECT_EQ(chat.IsSystemFilter(c.text), c.filtered) << c.text;
    chat.DelSystemFilter("广告");
    EXPECT_FALSE(chat.IsSystemFilter("卖广告位"));
    chat.DelSystemFilter("不存在");
    chat.AddSystemFilter("");
    EXPECT_TRUE(chat.IsSystemFilter("x"));
    EXPECT_FALSE(chat.IsSystemFilter(""));
    chat.DelSystemFilterAll();
    EXPECT_FALSE(chat.IsSystemFilter("快来充值"));
}

}  // namespace
