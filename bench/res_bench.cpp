// GetImage of 1,000 images from the image-cache database (row, inflate, engine
// image, texture; no GL), reported with its ratio to inflating the same blobs;
// a warm GetImage (image already in the package) against a bare hash-map lookup.
#include <benchmark/benchmark.h>

#include <zlib.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/ZRCompress.h"
#include "core/ZRCoreHost.h"
#include "core/ZRSQLite.h"
#include "core/ZRService.h"
#include "engine/CCFileUtils.h"
#include "app/ZRIO.h"
#include "res/ZRRes.h"
#include "settings/ZRSettings.h"
#include "core/ZRCoreHostFake.h"

namespace {

constexpr int kImages = 1000;
constexpr int kSide = 48;

// The settings' image-package file name.
struct CacheNameHost : ZRCoreHostFake {
    std::string ImagePackageName() override { return "bench-cache.db"; }
};

// What both benchmarks share: a temporary folder with the image database, the services reading it,
// and the compressed blobs kept aside for the inflate baseline.
struct World {
    std::string folder;
    CacheNameHost host;
    ZRCoreHost* previousHost = nullptr;
    ZRIO io;
    ZRSettings settings;
    ZRRes res;
    std::vector<std::vector<uint8_t>> blobs;

    World() {
        // The clock's tick count goes into the name to keep a run from meeting the database of
        // another.
        folder = (std::filesystem::temp_directory_path() / ("zr-res-bench-" + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()))).string();
        std::filesystem::create_directories(folder);
        cocos2d::FileUtils::getInstance()->setDefaultResourceRootPath(folder + "/");
        // The root path and host are in place before the database is launched. The host replaced
        // here is kept for the destructor to put back.
        previousHost = ZRCoreHost::Install(&host);
        io.m_sqlite.appDidFinishLaunch();
        res.SetSettings(&settings);
        res.SetResourceConnection(&io.m_cloudRes, &io.m_sqlite);
        io.m_sqlite.CreateImageTable("bench");
        io.m_sqlite.OpenWriteConnection();
        // One scope spans all the writes and is committed once, after the last row.
        ZRSQLite::WriteScope scope(io.m_sqlite);
        for (int i = 0; i < kImages; ++i) {
            std::vector<uint8_t> px(static_cast<size_t>(kSide) * kSide * 4);
            // The image number shifts the pattern, but only the low byte is kept, so images 0 and
            // 256 have equal pixels. Byte 40 of image 2 is (520 + 2) ^ 1 = 523, stored as 11.
            for (size_t p = 0; p < px.size(); ++p) px[p] = static_cast<uint8_t>((p * 13 + i) ^ (p >> 5));
            // n goes in as the worst-case capacity and comes back as the real length, to which the
            // blob is then cut.
            uLongf n = compressBound(static_cast<uLong>(px.size()));
            std::vector<uint8_t> blob(n);
            compress2(blob.data(), &n, px.data(), static_cast<uLong>(px.size()), 6);
            blob.resize(n);
            io.m_sqlite.WriteImage("bench", i, 0, 0, kSide, kSide, 0, blob.data(), blob.size());
            // Moved only after WriteImage has used the blob's data pointer.
            blobs.push_back(std::move(blob));
        }
        scope.Commit();
    }
    // The services are shut down before their folder is removed. The error_code overload keeps a
    // failed removal from throwing out of the destructor.
    ~World() {
        res.appWillTerminate();
        io.m_sqlite.appWillTerminate();
        ZRCoreHost::Install(previousHost);
        cocos2d::FileUtils::getInstance()->setDefaultResourceRootPath("");
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
};

// Built on the first call and kept until the program exits, so the database is filled once however
// often the benchmarks are run.
World& TheWorld() {
    static World world;
    return world;
}

void BM_GetImageFromCache(benchmark::State& state) {
    World& w = TheWorld();
    ZRImagePkg* pkg = w.res.GetImagePkg("bench", 0);
    // Baseline in the same run: inflating the same blobs as often.
    const auto iterations = state.max_iterations;
    // The baseline makes as many passes as the timed loop will, so the two totals can be divided
    // directly.
    auto t0 = std::chrono::steady_clock::now();
    std::vector<uint8_t> out;
    for (benchmark::IterationCount n = 0; n < iterations; ++n)
        for (const auto& blob : w.blobs) InflateBuffer(blob.data(), blob.size(), out, 2);
    const double inflateSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    double loadSeconds = 0;
    for (auto _ : state) {
        t0 = std::chrono::steady_clock::now();
        for (int i = 0; i < kImages; ++i) benchmark::DoNotOptimize(pkg->GetImage(i));
        loadSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        // Releasing the images makes the next pass load them again; without it, later passes would
        // measure warm lookups. The pause keeps this out of the reported time, and loadSeconds has
        // already been taken.
        state.PauseTiming();
        pkg->ReleaseAll();
        state.ResumeTiming();
    }
    // A ratio of total times: 0.3 s of loading over 0.2 s of inflating gives 1.5. A baseline of
    // zero reports 0 instead of dividing by it.
    state.counters["vs_inflate"] = inflateSeconds > 0 ? loadSeconds / inflateSeconds : 0;
    state.SetItemsProcessed(state.iterations() * kImages);
}
BENCHMARK(BM_GetImageFromCache)->Unit(benchmark::kMillisecond);

void BM_GetImageWarm(benchmark::State& state) {
    World& w = TheWorld();
    ZRImagePkg* pkg = w.res.GetImagePkg("bench", 0);
    // Loads the images before any clock starts, so the timed calls find them in the package.
    for (int i = 0; i < kImages; ++i) pkg->GetImage(i);
    std::unordered_map<int32_t, void*> map;
    // The value is a mere placeholder pointer; only the cost of finding the key matters.
    for (int i = 0; i < kImages; ++i) map[i] = &map;
    const auto iterations = state.max_iterations;
    auto t0 = std::chrono::steady_clock::now();
    for (benchmark::IterationCount n = 0; n < iterations; ++n)
        for (int i = 0; i < kImages; ++i) benchmark::DoNotOptimize(map.find(i)->second);
    const double mapSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    t0 = std::chrono::steady_clock::now();
    for (auto _ : state)
        for (int i = 0; i < kImages; ++i) benchmark::DoNotOptimize(pkg->GetImage(i));
    const double warmSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    state.counters["vs_hash_map"] = mapSeconds > 0 ? warmSeconds / mapSeconds : 0;
    state.SetItemsProcessed(state.iterations() * kImages);
    // The package is shared through TheWorld, so it is emptied here; otherwise a later cold run
    // would find its first pass already loaded.
    pkg->ReleaseAll();
}
BENCHMARK(BM_GetImageWarm);

}  // namespace
