// The minimap: the current map's picture scrolled around the player, dots for
// the actors nearby and the party, the walking path, the blinking player dot
// and the coordinate texts; the map markers; the activity request.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <list>

#include "core/ZRColor.h"
#include "core/ZREngine.h"
#include "core/ZRLog.h"
#include "core/ZRText.h"
#include "engine/CCDirector.h"
#include "engine/CCDrawNode.h"
#include "engine/CCSpriteFrame.h"
#include "engine/CCTexture2D.h"
#include "fairygui/GComponent.h"
#include "fairygui/GGraph.h"
#include "fairygui/GLoader.h"
#include "fairygui/UIPackage.h"
#include "gui/MainScreenHost.h"
#include "gui/UIMainModule.h"
#include "logic/ZRTeam.h"
#include "messages/MsgUI.h"
#include "play/ZRProtection.h"
#include "res/ZRImagePkg.h"
#include "settings/ZRSettings.h"
#include "ui/ZRBlock.h"
#include "world/ZRActorObject.h"
#include "world/ZRMap.h"
#include "world/ZRMapInfo.h"
#include "world/ZRWorldHost.h"

namespace {
// The pointer was over the minimap at the last test.
bool s_bMiniMapHover = false;
// The player cell last written into the texts.
int32_t s_nMiniMapShownX = INT32_MIN;
// INT32_MIN stands for nothing written yet, so the first draw fills the texts. These values belong
// to the file and not to a module, so a rewrite for an unchanged cell has to be asked for through
// m_bMapAreaChanged.
int32_t s_nMiniMapShownY = INT32_MIN;

ZRMap* MiniMapMap() { return g_pEngine != nullptr ? g_pEngine->getMap() : nullptr; }

float MiniMapPointSize() {
    const ZRSettings* settings = g_pEngine != nullptr ? g_pEngine->getSettings() : nullptr;
    // Without an engine or settings the dots are 4 units wide.
    return settings != nullptr ? settings->m_setupJson.map.point_size : 4.0f;
}

// An owner that is null, is not a component or has no PosInfo child is skipped quietly, so callers
// need no checks.
void SetPosInfo(fairygui::GObject* owner, const std::string& text) {
    auto* component = dynamic_cast<fairygui::GComponent*>(owner);
    if (component == nullptr) return;
    if (fairygui::GObject* info = component->getChild("PosInfo")) info->setText(text);
}

void ShowIfPresent(fairygui::GObject* object, bool visible) {
    if (object != nullptr && object->isVisible() != visible) object->setVisible(visible);
}

// Ignores case for ASCII letters only. Bytes of multi-byte UTF-8 characters fall outside A to Z
// and must match exactly.
bool SameMapName(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

void MiniMapDot(cocos2d::DrawNode* node, const cocos2d::Vec2& at, float size, uint32_t colour) {
    const float h = size / 2.0f;
    // Written as a negated comparison so that NaN is refused along with zero and negative sizes.
    // With size 4 at (10,10) the square runs from (8,8) to (12,12).
    if (!(h > 0.0f) || !std::isfinite(h)) return;
    node->drawSolidRect(cocos2d::Vec2(at.x - h, at.y - h), cocos2d::Vec2(at.x + h, at.y + h),
                        ZRColor::PaletteToColor4F(colour));
}
}  // namespace

// Returns a palette index, and the order of the tests matters: kind 0 takes its name colour, and
// for the other kinds name colour 253 wins over the kind. Kind 12 gives 250 normally but 253 with
// that name colour.
uint32_t UIMainModule::MiniMapDotColour(uint16_t kind, uint8_t nameColour) {
    if (kind == 0) return nameColour == 255 ? 251u : nameColour;
    if (nameColour == 253) return 253;
    if (kind == 12 || kind == 24 || kind == 50) return 250;
    if (kind == 54 || kind == 55 || kind == 81) return 0;
    return 249;
}

void UIMainModule::OpenActivityFun(int32_t number) {
    CMSG_CLIENT_CUSTOMBTN body;
    body.m_nButton = number;
    GetMainScreenHost().SendGameMessage(1602173, 0, &body);
}

// Ends in one of three states: no map picture at all, a picture not yet available, or a picture
// shown. The pending flag and load time are the only link to DrawMiniMap, which calls this again
// while the flag is set.
void UIMainModule::LoadMiniMap(uint32_t now) {
    if (m_uiMiniMap == nullptr) return;
    // Everything is hidden first, so the early returns below leave no picture or dots of the
    // previous map on screen.
    ShowIfPresent(m_uiMiniMapShow, false);
    ShowIfPresent(m_uiMiniMapNode, false);
    ShowIfPresent(m_uiMiniMapTeam, false);
    m_uiMiniMap->setText(std::string());
    // A negative index means the map has no minimap. The pending flag is cleared too, otherwise
    // DrawMiniMap would keep retrying.
    if (g_miniMapIndex < 0) {
        m_bMiniMapPending = false;
        m_nMiniMapLoadTime = 0;
        if (m_uiMiniMapShow != nullptr) m_uiMiniMapShow->setSpriteFrameIcon(nullptr);
        SetPosInfo(m_uiMiniMapBox, std::string());
        return;
    }
    ZRMap* map = MiniMapMap();
    ZRImage* image = GetMiniMapImage(g_pEngine != nullptr ? g_pEngine->getRes() : nullptr,
                                     map != nullptr ? map->GetResPrefix().c_str() : nullptr, g_miniMapIndex);
    // Nothing to show yet: the layers stay hidden, and the time of this attempt starts the wait
    // for the next one.
    if (image == nullptr || image->m_texture == nullptr) {
        m_bMiniMapPending = true;
        m_nMiniMapLoadTime = now;
        return;
    }
    // A picture still being fetched is shown now and fetched again later.
    m_bMiniMapPending = image->m_loading != 0;
    m_nMiniMapLoadTime = m_bMiniMapPending ? now : 0;
    if (m_uiMiniMapShow != nullptr) {
        const cocos2d::Size size = image->m_texture->getContentSize();
        if (cocos2d::SpriteFrame* frame =
                cocos2d::SpriteFrame::createWithTexture(image->m_texture, cocos2d::Rect(0, 0, size.width, size.height)))
            m_uiMiniMapShow->setSpriteFrameIcon(frame);
        m_uiMiniMapShow->setVisible(true);
        m_uiMiniMapShow->setAutoSize(true);
        // DrawMiniMap takes its scale and scroll limits from the loader's size, so it must equal
        // the texture's.
        if (m_uiMiniMapShow->getWidth() != size.width || m_uiMiniMapShow->getHeight() != size.height)
            m_uiMiniMapShow->setSize(size.width, size.height);
        for (fairygui::GObject* layer : {static_cast<fairygui::GObject*>(m_uiMiniMapNode),
                                         static_cast<fairygui::GObject*>(m_uiMiniMapTeam)}) {
            if (layer == nullptr) continue;
            // Dots and labels are placed in picture coordinates, so both layers need the same size
            // as the picture.
            layer->setSize(m_uiMiniMapShow->getWidth(), m_uiMiniMapShow->getHeight());
            layer->setVisible(true);
        }
    }
    m_nMiniMapBlinkTime = now;
    m_bMiniMapBlinkOn = false;
}

// Draws one frame from the current state: texts, scale, scroll, then the dots, which are cleared
// and drawn anew on each full pass. Mode 0 hides the minimap but does not end the call, and mode 2
// is the enlarged view.
void UIMainModule::DrawMiniMap(uint32_t now, int32_t mode) {
    ZRActorObject* player = g_pLocalPlayer;
    if (player == nullptr || m_uiMiniMap == nullptr) return;
    ShowIfPresent(m_uiMiniMap, mode != 0);
    // The unsigned difference stays right when the clock wraps. After a retry this call ends, and
    // the new picture is drawn by the next one.
    if (m_bMiniMapPending && now - m_nMiniMapLoadTime > 1000u) {
        LoadMiniMap(now);
        return;
    }
    fairygui::GLoader* loader = m_uiMiniMapShow;
    if (loader == nullptr || !loader->isVisible()) return;

    // Texts.
    const int32_t settledX = player->m_nDrawCellX, settledY = player->m_nDrawCellY;
    if (settledX != s_nMiniMapShownX || settledY != s_nMiniMapShownY || m_bMapAreaChanged) {
        char cell[48];
        std::snprintf(cell, sizeof(cell), "[%d,%d]", settledX, settledY);
        SetPosInfo(m_uiMiniMap, m_strMapArea + cell);
        std::snprintf(cell, sizeof(cell), "%d:%d", settledX, settledY);
        SetPosInfo(m_uiMiniMapBox, cell);
        s_nMiniMapShownX = settledX;
        s_nMiniMapShownY = settledY;
        m_bMapAreaChanged = false;
    }

    // Box and scale. A picture without size is not scaled (its scale is 1).
    const float pw = loader->getWidth(), ph = loader->getHeight();
    float boxW = m_miniMapWidth, boxH = m_miniMapHeight, sx = 1.0f, sy = 1.0f;
    cocos2d::Vec2 boxAt(0, -1);
    // The enlarged box grows 120 to the left and 80 in height, and the picture is stretched to
    // fill it exactly, each axis on its own, so it can also shrink.
    if (mode == 2) {
        boxW += 120;
        boxH += 80;
        boxAt.x = -120;
        if (pw > 0) sx = boxW / pw;
        if (ph > 0) sy = boxH / ph;
    } else {
        // Here the picture is only ever enlarged: 100 wide in a box of 150 gives 1.5, while 300
        // wide stays at 1 and scrolls.
        if (pw > 0) sx = std::max(1.0f, boxW / pw);
        if (ph > 0) sy = std::max(1.0f, boxH / ph);
    }
    if (m_uiMiniMapBox != nullptr) {
        m_uiMiniMapBox->setSize(boxW, boxH);
        m_uiMiniMapBox->setPosition(boxAt.x, boxAt.y);
    }
    // A cell is 1.5 picture units wide and 1 high, with x cut to a whole number before scaling:
    // cell 5 gives 7. The 64-bit product keeps a large x from overflowing.
    auto pointOf = [sx, sy](int32_t x, int32_t y) {
        return cocos2d::Vec2(static_cast<float>(static_cast<int32_t>(int64_t{x} * 48 / 32)) * sx,
                             static_cast<float>(y) * sy);
    };

    // Scroll.
    fairygui::GObject* parent = loader->getParent();
    const float vw = parent != nullptr ? parent->getWidth() : boxW;
    const float vh = parent != nullptr ? parent->getHeight() : boxH;
    const cocos2d::Vec2 p = pointOf(player->m_nCellX, player->m_nCellY);
    // Centres the player without showing space beyond the picture. With view and box 200 wide and
    // a scaled picture of 600, the player at 300 gives -200, at 50 it stops at 0, and at 580 it
    // stops at -400. The inner max keeps the lower bound from passing the upper one, which clamp
    // requires.
    const float posX = std::clamp(vw * 0.5f - p.x, -std::max(0.0f, sx * pw - boxW), 0.0f);
    const float posY = -std::clamp(p.y - vh * 0.5f, 0.0f, std::max(0.0f, sy * ph - boxH));
    loader->setPosition(posX, posY);
    loader->setScale(sx, sy);
    // The layers follow the position but not the scale, because pointOf has already multiplied it
    // in.
    if (m_uiMiniMapNode != nullptr) m_uiMiniMapNode->setPosition(posX, posY);
    if (m_uiMiniMapTeam != nullptr) m_uiMiniMapTeam->setPosition(posX, posY);

    if (m_uiMiniMapNode == nullptr) return;
    cocos2d::DrawNode* draw = m_uiMiniMapNode->getShape();
    if (draw == nullptr) return;
    draw->clear();
    ShowIfPresent(m_uiMiniMapNode, true);
    const float height = ph;
    auto drawAt = [&](int32_t x, int32_t y) {
        const cocos2d::Vec2 at = pointOf(x, y);
        // The draw node counts y upwards from the bottom, the picture downwards from the top. With
        // a height of 300, a point at 40 is drawn at 260.
        return cocos2d::Vec2(at.x, height - at.y);
    };
    const float size = MiniMapPointSize();

    // Other actors within 10 cells.
    if (IWorldHost* world = GetWorldHost()) {
        for (ZRActorObject* actor : world->GetActors()) {
            if (actor == nullptr || actor == player || actor->m_bDead || actor->m_bHidden) continue;
            // Widened before subtracting so that distant cells cannot overflow. A distance of
            // exactly 10 is still shown.
            if (std::llabs(int64_t{actor->m_nCellX} - player->m_nCellX) > 10 ||
                std::llabs(int64_t{actor->m_nCellY} - player->m_nCellY) > 10)
                continue;
            MiniMapDot(draw, drawAt(actor->m_nCellX, actor->m_nCellY), size,
                       MiniMapDotColour(static_cast<uint16_t>(actor->GetRace()), actor->m_nNameColor));
        }
    }

    // The party.
    if (!fairygui::IsLiveComponent(m_uiMiniMapTeam)) {
        // A missing or dead team layer costs only the party; the path and the player's dot are
        // still drawn.
        ZRLOG("UI", "GUI-GComponet: %s", m_uiMiniMapTeam == nullptr ? "空指针！" : "野指针！");
    } else if (g_pProtection != nullptr) {
        const std::vector<tagGroupMember>& members = g_pProtection->m_team.m_vecMembers;
        ZRMap* map = MiniMapMap();
        const std::string mapName = map != nullptr ? map->GetMapName() : std::string();
        // The labels are a fixed pool, matched to members by position. Members beyond the last
        // label get neither name nor dot, and spare labels stay hidden.
        for (int i = 0; i < m_uiMiniMapTeam->numChildren(); ++i) {
            fairygui::GObject* label = m_uiMiniMapTeam->getChildAt(i);
            if (label == nullptr) continue;
            label->setVisible(false);
            if (static_cast<size_t>(i) >= members.size()) continue;
            const TeamMember& m = members[static_cast<size_t>(i)].m_body;
            // The field may be filled to its end without a terminator, hence strnlen. It is
            // converted from GBK so that it can be compared with the player's name below.
            const std::string name = GbkToUtf8(std::string(m.m_szName, strnlen(m.m_szName, sizeof(m.m_szName))));
            const std::string onMap = GbkToUtf8(std::string(m.m_szText1, strnlen(m.m_szText1, sizeof(m.m_szText1))));
            label->setText(name);
            const cocos2d::Vec2 at = pointOf(m.m_nValue1, m.m_nValue2);
            // Centred over the member's point and 4 units above it. Labels use the downward y of
            // pointOf, unlike the dots.
            label->setPosition(at.x - label->getWidth() * 0.5f, at.y - label->getHeight() - 4);
            if (name != player->m_strName && SameMapName(onMap, mapName)) {
                label->setVisible(true);
                MiniMapDot(draw, drawAt(m.m_nValue1, m.m_nValue2), size, 221);
            }
        }
    }

    // The walking path.
    if (ZRMap* map = MiniMapMap(); map != nullptr && !map->GetWalkPath().empty()) {
        const cocos2d::Color4F colour = ZRColor::PaletteToColor4F(224);
        const AStar::Path& path = map->GetWalkPath();
        auto prev = path.begin();
        // The check for an empty path above makes std::next valid. A path of one node draws no
        // line, and n nodes give n - 1 segments.
        for (auto it = std::next(prev); it != path.end(); prev = it, ++it)
            draw->drawLine(drawAt(prev->x, prev->y), drawAt(it->x, it->y), colour);
    }

    // The player's blinking dot.
    if (now > m_nMiniMapBlinkTime + 300u) {
        m_nMiniMapBlinkTime = now;
        m_bMiniMapBlinkOn = !m_bMiniMapBlinkOn;
    }
    // Drawn last so that it lies over the other dots, and one unit smaller: 4 becomes 3, and a
    // size of 1 or less draws nothing.
    if (m_bMiniMapBlinkOn) MiniMapDot(draw, drawAt(player->m_nCellX, player->m_nCellY), size - 1.0f, 255);
}

// Besides answering, this replaces the coordinate texts with the cell under the pointer, and the
// hover flag remembers that they need restoring.
bool UIMainModule::InMiniMap(const cocos2d::Vec2& point) {
    bool on = (m_uiMiniMapShow == nullptr || m_uiMiniMapShow->isVisible()) && m_uiMiniMap != nullptr;
    const float winHeight = cocos2d::Director::getInstance()->getWinSize().height;
    // The point arrives with y counted from the bottom, while the UI counts from the top.
    const cocos2d::Vec2 ui(point.x, winHeight - point.y);
    if (on) {
        const cocos2d::Vec2 local = m_uiMiniMap->globalToLocal(ui);
        on = m_uiMiniMap->isVisible() && local.x >= 0 && local.y >= 0 && local.x < m_uiMiniMap->getWidth() &&
             local.y < m_uiMiniMap->getHeight();
    }
    if (!on) {
        // On leaving, the player's cell may be unchanged, so the flag forces DrawMiniMap to write
        // its texts again.
        if (s_bMiniMapHover) m_bMapAreaChanged = true;
        s_bMiniMapHover = false;
        return false;
    }
    s_bMiniMapHover = true;
    if (m_uiMiniMapShow == nullptr) return true;
    const cocos2d::Vec2 local = m_uiMiniMapShow->globalToLocal(ui);
    char cell[48];
    // The reverse of the cell conversion in DrawMiniMap: 150 units across the picture is cell 100.
    std::snprintf(cell, sizeof(cell), "%d:%d", static_cast<int32_t>(local.x * 32.0f / 48.0f),
                  static_cast<int32_t>(local.y));
    SetPosInfo(m_uiMiniMap, cell);
    SetPosInfo(m_uiMiniMapBox, cell);
    return true;
}

void UIMainModule::UpdateMapMarkers(fairygui::GObject* worldMapLoader) {
    UpdateMapMarkersInto(worldMapLoader != nullptr ? worldMapLoader->displayObject() : nullptr);
}

void UIMainModule::UpdateMapMarkersInto(cocos2d::Node* worldMapNode) {
    ZRBlock* blocks = ZRBlock::GetInstance();
    const bool worldMap = blocks != nullptr && blocks->GetWindow(ZRMapInfo::kMapBlock) != nullptr;
    // The show state counts only while the map window is open; otherwise mode 0 applies and the
    // markers go on the minimap.
    const int32_t mode = worldMap && g_pProtection != nullptr ? g_pProtection->m_mapInfo.GetShowState() : 0;
    ZRMap* map = MiniMapMap();
    if (m_uiMiniMapTeam == nullptr || map == nullptr) return;
    ZRMapMarkers& markers = map->GetMarkers();
    cocos2d::Node* mini = m_uiMiniMapTeam->displayObject();
    switch (mode) {
    case 0:
        // Cleared before drawing, so repeated calls do not pile up markers.
        markers.Clear(mini);
        markers.Draw(mini, map->GetMapId(), 1);
        break;
    case 1: markers.Clear(mini); break;
    case 2:
        // Mode 2 touches only the world map's node and leaves the minimap's markers as they are.
        // Without a node it does nothing.
        if (worldMapNode != nullptr) {
            markers.Clear(worldMapNode);
            markers.Draw(worldMapNode, map->GetMapId(), 0);
        }
        break;
    default: break;
    }
}
