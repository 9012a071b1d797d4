/*
 * Lets the common UI layer reach the main screen, the item service and the equipment and effect
 * data through the UiHost interface, without depending on them. The single host object keeps no
 * state. Each call fetches the object it needs and does nothing, or returns null, false or -1,
 * when that object does not exist. InstallUiHost must run before the UI layer can get these
 * answers, and RemoveUiHost withdraws the object only if it is still the installed one.
 */
#include "app/ZRUiHost.h"

#include "core/ZREngine.h"
#include "core/UIMessageBoxWnd.h"
#include "core/ZRSceneObject.h"
#include "fairygui/UIConfig.h"
#include "fairygui/Window.h"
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
// The common UI layer's calls upward: the main screen and the item services.
class ProgramUiHost : public UiHost {
public:
    void ClearPressedKeys() override {
        if (UIMainModule* main = UIMainModule::GetInstance()) main->ClearPressedKeys();
    }
    // The main screen's window list, hovered window and server buttons.
    void AddWindow(fairygui::GObject* window) override {
        if (UIMainModule* main = UIMainModule::GetInstance()) main->AddBlockWindow(window);
    }
    void ReleaseMainScreenWindows() override {
        if (UIMainModule* main = UIMainModule::GetInstance()) main->ReleaseWindowsForScriptReload();
    }
    fairygui::GObject* GetHoverWindow() override {
        UIMainModule* main = UIMainModule::GetInstance();
        return main != nullptr ? main->m_hoverWindow : nullptr;
    }
    // Compares addresses only and does not read the button, so it can be called while the button
    // is being destroyed. A different hovered button stays as it is.
    void ForgetHoverButton(const ZRUIButton* button) override {
        UIMainModule* main = UIMainModule::GetInstance();
        if (main != nullptr && main->m_hoverUserButton == button) main->m_hoverUserButton = nullptr;
    }
    // The character, other character, bag and map windows of the main screen.
    fairygui::GComponent* GetMainScreenWindow(const std::string& name) override {
        UIMainModule* main = UIMainModule::GetInstance();
        if (main == nullptr) return nullptr;
        // The names are matched as whole strings, byte for byte, so this source must stay in the
        // encoding the callers use. A name outside these four gives null.
        if (name == "角色") return main->UIGet_MyInfoOld();
        if (name == "其他角色") return main->UIGet_OtherInfoOld();
        if (name == "背包") return main->UIGet_MyMultiBag();
        if (name == "地图") return main->UIGet_MapInfo();
        return nullptr;
    }

    // Without the protection object the lookup is skipped and colourText keeps its old value.
    bool FindLinkedItemNameColour(int32_t row, int32_t column, std::string& colourText) override {
        return g_pProtection != nullptr && g_pProtection->m_item.FindLinkedItemNameColour(row, column, colourText);
    }
    int32_t GetItemTipOwnerCode() override {
        ZRItem* items = ZRItem::GetInstance();
        return items != nullptr ? items->GetTipOwner() : -1;
    }
    void ShowItemTips(const CGameItem& item, int32_t ownerCode) override {
        ZRItem* items = ZRItem::GetInstance();
        if (items == nullptr) return;
        ItemTipData tip;
        items->BuildItemTips(&item, tip, false, false);
        items->ShowItemTips(tip, ownerCode, nullptr, nullptr);
    }
    // Looks in one of two places, chosen by the flag: the effect definitions, which need an id
    // above 0, or the equipment looks, where id 0 is accepted too. Both lead to the same kind of
    // record, which is copied into out at the end. When nothing is found, out is left untouched.
    bool FindEquipEffect(int32_t id, bool fromEffectDefinitions, EffectFrames& out) override {
        const AnimationConfig* frames = nullptr;
        if (fromEffectDefinitions) {
            // The definition's first stage that has a level-0 record.
            IActorEffects* effects = ZRActorObject::GetEffects();
            // The search stops at the first hit because frames is part of the condition. If stages
            // 0 and 1 have no record but stage 2 has one, the loop ends after stage 2 and later
            // stages are not asked. A missing effects service or an id of 0 or less ends it before
            // the first lookup.
            for (int32_t stage = 0; effects != nullptr && id > 0 && frames == nullptr && stage < kEffectStageCount;
                 ++stage)
                frames = effects->FindStageConfig(id, stage, 0);
        } else if (id >= 0 && g_pProtection != nullptr) {
            frames = g_pProtection->m_equip.GetEquipLook(id, 0, kEquipIconEffect);
        }
        if (frames == nullptr) return false;
        out.imageLib = frames->pkg;
        out.firstFrame = frames->start;
        out.frameCount = frames->frame;
        out.frameInterval = frames->ftime;
        out.offsetX = frames->ofx;
        out.offsetY = frames->ofy;
        out.scale = frames->scale;
        out.blend = frames->blend != 0;
        return true;
    }
    // Equipment without a configuration counts as not limited, so its effect is not held back.
    bool IsEquipEffectDisplayLimited(int32_t id) override {
        const EquipConfig* config = g_pProtection != nullptr ? g_pProtection->m_equip.GetEquipConfig(id) : nullptr;
        return config != nullptr && config->hide_bag_icon_effect;
    }
};
ProgramUiHost g_uiHost;
}  // namespace

void InstallUiHost() { SetUiHost(&g_uiHost); }

void RemoveUiHost() {
    if (GetUiHost() == &g_uiHost) SetUiHost(nullptr);
}
