/*
 * Checks how ZREquip turns XML into look records and how those records become images on the
 * character panel. The first tests feed XML text to a fresh object and compare the record, written
 * as one line by Describe, with the message boxes caught by a recorder. Others write the two look
 * files under a temporary resource root to check loading, merging and progress reports. The last
 * group builds a small image library and compares image pointers, sprite positions and finally
 * rendered pixels. In those tests the packages have to be set up and handed over with SetServices
 * before anything is drawn.
 */
#include "logic/ZREquip.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/ZREngine.h"
#include "core/ZRFile.h"
#include "core/ZRSceneObject.h"
#include "engine/CCConfiguration.h"
#include "engine/CCFont.h"
#include "engine/CCNode.h"
#include "engine/CCSprite.h"
#include "res/AnimationConfig.h"
#include "res/ResTestSupport.h"
#include "res/ZRImagePkg.h"
#include "res/archive/RDManager.h"
#include "testing/LogCapture.h"
#include "testing/MainThreadPump.h"
#include "testing/MessageBoxRecorder.h"
#include "testing/OffscreenGL.h"
#include "tools/imglib/ImgLibWriter.h"

namespace {

// Wraps the items in the root element the loader looks for. Nothing is escaped, so the argument
// has to be finished XML.
std::string Xml(const std::string& items) { return "<?xml version='1.0'?><Settings>" + items + "</Settings>"; }

// A record's cells and flags in one line: kind=col0/col1 ('*' when one
// element serves both), then the set flags.
std::string Describe(const EquipConfig* r) {
    // A missing record gives "none" while a record without looks or flags gives an empty string,
    // so a test can tell a refused id from an empty entry.
    if (r == nullptr) return "none";
    std::string s;
    for (int k = 0; k < kEquipLookKinds; ++k) {
        // The first index is the sex column and the second the look kind.
        const AnimationConfig* a = r->looks[0][k];
        const AnimationConfig* b = r->looks[1][k];
        if (a == nullptr && b == nullptr) continue;
        if (!s.empty()) s += ' ';
        // The star depends on the pointers being equal, not the names. Two separate elements that
        // both use package a would read "2=a/a" without it.
        s += std::to_string(k) + "=" + (a ? a->pkg : "-") + "/" + (b ? b->pkg : "-") + (a && a == b ? "*" : "");
    }
    const std::pair<bool, const char*> flags[] = {{r->hide_role, "role"},
                                                  {r->hide_hair, "hair"},
                                                  {r->hide_weapon, "weapon"},
                                                  {r->hide_bag_icon_effect, "icon"},
                                                  {r->show_helmet, "helmet"}};
    for (const auto& [on, name] : flags)
        if (on) s += std::string(s.empty() ? "" : " ") + name;
    return s;
}

std::vector<std::string> BoxTexts(const zrtest::MessageBoxRecorder& boxes) {
    std::vector<std::string> out;
    for (const auto& b : boxes.boxes()) {
        // The title is checked along with the text, so each test that compares texts also covers
        // the title.
        EXPECT_EQ(b.title, "提示");
        out.push_back(b.text);
    }
    return out;
}

// Creates the folder when needed and replaces an existing file. Binary mode keeps the bytes
// exactly as given.
void WriteText(const std::string& path, const std::string& text) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

}  // namespace

// One document each; the record of id 5 afterwards and the boxes shown.
TEST(ZREquip, ParsesLookElementsByKindSexAndFlags) {
    struct Case {
        const char* name;
        std::string items;
        std::string record5;
        std::vector<std::string> boxes;
    };
    // The expected line "2=a/a*" means kind 2, the outside look, with one element serving both
    // columns. An element without a sex, or with 10, fills both; 0 fills the first; 1 and 2 fill
    // the second. A duplicate empties the looks of the record but keeps its flags, which is why
    // that case expects only "hair".
    const std::vector<Case> cases = {
        {"no sex: both columns, one element", "<Item id='5'><Config type='outside' pkg='A'/></Item>", "2=a/a*", {}},
        {"sex 10: both columns", "<Item id='5'><Config type='outside' pkg='a' sex='10'/></Item>", "2=a/a*", {}},
        {"sex not an integer: as 10", "<Item id='5'><Config type='outside' pkg='a' sex='x'/></Item>", "2=a/a*", {}},
        {"sex 0: column 0 only", "<Item id='5'><Config type='outside' pkg='a' sex='0'/></Item>", "2=a/-", {}},
        {"sex 1: column 1 only", "<Item id='5'><Config type='outside' pkg='a' sex='1'/></Item>", "2=-/a", {}},
        {"sex 2: column 1 only", "<Item id='5'><Config type='inside' pkg='a' sex='2'/></Item>", "1=-/a", {}},
        {"type names in any case",
         "<Item id='5'><Config type='Outside' pkg='o'/><Config type='ICON_EFFECT' pkg='i'/>"
         "<Config type='Inside_Effect' pkg='e'/><Config type='outside_EFFECT' pkg='f'/><Config type='inSide' "
         "pkg='n'/></Item>",
         "0=i/i* 1=n/n* 2=o/o* 3=e/e* 4=f/f*",
         {}},
        {"unknown or missing type ignored, flags too",
         "<Item id='5'><Config type='shadow' pkg='s' hide_hair='true'/><Config pkg='t' hide_role='1'/>"
         "<Config type='outside' pkg='o'/></Item>",
         "2=o/o*",
         {}},
        {"two outside without sex: duplicate, looks released, flags kept",
         "<Item id='5'><Config type='outside' pkg='a' hide_hair='true'/><Config type='Outside' pkg='b'/></Item>",
         "hair",
         {"Equip.xml：Outside: 配置重复 ID(5)"}},
        {"sex 0 then sex 1: two elements, no duplicate",
         "<Item id='5'><Config type='outside' pkg='a' sex='0'/><Config type='outside' pkg='b' sex='1'/></Item>",
         "2=a/b",
         {}},
        {"sex 1 then no sex: duplicate in column 1",
         "<Item id='5'><Config type='outside' pkg='a' sex='1'/><Config type='outside' pkg='b'/></Item>",
         "",
         {"Equip.xml：outside: 配置重复 ID(5)"}},
        {"sex 0 then no sex: column 0 taken over",
         "<Item id='5'><Config type='outside' pkg='a' sex='0'/><Config type='outside' pkg='b'/></Item>",
         "2=b/b*",
         {}},
        {"a flag on any one element marks the record",
         "<Item id='5'><Config type='outside' pkg='a'/><Config type='inside' pkg='b' hide_hair='true' "
         "show_helmet='1'/><Config type='inside_effect' pkg='c' hide_weapon='false' hide_role='yes' "
         "hide_bag_icon_effect='TRUE'/></Item>",
         "1=b/b* 2=a/a* 3=c/c* hair icon helmet",
         {}},
        {"negative, missing and non-integer ids refused",
         "<Item id='-3'><Config type='outside' pkg='a'/></Item><Item><Config type='outside' pkg='b'/></Item>"
         "<Item id='x'/><Item id='5'><Config type='inside' pkg='c'/></Item>",
         "1=c/c*",
         {"Equip.xml：错误ID(-3) 或者没有配置ID"}},
        {"a second Item of an id is refused on the first load",
         "<Item id='5'><Config type='outside' pkg='a'/></Item><Item id='5'><Config type='inside' pkg='b'/></Item>",
         "2=a/a*",
         {"Equip.xml：重复的装备配置ID(5)"}},
        {"an Item without Config elements is an empty record", "<Item id='5'/>", "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        zrtest::MessageBoxRecorder boxes;
        // A new object for each case matters, because a repeated id is refused only on the first
        // load and merged on later ones.
        ZREquip equip;
        const std::string text = Xml(c.items);
        // The load succeeds in the faulty cases too. A bad entry costs a box and its own content,
        // not the whole document.
        ASSERT_TRUE(equip.LoadEquipXmlText(text.data(), text.size()));
        EXPECT_EQ(Describe(equip.GetEquipConfig(5)), c.record5);
        EXPECT_EQ(BoxTexts(boxes), c.boxes);
        if (const EquipConfig* r = equip.GetEquipConfig(5)) {
            EXPECT_EQ(r->id, 5);
        }
    }
}

TEST(ZREquip, ElementAttributesAndLookups) {
    zrtest::MessageBoxRecorder boxes;
    ZREquip equip;
    // Item 7 has one outside element per sex and a shared effect, so the lookups below can tell
    // the columns apart by package name. Id 0 is included because it is a valid id.
    const std::string text = Xml(
        "<Item id='7'><Config type='outside' pkg='Hum2' start='100' ftime='90' blend='1' ofx='3' ofy='-4' "
        "ofx1='5' ofy1='6' sex='0'/><Config type='outside' pkg='hum3' start='200' frame='8' sex='1'/>"
        "<Config type='outside_effect' pkg='FX' start='9' frame='x' blend='2'/></Item>"
        "<Item id='0'><Config type='icon_effect' pkg='icons'/></Item>");
    ASSERT_TRUE(equip.LoadEquipXmlText(text.data(), text.size()));
    EXPECT_EQ(equip.GetEquipConfigCount(), 2u);
    const AnimationConfig* a = equip.GetEquipLook(7, 0, kEquipOutside);
    ASSERT_NE(a, nullptr);
    // The frame count defaults to 1; the package name is lower-cased.
    EXPECT_EQ(std::make_tuple(a->pkg, a->start, a->frame, a->ftime, a->blend, a->ofx, a->ofy, a->ofx1, a->ofy1),
              std::make_tuple(std::string("hum2"), 100, 1, 90, 1, 3, -4, 5, 6));
    EXPECT_EQ(equip.GetEquipLook(7, 1, kEquipOutside)->frame, 8);
    EXPECT_EQ(equip.GetEquipLook(7, 0, kEquipOutsideEffect)->frame, 1);  // not an integer: the default stays

    struct Lookup {
        int32_t id, sex, kind;
        const char* pkg;  // nullptr: no element
    };
    // A lookup reads column 1 for sex 1 and column 0 for other values, so 2 and -1 both find
    // "hum2". This differs from the sex attribute in the XML, where 2 means column 1. Kinds
    // outside the table, here 5 and -1, give null instead of reading past it.
    const Lookup lookups[] = {
        {7, 0, kEquipOutside, "hum2"},  {7, 1, kEquipOutside, "hum3"},  {7, 2, kEquipOutside, "hum2"},
        {7, -1, kEquipOutside, "hum2"}, {7, 1, kEquipOutsideEffect, "fx"}, {7, 0, kEquipInside, nullptr},
        {0, 1, kEquipIconEffect, "icons"}, {-7, 0, kEquipOutside, nullptr}, {8, 0, kEquipOutside, nullptr},
        {7, 0, 5, nullptr},             {7, 0, -1, nullptr},
    };
    for (const Lookup& l : lookups) {
        SCOPED_TRACE(testing::Message() << l.id << "/" << l.sex << "/" << l.kind);
        const AnimationConfig* e = equip.GetEquipLook(l.id, l.sex, l.kind);
        if (l.pkg == nullptr) {
            EXPECT_EQ(e, nullptr);
        } else {
            ASSERT_NE(e, nullptr);
            EXPECT_EQ(e->pkg, l.pkg);
        }
    }
    EXPECT_EQ(equip.GetEquipConfig(-1), nullptr);
    EXPECT_NE(equip.GetEquipConfig(0), nullptr);

    // Without an element the outputs stay as they were.
    int32_t x = 11, y = 12, blend = 13;
    // Only a recognisable non-null value. It is compared but never followed, and shows that a
    // failed call leaves the image pointer alone.
    ZRImage* image = reinterpret_cast<ZRImage*>(&x);
    EXPECT_FALSE(equip.GetOutsideImage(0, 0, 0, x, y, image));
    EXPECT_FALSE(equip.GetOutsideEffectImage(-7, 0, 0, blend, x, y, image));
    EXPECT_EQ(std::make_tuple(x, y, blend), std::make_tuple(11, 12, 13));
    EXPECT_EQ(image, reinterpret_cast<ZRImage*>(&x));

    // The loading scene is asked to fetch the look file.
    std::vector<std::string> names{"Config/Other.xml"};
    equip.configFileQuery(0, names);
    // The name is added behind what is already in the list, so requests from others are kept.
    EXPECT_EQ(names, (std::vector<std::string>{"Config/Other.xml", "Config/Equip.xml"}));

    // ClearEquipConfig releases every record; appWillTerminate does the same.
    equip.ClearEquipConfig();
    EXPECT_EQ(equip.GetEquipConfigCount(), 0u);
    // The table is filled again first; otherwise the check after appWillTerminate would pass on
    // the emptiness left by ClearEquipConfig.
    ASSERT_TRUE(equip.LoadEquipXmlText(text.data(), text.size()));
    equip.appWillTerminate();
    EXPECT_EQ(equip.GetEquipLook(7, 0, kEquipOutside), nullptr);
}

TEST(ZREquip, RefusesDocumentsThatAreNotLookFiles) {
    struct Case {
        std::string text;
        bool result;
    };
    // Text that does not parse, including the empty one, returns false. Well-formed XML with
    // another root element returns true and simply yields no records. Neither opens a box.
    const Case cases[] = {
        {"", false},
        {"<Settings><Item id='1'>", false},
        {"not xml at all", false},
        {"<Other><Item id='1'><Config type='outside' pkg='a'/></Item></Other>", true},
        {"<Settings/>", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        zrtest::MessageBoxRecorder boxes;
        ZREquip equip;
        EXPECT_EQ(equip.LoadEquipXmlText(c.text.data(), c.text.size()), c.result);
        EXPECT_EQ(equip.GetEquipConfigCount(), 0u);
        EXPECT_EQ(boxes.count(), 0u);
    }
}

// The two files from a resource root: Equip.xml plain, EquipOther.xml packed.
TEST(ZREquip, LoadsBothFilesAndTheOtherFileExtends) {
    zrtest::TempDir dir("zr-equip");
    const std::string root = dir.path() + "/";
    // Relative names such as Config/Equip.xml resolve below this root while the scope lives, so
    // the test does not touch real resources.
    zrtest::ResourceRootScope scope(root);
    zrtest::MessageBoxRecorder boxes;
    ZREquip equip;
    // No Equip.xml: the load fails and the table stays empty.
    EXPECT_FALSE(equip.LoadEquipConfig());
    EXPECT_EQ(equip.GetEquipConfigCount(), 0u);
    // The override mode is still off after a failed load. It turns on with the first successful
    // one and decides whether a repeated id is refused or merged.
    EXPECT_FALSE(equip.IsEquipOverride());

    // Each record prepares one merge case: id 1 gets another kind, id 2 has its second column
    // free, and id 3 has its inside look defined again.
    WriteText(root + "Config/Equip.xml",
              Xml("<Item id='1'><Config type='outside' pkg='a'/></Item>"
                  "<Item id='2'><Config type='outside' pkg='b' sex='0'/></Item>"
                  "<Item id='3'><Config type='inside' pkg='c'/></Item>"));
    // Only Equip.xml: loaded.
    ASSERT_TRUE(equip.LoadEquipConfig());
    EXPECT_TRUE(equip.IsEquipOverride());
    EXPECT_EQ(equip.GetEquipConfigCount(), 3u);

    // Id 3 repeats the inside kind, whose two columns are already taken. That counts as a
    // duplicate, so all its looks go, including the effect just added, and only the hair flag is
    // left. Id 4 does not exist yet and is created.
    const std::string other =
        Xml("<Item id='1'><Config type='outside_effect' pkg='fx' hide_weapon='true'/></Item>"
            "<Item id='2'><Config type='outside' pkg='d' sex='1'/></Item>"
            "<Item id='3'><Config type='inside_effect' pkg='x' hide_hair='true'/><Config type='inside' "
            "pkg='e'/></Item>"
            "<Item id='4'><Config type='inside' pkg='f'/></Item>");
    // The name passed ends in .xml, but the packed file is written with the extension .zrc, as the
    // next check confirms.
    ASSERT_TRUE(ZRFile::SaveZrc(root + "Config/EquipOther.xml", reinterpret_cast<const uint8_t*>(other.data()),
                                other.size()));
    ASSERT_TRUE(std::filesystem::exists(root + "Config/EquipOther.zrc"));
    ASSERT_TRUE(equip.LoadEquipConfig());
    EXPECT_EQ(Describe(equip.GetEquipConfig(1)), "2=a/a* 4=fx/fx* weapon");  // a kind added, a flag added
    EXPECT_EQ(Describe(equip.GetEquipConfig(2)), "2=b/d");                   // the other column added
    EXPECT_EQ(Describe(equip.GetEquipConfig(3)), "hair");                    // redefined: looks emptied
    EXPECT_EQ(Describe(equip.GetEquipConfig(4)), "1=f/f*");                  // a new id
    // Only the redefinition in id 3 is reported. The added kind, the added column and the new id
    // are ordinary extensions.
    EXPECT_EQ(BoxTexts(boxes), std::vector<std::string>{"Equip.xml：inside: 配置重复 ID(3)"});

    // A reload starts from an empty table and reads Equip.xml in override
    // mode: its own duplicate ids are merged now, not reported.
    boxes.clear();
    WriteText(root + "Config/Equip.xml",
              Xml("<Item id='1'><Config type='outside' pkg='a'/></Item>"
                  "<Item id='1'><Config type='inside' pkg='g'/></Item>"));
    // Without this the second file would be merged in again and hide what Equip.xml alone
    // produces.
    std::filesystem::remove(root + "Config/EquipOther.zrc");
    ASSERT_TRUE(equip.LoadEquipConfig());
    EXPECT_EQ(equip.GetEquipConfigCount(), 1u);
    EXPECT_EQ(Describe(equip.GetEquipConfig(1)), "1=g/g* 2=a/a*");
    EXPECT_EQ(boxes.count(), 0u);

    // An unreadable Equip.xml empties the table.
    WriteText(root + "Config/Equip.xml", "<Settings><Item");
    // The record from the load before is gone as well, so a failed reload does not fall back on
    // the old table.
    EXPECT_FALSE(equip.LoadEquipConfig());
    EXPECT_EQ(equip.GetEquipConfigCount(), 0u);
}

namespace {
// Keeps each file name with its progress in order of arrival, so the test can check both the
// values and the number of reports.
struct FileReports : ZRSceneObject {
    std::vector<std::pair<std::string, float>> calls;
    FileReports() : ZRSceneObject(kTypeSelectPlayer) {}
    void onFileLoad(const std::string& file, float progress) override { calls.emplace_back(file, progress); }
    void onBlockRegister() override {}
};
}  // namespace

// The running scene hears of the load at its start and, when it succeeds, at its end.
TEST(ZREquip, ReportsTheLoadToTheRunningScene) {
    zrtest::TempDir dir("zr-equip-report");
    zrtest::ResourceRootScope scope(dir.path() + "/");
    zrtest::MessageBoxRecorder boxes;
    auto* engine = new ZREngine();
    // The engine pointer is global, so the old value is kept and put back at the end for the tests
    // that follow.
    ZREngine* previous = g_pEngine;
    g_pEngine = engine;
    auto* scene = new FileReports();
    engine->appSceneChange(true, scene, nullptr);
    ZREquip equip;
    using Calls = std::vector<std::pair<std::string, float>>;
    EXPECT_FALSE(equip.LoadEquipConfig());
    // A failed load reports its start with 0 and nothing more, so a scene must not wait for a 1 to
    // learn that loading is over.
    EXPECT_EQ(scene->calls, (Calls{{"Config/Equip.xml", 0.0f}}));
    scene->calls.clear();
    WriteText(dir.path() + "/Config/Equip.xml", Xml("<Item id='1'/>"));
    EXPECT_TRUE(equip.LoadEquipConfig());
    EXPECT_EQ(scene->calls, (Calls{{"Config/Equip.xml", 0.0f}, {"Config/Equip.xml", 1.0f}}));
    // Put back before the release, so the global never points at an engine that is already gone.
    g_pEngine = previous;
    engine->release();
    scene->release();
}

namespace {

// A frame of one colour (24-bit, stored B, G, R).
imglib::Entry SolidEntry(int w, int h, int x, int y, uint8_t r, uint8_t g, uint8_t b) {
    return imglib::SolidRgbEntry(w, h, x, y, r, g, b);
}

// Sets up an image library on disk with a ZREquip that draws from it. The fixture is declared
// before equip and is therefore destroyed after it, which matters because equip was given pointers
// to the fixture's resources and settings.
struct LookRoot {
    restest::Fixture f;
    ZREquip equip;
    zrtest::MessageBoxRecorder boxes;
    cocos2d::Node* node = cocos2d::Node::create();

    // Library "looks": frame i is (10 + i) x (20 + i) with offsets (i, -i);
    // frame 9 has no offsets.
    LookRoot() {
        const std::string pak = f.dir.path() + "/res/Pak/";
        std::vector<imglib::Entry> frames;
        // Size, offsets and red value all depend on the index, so a wrong frame shows up in the
        // comparisons. The red value reaches 20 * 9 = 180 and still fits in a byte.
        for (int i = 0; i < 10; ++i)
            frames.push_back(SolidEntry(10 + i, 20 + i, i == 9 ? 0 : i, i == 9 ? 0 : -i, static_cast<uint8_t>(20 * i),
                                        100, 200));
        std::filesystem::create_directories(pak + "data");
        EXPECT_TRUE(imglib::WriteFiles(pak + "data/looks.wzl", imglib::BuildWzl(frames)));
        // The package path has to be in the launch parameters before SetupPaks.
        f.settings.GetLaunchParameters().launchJson = nlohmann::json{{"__pak_path", pak}}.dump();
        f.res.SetupPaks();
        equip.SetServices(&f.res, &f.settings);
        // A node from create is autoreleased, so this reference keeps it alive until the
        // destructor gives it back.
        node->retain();
    }
    ~LookRoot() {
        // The sprites and the look records go first and the library files are closed last, so
        // nothing that draws from them is left when they close.
        node->removeAllChildren();
        node->release();
        equip.ClearEquipConfig();
        RDCloseAll();
    }
    void Load(const std::string& items) {
        const std::string text = Xml(items);
        ASSERT_TRUE(equip.LoadEquipXmlText(text.data(), text.size()));
    }
    // Asks the same image package that ZREquip uses, so tests can compare pointers instead of
    // image contents.
    ZRImage* Image(int index) { return f.res.GetImagePkg("looks", 0)->GetImage(index); }
};

}  // namespace

TEST(ZREquip, OutsideImagesFromTheImagePackage) {
    LookRoot t;
    // The frame drawn is the start value plus the offset asked for. Starts 2, 4 and 6 keep the two
    // outside columns and the effect apart. Ids 2 and 4 name packages that cannot be reached, and
    // id 3 has an effect but no outside look.
    t.Load("<Item id='1'><Config type='outside' pkg='Looks' start='2' sex='0'/>"
           "<Config type='outside' pkg='looks' start='4' sex='1'/>"
           "<Config type='outside_effect' pkg='looks' start='6' blend='1'/></Item>"
           "<Item id='2'><Config type='outside' pkg='missing' start='1'/></Item>"
           "<Item id='4'><Config type='outside' pkg='../looks' start='1'/></Item>"
           "<Item id='3'><Config type='outside_effect' pkg='looks' start='1'/></Item>");
    struct Case {
        int32_t id, sex, offset;
        bool found;
        int image;  // frame of "looks", -1 none
    };
    // In the case of id 1, sex 2 and offset 3, the lookup uses column 0, whose start is 2, so
    // frame 5 is expected. With sex 1 and offset 0 it is frame 4.
    const Case cases[] = {
        {1, 0, 0, true, 2}, {1, 0, 1, true, 3}, {1, 1, 0, true, 4}, {1, 2, 3, true, 5},
        {2, 0, 0, true, -1},  // element without a package: true, no image, offsets 0
        {4, 0, 0, true, -1},  // a package name that is not plain reaches no package
        {3, 0, 0, false, -1}, {-1, 0, 0, false, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.id << "/" << c.sex << "/" << c.offset);
        // 99 is a value no case expects, so the checks can tell outputs that were left alone from
        // outputs set to 0.
        int32_t x = 99, y = 99;
        ZRImage* image = nullptr;
        EXPECT_EQ(t.equip.GetOutsideImage(c.id, c.sex, c.offset, x, y, image), c.found);
        if (!c.found) {
            EXPECT_EQ(std::make_tuple(x, y, image), std::make_tuple(99, 99, static_cast<ZRImage*>(nullptr)));
            continue;
        }
        // The look exists but has no image. The call still returns true and sets the offsets to 0,
        // unlike the case without a look, where the outputs are not touched.
        if (c.image < 0) {
            EXPECT_EQ(std::make_tuple(x, y, image), std::make_tuple(0, 0, static_cast<ZRImage*>(nullptr)));
            continue;
        }
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image, t.Image(c.image));
        EXPECT_EQ(image->m_width, 10 + c.image);
        EXPECT_EQ(std::make_tuple(x, y), std::make_tuple(image->m_offsetX, image->m_offsetY));
    }
    // The pair and the effect alone.
    int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0, blend = 0;
    ZRImage *i1 = nullptr, *i2 = nullptr;
    // One offset serves both parts. Sex 1 with offset 1 gives frame 4 + 1 = 5 for the outside look
    // and 6 + 1 = 7 for its effect.
    t.equip.GetOutsideImages(1, 1, 1, x1, y1, x2, y2, i1, i2);
    EXPECT_EQ(i1, t.Image(5));
    EXPECT_EQ(i2, t.Image(7));
    EXPECT_EQ(std::make_tuple(x2, y2), std::make_tuple(i2->m_offsetX, i2->m_offsetY));
    ASSERT_TRUE(t.equip.GetOutsideEffectImage(1, 0, 2, blend, x2, y2, i2));
    EXPECT_EQ(std::make_tuple(blend, i2), std::make_tuple(1, t.Image(8)));
    // Id 3 has no outside look: its first three outputs stay.
    x1 = y1 = 55;
    i1 = nullptr;
    t.equip.GetOutsideImages(3, 0, 0, x1, y1, x2, y2, i1, i2);
    EXPECT_EQ(std::make_tuple(x1, y1, i1), std::make_tuple(55, 55, static_cast<ZRImage*>(nullptr)));
    EXPECT_EQ(i2, t.Image(1));
}

TEST(ZREquip, DrawsInsideLooksAtTheirPanelPositions) {
    LookRoot t;
    // The panel offset applies to each look, while the helmet and shield offsets are added only
    // for slots 4 and 51. Three different pairs make a mix-up visible in the expected positions.
    t.f.settings.m_setupJson.script.offset_inside = {100, 200};
    t.f.settings.m_setupJson.script.offset_inside_helmet = {7, 8};
    t.f.settings.m_setupJson.script.offset_inside_shield = {-5, -6};
    // Inside: start 1, 3 frames of 100 ms; effects: frame 9 (no offsets) with
    // and without configured offsets.
    t.Load("<Item id='1'><Config type='inside' pkg='looks' start='1' frame='3' ftime='100' ofx='2' ofy='3' "
           "ofx1='4' ofy1='5'/><Config type='inside_effect' pkg='looks' start='9' blend='1'/></Item>"
           "<Item id='2'><Config type='inside_effect' pkg='looks' start='9' ofx='1'/></Item>"
           "<Item id='3'><Config type='outside' pkg='looks'/></Item>"
           "<Item id='4'><Config type='inside_effect' pkg='looks' start='3'/></Item>");
    struct Case {
        int32_t id, slot;
        uint32_t time;
        bool result;
        // Expected sprites: frame and position.
        std::vector<std::tuple<int, int, int>> sprites;
    };
    ZRImage* f9 = t.Image(9);
    // Frame 9 is 19 x 29, so the integer halves are 9 and 14. At slot 0 its sprite is expected at
    // x = 314 - 9 + 100 = 405 and y = 120 + 14 + 200 = 334.
    const int w = f9->m_width / 2, h = f9->m_height / 2;
    // Works out where the inside look of id 1 belongs: panel offset, the element's ofx and ofy,
    // the image's own offset, the slot's extra offset, then ofx1 and ofy1. The y values of the
    // element are subtracted, so positive ones move the look down while the node's y axis points
    // up.
    auto inside = [&](int frame, int extraX, int extraY) {
        ZRImage* i = t.Image(frame);
        return std::make_tuple(frame, 100 + 2 + i->m_offsetX + extraX + 4, 200 + i->m_offsetY - 3 + extraY - 5);
    };
    // The frame follows the time at 100 ms each over three frames from 1: 250 ms gives step 2 and
    // frame 3, 150 ms gives frame 2, and 300 ms wraps round to frame 1. An effect without offsets
    // of its own or in the XML is placed by slot; slot 99 has no such position and leaves just the
    // panel offset of 100 and 200.
    const std::vector<Case> cases = {
        {1, 0, 0, true, {inside(1, 0, 0), {9, 314 - w + 100, 120 + h + 200}}},
        {1, 17, 250, true, {inside(3, 0, 0), {9, 314 - w + 100, 120 + h + 200}}},
        {1, 4, 300, true, {inside(1, 7, 8), {9, 96 - w + 100 + 7, -8 + h + 200 + 8}}},
        {1, 51, 150, true, {inside(2, -5, -6), {9, 50 - w + 100 - 5, -35 + h + 200 - 6}}},
        {1, 18, 0, true, {inside(1, 0, 0), {9, 323 - w + 100, 213 + h + 200}}},
        {1, 13, 0, true, {inside(1, 0, 0), {9, 216 - w + 100, 15 + h + 200}}},
        {1, 99, 0, true, {inside(1, 0, 0), {9, 100, 200}}},
        // Configured offsets: never the slot position.
        {2, 0, 0, true, {{9, 100 + 1, 200}}},
        // The image's own offsets: never the slot position either.
        {4, 0, 0, true, {{3, t.Image(3)->m_offsetX + 100, t.Image(3)->m_offsetY + 200}}},
        {3, 0, 0, false, {}},
        {-1, 0, 0, false, {}},
        {5, 0, 0, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "id " << c.id << " slot " << c.slot << " t " << c.time);
        // Clears the sprites of the case before, since DrawInsideLook adds children to the node
        // and the count below is exact.
        t.node->removeAllChildren();
        EXPECT_EQ(t.equip.DrawInsideLook(c.time, t.node, c.id, 0, c.slot, 0), c.result);
        const auto& children = t.node->getChildren();
        // This has to stop the test on a mismatch, because the loop uses the same index for both
        // lists.
        ASSERT_EQ(children.size(), c.sprites.size());
        for (size_t i = 0; i < children.size(); ++i) {
            auto* sprite = dynamic_cast<cocos2d::Sprite*>(children.at(i));
            ASSERT_NE(sprite, nullptr);
            const auto& [frame, x, y] = c.sprites[i];
            // Comparing the texture pointer shows which frame was drawn, independent of where it
            // was placed.
            EXPECT_EQ(sprite->getTexture(), t.Image(frame)->m_texture) << "sprite " << i;
            EXPECT_EQ(sprite->getPosition(), cocos2d::Vec2(static_cast<float>(x), static_cast<float>(y)))
                << "sprite " << i;
            // With equal z orders the children are drawn in the order they were added, so the
            // effect lies over the look only because it is added second.
            EXPECT_EQ(sprite->getLocalZOrder(), 0);
        }
    }
    // The tint colours the inside look, not its effect.
    t.node->removeAllChildren();
    // The tint is read as red, green and blue from the high byte down, so 0x123456 becomes 0x12,
    // 0x34 and 0x56. The 0 used in the cases above stands for no tint.
    ASSERT_TRUE(t.equip.DrawInsideLook(0, t.node, 1, 0, 0, 0x123456));
    ASSERT_EQ(t.node->getChildren().size(), 2u);
    const cocos2d::Color3B tinted = t.node->getChildren().at(0)->getColor();
    const cocos2d::Color3B plain = t.node->getChildren().at(1)->getColor();
    EXPECT_EQ(std::make_tuple(tinted.r, tinted.g, tinted.b), std::make_tuple(0x12, 0x34, 0x56));
    EXPECT_EQ(std::make_tuple(plain.r, plain.g, plain.b), std::make_tuple(255, 255, 255));
    // Without a node nothing is drawn, and the call still reports the look.
    EXPECT_TRUE(t.equip.DrawInsideLook(0, nullptr, 1, 0, 0, 0));
}

// A pushed file full of bad Items opens one box; the rest go to the log with a count.
TEST(ZREquip, OneBoxPerLoadTheOtherProblemsLogged) {
    std::string items;
    // Ids -1 to -500 are all refused. Together with the duplicate look of id 9 below, the document
    // holds 501 problems.
    for (int i = 0; i < 500; ++i) items += "<Item id='-" + std::to_string(i + 1) + "'/>";
    items += "<Item id='9'><Config type='outside' pkg='a'/><Config type='outside' pkg='b'/></Item>";
    zrtest::MessageBoxRecorder boxes;
    zrtest::LogCapture log;
    ZREquip equip;
    const std::string text = Xml(items);
    ASSERT_TRUE(equip.LoadEquipXmlText(text.data(), text.size()));
    // Only the first problem gets a box. The other 500 go to the log, followed by a line with
    // their number, so 501 - 1 = 500 is expected there.
    EXPECT_EQ(BoxTexts(boxes), std::vector<std::string>{"Equip.xml：错误ID(-1) 或者没有配置ID"});
    EXPECT_TRUE(log.contains("Equip.xml：错误ID(-2) 或者没有配置ID"));
    EXPECT_TRUE(log.contains("Equip.xml：错误ID(-500) 或者没有配置ID"));
    EXPECT_TRUE(log.contains("Equip.xml：outside: 配置重复 ID(9)"));
    EXPECT_TRUE(log.contains("另有500处配置错误"));
    // A duplicate look costs the record its looks but not its place in the table, even among this
    // many refused entries.
    EXPECT_NE(equip.GetEquipConfig(9), nullptr);
}

// Real pixels of the character panel: a white inside look tinted 0x40C080,
// drawn offscreen, against the box at the hand-computed panel position.
TEST(ZREquip, InsideLookPixelsWithATint) {
    // Changes a global setting for the length of the test. The object is declared before the other
    // locals and so is destroyed after them, and its destructor also runs when the test is skipped
    // or stops at a failed assertion.
    struct PanelHeadless {
        PanelHeadless() { cocos2d::Configuration::getInstance()->setMaxTextureSize(1); }
        ~PanelHeadless() {
            cocos2d::FontAtlasCache::purgeCachedData();
            cocos2d::Configuration::getInstance()->setMaxTextureSize(0);
        }
    } keep;
    zrtest::OffscreenGL gl{128, 128};
    // A machine without a graphics context cannot render, which says nothing about the code, so
    // the test is skipped rather than failed.
    if (!gl.ready()) GTEST_SKIP() << "no GL context";
    restest::Fixture f;
    const std::string pak = f.dir.path() + "/res/Pak/";
    std::filesystem::create_directories(pak + "data");
    // One white frame, 20 x 30, drawn 4 right of and 6 above its anchor.
    ASSERT_TRUE(imglib::WriteFiles(pak + "data/panel.wzl",
                                   imglib::BuildWzl({imglib::SolidRgbEntry(20, 30, 4, 6, 255, 255, 255)})));
    f.settings.GetLaunchParameters().launchJson = nlohmann::json{{"__pak_path", pak}}.dump();
    f.res.SetupPaks();
    f.settings.m_setupJson.script.offset_inside = {30, 100};
    ZREquip equip;
    equip.SetServices(&f.res, &f.settings);
    zrtest::MessageBoxRecorder boxes;
    const std::string text = Xml("<Item id='9'><Config type='inside' pkg='panel' ofx='5' ofy='2'/></Item>");
    ASSERT_TRUE(equip.LoadEquipXmlText(text.data(), text.size()));
    const auto until = std::chrono::steady_clock::now() + zrtest::kHangGuard;
    ZRImage* image = nullptr;
    // The texture may not be there on the first request, so the image is asked for again every
    // millisecond until it has one. The time limit turns a load that never finishes into a failure
    // at the check below instead of a hang.
    while (std::chrono::steady_clock::now() < until) {
        image = f.res.GetImagePkg("panel", 0)->GetImage(0);
        if (image != nullptr && image->m_texture != nullptr) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(image != nullptr && image->m_texture != nullptr);
    cocos2d::Node* node = cocos2d::Node::create();
    // The frame is white, so multiplying it by the tint leaves exactly the tint colour, and the
    // box can be found by searching for that colour.
    ASSERT_TRUE(equip.DrawInsideLook(0, node, 9, 0, 0, 0x40C080));
    const zrtest::PixelImage picture = gl.renderNode(node);
    // x = 30 + 5 + image x; y = 100 + image y - 2: the top-left corner, the frame hanging down.
    const int x = 30 + 5 + image->m_offsetX, y = 100 + image->m_offsetY - 2;
    const zrtest::PixelImage::Box box = picture.boundingBoxOf(cocos2d::Color4B(0x40, 0xC0, 0x80, 255), 2);
    // The box is given by its lower edge, and the frame hangs down 30 from its top, hence y - 30.
    // Width and height must match the frame, so a scaled or clipped picture fails as well.
    EXPECT_EQ(std::make_tuple(box.x, box.y, box.width, box.height), std::make_tuple(x, y - 30, 20, 30));
    EXPECT_EQ(picture.countOf(cocos2d::Color4B(255, 255, 255, 255), 2), 0u);  // no untinted pixel
    // The records are released while the image library is still open, and the library files are
    // closed after that.
    equip.ClearEquipConfig();
    RDCloseAll();
}
