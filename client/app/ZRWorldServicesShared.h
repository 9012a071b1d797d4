#pragma once
// What the world library's hosts (the ZRGame*.cpp files of this folder) share: the
// running game scene and the resources they read through it.
#include "app/ZRWorldServices.h"
#include <algorithm>
#include "play/ZRAutoHuntHost.h"
#include "play/ZRProtocol.h"
#include "core/ZRDirection.h"
#include "core/ZRText.h"
#include "core/ZREngine.h"
#include "core/UIMessageBoxWnd.h"
#include "core/ZRSceneObject.h"
#include "fairygui/GButton.h"
#include "fairygui/GProgressBar.h"
#include "fairygui/GRoot.h"
#include "fairygui/UIPackage.h"
#include "gui/UIMainModule.h"
#include "gui/ZRRainWnd.h"
#include "ui/UIItemComp.h"
#include "ui/ZRBlock.h"
#include "ui/ZRDialog.h"
#include "ui/ZRMarkup.h"
#include "logic/ZREquip.h"
#include "logic/ZRHero.h"
#include "logic/ZRPlayer.h"
#include "logic/ZRSkill.h"
#include "logic/ZRItem.h"
#include "logic/ItemHost.h"
#include "logic/ZRStatus.h"
#include "logic/ZRSuits.h"
#include "logic/ZRGlobalItems.h"
#include "logic/ZRTitle.h"
#include "messages/CGameItem.h"
#include "messages/ItemTemplate.h"
#include "messages/MsgSession.h"
#include "os/Clock.h"
#include "play/ZRProtection.h"
#include "play/ZRSkillLists.h"
#include "res/ZRImagePkg.h"
#include "res/ZRRes.h"
#include "scene/ZRScene_Game.h"
#include "settings/ValueSystem.h"
#include "settings/ZRSettings.h"
#include "world/ZREffect.h"
#include "world/ZRMap.h"

namespace world_services {

// The script progress bar over an actor.
inline constexpr const char* kProgressPackage = "游戏主界面-电脑端";
inline constexpr const char* kProgressItem = "进度条-0";

inline void DropProgressBar(fairygui::GProgressBar* bar) {
    if (bar->getParent() != nullptr) bar->removeFromParent();
    bar->release();
}

// The running game scene, or null.
inline ZRScene_Game* GameScene() {
    return g_pEngine != nullptr ? dynamic_cast<ZRScene_Game*>(g_pEngine->getCurrentScene()) : nullptr;
}

inline ZRMapLayer* Layer() {
    ZRScene_Game* scene = GameScene();
    return scene != nullptr ? scene->GetMapLayer() : nullptr;
}

inline ZREquip* Equip() { return g_pProtection != nullptr ? &g_pProtection->m_equip : nullptr; }

// An effect stage's image at a frame index, with its draw offsets.
inline bool StageFrame(const EffectStageConfig* stage, int32_t index, LayerImage& out) {
    ZRRes* res = g_pEngine != nullptr ? g_pEngine->getRes() : nullptr;
    if (res == nullptr || stage == nullptr || !stage->visible) return false;
    ZRImagePkg* pkg = res->GetImagePkg(stage->pkg, 0);
    ZRImage* image = pkg != nullptr ? pkg->GetImage(index) : nullptr;
    if (image == nullptr) return false;
    out.image = image;
    out.x = image->m_offsetX;
    out.y = image->m_offsetY;
    out.blend = stage->blend != 0;
    return true;
}

}  // namespace world_services
