#pragma once
// Image packages (one per image library) and their images: texture, draw
// offsets, pooled sprites and an optional 1-bit hit mask.
#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/ZRObject.h"

namespace cocos2d {
class Image;
class Sprite;
class Texture2D;
}  // namespace cocos2d

class ZRRes;
class ZRImagePool;

// Pixel (x, y) is bit y * width + x, in 32-bit words, least significant bit first.
struct ZRHitMask {
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<uint32_t> bits;
    bool Get(uint32_t x, uint32_t y) const;
};

class ZRImage {
public:
    // Below this many pixels a mask is built at once, else on the worker.
    static constexpr int64_t kImmediateMaskPixels = 16384;

    std::string m_key;
    int32_t m_offsetX = 0;
    int32_t m_offsetY = 0;  // the source's y negated
    int32_t m_width = 0;
    int32_t m_height = 0;
    uint32_t m_lastUse = 0;
    uint8_t m_loading = 0;
    uint8_t m_failed = 0;
    ZRHitMask* m_hitMask = nullptr;
    cocos2d::Texture2D* m_texture = nullptr;
    std::vector<cocos2d::Sprite*> m_sprites;
    // Shared with the hit-mask worker: while busy the worker owns m_image and m_hitMask.
    std::atomic<uint8_t> m_maskBusy{0};
    std::atomic<uint8_t> m_maskCancelled{0};
    cocos2d::Image* m_image = nullptr;

    // Back to the pool it came from (GPU side released with force).
    void Free();
    // False while sprites are still shown (or, without force, the texture is shared).
    bool ReleaseGpu(bool force);
    cocos2d::Sprite* AcquireSprite(uint32_t time);
    bool HitTest(int32_t x, int32_t y) const;
    // Takes the decoded image over (or releases it when no mask is wanted).
    void QueueHitMask(cocos2d::Image* image);
    void BuildHitMask(bool defer);
    void ReleaseKeptImage(bool defer);

private:
    friend class ZRImagePool;
    void Clear();
    ZRImagePool* m_pool = nullptr;
};

// Recycled image blocks with a cap on live ones.
class ZRImagePool {
public:
    explicit ZRImagePool(ZRRes* owner) : m_owner(owner) {}
    ~ZRImagePool();
    ZRImagePool(const ZRImagePool&) = delete;
    ZRImagePool& operator=(const ZRImagePool&) = delete;

    // A cleared block, or null when none is free and the live count is at the cap.
    ZRImage* Acquire();
    void Recycle(ZRImage* image);
    void Reserve(size_t blocks) { m_free.reserve(blocks); }
    // Keeps at most `keep` free blocks; the rest go back to the heap.
    void Trim(size_t keep);

    uint32_t GetLiveCount() const { return m_live; }
    int32_t GetCap() const { return m_cap; }
    void SetCap(int32_t cap) { m_cap = cap; }
    size_t GetFreeCount() const { return m_free.size(); }
    size_t GetFreeCapacity() const { return m_free.capacity(); }
    ZRRes* GetOwner() const { return m_owner; }

private:
    ZRRes* m_owner;
    std::vector<ZRImage*> m_free;
    uint32_t m_live = 0;
    int32_t m_cap = 48000;
};

class ZRImagePkg : public ZRObject {
public:
    enum : uint8_t {
        kFlagHitMask = 0x01,
        kFlagEager = 0x02,
        kFlagNeverPurge = 0x04,
        kFlagNearest = 0x08,
        kFlagEagerOnCreate = 0x10,
    };
    static constexpr uint32_t kTextureIdleMs = 8000;
    static constexpr uint32_t kImageIdleMs = 24000;
    static constexpr size_t kEagerLiveCount = 64;
    static constexpr size_t kMaxDropped = 48;
    static constexpr uint32_t kDroppedKeepMs = 48000;
    static constexpr int32_t kDropMaxWidth = 120;
    static constexpr int32_t kDropMaxHeight = 100;

    ZRImagePkg(ZRRes* res, const std::string& key, uint8_t flags);
    ~ZRImagePkg() override;

    // Null means "not available now"; ask again later.
    ZRImage* GetImage(int32_t index);
    ZRImage* GetImageWithOffset(int32_t index, int32_t& x, int32_t& y);
    void ReleaseAll();
    void Purge(uint32_t now);

    const std::string& GetLibName() const { return m_libName; }
    uint8_t GetFlags() const { return m_flags; }
    void SetFlags(uint8_t flags) { m_flags = flags; }
    const std::unordered_map<int32_t, ZRImage*>& GetLive() const { return m_live; }
    const std::unordered_map<int32_t, ZRImage*>& GetDropped() const { return m_dropped; }

private:
    ZRImage* LoadImage(int32_t index);
    // Decoded pixels -> texture; null (and the image released) on failure.
    ZRImage* FinishTexture(ZRImage* image, cocos2d::Image* pixels);

    ZRRes* m_res;
    std::string m_libName;
    uint8_t m_flags = 0;
    std::unordered_map<int32_t, ZRImage*> m_live;
    std::unordered_map<int32_t, ZRImage*> m_dropped;
};

// Decoded images the hit-mask worker is done with, released on the main thread.
// Moves at most 512 of them into out (out is emptied first).
void DrainPendingImageReleases(std::vector<cocos2d::Image*>& out);
constexpr size_t kPendingReleasesPerDrain = 512;
