#include "core/ZRFileLoadNotify.h"

#include "core/ZREngine.h"
#include "core/ZRSceneObject.h"

void NotifySceneFileLoad(const std::string& fileName, float progress) {
    if (g_pEngine == nullptr) return;
    if (ZRSceneObject* scene = g_pEngine->getCurrentScene()) scene->onFileLoad(fileName, progress);
}
