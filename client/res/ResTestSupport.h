/*
 * Gives resource tests a working service with a cache database in a temporary folder, plus helpers
 * that make image records with predictable pixels. The fixture wires the host, database,
 * connection and settings together on construction and takes them down in a fixed order on
 * destruction. Pattern output is compressed by Zlib and wrapped by Ready into a record.
 */
#pragma once
// A resource service over a real cache database in a temp folder, with a
// resource connection and a settings object of its own (the I/O hub's part).
#include <string>
#include <vector>

#include <zlib.h>

#include "core/ZRCoreHost.h"
#include "core/ZRImageData.h"
#include "core/ZRService.h"
#include "engine/CCTexture2D.h"
#include "core/ZRSQLite.h"
#include "net/ZRCloudTcp.h"
#include "res/ZRRes.h"
#include "settings/ValueSystem.h"
#include "settings/ZRSettings.h"
#include "testing/ResourceRootScope.h"
#include "testing/TempDir.h"
#include "core/ZRCoreHostFake.h"

namespace restest {

// The settings' image-package file name.
struct CacheNameHost : ZRCoreHostFake {
    std::string ImagePackageName() override { return "cache.db"; }
};

// RGBA pixels: opaque where (x + y) % 3 == 0, transparent black elsewhere.
inline std::vector<uint8_t> Pattern(int w, int h) {
    std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4, 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if ((x + y) % 3 == 0) {
                // Rows are stored one after another at four bytes per pixel: with w = 4, the pixel
                // x = 2, y = 1 starts at byte (1 * 4 + 2) * 4 = 24.
                uint8_t* p = &px[(static_cast<size_t>(y) * w + x) * 4];
                p[0] = 10;
                p[1] = 20;
                p[2] = 30;
                p[3] = 255;
            }
    return px;
}

inline std::vector<uint8_t> Zlib(const std::vector<uint8_t>& raw) {
    // The size goes in as the buffer's capacity, large enough for the worst case, and comes back
    // as the bytes written, which the resize then trims to.
    uLongf size = compressBound(static_cast<uLong>(raw.size()));
    std::vector<uint8_t> out(size);
    compress2(out.data(), &size, raw.data(), static_cast<uLong>(raw.size()), 6);
    out.resize(size);
    return out;
}

inline ZRImageData Ready(const std::string& lib, int32_t index, int w, int h, int16_t x = 0, int16_t y = 0) {
    ZRImageData d;
    d.name = lib;
    d.index = index;
    d.width = static_cast<int16_t>(w);
    d.height = static_cast<int16_t>(h);
    d.x = x;
    d.y = y;
    d.data = Zlib(Pattern(w, h));
    return d;
}

// Member order matters: the folder comes first because later members use its path and must be gone
// before it is. The service comes last, so it is destroyed before the settings, connection and
// database it was given pointers to.
struct Fixture {
    zrtest::TempDir dir{"zr-res"};
    // The cache database finds its folder through the resource root.
    zrtest::ResourceRootScope resourceRoot{dir.path() + "/"};
    CacheNameHost host;
    ZRCoreHost* previousHost = nullptr;
    struct Io {
        ZRSQLite m_sqlite;
        ZRCloudTcp m_cloudRes{nullptr, 0};
        ValueSystem m_valueSystem;
    } io;
    ZRSettings settings;
    ZRRes res;

    Fixture() {
        io.m_cloudRes.m_strResRootUtf8 = dir.path() + "/";
        // The host is installed before the database starts, and the one it replaces is kept for
        // the destructor to put back.
        previousHost = ZRCoreHost::Install(&host);
        io.m_sqlite.appDidFinishLaunch();
        res.SetSettings(&settings);
        res.SetResourceConnection(&io.m_cloudRes, &io.m_sqlite);
        settings.GetLaunchParameters().resourceRoot = dir.path() + "/res/";
    }
    ~Fixture() {
        // The service shuts down before the database it was handed.
        res.appWillTerminate();
        io.m_sqlite.appWillTerminate();
        ZRCoreHost::Install(previousHost);
        std::vector<cocos2d::Image*> pending;
        // Repeats until a drain leaves the list empty, so images queued while others are being
        // released are caught too.
        do {
            DrainPendingImageReleases(pending);
            for (cocos2d::Image* image : pending) image->release();
        } while (!pending.empty());
    }
    ZRCloudTcp& cloud() { return io.m_cloudRes; }
    size_t ImageJobs() {
        size_t n = 0;
        // Jobs of other kinds in the queue are not counted.
        for (const auto& job : cloud().GetQueuedJobs()) n += job.kind == ZRCloudTcp::kKindImage ? 1 : 0;
        return n;
    }
};

}  // namespace restest
