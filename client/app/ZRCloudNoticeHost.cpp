#include "app/ZRCloudNoticeHost.h"

#include "core/ZREngine.h"
#include "core/UIMessageBoxWnd.h"
#include "core/ZRSceneObject.h"
#include "fairygui/UIConfig.h"
#include "gui/UIMainModule.h"
#include "gui/UIScriptDlgShop.h"
#include "ui/ZRDialog.h"
#include "net/ZRCloudTcp.h"
#include "play/ZRHumanLooks.h"
#include "play/ZRProtection.h"
#include "scene/ZRScene_Game.h"
#include "settings/ValueSystem.h"
#include "ui/UiHost.h"
#include "world/MapEventObject.h"
#include "world/ZRActorObject.h"
#include "world/ZREffect.h"
#include "res/AnimationConfig.h"
#include "logic/ZREquip.h"
#include "world/ZRWorldHost.h"

namespace {
// The resource connections' failure boxes: the dialog service's current box,
// the main screen's held keys, and none over the game scene (but the one the
// game scene shows itself while it waits for the link's files).
class CloudNoticeHost : public ICloudNoticeHost {
public:
    bool HasCurrentScene() override { return CurrentScene() != nullptr; }
    bool IsGameSceneCurrent() override {
        ZRSceneObject* scene = CurrentScene();
        return scene != nullptr && scene->GetType() == ZRSceneObject::kTypeGame;
    }
    void ShowCurrentMessageBox(const ZRCloudTcp& link, const std::string& text) override {
        auto* game = dynamic_cast<ZRScene_Game*>(CurrentScene());
        if (game != nullptr && game->ShowWaitedLinkFailure(link, text)) return;
        ZRDialog::ShowMessageBox(text, UIMessageBoxWnd::kTypeOk);
    }
    void ClearPressedKeys() override {
        if (UIMainModule* main = UIMainModule::GetInstance()) main->ClearPressedKeys();
    }

private:
    static ZRSceneObject* CurrentScene() { return g_pEngine != nullptr ? g_pEngine->getCurrentScene() : nullptr; }
};
CloudNoticeHost g_cloudNotices;
}  // namespace

void InstallCloudNoticeHost() { ZRCloudTcp::SetNoticeHost(&g_cloudNotices); }

void RemoveCloudNoticeHost() { ZRCloudTcp::SetNoticeHost(nullptr); }
