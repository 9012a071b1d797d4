/*
 * Serves images by library name or numeric id from packages kept in one map, and runs the thread
 * that builds their hit masks. GetImagePkg turns a name into a map key and creates the package on
 * first use; the item slots and g_magiconPkg only borrow pointers from that map. Images wait in a
 * queue under m_imageListMutex until the worker takes them, while the effect image list has its
 * own lock. Shutdown stops the worker, empties the queue and then releases the packages, because
 * the queue points at images the packages hold.
 */
#include "res/ZRRes.h"

#include "engine/CCSpriteFrameCache.h"

#include <memory>
#include <chrono>
#include <system_error>

#include "core/ZRDirection.h"
#include "core/ZRFile.h"
#include "core/ZRText.h"
#include "core/ZREngine.h"
#include "core/ZRLog.h"
#include "core/ZRSceneObject.h"
#include "core/ZRSQLite.h"
#include "core/ZRSceneObject.h"
#include "engine/CCPooledBlocks.h"
#include "messages/MessageHelpers.h"
#include "net/ZRCloudTcp.h"
#include "res/archive/RDManager.h"
#include "settings/ZRSettings.h"

// Borrowed from m_packages: set at launch, and null again once the packages are released, so users
// test it first.
ZRImagePkg* g_magiconPkg = nullptr;

namespace {
constexpr const char* kOwnLibraryMarker = "myself#";
}

// The thread starts in the body, when the mutex, queue and condition variable it uses are already
// constructed, and after the state is 1 (run; 2 means stop).
ZRRes::ZRRes(ZRService* parent)
    : ZRService(parent), m_shader(this), m_sound(this, "Config/Sounds.xml"), m_icon(this), m_imagePool(this) {
    m_imagePool.SetCap(kImageCapAtStart);
    ZRCloudTcp::SetSoundRegistry(&m_sound);
    m_workerState.store(1);
    // A thread that cannot start throws std::system_error (resource unavailable).
    m_worker = std::thread(&ZRRes::HitMaskWorker, this);
}

ZRRes::~ZRRes() {
    // A shutdown that never reached appWillTerminate still stops the worker
    // before the queue it reads goes away.
    StopWorker();
    // Must come before DeletePackages: the queue holds bare pointers to images of those packages.
    ClearRetainedImages();
    DeletePackages();
    // Cleared only if it still names this object's registry, so one set later by another owner
    // stays in place.
    if (ZRCloudTcp::GetSoundRegistry() == &m_sound) ZRCloudTcp::SetSoundRegistry(nullptr);
}

// ---------------------------------------------------------------- collaborators

ZRSettings* ZRRes::GetSettings() const {
    // Settings handed in through SetSettings win over the engine's. With neither present the
    // result is null, which the callers here handle.
    if (m_pSettings != nullptr) return m_pSettings;
    return g_pEngine != nullptr ? g_pEngine->getSettings() : nullptr;
}

ZRCloudTcp* ZRRes::GetCloud() const { return m_pCloud; }

ZRSQLite* ZRRes::GetDatabase() const { return m_pDatabase; }

// The one game-clock rule: the game scene's frame time, else the process clock.
uint32_t ZRRes::GetGameTick() { return ZRSceneTimeMs(); }

// ---------------------------------------------------------------- life cycle

bool ZRRes::appDidFinishLaunch() {
    cocos2d::PooledBlocks& sprites = cocos2d::GetToolkitSpritePool();
    cocos2d::PooledBlocks& labels = cocos2d::GetToolkitLabelPool();
    sprites.SetCap(kToolkitSpriteCap);
    if (sprites.GetFreeCapacity() < kToolkitBlocksReserved) sprites.Reserve(kToolkitBlocksReserved);
    if (labels.GetFreeCapacity() < kToolkitBlocksReserved) labels.Reserve(kToolkitBlocksReserved);
    m_imagePool.SetCap(kImageCapRunning);
    m_imagePool.Reserve(kImageBlocksReserved);
    // Flag 2 is kFlagEager.
    for (const char* name : {"prguse", "prguse2", "prguse3", "mmap"}) GetImagePkg(name, 2);
    // Until this sizing, and again after termination, the slot lists are empty, and GetImageById
    // answers null for item ids.
    m_items.assign(kItemSlots, nullptr);
    m_dnitems.assign(kItemSlots, nullptr);
    m_stateitems.assign(kItemSlots, nullptr);
    m_items[0] = GetImagePkg("items", 2);
    m_dnitems[0] = GetImagePkg("dnitems", 2);
    m_stateitems[0] = GetImagePkg("stateitem", 2);
    // Slot 0 has the bare name and the others carry their number: "items", then "items1" to
    // "items5".
    for (int n = 1; n < kItemSlots; ++n) {
        m_items[n] = GetImagePkg("items" + std::to_string(n), 2);
        m_dnitems[n] = GetImagePkg("dnitems" + std::to_string(n), 2);
        m_stateitems[n] = GetImagePkg("stateitem" + std::to_string(n), 2);
    }
    g_magiconPkg = GetImagePkg("magicon", 2);
    return ZRService::appDidFinishLaunch();
}

void ZRRes::appWillTerminate() {
    StopWorker();
    m_pools.Trim(0);
    m_pools.RecallFloatingNumbers();
    ZRService::appWillTerminate();
    // The slots and the global are emptied before DeletePackages, so none of them is left pointing
    // at a released package.
    m_items.clear();
    g_magiconPkg = nullptr;
    m_dnitems.clear();
    m_stateitems.clear();
    // The worker is gone: images still queued for a mask would never be let go.
    ClearRetainedImages();
    DeletePackages();
    RDCloseAll();
}

void ZRRes::appClearResource(uint32_t now, bool force) {
    ZRService::appClearResource(now, force);
    for (auto& [key, pkg] : m_packages) {
        // A never-purge package is skipped even when force is set.
        if (pkg == nullptr || (pkg->GetFlags() & ZRImagePkg::kFlagNeverPurge)) continue;
        if (force)
            pkg->ReleaseAll();
        else
            pkg->Purge(now);
    }
    m_pools.Trim(force ? 32 : 128);
    m_pools.RecallFloatingNumbers();
    // The pools are trimmed after the packages, so image blocks just given back count as free ones
    // here. A forced clear keeps no free block, a normal one up to 128.
    const size_t keep = force ? 0 : 128;
    m_imagePool.Trim(keep);
    cocos2d::GetToolkitSpritePool().Trim(keep);
    cocos2d::GetToolkitLabelPool().Trim(keep);
}

// Can run twice: after appWillTerminate the destructor finds the map empty. The hit-mask queue
// must have been emptied before.
void ZRRes::DeletePackages() {
    for (auto& entry : m_packages) {
        // The global names one of these: it must not outlive it (a shutdown
        // that skips appWillTerminate comes here from the destructor).
        if (g_magiconPkg == entry.second) g_magiconPkg = nullptr;
        if (entry.second != nullptr) entry.second->release();
        entry.second = nullptr;
    }
    m_packages.clear();
}

// ---------------------------------------------------------------- packages

namespace {
// The package key of a library name: "myself#" names the own libraries.
std::string ImagePkgKey(ZRSettings* settings, const std::string& name) {
    // With the prefix "abc", "myself#ui" becomes "abc#ui"; without settings the prefix is empty
    // and the key is "#ui". Other names are their own key.
    if (name.find(kOwnLibraryMarker) == std::string::npos) return name;
    const std::string replacement = (settings != nullptr ? settings->m_strOwnLibraryPrefix : std::string()) + "#";
    return StringReplaceAll(name, kOwnLibraryMarker, replacement);
}
}  // namespace

ZRImagePkg* ZRRes::FindImagePkg(const std::string& name) const {
    auto it = m_packages.find(ImagePkgKey(GetSettings(), name));
    return it != m_packages.end() ? it->second : nullptr;
}

ZRImagePkg* ZRRes::GetImagePkg(const std::string& name, uint8_t flags) {
    const std::string key = ImagePkgKey(GetSettings(), name);
    auto it = m_packages.find(key);
    if (it == m_packages.end()) return CreateImagePkg(key, flags);
    // An existing package keeps its flags (an icon asks with 0 and must not
    // undo a never-purge or eager preload); flags asked for are added.
    const uint8_t kept = it->second->GetFlags();
    // Flags are only ever added here: a package with 4 asked for with 2 ends with 6, and asking
    // with 0 changes nothing.
    if ((kept | flags) != kept) it->second->SetFlags(static_cast<uint8_t>(kept | flags));
    return it->second;
}

// Takes a finished key: the own-library marker is not replaced here. If the key is already in the
// map, the old package is released and the new one takes its place.
ZRImagePkg* ZRRes::CreateImagePkg(const std::string& key, uint8_t flags) {
    auto* pkg = new ZRImagePkg(this, key, flags);
    // Without a database at this moment the table step is skipped, and the package is still
    // created.
    if (ZRSQLite* db = GetDatabase()) db->CreateImageTable(pkg->GetLibName());
    auto it = m_packages.find(key);
    if (it != m_packages.end() && it->second != nullptr) it->second->release();
    m_packages[key] = pkg;
    return pkg;
}

ZRImage* ZRRes::GetImageById(int32_t id, int32_t, int32_t time) {
    if (id >= kIconIdBase) return m_icon.GetImage(id, 0, 0, time, nullptr);
    // Each slot covers 10000 ids: 23456 gives slot 2 and index 3456, so image 3456 of "items2".
    // Ids from 60000 to 99999 fall past the last slot and give null.
    const int32_t slot = id / kImagesPerSlot;
    const int32_t index = id - slot * kImagesPerSlot;
    if (slot < 0 || slot >= kItemSlots || static_cast<size_t>(slot) >= m_items.size()) return nullptr;
    ZRImagePkg* pkg = m_items[static_cast<size_t>(slot)];
    return pkg != nullptr ? pkg->GetImage(index) : nullptr;
}

// Ids from 100000 up go to the icon service with the level; lower ids are plain indexes into the
// magicon package, where level and time play no part.
ZRImage* GetUiImage(int32_t id, int32_t level, int32_t time) {
    if (id >= ZRRes::kIconIdBase) {
        ZRRes* res = g_pEngine != nullptr ? g_pEngine->getRes() : nullptr;
        return res != nullptr ? res->m_icon.GetImage(id, 0, level, time, nullptr) : nullptr;
    }
    return g_magiconPkg != nullptr ? g_magiconPkg->GetImage(id) : nullptr;
}

ZRImage* ZRRes::GetSkinImage(int32_t id, int32_t offset, int32_t, int32_t time) {
    if (id >= kIconIdBase) return m_icon.GetImage(id, 0, 0, time, nullptr);
    std::string name;
    {
        ZRSettings* settings = GetSettings();
        const int32_t k = settings != nullptr ? settings->m_nUiSkinIndex : -1;
        // The name is copied under the lock, which ends with this block, so no package is created
        // or image loaded while the list is locked.
        std::lock_guard<std::mutex> lock(m_effectListMutex);
        if (k >= 0 && static_cast<size_t>(k) < m_effectImageList.size()) name = m_effectImageList[static_cast<size_t>(k)];
    }
    if (name.empty()) name = "ui1";
    if (ZRImage* image = GetImagePkg(name, 0)->GetImage(id + offset)) return image;
    // The fallback leaves id out: id 700 with offset 3 asks for image 703 first, then for image
    // 673 of "ui1". It also stands in while the wanted image is merely not available yet.
    return GetImagePkg("ui1", 0)->GetImage(offset + 670);
}

std::string ZRRes::GetSkinLibraryName(uint32_t index) {
    std::lock_guard<std::mutex> lock(m_effectListMutex);
    return index < m_effectImageList.size() ? m_effectImageList[index] : std::string();
}

// The view points into holder, so it is good only while holder lives and is not changed.
std::string_view ZRRes::GetSkinLibraryNameView(uint32_t index, std::string& holder) {
    holder = GetSkinLibraryName(index);
    return holder;
}

void ZRRes::SetEffectImageList(std::vector<std::string> names) {
    std::lock_guard<std::mutex> lock(m_effectListMutex);
    m_effectImageList = std::move(names);
}

// An entry's position is its skin index, which is why empty lines are kept. "a.b.dat\r\nc.dat"
// gives "a.b" and "c"; a newline at the very end adds one last empty entry.
std::vector<std::string> ZRRes::ParseEffectImageList(const std::string& text) {
    std::vector<std::string> names;
    size_t start = 0;
    for (;;) {
        const size_t end = text.find('\n', start);
        std::string line = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        // Cutting at the last '.' also drops a carriage return behind the extension.
        const size_t dot = line.find_last_of('.');
        if (dot != std::string::npos) line.erase(dot);
        names.push_back(GbkToUtf8(std::move(line)));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return names;
}

bool ZRRes::LoadEffectImageList() { return ReadEffectImageListAside().Install(); }

StagedTable ZRRes::ReadEffectImageListAside() const {
    cocos2d::Data data = ZRFile::LoadZrcData("Config/EffectImageList.txt", true);
    if (data.isNull() || data.getSize() == 0) return {};
    // Built aside and swapped in: the main thread reads the list meanwhile.
    auto names = std::make_shared<std::vector<std::string>>(ParseEffectImageList(
        std::string(reinterpret_cast<const char*>(data.getBytes()), static_cast<size_t>(data.getSize()))));
    // Reading leaves this object untouched; only the returned step changes it, hence the cast. The
    // step keeps a bare pointer, so this object must outlive it, and it moves the names out, so it
    // is good for one run.
    ZRRes* self = const_cast<ZRRes*>(this);
    return {true, [self, names] { self->SetEffectImageList(std::move(*names)); }};
}

// ---------------------------------------------------------------- hit masks

void ZRRes::EnqueueHitMask(ZRImage* image) {
    std::unique_lock<std::mutex> lock(m_imageListMutex);
    // A full queue of 512 makes the caller wait in 100 ms sleeps. The lock is dropped meanwhile,
    // or the worker could never take an image off.
    while (m_maskQueueCount > kMaskQueueLimit - 1) {
        lock.unlock();
        std::this_thread::sleep_for(std::chrono::milliseconds(kMaskStepMs));
        lock.lock();
    }
    m_maskQueue.push_back(image);
    ++m_maskQueueCount;
}

size_t ZRRes::GetMaskQueueCount() {
    std::lock_guard<std::mutex> lock(m_imageListMutex);
    return m_maskQueueCount;
}

// Takes at most one image per 100 ms step, about ten a second, since adding to the queue does not
// wake it. A full queue of 512 therefore needs some 51 seconds or more.
void ZRRes::HitMaskWorker() {
    if (m_workerState.load() == 2) return;
    while (m_workerState.load() != 2) {
        ZRImage* image = nullptr;
        {
            std::unique_lock<std::mutex> lock(m_imageListMutex);
            // One step: 100 ms, cut short only by the stop request.
            m_workerWake.wait_for(lock, std::chrono::milliseconds(kMaskStepMs),
                                  [this] { return m_workerState.load() == 2; });
            if (m_workerState.load() == 2) break;
            if (!m_maskQueue.empty()) {
                image = m_maskQueue.front();
                m_maskQueue.pop_front();
                --m_maskQueueCount;
            }
        }
        // From here on the lock is free, so others can add or withdraw images while a mask is
        // being built.
        if (image == nullptr) continue;
        image->m_maskBusy.store(1);
        // True defers the release of the decoded image, which the main thread must do and not this
        // one.
        image->BuildHitMask(true);
        image->m_maskBusy.store(0);
    }
}

void ZRRes::StopWorker() {
    {
        std::lock_guard<std::mutex> lock(m_imageListMutex);
        // Set under the queue's lock so that the worker cannot test the state, miss the
        // notification and then sleep out its whole step.
        m_workerState.store(2);
    }
    m_workerWake.notify_all();
    // After a join the thread is no longer joinable, so a second call, as from the destructor,
    // does nothing here.
    if (m_worker.joinable()) m_worker.join();
}

void ZRRes::ClearRetainedImages() {
    std::lock_guard<std::mutex> lock(m_imageListMutex);
    for (ZRImage* image : m_maskQueue) LetGoOfQueuedImage(*image);
    m_maskQueue.clear();
    m_maskQueueCount = 0;
}

// Walks the queue once, looking each entry up in the set. An image the worker has already taken is
// no longer queued and is not touched.
void ZRRes::WithdrawHitMasks(const std::unordered_set<const ZRImage*>& images) {
    if (images.empty()) return;
    std::lock_guard<std::mutex> lock(m_imageListMutex);
    for (auto it = m_maskQueue.begin(); it != m_maskQueue.end();) {
        if (images.count(*it) == 0) {
            ++it;
            continue;
        }
        // Must precede the erase, which ends the iterator that leads to the image.
        LetGoOfQueuedImage(**it);
        it = m_maskQueue.erase(it);
        --m_maskQueueCount;
    }
}

void ZRRes::LetGoOfQueuedImage(ZRImage& image) {
    // The pixels go before the busy mark is cleared, because a clear mark hands m_image back to
    // the image's owner.
    image.ReleaseKeptImage(false);
    image.m_maskBusy.store(0);
}

// ---------------------------------------------------------------- files index

bool ZRRes::ParseFilesIndex(const uint8_t* data, uint32_t size, const uint32_t* key) {
    return m_filesIndex.Parse(data, size, key);
}

ZREngine::ResourceStatistics ZRRes::CountStatistics() const {
    ZREngine::ResourceStatistics counts;
    counts.packages = static_cast<uint32_t>(m_packages.size());
    for (const auto& entry : m_packages) {
        if (entry.second == nullptr) continue;
        const auto cached = static_cast<uint32_t>(entry.second->GetDropped().size());
        // Cached images count in both totals: 30 live and 5 dropped add 35 to images and 5 to
        // cachedImages.
        counts.images += static_cast<uint32_t>(entry.second->GetLive().size()) + cached;
        counts.cachedImages += cached;
    }
    counts.spriteFrames = static_cast<uint32_t>(cocos2d::SpriteFrameCache::getInstance()->getSpriteFrameCount());
    return counts;
}
