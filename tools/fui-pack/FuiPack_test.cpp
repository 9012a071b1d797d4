// Packages written by fui-pack, read back by the toolkit: items, sprites, hit
// masks, the registry, URLs, extensions and components built from items.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include "FuiPack.h"
#include "engine/CCAutoreleasePool.h"
#include "engine/CCSpriteFrame.h"
#include "engine/CCTexture2D.h"
#include "fairygui/ByteBuffer.h"
#include "fairygui/GComponent.h"
#include "fairygui/GController.h"
#include "fairygui/GGraph.h"
#include "fairygui/GGroup.h"
#include "fairygui/GRoot.h"
#include "fairygui/FUISprite.h"
#include "fairygui/ActionMovieClip.h"
#include "fairygui/GMovieClip.h"
#include "fairygui/GLoader.h"
#include "fairygui/GImage.h"
#include "fairygui/GearBase.h"
#include "fairygui/Transition.h"
#include "fairygui/PackageItem.h"
#include "fairygui/PixelHitTest.h"
#include "fairygui/UIObjectFactory.h"
#include "fairygui/UIPackage.h"
#include "testing/LogCapture.h"
#include "testing/TempDir.h"

using namespace fairygui;
using fuipack::Bytes;
using zrtest::LogCapture;
using zrtest::TempDir;

namespace {

// Each test gets a fresh fixture, but the package registry, the extension table, the branch and
// the scale level are static and shared by the whole process. A package goes from a fuipack struct
// through writePackage to bytes, through save to a real file, and through addPackage back into
// toolkit objects, so a test compares what was described with what was read.
class FuiPackTest : public ::testing::Test {
protected:
    // Runs while dir and pool still exist, since gtest calls it before destroying the fixture. A
    // branch, scale level or extension left behind would change which item or class a later test
    // gets, so new static settings touched by a test need a reset here.
    void TearDown() override {
        UIPackage::removeAllPackages();
        UIObjectFactory::clearExtensions();
        UIPackage::setBranch("");
        ContentScale::level = 0;
    }

    // Writes NAME.fui into the temp folder; gives the asset path (no extension).
    std::string save(const std::vector<uint8_t>& bytes, const std::string& name) {
        // The path without extension does three jobs: addPackage takes it, the registry accepts it
        // as a key for getById, and it is the prefix of asset files, so saving as "every" turns
        // the item file "s0.wav" into ".../every_s0.wav".
        const std::string path = dir.path() + "/" + name;
        // Binary mode keeps the bytes from newline translation, and trunc replaces an earlier file
        // of the same name. The stream is flushed and closed when it goes out of scope on return,
        // so the file is complete before load hands the path to addPackage.
        std::ofstream out(path + ".fui", std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return path;
    }
    // The package is taken by non-const reference because writePackage asks for one. A null result
    // means the reader refused the file, which is why callers assert on it before going on.
    UIPackage* load(fuipack::Package& p, const std::string& name) { return UIPackage::addPackage(save(fuipack::writePackage(p), name)); }

    // Declared before the pool, so it is destroyed after it: objects still held by the pool are
    // released while the temp folder is there.
    TempDir dir{"fui-pack"};
    cocos2d::AutoreleasePool pool;
};

// Sets just the fields common to all items; the caller adds what the type needs. The types used
// here are 0 image, 1 movie clip, 2 sound, 3 component, 4 atlas, 5 font, 7 a plain file, 9 and 10
// skeletons. The size of 10 by 20 matches the component data written in everyType.
fuipack::Item item(int type, const std::string& id, const std::string& name) {
    fuipack::Item it;
    it.type = type;
    it.id = id;
    it.name = name;
    it.width = 10;
    it.height = 20;
    return it;
}

// One item of every type, with the version 2 tails.
fuipack::Package everyType(int version) {
    fuipack::Package p;
    p.version = version;
    p.id = "pkg00001";
    p.name = "Every";
    p.dependencies = {{"dep00001", "Other"}};
    // The order matters: an item's branchIds hold one id per package branch in this same order, so
    // "en" is index 0 and "cn" index 1.
    if (version >= 2) p.branches = {"en", "cn"};
    auto nine = item(0, "i0", "nine");
    nine.scaleOption = 1;
    // The four numbers differ so that a swapped field shows up; they come back as Rect(1, 2, 3,
    // 4), that is x, y, width, height.
    nine.grid[0] = 1, nine.grid[1] = 2, nine.grid[2] = 3, nine.grid[3] = 4;
    nine.tileGridIndex = 7;
    auto tiled = item(0, "i1", "tiled");
    tiled.scaleOption = 2;
    auto clip = item(1, "m0", "clip");
    clip.data = {1, 2, 3};
    auto sound = item(2, "s0", "sound");
    sound.file = "s0.wav";
    auto comp = item(3, "c0", "comp");
    comp.objectKind = 12;
    fuipack::Component c;
    c.width = 10;
    c.height = 20;
    // Component data refers to strings by their index in a package's list, so it has to be written
    // with the list of the package that will carry it, and before writePackage stores that list.
    // Another package's Strings would make the indices point at the wrong text.
    comp.data = fuipack::writeComponent(p.strings, c);
    // The empty name is deliberate input: the version 2 test checks that looking up "" by name
    // does not find this atlas.
    auto atlas = item(4, "a0", "");
    atlas.file = "atlas0.png";
    auto font = item(5, "f0", "font");
    font.data = {9};
    auto misc = item(7, "x0", "misc");
    misc.file = "x0.bin";
    auto skel = item(9, "k0", "skel");
    skel.file = "k0.skel";
    // Both values have an exact binary form, so the round trip can be compared with plain
    // equality; the negative one also covers the sign.
    skel.anchorX = 1.5f;
    skel.anchorY = -2.0f;
    // The anchor stays at its default of 0, 0, which lets the version 2 test check that a skeleton
    // item gets an anchor object even then.
    auto skel2 = item(10, "k1", "skel2");
    if (version >= 2) {
        tiled.branch = "en";
        // Index 0 ("en") leads to item i1, index 1 ("cn") is empty and means the item stands for
        // itself. The high-resolution list has a single entry, so scale level 1 finds i1 and
        // higher levels run past its end.
        nine.branchIds = {"i1", ""};
        nine.highResIds = {"i1"};
    }
    p.items = {nine, tiled, clip, sound, comp, atlas, font, misc, skel, skel2};
    fuipack::Sprite plain{"i0", "a0", 1, 2, 3, 4};
    // After the rectangle come rotated, trimmed, the offset 2, 3 and the source size 20 by 30. The
    // plain sprite above leaves these at their defaults, so the pair covers both forms of a sprite
    // record.
    fuipack::Sprite trimmed{"i1", "a0", 5, 6, 7, 8, true, true, 2, 3, 20, 30};
    p.sprites = {plain, trimmed};
    fuipack::HitMask mask;
    mask.itemId = "i0";
    mask.rowWidth = 8;
    mask.divisor = 2;
    mask.bits = {0x0F, 0xF0};
    // A copy of the first mask aimed at a component. The reader has to step over it without
    // attaching it, and c0 is later checked to have no hit data.
    fuipack::HitMask notImage = mask;
    notImage.itemId = "c0";
    p.hitMasks = {mask, notImage};
    return p;
}

}  // namespace

// Reads back the full version 2 package and compares it field by field with everyType, so a field
// added to that builder should get its check here.
TEST_F(FuiPackTest, VersionTwoRoundTripKeepsEveryField) {
    auto p = everyType(2);
    UIPackage* pkg = load(p, "every");
    ASSERT_NE(pkg, nullptr);
    EXPECT_EQ(pkg->getId(), "pkg00001");
    EXPECT_EQ(pkg->getName(), "Every");
    ASSERT_EQ(pkg->getDependencies().size(), 1u);
    EXPECT_EQ(pkg->getDependencies()[0].at("name"), "Other");
    EXPECT_EQ(pkg->getBranches(), (std::vector<std::string>{"en", "cn"}));
    ASSERT_EQ(pkg->getItems().size(), 10u);

    PackageItem* nine = pkg->getItem("i0");
    ASSERT_NE(nine, nullptr);
    EXPECT_EQ(nine->objectKind, 0);
    ASSERT_NE(nine->scale9Grid, nullptr);
    EXPECT_EQ(*nine->scale9Grid, cocos2d::Rect(1, 2, 3, 4));
    EXPECT_EQ(nine->tileGridIndice, 7);
    ASSERT_NE(nine->branches, nullptr);
    EXPECT_EQ(*nine->branches, (std::vector<std::string>{"i1", ""}));
    ASSERT_NE(nine->highResolution, nullptr);
    ASSERT_NE(nine->pixelHitTestData, nullptr);
    EXPECT_EQ(nine->pixelHitTestData->pixelWidth, 8);
    // The scale is the inverse of the written divisor: 1 / 2 = 0.5.
    EXPECT_FLOAT_EQ(nine->pixelHitTestData->scale, 0.5f);
    EXPECT_EQ(nine->pixelHitTestData->pixels, (std::vector<uint8_t>{0x0F, 0xF0}));

    PackageItem* tiled = pkg->getItem("i1");
    EXPECT_TRUE(tiled->scaleByTile);
    // The branch name becomes part of the item name, "en" + "/" + "tiled", and the lookup by name
    // needs this full form.
    EXPECT_EQ(tiled->name, "en/tiled");
    EXPECT_EQ(pkg->getItemByName("en/tiled"), tiled);

    EXPECT_EQ(pkg->getItem("m0")->objectKind, 1);
    // Raw data is checked for its length alone, 3 bytes for the clip and 1 for the font. Those
    // bytes are fillers and no test builds an object from them.
    ASSERT_NE(pkg->getItem("m0")->rawData, nullptr);
    EXPECT_EQ(pkg->getItem("m0")->rawData->getLength(), 3);
    EXPECT_EQ(pkg->getItem("s0")->file, dir.path() + "/every_s0.wav");
    EXPECT_EQ(pkg->getItem("c0")->objectKind, 12);
    EXPECT_EQ(pkg->getItem("c0")->pixelHitTestData, nullptr);
    EXPECT_EQ(pkg->getItem("a0")->file, dir.path() + "/every_atlas0.png");
    EXPECT_EQ(pkg->getItem("f0")->objectKind, 9);
    EXPECT_EQ(pkg->getItem("f0")->rawData->getLength(), 1);
    EXPECT_EQ(pkg->getItem("x0")->file, dir.path() + "/every_x0.bin");
    // Skeletons sit under the folder up to the path's first '/': the root here.
    EXPECT_EQ(pkg->getItem("k0")->file, "/k0.skel");
    ASSERT_NE(pkg->getItem("k0")->skeletonAnchor, nullptr);
    EXPECT_EQ(*pkg->getItem("k0")->skeletonAnchor, cocos2d::Vec2(1.5f, -2.0f));
    EXPECT_NE(pkg->getItem("k1")->skeletonAnchor, nullptr);
    EXPECT_EQ(pkg->getItemByName(""), nullptr);  // nameless atlas not entered by name

    const SpriteInfo* plain = pkg->getSprite("i0");
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->atlas, pkg->getItem("a0"));
    EXPECT_EQ(plain->rect, cocos2d::Rect(1, 2, 3, 4));
    // An untrimmed sprite has no source size of its own, so the original size is that of its
    // rectangle, 3 by 4, while the trimmed one below reports the written 20 by 30.
    EXPECT_EQ(plain->originalSize, cocos2d::Size(3, 4));
    const SpriteInfo* trimmed = pkg->getSprite("i1");
    EXPECT_TRUE(trimmed->rotated);
    EXPECT_EQ(trimmed->offset, cocos2d::Vec2(2, 3));
    EXPECT_EQ(trimmed->originalSize, cocos2d::Size(20, 30));
}

// The same items written in the older format: no branches, no variant ids, and sprites without
// trimming data.
TEST_F(FuiPackTest, VersionOneHasNoTailsAndUntrimmedSprites) {
    auto p = everyType(1);
    // Trimming belongs to version 2, so the flag is cleared before writing. The struct still holds
    // offset 2, 3 and source size 20 by 30, yet the sprite must read back with offset 0, 0 and the
    // size 7 by 8 of its rectangle.
    p.sprites[1].trimmed = false;
    UIPackage* pkg = load(p, "v1");
    ASSERT_NE(pkg, nullptr);
    EXPECT_TRUE(pkg->getBranches().empty());
    EXPECT_EQ(pkg->getItem("i1")->name, "tiled");
    EXPECT_EQ(pkg->getItem("i0")->branches, nullptr);
    const SpriteInfo* s = pkg->getSprite("i1");
    EXPECT_EQ(s->offset, cocos2d::Vec2(0, 0));
    EXPECT_EQ(s->originalSize, cocos2d::Size(7, 8));
}

// Two meanings of branchIds are covered: with no branches in the package the single entry is a
// second id of the same item, with branches the entries are variants picked by the current branch.
TEST_F(FuiPackTest, ExtraIdWithoutBranchNamesAndVariantPicking) {
    fuipack::Package p;
    p.id = "pkg00002";
    p.name = "Extra";
    auto a = item(0, "a", "a");
    // This package declares no branches, so "alias" is not looked up as a variant; it becomes
    // another key that leads to the same PackageItem.
    a.branchIds = {"alias"};
    p.items = {a};
    UIPackage* pkg = load(p, "extra");
    ASSERT_NE(pkg, nullptr);
    EXPECT_EQ(pkg->getItem("alias"), pkg->getItem("a"));

    auto q = everyType(2);
    UIPackage* every = load(q, "every");
    PackageItem* nine = every->getItem("i0");
    // No branch is set at this point, so the index is -1 and the item stands for itself. The same
    // must hold later for "fr", which this package does not list.
    EXPECT_EQ(every->getBranchIndex(), -1);
    EXPECT_EQ(nine->getBranch(), nine);
    UIPackage::setBranch("en");
    EXPECT_EQ(every->getBranchIndex(), 0);
    EXPECT_EQ(nine->getBranch(), every->getItem("i1"));
    UIPackage::setBranch("cn");  // empty id: the item itself
    EXPECT_EQ(nine->getBranch(), nine);
    UIPackage::setBranch("fr");
    EXPECT_EQ(every->getBranchIndex(), -1);
    EXPECT_EQ(nine->getBranch(), nine);

    EXPECT_EQ(nine->pickScaledItem(), nine);
    // Level 0 means the item itself, and level n reads entry n - 1 of the high-resolution ids.
    // With one entry, level 1 gives i1 while level 5 falls back to the item.
    ContentScale::level = 1;
    EXPECT_EQ(nine->pickScaledItem(), every->getItem("i1"));
    ContentScale::level = 5;  // past the list
    EXPECT_EQ(nine->pickScaledItem(), nine);
}

// Damaged data: a branch or high-resolution id that names no item. Images, movie
// clips and loaders draw nothing and log one line each; nothing is dereferenced.
TEST_F(FuiPackTest, VariantIdsNamingNoItemDrawNothingAndLogOnce) {
    fuipack::Package p;
    p.id = "dmg00001";
    p.name = "Damaged";
    p.branches = {"en"};
    auto atlas = item(4, "a0", "");
    atlas.file = "atlas0.png";
    auto branchless = item(0, "b0", "branchless");
    // No item has the id "gone". The package must still load, because the missing variant is
    // looked up when an object is made, not while reading.
    branchless.branchIds = {"gone"};
    auto lowres = item(0, "h0", "lowres");
    lowres.highResIds = {"gone"};
    auto clip = item(1, "m0", "clip");
    // One frame: position 0, 0, size 10 by 20, no added delay, sprite b0. The clip data is copied
    // to clip2 below, which works because both items sit in the same package and share its string
    // list.
    clip.data = fuipack::writeMovieClip(p.strings, 100, false, 0, {{0, 0, 10, 20, 0, "b0"}});
    clip.branchIds = {"gone"};
    auto clip2 = item(1, "m1", "clip2");
    clip2.data = clip.data;
    clip2.highResIds = {"gone"};
    p.items = {atlas, branchless, lowres, clip, clip2};
    p.sprites = {{"b0", "a0", 0, 0, 10, 20}, {"h0", "a0", 0, 0, 10, 20}};
    ASSERT_NE(load(p, "damaged"), nullptr);
    // Branch and scale are both switched on for the whole loop. An item with no branch ids passes
    // the branch step as itself, so h0 and m1 reach the high-resolution step and fail there, while
    // b0 and m0 fail at the branch.
    UIPackage::setBranch("en");
    ContentScale::level = 1;

    // The log names the item in id form, with the item id directly behind the eight-character
    // package id, although the objects are requested by name. Hence the %s without a slash, filled
    // per case below.
    const std::string branchLine = "FairyGUI: branch of item ui://dmg00001%s names no item";
    const std::string scaleLine = "FairyGUI: high-resolution variant of item ui://dmg00001%s names no item";
    struct Case {
        const char* name;
        const char* id;
        bool branch;  // else the high-resolution id is the damaged one
    };
    const Case cases[] = {{"branchless", "b0", true}, {"lowres", "h0", false}, {"clip", "m0", true}, {"clip2", "m1", false}};
    for (const Case& c : cases) {
        char line[160];
        std::snprintf(line, sizeof line, (c.branch ? branchLine : scaleLine).c_str(), c.id);
        const std::string url = std::string("ui://Damaged/") + c.name;
        {
            // The capture lives only for this block, so the count covers a single creation.
            // Exactly one line is expected: a second would mean that the lookup is repeated and
            // logged again.
            LogCapture log;
            GObject* obj = UIPackage::createObjectFromURL(url);
            ASSERT_NE(obj, nullptr) << c.name;
            // The object itself is made even though its variant is missing; what must be absent is
            // the content. For an image that is the sprite frame, for a movie clip the animation
            // behind its play action.
            if (auto* image = dynamic_cast<GImage*>(obj)) {
                EXPECT_EQ(image->getContent()->getSpriteFrame(), nullptr) << c.name;
            } else {
                auto* movie = dynamic_cast<GMovieClip*>(obj);
                ASSERT_NE(movie, nullptr) << c.name;
                EXPECT_EQ(movie->getPlayAction()->getAnimation(), nullptr) << c.name;
            }
            EXPECT_EQ(log.count(line), 1u) << c.name;
        }
        // The initializer list creates both loaders before the first pass, so their construction
        // stays outside the captures and the count belongs to setIcon alone.
        for (GObject* made : {UIObjectFactory::newObject(UIObjectKind::LOADER),
                              UIObjectFactory::newObject(UIObjectKind::LOADER3D)}) {
            LogCapture log;
            ASSERT_NE(made, nullptr);
            made->setIcon(url);
            // Only GLoader has its content looked at; for the 3D loader the log line is the whole
            // check.
            if (auto* loader = dynamic_cast<GLoader*>(made)) {
                EXPECT_EQ(loader->getContentStatus(), 0) << c.name;
                EXPECT_EQ(loader->getContentSprite()->getSpriteFrame(), nullptr) << c.name;
            }
            EXPECT_EQ(log.count(line), 1u) << c.name << " " << made->getTypeName();
        }
    }
}

// A sprite whose atlas id names an item that is not an atlas (here the image
// itself, or a font) has no atlas: the image shows the empty texture.
TEST_F(FuiPackTest, SpriteAtlasThatIsNoAtlasGivesTheEmptyTexture) {
    fuipack::Package p;
    p.id = "loop0001";
    p.name = "Loop";
    auto self = item(0, "i0", "self");
    auto other = item(0, "i1", "other");
    auto font = item(5, "f0", "font");
    font.data = {9};
    p.items = {self, other, font};
    // Sprite i0 names its own image as the atlas, and i1 names a font. Following the first blindly
    // would lead from the image back to itself, so the reader must leave the atlas null when the
    // named item is of another type.
    p.sprites = {{"i0", "i0", 0, 0, 10, 20}, {"i1", "f0", 0, 0, 10, 20}};
    UIPackage* pkg = load(p, "loop");
    ASSERT_NE(pkg, nullptr);
    for (const char* id : {"i0", "i1"}) {
        ASSERT_NE(pkg->getSprite(id), nullptr) << id;
        EXPECT_EQ(pkg->getSprite(id)->atlas, nullptr) << id;
        auto* frame = static_cast<cocos2d::SpriteFrame*>(pkg->getItemAsset(pkg->getItem(id)));
        ASSERT_NE(frame, nullptr) << id;
        EXPECT_EQ(frame->getTexture(), UIPackage::getEmptyTexture()) << id;
    }
}

// Follows one package through the registry: it can be found by path, id and name, adding the same
// path twice gives the same object, and removal has to clear all three keys.
TEST_F(FuiPackTest, RegistryAddTwiceRemoveAndFailures) {
    auto p = everyType(2);
    const std::string path = save(fuipack::writePackage(p), "every");
    UIPackage* pkg = UIPackage::addPackage(path);
    ASSERT_NE(pkg, nullptr);
    // The second call must return the existing package instead of reading the file again into a
    // new one, so pointers held by callers stay the registered ones.
    EXPECT_EQ(UIPackage::addPackage(path), pkg);
    EXPECT_EQ(UIPackage::getById(path), pkg);
    EXPECT_EQ(UIPackage::getById("pkg00001"), pkg);
    EXPECT_EQ(UIPackage::getByName("Every"), pkg);
    ASSERT_NE(UIPackage::getEmptyTexture(), nullptr);
    EXPECT_EQ(UIPackage::getEmptyTexture()->getPixelsWide(), 2);

    UIPackage::removePackage("Every");
    EXPECT_EQ(UIPackage::getById(path), nullptr);
    EXPECT_EQ(UIPackage::getById("pkg00001"), nullptr);
    EXPECT_EQ(UIPackage::getByName("Every"), nullptr);
    EXPECT_TRUE(UIPackage::getPackages().empty());

    LogCapture log;
    UIPackage::removePackage("nothing");
    EXPECT_TRUE(log.hasLine("FairyGUI: invalid package name or id: nothing"));
    EXPECT_EQ(UIPackage::addPackage(dir.path() + "/missing"), nullptr);
    EXPECT_TRUE(log.hasLine("FairyGUI: cannot load package from '" + dir.path() + "/missing'"));

    // Writing the same Package again is fine, since the string list adds a string once. Changing
    // just the first byte is enough for the reader to report an old format and not damage.
    std::vector<uint8_t> bytes = fuipack::writePackage(p);
    bytes[0] = 'X';
    EXPECT_EQ(UIPackage::addPackage(save(bytes, "old")), nullptr);
    EXPECT_TRUE(log.hasLine("FairyGUI: old package format found in '" + dir.path() + "/old'"));
    EXPECT_TRUE(UIPackage::getPackages().empty());
}

// A refused package must leave no trace in the registry, wherever reading stopped. That is why the
// last checks look at the package list and the name as well as at the null results.
TEST_F(FuiPackTest, DamagedPackagesAreRefusedWithNothingRegistered) {
    auto p = everyType(2);
    const std::vector<uint8_t> good = fuipack::writePackage(p);
    LogCapture log;
    // Every cut of the file, and a file lacking the string segment.
    for (size_t cut : {size_t{4}, size_t{40}, good.size() / 2, good.size() - 1}) {
        // Keeps the first `cut` bytes. The lengths range from the very start of the header to one
        // byte short of the end, so a reader that accepts a nearly complete file fails here too.
        std::vector<uint8_t> bytes(good.begin(), good.begin() + static_cast<long>(cut));
        EXPECT_EQ(UIPackage::addPackage(save(bytes, "cut" + std::to_string(cut))), nullptr) << cut;
    }
    // Built by hand because writePackage writes the string list itself. The header carries a
    // proper version, id and name, so the refusal comes from the missing segment; the table at the
    // end has three blocks and none of them holds strings.
    fuipack::Bytes noStrings;
    noStrings.i32(0x46475549).i32(2).u8(0).utf8("pkg00009").utf8("Bad");
    for (int i = 0; i < 20; i++) noStrings.u8(0);
    noStrings.raw(fuipack::blocks({Bytes().u16(0).u16(0), Bytes().u16(0), Bytes().u16(0)}));
    EXPECT_EQ(UIPackage::addPackage(save(noStrings.v, "nostrings")), nullptr);
    EXPECT_TRUE(log.contains("FairyGUI: package '" + dir.path() + "/nostrings' is damaged"));
    EXPECT_TRUE(UIPackage::getPackages().empty());
    EXPECT_EQ(UIPackage::getByName("Every"), nullptr);
}

// Items are compared by pointer, so a URL has to reach the very PackageItem of the loaded package
// and not merely one with equal fields.
TEST_F(FuiPackTest, UrlForms) {
    auto p = everyType(2);
    ASSERT_NE(load(p, "every"), nullptr);
    UIPackage* pkg = UIPackage::getByName("Every");
    struct Case {
        std::string url;
        PackageItem* item;
    };
    const Case cases[] = {
        {"ui://pkg00001i0", pkg->getItem("i0")},  // 15 characters: id form
        {"ui://pkg00001c", nullptr},             // 13 + 1: item "c" is not there
        {"ui://pkg00001", nullptr},              // exactly 13: nothing
        {"ui://Every/comp", pkg->getItem("c0")},
        {"ui://Every/en/tiled", pkg->getItem("i1")},
        {"ui://Nope/comp", nullptr},      // name form never falls back
        {"ui://pkg00001/comp", nullptr},  // a second '/': name form
        {"", nullptr},
        {"noslash", nullptr},
    };
    for (const Case& c : cases) EXPECT_EQ(UIPackage::getItemByURL(c.url), c.item) << c.url;
    // Normalizing turns the name form into the id form. An item that cannot be found gives an
    // empty string, and a URL already in id form comes back unchanged.
    EXPECT_EQ(UIPackage::normalizeURL("ui://Every/comp"), "ui://pkg00001c0");
    EXPECT_EQ(UIPackage::normalizeURL("ui://Every/none"), "");
    EXPECT_EQ(UIPackage::normalizeURL("ui://pkg00001c0"), "ui://pkg00001c0");
    EXPECT_EQ(UIPackage::getItemPkg("Every", "comp"), "ui://pkg00001c0");
    EXPECT_EQ(UIPackage::getItemPkg("Nope", "comp"), "");
}

// Covers the factory in three steps: plain kinds, a loader extension, and creators bound to one
// item by URL. The order counts, because the item creators are registered partly before and partly
// after the package is loaded.
TEST_F(FuiPackTest, FactoryKindsAndExtensions) {
    for (int kind : {2, 19, -1}) EXPECT_EQ(UIObjectFactory::newObject(kind), nullptr) << kind;
    const std::pair<int, const char*> classes[] = {
        {0, "GImage"}, {1, "GMovieClip"}, {3, "GGraph"}, {4, "GLoader"}, {18, "GLoader3D"}};
    for (const auto& c : classes) {
        GObject* obj = UIObjectFactory::newObject(c.first);
        ASSERT_NE(obj, nullptr) << c.first;
        EXPECT_EQ(obj->getTypeName(), c.second);
    }
    GObject* group = UIObjectFactory::newObject(UIObjectKind::GROUP);
    ASSERT_NE(dynamic_cast<GGroup*>(group), nullptr);
    ASSERT_NE(dynamic_cast<GComponent*>(UIObjectFactory::newObject(9)), nullptr);
    int loaderCalls = 0;
    // A null from the loader extension is final: no GLoader is made in its place, and the counter
    // proves that the extension was asked. It captures a local by reference, so it may be called
    // only while this test runs; TearDown clears it.
    UIObjectFactory::setLoaderExtension([&]() -> GObject* { ++loaderCalls; return nullptr; });
    EXPECT_EQ(UIObjectFactory::newObject(4), nullptr);
    EXPECT_EQ(loaderCalls, 1);

    LogCapture log;
    UIObjectFactory::setPackageItemExtension("", [](PackageItem*, bool&) -> GObject* { return nullptr; });
    EXPECT_TRUE(log.hasLine("Invaild url: "));

    // Remembers what the creator below returns, so the test can tell that createObject handed out
    // that very object and also attached the package item to it.
    GObject* made = nullptr;
    // Before loading, by name: reaches the item when the package is read.
    UIObjectFactory::setPackageItemExtension("ui://Every/comp", [&](PackageItem*, bool&) -> GObject* {
        made = GComponent::create();
        return made;
    });
    // Spelled with another package id: never reaches an item.
    UIObjectFactory::setPackageItemExtension("ui://pkg99999c0", [](PackageItem*, bool& handled) -> GObject* {
        // With the flag cleared, a null answer would stand and createObject would fail. The object
        // made further down therefore also shows that this creator was not the one used.
        handled = false;
        return nullptr;
    });
    auto p = everyType(2);
    UIPackage* pkg = load(p, "every");
    PackageItem* comp = pkg->getItem("c0");
    ASSERT_TRUE(static_cast<bool>(comp->extensionCreator));
    GObject* obj = pkg->createObject(comp);
    EXPECT_EQ(obj, made);
    EXPECT_EQ(obj->getPackageItem(), comp);

    // Registered under a URL that resolves now: the item takes it at once.
    // The item is given the reserved kind, which has no class.
    comp->objectKind = 2;
    // The creator clears the flag and returns null, so the answer must be null. The next
    // registration replaces it and leaves the flag set, which sends createObject on to the item's
    // own kind.
    UIObjectFactory::setPackageItemExtension("ui://pkg00001c0", [](PackageItem*, bool& handled) -> GObject* {
        handled = false;
        return nullptr;
    });
    EXPECT_EQ(pkg->createObject(comp), nullptr);
    UIObjectFactory::setPackageItemExtension("ui://pkg00001c0", [](PackageItem*, bool&) -> GObject* { return nullptr; });
    // Handled stays set: the item's kind (2) has no class, so still null;
    // a kind-9 item falls back to a component.
    EXPECT_EQ(pkg->createObject(comp), nullptr);
    comp->objectKind = 9;
    GObject* fallback = pkg->createObject(comp);
    ASSERT_NE(dynamic_cast<GComponent*>(fallback), nullptr);
    EXPECT_EQ(fallback->getWidth(), 10);

    // On a kind-9 item, whose class exists: the creator gets the flag set; when
    // it clears it, its answer stands even when null; when it leaves it set, a
    // null answer falls back to the class.
    struct Handled {
        // `clear` tells the creator to reset the flag, `give` to return an object; `want` is the
        // outcome. The four rows below cover all combinations: only flag cleared with nothing
        // given yields null, and only flag kept with nothing given yields the fallback.
        bool clear, give;
        enum { Null, Given, Fallback } want;
    };
    const Handled rows[] = {
        {true, false, Handled::Null},
        {true, true, Handled::Given},
        {false, false, Handled::Fallback},
        {false, true, Handled::Given},
    };
    for (const Handled& r : rows) {
        bool flagOnEntry = false;
        GObject* given = nullptr;
        // The row is captured by value, the result variables by reference. Those are locals of one
        // pass, so the creator is valid only until the pass ends; the next pass replaces it before
        // building, and comp must not be built again after the loop.
        UIObjectFactory::setPackageItemExtension("ui://pkg00001c0", [&, r](PackageItem*, bool& handled) -> GObject* {
            flagOnEntry = handled;
            if (r.clear) handled = false;
            // A graph is used because it is not a GComponent, so a given object cannot be mistaken
            // for the fallback class of kind 9.
            given = r.give ? GGraph::create() : nullptr;
            return given;
        });
        GObject* obj = pkg->createObject(comp);
        EXPECT_TRUE(flagOnEntry) << r.clear << r.give;
        switch (r.want) {
            case Handled::Null: EXPECT_EQ(obj, nullptr) << r.clear << r.give; break;
            case Handled::Given:
                ASSERT_NE(obj, nullptr);
                EXPECT_EQ(obj, given) << r.clear << r.give;
                EXPECT_EQ(obj->getPackageItem(), comp);
                break;
            case Handled::Fallback:
                ASSERT_NE(dynamic_cast<GComponent*>(obj), nullptr) << r.clear << r.give;
                EXPECT_EQ(obj->getPackageItem(), comp);
                break;
        }
    }

    // The static calls return null for an unknown package and for an unknown item, with a
    // different log line for each, so a caller's mistake can be told apart.
    EXPECT_EQ(UIPackage::createObject("Nope", "comp"), nullptr);
    EXPECT_TRUE(log.hasLine("FairyGUI: package not found - Nope"));
    EXPECT_EQ(UIPackage::createObjectFromURL("ui://Every/none"), nullptr);
    EXPECT_TRUE(log.hasLine("FairyGUI: resource not found - ui://Every/none"));
}

TEST_F(FuiPackTest, AtlasAssetsAndMissingFiles) {
    ASSERT_TRUE(fuipack::writeDemo(dir.path(), nullptr));
    UIPackage* pkg = UIPackage::addPackage(dir.path() + "/Demo");
    ASSERT_NE(pkg, nullptr);
    // Splits as in the id form: package "demo0001", item "atlas0". The kind argument acts as a
    // filter: ATLAS and ANY give the same texture, IMAGE gives null although the item exists.
    auto* tex = dynamic_cast<cocos2d::Texture2D*>(UIPackage::getItemAssetByURL("ui://demo0001atlas0", PackageItemKind::ATLAS));
    ASSERT_NE(tex, nullptr);
    EXPECT_EQ(tex->getPixelsWide(), 32);
    EXPECT_EQ(tex->getPixelsHigh(), 16);
    EXPECT_EQ(UIPackage::getItemAssetByURL("ui://demo0001atlas0", PackageItemKind::ANY), tex);
    EXPECT_EQ(UIPackage::getItemAssetByURL("ui://demo0001atlas0", PackageItemKind::IMAGE), nullptr);

    fuipack::Package p;
    p.id = "pkg00003";
    p.name = "Holes";
    auto missing = item(4, "a0", "");
    missing.file = "gone.png";
    auto escaping = item(4, "a1", "");
    // A file name with ".." would lead out of the package's folder. The reader blanks it but still
    // accepts the package, so the damage stays with this one item, whose asset is then the empty
    // texture.
    escaping.file = "../Demo_atlas0.png";
    p.items = {missing, escaping};
    UIPackage* holes = load(p, "holes");
    ASSERT_NE(holes, nullptr);
    EXPECT_EQ(holes->getItem("a1")->file, "");
    LogCapture log;
    EXPECT_EQ(holes->getItemAsset(holes->getItem("a0")), UIPackage::getEmptyTexture());
    EXPECT_TRUE(log.hasLine("fairygui::UIPackage::loadAtlas : FairyGUI: texture '" + dir.path() +
                            "/holes_gone.png' not found in Holes"));
    EXPECT_EQ(holes->getItemAsset(holes->getItem("a1")), UIPackage::getEmptyTexture());
}

// Builds the demo's main component and checks the links between its parts: group membership, the
// package item behind a nested component, the hit area and a relation between siblings.
TEST_F(FuiPackTest, DemoMainBuildsItsTree) {
    ASSERT_TRUE(fuipack::writeDemo(dir.path(), nullptr));
    ASSERT_NE(UIPackage::addPackage(dir.path() + "/Demo"), nullptr);
    auto* main = dynamic_cast<GComponent*>(UIPackage::createObject("Demo", "Main"));
    ASSERT_NE(main, nullptr);
    // The depth counter is shared by all builds and must be back at 0 once the outermost one is
    // done; a leftover count would make later builds look nested.
    EXPECT_EQ(UIPackage::constructingDepth, 0);
    EXPECT_EQ(main->getWidth(), 400);
    EXPECT_EQ(main->getHeight(), 300);
    EXPECT_FALSE(main->isUnderConstruct());
    ASSERT_EQ(main->getControllers().size(), 1u);
    EXPECT_EQ(main->getControllers()[0]->name, "c1");
    EXPECT_EQ(main->getControllers()[0]->getPageCount(), 2);
    ASSERT_EQ(main->numChildren(), 3);
    auto* group = dynamic_cast<GGroup*>(main->getChildAt(0));
    auto* panel = dynamic_cast<GComponent*>(main->getChildAt(1));
    GObject* area = main->getChildAt(2);
    ASSERT_NE(group, nullptr);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->name, "panel");
    EXPECT_EQ(panel->getPackageItem(), UIPackage::getItemByURL("ui://Demo/Panel"));
    EXPECT_EQ(panel->getSize(), cocos2d::Size(80, 30));
    EXPECT_EQ(panel->getGroup(), group);
    EXPECT_FALSE(panel->isUnderConstruct());
    EXPECT_NE(dynamic_cast<PixelHitTest*>(main->getHitArea()), nullptr);
    // The area keeps its left edge on the panel's right.
    EXPECT_EQ(area->getX(), 300);
    // Widening the panel from 80 to 100 moves its right edge by 20, and the relation passes that
    // on to the area: 300 + 20 = 320.
    panel->setSize(100, 30);
    EXPECT_EQ(area->getX(), 320);
    // The panel keeps its left edge on the parent's left.
    main->setSize(400, 300);
    EXPECT_EQ(panel->getX(), 20);
}

TEST_F(FuiPackTest, HitMaskOutlivesItsPackage) {
    // A component keeps its irregular hit area when its package goes.
    ASSERT_TRUE(fuipack::writeDemo(dir.path(), nullptr));
    ASSERT_NE(UIPackage::addPackage(dir.path() + "/Demo"), nullptr);
    auto* main = dynamic_cast<GComponent*>(UIPackage::createObject("Demo", "Main"));
    ASSERT_NE(main, nullptr);
    // The explicit reference keeps the component alive independently of the autorelease pool; the
    // release at the end of the test balances it.
    main->retain();
    UIPackage::removePackage("Demo");
    IHitTest* area = main->getHitArea();
    ASSERT_NE(area, nullptr);
    // The mask covers the top-left 16 x 16 (local points are y up).
    EXPECT_TRUE(area->hitTest(main, cocos2d::Vec2(5, 295)));
    // The main component is 300 high, so y 295 is 300 - 295 = 5 below the top. At x 5 the point
    // lies within the 16 by 16 mask, at x 100 it is to the right of it.
    EXPECT_FALSE(area->hitTest(main, cocos2d::Vec2(100, 295)));
    main->release();
}

// When an entry cannot be built, the later passes over the entries must still pair each remaining
// child with its own data and not with that of its neighbour.
TEST_F(FuiPackTest, SkippedEntryLeavesFollowersTheirRelationsAndLateSetup) {
    fuipack::Package p;
    p.id = "pkg00004";
    p.name = "Skip";
    fuipack::Component c;
    c.width = 100;
    c.height = 100;
    fuipack::Child skipped;
    skipped.kind = 2;  // no class: skipped
    skipped.relations.push_back({-1, {{14, false}}});
    fuipack::Child follower;
    follower.kind = 9;
    follower.name = "follower";
    follower.hasSize = true;
    follower.width = 50;
    follower.height = 10;
    // Written as entries 0, 1 and 2, the children end up as follower 0 and group 1 once the first
    // is skipped. The index 1 therefore means the group here, not the follower.
    follower.group = 1;  // index among the children that exist
    follower.relations.push_back({-1, {{14, false}}});  // width with the parent
    fuipack::Child group;
    group.kind = 5;
    group.name = "g";
    group.extra.u8(0).i32(0).i32(0).u8(0).u8(0).u16(0xFFFF);
    c.children = {skipped, follower, group};
    auto comp = item(3, "c0", "Root");
    comp.data = fuipack::writeComponent(p.strings, c);
    p.items = {comp};
    ASSERT_NE(load(p, "skip"), nullptr);
    auto* root = dynamic_cast<GComponent*>(UIPackage::createObjectFromURL("ui://Skip/Root"));
    ASSERT_NE(root, nullptr);
    ASSERT_EQ(root->numChildren(), 2);
    GObject* f = root->getChild("follower");
    ASSERT_NE(f, nullptr);
    // The flag is cleared at the end of a child's construction, so this shows that the late steps
    // reached the follower despite the gap before it.
    EXPECT_FALSE(f->isUnderConstruct());
    EXPECT_EQ(f->getGroup(), root->getChild("g"));
    root->setSize(130, 100);
    // The parent grows from 100 to 130, and the width relation adds the same 30 to the child: 50 +
    // 30 = 80. Without its relation the child would stay at 50.
    EXPECT_EQ(f->getWidth(), 80);
}

TEST_F(FuiPackTest, SelfContainingComponentStopsWithALogLine) {
    fuipack::Package p;
    p.id = "pkg00005";
    p.name = "Loop";
    fuipack::Component c;
    c.width = 10;
    c.height = 10;
    fuipack::Child self;
    // "c0" is the id the component item receives below, and an empty pkg means this package, so
    // building the component asks for itself again without end.
    self.src = "c0";
    c.children = {self};
    auto comp = item(3, "c0", "Loop");
    comp.data = fuipack::writeComponent(p.strings, c);
    p.items = {comp};
    ASSERT_NE(load(p, "loop"), nullptr);
    LogCapture log;
    GObject* obj = UIPackage::createObject("Loop", "Loop");
    // The outer object is still returned: the depth limit ends the nesting with a log line but
    // does not fail the whole build.
    ASSERT_NE(obj, nullptr);
    EXPECT_TRUE(log.contains("nests too deep"));
}

// A component holding itself four times stays within the depth limit but
// doubles twice at every level: the build stops at a fixed number of components.
TEST_F(FuiPackTest, SelfMultiplyingComponentStopsAtABudget) {
    fuipack::Package p;
    p.id = "pkg00006";
    p.name = "Many";
    fuipack::Component c;
    c.width = 10;
    c.height = 10;
    fuipack::Child self;
    self.src = "c0";
    // Level n would hold 4 to the power n components: 4, 16, 64, and already 1024 at level 5. A
    // limit on depth alone therefore does not bound the work.
    c.children = {self, self, self, self};
    auto comp = item(3, "c0", "Many");
    comp.data = fuipack::writeComponent(p.strings, c);
    p.items = {comp};
    ASSERT_NE(load(p, "many"), nullptr);
    for (int round = 0; round < 2; ++round) {  // the budget is per outermost build
        LogCapture log;
        GObject* obj = UIPackage::createObject("Many", "Many");
        ASSERT_NE(obj, nullptr);
        // Exactly one line per build, however many components were left empty. Seeing it again in
        // the second round proves that the count starts afresh.
        EXPECT_EQ(log.count("FairyGUI: component 'Many' holds too many components, the rest built empty"), 1u);
        // Releases the first round's large tree now instead of at the end of the test, so the
        // second round does not add to it.
        pool.clear();
    }
}

TEST_F(FuiPackTest, GroupsNamingThemselvesOrEachOtherAreRefused) {
    fuipack::Package p;
    p.id = "pkg00006";
    p.name = "Groups";
    fuipack::Component c;
    c.width = 10;
    c.height = 10;
    fuipack::Child g;
    g.kind = 5;
    g.extra.u8(0).i32(0).i32(0).u8(0).u8(0).u16(0xFFFF);
    // The copies are made after the group block was filled, so all three carry it; only names and
    // group indices differ.
    fuipack::Child self = g, first = g, second = g;
    self.name = "self";
    self.group = 0;
    first.name = "first";
    first.group = 2;
    second.name = "second";
    second.group = 1;  // back to the first: a loop
    c.children = {self, first, second};
    auto comp = item(3, "c0", "Root");
    comp.data = fuipack::writeComponent(p.strings, c);
    p.items = {comp};
    ASSERT_NE(load(p, "groups"), nullptr);
    auto* root = dynamic_cast<GComponent*>(UIPackage::createObject("Groups", "Root"));
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->getChild("self")->getGroup(), nullptr);
    // The children are linked in order: first joins second while second has no group yet, so that
    // link is kept. The link from second back to first would close the loop and is dropped, as is
    // the one from self to itself.
    EXPECT_EQ(root->getChild("first")->getGroup(), root->getChild("second"));
    EXPECT_EQ(root->getChild("second")->getGroup(), nullptr);
    EXPECT_TRUE(root->getChild("second")->internalVisible());
}

// Two packages with the same id but different names and paths. The later one takes over the id key
// while both stay in the package list.
TEST_F(FuiPackTest, RemovingAReplacedPackageKeepsItsSuccessorFindable) {
    fuipack::Package first;
    first.id = "same0001";
    first.name = "First";
    fuipack::Package second = first;
    second.name = "Second";
    UIPackage* a = load(first, "first");
    UIPackage* b = load(second, "second");
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(UIPackage::getById("same0001"), b);
    EXPECT_EQ(UIPackage::getPackages().size(), 2u);
    // Removing the older package may erase the id key only if it still points to that package.
    // Erasing it blindly would make the successor impossible to find by id.
    UIPackage::removePackage("First");
    EXPECT_EQ(UIPackage::getById("same0001"), b);
    EXPECT_EQ(UIPackage::getByName("Second"), b);
    EXPECT_EQ(UIPackage::getById(dir.path() + "/first"), nullptr);
}

TEST_F(FuiPackTest, GearAndTransitionBlocksInBothVersions) {
    // Both passes use the package id "gear0001", but the name and file carry the version, and
    // objects are created by that name, so the second pass cannot pick up the first one's package.
    for (int version : {1, 2}) {
        SCOPED_TRACE(version);
        fuipack::Package p;
        p.version = version;
        p.id = "gear0001";
        p.name = "Gears" + std::to_string(version);
        fuipack::Component c;
        // Has to equal the package's version, because the extra fields behind gears and
        // transitions are written according to this value and read according to the package's.
        c.version = version;
        c.width = 200;
        c.height = 100;
        c.controllers.push_back({"c1", {{"a", "one"}, {"b", "two"}}});
        fuipack::Child box;
        box.id = "n0";
        box.name = "box";
        box.x = 10;
        box.y = 10;
        fuipack::Gear xy;
        xy.slot = 1;
        // The middle page has an empty id and carries no record. The reader must skip it without
        // losing its place, which leaves two stored pages, and "b" still gets 3, 4.
        xy.pages = {{"a", fuipack::gearXY(1, 2)}, {"", Bytes()}, {"b", fuipack::gearXY(3, 4)}};
        xy.hasDefault = true;
        xy.defaultValue = fuipack::gearXY(7, 8);
        xy.tween = true;
        xy.ease = 0;
        xy.duration = 0.5f;
        xy.percent = true;
        // One pair per entry of pages, so the empty page needs its 0, 0 as a place holder; without
        // it "b" would lose its 0.3, 0.4. In version 2 the ratios win over the stored positions:
        // on page "a" the child sits at 0.1 * 200 = 20, in version 1 at x 1.
        xy.percentValues = {{0.1f, 0.2f}, {0, 0}, {0.3f, 0.4f}};
        fuipack::Gear look;
        look.slot = 3;
        look.pages = {{"b", fuipack::gearLook(0.5f, 45, true, false)}};
        fuipack::Gear shown;
        shown.slot = 8;
        // Display gears store page ids and no values, so the record stays empty.
        shown.pages = {{"a", Bytes()}};
        shown.condition = 1;
        box.gears = {xy, look, shown};
        c.children = {box};
        fuipack::Transition t;
        t.name = "t0";
        t.options = 4;
        fuipack::TransitionItem move;
        move.type = 0;
        move.target = 0;
        move.label = "go";
        move.tween = true;
        move.duration = 1;
        // The flag must follow the package version: the record is longer in version 2, and a wrong
        // length would shift everything read after it.
        move.start = fuipack::transitionXY(0, 0, version >= 2);
        move.end = fuipack::transitionXY(50, 0, version >= 2);
        // Four points give two segments, not three, because the neighbouring spline points join
        // into one. The way over (20, 10) is longer than the straight 50 from start to end, which
        // the length check relies on. Version 1 has no path, so there the tween keeps just its
        // start and end.
        move.path = {{3, 0, 0}, {0, 20, 10}, {0, 40, 0}, {3, 50, 0}};
        fuipack::TransitionItem text;
        text.type = 14;
        text.time = 1.5f;
        text.target = 0;
        // The value record holds the index of the text, so the string must go into this package's
        // list before the package is written.
        text.value.u16(p.strings.ref("hello"));
        t.items = {move, text};
        c.transitions = {t};
        fuipack::Item comp = item(3, "c0", "Comp");
        comp.data = fuipack::writeComponent(p.strings, c);
        p.items = {comp};
        ASSERT_NE(load(p, p.name), nullptr);
        auto* com = dynamic_cast<GComponent*>(UIPackage::createObject(p.name, "Comp"));
        ASSERT_NE(com, nullptr);
        GObject* child = com->getChild("box");
        ASSERT_NE(child, nullptr);
        auto* g1 = dynamic_cast<GearXY*>(child->getGearAt(1));
        ASSERT_NE(g1, nullptr);
        EXPECT_EQ(g1->getController(), com->getController("c1"));
        ASSERT_EQ(g1->storage.size(), 2u);
        EXPECT_EQ(g1->storage["b"].x, 3);
        EXPECT_EQ(g1->defaultValue.y, 8);
        ASSERT_NE(g1->getTweenConfig(), nullptr);
        EXPECT_EQ(g1->getTweenConfig()->duration, 0.5f);
        EXPECT_EQ(g1->percentPositions, version >= 2);
        if (version >= 2) {
            EXPECT_EQ(g1->storage["b"].py, 0.4f);
        }
        auto* g3 = dynamic_cast<GearLook*>(child->getGearAt(3));
        ASSERT_NE(g3, nullptr);
        EXPECT_EQ(g3->storage["b"].rotation, 45);
        EXPECT_TRUE(g3->storage["b"].grayed);
        auto* g8 = dynamic_cast<GearDisplay2*>(child->getGearAt(8));
        ASSERT_NE(g8, nullptr);
        EXPECT_EQ(g8->pages, std::vector<std::string>{"a"});
        EXPECT_EQ(g8->condition, version >= 2 ? 1 : 0);
        // Page "a" is the home page: applied while building, at once.
        EXPECT_EQ(child->getX(), version >= 2 ? 0.1f * 200 : 1);

        ASSERT_EQ(com->getTransitions().size(), 1u);
        Transition* tr = com->getTransition("t0");
        ASSERT_NE(tr, nullptr);
        EXPECT_EQ(tr->getOptions(), 4);
        // The tween ends at 0 + 1 = 1 second and the text action fires at 1.5, so the later of the
        // two sets the total.
        EXPECT_FLOAT_EQ(tr->getTotalDuration(), 1.5f);
        ASSERT_EQ(tr->getItems().size(), 2u);
        const TransitionItem& first = *tr->getItems()[0];
        // The file stores the target as a child index, 0 here; after loading it is the id of that
        // child, "n0".
        EXPECT_EQ(first.targetId, "n0");
        EXPECT_EQ(first.tweenConfig->endValue.f1, 50);
        EXPECT_EQ(first.tweenConfig->path != nullptr, version >= 2);
        if (version >= 2) {
            EXPECT_EQ(first.tweenConfig->path->getSegments().size(), 2u);
            EXPECT_GT(first.tweenConfig->path->getLength(), 50.0f);
        }
        EXPECT_EQ(tr->getItems()[1]->value.text, "hello");
        pool.clear();
    }
}
