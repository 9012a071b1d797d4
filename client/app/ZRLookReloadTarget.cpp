#include "app/ZRLookReloadTarget.h"

#include <memory>

#include "world/ZRActorObject.h"
#include "world/ZRWorldHost.h"

namespace {
std::unique_ptr<ZRProgramLookReloadTarget> g_lookReloadTarget;
}  // namespace

void ZRProgramLookReloadTarget::ReloadActorLooks() {
    IWorldHost* host = GetWorldHost();
    if (host == nullptr) return;
    const uint32_t now = host->GetFrameTime();
    for (ZRActorObject* actor : host->GetActors())
        if (actor != nullptr) actor->ReloadLooks(now);
    for (ZRActorObject* actor : host->GetRemovedActors())
        if (actor != nullptr) actor->ReloadLooks(now);
}

void InstallLookReloadTarget(ZRActorConfig& config) {
    if (!g_lookReloadTarget) g_lookReloadTarget = std::make_unique<ZRProgramLookReloadTarget>();
    config.SetLookReloadTarget(g_lookReloadTarget.get());
}

void RemoveLookReloadTarget(ZRActorConfig& config) {
    config.SetLookReloadTarget(nullptr);
    g_lookReloadTarget.reset();
}
