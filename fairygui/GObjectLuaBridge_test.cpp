// The script bridge of UI objects against recording stand-ins of the script
// host: the event bridge proxy, the block hooks and the script call.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/CCDirector.h"
#include "engine/CCScene.h"
#include "engine/EventToLuaTrans.h"
#include "fairygui/GComponent.h"
#include "testing/LogCapture.h"
#include "testing/ManualClock.h"

using namespace fairygui;

namespace {

class BridgeRecorder : public IEventToLuaProxy {
public:
    std::vector<std::string> lines;
    void dispatchEvent(const std::string& key, const local& value) override {
        // Key and value share one line, as in "send a onEnter", so one list can show the order of
        // sends and removals.
        lines.push_back("send " + key + " " + value.asString());
    }
    void removeEvent(const std::string& key) override { lines.push_back("remove " + key); }
};

class FakeScript : public IScriptCall {
public:
    // A test changes this between events to choose how the next script calls end.
    ScriptCallResult answer = ScriptCallResult::Done;
    std::vector<std::string> calls;
    ScriptCallResult callGlobalWithObject(const std::string& fn, const std::string& block, GObject* obj,
                                          std::string& error) override {
        // Records function, block and object name, as in "OnBagClick(BagBlock,o)", which shows
        // that all three arguments arrive.
        calls.push_back(fn + "(" + block + "," + obj->name + ")");
        if (answer == ScriptCallResult::Error) error = "boom";
        return answer;
    }
};

class ColourText : public GObject {
public:
    // Stays empty until setTextColor runs, which tells "not called" from any colour.
    std::vector<int> argb;
    void setTextColor(int a, int r, int g, int b) override { argb = {a, r, g, b}; }
};

class Bridge : public ::testing::Test {
protected:
    void SetUp() override { EventToLuaTrans::getInstance()->setTransProxyCall(&bridge); }
    void TearDown() override {
        // The proxy is a member of this fixture and the other hooks may refer to a test's locals.
        // They are process-wide, so one left installed would be called by later tests after its
        // target is gone.
        EventToLuaTrans::getInstance()->setTransProxyCall(nullptr);
        GObject::setCallBackRegisterToBlock(nullptr, nullptr);
        GObject::setBlockLuaErrorHook(nullptr);
        SetScriptCall(nullptr);
        SetColorTextHooks(nullptr);
    }
    std::vector<std::string> take() {
        std::vector<std::string> out;
        // Swapping hands the lines over and leaves the recorder empty for the next check.
        out.swap(bridge.lines);
        return out;
    }
    BridgeRecorder bridge;
};

using Lines = std::vector<std::string>;

}  // namespace

TEST_F(Bridge, LuaEventKeyIsWrittenOnceAndCarriesTheLifecycle) {
    zrtest::ManualClock clock;
    auto* scene = cocos2d::Scene::create();
    cocos2d::Director::getInstance()->runWithScene(scene);
    // The scene has to be running before the child is added, or adding it would not bring onEnter.
    clock.stepDirector();
    auto* obj = new GComponent();
    obj->init();
    obj->setLuaEventName("a");
    // Must be ignored: the lines expected below all carry "a".
    obj->setLuaEventName("b");
    EXPECT_EQ(obj->getLuaEventName(), "a");
    scene->addChild(obj->displayObject());
    scene->removeChild(obj->displayObject());
    obj->addLuaCustomEventName("custom", "k1");
    obj->setEventListenerCallName(UIEventType::Click, "lam", true);
    // Gives up the test's own reference; the object's destruction then produces the last four
    // lines.
    obj->release();
    // onDelete has to come before "remove a", since a removed key could no longer receive it. The
    // lambda key then goes before the custom one, the order of releaseLuaBridge.
    EXPECT_EQ(take(), (Lines{"send a onEnter", "send a onExit", "send a onDelete", "remove a", "remove lam", "remove k1"}));
    // The director is shared by the process, so it is taken down here rather than left running
    // this scene.
    cocos2d::Director::destroyInstance();
}

TEST_F(Bridge, CallNamesForTheSeventeenBridgedTypes) {
    GObject obj;
    // Written as numbers in slot order, so a renumbered event type or a reordered list fails the
    // comparison below.
    const std::vector<int> bridged = {13, 3, 2, 63, 60, 51, 14, 15, 40, 41, 0, 42, 43, 50, 53, 10, 17};
    EXPECT_EQ(std::vector<int>(GObject::bridgedEventTypes().begin(), GObject::bridgedEventTypes().end()), bridged);
    for (int type : bridged) {
        const std::string key = "key" + std::to_string(type);
        EXPECT_TRUE(obj.setEventListenerCallName(type, key, true)) << type;
        EXPECT_EQ(obj.getEventListenerCallName(type), key);
        EXPECT_TRUE(obj.isLambdaEventListener(type));
        EXPECT_TRUE(obj.removeEventListenerCallName(type));
        EXPECT_EQ(obj.getEventListenerCallName(type), "");
        EXPECT_FALSE(obj.isLambdaEventListener(type));
        // Exactly one line for each type: the first binding sends nothing to the bridge, and
        // unbinding removes the key once.
        EXPECT_EQ(take(), Lines{"remove " + key}) << type;
    }
    // Refusals change nothing.
    EXPECT_TRUE(obj.setEventListenerCallName(13, "OnClick"));
    // 11 and 1 are not among the bridged types, and the third refusal is for an empty name on a
    // valid type.
    EXPECT_FALSE(obj.setEventListenerCallName(11, "x"));
    EXPECT_FALSE(obj.setEventListenerCallName(1, "x"));
    EXPECT_FALSE(obj.setEventListenerCallName(13, ""));
    // The name set before the refusals is still there.
    EXPECT_EQ(obj.getEventListenerCallName(13), "OnClick");
    EXPECT_EQ(obj.getEventListenerCallName(11), "");
    EXPECT_FALSE(obj.removeEventListenerCallName(11));
    // Bound without the lambda flag, so the type has a name but no bridge key, and the record must
    // be empty.
    EXPECT_FALSE(obj.isLambdaEventListener(13));
    EXPECT_TRUE(take().empty());
    // A second lambda name for one type removes the first from the bridge.
    obj.setEventListenerCallName(60, "first", true);
    obj.setEventListenerCallName(60, "second", true);
    EXPECT_EQ(take(), Lines{"remove first"});
    // An empty guid is refused both before and after a real one is set; the second refusal must
    // not wipe "g-1".
    EXPECT_FALSE(obj.setEventListenerCallGuid(""));
    EXPECT_TRUE(obj.setEventListenerCallGuid("g-1"));
    EXPECT_FALSE(obj.setEventListenerCallGuid(""));
    EXPECT_EQ(obj.getEventListenerCallGuid(), "g-1");
}

TEST_F(Bridge, CustomEventsAndTheirReturnValue) {
    GObject obj;
    // Ignored for its empty event name, so k0 never shows up in the record.
    obj.addLuaCustomEventName("", "k0");
    obj.addLuaCustomEventName("open", "k1");
    obj.addLuaCustomEventName("open", "k2");
    // Binding "open" again drops the old key k1; k2 is then the handle found.
    EXPECT_EQ(take(), Lines{"remove k1"});
    EXPECT_EQ(obj.getDispatchCustomEventHandle("open"), "k2");
    {
        zrtest::LogCapture log;
        // An unknown event gives an empty handle and a log line that names it.
        EXPECT_EQ(obj.getDispatchCustomEventHandle("shut"), "");
        EXPECT_TRUE(log.contains("GObject::getDispatchCustomEventHandle error,not find event: shut"));
    }
    // Nothing has been stored yet, which gives null just as unreadable text does below.
    EXPECT_TRUE(obj.getCustomEventReturnVal().isNull());
    obj.privateSetCustomEventReturnVal(R"({"ok":true,"n":3,"list":[1,"x"]})");
    const local v = obj.getCustomEventReturnVal();
    ASSERT_EQ(v.kind(), local::Object);
    ASSERT_NE(v.find("ok"), nullptr);
    EXPECT_TRUE(v.find("ok")->asBool());
    EXPECT_EQ(v.find("n")->asInt(), 3);
    EXPECT_EQ(v.find("list")->at(1).asString(), "x");
    obj.privateSetCustomEventReturnVal("{broken");
    EXPECT_TRUE(obj.getCustomEventReturnVal().isNull());
    // Well-formed brackets, but nested 100000 deep. Null is expected as for broken text; a parser
    // recursing once per level could run out of stack here.
    obj.privateSetCustomEventReturnVal(std::string(100000, '[') + std::string(100000, ']'));
    EXPECT_TRUE(obj.getCustomEventReturnVal().isNull());
    EXPECT_TRUE(obj.DispatchUiLuaEvent("BagUpdateMoney", local("1")).isNull());
    EXPECT_TRUE(take().empty());
}

TEST_F(Bridge, BlockRegistrationAndBlockEvents) {
    std::vector<std::string> hooks;
    GObject::setCallBackRegisterToBlock([&](GObject* o) { hooks.push_back("reg " + o->name); },
                                        [&](GObject* o) { hooks.push_back("unreg " + o->name); });
    std::vector<std::string> errors;
    GObject::setBlockLuaErrorHook([&](const std::string& e) { errors.push_back(e); });
    auto* obj = new GObject();
    obj->name = "o";
    // Not registered yet, so the unregister hook must stay silent.
    obj->UnRegisterBlock();
    obj->RegisterBlock();  // no function name: nothing
    EXPECT_TRUE(hooks.empty());
    obj->setFunctionName("Bag");
    obj->RegisterBlock();
    // The second call is stopped by the registered flag, so a single "reg o" is expected.
    obj->RegisterBlock();
    EXPECT_EQ(hooks, (std::vector<std::string>{"reg o"}));
    EXPECT_TRUE(obj->isRegisteredToBlock());

    FakeScript script;
    SetScriptCall(&script);
    {
        // The function name is built from a string that dies with this block, before the first
        // click. A listener holding a reference instead of a copy would then read freed memory.
        std::string temporary = "OnBag";
        obj->RegisterBlockEvent("BagBlock", UIEventType::Click, temporary + "Click");
    }
    obj->dispatchEvent(UIEventType::Click);
    EXPECT_EQ(script.calls, (std::vector<std::string>{"OnBagClick(BagBlock,o)"}));
    {
        zrtest::LogCapture log;
        // The same listener now meets both failures in turn; the answer is read anew at each
        // click.
        script.answer = ScriptCallResult::NotFunction;
        obj->dispatchEvent(UIEventType::Click);
        EXPECT_TRUE(log.contains("====================>GObject  Error : not global lua func: OnBagClick"));
        script.answer = ScriptCallResult::Error;
        obj->dispatchEvent(UIEventType::Click);
        EXPECT_TRUE(log.contains("【LUA ERROR】boom"));
    }
    // One entry for two failed clicks: the missing function was logged but not passed to the error
    // hook.
    EXPECT_EQ(errors, (std::vector<std::string>{"模块运行 lua error: BagBlock,boom"}));
    obj->release();  // registered: unregistered on destruction
    EXPECT_EQ(hooks, (std::vector<std::string>{"reg o", "unreg o"}));
}

TEST_F(Bridge, TextColourThroughTheColourConversion) {
    ColourText obj;
    // Empty text must not reach setTextColor at all, so the record stays empty instead of turning
    // black.
    obj.setTextColorHex("");
    EXPECT_TRUE(obj.argb.empty());
    struct Case {
        const char* text;
        std::vector<int> argb;
    };
    // Expected values are in the order alpha, red, green, blue. "#80102030" has its own alpha,
    // while "red" and the five-character "#1234" fall back to opaque black.
    const Case builtIn[] = {
        {"#FF0000", {255, 255, 0, 0}},
        {"#80102030", {128, 16, 32, 48}},
        {"#00ff00eeff", {255, 0, 255, 0}},  // not nine bytes: the first six digits only
        {"red", {255, 0, 0, 0}},
        {"#1234", {255, 0, 0, 0}},
    };
    for (const Case& c : builtIn) {
        obj.setTextColorHex(c.text);
        EXPECT_EQ(obj.argb, c.argb) << c.text;
    }
    // Installed hooks replace the built-in notation.
    class Hooks : public IColorTextHooks {
    public:
        cocos2d::Color4B parseColorText(const std::string& text) override {
            // Four different components make a swapped channel visible: red 1, green 2, blue 3,
            // alpha 4 must arrive as 4, 1, 2, 3. The text "7" has no meaning in the built-in
            // notation.
            return text == "7" ? cocos2d::Color4B(1, 2, 3, 4) : cocos2d::Color4B(255, 255, 255, 255);
        }
        void parseAutoColors(std::vector<cocos2d::Color4B>& list, const std::string&) override {
            // Replaces the list with two entries, so the size checked below shows that the hook
            // filled it.
            list.assign(2, cocos2d::Color4B(9, 9, 9, 9));
        }
    } hooks;
    SetColorTextHooks(&hooks);
    obj.setTextColorHex("7");
    EXPECT_EQ(obj.argb, (std::vector<int>{4, 1, 2, 3}));
    std::vector<cocos2d::Color4B> list;
    EXPECT_TRUE(ConvertAutoColors(list, "1,2"));
    EXPECT_EQ(list.size(), 2u);
    SetColorTextHooks(nullptr);
    // With the hooks gone the call reports false, as there is no built-in fallback.
    EXPECT_FALSE(ConvertAutoColors(list, "1,2"));
}

TEST_F(Bridge, ScriptConveniences) {
    GObject obj;
    // A negative tag has to come back unchanged.
    obj.setTag(-5);
    obj.setTagString("t");
    obj.setCustomLua("return 1");
    obj.setIsLuaNew();
    EXPECT_EQ(obj.getTag(), -5);
    EXPECT_EQ(obj.getTagString(), "t");
    EXPECT_EQ(obj.getCustomLua(), "return 1");
    EXPECT_TRUE(obj.isLuaNew());
    // Compared at full pointer width, so a value cut to 32 bits would fail for an object at a high
    // address.
    EXPECT_EQ(obj.getAddressNumber(), static_cast<int64_t>(reinterpret_cast<uintptr_t>(&obj)));
}
