// The assistant options window on a main screen built from the demo package:
// when it opens, and how its controls show and store their options.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <cmath>
#include <cstdio>

#include "core/UIMessageBoxWnd.h"
#include "gui/MainScreenStageTestSupport.h"
#include "core/ZRText.h"
#include "fairygui/GButton.h"
#include "fairygui/GTextField.h"
#include "gui/MainScreenHost.h"
#include "gui/UIContexMenu.h"
#include "gui/ZRRainWnd.h"
#include "fairygui/GTextInput.h"
#include "fairygui/UIEventType.h"
#include "fairygui/UIObjectFactory.h"
#include "settings/ValueSystem.h"
#include "gui/UIMainModule.h"
#include "logic/ItemTestSupport.h"
#include "logic/ZRBag.h"
#include "logic/ZRGlobalItems.h"
#include "fairygui/GList.h"
#include "logic/ZRGuild.h"
#include "logic/ZRMail.h"
#include "logic/ZRRefine.h"
#include "logic/ZRStorage.h"
#include "logic/ZRTrade.h"
#include "logic/ZRAuction.h"
#include "logic/ZRUpgradeEquip.h"
#include "gui/UIScriptDlgWnd.h"
#include "logic/ZRTeam.h"
#include "messages/ItemTemplate.h"
#include "messages/MsgEquip.h"
#include "messages/MsgGuild.h"
#include "play/ZRProtection.h"
#include "settings/ZRSettings.h"
#include "ui/DialogStageSupport.h"
#include "ui/UIItemComp.h"
#include "world/ZRActorObject.h"
#include "world/ZRWorldHost.h"

namespace {

// Exercises the options window in three steps: the name splitter alone, the conditions under which
// the window opens, and then the bound controls on a hand-built layout. The fixture takes the
// module, the settings and the protection service from the main screen stage, while each window
// test registers its own option defaults. Values and permissions are set before the window is
// first shown, because its controls take their state from the store at that point. After that,
// data flows the other way: a test changes a control, dispatches the event by hand, and checks the
// stored value, the reload counter or the message sent.
class AssistantScreen : public guitest::MainScreenStage {};

// The first text is cut four times, into 甲, 乙, an empty piece, 丙 and another empty piece; dropping
// the empty ones leaves three names. Text made only of separators therefore gives an empty list,
// and a space is part of a name, not a separator.
TEST(RainWindowNames, EnemyListsSplitAtLineFeedsAndCommas) {
    EXPECT_EQ(ZRRainWnd::SplitNameList("甲,乙\n\n丙,"), (std::vector<std::string>{"甲", "乙", "丙"}));
    EXPECT_EQ(ZRRainWnd::SplitNameList(""), std::vector<std::string>{});
    EXPECT_EQ(ZRRainWnd::SplitNameList(",,\n"), std::vector<std::string>{});
    EXPECT_EQ(ZRRainWnd::SplitNameList("a b"), std::vector<std::string>{"a b"});
}

TEST_F(AssistantScreen, TheAssistantWindowOpensOnlyWhenEnabledAndGranted) {
    ValueSystem values;
    values.RegisterDefaults();
    ZRRainWnd* wnd = module->UIGet_Rain();
    ASSERT_NE(wnd, nullptr);
    // Asking again must return the same window, so state set on it by one caller is seen by the
    // next.
    EXPECT_EQ(module->UIGet_Rain(), wnd);
    EXPECT_EQ(wnd->name, "ZRRainWnd");
    // Off in the set-up file: the notice, and nothing opens.
    module->ShowRainWnd(-1);
    ASSERT_NE(UIMessageBoxWnd::GetCurrent(), nullptr);
    EXPECT_EQ(UIMessageBoxWnd::GetCurrent()->GetText(), "功能未开启！");
    EXPECT_FALSE(wnd->isShowing());
    // The notice has to go before the next attempt, or it would still be the current box.
    UIMessageBoxWnd::CloseCurrent();
    settings.m_clientSetup.RainEnable = true;
    // An explicit request to open is refused as well: the set-up switch alone is not enough
    // without the server's grant.
    module->ShowRainWnd(1);  // not granted by the server yet
    EXPECT_FALSE(wnd->isShowing());
    UIMessageBoxWnd::CloseCurrent();
    protection->m_autoHunt.m_bAllowed = 1;
    // With both conditions met, -1 toggles: the hidden window opens here and the same call closes
    // it next. 1 and 0 ask for shown and hidden outright.
    module->ShowRainWnd(-1);
    EXPECT_TRUE(wnd->isShowing());
    module->ShowRainWnd(-1);
    EXPECT_FALSE(wnd->isShowing());
    module->ShowRainWnd(1);
    EXPECT_TRUE(wnd->isShowing());
    module->ShowRainWnd(0);
    EXPECT_FALSE(wnd->isShowing());
}

// Builds one layout object under the name the window looks it up by. It returns the base type, so
// callers cast down; a kind that yields another class becomes null there and is caught by the
// ASSERT_TRUE that follows the layout.
fairygui::GObject* RainChild(fairygui::GComponent* parent, fairygui::UIObjectKind kind, const std::string& name) {
    fairygui::GObject* child = fairygui::UIObjectFactory::newObject(kind);
    child->name = name;
    parent->addChild(child);
    return child;
}

TEST_F(AssistantScreen, TheAssistantControlsShowAndStoreTheirOptions) {
    ValueSystem values;
    values.RegisterDefaults();
    // Stored before the window is built, so that the text and the split names can be checked
    // without any save.
    values.SetString("CXX-RAIN-仇人名单", "甲,乙\n丙", 1);
    settings.m_clientSetup.RainEnable = true;
    protection->m_autoHunt.m_bAllowed = 1;
    protection->m_autoHunt.m_bAutoPlayOpened = 1;
    // The layout by hand: the main page, the enemy panel and one sub-page.
    auto* pane = dynamic_cast<fairygui::GComponent*>(fairygui::UIObjectFactory::newObject(fairygui::UIObjectKind::COMPONENT));
    auto* red = dynamic_cast<fairygui::GButton*>(RainChild(pane, fairygui::UIObjectKind::BUTTON, "显示红字飘血"));
    auto* weapon = dynamic_cast<fairygui::GButton*>(RainChild(pane, fairygui::UIObjectKind::BUTTON, "武器简装"));
    auto* enemies = dynamic_cast<fairygui::GComponent*>(RainChild(pane, fairygui::UIObjectKind::COMPONENT, "仇人名单"));
    auto* enemyBox = dynamic_cast<fairygui::GComponent*>(RainChild(enemies, fairygui::UIObjectKind::COMPONENT, "仇人输入"));
    auto* enemyInput = dynamic_cast<fairygui::GTextInput*>(RainChild(enemyBox, fairygui::UIObjectKind::INPUTTEXT, "输入"));
    auto* save = RainChild(enemies, fairygui::UIObjectKind::BUTTON, "保存");
    auto* pageBtn = dynamic_cast<fairygui::GButton*>(RainChild(pane, fairygui::UIObjectKind::BUTTON, "挂机页面按钮"));
    auto* huntPage = dynamic_cast<fairygui::GComponent*>(RainChild(pane, fairygui::UIObjectKind::COMPONENT, "挂机页面"));
    auto* hunt = dynamic_cast<fairygui::GButton*>(RainChild(huntPage, fairygui::UIObjectKind::BUTTON, "自动挂机"));
    auto* basic = dynamic_cast<fairygui::GComponent*>(RainChild(huntPage, fairygui::UIObjectKind::COMPONENT, "基本设置详情"));
    // Its pointer is not kept because the test touches nothing inside it; the cast distance
    // expected after opening is this page's doing.
    RainChild(huntPage, fairygui::UIObjectKind::COMPONENT, "技能设置详情");
    values.SetInt("CXX-RAIN-施法距离", 6, 1);
    auto* physical = dynamic_cast<fairygui::GButton*>(RainChild(basic, fairygui::UIObjectKind::BUTTON, "物理攻击"));
    auto* countBox = dynamic_cast<fairygui::GComponent*>(RainChild(basic, fairygui::UIObjectKind::COMPONENT, "拾取数量设置"));
    auto* count = dynamic_cast<fairygui::GTextInput*>(RainChild(countBox, fairygui::UIObjectKind::INPUTTEXT, "输入"));
    ASSERT_TRUE(red && weapon && enemyInput && pageBtn && hunt && physical && count);
    // A button in the common mode ignores setSelected, so without check mode the on and off steps
    // below would change nothing.
    for (fairygui::GButton* b : {red, weapon, pageBtn, hunt, physical}) b->setMode(fairygui::ButtonMode::CHECK);

    ZRRainWnd* wnd = module->UIGet_Rain();
    ASSERT_NE(wnd, nullptr);
    // The pane must be in place before the first show, since that is when the window initialises
    // and binds the controls it finds there.
    wnd->setContentPane(pane);
    module->ShowRainWnd(1);
    ASSERT_TRUE(wnd->m_bInited);
    // Shown as stored (the defaults).
    EXPECT_TRUE(red->isSelected());
    EXPECT_FALSE(weapon->isSelected());
    EXPECT_TRUE(physical->isSelected());
    EXPECT_EQ(count->getText(), "3");
    EXPECT_EQ(enemyInput->getText(), "甲,乙\n丙");
    EXPECT_EQ(wnd->m_vecEnemyNames, (std::vector<std::string>{"甲", "乙", "丙"}));
    EXPECT_TRUE(pageBtn->isVisible());
    EXPECT_EQ(protection->m_skill.m_nCastDistance, 6) << "the skill page hands its cast distance to the skill service";

    // A main-page change is stored without a reload; a sub-page change reloads.
    weapon->setSelected(true);
    // setSelected only changes the button's state; the click event is what makes the window read
    // that state and store it.
    weapon->dispatchEvent(fairygui::UIEventType::Click);
    EXPECT_TRUE(values.GetBool("CXX-RAIN-武器简装"));
    EXPECT_EQ(wnd->m_nReloads, 0);
    physical->setSelected(false);
    physical->dispatchEvent(fairygui::UIEventType::Click);
    EXPECT_FALSE(values.GetBool("CXX-RAIN-使用物理攻击"));
    EXPECT_EQ(wnd->m_nReloads, 1);
    // The button's parent is 基本设置详情, the first sub-page, hence index 0.
    EXPECT_EQ(wnd->m_nLastReloadPage, 0);
    // A number field one level deeper stores without a reload.
    count->setText("12");
    // Text fields are stored on submit, not on click. The field's parent is the 拾取数量设置 box and not
    // the sub-page itself, so the counter stays at 1.
    count->dispatchEvent(fairygui::UIEventType::Submit);
    EXPECT_EQ(values.GetInt("CXX-RAIN-超过多少怪就停止拾取"), 12);
    EXPECT_EQ(wnd->m_nReloads, 1);
    // Saving the enemy list keeps the text and splits the names.
    enemyInput->setText("丁,戊\n\n己,");
    save->dispatchEvent(fairygui::UIEventType::Click);
    // The option keeps the raw text, blank line and trailing comma included; only the name list is
    // cleaned. The new names replace the earlier three instead of joining them.
    EXPECT_EQ(values.GetString("CXX-RAIN-仇人名单"), "丁,戊\n\n己,");
    EXPECT_EQ(wnd->m_vecEnemyNames, (std::vector<std::string>{"丁", "戊", "己"}));
    // Saving also closes the enemy panel.
    EXPECT_FALSE(enemies->isVisible());
    // The page switch shows and hides the auto-hunt page.
    pageBtn->setSelected(true);
    pageBtn->dispatchEvent(fairygui::UIEventType::Click);
    EXPECT_TRUE(huntPage->isVisible());
    pageBtn->setSelected(false);
    pageBtn->dispatchEvent(fairygui::UIEventType::Click);
    EXPECT_FALSE(huntPage->isVisible());
    // The hunt switch asks the server to start and stop hunting, with the
    // player's id as the hunt's own request carries it.
    struct RainPlayer : ZRActorObject {
        RainPlayer() : ZRActorObject(kKindHuman) { m_nObjectId = 4242; }
        void LoadLook() override {}
        void DrawBody(uint32_t, cocos2d::Node*, cocos2d::Node*, int32_t, int32_t, bool, bool) override {}
    } player;
    // The global now points at a local object, so the old pointer must be put back before this
    // scope ends. That happens ahead of the next ASSERT, which would leave the test early on
    // failure.
    ZRActorObject* const savedPlayer = std::exchange(g_pLocalPlayer, &player);
    // Set up before the clicks, because the click handlers are what send the requests.
    itemtest::RequestPeer peer(2);
    hunt->setSelected(true);
    hunt->dispatchEvent(fairygui::UIEventType::Click);
    hunt->setSelected(false);
    hunt->dispatchEvent(fairygui::UIEventType::Click);
    g_pLocalPlayer = savedPlayer;
    const auto& got = peer.Messages();
    // Guards the indexing below: exactly one message per click, in click order, so the start
    // request comes first and the stop request second.
    ASSERT_EQ(got.size(), 2u);
    CBaseMessage first, second;
    first.Attach(got[0].data(), static_cast<int32_t>(got[0].size()));
    second.Attach(got[1].data(), static_cast<int32_t>(got[1].size()));
    EXPECT_EQ(first.GetId(), 1607001);
    EXPECT_EQ(second.GetId(), 1607002);
    EXPECT_EQ(first.GetObjectId(), 4242u);
    EXPECT_EQ(second.GetObjectId(), 4242u);
    protection->m_autoHunt.m_bAutoPlayOpened = 0;
}

}  // namespace
