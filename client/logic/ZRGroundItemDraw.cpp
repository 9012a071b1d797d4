// Ground items on the map: the ground effect, the second ground effect and the
// ground image into the draw node of the item's map row, then the name label
// on the label layer (stacked for the items in the cell under the pointer).
#include <cstring>

#include "core/ZRColor.h"
#include "core/ZREngine.h"
#include "engine/CCLabel.h"
#include "engine/CCNode.h"
#include "engine/CCSprite.h"
#include "engine/CCTexture2D.h"
#include "logic/ZRItem.h"
#include "res/AnimationConfig.h"
#include "res/ZRImagePkg.h"
#include "res/ZRRes.h"
#include "res/ZRSpritePlacement.h"
#include "settings/ValueSystem.h"
#include "settings/ZRSettings.h"
#include "world/ZREffect.h"

namespace {

// Image ids from this value up go to the icon set. Below it, the id splits into package (id /
// 10000) and image (id % 10000).
constexpr int32_t kIconIdBase = 100000;
constexpr int32_t kItemPackages = 6;
// Both bases are OR-ed with a texture name, so sprites of one texture share one z order. While
// names stay below 0x10000, ground images sort above blended frames.
constexpr uint32_t kBlendedFrameZ = 0x200000;
constexpr uint32_t kGroundImageZ = 0x210000;
constexpr int32_t kHoveredLabelZ = 0xF00000;

// The cell (-1, -1) stands for no pointer cell.
int32_t g_pointerCellX = -1;
int32_t g_pointerCellY = -1;
// Borrowed pointers that take precedence over the engine's services; null means fall back.
ZRRes* g_groundRes = nullptr;
ZREffect* g_groundEffects = nullptr;
const ZRSettings* g_groundSettings = nullptr;

ZRRes* GroundRes() {
    if (g_groundRes != nullptr) return g_groundRes;
    return g_pEngine != nullptr ? g_pEngine->getRes() : nullptr;
}

ZREffect* GroundEffects() {
    if (g_groundEffects != nullptr) return g_groundEffects;
    return g_pEngine != nullptr ? g_pEngine->getEffect() : nullptr;
}

// Three sources in order: the pointer set by SetGroundItemDrawServices, the item service's
// settings, then the engine's. The result can be null.
const ZRSettings* GroundSettings() {
    if (g_groundSettings != nullptr) return g_groundSettings;
    if (ZRItem* items = ZRItem::GetInstance()) {
        if (const ZRSettings* s = items->Settings()) return s;
    }
    return g_pEngine != nullptr ? g_pEngine->getSettings() : nullptr;
}

bool GroundOption(const char* name) {
    ValueSystem* values = ValueSystem::GetInstance();
    return values != nullptr && values->GetBool(name, true);
}

// The frame record of an effect: frame 0 of its first stage.
const AnimationConfig* GroundEffectFrame(int32_t id) {
    ZREffect* effects = GroundEffects();
    if (id <= 0 || effects == nullptr) return nullptr;
    const EffectConfig* config = effects->GetEffectConfig(id);
    const EffectStageTable* stage = config != nullptr ? config->Table(0) : nullptr;
    return stage != nullptr ? stage->FindLevel(0) : nullptr;
}

// One of the two effects; `second` places it by the image's centre.
void DrawGroundEffect(int32_t id, int32_t& lastChange, int32_t& frameIndex, bool second, uint32_t now,
                      cocos2d::Node* node, int32_t x, int32_t y, float dropY) {
    // Leaving before the timer is touched freezes time and frame while the option is off, so the
    // animation resumes where it stopped.
    const AnimationConfig* frame = GroundEffectFrame(id);
    if (frame == nullptr || !GroundOption("CXX-RAIN-显示光柱特效")) return;
    // The unsigned difference stays right when the millisecond counter wraps: last 0xFFFFFFF0 and
    // now 0x10 give 32. A draw steps one frame at most, so a long pause is not caught up.
    if (now - static_cast<uint32_t>(lastChange) >= static_cast<uint32_t>(frame->ftime)) {
        lastChange = static_cast<int32_t>(now);
        if (++frameIndex >= frame->frame) frameIndex = 0;
    }
    ZRRes* res = GroundRes();
    // The frame has already advanced here, so the animation keeps its pace even when nothing can
    // be drawn. Only a bare package name reaches the loader.
    if (res == nullptr || node == nullptr || !IsPlainImagePackageName(frame->pkg)) return;
    ZRImagePkg* pkg = res->GetImagePkg(frame->pkg, 0);
    ZRImage* image = pkg != nullptr ? pkg->GetImage(frame->start + frameIndex) : nullptr;
    if (image == nullptr || image->m_texture == nullptr) return;
    float fx = 0, fy = 0;
    if (!second) {
        // Y grows upwards: the image's own offset is added, the configured one subtracted. With x
        // 100, y 200, ofx 5, ofy 7, image offset (1, -1) and dropY 3 the result is (106, 195).
        fx = static_cast<float>(x) + static_cast<float>(frame->ofx + image->m_offsetX);
        fy = static_cast<float>(y) + static_cast<float>(image->m_offsetY - frame->ofy) + dropY;
    } else {
        // Half the width goes left and half the height up, because the sprite hangs from its
        // top-left corner. An 18 x 28 image with offset (4, -4) at (100, 200), dropY 3 and no
        // configured offset lands at (111, 197).
        fx = static_cast<float>(x + image->m_offsetX + frame->ofx - image->m_width / 2 + 16);
        fy = static_cast<float>(y) + static_cast<float>(image->m_offsetY - frame->ofy) + dropY +
             static_cast<float>(image->m_height / 2) - 16.0f;
    }
    cocos2d::Sprite* sprite = image->AcquireSprite(now);
    if (sprite == nullptr) return;
    const int32_t px = static_cast<int32_t>(fx), py = static_cast<int32_t>(fy);
    if (frame->blend != 0) {
        AddImageSpriteToNode(node, px, py, sprite, true, 1.0f);
        sprite->setLocalZOrder(static_cast<int32_t>(image->m_texture->getName() | kBlendedFrameZ));
    } else {
        DrawSpriteIntoNode(node, px, py, sprite, true, false);
        sprite->setLocalZOrder(0);
    }
}

// 20003 is image 3 of package 2, while 70000 names package 7 and gives null. A null result means
// that no ground image is drawn.
ZRImage* GroundImage(int32_t id, uint32_t now) {
    ZRRes* res = GroundRes();
    if (res == nullptr) return nullptr;
    if (id >= kIconIdBase) return res->m_icon.GetImage(id, 1, 0, static_cast<int32_t>(now), nullptr);
    if (id < 0) return nullptr;
    const int32_t package = id / 10000;
    const auto& pkgs = res->GetItemPkgs();
    // The fixed limit holds even if the list is longer; the list may also be shorter or have empty
    // places.
    if (package >= kItemPackages || static_cast<size_t>(package) >= pkgs.size() || pkgs[static_cast<size_t>(package)] == nullptr)
        return nullptr;
    return pkgs[static_cast<size_t>(package)]->GetImage(id % 10000);
}

// A label already on the layer only gets a new z order. Moving it drops the old parent's
// reference, so the label needs another holder; cleanup is off so that its actions survive the
// move.
void PlaceLabel(cocos2d::Label* label, cocos2d::Node* layer, float x, float y, int32_t z) {
    label->setPosition(cocos2d::Vec2(x, y));
    if (layer != nullptr && label->getParent() != layer) {
        if (label->getParent() != nullptr) label->removeFromParentAndCleanup(false);
        layer->addChild(label, z);
    } else {
        label->setLocalZOrder(z);
    }
}

}  // namespace

bool IsPlainImagePackageName(const std::string& name) {
    if (name.empty() || name.find("..") != std::string::npos) return false;
    // The explicit length 4 keeps the zero byte in the set; without it the literal would end
    // before that byte.
    return name.find_first_of(std::string("/\\:\0", 4)) == std::string::npos;
}

void SetGroundItemPointerCell(int32_t x, int32_t y) {
    g_pointerCellX = x;
    g_pointerCellY = y;
}

// The pointers are kept as they are, so the objects must outlive their use here or be replaced by
// null first.
void SetGroundItemDrawServices(ZRRes* res, ZREffect* effects, const ZRSettings* settings) {
    g_groundRes = res;
    g_groundEffects = effects;
    g_groundSettings = settings;
}

void GroundItem::Draw(uint32_t now, cocos2d::Node* row, cocos2d::Node* names, cocos2d::Node*, int32_t x, int32_t y,
                      int32_t ox, int32_t oy, std::vector<IMapGroundItem*>& shared) {
    DrawGroundItem(*this, now, row, names, x, y, static_cast<float>(ox), static_cast<float>(oy), shared);
}

// The caller passes one `hovered` list to the items of a frame and must start each frame with it
// empty, since its size decides the height of the next label in the stack.
void DrawGroundItem(GroundItem& item, uint32_t now, cocos2d::Node* node, cocos2d::Node* labels, int32_t x, int32_t y,
                    float dx, float dy, std::vector<IMapGroundItem*>& hovered) {
    const ZRSettings* settings = GroundSettings();
    const float dropY = settings != nullptr ? settings->m_setupJson.scene.dropitem_y : 0.0f;
    const float nameY = settings != nullptr ? settings->m_setupJson.scene.dropitem_name_y : 0.0f;
    const float nameDy = settings != nullptr ? settings->m_setupJson.scene.dropitem_name_dy : 0.0f;

    DrawGroundEffect(item.m_nEffect, item.m_nEffectTime, item.m_nEffectFrame, false, now, node, x, y, dropY);
    DrawGroundEffect(item.m_nEffect2, item.m_nEffect2Time, item.m_nEffect2Frame, true, now, node, x, y, dropY);

    if (ZRImage* image = GroundImage(item.m_nImage, now); image != nullptr && image->m_texture != nullptr && node != nullptr) {
        if (cocos2d::Sprite* sprite = image->AcquireSprite(now)) {
            // Centres the image on (x + dx, y - dy + dropY), the position being its top-left
            // corner. A 16 x 26 image at (100, 200) with dx 24, dy 16 and dropY 3 goes to (116,
            // 200).
            const int32_t px = static_cast<int32_t>(static_cast<float>(x) + (dx - static_cast<float>(image->m_width / 2)));
            const int32_t py =
                static_cast<int32_t>(static_cast<float>(y) + (static_cast<float>(image->m_height / 2) - dy + dropY));
            DrawSpriteIntoNode(node, px, py, sprite, false, false);
            sprite->setLocalZOrder(static_cast<int32_t>(image->m_texture->getName() | kGroundImageZ));
        }
    }

    cocos2d::Label* label = item.m_pLabel;
    // An item without a label does not join the hovered stack either.
    if (label == nullptr) return;
    const bool shown = GroundOption("CXX-基础-物品提示") && (item.m_byRareTips != 0 || item.m_byShowName != 0);
    // The pointer overrides both the option and the item's flags.
    const bool pointed = item.m_nX == g_pointerCellX && item.m_nY == g_pointerCellY;
    if (!shown && !pointed) {
        if (label->getParent() != nullptr) label->removeFromParentAndCleanup(false);
        return;
    }
    label->setString(item.m_strName);
    const cocos2d::Color4B colour =
        ZRColor::PaletteToColor4B(item.m_byRareTips != 0 ? item.m_byNameColour : item.m_byDefaultColour);
    // Only the cell position is cut to whole pixels; a fraction in nameY is kept.
    const float bx = static_cast<float>(static_cast<int32_t>(static_cast<float>(x) + dx));
    const float by = static_cast<float>(static_cast<int32_t>(static_cast<float>(y) + dy)) + nameY;
    if (pointed) {
        label->setTextColor(item.m_byRareTips != 0 ? colour : cocos2d::Color4B(255, 255, 255, 255));
        if (hovered.empty()) {
            PlaceLabel(label, labels, bx, by, kHoveredLabelZ);
        } else {
            // A lone hovered label stays at the base height; the second item pulls the first down
            // by 8. With base 196 and nameDy 14, three labels end at 188, 202 and 216. The cast is
            // needed because the list holds interface pointers.
            if (auto* first = dynamic_cast<GroundItem*>(hovered.front()); first != nullptr && first->m_pLabel != nullptr)
                first->m_pLabel->setPosition(cocos2d::Vec2(bx, by - 8.0f));
            PlaceLabel(label, labels, bx, static_cast<float>(hovered.size()) * nameDy + by - 8.0f, kHoveredLabelZ);
        }
        // Added after placing, so the size used above counts only the labels below this one.
        hovered.push_back(&item);
        return;
    }
    label->setTextColor(colour);
    PlaceLabel(label, labels, bx, by, 0);
}
