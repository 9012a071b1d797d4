// Properties: the text reader (namespaces, ids, inheritance, variables,
// comments), the typed getters with null names and null outputs, the walk,
// and the refusals of bad text.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/CCFileUtils.h"
#include "engine/CCProperties.h"
#include "testing/LogCapture.h"
#include "testing/TempDir.h"

using cocos2d::Properties;

namespace {

// The typed getters are tested against this one text. A few entries are odd on purpose: count has
// no equals sign, big is beyond the range of int, and missing names a variable that is set
// nowhere. red repeats depth and adds a technique, so own and inherited values can be told apart.
const char kPropertiesText[] = R"(// a material with two techniques
material base
{
    $tint = #ff000080
    colour = $tint   /* the variable's value */
    depth = 2.5
    count 7
    big = 99999999999
    pos = 1, 2
    dir = 0 0 1
    rot = 0, 0, 1, 90
    visible = true
    name = a name with blanks
    missing = $nothing
    m = 1,0,0,0, 0,1,0,0, 0,0,1,0, 0,0,0,1
    texture = tex.png
    technique first
    {
        pass one { blend = true }
    }
}
material red : base
{
    depth = 1
    technique second
    {
    }
}
)";

// The caller owns what createFromText returns, so it is held in a unique_ptr. Refused text comes
// back as an empty pointer, which is why the tests compare the result with nullptr before using
// it.
std::unique_ptr<Properties> PropertiesFromText(const std::string& text) {
    return std::unique_ptr<Properties>(Properties::createFromText(text.data(), text.size()));
}

}  // namespace

TEST(PropertiesTest, ReadsNamespacesVariablesAndTypedValues) {
    auto root = PropertiesFromText(kPropertiesText);
    ASSERT_NE(root, nullptr);
    Properties* base = root->getNamespace("base");
    ASSERT_NE(base, nullptr);
    EXPECT_STREQ(base->getNamespace(), "material");
    EXPECT_STREQ(base->getId(), "base");
    // The value is the variable's text with the trailing comment and the blanks before it gone.
    EXPECT_STREQ(base->getString("colour"), "#ff000080");
    EXPECT_STREQ(base->getVariable("tint"), "#ff000080");
    EXPECT_EQ(base->getString("missing"), nullptr);  // the variable is not set
    EXPECT_STREQ(base->getString("missing", "dflt"), "dflt");
    EXPECT_STREQ(base->getString("name"), "a name with blanks");
    EXPECT_FLOAT_EQ(base->getFloat("depth"), 2.5f);
    // Written as "count 7": a blank parts name and value as well as an equals sign does.
    EXPECT_EQ(base->getInt("count"), 7);
    EXPECT_EQ(base->getInt("big"), 0);  // outside int
    EXPECT_EQ(base->getLong("depth"), 0);  // not an integer
    EXPECT_TRUE(base->getBool("visible"));
    EXPECT_FALSE(base->getBool("nothing"));
    EXPECT_TRUE(base->getBool("nothing", true));
    EXPECT_EQ(base->getType("depth"), Properties::Type::NUMBER);
    // The type follows from how many numbers the value holds. "1, 2" and "0 0 1" show that commas
    // and blanks both separate them.
    EXPECT_EQ(base->getType("pos"), Properties::Type::VECTOR2);
    EXPECT_EQ(base->getType("dir"), Properties::Type::VECTOR3);
    EXPECT_EQ(base->getType("rot"), Properties::Type::VECTOR4);
    EXPECT_EQ(base->getType("m"), Properties::Type::MATRIX);
    EXPECT_EQ(base->getType("name"), Properties::Type::STRING);
    EXPECT_EQ(base->getType("nothing"), Properties::Type::NONE);

    cocos2d::Vec2 v2;
    EXPECT_TRUE(base->getVec2("pos", &v2));
    EXPECT_FLOAT_EQ(v2.y, 2.0f);
    cocos2d::Vec3 v3;
    EXPECT_TRUE(base->getVec3("dir", &v3));
    EXPECT_FLOAT_EQ(v3.z, 1.0f);
    // pos holds two numbers, and a three-part read refuses it instead of filling up the third.
    EXPECT_FALSE(base->getVec3("pos", &v3));
    cocos2d::Vec4 colour;
    EXPECT_TRUE(base->getColor("colour", &colour));
    EXPECT_FLOAT_EQ(colour.x, 1.0f);
    // In #ff000080 the last pair is alpha: 0x80 is 128, and 128 / 255 is about 0.502.
    EXPECT_NEAR(colour.w, 128.0f / 255.0f, 1e-6);
    cocos2d::Quaternion q;
    EXPECT_TRUE(base->getQuaternionFromAxisAngle("rot", &q));
    // The four numbers are an axis and an angle in degrees. Half of 90 degrees is 45, so z is sin
    // 45 and w is cos 45, both about 0.7071.
    EXPECT_NEAR(q.z, 0.70710678f, 1e-5);
    EXPECT_NEAR(q.w, 0.70710678f, 1e-5);
    cocos2d::Mat4 m;
    // Start from a value the text does not hold, so that the 1 checked below can only have been
    // written by getMat4.
    m.m[0] = 5;
    EXPECT_TRUE(base->getMat4("m", &m));
    EXPECT_FLOAT_EQ(m.m[0], 1.0f);
    // Null outputs only answer whether the value exists and parses.
    EXPECT_TRUE(base->getVec2("pos", nullptr));
    EXPECT_FALSE(base->getVec2("name", nullptr));
    // The cast picks the overload: getColor takes a Vec3 or a Vec4 pointer, and a bare nullptr
    // would fit both.
    EXPECT_TRUE(base->getColor("colour", static_cast<cocos2d::Vec3*>(nullptr)));
    EXPECT_TRUE(base->getMat4("m", nullptr));
    EXPECT_TRUE(Properties::parseVec4("1,2,3,4", nullptr));
    EXPECT_FALSE(Properties::parseVec4("1,2,3", nullptr));
    // Five hex digits make no colour, even when no output is asked for.
    EXPECT_FALSE(Properties::parseColor("#12345", static_cast<cocos2d::Vec4*>(nullptr)));
    EXPECT_FALSE(Properties::parseVec2(nullptr, nullptr));

    // Nesting and search by id or name, direct or recursive.
    EXPECT_NE(base->getNamespace("one"), nullptr);
    // "one" lies inside "first", two levels below base, so a search limited to direct children
    // misses it while the recursive one above finds it.
    EXPECT_EQ(base->getNamespace("one", false, false), nullptr);
    // With the second argument true the search goes by the name "technique" instead of by an id
    // such as "first".
    EXPECT_NE(base->getNamespace("technique", true, false), nullptr);
    EXPECT_TRUE(base->getNamespace("one")->getBool("blend"));

    // Inheritance: what red lacks comes from base; its own values win.
    Properties* red = root->getNamespace("red");
    ASSERT_NE(red, nullptr);
    // base has 2.5 here and red has 1.
    EXPECT_FLOAT_EQ(red->getFloat("depth"), 1.0f);
    EXPECT_STREQ(red->getString("colour"), "#ff000080");
    // Techniques are merged, not replaced: "first" comes from base and stands beside red's own
    // "second".
    EXPECT_NE(red->getNamespace("first"), nullptr);
    EXPECT_NE(red->getNamespace("second"), nullptr);
}

TEST(PropertiesTest, WalkGivesTheCurrentPropertyForNullNames) {
    auto root = PropertiesFromText("ns { a = 1\n b = two\n }\nother x { }\n");
    ASSERT_NE(root, nullptr);
    Properties* ns = root->getNextNamespace();
    ASSERT_NE(ns, nullptr);
    // A namespace written without an id answers null, not an empty string.
    EXPECT_EQ(ns->getId(), nullptr);
    EXPECT_EQ(ns->getString(), nullptr);  // no current property yet
    EXPECT_STREQ(ns->getNextProperty(), "a");
    EXPECT_EQ(ns->getInt(), 1);
    EXPECT_EQ(ns->getType(), Properties::Type::NUMBER);
    EXPECT_STREQ(ns->getNextProperty(), "b");
    EXPECT_STREQ(ns->getString(), "two");
    // A null name writes to the property the walk stands on, here b; the next line confirms it by
    // name.
    EXPECT_TRUE(ns->setString(nullptr, "three"));
    EXPECT_STREQ(ns->getString("b"), "three");
    // Walking past the last property leaves no current one, so getString() answers null again as
    // it did before the walk began.
    EXPECT_EQ(ns->getNextProperty(), nullptr);
    EXPECT_EQ(ns->getString(), nullptr);
    ns->rewind();
    EXPECT_STREQ(ns->getNextProperty(), "a");
    // setString changes existing properties and does not create one.
    EXPECT_FALSE(ns->setString("absent", "x"));
    ns->setVariable("v", "9");
    EXPECT_STREQ(ns->getVariable("v"), "9");
    EXPECT_STREQ(ns->getVariable("w", "d"), "d");
    // The root has a cursor of its own: walking and rewinding ns did not move it.
    Properties* other = root->getNextNamespace();
    ASSERT_NE(other, nullptr);
    EXPECT_STREQ(other->getId(), "x");
    EXPECT_EQ(root->getNextNamespace(), nullptr);
    root->rewind();
    // The same pointer comes back after a rewind, so the walk hands out the tree's own nodes and
    // not copies.
    EXPECT_EQ(root->getNextNamespace(), ns);
}

TEST(PropertiesTest, BadTextIsRefused) {
    std::string deep;
    // The braces balance, so only the depth of 40 can be the ground for refusing this text.
    for (int i = 0; i < 40; ++i) deep += "n {\n";
    for (int i = 0; i < 40; ++i) deep += "}\n";
    // Inheriting from an ancestor copies its namespaces, which include the
    // siblings that already copied theirs: the growth is refused, not endless.
    std::string wide = "a top\n{\n";
    // The last case below has the same shape with two siblings and is accepted, so it is the size
    // that decides and not the inheriting from an ancestor.
    for (int i = 0; i < 200; ++i) wide += "b c" + std::to_string(i) + " : top { }\n";
    wide += "}\n";
    struct Case {
        const char* name;
        std::string text;
        bool accepted;
    } cases[] = {
        {"unbalanced open", "ns {\n a = 1\n", false},
        {"unbalanced close", "ns { }\n}\n", false},
        {"property outside", "a = 1\n", false},
        {"brace without name", "{ }\n", false},
        {"too deep", deep, false},
        {"unterminated comment", "ns { /* a = 1\n }", false},
        {"empty", "", true},
        {"comments only", "// x\n/* y */\n", true},
        {"ancestor inheritance", wide, false},
        {"small ancestor inheritance", "a top\n{\n b c1 : top { x = 1 }\n b c2 : top { }\n}\n", true},
    };
    // Made before the loop, so that it is listening when the refusals are logged.
    zrtest::LogCapture log;
    for (const Case& c : cases) {
        auto p = PropertiesFromText(c.text);
        // The case name is printed on failure, since the line number is the same for the whole
        // table.
        EXPECT_EQ(p != nullptr, c.accepted) << c.name;
    }
    EXPECT_TRUE(log.contains("Properties: "));
}

TEST(PropertiesTest, FileWithFragmentAndPaths) {
    zrtest::TempDir dir("zr-properties");
    dir.write("mat/a.material", kPropertiesText);
    dir.write("mat/tex.png", "png");
    auto* files = cocos2d::FileUtils::getInstance();
    // The file service is shared by the whole test program, so its root is put back at the end.
    const std::string savedRoot = files->getDefaultResourceRootPath();
    files->setDefaultResourceRootPath(dir.path());
    {
        // The part after # picks one namespace out of the file, and the caller owns the result.
        std::unique_ptr<Properties> red(Properties::createNonRefCounted("mat/a.material#red"));
        ASSERT_NE(red, nullptr);
        EXPECT_STREQ(red->getId(), "red");
        // Slashes lead down through nested ids: base, then first, then one.
        std::unique_ptr<Properties> one(Properties::createNonRefCounted("mat/a.material#base/first/one"));
        ASSERT_NE(one, nullptr);
        EXPECT_TRUE(one->getBool("blend"));
        std::unique_ptr<Properties> base(Properties::createNonRefCounted("mat/a.material#base"));
        ASSERT_NE(base, nullptr);
        std::string path;
        EXPECT_TRUE(base->getPath("texture", &path));
        // The text only says tex.png; the path is found beside the material file, in mat, where
        // the file was written above.
        EXPECT_EQ(path, dir.file("mat/tex.png"));
        // The value exists but names no file, so there is no path to give.
        EXPECT_FALSE(base->getPath("name", &path));
        EXPECT_TRUE(base->getPath("texture", nullptr));
        // A detached namespace keeps the variables of the enclosing ones.
        std::unique_ptr<Properties> whole(Properties::createNonRefCounted("mat/a.material"));
        ASSERT_NE(whole, nullptr);
        EXPECT_NE(whole->getNamespace("red"), nullptr);
        // An unknown fragment gives null just as a missing file does, not the whole tree.
        EXPECT_EQ(Properties::createNonRefCounted("mat/a.material#nothing"), nullptr);
        EXPECT_EQ(Properties::createNonRefCounted("mat/missing.material"), nullptr);
    }
    files->setDefaultResourceRootPath(savedRoot);
}
