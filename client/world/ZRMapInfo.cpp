/*
 * Turns pointer positions on the world-map image into map cells, acts on them and draws actors,
 * paths and hunting points over the image. Calls from the scripts bring in toolkit objects, and
 * many answer with JSON text, where "{}" means nothing was done. Clicks and the coordinate tip
 * share PointerToCell, and the hunting-point flag decides whether a click edits points or moves
 * the player. Chat, block windows and game messages go through one host pointer, while map,
 * resources and settings come from SetServices or else the engine. The display state is kept in
 * ValueSystem, and state 2 is the one that shows the window.
 */
#include "world/ZRMapInfo.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <limits>

#include "fairygui/GComponent.h"
#include "fairygui/GGraph.h"
#include "fairygui/UIPackage.h"
#include "core/ZRColor.h"
#include "core/ZRDirection.h"
#include "core/ZREngine.h"
#include "core/ZRSceneObject.h"
#include "engine/CCDrawNode.h"
#include "engine/CCSpriteFrame.h"
#include "engine/CCTexture2D.h"
#include "messages/MsgUI.h"
#include "messages/MessageIdConstants.h"
#include "res/ZRImagePkg.h"
#include "res/ZRRes.h"
#include "settings/ValueSystem.h"
#include "settings/ZRSettings.h"
#include "world/ZRActorObject.h"
#include "world/ZRMap.h"
#include "world/ZRWorldHost.h"

int32_t g_miniMapIndex = -1;
std::string g_strMapTitle;

namespace {
// Shared by all instances and not owned: whoever sets the host must keep it alive or set null
// again. Null is a normal value, so each use tests it first.
IMapInfoHost* g_pMapInfoHost = nullptr;

const char* const kDrawNodeName = "DrawNode";

// Writes compact one-line JSON. The replace handler swaps invalid UTF-8 for a substitute
// character, where the default handler would throw.
std::string Dump(const nlohmann::json& j) { return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace); }

// A float from the scripts that does not fit an int gives the nearest bound.
int32_t Truncate(float v) {
    // Has to come first: NaN fails both comparisons below and would reach the cast, which is
    // undefined for it.
    if (std::isnan(v)) return 0;
    // 2147483520 is the largest float below 2^31. The next one up no longer fits an int32, so the
    // cast below gets only values it can represent.
    if (v >= 2147483520.0f) return std::numeric_limits<int32_t>::max();
    if (v <= -2147483648.0f) return std::numeric_limits<int32_t>::min();
    // The cast drops the fraction toward zero: 199.9 gives 199 and -0.5 gives 0.
    return static_cast<int32_t>(v);
}

// Only the low byte counts, so the palette index stays within 0 to 255: 256 becomes 0 and -1
// becomes 255.
uint8_t ColourIndex(int32_t colour) { return static_cast<uint8_t>(colour & 0xff); }
}  // namespace

// Picks the package by index range and makes the number zero-based within it: prefix "abc" with
// index 10001 gives "abc#mmap10" and number 0, while index 10000 still gives "abc#mmap" and 9999.
// Use the outputs only after true, since number may already be written when the name is refused
// for its length.
bool GetMiniMapImageName(const std::string& prefix, int32_t index, std::string& library, int32_t& number) {
    if (index < 1) return false;
    // An empty prefix is let through because it selects the shared package; the plain-name test
    // itself refuses empty names.
    if (!prefix.empty() && !ZRMap::IsPlainMapName(prefix)) return false;
    std::string name = prefix.empty() ? std::string("mmap") : prefix + "#mmap";
    if (index <= 10000) {
        number = index - 1;
    } else if (index <= 15000) {
        name += "10";
        number = index - 10001;
    } else if (index <= 20000) {
        name += "11";
        number = index - 15001;
    } else {
        name += "12";
        number = index - 20001;
    }
    // The name is composed in a 128-byte buffer: a longer one would be cut to a
    // different package.
    if (name.size() > 127) return false;
    library = std::move(name);
    return true;
}

ZRImage* GetMiniMapImage(ZRRes* res, const char* prefix, int32_t index) {
    std::string library;
    int32_t number = 0;
    if (res == nullptr || !GetMiniMapImageName(prefix != nullptr ? prefix : "", index, library, number)) return nullptr;
    ZRImagePkg* pkg = res->GetImagePkg(library, 0);
    return pkg != nullptr ? pkg->GetImage(number) : nullptr;
}

ZRMapInfo::ZRMapInfo() : ZRService(nullptr) {}
ZRMapInfo::~ZRMapInfo() = default;

void ZRMapInfo::SetHost(IMapInfoHost* host) { g_pMapInfoHost = host; }
IMapInfoHost* ZRMapInfo::GetHost() { return g_pMapInfoHost; }

void ZRMapInfo::SetServices(ZRMap* map, ZRRes* res, ZRSettings* settings) {
    m_pMap = map;
    m_pRes = res;
    m_pSettings = settings;
}

// A service set through SetServices wins over the engine's. The result is looked up on each call
// and can be null before the engine exists, so callers check it.
ZRMap* ZRMapInfo::Map() const { return m_pMap ? m_pMap : (g_pEngine ? g_pEngine->getMap() : nullptr); }
ZRRes* ZRMapInfo::Res() const { return m_pRes ? m_pRes : (g_pEngine ? g_pEngine->getRes() : nullptr); }
ZRSettings* ZRMapInfo::Settings() const {
    return m_pSettings ? m_pSettings : (g_pEngine ? g_pEngine->getSettings() : nullptr);
}

void ZRMapInfo::OnSceneEnter(ZRSceneObject* scene) {
    ZRService::OnSceneEnter(scene);
    if (scene && scene->GetType() == ZRSceneObject::kTypeGame && g_pMapInfoHost)
        g_pMapInfoHost->RegisterBlock(kMapImageBlock);
    // Stands outside the condition above, so it is reset on entering any scene.
    m_bEntered = 0;
}

// ---- settings ----

bool ZRMapInfo::IsConfigRightClickFly() const {
    // Without settings this option and the three below read as off.
    const ZRSettings* s = Settings();
    return s && s->m_setupJson.map.rclick_fly;
}
bool ZRMapInfo::IsConfigLockMapMode() const {
    const ZRSettings* s = Settings();
    return s && s->m_launchParams.lockMapMode;
}
bool ZRMapInfo::IsConfigShowTeam() const {
    const ZRSettings* s = Settings();
    return s && s->m_setupJson.map.team_tp;
}
bool ZRMapInfo::IsConfigShowGuild() const {
    const ZRSettings* s = Settings();
    return s && s->m_setupJson.map.guild_tp;
}

// Needs both the window's own flag and the settings switch, so turning the switch off gives clicks
// their normal meaning even while the flag is still set.
bool ZRMapInfo::InHuntPointMode() const {
    const ZRSettings* s = Settings();
    return m_bHuntPointMode && s && s->m_bMapHuntPoints;
}

// ---- coordinates ----

MapPoint ZRMapInfo::PointerToCell(fairygui::GObject* image, float x, float y) const {
    cocos2d::Vec2 p = image ? image->globalToLocal(cocos2d::Vec2(x, y)) : cocos2d::Vec2(x, y);
    // In lock mode the local origin is taken to be the image's centre, so half the size is added
    // to count from the top left corner. Grid2Team subtracts the same amount on the way back.
    if (image && IsConfigLockMapMode()) {
        p.x += image->getWidth() / 2.0f;
        p.y += image->getHeight() / 2.0f;
    }
    // A cell is 1.5 image units wide and 1 high, the 48 by 32 proportion of a map cell. Local
    // point (300, 120) gives cell (200, 120). The result is not limited to the map's size.
    return MapPoint{Truncate(p.x * 32.0f / 48.0f), Truncate(p.y)};
}

std::string ZRMapInfo::InMapMoveTo(fairygui::GObject* image, float x, float y) {
    if (!image) return "{}";
    const MapPoint cell = PointerToCell(image, x, y);
    // In hunting-point mode the click adds a point and the player stays put, so the script gets no
    // target back.
    if (InHuntPointMode()) {
        if (g_pMapInfoHost) g_pMapInfoHost->AddHuntPoint(cell.x, cell.y);
        return "{}";
    }
    // For cell (200, 120) the command is "/move200,120". The cell is not tested for being walkable
    // here, unlike in FlyTo.
    if (g_pMapInfoHost) g_pMapInfoHost->SendChat("/move" + std::to_string(cell.x) + "," + std::to_string(cell.y));
    return Dump({{"posX", cell.x}, {"posY", cell.y}});
}

// The counterpart of InMapMoveTo: in hunting-point mode it removes the nearest point, otherwise it
// asks for a teleport. That needs the setting, a worn item with the attribute and a walkable cell,
// tested in that order.
std::string ZRMapInfo::FlyTo(fairygui::GObject* image, float x, float y) {
    if (!image) return "{}";
    const MapPoint cell = PointerToCell(image, x, y);
    if (InHuntPointMode()) {
        std::vector<MapPoint>* points = g_pMapInfoHost ? g_pMapInfoHost->GetHuntPoints() : nullptr;
        if (!points) return "{}";
        // The nearest point within distance 10; of equally near ones the later.
        int64_t best = 101;
        // The size serves as "none found", since no valid index can equal it.
        size_t found = points->size();
        for (size_t i = 0; i < points->size(); ++i) {
            // Widened before subtracting, because two int32 values can differ by more than an
            // int32 holds.
            const int64_t dx = static_cast<int64_t>((*points)[i].x) - cell.x;
            const int64_t dy = static_cast<int64_t>((*points)[i].y) - cell.y;
            const int64_t d = dx * dx + dy * dy;
            // Distances are compared squared, so 100 stands for 10 cells: an offset of (6, 8)
            // gives 100 and counts, (7, 8) gives 113 and does not. The "<=" against best lets a
            // later point win a tie.
            if (d <= 100 && d <= best) {
                best = d;
                found = i;
            }
        }
        if (found == points->size()) return "{}";
        points->erase(points->begin() + static_cast<std::ptrdiff_t>(found));
        g_pMapInfoHost->RefreshHuntPointText();
        // Raises the flag DrawGuajiPoints waits for; without it the removed point's mark would
        // stay on the image.
        g_pMapInfoHost->SetHuntPointsChanged(true);
        return "{}";
    }
    if (!IsConfigRightClickFly()) return "{}";
    // A missing attribute ends the call without a message; only an unsuitable cell gets the chat
    // line below. The host test here also covers the later uses of the pointer.
    if (!g_pMapInfoHost || !g_pMapInfoHost->WearsItemAttribute(EIAT_MOVE)) return "{}";
    ZRMap* map = Map();
    // Without a map no cell counts as walkable, so the player gets the refusal line.
    if (map && map->IsMapCellWalkable(cell.x, cell.y)) {
        SendFlyRequest(cell);
        return Dump({{"posX", cell.x}, {"posY", cell.y}});
    }
    static const uint8_t kWhite[4] = {255, 255, 255, 255};
    static const uint8_t kRed[4] = {255, 0, 0, 255};
    g_pMapInfoHost->AddChatMessage(kNoTeleport, kWhite, kRed);
    return "{}";
}

// Sends the cell as two text parameters of a button message. The send result is dropped, so FlyTo
// reports the target even when the connection is not open.
void ZRMapInfo::SendFlyRequest(const MapPoint& cell) {
    if (!g_pMapInfoHost) return;
    CBaseMessage message(MSG_C2MS_NORMAL_MAINBTNCLICK);
    CMSG_CLIENT_CUSTOMBTN body;
    body.m_nButton = kFlyButton;
    body.m_vecParams = {std::to_string(cell.x), std::to_string(cell.y)};
    body.Write(message);
    g_pMapInfoHost->SendGameMessage(message);
}

int32_t ZRMapInfo::GetMiniMapIndex() const { return g_miniMapIndex; }

// Gives the script the minimap's state and puts the image into the loader. A missing image sets
// isReturn and needRefresh; a placeholder is still shown but also sets needRefresh, so the script
// can tell that the picture is not final.
std::string ZRMapInfo::GetMapInitData(fairygui::GObject* loader) {
    if (g_miniMapIndex < 0) return "{}";
    nlohmann::json out = nlohmann::json::object();
    out["isReturn"] = false;
    const uint32_t now = WorldFrameTime();
    ZRMap* map = Map();
    ZRRes* res = Res();
    // Without a map the null prefix selects the shared package.
    ZRImage* image = GetMiniMapImage(res, map ? map->GetResPrefix().c_str() : nullptr, g_miniMapIndex);
    if (!image || !image->m_texture) {
        out["needRefresh"] = true;
        out["refreshTick"] = now;
        out["isReturn"] = true;
        return Dump(out);
    }
    const bool placeholder = image->m_loading != 0;
    out["needRefresh"] = placeholder;
    // The tick is the current frame time only while a refresh is wanted, otherwise 0.
    out["refreshTick"] = placeholder ? now : 0u;
    if (loader) {
        const cocos2d::Size size = image->m_texture->getContentSize();
        if (cocos2d::SpriteFrame* frame = cocos2d::SpriteFrame::createWithTexture(
                image->m_texture, cocos2d::Rect(0, 0, size.width, size.height)))
            loader->setSpriteFrameIcon(frame);
    }
    out["blinkTime"] = now;
    out["viewBlink"] = false;
    return Dump(out);
}

std::string ZRMapInfo::GetMapName() const { return g_strMapTitle; }

// ---- drawing ----

cocos2d::DrawNode* ZRMapInfo::GetDrawNode(fairygui::GObject* component, bool create) {
    if (!component) return nullptr;
    // A graph already has a shape to draw on, so it is returned whatever create says.
    if (auto* graph = dynamic_cast<fairygui::GGraph*>(component)) return graph->getShape();
    auto* comp = dynamic_cast<fairygui::GComponent*>(component);
    if (!comp || !comp->displayObject()) return nullptr;
    cocos2d::Node* parent = comp->displayObject();
    // Found by name among the display children. It is not a toolkit child, so numChildren does not
    // count it.
    if (auto* node = dynamic_cast<cocos2d::DrawNode*>(parent->getChildByName(kDrawNodeName))) return node;
    if (!create) return nullptr;
    cocos2d::DrawNode* node = cocos2d::DrawNode::create();
    if (!node) return nullptr;
    // The name is what the lookup above searches for; without it every drawing call would add
    // another node.
    node->setName(kDrawNodeName);
    parent->addChild(node);
    return node;
}

namespace {
void PutPoint(cocos2d::DrawNode* node, const cocos2d::Vec2& p, float size, const cocos2d::Color4F& c) {
    const float h = size / 2.0f;
    // Written as a negated test so that NaN is refused together with zero and negative sizes.
    if (!(h > 0.0f)) return;
    node->drawSolidRect(cocos2d::Vec2(p.x - h, p.y - h), cocos2d::Vec2(p.x + h, p.y + h), c);
}
void PutDot(cocos2d::DrawNode* node, const cocos2d::Vec2& p, float radius, const cocos2d::Color4F& c) {
    // Infinity passes the first test, so it needs the second one.
    if (!(radius > 0.0f) || !std::isfinite(radius)) return;
    node->drawSolidCircle(p, radius, 0.0f, 32, 1.0f, 1.0f, c);
}
}  // namespace

// Adds one square for each living, selectable actor near the player. Nothing is cleared here, so
// squares from earlier calls stay until ClearDrawNode is called.
void ZRMapInfo::DrawListActors(fairygui::GObject* component, fairygui::GObject* image, float scale) {
    if (!component || !image || scale == 0.0f || !std::isfinite(scale)) return;
    cocos2d::DrawNode* node = GetDrawNode(component, true);
    IWorldHost* host = GetWorldHost();
    if (!node || !host || !g_pLocalPlayer) return;
    const ZRSettings* s = Settings();
    // Dividing by the scale cancels the component's zoom, so squares keep their size on screen:
    // point size 4 at scale 2 gives a side of 1, drawn as 2.
    const float size = (s ? s->m_setupJson.map.point_size : 4.0f) * 0.5f / scale;
    const float height = image->getHeight();
    for (ZRActorObject* actor : host->GetActors()) {
        // Absent actors (not selectable) have no dot; a body hidden from drawing still has one.
        if (!actor || actor == g_pLocalPlayer || actor->m_bDead || !actor->m_bSelectable) continue;
        // Keeps actors up to 10 cells away on each axis, a square and not a circle: 10 is drawn,
        // 11 is skipped.
        if (std::abs(static_cast<int64_t>(actor->m_nCellX) - g_pLocalPlayer->m_nCellX) > 10 ||
            std::abs(static_cast<int64_t>(actor->m_nCellY) - g_pLocalPlayer->m_nCellY) > 10)
            continue;
        const int32_t race = actor->GetRace();
        const int32_t nameColour = actor->m_nNameColor;
        // The order of the tests matters: humans take their name colour, with 255 replaced by 251.
        // For others name colour 253 goes before race, and 249 is left for those no test matches.
        int32_t index = 249;
        if (race == ZRActorObject::kRaceHuman) {
            index = nameColour == 255 ? 251 : nameColour;
        } else if (nameColour == 253) {
            index = 253;
        } else if (race == 12 || race == 24 || race == 50) {
            index = 250;
        } else if (race == 54 || race == 55 || race == 81) {
            index = 0;
        }
        // Draw nodes count y upward and cells count it downward, hence the subtraction: cell (100,
        // 40) on an image 200 high lands at (150, 160).
        PutPoint(node,
                 cocos2d::Vec2(static_cast<float>(actor->m_nCellX) * 1.5f,
                               height - static_cast<float>(actor->m_nCellY)),
                 size, ZRColor::PaletteToColor4F(ColourIndex(index)));
    }
}

// Rebuilds the marks only when the point list has changed; otherwise the existing children stay as
// they are.
void ZRMapInfo::DrawGuajiPoints(fairygui::GObject* component, float scale) {
    auto* comp = dynamic_cast<fairygui::GComponent*>(component);
    if (!comp || !g_pMapInfoHost || !g_pMapInfoHost->GetHuntPointsChanged()) return;
    // Tested before the flag is cleared, so a call with an unusable scale leaves the change
    // pending for the next one.
    if (scale == 0.0f || !std::isfinite(scale)) return;
    while (comp->numChildren() > 0) comp->removeChildAt(comp->numChildren() - 1);
    g_pMapInfoHost->SetHuntPointsChanged(false);
    const std::vector<MapPoint>* points = g_pMapInfoHost->GetHuntPoints();
    if (!points) return;
    for (const MapPoint& p : *points) {
        fairygui::GObject* mark = fairygui::UIPackage::createObjectFromURL(kHuntPointUrl);
        if (!mark) continue;
        mark->setScale(1.0f / scale, 1.0f / scale);
        mark->setAlpha(0.5f);
        // The mark is drawn at 1/scale of its size, so half of that is taken off to centre it: for
        // x = 100, a width of 16 and scale 2 the position is 150 - 4 = 146.
        mark->setPosition(static_cast<float>(p.x) * 1.5f - mark->getWidth() / (2.0f * scale),
                          static_cast<float>(p.y) - mark->getHeight() / (2.0f * scale));
        comp->addChild(mark);
    }
}

// Reverses PointerToCell and then goes through global coordinates into the target's local ones, so
// the image and the target may sit in different places and at different scales.
std::string ZRMapInfo::Grid2Team(fairygui::GObject* image, fairygui::GObject* sized, fairygui::GObject* target,
                                 int16_t x, int16_t y) {
    if (!image || !sized || !target) return "{}";
    cocos2d::Vec2 p(static_cast<float>(x) * 1.5f, static_cast<float>(y));
    if (IsConfigLockMapMode()) {
        p.x -= sized->getWidth() / 2.0f;
        p.y -= sized->getHeight() / 2.0f;
    }
    p = target->globalToLocal(image->localToGlobal(p));
    return Dump({{"x", p.x}, {"y", p.y}});
}

// Takes the position in the draw node's own coordinates; unlike DrawListActors it does not turn y
// round.
void ZRMapInfo::DrawDot(fairygui::GObject* component, float x, float y, float radius, int32_t colour) {
    if (cocos2d::DrawNode* node = GetDrawNode(component, true))
        PutDot(node, cocos2d::Vec2(x, y), radius, ZRColor::PaletteToColor4F(ColourIndex(colour)));
}

void ZRMapInfo::DrawPoint(fairygui::GObject* component, float x, float y, float size, int32_t colour) {
    if (cocos2d::DrawNode* node = GetDrawNode(component, true))
        PutPoint(node, cocos2d::Vec2(x, y), size, ZRColor::PaletteToColor4F(ColourIndex(colour)));
}

void ZRMapInfo::ClearDrawNode(fairygui::GObject* component) {
    // Asks without creating, so clearing a component that was never drawn on does not add a node
    // to it.
    cocos2d::DrawNode* node = GetDrawNode(component, false);
    if (!node) return;
    node->clear();
    // clear() drops only the drawn shapes, so child nodes have to be removed separately.
    node->removeAllChildrenWithCleanup(true);
}

std::string ZRMapInfo::GetMyPos() const {
    // Without a local player the answer is cell (0, 0), not an empty object.
    const int32_t x = g_pLocalPlayer ? g_pLocalPlayer->m_nCellX : 0;
    const int32_t y = g_pLocalPlayer ? g_pLocalPlayer->m_nCellY : 0;
    return Dump({{"x", x}, {"y", y}});
}

void ZRMapInfo::DrawListPath(fairygui::GObject* component, float height, int32_t colour) {
    ZRMap* map = Map();
    // The empty test also protects std::next below, which must not step past the end of an empty
    // path.
    if (!map || map->GetWalkPath().empty()) return;
    cocos2d::DrawNode* node = GetDrawNode(component, true);
    if (!node) return;
    const cocos2d::Color4F c = ZRColor::PaletteToColor4F(ColourIndex(colour));
    const AStar::Path& path = map->GetWalkPath();
    auto prev = path.begin();
    // Joins each cell to the one before it, so a path of n cells gives n - 1 lines and a single
    // cell draws nothing. The height comes from the caller and turns y round as in DrawListActors.
    for (auto it = std::next(prev); it != path.end(); prev = it, ++it)
        node->drawLine(cocos2d::Vec2(static_cast<float>(prev->x) * 1.5f, height - static_cast<float>(prev->y)),
                       cocos2d::Vec2(static_cast<float>(it->x) * 1.5f, height - static_cast<float>(it->y)), c);
}

// ---- tips ----

std::string ZRMapInfo::CoordTipText(const MapPoint& cell) const {
    std::string text;
    if (m_bHuntPointMode) {
        text =
            "<font color='#ffffff'>  左键点击设置挂机点  </font><br/>"
            "<font color='#ffffff'>  右键点击删除挂机点  </font><br/>";
    } else if (IsConfigRightClickFly()) {
        text =
            "<font color='#ffffff'>  左键单机自动寻路  </font><br/>"
            "<font color='#ffffff'>  右键单机自动传送  </font><br/>"
            "<font color='#ffff00'>  (传送需要佩戴传送装备)  </font><br/>"
            "<font color='#00ff00'>  (M键或Tab键打开或关闭该窗口)  </font><br/>";
    }
    return text + "  " + std::to_string(cell.x) + "," + std::to_string(cell.y) + "  ";
}

void ZRMapInfo::showCoord(float x, float y) {
    if (!g_pMapInfoHost || !g_pMapInfoHost->HasBlockWindow(kMapBlock)) return;
    if (fairygui::GObject* image = g_pMapInfoHost->FindBlockObject(kMapImageBlock)) ShowMapCoordTips(image, x, y);
}

void ZRMapInfo::ShowMapCoordTips(fairygui::GObject* image, float x, float y) {
    if (!g_pMapInfoHost || !g_pMapInfoHost->HasMainScreen() || !image) return;
    // Uses the same conversion as the click handlers, so the tip shows the cell a click at this
    // spot would act on.
    const MapPoint cell = PointerToCell(image, x, y);
    ZRMap* map = Map();
    const int32_t width = map ? map->GetWidth() : 0;
    const int32_t height = map ? map->GetHeight() : 0;
    if (cell.x >= 0 && cell.x <= width && cell.y >= 0 && cell.y <= height) {
        g_pMapInfoHost->ShowTip(CoordTipText(cell));
    } else {
        g_pMapInfoHost->HideTip();
    }
}

void ZRMapInfo::OutMapHideToolTips(fairygui::GObject*, float, float) {
    if (!g_pMapInfoHost) {
        m_bHuntPointMode = 0;
        return;
    }
    g_pMapInfoHost->HideTip();
    // Leaving the image while the window is still shown keeps the hunting-point mode; it ends only
    // once the window is no longer shown.
    if (!g_pMapInfoHost->IsBlockWindowShown(kMapBlock)) m_bHuntPointMode = 0;
}

// ---- display state ----

int32_t ZRMapInfo::GetShowState() const {
    ValueSystem* vs = ValueSystem::GetInstance();
    // Never stored yet: the minimap is shown (and no missing-value box).
    if (!vs || !vs->Has(kStateOption)) return 0;
    return vs->GetInt(kStateOption);
}

// Stores the state first, then shows the block window for state 2 and hides it for any other.
void ZRMapInfo::SetShowState(int32_t state) {
    if (ValueSystem* vs = ValueSystem::GetInstance()) vs->SetInt(kStateOption, state, 0);
    if (g_pMapInfoHost) g_pMapInfoHost->ShowBlockWindow(kMapBlock, state == 2);
}

// With toBig, state 2 goes back to 0 and any other state goes to 2. Otherwise the states run 0, 1,
// 2, 3 and back to 0, passing through the world map at 2. Without a minimap nothing changes.
void ZRMapInfo::Change2NextStateShow(bool toBig) {
    if (g_miniMapIndex < 0) return;
    const int32_t state = GetShowState();
    int32_t next;
    if (toBig)
        next = state == 2 ? 0 : 2;
    else
        next = state == 3 ? 0 : state + 1;
    SetShowState(next);
}

void ZRMapInfo::LuaToUpdateMapMarker(cocos2d::Node* node) {
    if (node && g_pMapInfoHost) g_pMapInfoHost->RedrawMarkers(node);
}

void ZRMapInfo::OpenForHuntPoints() {
    if (!g_pMapInfoHost || !g_pMapInfoHost->AllowsHuntPoints()) return;
    const ZRSettings* s = Settings();
    // Set before the window opens and recomputed each time: with the settings switch off, the
    // window still opens but as the ordinary map.
    m_bHuntPointMode = (s && s->m_bMapHuntPoints) ? 1 : 0;
    SetShowState(2);
}

void ZRMapInfo::SetShowStateFromServer(int32_t value) {
    switch (value) {
        case -1:
            // -1 toggles: any state other than 0 goes to 0, and 0 goes to 3. As none of the cases
            // here leads to state 2, every accepted value also hides the world-map window.
            SetShowState(GetShowState() != 0 ? 0 : 3);
            break;
        case 1:
            SetShowState(0);
            break;
        case 0:
            SetShowState(3);
            break;
        default:
            break;
    }
}
