/*
 * Exercises the pack set-up and local file look-ups of ZRRes against small real libraries written
 * into a temporary folder. Each test lays out files, sets launch parameters where it needs them,
 * calls SetupPaks or OpenRequiredPatch, and then checks the tables and the data read back. Launch
 * parameters must be in place before SetupPaks, which reads them once to build its lists. Opened
 * packs live in state shared by the whole process, so the fixture closes them when it goes away.
 */
#include <filesystem>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "core/ZRText.h"
#include "os/OpenFileLimit.h"
#include "res/ResTestSupport.h"
#include "res/archive/RDManager.h"
#include "testing/LogCapture.h"
#include "testing/LoopbackTcpPeer.h"
#include "testing/MessageBoxRecorder.h"
#include "tools/imglib/ImgLibWriter.h"

using restest::Fixture;

namespace {

// One 24-bit entry of w x h pixels drawn at (x, y).
imglib::Entry Rgb(int w, int h, int x, int y) {
    imglib::Entry e;
    e.format = 6;
    e.width = static_cast<int16_t>(w);
    e.height = static_cast<int16_t>(h);
    e.x = static_cast<int16_t>(x);
    e.y = static_cast<int16_t>(y);
    // Three bytes per pixel, tightly packed; StoreRows then lays the rows out at the padded stride
    // the library format uses.
    std::vector<uint8_t> top(static_cast<size_t>(w) * h * 3, 0x55);
    e.data = imglib::StoreRows(top, w, h, 3, imglib::PaddedStride(24, w));
    return e;
}

void WriteWzl(const std::string& path, int w, int h, int x = 0, int y = 0) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    // ASSERT_TRUE needs a function returning void, and a failure leaves only this helper, not the
    // test that called it.
    ASSERT_TRUE(imglib::WriteFiles(path, imglib::BuildWzl({Rgb(w, h, x, y)})));
}

void WritePak(const std::string& path, const std::string& password) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    // The single 3 x 2 entry at (1, 1) is what the patch test later recognises by its width and y.
    ASSERT_TRUE(imglib::WriteFiles(path, imglib::BuildPak({Rgb(3, 2, 1, 1)}, 6, password)));
}

struct PakFixture : Fixture {
    // The resource root is a folder inside the temporary one, so its parent, where the patch is
    // looked for first, is still private to the test.
    std::string root() const { return dir.path() + "/res/"; }
    std::string pak() const { return root() + "Pak/"; }
    // Runs before the base fixture is destroyed, so the packs are closed while the rest of the
    // fixture still exists.
    ~PakFixture() { RDCloseAll(); }
};

}  // namespace

TEST(ZRResPaks, SubFoldersPrefixesAndFolders) {
    PakFixture f;
    // Each library has its own size, so the width read back shows which file was chosen: 3 means
    // the copy in b/.
    WriteWzl(f.pak() + "data/items.wzl", 2, 2);
    WriteWzl(f.pak() + "b/data/items.wzl", 3, 3);
    WriteWzl(f.pak() + "a/data/items.wzl", 4, 4);
    WriteWzl(f.pak() + "data/mon/m1.wzl", 5, 5);
    WriteWzl(f.pak() + "a/graphics/fx.wzl", 6, 6);
    // The pack folder written with backslashes; sub folders in any case.
    std::string pakPath = f.pak();
    std::replace(pakPath.begin(), pakPath.end(), '/', '\\');
    f.settings.GetLaunchParameters().launchJson =
        nlohmann::json{{"__pak_path", pakPath}, {"__pak_sub", {"A/", "B/"}}}.dump();
    zrtest::MessageBoxRecorder boxes;
    f.res.SetupPaks();
    const auto& libs = f.res.GetLibraries();
    ASSERT_EQ(libs.count("items"), 1u);
    EXPECT_EQ(WideToUtf8(libs.at("items")), "b/data/items.wzl");  // the later sub folder wins
    ASSERT_EQ(libs.count("mon/m1"), 1u);
    // Only the leading "data/" is cut from the name; the mon/ folder remains part of it.
    EXPECT_EQ(WideToUtf8(libs.at("mon/m1")), "data/mon/m1.wzl");
    ASSERT_EQ(libs.count("fx"), 1u);
    const std::vector<std::string> maps{f.pak() + "Map/", f.pak() + "a/Map/", f.pak() + "b/Map/"};
    // Main folder first, then the sub folders in listed order, lower-cased and with the
    // backslashes of the pack path turned round.
    EXPECT_EQ(f.res.GetMapDirs(), maps);
    EXPECT_EQ(f.res.GetSoundDirs().back(), f.pak() + "b/wav/");
    // The open-file limit was raised as far as the hard limit allows.
    EXPECT_GE(GetOpenFileLimit(), 64u);

    // The library reads back through the image package's local road.
    ZRImagePkg* pkg = f.res.GetImagePkg("items", 0);
    ZRImage* image = pkg->GetImage(0);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->m_width, 3);
    {
        // The ready image is looked up and read under its mutex. The block releases the lock
        // before GetImage is called again below.
        std::lock_guard<std::mutex> lock(f.cloud().GetReadyImageMutex());
        ZRImageData* d = f.cloud().FindReadyImage("items|0", 0);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->pinned, 0);
        EXPECT_NE(d->crc, 0u);
    }
    // The local hit must not have queued a request to the server.
    EXPECT_EQ(f.ImageJobs(), 0u);
    // An index the library lacks: logged, then asked of the server.
    zrtest::LogCapture log;
    // The library holds one entry, so index 40 fails in the local read and becomes the first image
    // job.
    EXPECT_EQ(pkg->GetImage(40), nullptr);
    EXPECT_TRUE(log.contains("本地Pak获取内存块失败（可能是pak.txt配置错误）：items|40"));
    EXPECT_TRUE(log.contains("Classes/ZR/Res/ZRRes("));
    EXPECT_EQ(f.ImageJobs(), 1u);
}

TEST(ZRResPaks, FailedInitShowsTheBoxAndStillTriesThePatch) {
    PakFixture f;
    zrtest::MessageBoxRecorder boxes;
    // The recorder captures the boxes, so the test can read the title and text. The text is
    // compared by its start only, as the rest comes from RDInit.
    f.res.SetupPaks();  // no Pak/ folder at all
    ASSERT_FALSE(boxes.boxes().empty());
    EXPECT_EQ(boxes.boxes()[0].title, "错误");
    EXPECT_EQ(boxes.boxes()[0].text.rfind("本地Pak初始化失败：", 0), 0u);
    // No patch was written either, so nothing at all may be registered.
    EXPECT_TRUE(f.res.GetLibraries().empty());
}

TEST(ZRResPaks, RequiredPatchPasswordAndFolders) {
    struct Case {
        const char* what;
        bool inParent;        // else in root + "Setup/"
        std::string line;     // the pak.txt line (UTF-8 here, GB18030 on disk)
        std::string written;  // the password the package is written with
        bool opened;
        const char* logged;
    };
    // The first row has two matching lines: the earlier one must win, in spite of its folder and
    // capitals, and its "\r" must go. In the third row both the first try and the retry use an
    // empty password, so the package stays shut and the state is logged.
    const Case cases[] = {
        {"parent, password from any-case line", true, "x\\NewOpUI.PAK|s3cret\r\nnewopui.pak|other\r\n", "s3cret", true, nullptr},
        {"Setup/, password from the line", false, "newopui.pak|密码\n", Utf8ToGbk("密码"), true, nullptr},
        {"no bar: empty password, wrong", true, "newopui.pak\n", "s3cret", false, "本地Pak必备补丁读取失败，错误码：5"},
        // An empty password means the packages' default one.
        {"wrong password retried empty", true, "newopui.pak|nope\n", RDGetDefaultPassword(), true, nullptr},
    };
    for (const Case& c : cases) {
        PakFixture f;
        // The parent of root() is the temporary folder itself, hence the plain dir.path() for the
        // first location.
        const std::string folder = c.inParent ? f.dir.path() + "/" : f.root() + "Setup/";
        WritePak(folder + "newopui.pak", c.written);
        // The whole line is converted on its way to disk, so the Chinese password really passes
        // through the conversion in OpenRequiredPatch.
        ASSERT_TRUE(imglib::WriteBytes(folder + "pak.txt", Utf8ToGbk(c.line)));
        zrtest::LogCapture log;
        EXPECT_EQ(f.res.OpenRequiredPatch(), c.opened) << c.what;
        if (c.logged) {
            EXPECT_TRUE(log.contains(c.logged)) << c.what;
        }
        RDCloseAll();
    }
    // Set-up registers it under "newopui" and reads it even with a server host.
    PakFixture f;
    WritePak(f.dir.path() + "/newopui.pak", "pw");
    ASSERT_TRUE(imglib::WriteBytes(f.dir.path() + "/pak.txt", "newopui.pak|pw\n"));
    WriteWzl(f.pak() + "data/items.wzl", 2, 2);
    // The address alone makes SetupPaks skip the local packs. items.wzl is on disk to show that it
    // is left out by choice and not because it is missing.
    f.settings.GetLaunchParameters().__cd_ip = "127.0.0.1";
    f.res.SetupPaks();
    EXPECT_EQ(f.res.GetLibraries().size(), 1u);  // no local packs with a resource server
    ASSERT_EQ(f.res.GetLibraries().count("newopui"), 1u);
    EXPECT_EQ(WideToUtf8(f.res.GetLibraries().at("newopui")), "data/newopui.pak");
    const ZRImageData d = f.res.ReadLocalImage("newopui", 0);
    EXPECT_EQ(d.name, "newopui");
    EXPECT_EQ(d.width, 3);
    // ReadLocalImage hands on the stored y with its sign unchanged.
    EXPECT_EQ(d.y, 1);
    EXPECT_FALSE(d.data.empty());
    EXPECT_TRUE(f.res.ReadLocalImage("items", 0).data.empty());  // no such library without local packs

    // With the resource connection's host set, only the required patch is read locally.
    PakFixture g;
    WritePak(g.dir.path() + "/newopui.pak", "pw");
    ASSERT_TRUE(imglib::WriteBytes(g.dir.path() + "/pak.txt", "newopui.pak|pw\n"));
    WriteWzl(g.pak() + "data/items.wzl", 2, 2);
    g.res.SetupPaks();
    // Read once before connecting, so the empty result after Connect can only come from the host
    // check.
    ASSERT_FALSE(g.res.ReadLocalImage("items", 0).data.empty());
    zrtest::LoopbackTcpPeer peer;
    // The peer hangs up at once. That is enough, since the look-up depends on the host being set
    // and not on a finished login.
    peer.setHandler([](zrtest::TcpConnection& conn) { conn.close(); });
    ASSERT_TRUE(peer.start());
    ASSERT_TRUE(g.cloud().Connect("127.0.0.1", peer.port(), "pw"));
    EXPECT_TRUE(g.res.ReadLocalImage("items", 0).data.empty());
    EXPECT_FALSE(g.res.ReadLocalImage("newopui", 0).data.empty());
}

TEST(ZRResPaks, MapFilesLaterFoldersWinAndNamesStayInside) {
    PakFixture f;
    WriteWzl(f.pak() + "data/items.wzl", 2, 2);
    f.settings.GetLaunchParameters().launchJson =
        nlohmann::json{{"__pak_path", f.pak()}, {"__pak_sub", {"b/"}}}.dump();
    f.res.SetupPaks();
    // SetupPaks stores only folder paths, so map files written afterwards are still found when
    // LoadMapFile runs.
    f.dir.write("res/Pak/Map/m1.map", "base");
    f.dir.write("res/Pak/b/Map/m1.map", "sub");
    f.dir.write("res/Pak/Map/m2.map", "only");
    // This file really exists where "../../secret" leads from Pak/Map/, so an empty answer proves
    // that the name was refused.
    f.dir.write("res/secret.map", "no");
    auto text = [&](const std::string& name) {
        cocos2d::Data d = f.res.LoadMapFile(name);
        // Refused names and missing files both come back as null data, shown here as an empty
        // string.
        return d.isNull() ? std::string() : std::string(reinterpret_cast<char*>(d.getBytes()), d.getSize());
    };
    EXPECT_EQ(text("m1"), "sub");
    EXPECT_EQ(text("m2"), "only");
    // The explicit length of 4 keeps the zero byte in the name. Without it the string would end at
    // "m1", which is a valid map.
    for (const std::string& bad : {std::string("../../secret"), std::string("b/Map/m1"), std::string("..\\secret"),
                                   std::string("m1\0x", 4), std::string("/etc/passwd"), std::string(), std::string("..")})
        EXPECT_EQ(text(bad), "") << bad;
}

TEST(ZRResPaks, SoundFilesDownloadedFirstThenLaterFolders) {
    PakFixture f;
    f.settings.GetLaunchParameters().launchJson =
        nlohmann::json{{"__pak_path", f.pak()}, {"__pak_sub", {"b/"}}}.dump();
    f.res.SetupPaks();
    // The same sound also exists as hit.wav in the pack folder, so this pair tests that the
    // downloaded file takes precedence.
    f.dir.write("Sounds/Hit.ogg", "d");
    f.dir.write("Sounds/notes.txt", "x");
    f.dir.write("res/Pak/wav/hit.wav", "w");
    f.dir.write("res/Pak/wav/boom.wav", "w");
    f.dir.write("res/Pak/b/wav/Boom.ogg", "o");
    f.dir.write("res/Pak/wav/Zap.WAV", "w");
    f.dir.write("res/Pak/wav/song.mp3", "m");
    f.res.RegisterSoundFiles();
    EXPECT_EQ(f.res.m_sound.GetSoundFile("hit"), f.dir.path() + "/Sounds/Hit.ogg");
    // Folders are walked from the last one back, so Boom.ogg in b/ claims the key before boom.wav
    // is seen. Keys ignore case, while the stored path keeps it.
    EXPECT_EQ(f.res.m_sound.GetSoundFile("boom"), f.pak() + "b/wav/Boom.ogg");
    EXPECT_EQ(f.res.m_sound.GetSoundFile("zap"), ":decode");
    EXPECT_EQ(f.res.m_sound.GetSoundFile("song"), f.pak() + "wav/song.mp3");
    EXPECT_FALSE(f.res.m_sound.HasSoundFile("notes"));
    const auto queued = f.cloud().GetQueuedSoundConversions();
    // Of the three .wav files only Zap.WAV is queued: hit and boom already had a playable file
    // when their turn came.
    ASSERT_EQ(queued.size(), 1u);
    // The queue receives the file's stem with its capitals, unlike the look-ups above, which use
    // lower case.
    EXPECT_EQ(queued[0].key, "Zap");
    EXPECT_EQ(queued[0].path, f.pak() + "wav/Zap.WAV");
    // The network side registers converted files through the interface.
    ASSERT_EQ(ZRCloudTcp::GetSoundRegistry(), &f.res.m_sound);
    // A plain set replaces the ":decode" marker, and "ZAP" reaches the same entry as "zap".
    ZRCloudTcp::GetSoundRegistry()->SetSoundFile("ZAP", "/x/zap.ogg");
    EXPECT_EQ(f.res.m_sound.GetSoundFile("zap"), "/x/zap.ogg");
}

TEST(ZRResPaks, ResolveRelativePath) {
    EXPECT_EQ(ResolveRelativePath("/a/b/c/", "../"), "/a/b/");
    // "./" is dropped first, then each "../" removes one folder, c/ and then b/, leaving "/a/" in
    // front of "x".
    EXPECT_EQ(ResolveRelativePath("/a/b/c/", "./../../x"), "/a/x");
    EXPECT_EQ(ResolveRelativePath("/a/", "/abs/x"), "/abs/x");
    // The colon marks a drive path, so the base is ignored just as for a leading slash.
    EXPECT_EQ(ResolveRelativePath("/a/", "C:/x"), "C:/x");
    EXPECT_EQ(ResolveRelativePath("/a/", "x/y"), "/a/x/y");
}
