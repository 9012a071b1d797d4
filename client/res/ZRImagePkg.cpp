/*
 * Turns compressed library pictures into textures and sprites and gives their memory back once
 * they are idle. ZRImagePkg keeps images by index, fills them from the database, the local
 * archives or the resource connection, and parks or frees them in Purge. ZRImage holds the
 * texture, its reusable sprites and an optional hit mask, which a worker may build for larger
 * pictures. ZRImagePool recycles the image objects. The flag m_maskBusy marks an image whose mask
 * is queued or being built; until it drops, the mask must not be read and the image must not be
 * freed.
 */
#include "res/ZRImagePkg.h"

#include <chrono>
#include <exception>
#include <thread>

#include "core/ZRCompress.h"
#include "core/ZRSQLite.h"
#include "core/ZRStringHelper.h"
#include "engine/CCSprite.h"
#include "engine/CCTexture2D.h"
#include "net/ZRCloudTcp.h"
#include "res/ZRRes.h"

namespace {

// Guards the list below, which takes images that a mask build with defer set has finished with.
// They are not released there but handed out by DrainPendingImageReleases.
std::mutex g_pendingImageReleasesMutex;
std::vector<cocos2d::Image*> g_pendingImageReleases;

// The decoded pixels of an image, checked against its size before the engine sees them.
cocos2d::Image* MakeEngineImage(const std::vector<uint8_t>& pixels, int width, int height, bool& refused) {
    // refused separates a picture that can never work (wrong size, or turned down by the engine)
    // from a lack of memory, which callers leave open for another try.
    refused = false;
    auto* image = new (std::nothrow) cocos2d::Image();
    if (image == nullptr) return nullptr;
    // Four bytes per pixel: 3 x 2 needs exactly 24. The sides are tested for being positive first,
    // and multiplied as size_t so that large ones do not overflow int.
    const bool sized = width > 0 && height > 0 &&
                       pixels.size() == static_cast<size_t>(width) * static_cast<size_t>(height) * 4;
    if (!sized || !image->initWithRawData(pixels.data(), static_cast<ssize_t>(pixels.size()), width, height)) {
        image->release();
        refused = true;
        return nullptr;
    }
    return image;
}

}  // namespace

// Hands over at most kPendingReleasesPerDrain images, oldest first, and the caller then has to
// release them. Pointers still in out are forgotten by the clear, so the earlier batch must have
// been dealt with.
void DrainPendingImageReleases(std::vector<cocos2d::Image*>& out) {
    out.clear();
    std::lock_guard<std::mutex> lock(g_pendingImageReleasesMutex);
    if (g_pendingImageReleases.size() >= kPendingReleasesPerDrain) {
        out.assign(g_pendingImageReleases.begin(), g_pendingImageReleases.begin() + kPendingReleasesPerDrain);
        g_pendingImageReleases.erase(g_pendingImageReleases.begin(),
                                     g_pendingImageReleases.begin() + kPendingReleasesPerDrain);
    } else {
        // out is empty at this point, so the swap takes the whole list and leaves an empty one
        // behind.
        out.swap(g_pendingImageReleases);
    }
}

// ---------------------------------------------------------------- ZRHitMask

bool ZRHitMask::Get(uint32_t x, uint32_t y) const {
    if (x >= width || y >= height) return false;
    // Bits run row by row, 32 to a word: with width 40, the point (5, 2) is bit 85, found in word
    // 2 at position 21. BuildHitMask uses the same order.
    const uint64_t i = static_cast<uint64_t>(y) * width + x;
    if (i / 32 >= bits.size()) return false;
    return (bits[i / 32] >> (i % 32)) & 1u;
}

// ---------------------------------------------------------------- ZRImage

void ZRImage::Clear() {
    // Forgets pointers without releasing them, so it is meant for a new object or one that has
    // been through Free. m_pool is left alone and set by Acquire.
    m_key.clear();
    m_offsetX = m_offsetY = m_width = m_height = 0;
    m_lastUse = 0;
    m_loading = m_failed = 0;
    m_hitMask = nullptr;
    m_texture = nullptr;
    m_sprites.clear();
    m_maskBusy.store(0);
    m_maskCancelled.store(0);
    m_image = nullptr;
}

void ZRImage::Free() {
    ReleaseGpu(true);
    ZRImagePool* pool = m_pool;
    m_sprites.clear();
    m_key.clear();
    // Must come last: from here on the pool may hand the object to someone else or delete it.
    // Without a pool the object stays with whoever holds it.
    if (pool != nullptr) pool->Recycle(this);
}

// Gives up sprites, mask and texture, and answers false while something still uses them. With
// force, sprites are taken from their parents and the result is true. Sprites without a parent go
// even when the answer is false.
bool ZRImage::ReleaseGpu(bool force) {
    // Runs from the back so that an erase does not shift entries still to be visited.
    for (size_t i = m_sprites.size(); i-- > 0;) {
        cocos2d::Sprite* sprite = m_sprites[i];
        if (sprite != nullptr && sprite->getParent() != nullptr) {
            if (!force) continue;
            sprite->removeFromParentAndCleanup(false);
        }
        // Matches the retain in AcquireSprite.
        if (sprite != nullptr) sprite->release();
        m_sprites.erase(m_sprites.begin() + static_cast<std::ptrdiff_t>(i));
    }
    if (!m_sprites.empty()) return false;
    // One reference is the image's own. With the sprites gone, a higher count means that something
    // else still draws with the texture.
    if (!force && m_texture != nullptr && m_texture->getReferenceCount() > 1) return false;
    // A picture marked as failed may be tried again after this.
    m_failed = 0;
    CC_SAFE_RELEASE_NULL(m_image);
    delete m_hitMask;
    m_hitMask = nullptr;
    CC_SAFE_RELEASE_NULL(m_texture);
    return true;
}

cocos2d::Sprite* ZRImage::AcquireSprite(uint32_t time) {
    m_lastUse = time;
    cocos2d::GLProgram* program = nullptr;
    if (m_pool != nullptr && m_pool->GetOwner() != nullptr) program = m_pool->GetOwner()->m_shader.GetDefaultProgram();
    // Having no parent is what marks a sprite as unused. A caller has to attach the sprite before
    // asking again, or it will get the same one twice.
    for (cocos2d::Sprite* sprite : m_sprites) {
        if (sprite->getParent() != nullptr) continue;
        sprite->setScale(1.0f);
        sprite->setOpacity(255);
        sprite->setOpacityModifyRGB(false);
        sprite->setGLProgram(program);
        // A blend an earlier user set (the map's additive objects) does not carry over.
        sprite->setBlendFunc(cocos2d::BlendFunc::ALPHA_NON_PREMULTIPLIED);
        sprite->setTag(0);
        return sprite;
    }
    if (m_texture == nullptr) return nullptr;
    cocos2d::Sprite* sprite = cocos2d::Sprite::createWithTexture(m_texture);
    if (sprite == nullptr) return nullptr;
    // createWithTexture returns an autoreleased sprite; without this reference the pointer kept in
    // m_sprites would soon dangle.
    sprite->retain();
    m_sprites.push_back(sprite);
    return sprite;
}

bool ZRImage::HitTest(int32_t x, int32_t y) const {
    // While the worker builds the mask it is not ours to read.
    if (m_maskBusy.load() != 0 || m_hitMask == nullptr) return false;
    // A border of two pixels never counts as hit: with a width of 10, x must be 2 to 7. Images
    // under 5 pixels in either direction cannot be hit at all.
    if (x <= 1 || x >= m_width - 2 || y <= 1 || y >= m_height - 2) return false;
    return m_hitMask->Get(static_cast<uint32_t>(x), static_cast<uint32_t>(y));
}

// Takes over the caller's reference to image on every path: it is released at once, after the
// build, or through the deferred list.
void ZRImage::QueueHitMask(cocos2d::Image* image) {
    if (image == nullptr) return;
    if (m_hitMask != nullptr || m_maskBusy.load() == 1) {
        image->release();
        return;
    }
    m_image = image;
    // Set before the image is queued, so that HitTest and Purge keep away from it from the first
    // moment.
    m_maskBusy.store(1);
    const int64_t pixels = static_cast<int64_t>(image->getWidth()) * image->getHeight();
    if (pixels < kImmediateMaskPixels) {
        // Small pictures are built right here, so the release need not be deferred.
        BuildHitMask(false);
        m_maskBusy.store(0);
        return;
    }
    ZRRes* res = m_pool != nullptr ? m_pool->GetOwner() : nullptr;
    if (res == nullptr) {
        BuildHitMask(false);
        m_maskBusy.store(0);
        return;
    }
    // The busy mark is still 1 on return. Whoever takes the image off the queue has to reset it,
    // or Purge skips the image for good and ReleaseAll keeps waiting.
    res->EnqueueHitMask(this);
}

void ZRImage::BuildHitMask(bool defer) {
    if (m_image == nullptr) return;
    // A cancelled build skips the pixels but still goes on to give the kept image back below.
    if (m_maskCancelled.load() == 0) {
        const auto width = static_cast<uint32_t>(m_image->getWidth());
        const auto height = static_cast<uint32_t>(m_image->getHeight());
        const size_t count = static_cast<size_t>(width) * height;
        const unsigned char* data = m_image->getData();
        if (m_hitMask == nullptr) {
            m_hitMask = new ZRHitMask();
            m_hitMask->width = width;
            m_hitMask->height = height;
            // Rounded up to whole words: 33 pixels need 2.
            m_hitMask->bits.assign((count + 31) / 32, 0u);
        }
        if (data != nullptr && static_cast<size_t>(m_image->getDataLen()) >= count * 4 &&
            m_hitMask->bits.size() * 32 >= count) {
            for (size_t i = 0; i < count; ++i) {
                const unsigned char* p = data + i * 4;
                const uint32_t bit = 1u << (i % 32);
                // A pixel misses only if its four bytes are all zero; a fully transparent pixel
                // that still has a colour counts as a hit.
                if (p[0] | p[1] | p[2] | p[3])
                    m_hitMask->bits[i / 32] |= bit;
                else
                    m_hitMask->bits[i / 32] &= ~bit;
            }
        }
    }
    ReleaseKeptImage(defer);
}

void ZRImage::ReleaseKeptImage(bool defer) {
    if (m_image == nullptr) return;
    // On the deferred path the reference moves to the shared list, and the count itself is not
    // touched here.
    if (defer) {
        std::lock_guard<std::mutex> lock(g_pendingImageReleasesMutex);
        g_pendingImageReleases.push_back(m_image);
    } else {
        m_image->release();
    }
    m_image = nullptr;
}

// ---------------------------------------------------------------- ZRImagePool

ZRImagePool::~ZRImagePool() {
    // Deletes just the unused objects. Images handed out are not tracked here and have to come
    // back through Free before the pool goes.
    for (ZRImage* image : m_free) delete image;
}

ZRImage* ZRImagePool::Acquire() {
    ZRImage* image = nullptr;
    if (!m_free.empty()) {
        image = m_free.back();
        m_free.pop_back();
    } else {
        // The cap is looked at only when no used object is free, and a negative one means no
        // limit.
        if (m_cap >= 0 && m_live >= static_cast<uint32_t>(m_cap)) return nullptr;
        image = new (std::nothrow) ZRImage();
        if (image == nullptr) return nullptr;
    }
    // Wipes what the previous user left, including the mask flags and the last use time.
    image->Clear();
    image->m_pool = this;
    ++m_live;
    return image;
}

void ZRImagePool::Recycle(ZRImage* image) {
    if (image == nullptr) return;
    // Keeps the unsigned counter from wrapping below zero.
    if (m_live > 0) --m_live;
    m_free.push_back(image);
}

void ZRImagePool::Trim(size_t keep) {
    while (m_free.size() > keep) {
        delete m_free.back();
        m_free.pop_back();
    }
    // Clearing alone keeps the vector's capacity; this asks for that memory back too.
    if (keep == 0) m_free.shrink_to_fit();
}

// ---------------------------------------------------------------- ZRImagePkg

ZRImagePkg::ZRImagePkg(ZRRes* res, const std::string& key, uint8_t flags)
    : m_res(res), m_libName(ToLowerCopy(key)), m_flags(flags) {
    if (m_flags & kFlagEagerOnCreate) m_flags |= kFlagEager;
}

ZRImagePkg::~ZRImagePkg() { ReleaseAll(); }

ZRImage* ZRImagePkg::GetImage(int32_t index) {
    // An exception while loading, such as running out of memory for the pixels, becomes a null
    // result, so callers need to handle only null. The image may stay in m_live half prepared and
    // is tried again by a later call.
    try {
        return LoadImage(index);
    } catch (const std::exception&) {
        return nullptr;
    }
}

ZRImage* ZRImagePkg::GetImageWithOffset(int32_t index, int32_t& x, int32_t& y) {
    x = 0;
    y = 0;
    ZRImage* image = GetImage(index);
    if (image != nullptr) {
        x = image->m_offsetX;
        y = image->m_offsetY;
    }
    return image;
}

// Returns the image only once its texture exists. Null can mean failed for good, requested but not
// here yet, or not available this time; callers simply ask again later.
ZRImage* ZRImagePkg::LoadImage(int32_t index) {
    ZRImage* image = nullptr;
    if (auto it = m_live.find(index); it != m_live.end()) {
        image = it->second;
    } else if (auto dropped = m_dropped.find(index); dropped != m_dropped.end()) {
        image = dropped->second;
        // The pointer was copied out before the erase, so the image moves back to m_live with its
        // key and last use time intact.
        m_dropped.erase(dropped);
        m_live[index] = image;
    } else {
        if (m_res == nullptr) return nullptr;
        image = m_res->GetImagePool().Acquire();
        if (image == nullptr) return nullptr;
        image->m_key = ZRImageKey(m_libName, index);
        // Registered before anything is loaded, so that repeated calls find this object instead of
        // taking another from the pool.
        m_live[index] = image;
    }
    // Stops a broken picture from being decoded again on every call.
    if (image->m_failed) return nullptr;
    if (image->m_texture != nullptr) return image;

    ZRCloudTcp* cloud = m_res != nullptr ? m_res->GetCloud() : nullptr;
    if (cloud != nullptr) {
        if (cloud->m_failedImageKeys.count(image->m_key) != 0) {
            image->m_loading = 0;
            image->m_failed = 1;
            return nullptr;
        }
        // The request is still under way, so there is nothing to do but ask again later.
        if (cloud->IsImageRequested(image->m_key)) return nullptr;
    }
    // Set on a load attempt, not on a plain hit above; AcquireSprite refreshes it while the image
    // is in use.
    image->m_lastUse = ZRRes::GetGameTick();
    image->m_loading = 1;

    // 1. the local image cache
    int16_t x = 0, y = 0, w = 0, h = 0;
    std::string blob;
    ZRSQLite* db = m_res != nullptr ? m_res->GetDatabase() : nullptr;
    if (db != nullptr && db->ReadImage(index, x, y, w, h, blob, m_libName) && !blob.empty()) {
        image->m_offsetX = x;
        // The vertical offset changes sign on the way in, so a stored 12 becomes -12. The other
        // two sources do the same.
        image->m_offsetY = -y;
        std::vector<uint8_t> pixels;
        // Data that does not inflate is not marked as failed, unlike pixels of the wrong size
        // below, so a later call tries again.
        if (!InflateBuffer(reinterpret_cast<const uint8_t*>(blob.data()), blob.size(), pixels, 2)) return nullptr;
        bool refused = false;
        cocos2d::Image* decoded = MakeEngineImage(pixels, w, h, refused);
        if (decoded == nullptr) {
            if (refused) image->m_failed = 1;
            return nullptr;
        }
        image->m_loading = 0;
        return FinishTexture(image, decoded);
    }

    // 2. ready images of the resource connection, filled from the local archives
    if (cloud == nullptr) {
        // With no resource connection the local archive is the last source, and nothing can be
        // requested if it has no data.
        ZRImageData local = m_res != nullptr ? m_res->ReadLocalImage(m_libName, index) : ZRImageData();
        if (local.data.empty()) return nullptr;
        image->m_offsetX = local.x;
        image->m_offsetY = -local.y;
        std::vector<uint8_t> pixels;
        if (!InflateBuffer(local.data.data(), local.data.size(), pixels, 2)) return nullptr;
        bool refused = false;
        cocos2d::Image* decoded = MakeEngineImage(pixels, local.width, local.height, refused);
        if (decoded == nullptr) {
            if (refused) image->m_failed = 1;
            return nullptr;
        }
        image->m_loading = 0;
        return FinishTexture(image, decoded);
    }

    cocos2d::Image* decoded = nullptr;
    {
        // Held until the pixels are decoded, because ready points into the connection's own store.
        std::unique_lock<std::mutex> lock(cloud->GetReadyImageMutex());
        ZRImageData* ready = cloud->FindReadyImage(image->m_key, 1);
        if (ready == nullptr) {
            ZRImageData local = m_res->ReadLocalImage(m_libName, index);
            if (!local.data.empty()) {
                cloud->InsertReadyImage(image->m_key, local);
                // Looked up again because the image to work on is the stored one, not the local
                // copy.
                ready = cloud->FindReadyImage(image->m_key, 0);
            }
        }
        if (ready == nullptr) {
            // Unlocked first so that the request is not made with the ready-image mutex held.
            lock.unlock();
            cloud->RequestImage(image->m_key, m_libName, index);
            return nullptr;
        }
        image->m_offsetX = ready->x;
        image->m_offsetY = -ready->y;
        std::vector<uint8_t> pixels;
        if (!InflateBuffer(ready->data.data(), ready->data.size(), pixels, 2)) return nullptr;  // stays pinned
        bool refused = false;
        decoded = MakeEngineImage(pixels, ready->width, ready->height, refused);
        // Cleared once the data has been turned into pixels, whether or not the engine accepted
        // them.
        ready->pinned = 0;
        if (decoded == nullptr) {
            if (refused) image->m_failed = 1;
            return nullptr;
        }
        image->m_loading = 0;
    }
    // decoded no longer depends on the store, so the texture is created after the lock is gone and
    // other threads need not wait for it.
    return FinishTexture(image, decoded);
}

// Takes over the reference to pixels on every path. A failure marks the image so that LoadImage
// does not try it again.
ZRImage* ZRImagePkg::FinishTexture(ZRImage* image, cocos2d::Image* pixels) {
    auto* texture = new (std::nothrow) cocos2d::Texture2D();
    if (texture == nullptr) {
        pixels->release();
        image->m_failed = 1;
        return nullptr;
    }
    texture->setObjectName("ZRImage-Texture");
    image->m_texture = texture;
    if (!texture->initWithImage(pixels)) {
        CC_SAFE_RELEASE_NULL(image->m_texture);
        pixels->release();
        image->m_failed = 1;
        return nullptr;
    }
    if (m_flags & kFlagNearest) texture->setAliasTexParameters();
    if (m_flags & kFlagHitMask)
        image->QueueHitMask(pixels);
    else
        pixels->release();
    image->m_width = texture->getPixelsWide();
    image->m_height = texture->getPixelsHigh();
    return image;
}

void ZRImagePkg::Purge(uint32_t now) {
    // Eager either by flag or because more than kEagerLiveCount images are live; otherwise images
    // without a texture stay in the table.
    const bool eager = (m_flags & kFlagEager) != 0 || m_live.size() > kEagerLiveCount;
    std::vector<int32_t> noted;
    for (auto& [index, image] : m_live) {
        if (image->m_maskBusy.load() != 0) continue;
        // Unsigned subtraction stays right when the tick counter wraps: now 5 and last use
        // 0xFFFFFFFB give 10.
        const uint32_t elapsed = now - image->m_lastUse;
        if (image->m_texture != nullptr && elapsed > kTextureIdleMs) {
            // A refusal means the picture is still in use, so its idle time starts anew. After a
            // success the old time stays, and the image object itself can go in a later pass.
            if (!image->ReleaseGpu(false)) image->m_lastUse = now;
        } else if (eager && image->m_texture == nullptr && elapsed > kImageIdleMs) {
            // Only noted here, because erasing from m_live would break the loop running over it.
            noted.push_back(index);
        }
    }
    for (size_t i = noted.size(); i-- > 0;) {
        auto it = m_live.find(noted[i]);
        ZRImage* image = it->second;
        // Both sides must be over their limit: a long, thin picture is not large.
        const bool large = image->m_width > kDropMaxWidth && image->m_height > kDropMaxHeight;
        // Parked images can be taken back by LoadImage. An eager package, a full m_dropped or a
        // large picture sends the object straight back to the pool.
        if (m_dropped.size() < kMaxDropped && (m_flags & kFlagEager) == 0 && !large)
            m_dropped[noted[i]] = image;
        else
            image->Free();
        m_live.erase(it);
    }
    for (auto it = m_dropped.begin(); it != m_dropped.end();) {
        // The age still counts from the last use, not from the moment of parking.
        if (now - it->second->m_lastUse > kDroppedKeepMs) {
            it->second->Free();
            it = m_dropped.erase(it);
        } else {
            ++it;
        }
    }
}

void ZRImagePkg::ReleaseAll() {
    std::unordered_set<const ZRImage*> mine;
    for (auto* table : {&m_live, &m_dropped})
        for (auto& entry : *table) {
            // Set before the queue is touched, so that a build starting in the meantime skips its
            // pixels.
            entry.second->m_maskCancelled.store(1);
            mine.insert(entry.second);
        }
    // Images still queued for a mask are taken off the queue rather than waited
    // for (the worker takes one per step): only a mask being built right now
    // is waited for, and a cancelled build ends at once.
    if (m_res != nullptr) m_res->WithdrawHitMasks(mine);
    for (auto* table : {&m_live, &m_dropped}) {
        for (auto& entry : *table) {
            while (entry.second->m_maskBusy.load() == 1) std::this_thread::sleep_for(std::chrono::milliseconds(1));
            // Freed only after the wait, since a running build still uses the kept image and the
            // mask. Attached sprites are taken from their parents.
            entry.second->Free();
        }
        // The pointers now belong to the pool. With the tables empty, a second call, such as the
        // one in the destructor, finds nothing to free twice.
        table->clear();
    }
}
