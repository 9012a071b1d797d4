/*
 * Runs the server and the fetch command in one process over loopback, each on its own temporary
 * folder. The tests compare the printed result lines and the return code, then look at what was
 * left in the fetch root. One covers the four job kinds plus a missing file, the other a refused
 * password.
 */
#include "CloudTool.h"

#include <gtest/gtest.h>

#include <sstream>

#include "tools/imglib/ImgLibWriter.h"
#include "core/ZRFile.h"
#include "core/ZRSQLite.h"
#include "core/ZRService.h"
#include "testing/TempDir.h"

namespace {

// Builds a tenth of a second of 16-bit mono PCM at 22050 Hz: a 44-byte header and 2205 samples,
// 4454 bytes in all.
std::string Wav()
{
    std::string b = "RIFF";
    auto put = [&](uint32_t v, int n) {
        // Writes the low n bytes, lowest first, as WAV needs: 22050 in four bytes becomes 22 56 00
        // 00 in hex.
        for (int i = 0; i < n; ++i) b.push_back(char(v >> (8 * i)));
    };
    const uint32_t frames = 2205;
    // The RIFF size leaves out the first 8 bytes: 36 + 4410 = 4446.
    put(36 + frames * 2, 4);
    b += "WAVEfmt ";
    put(16, 4);
    put(1, 2);
    put(1, 2);
    put(22050, 4);
    put(44100, 4);
    put(2, 2);
    put(16, 2);
    b += "data";
    put(frames * 2, 4);
    // A sawtooth from -6000 upwards; the cast to int16_t turns the wrapped unsigned difference
    // back into a negative sample.
    for (uint32_t i = 0; i < frames; ++i) put(uint32_t(int16_t((i * 53) % 12000 - 6000)), 2);
    return b;
}

}  // namespace

TEST(CloudTool, FetchesEveryKindFromTheServer)
{
    zrtest::TempDir served("zr-served");
    zrtest::TempDir root("zr-root");
    const std::string setup = "{\"setup\": 1}";
    served.write("Client/Setup.json", setup);
    served.write("demo.map", "MAPDATA");
    served.write("abc.wav", Wav());
    // Four entries make index 3, requested below, the last valid one.
    std::vector<imglib::Entry> entries(4);
    for (auto& e : entries) {
        e.format = 3;
        e.width = 2;
        e.height = 2;
        e.data.assign(size_t(imglib::WzlStride(3, 2) * 2), 7);
    }
    served.mkdir("data");
    ASSERT_TRUE(imglib::WriteFiles(served.file("data/demo.wzl"), imglib::BuildWzl(entries)));
    root.mkdir("Dev/Config");
    // Old content placed here shows that the fetch replaces an existing copy.
    root.write("Dev/Config/Setup.json", "old");

    cloudtool::ResServer server(served.path(), "secret");
    std::string error;
    ASSERT_TRUE(server.Start(error)) << error;
    std::ostringstream out, err;
    const int rc = cloudtool::RunCloudFetch({"127.0.0.1", std::to_string(server.Port()), root.path(),
                                             "config:Client/Setup.json", "map:demo.map", "sound:abc.wav",
                                             "image:demo:3", "map:none.map"},
                                            "secret", out, err);
    // Lines follow the argument order, not the order of arrival. The one missing map makes the
    // return code 1 without spoiling the other jobs.
    EXPECT_EQ(out.str(),
              "ok config:Client/Setup.json\nok map:demo.map\nok sound:abc.wav\nok image:demo:3\nfailed map:none.map\n")
        << err.str();
    EXPECT_EQ(rc, 1);
    const auto unpacked = ZRFile::LoadZrc(root.file("Data/Config/Setup.json"), true);
    EXPECT_EQ(std::string(unpacked.begin(), unpacked.end()), setup);
    EXPECT_EQ(root.read("Dev/Config/Setup.json"), setup);
    EXPECT_EQ(root.read("Maps/demo.map"), "MAPDATA");
    EXPECT_TRUE(root.exists("Sounds/abc.ogg"));
    EXPECT_TRUE(root.exists("cloud_cache.db"));
}

// A refused login is no argument error: the run ends by itself, reports the job as failed and
// returns 1, with no map written.
TEST(CloudTool, WrongPasswordFailsEveryJob)
{
    zrtest::TempDir served("zr-served");
    zrtest::TempDir root("zr-root");
    served.write("demo.map", "MAPDATA");
    cloudtool::ResServer server(served.path(), "secret");
    std::string error;
    ASSERT_TRUE(server.Start(error)) << error;
    std::ostringstream out, err;
    EXPECT_EQ(cloudtool::RunCloudFetch({"127.0.0.1", std::to_string(server.Port()), root.path(), "map:demo.map"},
                                       "wrong", out, err),
              1);
    EXPECT_EQ(out.str(), "failed map:demo.map\n");
    EXPECT_FALSE(root.exists("Maps/demo.map"));
}
