#include "core/ZRFileLoadNotify.h"

#include <atomic>

#include "core/ZREngine.h"

namespace {
std::atomic<ZRFileLoadHook> g_hook{nullptr};
}

void SetFileLoadHook(ZRFileLoadHook hook) { g_hook.store(hook); }

void NotifySceneFileLoad(const std::string& fileName, float progress) {
    ZRFileLoadHook hook = g_hook.load();
    if (hook == nullptr || g_pEngine == nullptr || g_pEngine->m_pCurrentScene.load() == nullptr) return;
    hook(fileName, progress);
}
