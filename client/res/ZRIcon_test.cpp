/*
 * Loads small XML texts into a ZRIcon and checks which image index a lookup of id, kind, level and
 * time gives. One shared table, kTable, carries the cases for kinds, levels and animation; the
 * duplicate-id test has its own text. Lookups go through ResolveFrame, so no image library is
 * needed. The last test is for ParseAnimationElement and FrameAt, on which the icon records
 * depend.
 */
#include "res/ZRIcon.h"

#include <gtest/gtest.h>

#include <string>

#include <tinyxml2.h>

#include "res/AnimationConfig.h"
#include "testing/MessageBoxRecorder.h"

namespace {

bool Load(ZRIcon& icons, const std::string& xml) { return icons.LoadFromXml(xml.data(), xml.size()); }

// Folds "nothing found" into -1, which cannot be mistaken for a result because the start values in
// these tables are positive.
int32_t Index(ZRIcon& icons, int32_t id, int32_t kind, int32_t level, int32_t time = 0) {
    ZRIcon::Frame f;
    return icons.ResolveFrame(id, kind, level, time, f) ? f.index : -1;
}

// 100003 has several levels with later configs overriding earlier ones, 100006 has levels two
// thousand million apart, and 100005 is animated. The icon without an id and the one with id -3
// are there to be skipped.
const char* const kTable = R"(<?xml version="1.0" encoding="utf-8"?>
<Icons>
  <Icon id="100001"><Config pkg="Items" start="5"/></Icon>
  <Icon id="100002"><Config type="dropITEM" pkg="dn" start="7" blend="1"/></Icon>
  <Icon id="100003">
    <Config level="1,5,9" pkg="lv" start="100"/>
    <Config level="5" pkg="lv" start="500"/>
    <Config level="9" pkg="lv" start="900"/>
    <Config type="SKILL" level="-4" pkg="sk" start="40"/>
  </Icon>
  <Icon id="100004"><Config level="3" pkg="one" start="33"/></Icon>
  <Icon id="100005"><Config pkg="anim" start="10" frame="4" ftime="100"/></Icon>
  <Icon><Config pkg="noid" start="1"/></Icon>
  <Icon id="-3"><Config pkg="neg" start="1"/></Icon>
  <Icon id="100006"><Config level="2000000000,0" pkg="far" start="1"/><Config level="7" pkg="far" start="7"/></Icon>
  <Icon id="100007"><Config pkg="still" start="3"/></Icon>
</Icons>)";

TEST(ZRIcon, KindsLevelsAndDefaults) {
    ZRIcon icons;
    ASSERT_TRUE(Load(icons, kTable));
    // Nine Icon elements less the two without a usable id.
    EXPECT_EQ(icons.GetEntryCount(), 7u);
    EXPECT_EQ(icons.FindEntry(-3), nullptr);

    // A config without type answers every kind with the same record; frame and
    // ftime default to 1 and 80; the library name is lower-cased.
    const ZRIcon::Entry* plain = icons.FindEntry(100001);
    ASSERT_NE(plain, nullptr);
    // Compares the pointers: the three kinds share one table object, not equal copies.
    EXPECT_EQ(plain->tables[0], plain->tables[1]);
    EXPECT_EQ(plain->tables[0], plain->tables[2]);
    const AnimationConfig* rec = plain->tables[0]->Find(0);
    ASSERT_NE(rec, nullptr);
    EXPECT_EQ(rec->frame, 1);
    EXPECT_EQ(rec->ftime, 80);
    EXPECT_EQ(rec->pkg, "items");
    for (int kind : {0, 1, 2}) EXPECT_EQ(Index(icons, 100001, kind, 0), 5) << kind;
    // Kinds outside 0 to 2 are refused before the table array is indexed.
    EXPECT_EQ(Index(icons, 100001, 3, 0), -1);
    EXPECT_EQ(Index(icons, 100001, -1, 0), -1);

    // Only a drop config (type compared without case): kinds 0 and 2 give nothing.
    EXPECT_EQ(Index(icons, 100002, 1, 0), 7);
    EXPECT_EQ(Index(icons, 100002, 0, 0), -1);
    EXPECT_EQ(Index(icons, 100002, 2, 0), -1);
    ZRIcon::Frame f;
    ASSERT_TRUE(icons.ResolveFrame(100002, 1, 0, 0, f));
    EXPECT_TRUE(f.blend);
    EXPECT_EQ(f.pkg, "dn");

    struct Case {
        int32_t id, kind, level, index;
    };
    // For 100003 the default levels 1, 5 and 9 hold 100, 500 and 900. Level 7 falls back to 5,
    // level 20 is clamped to 9, and level 0 lies below the first record. Kind 1 has no config
    // there and uses the default table; kind 2 has a single record, which answers any level. For
    // 100006, level 1000 falls back to 7 and level 3 to 0.
    const Case cases[] = {
        {100003, 0, 7, 500},  {100003, 0, 5, 500}, {100003, 0, 20, 900}, {100003, 0, 1, 100},
        {100003, 0, 0, -1},   {100003, 0, -5, -1}, {100003, 2, 9, 40},   {100003, 1, 9, 900},
        {100004, 0, 0, 33},   {100004, 0, 99, 33}, {100006, 0, 1000, 7}, {100006, 0, 2000000000, 1},
        {100006, 0, 3, 1},    {999999, 0, 0, -1},
    };
    for (const Case& c : cases) EXPECT_EQ(Index(icons, c.id, c.kind, c.level), c.index) << c.id << "/" << c.level;
    // Negative levels are stored as 0.
    EXPECT_EQ(icons.FindEntry(100003)->tables[2]->records.count(0), 1u);
}

TEST(ZRIcon, AnimationAdvancesOnlyPastNextFrameTime) {
    ZRIcon icons;
    ASSERT_TRUE(Load(icons, kTable));
    // Time 0 gives the first frame and leaves the counter alone, so the steps below start from
    // zero.
    EXPECT_EQ(Index(icons, 100005, 0, 0, 0), 10);
    // 50 is greater than the initial 0, so the counter becomes 1 and the index 10 + 1. The next
    // step is due after 50 + 100.
    EXPECT_EQ(Index(icons, 100005, 0, 0, 50), 11);
    EXPECT_EQ(icons.FindEntry(100005)->nextFrameTime, 150u);
    // Exactly 150 is not past 150, so the frame stays.
    EXPECT_EQ(Index(icons, 100005, 0, 0, 150), 11);
    EXPECT_EQ(Index(icons, 100005, 0, 0, 160), 12);
    // The state is the entry's: another kind or level shares it.
    EXPECT_EQ(Index(icons, 100005, 2, 4, 300), 13);
    // This is the fourth step, and 4 modulo 4 frames brings the animation back to its first image.
    EXPECT_EQ(Index(icons, 100005, 0, 0, 500), 10);
    // Time -1 reads the game clock; a single-frame icon never moves.
    EXPECT_GE(Index(icons, 100005, 0, 0, -1), 10);
    EXPECT_EQ(Index(icons, 100007, 0, 0, 5000), 3);
    EXPECT_EQ(icons.FindEntry(100007)->frameCounter, 0u);
}

TEST(ZRIcon, DuplicateIdStopsTheLoad) {
    // Records the message box so that its text and title can be checked.
    zrtest::MessageBoxRecorder boxes;
    ZRIcon icons;
    const std::string xml = R"(<Icons><Icon id="1"><Config start="1"/></Icon><Icon id="2"/>
        <Icon id="1"><Config start="9"/></Icon><Icon id="3"/></Icons>)";
    EXPECT_FALSE(Load(icons, xml));
    ASSERT_EQ(boxes.count(), 1u);
    EXPECT_EQ(boxes.last().text, "Icon.xml：重复的图标ID配置(1)");
    EXPECT_EQ(boxes.last().title, "提示");
    EXPECT_NE(icons.FindEntry(1), nullptr);
    EXPECT_NE(icons.FindEntry(2), nullptr);
    // Id 3 comes after the duplicate and is never read, while id 2 is an entry even without a
    // Config.
    EXPECT_EQ(icons.FindEntry(3), nullptr);
    // The duplicate is noticed before its Config is read, so the first record stays at 1 and does
    // not become 9.
    EXPECT_EQ(Index(icons, 1, 0, 0), 1);
}

TEST(ZRIcon, BadXmlAndReloadEmptyTheTable) {
    ZRIcon icons;
    ASSERT_TRUE(Load(icons, kTable));
    // The elements are not closed. The table filled just before must be empty afterwards, not left
    // as it was.
    EXPECT_FALSE(Load(icons, "<Icons><Icon id=\"1\">"));
    EXPECT_EQ(icons.GetEntryCount(), 0u);
    EXPECT_FALSE(Load(icons, ""));
    ASSERT_TRUE(Load(icons, kTable));
    icons.appWillTerminate();
    EXPECT_EQ(icons.GetEntryCount(), 0u);
    // The id is no longer found, so null comes back before the parent, null in this test, is asked
    // for a library.
    EXPECT_EQ(icons.GetImage(100001, 0, 0, 0, nullptr), nullptr);
}

TEST(AnimationConfig, ParseKeepsAbsentNumbersAndClearsTexts) {
    tinyxml2::XMLDocument doc;
    ASSERT_EQ(doc.Parse(R"(<a pkg="MiXed" start="3" frame="x" ftime="90" scale="0.5" visible="false"
                            cond="WAR" snd="hit" snd_delay="2" snd1="Boom" snd1_delay="4" layer="5"/>
                         <b ofx="7"/>)"),
              tinyxml2::XML_SUCCESS);
    AnimationConfig c;
    // Set beforehand to show that frame="x" leaves the old number in place.
    c.frame = 6;
    ParseAnimationElement(c, doc.FirstChildElement("a"));
    EXPECT_EQ(c.pkg, "mixed");
    EXPECT_EQ(c.start, 3);
    EXPECT_EQ(c.frame, 6);  // not a number: kept
    EXPECT_EQ(c.ftime, 90);
    EXPECT_FLOAT_EQ(c.scale, 0.5f);
    EXPECT_FALSE(c.visible);
    EXPECT_EQ(c.cond, "war");
    EXPECT_EQ(c.sounds[0].name, "hit");
    EXPECT_EQ(c.sounds[0].delay, 2);
    EXPECT_EQ(c.sounds[1].name, "Boom");
    EXPECT_EQ(c.sounds[1].delay, 4);
    EXPECT_EQ(c.layer, 5);
    // The same record is parsed again from an element that has only ofx: numbers stay as they
    // were, while texts, and the sound delay checked below, are reset.
    ParseAnimationElement(c, doc.FirstChildElement("b"));
    EXPECT_EQ(c.ofx, 7);
    EXPECT_EQ(c.start, 3);
    EXPECT_TRUE(c.pkg.empty());
    EXPECT_TRUE(c.cond.empty());
    EXPECT_TRUE(c.sounds[1].name.empty());
    EXPECT_EQ(c.sounds[1].delay, 0);
    c.start = 4;
    c.frame = 3;
    c.ftime = 100;
    // 250 / 100 is frame 2, so 4 + 2 = 6. At 350 frame 3 wraps to 0 and gives 4; a frame time of 0
    // below also stays on the start image.
    EXPECT_EQ(c.FrameAt(250), 6);
    EXPECT_EQ(c.FrameAt(350), 4);
    c.ftime = 0;
    EXPECT_EQ(c.FrameAt(350), 4);
    // A null element leaves the record as it is.
    ParseAnimationElement(c, nullptr);
    EXPECT_EQ(c.frame, 3);
}

}  // namespace
