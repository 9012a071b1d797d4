// The status and title tables: parsing rules and the loaders on a temp root.
#include "logic/ZRStatus.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/ZRFile.h"
#include "logic/ZRTitle.h"
#include "messages/ItemNameTables.h"
#include "testing/ResourceRootScope.h"
#include "testing/TempDir.h"

namespace {

// Hands the text to the reader as bytes with a length, so these tests need no file.
bool StatusLoadText(ZRStatus& status, const std::string& text) { return status.LoadStatusBytes(text.data(), text.size()); }
bool TitleLoadText(ZRTitle& titles, const std::string& text) { return titles.LoadTitleBytes(text.data(), text.size()); }

// A suffix is added to the group's code, while a malformed suffix or unknown group falls back to
// 27009. EIAT_BIND is 4 and no multiple of 256, so it works as a plain name but EIAT_BIND_2 does
// not.
TEST(ZRStatus, AttributeTypeTexts) {
    const int32_t infect = GetEiatCode("EIAT_INFECT");
    // The expected infect + 3 below rests on this group code being a multiple of 256, so the test
    // stops here if it is not.
    ASSERT_EQ(infect % 256, 0);
    const std::pair<std::string, uint16_t> cases[] = {
        {"EIAT_INFECT_3", uint16_t(infect + 3)}, {"EIAT_OVERLAY_2", 2},   {"EIAT_BIND_2", 27009},
        {"EIAT_FOO_2", 27009},                   {"EIAT_INFECT_0", 27009}, {"EIAT_INFECT_", 27009},
        {"EIAT_INFECT_x", 27009},                {"", 27009},            {"EIAT_BIND", 4},
        {std::string(200, 'A') + "_1", 27009},  // a group name beyond the buffer names nothing
    };
    for (const auto& [text, code] : cases) EXPECT_EQ(ZRStatus::StatusAttrCode(text.c_str()), code) << text;
    EXPECT_EQ(ZRStatus::StatusAttrCode(nullptr), 27009);
}

// One instance goes through several loads, so each block of checks depends on the loads before it.
TEST(ZRStatus, DefinitionsLevelsAndTexts) {
    ZRStatus status;
    ASSERT_TRUE(StatusLoadText(status, R"(<Status>
  <Buff id="70001" only="300" savedb="true" name="护体" desc="减伤">
    <Level value="1" duration="60"><Attr type="EIAT_ADDEFFECT" value1="-5" value2="7"/><Attr type="EIAT_INFECT_3" value1="1"/></Level>
    <Level value="1" duration="90"/>
    <Level value="65538" duration="5"/>
  </Buff>
  <Other id="12" uiShow="false" icon_id="33" deathclear="1"/>
  <X id="13" icon_id="abc"/>
  <X id="12" name="second"/>
</Status>)"));
    const StatusConfig* buff = status.FindStatus(70001);  // the low 16 bits: 4465
    ASSERT_NE(buff, nullptr);
    EXPECT_EQ(buff, status.FindStatus(4465));
    // The value is kept in one byte: 300 & 0xFF = 44.
    EXPECT_EQ(buff->m_byOnly, 300 & 0xFF);
    EXPECT_TRUE(buff->m_bSaveDb);
    EXPECT_TRUE(buff->m_bUiShow);
    EXPECT_EQ(buff->m_nIcon, -1);
    // Three Level elements leave two records: value 1 occurs twice, and 65538 is cut to 16 bits,
    // giving 2.
    ASSERT_EQ(buff->m_levels.size(), 2u);
    EXPECT_EQ(buff->m_levels.at(1).m_nDuration, 90);  // the later level replaces
    // Replacing a level drops its attributes as well; the two from the first element are not
    // carried over.
    EXPECT_TRUE(buff->m_levels.at(1).m_attrs.empty());
    EXPECT_EQ(buff->m_levels.at(2).m_nDuration, 5);
    EXPECT_EQ(status.GetStatusName(4465), "护体");
    const StatusConfig* other = status.FindStatus(12);  // the second definition wins whole
    ASSERT_NE(other, nullptr);
    // The first definition of 12 had uiShow="false" and icon 33; both are back at their defaults
    // because the second names neither.
    EXPECT_TRUE(other->m_bUiShow);
    EXPECT_EQ(other->m_nIcon, -1);
    EXPECT_EQ(status.GetStatusName(12), "second");
    // An icon_id that is not a number leaves the default of -1.
    EXPECT_EQ(status.FindStatus(13)->m_nIcon, -1);
    EXPECT_EQ(status.FindStatus(99), nullptr);
    EXPECT_EQ(status.GetStatusName(99), "");
    // A further file keeps what it does not define; a bad one changes nothing.
    ASSERT_TRUE(StatusLoadText(status, R"(<S><A id="12" uiShow="false" icon_id="33" deathclear="1"><Level value="2"><Attr type="EIAT_ADDEFFECT" value1="-5" value2="7"/></Level></A></S>)"));
    EXPECT_FALSE(status.FindStatus(12)->m_bUiShow);
    EXPECT_EQ(status.FindStatus(12)->m_nIcon, 33);
    EXPECT_TRUE(status.FindStatus(12)->m_bDeathClear);
    // Both values arrive with their sign, and the type name has been turned into its numeric code.
    const tagItemAttr& attr = status.FindStatus(12)->m_levels.at(2).m_attrs.at(0);
    EXPECT_EQ(attr.m_wType, GetEiatCode("EIAT_ADDEFFECT"));
    EXPECT_EQ(attr.m_nValue1, -5);
    EXPECT_EQ(attr.m_nValue2, 7);
    // The second document does not mention 4465, so the entry from the first load must still be
    // there.
    EXPECT_NE(status.FindStatus(4465), nullptr);
    EXPECT_FALSE(StatusLoadText(status, "<S><A id='1'>"));
    EXPECT_FALSE(StatusLoadText(status, ""));
    // After two failed loads, one with unclosed elements and one empty, the earlier definition is
    // still in place.
    EXPECT_NE(status.FindStatus(12), nullptr);
    // Terminating the service drops its definitions.
    status.appWillTerminate();
    EXPECT_EQ(status.FindStatus(12), nullptr);
}

// Takes the loader through three states of one directory: no file, a packed file only, then a
// broken plain file beside the packed one.
TEST(ZRStatus, LoaderOnARootPlainPackedAndMissing) {
    zrtest::TempDir dir("zr-status");
    // Declared after the directory, so the scope ends before the directory object is destroyed.
    zrtest::ResourceRootScope scope(dir.path() + "/");
    ZRStatus status;
    EXPECT_FALSE(status.LoadStatusConfig());
    const std::string text = R"(<S><A id="5" name="packed"/></S>)";
    std::vector<uint8_t> packed;
    ASSERT_TRUE(ZRFile::PackZrc(reinterpret_cast<const uint8_t*>(text.data()), text.size(), packed));
    dir.write("Config/Status.zrc", std::string(packed.begin(), packed.end()));
    ASSERT_TRUE(status.LoadStatusConfig());
    EXPECT_EQ(status.GetStatusName(5), "packed");
    dir.write("Config/Status.xml", "<broken");
    // With both files present the plain one is read first, and its failure does not fall back to
    // the packed one.
    EXPECT_FALSE(status.LoadStatusConfig());
    // The name comes from the earlier successful load, which the failed one left untouched.
    EXPECT_EQ(status.GetStatusName(5), "packed");
}

// Child element names match in any letter case but only as whole names, so "show" and "ICON" count
// and "Shows" does not. Package names are stored in lower case.
TEST(ZRTitle, TitleFileRules) {
    ZRTitle titles;
    ASSERT_TRUE(TitleLoadText(titles, R"(<Root>
  <Title id="7" text="true">
    <show pkg_name="Title/ABC" start="10" count="4" speed="100" offx="70000" offy="-3" blend="true"/>
    <ICON pkg_name="Icons" index="5"/>
    <IconLarge pkg_name="BIG" index="6"/>
    <Shows pkg_name="ignored"/>
  </Title>
  <Title id="8"><Show pkg_name="x" scale="0.5"/><SHOW start="3"/></Title>
  <Other id="9"/>
</Root>)"));
    const TitleConfig* seven = titles.FindTitle(7);
    ASSERT_NE(seven, nullptr);
    EXPECT_TRUE(seven->m_bText);
    EXPECT_EQ(seven->m_strShowPkg, "title/abc");
    EXPECT_EQ(seven->m_nShowStart, 10);
    EXPECT_EQ(seven->m_nShowCount, 4);
    // The offset is cut to 16 bits: 70000 & 0xFFFF = 4464.
    EXPECT_EQ(seven->m_nShowOffX, int16_t(70000 & 0xFFFF));
    EXPECT_EQ(seven->m_nShowOffY, -3);
    EXPECT_TRUE(seven->m_bShowBlend);
    // No scale is given for this title, so it stays at 1.
    EXPECT_FLOAT_EQ(seven->m_fShowScale, 1.0f);
    EXPECT_EQ(seven->m_strIconPkg, "icons");
    EXPECT_EQ(seven->m_nIconIndex, 5);
    EXPECT_EQ(seven->m_strLargeIconPkg, "big");
    const TitleConfig* eight = titles.FindTitle(8);
    ASSERT_NE(eight, nullptr);
    EXPECT_EQ(eight->m_strShowPkg, "");  // the later SHOW overwrites every value
    EXPECT_EQ(eight->m_nShowStart, 3);
    // Only elements called Title define an entry.
    EXPECT_EQ(titles.FindTitle(9), nullptr);
    // A well-formed document without titles counts as success; an unclosed one fails.
    EXPECT_TRUE(TitleLoadText(titles, "<Root/>"));
    EXPECT_FALSE(TitleLoadText(titles, "<Root>"));
}

// The shared animation steps only when more than 250 ms have passed and wraps at the show count.
TEST(ZRTitle, AnimationStepsAfterMoreThan250MsAndWrapsAtTheShowCount) {
    TitleConfig title;
    title.m_nShowCount = 3;
    const struct {
        uint32_t now;
        int32_t frame;
    } steps[] = {{250, 0}, {251, 1}, {501, 1}, {502, 2}, {900, 0}, {1000, 0}, {1151, 1},
                 {1150, 2}};  // a clock behind the last step: the unsigned difference is large
    // The calls share one title, so their order matters. A step stores its own time: 251 moves to
    // frame 1, 501 is just 250 later and stays, 502 moves to 2, and 900 wraps 3 to 0. At 1150 the
    // last step was 1151, so the unsigned difference is 4294967295 and the frame advances.
    for (const auto& s : steps) EXPECT_EQ(title.StepAnimation(s.now), s.frame) << s.now;
    TitleConfig empty;  // no frames: always the first
    EXPECT_EQ(empty.StepAnimation(5000), 0);
}

TEST(ZRTitle, LoaderOverridesWithTheOtherFileAndNeedsTheFirst) {
    zrtest::TempDir dir("zr-title");
    zrtest::ResourceRootScope scope(dir.path() + "/");
    ZRTitle titles;
    // A leftover entry, so that the failed load below can be seen to empty the map.
    titles.m_mapTitles[1].m_nShowCount = 3;
    dir.write("Config/TitleOther.xml", R"(<R><Title id="2"/></R>)");
    EXPECT_FALSE(titles.LoadTitleConfig());  // no Title.xml: emptied, false
    EXPECT_TRUE(titles.m_mapTitles.empty());
    dir.write("Config/Title.xml", R"(<R><Title id="2"><Show pkg_name="a" count="2"/></Title><Title id="3"/></R>)");
    // A running animation time, set to show that a reload starts the entry afresh.
    titles.m_mapTitles[2].m_dwAnimTime = 77;
    ASSERT_TRUE(titles.LoadTitleConfig());
    ASSERT_NE(titles.FindTitle(2), nullptr);
    // The title in TitleOther.xml has no Show element, and its empty values win over "a" from
    // Title.xml; the two are not combined field by field.
    EXPECT_EQ(titles.FindTitle(2)->m_strShowPkg, "");  // every field from TitleOther.xml
    EXPECT_EQ(titles.FindTitle(2)->m_dwAnimTime, 0u);
    EXPECT_NE(titles.FindTitle(3), nullptr);
    dir.write("Config/TitleOther.xml", "<bad");
    ASSERT_TRUE(titles.LoadTitleConfig());  // a bad second file is ignored
    // With the second file unreadable, the entry from Title.xml shows through again.
    EXPECT_EQ(titles.FindTitle(2)->m_strShowPkg, "a");
    EXPECT_EQ(titles.GetDefaultIcon(), nullptr);  // no texture in this root (and no director)
}

}  // namespace
