// A package file written byte by byte here (not by the project's writer), so
// the reader is checked against the format itself.
#include "fairygui/UIPackage.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "FuiPack.h"
#include "fairygui/ByteBuffer.h"
#include "fairygui/GComponent.h"
#include "fairygui/GController.h"
#include "fairygui/NestingGuard.h"
#include "fairygui/PackageItem.h"
#include "fairygui/Transition.h"
#include "testing/LogCapture.h"
#include "testing/ManualClock.h"
#include "testing/TempDir.h"

using namespace fairygui;

namespace {

// Version 1: header, a five-entry table with 16-bit offsets, no dependencies,
// one atlas item, one rotated sprite, no hit masks, four strings.
const std::vector<uint8_t> kTiny = {
    0x46, 0x47, 0x55, 0x49, 0x00, 0x00, 0x00, 0x01, 0x00,  // magic, version 1, unused
    0x00, 0x02, 'p', '1', 0x00, 0x01, 'N',                  // id "p1", name "N"
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    // table at 36: 5 blocks, 16-bit offsets 12, 14, 38, absent, 63
    0x05, 0x01, 0x00, 0x0C, 0x00, 0x0E, 0x00, 0x26, 0x00, 0x00, 0x00, 0x3F,
    0x00, 0x00,  // segment 0: no dependencies
    // segment 1: one item of 18 bytes
    0x00, 0x01, 0x00, 0x00, 0x00, 0x12,
    0x04, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x02, 0x00,  // atlas "a" "atlas", file "f.png"
    0x00, 0x00, 0x00, 0x08, 0x00, 0x00, 0x00, 0x04,              // 8 x 4
    // segment 2: one sprite of 21 bytes
    0x00, 0x01, 0x00, 0x15, 0x00, 0x03, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x03, 0x00, 0x00, 0x00, 0x04, 0x01,
    // segment 4: four strings
    0x00, 0x00, 0x00, 0x04, 0x00, 0x01, 'a', 0x00, 0x05, 'a', 't', 'l', 'a', 's',
    0x00, 0x05, 'f', '.', 'p', 'n', 'g', 0x00, 0x01, 's'};

bool read(UIPackage* pkg, const std::vector<uint8_t>& bytes) {
    char* copy = new char[bytes.size()];
    std::memcpy(copy, bytes.data(), bytes.size());
    ByteBuffer buffer(copy, static_cast<int>(bytes.size()), true);
    return pkg->loadPackage(&buffer, "ui/tiny");
}

}  // namespace

TEST(UIPackageFile, HandWrittenVersionOnePackage) {
    auto* pkg = new UIPackage();
    ASSERT_TRUE(read(pkg, kTiny));
    EXPECT_EQ(pkg->getId(), "p1");
    EXPECT_EQ(pkg->getName(), "N");
    ASSERT_EQ(pkg->getItems().size(), 1u);
    PackageItem* atlas = pkg->getItem("a");
    ASSERT_NE(atlas, nullptr);
    EXPECT_EQ(atlas->type, PackageItemKind::ATLAS);
    EXPECT_EQ(atlas->name, "atlas");
    EXPECT_EQ(atlas->file, "ui/tiny_f.png");
    EXPECT_EQ(atlas->width, 8);
    EXPECT_EQ(atlas->height, 4);
    EXPECT_EQ(atlas->objectKind, 9);
    const SpriteInfo* sprite = pkg->getSprite("s");
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->atlas, atlas);
    EXPECT_EQ(sprite->rect, cocos2d::Rect(1, 2, 3, 4));
    EXPECT_TRUE(sprite->rotated);
    EXPECT_EQ(sprite->originalSize, cocos2d::Size(3, 4));
    pkg->release();
}

TEST(UIPackageFile, DamagedCopiesAreRefused) {
    struct Case {
        const char* what;
        size_t at;
        uint8_t value;
        const char* line;
    };
    const Case cases[] = {
        {"no string segment", 47, 0x00, "FairyGUI: package 'ui/tiny' is damaged"},
        {"no item segment", 41, 0x00, "FairyGUI: package 'ui/tiny' is damaged"},
        {"item record past its length", 55, 0x10, "FairyGUI: package 'ui/tiny' is damaged"},
        {"string index outside the table", 60, 0x09, "FairyGUI: package 'ui/tiny' is damaged"},
        {"wrong magic", 0, 'X', "FairyGUI: old package format found in 'ui/tiny'"},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> bytes = kTiny;
        bytes[c.at] = c.value;
        zrtest::LogCapture log;
        auto* pkg = new UIPackage();
        EXPECT_FALSE(read(pkg, bytes)) << c.what;
        EXPECT_TRUE(log.hasLine(c.line)) << c.what;
        pkg->release();
    }
    // An item count above what follows ends the segment at the last whole record.
    std::vector<uint8_t> bytes = kTiny;
    bytes[51] = 0x40;
    auto* pkg = new UIPackage();
    EXPECT_TRUE(read(pkg, bytes));
    EXPECT_EQ(pkg->getItems().size(), 1u);
    pkg->release();
}

namespace {

// A chains package of `count` links, loaded from a file and its component made.
struct Chains {
    zrtest::TempDir dir;
    GComponent* com = nullptr;
    explicit Chains(int count) {
        const std::vector<uint8_t> bytes = fuipack::writeChainsPackage(count);
        dir.write("Chains.fui", std::string(bytes.begin(), bytes.end()));
        if (UIPackage::addPackage(dir.file("Chains")) != nullptr)
            com = dynamic_cast<GComponent*>(UIPackage::createObject("Chains", "Chains"));
    }
    ~Chains() { UIPackage::removePackage("Chains"); }
};

}  // namespace

// A package's transitions playing one another at once, and its controllers
// turning one another, nest no deeper than the toolkit's other nested work:
// the link past the limit is refused with a log line and the rest of the
// chain stays as it was; a short chain runs to its end without a line.
TEST(UIPackageFile, ChainsOfTransitionsAndControllersStopAtTheNestingLimit) {
    constexpr int kLimit = NestingGuard::kMaxNesting;
    struct Row {
        int count;
        int reached;  // links a play or a page change reaches
    };
    for (const Row& row : {Row{10, 10}, Row{20000, kLimit}}) {
        SCOPED_TRACE(row.count);
        zrtest::ManualClock clock;
        Chains chains(row.count);
        ASSERT_NE(chains.com, nullptr);
        ASSERT_EQ(chains.com->getTransitions().size(), static_cast<size_t>(row.count));
        const std::string past = std::to_string(row.reached);

        zrtest::LogCapture transitions;
        int completed = 0;
        chains.com->getTransition("t0")->play([&] { ++completed; });
        EXPECT_EQ(completed, 1);  // the refused link is not waited for
        EXPECT_EQ(transitions.count("not played: transitions nested deeper than"), row.reached < row.count ? 1u : 0u);
        if (row.reached < row.count)
            EXPECT_TRUE(transitions.hasLine("FairyGUI: transition 't" + past +
                                            "' is not played: transitions nested deeper than " +
                                            std::to_string(kLimit)));

        zrtest::LogCapture controllers;
        chains.com->getController("c0")->setSelectedIndex(1);
        for (int i : {0, row.reached - 1})
            EXPECT_EQ(chains.com->getController("c" + std::to_string(i))->getSelectedIndex(), 1) << i;
        if (row.reached < row.count) {
            EXPECT_EQ(chains.com->getController("c" + past)->getSelectedIndex(), 0);
            EXPECT_EQ(chains.com->getController("c" + std::to_string(row.count - 1))->getSelectedIndex(), 0);
            EXPECT_TRUE(controllers.hasLine("GController: 'c" + past +
                                            "' keeps its page: controller changes nested deeper than " +
                                            std::to_string(kLimit)));
        } else {
            EXPECT_EQ(controllers.count("nested deeper than"), 0u);
        }
        // The next change starts from the top again and goes as far.
        chains.com->getController("c0")->setSelectedIndex(0);
        EXPECT_EQ(chains.com->getController("c" + std::to_string(row.reached - 1))->getSelectedIndex(), 0);
        clock.stepDirector();  // the made component goes with the frame's pool
    }
}
