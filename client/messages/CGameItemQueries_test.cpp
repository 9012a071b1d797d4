/*
 * Checks how an item answers questions about itself from two sources: the records stored in the
 * instance and the template it was built from. Most tests follow one order: add templates, fill in
 * their fields, publish the table, then construct items by index or name and compare the answers.
 * The template table is shared by the whole process, so the fixture empties it after each test and
 * no test may count on another's templates. Attribute records are a numeric code with two values,
 * and what each value means depends on the code.
 */
#include <gtest/gtest.h>

#include <limits>

#include "messages/CBTArray.h"
#include "messages/CGameItem.h"
#include "messages/ItemNameTables.h"
#include "messages/ItemTemplate.h"

namespace {

// The second value defaults to 0, so Attr(0, 20) is the record {0, 20, 0}. Tests that depend on
// both values spell both out.
tagItemAttr Attr(uint16_t code, int64_t v1, int64_t v2 = 0) { return tagItemAttr{code, v1, v2}; }

// Fills the process-wide template table for one test and empties it afterwards.
class ItemQueries : public ::testing::Test {
protected:
    // References returned by Add stay valid while a test adds its templates.
    void SetUp() override { ItemTemplates().Records().reserve(16); }
    void TearDown() override { ItemTemplates().Clear(); }

    // Gives back a reference so that a test can fill in more fields before Publish. The show name
    // differs from the key name on purpose: it lets a test tell which of the two an item reports.
    tagItemTemplate& Add(int32_t id, const char* name, int16_t type = 0) {
        tagItemTemplate& t = ItemTemplates().Records().emplace_back();
        t.m_nId = id;
        t.m_strName = name;
        t.m_strShowName = std::string(name) + "显示";
        t.m_wType = type;
        return t;
    }
    // Call this after the last Add and before constructing items by index or name, since those
    // lookups go through the rebuilt table.
    void Publish() { ItemTemplates().Rebuild(); }
};

// Pins the answers of an item without a template. They are not uniform: 1 for the stack limit, 87
// for the zodiac slot, -1 for icon and template id, -9999999 for the type. Callers compare against
// these exact numbers.
TEST_F(ItemQueries, EmptyItemAnswersItsSentinels) {
    CGameItem item;
    EXPECT_EQ(item.GetName(), "");
    EXPECT_EQ(item.GetIcon(), -1);
    EXPECT_EQ(item.GetMaxStack(), 1);
    EXPECT_EQ(item.GetItemType(), -9999999);
    EXPECT_EQ(item.GetTemplateId(), -1);
    EXPECT_EQ(item.GetZodiacSlot(), 87);
    EXPECT_FALSE(item.IsStackable());
    EXPECT_FALSE(item.IsValid());
    EXPECT_FALSE(item.IsUpgradableType());
    EXPECT_FALSE(item.IsQuickBarItem());
    EXPECT_EQ(item.SetStackCount(5), 0);
    // Starts at 7 so that the later check proves the call writes the mode even when there is no
    // colour to report.
    int32_t mode = 7;
    EXPECT_EQ(item.GetNameColor(mode), 0u);
    EXPECT_EQ(mode, 0);
}

// Building by index or by name stamps a new guid, a count of 1 and a get time. The instance's own
// attribute list stays empty, while the marked attributes are copied.
TEST_F(ItemQueries, ConstructionFromATemplateByIndexAndByName) {
    tagItemTemplate& sword = Add(3, "木剑", 10);
    sword.m_vecAttrs = {Attr(7, 100, 100)};
    sword.m_vecMarkedAttrs = {Attr(3328, 5)};
    Add(4, "");  // not loaded: an empty key name
    Publish();

    CGameItem a(3);
    CGameItem b(3);
    ASSERT_TRUE(a.IsValid());
    EXPECT_EQ(a.m_nTemplateIndex, 3);
    EXPECT_EQ(b.m_data.m_nGuid, a.m_data.m_nGuid + 1);  // consecutive guids
    EXPECT_GE(a.m_data.m_nGuid, 1u);
    EXPECT_EQ(a.m_data.m_nCount, 1);
    EXPECT_EQ(a.m_data.m_nTemplateId, 3);
    EXPECT_TRUE(a.m_data.m_vecAttr.empty());  // lookups fall through to the template
    EXPECT_EQ(a.m_data.m_vecTplAttr, sword.m_vecMarkedAttrs);
    EXPECT_GT(a.m_data.m_nGetTime, 0u);
    EXPECT_EQ(a.GetDura(), 100);

    CGameItem byName("木剑");
    EXPECT_EQ(byName.m_nTemplateIndex, 3);
    EXPECT_EQ(byName.m_data.m_nGuid, b.m_data.m_nGuid + 1);
    // An empty name must not match template 4, whose key name is empty too, and a name that no
    // template has leaves the item without a template.
    for (const char* missing : {"", "铁剑"}) {
        CGameItem none(missing);
        EXPECT_EQ(none.m_nTemplateIndex, -1) << missing;
        EXPECT_FALSE(none.InitFromTemplateName(missing));
    }
    // Covers a negative index, the template with the empty name, the index just past the last one,
    // and one far outside. Each gives an item without a template.
    for (int32_t index : {-1, 4, 5, 1000}) EXPECT_EQ(CGameItem(index).m_nTemplateIndex, -1) << index;
    EXPECT_EQ(FindItemTemplateByName(""), nullptr);
    EXPECT_EQ(GetItemTemplateType(3), 10);
    EXPECT_EQ(GetItemTemplateType(4), -9999999);
}

// SetTemplate takes the template by pointer, so this one is never published. Unlike construction
// by index, it copies the attribute list into the instance and leaves guid and get time at 0.
TEST_F(ItemQueries, SetTemplateClampsTheHoles) {
    struct Case {
        int64_t inUse, holes, wantInUse, wantHoles;
    } cases[] = {{9, 12, 6, 6}, {-2, 3, 0, 3}, {4, 2, 2, 2}, {1, -5, 0, 0}};
    for (const Case& c : cases) {
        tagItemTemplate t;
        t.m_nId = 9;
        t.m_strName = "镶嵌";
        t.m_vecAttrs = {Attr(7, 5, 5), Attr(3072, c.inUse, c.holes)};
        t.m_vecMarkedAttrs = {Attr(1, 1)};
        CGameItem item;
        // A leftover value, so the check below shows that SetTemplate resets the old instance
        // data.
        item.m_data.m_strSourceMap = "x";
        ASSERT_TRUE(item.SetTemplate(&t));
        EXPECT_EQ(item.m_nTemplateIndex, 9);
        EXPECT_EQ(item.m_data.m_nGuid, 0u);
        EXPECT_EQ(item.m_data.m_nCount, 1);
        EXPECT_EQ(item.m_data.m_nGetTime, 0u);
        EXPECT_TRUE(item.m_data.m_strSourceMap.empty());
        ASSERT_EQ(item.m_data.m_vecAttr.size(), 2u);
        EXPECT_EQ(item.m_data.m_vecAttr[1].m_nValue1, c.wantInUse) << c.inUse << "/" << c.holes;
        EXPECT_EQ(item.m_data.m_vecAttr[1].m_nValue2, c.wantHoles) << c.inUse << "/" << c.holes;
        EXPECT_EQ(item.m_data.m_vecTplAttr, t.m_vecMarkedAttrs);
    }
    CGameItem item;
    EXPECT_FALSE(item.SetTemplate(nullptr));
}

// In record 0 the first value is the largest stack and the second a weight percentage. Counts
// outside 0..20 are clamped, and the setter returns the count it stored.
TEST_F(ItemQueries, StackCountsAndWeight) {
    tagItemTemplate& potion = Add(1, "金创药", 2);
    potion.m_vecAttrs = {Attr(0, 20, 25)};
    potion.m_byWeight = 3;
    tagItemTemplate& unlimited = Add(2, "无限药", 2);
    unlimited.m_vecAttrs = {Attr(0, 20), Attr(1, 0)};
    Publish();

    CGameItem item(1);
    EXPECT_EQ(item.SetStackCount(25), 20);
    EXPECT_EQ(item.SetStackCount(-3), 0);
    EXPECT_EQ(item.AddStackCount(7), 7);
    EXPECT_EQ(item.GetMaxStack(), 20);
    EXPECT_TRUE(item.IsStackable());
    item.SetStackCount(10);
    EXPECT_EQ(item.GetWeight(), 8);  // 10 x 3 x 25% = 7.5, rounded up

    CGameItem other(2);
    // Record 1 is present with value 0, and its presence alone makes the item report a stack limit
    // of 1 and not be stackable.
    EXPECT_EQ(other.GetMaxStack(), 1);
    EXPECT_EQ(other.SetStackCount(25), 20);  // the unlimited flag is not consulted here
    EXPECT_FALSE(other.IsStackable());
}

TEST_F(ItemQueries, DurabilityPricesAndConsumption) {
    tagItemTemplate& armour = Add(1, "盔甲", 9);
    armour.m_vecAttrs = {Attr(7, 5000, 5000)};
    armour.m_nPrice = 100;
    tagItemTemplate& cheap = Add(2, "石头");
    tagItemTemplate& oil = Add(3, "修复油");
    oil.m_vecAttrs = {Attr(2561, 0)};
    tagItemTemplate& potion = Add(4, "药水", 2);
    potion.m_vecAttrs = {Attr(0, 20), Attr(514, 30)};
    (void)cheap;
    Publish();

    CGameItem item(1);
    item.m_data.m_vecAttr = {Attr(7, 0, 0)};
    EXPECT_EQ(item.GetDura(), 0);  // the instance record wins even with zeros
    EXPECT_EQ(item.GetMaxDura(), 0);
    item.m_data.m_vecAttr = {Attr(7, 2500, 5000)};
    // With durability 2500 of 5000, a price of 100 comes out as 75, not 50, so the price does not
    // fall in step with durability.
    EXPECT_EQ(item.GetPrice(), 75);
    item.m_data.m_vecAttr = {Attr(7, 4999, 5000)};
    // One lost point of 5000 costs nothing after rounding, while a fully worn item costs 25, a
    // quarter of its price.
    EXPECT_EQ(item.GetRepairPrice(), 0);
    item.m_data.m_vecAttr = {Attr(7, 0, 5000)};
    EXPECT_EQ(item.GetRepairPrice(), 25);
    EXPECT_TRUE(item.SetDura(-4));
    EXPECT_EQ(item.GetDura(), 0);
    item.m_data.m_vecAttr = {Attr(7, -9999999, 5000)};
    EXPECT_EQ(item.GetDura(), 0);
    // This template has neither a price set nor a durability record, and the answer is the 32-bit
    // maximum.
    EXPECT_EQ(CGameItem(2).GetPrice(), 2147483647);
    CGameItem noInstance(2);
    // The setters change the instance's own records only. With an empty instance list they report
    // false and do not write to the shared template.
    EXPECT_FALSE(noInstance.SetDura(3));
    EXPECT_FALSE(noInstance.SetCount(3));
    EXPECT_FALSE(noInstance.ClearDura());

    CGameItem single(3);
    single.ConsumeOne();
    EXPECT_EQ(single.m_nTemplateIndex, 3);  // repair oil stays in its cell
    CGameItem stack(4);
    stack.SetStackCount(3);
    stack.ConsumeOne();
    EXPECT_EQ(stack.m_data.m_nCount, 2);
    CGameItem last(4);
    // The count was 1, so using the potion empties the whole item: the template index returns to
    // -1 and the slot to 255.
    last.ConsumeOne();
    EXPECT_EQ(last.m_nTemplateIndex, -1);
    EXPECT_EQ(last.m_bySlot, 255);
    EXPECT_TRUE(last.IsRestoreItem() == false);
    EXPECT_TRUE(CGameItem(4).IsRestoreItem());
}

TEST_F(ItemQueries, FlagsNamesAndColours) {
    tagItemTemplate& zodiac = Add(1, "子鼠", 39);
    // The slot is 29 plus the zodiac number, so 12 gives 41. The number 13 further down is out of
    // range and gives 87.
    zodiac.m_vecAttrs = {Attr(4608, 12), Attr(17, 1), Attr(9, 0, 300), Attr(356, 77), Attr(1537, 0)};
    zodiac.m_nIcon = 5;
    Publish();

    CGameItem item(1);
    EXPECT_EQ(item.GetZodiacSlot(), 41);
    EXPECT_TRUE(item.CanAuction());
    EXPECT_EQ(item.GetIcon(), 77);
    EXPECT_EQ(item.GetPowderKind(), 2);
    EXPECT_TRUE(item.IsUpgradableType());
    EXPECT_FALSE(item.IsQuickBarItem());
    // Changed after Publish, yet the item sees it at once, because it reads the template at the
    // time of the call.
    zodiac.m_wQuickBar = 1;
    EXPECT_TRUE(item.IsQuickBarItem());
    int32_t mode = -1;
    // In mode 0 a colour above 255 is answered as 255, here for 300. The negative value -4 further
    // down passes through unchanged, and mode 1 hands back the full 0x123456.
    EXPECT_EQ(item.GetNameColor(mode), 255u);
    EXPECT_EQ(mode, 0);
    EXPECT_EQ(zodiac.GetNameColor(), 255);
    item.m_data.m_vecAttr = {Attr(4608, 13), Attr(9, 0, -4), Attr(356, 0), Attr(4, 3)};
    EXPECT_EQ(item.GetZodiacSlot(), 87);
    EXPECT_EQ(item.GetNameColor(mode), static_cast<uint32_t>(-4));
    EXPECT_EQ(item.GetIcon(), 5);  // a value that is not positive falls back to the template
    EXPECT_TRUE(item.IsBound());
    item.m_data.m_vecAttr = {Attr(9, 1, 0x123456)};
    EXPECT_EQ(item.GetNameColor(mode), 0x123456u);
    EXPECT_EQ(mode, 1);

    // The own name is the server's GB18030 text; each call gives its own string.
    item.m_data.m_strName = "\xB5\xB6";  // 刀
    // Kept as a copy, so that clearing the own name afterwards shows the returned text does not
    // depend on it.
    const std::string first = item.GetName();
    item.m_data.m_strName.clear();
    EXPECT_EQ(first, "刀");
    EXPECT_EQ(item.GetName(), "子鼠显示");

    tagItemTemplate t;
    t.m_vecAttrs = {Attr(9, 0, 5)};
    EXPECT_EQ(t.GetNameColor(), 5);
    // The template's own query has no mode to report, so a record in mode 1 yields 255 instead of
    // its value.
    t.m_vecAttrs = {Attr(9, 1, 5)};
    EXPECT_EQ(t.GetNameColor(), 255);
}

TEST_F(ItemQueries, AttributeListsAndTotals) {
    tagItemTemplate& ring = Add(1, "戒指", 15);
    ring.m_vecAttrs = {Attr(768, 1, 2)};
    Publish();
    CGameItem item(1);
    item.m_data.m_vecAddAttr = {Attr(768, 10, 20), Attr(768, 1000, 1000)};
    item.m_data.m_vecTplAttr = {Attr(768, 100, 200)};
    item.m_data.m_vecExtAttr[3] = {Attr(768, 5, 5)};
    // First values: 1 from the template, 10 from the first added record, 100 from the marked list
    // and 5 from the extra list make 116. The second added record with 1000 is not counted. Second
    // values: 2 + 20 + 200 + 5 = 227.
    EXPECT_EQ(item.GetAttrTotal(768), 116);
    EXPECT_EQ(item.GetAttrTotal2(768), 227);
    int64_t a = 0, b = 0;
    EXPECT_FALSE(item.GetAttrValues(769, a, b));
    EXPECT_EQ(a, -9999999);
    EXPECT_EQ(b, -9999999);
    EXPECT_EQ(item.FindExtAttr(4, 768), nullptr);
    EXPECT_NE(item.FindExtAttr(3, 768), nullptr);
    // Removes the first matching record only, so the one with 1000 remains.
    EXPECT_TRUE(item.RemoveAddAttr(768));
    ASSERT_EQ(item.m_data.m_vecAddAttr.size(), 1u);
    EXPECT_EQ(item.m_data.m_vecAddAttr[0].m_nValue1, 1000);
    item.m_data.m_vecAttrEx.resize(1);
    item.m_data.m_vecAttrEx[0].m_attr.m_wType = 5555;
    EXPECT_TRUE(item.HasAttr(5555));
    EXPECT_FALSE(item.HasAttr(-1));

    std::vector<tagItemAttr> list;
    EXPECT_FALSE(InsertItemAttrSorted(list, 8, 0));  // needs a value
    EXPECT_TRUE(InsertItemAttrSorted(list, 7, 0));   // durability stays with zero
    EXPECT_TRUE(InsertItemAttrSorted(list, 3, 9));
    EXPECT_TRUE(InsertItemAttrSorted(list, 20, 1));
    // A code already in the list is refused, even with a usable value. The list stays ordered by
    // code: 7, 3, 20 went in and 3, 7, 20 come out.
    EXPECT_FALSE(InsertItemAttrSorted(list, 7, 4));
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].m_wType, 3);
    EXPECT_EQ(list[1].m_wType, 7);
    EXPECT_EQ(list[2].m_wType, 20);
}

TEST_F(ItemQueries, ExpiryRelativeAndAbsolute) {
    tagItemTemplate& timed = Add(1, "限时", 0);
    // With a second value of 0 the first is a duration counted from the get time. The records
    // below use 1 there and take a fixed moment from record 19.
    timed.m_vecAttrs = {Attr(2, 3600, 0)};
    tagItemTemplate& fixed = Add(2, "定时", 0);
    fixed.m_vecAttrs = {Attr(2, 1, 1), Attr(19, 5000, 0)};
    tagItemTemplate& second = Add(3, "次值", 0);
    second.m_vecAttrs = {Attr(2, 1, 1), Attr(19, 0, 7000)};
    Publish();

    const int64_t t = 1000000;
    CGameItem item(1);
    item.m_data.m_nGetTime = static_cast<uint32_t>(t);
    EXPECT_EQ(item.GetExpireTime(), t + 3600);
    // The moment of expiry itself already counts as expired; one second earlier does not.
    EXPECT_TRUE(item.IsExpiredAt(t + 3600));
    EXPECT_FALSE(item.IsExpiredAt(t + 3599));
    EXPECT_EQ(item.GetRemainTimeAt(t + 100), 3500);

    CGameItem absolute(2);
    EXPECT_EQ(absolute.GetExpireTime(), 5000);
    EXPECT_EQ(absolute.GetRemainTimeAt(4000), 1000);  // the moment minus now
    absolute.m_data.m_vecAttr = {Attr(19, 6000, 0)};     // the instance record first
    EXPECT_EQ(absolute.GetExpireTime(), 6000);
    CGameItem bySecond(3);
    // The first value of record 19 is 0 here, so the second one supplies the moment.
    EXPECT_EQ(bySecond.GetExpireTime(), 7000);
    EXPECT_EQ(bySecond.GetRemainTimeAt(6000), 1000);
    CGameItem none;
    EXPECT_EQ(none.GetExpireTime(), 0);
    // An expiry time of 0 means the item does not expire, so even the largest possible time gives
    // false.
    EXPECT_FALSE(none.IsExpiredAt(std::numeric_limits<int64_t>::max()));
}

}  // namespace
