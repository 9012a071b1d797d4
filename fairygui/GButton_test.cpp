// Buttons and labels from the demo package's "Buttons", driven by real SDL
// events through the root: press effects, the state pages, check and radio
// selection with their controller, click sounds, instance data and the title
// properties; the dark effect checked in offscreen pixels.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <list>
#include <string>
#include <vector>

#include "FuiPack.h"
#include "FuiTexts.h"
#include "engine/CCAudioEngine.h"
#include "engine/CCDirector.h"
#include "engine/CCFileUtils.h"
#include "engine/CCGLView.h"
#include "engine/CCScene.h"
#include "engine/CCTexture2D.h"
#include "fairygui/DemoStage_test.h"
#include "fairygui/GButton.h"
#include "fairygui/GController.h"
#include "fairygui/GImage.h"
#include "fairygui/GLabel.h"
#include "fairygui/GRoot.h"
#include "fairygui/FUIInput.h"
#include "fairygui/GTextField.h"
#include "fairygui/GTextInput.h"
#include "fairygui/UIPackage.h"
#include "testing/ManualClock.h"
#include "testing/OffscreenGL.h"
#include "testing/SdlInput.h"
#include "testing/TempDir.h"
#include "testing/WavWriter.h"

using namespace fairygui;

namespace {

// Fixture for the tests below: it opens the demo stage, adds the "Buttons" component to the root
// and looks up its children by name. The tests send input at fixed stage positions, such as (50,
// 25) for "ok", (50, 65) for "check" and (140, 65) for "radio2", so moving a button in the demo
// package breaks them.
class ButtonStage : public DemoStage {
protected:
    ButtonStage() : DemoStage("gbutton") {}

    void SetUp() override {
        openStage();
        // Without a stage the child pointers stay null.
        if (!stageReady()) return;
        view = dynamic_cast<GComponent*>(UIPackage::createObject("Demo", "Buttons"));
        ASSERT_NE(view, nullptr);
        root->addChild(view);
        ok = button("ok");
        check = button("check");
        radio1 = button("radio1");
        radio2 = button("radio2");
        scale = button("scale");
        label = dynamic_cast<GLabel*>(view->getChild("label"));
        // All the children are checked together, so the tests can use these pointers without
        // looking again.
        ASSERT_TRUE(ok && check && radio1 && radio2 && scale && label);
        clock.stepDirector();
    }

    GButton* button(const std::string& name) { return dynamic_cast<GButton*>(view->getChild(name)); }
    // The controller is used without a null check, so this helper is only for buttons that still
    // have their "button" controller.
    std::string page(GButton* b) { return b->getButtonController()->getSelectedPage(); }
    int colourOf(GButton* b, const char* child) {
        return b->getChildByPath(child)->getProp(ObjectPropertyId::COLOR).asInt();
    }
    // Counts Changed events of a button.
    int* countChanged(GButton* b) {
        // The listener keeps the address of its counter. A std::list never moves its elements when
        // more are added, whereas a vector could leave earlier listeners with dangling pointers.
        counters.push_back(0);
        int* counter = &counters.back();
        b->addEventListener(UIEventType::Changed, [counter](EventContext*) { ++*counter; });
        return counter;
    }
    // A click well after the last one, so no double click is made of it.
    void click(int x, int y, int buttonId = zrtest::SdlInput::kLeft) {
        clock.advanceMs(1000);
        input.click(x, y, buttonId);
    }

    GComponent* view = nullptr;
    GButton *ok = nullptr, *check = nullptr, *radio1 = nullptr, *radio2 = nullptr, *scale = nullptr;
    GLabel* label = nullptr;
    std::list<int> counters;
};

}  // namespace

// Checks what buildExtension and loadLateSetup leave behind before any input: mode, titles, effect
// values, starting page, and the link from the radio buttons to the view's "tab" controller.
TEST_F(ButtonStage, InstanceDataSetsTitlesModesAndTheRelatedController) {
    EXPECT_EQ(ok->getMode(), ButtonMode::COMMON);
    EXPECT_EQ(ok->getTitle(), "OK");
    EXPECT_EQ(ok->getTitleObject()->getText(), "OK");
    EXPECT_EQ(ok->getDownEffect(), 1);
    EXPECT_FLOAT_EQ(ok->getDownEffectValue(), 0.8f);
    EXPECT_EQ(page(ok), "up");
    EXPECT_EQ(check->getMode(), ButtonMode::CHECK);
    EXPECT_EQ(check->getSelectedTitle(), "Checked");
    EXPECT_NE(check->getApertureObject(), nullptr);
    // The check button starts unselected, and loadLateSetup's final setSelected hides the aperture
    // even though the selection itself does not change.
    EXPECT_FALSE(check->getApertureObject()->isVisible());
    EXPECT_EQ(radio1->getMode(), ButtonMode::RADIO);
    EXPECT_EQ(radio1->getRelatedController(), view->getController("tab"));
    EXPECT_EQ(radio2->getRelatedPageId(), "1");
    // The tab controller starts on page "0": the first radio button follows it.
    EXPECT_TRUE(radio1->isSelected());
    EXPECT_FALSE(radio2->isSelected());
    // A scale effect moves the pivot to the centre.
    EXPECT_EQ(scale->getPivot(), cocos2d::Vec2(0.5f, 0.5f));
    // Moving the pivot must leave the button where the data placed it.
    EXPECT_EQ(scale->getPosition(), cocos2d::Vec2(200, 10));
}

// Walks through left and right presses and releases, and compares the state page, the background
// colour and the title colour after each.
TEST_F(ButtonStage, PressEffectsFollowTheLeftButtonOnly) {
    GTextField* title = ok->getTextField();
    ASSERT_NE(title, nullptr);
    const cocos2d::Color3B titleColour = title->getColor();
    struct Step {
        const char* what;
        int press;  // 0 release, else the SDL button pressed
        const char* page;
        int bgColour;
    };
    // The effect value 0.8 gives 204, or 0xCC, in each colour byte, so the pressed background is
    // 0xCCCCCC. The right button must leave both page and colour alone.
    const Step steps[] = {
        {"left press", zrtest::SdlInput::kLeft, "down", 0xCCCCCC},
        {"left release", 0, "up", 0xFFFFFF},
        {"right press", zrtest::SdlInput::kRight, "up", 0xFFFFFF},
        {"right release", 0, "up", 0xFFFFFF},
    };
    // A release row carries 0 as its button, so the button pressed last is remembered here and
    // released.
    int held = 0;
    for (const Step& s : steps) {
        clock.advanceMs(1000);
        if (s.press != 0) {
            input.press(50, 25, s.press);
            held = s.press;
        } else {
            input.move(5, 230);  // released away from the button: no hover page
            input.release(5, 230, held);
        }
        EXPECT_EQ(page(ok), s.page) << s.what;
        EXPECT_EQ(colourOf(ok, "bg"), s.bgColour) << s.what;
        // The dark effect passes over text fields, so the title keeps its colour in every step.
        EXPECT_EQ(title->getColor(), titleColour) << s.what;
    }

    // Scale: the exact scale comes back, whatever it was.
    scale->setScale(1.3f, 0.7f);
    clock.advanceMs(1000);
    input.press(230, 25);
    // The press multiplies the scale the button has now: 1.3 becomes 1.04 and 0.7 becomes 0.56.
    EXPECT_FLOAT_EQ(scale->getScaleX(), 1.3f * 0.8f);
    EXPECT_FLOAT_EQ(scale->getScaleY(), 0.7f * 0.8f);
    input.release(230, 25);
    // The expected value repeats the same multiplication and division, so the comparison can be
    // exact although the float result may differ from 1.3 in its last bits.
    EXPECT_EQ(scale->getScaleX(), 1.3f * 0.8f / 0.8f);
    EXPECT_EQ(scale->getScaleY(), 0.7f * 0.8f / 0.8f);
    EXPECT_NEAR(scale->getScaleX(), 1.3f, 1e-6);
}

TEST_F(ButtonStage, DarkEffectDarkensTheImageInPixels) {
    // The button's background is the red demo image; (14, 14) is clear of the title.
    auto red = [&](const zrtest::PixelImage& img) { return img.colourAt(14, 240 - 1 - 14); };
    // The image is read with y counted from the bottom: 14 pixels below the top of the 240 high
    // stage is row 225. A tolerance of 3 per channel allows for rounding in the rendering.
    EXPECT_TRUE(zrtest::PixelImage::near(red(gl.renderNode(scene)), cocos2d::Color4B(255, 0, 0, 255), 3));
    input.press(50, 25);
    // Full red times the 0.8 grey is 255 * 0.8 = 204; green and blue are zero already.
    EXPECT_TRUE(zrtest::PixelImage::near(red(gl.renderNode(scene)), cocos2d::Color4B(204, 0, 0, 255), 3));
    input.release(50, 25);
    EXPECT_TRUE(zrtest::PixelImage::near(red(gl.renderNode(scene)), cocos2d::Color4B(255, 0, 0, 255), 3));
}

// Follows the hover pages of a push button, first normal and then grayed, and after that the pages
// of a grayed press and of a selected check button.
TEST_F(ButtonStage, HoverAndGrayedStatePages) {
    struct Step {
        const char* what;
        int x, y;
        bool grayed;
        const char* page;
    };
    // Setting grey does not pick a page by itself, and the roll handlers return early while
    // grayed. The grayed rows therefore still show the "up" page left by the row before, not
    // "disabled".
    const Step steps[] = {
        {"over", 50, 25, false, "over"},
        {"out", 5, 230, false, "up"},
        {"over while grayed", 50, 25, true, "up"},
        {"out while grayed", 5, 230, true, "up"},
    };
    for (const Step& s : steps) {
        ok->setGrayed(s.grayed);
        input.move(s.x, s.y);
        EXPECT_EQ(page(ok), s.page) << s.what;
    }
    // Grayed with a "disabled" page: a press shows selectedDisabled, the release disabled.
    ok->setGrayed(true);
    clock.advanceMs(1000);
    // A press does choose a page for the grayed state, unlike the hover steps above, and the
    // release then leaves the button on "disabled".
    input.press(50, 25);
    EXPECT_EQ(page(ok), "selectedDisabled");
    input.release(50, 25);
    EXPECT_EQ(page(ok), "disabled");
    // A check button keeps its selected look while the pointer is on it.
    input.move(50, 65);
    click(50, 65);
    EXPECT_EQ(page(check), "selectedOver");
    input.move(5, 230);
    // "down" is the resting page of a selected button, so rolling out does not lead back to "up".
    EXPECT_EQ(page(check), "down");
}

// Runs a series of clicks over the check and radio buttons and compares selection, aperture,
// title, tab page and the number of Changed events after each.
TEST_F(ButtonStage, CheckAndRadioClicks) {
    int* checkChanged = countChanged(check);
    int* radio1Changed = countChanged(radio1);
    int* radio2Changed = countChanged(radio2);
    GController* tab = view->getController("tab");
    struct Step {
        const char* what;
        int x, y;
        bool changeOnClick;
        bool checkSelected;
        int checkEvents;
        const char* checkTitle;
        const char* tabPage;
        int radio2Events;
    };
    // The rows build on one another: state carries over and the event counts are running totals.
    // The check button's count goes 1, 2 and then stays at 2, as the locked click, the radio
    // clicks and the right click add nothing.
    const Step steps[] = {
        {"check on", 50, 65, true, true, 1, "Checked", "first", 0},
        {"check off", 50, 65, true, false, 2, "Check", "first", 0},
        {"check locked", 50, 65, false, false, 2, "Check", "first", 0},
        {"second radio", 140, 65, true, false, 2, "Check", "second", 1},
        {"second radio again", 140, 65, true, false, 2, "Check", "second", 1},
        {"right click", 50, 65, true, false, 2, "Check", "second", 1},
    };
    for (const Step& s : steps) {
        check->setChangeStateOnClick(s.changeOnClick);
        // The row's text decides the mouse button, so renaming the "right click" row would
        // silently turn it into a left click.
        click(s.x, s.y, std::string(s.what) == "right click" ? zrtest::SdlInput::kRight : zrtest::SdlInput::kLeft);
        EXPECT_EQ(check->isSelected(), s.checkSelected) << s.what;
        EXPECT_EQ(check->getApertureObject()->isVisible(), s.checkSelected) << s.what;
        EXPECT_EQ(*checkChanged, s.checkEvents) << s.what;
        EXPECT_EQ(check->getTitleObject()->getText(), s.checkTitle) << s.what;
        EXPECT_EQ(tab->getSelectedPage(), s.tabPage) << s.what;
        EXPECT_EQ(*radio2Changed, s.radio2Events) << s.what;
    }
    // The first radio button followed the controller without a click of its own.
    EXPECT_FALSE(radio1->isSelected());
    EXPECT_TRUE(radio2->isSelected());
    // The controller unselected this button through onControllerUpdated, and only a button's own
    // click sends Changed.
    EXPECT_EQ(*radio1Changed, 0);
    // The aperture shows the selection also when nothing changes.
    check->getApertureObject()->setVisible(true);
    check->setSelected(false);
    // The button was already unselected, so this proves that setSelected refreshes the aperture
    // without a change of selection.
    EXPECT_FALSE(check->getApertureObject()->isVisible());
    // A push button never becomes selected; its click selects its related page.
    ok->setSelected(true);
    // selectingActs is false for the COMMON mode, so setSelected returns before it touches
    // anything.
    EXPECT_FALSE(ok->isSelected());
    ok->setRelatedController(tab);
    ok->setRelatedPageId("0");
    click(50, 25);
    // Page id "0" is the page named "first". The click moves the tab there, and the first radio
    // button follows it.
    EXPECT_EQ(tab->getSelectedPage(), "first");
    EXPECT_TRUE(radio1->isSelected());
}

// A related controller that is destroyed (a script's own controller collected)
// is gone for the button: selecting and clicking touch nothing of it.
TEST_F(ButtonStage, RelatedControllerThatIsDestroyedIsNone) {
    // The new controller starts with a single reference, held by this test. The buttons link to it
    // weakly, so the release below destroys it.
    auto* own = new GController();
    for (const char* p : {"0", "1"}) own->addPage(p, p);
    check->setRelatedController(own);
    check->setRelatedPageId("1");
    ok->setRelatedController(own);
    ok->setRelatedPageId("0");
    // Shows that the link worked while the controller lived, so the null results below come from
    // its destruction.
    ASSERT_EQ(check->getRelatedController(), own);
    own->release();
    EXPECT_EQ(check->getRelatedController(), nullptr);
    EXPECT_EQ(ok->getRelatedController(), nullptr);
    // With the link gone, selecting only changes the button itself, and the click on "ok" finds no
    // page to select.
    check->setSelected(true);
    EXPECT_TRUE(check->isSelected());
    check->setSelected(false);
    click(50, 25);
    EXPECT_FALSE(ok->isSelected());
}

// The state controller a script removes from its own button is gone for the
// button: hover, press, release and grey touch nothing of it.
TEST_F(ButtonStage, StateControllerRemovedFromItsButtonIsNone) {
    GController* states = ok->getController("button");
    ASSERT_NE(states, nullptr);
    ASSERT_EQ(ok->getButtonController(), states);
    // The button's link is weak, so it does not keep the controller alive once the component lets
    // go of it.
    ok->removeController(states);  // its last holder: the controller is destroyed
    EXPECT_EQ(ok->getButtonController(), nullptr);
    int clicks = 0;
    ok->addEventListener(UIEventType::Click, [&](EventContext*) { ++clicks; });
    // Hovering returns early without a state controller, while press and release still run the
    // dark effect; neither may reach for the old pages.
    input.move(50, 25);  // over
    click(50, 25);
    input.move(5, 230);  // out
    ok->setGrayed(true);
    ok->setGrayed(false);
    // Losing the pages must not cost the button its input: the click still arrives, and exactly
    // once.
    EXPECT_EQ(clicks, 1);
}

// A check button that is switched off while the controller is on its page sends the controller to
// the opposite page, with a single change event.
TEST_F(ButtonStage, UnselectedCheckButtonMovesItsControllerToTheOppositePage) {
    GController* tab = view->getController("tab");
    check->setRelatedController(tab);
    struct Case {
        const char* ownPage;
        int expectedIndex;
    };
    // Both directions are tried: leaving page "1" leads to index 0, and leaving page "0" leads to
    // index 1.
    for (const Case& c : {Case{"1", 0}, Case{"0", 1}}) {
        check->setRelatedPageId(c.ownPage);
        // Selecting happens before the listener is added, so the count covers only the page change
        // caused by unselecting.
        check->setSelected(true);
        EXPECT_EQ(tab->getSelectedPageId(), c.ownPage);
        int changes = 0;
        tab->addEventListener(UIEventType::Changed, [&changes](EventContext*) { ++changes; });
        check->setSelected(false);
        EXPECT_EQ(tab->getSelectedIndex(), c.expectedIndex) << c.ownPage;
        EXPECT_EQ(changes, 1) << c.ownPage;
        // The listener refers to a counter that lives in this loop round, so it has to go before
        // the round ends.
        tab->removeEventListeners();
    }
}

// With autoRadioGroupDepth on, the button that becomes selected takes the highest place among the
// buttons of its group.
TEST_F(ButtonStage, RadioGroupDepthRaisesTheSelectedButton) {
    GController* tab = view->getController("tab");
    tab->autoRadioGroupDepth = true;
    // The test needs radio1 to start below radio2; otherwise raising radio1 later would prove
    // nothing.
    ASSERT_LT(view->getChildIndex(radio1), view->getChildIndex(radio2));
    const int top = view->getChildIndex(radio2);
    // Unselecting a radio button by code leaves the tab on its page, so it is the next line that
    // moves the tab to the second page.
    radio1->setSelected(false);
    radio2->setSelected(true);
    EXPECT_EQ(view->getChildIndex(radio2), top);  // already the highest of the group
    // This time the raise has to do something: radio1 starts lower and must end at the index
    // radio2 had.
    radio1->setSelected(true);
    EXPECT_EQ(view->getChildIndex(radio1), top);
    EXPECT_EQ(tab->getSelectedPage(), "first");
    EXPECT_FALSE(radio2->isSelected());
}

// A listener of the group's page change takes the selected button out of its parent:
// the depth step finds no parent and does nothing, with or without another hold on it.
TEST_F(ButtonStage, RadioGroupButtonRemovedByThePageChangeListener) {
    GController* tab = view->getController("tab");
    tab->autoRadioGroupDepth = true;
    for (bool held : {true, false}) {
        // The tab must first leave radio1's page; otherwise selecting radio1 would change no page
        // and the listener would never run.
        radio2->setSelected(true);
        GButton* gone = radio1;
        // In the first round this extra hold keeps the button alive. In the second the parent is
        // its last holder, so only the retain inside applySelected carries it through the page
        // change.
        if (held) gone->retain();
        GComponent* parent = view;
        tab->addEventListener(UIEventType::Changed, [parent, gone](EventContext*) { parent->removeChild(gone); });
        gone->setSelected(true);
        // The listener is taken off before the button goes back into the view, so the next round's
        // switch to radio2 does not set it off.
        tab->removeEventListeners();
        EXPECT_EQ(view->getChildIndex(gone), -1) << held;
        EXPECT_EQ(tab->getSelectedPage(), "first") << held;
        if (held) {
            EXPECT_EQ(gone->getParent(), nullptr);
            EXPECT_TRUE(gone->isSelected());
            // The button goes back under the parent, which then holds it alone once the test's own
            // hold is released.
            view->addChild(gone);
            gone->release();
        }
        // Ends the frame, which releases what was kept for it; in the second round this is where
        // the button goes away.
        clock.stepDirector();
    }
}

// A listener of the state page (a script's) takes the button out of its
// parent, its last hold, as the pointer comes over it or a script selects
// it: the state change still finishes on the button, which lasts to the
// frame's end.
TEST_F(ButtonStage, ButtonDisposedByItsStatePageListenerFinishesTheChange) {
    // The two cases enter setState by different ways: a hover event, and a selection made by code.
    const struct {
        const char* name;
        std::function<void(GButton*)> act;
        const char* page;
    } cases[] = {
        // Leaving the stage rolls the pointer out again.
        {"ok", [](GButton* b) { b->dispatchEvent(UIEventType::RollOver); }, "up"},
        {"check", [](GButton* b) { b->setSelected(true); }, "down"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        GButton* gone = button(c.name);
        ASSERT_NE(gone, nullptr);
        GComponent* parent = view;
        gone->getButtonController()->addEventListener(UIEventType::Changed, [parent, gone](EventContext*) {
            // Leaving the stage can change the page again and call this listener a second time, so
            // it removes the button only while it is still a child.
            if (gone->getParent() == parent) parent->removeChild(gone);
        });
        c.act(gone);
        EXPECT_EQ(view->getChildIndex(gone), -1);
        // The button has no parent any more, but the autorelease in setState keeps it valid until
        // the frame ends, so its page can still be read.
        EXPECT_EQ(page(gone), c.page);
        clock.stepDirector();
    }
}

// Builds a small package with one sound and clicks the check button with the global sound switch
// off and then on.
TEST_F(ButtonStage, ClickSoundOnlyUnderTheSoundSwitch) {
    fuipack::Package p;
    p.id = "snd00001";
    p.name = "Snd";
    fuipack::Item sound;
    sound.type = 2;
    sound.id = "s1";
    sound.name = "click";
    sound.file = "click.wav";
    p.items.push_back(sound);
    const std::vector<uint8_t> bytes = fuipack::writePackage(p);
    std::ofstream(dir.file("Snd.fui"), std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // The loader looks for the sound beside the package under the package's name, an underscore
    // and the item's file name, hence "Snd_click.wav" for "click.wav".
    ASSERT_TRUE(zrtest::WriteToneWav(dir.file("Snd_click.wav"), 300));
    ASSERT_NE(UIPackage::addPackage(dir.file("Snd")), nullptr);

    check->setSound("ui://Snd/click");
    // Starts from zero playing sounds, so the counts below come from these clicks alone.
    cocos2d::AudioEngine::stopAll();
    GRoot::setSoundEnabled(false);
    click(50, 65);
    EXPECT_EQ(cocos2d::AudioEngine::getPlayingAudioCount(), 0);
    // The sound switch affects only the sound: the first click still selects the button, and the
    // second one, with sound on, unselects it.
    EXPECT_TRUE(check->isSelected());
    GRoot::setSoundEnabled(true);
    click(50, 65);
    EXPECT_EQ(cocos2d::AudioEngine::getPlayingAudioCount(), 1);
    EXPECT_FALSE(check->isSelected());
    // Shuts the audio engine down, so the sound still playing does not reach into the next test.
    cocos2d::AudioEngine::end();
}

// A package a script adds keeps the scripts' rule for what it loads later, on
// a frame or a click outside any script call: its atlas and its sounds lead
// nowhere outside the folders (here through links planted beside it). The
// client's own package reads the same links.
TEST_F(ButtonStage, APackageAScriptAddedLoadsLaterUnderItsRule) {
    // The real image and sound live in a second temporary folder, apart from the one that holds
    // the packages.
    zrtest::TempDir out("zr-pkg-out");
    const uint8_t px[4] = {255, 0, 0, 255};
    cocos2d::Image png;
    ASSERT_TRUE(png.initWithRawData(px, 4, 1, 1));
    ASSERT_TRUE(png.saveToFile(out.file("secret.png")));
    ASSERT_TRUE(zrtest::WriteToneWav(out.file("secret.wav"), 300));
    // Both packages have the same content and the same links, apart from their names, so a
    // different result can come only from the way each was added.
    for (const char* name : {"Scr", "Own"}) {
        fuipack::Package p;
        p.id = std::string(name) + "00001";
        p.name = name;
        fuipack::Item atlas;
        atlas.type = 4;
        atlas.id = "a1";
        atlas.name = "atlas";
        atlas.file = "a.png";
        atlas.width = atlas.height = 1;
        fuipack::Item sound;
        sound.type = 2;
        sound.id = "s1";
        sound.name = "click";
        sound.file = "s.wav";
        p.items = {atlas, sound};
        const std::vector<uint8_t> bytes = fuipack::writePackage(p);
        std::ofstream(dir.file(std::string(name) + ".fui"), std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        // The link stands exactly where the package expects its atlas file, but leads to the other
        // folder; the next line does the same for the sound.
        ASSERT_EQ(::symlink(out.file("secret.png").c_str(), dir.file(std::string(name) + "_a.png").c_str()), 0);
        ASSERT_EQ(::symlink(out.file("secret.wav").c_str(), dir.file(std::string(name) + "_s.wav").c_str()), 0);
    }
    // FileUtils is shared by the whole process, so its root and search paths are kept here and put
    // back at the end of the test.
    auto* files = cocos2d::FileUtils::getInstance();
    const std::string oldRoot = files->getDefaultResourceRootPath();
    const std::vector<std::string> oldPaths = files->getOriginalSearchPaths();
    files->setDefaultResourceRootPath(dir.path());
    files->setSearchPaths({});
    {
        // The confinement lasts only for this block. "Own" is added after it has ended, and all
        // the loading below also happens outside it, so the rule must have stayed with the
        // package.
        cocos2d::FileUtils::ScriptConfinement script(true);
        ASSERT_NE(UIPackage::addPackage(dir.file("Scr")), nullptr);
    }
    ASSERT_NE(UIPackage::addPackage(dir.file("Own")), nullptr);

    // The atlas is asked for only now. For the script's package the lookup falls back to the
    // shared empty texture, while the client's package gets a real one.
    EXPECT_EQ(UIPackage::getItemAssetByURL("ui://Scr/atlas", PackageItemKind::ATLAS), UIPackage::getEmptyTexture());
    EXPECT_NE(UIPackage::getItemAssetByURL("ui://Own/atlas", PackageItemKind::ATLAS), UIPackage::getEmptyTexture());
    GRoot::setSoundEnabled(true);
    cocos2d::AudioEngine::stopAll();
    check->setSound("ui://Scr/click");
    click(50, 65);
    // The click itself works, but the sound of the script's package does not play; the same click
    // with the other package's sound starts one.
    EXPECT_EQ(cocos2d::AudioEngine::getPlayingAudioCount(), 0);
    check->setSound("ui://Own/click");
    click(50, 65);
    EXPECT_EQ(cocos2d::AudioEngine::getPlayingAudioCount(), 1);
    cocos2d::AudioEngine::end();
    files->setDefaultResourceRootPath(oldRoot);
    files->setSearchPaths(oldPaths);
}

// Sets and reads title properties through buttons and labels, both with a text field and without
// one, and then checks how the title setters behave.
TEST_F(ButtonStage, TitlePropertiesGoThroughTheTextField) {
    // Label instance data: title, colour and size; the 13 bytes of input
    // settings of a plain text title are skipped.
    EXPECT_EQ(label->getTitle(), "Hello");
    EXPECT_EQ(label->getTitleColor(), cocos2d::Color3B(0x33, 0x66, 0x99));
    EXPECT_EQ(label->getTitleFontSize(), 16);
    // As a property the colour is one number with red in the highest byte: 0x33, 0x66, 0x99 make
    // 0x336699.
    EXPECT_EQ(label->getProp(ObjectPropertyId::COLOR).asInt(), 0x336699);

    struct Case {
        GObject* target;
        ObjectPropertyId id;
        cocos2d::Value value;
        cocos2d::Value expected;
    };
    // The rows for "scale", which has no text field, write values that must have no effect:
    // reading them back gives the defaults.
    const Case cases[] = {
        {ok, ObjectPropertyId::COLOR, cocos2d::Value(0x102030), cocos2d::Value(0x102030)},
        {ok, ObjectPropertyId::FONT_SIZE, cocos2d::Value(20), cocos2d::Value(20)},
        {ok, ObjectPropertyId::OUTLINE_COLOR, cocos2d::Value(0xFF0000), cocos2d::Value(0xFF0000)},
        {check, ObjectPropertyId::SELECTED, cocos2d::Value(true), cocos2d::Value(1u)},
        {label, ObjectPropertyId::FONT_SIZE, cocos2d::Value(9), cocos2d::Value(9)},
        {label, ObjectPropertyId::OUTLINE_COLOR, cocos2d::Value(0x00FF00), cocos2d::Value(0x00FF00)},
        // Without a text field: black, size 0, no outline colour.
        {scale, ObjectPropertyId::COLOR, cocos2d::Value(0x102030), cocos2d::Value(0)},
        {scale, ObjectPropertyId::FONT_SIZE, cocos2d::Value(20), cocos2d::Value(0)},
        {scale, ObjectPropertyId::OUTLINE_COLOR, cocos2d::Value(0x102030), cocos2d::Value::Null},
    };
    for (const Case& c : cases) {
        c.target->setProp(c.id, c.value);
        const cocos2d::Value got = c.target->getProp(c.id);
        // Null is tested apart from the numbers, since a missing outline colour must not pass for
        // black, which is 0.
        if (c.expected.isNull())
            EXPECT_TRUE(got.isNull()) << c.target->name;
        else
            EXPECT_EQ(got.asUnsignedInt(), c.expected.asUnsignedInt()) << c.target->name << " " << static_cast<int>(c.id);
    }
    // The outline row came after the colour row, so this also shows that the two do not overwrite
    // each other.
    EXPECT_EQ(ok->getTextField()->getColor(), cocos2d::Color3B(0x10, 0x20, 0x30));

    // The text field behind nested titles: a label whose title is a button.
    EXPECT_EQ(GLabel::findTextField(ok), ok->getTextField());
    EXPECT_EQ(GLabel::findTextField(label), label->getTextField());
    EXPECT_EQ(GLabel::findTextField(scale), nullptr);
    EXPECT_EQ(GLabel::findTextField(nullptr), nullptr);

    // Titles and enabling.
    check->setSelected(true);
    check->setTitle("Box");
    // The plain title is stored but not shown, because the selected title takes precedence while
    // the button is selected.
    EXPECT_EQ(check->getTitleObject()->getText(), "Checked");
    check->setSelectedTitle("");
    // An empty selected title falls back to the plain one, so the "Box" stored earlier now
    // appears.
    EXPECT_EQ(check->getTitleObject()->getText(), "Box");
    label->setTitle("World");
    EXPECT_EQ(label->getTitleObject()->getText(), "World");
    ok->setEnabled(false);
    EXPECT_TRUE(ok->isGrayed());
    EXPECT_FALSE(ok->isTouchable());
}

// Builds a label component whose title is a text input, places it twice in a holder with different
// instance data, and checks what reaches each input.
TEST_F(ButtonStage, LabelInputSettingsReachATextInputTitle) {
    fuipack::Package p;
    p.id = "inp00001";
    p.name = "Inp";
    fuipack::Component labelData;
    labelData.width = 100;
    labelData.height = 20;
    fuipack::Child title;
    title.kind = 8;
    title.name = "title";
    title.hasSize = true;
    title.width = 100;
    title.height = 20;
    title.extra = fuipack::textBlock(p.strings, fuipack::TextSetup());
    labelData.children = {title};
    fuipack::Component holder;
    holder.width = 200;
    holder.height = 100;
    struct Case {
        const char* name;
        int maxLength, keyboard, password;
        const char* prompt;
        bool digits;
    };
    // The first row sets every value. The second leaves the prompt out and uses zeros, so it shows
    // what an input looks like when the data asks for nothing.
    const Case cases[] = {
        {"all", 5, 2, 1, "name", true},
        {"none", 0, 1, 0, nullptr, false},
    };
    for (const Case& c : cases) {
        fuipack::Child entry;
        entry.kind = 11;
        entry.src = "lab";
        entry.name = c.name;
        // The writes must follow the order in which the label reads them. The leading 11 repeats
        // the label item's objectKind, and the last byte of this line announces the input settings
        // written below.
        entry.late.u8(11).u16(p.strings.ref("typed")).u16(fuipack::Strings::NONE).u8(0).i32(0).u8(1);
        entry.late.u16(c.prompt ? p.strings.ref(c.prompt) : fuipack::Strings::NONE).u16(fuipack::Strings::NONE);
        // The maximum length, the keyboard and the password flag close the settings; keyboard 2 is
        // the one expected to make the input accept digits only.
        entry.late.i32(c.maxLength).i32(c.keyboard).u8(c.password);
        holder.children.push_back(entry);
    }
    fuipack::Item labelItem;
    labelItem.type = 3;
    labelItem.id = "lab";
    labelItem.name = "InputLabel";
    labelItem.objectKind = 11;
    labelItem.data = fuipack::writeComponent(p.strings, labelData);
    // Copying the label item keeps its type; the id, name, object kind and data are replaced
    // below.
    fuipack::Item holderItem = labelItem;
    holderItem.id = "hold";
    holderItem.name = "Holder";
    holderItem.objectKind = 9;
    holderItem.data = fuipack::writeComponent(p.strings, holder);
    p.items = {labelItem, holderItem};
    // The package is written last, after the components and instance data have put all their
    // strings into the shared table.
    const std::vector<uint8_t> bytes = fuipack::writePackage(p);
    std::ofstream(dir.file("Inp.fui"), std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    ASSERT_NE(UIPackage::addPackage(dir.file("Inp")), nullptr);
    auto* made = dynamic_cast<GComponent*>(UIPackage::createObject("Inp", "Holder"));
    ASSERT_NE(made, nullptr);
    root->addChild(made);

    for (const Case& c : cases) {
        auto* l = dynamic_cast<GLabel*>(made->getChild(c.name));
        ASSERT_NE(l, nullptr) << c.name;
        auto* input = dynamic_cast<GTextInput*>(l->getTextField());
        ASSERT_NE(input, nullptr) << c.name;
        // The title arrives as the input's text, separate from the prompt.
        EXPECT_EQ(l->getTitle(), "typed") << c.name;
        EXPECT_EQ(input->GetInput()->getPrompt(), c.prompt ? c.prompt : "") << c.name;
        EXPECT_EQ(input->GetInput()->isDigitsOnly(), c.digits) << c.name;
        EXPECT_EQ(input->GetInput()->isPassword(), c.password == 1) << c.name;
        // A maximum length of 0 is left unchecked.
        if (c.maxLength != 0) {
            EXPECT_EQ(input->GetInput()->getMaxLength(), c.maxLength) << c.name;
        }
    }
}

// Builds one button for each odd effect value and presses it, to show that the values are limited
// or ignored and that the button comes back unchanged.
TEST_F(ButtonStage, PressEffectValuesFromDataStayUsable) {
    fuipack::Package p;
    p.id = "eff00001";
    p.name = "Eff";
    struct Case {
        const char* name;
        int effect;
        float value;
        int pressedColour;  // dark effect
    };
    // In the dark rows 7 is cut to 1 and gives white, while -1 and NaN both fail the >= 0 test and
    // give black. The scale rows must not scale at all, as 0, NaN and infinity cannot be divided
    // out again.
    const Case cases[] = {
        {"dark_over", 1, 7.0f, 0xFFFFFF},
        {"dark_negative", 1, -1.0f, 0x000000},
        {"dark_nan", 1, std::nanf(""), 0x000000},
        {"scale_zero", 2, 0.0f, 0},
        {"scale_nan", 2, std::nanf(""), 0},
        {"scale_inf", 2, INFINITY, 0},
    };
    fuipack::Component holder;
    holder.width = 300;
    holder.height = 240;
    int y = 0;
    for (const Case& c : cases) {
        fuipack::Component data;
        data.width = 60;
        data.height = 30;
        fuipack::Child bg;
        bg.kind = 3;
        bg.name = "bg";
        bg.hasSize = true;
        bg.width = 60;
        bg.height = 30;
        fuipack::GraphSetup g;
        bg.extra = fuipack::graphBlock(g);
        data.children = {bg};
        // The order matches buildExtension: mode, sound, volume, effect, effect value. Mode 0 is
        // the push button, whose press shows the effect at once.
        data.extension.u8(0).u16(fuipack::Strings::NONE).f32(1.0f).u8(c.effect).f32(c.value);
        fuipack::Item it;
        it.type = 3;
        it.id = c.name;
        it.name = c.name;
        it.width = 60;
        it.height = 30;
        it.objectKind = 12;
        it.data = fuipack::writeComponent(p.strings, data);
        p.items.push_back(it);
        fuipack::Child entry;
        entry.kind = 12;
        entry.src = c.name;
        entry.name = c.name;
        entry.y = y;
        // Buttons 30 high stand 40 apart, so the six fill the holder's 240, and a press at y + 15
        // meets the middle of exactly one.
        y += 40;
        holder.children.push_back(entry);
    }
    fuipack::Item holderItem;
    holderItem.type = 3;
    holderItem.id = "hold";
    holderItem.name = "Holder";
    holderItem.width = 300;
    holderItem.height = 240;
    holderItem.objectKind = 9;
    holderItem.data = fuipack::writeComponent(p.strings, holder);
    p.items.push_back(holderItem);
    const std::vector<uint8_t> bytes = fuipack::writePackage(p);
    std::ofstream(dir.file("Eff.fui"), std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    ASSERT_NE(UIPackage::addPackage(dir.file("Eff")), nullptr);
    // The demo view goes away first, so its buttons cannot take the presses meant for the new
    // ones.
    root->removeChild(view);
    auto* made = dynamic_cast<GComponent*>(UIPackage::createObject("Eff", "Holder"));
    ASSERT_NE(made, nullptr);
    root->addChild(made);

    // Starts again from the top, to step through the same positions the buttons were given above.
    y = 0;
    for (const Case& c : cases) {
        auto* b = dynamic_cast<GButton*>(made->getChild(c.name));
        ASSERT_NE(b, nullptr) << c.name;
        clock.advanceMs(1000);
        input.press(30, y + 15);
        // These buttons have no state pages, so the effect has to work without a controller.
        EXPECT_EQ(b->getButtonController(), nullptr);
        if (c.effect == 1) {
            EXPECT_EQ(b->getChild("bg")->getProp(ObjectPropertyId::COLOR).asInt(), c.pressedColour) << c.name;
        } else {
            EXPECT_EQ(b->getScaleX(), 1.0f) << c.name;
        }
        input.release(30, y + 15);
        // The release must not divide by a factor that was never applied; with 0 that would give
        // an infinite scale.
        EXPECT_EQ(b->getScaleX(), 1.0f) << c.name;
        EXPECT_EQ(b->getScaleY(), 1.0f) << c.name;
        y += 40;
    }
}
