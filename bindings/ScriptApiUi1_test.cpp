// The interface side of the script API: component and controller callbacks,
// message and input boxes, chat and quick commands, script dialogs, the button
// column and the dice, on toolkit objects built here and a recording host.
#include "bindings/BindingTestSupport.h"
#include "script/LuaModuleSlots.h"
#include "script/LuaEngine.h"
#include "script/LuaStack.h"
#include "script/ZRScript.h"
#include "script/ZRScriptHostFake.h"

#include <algorithm>
#include <map>
#include <memory>

#include "FuiPack.h"
#include "core/UIMessageBoxWnd.h"
#include "core/ZRColor.h"
#include "core/ZREngine.h"
#include "core/ZRSceneObject.h"
#include "engine/CCDirector.h"
#include "engine/CCDrawNode.h"
#include "engine/CCGLView.h"
#include "engine/CCNode.h"
#include "fairygui/GButton.h"
#include "fairygui/GComponent.h"
#include "fairygui/GController.h"
#include "fairygui/GGraph.h"
#include "fairygui/GObject.h"
#include "fairygui/GRichTextField.h"
#include "fairygui/InputProcessor.h"
#include "fairygui/UIEventType.h"
#include "fairygui/UIPackage.h"
#include "script/EventToLua.h"
#include "script/ScriptTestSupport.h"
#include "script/ZRScriptDice.h"
#include "settings/ValueSystem.h"
#include "settings/ZRSettings.h"
#include "testing/LogCapture.h"
#include "testing/TempDir.h"

namespace {

using fairygui::UIEventType;

// Recording host: the overrides that matter to a test append one text line to calls, so a test can
// compare a whole sequence of host calls, order included, with a list of strings. AddChatMessage
// merely reports success and leaves no line.
struct Ui1Host : ZRScriptHostFake {
    std::vector<std::string> calls;
    std::vector<std::string> commands;
    // Both maps hold borrowed pointers that the host neither retains nor releases, so a test that
    // registers a dialog must keep it alive for as long as the script may look it up.
    std::map<std::string, cocos2d::Ref*> byName;
    std::map<uint64_t, cocos2d::Ref*> byId;
    // Set to false, this makes ShowInputBox return null, which lets a test check that the script
    // copes with a host that opens no box.
    bool opensInputBox = true;

    bool AddChatMessage(const std::string&, const uint8_t*, const uint8_t*) override { return true; }
    void ClearPressedKeys() override { calls.push_back("keys"); }
    cocos2d::Ref* FindScriptDlgById(uint64_t id) override {
        auto it = byId.find(id);
        return it == byId.end() ? nullptr : it->second;
    }
    void ReturnToRoleSelection() override { calls.push_back("return"); }

    UIInputBoxWnd* ShowInputBox(const std::string& text, int32_t type) override {
        // The old box is closed before the flag is looked at, so a refused request still leaves no
        // current box behind.
        UIInputBoxWnd::CloseCurrent();
        return opensInputBox ? UIInputBoxWnd::create(text, std::string(), type) : nullptr;
    }
    bool AddChatLine(const std::string& text, const uint8_t first[4], const uint8_t second[4], bool flag,
                     const std::string& secondText) override {
        // Spells a colour as "r,g,b,a" in decimal. Ui1Palette writes the same form, so expected
        // lines can be built from palette indices instead of fixed colour numbers.
        auto rgba = [](const uint8_t c[4]) {
            return std::to_string(c[0]) + "," + std::to_string(c[1]) + "," + std::to_string(c[2]) + "," +
                   std::to_string(c[3]);
        };
        // The flag is written as a word or a dash, so a call with flag false and no second text
        // ends in " - " with its trailing blank. Expected strings have to carry that blank too.
        calls.push_back("chat " + text + " " + rgba(first) + " " + rgba(second) + (flag ? " flag " : " - ") +
                        secondText);
        return true;
    }
    // The brackets make a trailing blank visible: the command "@a" arriving with one blank reads
    // "input [@a ]".
    void SetChatInput(const std::string& text) override { calls.push_back("input [" + text + "]"); }
    void ToggleAutoSpeak() override { calls.push_back("autospeak"); }
    std::vector<std::string> QuickCommands() override { return commands; }
    bool ProcessMoveToLink(const std::string& text) override {
        calls.push_back("link " + text);
        return true;
    }
    cocos2d::Ref* FindScriptDlgByName(const std::string& name) override {
        auto it = byName.find(name);
        return it == byName.end() ? nullptr : it->second;
    }
    // Turns a dialog pointer back into the key it was registered under, by walking the maps from
    // value to key. Names win over ids, an id gets a "#" in front, and a pointer found in neither
    // map gives "?", so a wrong dialog shows up in the recorded line.
    std::string nameOf(cocos2d::Ref* dlg) const {
        for (const auto& [name, ref] : byName)
            if (ref == dlg) return name;
        for (const auto& [id, ref] : byId)
            if (ref == dlg) return "#" + std::to_string(id);
        return "?";
    }
    void ScriptDlgSendMsg(cocos2d::Ref* dlg, const std::string& text) override {
        calls.push_back("msg " + nameOf(dlg) + " " + text);
    }
    void ScriptDlgSetInterval(cocos2d::Ref* dlg, int32_t ms) override {
        calls.push_back("interval " + nameOf(dlg) + " " + std::to_string(ms));
    }
    void ScriptDlgClearInterval(cocos2d::Ref* dlg) override { calls.push_back("clear " + nameOf(dlg)); }
    // The two floats are cut to whole numbers for the text, so 3 and 4 read "3 4" without
    // decimals. A null graph is recorded as a dash, which shows that the script passes it on and
    // does not drop the call.
    void ScriptDlgDrawImageUrl(cocos2d::Ref* dlg, fairygui::GGraph* graph, const std::string& url, float a,
                               float b) override {
        calls.push_back("draw " + nameOf(dlg) + (graph != nullptr ? " graph " : " - ") + url + " " +
                        std::to_string(int(a)) + " " + std::to_string(int(b)));
    }
};

struct Ui1Blocks : ZRScriptBlocksFake {
    std::vector<std::string> calls;
    void AddBlockModule(const std::string&, const std::string&) override {}
    void SetBlockInfo(const std::string&, const std::array<bool, 6>&) override {}
    void SetWindowInfo(const std::string&, const std::string&, const std::string&, const std::string&) override {}
    std::string GetBlockObjNameForScript(const std::string&) override { return {}; }
    void TriggerCustom(const std::string&, const std::string&, const std::string&, bool, bool) override {}
    void ShowBlockWindowForScript(const std::string& key, int32_t operation, const std::string& page) override {
        calls.push_back("window " + key + " " + std::to_string(operation) + " [" + page + "]");
    }
    void SetBlockAllObjVisibleForScript(const std::string& key, bool visible) override {
        calls.push_back("visible " + key + (visible ? " 1" : " 0"));
    }
};

// A view without a window: only its design size matters here.
class Ui1BareView : public cocos2d::GLView {
public:
    bool isOpenGLReady() override { return false; }
    void end() override {}
    void swapBuffers() override {}
    void pollEvents() override {}
};

// The game scene's frame clock, moved by hand.
class Ui1ClockScene : public ZRSceneObject {
public:
    Ui1ClockScene() : ZRSceneObject(kTypeGame) {}
    void onBlockRegister() override {}
    uint32_t GetFrameTimeMs() const override { return now; }
    void advanceMs(uint32_t ms) { now += ms; }
    // The clock starts well above zero, so a dice record whose start is still zero already lies
    // seconds in the past, while a record started through ZRSceneTimeMs begins at the present
    // moment.
    uint32_t now = 5000;
};

// Fixture for the whole group: it puts the fake host, the fake blocks and a local engine where
// ZRScript looks for them, exposes the script to Lua as zs, and gives the Lua side a recorder
// whose entries the tests read back as text.
class ZRScriptUi1Test : public zrtest::BindingModulesTest {
protected:
    // The base set-up has to run first, because the lines after it use the Lua state and the
    // registered types. The engine pointer and the dice state are globals shared by the tests, so
    // the old engine is remembered and the dice are reset before each run.
    void SetUp() override {
        // The generated modules: the toolkit types and ZRScript's rows.
        BindingModulesTest::SetUp();
        ZRScript::SetHost(&host);
        ZRScript::SetBlocks(&blocks);
        previousEngine = g_pEngine;
        g_pEngine = &gameEngine;
        g_DiceState = DiceState();
        cocos2d::LuaEngine::getInstance()->getLuaStack()->pushObject(&script, "ZRScript");
        lua_setglobal(L, "zs");
        // record joins its arguments with "|", writing any userdata as "obj" and other values
        // through tostring. It counts with select('#'), so trailing nils still appear: record(obj,
        // 7, nil) leaves "obj|7|nil". last gives an empty string when nothing was recorded, which
        // keeps the reading code free of nil.
        run("calls = {}\n"
            "function record(...)\n"
            "  local parts = {}\n"
            "  for i = 1, select('#', ...) do\n"
            "    local v = select(i, ...)\n"
            "    parts[#parts + 1] = type(v) == 'userdata' and 'obj' or tostring(v)\n"
            "  end\n"
            "  calls[#calls + 1] = table.concat(parts, '|')\n"
            "end\n"
            "function last() return calls[#calls] or '' end\n"
            "function count() return #calls end\n");
    }
    // Undoes SetUp in an order that leaves no pointer to something already gone: the engine's
    // scene pointers are cleared before the clock scene is released, and the base tear-down comes
    // last, after the boxes, the event bridge and the host pointers have been dealt with.
    void TearDown() override {
        gameEngine.m_pCurrentScene = nullptr;
        gameEngine.m_pGameScene = nullptr;
        gameEngine.m_pSettings = nullptr;
        if (clockScene != nullptr) clockScene->release();
        g_pEngine = previousEngine;
        UIMessageBoxWnd::CloseCurrent();
        UIInputBoxWnd::CloseCurrent();
        EventToLua::getInstance()->clear();
        ZRScript::SetHost(nullptr);
        ZRScript::SetBlocks(nullptr);
        g_DiceState = DiceState();
        BindingModulesTest::TearDown();
    }
    // The code under test needs a non-null scene pointer here, nothing more. The address belongs
    // to no object, so nothing may read through it, and TearDown sets the pointer back to null.
    void runningScene() { gameEngine.m_pCurrentScene = reinterpret_cast<ZRSceneObject*>(0x10); }
    // A game scene whose frame time the test moves.
    Ui1ClockScene& clock() {
        // The scene is made on first use and kept, so repeated calls in one test share one clock
        // and its time. The reference from new is the fixture's own and is given back in TearDown.
        if (clockScene == nullptr) clockScene = new Ui1ClockScene();
        gameEngine.m_pGameScene = clockScene;
        return *clockScene;
    }
    // Runs one expression and returns its tostring text. A Lua error does not fail the test by
    // itself but comes back as "error: " plus the message, so a test can match it. Both paths
    // empty the whole Lua stack, so values a test left there are lost.
    std::string eval(const std::string& expr) {
        const std::string code = "return tostring(" + expr + ")";
        if (luaL_dostring(L, code.c_str()) != 0) {
            // The text is copied into a std::string before the stack is cleared, because the
            // pointer from lua_tostring is good only while its value stays on the stack.
            const std::string error = lua_tostring(L, -1);
            lua_settop(L, 0);
            return "error: " + error;
        }
        const std::string v = lua_tostring(L, -1);
        lua_settop(L, 0);
        return v;
    }
    // std::stoi throws on an "error: ..." text, so a broken count() ends the test with an
    // exception instead of passing for some number.
    int callCount() { return std::stoi(eval("count()")); }
    // Binds the bridge event to the same record function that direct calls use. Bridged and direct
    // callbacks therefore leave entries of the same shape and can be compared with the same
    // expected strings.
    void addBridge(const std::string& name) { EventToLua::getInstance()->addEvent(name, handler("record")); }
    // A toolkit object that lives for the test.
    template <typename T>
    T* keep(T* object) {
        // Toolkit create functions hand out autoreleased objects, so without this extra reference
        // the object could go when the pool is drained. The fixture's destructor gives the
        // reference back.
        object->retain();
        kept.push_back(object);
        return object;
    }
    // The destructor runs after TearDown, so the kept objects outlive the clean-up of the Lua side
    // and of the event bridge.
    ~ZRScriptUi1Test() override {
        for (cocos2d::Ref* r : kept) r->release();
    }

    Ui1Host host;
    Ui1Blocks blocks;
    ZREngine gameEngine;
    ZREngine* previousEngine = nullptr;
    // The same object stands behind the Lua global zs, so a call from C++ and one from Lua work on
    // the same state.
    ZRScript script;
    zrtest::LogCapture log;
    std::vector<cocos2d::Ref*> kept;
    Ui1ClockScene* clockScene = nullptr;
};

std::string Ui1Palette(uint32_t index) {
    const cocos2d::Color4B c = ZRColor::PaletteToColor4B(index);
    return std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + "," + std::to_string(c.a);
}

// ---- component and controller callbacks ----

TEST_F(ZRScriptUi1Test, ANewNameReplacesTheOldOneWithoutASecondListener) {
    // The name is stored beside the listener and read when the event fires. That is why binding
    // "A" and then "record" leaves one added listener that calls record.
    auto* object = keep(fairygui::GObject::create());
    // A fresh object may already have entries of its own, so the checks below compare with this
    // count and not with zero.
    const size_t before = object->getListenerEntryCount();
    script.SetComponentCallback(object, "A", UIEventType::Click);
    script.SetComponentCallback(object, "record", UIEventType::Click);
    EXPECT_EQ(object->getListenerEntryCount(), before + 1);
    // A is defined only so that it could answer: if the old name were still in use, an extra entry
    // 'A' would appear and the count would be 2.
    run("function A() calls[#calls + 1] = 'A' end");
    object->dispatchEvent(UIEventType::Click, nullptr, cocos2d::Value("v"));
    EXPECT_EQ(eval("count()"), "1");
    // The four fields are the sender, the event's data as text, a flag and the position as JSON.
    // With no input in place the flag is false and both coordinates are 0.0.
    EXPECT_EQ(eval("last()"), "obj|v|false|{\"nDropX\":0.0,\"nDropY\":0.0}");

    // The same name again with the bridge flag keeps the first (unbridged) binding.
    script.SetComponentCallback(object, "record", UIEventType::Click, true);
    EXPECT_FALSE(object->isLambdaEventListener(UIEventType::Click));
    EXPECT_EQ(object->getListenerEntryCount(), before + 1);

    // Codes outside the named ones, null objects and empty names add nothing.
    struct Case {
        fairygui::GObject* object;
        const char* name;
        uint32_t code;
    };
    const Case ignored[] = {
        {object, "f", UIEventType::TouchMove}, {object, "f", UIEventType::DragEnd}, {object, "f", 0xFFFFFFFFu},
        {object, "", UIEventType::Submit},     {nullptr, "f", UIEventType::Submit},
    };
    for (const Case& c : ignored) {
        script.SetComponentCallback(c.object, c.name, c.code);
        EXPECT_EQ(object->getListenerEntryCount(), before + 1) << c.code;
    }
    EXPECT_FALSE(object->hasEventListener(UIEventType::TouchMove));
}

TEST_F(ZRScriptUi1Test, RemovingACodeWithANameTakesOnlyTheCallbacksListener) {
    auto* object = keep(fairygui::GObject::create());
    // Three kinds of listener share the code: a plain one, a tagged one and another script
    // listener. Each has its own counter, so a removal that takes too much shows which kind it
    // hit.
    int foreign = 0;
    object->addEventListener(UIEventType::RollOver, [&](fairygui::EventContext*) { ++foreign; });
    int tagged = 0;
    object->addEventListener(UIEventType::RollOver, [&](fairygui::EventContext*) { ++tagged; },
                             fairygui::EventTag(&tagged));
    // Another script listener of the code (a block event's) is not the callback's.
    int block = 0;
    object->addScriptEventListener(UIEventType::RollOver, [&](fairygui::EventContext*) { ++block; });
    // Removal is steered by the stored name. No name has been set for this code yet, so the call
    // has nothing to remove, and the counters stand at 1 after the dispatch.
    script.RemoveComponentCallback(object, UIEventType::RollOver);
    object->dispatchEvent(UIEventType::RollOver);
    EXPECT_EQ(foreign, 1) << "no name for the code: every listener stays";

    script.SetComponentCallback(object, "record", UIEventType::RollOver);
    object->dispatchEvent(UIEventType::RollOver);
    EXPECT_EQ(foreign, 2);
    EXPECT_EQ(callCount(), 1);
    // Now a name exists, so the callback's listener and the name go together. The third dispatch
    // raises the other counters to 3, while the recorded calls stay at 1.
    script.RemoveComponentCallback(object, UIEventType::RollOver);
    EXPECT_TRUE(object->getEventListenerCallName(UIEventType::RollOver).empty());
    object->dispatchEvent(UIEventType::RollOver);
    EXPECT_EQ(callCount(), 1) << "the callback's listener went";
    EXPECT_EQ(foreign, 3) << "the other code's listener stays";
    EXPECT_EQ(tagged, 3) << "a tagged one as well";
    EXPECT_EQ(block, 3) << "and the other script listener";
    // Bound again, the code answers through one listener.
    script.SetComponentCallback(object, "record", UIEventType::RollOver);
    object->dispatchEvent(UIEventType::RollOver);
    EXPECT_EQ(callCount(), 2);
    // A null object must be accepted without effect, since a script can pass nil here.
    script.RemoveComponentCallback(nullptr, UIEventType::RollOver);
}

// A button built from its package keeps its own click and press handling when
// a script drops its callbacks of those codes.
TEST_F(ZRScriptUi1Test, RemovingAButtonsCallbacksKeepsItsOwnHandling) {
    zrtest::TempDir dir{"zr-script-ui1-buttons"};
    std::string error;
    ASSERT_TRUE(fuipack::writeDemo(dir.path(), &error)) << error;
    // The guard removes the loaded packages even when an ASSERT leaves the test early. It is
    // declared before the view, and locals are destroyed in reverse order, so the view is released
    // first and its package after it.
    struct Packages {
        ~Packages() { fairygui::UIPackage::removeAllPackages(); }
    } packages;
    ASSERT_NE(fairygui::UIPackage::addPackage(dir.path() + "/Demo"), nullptr);
    // Released before its package goes.
    std::unique_ptr<fairygui::GComponent, void (*)(fairygui::GComponent*)> view(
        dynamic_cast<fairygui::GComponent*>(fairygui::UIPackage::createObject("Demo", "Buttons")),
        [](fairygui::GComponent* v) { v->release(); });
    ASSERT_NE(view, nullptr);
    // This is the reference that the deleter gives back. It is taken after the null check, and a
    // unique_ptr holding null does not run its deleter, so the early exit stays balanced too.
    view->retain();
    auto* check = dynamic_cast<fairygui::GButton*>(view->getChild("check"));
    auto* ok = dynamic_cast<fairygui::GButton*>(view->getChild("ok"));
    ASSERT_TRUE(check != nullptr && ok != nullptr);
    // The toggling checked below belongs to the check mode, so a demo button in another mode would
    // make the later checks meaningless.
    ASSERT_EQ(check->getMode(), fairygui::ButtonMode::CHECK);
    int changed = 0;
    check->addEventListener(UIEventType::Changed, [&](fairygui::EventContext*) { ++changed; });
    // Binding and dropping the callback for the three codes should leave both buttons as they were
    // built. A removal that took every listener of a code would also take the button's own
    // handlers.
    for (const uint32_t code : {UIEventType::Click, UIEventType::TouchBegin, UIEventType::TouchEnd}) {
        script.SetComponentCallback(check, "record", code);
        script.SetComponentCallback(ok, "record", code);
        script.RemoveComponentCallback(check, code);
        script.RemoveComponentCallback(ok, code);
    }
    fairygui::InputProcessor processor;
    // While the scope lives, this processor supplies the input that event handlers see. Each
    // setInput call decides target and position for the dispatches that follow it.
    fairygui::InputProcessor::ActiveScope active(&processor);
    processor.setInput(check, cocos2d::Vec2(1, 1), 0, 0, 1);
    // The first click selects the box and the second clears it again, and each change of state
    // fires Changed once, so the counter goes to 1 and then to 2.
    check->dispatchEvent(UIEventType::Click);
    EXPECT_TRUE(check->isSelected()) << "the check box still toggles";
    EXPECT_EQ(changed, 1);
    check->dispatchEvent(UIEventType::Click);
    EXPECT_FALSE(check->isSelected());
    EXPECT_EQ(changed, 2);
    processor.setInput(ok, cocos2d::Vec2(1, 1), 0, 0, 1);
    ok->dispatchEvent(UIEventType::TouchBegin);
    EXPECT_EQ(ok->getButtonController()->getSelectedPage(), "down") << "the press still shows";
    ok->dispatchEvent(UIEventType::TouchEnd);
    EXPECT_EQ(ok->getButtonController()->getSelectedPage(), "up");
    // The script's function must not have run at all: the callbacks were dropped before the first
    // dispatch.
    EXPECT_EQ(callCount(), 0);
}

// The script's bound listener carries the script mark apart from any tag: a
// slot maker's removal of script listeners takes it and its name, the untagged
// and tagged listeners of other code stay, and binding the code again answers.
TEST_F(ZRScriptUi1Test, TheScriptsBindingGoesWithTheScriptListenersAlone) {
    auto* object = keep(fairygui::GObject::create());
    int foreign = 0, tagged = 0;
    object->addEventListener(UIEventType::RollOver, [&](fairygui::EventContext*) { ++foreign; });
    object->addEventListener(UIEventType::RollOver, [&](fairygui::EventContext*) { ++tagged; },
                             fairygui::EventTag(&tagged));
    script.SetComponentCallback(object, "record", UIEventType::RollOver);
    object->removeScriptListeners();
    // The name has to go with the listener. Setting the same name a second time keeps the existing
    // binding, so a name left behind would make the next SetComponentCallback add nothing, and the
    // last dispatch would go unanswered.
    EXPECT_TRUE(object->getEventListenerCallName(UIEventType::RollOver).empty());
    object->dispatchEvent(UIEventType::RollOver);
    EXPECT_EQ(callCount(), 0);
    EXPECT_EQ(foreign, 1);
    EXPECT_EQ(tagged, 1);
    script.SetComponentCallback(object, "record", UIEventType::RollOver);
    object->dispatchEvent(UIEventType::RollOver);
    EXPECT_EQ(callCount(), 1);
    EXPECT_EQ(foreign, 2);
}

TEST_F(ZRScriptUi1Test, ClickArgumentsByDataGuidTargetAndBridge) {
    auto* object = keep(fairygui::GObject::create());
    auto* rich = keep(fairygui::GRichTextField::create());
    fairygui::InputProcessor processor;
    fairygui::InputProcessor::ActiveScope active(&processor);
    // The processor keeps whole pixels.
    const std::string json = "{\"nDropX\":12.0,\"nDropY\":30.0}";
    using cocos2d::Value;
    // One click situation and the argument text it must give. The three flags choose whether a
    // call guid is stored, whether the bridge is used, and whether the input's target is the rich
    // text field.
    struct Case {
        Value data;
        bool guid;
        bool bridged;
        bool onRichText;
        std::string expected;
    };
    // The call guid decides first: with one, a global function gets it fourth
    // (before the position) and the bridge only the four; without one, a
    // click on a rich text field passes the field fifth to either. The data
    // value is only the second argument (a vector's text is empty).
    const Case cases[] = {
        {Value(7), true, false, false, "obj|7|true|g-1|" + json},
        {Value(7), true, true, false, "obj|7|true|" + json},
        {Value(7), true, false, true, "obj|7|true|g-1|" + json},
        {Value(7), true, true, true, "obj|7|true|" + json},
        {Value(), true, false, false, "obj||true|g-1|" + json},
        {Value(), true, false, true, "obj||true|g-1|" + json},
        {Value(7), false, false, true, "obj|7|true|" + json + "|obj"},
        {Value(7), false, true, true, "obj|7|true|" + json + "|obj"},
        {Value(), false, false, true, "obj||true|" + json + "|obj"},
        {Value(), false, true, true, "obj||true|" + json + "|obj"},
        {Value(7), false, false, false, "obj|7|true|" + json},
        {Value(7), false, true, false, "obj|7|true|" + json},
        {Value(), false, false, false, "obj||true|" + json},
        {Value(cocos2d::ValueVector{Value(1)}), true, false, false, "obj||true|g-1|" + json},
    };
    addBridge("clickEvent");
    for (const Case& c : cases) {
        // Each case gets a new sender, since a guid or a name left over from the case before would
        // change the arguments.
        auto* sender = keep(fairygui::GObject::create());
        // The guid is kept on the object, not with a code. Code 999 is not one that can be bound,
        // so this call stores "g-1" without adding a listener, and the normal form can then bind
        // the click with or without the bridge.
        if (c.guid) script.SetComponentCallbackWithGuid(sender, "unused", 999, "g-1");
        if (c.guid) EXPECT_FALSE(sender->hasEventListener(999));
        script.SetComponentCallback(sender, c.bridged ? "clickEvent" : "record", UIEventType::Click, c.bridged);
        // The x of 12.75 reaches the script as 12.0, while 30.0 has nothing to lose. The input's
        // target decides the rich text case, not the sender, which is a plain object in every
        // case.
        processor.setInput(c.onRichText ? static_cast<fairygui::GObject*>(rich) : object, cocos2d::Vec2(12.75f, 30.0f),
                           3, 0, 2);
        // For data 7 with a guid, a direct call gives "obj|7|true|g-1|" and the position, and the
        // bridged call gives the same without "g-1". Without a guid, a rich text target adds a
        // last "|obj" to both forms.
        sender->dispatchEvent(UIEventType::Click, nullptr, c.data);
        EXPECT_EQ(eval("last()"), c.expected)
            << static_cast<int>(c.data.getType()) << c.guid << c.bridged << c.onRichText;
    }
    // A guid only through the guid form is stored when not empty.
    auto* other = keep(fairygui::GObject::create());
    // An empty guid does not stop the binding: the listener is added, and the object's guid reads
    // as empty.
    script.SetComponentCallbackWithGuid(other, "record", UIEventType::Click, "");
    EXPECT_EQ(other->getEventListenerCallGuid(), "");
    EXPECT_TRUE(other->hasEventListener(UIEventType::Click));
}

TEST_F(ZRScriptUi1Test, DragStartAlwaysPreventsTheDefaultAndPassesTheTouchId) {
    auto* object = keep(fairygui::GObject::create());
    script.SetComponentCallback(object, "missingFunction", UIEventType::DragStart);
    // dispatchEvent returns true when a listener prevented the default. The result is true
    // although the named function does not exist, so the prevention does not depend on a
    // successful call; the missing name is only logged.
    EXPECT_TRUE(object->dispatchEvent(UIEventType::DragStart));
    EXPECT_TRUE(log.contains("not global func: missingFunction"));
    EXPECT_EQ(callCount(), 0);

    auto* bridged = keep(fairygui::GObject::create());
    script.SetComponentCallback(bridged, "dragEvent", UIEventType::DragStart, true);
    EXPECT_TRUE(bridged->dispatchEvent(UIEventType::DragStart)) << "no bridge handler either";
    EXPECT_TRUE(log.contains("EventToLua::dispatchEvent strEventName: dragEvent, not find!"));

    auto* found = keep(fairygui::GObject::create());
    script.SetComponentCallback(found, "record", UIEventType::DragStart);
    fairygui::InputProcessor processor;
    fairygui::InputProcessor::ActiveScope active(&processor);
    // The third argument is the touch id. Drag start passes just the sender and this id, hence
    // "obj|5" with neither data nor position.
    processor.setInput(found, cocos2d::Vec2(1, 2), 5);
    EXPECT_TRUE(found->dispatchEvent(UIEventType::DragStart));
    EXPECT_EQ(eval("last()"), "obj|5");
}

TEST_F(ZRScriptUi1Test, DropTextsByVectorSize) {
    auto* plain = keep(fairygui::GObject::create());
    auto* button = keep(fairygui::GButton::create());
    script.SetComponentCallback(plain, "record", UIEventType::Drop);
    script.SetComponentCallback(button, "record", UIEventType::Drop);
    using cocos2d::Value;
    using cocos2d::ValueVector;
    struct Case {
        fairygui::GObject* sender;
        Value data;
        const char* expected;
    };
    // The vector's size decides which keys appear. Three values give nType, nSource and nIndex in
    // that order, five add sGuid and sName, and sizes 0, 1 and 4 give only the size. Data that is
    // no vector lacks even nVecSize. isButton follows the sender's type, and the keys come out in
    // alphabetical order.
    const Case cases[] = {
        {plain, Value(ValueVector{Value(1), Value(2), Value(3)}),
         "{\"isButton\":false,\"nDropX\":0.0,\"nDropY\":0.0,\"nIndex\":3,\"nSource\":2,\"nType\":1,\"nVecSize\":3}"},
        {plain, Value(ValueVector{Value(1), Value(2), Value(3), Value(4)}),
         "{\"isButton\":false,\"nDropX\":0.0,\"nDropY\":0.0,\"nVecSize\":4}"},
        {button, Value(ValueVector{Value(4), Value(5), Value(6), Value("77"), Value("剑")}),
         "{\"isButton\":true,\"nDropX\":0.0,\"nDropY\":0.0,\"nIndex\":6,\"nSource\":5,\"nType\":4,\"nVecSize\":5,"
         "\"sGuid\":\"77\",\"sName\":\"剑\"}"},
        {button, Value(ValueVector{}), "{\"isButton\":true,\"nDropX\":0.0,\"nDropY\":0.0,\"nVecSize\":0}"},
        {plain, Value("text"), "{\"isButton\":false,\"nDropX\":0.0,\"nDropY\":0.0}"},
        // Bytes that are not UTF-8 never reach a script as they are.
        {plain, Value(ValueVector{Value(1), Value(2), Value(3), Value("\xff"), Value("n")}),
         "{\"isButton\":false,\"nDropX\":0.0,\"nDropY\":0.0,\"nIndex\":3,\"nSource\":2,\"nType\":1,\"nVecSize\":5,"
         "\"sGuid\":\"\xef\xbf\xbd\",\"sName\":\"n\"}"},
    };
    for (const Case& c : cases) {
        c.sender->dispatchEvent(UIEventType::Drop, nullptr, c.data);
        EXPECT_EQ(eval("last()"), std::string("obj|") + c.expected);
    }
    // With an input event the drop point is its position.
    fairygui::InputProcessor processor;
    fairygui::InputProcessor::ActiveScope active(&processor);
    processor.setInput(plain, cocos2d::Vec2(4, 9), 1);
    // A vector of one value still yields only its size, so this case differs from the ones above
    // just by the drop point, which now comes from the input as 4.0 and 9.0.
    plain->dispatchEvent(UIEventType::Drop, nullptr, Value(ValueVector{Value(1)}));
    EXPECT_EQ(eval("last()"), "obj|{\"isButton\":false,\"nDropX\":4.0,\"nDropY\":9.0,\"nVecSize\":1}");
}

TEST_F(ZRScriptUi1Test, CommonPathAndControllers) {
    auto* object = keep(fairygui::GObject::create());
    script.SetComponentCallback(object, "record", UIEventType::Changed);
    // Changed takes the common argument form. A number becomes its text, "2.5", while a vector has
    // no text of its own and leaves the second field empty.
    object->dispatchEvent(UIEventType::Changed, nullptr, cocos2d::Value(2.5));
    EXPECT_EQ(eval("last()"), "obj|2.5|false|{\"nDropX\":0.0,\"nDropY\":0.0}");
    object->dispatchEvent(UIEventType::Changed, nullptr, cocos2d::Value(cocos2d::ValueVector{cocos2d::Value(1)}));
    EXPECT_EQ(eval("last()"), "obj||false|{\"nDropX\":0.0,\"nDropY\":0.0}");

    auto* controller = keep(new fairygui::GController());
    // new already counts one reference and keep adds another. This release drops the first, so the
    // fixture's reference alone keeps the controller alive.
    controller->release();
    script.SetControlerCallback(controller, "record", UIEventType::Changed);
    script.SetControlerCallback(controller, "record", UIEventType::TouchBegin);  // not one of the nine
    EXPECT_FALSE(controller->hasEventListener(UIEventType::TouchBegin));
    // Controller callbacks get just the sender and the data as text, without the flag and the
    // position that component callbacks receive.
    controller->dispatchEvent(UIEventType::Changed, nullptr, cocos2d::Value("page2"));
    EXPECT_EQ(eval("last()"), "obj|page2");
    const int before = callCount();

    addBridge("ctrlEvent");
    script.SetControlerCallback(controller, "ctrlEvent", UIEventType::Submit, true);
    controller->dispatchEvent(UIEventType::Submit, nullptr, cocos2d::Value(1));
    EXPECT_EQ(callCount(), before + 1);
    EXPECT_EQ(eval("last()"), "obj|1");
    // record would flatten the controller to "obj", so this function stores the value itself, and
    // its type can be examined from C++.
    run("seen = nil\nfunction typed(c) seen = c end");
    script.SetControlerCallback(controller, "typed", UIEventType::Enter);
    controller->dispatchEvent(UIEventType::Enter);
    lua_getglobal(L, "seen");
    tolua_Error err;
    // The userdata check comes first, so a nil, meaning that the function was not called, fails
    // here. The type check then makes sure that the script sees a GController with its own
    // methods.
    EXPECT_TRUE(lua_isuserdata(L, -1) && tolua_isusertype(L, -1, "fairygui.GController", 0, &err));
    lua_settop(L, 0);
}

// ---- message and input boxes ----

TEST_F(ZRScriptUi1Test, MessageBoxesShowOnlyTheTextAndTakeTwoButtonsForEitherName) {
    script.MsgBox("title", "text");
    EXPECT_EQ(UIMessageBoxWnd::GetCurrent(), nullptr) << "no running scene";
    runningScene();
    struct Case {
        const char* ok;
        const char* cancel;
        int32_t type;
    };
    // Type 10 is expected only when both names are empty. A single name, whichever it is, already
    // gives type 11, so a script that names only its cancel function still gets the box with both
    // buttons.
    const Case cases[] = {{"", "", 10}, {"onOk", "", 11}, {"", "onCancel", 11}, {"onOk", "onCancel", 11}};
    for (const Case& c : cases) {
        // The last argument is true here, and the names still end up in the box's Lua function
        // fields as they were given.
        script.MsgBox("title", "text", c.ok, c.cancel, true);
        UIMessageBoxWnd* box = UIMessageBoxWnd::GetCurrent();
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->GetText(), "text");
        EXPECT_EQ(box->GetType(), c.type);
        EXPECT_EQ(box->m_strOkLuaFunc, c.ok);
        EXPECT_EQ(box->m_strCancelLuaFunc, c.cancel);
    }
    // Opening a box also asks the host to clear the pressed keys, and that is the last host call
    // of the run.
    EXPECT_EQ(host.calls.back(), "keys");
    script.MsgBox("title", "");
    EXPECT_EQ(UIMessageBoxWnd::GetCurrent(), nullptr) << "an empty text closes the box and opens none";
}

TEST_F(ZRScriptUi1Test, InputBoxesCallByNameOrThroughTheBridge) {
    run("function onOk(t) calls[#calls + 1] = 'ok ' .. t end\nfunction onCancel(...) record('cancel', ...) end");
    script.InputBox("名字?", 0, "onOk", "onCancel");
    UIInputBoxWnd* box = UIInputBoxWnd::GetCurrent();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->GetPrompt(), "名字?");
    // In the direct form the names are Lua functions, so the event key used by the bridge stays
    // empty.
    EXPECT_EQ(box->m_strOkEventKey, "");
    box->SetInputText("张三");
    // OK hands the typed text to the named function, and Cancel calls its function with no
    // argument, so onCancel records nothing but its own marker "cancel".
    box->onClickOK();
    EXPECT_EQ(eval("last()"), "ok 张三");
    script.InputBox("again", 0, "onOk", "onCancel");
    UIInputBoxWnd::GetCurrent()->onClickCancel();
    EXPECT_EQ(eval("last()"), "cancel");

    // Bridged with an empty OK name: OK does nothing, Cancel dispatches its event.
    addBridge("cancelEvent");
    script.InputBox("bridged", 0, "", "cancelEvent", true);
    box = UIInputBoxWnd::GetCurrent();
    EXPECT_EQ(box->m_strOkEventKey, "");
    EXPECT_EQ(box->m_strCancelEventKey, "cancelEvent");
    const int before = callCount();
    box->onClickOK();
    EXPECT_EQ(callCount(), before);
    // The missing log line shows that the empty name is not even tried: a dispatch to an unknown
    // event would have reported "not find".
    EXPECT_FALSE(log.contains("not find"));
    script.InputBox("bridged", 0, "", "cancelEvent", true);
    UIInputBoxWnd::GetCurrent()->onClickCancel();
    // The count is checked before the text, because last() also gives an empty string when nothing
    // was recorded. Only the two checks together prove a call without arguments.
    EXPECT_EQ(callCount(), before + 1);
    EXPECT_EQ(eval("last()"), "");  // the bridge event carries no argument

    addBridge("okEvent");
    script.InputBox("bridged", 0, "okEvent", "", true);
    box = UIInputBoxWnd::GetCurrent();
    EXPECT_EQ(box->m_strOkEventKey, "okEvent");
    box->SetInputText("42");
    box->onClickOK();
    EXPECT_EQ(eval("last()"), "42");

    // The host closes the old box and then returns null, so the script has to accept a missing box
    // and no current one remains.
    host.opensInputBox = false;
    script.InputBox("none", 2, "onOk");
    EXPECT_EQ(UIInputBoxWnd::GetCurrent(), nullptr);
}

TEST_F(ZRScriptUi1Test, ReturnAskLogsOutOnlyOnOk) {
    runningScene();
    script.ReturnBtnEvent();
    UIMessageBoxWnd* box = UIMessageBoxWnd::GetCurrent();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->GetText(), "确定要返回选人界面吗？");
    EXPECT_EQ(box->GetType(), 11);
    box->onClickCancel();
    // Asking and cancelling must not reach the host's return call. The question is then put again,
    // and this time OK is the answer.
    EXPECT_EQ(std::count(host.calls.begin(), host.calls.end(), "return"), 0);
    script.ReturnBtnEvent();
    UIMessageBoxWnd::GetCurrent()->onClickOK();
    EXPECT_EQ(host.calls.back(), "return");
}

// ---- chat input, quick commands, local commands ----

TEST_F(ZRScriptUi1Test, ClickButtonsPutTheirCommandWithOneBlankIntoTheChatInput) {
    struct Case {
        const char* command;
        const char* input;
    };
    // One blank is added only where it is missing: "@回城" becomes "@回城 ", "@组队 " stays as it is,
    // and an empty command stays empty instead of becoming a lone blank.
    const Case cases[] = {{"@回城", "[@回城 ]"}, {"@组队 ", "[@组队 ]"}, {"", "[]"}};
    for (const Case& c : cases) {
        auto* button = keep(fairygui::GButton::create());
        script.CreateClickEvent(button, c.command);
        // The flag is set to shown so that the click has something to undo: it must hide the
        // command window and bring the flag back to false.
        script.m_bChatCmdShown = true;
        host.calls.clear();
        blocks.calls.clear();
        button->dispatchEvent(UIEventType::Click);
        // The whole list is compared, so a second call to the host would fail the test as surely
        // as a wrong text.
        EXPECT_EQ(host.calls, std::vector<std::string>{std::string("input ") + c.input});
        EXPECT_EQ(blocks.calls, std::vector<std::string>{"visible 主界面/聊天命令窗口 0"});
        EXPECT_FALSE(script.m_bChatCmdShown);
    }
    // Bound twice, the button puts its command once: the binding replaces its own.
    auto* twice = keep(fairygui::GButton::create());
    script.CreateClickEvent(twice, "@a");
    script.CreateClickEvent(twice, "@a");
    host.calls.clear();
    twice->dispatchEvent(UIEventType::Click);
    EXPECT_EQ(host.calls, (std::vector<std::string>{"input [@a ]"}));
    script.CreateClickEvent(nullptr, "@a");
}

TEST_F(ZRScriptUi1Test, QuickCommandWindowChatLinesAndLinks) {
    // Each call flips the flag and then applies it to the window, so two calls show the window,
    // hide it and end where they began.
    script.ChatCmdShow();
    script.ChatCmdShow();
    EXPECT_FALSE(script.m_bChatCmdShown);
    EXPECT_EQ(blocks.calls, (std::vector<std::string>{"visible 主界面/聊天命令窗口 1", "visible 主界面/聊天命令窗口 0"}));

    // An empty command list gives the text "null", not "[]". With entries the result is a JSON
    // array in which the line break between label and command is escaped as \n.
    EXPECT_EQ(script.SetChatCmd(), "null");
    host.commands = {"回城\n@回城", "组队\n@组队 开"};
    EXPECT_EQ(script.SetChatCmd(), "[\"回城\\n@回城\",\"组队\\n@组队 开\"]");

    host.calls.clear();
    // The first call shows the defaults: palette colours 56 and 255, no flag and no second text.
    // In the second, 256 + 20 wraps to colour 20, as only the low byte counts. The third has an
    // empty text and sends nothing, so two lines are expected from three calls.
    run("r1 = zs:SendChatMsg('hi'); r2 = zs:SendChatMsg('hi', 256 + 20, 7, true, 'who'); zs:SendChatMsg('')");
    EXPECT_EQ(host.calls, (std::vector<std::string>{"chat hi " + Ui1Palette(56) + " " + Ui1Palette(255) + " - ",
                                                    "chat hi " + Ui1Palette(20) + " " + Ui1Palette(7) + " flag who"}));
    // rawequal skips any comparison metamethod, so this proves that the calls return the very
    // receiver, which is what makes chained calls possible.
    EXPECT_EQ(eval("rawequal(r1, zs) and rawequal(r2, zs)"), "true");

    host.calls.clear();
    // SetChatInput and OpenChatInputKeyboard end in the same host call, so both leave an "input"
    // line. The local command reaches the host's link handling with its text unchanged.
    run("zs:SetChatInput('a'):OpenChatInputKeyboard('b'):ProcessLocalCommand('@MOVETO 3 4'):AutoSpeakEvent()");
    EXPECT_EQ(host.calls, (std::vector<std::string>{"input [a]", "input [b]", "link @MOVETO 3 4", "autospeak"}));
}

// ---- script dialogs ----

TEST_F(ZRScriptUi1Test, ScriptDialogsByNameOrDecimalId) {
    // Dialogs are only looked up and passed along as pointers here, so a bare Ref without any
    // behaviour is enough.
    struct Dlg : cocos2d::Ref {};
    Dlg first, second, named;
    host.byId[7] = &first;
    host.byId[8] = &second;
    host.byName["Normal"] = &named;
    host.calls.clear();
    script.SendScriptDlgMsg("Normal", "hello");
    script.SendScriptDlgMsg("Other", "lost");
    script.SendScriptDlgMsg("", "lost");
    // The guid form turns decimal text into an id. "7" finds its dialog, and "0008" finds 8
    // because leading zeros do not matter. "x7", the empty text, "-8" and the unknown "9" reach no
    // dialog, so their calls leave no line.
    script.SendScriptDlgMsgByGuid("7", "to7");
    script.SendScriptDlgMsgByGuid("x7", "lost");
    script.SendScriptDlgMsgByGuid("", "lost");
    script.SendScriptDlgMsgByGuid("9", "lost");
    script.SetScriptDlgInterval("Normal", 500);
    script.SetScriptDlgIntervalWithGuid("8", 1000);
    script.SetScriptDlgIntervalWithGuid("-8", 1000);
    script.ClearScriptDlgInterval("Normal");
    script.ClearScriptDlgIntervalWithGuid("0008");
    script.SetScriptDlgDrawImageUrl("Normal", nullptr, "http://x/a.png", 3, 4);
    EXPECT_EQ(host.calls, (std::vector<std::string>{"msg Normal hello", "msg #7 to7", "interval Normal 500",
                                                    "interval #8 1000", "clear Normal", "clear #8",
                                                    "draw Normal - http://x/a.png 3 4"}));
    // Without a host the calls have to return quietly. These ids and names were valid a moment
    // ago, so only the missing host can be what stops them.
    ZRScript::SetHost(nullptr);
    script.SendScriptDlgMsg("Normal", "lost");
    script.SetScriptDlgIntervalWithGuid("7", 1);
    script.CallSvrScript(5, "");  // no connection: nothing sent, nothing reported
}

// ---- button column ----

TEST_F(ZRScriptUi1Test, ButtonColumnAtA768PixelWindow) {
    // InitBtnPos is not handed the store, yet its results are read back from it by name, so the
    // store has to exist before the first call, just as the settings must be in the engine.
    ValueSystem store;
    ZRSettings settings;
    gameEngine.m_pSettings = &settings;
    auto* view = new Ui1BareView();
    view->setFrameSize(1024, 768);
    view->setDesignResolutionSize(1024, 768, cocos2d::ResolutionPolicy::SHOW_ALL);
    cocos2d::Director::getInstance()->setOpenGLView(view);
    // The director holds its own reference to the view, so the one from new can go. The last line
    // of the test takes the view away from the director again.
    view->release();

    ClientSetupTable& s = settings.m_clientSetup;
    for (bool* flag : {&s.ShowMapButton, &s.TradeButton, &s.GuildButton, &s.TeamButton, &s.FriendButton,
                       &s.WhisperButton, &s.RankButton, &s.MailButton, &s.UserShopButton, &s.AuctionButton,
                       &s.DBotFuncs0, &s.DBotFuncs1, &s.DBotFuncs2, &s.DBotFuncs3, &s.DBotFuncs4, &s.DBotFuncs5})
        *flag = true;
    // With every flag on there are two runs of positions. The upper one starts at 205 and steps by
    // 36, reaching 565 for its eleventh entry. The lower one starts at 638 and steps by 20, so its
    // sixth entry lies at 738, 30 above the window height of 768.
    script.InitBtnPos();
    const std::pair<const char*, int32_t> all[] = {
        {"LUA-地图按钮位置", 205},         {"LUA-面对面交易按钮位置", 241}, {"LUA-行会按钮位置", 277},
        {"LUA-组队按钮位置", 313},         {"LUA-好友按钮位置", 349},       {"LUA-聊天记录按钮位置", 385},
        {"LUA-排行榜按钮位置", 421},       {"LUA-邮件按钮位置", 457},       {"LUA-摆摊按钮位置", 493},
        {"LUA-拍卖行按钮位置", 529},       {"LUA-属性加点按钮位置", 565},   {"LUA-拒绝公聊按钮位置", 638},
        {"LUA-拒绝喊话按钮位置", 658},     {"LUA-拒绝私聊按钮位置", 678},   {"LUA-拒绝行会聊天按钮位置", 698},
        {"LUA-自动喊话按钮位置", 718},     {"LUA-聊天命令按钮位置", 738},
    };
    for (const auto& [name, y] : all) EXPECT_EQ(store.GetInt(name), y) << name;

    // Only the trade button: it moves up, attribute points follow it; the
    // others keep what they had.
    s = ClientSetupTable();
    // Resetting the table turns the other flags off. The store is deliberately not cleared, so a
    // value that is not rewritten can be told from one that is.
    s.TradeButton = true;
    s.DBotFuncs5 = true;
    run("zs:InitBtnPos()");
    EXPECT_EQ(store.GetInt("LUA-面对面交易按钮位置"), 205);
    EXPECT_EQ(store.GetInt("LUA-属性加点按钮位置"), 241);
    // The map button is off now and keeps 205 from the first run, so two entries hold the same
    // value. Positions of buttons that are off are left as they were, not reset.
    EXPECT_EQ(store.GetInt("LUA-地图按钮位置"), 205);
    // DBotFuncs5 is the only flag of the lower run still on, so the chat command button moves from
    // the sixth place, 738, to the first, 638. The value checked next is again a leftover of the
    // first run.
    EXPECT_EQ(store.GetInt("LUA-聊天命令按钮位置"), 638);
    EXPECT_EQ(store.GetInt("LUA-拒绝公聊按钮位置"), 638);
    cocos2d::Director::getInstance()->setOpenGLView(nullptr);
}

// ---- dice ----

TEST_F(ZRScriptUi1Test, DiceFaceImagesAndPositions) {
    // The listed ids follow 375 plus the face, as in 1 to 376 and 9 to 384, with two exceptions: 7
    // shares the image of 8, and faces above 11 stay at 386. The limit matters because a roll can
    // hold values larger than 11.
    const std::pair<int32_t, int32_t> faces[] = {{1, 376}, {6, 381}, {7, 383}, {8, 383}, {9, 384},
                                                 {11, 386}, {12, 386}, {40, 386}};
    for (const auto& [face, id] : faces) EXPECT_EQ(DiceFaceImageId(face), id) << face;
    // The row of dice is centred with whole-number division: 99 / 2 is 49, so the first x is 50 +
    // 6 - 49 = 7. Each further die lies 33 to the right, which puts the third at 7 + 66 = 73. A
    // single die gives 50 + 6 - 16 = 40.
    EXPECT_EQ(DiceX(100, 3, 0), 7);  // 50 + 6 - 99 / 2
    EXPECT_EQ(DiceX(100, 3, 2), 73);
    EXPECT_EQ(DiceX(100, 1, 0), 40);
    EXPECT_EQ(DiceY(60), 16);
}

TEST_F(ZRScriptUi1Test, OneDieRollsTwentyStepsAndClosesOneAndAHalfSecondsLater) {
    Ui1ClockScene& clock = this->clock();
    g_DiceState.count = 1;
    g_DiceState.dice[0].face = 4;
    // The start time comes from the scene clock, the same source that ShowDice measures against.
    // With the hand-moved clock, the elapsed time is therefore exactly what the test adds.
    g_DiceState.dice[0].start = static_cast<int32_t>(ZRSceneTimeMs());
    std::vector<int32_t> shown;
    clock.advanceMs(100);
    script.ShowDice();
    EXPECT_EQ(g_DiceState.dice[0].step, 0) << "100 ms is not more than 100 ms";
    // Every pass moves the clock just past the 100 ms limit and so yields exactly one step. The
    // value shown is the step before it advances, divided by 5, plus 8: steps 0 to 4 give 8, and
    // steps 15 to 19 give 11.
    for (int i = 0; i < 20; ++i) {
        clock.advanceMs(101);
        script.ShowDice();
        shown.push_back(g_DiceState.dice[0].rolling);
    }
    EXPECT_EQ(shown, (std::vector<int32_t>{8, 8, 8, 8, 8, 9, 9, 9, 9, 9, 10, 10, 10, 10, 10, 11, 11, 11, 11, 11}));
    // No time passes before this call. Once the steps are used up, the die shows its own face at
    // the next call, without waiting for another interval.
    script.ShowDice();
    EXPECT_EQ(g_DiceState.dice[0].rolling, 4);
    // The waiting time counts from the last step and must be exceeded: at 1500 ms the window
    // stays, and at 1501 ms the close operation is sent.
    clock.advanceMs(1500);
    script.ShowDice();
    EXPECT_TRUE(blocks.calls.empty());
    clock.advanceMs(1);
    script.ShowDice();
    EXPECT_EQ(blocks.calls, std::vector<std::string>{"window 骰子 0 []"});
}

TEST_F(ZRScriptUi1Test, SeveralDiceDrawRandomFacesOnlyForSteps20To24) {
    Ui1ClockScene& clock = this->clock();
    // The first die stops at half the steps of the others, which shows that each die counts for
    // itself and that the window waits for the slowest one.
    const int32_t steps[] = {15, 30, 30};
    g_DiceState.count = 3;
    for (int i = 0; i < 3; ++i) {
        g_DiceState.dice[size_t(i)].face = i + 1;
        g_DiceState.dice[size_t(i)].steps = steps[i];
        g_DiceState.dice[size_t(i)].start = static_cast<int32_t>(ZRSceneTimeMs());
    }
    std::vector<std::vector<int32_t>> shown(3);
    for (int frame = 0; frame < 30; ++frame) {
        // 150 ms is enough for one step per call, so the frame number is also the step number in
        // the lists checked below.
        clock.advanceMs(150);
        script.ShowDice();
        for (size_t i = 0; i < 3; ++i) shown[i].push_back(g_DiceState.dice[i].rolling);
    }
    for (int step = 0; step < 30; ++step) {
        for (size_t i = 0; i < 3; ++i) {
            const int32_t face = shown[i][size_t(step)];
            // At step 17 the first die is done and shows its face 1, while the others show 17 / 5
            // + 8 = 11. At steps 20 to 24 the others hold a random face, so only the range 1 to 6
            // can be checked. From step 25 the formula applies again and gives 13.
            if (step >= steps[i])
                EXPECT_EQ(face, int32_t(i + 1)) << "die " << i << " done at " << step;
            else if (step >= 20 && step <= 24)
                EXPECT_TRUE(face >= 1 && face <= 6) << face;
            else
                EXPECT_EQ(face, step / 5 + 8) << "die " << i << " step " << step;
        }
    }
    clock.advanceMs(1999);
    script.ShowDice();
    EXPECT_TRUE(blocks.calls.empty()) << "the last step lies 1999 ms back";
    // With several dice the limit itself is enough: the window closes at exactly 2000 ms, whereas
    // a single die has to go past its 1500 ms.
    clock.advanceMs(1);
    script.ShowDice();
    EXPECT_EQ(blocks.calls, std::vector<std::string>{"window 骰子 0 []"});

    // A count past the ten records reads only the ten (all done long ago here);
    // no dice close the window at once.
    blocks.calls.clear();
    g_DiceState.count = 100;
    // The tenth record gets one step to roll, so the window can stay open only if that record is
    // really read. Its step then moves to 1, and the wait of 2000 ms starts anew.
    g_DiceState.dice[9].steps = 1;
    script.ShowDice();
    EXPECT_TRUE(blocks.calls.empty()) << "the tenth die still rolls";
    EXPECT_EQ(g_DiceState.dice[9].step, 1);
    clock.advanceMs(2000);
    script.ShowDice();
    // With no dice there is nothing to wait for, so the close operation follows in the same call,
    // without any time passing. This makes the second line of the expected list.
    g_DiceState.count = 0;
    script.ShowDice();
    EXPECT_EQ(blocks.calls, (std::vector<std::string>{"window 骰子 0 []", "window 骰子 0 []"}));
}

TEST_F(ZRScriptUi1Test, UpdateDiceClearsTheGraphAndPlacesTheDice) {
    clock();
    auto* graph = keep(fairygui::GGraph::create());
    graph->setSize(100, 60);
    graph->getShape()->setContentSize(cocos2d::Size(100, 60));
    // The child exists only to be cleared: whether it is still there tells if UpdateDice touched
    // the graph.
    graph->getShape()->addChild(cocos2d::Node::create());
    // A nil graph must pass the argument check and do nothing, unlike an object of the wrong type,
    // which is refused as an error.
    run("zs:UpdateDice(nil)");
    script.UpdateDice(graph);
    EXPECT_EQ(graph->getShape()->getChildrenCount(), 1u) << "no dice: nothing drawn or cleared";
    g_DiceState.count = 3;
    stack->pushObject(graph, "fairygui.GGraph");
    lua_setglobal(L, "graph");
    EXPECT_EQ(eval("rawequal(zs:UpdateDice(graph), zs)"), "true");
    EXPECT_EQ(graph->getShape()->getChildrenCount(), 0u);
    EXPECT_EQ(g_DiceState.drawn, 1);
    // The positions are stored in the dice records and agree with the formulas for a graph of 100
    // by 60 and three dice: x is 7 for the first and 73 for the third, and y is 16.
    EXPECT_EQ(g_DiceState.dice[0].value2, 7);
    EXPECT_EQ(g_DiceState.dice[2].value2, 73);
    EXPECT_EQ(g_DiceState.dice[1].value3, 16);
}

// ---- Lua: defaults, argument checks and the receiver ----

TEST_F(ZRScriptUi1Test, LuaCallsTakeDefaultsCheckArgumentsAndGiveTheReceiver) {
    runningScene();
    auto* object = keep(fairygui::GObject::create());
    stack->pushObject(object, "fairygui.GObject");
    lua_setglobal(L, "obj");
    // Scripts use plain numbers for the codes: 13 is the click and 14 the roll-over, as the checks
    // show. Leaving out the last argument means that the call goes straight to the function,
    // without the bridge.
    EXPECT_EQ(eval("rawequal(zs:SetComponentCallback(obj, 'record', 13), zs)"), "true");
    EXPECT_FALSE(object->isLambdaEventListener(UIEventType::Click));
    run("zs:SetComponentCallback(obj, 'record', 14, true)");
    EXPECT_TRUE(object->isLambdaEventListener(UIEventType::RollOver));
    // The chain works because each call returns the receiver. The name for the click is the one
    // already bound, and still the guid is stored.
    run("zs:RemoveComponentCallback(obj, 14):SetComponentCallbackWithGuid(obj, 'record', 13, 'g9')");
    EXPECT_EQ(object->getEventListenerCallGuid(), "g9");
    EXPECT_TRUE(object->getEventListenerCallName(UIEventType::RollOver).empty());
    run("zs:SetComponentCallback(nil, 'record', 13)");

    run("zs:MsgBox('t', 'x')");
    EXPECT_EQ(UIMessageBoxWnd::GetCurrent()->GetType(), 10);
    run("zs:MsgBox('t', 'x', '', 'c')");
    EXPECT_EQ(UIMessageBoxWnd::GetCurrent()->GetType(), 11);
    run("zs:InputBox('p', 0, 'ok', 'cancel', true)");
    EXPECT_EQ(UIInputBoxWnd::GetCurrent()->m_strCancelEventKey, "cancel");
    EXPECT_EQ(eval("zs:SetChatCmd()"), "null");
    // No dialog or connection answers here. The line checks that these calls run with valid
    // arguments and hand back the receiver even when they have nothing to act on.
    run("zs:SendScriptDlgMsg('a', 'b'):SetScriptDlgInterval('a', 5):ClearScriptDlgIntervalWithGuid('1')"
        ":CallSvrScript(5, ''):ShowDice():ChatCmdShow()");

    struct Bad {
        const char* code;
        const char* message;
    };
    // Two kinds of refusal are covered, a wrong number of arguments and a wrong type. The reported
    // number leaves out the receiver, so zs:MsgBox('t') counts as 1. The last rows also refuse an
    // object of another toolkit type and a number in place of the receiver.
    const Bad bad[] = {
        {"zs:MsgBox('t')", "ZRScript:MsgBox has wrong number of arguments: 1, was expecting 2 \n"},
        // Strings take numbers as their text: a table is of no kind they take.
        {"zs:MsgBox('t', 'x', {})", "invalid arguments in function 'lua_ZR_ZRScript_MsgBox'"},
        {"zs:SendChatMsg('x', 'red')", "invalid arguments in function 'lua_ZR_ZRScript_SendChatMsg'"},
        {"zs:SendChatMsg()", "ZRScript:SendChatMsg has wrong number of arguments: 0, was expecting 1 \n"},
        {"zs:SetComponentCallback(obj, 'f')",
         "ZRScript:SetComponentCallback has wrong number of arguments: 2, was expecting 3 \n"},
        {"zs:SetComponentCallback('obj', 'f', 13)",
         "invalid arguments in function 'lua_ZR_ZRScript_SetComponentCallback'"},
        {"zs:CreateClickEvent(obj, '@x')", "invalid arguments in function 'lua_ZR_ZRScript_CreateClickEvent'"},
        {"zs:SetControlerCallback(obj, 'f', 2)",
         "invalid arguments in function 'lua_ZR_ZRScript_SetControlerCallback'"},
        {"zs:UpdateDice(obj)", "invalid arguments in function 'lua_ZR_ZRScript_UpdateDice'"},
        {"ZRScript.ShowDice(1)", "invalid arguments in function 'lua_ZR_ZRScript_ShowDice'"},
        {"zs:CallSvrScript({}, 1)", "invalid arguments in function 'lua_ZR_ZRScript_CallSvrScript'"},
    };
    for (const Bad& b : bad) {
        ASSERT_NE(luaL_dostring(L, b.code), 0) << b.code;
        // Only a part of the error text is compared, so whatever Lua puts around the message does
        // not matter.
        EXPECT_NE(std::string(lua_tostring(L, -1)).find(b.message), std::string::npos) << lua_tostring(L, -1);
        lua_settop(L, 0);
    }
}

// ---- markup conversions, windows and message boxes on the class table ----

TEST_F(ZRScriptUi1Test, ConversionsOnTheClassTable) {
    // Static, so the colour table is built on the first run of this test and then stays until the
    // process ends.
    static ZRColor colourTable;
    // The calls below go through the class table ZRScript and not through the object zs. The
    // engine's script pointer is set for this test and cleared at its end, because TearDown does
    // not reset it.
    gameEngine.m_pScript = &script;
    // After C++ and Lua have read their escapes, one backslash is left in the text. It becomes the
    // line break, the blank becomes a backtick, and the part in angle brackets becomes a link to
    // @buy whose label is in colour 5.
    EXPECT_EQ(eval("ZRScript:ProcessScript('a b\\\\<Buy{color=5}/@buy>', true)"),
              "<font>a`b</font><br/><a href='@buy'><font color='" + ZRColor::PaletteToHex(5) + "'>Buy</font></a>");
    // Omitted flag: the script form.
    EXPECT_EQ(eval("ZRScript:ProcessScript('x y')"), "<font>x`y</font>");
    // With false, the surrounding font tag is left out, but the blank is still replaced by a
    // backtick.
    EXPECT_EQ(eval("ZRScript:ProcessScript('x y', false)"), "x`y");
    // A number followed by # switches the colour for the text after it. The "a" before the mark
    // has the starting colour 255, and the "b" after "12#" has colour 12.
    EXPECT_EQ(eval("ZRScript:ProcessTips('a12#b')"),
              "<font color='" + ZRColor::PaletteToHex(255) + "'>a</font><font color='" + ZRColor::PaletteToHex(12) +
                  "'>b</font>");
    EXPECT_EQ(eval("ZRScript:ProcessRemoveHtml('a<b>c')"), "ac");
    EXPECT_EQ(eval("ZRScript:ProcessItemDesc('')"), "");
    // A string argument takes numbers as their text; a table is refused.
    EXPECT_EQ(eval("ZRScript:ProcessScript(1, false)"), "1");
    EXPECT_NE(eval("ZRScript:ProcessScript({})").find("invalid arguments in function 'lua_ZR_ZRScript_ProcessScript'"),
              std::string::npos);
    // With the dot form the first argument takes the receiver's place, and a plain table is not
    // accepted there. eval puts "error: " in front of a failure, so the match has to be at
    // position 0.
    EXPECT_EQ(eval("ZRScript.ProcessTips({}, 'a')").find("error: "), 0u);
    gameEngine.m_pScript = nullptr;
}

TEST_F(ZRScriptUi1Test, MsgBoxOpensTypeElevenWithTheFunctionNames) {
    gameEngine.m_pScript = &script;
    run("ZRScript:MsgBox('t', 'no scene')");
    EXPECT_EQ(UIMessageBoxWnd::GetCurrent(), nullptr);
    runningScene();
    run("ZRScript:MsgBox('t', 'plain')");
    ASSERT_NE(UIMessageBoxWnd::GetCurrent(), nullptr);
    EXPECT_EQ(UIMessageBoxWnd::GetCurrent()->GetType(), 10);
    // One function name is enough for type 11, even though the cancel name is an empty string. The
    // function is only named here, not run, since no button is clicked.
    run("ok = 0 function OnOk() ok = ok + 1 end ZRScript:MsgBox('t', 'sure?', 'OnOk', '', false)");
    UIMessageBoxWnd* box = UIMessageBoxWnd::GetCurrent();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->GetType(), 11);
    EXPECT_EQ(box->m_strOkLuaFunc, "OnOk");
    // Two boxes were opened, so the keys were cleared twice. The first call, made before there was
    // a running scene, left no trace in the host.
    EXPECT_EQ(std::count(host.calls.begin(), host.calls.end(), "keys"), 2);
    run("ZRScript:MsgBox('t', '')");
    EXPECT_EQ(UIMessageBoxWnd::GetCurrent(), nullptr);
    gameEngine.m_pScript = nullptr;
}

}  // namespace
