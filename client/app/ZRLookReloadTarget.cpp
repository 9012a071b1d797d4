#include "app/ZRLookReloadTarget.h"

#include <memory>

#include "core/ZRLog.h"
#include "core/ZRMessageBox.h"
#include "engine/CCDirector.h"

#include "world/ZRActorObject.h"
#include "world/ZRWorldHost.h"

namespace {
std::unique_ptr<ZRProgramLookReloadTarget> g_lookReloadTarget;

void ReloadOnMainThread() {
    IWorldHost* host = GetWorldHost();
    if (host == nullptr) return;
    const uint32_t now = host->GetFrameTime();
    for (ZRActorObject* actor : host->GetActors())
        if (actor != nullptr) actor->ReloadLooks(now);
    for (ZRActorObject* actor : host->GetRemovedActors())
        if (actor != nullptr) actor->ReloadLooks(now);
}
}  // namespace

// Role selection reloads the tables on its loader thread: the actors and the
// frame clock they read belong to the main thread, so the refresh is handed
// there and runs before the next frame.
void ZRProgramLookReloadTarget::ReloadActorLooks() {
    if (ZRIsMainThread()) {
        ReloadOnMainThread();
        return;
    }
    if (!cocos2d::Director::postToMainThread(ReloadOnMainThread))
        ZRLOG("场景管理", "%s", "no main loop for the actors' look reload; skipped");
}

void InstallLookReloadTarget(ZRActorConfig& config) {
    if (!g_lookReloadTarget) g_lookReloadTarget = std::make_unique<ZRProgramLookReloadTarget>();
    config.SetLookReloadTarget(g_lookReloadTarget.get());
}

void RemoveLookReloadTarget(ZRActorConfig& config) {
    config.SetLookReloadTarget(nullptr);
    g_lookReloadTarget.reset();
}
