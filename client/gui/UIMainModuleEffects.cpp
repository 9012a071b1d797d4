// The server's window effects: short frame animations drawn every frame on
// the top script dialog, a few block windows and the chat backgrounds.
#include <algorithm>
#include <cctype>
#include <cmath>

#include "core/ZRDirection.h"
#include "core/ZREngine.h"
#include "core/ZRText.h"
#include "engine/CCNode.h"
#include "engine/CCSprite.h"
#include "fairygui/GComponent.h"
#include "fairygui/GGraph.h"
#include "fairygui/Window.h"
#include "gui/MainScreenHost.h"
#include "gui/UIMainModule.h"
#include "gui/UIScriptDlgWnd.h"
#include "res/ZRImagePkg.h"
#include "res/ZRRes.h"
#include "res/ZRSpritePlacement.h"
#include "ui/ZRBlock.h"

namespace {
// In cocos2d a node with a positive global Z order is drawn after the nodes left at 0, whatever
// its parent, so this value lifts an effect out of its window's own layering.
constexpr float kEffectOnTopOrder = 9999000.0f;

cocos2d::Node* EffectWindowNode(const char* name) {
    ZRBlock* blocks = ZRBlock::GetInstance();
    fairygui::Window* window = blocks != nullptr ? blocks->GetWindow(name) : nullptr;
    return window != nullptr ? window->displayObject() : nullptr;
}

// Only the first object of the block carries effects. A missing block, an empty list or a null
// first entry gives null, which means there is nowhere to draw.
cocos2d::Node* EffectModuleNode(const char* key) {
    ZRBlock* blocks = ZRBlock::GetInstance();
    if (blocks == nullptr) return nullptr;
    // Logs a missing module itself.
    const std::vector<fairygui::GObject*>* objects = blocks->GetBlockAllObj(key);
    if (objects == nullptr || objects->empty() || objects->front() == nullptr) return nullptr;
    return objects->front()->displayObject();
}

// Only ASCII letters are folded. In UTF-8 the bytes of a Chinese character lie outside A to Z, so
// they pass through unchanged, and the result does not depend on the locale.
std::string EffectLibraryName(const std::string& gbk) {
    std::string name = GbkToUtf8(gbk);
    for (char& c : name)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return name;
}
}  // namespace

// Null means the target has no node at the moment. Target 1 has no case and ends there too.
// UpdateWindowEffects then neither clears nor draws for that target in this frame.
cocos2d::Node* UIMainModule::GetWindowEffectNode(int32_t target) {
    switch (target) {
    case 0: {
        // The top dialog's drawing graph, where its pictures go.
        UIScriptDlgWnd* top = GetTopScriptDlg();
        fairygui::GGraph* graph = top != nullptr ? top->m_pDrawGraph : nullptr;
        return graph != nullptr ? graph->displayObject() : nullptr;
    }
    case 2: return EffectWindowNode("背包");
    case 3: return EffectWindowNode("角色");
    case 4: return EffectWindowNode("其他角色");
    case 5: return EffectWindowNode("英雄背包");
    case 6: return EffectWindowNode("英雄");
    case 7: return EffectModuleNode("主界面/聊天左侧背景");
    case 8: return EffectModuleNode("主界面/聊天背景");
    case 9: return EffectModuleNode("主界面/聊天右侧背景");
    default: return nullptr;
    }
}

// Nothing is kept between frames but the entries: the tagged sprites are removed and built anew,
// so a changed frame, position or option needs no update of an existing sprite.
void UIMainModule::UpdateWindowEffects() {
    const uint32_t now = NowMs();
    // 1. Advance.
    m_WindowEffects.Advance(now);
    // 2. Last frame's sprites go (and anything else carrying the tag).
    std::array<cocos2d::Node*, UIWindowEffects::kLayers> nodes{};
    for (int32_t target = 0; target < UIWindowEffects::kLayers; ++target) {
        // Each node is looked up once and kept for the draw pass. A lookup by tag finds one child
        // at a time, so a node with three effects takes three removals.
        cocos2d::Node* node = GetWindowEffectNode(target);
        nodes[target] = node;
        if (node == nullptr) continue;
        while (cocos2d::Node* child = node->getChildByTag(kWindowEffectTag)) node->removeChild(child, true);
    }
    // 3. Draw.
    ZRRes* res = g_pEngine != nullptr ? g_pEngine->getRes() : nullptr;
    // The old sprites are already gone here, so without resources the effects vanish instead of
    // freezing on their last frame.
    if (res == nullptr) return;
    for (const auto& [key, info] : m_WindowEffects.Entries()) {
        // The target is what stands above the key's last four digits: 70012 / 10000 gives 7, the
        // left chat background.
        const int64_t target = key / 10000;
        if (target < 0 || target >= UIWindowEffects::kLayers || nodes[target] == nullptr) continue;
        cocos2d::Node* node = nodes[target];
        ZRImagePkg* pkg = res->GetImagePkg(EffectLibraryName(info.package), 1);
        ZRImage* image = pkg != nullptr ? pkg->GetImage(info.firstFrame + info.currentFrame) : nullptr;
        if (image == nullptr || image->m_texture == nullptr) continue;
        int32_t x = info.x;
        // The entry measures y down from the top, while cocos2d measures up from the bottom: in a
        // node 300 high, 40 becomes 260.
        int32_t y = static_cast<int32_t>(node->getContentSize().height - static_cast<float>(info.y));
        if (info.option1 != 0) {
            x += image->m_offsetX;
            y += image->m_offsetY;
        }
        image->m_lastUse = now;
        cocos2d::Sprite* sprite = cocos2d::Sprite::createWithTexture(image->m_texture);
        if (sprite == nullptr) continue;
        DrawSpriteIntoNode(node, x, y, sprite, info.option1 != 0, true);
        // Without this tag the next frame could not find the sprite, and a new copy would pile up
        // on each frame.
        sprite->setTag(kWindowEffectTag);
        if (info.option2 != 0)
            sprite->setGlobalZOrder(kEffectOnTopOrder);
        else
            sprite->setLocalZOrder(1);
    }
}
