// Text inputs on a real offscreen view: keys and text are pushed into the
// window's queue as window-system events and reach the inputs through the
// view's event filter, touches and the wheel through the engine's dispatcher.
// Time comes from a manual clock.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/CCAutoreleasePool.h"
#include "engine/CCDirector.h"
#include "engine/CCDrawNode.h"
#include "engine/CCEventDispatcher.h"
#include "engine/CCGLView.h"
#include "engine/CCLabel.h"
#include "engine/CCScene.h"
#include "engine/CCSprite.h"
#include "engine/CCStringUtils.h"
#include "engine/CCTexture2D.h"
#include "engine/ui/UISlider.h"
#include "fairygui/FUIInput.h"
#include "fairygui/GComponent.h"
#include "fairygui/GRoot.h"
#include "fairygui/UIPackage.h"
#include "fairygui/GTextInput.h"
#include "fairygui/UIEventType.h"
#include "testing/ManualClock.h"
#include "testing/OffscreenGL.h"
#include "testing/SdlInput.h"
#include "testing/TempDir.h"
#include "FuiInputs.h"

namespace GTextInput_test {

using namespace fairygui;
using cocos2d::Color4B;

namespace {

constexpr int kW = 320;
constexpr int kH = 240;

// Makes itself the global root for as long as it lives and clears the pointer on destruction, so
// the next case does not find a dead root.
class TestRoot : public GRoot {
public:
    TestRoot() { setInstance(this); }
    ~TestRoot() override { setInstance(nullptr); }
};

// The clipboard call takes UTF-16, while the key scripts are written in UTF-8.
std::u16string U16(const std::string& utf8) {
    std::u16string out;
    cocos2d::StringUtils::UTF8ToUTF16(utf8, out);
    return out;
}

class Inputs : public ::testing::Test {
protected:
    void SetUp() override {
        // A skip here leaves out the test body but not TearDown, which is why TearDown checks both
        // the view and the root for null.
        if (!gl.ready()) GTEST_SKIP() << "no offscreen GL context";
        scene = cocos2d::Scene::create();
        cocos2d::Director::getInstance()->runWithScene(scene);
        // The director takes up a new scene during a frame, so one step is run before the root is
        // attached to it.
        clock.stepDirector();
        root = new TestRoot();
        root->setTypeName("GRoot");
        ASSERT_TRUE(root->attachToScene(scene, 1000));
        // The callback sees only text that the view's event filter let through, so passedOn shows
        // what the inputs refused or never received.
        gl.view()->setEventCallback([this](const cocos2d::InputEvent& e) {
            if (e.type == cocos2d::InputEvent::Type::TextInput) passedOn.push_back(e.text);
        });
    }
    void TearDown() override {
        // The callback captures the fixture, so it is taken off the view before the fixture goes
        // away. The root is then released while the director still exists.
        if (gl.view() != nullptr) gl.view()->setEventCallback(nullptr);
        if (root != nullptr) root->release();
        root = nullptr;
        cocos2d::Director::destroyInstance();
    }

    // A text input on the root at (x, y) in root coordinates, recording its events.
    GTextInput* add(const std::string& name, float x, float y, float w, float h, bool singleLine) {
        GTextInput* in = GTextInput::create();
        in->name = name;
        in->setPosition(x, y);
        in->setSize(w, h);
        // The call is left out for a multi-line input instead of passing false, because
        // setSingleLine makes the input single-line for either value.
        if (singleLine) in->setSingleLine(true);
        // Events are recorded as "name:action", so one list shows both which input reported and
        // why: "chat:3" is a return from the input named chat.
        in->addEventListener(UIEventType::Submit, [this, in](EventContext* c) {
            submits.push_back(in->name + ":" + std::to_string(c->getDataValue().asInt()));
        });
        in->addEventListener(UIEventType::TextChanged, [this](EventContext*) { ++textChanges; });
        root->addChild(in);
        clock.stepDirector();
        return in;
    }
    void remove(GTextInput* in) {
        root->removeChild(in);
        clock.stepDirector();
    }
    // Window pixel of a point of the input's label.
    cocos2d::Vec2 windowPointOfLabel(GTextInput* in, const cocos2d::Vec2& labelPoint) {
        const cocos2d::Vec2 world = in->GetInput()->getLabel()->convertToWorldSpace(labelPoint);
        // World coordinates grow upwards and window pixels downwards, so a world y of 210 in the
        // 240 high view becomes pixel row 30.
        return cocos2d::Vec2(world.x, kH - world.y);
    }

    zrtest::ManualClock clock;
    zrtest::OffscreenGL gl{kW, kH};
    // Built from gl.view(), so it must stay declared after gl: members are constructed in the
    // order of their declaration.
    zrtest::SdlInput input{gl.view()};
    cocos2d::Scene* scene = nullptr;
    TestRoot* root = nullptr;
    std::vector<std::string> submits;
    std::vector<std::string> passedOn;  // typed text no input took
    int textChanges = 0;
};

// One step of a key script: "type:TEXT", "key:NAME", "down:NAME", "up:NAME",
// "ctrl:NAME" (pressed with Ctrl), "clip:TEXT" (put on the clipboard).
void RunSteps(zrtest::SdlInput& input, const std::vector<std::string>& steps) {
    for (const std::string& step : steps) {
        // The split is at the first colon, so the argument may hold further colons. "ctrl:V" gives
        // the verb "ctrl" and the argument "V".
        const size_t colon = step.find(':');
        const std::string verb = step.substr(0, colon);
        const std::string arg = step.substr(colon + 1);
        if (verb == "type") input.text(arg.c_str());
        else if (verb == "key") input.key(arg.c_str());
        else if (verb == "down") input.keyDown(arg.c_str());
        else if (verb == "up") input.keyUp(arg.c_str());
        else if (verb == "ctrl") input.key(arg.c_str(), zrtest::SdlInput::ctrl());
        else if (verb == "clip") FUIInput::CopyTextToClipboard(U16(arg));
        else ADD_FAILURE() << "bad step " << step;
    }
}

}  // namespace

// Runs each row on a new input at the same place and removes it afterwards, so that focus, caret
// and length limit do not leak from one row into the next.
TEST_F(Inputs, KeysAndTextEditTheFocusedInput) {
    struct Case {
        const char* name;
        bool singleLine;
        // The rows that pass 0 type and paste without meeting a limit.
        int maxLength;
        bool digitsOnly;
        const char* initial;
        std::vector<std::string> steps;
        // Expected of both the object and its node, since the two copies must stay in step.
        const char* text;
        int caret;  // -1: not checked
        std::vector<std::string> passedOn;
        bool focusedAfter;
    };
    // Carets and lengths count UTF-16 units, so "a😀" ends at 3. In the first row "abcd" plus the
    // paste "xy" would be 6 units against a limit of 5, so none of it is taken; "e" then fits as
    // the fifth and "f" is passed on.
    const Case cases[] = {
        {"max length 5: a two-character paste is dropped whole, one more char fits", true, 5, false, "abcd",
         {"clip:xy", "ctrl:V", "type:e", "type:f"}, "abcde", 5, {"f"}, true},
        {"digits only: letters and full-width digits refused", true, 0, true, "",
         {"type:12", "type:a", "type:１２", "type:3"}, "123", 3, {"a", "１２"}, true},
        {"control codes below 128 pass on", true, 0, false, "ab", {"ctrl:D", "type:\x7f"}, "ab", 2, {"\x7f"}, true},
        {"Right at the end stays at the end", true, 0, false, "ab", {"key:Right", "key:Right"}, "ab", 2, {}, true},
        {"Left stops at 0, Right moves on", true, 0, false, "abc",
         {"key:Left", "key:Left", "key:Left", "key:Left", "key:Right"}, "abc", 1, {}, true},
        {"Delete does nothing on key-down", true, 0, false, "abc", {"key:Left", "key:Left", "down:Delete", "down:Delete"},
         "abc", 1, {}, true},
        {"Delete acts once on key-up", true, 0, false, "abc",
         {"key:Left", "key:Left", "down:Delete", "down:Delete", "up:Delete"}, "ac", 1, {}, true},
        {"Delete at the end deletes nothing", true, 0, false, "abc", {"key:Delete"}, "abc", 3, {}, true},
        {"Backspace", true, 0, false, "abc", {"key:Backspace"}, "ab", 2, {}, true},
        {"Backspace on empty text", true, 0, false, "", {"key:Backspace"}, "", 0, {}, true},
        {"Ctrl+A then typing replaces", true, 0, false, "abc", {"ctrl:A", "type:x"}, "x", 1, {}, true},
        {"Ctrl+A, Ctrl+C, Right, Ctrl+V", true, 0, false, "ab", {"ctrl:A", "ctrl:C", "key:Right", "ctrl:V"}, "abab", 4,
         {}, true},
        {"Ctrl+X then two pastes", true, 0, false, "abc", {"ctrl:A", "ctrl:X", "ctrl:V", "ctrl:V"}, "abcabc", 6, {}, true},
        {"Ctrl+B deletes forward", true, 0, false, "abc", {"key:Left", "ctrl:B"}, "ab", 2, {}, true},
        {"a selection is replaced by a paste", true, 0, false, "abc", {"clip:你好", "ctrl:A", "ctrl:V"}, "你好", 2, {},
         true},
        {"single line drops line feeds and returns from a paste", true, 0, false, "", {"clip:a\nb\rc", "ctrl:V"}, "abc",
         3, {}, true},
        {"multi-line keeps line feeds of a paste", false, 0, false, "", {"clip:a\nb\rc", "ctrl:V"}, "a\nbc", 4, {},
         true},
        {"Ctrl+Enter in a single line does nothing", true, 0, false, "ab", {"ctrl:Return"}, "ab", 2, {}, true},
        {"Ctrl+Enter in multi-line inserts a line feed", false, 0, false, "ab", {"ctrl:Return"}, "ab\n", 3, {}, true},
        {"Enter in multi-line inserts a line feed, not 13", false, 0, false, "ab", {"key:Return"}, "ab\n", 3, {}, true},
        {"Enter in multi-line at max length inserts nothing", false, 2, false, "ab", {"key:Return"}, "ab", 2, {}, true},
        {"Esc clears and leaves", true, 0, false, "abc", {"key:Escape"}, "", 0, {}, false},
        {"a character outside the basic plane is two units", true, 0, false, "", {"type:a😀"}, "a😀", 3, {}, true},
        {"Chinese text from the input method", true, 0, false, "", {"type:你好abc"}, "你好abc", 5, {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GTextInput* in = add("in", 20, 20, 200, 20, c.singleLine);
        FUIInput* node = in->GetInput();
        in->setMaxLength(c.maxLength);
        if (c.digitsOnly) in->setKeyboardType(2);
        // The text is set before the focus because activate puts the caret at the end of the text.
        // A script on "abc" therefore starts at 3, and two Left keys bring it to 1.
        in->setText(c.initial);
        node->activate();
        // Cleared after the set-up, so only text from this row's own steps is compared.
        passedOn.clear();
        RunSteps(input, c.steps);
        EXPECT_EQ(in->getText(), c.text);
        EXPECT_EQ(node->getText(), c.text);
        if (c.caret >= 0) {
            EXPECT_EQ(node->getCaretIndex(), c.caret);
        }
        EXPECT_EQ(passedOn, c.passedOn);
        EXPECT_EQ(node->isFocused(), c.focusedAfter);
        remove(in);
    }
}

// Follows one chat line from the click that opens the input to the Enter that sends it, checking
// that the engine's own input switches are turned off and back on along with the focus.
TEST_F(Inputs, EnterInASingleLineReportsReturnTwiceAndLeavesInputMode) {
    GTextInput* in = add("chat", 20, 20, 200, 20, true);
    in->SetMaxChatHistory(5);
    FUIInput* node = in->GetInput();
    // The input covers x 20 to 220 and y 20 to 40 in the window, so this point is inside it.
    input.click(40, 30);
    EXPECT_TRUE(node->isFocused());
    EXPECT_TRUE(node->isFocusLocked());
    cocos2d::EventDispatcher* d = cocos2d::Director::getInstance()->getEventDispatcher();
    // While the focus is locked the engine sends no key events to other listeners, so typing a
    // message cannot trigger them.
    EXPECT_FALSE(d->isKeyboardEnabled());
    EXPECT_TRUE(gl.view()->isTextInputEnabled());
    input.text("hi");
    // Dropped here so that the comparison below counts only what Enter reports.
    submits.clear();
    input.key("Return");
    EXPECT_EQ(submits, (std::vector<std::string>{"chat:3", "chat:3"}));
    // Both returns try to store "hi", but addChatHistory removes an equal entry before pushing, so
    // one remains. The cursor is set to the list's size each time and ends at 1.
    EXPECT_EQ(in->getChatHistory(), (std::vector<std::string>{"hi"}));
    EXPECT_EQ(in->getChatHistoryIndex(), 1);
    EXPECT_EQ(in->getText(), "hi");
    EXPECT_FALSE(node->isFocused());
    EXPECT_FALSE(node->isFocusLocked());
    // All four kinds of input must be back on; one left off would deafen the rest of the scene
    // after a message is sent.
    EXPECT_TRUE(d->isKeyboardEnabled() && d->isMouseEnabled() && d->isTouchEnabled() && d->isTextInputEnabled());
    EXPECT_FALSE(gl.view()->isTextInputEnabled());
    // Unfocused, typing reaches nobody.
    passedOn.clear();
    input.text("x");
    EXPECT_EQ(in->getText(), "hi");
    EXPECT_EQ(passedOn, (std::vector<std::string>{"x"}));
    // Focus again: the input method comes back.
    node->activate();
    EXPECT_TRUE(gl.view()->isTextInputEnabled());
}

// Covers the character dropped after an opening key, and the focus lock that comes with it. The
// lock holds off activate until Tab lifts it, while the focus itself stays.
TEST_F(Inputs, TheSwallowCharIsDroppedOnceAndLocksTheFocus) {
    GTextInput* in = add("chat", 20, 20, 200, 20, true);
    FUIInput* node = in->GetInput();
    node->activate();
    // Marked after the focus is taken. The first slash is dropped and resets the mark to 0, so the
    // second slash is ordinary text.
    node->setSwallowChar('/');
    input.text("/");
    EXPECT_EQ(in->getText(), "");
    EXPECT_TRUE(node->isFocusLocked());
    EXPECT_EQ(node->getSwallowChar(), 0);
    input.text("/");
    EXPECT_EQ(in->getText(), "/");
    // Locked: a script's activate is ignored until Tab is released.
    in->setText("abc");
    node->setFocused(true, false);
    // Moves the caret from 3 to 2, away from where activate would put it. A caret still at 2 after
    // the next activate shows that the call was ignored.
    input.key("Left");
    EXPECT_EQ(node->getCaretIndex(), 2);
    node->activate();
    EXPECT_EQ(node->getCaretIndex(), 2);
    submits.clear();
    // Tab reports action 1 and lifts only the lock. The activate below then works again and takes
    // the caret to 3.
    input.key("Tab");
    EXPECT_EQ(submits, (std::vector<std::string>{"chat:1"}));
    EXPECT_TRUE(node->isFocused());
    EXPECT_FALSE(node->isFocusLocked());
    EXPECT_EQ(in->getText(), "abc");
    node->activate();
    EXPECT_EQ(node->getCaretIndex(), 3);
}

// A key that opens the input marks its own character to be dropped. When it
// went down while the window's text input was off (the last line was sent)
// its character never comes: the next space the player types is kept.
TEST_F(Inputs, AnOpeningKeysCharacterThatNeverCameDoesNotEatTheNextOne) {
    GTextInput* in = add("chat", 20, 20, 200, 20, true);
    FUIInput* node = in->GetInput();
    // The game's opening key: drop its character, clear the line, focus.
    bool armed = false;
    // Plays the part of a game's own key binding: it runs inside the key press, before any text
    // belonging to that key can arrive.
    auto* opener = cocos2d::EventListenerKeyboard::create();
    opener->onKeyPressed = [&](cocos2d::EventKeyboard::KeyCode, cocos2d::Event*) {
        // Works once for each time it is armed, so the space typed later inside the message does
        // not clear the line and open the input again.
        if (!armed) return;
        armed = false;
        node->setSwallowChar(' ');
        in->setText("");
        node->activate();
    };
    cocos2d::EventDispatcher* dispatcher = cocos2d::Director::getInstance()->getEventDispatcher();
    // Listeners with a fixed priority need a number other than 0, which the dispatcher keeps for
    // those tied to the scene graph.
    dispatcher->addEventListenerWithFixedPriority(opener, 1);
    // A key as the window system gives it: its text follows the press only
    // while the text input is on.
    auto press = [&](const char* key, const char* text) {
        // Read before the key goes down, because the opener's activate turns the text input on
        // during the press. Asking afterwards would send a character that the window system would
        // not have produced.
        const bool textOn = gl.view()->isTextInputEnabled();
        input.keyDown(key);
        if (textOn) input.text(text);
        input.keyUp(key);
    };
    // Both rounds must end alike: in one the space arrives and is dropped, in the other it never
    // comes and its mark has to lapse by the time the key is up.
    for (const bool textOnAtThePress : {false, true}) {
        SCOPED_TRACE(textOnAtThePress ? "text input on" : "text input off");
        // Sending a line first gives both rounds the same start: no focus and the window's text
        // input off.
        node->activate();
        input.text("hi");
        input.key("Return");  // sent: the input leaves input mode
        ASSERT_FALSE(node->isFocused());
        ASSERT_FALSE(gl.view()->isTextInputEnabled());
        // Turned on by hand, without any input having the focus, so that the opening space does
        // produce its character.
        if (textOnAtThePress) gl.view()->setTextInputEnabled(true);
        armed = true;
        press("Space", " ");
        EXPECT_FALSE(armed);
        EXPECT_TRUE(node->isFocused());
        EXPECT_TRUE(node->isFocusLocked());
        EXPECT_EQ(node->getSwallowChar(), 0);
        EXPECT_EQ(in->getText(), "");  // the opening space is never typed
        press("A", "a");
        press("Space", " ");
        press("B", "b");
        // The space in the middle is the sensitive part: a mark left over from the opening key
        // would swallow it and give "ab".
        EXPECT_EQ(in->getText(), "a b");
        input.key("Return");
    }
    // The listener refers to local variables, so it has to go before they do.
    dispatcher->removeEventListener(opener);
}

// The caret keeps its own colour once one is set; until then it follows the text.
TEST_F(Inputs, ACaretColourOfItsOwnOutlastsTextColourChanges) {
    GTextInput* in = add("in", 20, 20, 120, 20, true);
    FUIInput* node = in->GetInput();
    const Color4B back(170, 170, 160, 255), black(0, 0, 0, 255), red(255, 0, 0, 255);
    // A black caret could not be told from the black empty scene, so a light background is kept
    // behind it, focused or not.
    node->setBackgroundAlwaysVisible(true);
    node->drawBackground(back, 0, 0, 0, 0);
    auto caretPixels = [&](const Color4B& colour) {
        // Image rows count from the bottom, so an input at y 20 to 40 lies in rows 200 to 219 of
        // the 240. A tolerance of 8 on the colour allows for small rendering differences.
        zrtest::PixelImage img = gl.renderNode(scene);
        size_t count = 0;
        // The caret of an empty input at x = 20 + 4, inside the input's rows.
        for (int y = kH - 40; y < kH - 20; ++y)
            for (int x = 22; x <= 26; ++x) count += zrtest::PixelImage::near(img.colourAt(x, y), colour, 8) ? 1 : 0;
        return count;
    };
    node->activate();
    node->setTextColor(red);
    EXPECT_EQ(node->getCaretColor(), red);
    // More than 8 matching pixels are asked for, so a stray pixel or two does not pass as a caret.
    EXPECT_GT(caretPixels(red), 8u);
    node->setCaretColor(black);
    EXPECT_GT(caretPixels(black), 8u);
    EXPECT_EQ(caretPixels(red), 0u);
    // The change that matters: before setCaretColor a new text colour moved the caret colour with
    // it, now the caret must stay black.
    node->setTextColor(Color4B::WHITE);
    EXPECT_EQ(node->getCaretColor(), black);
    EXPECT_GT(caretPixels(black), 8u);
    EXPECT_EQ(in->getText(), "");
}

// Goes through what a touch can do to an input: place the caret, drag a selection, take the focus
// away from another input, or leave all of them.
TEST_F(Inputs, ClickPlacesTheCaretAndAClickOutsideReportsReturn) {
    GTextInput* in = add("name", 20, 20, 200, 20, true);
    GTextInput* other = add("other", 20, 60, 200, 20, true);
    FUIInput* node = in->GetInput();
    in->setText("abcdefgh");
    // Letter 3 is the "d" of "abcdefgh". Its box is in label coordinates, which is what
    // windowPointOfLabel expects.
    cocos2d::Sprite* third = node->getLabel()->getLetter(3);
    ASSERT_NE(third, nullptr);
    const cocos2d::Rect box = third->getBoundingBox();
    // Left half of letter 3: the caret goes before it, and the touch's end
    // (activate through TouchEnd) does not move it to the end.
    const cocos2d::Vec2 at = windowPointOfLabel(in, cocos2d::Vec2(box.getMinX() + 1.0f, box.getMidY()));
    // The casts cut off fractions, and the 1 added to the left edge helps to keep the pixel inside
    // the left half of the glyph.
    input.click(static_cast<int>(at.x), static_cast<int>(at.y));
    EXPECT_TRUE(node->isFocused());
    EXPECT_EQ(node->getCaretIndex(), 3);
    // Dragging selects from where the touch began.
    const cocos2d::Vec2 end = windowPointOfLabel(in, cocos2d::Vec2(node->getLabel()->getContentSize().width + 2.0f, box.getMidY()));
    input.press(static_cast<int>(at.x), static_cast<int>(at.y));
    input.move(static_cast<int>(end.x), static_cast<int>(end.y));
    input.release(static_cast<int>(end.x), static_cast<int>(end.y));
    EXPECT_EQ(node->getSelectionStart(), 3);
    EXPECT_EQ(node->getSelectionEnd(), 8);
    input.key("Left");  // with a selection: to its smaller end
    EXPECT_EQ(node->getCaretIndex(), 3);
    EXPECT_EQ(node->getSelectionStart(), node->getSelectionEnd());

    // Activating another input takes the focus and reports return for this one.
    submits.clear();
    input.key("Tab");  // releases the click's lock
    // Tab reports a Submit of its own with action 1, which must not count as the report caused by
    // the change of focus.
    submits.clear();
    other->GetInput()->activate();
    EXPECT_EQ(submits, (std::vector<std::string>{"name:3"}));
    EXPECT_FALSE(node->isFocused());
    // A click outside every input: return reported, input method off.
    submits.clear();
    // Both inputs end at x 220, so x 300 is outside them at any height.
    input.click(300, 200);
    EXPECT_EQ(submits, (std::vector<std::string>{"other:3"}));
    EXPECT_FALSE(other->GetInput()->isFocused());
    EXPECT_FALSE(gl.view()->isTextInputEnabled());
    // An input that keeps its focus on outside clicks.
    other->GetInput()->setUnfocusOnOutsideTouch(false);
    other->GetInput()->activate();
    submits.clear();
    input.click(300, 200);
    EXPECT_TRUE(other->GetInput()->isFocused());
    EXPECT_TRUE(submits.empty());
    // A hidden input takes no click.
    in->setVisible(false);
    input.click(40, 30);
    EXPECT_FALSE(node->isFocused());
}

TEST_F(Inputs, ChatHistoryKeepsOneMoreThanItsMaximumAndIsBrowsedByUpAndDown) {
    GTextInput* in = add("chat", 20, 20, 200, 20, true);
    in->SetMaxChatHistory(2);
    for (const char* s : {"a", "b", "c", "d"}) in->AddChatHistory(s);
    // The third line is added while the size is 2, which is not above the limit. At "d" the size
    // is 3, so "a" goes first and three lines stay.
    EXPECT_EQ(in->getChatHistory(), (std::vector<std::string>{"b", "c", "d"}));
    in->AddChatHistory("c");
    // The old "c" is taken out first, leaving two lines, so nothing else is dropped and "c"
    // returns as the newest.
    EXPECT_EQ(in->getChatHistory(), (std::vector<std::string>{"b", "d", "c"}));
    EXPECT_EQ(in->getChatHistoryIndex(), 0);  // adding never moves the cursor
    in->AddChatHistory("");
    EXPECT_EQ(in->getChatHistory().size(), 3u);

    GTextInput* chat = add("chat2", 20, 60, 200, 20, true);
    chat->SetMaxChatHistory(5);
    chat->AddChatHistory("x");
    chat->AddChatHistory("y");
    // A return with an empty text adds nothing but moves the cursor to the end.
    submits.clear();
    // Called directly, without keys. The edit box may be null here because the method does not use
    // it.
    chat->editBoxEditingDidEndWithAction(nullptr, cocos2d::ui::EditBoxDelegate::EditBoxEndAction::RETURN);
    EXPECT_EQ(submits, (std::vector<std::string>{"chat2:3"}));
    EXPECT_EQ(chat->getChatHistory().size(), 2u);
    // The cursor stands one past the two entries, which is where the browsing below starts from.
    EXPECT_EQ(chat->getChatHistoryIndex(), 2);
    chat->GetInput()->activate();
    struct Step {
        const char* key;
        const char* text;
        int index;
    };
    // From 2, Up goes to 1 and then 0, and a further Up is held at 0. Down returns to 1, and the
    // last Down would reach 2 but is held at the newest entry.
    const Step steps[] = {{"Up", "y", 1}, {"Up", "x", 0}, {"Up", "x", 0}, {"Down", "y", 1}, {"Down", "y", 1}};
    for (const Step& s : steps) {
        input.key(s.key);
        EXPECT_EQ(chat->getText(), s.text) << s.key;
        EXPECT_EQ(chat->getChatHistoryIndex(), s.index) << s.key;
        // Each entry is one character long, so 1 means that the caret went to the end of the text
        // brought back.
        EXPECT_EQ(chat->GetInput()->getCaretIndex(), 1);
    }
    // Only the focused input browses.
    EXPECT_EQ(in->getText(), "");
    // Action 4 clears.
    chat->editBoxEditingDidEndWithAction(nullptr, cocos2d::ui::EditBoxDelegate::EditBoxEndAction::CLEAR);
    EXPECT_EQ(chat->getText(), "");
}

// Every wheel notch moves the text by 12 units, in the focused and unfocused multi-line inputs
// alike, and stops at either end of the text.
TEST_F(Inputs, TheWheelScrollsEveryMultiLineInputFocusedOrNot) {
    const std::string lines = "1\n2\n3\n4\n5\n6\n7\n8";
    GTextInput* a = add("a", 20, 20, 120, 30, false);
    GTextInput* b = add("b", 160, 20, 120, 30, false);
    GTextInput* single = add("s", 20, 100, 120, 20, true);
    a->setText(lines);
    b->setText(lines);
    single->setText("abc");
    // The furthest scroll is the label's height less the 30 of the box: at that point the last
    // line touches the bottom.
    const float range = a->GetInput()->getLabel()->getContentSize().height - 30.0f;
    // Makes sure that two notches of 12 have room, otherwise the limits could hide a wrong step
    // size.
    ASSERT_GT(range, 24.0f);
    EXPECT_FALSE(a->GetInput()->isFocused());
    // The starting scroll is read, not assumed, as setText may leave the box scrolled to any
    // place.
    const float startA = a->GetInput()->getScrollY();
    const float startB = b->GetInput()->getScrollY();
    input.wheel(0, 1);  // away from the user: earlier content
    EXPECT_EQ(a->GetInput()->getScrollY(), std::max(0.0f, startA - 12.0f));
    EXPECT_EQ(b->GetInput()->getScrollY(), std::max(0.0f, startB - 12.0f));
    input.move(300, 200);  // wherever the mouse is
    input.wheel(0, -1);
    // Taken after the first notch down, so the next one is measured from a known position even if
    // the first met a limit.
    const float afterA = a->GetInput()->getScrollY();
    input.wheel(0, -1);
    EXPECT_EQ(a->GetInput()->getScrollY(), std::min(range, afterA + 12.0f));
    EXPECT_EQ(b->GetInput()->getScrollY(), a->GetInput()->getScrollY());
    // Twenty notches ask for 240 units, well beyond what eight lines can scroll, so the lower
    // limit has to hold.
    for (int i = 0; i < 20; ++i) input.wheel(0, -1);
    EXPECT_EQ(a->GetInput()->getScrollY(), range);  // never past the text
    // The label moves with the scroll: its top sits at content height + scroll.
    cocos2d::Label* label = a->GetInput()->getLabel();
    // With the scroll at its end the label's bottom is at 0 and its top at 30 + range, which is
    // simply the label's height.
    EXPECT_NEAR(label->getPosition().y + label->getContentSize().height, 30.0f + range, 1.0f);
    // Single-line text never scrolls.
    EXPECT_EQ(single->GetInput()->getLabel()->getPosition().y, std::round(20.0f - 14.0f));
}

// Watches the label, which shows the prompt while the text is empty and the text or its mask
// otherwise, and counts the TextChanged events raised on the way.
TEST_F(Inputs, PromptPasswordAndTextChangedOnEveryRefresh) {
    GTextInput* in = add("in", 20, 20, 200, 20, true);
    FUIInput* node = in->GetInput();
    cocos2d::Label* label = node->getLabel();
    // Events from making the input are left out of the count.
    textChanges = 0;
    // The colour and size tags are both stripped from the text, but only the colour is used for
    // the prompt.
    in->setPrompt("[color=#FF0000]Say[/color] [size=30]hi[/size]");
    EXPECT_EQ(label->getString(), "Say hi");
    EXPECT_EQ(label->getTextColor(), Color4B(255, 0, 0, 255));
    EXPECT_EQ(textChanges, 1);
    node->activate();
    input.text("a");
    // The first typed character replaces the prompt, and the label changes to the text colour
    // along with it.
    EXPECT_EQ(label->getString(), "a");
    EXPECT_EQ(label->getTextColor(), node->getTextColor());
    EXPECT_EQ(textChanges, 2);
    input.key("Delete");  // nothing to delete: still a refresh
    EXPECT_EQ(textChanges, 3);
    input.key("Escape");
    EXPECT_EQ(textChanges, 4);
    // Escape empties the text, and that brings the prompt back.
    EXPECT_EQ(label->getString(), "Say hi");

    in->setPassword(true);
    in->setText("ab😀");
    // "a" and "b" are one unit each and the emoji is a surrogate pair of two, so four stars
    // appear. Only the label is masked; getText below still gives the real text.
    EXPECT_EQ(label->getString(), "****");  // one per UTF-16 unit
    EXPECT_EQ(in->getText(), "ab😀");

    // setSingleLine(false) still makes it single-line; setRestrict restricts nothing.
    GTextInput* multi = add("multi", 20, 60, 200, 40, false);
    // Checked first, so that the change below is known to come from setSingleLine and not from how
    // the input was made.
    EXPECT_FALSE(multi->isSingleLine());
    multi->setSingleLine(false);
    EXPECT_TRUE(multi->isSingleLine());
    multi->setRestrict("[0-9]");
    multi->GetInput()->activate();
    input.text("x");
    EXPECT_EQ(multi->getText(), "x");
    // Disabled: the object takes no touches.
    multi->setEnabled(false);
    // setEnabled only passes its value on to setTouchable, so this is the flag to look at.
    EXPECT_FALSE(multi->isTouchable());
}

// Steps the manual clock to chosen points of the blink, so the caret is seen shown and hidden
// without real waiting, then draws text that is too wide for its box.
TEST_F(Inputs, CaretBlinksAndTextIsClippedToTheBox) {
    GTextInput* in = add("in", 20, 20, 60, 20, true);
    FUIInput* node = in->GetInput();
    const Color4B white(255, 255, 255, 255);
    auto caretPixels = [&]() {
        zrtest::PixelImage img = gl.renderNode(scene);
        size_t count = 0;
        // The caret at x = 20 + 4, between the input's top and bottom.
        for (int y = kH - 40; y < kH - 20; ++y)
            for (int x = 22; x <= 26; ++x) count += zrtest::PixelImage::near(img.colourAt(x, y), white, 8) ? 1 : 0;
        return count;
    };
    node->activate();
    // Drawn before the clock moves, so the caret must be there as soon as the focus arrives.
    EXPECT_GT(caretPixels(), 8u);  // shows at 0 s
    clock.stepDirector(1, 1.0f / 60.0f);  // the blink starts: hidden for the first half
    clock.stepDirector(1, 0.5f);
    EXPECT_GT(caretPixels(), 8u);
    clock.stepDirector(1, 0.25f);  // 0.75 s: the end of a blink
    EXPECT_EQ(caretPixels(), 0u);
    // Losing the focus must both hide the caret and stop its action; an action still running could
    // show the caret again.
    node->setFocused(false, false);
    EXPECT_FALSE(node->getCaretNode()->isVisible());
    EXPECT_EQ(node->getCaretNode()->getActionByTag(FUIInput::kCaretBlinkTag), nullptr);

    // Text much wider than the box is cut at its right edge.
    in->setText("WWWWWWWWWWWWWWWWWWWW");
    // The clipping check means something only if the text really reaches beyond the 60 units of
    // the box.
    ASSERT_GT(node->getLabel()->getContentSize().width, 100.0f);
    zrtest::PixelImage img = gl.renderNode(scene);
    size_t inside = 0, outside = 0;
    // The rows reach 5 beyond the input on both sides, so glyph parts that stick out above or
    // below on the right are counted too.
    for (int y = kH - 45; y < kH - 15; ++y) {
        for (int x = 20; x < 200; ++x) {
            // Anything clearly different from the black scene counts as text. The box ends at x 20
            // + 60 = 80, and from there on no pixel may be lit.
            const bool lit = !zrtest::PixelImage::near(img.colourAt(x, y), Color4B(0, 0, 0, 255), 40);
            (x < 80 ? inside : outside) += lit ? 1 : 0;
        }
    }
    EXPECT_GT(inside, 20u);
    EXPECT_EQ(outside, 0u);
}

TEST_F(Inputs, SliderFollowsTheScrollAndAWideBallIsIgnored) {
    zrtest::TempDir dir;
    // CreateSlider takes image file names, so small one-tone pictures are written to disk. Each
    // byte is 200, alpha included.
    auto png = [&](const std::string& name, int w, int h) {
        std::vector<unsigned char> rgba(static_cast<size_t>(w * h * 4), 200);
        cocos2d::Image image;
        EXPECT_TRUE(image.initWithRawData(rgba.data(), static_cast<ssize_t>(rgba.size()), w, h));
        const std::string path = dir.path() + "/" + name;
        EXPECT_TRUE(image.saveToFile(path));
        return path;
    };
    const std::string bar = png("bar.png", 30, 8);
    // The width of 10 matters: the slider's travel is worked out from the ball's width and the
    // input's width.
    const std::string ball = png("ball.png", 10, 8);
    GTextInput* in = add("in", 20, 20, 100, 30, false);
    in->setText("1\n2\n3\n4\n5\n6\n7\n8");
    in->CreateSlider(bar, ball, ball, 2.0f, 0.0f);
    FUIInput* node = in->GetInput();
    ASSERT_NE(node->getSlider(), nullptr);
    EXPECT_EQ(node->getSliderMaxPercent(), 80);  // trunc((1 - 2 * 10 / 100) * 100)
    // The slider is turned by a quarter so that it runs vertically, which is why its width is
    // later compared with the input's height of 30.
    EXPECT_EQ(node->getSlider()->getRotation(), 90.0f);
    const float range = node->getLabel()->getContentSize().height - 30.0f;
    ASSERT_GT(range, 0.0f);
    // A hundred notches in one event must still stop at the end of the text.
    input.wheel(0, -100);
    EXPECT_EQ(node->getScrollY(), range);
    node->updateSlider(true);
    // At the end of the text the slider stands at its own maximum of 80, not at 100.
    EXPECT_EQ(node->getSlider()->getPercent(), 80);
    input.wheel(0, 100);
    EXPECT_EQ(node->getScrollY(), 0.0f);
    EXPECT_EQ(node->getSlider()->getPercent(), 0);
    // The slider runs along the input's height.
    EXPECT_EQ(node->getSlider()->getContentSize().width, 30.0f);

    // A ball half as wide as the input: no travel, the slider is ignored.
    GTextInput* narrow = add("narrow", 150, 20, 20, 30, false);
    narrow->setText("1\n2\n3\n4\n5\n6");
    narrow->CreateSlider(bar, ball, ball, 0.0f, 0.0f);
    EXPECT_EQ(narrow->GetInput()->getSliderMaxPercent(), 0);
    cocos2d::ui::Slider* s = narrow->GetInput()->getSlider();
    const cocos2d::Vec2 mid = s->convertToWorldSpace(cocos2d::Vec2(s->getContentSize().width / 2, s->getContentSize().height / 2));
    const float before = narrow->GetInput()->getScrollY();
    // The slider still takes the touch, but with no travel there is no percent to turn into a
    // scroll, so the text must stay where it was.
    EXPECT_TRUE(s->onTouchBegan(mid));
    s->onTouchEnded(mid);
    EXPECT_EQ(narrow->GetInput()->getScrollY(), before);
}

// Builds a form from a package on disk, so the settings come through loadSetup and not through the
// setters.
TEST_F(Inputs, PackageInputReadsItsSettings) {
    zrtest::TempDir dir;
    ASSERT_TRUE(fuipack::writeDemo(dir.path(), nullptr));
    cocos2d::AutoreleasePool pool;  // the objects go before the package they point into
    ASSERT_NE(UIPackage::addPackage(dir.path() + "/Demo"), nullptr);
    auto* form = dynamic_cast<GComponent*>(UIPackage::createObject("Demo", "Form"));
    ASSERT_NE(form, nullptr);
    auto* in = dynamic_cast<GTextInput*>(form->getChild("input"));
    ASSERT_NE(in, nullptr);
    EXPECT_EQ(in->getTypeName(), "GTextInput");
    FUIInput* node = in->GetInput();
    // The prompt, its colour and the length limit show that the fields of the input block were
    // read in the right order: a field taken from the wrong place would upset those after it.
    EXPECT_EQ(node->getPrompt(), "输入文字");
    EXPECT_EQ(node->getPromptColor(), Color4B(128, 128, 128, 255));
    EXPECT_EQ(node->getLabel()->getString(), "输入文字");
    EXPECT_EQ(node->getMaxLength(), 32);
    EXPECT_TRUE(in->isSingleLine());
    // Password and digits-only are switched on only by their own values in the package and
    // otherwise keep the node's default of off.
    EXPECT_FALSE(node->isPassword());
    EXPECT_FALSE(node->isDigitsOnly());
    EXPECT_EQ(node->getTextColor(), Color4B(255, 255, 255, 255));
    EXPECT_EQ(node->getContentSize(), cocos2d::Size(180, 22));
    // Releases the form while its package is still loaded; removing the package first would leave
    // the objects pointing into freed data.
    pool.clear();
    UIPackage::removePackage("Demo");
}

// Checks both directions: from a character index to a caret position, and from a point to the
// nearest index.
TEST_F(Inputs, CharacterPositionsAndIndexesFollowGlyphsAndFixedMetrics) {
    GTextInput* in = add("in", 20, 20, 100, 40, false);
    FUIInput* node = in->GetInput();
    in->setText("ab\ncd");
    cocos2d::Label* label = node->getLabel();
    // Indexes count the line feed too: a is 0, b is 1, the line feed 2, c is 3 and d is 4. Index 5
    // is the place behind the last character.
    cocos2d::Sprite* b = label->getLetter(1);
    cocos2d::Sprite* c = label->getLetter(3);
    cocos2d::Sprite* d = label->getLetter(4);
    ASSERT_TRUE(b && c && d);
    EXPECT_EQ(label->getLetter(2), nullptr);  // the line feed has no glyph
    const float tx = node->textOffsetX();
    EXPECT_EQ(tx, 4.0f);  // the left inset
    struct Pos {
        int index;
        float x, y;
    };
    // Lines are 13 apart and y grows upwards, so in a box 40 high the first line is at 27 and the
    // second at 14.
    const float line0 = 40.0f - 13.0f;
    const Pos positions[] = {
        {0, tx + label->getLetter(0)->getBoundingBox().getMinX(), line0},
        {2, tx + b->getBoundingBox().getMaxX(), line0},  // after the last glyph of the line
        {3, tx + c->getBoundingBox().getMinX(), line0 - 13.0f},
        {5, tx + d->getBoundingBox().getMaxX(), line0 - 13.0f},
    };
    for (const Pos& p : positions) {
        // Index 2 belongs to the end of the first line and index 3 to the start of the second, so
        // the caret has two different places around the line feed.
        const cocos2d::Vec2 at = node->charPosition(p.index);
        EXPECT_FLOAT_EQ(at.x, p.x) << p.index;
        EXPECT_FLOAT_EQ(at.y, p.y) << p.index;
    }
    // Hit points are in label coordinates with y upwards, so the label's height is the top of the
    // first line.
    const float top = label->getContentSize().height;
    const cocos2d::Rect cb = c->getBoundingBox();
    struct Hit {
        cocos2d::Vec2 point;
        int index;
    };
    // A hit picks the nearer side of a glyph, and points outside the text fall to the closest end
    // of the line at their height.
    const Hit hits[] = {
        {cocos2d::Vec2(cb.getMinX() + 1, cb.getMidY()), 3},  // left half of a glyph
        {cocos2d::Vec2(cb.getMaxX() - 1, cb.getMidY()), 4},  // right half
        {cocos2d::Vec2(-3, top + 5), 0},                     // left of and above the text
        {cocos2d::Vec2(-3, top - 20), 3},                    // left of the second line
        {cocos2d::Vec2(200, top - 20), 5},                   // past the end of the last line
        {cocos2d::Vec2(200, top - 2), 2},                    // past the end of the first line: its line feed
    };
    for (const Hit& h : hits) EXPECT_EQ(node->charIndexAt(h.point), h.index) << h.point.x << "," << h.point.y;

    // Single-line: right of every glyph, whole missing-glyph widths of 6 count on.
    GTextInput* single = add("single", 20, 100, 200, 20, true);
    single->setText("abc");
    cocos2d::Label* l = single->GetInput()->getLabel();
    const float right = l->getLetter(2)->getBoundingBox().getMaxX();
    const float mid = l->getLetter(2)->getBoundingBox().getMidY();
    // The point is 40 above the middle of the glyph: in a single line the height plays no part and
    // only x decides.
    EXPECT_EQ(single->GetInput()->charIndexAt(cocos2d::Vec2(right + 2, mid + 40)), 3);
    EXPECT_EQ(single->GetInput()->charIndexAt(cocos2d::Vec2(right + 10, mid + 40)), 5);  // 3 + trunc(13 / 6)
    EXPECT_EQ(single->GetInput()->charIndexAt(cocos2d::Vec2(-10, mid)), 0);
}

// Finds the selection by its colour in the rendered image and compares its size with the text that
// it should cover.
TEST_F(Inputs, SelectAllDrawsTheSelectionColourUnderTheText) {
    GTextInput* in = add("in", 20, 20, 150, 20, true);
    in->setText("abcdef");
    in->GetInput()->activate();
    const Color4B blue(0, 120, 214, 255);  // (0, 0.47, 0.84) in bytes
    // Without a selection the colour must not occur at all; otherwise the box measured below could
    // come from something else.
    EXPECT_EQ(gl.renderNode(scene).countOf(blue, 3), 0u);
    input.key("A", zrtest::SdlInput::ctrl());
    zrtest::PixelImage img = gl.renderNode(scene);
    const zrtest::PixelImage::Box box = img.boundingBoxOf(blue, 3);
    ASSERT_FALSE(box.empty());
    // From the first glyph to the last, one line box (14) high, inside the input.
    EXPECT_GE(box.x, 20);
    EXPECT_LE(box.x, 26);
    EXPECT_NEAR(box.width, in->GetInput()->getLabel()->getContentSize().width, 4);
    EXPECT_NEAR(box.height, 14, 1);
    // Rows count from the bottom of the image, so the input's own rows are 200 to 220 and the
    // selection may not leave them.
    EXPECT_GE(box.y, kH - 40);
    EXPECT_LE(box.y + box.height, kH - 20);
}

// The border is seen at all times, the background only with the focus unless it is set to stay.
TEST_F(Inputs, BackgroundShowsWithFocusBorderAlwaysAndTheFilterIsOnTheView) {
    GTextInput* in = add("in", 20, 20, 100, 20, true);
    EXPECT_TRUE(gl.view()->hasEventFilter(FUIInput::kWindowFilterName));
    FUIInput* node = in->GetInput();
    const Color4B grey(60, 60, 60, 255);
    // The numbers are an offset and an addition to the size: the left edge is 20 - 2 = 18, the
    // width 100 + 4 = 104 and the height 20 + 4 = 24.
    node->drawBackground(grey, -2, -2, 4, 4);
    node->drawBorder(Color4B(255, 0, 0, 255), -2, -2, 4, 4);
    ASSERT_NE(node->getBackgroundNode(), nullptr);
    EXPECT_FALSE(node->getBackgroundNode()->isVisible());
    EXPECT_TRUE(node->getBorderNode()->isVisible());
    node->activate();
    EXPECT_TRUE(node->getBackgroundNode()->isVisible());
    // The fill covers the box and its margin: (18, 18) to (122, 42) in root coordinates.
    zrtest::PixelImage img = gl.renderNode(scene);
    const zrtest::PixelImage::Box box = img.boundingBoxOf(grey, 3);
    EXPECT_NEAR(box.x, 18, 1);
    EXPECT_NEAR(box.width, 104, 2);
    // The lower edge is at y 42 from the top, which is row 198 counted from the bottom of the
    // image.
    EXPECT_NEAR(box.y, kH - 42, 1);
    EXPECT_NEAR(box.height, 24, 2);
    EXPECT_GT(img.countOf(Color4B(255, 0, 0, 255), 3), 100u);
    input.key("Escape");
    EXPECT_FALSE(node->getBackgroundNode()->isVisible());
    node->setBackgroundAlwaysVisible(true);
    node->drawBackground(grey, 0, 0, 0, 0);
    EXPECT_TRUE(node->getBackgroundNode()->isVisible());
    // Gaining and losing the focus once more shows that leaving the input no longer hides a
    // background that is set to stay.
    node->activate();
    input.key("Escape");
    EXPECT_TRUE(node->getBackgroundNode()->isVisible());
}

}  // namespace GTextInput_test
