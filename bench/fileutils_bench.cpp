// How much the case-insensitive fallback of FileUtils::fullPathForFilename
// costs compared with an exact lookup, cached and cold, against a bare stat()
// of the same file as the baseline.
//
// The tree: three search paths (the resource only lives in the last one, as
// with patch folders in front of the main root), 20 folders of 50 files each.
#include <benchmark/benchmark.h>
#include <sys/stat.h>
#include <utime.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/CCFileUtils.h"
#include "testing/TempDir.h"

namespace {

constexpr int kFolders = 20;
constexpr int kFiles = 50;

struct Tree {
    zrtest::TempDir dir{"zr-bench-fileutils"};
    std::string exactName = "Data/Map/M12/Tile37.png";
    std::string foldedName = "data\\map\\m12\\TILE37.PNG";
    std::string missingName = "data\\map\\m12\\nothing.png";

    Tree()
    {
        dir.mkdir("patch1/Data/Map");
        dir.mkdir("patch2/Data");
        char buf[64];
        for (int f = 0; f < kFolders; ++f)
            for (int i = 0; i < kFiles; ++i) {
                std::snprintf(buf, sizeof buf, "main/Data/Map/M%d/Tile%d.png", f, i);
                dir.write(buf, "x");
            }
        // Listings of folders changed within the last second are not trusted
        // for reuse; age the whole tree so the cached runs measure the cache.
        const time_t old = ::time(nullptr) - 60;
        struct utimbuf times {old, old};
        for (auto& e : std::filesystem::recursive_directory_iterator(dir.path()))
            if (e.is_directory())
                ::utime(e.path().c_str(), &times);
        for (const char* top : {"patch1", "patch1/Data", "patch1/Data/Map", "patch2", "patch2/Data", "main"})
            ::utime(dir.file(top).c_str(), &times);

        auto* fu = cocos2d::FileUtils::getInstance();
        fu->setPopupNotify(false);
        fu->setSearchPaths({dir.path() + "/patch1/", dir.path() + "/patch2/", dir.path() + "/main/"});
        fu->purgeCachedEntries();
    }
    ~Tree() { cocos2d::FileUtils::destroyInstance(); }
};

Tree& tree()
{
    static std::unique_ptr<Tree> t;
    if (!t)
        t = std::make_unique<Tree>();
    return *t;
}

void checkFound(benchmark::State& state, const std::string& name)
{
    if (cocos2d::FileUtils::getInstance()->fullPathForFilename(name).empty())
        state.SkipWithError(("lookup failed for " + name).c_str());
}

// Baseline: one stat() of the full path, what an exact lookup at least costs.
void BM_BareStat(benchmark::State& state)
{
    const std::string full = tree().dir.file("main/" + tree().exactName);
    struct stat st {};
    for (auto _ : state)
        benchmark::DoNotOptimize(::stat(full.c_str(), &st));
}
BENCHMARK(BM_BareStat);

void BM_ExactLookupCached(benchmark::State& state)
{
    auto* fu = cocos2d::FileUtils::getInstance();
    checkFound(state, tree().exactName);
    for (auto _ : state)
        benchmark::DoNotOptimize(fu->fullPathForFilename(tree().exactName));
}
BENCHMARK(BM_ExactLookupCached);

void BM_CaseInsensitiveLookupCached(benchmark::State& state)
{
    auto* fu = cocos2d::FileUtils::getInstance();
    checkFound(state, tree().foldedName);
    for (auto _ : state)
        benchmark::DoNotOptimize(fu->fullPathForFilename(tree().foldedName));
}
BENCHMARK(BM_CaseInsensitiveLookupCached);

// Cold: every cache dropped before each lookup (the purge is part of the time
// in both variants, so they stay comparable).
void BM_ExactLookupCold(benchmark::State& state)
{
    auto* fu = cocos2d::FileUtils::getInstance();
    checkFound(state, tree().exactName);
    for (auto _ : state) {
        fu->purgeCachedEntries();
        benchmark::DoNotOptimize(fu->fullPathForFilename(tree().exactName));
    }
}
BENCHMARK(BM_ExactLookupCold);

void BM_CaseInsensitiveLookupCold(benchmark::State& state)
{
    auto* fu = cocos2d::FileUtils::getInstance();
    checkFound(state, tree().foldedName);
    for (auto _ : state) {
        fu->purgeCachedEntries();
        benchmark::DoNotOptimize(fu->fullPathForFilename(tree().foldedName));
    }
}
BENCHMARK(BM_CaseInsensitiveLookupCold);

// A name found nowhere: every search path is tried exactly and then walked
// case-insensitively (listings cached after the first round).
void BM_MissingLookup(benchmark::State& state)
{
    auto* fu = cocos2d::FileUtils::getInstance();
    (void)tree();
    for (auto _ : state)
        benchmark::DoNotOptimize(fu->fullPathForFilename(tree().missingName));
}
BENCHMARK(BM_MissingLookup);

}  // namespace
