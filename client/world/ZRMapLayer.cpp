/*
 * Draws the map around the local player and turns pointer input over it into calls on
 * IMapLayerHost. onEnterTransitionDidFinish makes the sublayers and listeners, and Refresh sizes
 * the sublayers and sets m_bReady, which UpdateCamera waits for. UpdateView finds the view cell,
 * empties the per-frame layers and refills them: tiles, objects, actors, event objects, ground
 * items, effects, then the map windows. Row layers are indexed from m_nFirstRow, so things lower
 * on the map cover those above. UpdateCamera moves the layer itself so that the player keeps its
 * place on screen.
 */
#include "world/ZRMapLayer.h"
#include "world/ZRActorBits.h"

#include <algorithm>
#include <cmath>

#include "core/ZREngine.h"
#include "core/ZREvent.h"
#include "engine/CCBlendFunc.h"
#include "engine/CCDesktop.h"
#include "engine/CCDirector.h"
#include "engine/CCDrawNode.h"
#include "engine/CCEventDispatcher.h"
#include "engine/CCLabel.h"
#include "engine/CCSprite.h"
#include "engine/CCTexture2D.h"
#include "engine/CCTouch.h"
#include "res/ZRImagePkg.h"
#include "res/ZRRes.h"
#include "res/ZRShader.h"
#include "res/ZRSpritePlacement.h"
#include "world/MapEventObject.h"
#include "world/ZRATHuman_Player.h"
#include "world/ZRATMonster.h"
#include "world/ZREffect.h"
#include "world/ZRActorConfig.h"
#include "world/ZRActorObject.h"
#include "world/ZRMap.h"
#include "world/ZRWorldHost.h"

namespace {

// These pointers are borrowed and shared by the whole process; nothing here deletes what they
// point to, and each may be null.
IMapLayerHost* g_pMapLayerHost = nullptr;
ZRRes* g_pMapLayerRes = nullptr;
ZRMap* g_pMapLayerMap = nullptr;
ZREffect* g_pMapLayerEffects = nullptr;
ZREvent* g_pMapLayerEvents = nullptr;
ZRMapLayer* g_pMapLayer = nullptr;
// One sprite for the process, made on first use. Its extra reference lets it survive the emptying
// of the row layers in each frame.
cocos2d::Sprite* g_pFootFlag = nullptr;

constexpr int32_t kCellW = ZRMap::kCellWidth;
constexpr int32_t kCellH = ZRMap::kCellHeight;
constexpr uint32_t kGlOne = 1;
constexpr uint32_t kGlOneMinusSrcColor = 0x0301;
constexpr uint8_t kImagePkgFlag = 16;
// Codes of the sublayers in the layer's own drawing order.
constexpr int32_t kTileZ = 100;
// Row i is placed at 1000 + i, so kRowLayers must stay at 800 or below, or the last rows would
// reach the code of the effects layer.
constexpr int32_t kRowZ = 1000;
constexpr int32_t kEffectsZ = 1800;
constexpr int32_t kNamesZ = 2000;
constexpr int32_t kAniZ = 2001;
constexpr int32_t kDamageZ = 2100;
constexpr int32_t kDebugZ = 3000;
constexpr double kShakePi = 3.1415925;
// A monster's state bit while it stands raised (dug up, risen).
using namespace actorbits;

// A pointer given to SetServices wins over the engine's. With neither the result is null, so
// callers have to check it; the three lookups below work the same way.
ZRRes* LayerRes() {
    if (g_pMapLayerRes != nullptr) return g_pMapLayerRes;
    ZREngine* engine = g_pEngine;
    return engine != nullptr ? engine->getRes() : nullptr;
}

ZRMap* LayerMap() {
    if (g_pMapLayerMap != nullptr) return g_pMapLayerMap;
    ZREngine* engine = g_pEngine;
    return engine != nullptr ? engine->getMap() : nullptr;
}

ZREffect* Effects() {
    if (g_pMapLayerEffects != nullptr) return g_pMapLayerEffects;
    ZREngine* engine = g_pEngine;
    return engine != nullptr ? engine->getEffect() : nullptr;
}

ZREvent* Events() {
    if (g_pMapLayerEvents != nullptr) return g_pMapLayerEvents;
    ZREngine* engine = g_pEngine;
    return engine != nullptr ? engine->getEvent() : nullptr;
}

// After addChild the parent holds the layer, so the returned pointer is good for as long as the
// layer stays a child.
cocos2d::Layer* MakeSublayer(cocos2d::Node* parent, const char* name, int32_t z) {
    cocos2d::Layer* layer = cocos2d::Layer::create();
    layer->setName(name);
    parent->addChild(layer, z);
    return layer;
}

// Ordering sprites by texture name puts those with the same texture next to each other, which lets
// the renderer batch them.
int32_t TextureZ(const ZRImage* image) {
    return image->m_texture != nullptr ? static_cast<int32_t>(image->m_texture->getName()) : 0;
}

// Without a world host the time is 0, so timers started then count from 0.
uint32_t LayerFrameTime() {
    IWorldHost* host = GetWorldHost();
    return host != nullptr ? host->GetFrameTime() : 0;
}

float WindowHeight() { return cocos2d::Director::getInstance()->getWinSize().height; }

}  // namespace

ZRMapLayer* GetMapLayer() { return g_pMapLayer; }
void SetMapLayer(ZRMapLayer* layer) { g_pMapLayer = layer; }

void ZRMapLayer::SetHost(IMapLayerHost* host) { g_pMapLayerHost = host; }
IMapLayerHost* ZRMapLayer::GetHost() { return g_pMapLayerHost; }

// Passing null for a service makes its lookup fall back to the engine's.
void ZRMapLayer::SetServices(ZRRes* res, ZRMap* map, ZREffect* effects, ZREvent* events) {
    g_pMapLayerRes = res;
    g_pMapLayerMap = map;
    g_pMapLayerEffects = effects;
    g_pMapLayerEvents = events;
}

// The returned layer is autoreleased, so the caller has to add it to a parent or retain it. A
// failed init gives null.
ZRMapLayer* ZRMapLayer::create() {
    auto* layer = new ZRMapLayer();
    layer->setName("ZRMapLayer");
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool ZRMapLayer::init() { return cocos2d::Layer::init(); }

void ZRMapLayer::onEnterTransitionDidFinish() {
    cocos2d::Layer::onEnterTransitionDidFinish();
    auto* dispatcher = cocos2d::Director::getInstance()->getEventDispatcher();
    // onExit sets the listener pointers to null, so a second entry registers new ones; an entry
    // without an exit in between does not register twice.
    if (m_pTouchListener == nullptr && dispatcher != nullptr) {
        m_pTouchListener = cocos2d::EventListenerTouchOneByOne::create();
        m_pTouchListener->onTouchBegan = [this](cocos2d::Touch* t, cocos2d::Event* e) { return onTouchBegan(t, e); };
        m_pTouchListener->onTouchMoved = [this](cocos2d::Touch* t, cocos2d::Event* e) { onTouchMoved(t, e); };
        m_pTouchListener->onTouchEnded = [this](cocos2d::Touch* t, cocos2d::Event* e) { onTouchEnded(t, e); };
        dispatcher->addEventListenerWithSceneGraphPriority(m_pTouchListener, this);
        m_pMouseListener = cocos2d::EventListenerMouse::create();
        m_pMouseListener->onMouseDown = [this](cocos2d::EventMouse* e) { onMouseDown(e); };
        m_pMouseListener->onMouseUp = [this](cocos2d::EventMouse* e) { onMouseUp(e); };
        m_pMouseListener->onMouseMove = [this](cocos2d::EventMouse* e) { onMouseMove(e); };
        dispatcher->addEventListenerWithSceneGraphPriority(m_pMouseListener, this);
    }
    // A second entry keeps the sublayers it made the first time.
    if (m_pTileLayer == nullptr) {
        m_pTileLayer = MakeSublayer(this, "m_pTileLayer", kTileZ);
        for (int32_t i = 0; i < kRowLayers; ++i) _aryObjectsLayer[i] = MakeSublayer(this, "_aryObjectsLayer[]", kRowZ + i);
        m_pEffectsLayer = MakeSublayer(this, "m_pEffectsLayer", kEffectsZ);
        m_pActorNameLayer = MakeSublayer(this, "m_pActorNameLayer", kNamesZ);
        m_pActorAniLayer = MakeSublayer(this, "m_pActorAniLayer", kAniZ);
        m_pShowDamageLayer = MakeSublayer(this, "m_pShowDamageLayer", kDamageZ);
        m_pDebugDrawNode = cocos2d::DrawNode::create();
        m_pDebugDrawNode->setName("m_pDebugDrawNode");
        addChild(m_pDebugDrawNode, kDebugZ);
    }
    m_nFootFlagTime = LayerFrameTime();
    if (m_pDebugLabel == nullptr) {
        // The label is borrowed from the resource object and handed back in onExit. Without
        // resources it stays null and is tried again at the next entry.
        if (ZRRes* res = LayerRes()) m_pDebugLabel = res->AcquireTextLabel();
        if (m_pDebugLabel != nullptr) {
            m_pDebugLabel->setString("调试信息");
            m_pDebugLabel->setVisible(false);
            addChild(m_pDebugLabel);
        }
    }
    const cocos2d::Size win = cocos2d::Director::getInstance()->getWinSize();
    if (ZRMap* map = LayerMap()) {
        // The extents count cells to each side of the view cell. A window of 1920 x 1080 gives
        // 1920 / 96 = 20 columns and 1080 / 64 = 16.9, rounded to 17 rows.
        map->SetViewExtents(static_cast<int32_t>(std::lround(win.width / 96.0f)),
                            static_cast<int32_t>(std::lround(win.height / 64.0f)));
    }
}

void ZRMapLayer::onExit() {
    if (m_pDebugLabel != nullptr) {
        // The label goes back to where it was borrowed; if the resources are already gone, it is
        // just taken off the layer.
        if (ZRRes* res = LayerRes()) {
            res->ReleaseTextLabel(m_pDebugLabel);
        } else {
            m_pDebugLabel->removeFromParent();
        }
        m_pDebugLabel = nullptr;
    }
    // Damage numbers are dropped here, while the sublayers themselves stay for the next entry.
    if (m_pShowDamageLayer != nullptr) m_pShowDamageLayer->removeAllChildren();
    auto* dispatcher = cocos2d::Director::getInstance()->getEventDispatcher();
    if (dispatcher != nullptr) {
        if (m_pTouchListener != nullptr) dispatcher->removeEventListener(m_pTouchListener);
        if (m_pMouseListener != nullptr) dispatcher->removeEventListener(m_pMouseListener);
    }
    // A null pointer is what tells the next entry to make new listeners.
    m_pTouchListener = nullptr;
    m_pMouseListener = nullptr;
    cocos2d::Layer::onExit();
}

bool ZRMapLayer::Refresh() {
    // Cleared first, so that after a failed refresh UpdateCamera does nothing until a map is
    // loaded and Refresh is called again.
    m_bReady = 0;
    ZRMap* map = LayerMap();
    if (map == nullptr || !map->IsLoaded()) return false;
    const cocos2d::Size size(static_cast<float>(map->GetWidth() * kCellW),
                             static_cast<float>(map->GetHeight() * kCellH));
    auto fit = [&](cocos2d::Node* node) {
        // Refresh may run before the first entry, when the sublayers have not been made yet.
        if (node == nullptr) return;
        node->setContentSize(size);
        // With the anchor at the corner, child positions equal map pixels whatever the content
        // size.
        node->setAnchorPoint(cocos2d::Vec2(0.0f, 0.0f));
    };
    fit(this);
    fit(m_pTileLayer);
    for (cocos2d::Layer* row : _aryObjectsLayer) fit(row);
    fit(m_pEffectsLayer);
    fit(m_pActorNameLayer);
    fit(m_pActorAniLayer);
    fit(m_pShowDamageLayer);
    m_bReady = 1;
    return true;
}

void ZRMapLayer::AdvanceAnimCounter(uint32_t now) {
    // The unsigned difference stays right when the clock wraps. One call advances by at most one
    // step, so a long pause is not caught up.
    if (now - m_nAnimTime < 150) return;
    m_nAnimTime = now;
    if (++m_nAnimCounter > 100000) m_nAnimCounter = 0;
}

// Takes a map row and depends on m_nFirstRow, which UpdateView sets. A row outside the range of
// the layers gives null, and callers skip it.
cocos2d::Node* ZRMapLayer::GetRowLayer(int32_t row) const { return GetRowLayerAt(row - m_nFirstRow); }

cocos2d::Node* ZRMapLayer::GetRowLayerAt(int32_t index) const {
    if (index < 0 || index >= kRowLayers) return nullptr;
    return _aryObjectsLayer[index];
}

// The draw cell plus the shift rounded to whole cells, so the view moves on once the player is
// half a cell along. The y shift is negated because it grows upwards while rows count downwards.
void ZRMapLayer::GetViewCell(const ZRActorObject& player, int32_t& x, int32_t& y) {
    x = static_cast<int32_t>(std::lround(static_cast<double>(player.m_nShiftX) / kCellW)) + player.m_nDrawCellX;
    y = static_cast<int32_t>(std::lround(-static_cast<double>(player.m_nShiftY) / kCellH)) + player.m_nDrawCellY;
}

// The first library has no number and the next is called 2: prefix "p", "tiles" and 0 give
// "p#tiles", while 1 gives "p#tiles2". Without a prefix, "objects" and 4 give "objects5".
std::string ZRMapLayer::LibraryName(const std::string& prefix, const char* base, int32_t number) {
    std::string name;
    if (!prefix.empty()) name = prefix + "#";
    name += base;
    if (number != 0) name += std::to_string(number + 1);
    return name;
}

void ZRMapLayer::UpdateView(uint32_t now) {
    ZRMap* map = LayerMap();
    // The tile layer stands in for all sublayers, which are made together; the code below uses
    // them without further checks.
    if (map == nullptr || !map->IsLoaded() || g_pLocalPlayer == nullptr || m_pTileLayer == nullptr) return;
    GetViewCell(*g_pLocalPlayer, m_nViewX, m_nViewY);
    bool drawTiles = false;
    // Tiles stay in place between frames and are rebuilt only when the view cell moves or a redraw
    // is forced.
    if (m_bForceTileRedraw != 0 || m_nViewX != m_nTileViewX || m_nViewY != m_nTileViewY) {
        // Cleared before DrawTiles runs, because DrawTiles sets it again when an image is not
        // ready.
        m_bForceTileRedraw = 0;
        m_nTileViewX = m_nViewX;
        m_nTileViewY = m_nViewY;
        m_pTileLayer->removeAllChildrenWithCleanup(false);
        drawTiles = true;
    }
    // Rows, effects and actor animations are rebuilt in every frame. Passing false detaches the
    // sprites without cleanup, so their actions are not stopped. The name and damage layers are
    // left out, so what they hold persists.
    for (cocos2d::Layer* row : _aryObjectsLayer) row->removeAllChildrenWithCleanup(false);
    m_pEffectsLayer->removeAllChildrenWithCleanup(false);
    m_pActorAniLayer->removeAllChildrenWithCleanup(false);
    // Has to be set before a drawing step asks for a row layer. The 2 matches the topmost row of
    // DrawActors: view row 100 with 17 rows gives 81 as layer 0.
    m_nFirstRow = m_nViewY - map->GetViewRows() - 2;
    if (drawTiles) DrawTiles(now);
    DrawObjects(now);
    DrawActors(now);
    DrawEventObjects(now);
    DrawGroundItems(now);
    if (ZREffect* effects = Effects()) {
        effects->DrawMapEffects(now, m_pEffectsLayer);
        effects->DrawMapScreenEffects(now, m_pEffectsLayer);
    }
    DrawMapWindows(now);
}

void ZRMapLayer::DrawTiles(uint32_t now) {
    ZRMap* map = LayerMap();
    ZRRes* res = LayerRes();
    if (res == nullptr) return;
    const int32_t width = map->GetWidth(), height = map->GetHeight();
    const int32_t ext = map->GetViewColumns(), extRows = map->GetViewRows();
    // The ranges are cut to the map and exclude their end. They go beyond the view extents, so
    // tiles are in place a little before they scroll into sight.
    const int32_t x0 = std::max(0, m_nViewX - ext - 3), x1 = std::min(width, m_nViewX + ext + 3);
    const int32_t y0 = std::max(0, m_nViewY - extRows - 2), y1 = std::min(height, m_nViewY + extRows + 3);
    const std::string& prefix = map->GetResPrefix();
    auto place = [&](const char* base, int32_t library, int32_t number, int32_t zBits, int32_t cx, int32_t cy) {
        ZRImagePkg* pkg = res->GetImagePkg(LibraryName(prefix, base, library), kImagePkgFlag);
        ZRImage* image = pkg != nullptr ? pkg->GetImage(number) : nullptr;
        // The sprite is null while the library, the image or its texture is not available; a tile
        // without one is simply left out for now.
        cocos2d::Sprite* sprite = image != nullptr && image->m_texture != nullptr ? image->AcquireSprite(now) : nullptr;
        if (sprite == nullptr) {
            // Tried again next frame.
            m_bForceTileRedraw = 1;
            return;
        }
        // The extra bit lifts middle tiles above the ground tiles, provided it is higher than the
        // bits used by texture names; within each group the order is by texture.
        sprite->setLocalZOrder(TextureZ(image) | zBits);
        const WorldPoint corner = map->CellToPixel(cx, cy, true);
        DrawSpriteIntoNode(m_pTileLayer, static_cast<int32_t>(corner.x), static_cast<int32_t>(corner.y), sprite, false,
                           false);
    };
    for (int32_t y = y0; y < y1; ++y) {
        for (int32_t x = x0; x < x1; ++x) {
            const MapCell* cell = map->GetCell(x, y);
            if (cell == nullptr) continue;
            // Ground tiles are read from even columns and rows only, one for each block of 2 x 2
            // cells. Middle tiles are read from each cell.
            if ((x % 2) == 0 && (y % 2) == 0) {
                // Numbers are stored plus one: 0 means no tile and 1 is image 0. The top bit is
                // not part of the number and is masked off.
                const int32_t back = cell->Word(0) & 0x7FFF;
                if (back != 0) place("tiles", cell->bytes[12], back - 1, 0, x, y);
            }
            const int32_t middle = cell->Word(1);
            if (middle != 0) place("smtiles", cell->bytes[13], middle - 1, kMiddleTileBit, x, y);
        }
    }
}

void ZRMapLayer::DrawObjects(uint32_t now) {
    ZRMap* map = LayerMap();
    ZRRes* res = LayerRes();
    // Cleared in each frame, so the rectangles are gone the frame after the debug option is
    // switched off.
    m_pDebugDrawNode->clear();
    const int32_t width = map->GetWidth(), height = map->GetHeight();
    const int32_t ext = map->GetViewColumns(), extRows = map->GetViewRows();
    const int32_t x0 = std::max(0, m_nViewX - ext - 2), x1 = std::min(width, m_nViewX + ext + 3);
    const int32_t y0 = std::max(0, m_nViewY - extRows - 1);
    const int32_t normalEnd = std::min(height, m_nViewY + extRows + 2);
    // Goes 23 rows past the normal end, because an object standing below the window can be tall
    // enough to reach into it.
    const int32_t passEnd = std::min(height, m_nViewY + extRows + 25);
    const bool debug = g_pMapLayerHost != nullptr && g_pMapLayerHost->GetMapOption(MapOption::MapDebug);
    const std::string& prefix = map->GetResPrefix();
    for (int32_t y = y0; y < passEnd; ++y) {
        cocos2d::Node* rowLayer = GetRowLayer(y);
        // Rows are visited in rising order, so once one lies past the last layer the rest do too.
        if (rowLayer == nullptr) break;
        for (int32_t x = x0; x < x1; ++x) {
            const MapCell* cell = map->GetCell(x, y);
            if (cell == nullptr) continue;
            const WorldPoint corner = map->CellToPixel(x, y, true);
            const int32_t cx = static_cast<int32_t>(corner.x), cy = static_cast<int32_t>(corner.y);
            const int32_t base = cell->Word(2) & 0x7FFF;
            // The debug rectangles come after this test, so they mark only cells that have an
            // object number.
            if (base == 0) continue;
            if (debug) {
                const bool blocked = cell->IsBackBlocked() || cell->IsObjectBlocked();
                const cocos2d::Color4F red(1.0f, 0.0f, 0.0f, 0.5f), green(0.0f, 1.0f, 0.0f, 0.5f);
                m_pDebugDrawNode->drawSolidRect(cocos2d::Vec2(float(cx), float(cy - kCellH)),
                                                cocos2d::Vec2(float(cx + kCellW), float(cy)), blocked ? red : green);
                if (cell->HasDoor()) {
                    m_pDebugDrawNode->drawSolidRect(cocos2d::Vec2(float(cx + 6), float(cy - kCellH + 6)),
                                                    cocos2d::Vec2(float(cx + kCellW - 6), float(cy - 6)),
                                                    cell->IsDoorOpen() ? green : red);
                }
            }
            // Without resources the debug rectangles are still drawn, but no objects.
            if (res == nullptr) continue;
            int32_t number = base;
            const int32_t frames = cell->bytes[8] & 0x7F;
            if (frames != 0) {
                const int32_t t = cell->bytes[9];
                // Each frame lasts t + 1 counter steps. With 4 frames and t = 1 the cycle is 8
                // steps: at counter 5 the result is 5 / 2 = 2, so the third image is used.
                number += (m_nAnimCounter % (frames * (t + 1))) / (t + 1);
            }
            // An open door shows another image, found by adding the cell's own offset to the
            // number.
            if (cell->IsDoorOpen() && cell->DoorIndex() != 0) number += cell->bytes[7] & 0x7F;
            ZRImagePkg* pkg = res->GetImagePkg(LibraryName(prefix, "objects", cell->bytes[10]), kImagePkgFlag);
            ZRImage* image = pkg != nullptr ? pkg->GetImage(number - 1) : nullptr;
            if (image == nullptr || image->m_texture == nullptr) continue;
            // Below the normal range only what is tall enough to reach into the view.
            if (y > normalEnd && image->m_height < (y - normalEnd) * kCellH) continue;
            // Objects no higher than one cell lie flat in the lowest layer, so actors in later
            // rows cover them. Taller ones go into their own row and can hide what stands behind
            // them.
            cocos2d::Node* target = image->m_height <= kCellH ? _aryObjectsLayer[0] : rowLayer;
            cocos2d::Sprite* sprite = image->AcquireSprite(now);
            if (sprite == nullptr) continue;
            // The top bit of the frame byte selects blended drawing, which places the image by its
            // own offsets; the low seven bits were the frame count.
            if ((cell->bytes[8] & 0x80) != 0) {
                AddImageSpriteToNode(target, cx + image->m_offsetX - 2, cy + image->m_offsetY + 70, sprite, true, 1.0f);
                sprite->setBlendFunc(cocos2d::BlendFunc{kGlOneMinusSrcColor, kGlOne});
            } else {
                sprite->setLocalZOrder(TextureZ(image));
                // A cell reaches from cy down to cy - kCellH. Raising the image by its height
                // beyond one cell keeps its foot on the lower edge, whatever its height.
                DrawSpriteIntoNode(target, cx, cy + image->m_height - kCellH, sprite, false, false);
            }
        }
    }
}

void ZRMapLayer::DrawFootFlag(uint32_t now, int32_t firstRow, int32_t endRow) {
    if (g_bMapSwitchWait || g_pMapLayerHost == nullptr) return;
    ZRActorObject* marked = nullptr;
    // The spell target comes first, unless an attack was requested 500 or more after the last
    // spell. Spell at 1000 and attack at 1400 keep it, since 1500 > 1400; an attack at 1600 hands
    // over to the focused actor.
    if (g_pMagicTarget != nullptr && g_pMagicTarget != g_pLocalPlayer &&
        g_pMapLayerHost->GetBoolOption("CXX-基础-显示施法目标") &&
        g_pMapLayerHost->GetLastSpellRequestTime() + 500 > g_pMapLayerHost->GetLastAttackRequestTime()) {
        marked = g_pMagicTarget;
    } else if (g_pFocusActor != nullptr && g_pMapLayerHost->GetBoolOption("CXX-基础-显示目标")) {
        marked = g_pFocusActor;
    }
    // Only an actor in the rows the actor pass draws gets the flag.
    if (marked == nullptr || marked->m_nDrawCellY < firstRow || marked->m_nDrawCellY >= endRow) return;
    ZRMap* map = LayerMap();
    cocos2d::Node* row = GetRowLayer(marked->m_nDrawCellY);
    if (row == nullptr) return;
    // If the picture cannot be loaded the pointer stays null, and loading is tried again at the
    // next call.
    if (g_pFootFlag == nullptr) {
        g_pFootFlag = cocos2d::Sprite::create("Image/Flag/FootFlag_0.png");
        if (g_pFootFlag == nullptr) return;
        g_pFootFlag->retain();
    }
    const WorldPoint corner = map->CellToPixel(marked->m_nDrawCellX, marked->m_nDrawCellY, true);
    g_pFootFlag->setPosition(corner.x + float(marked->m_nShiftX + 24), corner.y + float(marked->m_nShiftY - 15));
    g_pFootFlag->setLocalZOrder(kFootFlagZ);
    // The picture changes after more than 50 have passed since the last change, running through
    // kFootFlagFrames pictures and starting over. The current frame is shown before the number
    // moves on.
    if (now - m_nFootFlagTime > 50) {
        g_pFootFlag->setTexture("Image/Flag/FootFlag_" + std::to_string(m_nFootFlagFrame) + ".png");
        m_nFootFlagTime = now;
        m_nFootFlagFrame = (m_nFootFlagFrame + 1) % kFootFlagFrames;
    }
    // UpdateView has just emptied the row layers, so the sprite normally has no parent here and
    // can join the marked actor's present row. A node that still has a parent must not be added
    // again.
    if (g_pFootFlag->getParent() == nullptr) row->addChild(g_pFootFlag, kFootFlagZ);
}

void ZRMapLayer::DrawActors(uint32_t now) {
    ZRMap* map = LayerMap();
    IWorldHost* world = GetWorldHost();
    const int32_t height = map->GetHeight();
    const int32_t extRows = map->GetViewRows();
    const int32_t y0 = std::max(0, m_nViewY - extRows - 2), y1 = std::min(height, m_nViewY + extRows + 1);
    // Drawn before the world check, so the flag does not depend on a world host. It gets the same
    // row range as the actors below.
    DrawFootFlag(now, y0, y1);
    if (world == nullptr) return;
    const bool onTop = g_pMapLayerHost != nullptr && g_pMapLayerHost->GetMapOption(MapOption::PlayerOnTop);
    const bool showHidden = g_pMapLayerHost != nullptr && g_pMapLayerHost->GetMapOption(MapOption::ShowHidden);
    cocos2d::Node* overlay = _aryObjectsLayer[kOverlayRow];
    // The labels raise script events (the player's name colour), and a script
    // may clear the actors: the scene's guarded walk passes on only the actors
    // still there.
    world->WalkActors([&](ZRActorObject* actor) {
        if (actor == nullptr || actor->m_bRemoveNow != 0) return;
        if (actor->m_nDrawCellY < y0 || actor->m_nDrawCellY >= y1) return;
        int32_t o = actor->m_nDrawCellY - m_nFirstRow;
        if (actor->m_nKind == ZRActorObject::kKindMonster) {
            const auto* monster = dynamic_cast<const ZRATMonster*>(actor);
            const int32_t offset = monster != nullptr && monster->m_pLook != nullptr ? monster->m_pLook->draw_level : 0;
            // The monster's draw level shifts it by whole layers. The sum is made in 64 bits so
            // that a large level cannot overflow, then held below the overlay row; a raised
            // monster may still step up onto it.
            o = static_cast<int32_t>(std::clamp<int64_t>(int64_t(o) + offset, 0, kOverlayRow - 1));
            if ((actor->m_nStateFlags & kStateRaised) != 0) {
                o += 1;
            } else if (actor->m_bDead != 0) {
                // Dead monsters lie in the lowest layer, under those still standing. A raised
                // monster is tested first, so it keeps its row even when marked dead.
                o = 0;
            }
        } else if (actor->m_bDead != 0) {
            o = 0;
        }
        cocos2d::Node* row = GetRowLayerAt(o);
        if (row == nullptr) return;
        const WorldPoint corner = map->CellToPixel(actor->m_nDrawCellX, actor->m_nDrawCellY, true);
        const int32_t cx = static_cast<int32_t>(corner.x), cy = static_cast<int32_t>(corner.y);
        // Set before the early return below, so these coordinates are fresh even for an actor that
        // is not drawn. The status effects and labels are placed by them.
        actor->m_nScreenX = actor->m_nShiftX + cx + 24;
        actor->m_nScreenY = actor->m_nShiftY + cy + (actor->m_bDead != 0 ? 16 : 36);
        // The unsigned difference survives the clock wrapping, and a negative duration counts as
        // 0, so the number ends once the time has moved on.
        if (actor->m_bTimedHealthNumber != 0 &&
            now - actor->m_nTimedHealthStart > static_cast<uint32_t>(std::max(0, actor->m_nTimedHealthMs))) {
            actor->m_bTimedHealthNumber = 0;
        }
        // The own character shows only with the on-top option; a human not
        // drawn takes its labels off the map too.
        if ((actor == g_pLocalPlayer && !onTop) ||
            (actor->m_nKind == ZRActorObject::kKindHuman && actor->GetBodyDrawMode() == 0 && !showHidden)) {
            actor->RemoveOverhead();
            return;
        }
        // The body goes into the actor's row, with the overlay passed along for parts that lie
        // above the rows. The second draw further down passes one node for both and swaps the two
        // flags.
        actor->DrawBody(now, row, overlay, cx, cy, false, true);
        actor->DrawDecorations(now, row, overlay, cx, cy);
        actor->DrawStatusEffects(now, overlay, actor->m_nScreenX, actor->m_nScreenY);
        actor->DrawOverhead(now, m_pActorNameLayer, m_pActorAniLayer, actor->m_nScreenX, actor->m_nScreenY);
        // DrawOverhead may run a script that removes this actor, so the actor must not be used
        // after that call until this test has passed.
        if (world->ActorLeftDuringWalk(actor)) return;
        if (actor->m_nKind == ZRActorObject::kKindHuman) {
            if (auto* human = dynamic_cast<ZRATHuman_Player*>(actor)) human->DrawAfterimages(now, row);
        }
    });
    std::list<ZRActorObject*>& actors = world->GetActors();
    // Draws a body a second time, on top of the row layers: the own character in the overlay, the
    // actor under the mouse in the hover row.
    auto drawAgain = [&](ZRActorObject* actor, cocos2d::Node* node) {
        const WorldPoint corner = map->CellToPixel(actor->m_nDrawCellX, actor->m_nDrawCellY, true);
        actor->DrawBody(now, node, node, static_cast<int32_t>(corner.x), static_cast<int32_t>(corner.y), true, false);
    };
    if (onTop && g_pLocalPlayer != nullptr) drawAgain(g_pLocalPlayer, overlay);
    if (g_pMouseActor != nullptr && g_pMouseActor != g_pLocalPlayer && (g_pMouseActor->m_nStateFlags & 0x100) == 0 &&
        std::find(actors.begin(), actors.end(), g_pMouseActor) != actors.end()) {
        drawAgain(g_pMouseActor, _aryObjectsLayer[kHoverRow]);
    }
}

void ZRMapLayer::DrawEventObjects(uint32_t now) {
    ZREvent* events = Events();
    if (events == nullptr) return;
    ZRMap* map = LayerMap();
    const int32_t extRows = map->GetViewRows();
    // Two rows fewer at the top than for actors, so the row index found for a record here is 2 or
    // more unless the map's edge cuts it.
    const int32_t y0 = std::max(0, m_nViewY - extRows), y1 = std::min<int32_t>(map->GetHeight(), m_nViewY + extRows + 1);
    for (ZREventRecord* record : events->m_vecLive) {
        if (record == nullptr || record->y < y0 || record->y >= y1) continue;
        cocos2d::Node* row = GetRowLayer(record->y);
        if (row == nullptr) continue;
        const WorldPoint corner = map->CellToPixel(record->x, record->y, true);
        // The object lives for this one statement, so it can carry nothing over itself; what must
        // last has to be in the record or elsewhere.
        MapEventObject(*record, Effects()).Draw(now, row, static_cast<int32_t>(corner.x), static_cast<int32_t>(corner.y));
    }
}

void ZRMapLayer::DrawGroundItems(uint32_t now) {
    if (g_pMapLayerHost == nullptr) return;
    ZRMap* map = LayerMap();
    const int32_t extRows = map->GetViewRows();
    const int32_t y0 = std::max(0, m_nViewY - extRows), y1 = std::min<int32_t>(map->GetHeight(), m_nViewY + extRows + 1);
    // Emptied once per frame and then handed to each item in turn, so the items of one pass can
    // take account of each other. Clearing a vector also keeps its memory for the next frame.
    m_groundItemsPass.clear();
    m_groundItems.clear();
    g_pMapLayerHost->GetGroundItems(m_groundItems);
    for (IMapGroundItem* item : m_groundItems) {
        const int32_t y = item->GetCellY();
        if (y < y0 || y >= y1) continue;
        cocos2d::Node* row = GetRowLayer(y);
        if (row == nullptr) continue;
        const WorldPoint corner = map->CellToPixel(item->GetCellX(), y, true);
        // The name layer is passed as well because labels do not belong in a row, where a later
        // row would cover them.
        item->Draw(now, row, m_pActorNameLayer, m_pEffectsLayer, static_cast<int32_t>(corner.x),
                   static_cast<int32_t>(corner.y), 24, 16, m_groundItemsPass);
    }
}

void ZRMapLayer::DrawMapWindows(uint32_t now) {
    IMapLayerHost* host = g_pMapLayerHost;
    if (host == nullptr) return;
    // Without a world map window there is no display state to follow, so the minimap is drawn in
    // its first form.
    if (!host->HasWorldMapWindow()) {
        host->DrawMiniMap(now, 1);
        return;
    }
    switch (host->GetMapShowState()) {
        case 0: host->DrawMiniMap(now, 1); break;
        case 1: host->DrawMiniMap(now, 2); break;
        case 2:
            // In state 2 the large map takes over: it is updated only while really shown, and the
            // minimap gets 0 either way, as it does for the remaining states.
            if (host->IsWorldMapShown()) host->TriggerWorldMapUpdate();
            host->DrawMiniMap(now, 0);
            break;
        default: host->DrawMiniMap(now, 0); break;
    }
}

// ---------------------------------------------------------------- camera

bool ZRMapLayer::GetPlayerPoint(float& x, float& y) const {
    ZRMap* map = LayerMap();
    if (g_pLocalPlayer == nullptr || map == nullptr || !map->IsLoaded()) return false;
    x = static_cast<float>(g_pLocalPlayer->m_nShiftX + g_pLocalPlayer->m_nDrawCellX * kCellW);
    // Rows count from the top of the map and layer y from the bottom: on a map 30 high, row 20
    // lies 30 - 1 - 20 = 9 cells up.
    y = static_cast<float>(g_pLocalPlayer->m_nShiftY + (map->GetHeight() - 1 - g_pLocalPlayer->m_nDrawCellY) * kCellH);
    return true;
}

void ZRMapLayer::UpdateCamera(uint32_t now) {
    float px = 0.0f, py = 0.0f;
    if (m_bReady == 0 || !GetPlayerPoint(px, py)) return;
    // Normally the layer is placed so that the player falls on the parent's origin, raised by 32.
    // In lock mode half the window is added to the position, so the player stands in the middle
    // when that origin is the window's corner.
    if (g_pMapLayerHost != nullptr && g_pMapLayerHost->GetMapOption(MapOption::LockMapMode)) {
        const cocos2d::Size win = cocos2d::Director::getInstance()->getWinSize();
        px -= win.width / 2.0f;
        py -= win.height / 2.0f;
    }
    float tx = -px, ty = 32.0f - py;
    // The phase runs down to 0, so the shake ends without a jump. With 50 of 400 left and 2 cycles
    // it is 0.125 x 2 x 2 pi = a quarter turn, the full amplitude. The zero test guards the
    // division.
    if (now < m_nShakeEnd && m_nShakeDuration != 0) {
        const double phase = static_cast<double>(m_nShakeEnd - now) / static_cast<double>(m_nShakeDuration) *
                             m_nShakeCycles * 2.0 * kShakePi;
        const float o = static_cast<float>(m_fShakeAmplitude * std::sin(phase));
        tx += o;
        ty += o;
    }
    const cocos2d::Vec2& at = getPosition();
    // While the left button is held the layer stays where it is; the first call after release
    // moves it to the current target. An unchanged position is not set again.
    if ((at.x != tx || at.y != ty) && !cocos2d::desktop::IsLeftKeyDown()) setPosition(tx, ty);
}

// A new shake replaces a running one. The same offset is added to x and y, so the picture moves
// along a diagonal.
void ZRMapLayer::StartVibration(uint32_t duration, int32_t cycles, int32_t amplitude, int32_t /*fourth*/) {
    m_nShakeDuration = duration;
    m_nShakeEnd = LayerFrameTime() + duration;
    m_nShakeCycles = cycles;
    m_fShakeAmplitude = static_cast<float>(amplitude);
}

// ---------------------------------------------------------------- input

bool ZRMapLayer::onTouchBegan(cocos2d::Touch* touch, cocos2d::Event*) {
    // Returns true even when there is nothing to do, so the layer claims the touch and keeps
    // getting its move and end events.
    if (g_pLocalPlayer == nullptr || g_pMapLayerHost == nullptr || touch == nullptr) return true;
    MapPointerState& pointer = g_pMapLayerHost->GetPointerState();
    const cocos2d::Vec2 at = touch->getLocation();
    // Stored before the click is handled, so the host finds the new position in the shared pointer
    // state.
    pointer.m_fMouseX = at.x;
    pointer.m_fMouseY = at.y;
    pointer.m_bLeftPressUsed = g_pMapLayerHost->ProcessMouseClick() ? 1 : 0;
    return true;
}

void ZRMapLayer::onTouchMoved(cocos2d::Touch* touch, cocos2d::Event*) {
    if (g_pMapLayerHost == nullptr || touch == nullptr) return;
    MapPointerState& pointer = g_pMapLayerHost->GetPointerState();
    const cocos2d::Vec2 at = touch->getLocation();
    pointer.m_fMouseX = at.x;
    pointer.m_fMouseY = at.y;
}

void ZRMapLayer::onTouchEnded(cocos2d::Touch*, cocos2d::Event*) {}

void ZRMapLayer::onMouseDown(cocos2d::EventMouse* event) {
    IMapLayerHost* host = g_pMapLayerHost;
    if (g_pLocalPlayer == nullptr || host == nullptr || event == nullptr) return;
    const cocos2d::Vec2 view = event->getLocationInView();
    // The view position counts from the top of the window, while the pointer state and the UI test
    // count from the bottom.
    const float x = view.x, y = WindowHeight() - view.y;
    const bool right = event->getMouseButton() == cocos2d::EventMouse::MouseButton::BUTTON_RIGHT;
    MapPointerState& pointer = host->GetPointerState();
    // Comes before the UI test, so a right press gives up the carried item even over a window. If
    // the icon is hidden nothing is put back, but the press still counts as used.
    if (right && host->HasCarriedItem()) {
        if (host->IsCarriedIconVisible()) host->RestoreMovingItem();
        pointer.m_bRightPressUsed = 1;
        return;
    }
    if (host->InUIRange(x, y)) {
        pointer.m_bClickOnUI = 1;
        return;
    }
    pointer.m_bClickOnUI = 0;
    // Left presses only update the UI flag here; their click is handled in onTouchBegan.
    if (right) {
        pointer.m_fMouseX = x;
        pointer.m_fMouseY = y;
        pointer.m_bRightPressUsed = host->ProcessMouseClickRight() ? 1 : 0;
    }
}

void ZRMapLayer::onMouseUp(cocos2d::EventMouse* event) {
    IMapLayerHost* host = g_pMapLayerHost;
    if (host == nullptr || event == nullptr) return;
    if (event->getMouseButton() == cocos2d::EventMouse::MouseButton::BUTTON_RIGHT && host->IsCustomCursorActive()) {
        host->CallCustomCursorClick(3);
    }
}

void ZRMapLayer::onMouseMove(cocos2d::EventMouse* event) {
    IMapLayerHost* host = g_pMapLayerHost;
    if (host == nullptr || event == nullptr) return;
    const cocos2d::Vec2 view = event->getLocationInView();
    const float x = view.x, y = view.y;
    // Two y values are used from here on: y counts from the top, for the icon, the tip panel and
    // the map tips, and up counts from the bottom, for the hit tests.
    const float up = WindowHeight() - y;
    float w = 0.0f, h = 0.0f;
    if (host->HasCarriedItem() && host->GetCarriedIconSize(w, h)) {
        // Half the size comes off, so the icon is centred on the pointer.
        host->MoveCarriedIcon(static_cast<int32_t>(std::lround(x - w / 2.0f)),
                              static_cast<int32_t>(std::lround(y - h / 2.0f)));
    }
    bool left = false, above = false;
    if (host->GetMapOption(MapOption::FollowTip) && host->GetFollowTipPanel(w, h, left, above)) {
        // With the pointer at x = 500 and a panel 120 wide, the left side gives 500 - 130 = 370
        // and the right side 510. The lower limit of 0 keeps the panel from leaving the window at
        // the left or top.
        const float tipX = left ? x - (w + 10.0f) : x + 10.0f;
        const float tipY = above ? y - (h + 20.0f) : y + 20.0f;
        host->MoveFollowTipPanel(static_cast<int32_t>(std::lround(std::max(0.0f, tipX))),
                                 static_cast<int32_t>(std::lround(std::max(0.0f, tipY))));
    }
    g_fMouseX = x;
    // Note the pair: g_fMouseY counts from the bottom and g_fLastMouseY from the top.
    g_fMouseY = up;
    g_fLastMouseX = x;
    g_fLastMouseY = y;
    host->InMiniMap(x, up);
    host->UpdateHoverWindow(x, up);
    MapPointerState& pointer = host->GetPointerState();
    const bool overUi = host->InUIRange(x, up);
    pointer.m_bClickOnUI = overUi ? 1 : 0;
    pointer.m_fMouseX = x;
    pointer.m_fMouseY = up;
    // Off the UI the coordinate tip is removed and the map tests are skipped.
    if (!overUi) {
        host->RemoveMapCoordTip();
        return;
    }
    if (host->IsHoverWorldMap()) {
        host->ShowWorldMapCoordTips(x, y);
    } else if (host->IsWorldMapShown()) {
        host->HideWorldMapCoordTips();
    }
}

// ---------------------------------------------------------------- carried items

bool ZRMapLayer::DropCarriedItem(uint32_t now) {
    IMapLayerHost* host = g_pMapLayerHost;
    if (host == nullptr) return true;
    // Kind 42 is gold and asks for an amount; 0 and 15 drop from container 0, and 2 drops from the
    // hero's bag as container 1. Other kinds do nothing, and the result is true in each case.
    switch (host->GetCarriedPlaceKind()) {
        case 42:
            // The gold leaves the pointer first, so it is no longer carried even when an open
            // trade refuses the drop.
            host->ClearMovingItem();
            if (host->IsTradeWindowShown()) {
                host->ShowMessage("交易中，无法丢弃金币", 10, false);
            } else {
                host->AskGoldDropAmount();
            }
            break;
        case 0:
        case 15: DropFromBag(now, 0, false); break;
        case 2: DropFromBag(now, 1, true); break;
        default: break;
    }
    return true;
}

void ZRMapLayer::DropFromBag(uint32_t now, int32_t container, bool heroBag) {
    IMapLayerHost* host = g_pMapLayerHost;
    // An open trade blocks drops from the own bag, not from the hero's, and puts the item back.
    if (!heroBag && host->IsTradeWindowShown()) {
        host->RestoreMovingItem();
        host->ShowMessage("交易中，无法丢弃物品", 10, false);
        return;
    }
    if (!host->HasCarriedItem() || g_pLocalPlayer == nullptr) return;
    // The item stays on the pointer after this message, unlike the trade refusal above.
    if (g_pLocalPlayer->m_bDead != 0 && !host->GetMapOption(MapOption::DropWhenDead)) {
        host->ShowMessage("死亡状态下，不能丢物品！", 10, heroBag);
        return;
    }
    // Unsigned difference: a due test that survives the clock wrapping.
    if (static_cast<int32_t>(now - host->GetNextDropTime()) < 0) return;
    host->SetNextDropTime(now + 100);
    // The item is put on hold and the question asked before ClearMovingItem empties the pointer,
    // so the answer can still refer to it.
    host->HoldCarriedItem(container);
    host->AskHeldDrop(container);
    host->ClearMovingItem();
}

bool ZRMapLayer::PickUpUnderPlayer(uint32_t now) {
    IMapLayerHost* host = g_pMapLayerHost;
    IWorldHost* world = GetWorldHost();
    if (host == nullptr || world == nullptr || g_pLocalPlayer == nullptr) return false;
    int32_t mx = 0, my = 0;
    world->GetMouseCell(mx, my);
    // Compares with the cell the player logically stands on, not the draw cell, which can differ
    // while walking.
    if (mx != g_pLocalPlayer->m_nCellX || my != g_pLocalPlayer->m_nCellY) return false;
    // Every one of these gates must pass before the request is made; false means that none was
    // sent or that the host refused.
    if (host->IsActionLocked() || host->IsReconnecting() || !host->IsActionIntervalPassed(now)) return false;
    if (!g_pLocalPlayer->IsActionIdle() || !host->CanSendAction(now)) return false;
    return host->PickUpItemAt(mx, my);
}

bool ZRMapLayer::GetLayerPosition(float& x, float& y) const {
    x = getPositionX();
    y = getPositionY();
    return true;
}

// Tests whether the point lies outside a box around the player. The direction is filled in even
// when the answer is false, except without a player point, when it is left as it was.
bool ZRMapLayer::IsMouseAwayFromPlayer(float x, float y, int32_t* direction) {
    float px = 0.0f, py = 0.0f, lx = 0.0f, ly = 0.0f;
    if (!GetPlayerPoint(px, py)) return false;
    GetLayerPosition(lx, ly);
    // Taking off the layer's position turns window coordinates into map coordinates, the ones
    // GetPlayerPoint gives.
    const float mx = x - lx, my = y - ly;
    if (direction != nullptr) GetMouseDirection(x, y, *direction);
    // The box reaches 72 to each side and 48 up and down; a point exactly on its edge counts as
    // away.
    return !(std::fabs(mx - px) < 72.0f && std::fabs(my - py) < 48.0f);
}

void ZRMapLayer::GetMouseDirection(float x, float y, int32_t& direction) {
    float px = 0.0f, py = 0.0f, lx = 0.0f, ly = 0.0f;
    if (!GetPlayerPoint(px, py)) return;
    GetLayerPosition(lx, ly);
    const double mx = x - lx, my = y - ly;
    // The x difference is taken the other way round from y, which the formula below relies on to
    // get its clockwise order.
    double vx = px - mx, vy = my - py;
    const double length = std::sqrt(vx * vx + vy * vy);
    // With the pointer exactly on the player there is nothing to scale; the angle is then 0 and
    // the direction comes out as 6.
    if (length > 0.0) {
        vx /= length;
        vy /= length;
    }
    const double a = std::atan2(vy, vx);
    // Rounds to the nearest of eight directions, with 0 up and counting clockwise. To the right of
    // the player the angle is pi: 360 / 45 + 0.5 gives 8, and (8 % 8 + 2) % 8 = 2. Straight above,
    // 270 / 45 + 0.5 gives 6, and 6 + 2 wraps to 0.
    const int32_t d = static_cast<int32_t>((a + M_PI) * 180.0 / M_PI / 45.0 + 0.5);
    direction = ((d % 8) + 2) % 8;
}
