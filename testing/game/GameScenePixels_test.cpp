// What the game scene draws over the demo map, read back as pixels: the
// centre notice fading, a hint at the pointer, a floating number over a
// monster, a centre message on two lines, the hero spell's flight, a ground
// item's label at its cell, the login notice panel's countdown, a fire wall
// at its cell until the server takes it away and the items' icons in their
// cells. Colours are picked so that nothing else on the demo screen has them.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "core/ZRColor.h"
#include "core/ZREngine.h"
#include "core/ZREvent.h"
#include "engine/CCSprite.h"
#include "fairygui/GButton.h"
#include "engine/CCLabel.h"
#include "fairygui/GComponent.h"
#include "messages/CBaseMessage.h"
#include "messages/MsgActor.h"
#include "messages/MsgAppearance.h"
#include "messages/MsgEquip.h"
#include "messages/MsgItem.h"
#include "messages/MsgSession.h"
#include "messages/MsgUI.h"
#include "logic/ZRBag.h"
#include "logic/ZRGlobalItems.h"
#include "logic/ZRItem.h"
#include "logic/ZRStorage.h"
#include "play/ZRProtection.h"
#include "play/ZRProtocol.h"
#include "res/ZRImagePkg.h"
#include "res/ZRRes.h"
#include "scene/ZRScene_Game.h"
#include "settings/ValueSystem.h"
#include "settings/ZRSettings.h"
#include "testing/game/DemoWindows.h"
#include "testing/game/GameFixture.h"
#include "tools/zr-world/WorldShot.h"
#include "ui/UIItemComp.h"
#include "ui/ZRBlock.h"
#include "world/ZRATHuman_Player.h"
#include "world/ZRActorObject.h"
#include "world/ZRActorOverhead.h"
#include "world/ZRMap.h"
#include "world/ZRMapLayer.h"
#include "world/ZRWorldHost.h"

using zrgametest::GameFixture;
using zrgametest::GameSession;

namespace {

using PixelTest = std::function<bool(const cocos2d::Color4B&)>;

bool PixMagenta(const cocos2d::Color4B& c) { return c.r > 120 && c.b > 120 && c.r > c.g + 60 && c.b > c.g + 60; }
// The fire wall's flames as the demo's image library draws them.
bool PixOrange(const cocos2d::Color4B& c) { return c.r >= 250 && c.g >= 165 && c.g <= 195 && c.b >= 40 && c.b <= 70; }
// The glyphs of the demo's bitmap label font as drawn without a text colour.
bool PixWhite(const cocos2d::Color4B& c) { return c.r >= 245 && c.g >= 245 && c.b >= 245; }
// A colour of the demo world's images, within a rounding step or two.
PixelTest PixNear(const uint8_t (&rgb)[3]) {
    return [r = rgb[0], g = rgb[1], b = rgb[2]](const cocos2d::Color4B& c) {
        return std::abs(c.r - r) <= 4 && std::abs(c.g - g) <= 4 && std::abs(c.b - b) <= 4;
    };
}
bool PixPanel(const cocos2d::Color4B& c) {
    return std::abs(c.r - 90) <= 10 && std::abs(c.g - 90) <= 10 && std::abs(c.b - 120) <= 10;
}

// Pixels passing the test inside [x0, x1] x [y0, y1] (y upwards) or, with
// `outside`, everywhere else.
int PixCount(const zrtest::PixelImage& p, const PixelTest& test, int x0, int y0, int x1, int y1, bool outside = false) {
    int n = 0;
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) {
            const bool in = x >= x0 && x <= x1 && y >= y0 && y <= y1;
            if (in != outside && test(p.colourAt(x, y))) ++n;
        }
    return n;
}

// The palette index of the demo screen's marker colour (magenta).
int PixMagentaIndex() {
    for (uint32_t i = 0; i < 256; ++i) {
        const cocos2d::Color3B c = ZRColor::PaletteToColor3B(i);
        if (c.r >= 200 && c.g <= 60 && c.b >= 200) return static_cast<int>(i);
    }
    return -1;
}

// A server message run through the scene's handler table now.
void PixDispatch(ZRScene_Game* scene, int32_t id, uint64_t objectId, const CMsgBody* body) {
    ZRClientMessage message(0, 0, 0, id);
    message.SetObjectId(objectId);
    if (body != nullptr) body->Write(message);
    message.SeekToBody();
    scene->DispatchMessage(message, static_cast<int32_t>(scene->m_nCurTime), 0);
}

// Where a cell's centre is drawn in the window (y upwards).
cocos2d::Vec2 PixCell(ZRScene_Game* scene, int32_t x, int32_t y) {
    const WorldPoint p = g_pEngine->getMap()->CellToPixel(x, y, false);
    const cocos2d::Vec2 layer = scene->GetMapLayer() != nullptr ? scene->GetMapLayer()->getPosition() : cocos2d::Vec2();
    return {layer.x + p.x, layer.y + p.y};
}

// The storage the demo opens on entering, and the bag the client opens beside
// it, waited for and closed: they stand over the middle of the screen.
void PixCloseStorage(GameSession& s) {
    EXPECT_TRUE(s.StepUntil([] { return zrgametest::DemoWindowShown("仓库"); }));
    if (ZRBlock* blocks = ZRBlock::GetInstance())
        for (const char* window : {"仓库", "背包"}) blocks->ShowWindow(window, 0, "");
}

// No notice, marquee, ground item, storage or script window of the demo on screen.
void PixQuiet(GameSession& s, ZRScene_Game* scene) {
    PixCloseStorage(s);
    if (ZRBlock* blocks = ZRBlock::GetInstance()) blocks->ShowWindow("公告", 0, "");
    if (g_pProtection != nullptr) g_pProtection->m_item.ClearGroundItems();
    for (int32_t type = 0; type < 10; ++type) scene->ClearShowMsgByType(type);
    s.Step(2);
}

// The toolkit object's rectangle in the picture (y upwards).
struct PixRect {
    int x0 = 0, y0 = 0, x1 = -1, y1 = -1;
};
PixRect PixObject(const zrtest::PixelImage& p, const fairygui::GObject* o) {
    const cocos2d::Vec2 a = zrgametest::DesignToWindowPixel(o->localToGlobal(cocos2d::Vec2(0, 0)));
    const cocos2d::Vec2 b = zrgametest::DesignToWindowPixel(o->localToGlobal(cocos2d::Vec2(o->getWidth(), o->getHeight())));
    return {static_cast<int>(a.x), p.height - static_cast<int>(b.y), static_cast<int>(b.x) - 1,
            p.height - 1 - static_cast<int>(a.y)};
}
int PixCount(const zrtest::PixelImage& p, const PixelTest& test, const PixRect& r) {
    return PixCount(p, test, r.x0, r.y0, r.x1, r.y1);
}
// The colour of the demo's item icon, as its image library is written.
PixelTest PixIcon(int icon) {
    const worldshot::DemoRgb c = worldshot::DemoItemIconColour(icon);
    const uint8_t rgb[3] = {c.r, c.g, c.b};
    return PixNear(rgb);
}
// White text, its edges blended with what is under it: far brighter than any item icon.
bool PixBright(const cocos2d::Color4B& c) { return c.r >= 200 && c.g >= 200 && c.b >= 200; }
bool PixAnyIcon(const cocos2d::Color4B& c) {
    for (int icon = worldshot::kDemoItemIconFirst; icon <= worldshot::kDemoItemIconLast; ++icon)
        if (PixIcon(icon)(c)) return true;
    return false;
}

GameFixture::Options PixOptions() {
    GameFixture::Options options = GameFixture::OnFirstMap();
    options.printPeerLines = false;
    return options;
}

}  // namespace

// The centre notice is half faded after 1.5 s; a kind-10 hint stands at the
// pointer; a floating number rises over the struck monster.
TEST(GameScenePixels, NoticeFadesHintAtThePointerNumberOverTheMonster) {
    GameFixture game(PixOptions());
    const int code = game.PlayInGame([&](GameSession& s) {
        ASSERT_TRUE(s.StepUntil([] { return g_pLocalPlayer != nullptr; }));
        ZRScene_Game* scene = s.GameScene();
        ASSERT_NE(scene, nullptr);
        const int marker = PixMagentaIndex();
        ASSERT_GE(marker, 0);
        PixQuiet(s, scene);

        scene->AddShowMsg(900, 0, "MMMMMMMMMMMM", 0xFFFF00FFu, 0xFF000000u, 0, 0, 0, 0, 0, 0);
        // The fade follows the frames' time; the expiry follows the clock, which
        // runs on here while the sanitizers slow the frames: kept until cleared.
        for (ShowMsgEntry& entry : scene->m_ShowMsgs)
            if (entry.id == 900) entry.timeMs = 0xFFFFFFFFu;
        s.Step(2);
        auto strength = [&](const zrtest::PixelImage& p) {
            const int noticeY = p.height - (p.height / 2 - 220);
            int best = 0;
            for (int y = noticeY - 14; y <= noticeY + 14; ++y)
                for (int x = p.width / 2 - 100; x <= p.width / 2 + 100; ++x) {
                    const cocos2d::Color4B c = p.colourAt(x, y);
                    best = std::max(best, std::min<int>(c.r, c.b) - c.g);
                }
            return best;
        };
        const int fresh = strength(s.Picture());
        s.Step(90);  // 1.5 s at 60 frames a second
        const int faded = strength(s.Picture());
        EXPECT_GE(fresh, 180);
        EXPECT_LE(faded, fresh * 7 / 10) << fresh;
        EXPECT_GT(faded, 0) << "half faded, not gone";
        s.Step(100);  // past 3 s: faded out
        EXPECT_LT(strength(s.Picture()), 30);
        scene->ClearShowMsgByType(0);
        s.Step(2);

        // Kind 10: at the pointer, in the hint's palette colour.
        scene->m_Pointer.m_fMouseX = 320.0f;
        scene->m_Pointer.m_fMouseY = 200.0f;
        CMSG_MS_HINT hint;
        hint.m_byKind = 10;
        hint.m_strText = "MMMMMMMM";
        hint.m_byTextColor = static_cast<uint8_t>(marker);
        hint.m_byTime = 5;
        hint.m_nXOffset = 0;
        hint.m_nYOffset = 0;
        PixDispatch(scene, 1703001, 0, &hint);
        s.Step(2);
        zrtest::PixelImage picture = s.Picture();
        EXPECT_GT(PixCount(picture, PixMagenta, 316, 184, 560, 216), 30);
        EXPECT_LE(PixCount(picture, PixMagenta, 316, 184, 560, 216, true), 5);
        scene->ClearShowMsgByType(2);
        s.Step(2);

        // A number over a struck monster, tinted by the settings' colour.
        // The scenario's monsters come two seconds after the entry.
        ASSERT_TRUE(s.StepUntil([&] { return scene->FindActorById(40001) != nullptr; }));
        ZRActorObject* monster = scene->FindActorById(40001);
        ASSERT_NE(monster, nullptr);
        ValueSystem::GetInstance()->SetBool("CXX-基础-显示飘血", true);
        g_pEngine->getSettings()->m_setupJson.actor.critical = static_cast<uint8_t>(marker);
        const cocos2d::Vec2 layer = scene->GetMapLayer()->getPosition();
        const int mx = static_cast<int>(layer.x) + monster->m_nScreenX;
        const int my = static_cast<int>(layer.y) + monster->m_nScreenY;
        picture = s.Picture();
        EXPECT_EQ(PixCount(picture, PixMagenta, mx - 90, my - 10, mx + 150, my + 160), 0);
        uint64_t attacker = 0;
        ShowFloatingDamage(monster, -123, attacker, 1, 0);
        s.Step(2);
        picture = s.Picture();
        EXPECT_GT(PixCount(picture, PixMagenta, mx - 90, my - 10, mx + 150, my + 160), 20) << mx << "," << my;
    });
    EXPECT_EQ(code, 0);
}

// A centre message whose text holds "||" stands on two lines; the hero's spell
// flies through the air from the caster towards its cell.
TEST(GameScenePixels, CentreMessageOnTwoLinesAndTheHeroSpellInFlight) {
    GameFixture game(PixOptions());
    const int code = game.PlayInGame([&](GameSession& s) {
        ASSERT_TRUE(s.StepUntil([] { return g_pLocalPlayer != nullptr; }));
        ZRScene_Game* scene = s.GameScene();
        ASSERT_NE(scene, nullptr);
        const int marker = PixMagentaIndex();
        ASSERT_GE(marker, 0);
        PixQuiet(s, scene);

        CMSG_MS_MSG_DELAY centre;
        centre.m_byKind = 3;
        centre.m_nValue1 = 400;
        centre.m_nValue2 = 300;
        centre.m_byColor1 = static_cast<uint8_t>(marker);
        centre.m_byValue = 18;
        centre.m_nDuration = 5;
        centre.m_strText = "MMMMMMMM||MMMMMMMM";
        PixDispatch(scene, 1705044, 0, &centre);
        s.Step(2);
        const zrtest::PixelImage picture = s.Picture();
        const int y = picture.height - 300;
        std::vector<bool> rows;
        for (int row = y - 60; row <= y + 60; ++row)
            rows.push_back(PixCount(picture, PixMagenta, 396, row, 700, row) > 0);
        int groups = 0;
        for (size_t i = 0; i < rows.size(); ++i)
            if (rows[i] && (i == 0 || !rows[i - 1])) ++groups;
        EXPECT_EQ(groups, 2) << "two lines of text, a gap between them";
        EXPECT_LE(PixCount(picture, PixMagenta, 396, y - 60, 700, y + 60, true), 5);
        scene->ClearShowMsgByType(2);
        s.Step(2);

        const int32_t px = g_pLocalPlayer->m_nCellX, py = g_pLocalPlayer->m_nCellY;
        CMSG_MS_HEROSPELL spell;
        spell.m_nX = static_cast<int16_t>(px + 7);
        spell.m_nY = static_cast<int16_t>(py);
        EXPECT_EQ(PixCount(s.Picture(), PixMagenta, 0, 0, 0, 0, true), 0);
        PixDispatch(scene, 1703219, g_pLocalPlayer->m_nObjectId, &spell);
        s.Step(3);
        const zrtest::PixelImage flight = s.Picture();
        const cocos2d::Vec2 from = PixCell(scene, px, py);
        const cocos2d::Vec2 to = PixCell(scene, px + 7, py);
        int n = 0;
        long sumX = 0;
        for (int yy = 0; yy < flight.height; ++yy)
            for (int xx = 0; xx < flight.width; ++xx)
                if (PixMagenta(flight.colourAt(xx, yy))) ++n, sumX += xx;
        ASSERT_GT(n, 50) << "the flight's frames are drawn";
        const float centreX = static_cast<float>(sumX) / static_cast<float>(n);
        EXPECT_GT(centreX, from.x - 40.0f);
        EXPECT_LT(centreX, to.x + 40.0f);
    });
    EXPECT_EQ(code, 0);
}

// A ground item's name label stands at its cell, in the item's name colour
// (the label is a bitmap-font one), after the item-show message and is gone
// after the item-hide message (also after an earlier client run in the same
// process: the fonts' atlases go with the director that drew them).
TEST(GameScenePixels, GroundLabelAtItsCellUntilTheItemGoes) {
    GameFixture game(PixOptions());
    const int code = game.PlayInGame([&](GameSession& s) {
        ASSERT_TRUE(s.StepUntil([] { return g_pLocalPlayer != nullptr && g_pProtection != nullptr; }));
        ZRScene_Game* scene = s.GameScene();
        ASSERT_NE(scene, nullptr);
        const int marker = PixMagentaIndex();
        ASSERT_GE(marker, 0);
        s.Step(30);
        PixQuiet(s, scene);
        ValueSystem::GetInstance()->SetBool("CXX-基础-物品提示", true);
        // Nothing but the hide message may take the item: the player's own
        // pick-up is off, and the item lasts longer than any run (its time
        // counts from the message's arrival stamp, 0 here, not from the frame).
        ValueSystem::GetInstance()->SetBool("CXX-物品-自动拾取", false);
        const int32_t cx = g_pLocalPlayer->m_nCellX + 3, cy = g_pLocalPlayer->m_nCellY - 3;
        const cocos2d::Vec2 at = PixCell(scene, cx, cy);
        CMSG_MS_ITEMSHOW show;
        show.m_nId = 5999;
        show.m_nValue1 = static_cast<int16_t>(cx);
        show.m_nValue2 = static_cast<int16_t>(cy);
        show.m_dwValue6 = static_cast<uint32_t>(marker);
        show.m_strName = "MMMMMM";
        show.m_nValue8 = INT32_MAX;
        PixDispatch(scene, 1703056, 0, &show);
        s.Step(3);
        zrtest::PixelImage picture = s.Picture();
        const GroundItem* item = g_pProtection->m_item.FindGroundItem(5999);
        ASSERT_NE(item, nullptr);
        ASSERT_NE(item->m_pLabel, nullptr);
        ASSERT_NE(item->m_pLabel->getParent(), nullptr);
        EXPECT_EQ(item->m_pLabel->getString(), "MMMMMM");
        // The label stands over its cell; its glyphs are read where it stands.
        const cocos2d::Vec2 label =
            item->m_pLabel->getParent()->convertToWorldSpace(item->m_pLabel->getPosition());
        EXPECT_NEAR(label.x, at.x, 48.0f);
        EXPECT_NEAR(label.y, at.y, 64.0f);
        const int lx = static_cast<int>(label.x), ly = static_cast<int>(label.y);
        EXPECT_EQ(item->m_pLabel->getLabelType(), cocos2d::Label::LabelType::BMFONT);
        EXPECT_GT(PixCount(picture, PixMagenta, lx - 45, ly - 6, lx + 45, ly + 16), 20) << lx << "," << ly;
        EXPECT_LE(PixCount(picture, PixWhite, lx - 45, ly - 6, lx + 45, ly + 16), 3) << "not the font's own white";
        CMSG_MS_ITEMHIDE hide;
        hide.m_nObjectId = 5999;
        hide.m_nX = static_cast<int16_t>(cx);
        hide.m_nY = static_cast<int16_t>(cy);
        PixDispatch(scene, 1703057, 0, &hide);
        s.Step(3);
        picture = s.Picture();
        EXPECT_EQ(g_pProtection->m_item.FindGroundItem(5999), nullptr);
        EXPECT_LE(PixCount(picture, PixMagenta, lx - 45, ly - 6, lx + 45, ly + 16), 3);
    });
    EXPECT_EQ(code, 0);
}

// The demo map's door stands shut across the way above the log-on cell; the
// player walks up to it, the step into it asks the peer to open it, and after
// the answer both door cells draw their open image.
TEST(GameScenePixels, DoorCellsDrawShutThenOpenAfterTheDoorAnswer) {
    GameFixture game(PixOptions());
    const int code = game.PlayInGame([&](GameSession& s) {
        ASSERT_TRUE(s.StepUntil([] { return g_pLocalPlayer != nullptr && g_pLocalPlayer->IsActionIdle(); }));
        ZRScene_Game* scene = s.GameScene();
        ASSERT_NE(scene, nullptr);
        s.Step(30);
        PixQuiet(s, scene);
        ZRMap* map = g_pEngine->getMap();
        ASSERT_NE(map, nullptr);
        const int32_t doorX = worldshot::kDemoDoorCells[0][0], doorY = worldshot::kDemoDoorCells[0][1];
        const int32_t otherX = worldshot::kDemoDoorCells[1][0], otherY = worldshot::kDemoDoorCells[1][1];
        ASSERT_EQ(map->GetDoorIndex(doorX, doorY), 1);
        ASSERT_EQ(map->GetDoorIndex(otherX, otherY), 1);
        ASSERT_FALSE(map->IsMapCellWalkable(otherX, otherY));
        const PixelTest shut = PixNear(worldshot::kDemoDoorClosed), open = PixNear(worldshot::kDemoDoorOpen);
        // The cell the player will not step on: its image stands on the cell's
        // bottom edge, 44 x 60 pixels.
        auto doorPixels = [&](const zrtest::PixelImage& p, const PixelTest& test) {
            const cocos2d::Vec2 at = PixCell(scene, otherX, otherY);
            const int x = static_cast<int>(at.x), y = static_cast<int>(at.y);
            return PixCount(p, test, x - 48, y - 48, x + 48, y + 80);
        };
        zrtest::PixelImage picture = s.Picture();
        EXPECT_GT(doorPixels(picture, shut), 1500);
        EXPECT_EQ(doorPixels(picture, open), 0);

        // Towards the door, as a held button walks: each frame takes the target
        // again and runs the walk step (a frame without a held button ends the
        // move mode before the frame's own walk step). The step into the door
        // asks for it to be opened.
        const std::string cell = "(" + std::to_string(doorX) + "," + std::to_string(doorY) + ")";
        ZRProtocol* protocol = g_pEngine->getProtocol();
        ASSERT_NE(protocol, nullptr);
        ASSERT_TRUE(s.StepUntil([&] {
            if (game.PeerSaw("client 1602017 door " + cell)) return true;
            g_moveStepMode = 1;
            g_moveTargetX = doorX;
            g_moveTargetY = doorY;
            protocol->UpdateClickMove(scene->NowMs());
            return false;
        })) << "player at " << g_pLocalPlayer->m_nCellX << "," << g_pLocalPlayer->m_nCellY;
        ASSERT_TRUE(s.StepUntil([&] { return map->GetCell(otherX, otherY)->IsDoorOpen(); }));
        EXPECT_TRUE(game.PeerSaw("peer 1703058 " + cell));
        EXPECT_TRUE(map->GetCell(doorX, doorY)->IsDoorOpen());
        EXPECT_TRUE(map->IsMapCellWalkable(otherX, otherY));
        // The walk ends before the doorway.
        g_moveTargetX = -1;
        ASSERT_TRUE(s.StepUntil([] { return g_pLocalPlayer->IsActionIdle(); }));
        s.Step(3);
        picture = s.Picture();
        EXPECT_GT(doorPixels(picture, open), 1500);
        EXPECT_EQ(doorPixels(picture, shut), 0);
    });
    EXPECT_EQ(code, 0);
}

// The login notice panel over the map, its button's countdown redrawn a
// second later; then the fire wall's flames at their cell until 1703179.
TEST(GameScenePixels, NoticePanelCountdownAndTheFireWallAtItsCell) {
    GameFixture::Options options = PixOptions();
    options.peer.socialPlay = true;
    GameFixture game(options);
    const int code = game.PlayInGame([&](GameSession& s) {
        ZRScene_Game* scene = nullptr;
        ASSERT_TRUE(s.StepUntil([&] {
            scene = s.GameScene();
            return scene != nullptr && scene->IsLoginNoticeVisible();
        }));
        ASSERT_NE(scene->m_uiNotice, nullptr) << "the game package has its notice panel";
        PixCloseStorage(s);
        s.Step();
        auto* ok = dynamic_cast<fairygui::GButton*>(scene->m_uiNotice->getChild("Btn_OK"));
        ASSERT_NE(ok, nullptr);
        // The countdown follows the clock, which runs on while the sanitizers
        // slow the frames: the test reads whichever second it meets first.
        const std::string first = ok->getTitle();
        ASSERT_EQ(first.rfind("确定(", 0), 0u) << first;
        const int seconds = std::atoi(first.c_str() + std::string("确定(").size());
        ASSERT_GE(seconds, 2);
        const zrtest::PixelImage ten = s.Picture();
        const int w = ten.width, h = ten.height;
        // The panel (420 x 260) is centred; its background fills most of it.
        const int left = (w - 420) / 2, top = (h - 260) / 2;
        const int panelPixels = PixCount(ten, PixPanel, left, h - top - 260, left + 420, h - top);
        EXPECT_GT(panelPixels, 420 * 260 / 2);
        const std::string next = "确定(" + std::to_string(seconds - 1) + ")";
        ASSERT_TRUE(s.StepUntil([&] { return ok->getTitle() != first; }, 600));
        EXPECT_EQ(ok->getTitle(), next);
        const zrtest::PixelImage nine = s.Picture();
        // The button (120 x 36 at (150, 205) in the panel) shows another text.
        int changed = 0;
        for (int y = h - top - 241; y <= h - top - 205; ++y)
            for (int x = left + 150; x <= left + 270; ++x) {
                const cocos2d::Color4B a = ten.colourAt(x, y), b = nine.colourAt(x, y);
                if (std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > 60) ++changed;
            }
        EXPECT_GT(changed, 5);
        scene->LoginNoticeConfirm();
        ASSERT_TRUE(s.StepUntil([&] { return game.PeerSaw("peer 1703178"); }));
        s.Step(10);
        if (ZRBlock* blocks = ZRBlock::GetInstance()) blocks->ShowWindow("公告", 0, "");
        s.Step(2);
        const cocos2d::Vec2 at = PixCell(scene, 33, 24);
        const int x = static_cast<int>(at.x), y = static_cast<int>(at.y);
        zrtest::PixelImage picture = s.Picture();
        std::string events;
        for (const ZREventRecord* e : g_pEngine->getEvent()->m_vecLive)
            events += " " + std::to_string(e->id) + "@" + std::to_string(e->x) + "," + std::to_string(e->y) + " img " +
                      std::to_string(e->image != nullptr);
        EXPECT_GT(PixCount(picture, PixOrange, x - 70, y - 70, x + 70, y + 90), 500)
            << x << "," << y << " all " << PixCount(picture, PixOrange, 0, 0, 0, 0, true) << events;
        CMSG_MS_HIDEEVENT gone;
        gone.m_nEventId = 70001;
        PixDispatch(scene, 1703179, 0, &gone);
        s.Step(3);
        picture = s.Picture();
        EXPECT_EQ(PixCount(picture, PixOrange, x - 70, y - 70, x + 70, y + 90), 0);
    });
    EXPECT_EQ(code, 0);
}

// Every item cell draws its item's icon (a 32 x 32 square of the library
// "items") at its centre, under the count: the bag window's and the quick
// bar's cells, the storage's, the character window's worn items; an empty
// cell draws none.
TEST(GameScenePixels, ItemCellsDrawTheirItemsIconsUnderTheCount) {
    GameFixture game(PixOptions());
    const int code = game.PlayInGame([&](GameSession& s) {
        ZRBag* bag = nullptr;
        ASSERT_TRUE(s.StepUntil([&] {
            bag = ZRBag::GetInstance();
            return zrgametest::DemoWindowShown("仓库") && zrgametest::DemoWindowShown("背包") && bag != nullptr &&
                   bag->FindItemById(1001) != nullptr && bag->FindItemById(1003) != nullptr;
        }));
        if (ZRBlock* blocks = ZRBlock::GetInstance()) blocks->ShowWindow("公告", 0, "");
        constexpr int kIconPixels = worldshot::kDemoItemIconSize * worldshot::kDemoItemIconSize;
        // The bag's cell of the item and the item's icon (one of the library's).
        struct Shown {
            uint64_t id;
            fairygui::GObject* cell;
            int icon;
        };
        auto shown = [&](uint64_t id) {
            CGameItem* item = bag->FindItemById(id);
            const int32_t index = item != nullptr ? bag->GetItemBagIndex(item) : -1;
            const UIItemComp* comp = index >= 0 ? bag->m_itemComps.At(index) : nullptr;
            return Shown{id, comp != nullptr ? comp->GetComponent() : nullptr, item != nullptr ? item->GetIcon() : 0};
        };
        // 金创药(小量) with its count on the quick bar, 木剑 (count 1, no
        // count text) in the bag window.
        const Shown potion = shown(1001), sword = shown(1003);
        for (const Shown& one : {potion, sword}) {
            ASSERT_NE(one.cell, nullptr) << one.id;
            ASSERT_GE(one.icon, worldshot::kDemoItemIconFirst) << one.id;
            ASSERT_LE(one.icon, worldshot::kDemoItemIconLast) << one.id;
        }
        EXPECT_NE(potion.icon, sword.icon);
        // Its whole square but the count's glyphs, centred, and no other item's icon.
        auto drawsIcon = [&](const zrtest::PixelImage& picture, const Shown& one) {
            const PixRect r = PixObject(picture, one.cell);
            const int mine = PixCount(picture, PixIcon(one.icon), r);
            EXPECT_GT(mine, kIconPixels * 3 / 4) << one.id;
            EXPECT_LE(mine, kIconPixels) << one.id;
            EXPECT_EQ(PixCount(picture, PixAnyIcon, r), mine) << one.id;
            EXPECT_TRUE(PixIcon(one.icon)(picture.colourAt((r.x0 + r.x1) / 2, (r.y0 + r.y1) / 2))) << one.id;
        };
        zrtest::PixelImage picture = s.Picture();
        ASSERT_TRUE(s.StepUntil([&] {
            picture = s.Picture();
            return PixCount(picture, PixIcon(sword.icon), PixObject(picture, sword.cell)) > 0;
        }, 120)) << "the sword's cell draws no icon";
        drawsIcon(picture, sword);
        EXPECT_EQ(PixCount(picture, PixBright, PixObject(picture, sword.cell)), 0) << "no count for one";
        // The bag window's last cell holds nothing: no icon.
        const UIItemComp* last = bag->m_itemComps.At(bag->GetIndexMaxAll() - 1);
        ASSERT_NE(last, nullptr);
        ASSERT_NE(last->GetComponent(), nullptr);
        EXPECT_EQ(PixCount(picture, PixAnyIcon, PixObject(picture, last->GetComponent())), 0);

        // With the bag window (over the quick bar) closed: the potion's cell
        // on the quick bar, its count's white glyphs over the icon's square.
        if (ZRBlock* blocks = ZRBlock::GetInstance()) blocks->ShowWindow("背包", 0, "");
        s.Step(2);
        picture = s.Picture();
        drawsIcon(picture, potion);
        const PixRect p = PixObject(picture, potion.cell);
        const int cx = (p.x0 + p.x1) / 2, cy = (p.y0 + p.y1) / 2, half = worldshot::kDemoItemIconSize / 2;
        EXPECT_FALSE(potion.cell->getText().empty());
        EXPECT_GT(PixCount(picture, PixBright, cx - half, cy - half, cx + half - 1, cy + half - 1), 15);
        // The storage's cells beside it: 铁戒指 and 金币, each its own icon; the last one empty.
        int firstIcon = 0;
        for (const char* name : {"格子0", "格子1"}) {
            fairygui::GObject* cell = zrgametest::DemoWindowChild("仓库", name);
            ASSERT_NE(cell, nullptr) << name;
            const PixRect r = PixObject(picture, cell);
            int icon = 0;
            for (int i = worldshot::kDemoItemIconFirst; i <= worldshot::kDemoItemIconLast && icon == 0; ++i)
                if (PixIcon(i)(picture.colourAt((r.x0 + r.x1) / 2, (r.y0 + r.y1) / 2))) icon = i;
            ASSERT_NE(icon, 0) << name;
            EXPECT_NE(icon, firstIcon) << name;
            drawsIcon(picture, Shown{0, cell, icon});
            firstIcon = icon;
        }
        fairygui::GObject* emptyCell = zrgametest::DemoWindowChild("仓库", "格子9");
        ASSERT_NE(emptyCell, nullptr);
        EXPECT_EQ(PixCount(picture, PixAnyIcon, PixObject(picture, emptyCell)), 0);

        // The character window's equipment cells. The worn dress (slot 0)
        // is shown by the figure, not by its cell; a ring worn beside it
        // (the storage's 铁戒指, as the server would list it) draws its icon
        // in its cell, the empty second ring slot none.
        if (ZRBlock* blocks = ZRBlock::GetInstance()) blocks->ShowWindow("仓库", 0, "");
        ASSERT_TRUE(s.StepUntil([] { return g_EquipItems[0].IsValid(); }));
        const CGameItem* storedRing = ZRStorage::GetContainerItem(1, 0);
        ASSERT_NE(storedRing, nullptr);
        ASSERT_TRUE(storedRing->IsValid());
        CMSG_MS_EQUIP worn;
        worn.m_vecEquips.push_back({0, g_EquipItems[0]});
        worn.m_vecEquips.push_back({7, *storedRing});
        ZRScene_Game* scene = s.GameScene();
        ASSERT_NE(scene, nullptr);
        PixDispatch(scene, 1703067, 0, &worn);
        ASSERT_TRUE(g_EquipItems[7].IsValid());
        ASSERT_NE(zrgametest::OpenDemoWindow("角色"), nullptr);
        fairygui::GObject* ringCell = zrgametest::DemoWindowChild("角色", "装备7");
        fairygui::GObject* otherRing = zrgametest::DemoWindowChild("角色", "装备8");
        ASSERT_NE(ringCell, nullptr);
        ASSERT_NE(otherRing, nullptr);
        const Shown ring{2001, ringCell, g_EquipItems[7].GetIcon()};
        ASSERT_TRUE(s.StepUntil([&] {
            picture = s.Picture();
            return PixCount(picture, PixIcon(ring.icon), PixObject(picture, ringCell)) > 0;
        }, 120)) << "the worn ring's cell draws no icon";
        drawsIcon(picture, ring);
        EXPECT_EQ(PixCount(picture, PixAnyIcon, PixObject(picture, otherRing)), 0);
    });
    EXPECT_EQ(code, 0);
}

// A player scaled by the server and wearing a title ornament: the scaled
// copies of his body layers and the ornament go into the map layer's overlay
// row, which every frame empties and fills again. Frame after frame the
// overlay row holds the same copies and the one ornament, and none of them
// is left in the actors' name layer.
TEST(GameScenePixels, ScaledCopiesAndOrnamentsStayOneFramesWorth) {
    GameFixture game(PixOptions());
    const int code = game.PlayInGame([&](GameSession& s) {
        ASSERT_TRUE(s.StepUntil([] { return g_pLocalPlayer != nullptr; }));
        ZRScene_Game* scene = s.GameScene();
        ASSERT_NE(scene, nullptr);
        ASSERT_TRUE(s.StepUntil([&] { return scene->FindActorById(20001) != nullptr; }));
        PixQuiet(s, scene);
        // Ornament 0 is the demo's skill-icon library (drawn nowhere on the map).
        g_pEngine->getRes()->SetEffectImageList({"magicon"});
        ZRActorObject* other = scene->FindActorById(20001);
        // A turn where he stands, in the player's own look (with body images).
        CMSG_MS_MOVE changed;
        changed.m_byDir = 4;
        changed.m_nX = int16_t(other->m_nCellX);
        changed.m_nY = int16_t(other->m_nCellY);
        changed.m_feature = g_pLocalPlayer->m_Feature;
        changed.m_feature.m_nValue27 = 150;        // scaled 1.5 ...
        changed.m_feature.m_nValue28 = 255;
        changed.m_feature.m_nValue29 = INT64_MAX;  // ... for good
        ActorFeatureEntry ornament;
        ornament.m_nId = 0;        // slot 0
        ornament.m_strText = "0";  // ornament image list entry 0
        ornament.m_nField1 = 1;    // from image 1, a 32 x 32 icon
        ornament.m_nField6 = 1;    // one frame
        ornament.m_nField7 = 1;
        ornament.m_nField8 = 100;
        changed.m_feature.m_vecEntries.push_back(ornament);
        PixDispatch(scene, 1702009, 20001, &changed);
        ZRMapLayer* layer = scene->GetMapLayer();
        ASSERT_NE(layer, nullptr);
        cocos2d::Node* overlay = layer->GetRowLayerAt(ZRMapLayer::kOverlayRow);
        cocos2d::Node* names = layer->GetActorNameLayer();
        ASSERT_NE(overlay, nullptr);
        ZRImagePkg* icons = g_pEngine->getRes()->GetImagePkg("magicon", 0);
        ASSERT_NE(icons, nullptr);
        const auto scaledCopies = [](cocos2d::Node* node) {
            int n = 0;
            for (cocos2d::Node* child : node->getChildren())
                if (std::abs(child->getScale() - 1.5f) < 0.001f) ++n;
            return n;
        };
        const auto ornaments = [&](cocos2d::Node* node) {
            ZRImage* image = icons->GetImage(1);
            int n = 0;
            for (cocos2d::Node* child : node->getChildren()) {
                auto* sprite = dynamic_cast<cocos2d::Sprite*>(child);
                if (sprite != nullptr && image != nullptr && image->m_texture != nullptr &&
                    sprite->getTexture() == image->m_texture)
                    ++n;
            }
            return n;
        };
        ASSERT_TRUE(s.StepUntil([&] { return scaledCopies(overlay) > 0 && ornaments(overlay) > 0; }, 120))
            << "the scaled copies and the ornament are drawn into the overlay row";
        const int copies = scaledCopies(overlay);
        EXPECT_EQ(ornaments(overlay), 1);
        for (int frame = 0; frame < 30; ++frame) {
            s.Step(1);
            EXPECT_EQ(scaledCopies(overlay), copies) << frame;
            EXPECT_EQ(ornaments(overlay), 1) << frame;
            EXPECT_EQ(scaledCopies(names) + ornaments(names), 0) << frame;
        }
        g_pEngine->getRes()->SetEffectImageList({});
    });
    EXPECT_EQ(code, 0);
}
