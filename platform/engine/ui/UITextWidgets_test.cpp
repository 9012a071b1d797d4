// The text widgets on a running director: typing through the window's input
// method, the edit box's reports and script handler ownership, the label
// widgets' fonts and effects in real pixels, and rich text layout and its
// XML limits.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/CCAutoreleasePool.h"
#include "engine/CCDirector.h"
#include "engine/CCFileUtils.h"
#include "engine/CCGLView.h"
#include "engine/CCLabel.h"
#include "engine/CCScene.h"
#include "engine/CCScriptSupport.h"
#include "engine/CCTexture2D.h"
#include "engine/ui/UIEditBox.h"
#include "engine/ui/UIRichText.h"
#include "engine/ui/UIText.h"
#include "engine/ui/UITextField.h"
#include "testing/BitmapFontWriter.h"
#include "testing/LogCapture.h"
#include "testing/ManualClock.h"
#include "testing/OffscreenGL.h"
#include "testing/SdlInput.h"
#include "testing/TempDir.h"

namespace {

using cocos2d::Color3B;
using cocos2d::Color4B;
using cocos2d::Size;
using cocos2d::Vec2;
namespace ui = cocos2d::ui;

// Side of the square view in pixels. The link test also subtracts a world y from it, because
// window input counts y from the top and world space counts from the bottom.
constexpr int kTextView = 128;

// A solid square PNG in `dir`; returns its path.
std::string WriteSquare(const std::string& dir, const std::string& name, int side, const Color4B& c) {
    // Four bytes for each pixel, so a side of 8 takes 8 * 8 * 4 = 256 bytes.
    std::vector<uint8_t> px(static_cast<size_t>(side * side) * 4);
    for (size_t i = 0; i < px.size(); i += 4) {
        px[i] = c.r;
        px[i + 1] = c.g;
        px[i + 2] = c.b;
        px[i + 3] = c.a;
    }
    // The reference that comes with new belongs to this function; the release() below gives it up
    // once the file is written.
    auto* image = new cocos2d::Image();
    image->initWithRawData(px.data(), static_cast<ssize_t>(px.size()), side, side);
    const std::string path = dir + "/" + name;
    image->saveToFile(path);
    image->release();
    return path;
}

// Records what the widgets hand the script engine.
class RecordingScriptEngine : public cocos2d::ScriptEngineProtocol {
public:
    // The engine is installed for as long as this object lives, so a test declares it as a local
    // ahead of the widgets whose reports and releases it wants to see.
    RecordingScriptEngine() { cocos2d::ScriptEngineManager::getInstance()->setScriptEngine(this); }
    ~RecordingScriptEngine() override { cocos2d::ScriptEngineManager::getInstance()->removeScriptEngine(this); }
    void forgetObject(cocos2d::Ref*) override {}
    // Ids are kept in order of release, repeats included, so a handler released twice would show
    // up in a comparison.
    void releaseHandler(int handler) override { released.push_back(handler); }
    int duplicateHandler(int handler) override { return handler; }
    int runString(const char*) override { return 0; }
    int runScriptFile(const char*) override { return 0; }
    int callGlobalFunction(const char*) override { return 0; }
    int dispatchScriptEvent(cocos2d::ScriptEvent& event) override {
        // Other event types are dropped without a record; what is stored reads like "7 began
        // ccui.EditBox".
        if (event.type == cocos2d::kCommonEvent) {
            auto* data = static_cast<cocos2d::CommonScriptData*>(event.data);
            events.push_back(std::to_string(data->handler) + " " + data->eventName + " " + data->eventSourceClassName);
            // Stored without a retain, so a test may compare these pointers only while it knows
            // the widget is alive. Entries go in alongside those of events, one for one, until a
            // test clears one of the lists.
            sources.push_back(data->eventSource);
        }
        return 0;
    }
    bool onAssert(const char*) override { return false; }
    bool onParseConfig(int, const std::string&) override { return false; }
    bool isCalledFromScript() const override { return false; }

    std::vector<int> released;
    std::vector<std::string> events;
    std::vector<cocos2d::Ref*> sources;
};

// Writes each callback as a word into one list, so that a single comparison checks the order
// across different callbacks as well as their arguments.
class RecordingDelegate : public ui::EditBoxDelegate {
public:
    void editBoxEditingDidBegin(ui::EditBox*) override { calls.push_back("begin"); }
    void editBoxEditingDidEnd(ui::EditBox*) override { calls.push_back("end"); }
    void editBoxTextChanged(ui::EditBox*, const std::string& text) override { calls.push_back("changed " + text); }
    void editBoxReturn(ui::EditBox*) override { calls.push_back("return"); }
    void editBoxEditingDidEndWithAction(ui::EditBox*, EditBoxEndAction action) override {
        // The action is stored as its integer value, which is why the expected list in the Return
        // test says "action 3".
        calls.push_back("action " + std::to_string(static_cast<int>(action)));
    }
    std::vector<std::string> calls;
};

// Builds a small offscreen stage for each test. Widgets from create() are autoreleased, so one
// that is not added to the scene lives until the pool is cleared, either in TearDown() or by the
// test itself.
class TextStage : public ::testing::Test {
protected:
    void SetUp() override {
        // A skip here keeps the test body from running, but TearDown() still runs, with scene left
        // null.
        if (!gl.ready()) GTEST_SKIP() << "no offscreen GL context";
        // Takes whatever input is already queued, so that it does not reach the scene about to be
        // made.
        gl.view()->pollEvents();
        scene = cocos2d::Scene::create();
        cocos2d::Director::getInstance()->runWithScene(scene);
        // Lets the director take up the scene before a test adds widgets: Widget::onTouchBegan()
        // refuses each touch while the widget is not running.
        clock.stepDirector(1);
        // This lets the rich text test name its picture as plain 'blue.png', without the temporary
        // directory.
        cocos2d::FileUtils::getInstance()->addSearchPath(dir.path() + "/", true);
    }
    void TearDown() override {
        // The current input target is reached through a static, so it is detached while its widget
        // still exists.
        if (ui::TextInputTarget* t = ui::TextInputTarget::current()) t->detachTextInput();
        // Drops autoreleased widgets before the director goes, since their teardown may still need
        // the dispatcher.
        cocos2d::PoolManager::getInstance()->getCurrentPool()->clear();
        cocos2d::Director::destroyInstance();
    }
    // Draws the scene anew at each call, so a test takes a fresh frame after a change and can keep
    // an earlier one to compare with.
    zrtest::PixelImage frame() { return gl.renderNode(scene); }

    zrtest::TempDir dir{"zr-ui-text"};
    zrtest::ManualClock clock;
    zrtest::OffscreenGL gl{kTextView, kTextView};
    cocos2d::AutoreleasePool pool;
    cocos2d::Scene* scene = nullptr;
};

// Follows one field through attach, insert, delete and detach. The listener reads the string
// inside the callback, which shows that the field is already changed when it reports.
TEST_F(TextStage, TypingChineseIntoAFieldGivesInsertEventsAndTheString) {
    ui::TextField* field = ui::TextField::create("名字", "", 20);
    // Without this the content size would follow the text, and the area that takes the click would
    // not be the 100 x 30 set next.
    field->ignoreContentAdaptWithSize(false);
    field->setContentSize(Size(100, 30));
    field->setPosition(Vec2(64, 64));
    scene->addChild(field);
    std::vector<ui::TextField::EventType> events;
    std::vector<std::string> seen;
    field->addEventListener([&](cocos2d::Ref* sender, ui::TextField::EventType type) {
        EXPECT_EQ(sender, field);
        events.push_back(type);
        seen.push_back(field->getString());
        // The flag is read during the report, since the later check expects it to be false again
        // once the call is over.
        if (type == ui::TextField::EventType::INSERT_TEXT) EXPECT_TRUE(field->getInsertText());
    });
    zrtest::SdlInput input(gl.view());
    // Text before the field has the input goes elsewhere.
    input.text("x");
    EXPECT_EQ(field->getString(), "");
    // The centre of the view, where a y from the top and one from the bottom are the same: 128 -
    // 64 = 64.
    input.click(64, 64);
    ASSERT_TRUE(field->isTextInputAttached());
    EXPECT_TRUE(gl.view()->isTextInputEnabled());
    // Two separate commits, hence two INSERT_TEXT events below.
    input.text("你");
    input.text("好");
    EXPECT_EQ(field->getString(), "你好");
    // The length counts characters: the two take six bytes in UTF-8 but give 2.
    EXPECT_EQ(field->getStringLength(), 2);
    using E = ui::TextField::EventType;
    EXPECT_EQ(events, (std::vector<E>{E::ATTACH_WITH_IME, E::INSERT_TEXT, E::INSERT_TEXT}));
    EXPECT_EQ(seen.back(), "你好");
    EXPECT_FALSE(field->getInsertText()) << "the flag holds only while reported";
    // One Backspace removes a whole character, here three bytes, and so leaves valid UTF-8.
    input.key("Backspace");
    EXPECT_EQ(field->getString(), "你");
    EXPECT_EQ(events.back(), E::DELETE_BACKWARD);
    // A touch elsewhere detaches.
    input.click(2, 2);
    EXPECT_FALSE(field->isTextInputAttached());
    EXPECT_EQ(events.back(), E::DETACH_WITH_IME);
    EXPECT_FALSE(gl.view()->isTextInputEnabled());
    input.text("z");
    EXPECT_EQ(field->getString(), "你");
}

// Separates the stored string from the shown one: hint, mask and cursor mark change only what is
// shown, while the length limit cuts the stored text.
TEST_F(TextStage, FieldMaskingLengthAndCursorShapeWhatIsShown) {
    zrtest::LogCapture log;
    ui::TextField* field = ui::TextField::create("hint", "", 16);
    scene->addChild(field);
    // With no text entered the hint is shown.
    EXPECT_EQ(field->getShownString(), "hint");
    field->setPasswordEnabled(true);
    field->setPasswordStyleText("#");
    field->setString("secret99");
    // One mark for each character, so eight characters give eight marks.
    EXPECT_EQ(field->getShownString(), "########");
    EXPECT_EQ(field->getString(), "secret99");
    field->setMaxLengthEnabled(true);
    field->setMaxLength(3);
    EXPECT_EQ(field->getString(), "secret99") << "the text already there stays";
    // The limit takes effect when text is set or inserted, not when the limit changes. Setting the
    // same string again therefore cuts it to its first three characters.
    field->setString(field->getString());
    EXPECT_EQ(field->getString(), "sec");
    field->attachWithIME();
    field->insertText("xyz");
    EXPECT_EQ(field->getString(), "sec") << "no room left";
    field->setPasswordEnabled(false);
    field->setCursorEnabled(true);
    field->setCursorChar('|');
    // The position counts characters before the cursor, so 1 puts the mark between "s" and "ec".
    field->setCursorPosition(1);
    EXPECT_EQ(field->getShownString(), "s|ec");
    // Removes the character before the cursor and moves the cursor back with it, from 1 to 0.
    field->deleteBackward();
    EXPECT_EQ(field->getString(), "ec");
    EXPECT_EQ(field->getShownString(), "|ec");
    // Bad UTF-8 changes nothing.
    field->insertText(std::string("\xff", 1));
    EXPECT_EQ(field->getString(), "ec");
    // The typed password must not reach the log, neither whole nor as part of a longer line.
    for (const std::string& line : log.lines()) EXPECT_EQ(line.find("secret"), std::string::npos) << line;
}

// Sends one round of typing to both receivers, the script handler and the native delegate, and
// compares the order in which each is told.
TEST_F(TextStage, ReturnInAnEditBoxReportsEndedAndReturn) {
    RecordingScriptEngine engine;
    RecordingDelegate delegate;
    const std::string bg = WriteSquare(dir.path(), "box.png", 8, Color4B(40, 40, 40, 255));
    ui::EditBox* box = ui::EditBox::create(Size(100, 30), bg);
    ASSERT_NE(box, nullptr);
    box->setPosition(Vec2(64, 64));
    box->setDelegate(&delegate);
    // An arbitrary id; it comes back at the start of each recorded event.
    box->registerScriptEditBoxHandler(7);
    scene->addChild(box);
    zrtest::SdlInput input(gl.view());
    input.click(64, 64);
    ASSERT_TRUE(box->isEditing());
    input.text("ok");
    input.key("Return");
    EXPECT_FALSE(box->isEditing());
    EXPECT_STREQ(box->getText(), "ok");
    // One committed text is one change.
    EXPECT_EQ(engine.events, (std::vector<std::string>{"7 began ccui.EditBox", "7 changed ccui.EditBox",
                                                       "7 ended ccui.EditBox", "7 return ccui.EditBox"}));
    for (cocos2d::Ref* source : engine.sources) EXPECT_EQ(source, box);
    // The delegate hears of the end action before the plain end, a step that has no counterpart in
    // the script's list.
    EXPECT_EQ(delegate.calls, (std::vector<std::string>{"begin", "changed ok", "action 3", "end", "return"}));
    // A touch elsewhere ends editing without "return".
    engine.events.clear();
    input.click(64, 64);
    input.click(2, 2);
    EXPECT_EQ(engine.events, (std::vector<std::string>{"7 began ccui.EditBox", "7 ended ccui.EditBox"}));
}

// Counts on the rule that a registered handler is released exactly once, whichever way the box
// lets go of it.
TEST_F(TextStage, EditBoxReleasesItsHandlerWhenReplacedUnregisteredOrDestroyed) {
    RecordingScriptEngine engine;
    // The cast names the overload that takes a sprite; the box then has no background.
    auto* box = ui::EditBox::create(Size(50, 20), static_cast<ui::Scale9Sprite*>(nullptr));
    ASSERT_NE(box, nullptr);
    // The test's own reference, so that clearing the pool further down does not destroy the box
    // and the last release() does.
    box->retain();
    box->registerScriptEditBoxHandler(11);
    box->registerScriptEditBoxHandler(12);
    EXPECT_EQ(engine.released, std::vector<int>{11});
    EXPECT_EQ(box->getScriptEditBoxHandler(), 12);
    box->unregisterScriptEditBoxHandler();
    // The second call finds no handler left and must not release 12 again.
    box->unregisterScriptEditBoxHandler();
    EXPECT_EQ(engine.released, (std::vector<int>{11, 12}));
    EXPECT_EQ(box->getScriptEditBoxHandler(), 0);
    box->registerScriptEditBoxHandler(13);
    cocos2d::PoolManager::getInstance()->getCurrentPool()->clear();
    // This is the last reference, so the destructor runs here and has to give back 13.
    box->release();
    EXPECT_EQ(engine.released, (std::vector<int>{11, 12, 13}));
}

// Checks text and background of one box: the stored text is cut to the limit, the shown text is
// masked, and the background follows the press.
TEST_F(TextStage, EditBoxPasswordMaxLengthAndPressedBackground) {
    zrtest::LogCapture log;
    const std::string n = WriteSquare(dir.path(), "n.png", 8, Color4B(255, 0, 0, 255));
    const std::string p = WriteSquare(dir.path(), "p.png", 8, Color4B(0, 255, 0, 255));
    ui::EditBox* box = ui::EditBox::create(Size(60, 20), n, p);
    box->setPosition(Vec2(64, 64));
    scene->addChild(box);
    box->setInputFlag(ui::EditBox::InputFlag::PASSWORD);
    box->setMaxLength(4);
    box->setText("hunter22");
    EXPECT_STREQ(box->getText(), "hunt");
    EXPECT_EQ(box->getShownString(), "****");
    // The 60 x 20 box centred on (64, 64) covers x 34 to 94 and y 54 to 74, so (40, 60) lies
    // inside its background.
    EXPECT_TRUE(zrtest::PixelImage::near(frame().colourAt(40, 60), Color4B(255, 0, 0, 255), 4));
    zrtest::SdlInput input(gl.view());
    // The button stays down while the next frame is drawn; a click would already have restored the
    // normal background.
    input.press(64, 64);
    EXPECT_TRUE(zrtest::PixelImage::near(frame().colourAt(40, 60), Color4B(0, 255, 0, 255), 4)) << "pressed";
    input.release(64, 64);
    // Searching for "hunt" catches the full password as well as the part kept after the cut.
    for (const std::string& line : log.lines()) EXPECT_EQ(line.find("hunt"), std::string::npos) << line;
}

// Compares bounding boxes of two colours rather than exact pixels, so the result does not hang on
// the shape of the font's glyph.
TEST_F(TextStage, TextOutlineBordersItsGlyphs) {
    ui::Text* text = ui::Text::create("H", "", 48);
    ASSERT_NE(text, nullptr);
    text->setTextColor(Color4B(255, 255, 255, 255));
    text->setPosition(Vec2(64, 64));
    scene->addChild(text);
    const Color4B white(255, 255, 255, 255), red(255, 0, 0, 255);
    const zrtest::PixelImage plain = frame();
    const auto glyph = plain.boundingBoxOf(white, 8);
    ASSERT_FALSE(glyph.empty());
    // No red may be present beforehand, otherwise the later boxes would prove nothing about the
    // outline.
    EXPECT_EQ(plain.countOf(red, 8), 0u);
    text->enableOutline(red, 3);
    EXPECT_EQ(text->getOutlineSize(), 3);
    const zrtest::PixelImage outlined = frame();
    const auto border = outlined.boundingBoxOf(red, 40);
    const auto inner = outlined.boundingBoxOf(white, 8);
    ASSERT_FALSE(border.empty());
    ASSERT_FALSE(inner.empty());
    // The border lies around the glyph on every side.
    EXPECT_LT(border.x, inner.x);
    EXPECT_LT(border.y, inner.y);
    EXPECT_GT(border.x + border.width, inner.x + inner.width);
    EXPECT_GT(border.y + border.height, inner.y + inner.height);
    text->disableEffect(cocos2d::LabelEffect::OUTLINE);
    EXPECT_EQ(frame().countOf(red, 40), 0u);
}

TEST_F(TextStage, TextFontsSizesEffectsAndTouchScale) {
    ui::Text* text = ui::Text::create("abc", "", 20);
    EXPECT_EQ(text->getType(), ui::Text::Type::SYSTEM);
    text->setFontSize(1000);
    // Sizes are held within 1 to 256, so 1000 becomes 256 and 0 becomes 1.
    EXPECT_EQ(text->getFontSize(), 256.f);
    text->setFontSize(0);
    EXPECT_EQ(text->getFontSize(), 1.f);
    text->setFontSize(20);
    // Remembered before a text area is set. Afterwards the content size reports the area, while
    // getAutoRenderSize() must still give the size of the text itself.
    const Size own = text->getContentSize();
    EXPECT_GT(own.width, 0);
    text->setTextAreaSize(Size(200, 50));
    EXPECT_EQ(text->getContentSize(), Size(200, 50));
    EXPECT_EQ(text->getAutoRenderSize(), own);
    text->enableShadow();
    EXPECT_TRUE(text->isShadowEnabled());
    // The offset that enableShadow() uses when called without arguments.
    EXPECT_EQ(text->getShadowOffset(), Size(2, -2));
    EXPECT_EQ(text->getLabelEffectType(), cocos2d::LabelEffect::SHADOW);
    text->disableEffect();
    EXPECT_FALSE(text->isShadowEnabled());
    text->setTouchScaleChangeEnabled(true);
    text->setHighlighted(true);
    // The press enlarges the label inside the widget by half. The scale is read from the renderer,
    // as that is where the change is applied.
    EXPECT_FLOAT_EQ(text->getVirtualRenderer()->getScaleX(), 1.5f);
    text->setHighlighted(false);
    EXPECT_FLOAT_EQ(text->getVirtualRenderer()->getScaleX(), 1.f);
}

TEST_F(TextStage, AtlasRefusesEmptyCellsAndBitmapFontShowsItsGlyphs) {
    const std::string map = WriteSquare(dir.path(), "digits.png", 40, Color4B(255, 255, 0, 255));
    zrtest::LogCapture log;
    // A zero width and a zero height are each refused, so create() gives nullptr instead of an
    // atlas without cells.
    EXPECT_EQ(ui::TextAtlas::create("12", map, 0, 8, "0"), nullptr);
    EXPECT_EQ(ui::TextAtlas::create("12", map, 8, 0, "0"), nullptr);
    EXPECT_TRUE(log.contains("TextAtlas: cells of 0 x 8 refused"));
    ui::TextAtlas* atlas = ui::TextAtlas::create("0123", map, 4, 8, "0");
    ASSERT_NE(atlas, nullptr);
    // Four characters in cells 4 wide and 8 high make 4 * 4 = 16 by 8.
    EXPECT_EQ(atlas->getContentSize(), Size(16, 8));
    EXPECT_FALSE(atlas->setProperty("9", map, -1, 8, "0"));
    EXPECT_EQ(atlas->getString(), "0123") << "a refused map changes nothing";
    EXPECT_EQ(atlas->getRenderFile().file, map);

    zrtest::FntDescription font;
    // Both glyphs are 10 wide and 12 high and lie side by side in the sheet. Four of them in
    // "ABBA" cover at least 40 pixels across, which is the bound checked below.
    font.glyphs = {{U'A', 0, 0, 10, 12, 0, 0, 11, 0}, {U'B', 12, 0, 10, 12, 0, 0, 11, 0}};
    const std::string fnt = zrtest::WriteBitmapFont(dir.path(), "f.fnt", font, Color4B(0, 0, 255, 255));
    ui::TextBMFont* label = ui::TextBMFont::create("ABBA", fnt);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getStringLength(), 4);
    label->setPosition(Vec2(64, 64));
    scene->addChild(label);
    const auto box = frame().boundingBoxOf(Color4B(0, 0, 255, 255), 8);
    EXPECT_GE(box.width, 40);
    EXPECT_EQ(box.height, 12);
    EXPECT_EQ(ui::TextBMFont::create("A", dir.path() + "/missing.fnt"), nullptr);
    label->resetRender();
    // In ResourceData a type of -1 stands for no source.
    EXPECT_EQ(label->getRenderFile().type, -1);
}

TEST_F(TextStage, RichTextColourTagAndImageShowInPixels) {
    WriteSquare(dir.path(), "blue.png", 10, Color4B(0, 0, 255, 255));
    ui::RichText* rich =
        ui::RichText::createWithXML("<font color='#ff0000' size='30'>HH</font><img src='blue.png' width='12' height='12'/>");
    ASSERT_NE(rich, nullptr);
    rich->setPosition(Vec2(64, 64));
    scene->addChild(rich);
    const zrtest::PixelImage image = frame();
    const auto red = image.boundingBoxOf(Color4B(255, 0, 0, 255), 40);
    const auto blue = image.boundingBoxOf(Color4B(0, 0, 255, 255), 8);
    ASSERT_FALSE(red.empty());
    ASSERT_FALSE(blue.empty());
    // The file is 10 x 10, so 12 shows that the tag's width and height decide the drawn size.
    EXPECT_EQ(blue.width, 12);
    EXPECT_EQ(blue.height, 12);
    // One pixel of slack for the edge between text and picture.
    EXPECT_GE(blue.x, red.x + red.width - 1) << "the image follows the text";
    ASSERT_EQ(rich->getLines().size(), 1u);
    // The line holds two nodes, one for the text and one for the picture.
    EXPECT_EQ(rich->getLines()[0].size(), 2u);
}

TEST_F(TextStage, RichTextWrapsAlignsAndSpacesLines) {
    // Each call gives a separate text of fixed width 60, already laid out, so that the wrap modes
    // are compared on equal terms.
    auto make = [](ui::RichText::WrapMode mode) {
        ui::RichText* rich = ui::RichText::create();
        rich->ignoreContentAdaptWithSize(false);
        rich->setContentSize(Size(60, 0));
        rich->setWrapMode(mode);
        rich->pushBackElement(
            ui::RichElementText::create(0, Color3B::WHITE, 255, "aaaa bbbb cccc", "", 16, 0, ""));
        // Lays the text out at once, so getLines() can be read without drawing a frame.
        rich->formatText();
        return rich;
    };
    ui::RichText* words = make(ui::RichText::WrapMode::WRAP_PER_WORD);
    ASSERT_GE(words->getLines().size(), 2u);
    for (const auto& line : words->getLines())
        for (cocos2d::Node* n : line) {
            // The cast holds because these texts contain only text elements, which become labels.
            const std::string& s = static_cast<cocos2d::Label*>(n)->getString();
            // "a b" would mean that two words share a line, and a space at the end that the break
            // kept its separator.
            EXPECT_TRUE(s.find("a b") == std::string::npos && s.back() != ' ') << s;
            EXPECT_LE(n->getContentSize().width, 60.f);
        }
    ui::RichText* chars = make(ui::RichText::WrapMode::WRAP_PER_CHAR);
    const std::string first = static_cast<cocos2d::Label*>(chars->getLines()[0][0])->getString();
    EXPECT_GT(first.size(), 4u) << "per character fills the line past the first word";
    // Vertical space and a new-line element.
    ui::RichText* two = ui::RichText::create();
    two->pushBackElement(ui::RichElementText::create(0, Color3B::WHITE, 255, "x", "", 16));
    two->pushBackElement(ui::RichElementNewLine::create(0, Color3B::WHITE, 255));
    two->pushBackElement(ui::RichElementText::create(0, Color3B::WHITE, 255, "y", "", 16));
    two->formatText();
    const float h0 = two->getContentSize().height;
    // Two lines have one gap between them, so a space of 10 adds exactly 10 to the height.
    two->setVerticalSpace(10);
    two->formatText();
    EXPECT_FLOAT_EQ(two->getContentSize().height, h0 + 10);
    // Centred lines start half the free width in.
    ui::RichText* centred = make(ui::RichText::WrapMode::WRAP_PER_WORD);
    centred->setHorizontalAlignment(ui::RichText::HorizontalAlignment::CENTER);
    // make() has already laid the text out, so the new alignment needs another pass to move the
    // nodes.
    centred->formatText();
    cocos2d::Node* n = centred->getLines()[0][0];
    EXPECT_NEAR(n->getPositionX(), (60 - n->getContentSize().width) / 2, 0.01);
    // Indices outside the list are ignored.
    two->removeElement(7);
    two->removeElement(-1);
    two->insertElement(ui::RichElementNewLine::create(0, Color3B::WHITE, 255), 9);
    // Still x, the line break and y: neither the removals nor the insertion took effect.
    EXPECT_EQ(two->getElements().size(), 3u);
}

TEST_F(TextStage, RichTextXmlTagsDefaultsLinksAndLimits) {
    zrtest::LogCapture log;
    cocos2d::ValueMap defaults;
    // Sets the colour of text that no tag colours; the link further down keeps its blue in spite
    // of it.
    defaults[ui::RichText::KEY_FONT_COLOR_STRING] = cocos2d::Value("#00ff00");
    defaults[ui::RichText::KEY_ANCHOR_TEXT_BOLD] = cocos2d::Value(true);
    std::vector<std::string> opened;
    ui::RichText* rich = ui::RichText::createWithXML(
        "a<b>b</b><i><u>c</u></i><del>d</del><a href='https://example.org/x'>link</a><br/>"
        "<outline color='#ff0000' size='2'>o</outline><shadow>s</shadow><glow color='#123456'>g</glow>"
        "<unknown>k</unknown><img src='../secret.png'/>",
        defaults, [&](const std::string& url) { opened.push_back(url); });
    ASSERT_NE(rich, nullptr);
    // A picture name that leads out of its directory is dropped with a log line, while the rest of
    // the text is still built.
    EXPECT_TRUE(log.contains("RichText: image name refused"));
    std::vector<std::pair<std::string, uint32_t>> runs;
    // Only text elements are collected, so the line break leaves no entry in runs although it does
    // count in the indices used below.
    for (cocos2d::ui::RichElement* e : rich->getElements())
        if (auto* t = dynamic_cast<ui::RichElementText*>(e)) runs.emplace_back(t->_text, t->_flags);
    using T = ui::RichElementText;
    const std::vector<std::pair<std::string, uint32_t>> want = {
        {"a", 0u},
        {"b", T::BOLD_FLAG},
        {"c", T::ITALICS_FLAG | T::UNDERLINE_FLAG},
        {"d", T::STRIKETHROUGH_FLAG},
        {"link", T::URL_FLAG | T::BOLD_FLAG},
        {"o", T::OUTLINE_FLAG},
        {"s", T::SHADOW_FLAG},
        {"g", T::GLOW_FLAG},
        {"k", 0u}};
    // Nested tags add up their flags, the link gets bold from the defaults, and an unknown tag
    // keeps its text without adding a flag.
    EXPECT_EQ(runs, want);
    EXPECT_EQ(rich->getElements()[0]->getColor(), Color3B(0, 255, 0));
    EXPECT_EQ(rich->getElements()[4]->getColor(), Color3B(0, 0, 255));
    EXPECT_TRUE(rich->getElements()[5]->equalType(ui::RichElement::Type::NEWLINE));
    // The link opens through the handler when its text is clicked.
    rich->setPosition(Vec2(64, 64));
    scene->addChild(rich);
    // The picture is not looked at; the frame is drawn so that the text is laid out before its
    // lines are read.
    frame();
    cocos2d::Node* link = nullptr;
    for (const auto& line : rich->getLines())
        for (cocos2d::Node* n : line)
            if (auto* l = dynamic_cast<cocos2d::Label*>(n); l != nullptr && l->getString() == "link") link = n;
    ASSERT_NE(link, nullptr);
    // Takes the middle of the label in its own space and turns it into a world point, whatever the
    // rich text's position and anchor.
    const Vec2 at = link->convertToWorldSpace(Vec2(link->getContentSize().width / 2, link->getContentSize().height / 2));
    zrtest::SdlInput input(gl.view());
    // Turns the y over for the window: a world y of 30 becomes 128 - 30 = 98.
    input.click(static_cast<int>(at.x), kTextView - static_cast<int>(at.y));
    EXPECT_EQ(opened, std::vector<std::string>{"https://example.org/x"});

    // Limits: depth 32 passes, 33 is refused; so is text over the size limit.
    std::string deep;
    for (int i = 0; i < 32; ++i) deep += "<b>";
    deep += "x";
    for (int i = 0; i < 32; ++i) deep += "</b>";
    EXPECT_NE(ui::RichText::createWithXML(deep), nullptr);
    // One more pair around the 32 makes 33 levels.
    EXPECT_EQ(ui::RichText::createWithXML("<b>" + deep + "</b>"), nullptr);
    std::string deeper;
    // Unclosed tags far past the depth limit must come back as nullptr rather than use up the
    // stack.
    for (int i = 0; i < 100000; ++i) deeper += "<b>";
    EXPECT_EQ(ui::RichText::createWithXML(deeper), nullptr);
    EXPECT_EQ(ui::RichText::createWithXML(std::string(ui::RichText::kMaxXmlBytes + 1, 'x')), nullptr);
    // The size limit is inclusive: a text of exactly kMaxXmlBytes passes and one byte more does
    // not.
    EXPECT_NE(ui::RichText::createWithXML(std::string(ui::RichText::kMaxXmlBytes, 'x')), nullptr);
    EXPECT_EQ(ui::RichText::createWithXML("<b>open"), nullptr);
    // Colours.
    EXPECT_EQ(rich->color3BWithString("#0a0B0c"), Color3B(10, 11, 12));
    // In the short form each digit is doubled, so f stands for ff, which is 255.
    EXPECT_EQ(rich->color3BWithString("#f00"), Color3B(255, 0, 0));
    // A word without the leading # is not looked up as a colour name; white is the fallback.
    EXPECT_EQ(rich->color3BWithString("red"), Color3B::WHITE);
    EXPECT_EQ(rich->stringWithColor4B(Color4B(1, 2, 3, 255)), "#010203ff");
}

}  // namespace
