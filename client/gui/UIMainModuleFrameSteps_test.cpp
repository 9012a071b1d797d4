// The main screen's frame beyond the clock and bars, on the demo package: the
// custom cursor's picture, the server's buttons running out, the quick-bar
// slots redrawn, the party rows, the HP ball against the small bars and the
// bonus button.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/CCNode.h"
#include "gui/MainScreenHostFake.h"
#include "engine/CCSprite.h"
#include "engine/CCTexture2D.h"
#include "fairygui/GList.h"
#include "fairygui/GProgressBar.h"
#include "fairygui/GTextField.h"
#include "fairygui/UIObjectFactory.h"
#include "gui/MainScreenHost.h"
#include "gui/MainScreenTestSupport.h"
#include "gui/UIMainModule.h"
#include "logic/ZRBag.h"
#include "play/ZRProtection.h"
#include "res/ZRImagePkg.h"
#include "settings/ValueSystem.h"
#include "settings/ZRSettings.h"
#include "ui/DialogStageSupport.h"
#include "ui/UIItemComp.h"
#include "ui/ZRBlock.h"
#include "ui/ZRUIButton.h"

namespace {

class FrameGame : public MainScreenHostFake {
public:
    bool GetFrameTime(uint32_t& t) override {
        t = frame;
        return true;
    }
    bool HasLoadedMap() override { return mapLoaded; }
    bool HasLocalPlayer() override { return true; }
    bool GetPlayer(MainScreenPlayer& out) override {
        out = player;
        return true;
    }
    ZRImage* GetIconImage(int32_t icon) override {
        askedIcons.push_back(icon);
        return image;
    }
    bool GetMapPointer(float& x, float& y) override {
        x = pointerX, y = pointerY;
        return true;
    }
    std::vector<MainScreenPartyMember> GetPartyMembers() override { return party; }
    int32_t GetBonusPoints() override { return bonus; }
    std::vector<int32_t> GetRecycleItems() override { return recycle; }

    uint32_t frame = 1000;
    bool mapLoaded = true;
    MainScreenPlayer player{30, 50, 100, 20, 80, 7, 9, 3, 10, 11, 12, 0};
    ZRImage* image = nullptr;
    std::vector<int32_t> askedIcons;
    float pointerX = 12.6f, pointerY = 40.2f;
    std::vector<MainScreenPartyMember> party;
    int32_t bonus = 0;
    std::vector<int32_t> recycle;
};

// A one-colour picture with its texture, as the icon service gives it.
struct SolidImage {
    explicit SolidImage(int size) {
        std::vector<unsigned char> px(static_cast<size_t>(size) * size * 4, 200);
        image.m_texture = new cocos2d::Texture2D();
        image.m_texture->initWithData(px.data(), static_cast<ssize_t>(px.size()), cocos2d::Texture2D::PixelFormat::RGBA8888,
                                      size, size, cocos2d::Size(static_cast<float>(size), static_cast<float>(size)));
        image.m_width = image.m_height = size;
    }
    ~SolidImage() { image.m_texture->release(); }
    ZRImage image;
};

class MainScreenFrame : public ::testing::Test {
protected:
    void SetUp() override {
        if (!gl.ready()) GTEST_SKIP() << "no offscreen GL context";
        std::string error;
        ASSERT_TRUE(s.Start(&error)) << error;
        SetMainScreenHost(&game);
        previousProtection = g_pProtection;
        protection = std::make_unique<ZRProtection>();
        g_pProtection = protection.get();
        values.SetBool("CXX-基础-百分比显示血值", false);
        screen = s.LoadGameScreen(&error);
        ASSERT_NE(screen, nullptr) << error;
        module = UIMainModule::create(screen);
        ASSERT_NE(module, nullptr);
        module->retain();
    }
    void TearDown() override {
        if (module != nullptr) module->release();
        if (screen != nullptr) screen->release();
        g_pProtection = previousProtection;
        SetMainScreenHost(nullptr);
        s.Stop();
    }
    // The cursor pictures on the screen's display node.
    int CursorSprites() const {
        int n = 0;
        for (cocos2d::Node* child : screen->displayObject()->getChildren())
            if (child->getGlobalZOrder() == 10000000.0f) ++n;
        return n;
    }

    zrtest::DialogStage s{"main-frame"};
    zrtest::OffscreenGL& gl = s.gl;
    ZRUIRoot*& root = s.root;
    ValueSystem values;
    FrameGame game;
    std::unique_ptr<ZRProtection> protection;
    ZRProtection* previousProtection = nullptr;
    fairygui::GComponent* screen = nullptr;
    UIMainModule* module = nullptr;
};

TEST_F(MainScreenFrame, TheCursorPictureFollowsTheMapPointerEvenWithoutAMap) {
    SolidImage picture(8);
    game.image = &picture.image;
    game.mapLoaded = false;  // the cursor runs before the map test
    module->m_customCursor.mode = 1;
    module->m_customCursor.icon = 7;
    module->UpdateFrame(5000, 0.016f);
    cocos2d::Node* first = module->m_customCursor.sprite;
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(game.askedIcons, std::vector<int32_t>{7});
    EXPECT_EQ(first->getParent(), screen->displayObject());
    EXPECT_EQ(first->getPosition(), cocos2d::Vec2(13, 40));  // whole pixels
    EXPECT_EQ(first->getAnchorPoint(), cocos2d::Vec2(0, 1));
    EXPECT_EQ(picture.image.m_lastUse, 5000u);
    EXPECT_EQ(CursorSprites(), 1);

    // Each frame draws a new picture in place of the last one.
    game.pointerX = 100, game.pointerY = 90;
    first->retain();
    module->UpdateFrame(5016, 0.016f);
    EXPECT_EQ(first->getParent(), nullptr);
    first->release();
    ASSERT_NE(module->m_customCursor.sprite, nullptr);
    EXPECT_EQ(module->m_customCursor.sprite->getPosition(), cocos2d::Vec2(100, 90));
    EXPECT_EQ(CursorSprites(), 1);

    // Without an image nothing changes; without a mode nothing is asked.
    cocos2d::Node* kept = module->m_customCursor.sprite;
    game.image = nullptr;
    module->UpdateFrame(5032, 0.016f);
    EXPECT_EQ(module->m_customCursor.sprite, kept);
    EXPECT_EQ(CursorSprites(), 1);
    module->m_customCursor.mode = 0;
    game.askedIcons.clear();
    module->UpdateFrame(5048, 0.016f);
    EXPECT_TRUE(game.askedIcons.empty());
}

TEST_F(MainScreenFrame, ServerButtonsAreFreedAtTheirEndTimeAndTheHoverTipLeaves) {
    struct Button {
        int32_t id;
        uint32_t end;
        bool kept;
    };
    const Button buttons[] = {{1, 3000, false}, {2, 0, true}, {3, 3001, true}, {4, 2999, false}};
    for (const Button& b : buttons) {
        auto* button = new ZRUIButton();
        button->m_nId = b.id;
        button->m_nEndTime = b.end;
        module->AddUserButton(button);
    }
    // A second button of an id takes the place of the first.
    auto* replacement = new ZRUIButton();
    replacement->m_nId = 2;
    module->AddUserButton(replacement);
    ASSERT_EQ(module->m_mapUserButtons.size(), 4u);
    EXPECT_EQ(module->m_mapUserButtons[2], replacement);

    fairygui::GComponent* tip = module->m_tipsButton->window();
    ASSERT_NE(tip, nullptr);
    root->addChild(tip);
    module->UpdateUserButtons(3000);
    for (const Button& b : buttons) EXPECT_EQ(module->m_mapUserButtons.count(b.id) == 1, b.kept) << b.id;
    // No button is under the pointer: the tip goes.
    EXPECT_EQ(tip->getParent(), nullptr);
}

TEST_F(MainScreenFrame, OnlyTheQuickBarSlotsAndTheCarriedSlotAreRedrawn) {
    ZRBag& bag = protection->m_bag;
    bag.m_itemComps.Resize(8);
    std::vector<fairygui::GTextField*> levels;
    for (int32_t i : {0, 5, 6}) {
        fairygui::GComponent* component = fairygui::GComponent::create();
        auto* level = dynamic_cast<fairygui::GTextField*>(
            zrtest::AddMainChild(component, fairygui::UIObjectKind::TEXT, "level_info"));
        ASSERT_NE(level, nullptr);
        levels.push_back(level);
        ASSERT_TRUE(bag.m_itemComps.Set(i, UIItemComp::create(component, 0)));
        level->setText("stale");  // after the slot's own first drawing
    }
    ASSERT_EQ(bag.m_quickBarCount, 6);
    module->UpdateFrame(game.frame, 0.016f);
    EXPECT_EQ(levels[0]->getText(), "");  // slot 0: redrawn empty
    EXPECT_EQ(levels[1]->getText(), "");  // slot 5: the last of the quick bar
    EXPECT_EQ(levels[2]->getText(), "stale");  // slot 6: the bag, not redrawn here
    bag.m_itemComps.Resize(0);
}

// Automatic recycling asks the scripts once fewer than 10 bag cells are free; a
// cell holding an item whose template is not loaded is not free.
TEST_F(MainScreenFrame, TheRecycleCheckCountsOnlyCellsHoldingNoItem) {
    struct Case {
        const char* what;
        int32_t unloaded;  // bag cells 6.. holding an item of an unloaded template
        bool asked;
    } cases[] = {
        {"twelve free cells", 0, false},
        {"two free cells, ten holding unloaded items", 10, true},
    };
    ZRBag& bag = protection->m_bag;
    bag.SetNum(6, 12, 0);
    bag.SetEquipRecycle({});
    ASSERT_TRUE(bag.IsAutoRecycleOn());
    game.recycle = {7};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (CGameItem& cell : bag.m_items) cell.Clear();
        for (int32_t i = 0; i < c.unloaded; ++i) {
            CGameItem& cell = bag.m_items[static_cast<size_t>(6 + i)];
            cell.m_nTemplateIndex = 1 << 20;
            cell.m_data.m_nGuid = static_cast<uint64_t>(100 + i);
            ASSERT_FALSE(cell.IsValid());
        }
        module->m_recycleCheckTime = 0;
        module->UpdateBars(5000);
        EXPECT_EQ(module->m_recycleCheckTime, c.asked ? 5000u : 0u);
    }
}

TEST_F(MainScreenFrame, PartyRowsTakeThePlayerAloneOrEachMember) {
    fairygui::GList* rows = fairygui::GList::create();
    rows->retain();
    std::vector<fairygui::GProgressBar*> bars;
    for (size_t i = 0; i < 4; ++i) {
        auto* bar = dynamic_cast<fairygui::GProgressBar*>(
            fairygui::UIObjectFactory::newObject(fairygui::UIObjectKind::PROGRESSBAR));
        ASSERT_NE(bar, nullptr);
        bar->retain();
        bar->setMax(100);
        bar->setValue(-1);
        bars.push_back(bar);
    }
    module->m_uiTeamList = rows;
    module->m_uiTeamHPBars[0] = bars[0];
    module->m_uiTeamMPBars[0] = bars[1];
    module->m_uiTeamHPBars[1] = bars[2];
    module->m_uiTeamMPBars[1] = bars[3];

    // A list without rows: nothing is written.
    module->UpdateBars(game.frame);
    EXPECT_EQ(bars[0]->getValue(), -1);
    rows->addChild(fairygui::GComponent::create());
    rows->addChild(fairygui::GComponent::create());
    // No party: the first row shows the player (HP 50 of 100, MP 20 of 80).
    module->UpdateBars(game.frame);
    EXPECT_DOUBLE_EQ(bars[0]->getValue(), 50);
    EXPECT_DOUBLE_EQ(bars[1]->getValue(), 25);
    EXPECT_EQ(bars[2]->getValue(), -1);
    // A party: each member's row, a member without maximums empty.
    game.party = {{30, 60, 10, 40}, {5, 0, 5, 0}};
    module->UpdateBars(game.frame);
    EXPECT_DOUBLE_EQ(bars[0]->getValue(), 50);
    EXPECT_DOUBLE_EQ(bars[1]->getValue(), 25);
    EXPECT_DOUBLE_EQ(bars[2]->getValue(), 0);
    EXPECT_DOUBLE_EQ(bars[3]->getValue(), 0);
    game.party = {{60, 60, 10, 40}};
    module->UpdateBars(game.frame);
    EXPECT_DOUBLE_EQ(bars[0]->getValue(), 100);
    EXPECT_DOUBLE_EQ(bars[1]->getValue(), 25);

    module->m_uiTeamList = nullptr;
    module->m_uiTeamHPBars = {};
    module->m_uiTeamMPBars = {};
    for (fairygui::GProgressBar* bar : bars) bar->release();
    rows->release();
}

TEST_F(MainScreenFrame, TheHPBallReplacesTheSmallBarsBelowLevel28WhileTheAbilityByteIsZero) {
    struct Case {
        uint8_t flag;
        uint16_t level;
        bool full;
        bool ball, bars;
    };
    for (const Case& c : {Case{0, 27, true, true, false}, Case{0, 28, true, false, true}, Case{1, 10, true, false, true},
                          Case{0, 10, false, false, false}, Case{2, 40, false, false, false}}) {
        game.player.hpBallFlag = c.flag;
        game.player.level = c.level;
        module->m_bMainWindowFull = c.full;
        module->UpdateBars(game.frame);
        const std::string at = std::to_string(c.flag) + "/" + std::to_string(c.level) + "/" + std::to_string(c.full);
        EXPECT_EQ(module->m_uiHPBar0->isVisible(), c.ball) << at;
        for (fairygui::GObject* bar : std::initializer_list<fairygui::GObject*>{module->m_uiHPBar, module->m_uiMPBar,
                                                                               module->m_uiSplitLine, module->m_uiMP})
            EXPECT_EQ(bar->isVisible(), c.bars) << at << " " << bar->name;
    }
}

TEST_F(MainScreenFrame, TheStatsLineFollowsItsSettingWithGoldAndPowerRanges) {
    ZRSettings settings;
    s.engine.m_pSettings = &settings;
    game.player.gold = 1234;
    game.player.powers = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    fairygui::GTextField* line = module->m_uiTopInfo;
    ASSERT_NE(line, nullptr);
    line->setText("old");
    module->RefreshStatsLine();
    EXPECT_FALSE(line->isVisible());
    EXPECT_EQ(line->getText(), "old");
    settings.m_clientSetup.ShowGreenHintStyle = true;
    module->RefreshStatsLine();
    EXPECT_TRUE(line->isVisible());
    EXPECT_EQ(line->getText(), "  元宝：1234 防御：1-2 魔防：3-4 攻击：5-6 魔法：7-8 道术：9-10");
    EXPECT_EQ(line->getPosition(), cocos2d::Vec2(0, 0));
    s.engine.m_pSettings = nullptr;
}

TEST_F(MainScreenFrame, TheBonusButtonShowsWhilePointsAreLeftAndIsNeverHiddenHere) {
    ZRBlock block;
    block.appDidFinishLaunch();
    block.AddBlockModule("主界面/属性加点按钮", "BonusButton");
    fairygui::GComponent* button = fairygui::GComponent::create();
    button->retain();
    button->setFunctionName("主界面/属性加点按钮");
    block.RegisterObjToBlock(button);
    button->setVisible(false);
    module->UpdateBars(game.frame);
    EXPECT_FALSE(button->isVisible());
    game.bonus = 3;
    module->UpdateBars(game.frame);
    EXPECT_TRUE(button->isVisible());
    game.bonus = 0;
    module->UpdateBars(game.frame);
    EXPECT_TRUE(button->isVisible());
    block.UnRegisterObjToBlock(button);
    button->release();
}

}  // namespace

// Before the first health message the maximums are 0: the bars stay empty and
// the percent texts read 0.00%, drawn as that text and not as "-nan%".
TEST_F(MainScreenFrame, AZeroMaximumShowsZeroPercentNotNaN) {
    values.SetBool("CXX-基础-百分比显示血值", true);
    game.player.hp = game.player.maxHp = game.player.mp = game.player.maxMp = 0;
    game.player.hpBallFlag = 1;
    module->m_bMainWindowFull = true;
    module->UpdateBars(game.frame);
    fairygui::GTextField* hp = module->m_uiHP;
    ASSERT_NE(hp, nullptr);
    EXPECT_EQ(hp->getText(), "0.00%");
    EXPECT_EQ(module->m_uiMP->getText(), "0.00%");
    EXPECT_DOUBLE_EQ(module->m_uiHPBar->getValue(), 0);
    EXPECT_DOUBLE_EQ(module->m_uiMPBar->getValue(), 0);
    // The screen as drawn, then with the text set to "0.00%" and to "-nan%":
    // the first two are the same picture, the NaN text a different one.
    // Drawn at the top left of the test window (smaller than the screen).
    hp->setPosition(10, 10);
    hp->setVisible(true);
    auto draw = [&] {
        s.clock.stepDirector(2);
        return gl.capture();
    };
    const zrtest::PixelImage shown = draw();
    hp->setText("0.00%");
    const zrtest::PixelImage zero = draw();
    hp->setText("-nan%");
    const zrtest::PixelImage nan = draw();
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.rgba, zero.rgba);
    EXPECT_NE(shown.rgba, nan.rgba);
    // A negative value is no negative percent either.
    game.player.hp = -5;
    game.player.maxHp = 100;
    module->UpdateBars(game.frame);
    EXPECT_EQ(hp->getText(), "0.00%");
}
