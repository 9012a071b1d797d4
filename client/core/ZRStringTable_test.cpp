/*
 * Tries the skill name table first on XML text in memory, then through the file loader on a
 * missing, a good and a broken file in a temporary folder. The search paths of the engine's file
 * utilities are shared by the process, so the second test saves them, redirects them and puts them
 * back at the end.
 */
#include "core/ZRStringTable.h"

#include <gtest/gtest.h>

#include <cstring>

#include "engine/CCFileUtils.h"
#include "testing/TempDir.h"

namespace {

std::string Show(const ZRStringTable& t, const std::string& name) {
    auto it = t.GetTable().find(name);
    return it == t.GetTable().end() ? "<none>" : it->second.showname;
}

TEST(ZRStringTable, GroupsAndDuplicates) {
    const char* xml =
        "<?xml version=\"1.0\"?>\n"
        "<String type=\"skill\"><Config name=\"火球术\" showname=\"火球\"/><Config name=\"a\" showname=\"1\"/>"
        "<Other name=\"b\" showname=\"2\"/><Config name=\"noshow\"/></String>\n"
        "<Group type=\"Skill\"><Config name=\"c\" showname=\"3\"/></Group>\n"
        "<Group type=\"item\"><Config name=\"d\" showname=\"4\"/></Group>\n"
        "<Group type=\"skill\"><Config name=\"a\" showname=\"later &amp; kept\"/></Group>\n";
    ZRStringTable t;
    EXPECT_TRUE(t.LoadSkillNames(xml, strlen(xml)));
    EXPECT_EQ(Show(t, "火球术"), "火球");
    EXPECT_EQ(Show(t, "a"), "later & kept");
    EXPECT_EQ(Show(t, "b"), "2");  // any element after the first Config counts
    EXPECT_EQ(Show(t, "noshow"), "");
    EXPECT_EQ(Show(t, "c"), "<none>");  // type compared with its letter case
    EXPECT_EQ(Show(t, "d"), "<none>");
    EXPECT_EQ(t.GetTable().at("a").name, "a");
    // The names are 火球术, a, b and noshow; the second "a" replaced the first instead of adding a
    // fifth.
    EXPECT_EQ(t.GetTable().size(), 4u);
}

TEST(ZRStringTable, ConfigLoadAddsAndIgnoresBadFiles) {
    zrtest::TempDir dir{"strtab"};
    auto* fu = cocos2d::FileUtils::getInstance();
    auto oldPaths = fu->getOriginalSearchPaths();
    fu->setSearchPaths({dir.path() + "/"});
    fu->purgeCachedEntries();
    ZRStringTable t;
    std::vector<std::string> names;
    EXPECT_TRUE(t.configFileLoad(0, names));  // missing file: table as it was, default result
    EXPECT_TRUE(t.GetTable().empty());
    dir.write("Config/StringTable.xml", "<String type=\"skill\"><Config name=\"x\" showname=\"X\"/></String>");
    // Drops the engine's cached lookups so that the file just written is looked up afresh.
    fu->purgeCachedEntries();
    EXPECT_TRUE(t.configFileLoad(0, names));
    EXPECT_EQ(Show(t, "x"), "X");
    // The text ends inside an element, so parsing fails before the table is touched and "x"
    // remains.
    dir.write("Config/StringTable.xml", "<String type=\"skill\"><Config name=\"y\"");
    fu->purgeCachedEntries();
    EXPECT_TRUE(t.configFileLoad(0, names));
    EXPECT_EQ(t.GetTable().size(), 1u);
    names.clear();
    t.configFileQuery(0, names);
    EXPECT_TRUE(names.empty());
    fu->setSearchPaths(oldPaths);
}

}  // namespace
