/*
 * Answers the social logic's questions about the running program by passing them on to the engine,
 * the main screen, the local player, the world host or the protection object. One stateless object
 * with static storage implements the interface, and installing it also installs the chat Lua host.
 * These globals are looked up anew on every call, because any of them may be absent at that
 * moment. An absent one leads to false, a null pointer, -1 or no action, so callers need no checks
 * of their own before asking.
 */
#include "app/ZRSocialHostImpl.h"

#include "app/ZRChatLuaHost.h"

#include "play/ZRProtection.h"

#include "core/UIMessageBoxWnd.h"
#include "core/ZREngine.h"
#include "core/ZREngineServices.h"
#include "fairygui/GComponent.h"
#include "fairygui/GController.h"
#include "fairygui/Window.h"
#include "gui/UIMainModule.h"
#include "logic/SocialHost.h"
#include "logic/ZRChatLua.h"
#include "play/ZRProtocol.h"
#include "settings/ZRSettings.h"
#include "engine/CCLocal.h"
#include "scene/ZRScene_GameSocialState.h"
#include "ui/ZRBlock.h"
#include "ui/ZRDialog.h"
#include "world/ZRATHuman_Player.h"
#include "world/ZRMap.h"
#include "world/ZRActorObject.h"
#include "world/ZRWorldHost.h"

namespace {

// The engine may exist before it has a scene, so both are tested, the engine first.
bool SocialSceneRunning() { return g_pEngine != nullptr && g_pEngine->getCurrentScene() != nullptr; }

class ProgramSocialHost : public SocialHost {
public:
    void SetChatInput(const std::string& text) override {
        if (UIMainModule* main = UIMainModule::GetInstance()) main->SetChatInput(text);
    }
    bool HasCurrentScene() override { return SocialSceneRunning(); }
    // The id is optional: pass null to ask only whether the name is known. When the name is not
    // found, *id keeps its old value.
    bool FindPlayerSimpleInfo(const std::string& name, uint64_t* id) override {
        auto it = g_playerSimpleInfos.find(name);
        if (it == g_playerSimpleInfos.end()) return false;
        if (id != nullptr) *id = it->second.id;
        return true;
    }
    bool AskText(const std::string& title, std::function<void(const std::string&)> onOk) override {
        // This comes before the scene check, so a box that is already open is closed even when the
        // call then returns false.
        UIInputBoxWnd::CloseCurrent();
        if (!SocialSceneRunning()) return false;
        UIInputBoxWnd* box = ZRDialog::ShowInputBox(title, 0, std::string());
        if (box == nullptr) return false;
        // Reached only once the new box exists, so a request that fails leaves the main screen's
        // key state alone.
        if (UIMainModule* main = UIMainModule::GetInstance()) main->ClearPressedKeys();
        // The text is read when the callback runs, so onOk gets what the user has entered by then.
        // onOk is captured by copy because the parameter is gone by that time.
        box->SetCallback([box, onOk] { onOk(box->GetInputText()); }, "");
        return true;
    }
    // Changes no colour itself. It only sets a flag on the actors in the world's list, which may
    // contain null entries.
    void RefreshActorNameColours() override {
        if (IWorldHost* world = GetWorldHost())
            for (ZRActorObject* actor : world->GetActors())
                if (actor != nullptr) actor->m_bNameColorDirty = 1;
    }
    void ShowFlagWindow() override {
        UIMainModule* main = UIMainModule::GetInstance();
        if (fairygui::Window* window = main != nullptr ? main->UIGet_Flag() : nullptr) window->show();
    }
    // The page is the selected index of the content's first controller, counted from 0, so the
    // second page gives 1. The value -1 covers every case without a page: no main screen, no
    // window, a window not on show, no content or no controller.
    int32_t GetFlagWindowPage() override {
        UIMainModule* main = UIMainModule::GetInstance();
        fairygui::Window* window = main != nullptr ? main->UIGet_Flag() : nullptr;
        // A hidden window still has a selected index, so without the isShowing test a page would
        // be reported that nobody sees.
        if (window == nullptr || !window->isShowing()) return -1;
        fairygui::GComponent* content = window->getContentPane();
        if (content == nullptr) {
            cocos2d::log("GUI-GComponet: 空指针！");
            return -1;
        }
        // The list is tested for emptiness before entry 0 is read, since reading it from an empty
        // list would be out of range.
        fairygui::GController* controller = content->getControllers().empty() ? nullptr : content->getControllerAt(0);
        return controller != nullptr ? controller->getSelectedIndex() : -1;
    }

    // The flag window's script event call (the toolkit's hook).
    void DispatchUiLuaEvent(const std::string& name, const std::string& arg) override {
        UIMainModule* main = UIMainModule::GetInstance();
        if (fairygui::Window* window = main != nullptr ? main->UIGet_Flag() : nullptr)
            window->DispatchUiLuaEvent(name, local(arg));
    }
    // The client setup's ranking switch: with the rank button offered, a click
    // names the level page's row.
    bool IsRankClickOnLevelPage() override {
        const ZRSettings* settings = g_pEngine != nullptr ? g_pEngine->getSettings() : nullptr;
        return settings != nullptr && settings->m_clientSetup.RankButton;
    }

    void SetBlockObjectsVisible(const std::string& block, bool visible) override {
        if (ZRBlock* blocks = ZRBlock::GetInstance()) blocks->SetBlockAllObjVisible(block, visible);
    }
    void BringBlockWindowToFront(const std::string& name) override {
        if (fairygui::Window* window = UIMainModule::UIGetBlockWindow(name.c_str())) window->bringToFront();
    }
    // On false the name is left as the caller passed it, so the result must be checked before the
    // name is used.
    bool GetLocalPlayerName(std::string& name) override {
        if (g_pLocalPlayer == nullptr) return false;
        name = g_pLocalPlayer->m_strName;
        return true;
    }
    // The pointer leads into the protection object, which keeps ownership. It must not be held
    // beyond the life of that object.
    const ZRRelation* GetRelation() override { return g_pProtection != nullptr ? &g_pProtection->m_relation : nullptr; }
    bool GetLoadedMapName(std::string& name) override;
    bool IsPlayerInSafeZone() override {
        // The kind test is what permits the cast below, because the local player is held as a
        // general actor pointer and only the human type has the safe zone flag.
        if (g_pLocalPlayer == nullptr || g_pLocalPlayer->m_nKind != ZRActorObject::kKindHuman) return false;
        return static_cast<ZRATHuman_Player*>(g_pLocalPlayer)->m_bInSafeZone != 0;
    }
};

bool ProgramSocialHost::GetLoadedMapName(std::string& name) {
    ZRMap* map = g_pEngine != nullptr ? g_pEngine->getMap() : nullptr;
    if (map == nullptr) return false;
    name = map->GetMapName();
    return true;
}

ProgramSocialHost g_programSocialHost;

}  // namespace

void InstallSocialHost() {
    SetSocialHost(&g_programSocialHost);
    InstallChatLuaHost();
}

void RemoveSocialHost() {
    // The slot is cleared only while it still holds this object, so a host that someone else has
    // installed since stays in place.
    if (InstalledSocialHost() == &g_programSocialHost) SetSocialHost(nullptr);
    RemoveChatLuaHost();
}
