// Combo boxes and popup menus from the demo package's "Menus" item, driven by
// real SDL clicks through the root, with the drop-down's pixels on screen.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FuiPack.h"
#include "engine/CCDirector.h"
#include "engine/CCGLView.h"
#include "engine/CCScene.h"
#include "fairygui/DemoStage_test.h"
#include "fairygui/GButton.h"
#include "fairygui/GComboBox.h"
#include "fairygui/GController.h"
#include "fairygui/GGraph.h"
#include "fairygui/GList.h"
#include "fairygui/GRoot.h"
#include "fairygui/PopupMenu.h"
#include "fairygui/UIConfig.h"
#include "fairygui/UIEventType.h"
#include "fairygui/UIPackage.h"
#include "testing/LogCapture.h"
#include "testing/ManualClock.h"
#include "testing/OffscreenGL.h"
#include "testing/SdlInput.h"
#include "testing/TempDir.h"

using namespace fairygui;

namespace {

class MenusTest : public DemoStage {
protected:
    MenusTest() : DemoStage("menus") {}

    void SetUp() override {
        DemoStage::SetUp();
        if (!stageReady()) return;
        menus = static_cast<GComponent*>(UIPackage::createObject("Demo", "Menus"));
        ASSERT_NE(menus, nullptr);
        root->addChild(menus);
        combo = dynamic_cast<GComboBox*>(menus->getChild("combo"));
        ASSERT_NE(combo, nullptr);
        combo->addEventListener(UIEventType::Changed, [this](EventContext*) { changes.push_back(combo->getValue()); });
    }
    void TearDown() override {
        UIConfig::popupMenu.clear();
        UIConfig::popupMenu_seperator.clear();
        DemoStage::TearDown();
    }
    // Clicks far enough apart in time never make a double click.
    void click(int x, int y, int button = 1) {
        input.click(x, y, button);
        clock.stepDirector(40);
    }
    bool dropdownOpen() const { return combo->getDropdown()->getParent() == root; }
    cocos2d::Color4B pixel(const zrtest::PixelImage& img, int x, int y) const {
        return img.colourAt(x, img.height - 1 - y);
    }

    GComponent* menus = nullptr;
    GComboBox* combo = nullptr;
    std::vector<std::string> changes;
};

const cocos2d::Color4B kItemGrey(200, 200, 200, 255);
const cocos2d::Color4B kBackground(60, 60, 60, 255);

}  // namespace

// ---------------------------------------------------------------- combo box

TEST_F(MenusTest, ComboBoxReadsItsEntriesAndSelectsByValue) {
    EXPECT_EQ(combo->getItems(), (std::vector<std::string>{"Red", "Green", "Blue"}));
    EXPECT_EQ(combo->getValues(), (std::vector<std::string>{"r", "g", "b"}));
    EXPECT_TRUE(combo->getIcons().empty());
    // No title in the data and three items: entry 0 is shown.
    EXPECT_EQ(combo->getSelectedIndex(), 0);
    EXPECT_EQ(combo->getTitle(), "Red");
    EXPECT_EQ(combo->getDropdownList()->numChildren(), 0);  // rendered on the first press

    struct Case {
        std::string value;
        int index;
        std::string title, icon;
    };
    combo->getIcons() = {"", "ui://demo0001img1", "ui://demo0001img2"};
    const std::vector<Case> cases = {
        {"b", 2, "Blue", "ui://demo0001img2"},
        {"x", -1, "", ""},  // not a value: nothing selected, the icon cleared
        {"r", 0, "Red", "ui://demo0001img2"},  // icon 0 is empty: only a non-empty list counts
        {"g", 1, "Green", "ui://demo0001img1"},
    };
    for (const Case& c : cases) {
        combo->setValue(c.value);
        EXPECT_EQ(combo->getSelectedIndex(), c.index) << c.value;
        EXPECT_EQ(combo->getTitle(), c.title) << c.value;
        EXPECT_EQ(combo->getValue(), c.index < 0 ? "" : c.value);
    }
    // refresh corrects an index past the end and the list is rebuilt on the next press.
    combo->getItems().push_back("White");
    combo->getValues().push_back("w");
    combo->setSelectedIndex(7);
    combo->getItems().resize(2);
    combo->refresh();
    EXPECT_EQ(combo->getSelectedIndex(), 1);
    EXPECT_EQ(combo->getTitle(), "Green");
    combo->getItems().clear();
    combo->refresh();
    EXPECT_EQ(combo->getSelectedIndex(), -1);
    EXPECT_EQ(combo->getTitle(), "");
}

TEST_F(MenusTest, DropDownOpensUnderTheBoxAndEveryItemClickReportsChanged) {
    clock.stepDirector();
    zrtest::PixelImage before = gl.renderNode(scene);
    EXPECT_TRUE(zrtest::PixelImage::near(pixel(before, 60, 50), kBackground));

    click(60, 20);  // the combo box at (10, 10), 100 x 24
    ASSERT_TRUE(dropdownOpen());
    GComponent* drop = combo->getDropdown();
    // As wide as the box, as high as its three 20 px rows, right under the box.
    EXPECT_FLOAT_EQ(drop->getX(), 10);
    EXPECT_FLOAT_EQ(drop->getY(), 34);
    EXPECT_FLOAT_EQ(drop->getWidth(), 100);
    EXPECT_FLOAT_EQ(drop->getHeight(), 60);
    EXPECT_FLOAT_EQ(combo->getDropdownList()->getWidth(), 100);
    EXPECT_EQ(combo->getDropdownList()->numChildren(), 3);
    EXPECT_EQ(combo->getDropdownList()->getChildAt(1)->getText(), "Green");
    EXPECT_EQ(combo->getDropdownList()->getChildAt(1)->name, "g");
    EXPECT_EQ(menus->getChild("combo") ? combo->getController("button")->getSelectedPage() : "", "down");
    clock.stepDirector();
    const zrtest::PixelImage open = gl.renderNode(scene);
    EXPECT_TRUE(zrtest::PixelImage::near(pixel(open, 60, 50), kItemGrey));
    EXPECT_TRUE(zrtest::PixelImage::near(pixel(open, 60, 90), kItemGrey));
    EXPECT_TRUE(zrtest::PixelImage::near(pixel(open, 60, 100), kBackground));  // below the three rows
    EXPECT_TRUE(zrtest::PixelImage::near(pixel(open, 130, 50), kBackground));  // beside the box's width

    click(60, 34 + 30);  // row 1
    EXPECT_FALSE(dropdownOpen());
    EXPECT_EQ(changes, (std::vector<std::string>{"g"}));
    EXPECT_EQ(combo->getTitle(), "Green");
    EXPECT_NE(combo->getController("button")->getSelectedPage(), "down");

    // The same row again: still a change.
    click(60, 20);
    ASSERT_TRUE(dropdownOpen());
    click(60, 34 + 30);
    EXPECT_EQ(changes, (std::vector<std::string>{"g", "g"}));

    // A second press on the box closes the drop-down and does not reopen it.
    click(60, 20);
    ASSERT_TRUE(dropdownOpen());
    click(60, 20);
    EXPECT_FALSE(dropdownOpen());
    EXPECT_EQ(changes.size(), 2u);

    // A right press neither opens it nor marks the box pressed.
    click(60, 20, 3);
    EXPECT_FALSE(dropdownOpen());
}

TEST_F(MenusTest, ComboBoxDataWithIconsTitleAndDirection) {
    auto* box = dynamic_cast<GComboBox*>(menus->getChild("iconCombo"));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->getIcons(), (std::vector<std::string>{"", "ui://demo0001img1", "ui://demo0001img2"}));
    EXPECT_EQ(box->getSelectedIndex(), 1);
    EXPECT_EQ(box->getTitle(), "Two");
    EXPECT_EQ(box->getValue(), "Two!");
    EXPECT_EQ(box->visibleItemCount, 2);
    EXPECT_EQ(box->popupDirection, PopupDirection::UP);
    click(60, 170);
    GComponent* drop = box->getDropdown();
    ASSERT_EQ(drop->getParent(), root);
    // Two of the three rows in view, the drop-down just above the box.
    EXPECT_FLOAT_EQ(drop->getHeight(), 40);
    EXPECT_FLOAT_EQ(drop->getY(), 160 - 40 - 1);
    EXPECT_EQ(box->getDropdownList()->getChildAt(2)->getIcon(), "ui://demo0001img2");
}

TEST_F(MenusTest, GrayedComboBoxShowsItsDisabledPage) {
    GController* state = combo->getController("button");
    combo->setGrayed(true);
    EXPECT_EQ(state->getSelectedPage(), "disabled");
    combo->setGrayed(false);
    EXPECT_EQ(state->getSelectedPage(), "up");
}

TEST_F(MenusTest, SelectionControllerOfTheParentFollowsTheComboBox) {
    auto* pages = new GController();
    pages->name = "colour";
    for (const char* p : {"0", "1", "2"}) pages->addPage(p, p);
    pages->setParent(menus);
    menus->addController(pages);
    pages->release();
    combo->setSelectionController(pages);
    combo->setSelectedIndex(2);
    EXPECT_EQ(pages->getSelectedIndex(), 2);
    pages->setSelectedIndex(1);  // and back: the controller drives the box
    EXPECT_EQ(combo->getSelectedIndex(), 1);
    EXPECT_EQ(combo->getTitle(), "Green");
}

// The state controller a script removes from the box is gone for it:
// pressing, choosing and greying touch nothing of it.
TEST_F(MenusTest, StateControllerRemovedFromTheBoxIsNone) {
    GController* state = combo->getController("button");
    ASSERT_NE(state, nullptr);
    combo->removeController(state);  // its last holder: the controller is destroyed
    click(60, 20);
    ASSERT_TRUE(dropdownOpen());
    click(60, 34 + 30);  // row 1
    EXPECT_FALSE(dropdownOpen());
    EXPECT_EQ(changes, (std::vector<std::string>{"g"}));
    combo->setGrayed(true);
    combo->setGrayed(false);
    EXPECT_EQ(combo->getTitle(), "Green");
}

// A choice from the drop-down moves the selection controller, whose listener
// disposes of the box: the box stays whole until its choice has been reported.
TEST_F(MenusTest, SelectionControllerListenerThatDisposesOfTheBox) {
    auto* pages = new GController();
    for (const char* p : {"0", "1", "2"}) pages->addPage(p, p);
    pages->setParent(menus);
    menus->addController(pages);
    pages->release();
    combo->setSelectionController(pages);
    int disposals = 0;
    pages->addEventListener(UIEventType::Changed, [&](EventContext*) {
        ++disposals;
        menus->removeChild(combo);  // its last holder
    });
    click(60, 20);
    ASSERT_TRUE(dropdownOpen());
    click(60, 34 + 30);  // row 1
    EXPECT_EQ(disposals, 1);
    EXPECT_EQ(pages->getSelectedIndex(), 1);
    EXPECT_EQ(changes, (std::vector<std::string>{"g"}));
    EXPECT_EQ(menus->getChild("combo"), nullptr);
}

// A selection controller its component drops is gone for the box.
TEST_F(MenusTest, SelectionControllerRemovedFromItsComponentIsNone) {
    auto* pages = new GController();
    for (const char* p : {"0", "1", "2"}) pages->addPage(p, p);
    pages->setParent(menus);
    menus->addController(pages);
    pages->release();
    combo->setSelectionController(pages);
    menus->removeController(pages);  // its last holder: the controller is destroyed
    EXPECT_EQ(combo->getSelectionController(), nullptr);
    combo->setSelectedIndex(2);
    EXPECT_EQ(combo->getSelectedIndex(), 2);
}

// A part of the box whose own TouchBegin listener disposes of it: the press
// still bubbles to the box, which reads the gone target as none and opens.
TEST_F(MenusTest, PressOnAPartDisposedByItsOwnListenerStillOpensTheBox) {
    GGraph* part = GGraph::create();
    part->drawRect(40, 20, 0, cocos2d::Color4F(0, 0, 0, 0), cocos2d::Color4F(1, 1, 1, 1));
    part->setPosition(30, 2);
    combo->addChild(part);
    part->addEventListener(UIEventType::TouchBegin, [](EventContext* c) {
        // Its only holder lets go: the part is destroyed here.
        if (auto* self = dynamic_cast<GObject*>(c->getSender())) self->removeFromParent();
    });
    clock.stepDirector();
    click(60, 20);  // on the part inside the box at (10, 10)
    EXPECT_TRUE(dropdownOpen());
}

// A drop-down a script keeps on the stage (not as a popup) while the
// entries change: the next press refills the list, and an old item's Exit
// listener that takes the list out (its only holder) finds the box no longer
// filling it; the box goes on without a list.
TEST_F(MenusTest, ItemExitListenerThatFreesTheListWhileItIsRefilled) {
    click(60, 20);
    ASSERT_TRUE(dropdownOpen());
    click(60, 20);
    ASSERT_FALSE(dropdownOpen());
    GComponent* drop = combo->getDropdown();
    GList* list = combo->getDropdownList();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->numChildren(), 3);
    const int dropChildren = drop->numChildren();
    root->addChild(drop);
    drop->setPosition(200, 100);
    int exits = 0;
    list->getChildAt(0)->addEventListener(UIEventType::Exit, [&exits, list](EventContext*) {
        if (++exits == 1) list->removeFromParent();
    });
    combo->getItems().push_back("Black");
    combo->refresh();
    click(60, 20);
    EXPECT_GE(exits, 1);  // the list's own exit may reach the item again
    EXPECT_EQ(combo->getDropdownList(), nullptr);
    EXPECT_EQ(drop->numChildren(), dropChildren - 1);
    EXPECT_EQ(combo->getItems().size(), 4u);
}

// ---------------------------------------------------------------- popup menu

TEST_F(MenusTest, PopupMenuCreationNeedsAPaneWithAList) {
    struct Case {
        std::string config, url;
        bool made;
        std::string log;
    };
    const std::vector<Case> cases = {
        {"", "", false, "fairygui::PopupMenu::init : FairyGUI: UIConfig.popupMenu not defined"},
        {"ui://demo0001cmp71", "", true, ""},
        {"", "ui://Demo/MenuPane", true, ""},
        {"", "ui://demo0001cmp70", false, "has no list"},  // a button: no "list" child
        {"", "ui://demo0001img1", false, "not a component"},
    };
    for (const Case& c : cases) {
        UIConfig::popupMenu = c.config;
        zrtest::LogCapture log;
        PopupMenu* menu = PopupMenu::create(c.url);
        EXPECT_EQ(menu != nullptr, c.made) << c.config << c.url;
        if (!c.log.empty()) {
            EXPECT_TRUE(log.contains(c.log)) << c.log;
        }
        if (menu != nullptr) {
            EXPECT_EQ(menu->getItemCount(), 0);
        }
    }
    // The separator URL is checked at use.
    PopupMenu* menu = PopupMenu::create("ui://Demo/MenuPane");
    ASSERT_NE(menu, nullptr);
    zrtest::LogCapture log;
    menu->addSeperator();
    EXPECT_TRUE(log.hasLine("fairygui::PopupMenu::addSeperator : FairyGUI: UIConfig.popupMenu_seperator not defined"));
    EXPECT_EQ(menu->getItemCount(), 0);
    UIConfig::popupMenu_seperator = "ui://demo0001cmp70";
    menu->addSeperator();
    EXPECT_EQ(menu->getItemCount(), 1);
}

// A list whose default item is not a button still gives menu items: each is
// answered, appended or inserted, and carries the callback as its ClickMenu
// listener; pooled again, it loses the old one.
TEST_F(MenusTest, PopupMenuItemsThatAreNotButtons) {
    for (const char* url : {"ui://demo0001img1", "ui://demo0001cmp72"}) {
        PopupMenu* menu = PopupMenu::create("ui://Demo/MenuPane");
        ASSERT_NE(menu, nullptr);
        menu->getList()->setDefaultItem(url);
        std::vector<std::string> called;
        GObject* one = menu->addItem("One", [&](EventContext*) { called.push_back("one"); });
        ASSERT_NE(one, nullptr) << url;
        EXPECT_EQ(dynamic_cast<GButton*>(one), nullptr) << url;
        EXPECT_EQ(menu->getList()->getChildAt(0), one) << url;
        GObject* first = menu->addItemAt("First", 0, [&](EventContext*) { called.push_back("first"); });
        ASSERT_NE(first, nullptr) << url;
        EXPECT_EQ(menu->getList()->getChildAt(0), first) << url;
        EXPECT_EQ(menu->getList()->getChildAt(1), one) << url;
        EXPECT_EQ(menu->getItemCount(), 2) << url;
        one->dispatchEvent(UIEventType::ClickMenu);
        first->dispatchEvent(UIEventType::ClickMenu);
        EXPECT_EQ(called, (std::vector<std::string>{"one", "first"})) << url;

        menu->clearItems();
        GObject* again = menu->addItem("Again");
        EXPECT_TRUE(again == one || again == first) << url;  // from the pool
        called.clear();
        again->dispatchEvent(UIEventType::ClickMenu);
        EXPECT_TRUE(called.empty()) << url;
    }
}

TEST_F(MenusTest, PopupMenuItemsCheckGrayAndCloseOnClick) {
    PopupMenu* menu = PopupMenu::create("ui://Demo/MenuPane");
    ASSERT_NE(menu, nullptr);
    menu->retain();
    std::vector<std::string> chosen;
    auto record = [&](EventContext* c) { chosen.push_back(static_cast<GButton*>(c->getData())->getTitle()); };
    for (const char* caption : {"Open", "Save", "Quit"}) menu->addItem(caption, record)->name = caption;
    menu->addItemAt("First", 0, record)->name = "First";
    EXPECT_EQ(menu->getItemName(0), "First");
    EXPECT_EQ(menu->getItemName(9), "");
    menu->setItemCheckable("Save", true);
    menu->setItemGrayed("Quit", true);

    GObject* button = menus->getChild("menuBtn");
    ASSERT_NE(button, nullptr);
    auto show = [&] {
        menu->show(button, PopupDirection::DOWN);
        clock.stepDirector();
        ASSERT_EQ(menu->getContentPane()->getParent(), root);
    };
    show();
    // Under the button (150, 10, 80 x 24); four 20 px rows make the pane's height.
    EXPECT_FLOAT_EQ(menu->getContentPane()->getX(), 150);
    EXPECT_FLOAT_EQ(menu->getContentPane()->getY(), 34);
    EXPECT_FLOAT_EQ(menu->getContentPane()->getHeight(), 80);

    struct Step {
        int row;
        bool closes;
        std::vector<std::string> chosen;
        bool saveChecked;
    };
    const std::vector<Step> steps = {
        {2, true, {"Save"}, true},                       // checkable: checked
        {3, false, {"Save"}, true},                      // grayed: stays open, nothing called
        {2, true, {"Save", "Save"}, false},              // checked again: unchecked
        {1, true, {"Save", "Save", "Open"}, false},      // plain item
    };
    for (const Step& s : steps) {
        if (menu->getContentPane()->getParent() == nullptr) show();
        click(160, 34 + 20 * s.row + 10);
        EXPECT_EQ(menu->getContentPane()->getParent() == nullptr, s.closes) << "row " << s.row;
        EXPECT_EQ(chosen, s.chosen) << "row " << s.row;
        EXPECT_EQ(menu->isItemChecked("Save"), s.saveChecked) << "row " << s.row;
    }
    // Checkable on a checked item keeps it checked; not checkable clears it.
    menu->setItemChecked("Save", true);
    menu->setItemCheckable("Save", true);
    EXPECT_TRUE(menu->isItemChecked("Save"));
    menu->setItemCheckable("Save", false);
    EXPECT_FALSE(menu->isItemChecked("Save"));

    // The same visibility changes nothing; another marks the list's bounds.
    menu->getList()->ensureBoundsCorrect();
    menu->setItemVisible("Open", true);
    EXPECT_FALSE(menu->getList()->isBoundsChanged());
    menu->setItemVisible("Open", false);
    EXPECT_TRUE(menu->getList()->isBoundsChanged());

    EXPECT_FALSE(menu->removeItem("Nothing"));
    EXPECT_TRUE(menu->removeItem("First"));
    EXPECT_EQ(menu->getItemCount(), 3);
    // Pooled buttons come back without their old callbacks.
    menu->clearItems();
    EXPECT_EQ(menu->getItemCount(), 0);
    int fresh = 0;
    menu->addItem("Again", [&](EventContext*) { ++fresh; });
    show();
    chosen.clear();
    click(160, 44);
    EXPECT_EQ(fresh, 1);
    EXPECT_TRUE(chosen.empty());
    menu->release();
}
