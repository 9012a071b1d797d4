/*
 * Chooses a slot's frame from the time, looks its image up in the package and places a sprite for
 * it. ApplyFrameTexture runs in a fixed order: clock, map condition, image, then one of three
 * destinations, with own-sprite mode tested before map mode. Resources and the map come from
 * pointers set through SetServices or, failing that, from the engine.
 */
#include "world/AnimSlot.h"

#include <algorithm>
#include <climits>

#include "core/ZREngine.h"
#include "engine/CCSprite.h"
#include "res/ZRImagePkg.h"
#include "res/ZRRes.h"
#include "res/ZRSpritePlacement.h"
#include "settings/ZRSettings.h"
#include "world/ZRMap.h"
#include "world/ZRWorldHost.h"

namespace {
// Borrowed pointers, so whoever sets them must clear them before the objects go. Each falls back
// to the engine separately when null.
ZRRes* g_pSlotRes = nullptr;
ZRMap* g_pSlotMap = nullptr;

ZRRes* SlotRes() {
    if (g_pSlotRes) return g_pSlotRes;
    return g_pEngine ? g_pEngine->getRes() : nullptr;
}

ZRMap* SlotMap() {
    if (g_pSlotMap) return g_pSlotMap;
    return g_pEngine ? g_pEngine->getMap() : nullptr;
}

// Folds the letters A to Z alone; other bytes, such as those of multi-byte characters, must match
// exactly.
bool EqualsIgnoringCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char ca = a[i], cb = b[i];
        if (ca >= 'A' && ca <= 'Z') ca = static_cast<char>(ca - 'A' + 'a');
        if (cb >= 'A' && cb <= 'Z') cb = static_cast<char>(cb - 'A' + 'a');
        if (ca != cb) return false;
    }
    return true;
}

// A sprite of the image's pool placed into a map-layer node at z 0.
bool PlacePooled(cocos2d::Node* node, ZRImage* image, uint32_t time, int32_t x, int32_t y, bool screen) {
    if (!node || !image->m_texture) return false;
    cocos2d::Sprite* sprite = image->AcquireSprite(time);
    if (!sprite) return false;
    sprite->setLocalZOrder(0);
    return DrawSpriteIntoNode(node, x, y, sprite, screen, false) != nullptr;
}
}  // namespace

void AnimSlot::SetServices(ZRRes* res, ZRMap* map) {
    g_pSlotRes = res;
    g_pSlotMap = map;
}

void AnimSlot::Init() { *this = AnimSlot(); }

void AnimSlot::Reset() {
    // The sprite has to be hidden before the assignment below, which clears both the pointer and
    // the flag.
    if (sprite && hidePrevious) sprite->setVisible(false);
    std::string condition = std::move(mapCondition);
    *this = AnimSlot();
    mapCondition = std::move(condition);
}

void AnimSlot::Release() {
    if (sprite) sprite->setVisible(false);
    sprite = nullptr;
    // Swapping with a temporary gives the buffer back, whereas clear() may keep its capacity.
    std::string().swap(package);
    std::string().swap(mapCondition);
}

namespace {
// Frame indices and offsets come from server messages and configuration
// files: sums are taken in 64 bits and a place beyond the 32-bit range is
// held at its edge (far off the screen either way).
int32_t ClampToInt32(int64_t value) {
    return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}
}  // namespace

bool ApplyFrameTexture(AnimSlot& slot, uint32_t time, int32_t x, int32_t y) {
    if (slot.startTime == -1) slot.startTime = static_cast<int32_t>(time);
    if (slot.count <= 0) slot.count = 1;
    if (slot.frameTime <= 0) slot.frameTime = 1;
    // Unsigned subtraction stays right when the clock wraps. With start 1000, frame time 100 and
    // count 2, time 1150 gives 150 / 100 = 1, so frame 1; time 1200 gives 2 % 2 = 0.
    const uint32_t elapsed = time - static_cast<uint32_t>(slot.startTime);
    slot.currentFrame = static_cast<int32_t>((elapsed / static_cast<uint32_t>(slot.frameTime)) %
                                             static_cast<uint32_t>(slot.count));

    ZRMap* map = SlotMap();
    // The clock above has already run, so a slot hidden on this map keeps its place in the cycle.
    if (!slot.mapCondition.empty() && !EqualsIgnoringCase(slot.mapCondition, map ? map->GetMapName() : std::string()))
        return false;

    ZRRes* res = SlotRes();
    ZRImagePkg* pkg = res ? res->GetImagePkg(slot.package, 0) : nullptr;
    const int64_t index = static_cast<int64_t>(slot.start) + slot.currentFrame;
    ZRImage* image = pkg && index <= INT32_MAX ? pkg->GetImage(static_cast<int32_t>(index)) : nullptr;
    if (!image) return false;
    slot.imageOffsetX = image->m_offsetX;
    slot.imageOffsetY = image->m_offsetY;

    if (slot.centred) {
        // The y axis points up: an 8x2 image moves 4 left and 1 up.
        x -= image->m_width / 2;
        y += image->m_height / 2;
    }

    if (slot.ownSprite) {
        if (slot.sprite && slot.hidePrevious) slot.sprite->setVisible(false);
        if (slot.targetNode && image->m_texture) {
            cocos2d::Sprite* sprite = cocos2d::Sprite::createWithTexture(image->m_texture);
            if (sprite) {
                image->m_lastUse = time;
                DrawSpriteIntoNode(slot.targetNode, ClampToInt32(int64_t(x) + slot.x + slot.imageOffsetX),
                                   ClampToInt32(int64_t(y) + slot.y + slot.imageOffsetY), sprite, slot.screenBlend,
                                   false);
                slot.sprite = sprite;
                return true;
            }
        }
        // Forgetting the old sprite means later calls and Reset no longer act on it.
        slot.sprite = nullptr;
        return false;
    }

    IWorldHost* host = GetWorldHost();
    if (slot.mapMode) {
        cocos2d::Node* row = host ? host->GetObjectRowNode(slot.y) : nullptr;
        if (!row) return false;
        int64_t cellX = 0, cellY = 0;
        if (map && map->IsLoaded()) {
            // Map rows count from the top, node y from the bottom. With 48x32 cells and a map 30
            // high, cell (4, 7) gives 48 * 4 - 24 = 168 and 32 * 22 + 16 = 720.
            cellX = int64_t(ZRMap::kCellWidth) * slot.x - ZRMap::kCellWidth / 2;
            cellY = int64_t(ZRMap::kCellHeight) * (int64_t(map->GetHeight()) - slot.y - 1) + ZRMap::kCellHeight / 2;
        }
        return PlacePooled(row, image, time, ClampToInt32(int64_t(x) + slot.imageOffsetX + cellX),
                           ClampToInt32(int64_t(y) + slot.imageOffsetY + cellY), slot.screenBlend);
    }

    cocos2d::Node* overhead = host ? host->GetOverheadNode() : nullptr;
    if (!overhead) return false;
    // res can't be null here, because the image was found through it.
    ZRSettings* settings = res->GetSettings();
    const int32_t titleHeight = settings ? static_cast<int32_t>(settings->m_setupJson.scene.title_dy) : 0;
    return PlacePooled(overhead, image, time,
                       ClampToInt32(int64_t(x) + slot.x + 25 - image->m_width / 2 + slot.imageOffsetX),
                       ClampToInt32(int64_t(y) + slot.y + titleHeight + 45 + 16 + slot.imageOffsetY),
                       slot.screenBlend);
}
