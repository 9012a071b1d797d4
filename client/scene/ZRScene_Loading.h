#pragma once
// The loading scene: loads every service's configuration on a worker thread with
// visible progress, then holds the single-instance rule, opens the packs and the
// resource-server connection and moves on to the login scene.
#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "core/ZRSceneObject.h"
#include "net/ZRHttp.h"

class ZRScene_Loading : public ZRSceneObject, public ZRNetCurl {
public:
    static constexpr float kContinuationDelay = 0.1f;

    static ZRScene_Loading* create();

    ZRScene_Loading() : ZRSceneObject(kTypeLoading) {}
    ~ZRScene_Loading() override = default;

    void onBlockRegister() override {}
    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    // Worker thread (through the services' loaders).
    void onFileLoad(const std::string& fileName, float value) override;
    void onHttpResult(const char* tag, bool ok, const char* body, void* responseData) override;
    void onUpdate(float dt) override;

    // Download notifications (any thread).
    void OnDownloadProgress(double percent, const std::string& url, const std::string& file,
                            const std::string& text) override;
    void OnDownloadSucceeded() override;
    void OnDownloadFailed() override;

    // progress = done / total x 100, or 100 when total <= 0.
    void setProgress(int32_t done, int32_t total, const std::string& text);

    // Worker body: query and load the configuration, then hand over to the main
    // thread. Holds a reference of the scene while it runs.
    static void loadConfigThread(ZRScene_Loading* scene);
    void onConfigLoaded();
    void onConfigFailed();

    // Starts a loader unless one runs already; false when none was started.
    bool StartLoader();

    // Snapshots of the shared state.
    float GetProgress() const;
    std::string GetProgressText() const;
    std::vector<std::string> GetPendingFiles() const;
    std::string GetLastFileText() const;
    int32_t GetFileCount() const;
    const std::string& GetMapListText() const { return m_strMapList; }
    static bool IsLoaderRunning() { return s_loaderRunning.load(); }

private:
    // Runs `step` on the main thread 0.1 s later, only while this scene is still
    // the current one.
    void RunLaterOnMainThread(void (ZRScene_Loading::*step)());

    mutable std::mutex m_mutex;  // guards the five fields below
    float m_fProgress = 0.0f;
    std::string m_strProgressText;
    std::vector<std::string> m_pendingFiles;
    int32_t m_nFileCount = 0;
    std::string m_strLastFile;

    std::string m_strMapList;
    std::string m_strSpare;
    static std::atomic<bool> s_loaderRunning;
};
