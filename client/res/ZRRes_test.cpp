#include "res/ZRRes.h"

#include <chrono>
#include <future>
#include <thread>

#include <gtest/gtest.h>

#include "core/ZRSQLite.h"
#include "engine/CCGLProgram.h"
#include "engine/CCNode.h"
#include "engine/CCPooledBlocks.h"
#include "engine/CCSprite.h"
#include "res/ResTestSupport.h"
#include "testing/MainThreadPump.h"

using restest::Fixture;
using restest::Ready;

namespace {

// Waits (in short steps) until the condition holds; bounded only against a hang.
template <class F>
bool WaitUntil(F f, int ms = static_cast<int>(zrtest::kHangGuard.count())) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!f()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

}  // namespace

TEST(ZRRes, ConstructionAndLaunch) {
    Fixture f;
    EXPECT_TRUE(f.res.IsWorkerRunning());
    EXPECT_EQ(f.res.GetImagePool().GetCap(), 48000);
    ASSERT_EQ(f.res.getChildren().size(), 3u);
    EXPECT_EQ(f.res.getChildren()[0], &f.res.m_shader);
    EXPECT_EQ(f.res.getChildren()[1], &f.res.m_sound);
    EXPECT_EQ(f.res.getChildren()[2], &f.res.m_icon);
    EXPECT_EQ(f.res.m_sound.GetConfigFile(), "Config/Sounds.xml");

    ASSERT_TRUE(f.res.appDidFinishLaunch());
    EXPECT_EQ(f.res.GetImagePool().GetCap(), 80000);
    EXPECT_GE(f.res.GetImagePool().GetFreeCapacity(), 32000u);
    EXPECT_EQ(cocos2d::GetToolkitSpritePool().GetCap(), 64000);
    EXPECT_GE(cocos2d::GetToolkitSpritePool().GetFreeCapacity(), 8196u);
    EXPECT_GE(cocos2d::GetToolkitLabelPool().GetFreeCapacity(), 8196u);
    EXPECT_EQ(f.res.GetPackages().size(), 4u + 18u + 1u);
    for (const char* name : {"prguse", "prguse2", "prguse3", "mmap", "items", "items5", "dnitems3", "stateitem",
                             "stateitem5", "magicon"})
        EXPECT_EQ(f.res.GetPackages().count(name), 1u) << name;
    ASSERT_EQ(f.res.GetItemPkgs().size(), 6u);
    EXPECT_EQ(f.res.GetItemPkgs()[3]->GetLibName(), "items3");
    EXPECT_EQ(f.res.GetItemPkgs()[0]->GetFlags(), 2);
    EXPECT_EQ(g_magiconPkg, f.res.GetPackages().at("magicon"));
    EXPECT_NE(f.res.m_shader.GetDefaultProgram(), nullptr);
    // Every package has its cache table.
    EXPECT_TRUE(f.io.m_sqlite.TableExists("items5"));

    f.res.appWillTerminate();
    EXPECT_TRUE(f.res.GetPackages().empty());
    EXPECT_FALSE(f.res.IsWorkerRunning());
    EXPECT_EQ(g_magiconPkg, nullptr);
}

// A shutdown that skips the terminate step: the service's destructor lets the
// packages go, and the global skill-icon package with them.
TEST(ZRRes, TheSkillIconPackageGoesWithTheServiceWithoutTheTerminateStep) {
    {
        Fixture f;
        ASSERT_TRUE(f.res.appDidFinishLaunch());
        ASSERT_NE(g_magiconPkg, nullptr);
    }
    EXPECT_EQ(g_magiconPkg, nullptr);
    EXPECT_EQ(GetUiImage(5, 0, 0), nullptr);  // reads no freed package
}

TEST(ZRRes, ImageIdsAndItemSlots) {
    Fixture f;
    ASSERT_TRUE(f.res.appDidFinishLaunch());
    struct Case {
        int32_t id;
        const char* requested;  // key a download was asked for, or null
    };
    const Case cases[] = {{0, "items|0"},      {59999, "items5|9999"}, {60000, nullptr},
                          {99999, nullptr},    {-1, nullptr},          {-10000, nullptr}};
    for (const Case& c : cases) {
        const size_t before = f.ImageJobs();
        EXPECT_EQ(f.res.GetImageById(c.id, 0, 0), nullptr) << c.id;
        if (c.requested) {
            EXPECT_TRUE(f.cloud().IsImageRequested(c.requested)) << c.id;
            EXPECT_EQ(f.ImageJobs(), before + 1) << c.id;
        } else {
            EXPECT_EQ(f.ImageJobs(), before) << c.id;
        }
    }
    // Icon ids go to the icon table: nothing configured, nothing requested.
    const size_t before = f.ImageJobs();
    EXPECT_EQ(f.res.GetImageById(100000, 0, 0), nullptr);
    EXPECT_EQ(f.ImageJobs(), before);
}

TEST(ZRRes, OwnLibraryPrefixAndFlags) {
    Fixture f;
    f.settings.m_strOwnLibraryPrefix = "P";
    ZRImagePkg* a = f.res.GetImagePkg("myself#hum", 1);
    EXPECT_EQ(f.res.GetPackages().count("P#hum"), 1u);
    EXPECT_EQ(a->GetLibName(), "p#hum");
    ZRImagePkg* b = f.res.GetImagePkg("myself#x/myself#y", 0);
    EXPECT_EQ(f.res.GetPackages().count("P#x/P#y"), 1u);
    EXPECT_NE(a, b);
    EXPECT_EQ(f.res.GetImagePkg("P#hum", 1), a);
    EXPECT_EQ(a->GetFlags(), 1);
    // An existing package keeps its flags and gains those asked for.
    EXPECT_EQ(f.res.GetImagePkg("myself#hum", 4), a);
    EXPECT_EQ(a->GetFlags(), 5);
    EXPECT_EQ(f.res.GetImagePkg("myself#hum", 0), a);
    EXPECT_EQ(a->GetFlags(), 5);
    // 0x10 adds 0x02 on creation.
    EXPECT_EQ(f.res.GetImagePkg("eager", 0x10)->GetFlags(), 0x12);
    // The lookup without creation takes the same names and changes no flags.
    const size_t count = f.res.GetPackages().size();
    EXPECT_EQ(f.res.FindImagePkg("myself#hum"), a);
    EXPECT_EQ(f.res.FindImagePkg("P#hum"), a);
    EXPECT_EQ(a->GetFlags(), 5);
    EXPECT_EQ(f.res.FindImagePkg("myself#none"), nullptr);
    EXPECT_EQ(f.res.GetPackages().size(), count);
}

// Icons ask for their library with flags 0: a library preloaded never-purge
// or eager keeps that flag when its first icon is drawn.
TEST(ZRRes, IconsLeaveThePreloadFlagsOfTheirLibrary) {
    Fixture f;
    const std::string table = R"(<Icons><Icon id="100001"><Config pkg="keep" start="5"/></Icon>)"
                              R"(<Icon id="100002"><Config pkg="eager" start="1"/></Icon></Icons>)";
    ASSERT_TRUE(f.res.m_icon.LoadFromXml(table.data(), table.size()));
    struct Case {
        const char* library;
        int32_t icon;
        uint8_t flags;
    };
    for (const Case& c : {Case{"keep", 100001, ZRImagePkg::kFlagNeverPurge}, Case{"eager", 100002, ZRImagePkg::kFlagEager}}) {
        ZRImagePkg* pkg = f.res.GetImagePkg(c.library, c.flags);
        ASSERT_NE(pkg, nullptr) << c.library;
        f.res.GetImageById(c.icon, 0, 0);  // through the icon table
        EXPECT_EQ(f.res.FindImagePkg(c.library), pkg) << c.library;
        EXPECT_EQ(pkg->GetFlags(), c.flags) << c.library;
    }
}

TEST(ZRRes, ImageFromCacheRowWithoutTheConnection) {
    Fixture f;
    ZRImagePkg* pkg = f.res.GetImagePkg("Prguse", 0);
    ASSERT_TRUE(f.io.m_sqlite.OpenWriteConnection());
    const auto blob = restest::Zlib(restest::Pattern(4, 3));
    ASSERT_TRUE(f.io.m_sqlite.WriteImage("prguse", 7, 5, 9, 4, 3, 0, blob.data(), blob.size()));
    ZRImage* image = pkg->GetImage(7);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->m_key, "prguse|7");
    EXPECT_EQ(image->m_offsetX, 5);
    EXPECT_EQ(image->m_offsetY, -9);
    EXPECT_EQ(image->m_width, 4);
    EXPECT_EQ(image->m_height, 3);
    EXPECT_EQ(image->m_loading, 0);
    ASSERT_NE(image->m_texture, nullptr);
    EXPECT_EQ(image->m_texture->getObjectName(), "ZRImage-Texture");
    EXPECT_EQ(f.ImageJobs(), 0u);
    EXPECT_EQ(f.cloud().GetReadyImageCount(), 0u);
    int32_t x = -1, y = -1;
    EXPECT_EQ(pkg->GetImageWithOffset(7, x, y), image);
    EXPECT_EQ(x, 5);
    EXPECT_EQ(y, -9);

    // A blob whose pixels are not width x height x 4: refused for good.
    const auto wrong = restest::Zlib(restest::Pattern(4, 2));
    ASSERT_TRUE(f.io.m_sqlite.WriteImage("prguse", 8, 0, 0, 4, 3, 0, wrong.data(), wrong.size()));
    EXPECT_EQ(pkg->GetImage(8), nullptr);
    EXPECT_EQ(pkg->GetLive().at(8)->m_failed, 1);
    // A blob that does not inflate: null, still loading, tried again next time.
    const std::vector<uint8_t> junk{1, 2, 3, 4, 5, 6};
    ASSERT_TRUE(f.io.m_sqlite.WriteImage("prguse", 9, 0, 0, 4, 3, 0, junk.data(), junk.size()));
    EXPECT_EQ(pkg->GetImage(9), nullptr);
    EXPECT_EQ(pkg->GetLive().at(9)->m_loading, 1);
    EXPECT_EQ(pkg->GetLive().at(9)->m_failed, 0);
}

TEST(ZRRes, ReadyImagesAndTheDownloadRoad) {
    Fixture f;
    ZRImagePkg* pkg = f.res.GetImagePkg("mon1", 0);
    // Nothing anywhere: one request, then null while it is under way.
    EXPECT_EQ(pkg->GetImage(3), nullptr);
    EXPECT_EQ(pkg->GetImage(3), nullptr);
    EXPECT_EQ(f.ImageJobs(), 1u);
    EXPECT_TRUE(f.cloud().IsImageRequested("mon1|3"));
    f.cloud().StoreDecodedImage(Ready("mon1", 3, 6, 5, 2, 4));
    ZRImage* image = pkg->GetImage(3);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->m_offsetY, -4);
    EXPECT_EQ(image->m_width, 6);
    {
        std::lock_guard<std::mutex> lock(f.cloud().GetReadyImageMutex());
        ZRImageData* d = f.cloud().FindReadyImage("mon1|3", 0);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->pinned, 0);  // built: the record may go to the database
    }
    EXPECT_EQ(f.ImageJobs(), 1u);

    // Pixels that do not inflate: null, still loading, the record stays pinned.
    ZRImageData bad = Ready("mon1", 4, 2, 2);
    bad.data = {9, 9, 9};
    f.cloud().StoreDecodedImage(bad);
    EXPECT_EQ(pkg->GetImage(4), nullptr);
    EXPECT_EQ(pkg->GetLive().at(4)->m_loading, 1);
    EXPECT_EQ(pkg->GetLive().at(4)->m_failed, 0);
    {
        std::lock_guard<std::mutex> lock(f.cloud().GetReadyImageMutex());
        EXPECT_EQ(f.cloud().FindReadyImage("mon1|4", 0)->pinned, 1);
    }

    // A key the server gave up on: failed for good, no request.
    f.cloud().m_failedImageKeys.insert("mon1|5");
    EXPECT_EQ(pkg->GetImage(5), nullptr);
    EXPECT_EQ(pkg->GetLive().at(5)->m_failed, 1);
    EXPECT_EQ(f.ImageJobs(), 1u);

    // The pool at its cap: null and nothing cached.
    f.res.GetImagePool().SetCap(static_cast<int32_t>(f.res.GetImagePool().GetLiveCount()));
    EXPECT_EQ(pkg->GetImage(6), nullptr);
    EXPECT_EQ(pkg->GetLive().count(6), 0u);
}

TEST(ZRRes, PurgeRules) {
    Fixture f;
    ZRImagePkg* pkg = f.res.GetImagePkg("purge", 0);
    auto load = [&](int32_t index, int w, int h) {
        f.cloud().StoreDecodedImage(Ready("purge", index, w, h));
        ZRImage* image = pkg->GetImage(index);
        EXPECT_NE(image, nullptr);
        image->m_lastUse = 0;
        return image;
    };
    // A sprite still on screen keeps its texture; the image gets another 8 s.
    ZRImage* shown = load(1, 2, 2);
    cocos2d::Node* parent = cocos2d::Node::create();
    parent->retain();
    cocos2d::Sprite* sprite = shown->AcquireSprite(0);
    ASSERT_NE(sprite, nullptr);
    parent->addChild(sprite);
    ZRImage* idle = load(2, 2, 2);
    pkg->Purge(8001);
    EXPECT_NE(shown->m_texture, nullptr);
    EXPECT_EQ(shown->m_lastUse, 8001u);
    EXPECT_EQ(idle->m_texture, nullptr);
    // Not eager (2 live, no 0x02): textureless images stay live.
    pkg->Purge(8001 + 24001);
    EXPECT_EQ(pkg->GetLive().count(2), 1u);
    // A free sprite is reused and reset.
    parent->removeChild(sprite, false);
    sprite->setOpacity(7);
    sprite->setBlendFunc(cocos2d::BlendFunc{0x0301, 1});  // additive, as the map's bright objects draw
    EXPECT_EQ(shown->AcquireSprite(5), sprite);
    EXPECT_EQ(sprite->getOpacity(), 255);
    EXPECT_EQ(sprite->getBlendFunc(), cocos2d::BlendFunc::ALPHA_NON_PREMULTIPLIED);
    EXPECT_EQ(shown->m_lastUse, 5u);
    parent->release();

    // 65 live images make the purge eager; small ones go to the dropped table,
    // at most 48; large ones are freed.
    ZRImagePkg* many = f.res.GetImagePkg("many", 0);
    for (int32_t i = 0; i < 65; ++i) {
        f.cloud().StoreDecodedImage(Ready("many", i, i == 0 ? 200 : 2, i == 0 ? 200 : 2));
        ZRImage* image = many->GetImage(i);
        ASSERT_NE(image, nullptr);
        image->ReleaseGpu(true);
        image->m_lastUse = 0;
        if (i == 0) {
            image->m_width = 200;
            image->m_height = 200;
        }
    }
    const uint32_t liveBefore = f.res.GetImagePool().GetLiveCount();
    many->Purge(24001);
    EXPECT_TRUE(many->GetLive().empty());
    EXPECT_EQ(many->GetDropped().size(), 48u);
    EXPECT_EQ(many->GetDropped().count(0), 0u);
    EXPECT_EQ(f.res.GetImagePool().GetLiveCount(), liveBefore - 17);
    // A dropped image asked for again comes back to the live table.
    const int32_t back = many->GetDropped().begin()->first;
    many->GetImage(back);
    EXPECT_EQ(many->GetLive().count(back), 1u);
    // Dropped images older than 48 s are freed.
    many->Purge(24001 + 48001);
    EXPECT_TRUE(many->GetDropped().empty());

    // 0x02: dropped images are freed at once.
    ZRImagePkg* eager = f.res.GetImagePkg("eagerpkg", 2);
    f.cloud().StoreDecodedImage(Ready("eagerpkg", 1, 2, 2));
    ZRImage* e = eager->GetImage(1);
    ASSERT_NE(e, nullptr);
    e->m_lastUse = 0;
    eager->Purge(8001);
    EXPECT_EQ(e->m_texture, nullptr);
    eager->Purge(8001 + 24001);
    EXPECT_TRUE(eager->GetLive().empty());
    EXPECT_TRUE(eager->GetDropped().empty());

    // A forced purge of the service empties every package but the never-purged ones.
    ZRImagePkg* kept = f.res.GetImagePkg("kept", 4);
    f.cloud().StoreDecodedImage(Ready("kept", 1, 2, 2));
    ASSERT_NE(kept->GetImage(1), nullptr);
    f.res.appClearResource(100000, true);
    EXPECT_TRUE(pkg->GetLive().empty());
    EXPECT_EQ(kept->GetLive().size(), 1u);
    EXPECT_EQ(f.res.GetImagePool().GetFreeCount(), 0u);
}

TEST(ZRRes, HitMasks) {
    Fixture f;
    ZRImagePkg* pkg = f.res.GetImagePkg("masks", 1);
    // 127 x 128 = 16256 pixels: built at once.
    f.cloud().StoreDecodedImage(Ready("masks", 1, 127, 128));
    ZRImage* small = pkg->GetImage(1);
    ASSERT_NE(small, nullptr);
    ASSERT_NE(small->m_hitMask, nullptr);
    EXPECT_EQ(small->m_maskBusy.load(), 0);
    EXPECT_EQ(small->m_image, nullptr);
    // Bit y * width + x, least significant first.
    EXPECT_EQ(small->m_hitMask->bits[0] & 0xFu, 0x9u);  // x = 0 and 3 of row 0
    struct Probe {
        int x, y;
        bool hit;
    };
    const Probe probes[] = {{3, 3, true},    {4, 3, false},  {1, 2, false},   {2, 1, false},
                            {2, 4, true},    {124, 5, true},  {125, 4, false}, {122, 4, true},
                            {3, 126, false}, {4, 125, true},  {2, 127, false}};
    for (const Probe& p : probes) EXPECT_EQ(small->HitTest(p.x, p.y), p.hit) << p.x << "," << p.y;

    // 128 x 128: queued for the worker, built within a few steps.
    f.cloud().StoreDecodedImage(Ready("masks", 2, 128, 128));
    ZRImage* large = pkg->GetImage(2);
    ASSERT_NE(large, nullptr);
    ASSERT_TRUE(WaitUntil([&] { return large->m_maskBusy.load() == 0; }));
    ASSERT_NE(large->m_hitMask, nullptr);
    EXPECT_TRUE(large->HitTest(3, 3));
    EXPECT_FALSE(large->HitTest(3, 4));
    // The decoded image went to the pending list, released on the main thread.
    std::vector<cocos2d::Image*> pending;
    DrainPendingImageReleases(pending);
    ASSERT_EQ(pending.size(), 1u);
    pending[0]->release();
}

TEST(ZRRes, FullMaskQueueMakesTheProducerWait) {
    Fixture f;
    std::vector<ZRImage*> images;
    const auto px = restest::Pattern(128, 128);
    auto queued = [&] {
        ZRImage* image = f.res.GetImagePool().Acquire();
        auto* pixels = new cocos2d::Image();
        pixels->initWithRawData(px.data(), static_cast<ssize_t>(px.size()), 128, 128);
        image->m_width = image->m_height = 128;
        images.push_back(image);
        return std::make_pair(image, pixels);
    };
    auto [last, pixels] = queued();
    images.pop_back();
    while (f.res.GetMaskQueueCount() < ZRRes::kMaskQueueLimit) {
        auto [image, more] = queued();
        image->QueueHitMask(more);
    }
    images.push_back(last);
    size_t builtBefore = 0;
    for (size_t i = 0; i + 1 < images.size(); ++i) builtBefore += images[i]->m_maskBusy.load() == 0 ? 1 : 0;
    last->QueueHitMask(pixels);  // returns once the worker has taken one
    size_t built = 0;
    for (size_t i = 0; i + 1 < images.size(); ++i) built += images[i]->m_maskBusy.load() == 0 ? 1 : 0;
    EXPECT_GT(built, builtBefore);
    EXPECT_LE(f.res.GetMaskQueueCount(), ZRRes::kMaskQueueLimit);

    // The exit path lets go of everything still queued.
    f.res.ClearRetainedImages();
    EXPECT_EQ(f.res.GetMaskQueueCount(), 0u);
    f.res.appWillTerminate();
    for (ZRImage* image : images) {
        EXPECT_EQ(image->m_maskBusy.load(), 0);
        image->Free();
    }
}

// A forced purge lets go of a package's images still queued for a mask
// without waiting for the worker to build them: with the worker stopped the
// queue never moves, and the purge still ends.
TEST(ZRRes, AForcedPurgeDoesNotWaitForQueuedMasks) {
    Fixture f;
    f.res.StopWorker();
    ZRImagePkg* pkg = f.res.GetImagePkg("queued", 1);
    ZRImagePkg* other = f.res.GetImagePkg("others", 1);
    for (int32_t i = 0; i < 3; ++i) {
        f.cloud().StoreDecodedImage(Ready("queued", i, 128, 128));
        ASSERT_NE(pkg->GetImage(i), nullptr);
    }
    f.cloud().StoreDecodedImage(Ready("others", 0, 128, 128));
    ZRImage* kept = other->GetImage(0);
    ASSERT_NE(kept, nullptr);
    ASSERT_EQ(f.res.GetMaskQueueCount(), 4u);
    std::promise<void> released;
    std::future<void> done = released.get_future();
    std::thread purge([&] {
        pkg->ReleaseAll();
        released.set_value();
    });
    const bool ended = done.wait_for(zrtest::kHangGuard) == std::future_status::ready;
    if (!ended) f.res.ClearRetainedImages();  // lets the old wait end
    purge.join();
    EXPECT_TRUE(ended);
    EXPECT_TRUE(pkg->GetLive().empty());
    // Another package's image keeps its place in the queue.
    EXPECT_EQ(f.res.GetMaskQueueCount(), ended ? 1u : 0u);
    EXPECT_EQ(kept->m_maskBusy.load(), ended ? 1 : 0);
}

TEST(ZRRes, TerminateWithAnImageStillQueued) {
    Fixture f;
    ASSERT_TRUE(f.res.appDidFinishLaunch());
    ZRImagePkg* pkg = f.res.GetImagePkg("late", 1);
    for (int32_t i = 0; i < 3; ++i) {
        f.cloud().StoreDecodedImage(Ready("late", i, 256, 256));
        ASSERT_NE(pkg->GetImage(i), nullptr);
    }
    EXPECT_GE(f.res.GetMaskQueueCount(), 1u);
    // Returning at all shows the worker was woken and joined; how long that
    // takes depends on the machine's load, so no clock decides the verdict.
    f.res.appWillTerminate();
    EXPECT_TRUE(f.res.GetPackages().empty());
    EXPECT_FALSE(f.res.IsWorkerRunning());
    EXPECT_EQ(f.res.GetMaskQueueCount(), 0u);
}

TEST(ZRRes, PendingReleasesDrainAtMost512) {
    for (int i = 0; i < 600; ++i) {
        ZRImage image;
        image.m_image = new cocos2d::Image();
        image.ReleaseKeptImage(true);
    }
    std::vector<cocos2d::Image*> out;
    DrainPendingImageReleases(out);
    EXPECT_EQ(out.size(), 512u);
    for (auto* image : out) image->release();
    DrainPendingImageReleases(out);
    EXPECT_EQ(out.size(), 88u);
    for (auto* image : out) image->release();
}

TEST(ZRRes, SkinImagesAndEffectList) {
    Fixture f;
    f.settings.m_nUiSkinIndex = -1;
    f.cloud().StoreDecodedImage(Ready("ui1", 675, 2, 2));
    // Skin -1 uses "ui1"; a missing image falls back to "ui1" offset + 670.
    ZRImage* image = f.res.GetSkinImage(40, 5, 0, 0);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->m_key, "ui1|675");
    f.res.SetEffectImageList({"skin0", "skin1"});
    f.settings.m_nUiSkinIndex = 1;
    f.cloud().StoreDecodedImage(Ready("skin1", 45, 2, 2));
    image = f.res.GetSkinImage(40, 5, 0, 0);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->m_key, "skin1|45");
    EXPECT_EQ(f.res.GetSkinLibraryName(0), "skin0");
    EXPECT_EQ(f.res.GetSkinLibraryName(2), "");
    std::string holder;
    EXPECT_EQ(f.res.GetSkinLibraryNameView(1, holder), "skin1");
    EXPECT_TRUE(f.res.GetSkinLibraryNameView(5, holder).empty());
}

TEST(ZRRes, EffectImageListLines) {
    struct Case {
        std::string text;
        std::vector<std::string> names;
    };
    const Case cases[] = {
        {"Skin.wzl\r\nbare\n", {"Skin", "bare", ""}},
        {"a.b.wil\n\nlast.pak", {"a.b", "", "last"}},
        {"noext\r", {"noext\r"}},
        {"\xC6\xA4.wil", {"\xE7\x9A\xAE"}},
        {"", {""}},
    };
    for (const Case& c : cases) EXPECT_EQ(ZRRes::ParseEffectImageList(c.text), c.names) << c.text;

    // A missing file leaves the list as it was.
    Fixture f;
    f.res.SetEffectImageList({"kept"});
    EXPECT_FALSE(f.res.LoadEffectImageList());
    EXPECT_EQ(f.res.GetSkinLibraryName(0), "kept");
}

TEST(ZRRes, IconIdsReachTheIconTable) {
    Fixture f;
    const std::string xml = R"(<Icons><Icon id="100001"><Config pkg="IconLib" start="4"/></Icon></Icons>)";
    ASSERT_TRUE(f.res.m_icon.LoadFromXml(xml.data(), xml.size()));
    EXPECT_EQ(f.res.GetPackages().count("iconlib"), 0u);
    // Nothing stored yet: no image, but the icon's library was asked for.
    EXPECT_EQ(f.res.GetImageById(100001, 0, 0), nullptr);
    EXPECT_EQ(f.res.GetPackages().count("iconlib"), 1u);
    EXPECT_EQ(f.res.GetSkinImage(100002, 0, 0, 0), nullptr);
    EXPECT_EQ(f.res.GetPackages().size() >= 1u, true);
}
