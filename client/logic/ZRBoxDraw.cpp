// The treasure box window's per-frame drawing: the closed or opening box (the
// box type's effect), the open animation, the spin step, the prize icons and
// the highlight of the current cell.
#include <algorithm>
#include <climits>

#include "core/ZREngine.h"
#include "core/ZRSceneObject.h"
#include "engine/CCDrawNode.h"
#include "engine/CCSprite.h"
#include "fairygui/GGraph.h"
#include "logic/ItemHost.h"
#include "logic/ZRBox.h"
#include "res/ZRImagePkg.h"
#include "res/ZRRes.h"
#include "res/ZRSpritePlacement.h"
#include "settings/ValueSystem.h"
#include "world/ZREffect.h"

namespace {

constexpr int32_t kBoxEffectBase = 7000;
constexpr int32_t kBoxBodyStage = 7;
constexpr int32_t kBoxOverlayStage = 3;
constexpr int32_t kBoxTypeAttrCode = 3584;  // EIAT_BOXTYPE
constexpr int64_t kBoxNoType = -9999999;

// Overrides set by SetDrawServices; while one is null, the engine's own service is looked up at
// each use.
ZRRes* g_boxDrawRes = nullptr;
ZREffect* g_boxDrawEffects = nullptr;

ZRRes* BoxDrawRes() {
    if (g_boxDrawRes != nullptr) return g_boxDrawRes;
    return g_pEngine != nullptr ? g_pEngine->getRes() : nullptr;
}

ZREffect* BoxDrawEffects() {
    if (g_boxDrawEffects != nullptr) return g_boxDrawEffects;
    return g_pEngine != nullptr ? g_pEngine->getEffect() : nullptr;
}

// Empties the graph's draw node: its shapes and the sprites of the last frame.
cocos2d::DrawNode* BoxDrawNode(fairygui::GGraph* graph, bool clear) {
    cocos2d::DrawNode* node = graph != nullptr ? graph->getShape() : nullptr;
    if (node != nullptr && clear) {
        node->clear();
        node->removeAllChildren();
    }
    return node;
}

const EffectStageConfig* BoxStage(const EffectConfig* config, int32_t type) {
    const EffectStageTable* table = config != nullptr ? config->Table(type) : nullptr;
    return table != nullptr ? table->FindLevel(0) : nullptr;
}

int64_t BoxStageDuration(const EffectStageConfig* stage) {
    // Negative settings count as zero, and the product is taken in 64 bits so that large values
    // cannot overflow. Three frames of 100 ms give 300.
    return stage != nullptr ? int64_t(std::max(stage->frame, 0)) * std::max(stage->ftime, 0) : 0;
}

// The stage's image `elapsed` ms into the opening (the last frame once it has run).
ZRImage* BoxStageImage(const EffectStageConfig* stage, int64_t elapsed) {
    ZRRes* res = BoxDrawRes();
    if (stage == nullptr || res == nullptr || stage->frame <= 0 || !IsPlainImagePackageName(stage->pkg)) return nullptr;
    // With start 0, 3 frames and 100 ms each, 150 ms gives step 1 and image 1, while 300 ms gives
    // step 3, held at image 2. A frame time of zero stays on the first image and avoids dividing
    // by zero.
    const int64_t step = stage->ftime > 0 ? std::max<int64_t>(elapsed, 0) / stage->ftime : 0;
    const int64_t index = int64_t(stage->start) + std::min<int64_t>(step, stage->frame - 1);
    ZRImagePkg* pkg = res->GetImagePkg(stage->pkg, 0);
    return pkg != nullptr && index >= 0 && index <= INT32_MAX ? pkg->GetImage(int32_t(index)) : nullptr;
}

void BoxPlaceImage(cocos2d::Node* node, ZRImage* image, uint32_t now, float x, float y, bool screen) {
    // An image may not have its texture yet; it is skipped for this frame and tried again on the
    // next, since the window is redrawn each time.
    if (node == nullptr || image == nullptr || image->m_texture == nullptr) return;
    cocos2d::Sprite* sprite = cocos2d::Sprite::createWithTexture(image->m_texture);
    if (sprite == nullptr) return;
    image->m_lastUse = now;
    DrawSpriteIntoNode(node, int32_t(x), int32_t(y), sprite, screen, false);
}

void BoxConfigureSlot(AnimSlot& slot, int32_t start, int32_t count, int32_t frameTime) {
    slot.Init();
    slot.package = "prguse3";
    slot.start = start;
    slot.count = count;
    slot.frameTime = frameTime;
    slot.screenBlend = true;
    slot.ownSprite = true;
    slot.mapMode = false;
    slot.centred = true;
    slot.hidePrevious = true;
}
}  // namespace

// Passing null for either one returns that service to the engine's.
void ZRBox::SetDrawServices(ZRRes* res, ZREffect* effects) {
    g_boxDrawRes = res;
    g_boxDrawEffects = effects;
}

void ZRBox::OnSceneEnter(ZRSceneObject* scene) {
    ZRService::OnSceneEnter(scene);
    if (scene != nullptr && scene->GetType() == ZRSceneObject::kTypeGame) ConfigureAnimations();
}

void ZRBox::ConfigureAnimations() {
    // The sprites belong to the window's graphs, which clear them every frame.
    m_animOpen.sprite = m_animSelect.sprite = nullptr;
    BoxConfigureSlot(m_animOpen, 515, 3, 400);
    BoxConfigureSlot(m_animSelect, 600, 2, 200);
}

// Draws the box and also drives the opening: in kOpening it passes the effect's length to
// UpdateOpening, which may change m_nState before the images are drawn.
void ZRBox::UpdateBoxBGSprite(fairygui::GGraph* graph) {
    if (m_nState != kChosen && m_nState != kOpening) return;
    BoxHost* const installed = GetBoxHost();
    if (m_boxItem.GetTemplate() == nullptr || installed == nullptr) return;
    BoxHost& host = *installed;
    // Must come before UpdateOpening, which shows the rare box again when the opening ends in this
    // same call.
    host.SetRareBoxVisible(false);
    const int64_t type = m_boxItem.GetAttrValue(kBoxTypeAttrCode, kBoxNoType);
    ZREffect* effects = BoxDrawEffects();
    // The bounds keep both the narrowing to 32 bits and the addition from overflowing. Type 1
    // looks up effect 7001.
    const EffectConfig* config =
        effects != nullptr && type > INT32_MIN + kBoxEffectBase && type < INT32_MAX - kBoxEffectBase
            ? effects->GetEffectConfig(kBoxEffectBase + int32_t(type))
            : nullptr;
    const EffectStageConfig* body = BoxStage(config, kBoxBodyStage);
    const EffectStageConfig* overlay = BoxStage(config, kBoxOverlayStage);
    cocos2d::DrawNode* node = BoxDrawNode(graph, true);
    const uint32_t now = host.Now();
    int64_t elapsed = 0;
    if (m_nState == kOpening) {
        elapsed = int64_t(now - m_nOpenTime);
        // Without either stage the box opens at once.
        const int64_t duration = body == nullptr && overlay == nullptr
                                     ? int64_t(INT32_MIN)
                                     : BoxStageDuration(overlay != nullptr ? overlay : body);
        // The overlay's length decides when both stages exist. The clamp stops a very long effect
        // from turning negative in 32 bits, which would open the box at once.
        UpdateOpening(now, int32_t(std::min<int64_t>(duration, INT32_MAX)));
    }
    // Tested only now, so the opening advances even without a node to draw on. The graph is read
    // below, and a node implies a graph.
    if (node == nullptr) return;
    const float width = graph->getWidth(), height = graph->getHeight();
    // Centres the image across the graph. For a 20 x 24 image in a 100 x 100 graph the position is
    // (50 - 10, 12 + 100) = (40, 112).
    auto draw = [&](const EffectStageConfig* stage, bool screen) {
        ZRImage* image = BoxStageImage(stage, elapsed);
        if (image == nullptr) return;
        BoxPlaceImage(node, image, now, width / 2 - float(image->m_width / 2), float(image->m_height / 2) + height,
                      screen);
    };
    // The body goes in first so that the overlay is added over it.
    draw(body, false);
    draw(overlay, true);
}

// The order within a frame matters: both graphs are emptied, the box is drawn and may become open,
// the spin takes its step, and only then are prizes and highlight placed, so they follow the state
// and index of this frame.
void ZRBox::UpdateBox(fairygui::GGraph* background, fairygui::GGraph* items, float x, float y, float height,
                      int32_t count) {
    BoxHost* const installed = GetBoxHost();
    if (background == nullptr || items == nullptr || installed == nullptr) return;
    BoxDrawNode(background, true);
    cocos2d::DrawNode* node = BoxDrawNode(items, true);
    m_animOpen.sprite = m_animSelect.sprite = nullptr;  // removed with the node's children
    UpdateBoxBGSprite(background);
    const uint32_t now = installed->Now();
    // Read after UpdateBoxBGSprite, so the open animation starts in the same frame in which the
    // opening ends.
    if (m_nState == kOpened) {
        m_animOpen.targetNode = node;
        ApplyFrameTexture(m_animOpen, now, int32_t(x), int32_t(height - y));
    }
    UpdateSpin(now);
    if (m_nState <= kOpening || count <= 0) return;
    // The count comes from a script: never more than the cells received.
    count = std::min(count, kCellCount);
    ValueSystem* values = ValueSystem::GetInstance();
    ZRRes* res = BoxDrawRes();
    for (int32_t i = 0; i < count; ++i) {
        // The script is asked one cell at a time through shared values: the index is written, the
        // window's update is triggered, and the position is read back before the next cell
        // overwrites it. A missing coordinate counts as 0.
        if (values != nullptr) values->SetInt("TEMP-下标", i, 0);
        GetItemHost().TriggerUpdateCxxWindow("宝箱");
        int32_t cx = 0, cy = 0;
        if (values != nullptr && values->Has("TEMP-坐标-x")) cx = values->GetInt("TEMP-坐标-x");
        if (values != nullptr && values->Has("TEMP-坐标-y")) cy = values->GetInt("TEMP-坐标-y");
        const Cell cell = GetCell(i);
        // A negative icon marks a cell without a picture; it can still carry the highlight.
        ZRImage* image = cell.icon >= 0 && res != nullptr ? res->GetImageById(cell.icon, 0, int32_t(now)) : nullptr;
        if (image != nullptr)
            BoxPlaceImage(node, image, now, float(cx - image->m_width / 2), float(image->m_height / 2) + height - float(cy),
                          true);
        // Placed after the cell's own icon. The script's y runs downwards and is flipped against
        // the height: an answer of (80, 30) with height 100 puts the highlight at (80, 70).
        if (i == m_nCurIndex) {
            m_animSelect.targetNode = node;
            ApplyFrameTexture(m_animSelect, now, cx, int32_t(height - float(cy)));
        }
    }
}
