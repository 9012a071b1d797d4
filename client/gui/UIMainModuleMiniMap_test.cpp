// The minimap on a main screen built from the demo package: the dot colour
// table, the picture's retry rule, the activity request on a loopback peer,
// and real pixels of the dots, the path and the blinking player dot.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "core/ZRColor.h"
#include "gui/MainScreenHostFake.h"
#include "engine/CCDesktop.h"
#include "engine/CCDrawNode.h"
#include "engine/CCSprite.h"
#include "fairygui/EventContext.h"
#include "fairygui/UIEventType.h"
#include "fairygui/GList.h"
#include "fairygui/GRichTextField.h"
#include "fairygui/GComponent.h"
#include "fairygui/GGraph.h"
#include "fairygui/GLoader.h"
#include "fairygui/UIObjectFactory.h"
#include "gui/MainScreenHost.h"
#include "gui/UIMainModule.h"
#include "logic/ItemTipData.h"
#include "logic/ItemTipWindowFake.h"
#include "logic/ZRStatusTips.h"
#include "gui/UIScriptDlgWnd.h"
#include "gui/UIWindowEffects.h"
#include "res/ResTestSupport.h"
#include "res/ZRImagePkg.h"
#include "tools/imglib/ImgLibWriter.h"
#include "logic/ItemHostFake.h"
#include "logic/ItemTestSupport.h"
#include "logic/ZRPlayer.h"
#include "messages/Records.h"
#include "messages/MsgUI.h"
#include "play/ZRProtection.h"
#include "ui/DialogStageSupport.h"
#include "world/WorldTestHost.h"
#include "world/ZRActorObject.h"
#include "world/ZRMap.h"
#include "world/ZRMapInfo.h"
#include "testing/MainThreadPump.h"

namespace {

// Game host for the screen under test. Requests go on to the global send function, where a
// loopback peer can read them, and the statuses come back as a copy, so a change to the vector
// shows at the next call.
class MiniMapGame : public MainScreenHostFake {
public:
    bool SendGameMessage(int32_t id, uint64_t objectId, const CMsgBody* body) override {
        // The leading :: reaches the global function. The plain name would find this member, which
        // takes the object id by value and not by address.
        return ::SendGameMessage(id, &objectId, body);
    }
    bool HasLocalPlayer() override { return true; }
    std::vector<MainScreenStatus> GetPlayerStatuses() override { return statuses; }
    // Offers both reasons for leaving an entry out: id 0 has no definition at all, while id 2 has
    // one but is marked as not shown. Other ids are shown with icon 5.
    bool FindStatusDefinition(uint16_t id, bool& shown, int32_t& icon) override {
        if (id == 0) return false;
        shown = id != 2;
        icon = 5;
        return true;
    }
    std::vector<MainScreenStatus> statuses;
};

// An actor reduced to what the dots depend on: its cell, its kind code and its name colour. The
// empty overrides keep it from needing look files or a running action queue.
struct MiniMapActor : ZRActorObject {
    MiniMapActor(int32_t x, int32_t y, uint16_t kind, uint8_t nameColour) : ZRActorObject(kKindHuman) {
        // The logical cell and the drawn cell get the same value, so the expected positions hold
        // whichever of the two the drawing reads.
        m_nCellX = m_nDrawCellX = x;
        m_nCellY = m_nDrawCellY = y;
        m_Feature.m_wValue7 = kind;
        m_nNameColor = nameColour;
    }
    void LoadLook() override {}
    void DrawBody(uint32_t, cocos2d::Node*, cocos2d::Node*, int32_t, int32_t, bool, bool) override {}
    void ProcessMsgQueue(uint32_t) override {}
    void BeginAction(uint32_t, int32_t) override {}
};

// The table shows which input wins. Name colour 253 is kept for kinds 0, 12, 81 and 99 alike;
// otherwise kinds 12, 24 and 50 give 250, kinds 54, 55 and 81 give 0, and kind 3 gives 249. Kind 0
// keeps its name colour, as 17 does, except that 255 becomes 251.
TEST(MiniMapDots, KindCodesAndNameColoursPickThePaletteEntry) {
    struct Case {
        uint16_t kind;
        uint8_t nameColour;
        uint32_t colour;
    } cases[] = {
        {0, 17, 17},   {0, 255, 251}, {0, 253, 253}, {12, 0, 250},  {24, 7, 250},  {50, 255, 250},
        {54, 0, 0},    {55, 9, 0},    {81, 1, 0},    {3, 4, 249},   {12, 253, 253}, {81, 253, 253},
        {99, 253, 253},
    };
    for (const Case& c : cases)
        EXPECT_EQ(UIMainModule::MiniMapDotColour(c.kind, c.nameColour), c.colour) << c.kind << "/" << int(c.nameColour);
}

// Builds a main screen around fixture members and points several globals at them. Those globals
// borrow: the members stay owned here, so TearDown has to reset the pointers before the fixture is
// destroyed.
class MiniMapScreen : public ::testing::Test {
protected:
    void SetUp() override {
        // A skip or a failed assertion here keeps the test body from running, but TearDown still
        // runs, so it must cope with a half-built fixture.
        if (!s.ready()) GTEST_SKIP() << "no offscreen GL context";
        std::string error;
        ASSERT_TRUE(s.Start(&error)) << error;
        SetMainScreenHost(&game);
        // The old pointer is saved before the global is replaced, and TearDown puts it back, so
        // the next test does not inherit a pointer to a destroyed object.
        previousProtection = g_pProtection;
        protection = std::make_unique<ZRProtection>();
        g_pProtection = protection.get();
        s.engine.m_pMap = &map;
        screen = s.LoadGameScreen(&error);
        ASSERT_NE(screen, nullptr) << error;
        module = UIMainModule::create(screen);
        ASSERT_NE(module, nullptr);
        // Takes a reference of the fixture's own, which keeps the module alive until the matching
        // release in TearDown.
        module->retain();
        previousIndex = g_miniMapIndex;
        g_pLocalPlayer = &me;
    }
    void TearDown() override {
        g_pLocalPlayer = nullptr;
        g_miniMapIndex = previousIndex;
        // Both pointers are still null when SetUp stopped early. The module goes before the screen
        // it was created from, and both go before the stage is stopped.
        if (module != nullptr) module->release();
        if (screen != nullptr) screen->release();
        s.engine.m_pMap = nullptr;
        g_pProtection = previousProtection;
        SetMainScreenHost(nullptr);
        s.Stop();
    }

    zrtest::DialogStage s{"mini-map"};
    MiniMapGame game;
    ZRMap map;
    worldtest::FakeHost world;
    // Cell (50, 50) is the centre that the other actors' distances are measured from in the dot
    // test.
    MiniMapActor me{50, 50, 0, 255};
    std::unique_ptr<ZRProtection> protection;
    ZRProtection* previousProtection = nullptr;
    int32_t previousIndex = -1;
    fairygui::GComponent* screen = nullptr;
    UIMainModule* module = nullptr;
};

TEST_F(MiniMapScreen, AMapWithoutMinimapStopsRetryingAndAMissingPictureIsRetriedAfterASecond) {
    ASSERT_NE(module->m_uiMiniMap, nullptr);
    ASSERT_NE(module->m_uiMiniMapShow, nullptr);
    // Index -1 stands for a map without a minimap: the pending flag is dropped and no load time is
    // noted, so no later draw tries again.
    g_miniMapIndex = -1;
    module->m_bMiniMapPending = true;
    module->LoadMiniMap(4000);
    EXPECT_FALSE(module->m_bMiniMapPending);
    EXPECT_EQ(module->m_nMiniMapLoadTime, 0u);
    EXPECT_FALSE(module->m_uiMiniMapShow->isVisible());

    // No resources here: the picture is missing and asked for again later.
    g_miniMapIndex = 3;
    // A failed load keeps the request pending and notes the time it was given. The wait for the
    // next try is counted from there.
    module->LoadMiniMap(5000);
    EXPECT_TRUE(module->m_bMiniMapPending);
    EXPECT_EQ(module->m_nMiniMapLoadTime, 5000u);
    module->DrawMiniMap(6000, 1);  // exactly a second: not yet
    EXPECT_EQ(module->m_nMiniMapLoadTime, 5000u);
    // 6001 - 5000 is 1001, just over the limit of 1000, so this draw loads again and moves the
    // noted time to 6001.
    module->DrawMiniMap(6001, 1);
    EXPECT_EQ(module->m_nMiniMapLoadTime, 6001u);
    // Mode 0 hides the minimap; without a player nothing happens.
    module->DrawMiniMap(6002, 0);
    EXPECT_FALSE(module->m_uiMiniMap->isVisible());
    g_pLocalPlayer = nullptr;
    // 9000 is 2999 past the last try and mode 1 would show the map, so an unchanged time and a
    // hidden map prove that the missing player ends the call early.
    module->DrawMiniMap(9000, 1);
    EXPECT_FALSE(module->m_uiMiniMap->isVisible());
    EXPECT_EQ(module->m_nMiniMapLoadTime, 6001u);
}

TEST_F(MiniMapScreen, TheActivityRequestCarriesTheNumberAndNoTexts) {
    // The peer has to exist before the call, because it is what receives the request.
    itemtest::RequestPeer peer(1);
    module->OpenActivityFun(7);
    const auto& got = peer.Messages();
    ASSERT_EQ(got.size(), 1u);
    CMSG_CLIENT_CUSTOMBTN body;
    // A leftover entry makes the later check meaningful: the vector is empty afterwards only if
    // decoding replaced its contents.
    body.m_vecParams.push_back("stale");
    EXPECT_EQ(itemtest::RequestPeer::Decode(got[0], body), 1602173);
    EXPECT_EQ(body.m_nButton, 7);
    EXPECT_TRUE(body.m_vecParams.empty());
}

TEST_F(MiniMapScreen, ScaleAndScrollKeepThePictureInsideTheBox) {
    fairygui::GLoader* loader = module->m_uiMiniMapShow;
    // No picture gets loaded in this test, so visibility, picture size and box size are set by
    // hand to stand for a finished load.
    loader->setVisible(true);
    module->m_miniMapWidth = 160;
    module->m_miniMapHeight = 160;
    // pw and ph are the picture's size, x and y the player's cell, and the last four the expected
    // scale and position of the loader.
    struct Case {
        float pw, ph;
        int32_t mode;
        int32_t x, y;
        float sx, sy, posX, posY;
    } cases[] = {
        {80, 40, 1, 10, 10, 2.0f, 4.0f, 0, 0},            // small pictures fill the box
        {400, 400, 1, 2, 2, 1.0f, 1.0f, 0, 0},            // left/top edge: never past 0
        {400, 400, 1, 266, 399, 1.0f, 1.0f, -240, -240},  // right/bottom edge: picture's edge at the box's
        {400, 400, 1, 100, 200, 1.0f, 1.0f, -70, -120},
        {560, 480, 2, 0, 0, 0.5f, 0.5f, 0, 0},            // enlarged: may scale down
        {0, 0, 1, 10, 10, 1.0f, 1.0f, 0, 0},              // no size: scale 1
    };
    for (const Case& c : cases) {
        loader->setSize(c.pw, c.ph);
        // The player is kept in the middle of the 160 box, at 80. Cell (100, 200) lies at (150,
        // 200) on the picture, since x counts 1.5 per cell, which gives 80 - 150 = -70 and 80 -
        // 200 = -120. Cell (266, 399) would give -319 both ways and is held at 160 - 400 = -240.
        me.m_nCellX = c.x;
        me.m_nCellY = c.y;
        module->DrawMiniMap(1000, c.mode);
        // A picture smaller than the box is stretched on each axis by itself: 160 / 80 is 2 and
        // 160 / 40 is 4. In mode 2 the box is 280 by 240, so a 560 by 480 picture shrinks to 0.5,
        // while the 400 wide one in mode 1 stays at 1.
        EXPECT_FLOAT_EQ(loader->getScaleX(), c.sx) << c.pw << " " << c.x;
        EXPECT_FLOAT_EQ(loader->getScaleY(), c.sy) << c.ph << " " << c.y;
        EXPECT_FLOAT_EQ(loader->getX(), c.posX) << c.pw << " " << c.x;
        EXPECT_FLOAT_EQ(loader->getY(), c.posY) << c.ph << " " << c.y;
        // The node with the dots must move along with the picture, or the dots would slide off the
        // places they mark.
        EXPECT_FLOAT_EQ(module->m_uiMiniMapNode->getX(), c.posX);
    }
    // The last case ran in mode 1 after one in mode 2, so this also shows that the box goes back
    // to its small size.
    EXPECT_FLOAT_EQ(module->m_uiMiniMapBox->getWidth(), 160.0f);
    module->DrawMiniMap(1000, 2);
    EXPECT_FLOAT_EQ(module->m_uiMiniMapBox->getWidth(), 280.0f);
    EXPECT_FLOAT_EQ(module->m_uiMiniMapBox->getHeight(), 240.0f);
    // -120 is 160 - 280: the enlarged box moves left by as much as it gets wider.
    EXPECT_FLOAT_EQ(module->m_uiMiniMapBox->getX(), -120.0f);
}

// Renders the dot layer and finds each kind of dot by its palette colour. With a 160 by 160
// picture in a box of the same size, scale is 1 and offset 0, so picture positions can be compared
// directly.
TEST_F(MiniMapScreen, DotsPathAndTheBlinkingPlayerDotInTheirPaletteColours) {
    fairygui::GLoader* loader = module->m_uiMiniMapShow;
    loader->setVisible(true);
    loader->setSize(160, 160);
    module->m_miniMapWidth = 160;
    module->m_miniMapHeight = 160;
    MiniMapActor player{60, 50, 0, 255};   // 10 cells right: drawn, colour 251
    MiniMapActor monster{50, 58, 12, 0};   // 8 cells down: colour 250
    MiniMapActor far{50, 39, 0, 255};      // 11 cells up: not drawn
    MiniMapActor dead{52, 50, 3, 0};
    dead.m_bDead = 1;
    // The world holds plain addresses of actors that live on this test's stack, so the list is
    // emptied before the test returns.
    world.actors = {&me, &player, &monster, &far, &dead};
    map.GetWalkPath() = {{50, 50}, {53, 53}, {56, 53}};
    // Starting from time 0 with the dot off, the call at 301 flips it on, and the one at 602,
    // again 301 later, flips it off.
    module->m_nMiniMapBlinkTime = 0;
    module->m_bMiniMapBlinkOn = false;
    module->DrawMiniMap(301, 1);  // the blink turns on
    ASSERT_TRUE(module->m_bMiniMapBlinkOn);

    cocos2d::DrawNode* shape = module->m_uiMiniMapNode->getShape();
    ASSERT_NE(shape, nullptr);
    const zrtest::PixelImage picture = s.gl.renderNode(shape);
    auto colourOf = [](uint32_t index) {
        // Alpha is forced to opaque so that the palette colour can be matched against the rendered
        // pixels.
        const cocos2d::Color4B c = ZRColor::PaletteToColor4B(index);
        return cocos2d::Color4B(c.r, c.g, c.b, 255);
    };
    // Cell (x, y) at (trunc(x * 1.5), 160 - y) with rows counted upwards.
    const auto playerBox = picture.boundingBoxOf(colourOf(255), 4);
    // A box spans all pixels of one colour, so a second dot in the same colour would stretch it.
    // The size checks below rely on that to catch a far actor that was drawn by mistake.
    const auto humanBox = picture.boundingBoxOf(colourOf(251), 4);
    const auto monsterBox = picture.boundingBoxOf(colourOf(250), 4);
    const auto pathBox = picture.boundingBoxOf(colourOf(224), 4);
    ASSERT_FALSE(playerBox.empty());
    ASSERT_FALSE(humanBox.empty());
    ASSERT_FALSE(monsterBox.empty());
    ASSERT_FALSE(pathBox.empty());
    auto centreX = [](const zrtest::PixelImage::Box& b) { return b.x + b.width / 2.0; };
    auto centreY = [](const zrtest::PixelImage::Box& b) { return b.y + b.height / 2.0; };
    // Where the shape node itself sits may move the picture by a pixel or two;
    // the dots' distances are exact.
    EXPECT_NEAR(centreX(playerBox), 75, 2.5);
    EXPECT_NEAR(centreY(playerBox), 110, 2.5);
    // "point_size" 4 for others, one less for the player.
    EXPECT_NEAR(humanBox.width, 4, 1);
    EXPECT_NEAR(humanBox.height, 4, 1);  // the actor 11 cells away adds nothing
    EXPECT_LT(playerBox.width, humanBox.width);
    // Ten cells to the right at 1.5 each make 15. Rows count one per cell, so the monster 8 cells
    // down sits 8 rows lower.
    EXPECT_NEAR(centreX(humanBox) - centreX(playerBox), 15, 1.0);
    EXPECT_NEAR(centreY(humanBox), centreY(playerBox), 1.0);
    EXPECT_NEAR(centreX(monsterBox), centreX(playerBox), 1.0);
    EXPECT_NEAR(centreY(playerBox) - centreY(monsterBox), 8, 1.0);
    // The path runs from the player's cell to (56, 53): x 75..84, rows 110..107.
    EXPECT_NEAR(pathBox.x + pathBox.width - centreX(playerBox), 10, 2);
    // Row 107 comes from 160 - 53, 3 below the player's row 110.
    EXPECT_NEAR(centreY(playerBox) - pathBox.y, 3, 2);

    // The next phase draws no player dot.
    module->DrawMiniMap(602, 1);
    EXPECT_FALSE(module->m_bMiniMapBlinkOn);
    // The same shape node is rendered again, so the second draw must have cleared the dots of the
    // first.
    EXPECT_TRUE(s.gl.renderNode(shape).boundingBoxOf(colourOf(255), 4).empty());
    world.actors.clear();
}

TEST_F(MiniMapScreen, HoverShowsTheCellAndLeavingRestoresThePlayersTexts) {
    module->m_uiMiniMapShow->setVisible(true);
    // Cleared so that the checks below can tell which call sets it.
    module->m_bMapAreaChanged = false;
    // Far outside the screen: not on the minimap, nothing to restore.
    EXPECT_FALSE(module->InMiniMap(cocos2d::Vec2(-500, -500)));
    EXPECT_FALSE(module->m_bMapAreaChanged);
    // localToGlobal counts y from the top, while InMiniMap takes it from the bottom, hence the
    // subtraction from the window height. In a window 600 high, y 10 would be passed as 590.
    const cocos2d::Vec2 corner = module->m_uiMiniMap->localToGlobal(cocos2d::Vec2(10, 10));
    const float winHeight = cocos2d::Director::getInstance()->getWinSize().height;
    EXPECT_TRUE(module->InMiniMap(cocos2d::Vec2(corner.x, winHeight - corner.y)));
    // Staying inside must not raise the flag; it is the step from inside to outside that does,
    // which is why the first call from outside left it alone.
    EXPECT_TRUE(module->InMiniMap(cocos2d::Vec2(corner.x, winHeight - corner.y)));
    EXPECT_FALSE(module->m_bMapAreaChanged);
    EXPECT_FALSE(module->InMiniMap(cocos2d::Vec2(-500, -500)));
    EXPECT_TRUE(module->m_bMapAreaChanged);
}

// ---- the scripts' small methods (same screen) ----

TEST_F(MiniMapScreen, ScriptMethodsSafePositionPinnedLineAndCustomButton) {
    fairygui::GObject* box = module->m_uiMiniMapBox;
    // An arbitrary start, so that ending at (0, 40) shows a fixed position being set and not an
    // offset being added.
    box->setPosition(33, 77);
    UIMainModule::ApplySafePos(box);
    EXPECT_EQ(box->getX(), 0.0f);
    EXPECT_EQ(box->getY(), 40.0f);
    UIMainModule::ApplySafePos(nullptr);

    module->SetCharMsgTop("置顶");
    EXPECT_TRUE(module->m_bCharMsgTopShown);
    // The widget may be absent from the screen, so its visibility is checked only when it exists,
    // while the flag has to follow in either case.
    if (module->m_uiChatMsgTop != nullptr) EXPECT_TRUE(module->m_uiChatMsgTop->isVisible());
    module->SetCharMsgTop("");
    EXPECT_FALSE(module->m_bCharMsgTopShown);
    if (module->m_uiChatMsgTop != nullptr) EXPECT_FALSE(module->m_uiChatMsgTop->isVisible());

    itemtest::RequestPeer peer(1);
    fairygui::GObject* sender = module->m_uiMiniMap;
    // The tag is the button's number: the click handler takes it from the sender and sends it as
    // m_nButton.
    sender->setTag(42);
    // A lambda cannot capture a member by name, so the pointer is copied to a local first.
    UIMainModule* m = module;
    sender->addEventListener(fairygui::UIEventType::Click,
                             [m](fairygui::EventContext* context) { m->onCustomBtnClick(context); });
    sender->dispatchEvent(fairygui::UIEventType::Click);
    const auto& got = peer.Messages();
    ASSERT_EQ(got.size(), 1u);
    CMSG_CLIENT_CUSTOMBTN body;
    // The body type is the same as for the activity request; the message id, 1602174 here and
    // 1602173 there, tells them apart.
    EXPECT_EQ(itemtest::RequestPeer::Decode(got[0], body), 1602174);
    EXPECT_EQ(body.m_nButton, 42);
    EXPECT_TRUE(body.m_vecParams.empty());
}

TEST_F(MiniMapScreen, TheCustomCursorSwitchHidesAndShowsTheSystemCursor) {
    UIMainModule::CustomCursorState& cursor = module->m_customCursor;
    // The system cursor is visible while this counter is 0 or more. The count outlives the test,
    // so the start value is kept and the loop at the end lowers any surplus back to it.
    const int start = cocos2d::desktop::CursorDisplayCount();
    cursor.SetActive(1, 7);
    EXPECT_LT(cocos2d::desktop::CursorDisplayCount(), 0);
    EXPECT_EQ(cursor.icon, 7);
    const int hidden = cocos2d::desktop::CursorDisplayCount();
    // Hiding twice would lower the counter twice and a single show would no longer bring the
    // cursor back, so a repeated flag must leave the count alone.
    cursor.SetActive(1, 9);  // same flag: only the kind
    EXPECT_EQ(cocos2d::desktop::CursorDisplayCount(), hidden);
    EXPECT_EQ(cursor.icon, 9);
    cursor.SetActive(0, 9);
    EXPECT_GE(cocos2d::desktop::CursorDisplayCount(), 0);
    while (cocos2d::desktop::CursorDisplayCount() > start) cocos2d::desktop::ShowCursor(false);
}

TEST_F(MiniMapScreen, TheStatusListTakesARowPerShownStatus) {
    fairygui::GList* rows = fairygui::GList::create();
    // The list has no parent to hold it, so the test keeps its own reference until the end.
    rows->retain();
    rows->setDefaultItem("ui://游戏主界面-电脑端/物品框手中");
    module->m_uiMainStatus = rows;
    // Of the four entries id 2 is defined as not shown and id 0 is undefined, which leaves indexes
    // 0 and 3 for the two rows.
    game.statuses = {{1, 1000, 2000}, {2, 1000, 2000}, {0, 5, 5}, {3, 1000, 2000}};
    module->RefreshStatus();
    ASSERT_EQ(module->m_uiMainStatus->numChildren(), 2);
    EXPECT_EQ(module->m_uiMainStatus->getChildAt(0)->getTag(), 0);
    EXPECT_EQ(module->m_uiMainStatus->getChildAt(1)->getTag(), 3);  // the index in the player's list

    // Rolling over a row shows its entry's tooltip at the pointer, owner 1000.
    struct TextTips : ItemTipWindowFake {
        void Show(const ItemTipData&, const ItemTipData*, const ItemTipData*) override {}
        void Hide() override {}
        void ShowTexts(const std::string& text0, const std::string* text1, const std::string* text2, int32_t tag,
                       float x, float y) override {
            shown.push_back({text0, text1 == nullptr && text2 == nullptr, tag, x, y});
        }
        struct Shown {
            std::string text;
            bool single;
            int32_t tag;
            float x, y;
        };
        std::vector<Shown> shown;
    } tips;
    protection->m_item.SetTipWindows(nullptr, &tips);
    // Configs are looked up by status id and then by level, which is why the entry also gets level
    // 2 below. The attribute's value 4 turns up as the number in the last line of the expected
    // text.
    protection->m_status.m_mapConfigs[3].m_levels[2].m_attrs = {tagItemAttr{775, 4, 0}};
    protection->m_status.m_mapTexts[3] = {"祝福", "幸运提升"};
    game.statuses[3].level = 2;
    module->m_uiMainStatus->getChildAt(1)->dispatchEvent(fairygui::UIEventType::RollOver);
    ASSERT_EQ(tips.shown.size(), 1u);
    // The first comparison ties the tooltip to the shared text builder, the second pins the exact
    // markup that builder must produce.
    EXPECT_EQ(tips.shown[0].text, BuildStatusTipText(3, 2, protection->m_status));
    EXPECT_EQ(tips.shown[0].text,
              "<font color='#ffffff' size='14'>祝福</font><br/><font color='#00ff00'>幸运提升</font><br/>"
              "<font color='#00ff00'>当前等级 2</font><br/><font color='#ffffff'>幸运 4</font><br/>");
    EXPECT_TRUE(tips.shown[0].single);
    EXPECT_EQ(tips.shown[0].tag, 1000);
    EXPECT_EQ(tips.shown[0].x, -1);
    EXPECT_EQ(tips.shown[0].y, -1);
    // An entry without a text shows nothing; a row past the list's end neither.
    module->m_uiMainStatus->getChildAt(0)->dispatchEvent(fairygui::UIEventType::RollOver);
    // The rows are deliberately not refreshed: the second one still carries index 3 while the list
    // now has two entries, so the handler has to check the index against the current list.
    game.statuses.resize(2);
    module->m_uiMainStatus->getChildAt(1)->dispatchEvent(fairygui::UIEventType::RollOver);
    EXPECT_EQ(tips.shown.size(), 1u);
    // The tip window is a local object, so it is detached before the test ends.
    protection->m_item.SetTipWindows(nullptr, nullptr);
    game.statuses.clear();
    module->RefreshStatus();
    EXPECT_EQ(module->m_uiMainStatus->numChildren(), 0);
    // The module must let go of the test's list before the last reference to it is released.
    module->m_uiMainStatus = nullptr;
    rows->release();
}

// A skill icon bound to an entry of the player's skill list shows that
// skill's tip at the pointer while the pointer is over it and hides it when it
// leaves; binding again moves the icon to another entry without doubling its
// listeners; an entry past the list shows nothing.
TEST_F(MiniMapScreen, ASkillIconShowsTheTipOfItsSkill) {
    struct TextTips : ItemTipWindowFake {
        void ShowTexts(const std::string& text0, const std::string* text1, const std::string* text2, int32_t tag,
                       float x, float y) override {
            shown.push_back({text0, text1 == nullptr && text2 == nullptr, tag, x, y});
        }
        struct Shown {
            std::string text;
            bool single;
            int32_t tag;
            float x, y;
        };
        std::vector<Shown> shown;
    } tips;
    // Supplies the skill list for the tips. It answers for the player alone; the hero's list is
    // null.
    struct Skills : ItemHostFake {
        std::vector<MagicInfo*> list;
        const std::vector<MagicInfo*>* GetSkillList(bool hero) override { return hero ? nullptr : &list; }
    } skills;
    MagicInfo fire, shield;
    fire.m_btLevel = 3;
    fire.m_config.m_wMagicId = 26;
    std::memcpy(fire.m_config.m_szName, "fire", 4);
    shield.m_btLevel = 1;
    shield.m_config.m_wMagicId = 31;
    std::memcpy(shield.m_config.m_szName, "shield", 6);
    // The empty slot in the middle separates two ways of counting: entries are numbered over
    // filled slots, so entry 1 is the shield at vector position 2.
    skills.list = {&fire, nullptr, &shield};
    // Saved so that the previous host can be put back before the local one is destroyed.
    ItemHost* previousHost = &GetItemHost();
    SetItemHost(&skills);
    protection->m_item.SetTipWindows(nullptr, &tips);
    fairygui::GComponent* icon = fairygui::GComponent::create();
    icon->retain();

    UIMainModule::BindSkillTip(icon, 0);
    // The entry number is kept in the icon's tag, so binding again can move the icon by changing
    // the tag.
    EXPECT_EQ(icon->getTag(), 0);
    icon->dispatchEvent(fairygui::UIEventType::RollOver);
    ASSERT_EQ(tips.shown.size(), 1u);
    EXPECT_EQ(tips.shown[0].text, ZRPlayer::BuildSkillTipText(fire));
    EXPECT_NE(tips.shown[0].text.find("fire"), std::string::npos);
    EXPECT_TRUE(tips.shown[0].single);
    EXPECT_EQ(tips.shown[0].tag, 1000);
    EXPECT_EQ(tips.shown[0].x, -1);
    EXPECT_EQ(tips.shown[0].y, -1);
    EXPECT_TRUE(protection->m_item.IsTipsShown());
    icon->dispatchEvent(fairygui::UIEventType::RollOut);
    EXPECT_FALSE(protection->m_item.IsTipsShown());
    // Entry 1 is the second filled slot of the list.
    UIMainModule::BindSkillTip(icon, 1);
    icon->dispatchEvent(fairygui::UIEventType::RollOver);
    // Exactly one more tip: a listener added again by the second binding would have made it three.
    ASSERT_EQ(tips.shown.size(), 2u);
    EXPECT_EQ(tips.shown[1].text, ZRPlayer::BuildSkillTipText(shield));
    // The vector has three slots but just two filled ones, so entry 2 is already past the end.
    UIMainModule::BindSkillTip(icon, 2);
    icon->dispatchEvent(fairygui::UIEventType::RollOver);
    EXPECT_EQ(tips.shown.size(), 2u);

    icon->release();
    protection->m_item.SetTipWindows(nullptr, nullptr);
    SetItemHost(previousHost);
}

// ---- a window effect's picture on its target (same screen) ----

TEST_F(MiniMapScreen, AWindowEffectDrawsItsFrameOnTheTopDialog) {
    restest::Fixture res;
    // Picture 0 is blue and picture 1 red. The effect starts at frame 1, so any blue in the result
    // would mean that the wrong frame was drawn.
    const cocos2d::Color4B red(220, 30, 30, 255), blue(30, 30, 220, 255);
    std::vector<imglib::Entry> entries = {imglib::SolidRgbEntry(20, 10, 0, 0, blue.r, blue.g, blue.b),
                                          imglib::SolidRgbEntry(20, 10, 0, 0, red.r, red.g, red.b)};
    const std::string path = res.dir.path() + "/res/Pak/data/effects.wzl";
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    ASSERT_TRUE(imglib::WriteFiles(path, imglib::BuildWzl(entries)));
    res.dir.write("res/Pak/pak.txt", "");
    res.res.SetupPaks();
    // The engine borrows this local object, so the pointer is cleared again at the end of the
    // test.
    s.engine.m_pRes = &res.res;
    // The library reads the picture on first use.
    const auto until = std::chrono::steady_clock::now() + zrtest::kHangGuard;
    ZRImage* image = nullptr;
    // The image can be there before its texture is, so both are polled for. The time limit turns a
    // load that never finishes into a failed assertion instead of a hang.
    while (std::chrono::steady_clock::now() < until) {
        ZRImagePkg* pkg = res.res.GetImagePkg("effects", 1);
        image = pkg != nullptr ? pkg->GetImage(1) : nullptr;
        if (image != nullptr && image->m_texture != nullptr) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(image != nullptr && image->m_texture != nullptr);

    // Target 0 is the drawing graph of the shown top dialog: none without one.
    UIScriptDlgWnd* dialog = UIScriptDlgWnd::create();
    ASSERT_NE(dialog, nullptr);
    fairygui::GComponent* content = fairygui::GComponent::create();
    content->setSize(120, 80);
    dialog->setContentPane(content);
    dialog->m_nDlgId = 5;
    module->RegisterScriptDlg(dialog, "NPC");
    dialog->show();
    // The dialog is registered and shown but has no drawing graph yet, and that alone makes the
    // target null.
    EXPECT_EQ(module->GetWindowEffectNode(0), nullptr);
    auto* graph = dynamic_cast<fairygui::GGraph*>(fairygui::UIObjectFactory::newObject(fairygui::UIObjectKind::GRAPH));
    ASSERT_NE(graph, nullptr);
    graph->name = "DrawNode";
    graph->setSize(100, 60);
    graph->setPosition(10, 10);
    content->addChild(graph);
    // The content is built by hand here, so the dialog has to be told which graph to draw on.
    dialog->m_pDrawGraph = graph;
    cocos2d::Node* node = module->GetWindowEffectNode(0);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node, graph->displayObject());
    // Something else with the effects' tag goes with them.
    cocos2d::Node* stale = cocos2d::Node::create();
    // An update clears the target's children by this tag before it adds the current sprites, so
    // the node must be gone afterwards and the count must be 1, not 2.
    stale->setTag(UIMainModule::kWindowEffectTag);
    node->addChild(stale);

    DrawInfo info;
    info.x = 30;
    info.y = 20;
    info.package = "EFFECTS";  // any letter case
    info.firstFrame = 1;
    info.frameCount = 1;
    info.interval = 100;
    info.repeat = -1;
    module->WindowEffects().Put(UIWindowEffects::Key(0, 1), info);
    module->UpdateWindowEffects();
    int tagged = 0;
    for (cocos2d::Node* child : node->getChildren()) tagged += child->getTag() == UIMainModule::kWindowEffectTag;
    EXPECT_EQ(tagged, 1);
    EXPECT_EQ(stale->getParent(), nullptr);
    // An effect whose end frame lies below its start draws its first frame as
    // well; a loop count of 0 alone takes an effect away.
    for (const auto& [frames, loops, drawnCount] : {std::tuple{-2, -1, 2}, std::tuple{-2, 0, 1}}) {
        // A copy of the first effect under a second key. The first stays in place throughout, so
        // the expected counts are 2 while both are drawn and 1 once the second is gone.
        DrawInfo other = info;
        other.frameCount = frames;
        other.repeat = loops;
        module->WindowEffects().Put(UIWindowEffects::Key(0, 2), other);
        module->UpdateWindowEffects();
        tagged = 0;
        for (cocos2d::Node* child : node->getChildren()) tagged += child->getTag() == UIMainModule::kWindowEffectTag;
        EXPECT_EQ(tagged, drawnCount) << frames << " " << loops;
    }
    // The loop count of 0 removes the stored entry as well as its sprite.
    EXPECT_EQ(module->WindowEffects().Find(UIWindowEffects::Key(0, 2)), nullptr);

    // The sprite alone, with its place in the target (the dialog's own
    // position on the root does not matter here).
    cocos2d::Sprite* drawn = nullptr;
    for (cocos2d::Node* child : node->getChildren())
        if (child->getTag() == UIMainModule::kWindowEffectTag) drawn = dynamic_cast<cocos2d::Sprite*>(child);
    ASSERT_NE(drawn, nullptr);
    cocos2d::Node* holder = cocos2d::Node::create();
    // The holder takes over the target's size, so the sprite keeps the same place in the rendered
    // picture as it had in the graph.
    holder->setContentSize(node->getContentSize());
    // Removing the sprite drops its parent's reference, so an extra one is held until the holder
    // has taken its own.
    drawn->retain();
    drawn->removeFromParent();
    holder->addChild(drawn);
    drawn->release();
    const zrtest::PixelImage picture = s.gl.renderNode(holder);
    const zrtest::PixelImage::Box box = picture.boundingBoxOf(red, 4);
    ASSERT_FALSE(box.empty()) << "the effect's frame";
    EXPECT_EQ(box.width, 20);
    EXPECT_EQ(box.height, 10);
    EXPECT_TRUE(picture.boundingBoxOf(blue, 4).empty());
    // Its top-left corner at (30, graph height - 20), rows counted upwards.
    EXPECT_EQ(box.x, 30);
    // The graph is 60 high and the effect's y is 20, so the top edge is at 60 - 20 = 40 and the 10
    // rows of the frame reach down to 30.
    EXPECT_EQ(box.y + box.height, 40);
    // The dialog is closed at once, while the resources its effect uses are still set on the
    // engine.
    dialog->hideImmediately();
    s.engine.m_pRes = nullptr;
}

}  // namespace
