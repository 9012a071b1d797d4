#pragma once
// The service tree. A parent passes every life-cycle call on to its children:
// forward calls in registration order, shutdown / purge / scene exit in reverse.
// Children are never owned through the tree; containers own them as members.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/ZRObject.h"

class ZRSceneObject;
namespace fairygui { class GRoot; }

class ZRService : public ZRObject {
public:
    explicit ZRService(ZRService* parent = nullptr);
    ~ZRService() override;

    // Forward, stops at the first false.
    virtual bool appDidFinishLaunch();
    // Forward.
    virtual void appDidEnterBackground();
    virtual void appWillEnterForeground();
    // Backward, then the child list is emptied (a second call does nothing).
    virtual void appWillTerminate();
    // Forward.
    virtual void appSceneChange(bool entering, ZRSceneObject* scene, fairygui::GRoot* root);
    // Backward.
    virtual void appClearResource(uint32_t timeMs, bool full);
    // Forward; the game scene calls it from its enter handler.
    virtual void OnSceneEnter(ZRSceneObject* scene);
    // Backward, then state = 0.
    virtual void OnSceneExit();
    // Forward; each child is guarded by the engine's shutdown / current-scene check.
    virtual void configFileQuery(int mode, std::vector<std::string>& names);
    // Forward, guarded, stops at the first false.
    virtual bool configFileLoad(int mode, std::vector<std::string>& names);

    // The adopter writes itself into the child's parent and appends the child.
    void adopt(ZRService* child);
    // A service made by a script, whose own value would let it go at the frame's end
    // while the tree still links it: held once while it has a parent or children,
    // and let go (at the frame's end) when the tree's shutdown unlinks it.
    void keepWhileLinked();

    ZRService* getParent() const { return parent; }
    const std::vector<ZRService*>& getChildren() const { return children; }
    int32_t getState() const { return state; }
    void setState(int32_t s) { state = s; }

protected:
    int32_t state = 0;
    ZRService* parent = nullptr;
    std::vector<ZRService*> children;

private:
    bool keptWhileLinked = false;
};

// True while the configuration walk may go on: the engine exists, is not shutting
// down and has a current scene. Read without locks from the loader thread.
bool ZRServiceWalkAllowed();

// ---- path helpers kept beside the service model ----

// The resource root (UTF-8, ending in '/') as the settings handed it to the
// engine's file utilities at start-up; "" before that.
std::string GetResourceRootUtf8();
// The UTF-8 resource root followed directly by the image-package file name.
std::string GetImagePackagePath();
// The image-package file name alone (as the settings hold it; ZRCoreHost::ImagePackageName).
std::string GetImagePackageName();
// Whether the engine's file utilities find the name through the search paths.
bool FileExists(const std::string& name);
// Writable folder + name + suffix, no separators added.
std::string GetWritableFilePath(const std::string& name, const std::string& suffix);

// Frees a buffer obtained from malloc (used for decompression buffers).
struct ZRFreeDeleter {
    void operator()(void* p) const { std::free(p); }
};
