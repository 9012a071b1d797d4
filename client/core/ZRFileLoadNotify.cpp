#include "core/ZRFileLoadNotify.h"

#include "core/ZREngine.h"
#include "core/ZRSceneObject.h"
#include "engine/CCDirector.h"

namespace {

thread_local bool t_postNotices = false;

void TellCurrentScene(const std::string& fileName, float progress) {
    if (g_pEngine == nullptr) return;
    if (ZRSceneObject* scene = g_pEngine->getCurrentScene()) scene->onFileLoad(fileName, progress);
}

}  // namespace

void NotifySceneFileLoad(const std::string& fileName, float progress) {
    if (!t_postNotices) {
        TellCurrentScene(fileName, progress);
        return;
    }
    // Without a director (or with one going) the notice is dropped: no scene hears it then.
    cocos2d::Director::postToMainThread([fileName, progress] { TellCurrentScene(fileName, progress); });
}

PostedFileLoadNotices::PostedFileLoadNotices() : m_bWasPosting(t_postNotices) { t_postNotices = true; }

PostedFileLoadNotices::~PostedFileLoadNotices() { t_postNotices = m_bWasPosting; }
