#pragma once
// The resources service (core member 5): image packages by library name, the
// item library slots, the image-record pool, the hit-mask worker, the packed-files
// index, the pack set-up and local lookups, and the shader, sound and icon services.
#include <condition_variable>
#include <cstdint>
#include <list>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "core/ZREngine.h"
#include "core/ZRStagedTable.h"
#include "core/ZRImageData.h"
#include "core/ZRService.h"
#include "engine/CCData.h"
#include "res/ZRFilesIndex.h"
#include "res/ZRIcon.h"
#include "res/ZRImagePkg.h"
#include "res/ZRResPools.h"
#include "res/ZRShader.h"
#include "res/ZRSound.h"

class ZRCloudTcp;
class ZRSQLite;
class ZRSettings;

class ZRRes : public ZRService {
public:
    static constexpr int32_t kImageCapAtStart = 48000;
    static constexpr int32_t kImageCapRunning = 80000;
    static constexpr size_t kToolkitBlocksReserved = 8196;
    static constexpr size_t kImageBlocksReserved = 32000;
    static constexpr int32_t kToolkitSpriteCap = 64000;
    static constexpr size_t kMaskQueueLimit = 512;
    static constexpr int kMaskStepMs = 100;
    static constexpr int32_t kIconIdBase = 100000;
    static constexpr int32_t kImagesPerSlot = 10000;
    static constexpr int kItemSlots = 6;
    static constexpr int32_t kOpenFileLimit = 8000;
    // Warm-up counts of the display-object pools.
    static constexpr int kWarmNameLabels = 128;
    static constexpr int kWarmBarBackgrounds = 128;
    static constexpr int kWarmStallBags = 64;
    static constexpr int kWarmRedBars = 128;
    static constexpr int kWarmGreenBars = 128;
    static constexpr int kWarmBlueBars = 128;
    static constexpr int kWarmManaBars = 16;

    explicit ZRRes(ZRService* parent = nullptr);
    ~ZRRes() override;

    bool appDidFinishLaunch() override;
    void appWillTerminate() override;
    void appClearResource(uint32_t now, bool force) override;

    // The package of a library name, made with the flags on first use; an
    // existing package keeps its flags and gains those asked for.
    ZRImagePkg* GetImagePkg(const std::string& name, uint8_t flags);
    // The package GetImagePkg would return for the name, when it exists; none
    // is created and no flags change.
    ZRImagePkg* FindImagePkg(const std::string& name) const;
    ZRImagePkg* CreateImagePkg(const std::string& key, uint8_t flags);
    ZRImage* GetImageById(int32_t id, int32_t unused, int32_t time);
    ZRImage* GetSkinImage(int32_t id, int32_t offset, int32_t unused, int32_t time);
    // A copy of entry `index` of the effect image list; empty when out of range.
    std::string GetSkinLibraryName(uint32_t index);
    // The same as a view of a copy the caller keeps alive.
    std::string_view GetSkinLibraryNameView(uint32_t index, std::string& holder);
    // Replaces the effect image list (the table loader may call it from its thread).
    void SetEffectImageList(std::vector<std::string> names);
    // Reads "Config/EffectImageList.txt"; false, the list unchanged, when the
    // file is missing or empty. Safe from the table-loading thread.
    bool LoadEffectImageList();
    // The same read into a list of its own; the returned step swaps it in.
    StagedTable ReadEffectImageListAside() const;
    // One entry per line, empty lines kept, each cut at its last '.', GB18030 to UTF-8.
    static std::vector<std::string> ParseEffectImageList(const std::string& text);
    void ClearRetainedImages();

    // ---- display-object pools (m_pools) ----
    // Name labels: the bitmap font, or the TrueType font (12, black outline 1)
    // where the largest texture is below 4096; top-left anchored.
    cocos2d::Label* AcquireTextLabel();
    void ReleaseTextLabel(cocos2d::Label*& label);
    // TrueType 12, white; takers put it back into m_pools.m_plainLabels.
    cocos2d::Label* AcquirePlainLabel();
    // The same kind of label from the pool of non-player characters' names.
    cocos2d::Label* AcquireNpcLabel();
    void ReleaseNpcLabel(cocos2d::Label*& label);
    cocos2d::Sprite* AcquireBarBackground();
    cocos2d::Sprite* AcquireStallBag();
    void ReleaseStallBag(cocos2d::Sprite*& sprite);
    // At 100 percent; tagged with its kind when new.
    cocos2d::ui::LoadingBar* AcquireBloodBar(int32_t kind);
    // Back to the pool of its tag (other tags: the red pool).
    void ReleaseBloodBar(cocos2d::ui::LoadingBar*& bar);
    // A number label fading out over 2 s while rising 100 points, then back
    // to its idle pool; the caller sets its text and parent.
    cocos2d::Label* ShowFloatingNumber(bool red);
    // Once, from the loading scene: the configured image ranges, then the pools.
    void PreloadAndWarmPools();
    // The purge's counts: packages in use, their images (in use and cached),
    // the cached images and the engine's cached sprite frames.
    ZREngine::ResourceStatistics CountStatistics() const;
    // The settings' TrueType font file.
    std::string GetTrueTypeFontPath() const;

    // ---- files index ----
    bool ParseFilesIndex(const uint8_t* data, uint32_t size, const uint32_t* key);
    bool IsPackedScriptListed(const std::string& path) const { return m_filesIndex.IsPackedScriptListed(path); }
    const ZRFilesIndex& GetFilesIndex() const { return m_filesIndex; }

    // ---- pack set-up and local lookups ----
    void SetupPaks();
    void ApplyPakOverrides(std::string& pakFolder, std::string& passwordFile, std::vector<std::string>& subs,
                           std::vector<std::u16string>& subsWide);
    bool OpenRequiredPatch();
    ZRImageData ReadLocalImage(const std::string& name, int32_t index);
    cocos2d::Data LoadMapFile(const std::string& name);
    void RegisterSoundFiles();

    // ---- the hit-mask queue (used by ZRImage) ----
    void EnqueueHitMask(ZRImage* image);
    // Takes these images off the queue, letting go of their kept pixels (a
    // package released whole does not wait for their masks).
    void WithdrawHitMasks(const std::unordered_set<const ZRImage*>& images);
    size_t GetMaskQueueCount();
    bool IsWorkerRunning() const { return m_worker.joinable(); }
    // Stops and joins the worker (terminate, the destructor); queued images stay queued.
    void StopWorker();

    // ---- collaborators (default: the engine's settings and the I/O hub's) ----
    void SetSettings(ZRSettings* settings) { m_pSettings = settings; }
    // The resource connection and the cache database belong to the I/O hub, which
    // sits above this library; the core block hands them over at start-up.
    void SetResourceConnection(ZRCloudTcp* cloud, ZRSQLite* database) {
        m_pCloud = cloud;
        m_pDatabase = database;
        m_sound.SetCloud(cloud);
    }
    ZRSettings* GetSettings() const;
    ZRCloudTcp* GetCloud() const;
    ZRSQLite* GetDatabase() const;
    // Game time in milliseconds stamped on images.
    static uint32_t GetGameTick();

    ZRImagePool& GetImagePool() { return m_imagePool; }
    const std::unordered_map<std::string, ZRImagePkg*>& GetPackages() const { return m_packages; }
    const std::unordered_map<std::string, std::u16string>& GetLibraries() const { return m_libraries; }
    const std::vector<std::string>& GetMapDirs() const { return m_mapDirs; }
    const std::vector<std::string>& GetSoundDirs() const { return m_soundDirs; }
    const std::vector<ZRImagePkg*>& GetItemPkgs() const { return m_items; }

    // Members in their order.
    ZRShader m_shader;
    ZRSound m_sound;
    ZRResPools m_pools;
    ZRIcon m_icon;

private:
    // A pooled TrueType label (12, white, top-left anchored), new when the pool is empty.
    cocos2d::Label* TakeTrueTypeLabel(std::vector<cocos2d::Label*>& pool);
    void HitMaskWorker();
    // A queued image the worker will not build: its pixels go, it is no longer busy
    // (called with the queue's lock held).
    static void LetGoOfQueuedImage(ZRImage& image);
    void DeletePackages();

    ZRFilesIndex m_filesIndex;
    ZRImagePool m_imagePool;
    std::atomic<int32_t> m_workerState{0};
    std::thread m_worker;
    std::mutex m_imageListMutex;
    std::condition_variable m_workerWake;
    std::list<ZRImage*> m_maskQueue;
    size_t m_maskQueueCount = 0;
    std::unordered_map<std::string, ZRImagePkg*> m_packages;
    // Guarded: the table loader may replace it on its own thread.
    std::mutex m_effectListMutex;
    std::vector<std::string> m_effectImageList;
    std::unordered_map<std::string, std::u16string> m_libraries;
    std::vector<std::string> m_mapDirs;
    std::vector<std::string> m_soundDirs;
    std::vector<ZRImagePkg*> m_items;
    std::vector<ZRImagePkg*> m_dnitems;
    std::vector<ZRImagePkg*> m_stateitems;

    ZRSettings* m_pSettings = nullptr;
    ZRCloudTcp* m_pCloud = nullptr;
    ZRSQLite* m_pDatabase = nullptr;
};

extern ZRImagePkg* g_magiconPkg;
ZRImage* GetUiImage(int32_t id, int32_t level, int32_t time);

// "../" and "./" at the front of rel applied to base (which ends in '/').
std::string ResolveRelativePath(const std::string& base, const char* rel);
