// The imglib command line end to end: make, list, decode.
#include "tools/imglib/ImgLibTool.h"
#include "tools/imglib/ImgLibLook.h"

#include <map>
#include <sstream>

#include <gtest/gtest.h>

#include "engine/CCTexture2D.h"
#include "testing/TempDir.h"

namespace {

// Joins normal output and error text, in that order, so exact comparisons also prove that no error
// was printed.
int RunImgLib(std::vector<std::string> args, std::string& out) {
    std::ostringstream o, e;
    const int rc = imglib::RunTool(args, o, e);
    out = o.str() + e.str();
    return rc;
}

// Runs the commands against one demo folder, since list and decode need the files that make
// writes.
TEST(ImgLibTool, MakeListDecode) {
    zrtest::TempDir dir("imglib");
    std::string out;
    ASSERT_EQ(RunImgLib({"make", dir.path()}, out), 0) << out;
    for (const char* f : {"data/demo.wil", "data/demo.wix", "data/demo.wzl", "data/demo.wzx", "data/demo.pak", "pak.txt"})
        EXPECT_TRUE(dir.exists(f)) << f;

    const std::string pak = dir.file("data/demo.pak"), pw = dir.file("pak.txt");
    ASSERT_EQ(RunImgLib({"list", pak, "--password-file", pw}, out), 0) << out;
    // The last number is the stored size without trailer. Entry 1 has 2 * 32 colour bytes plus 2 *
    // 12 alpha bytes, 88; entry 2 has 3 rows of 7 padded to 8, 24. Entry 0 is compressed, hence 15
    // instead of 6 * 24 = 144.
    EXPECT_EQ(out,
              "kind 6\nstate 1\ncount 3\n"
              "0 7 6x6 (-3,-6) 15\n"
              "1 6 10x2 (0,0) 88\n"
              "2 3 7x3 (5,5) 24\n");

    // The line names the right package, so its password is used instead of the default. The header
    // lines still print, with another state and no entries, and the exit code is 1.
    dir.write("wrong.txt", pak + "|not-the-password\n");
    EXPECT_EQ(RunImgLib({"list", pak, "--password-file", dir.file("wrong.txt")}, out), 1);
    EXPECT_EQ(out, "kind 6\nstate 5\ncount 0\n");

    ASSERT_EQ(RunImgLib({"list", dir.file("data/demo.wil")}, out), 0);
    // Both sizes are 48 by different routes: 4 rows of 10 bytes padded to 12, and 6 rows of 8 that
    // need no padding.
    EXPECT_EQ(out, "kind 2\nstate 1\ncount 2\n0 5 5x4 (2,3) 48\n1 5 4x6 (0,-1) 48\n");

    ASSERT_EQ(RunImgLib({"decode", dir.file("data/demo.wzl"), "0", dir.file("out.png")}, out), 0) << out;
    EXPECT_EQ(out, "8x4 (-4,-2)\n");
    const std::string png = dir.read("out.png");
    cocos2d::Image image;
    ASSERT_TRUE(image.initWithImageData(reinterpret_cast<const unsigned char*>(png.data()), static_cast<ssize_t>(png.size())));
    ASSERT_EQ(image.getWidth(), 8);
    ASSERT_EQ(image.getHeight(), 4);
    // The writer drew red over blue.
    auto rgba = [&](int x, int y) {
        // Assumes four bytes per pixel and the width of 8 checked above.
        const unsigned char* p = image.getData() + (y * 8 + x) * 4;
        return std::vector<int>{p[0], p[1], p[2], p[3]};
    };
    // Rows 0 and 1 are red, 2 and 3 blue. Sampling both bands catches flipped rows as well as
    // swapped red and blue channels.
    EXPECT_EQ(rgba(0, 0), (std::vector<int>{255, 0, 0, 255}));
    EXPECT_EQ(rgba(7, 1), (std::vector<int>{255, 0, 0, 255}));
    EXPECT_EQ(rgba(3, 2), (std::vector<int>{0, 0, 255, 255}));
    EXPECT_EQ(rgba(7, 3), (std::vector<int>{0, 0, 255, 255}));

    ASSERT_EQ(RunImgLib({"decode", pak, "1", dir.file("pak.png"), "--password-file", pw}, out), 0) << out;
    // The demo .wzl has three entries, so index 9 is past the end.
    EXPECT_EQ(RunImgLib({"decode", dir.file("data/demo.wzl"), "9", dir.file("x.png")}, out), 1);
    // A text file matches no probe, so there is no reader at all, unlike the wrong password case.
    EXPECT_EQ(RunImgLib({"list", dir.file("pak.txt")}, out), 1);
    EXPECT_EQ(RunImgLib({"bogus"}, out), 2);
}

}  // namespace

namespace {

TEST(ImgLibLook, FourTintsSideBySide) {
    zrtest::TempDir dir("imglib-look");
    std::string out;
    ASSERT_EQ(RunImgLib({"make", dir.path()}, out), 0) << out;
    std::ostringstream o, e;
    // Entry 1 of the package: a 10 x 2 solid dark colour, so brightening shows.
    const int rc = imglib::RunLook({"look", dir.path(), "data/demo.pak", "1", dir.file("look.png"), "--password-file",
                                    dir.file("pak.txt")},
                                   o, e);
    ASSERT_EQ(rc, 0) << e.str();
    std::istringstream lines(o.str());
    std::map<std::string, std::vector<int>> cells;
    std::string name;
    // Each line is a name and four numbers; reading the next name fails at the end of the text and
    // ends the loop.
    while (lines >> name) {
        std::vector<int> c(4);
        for (int& v : c) lines >> v;
        cells[name] = c;
    }
    ASSERT_EQ(cells.size(), 4u) << o.str();
    const auto& plain = cells["plain"];
    const auto& white = cells["type3"];
    const auto& grey = cells["type1"];
    const auto& green = cells["type5"];
    EXPECT_GT(plain[0] + plain[1] + plain[2], 0);
    // Grey means equal channels; the tolerance of 1 allows for rounding.
    EXPECT_NEAR(grey[0], grey[1], 1);
    EXPECT_NEAR(grey[1], grey[2], 1);
    // Needs a source that is not already at full brightness, or no channel could rise.
    for (int i = 0; i < 3; ++i) EXPECT_GT(white[i], plain[i]) << i;
    EXPECT_EQ(green[0], 0);
    EXPECT_EQ(green[2], 0);
    // The green tint drops red and blue but keeps the green of the plain cell.
    EXPECT_NEAR(green[1], plain[1], 1);
    const std::string png = dir.read("look.png");
    cocos2d::Image image;
    ASSERT_TRUE(image.initWithImageData(reinterpret_cast<const unsigned char*>(png.data()), static_cast<ssize_t>(png.size())));
    // Four cells of 10 pixels plus 2 of padding on either side, 56 x 6 in total.
    EXPECT_EQ(image.getWidth(), 4 * (10 + 4));
    EXPECT_EQ(image.getHeight(), 2 + 4);

    std::ostringstream o2, e2;
    // Three different exits: a name that climbs out of the root is refused before the file is
    // opened, index 99 fails in reading, and missing arguments give the usage code 2.
    EXPECT_EQ(imglib::RunLook({"look", dir.path(), "../x.pak", "1", dir.file("x.png")}, o2, e2), 1);
    EXPECT_EQ(imglib::RunLook({"look", dir.path(), "data/demo.wzl", "99", dir.file("x.png")}, o2, e2), 1);
    EXPECT_EQ(imglib::RunLook({"look", dir.path()}, o2, e2), 2);
}

}  // namespace
