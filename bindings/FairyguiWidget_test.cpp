// The toolkit's widgets as scripts see them: the case rows of
// FairyguiWidgetCases.h, the chat history, input events the processor
// filled, calls on objects made by the bare constructors, the registered
// names, and real pixels of a shape, a tweened bar and rich-text line
// backgrounds.
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

#include "bindings/BindingModules.h"
#include "bindings/BindingTestSupport.h"
#include "bindings/FairyguiWidgetCases.h"
#include "bindings/runtime/LuaBindingRuntime.h"
#include "bindings/runtime/tolua_fix.h"
#include "bindings_generated.h"
#include "core/ZREngine.h"
#include "engine/CCFileUtils.h"
#include "fairygui/GProgressBar.h"
#include "fairygui/GRichTextField.h"
#include "fairygui/FUIInput.h"
#include "fairygui/FUIRichText.h"
#include "fairygui/GTextInput.h"
#include "fairygui/InputProcessor.h"
#include "script/ScriptTestSupport.h"
#include "script/ZRScript.h"
#include "testing/LogCapture.h"
#include "testing/ManualClock.h"
#include "testing/OffscreenGL.h"
#include "testing/TempDir.h"

namespace {

class FairyguiWidgetTest : public zrtest::BindingEngineTest {};

TEST_F(FairyguiWidgetTest, WidgetCasesGiveRealResults) {
    fairyguicases::FairyguiCaseStage stage(L);
    ASSERT_TRUE(stage.ok);
    zrtest::LogCapture log;
    for (const fairyguicases::FairyguiBindingCase& c : fairyguiwidgetcases::kFairyguiWidgetCases)
        EXPECT_EQ(call(c.code), c.expected) << c.code;
    EXPECT_TRUE(log.contains("Warning: fairygui.GButton:setRelatedController argument 2 is invalid native object(nullptr)"));
    EXPECT_TRUE(log.contains("Warning: fairygui.GComboBox:setSelectionController argument 2 is invalid native object(nullptr)"));
    EXPECT_TRUE(log.contains("Warning: fairygui.GGraph:drawPolygon argument 5 is invalid native object(nullptr)"));
    EXPECT_TRUE(log.contains("Warning: fairygui.GTextField:setTemplateVars argument 2 is invalid native object(nullptr)"));
    drain();
}

// The chat history of a text input, read back natively; a password's text
// reaches no log line.
TEST_F(FairyguiWidgetTest, ChatHistoryKeepsTheNewestEntries) {
    fairyguicases::FairyguiCaseStage stage(L);
    ASSERT_TRUE(stage.ok);
    zrtest::LogCapture log;
    ASSERT_EQ(call("chat = keep(fairygui.GTextInput:create()) chat:SetMaxChatHistory(3) "
                   "for _, t in ipairs({'a', 'b', 'c', 'd', 'e'}) do chat:AddChatHistory(t) end return 1"),
              "1");
    auto* chat = global<fairygui::GTextInput>("chat");
    ASSERT_NE(chat, nullptr);
    using History = std::vector<std::string>;
    EXPECT_EQ(chat->getChatHistory(), (History{"b", "c", "d", "e"}));
    // A repeated text moves to the newest place; an empty one is not kept.
    call("chat:AddChatHistory('c') chat:AddChatHistory('')");
    EXPECT_EQ(chat->getChatHistory(), (History{"b", "d", "e", "c"}));
    // A lower limit writes the limit only: each add drops one and appends one.
    call("chat:SetMaxChatHistory(1) chat:AddChatHistory('f')");
    EXPECT_EQ(chat->getMaxChatHistory(), 1);
    EXPECT_EQ(chat->getChatHistory(), (History{"d", "e", "c", "f"}));
    // Limit 0 keeps nothing; a negative limit acts as 0.
    ASSERT_EQ(call("none = keep(fairygui.GTextInput:create()) none:AddChatHistory('x') "
                   "neg = keep(fairygui.GTextInput:create()) neg:SetMaxChatHistory(-2) neg:AddChatHistory('x') "
                   "neg:AddChatHistory('y') return 1"),
              "1");
    EXPECT_TRUE(global<fairygui::GTextInput>("none")->getChatHistory().empty());
    EXPECT_TRUE(global<fairygui::GTextInput>("neg")->getChatHistory().empty());

    EXPECT_EQ(call("pw = keep(fairygui.GTextInput:create()) pw:setPassword(true) pw:SetMaxChatHistory(5) "
                   "pw:setText('hunter2-secret') pw:setVar('k', 'hunter2-secret') pw:flushVars() "
                   "return pw:getText()"),
              "hunter2-secret");
    auto* pw = global<fairygui::GTextInput>("pw");
    ASSERT_NE(pw, nullptr);
    pw->editBoxEditingDidEndWithAction(nullptr, cocos2d::ui::EditBoxDelegate::EditBoxEndAction::RETURN);
    for (const std::string& line : log.lines()) EXPECT_EQ(line.find("hunter2"), std::string::npos) << line;
    drain();
}

// The slider beside the text: at the input's right edge, moved by the
// offsets (0 and 0 when not given).
TEST_F(FairyguiWidgetTest, CreateSliderPlacesTheSliderByItsOffsets) {
    fairyguicases::FairyguiCaseStage stage(L);
    ASSERT_TRUE(stage.ok);
    ASSERT_EQ(call("si = keep(fairygui.GTextInput:create()) si:setSize(100, 30) return si:CreateSlider('a.png', 'b.png', 'c.png') == si"),
              "true");
    auto* input = global<fairygui::GTextInput>("si");
    ASSERT_NE(input, nullptr);
    ASSERT_NE(input->GetInput(), nullptr);
    // The sliders are the input node's turned children, in the order made.
    auto sliderPositions = [input] {
        std::vector<cocos2d::Vec2> at;
        for (cocos2d::Node* child : input->GetInput()->getChildren())
            if (child->getRotation() == 90.0f) at.push_back(child->getPosition());
        return at;
    };
    EXPECT_EQ(sliderPositions(), std::vector<cocos2d::Vec2>{cocos2d::Vec2(100, 30)});
    call("si:CreateSlider('a.png', 'b.png', 'c.png', 3, -4)");
    EXPECT_EQ(sliderPositions(), (std::vector<cocos2d::Vec2>{cocos2d::Vec2(100, 30), cocos2d::Vec2(103, 26)}));
    drain();
}

// Input events as the processor fills them: truncation toward zero, the
// click count, the modifier bits, the processor as a method-less value.
TEST_F(FairyguiWidgetTest, InputEventsReadTheProcessorsInput) {
    fairyguicases::FairyguiCaseStage stage(L);
    ASSERT_TRUE(stage.ok);
    fairygui::InputProcessor processor;
    processor.setInput(nullptr, cocos2d::Vec2(10.7f, -3.9f), 3, 1, 3, 50, 1 | 4, -2);
    // As the event context's getInput pushes it: typed, not owned by the script.
    BindPushPlain(L, processor.getRecentInput(), typeid(fairygui::InputEvent).name(), "fairygui.InputEvent");
    lua_setglobal(L, "ev");
    EXPECT_EQ(call("local p = ev:getPosition() return j(ev:getX(), ev:getY(), p.x, p.y, ev:getTouchId(), ev:getButton(), "
                   "ev:isDoubleClick(), ev:getKeyCode(), ev:isCtrlDown(), ev:isAltDown(), ev:isShiftDown(), "
                   "ev:getMouseWheelDelta(), type(ev:getProcessor()), ev:getProcessor() ~= ev, ev:getTarget())"),
              "10,-3,10,-3,3,1,false,50,true,false,true,-2,userdata,true,nil");
    processor.setInput(nullptr, cocos2d::Vec2(-0.5f, 7.2f), 0, 0, 2, 76, 2);
    EXPECT_EQ(call("return j(ev:getX(), ev:getY(), ev:isDoubleClick(), ev:isCtrlDown(), ev:isAltDown(), ev:isShiftDown())"),
              "0,7,true,false,true,false");
    // A target freed since (a handler disposed of it) reads as nil.
    fairygui::GObject* gone = fairygui::GObject::create();
    gone->retain();
    drain();
    processor.setInput(gone, cocos2d::Vec2(1, 1), 0);
    gone->release();
    EXPECT_EQ(call("return tostring(ev:getTarget())"), "nil");
    lua_pushnil(L);
    lua_setglobal(L, "ev");
}

// A controller's parent is not held: once the component is destroyed the
// script gets nil from getParent, and the button's, box's and list's
// controllers read nil once the controller is destroyed.
TEST_F(FairyguiWidgetTest, ControllerLinksReadNilOnceTheirObjectIsGone) {
    fairyguicases::FairyguiCaseStage stage(L);
    ASSERT_TRUE(stage.ok);
    ASSERT_EQ(call("ctl = keep(fairygui.GController:new()) local comp = fairygui.GComponent:create() ctl:setParent(comp) "
                   "return tostring(ctl:getParent() == comp)"),
              "true");
    drain();  // the component had no other holder
    EXPECT_EQ(call("return tostring(ctl:getParent())"), "nil");

    ASSERT_EQ(call("btn = keep(fairygui.GButton:create()) box = keep(fairygui.GComboBox:create()) "
                   "lst = keep(fairygui.GList:create()) own = fairygui.GController:new() "
                   "btn:setRelatedController(own) box:setSelectionController(own) lst:setSelectionController(own) "
                   "return j(btn:getRelatedController() == own, box:getSelectionController() == own, "
                   "lst:getSelectionController() == own)"),
              "true,true,true");
    // Made with new and held by none of them, the controller goes with the pool.
    drain();
    EXPECT_EQ(call("btn:setSelected(true) box:setSelectedIndex(0) lst:setSelectedIndex(0) "
                   "return j(btn:getRelatedController(), box:getSelectionController(), lst:getSelectionController())"),
              "nil,nil,nil");
}

// Every row of the widget classes, and of their bases' tables, on objects
// made by the bare constructor (no display node, no children): script errors
// at most, never a crash.
TEST_F(FairyguiWidgetTest, BareObjectsTakeEveryCall) {
    fairyguicases::FairyguiCaseStage stage(L);
    ASSERT_TRUE(stage.ok);
    const std::pair<const char*, std::vector<const char*>> kClasses[] = {
        {"GButton", {"GButton", "GObject"}},
        {"GComboBox", {"GComboBox", "GObject"}},
        {"GGraph", {"GGraph", "GObject"}},
        {"GGroup", {"GGroup", "GObject"}},
        {"GImage", {"GImage", "GObject"}},
        {"GBasicTextField", {"GTextField", "GObject"}},
        {"GTextField", {"GTextField", "GObject"}},
        {"GTextInput", {"GTextInput", "GTextField", "GObject"}},
        {"GLabel", {"GLabel", "GObject"}},
        {"GProgressBar", {"GProgressBar", "GObject"}},
        {"GSlider", {"GSlider", "GObject"}},
        {"GRichTextField", {"GRichTextField", "GTextField", "GObject"}},
        {"InputEvent", {"InputEvent"}},
    };
    const char* const kArgs[] = {"", "1", "true", "'s'", "{}", "1, 2", "'a', 'b', 'c'", "1, {}, {}, 3", "1, 2, 3, {}, {}"};
    size_t count = 0;
    const BindingManifestRow* rows = BindingManifestRows(&count);
    int calls = 0;
    for (const auto& [cls, tables] : kClasses) {
        for (const char* table : tables) {
            const std::string type = std::string("fairygui.") + table;
            for (size_t i = 0; i < count; ++i) {
                if (type != rows[i].type || std::string(rows[i].kind) != "member") continue;
                for (const char* args : kArgs) {
                    const std::string code = "local o = fairygui." + std::string(cls) + ":new() pcall(fairygui." + table + "." +
                                             rows[i].luaName + ", o" + (*args ? ", " : "") + args + ") return 1";
                    EXPECT_EQ(call(code), "1") << code;
                    ++calls;
                }
            }
        }
        drain();
    }
    EXPECT_GT(calls, 10000);
}

// The registered names of each class, in registration order.
TEST(FairyguiWidgetNames, RowsFollowTheClassLists) {
    const std::pair<const char*, const char*> lists[] = {
        {"fairygui.GButton",
         "new setSelected setTitle getSelectedIcon isChangeStateOnClick setTitleColor setChangeStateOnClick setSelectedTitle "
         "getIconObject isSelected getSelectedTitle isDown setTitleFontSize setEnabled getMode setRelatedController getTitle "
         "getTitleFontSize getTitleColor setSelectedIcon getTextField getRelatedController create"},
        {"fairygui.GComboBox",
         "new refresh setValue setSelectedIndex getItems getSelectedIndex setTitle getTitleFontSize getValue getDropdown "
         "getTitleColor getIcons getTitle getSelectionController getValues setSelectionController setTitleFontSize "
         "setTitleColor getTextField create"},
        {"fairygui.GGraph", "new drawEllipse setColor drawPolygon getColor drawRegularPolygon isEmpty drawRect create"},
        {"fairygui.GGroup",
         "new setAutoSizeDisabled getColumnGap resizeChildren getMainGridMinSize setMainGridMinSize setLayout "
         "getMainGridIndex setColumnGap setBoundsChangedFlag isAutoSizeDisabled moveChildren getLineGap setMainGridIndex "
         "setExcludeInvisibles setLineGap isExcludeInvisibles getLayout create"},
        {"fairygui.GImage",
         "new setFillMethod setFillClockwise setColor getColor getFlip getFillMethod setFlip setFillAmount isFillClockwise "
         "getFillAmount getFillOrigin setFillOrigin create"},
        {"fairygui.GBasicTextField", "new create"},
        {"fairygui.GTextField",
         "new setAutoSize getFontSize setColor setTemplateVars setSingleLine isUBBEnabled getColor setFontSize setVar "
         "getOutlineColor setUBBEnabled getTemplateVars getAutoSize flushVars applyTextFormat setOutlineColor "
         "getTextFormat isSingleLine getTextSize"},
        {"fairygui.GTextInput",
         "new setEnabled CreateSlider setKeyboardType SetMaxChatHistory setPrompt AddChatHistory GetInput setMaxLength "
         "setRestrict setPassword create"},
        {"fairygui.GLabel", "new setTitle getTitleFontSize getTitleColor getTitle getTextField setTitleFontSize setTitleColor create"},
        {"fairygui.GProgressBar",
         "new setMin setValue tweenValue setMax update getValue getTitleType getMin getMax setTitleType create"},
        {"fairygui.GRichTextField", "new DrawBackGround SetBackGroundColor GetRichText create"},
        {"fairygui.GSlider",
         "new setMin setValue setWholeNumbers setMax getWholeNumbers getValue getTitleType getMin getMax setTitleType create"},
        {"fairygui.InputEvent",
         "new getTouchId getProcessor getButton isDoubleClick getTouch isAltDown getTarget getX getY getMouseWheelDelta "
         "isShiftDown isCtrlDown getKeyCode getPosition"},
    };
    size_t count = 0;
    const BindingManifestRow* rows = BindingManifestRows(&count);
    for (const auto& [type, names] : lists) {
        std::string got;
        for (size_t i = 0; i < count; ++i)
            if (std::string(rows[i].type) == type) got += (got.empty() ? "" : " ") + std::string(rows[i].luaName);
        EXPECT_EQ(got, names) << type;
    }
}

// ---- pixels ----

class FairyguiWidgetPixels : public FairyguiWidgetTest {
protected:
    zrtest::ManualClock clock;
    zrtest::OffscreenGL gl{320, 240};
};

// A rectangle with a red border and a half-transparent green fill, from a
// script, on a black stage; the root's (10, 10) is 10 below the top.
TEST_F(FairyguiWidgetPixels, DrawRectGivesItsBorderAndFill) {
    if (!gl.ready()) GTEST_SKIP() << "no offscreen GL context";
    fairyguicases::FairyguiCaseStage stage(L);
    ASSERT_TRUE(stage.ok);
    ASSERT_EQ(call("local g = fairygui.GGraph:create() fairygui.GRoot:getInstance():addChild(g) g:setPosition(10, 10) "
                   "g:drawRect(100, 50, 1, {r = 1, a = 1}, {g = 1, a = 0.5}) return j(g:getWidth(), g:getHeight())"),
              "100,50");
    clock.stepDirector();
    const zrtest::PixelImage image = gl.renderNode(stage.scene);
    const zrtest::PixelImage::Box red = image.boundingBoxOf(cocos2d::Color4B(255, 0, 0, 255), 40);
    ASSERT_FALSE(red.empty());
    EXPECT_NEAR(red.x, 10, 1);
    EXPECT_NEAR(red.width, 100, 2);
    EXPECT_NEAR(red.y, 240 - 60, 1);
    EXPECT_NEAR(red.height, 50, 2);
    // Inside: green at half strength over black; outside: black.
    EXPECT_TRUE(zrtest::PixelImage::near(image.colourAt(60, 205), cocos2d::Color4B(0, 128, 0, 255), 3))
        << int(image.colourAt(60, 205).g);
    EXPECT_TRUE(zrtest::PixelImage::near(image.colourAt(30, 190), cocos2d::Color4B(0, 128, 0, 255), 3));
    EXPECT_TRUE(zrtest::PixelImage::near(image.colourAt(150, 205), cocos2d::Color4B(0, 0, 0, 255), 2));
    // The border is one pixel: the pixel inside the left edge is already fill.
    EXPECT_TRUE(zrtest::PixelImage::near(image.colourAt(red.x + 2, 205), cocos2d::Color4B(0, 128, 0, 255), 3));
    drain();
}

// tweenValue(50, 0.5) on the manual clock: a quarter of the bar a quarter
// second in, half of it after half a second.
TEST_F(FairyguiWidgetPixels, TweenValueFillsHalfTheBar) {
    if (!gl.ready()) GTEST_SKIP() << "no offscreen GL context";
    fairyguicases::FairyguiCaseStage stage(L);
    ASSERT_TRUE(stage.ok);
    ASSERT_EQ(call("fairygui.UIPackage:addPackage(demo) local bars = fairygui.UIPackage:createObject('Demo', 'Bars') "
                   "fairygui.GRoot:getInstance():addChild(bars) bar = bars:getChild('progress') bar:setValue(0) "
                   "return j(bar:tweenValue(50, 0.5) == bar, bar:getValue())"),
              "true,50");
    const cocos2d::Color4B blue(0, 0, 255, 255);
    clock.stepDirector(15, 1.0f / 60);
    const zrtest::PixelImage quarter = gl.renderNode(stage.scene);
    const zrtest::PixelImage::Box q = quarter.boundingBoxOf(blue, 2);
    ASSERT_FALSE(q.empty());
    EXPECT_NEAR(q.width, 50, 4);
    clock.stepDirector(15, 1.0f / 60);
    const zrtest::PixelImage half = gl.renderNode(stage.scene);
    const zrtest::PixelImage::Box h = half.boundingBoxOf(blue, 2);
    ASSERT_FALSE(h.empty());
    EXPECT_EQ(h.x, 20);  // the bar starts 10 into the 220-wide component at x 10
    EXPECT_EQ(h.width, 100);
    EXPECT_EQ(h.height, 20);
    clock.stepDirector(30, 1.0f / 60);
    EXPECT_EQ(gl.renderNode(stage.scene).boundingBoxOf(blue, 2).width, 100) << "the tween ended at 50";
    drain();
}

// Line backgrounds: switched on, each line gets its own rectangle of its own
// width at the next layout; a half-transparent colour shows no overlap and
// nothing right of the shorter line.
TEST_F(FairyguiWidgetPixels, RichTextBackgroundsLieBehindEachLine) {
    if (!gl.ready()) GTEST_SKIP() << "no offscreen GL context";
    fairyguicases::FairyguiCaseStage stage(L);
    ASSERT_TRUE(stage.ok);
    ASSERT_EQ(call("fairygui.UIPackage:addPackage(demo) local panel = fairygui.UIPackage:createObject('Demo', 'Rich') "
                   "fairygui.GRoot:getInstance():addChild(panel) panel:setPosition(10, 10) rt = panel:getChild('rich') "
                   "rt:setText('a rather long first line<br/>ab') return j(tolua.type(rt), rt:getX(), rt:getY())"),
              "fairygui.GRichTextField,10,10");
    const cocos2d::Color4B white(255, 255, 255, 255);
    const cocos2d::Color4F clear(1, 1, 1, 1);
    clock.stepDirector();
    gl.renderNode(stage.scene, clear);
    // Switched on after the layout: nothing until the next one.
    call("rt:DrawBackGround(true) rt:SetBackGroundColor({r = 1, a = 0.5})");
    clock.stepDirector();
    const zrtest::PixelImage waiting = gl.renderNode(stage.scene, clear);
    EXPECT_EQ(waiting.countOf(cocos2d::Color4B(255, 128, 128, 255), 3), 0u);
    call("rt:setText('a rather long first line<br/>abc')");
    clock.stepDirector();
    const zrtest::PixelImage lined = gl.renderNode(stage.scene, clear);
    const cocos2d::Color4B pink(255, 128, 128, 255);
    const zrtest::PixelImage::Box all = lined.boundingBoxOf(pink, 3);
    ASSERT_FALSE(all.empty());
    EXPECT_NEAR(all.x, 20, 1);
    // Top to bottom the rectangles cover the laid-out text, no more.
    EXPECT_NEAR(all.height, std::stoi(call("return rt:getTextSize().height")), 3);
    // Rows from the top: the pink run of each row, and no darker (doubly
    // painted) pixel anywhere.
    EXPECT_EQ(lined.countOf(cocos2d::Color4B(255, 64, 64, 255), 3), 0u);
    int firstWidth = 0, secondWidth = 0;
    const int firstRow = all.y + all.height - 1;  // the top edge: above the glyphs
    const int secondRow = all.y;                  // the bottom edge
    for (int x = 0; x < lined.width; ++x) {
        firstWidth += zrtest::PixelImage::near(lined.colourAt(x, firstRow), pink, 3);
        secondWidth += zrtest::PixelImage::near(lined.colourAt(x, secondRow), pink, 3);
    }
    EXPECT_GT(firstWidth, 3 * secondWidth) << firstWidth << " " << secondWidth;
    EXPECT_GT(secondWidth, 4);
    // Right of the short line the stage shows through.
    const int pastShort = all.x + secondWidth + 6;
    EXPECT_TRUE(zrtest::PixelImage::near(lined.colourAt(pastShort, secondRow), white, 2));
    EXPECT_TRUE(zrtest::PixelImage::near(lined.colourAt(pastShort, firstRow), pink, 3));
    drain();
}

}  // namespace
