// The server's item-slot messages of script dialogs: the dialog id picks the
// window (0: the first registered one), the slot name the box or show item.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/ZRColor.h"
#include "gui/MainScreenHostFake.h"
#include "core/ZRText.h"
#include "engine/CCAutoreleasePool.h"
#include "fairygui/GButton.h"
#include "fairygui/GImage.h"
#include "fairygui/GLoader.h"
#include "gui/MainScreenHost.h"
#include "gui/MainScreenTestSupport.h"
#include "gui/UIMainModule.h"
#include "gui/UIScriptDlgWnd.h"
#include "messages/ItemTemplate.h"
#include "logic/ZRBag.h"
#include "messages/MsgPlayerInfo.h"
#include "messages/MsgScriptDlg.h"
#include "messages/MsgUI.h"
#include "play/ZRProtection.h"
#include "world/ZRATHuman_Player.h"
#include "scene/GameSceneTestSupport.h"
#include "ui/UIItemComp.h"

using namespace gametest;

namespace {

// Drives the scene's handlers with hand-built messages and checks what they leave in the dialogs,
// the quest classes, the map state, the bag and the main screen. SlotsTestDialog registers a
// dialog with one item box and one show item; two dialogs made by it hold slots of the same names,
// so a wrong window shows at once. The tests that need a main screen put the module into the scene
// by hand and clear that pointer before releasing it. The item table is shared state, so the tests
// that fill it empty it again.
UIScriptDlgWnd* SlotsTestDialog(UIMainModule* module, uint64_t id) {
    UIScriptDlgWnd* wnd = UIScriptDlgWnd::create();
    wnd->m_nDlgId = id;
    wnd->m_strName = "Normal";
    // Registration order counts: dialog id 0 addresses the window registered first, so the order
    // in which a test calls this helper decides which one that is.
    module->RegisterScriptDlg(wnd, "Normal");
    fairygui::GButton* box = fairygui::GButton::create();
    box->name = "Btn_AKItemBox1";
    // The true in second place files the button among the item boxes; the show item below passes
    // false there and ends up in the show item maps.
    wnd->MakeItemSlot(box, true, true, 1, false, std::string(), std::string(), {});
    fairygui::GButton* show = fairygui::GButton::create();
    show->name = "Btn_AKShowItem2";
    wnd->MakeItemSlot(show, false, true, 2, false, std::string(), std::string(), {});
    return wnd;
}

}  // namespace

TEST(GameSceneScriptSlots, ItemMessagesReachTheAddressedDialog) {
    GameWorld w;
    ItemTemplateStore& table = ItemTemplates();
    // The items below are made with CGameItem(1), so the table needs a record with id 1. Rebuild
    // follows the change of the records, here and in the teardown.
    table.Records().resize(1);
    table.Records()[0].m_nId = 1;
    table.Records()[0].m_strName = "金创药";
    table.Rebuild();
    fairygui::GComponent* screen = zrtest::NewRetainedMainScreen();
    UIMainModule* module = zrtest::NewRetainedMainModule(screen);
    ASSERT_NE(module, nullptr);
    w.scene->m_pUIMainModule = module;
    // Dialog 5 is registered before dialog 9, which makes it the target of id 0 below.
    UIScriptDlgWnd* first = SlotsTestDialog(module, 5);
    UIScriptDlgWnd* second = SlotsTestDialog(module, 9);
    tagMsgStatus status;

    CMSG_MS_SCRIPTDLG_SETITEMBOXITEM put;
    put.m_nDlgId = 0;  // the first registered window only
    put.m_strCtrlName = Utf8ToGbk("Btn_AKItemBox1");
    put.m_item = CGameItem(1);
    // The guid marks this one item, so the check below can tell that the item from the message
    // arrived and not just some item of the same template.
    put.m_item.m_data.m_nGuid = 77;
    auto message = Message(1705031, 0, &put);
    w.scene->onMsgScriptDlgSetItemBoxItem(*message, status);
    ASSERT_NE(first->GetItemBoxItem("Btn_AKItemBox1"), nullptr);
    EXPECT_EQ(first->GetItemBoxItem("Btn_AKItemBox1")->m_data.m_nGuid, 77u);
    // The second dialog has a box of the same name; its box staying empty shows that the id picks
    // the window before the name picks the slot.
    EXPECT_EQ(second->GetItemBoxItem("Btn_AKItemBox1"), nullptr);
    // Later lines call IsValid through GetItem without a null check, so the test stops here if the
    // box shows no item.
    ASSERT_NE(first->m_mapItemBoxes.at("Btn_AKItemBox1")->GetItem(), nullptr);

    CMSG_MS_SCRIPTDLG_CLEARITEMBOXITEM clear;
    // Dialog 9 is cleared first although its box is empty: the item in dialog 5 must survive a
    // clear that names the same box in another window.
    clear.m_nDlgId = 9;
    clear.m_strCtrlName = Utf8ToGbk("Btn_AKItemBox1");
    message = Message(1705032, 0, &clear);
    w.scene->onMsgScriptDlgClearItemBoxItem(*message, status);
    EXPECT_TRUE(first->m_mapItemBoxes.at("Btn_AKItemBox1")->GetItem()->IsValid());
    clear.m_nDlgId = 5;
    message = Message(1705032, 0, &clear);
    w.scene->onMsgScriptDlgClearItemBoxItem(*message, status);
    // A cleared box still returns an item object, but an invalid one; callers have to ask IsValid
    // and not only compare with null.
    EXPECT_FALSE(first->m_mapItemBoxes.at("Btn_AKItemBox1")->GetItem()->IsValid());

    CMSG_MS_SCRIPTDLG_SETSHOWITEM show;
    show.m_nDlgId = 9;
    show.m_strCtrlName = Utf8ToGbk("Btn_AKShowItem2");
    // The handler turns the byte into a bool with a comparison against 0, and the flag arrives as
    // the slot's background switch.
    show.m_byFlag = 1;
    show.m_item = CGameItem(1);
    message = Message(1705028, 0, &show);
    w.scene->onMsgScriptDlgSetShowItem(*message, status);
    EXPECT_TRUE(second->m_mapSavedShowItems.at("Btn_AKShowItem2")->IsValid());
    EXPECT_TRUE(second->m_mapShowItems.at("Btn_AKShowItem2")->m_bShowBackground);
    // The first dialog has a show item of this name but no saved item for it, so count is used
    // where at would throw.
    EXPECT_EQ(first->m_mapSavedShowItems.count("Btn_AKShowItem2"), 0u);

    // The world is destroyed after this teardown, so its scene must drop the module pointer before
    // the module is released. Draining the pool lets go of the autoreleased objects.
    w.scene->m_pUIMainModule = nullptr;
    module->CloseAllScriptDlg();
    module->release();
    screen->release();
    cocos2d::PoolManager::getInstance()->getCurrentPool()->clear();
    table.Records().clear();
    table.Rebuild();
}

// Button icons, loaders and drawn pictures take the server's values in wire
// order; a library name that leaves its folder changes nothing.
TEST(GameSceneScriptSlots, IconLoaderAndDrawInfoMessagesInWireOrder) {
    GameWorld w;
    fairygui::GComponent* screen = zrtest::NewRetainedMainScreen();
    UIMainModule* module = zrtest::NewRetainedMainModule(screen);
    ASSERT_NE(module, nullptr);
    w.scene->m_pUIMainModule = module;
    UIScriptDlgWnd* wnd = SlotsTestDialog(module, 5);
    fairygui::GButton* button = fairygui::GButton::create();
    // The button goes into the dialog's map without a parent to hold it, so the test keeps its own
    // reference until the dialog is closed. The loader is held the same way.
    button->retain();
    wnd->m_mapButtons["Btn_图标"] = button;
    fairygui::GLoader* loader = fairygui::GLoader::create();
    loader->retain();
    // An old address is set so that the check below can see it emptied once the loader switches to
    // a drawn picture.
    loader->setURL("ui://pkg/old");
    wnd->m_mapLoaders["Loader1"] = loader;
    tagMsgStatus status;

    CMSG_MS_SCRIPTDLG_SETBTNICON icon;
    icon.m_nDlgId = 5;
    icon.m_strCtrlName = Utf8ToGbk("Btn_图标");
    icon.m_nValue1 = 1;  // a toolkit address
    icon.m_strIcon = "ui://pkg/gem";
    icon.m_nValue2 = 3;
    icon.m_byFlag = 1;  // the selected-state icon
    auto message = Message(1705018, 0, &icon);
    w.scene->onMsgScriptDlgSetBtnIcon(*message, status);
    EXPECT_EQ(button->getSelectedIcon(), "ui://pkg/gem");
    // With the flag set only the selected icon changes; the normal one stays as it was, empty.
    EXPECT_TRUE(button->getIcon().empty());

    CMSG_MS_SCRIPTDLG_SETLOADER load;
    load.m_nDlgId = 5;
    load.m_strCtrlName = "Loader1";
    load.m_nValue1 = 99;  // not used
    load.m_strUrl = "effect";
    load.m_nValue2 = 10;
    load.m_nValue3 = 4;
    load.m_nValue4 = 120;
    load.m_nValue5 = 2;
    message = Message(1705026, 0, &load);
    w.scene->onMsgScriptDlgSetLoader(*message, status);
    ASSERT_EQ(wnd->m_mapDrawInfos.count("Loader1"), 1u);
    // The four values after the name become first frame 10, frame count 4, interval 120 and repeat
    // 2, in that order.
    const DrawInfo& loaded = wnd->m_mapDrawInfos.at("Loader1");
    EXPECT_TRUE(loader->getURL().empty());
    EXPECT_EQ(loaded.package, "effect");
    EXPECT_EQ(loaded.firstFrame, 10);
    EXPECT_EQ(loaded.frameCount, 4);
    EXPECT_EQ(loaded.interval, 120);
    EXPECT_EQ(loaded.repeat, 2);
    EXPECT_EQ(loaded.option1, 0);
    // This name climbs out of its folder and must be refused. The first frame is changed to 11
    // along with it, so an accepted message would show as 11 instead of the kept 10.
    load.m_strUrl = "../effect";
    load.m_nValue2 = 11;
    message = Message(1705026, 0, &load);
    w.scene->onMsgScriptDlgSetLoader(*message, status);
    EXPECT_EQ(wnd->m_mapDrawInfos.at("Loader1").firstFrame, 10);

    // Draw1 is not prepared anywhere above: the message itself creates the entry, unlike the
    // loader message, which was given a loader of its name.
    CMSG_MS_SCRIPTDLG_SETDRAWINFO draw;
    draw.m_nDlgId = 5;
    draw.m_strCtrlName = "Draw1";
    draw.m_nX = -7;
    draw.m_nY = 12;
    draw.m_byValue = 1;
    draw.m_nValue1 = 1;
    draw.m_strText1 = Utf8ToGbk("名字");
    draw.m_nValue2 = 20;
    draw.m_nValue3 = 6;
    draw.m_nValue4 = 90;
    draw.m_nValue5 = -1;
    draw.m_strText2 = "magic";
    draw.m_fValue = 1.5f;
    message = Message(1705027, 0, &draw);
    w.scene->onMsgScriptDlgSetDrawInfo(*message, status);
    ASSERT_EQ(wnd->m_mapDrawInfos.count("Draw1"), 1u);
    const DrawInfo& drawn = wnd->m_mapDrawInfos.at("Draw1");
    EXPECT_EQ(drawn.x, -7);
    EXPECT_EQ(drawn.y, 12);
    EXPECT_EQ(drawn.option1, 1);
    // This text is kept in the server's encoding, so the expected value is the GBK form and not
    // the UTF-8 literal.
    EXPECT_EQ(drawn.second, Utf8ToGbk("名字"));
    EXPECT_EQ(drawn.package, "magic");
    EXPECT_EQ(drawn.firstFrame, 20);
    EXPECT_EQ(drawn.frameCount, 6);
    EXPECT_EQ(drawn.interval, 90);
    EXPECT_EQ(drawn.repeat, -1);
    EXPECT_FLOAT_EQ(drawn.scale, 1.5f);

    w.scene->m_pUIMainModule = nullptr;
    // The hand-made map entries are removed before the dialogs close, so the closing does not
    // touch the objects whose references are released further down.
    wnd->m_mapButtons.erase("Btn_图标");
    wnd->m_mapLoaders.erase("Loader1");
    module->CloseAllScriptDlg();
    module->release();
    screen->release();
    button->release();
    loader->release();
    cocos2d::PoolManager::getInstance()->getCurrentPool()->clear();
}

// Script kind 19 ("flag-class") switches a quest class the quest table knows;
// unknown classes and a text without a class add nothing.
TEST(GameSceneScriptSlots, QuestClassSwitchOnlyForKnownClasses) {
    ContainerWorld w;
    ZRTask& task = w.container->m_task;
    task.m_mapClasses = {{3, false}, {4, true}};
    tagMsgStatus status;
    // The steps run one after another on the same two classes, so each expected pair includes the
    // effect of the rows before it. "1-3" turns class 3 on, "0-4" turns class 4 off, and the next
    // three leave both alone. "0-3-4" turns class 3 off, and "7-4" shows that a flag other than 1
    // also switches on.
    const struct {
        const char* text;
        bool class3;
        bool class4;
    } steps[] = {{"1-3", true, true}, {"0-4", true, false}, {"1-9", true, false}, {"1", true, false},
                 {"", true, false}, {"0-3-4", false, false}, {"7-4", false, true}};
    for (const auto& step : steps) {
        CMSG_MS_UNIVERSAL kind;
        kind.m_vecI32 = {19};
        kind.m_vecStrings = {step.text};
        auto message = Message(1703290, 0, &kind);
        w.scene->onMsgScriptToClientMsg(*message, status);
        EXPECT_EQ(task.HasClass(3), step.class3) << step.text;
        EXPECT_EQ(task.HasClass(4), step.class4) << step.text;
        // Class 9 is unknown; looking it up must not insert it, so the map keeps its two entries.
        EXPECT_EQ(task.m_mapClasses.size(), 2u) << step.text;
    }
}

// The indicator state (script kind 107) is kept by the main screen; window
// code 5 sets the world map's display state: 1 the minimap (0), 0 the large
// map (3), -1 switches.
TEST(GameSceneScriptSlots, IndicatorStateAndMapDisplayCode) {
    ContainerWorld w;
    fairygui::GComponent* screen = zrtest::NewRetainedMainScreen();
    UIMainModule* module = zrtest::NewRetainedMainModule(screen);
    ASSERT_NE(module, nullptr);
    w.scene->m_pUIMainModule = module;
    ZRATHuman_Player player;
    g_pLocalPlayer = &player;
    tagMsgStatus status;

    CMSG_MS_UNIVERSAL kind;
    kind.m_vecI32 = {107};
    kind.m_vecStrings = {"2"};
    auto message = Message(1703290, 0, &kind);
    w.scene->onMsgScriptToClientMsg(*message, status);
    EXPECT_EQ(module->m_nPmpState, 2);

    // The steps build on each other: 0 gives state 3, the first -1 switches to 0, the second back
    // to 3, and 1 sets 0. The value 7 comes last and the state is still 0.
    const struct {
        int32_t a;
        int32_t state;
    } steps[] = {{0, 3}, {-1, 0}, {-1, 3}, {1, 0}, {7, 0}};
    for (const auto& step : steps) {
        CMSG_MS_UNIVERSAL open;
        // The value for the window comes first and the window code 5 second.
        open.m_vecI32 = {step.a, 5};
        message = Message(1703328, 0, &open);
        w.scene->onMsgClientDlgShow(*message, status);
        EXPECT_EQ(w.container->m_mapInfo.GetShowState(), step.state) << step.a;
    }

    // The player lives on this test's stack, so the global pointer is cleared before it goes out
    // of scope.
    g_pLocalPlayer = nullptr;
    w.scene->m_pUIMainModule = nullptr;
    module->release();
    screen->release();
    cocos2d::PoolManager::getInstance()->getCurrentPool()->clear();
}

// 1705033: the server gave the boxes' items back; they return to the bag
// without a request, one named box or (empty name) every box of the dialog.
TEST(GameSceneScriptSlots, ReturnedBoxItemsGoBackToTheBag) {
    ContainerWorld w;
    ItemTemplateStore& table = ItemTemplates();
    table.Records().resize(1);
    table.Records()[0].m_nId = 1;
    table.Records()[0].m_strName = "金创药";
    table.Rebuild();
    ZRBag& bag = w.container->m_bag;
    // The bag gets empty cells for the quick bar and the main part together, so that returned
    // items have a place to land.
    bag.m_items.assign(size_t(bag.m_quickBarCount + bag.m_mainCount), CGameItem());
    fairygui::GComponent* screen = zrtest::NewRetainedMainScreen();
    UIMainModule* module = zrtest::NewRetainedMainModule(screen);
    ASSERT_NE(module, nullptr);
    w.scene->m_pUIMainModule = module;
    UIScriptDlgWnd* wnd = SlotsTestDialog(module, 5);
    // A second box on the same dialog makes it possible to return one box by name while the other
    // keeps its item.
    fairygui::GButton* second = fairygui::GButton::create();
    second->name = "Btn_AKItemBox3";
    wnd->MakeItemSlot(second, true, true, 3, false, std::string(), std::string(), {});
    tagMsgStatus status;
    auto put = [&](const char* name, uint64_t guid) {
        CMSG_MS_SCRIPTDLG_SETITEMBOXITEM body;
        body.m_nDlgId = 5;
        body.m_strCtrlName = Utf8ToGbk(name);
        body.m_item = CGameItem(1);
        body.m_item.m_data.m_nGuid = guid;
        w.scene->onMsgScriptDlgSetItemBoxItem(*Message(1705031, 0, &body), status);
    };
    // Searches the cells by guid and skips invalid ones, so a cleared cell with an old guid does
    // not count as a hit.
    auto inBag = [&](uint64_t guid) {
        for (const CGameItem& cell : bag.m_items)
            if (cell.IsValid() && cell.m_data.m_nGuid == guid) return true;
        return false;
    };
    put("Btn_AKItemBox1", 71);
    put("Btn_AKItemBox3", 72);
    CMSG_MS_SCRIPTDLG_RETURNITEMBOXITEM back;
    back.m_nDialogId = 5;
    back.m_strText = Utf8ToGbk("Btn_AKItemBox3");
    w.scene->onMsgScriptDlgReturnItemBoxItem(*Message(1705033, 0, &back), status);
    EXPECT_TRUE(inBag(72));
    // Only the named box was emptied: guid 72 moved to the bag while 71 is still in box 1.
    EXPECT_FALSE(inBag(71));
    EXPECT_FALSE(wnd->m_mapItemBoxes.at("Btn_AKItemBox3")->GetItem()->IsValid());
    EXPECT_TRUE(wnd->m_mapItemBoxes.at("Btn_AKItemBox1")->GetItem()->IsValid());
    back.m_nDialogId = 99;  // no such dialog: nothing
    // The empty name asks for every box, so guid 71 would reach the bag here if the unknown id
    // fell back to some other window.
    back.m_strText.clear();
    w.scene->onMsgScriptDlgReturnItemBoxItem(*Message(1705033, 0, &back), status);
    EXPECT_FALSE(inBag(71));
    back.m_nDialogId = 5;
    // The name is still empty from above and the id is valid again, so this returns what is left:
    // box 3 is already empty and box 1 gives back guid 71.
    w.scene->onMsgScriptDlgReturnItemBoxItem(*Message(1705033, 0, &back), status);
    EXPECT_TRUE(inBag(71));
    EXPECT_FALSE(wnd->m_mapItemBoxes.at("Btn_AKItemBox1")->GetItem()->IsValid());

    w.scene->m_pUIMainModule = nullptr;
    module->CloseAllScriptDlg();
    module->release();
    screen->release();
    cocos2d::PoolManager::getInstance()->getCurrentPool()->clear();
    table.Records().clear();
    table.Rebuild();
}

// 1703335: the magic frame of the main screen, only with a local player:
// the chosen panel sized, centred above the middle, its images tinted and
// its bar given the width; show 0 only hides.
TEST(GameSceneScriptSlots, MagicFrameShowsSizesAndTintsThePanel) {
    GameWorld w;
    // Lets the test switch the local player on and off, which the magic frame depends on. The host
    // is a local object, so it is unregistered at the end of the test.
    struct PlayerHost : MainScreenHostFake {
        bool player = true;
        bool HasLocalPlayer() override { return player; }
    } host;
    SetMainScreenHost(&host);
    fairygui::GComponent* screen = fairygui::GComponent::create();
    screen->retain();
    zrtest::AddRequiredMainChildren(screen);
    fairygui::GComponent* panels[2];
    for (int i = 0; i < 2; ++i) {
        panels[i] = fairygui::GComponent::create();
        panels[i]->name = i == 0 ? "MagicFrame0" : "MagicFrame1";
        zrtest::AddMainChild(panels[i], fairygui::UIObjectKind::IMAGE, "edge");
        // The bar starts 10 wide and 7 high; the message gives it a width only, so the height of 7
        // must still be there afterwards.
        zrtest::AddMainChild(panels[i], fairygui::UIObjectKind::IMAGE, "ctr")->setSize(10, 7);
        panels[i]->setVisible(false);
        screen->addChild(panels[i]);
    }
    UIMainModule* module = UIMainModule::create(screen);
    ASSERT_NE(module, nullptr);
    module->retain();
    w.scene->m_pUIMainModule = module;
    tagMsgStatus status;
    auto send = [&](std::vector<int32_t> values) {
        CMSG_MS_UNIVERSAL frame;
        frame.m_vecI32 = std::move(values);
        w.scene->onMsgEspStartFrameRect(*Message(1703335, 0, &frame), status);
    };
    // The values are show, panel, size, palette colour and bar width. Size 2 gives a panel of 192
    // by 128, colour 249 is the tint and 55 the bar width.
    send({1, 1, 2, 249, 55});
    EXPECT_FALSE(panels[0]->isVisible());
    ASSERT_TRUE(panels[1]->isVisible());
    EXPECT_FLOAT_EQ(panels[1]->getWidth(), 192.0f);
    EXPECT_FLOAT_EQ(panels[1]->getHeight(), 128.0f);
    const cocos2d::Color3B tint = ZRColor::PaletteToColor3B(249);
    auto* edge = dynamic_cast<fairygui::GImage*>(panels[1]->getChild("edge"));
    ASSERT_NE(edge, nullptr);
    EXPECT_EQ(edge->getColor(), tint);
    auto* bar = panels[1]->getChild("ctr");
    EXPECT_FLOAT_EQ(bar->getWidth(), 55.0f);
    EXPECT_FLOAT_EQ(bar->getHeight(), 7.0f);
    // Show 0 hides the chosen panel and changes nothing else.
    send({0, 1, 5, 3, 9});
    EXPECT_FALSE(panels[1]->isVisible());
    EXPECT_FLOAT_EQ(panels[1]->getWidth(), 192.0f);
    EXPECT_FLOAT_EQ(bar->getWidth(), 55.0f);
    // Without a player nothing changes; an empty message hides the first panel.
    host.player = false;
    // Panel 0 is hidden at this point, so a message that asks to show it makes a missing player
    // check visible.
    send({1, 0, 1, 0, 0});
    EXPECT_FALSE(panels[0]->isVisible());
    host.player = true;
    // The panel is shown by hand because an empty message reads as show 0 for panel 0; without
    // this the final check would pass even if nothing happened.
    panels[0]->setVisible(true);
    send({});
    EXPECT_FALSE(panels[0]->isVisible());

    SetMainScreenHost(nullptr);
    w.scene->m_pUIMainModule = nullptr;
    module->release();
    screen->release();
    cocos2d::PoolManager::getInstance()->getCurrentPool()->clear();
}
