/*
 * Gives the scene base its way up to the UI root, settings, sound, UI blocks and script service.
 * One file-wide host looks the engine's services up at the moment of each call, so it keeps no
 * pointers to them, and it answers with a default or does nothing when the engine or the service
 * is null. The scene service installs this host and the dialog presenter when it is built and
 * undoes both, presenter first, when it is destroyed.
 */
#include "scene/ZRScene.h"

#include "core/ZREngine.h"
#include "core/ZRSceneHost.h"
#include "ui/ZRBlock.h"
#include "ui/ZRDialog.h"
#include "ui/ZRUIRoot.h"
#include "res/ZRRes.h"
#include "script/ZRScript.h"
#include "settings/ZRSettings.h"

namespace {

class SceneHost : public ZRSceneHost {
public:
    fairygui::GRoot* CreateUIRoot(cocos2d::Scene* scene, int zOrder) override {
        return ZRUIRoot::create(scene, zOrder);
    }
    int32_t UIVersion() override {
        ZRSettings* settings = g_pEngine != nullptr ? g_pEngine->getSettings() : nullptr;
        return settings != nullptr ? settings->m_setupJson.setup.ui_version : 0;
    }
    void StopBackgroundMusic() override {
        ZRRes* res = g_pEngine != nullptr ? g_pEngine->getRes() : nullptr;
        if (res != nullptr && res->m_sound.GetBackgroundMusicId() != ZRSound::kInvalidAudioId)
            res->m_sound.StopBackgroundMusic();
    }
    void BlockTick() override {
        if (ZRBlock* block = g_pEngine != nullptr ? g_pEngine->getBlock() : nullptr) block->UpdateBlocks();
    }
    void DropOwnerRegistrations(ZRSceneObject* scene) override {
        if (ZRBlock* block = g_pEngine != nullptr ? g_pEngine->getBlock() : nullptr) block->RemoveSceneBlocks(scene);
    }
    void SceneEnterFinished(ZRSceneObject* scene) override {
        if (ZRScript* script = g_pEngine != nullptr ? g_pEngine->getScript() : nullptr)
            script->sceneEnterFinished(scene);
    }
    TitleBarSettings TitleBar() override {
        TitleBarSettings out;
        if (ZRSettings* settings = g_pEngine != nullptr ? g_pEngine->getSettings() : nullptr) {
            out.borderless = settings->GetLaunchParameters().borderless;
            out.resolutionIndex = settings->GetLaunchParameters().resolutionIndex;
        }
        return out;
    }
    std::string BuildWindowTitle(const std::string& suffix) override {
        std::string out;
        if (ZRSettings* settings = g_pEngine != nullptr ? g_pEngine->getSettings() : nullptr)
            settings->GetWindowTitle(out, suffix);
        return out;
    }
    std::string WebLink(int k) override {
        ZRSettings* settings = g_pEngine != nullptr ? g_pEngine->getSettings() : nullptr;
        // Links are numbered from 1: k = 1 reads links[0] and k = 9 reads links[8]. Any other
        // number gives an empty string before an index is formed.
        if (settings == nullptr || k < 1 || k > 9) return {};
        WebLinkRecord* record = settings->m_apiUrls.FindUsable(*settings);
        return record != nullptr ? record->links[k - 1] : std::string();
    }
    void OpenRechargePage() override { ::OpenRechargePage(); }
};

SceneHost g_sceneHost;

}  // namespace

ZRScene::ZRScene(ZRService* parent) : ZRService(parent) {
    m_pPreviousHost = ZRSceneHost::Install(&g_sceneHost);
    ZRDialog::InstallPresenter();
}

ZRScene::~ZRScene() {
    ZRDialog::RemovePresenter();
    // Install hands back the host it replaces. If services A and B exist and A goes first, A puts
    // back null; B then puts back this file's host, sees that it replaced null, and clears it
    // again.
    if (ZRSceneHost::Install(m_pPreviousHost) != &g_sceneHost) ZRSceneHost::Install(nullptr);
}
