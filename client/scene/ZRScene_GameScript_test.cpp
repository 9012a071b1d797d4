// The game scene's script messages without a window: custom-message texts,
// string data, client values, centre messages and their stop, sound names,
// the RPC hook and the handler bindings.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "core/ZRBase.h"
#include "core/ZRColor.h"
#include "core/ZRText.h"
#include "engine/CCAction.h"
#include "engine/CCAutoreleasePool.h"
#include "engine/CCNode.h"
#include "messages/MsgScriptDlg.h"
#include "messages/MsgSession.h"
#include "messages/MsgSkill.h"
#include "play/ZRProtection.h"
#include "play/ZRProtocol.h"
#include "world/ZRHeroInfo.h"
#include "messages/MessageIdConstants.h"
#include "messages/MsgAppearance.h"
#include "fairygui/GButton.h"
#include "fairygui/GComponent.h"
#include "fairygui/GRichTextField.h"
#include "gui/MainScreenTestSupport.h"
#include "gui/UIMainModule.h"
#include "gui/UIWindowEffects.h"
#include "gui/ZRRainWnd.h"
#include "scene/ZRScene_GameScriptClient.h"
#include "world/ZREffect.h"
#include "engine/CCDirector.h"
#include "messages/MsgUI.h"
#include "settings/ZRSettings.h"
#include "scene/GameSceneTestSupport.h"
#include "testing/LogCapture.h"
#include "ui/ZRBlock.h"
#include "testing/TempDir.h"
#include "engine/CCFileUtils.h"
#include "engine/CCTexture2D.h"
#include "world/WorldTestHost.h"
#include "world/ZRActorOverhead.h"

using namespace gametest;

namespace {

// Runs the scene's script handlers on hand-built messages and checks what they leave behind: chat
// lines, screen messages, client values, actors, effects and windows. ScriptScene records chat and
// replaces the parts that need a real view, and ScriptWorld puts it in the place of the usual
// scene and wraps the sending. Helpers that parse or convert are called directly with tables of
// inputs. The handlers also write globals, such as the focused actor and the series skill, so
// tests set these to known values before they check them.
struct ScriptScene : CountingScene {
    std::vector<std::string> chat;
    // Keeps the text in order of arrival and drops colours, items and the last string, so chat
    // tests can compare plain strings.
    void AddChatLine(uint32_t, uint32_t, bool, const std::vector<CGameItem>*, const std::string& text,
                     const std::string&) override {
        chat.push_back(text);
    }
    // A fixed view size makes the layout of screen messages independent of the machine the test
    // runs on.
    cocos2d::Size ShowMsgViewSize() const override { return cocos2d::Size(800, 600); }
    // A bare node stands in for the label. It is added to the scene, which then holds it, because
    // create returns an autoreleased object.
    cocos2d::Node* CreateShowMsgLabel(int32_t) override {
        cocos2d::Node* node = cocos2d::Node::create();
        addChild(node);
        return node;
    }
};

// A GameWorld whose scene is a ScriptScene. The script pointer is the same object as scene, only
// with its full type, so it owns nothing and needs no release.
struct ScriptWorld : GameWorld {
    ScriptScene* script = nullptr;
    tagMsgStatus status;
    ScriptWorld() {
        // The engine lets go of the old scene before it is released, so that it does not point to
        // a dead object while the new one is built.
        engine->m_pGameScene = nullptr;
        scene->release();
        // An object made with new starts with one reference, and scene takes that over from the
        // scene released above.
        script = new ScriptScene();
        scene = script;
        // The scene's time starts at the current clock value, so entries stamped with it are not
        // taken for very old ones.
        scene->m_nCurTime = scene->NowMs();
        engine->m_pGameScene = scene;
    }
    // Wraps a body into a message with actor id 0 and calls the handler directly, past the id
    // lookup. Tests whose handler needs an actor id from the message head build the message
    // themselves.
    template <class M>
    void Handle(void (ZRScene_Game::*handler)(CBaseMessage&, tagMsgStatus&), int32_t id, const M& body) {
        auto message = Message(id, 0, &body);
        (script->*handler)(*message, status);
    }
    // The pointers lead into the scene's own list, so they are to be used before the next message
    // changes it.
    std::vector<const ShowMsgEntry*> OfType(int32_t type) const {
        std::vector<const ShowMsgEntry*> out;
        for (const ShowMsgEntry& entry : script->m_ShowMsgs)
            if (entry.type == type) out.push_back(&entry);
        return out;
    }
};

// A main screen built on a bare component; released with the pool's objects.
struct TestMainScreen {
    fairygui::GComponent* screen = fairygui::GComponent::create();
    UIMainModule* module = nullptr;
    TestMainScreen() {
        // The component comes autoreleased from create; the reference taken here keeps it until
        // the destructor.
        screen->retain();
        zrtest::AddRequiredMainChildren(screen);
        module = UIMainModule::create(screen);
        // The module is null if it could not be created, so the tests check it before use and the
        // destructor releases it only when it exists.
        if (module != nullptr) module->retain();
    }
    // The module goes before the screen it was built on. Draining the pool then drops the
    // reference from create, without which the module would still be found by a later test.
    // Declared after the world in a test, this object is also destroyed before it.
    ~TestMainScreen() {
        if (module != nullptr) module->release();
        screen->release();
        cocos2d::PoolManager::getInstance()->getCurrentPool()->clear();
    }
};

// An actor that loads no look and draws no body, so effects can be aimed at it without any picture
// files.
struct ShownActor : ZRActorObject {
    ShownActor() : ZRActorObject(kKindHuman) {}
    void LoadLook() override {}
    void DrawBody(uint32_t, cocos2d::Node*, cocos2d::Node*, int32_t, int32_t, bool, bool) override {}
};

}  // namespace

TEST(GameSceneScript, CustomMessageTexts) {
    // The block name is returned even when the function name is missing, but an empty or non-text
    // block name fails. A space before the brace is also refused. Missing data reads as null, and
    // the result is written without spaces, so [1, 2] comes back as [1,2].
    const struct {
        const char* text;
        bool ok;
        const char* block;
        const char* function;
        const char* data;
    } cases[] = {
        {R"({"block_name":"背包","fun_name":"Show"})", true, "背包", "Show", "null"},
        {R"({"fun_name":"F","block_name":"B","data":{"n":[1, 2]}})", true, "B", "F", R"({"n":[1,2]})"},
        // The server's member order stays.
        {R"({"block_name":"B","fun_name":"F","data":{"z":1,"a":2}})", true, "B", "F", R"({"z":1,"a":2})"},
        {R"({"block_name":"B","fun_name":"F","data":"x"})", true, "B", "F", R"("x")"},
        {R"({"block_name":"B"})", false, "B", "", ""},
        {R"({"block_name":"","fun_name":"F"})", false, "", "", ""},
        {R"({"block_name":1,"fun_name":"F"})", false, "", "", ""},
        {R"( {"block_name":"B","fun_name":"F"})", false, "", "", ""},
        {R"(["block_name"])", false, "", "", ""},
        {"", false, "", "", ""},
    };
    for (const auto& c : cases) {
        std::string block, function;
        // Starts as true, so a refused text has to clear it; a function that forgot to would fail
        // the test.
        bool ok = true;
        const std::string data = ScriptCustomData(c.text, block, function, ok);
        EXPECT_EQ(ok, c.ok) << c.text;
        EXPECT_EQ(block, c.block) << c.text;
        EXPECT_EQ(function, c.function) << c.text;
        // The returned data means something only on success, so it is not compared for refused
        // texts.
        if (c.ok) EXPECT_EQ(data, c.data) << c.text;
    }
}

TEST(GameSceneScript, BadJsonIsLoggedAndDeepNestingRefused) {
    zrtest::LogCapture log;
    std::string block, function;
    bool ok = true;
    ScriptCustomData("{\"block_name\":", block, function, ok);
    EXPECT_FALSE(ok);
    EXPECT_TRUE(log.contains("ZRScene_Game::onMsgScriptCustomMsg ==> JSON parse error: "));
    // 300 levels: refused before the parser recurses; 200 levels are fine.
    auto nested = [](int depth) {
        // Puts depth opening and closing brackets inside an otherwise correct message, so that
        // nothing but the nesting can be the reason for a refusal.
        return std::string(R"({"block_name":"B","fun_name":"F","data":)") + std::string(depth, '[') +
               std::string(depth, ']') + "}";
    };
    // Set back to true so that the refusal of the deep text is seen by itself and not left over
    // from the parse error above.
    ok = true;
    ScriptCustomData(nested(300), block, function, ok);
    EXPECT_FALSE(ok);
    EXPECT_TRUE(log.contains("nesting deeper than 256"));
    // The flag is still false from the refused text; that it is true afterwards shows that success
    // sets it too.
    ScriptCustomData(nested(200), block, function, ok);
    EXPECT_TRUE(ok);
    // Text that is not UTF-8 is a logged parse error, never an escaping exception.
    ScriptCustomData(std::string(R"({"block_name":"B","fun_name":"F","data":")") + "\xFF" + "\"}", block, function, ok);
    // The byte 0xFF cannot occur in UTF-8, so the text fails even though its JSON structure is
    // complete.
    EXPECT_FALSE(ok);
    EXPECT_TRUE(log.contains("ill-formed UTF-8"));
}

TEST(GameSceneScript, StringDataIsACompactArray) {
    // An empty list still gives an array and not an empty string, so the receiver can parse the
    // result in either case.
    EXPECT_EQ(ScriptStringListData({}), "[]");
    EXPECT_EQ(ScriptStringListData({"甲", "b c"}), R"(["甲","b c"])");
}

TEST(GameSceneScript, ClientValuesByTheOptionsType) {
    ScriptWorld w;
    // The existing option decides how the server's text is read, so one of each type is set first.
    // T-none is left out on purpose.
    w.values.SetBool("T-bool", true);
    w.values.SetInt("T-int", 5);
    w.values.SetDouble("T-double", 2.0);
    w.values.SetString("T-string", "old");
    // An integer takes the leading digits, so "12abc" gives 12, while "abc" has none and
    // 99999999999 does not fit 32 bits. A refused value leaves the option as it was, which is why
    // T-int is still 12 after the two rows that follow.
    const struct {
        const char* name;
        const char* value;
        bool stored;
    } cases[] = {
        {"T-int", "12abc", true},   {"T-int", "abc", false},   {"T-int", "99999999999", false},
        {"T-bool", "0.5", true},    {"T-double", "0.1", true}, {"T-double", "x", false},
        {"T-string", " s ", true},  {"T-none", "1", false},
    };
    for (const auto& c : cases) EXPECT_EQ(StoreScriptClientValue(c.name, c.value), c.stored) << c.name << c.value;
    EXPECT_EQ(w.values.GetInt("T-int"), 12);
    // The option was true before; "0.5" was accepted for it and gives false.
    EXPECT_FALSE(w.values.GetBool("T-bool"));
    // The number passes through a float on its way: 0.1f widened to double is not equal to 0.1, so
    // the expected value is built the same way.
    EXPECT_DOUBLE_EQ(w.values.GetDouble("T-double"), static_cast<double>(0.1f));
    EXPECT_EQ(w.values.GetString("T-string"), " s ");
    // A value for an option that does not exist is refused and does not create it, so its type
    // name stays empty.
    EXPECT_EQ(w.values.GetTypeName("T-none"), "");
}

TEST(GameSceneScript, CentreMessagesByType) {
    // The kind on the wire is not the type used for display: 0 and 2 both become 5, 3 becomes 2, 4
    // becomes 8 and 5 becomes 6. Kind 0 also changes the %s of the text to %d. Kind 6 shows
    // nothing, and kind 1 has its own test.
    const struct {
        uint8_t kind;
        int32_t displayType;  // -1: none
        const char* shown;
    } cases[] = {{0, 5, "%d秒"}, {2, 5, "%s秒"}, {3, 2, "%s秒"}, {4, 8, "%s秒"}, {5, 6, "%s秒"}, {6, -1, ""}};
    for (const auto& c : cases) {
        // A new world for each row keeps the message list empty at the start, so exactly one entry
        // can be expected.
        ScriptWorld w;
        CMSG_MS_MSG_DELAY centre;
        centre.m_byKind = c.kind;
        centre.m_byColor1 = 251;
        centre.m_byColor2 = 5;
        centre.m_nDuration = 4;
        centre.m_nValue1 = 30;
        centre.m_nValue2 = 40;
        centre.m_strText = Utf8ToGbk("%s秒");
        w.Handle(&ZRScene_Game::onMsgScriptCenterMsg, 1705044, centre);
        if (c.displayType < 0) {
            EXPECT_TRUE(w.script->m_ShowMsgs.empty()) << int(c.kind);
            continue;
        }
        ASSERT_EQ(w.script->m_ShowMsgs.size(), 1u) << int(c.kind);
        const ShowMsgEntry& entry = w.script->m_ShowMsgs.front();
        EXPECT_EQ(entry.type, c.displayType) << int(c.kind);
        EXPECT_NE(entry.text.find(c.shown), std::string::npos) << entry.text;
        // The two colour bytes are indices into the palette, not colours, so 251 and 5 are looked
        // up before the comparison.
        EXPECT_EQ(entry.colour, ZRColorPalette[251]);
        EXPECT_EQ(entry.colour2, ZRColorPalette[5]);
        // For kind 3 the second value, 40, is the vertical position; the other kinds are not
        // checked for it.
        if (c.kind == 3) EXPECT_EQ(entry.y, 40);
    }
}

TEST(GameSceneScript, CentreTypeOneLinesAndSaturatedDuration) {
    // Each repetition counts 3000 ms, so 3 gives 9000. Two billion repetitions would be
    // 6,000,000,000,000 ms, too much for 32 bits; the result stops one below kShowMsgForever, so
    // that a long message is not mistaken for an endless one.
    const struct {
        int32_t count;
        uint32_t timeMs;
    } cases[] = {{3, 9000}, {1, 3000}, {2000000000, ZRScene_Game::kShowMsgForever - 1}};
    for (const auto& c : cases) {
        ScriptWorld w;
        CMSG_MS_MSG_DELAY centre;
        centre.m_byKind = 1;
        centre.m_nValue3 = c.count;
        centre.m_strText = Utf8ToGbk("上||下");
        w.Handle(&ZRScene_Game::onMsgScriptCenterMsg, 1705044, centre);
        const auto zero = w.OfType(0);
        ASSERT_EQ(zero.size(), 1u);
        EXPECT_EQ(zero[0]->timeMs, c.timeMs) << c.count;
        // The two bars separate lines and must not reach the screen; the order of the parts is
        // kept.
        EXPECT_EQ(zero[0]->text.find("||"), std::string::npos) << zero[0]->text;
        EXPECT_LT(zero[0]->text.find("上"), zero[0]->text.find("下"));
    }
    // A body that ends before the count shows the line once, 3000 ms.
    {
        ScriptWorld w;
        // The body is written field by field because a body struct would write the count as well,
        // and this case is about a message that lacks it.
        auto message = Message(1705044, 0, nullptr);
        message->WriteUInt8(1);  // type
        message->WriteInt32(0);
        message->WriteInt32(0);
        message->WriteUInt8(251);
        message->WriteUInt8(0);
        message->WriteUInt8(0);
        message->WriteInt32(4);  // seconds; no count, tail or text
        // The writes leave the position at the end, so the message goes back to its body before
        // the handler reads it.
        message->SeekToBody();
        w.script->onMsgScriptCenterMsg(*message, w.status);
        const auto zero = w.OfType(0);
        ASSERT_EQ(zero.size(), 1u);
        // A missing count is read as one repetition, 3000 ms. That is different from a count of 0
        // that was sent, which the next case covers.
        EXPECT_EQ(zero[0]->timeMs, 3000u);
    }
    // Zero repetitions show nothing.
    ScriptWorld w;
    CMSG_MS_MSG_DELAY centre;
    centre.m_byKind = 1;
    centre.m_nValue3 = 0;
    centre.m_strText = Utf8ToGbk("t");
    w.Handle(&ZRScene_Game::onMsgScriptCenterMsg, 1705044, centre);
    EXPECT_TRUE(w.script->m_ShowMsgs.empty());
}

TEST(GameSceneScript, CentreStopClearsTypesFiveZeroAndTwo) {
    ScriptWorld w;
    // One entry of each type, all long enough to be still there, so what is missing afterwards was
    // removed by the stop message.
    for (int32_t type : {0, 2, 5, 6, 8})
        w.script->AddShowMsg(-1, type, "t", 0xFFFFFFFFu, 0, 5000, 0, 0, 0, 0, 0);
    auto message = Message(1705045, 0, nullptr);
    w.script->onMsgScriptCenterMsgStop(*message, w.status);
    std::vector<int32_t> left;
    for (const ShowMsgEntry& entry : w.script->m_ShowMsgs) left.push_back(entry.type);
    // The types 6 and 8 stay, in the order in which they were added; the stop is not a general
    // clear.
    EXPECT_EQ(left, (std::vector<int32_t>{6, 8}));
}

TEST(GameSceneScript, ServerSoundNames) {
    zrtest::LogCapture log;
    // One leading "Wav\" is removed. With two backslashes the rest still begins with one, and is
    // refused like an absolute path. Names with "..", a drive letter or a zero byte are refused as
    // well, while a plain subfolder is allowed. A refused name gives the empty string, the same
    // result as an empty name.
    const struct {
        std::string given;
        std::string plain;
    } cases[] = {
        {"Wav\\go.wav", "go.wav"},      {"Wav\\\\go.wav", ""},       {"sub/go.wav", "sub/go.wav"},
        {"Wav\\../x.wav", ""},          {"/etc/x", ""},              {"C:\\x.wav", ""},
        {std::string("a\0b", 3), ""},   {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(ServerSoundName(c.given), c.plain) << c.given;
    EXPECT_TRUE(log.contains("服务器声音文件名被拒绝"));
}

TEST(GameSceneScript, RpcWithoutTheProgramsHookOnlyLogs) {
    ScriptWorld w;
    // The hook is a static member shared by the whole process, so its value is saved and put back
    // at the end.
    const ZRScene_Game::ScriptRpcHook saved = ZRScene_Game::s_pfnScriptRpc;
    ZRScene_Game::s_pfnScriptRpc = nullptr;
    {
        zrtest::LogCapture log;
        auto message = Message(1705042, 0, nullptr);
        w.script->onMsgScriptRpc(*message, w.status);
        EXPECT_TRUE(log.contains("LuaRpc: Error Rpc 分发函数不存在."));
    }
    // A static local can be used by a lambda without capturing it. It is initialised once per
    // process, so the line below sets it to 0 for each run of the test.
    static int calls = 0;
    calls = 0;
    ZRScene_Game::s_pfnScriptRpc = [](CBaseMessage&) { ++calls; };
    auto message = Message(1705042, 0, nullptr);
    w.script->onMsgScriptRpc(*message, w.status);
    EXPECT_EQ(calls, 1);
    ZRScene_Game::s_pfnScriptRpc = saved;
}

TEST(GameSceneScript, BoundIds) {
    // Looks only for some handler for these ids. It does not check which one is bound, so two
    // swapped rows would pass here.
    for (int32_t id : {1705001, 1705002, 1705003, 1705015, 1705016, 1705035, 1705038, 1705039, 1705040, 1703273,
                       1703274, 1703275, 1705042, 1705044, 1705045, 1706001, 1711002, 1703342, 1712001, 1712002, 1712003, 1712004, 1711004, 1703341, 1703340, 1703343, 1703344, 1703336, 1703050, 1703049, 1703234, 1703242,
                       1703278, 1703284, 1703290, 1703328, 1705018, 1705026, 1705027, 1705028, 1705031, 1705034,
                       1711005, 1711006, 1703219, 1703230, 1703048, 1705033, 1703335})
        EXPECT_NE(ZRScene_Game::HandlerFor(id), nullptr) << id;
    // This id is not in the script table, yet HandlerFor finds it: the lookup covers more than the
    // script ids. The next line shows that an id without a handler gives null.
    EXPECT_EQ(ZRScene_Game::HandlerFor(1706002), &ZRScene_Game::onMsgMailList);
    EXPECT_EQ(ZRScene_Game::HandlerFor(1706004), nullptr);
}

TEST(GameSceneScript, OpNormalKindOneSetsTheLightPillarOption) {
    // Without a number kind 1 turns the option on. Otherwise the first number decides: 0 turns it
    // off, and {5, 0} turns it on because the 0 in second place is not read. Kind 2 leaves the
    // option alone.
    const struct {
        int32_t kind;
        std::vector<int64_t> numbers;
        bool before;
        bool after;
    } cases[] = {{1, {}, false, true}, {1, {0}, true, false}, {1, {5, 0}, false, true}, {2, {}, false, false}};
    for (const auto& c : cases) {
        ScriptWorld w;
        // Each row starts from the opposite of the expected result where a change is expected, so
        // a handler that did nothing would be noticed.
        w.values.SetBool("CXX-RAIN-显示光柱特效", c.before);
        CMSG_MS_OP_NORMAL op;
        op.m_nOperation = c.kind;
        op.m_vecNumbers = c.numbers;
        w.Handle(&ZRScene_Game::onMsgOpNormal, 1712001, op);
        EXPECT_EQ(w.values.GetBool("CXX-RAIN-显示光柱特效"), c.after) << c.kind << " " << c.numbers.size();
    }
    // With the assistant window open its check box follows the option.
    ScriptWorld w;
    w.values.SetBool("CXX-RAIN-显示光柱特效", false);
    TestMainScreen main;
    UIMainModule* module = main.module;
    ASSERT_NE(module, nullptr);
    ZRRainWnd* rain = module->UIGet_Rain();
    ASSERT_NE(rain, nullptr);
    fairygui::GButton* check = fairygui::GButton::create();
    // The check box is put into the window by hand and has no parent, so the test holds the
    // reference.
    check->retain();
    check->setMode(fairygui::ButtonMode::CHECK);
    rain->m_pLightPillarCheck = check;
    // Both directions are tried, because a box that was merely switched on each call could not
    // follow the second message.
    for (const bool on : {true, false}) {
        CMSG_MS_OP_NORMAL op;
        op.m_nOperation = 1;
        op.m_vecNumbers = {on ? 1 : 0};
        w.Handle(&ZRScene_Game::onMsgOpNormal, 1712001, op);
        EXPECT_EQ(check->isSelected(), on);
    }
    // The window lives as long as the main screen, which is destroyed after this line, so it must
    // forget the check box before that is released.
    rain->m_pLightPillarCheck = nullptr;
    check->release();
}

TEST(GameSceneScript, OpenWindowTable) {
    // For the pages 0, 3 and 5 the first value 1 means the player's window and another value the
    // hero's. From page 6 on it is the other way round: 1 with page 8 opens the hero's box and 0
    // the player's. Some pairs exist for one side only, such as 6 for the hero and 7 for the
    // player. Page numbers outside the table open nothing.
    const struct {
        int32_t who;
        int32_t page;
        const char* window;  // "" opens nothing
        const char* page_;
    } cases[] = {
        {1, 0, "角色", "装备"},   {0, 0, "英雄", "装备"},   {1, 5, "角色", "称号"},   {2, 3, "英雄", "技能"},
        {1, 6, "英雄背包", ""},   {0, 6, "", ""},           {0, 7, "背包", ""},       {1, 7, "", ""},
        {1, 8, "英雄首饰盒", ""}, {0, 8, "首饰盒", ""},     {1, 9, "英雄生肖盒", ""}, {0, 9, "生肖盒", ""},
        {1, 10, "", ""},          {1, -1, "", ""},
    };
    for (const auto& c : cases) {
        std::string window, page;
        const bool opens = ScriptOpenDlgTarget(c.who, c.page, window, page);
        EXPECT_EQ(opens, std::string(c.window) != "") << c.who << "/" << c.page;
        // When nothing opens, the two output strings carry no meaning and are not compared.
        if (!opens) continue;
        EXPECT_EQ(window, c.window) << c.who << "/" << c.page;
        EXPECT_EQ(page, c.page_) << c.who << "/" << c.page;
    }
}

TEST(GameSceneScript, SeriesSkillReadyAndStart) {
    ScriptWorld w;
    // The main screen's hint: the objects of its script block.
    ZRBlock block;
    block.appDidFinishLaunch();
    block.AddBlockModule("主界面/连击提示动画", "LianJi");
    fairygui::GObject* hint = fairygui::GObject::create();
    hint->retain();
    // The function name is what ties the object to the block module of the same name; a different
    // text would leave the hint out of the handler's reach.
    hint->setFunctionName("主界面/连击提示动画");
    block.RegisterObjToBlock(hint);
    hint->setVisible(false);
    TestMainScreen main;
    UIMainModule* module = main.module;
    ASSERT_NE(module, nullptr);
    // These globals keep their values from test to test, so the start state is set here and not
    // assumed.
    g_bSeriesSkillReady = 0;
    g_nSeriesSkillId = 0;
    CMSG_MS_SERIESSKILLREADY ready;
    // Only the low 16 bits are the skill id: 0x12345678 becomes 0x5678 in the check below.
    ready.m_values.m_nValue1 = 0x12345678;
    ready.m_values.m_nValue2 = 0x7F;
    ready.m_byValue1 = 3;
    ready.m_byValue2 = 1;  // the hero's: nothing of the player's changes
    w.Handle(&ZRScene_Game::OnSeriesSkillReady, 1703050, ready);
    EXPECT_EQ(g_bSeriesSkillReady, 0);
    EXPECT_EQ(g_nSeriesSkillId, 0);
    // The hero's message still writes its chat line, with a prefix, but sets neither the globals
    // nor the hint.
    ASSERT_EQ(w.script->chat.size(), 1u);
    EXPECT_EQ(w.script->chat[0], "(英雄) 你的连击已经可以再次使用了");
    EXPECT_FALSE(hint->isVisible());

    // The state of an earlier skill is set up here, so that the player's message can be seen to
    // reset the fired flag, the armed hit and the fire time.
    g_bSeriesSkillFired = 1;
    g_bSmiteHitArmed = true;
    w.protocol.m_nFireSeriesTime = 500;
    ready.m_byValue2 = 0;
    w.Handle(&ZRScene_Game::OnSeriesSkillReady, 1703050, ready);
    EXPECT_EQ(g_nSeriesSkillId, 0x5678);
    EXPECT_EQ(g_nSeriesSkillNeed, 3);
    EXPECT_EQ(g_bSeriesSkillReady, 1);
    EXPECT_EQ(g_bSeriesSkillFired, 0);
    EXPECT_FALSE(g_bSmiteHitArmed);
    EXPECT_EQ(w.protocol.m_nFireSeriesTime, 0u);
    EXPECT_EQ(w.script->chat.back(), "你的连击已经可以再次使用了");
    EXPECT_TRUE(hint->isVisible());

    CMSG_MS_FIRESERIESSKILL fire;
    // Value 0 reports that the series skill has started; 1, further down, that it has lapsed. Both
    // end the ready state and hide the hint, and they differ in the chat line.
    fire.m_byValue = 0;
    w.Handle(&ZRScene_Game::OnFireSeriesSkill, 1703049, fire);
    EXPECT_EQ(g_bSeriesSkillReady, 0);
    EXPECT_EQ(w.script->chat.back(), "连击已启动");
    EXPECT_FALSE(hint->isVisible());
    // The start has already hidden the hint and cleared the ready state, so both are set again;
    // otherwise the second message would have nothing to change.
    hint->setVisible(true);
    g_bSeriesSkillReady = 1;
    g_bSmiteHitArmed = true;
    fire.m_byValue = 1;
    w.Handle(&ZRScene_Game::OnFireSeriesSkill, 1703049, fire);
    EXPECT_EQ(g_bSeriesSkillReady, 0);
    EXPECT_FALSE(g_bSmiteHitArmed);
    EXPECT_EQ(w.script->chat.back(), "连击消失");
    EXPECT_FALSE(hint->isVisible());

    // A refresh forgets the offered skill: nothing is fired after it.
    ready.m_byValue2 = 0;
    w.Handle(&ZRScene_Game::OnSeriesSkillReady, 1703050, ready);
    // Stops the test if the skill is not offered again, because the zeros after the refresh would
    // then prove nothing.
    ASSERT_EQ(g_bSeriesSkillReady, 1);
    w.scene->OnRefresh(w.scene->m_nCurTime);
    EXPECT_EQ(g_bSeriesSkillReady, 0);
    EXPECT_EQ(g_nSeriesSkillId, 0);
    EXPECT_EQ(g_nSeriesSkillNeed, 0);
    // The block is destroyed later than this line, so it must give up the object before its last
    // reference goes.
    block.UnRegisterObjToBlock(hint);
    hint->release();
}

TEST(GameSceneScript, FocusByEffectOncePerActorId) {
    ScriptWorld w;
    // Walk messages for unknown ids create the actors, so both are in the scene before an effect
    // names them.
    w.scene->ProcessActorMsg(*Move(MSG_MS2C_ACT_WALK, 7101, 10, 10));
    w.scene->ProcessActorMsg(*Move(MSG_MS2C_ACT_WALK, 7102, 12, 10));
    ASSERT_NE(w.scene->FindActorById(7102), nullptr);
    CMSG_MS_SHOW_EFFECT body;
    body.m_nObjectId = 7101;
    w.Handle(&ZRScene_Game::onMsgShowEffect, 1703278, body);
    EXPECT_EQ(g_pFocusActor, w.scene->FindActorById(7101));
    // The focus is cleared by hand, as a player might do, so that a repeated message can be seen
    // to leave it alone.
    g_pFocusActor = nullptr;
    w.Handle(&ZRScene_Game::onMsgShowEffect, 1703278, body);
    EXPECT_EQ(g_pFocusActor, nullptr);  // the same id a second time
    body.m_nObjectId = 7102;
    w.Handle(&ZRScene_Game::onMsgShowEffect, 1703278, body);
    // A different id passes the check that held back the repeated one, so the focus moves on to
    // 7102.
    EXPECT_EQ(g_pFocusActor, w.scene->FindActorById(7102));
    body.m_nObjectId = 7199;  // not in the scene: the focus is cleared
    w.Handle(&ZRScene_Game::onMsgShowEffect, 1703278, body);
    EXPECT_EQ(g_pFocusActor, nullptr);
    g_pFocusActor = nullptr;
}

TEST(GameSceneScript, ProgressBarOnPlayerActorsOnly) {
    // Show 1 starts the bar and show 0 stops it. An id that no actor has, and id 0, must leave the
    // existing actor untouched.
    const struct {
        uint64_t id;
        int64_t show;
        bool changed;
        bool started;
    } cases[] = {
        {21, 1, true, true},
        {21, 0, true, false},
        {22, 1, false, false},  // no such actor
        {0, 1, false, false},
    };
    for (const auto& c : cases) {
        ScriptWorld w;
        w.scene->ProcessActorMsg(*Move(MSG_MS2C_ACT_WALK, 21, 10, 10));
        auto* player = static_cast<ZRATHuman_Player*>(w.scene->FindActorById(21));
        ASSERT_NE(player, nullptr);
        // The value 5 is a marker: it can be told apart both from a start at the current time and
        // from the 0 of a stopped bar.
        player->m_nProgressStart = 5;
        CMSG_MS_UNIVERSAL body;
        body.m_vecU64 = {c.id};
        body.m_vecI64 = {c.show};
        body.m_vecI32 = {12};
        body.m_vecStrings = {Utf8ToGbk("采集中")};
        w.Handle(&ZRScene_Game::onMsgProgressBar, 1703284, body);
        if (!c.changed) {
            EXPECT_EQ(player->m_nProgressStart, 5u) << c.id;
            EXPECT_TRUE(player->m_strProgressText.empty());
            continue;
        }
        // Show 0 only resets the start time; the seconds and the text from the message are stored
        // all the same, as the next two checks show for both rows.
        EXPECT_EQ(player->m_nProgressStart, c.started ? w.scene->m_nCurTime : 0u) << c.show;
        EXPECT_EQ(player->m_nProgressSeconds, 12u);
        EXPECT_EQ(player->m_strProgressText, "采集中");
    }
}

TEST(GameSceneScript, LocalProgressOrderTexts) {
    // The seconds must be a JSON number from 1 to 65534; 0, 65535 and the text "5" are refused and
    // leave 0 behind. The showAll result has three states: -1 when the member is missing, 1 for
    // true, and 0 for something else, such as the number 1.
    const struct {
        const char* text;
        bool ok;
        int32_t seconds;
        bool hasDescription;
        int32_t showAll;
    } cases[] = {
        {R"({"sec":5,"dec":"读条","showAll":true})", true, 5, true, 1},
        {R"({"sec":65534,"showAll":1})", true, 65534, false, 0},  // only JSON true counts
        {R"({"sec":1})", true, 1, false, -1},
        {R"({"sec":0})", false, 0, false, -1},
        {R"({"sec":65535})", false, 0, false, -1},
        {R"({"sec":"5"})", false, 0, false, -1},
        {R"({"dec":"x"})", false, 0, false, -1},
        {"not json", false, 0, false, -1},
        {"[1]", false, 0, false, -1},
    };
    for (const auto& c : cases) {
        ScriptProgress out;
        EXPECT_EQ(ScriptProgressFromJson(c.text, out), c.ok) << c.text;
        EXPECT_EQ(out.seconds, c.seconds) << c.text;
        EXPECT_EQ(out.hasDescription, c.hasDescription) << c.text;
        EXPECT_EQ(out.showAll, c.showAll) << c.text;
    }
    ScriptProgress deep;
    // The seconds are valid, so the text can only fail for its 300 nested brackets.
    EXPECT_FALSE(ScriptProgressFromJson("{\"sec\":5,\"a\":" + std::string(300, '[') + std::string(300, ']') + "}", deep));
}

TEST(GameSceneScript, ScriptToClientCommands) {
    ScriptWorld w;
    // The logon message makes actor 31 the local player, which the progress command needs because
    // it names no actor.
    w.scene->ProcessActorMsg(*Logon(31, 10, 10));
    ASSERT_NE(g_pLocalPlayer, nullptr);
    auto* player = static_cast<ZRATHuman_Player*>(g_pLocalPlayer);
    // Builds a command from the parts that differ: the kind goes into the 32-bit list, the numbers
    // into the signed 64-bit list, and the actor id into the second unsigned list.
    auto send = [&](int32_t kind, std::vector<int64_t> i64, std::vector<uint64_t> u64b, const std::string& s0) {
        CMSG_MS_UNIVERSAL body;
        body.m_vecI32 = {kind};
        body.m_vecI64 = std::move(i64);
        body.m_vecU64b = std::move(u64b);
        body.m_vecStrings = {s0};
        w.Handle(&ZRScene_Game::onMsgScriptToClientMsg, 1703290, body);
    };
    // kind 3: the local player's bar
    w.scene->m_nCurTime = 4242;
    // The bar starts at the scene's time of 4242 set just above, and not at the real clock.
    send(3, {}, {}, Utf8ToGbk(R"({"sec":9,"dec":"修炼"})"));
    EXPECT_EQ(player->m_nProgressStart, 4242u);
    EXPECT_EQ(player->m_nProgressSeconds, 9u);
    EXPECT_EQ(player->m_strProgressText, "修炼");
    // 70000 seconds are above the limit of 65534, so the order is refused and the bar keeps its 9
    // seconds.
    send(3, {}, {}, R"({"sec":70000})");
    EXPECT_EQ(player->m_nProgressSeconds, 9u);
    // kind 200: one countdown per actor, replaced; other show values add none
    send(200, {1, 100, 60}, {77}, "");
    // A second order for actor 77 with only two numbers: the start moves from 100 to 200, and the
    // missing length reads as 0 and does not keep the 60 of the first.
    send(200, {1, 200}, {77}, "");
    // The first number is 2 and not 1, so no countdown is made for actor 78.
    send(200, {2, 300, 60}, {78}, "");
    const NpcCountdown* entry = w.actors.FindNpcCountdown(77);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->m_nMode, 1);
    EXPECT_EQ(entry->m_nStart, 200u);
    EXPECT_EQ(entry->m_nLength, 0u);
    EXPECT_EQ(w.actors.FindNpcCountdown(78), nullptr);
    // kind 41 clears the types 3 and 4 only
    for (int32_t type : {3, 4, 5}) w.scene->AddShowMsg(-1, type, "x", 1000);
    send(41, {}, {}, "");
    EXPECT_TRUE(w.OfType(3).empty());
    EXPECT_TRUE(w.OfType(4).empty());
    EXPECT_EQ(w.OfType(5).size(), 1u);
}

TEST(GameSceneScript, WindowCodesToBlockWindows) {
    // The codes 10 and 15 open the same window and differ only in the page they ask for. Codes
    // without a block window give null, among them 2, 3 and 12.
    const struct {
        int32_t code;
        const char* window;
        const char* page;
    } cases[] = {
        {1, "商城", ""},      {8, "组队", ""},      {9, "好友", ""},          {10, "F12设置", "帮助"},
        {11, "排行榜", ""},   {13, "聊天记录", ""}, {14, "属性加点", ""},     {15, "F12设置", ""},
        {16, "地图", ""},     {17, "背包", ""},     {2, nullptr, ""},         {3, nullptr, ""},
        {12, nullptr, ""},    {2021, nullptr, ""},  {0, nullptr, ""},
    };
    for (const auto& c : cases) {
        // Filled with an old text, so the function has to empty the page even for codes that open
        // nothing.
        std::string page = "old";
        const char* window = ScriptWindowForCode(c.code, page);
        if (c.window == nullptr) {
            EXPECT_EQ(window, nullptr) << c.code;
        } else {
            ASSERT_NE(window, nullptr) << c.code;
            EXPECT_STREQ(window, c.window);
        }
        EXPECT_EQ(page, c.page) << c.code;
    }
}

TEST(GameSceneScript, OneOffEffectStage) {
    // The nine numbers are start, frames, loop, frame time, layer, two offsets, one that is not
    // checked here, and blend. Layer 1 becomes 0 while 2 stays 2, and a blend of 2 becomes 1 while
    // 0 stays 0.
    const struct {
        std::array<int32_t, 9> e;
        int32_t layer;
        int32_t blend;
    } cases[] = {
        {{10, 6, 1, 100, 1, -3, 4, 0, 2}, 0, 1},
        {{20, 8, 0, 80, 2, 5, -6, 3, 0}, 2, 0},
    };
    for (const auto& c : cases) {
        std::unique_ptr<EffectConfig> config = ScriptOneOffEffect(c.e, "Effect7");
        ASSERT_NE(config->Table(7), nullptr);
        // The one-off definition fills stage 7 and no other, so an effect made from it cannot run
        // a further stage.
        for (int32_t kind = 0; kind < kEffectStageCount; ++kind)
            if (kind != 7) EXPECT_EQ(config->Table(kind), nullptr) << kind;
        // The stage is stored under level 0, which is where a lookup has to ask for it.
        const EffectStageConfig* stage = config->Table(7)->FindLevel(0);
        ASSERT_NE(stage, nullptr);
        EXPECT_EQ(stage->pkg, "Effect7");
        EXPECT_EQ(stage->start, c.e[0]);
        EXPECT_EQ(stage->frame, c.e[1]);
        EXPECT_EQ(stage->loop, c.e[2]);
        EXPECT_EQ(stage->ftime, c.e[3]);
        EXPECT_EQ(stage->layer, c.layer);
        EXPECT_EQ(stage->ofx, c.e[5]);
        EXPECT_EQ(stage->ofy, c.e[6]);
        EXPECT_EQ(stage->blend, c.blend);
        EXPECT_TRUE(stage->visible);
    }
}

TEST(GameSceneScript, OneOffEffectsTakeRunTimeIdsAndLeaveNoDefinitionBehind) {
    ScriptWorld w;
    ZREffect effects;
    effects.appDidFinishLaunch();
    // The effect store is a local object, so the engine's pointer to it is cleared at the end of
    // the test.
    w.engine->m_pEffect = &effects;
    worldtest::FakeHost host;
    ShownActor actor;
    actor.m_nObjectId = 40001;
    actor.m_nCellX = actor.m_nCellY = 12;
    // The host lists the actor twice, in its actor list and by id, so both kinds of lookup find
    // it.
    host.actors.push_back(&actor);
    host.byId[40001] = &actor;
    CMSG_MS_PLAY_EFFECT body;
    body.m_anValues = {1, 2, 0, 100, 0, 0, 0, 0};
    body.m_nValue = 0;
    // The actor id travels in the head of the message and not in the body, so this cannot go
    // through Handle, which sends 0.
    auto play = [&](uint64_t actorId) {
        auto message = Message(1703279, actorId, &body);
        w.script->onMsgPlayEffect(*message, w.status);
    };
    // On an actor in view the effect runs under the first run-time id.
    play(40001);
    ASSERT_EQ(effects.m_Active.size(), 1u);
    // Definitions made at run time are numbered from 1000000 up, apart from the ids of the loaded
    // ones, and are marked as temporary.
    const EffectConfig* running = effects.GetEffectConfig(1000000);
    ASSERT_NE(running, nullptr);
    EXPECT_EQ(running->temporary, 1);
    EXPECT_NE(running->Table(7), nullptr);
    EXPECT_EQ(effects.m_Active[0]->m_pConfig, running);
    // An actor out of view shows nothing and keeps no definition, also under a flood.
    for (int i = 0; i < 3000; ++i) play(0);
    // The one definition left belongs to the effect that still runs; the 3000 refused ones removed
    // theirs again.
    EXPECT_EQ(effects.m_TempConfigs.size(), 1u);
    EXPECT_EQ(effects.GetEffectConfig(1000001), nullptr);
    // At the running limit the refused ones go too: the table never outgrows what runs.
    effects.m_nActiveLimit = 4;
    for (int i = 0; i < 3000; ++i) play(40001);
    // One effect ran already and four more are accepted: with a limit of 4 a new one still starts
    // while exactly 4 run, and is refused once there are 5.
    EXPECT_EQ(effects.m_Active.size(), 5u);
    EXPECT_EQ(effects.m_TempConfigs.size(), effects.m_Active.size());
    w.engine->m_pEffect = nullptr;
}

TEST(GameSceneScript, WindowEffectRecords) {
    // The frame count is last minus first plus one: 10 to 19 gives 10, 10 to 10 gives 1 and 5 to 8
    // gives 4. A repeat of 0 becomes -1, which means endless. The options are split at the bar, a
    // missing part counts as 0, and a number such as 7 becomes 1.
    const struct {
        std::array<int32_t, 9> w;
        const char* options;
        int32_t frameCount;
        int32_t repeat;
        uint8_t option1;
        uint8_t option2;
    } cases[] = {
        {{3, 7, 0, 10, 19, 100, 50, 80, 0}, "1|1", 10, -1, 1, 1},
        {{3, 7, 0, 10, 10, 100, 50, 80, 2}, "0|1", 1, 2, 0, 1},
        {{0, 1, 0, 5, 8, 0, 0, 40, 1}, "", 4, 1, 0, 0},
        {{0, 1, 0, 5, 8, 0, 0, 40, 1}, "7", 4, 1, 1, 0},
    };
    for (const auto& c : cases) {
        const DrawInfo info = ScriptWindowEffect(c.w, c.options, "Ui", 900);
        EXPECT_EQ(info.x, c.w[5]);
        EXPECT_EQ(info.y, c.w[6]);
        EXPECT_EQ(info.firstFrame, c.w[3]);
        EXPECT_EQ(info.frameCount, c.frameCount) << c.options;
        EXPECT_EQ(info.interval, c.w[7]);
        EXPECT_EQ(info.repeat, c.repeat);
        EXPECT_EQ(info.option1, c.option1) << c.options;
        EXPECT_EQ(info.option2, c.option2) << c.options;
        EXPECT_EQ(info.currentFrame, 0);
        // The time passed in becomes the time of the last step, so the first frame is shown for a
        // full interval.
        EXPECT_EQ(info.lastTime, 900u);
    }
    // The package name is cut to 259 bytes, so a long name from the server cannot grow the record.
    EXPECT_EQ(ScriptWindowEffect({}, "", std::string(400, 'a'), 0).package.size(), 259u);
    // The key is the window times 10000 plus the effect number: 3 and 7 give 30007. This lets the
    // same number be used in several windows.
    EXPECT_EQ(UIWindowEffects::Key(3, 7), 30007);
}

TEST(GameSceneScript, WindowEffectPassesAndReplacement) {
    UIWindowEffects effects;
    // two frames of 10 ms: endless, two passes, and one replaced by a later order
    effects.Put(UIWindowEffects::Key(0, 1), ScriptWindowEffect({0, 1, 0, 0, 1, 0, 0, 10, 0}, "", "A", 0));
    effects.Put(UIWindowEffects::Key(0, 2), ScriptWindowEffect({0, 2, 0, 0, 1, 0, 0, 10, 2}, "", "B", 0));
    effects.Put(UIWindowEffects::Key(1, 2), ScriptWindowEffect({1, 2, 0, 0, 1, 0, 0, 10, 1}, "", "C", 0));
    // The same key as the line above, so D takes the place of C and three entries remain.
    effects.Put(UIWindowEffects::Key(1, 2), ScriptWindowEffect({1, 2, 0, 0, 1, 0, 0, 10, 0}, "", "D", 0));
    ASSERT_EQ(effects.Size(), 3u);
    EXPECT_EQ(effects.Find(UIWindowEffects::Key(1, 2))->package, "D");
    uint32_t now = 0;
    // Traced for the effect with two passes: at 10 it is on frame 1, at 15 nothing moves, at 20 it
    // is back at frame 0 with one pass left. The second round takes it to frame 1 at 30 and past
    // its end at 40, where it is removed.
    for (int pass = 1; pass <= 2; ++pass) {
        effects.Advance(now += 10);
        ASSERT_NE(effects.Find(UIWindowEffects::Key(0, 2)), nullptr) << pass;
        EXPECT_EQ(effects.Find(UIWindowEffects::Key(0, 2))->currentFrame, 1);
        effects.Advance(now += 5);  // within the interval: no step
        EXPECT_EQ(effects.Find(UIWindowEffects::Key(0, 2))->currentFrame, 1);
        effects.Advance(now += 5);
    }
    EXPECT_EQ(effects.Find(UIWindowEffects::Key(0, 2)), nullptr);  // gone after its second pass
    // Twenty more steps are ten full passes of two frames, which a counted effect would not
    // survive.
    for (int i = 0; i < 20; ++i) effects.Advance(now += 10);
    EXPECT_NE(effects.Find(UIWindowEffects::Key(0, 1)), nullptr);  // endless
    EXPECT_NE(effects.Find(UIWindowEffects::Key(1, 2)), nullptr);
    // An end frame below the start: it stays on its first frame, loops kept.
    effects.Put(5, ScriptWindowEffect({0, 5, 0, 4, 2, 0, 0, 10, 0}, "", "E", now));
    effects.Advance(now += 10);
    ASSERT_NE(effects.Find(5), nullptr);
    EXPECT_EQ(effects.Find(5)->currentFrame, 0);
    // The count is 2 minus 4 plus 1, so -1. The record is kept with it, and the step must cope
    // with a count below zero without removing the effect or leaving frame 0.
    EXPECT_EQ(effects.Find(5)->frameCount, -1);
    EXPECT_EQ(effects.Find(5)->repeat, -1);
}

TEST(GameSceneScript, AdventureTextAndExitButton) {
    ScriptWorld w;
    fairygui::GComponent* screen = zrtest::NewRetainedMainScreen();
    UIMainModule* module = zrtest::NewRetainedMainModule(screen);
    ASSERT_NE(module, nullptr);
    fairygui::GRichTextField* text = fairygui::GRichTextField::create();
    text->retain();
    fairygui::GButton* exit = fairygui::GButton::create();
    exit->retain();
    // The two widgets are put into the module by hand, since the bare test screen does not supply
    // them; the test holds their references.
    module->_uiQiYu = text;
    module->_uiQiYuExit = exit;
    w.scene->m_pUIMainModule = module;
    auto send = [&](int32_t kind, const std::string& s0) {
        CMSG_MS_UNIVERSAL body;
        body.m_vecI32 = {kind};
        body.m_vecStrings = {s0};
        w.Handle(&ZRScene_Game::onMsgScriptToClientMsg, 1703290, body);
    };
    send(70, Utf8ToGbk("奇遇进行中"));
    EXPECT_EQ(text->getText(), "奇遇进行中");
    // The text is read as a number: 0 hides the button, and 3 shows that a value other than 1
    // makes it visible too.
    send(71, "0");
    EXPECT_FALSE(exit->isVisible());
    send(71, "3");
    EXPECT_TRUE(exit->isVisible());
    w.scene->m_pUIMainModule = nullptr;
    // The module loses its pointers before the widgets are released, because it lives a little
    // longer than they do.
    module->_uiQiYu = nullptr;
    module->_uiQiYuExit = nullptr;
    exit->release();
    text->release();
    module->release();
    screen->release();
    // The module was autoreleased when made: drain it so no later test in this
    // process finds a main screen.
    cocos2d::PoolManager::getInstance()->getCurrentPool()->clear();
    EXPECT_EQ(UIMainModule::GetInstance(), nullptr);
}

TEST(GameSceneScript, AutoPlayStartStopAndOfferFollowTheFirstValue) {
    ContainerWorld w(true);
    ZRAutoHunt& hunt = w.container->m_autoHunt;
    // Hunting has to be allowed first; otherwise the start message could not be told apart from
    // one that is refused.
    hunt.m_bAllowed = 1;
    auto send = [&](int32_t id, std::vector<int32_t> values) {
        CMSG_MS_UNIVERSAL body;
        body.m_vecI32 = std::move(values);
        // Goes through Dispatch and not straight to the handler, so the binding of the three ids
        // is tested as well.
        Dispatch(*w.scene, *Message(id, 0, &body));
    };
    send(1712002, {2});
    EXPECT_EQ(hunt.m_bHunting, 0) << "only 1 starts";
    send(1712002, {1});
    EXPECT_EQ(hunt.m_bHunting, 1);
    // An empty list must not be taken for a stop: hunting goes on until the value 1 arrives.
    send(1712003, {});
    EXPECT_EQ(hunt.m_bHunting, 1) << "a missing value reads as 0";
    send(1712003, {1});
    EXPECT_EQ(hunt.m_bHunting, 0);
    // Opening accepts 3, while starting above accepted only 1, so the two messages judge their
    // first value differently.
    send(1712004, {3});
    EXPECT_EQ(hunt.m_bAutoPlayOpened, 1);
    // The 1 in second place is not read; the 0 in front closes the offer.
    send(1712004, {0, 1});
    EXPECT_EQ(hunt.m_bAutoPlayOpened, 0);
}

TEST(GameSceneScript, MainButtonsOneToFiveTakeFlagOffsetAndCaption) {
    ScriptWorld w;
    ZRSettings settings;
    // The settings are a local object, so the engine must forget them before the test ends.
    w.engine->m_pSettings = &settings;
    CMSG_MS_MAINBTN button;
    button.m_nSlot = 3;
    button.m_byValue = 1;
    button.m_nValue1 = 12;
    button.m_nValue2 = -4;
    button.m_strText = Utf8ToGbk("回城");
    w.Handle(&ZRScene_Game::onMsgMainButtonInfo, 1711006, button);
    const auto& bag = settings.m_setupJson.bag;
    EXPECT_TRUE(bag.btn_3);
    // The two numbers are the horizontal and the vertical offset, in the order in which they were
    // sent.
    EXPECT_EQ(bag.btn_3_offset, (SjI32x2{12, -4}));
    EXPECT_EQ(bag.btn_3_text, "回城");
    // Button 0 and numbers past 5 are not the server's to change.
    for (int32_t slot : {0, 6, -1}) {
        // The messages carry flag 0 and the caption x. Button 0 keeping its own state and caption
        // shows that these numbers are dropped and do not fall onto a neighbour.
        button.m_nSlot = slot;
        button.m_byValue = 0;
        button.m_strText = "x";
        w.Handle(&ZRScene_Game::onMsgMainButtonInfo, 1711006, button);
    }
    EXPECT_TRUE(bag.btn_0);
    EXPECT_EQ(bag.btn_0_text, "整理");
    EXPECT_FALSE(bag.btn_5);
    w.engine->m_pSettings = nullptr;
}

TEST(GameSceneScript, ServerMusicStopsThePreviousOnlyWhenAsked) {
    ScriptWorld w;
    // A reference to the id that the handler itself uses, so the test can plant a playing music
    // and see what becomes of it.
    int32_t& music = ServerMusicId();
    music = 4242;
    CMSG_MS_UNIVERSAL body;
    // The third value asks to stop the previous music. It is 0 here and no name is sent, so the
    // planted id must stay.
    body.m_vecI32 = {0, 2, 0};
    w.Handle(&ZRScene_Game::onMsgPlayMusic, 1711005, body);
    EXPECT_EQ(music, 4242) << "no stop asked, nothing to play";
    body.m_vecI32 = {0, 2, 1};
    w.Handle(&ZRScene_Game::onMsgPlayMusic, 1711005, body);
    // The stop puts the id back to -1, the value for no music playing.
    EXPECT_EQ(music, -1);
    // The third value is still 1 from above, so a new piece would replace the old one; the name
    // leads out of the sound folder and the id stays at -1.
    body.m_vecStrings = {"..\\bgm.mp3"};
    w.Handle(&ZRScene_Game::onMsgPlayMusic, 1711005, body);
    EXPECT_EQ(music, -1) << "a name leaving the sound folder plays nothing";
}

// The struck-effect line goes to the chat only with the debug switch and a
// main screen; an unknown actor plays nothing; a hero spell without its
// caster plays nothing.
TEST(GameSceneScript, StruckEffectDebugLineAndMissingActors) {
    ScriptWorld w;
    CMSG_MS_STRUCKEFFECTEX struck;
    struck.m_nValue1 = 29;
    struck.m_nValue2 = -350;
    // The id 77 in the head of the message names the struck actor. No such actor exists here,
    // which does not keep the debug line from being written later.
    auto message = Message(1703230, 77, &struck);
    w.script->OnStruckEffectEx(*message, w.status);
    EXPECT_TRUE(w.script->chat.empty());
    // The switch alone is not enough: the next message must still write nothing, because there is
    // no main screen yet.
    w.protocol.m_debug.blood = 1;
    message = Message(1703230, 77, &struck);
    w.script->OnStruckEffectEx(*message, w.status);
    EXPECT_TRUE(w.script->chat.empty()) << "no main screen";
    TestMainScreen main;
    UIMainModule* module = main.module;
    ASSERT_NE(module, nullptr);
    message = Message(1703230, 77, &struck);
    w.script->OnStruckEffectEx(*message, w.status);
    ASSERT_EQ(w.script->chat.size(), 1u);
    const std::string& line = w.script->chat[0];
    // The line shows the number as it came, -350, without the change of sign that the floating
    // number gets.
    EXPECT_NE(line.find("飘血对象GUID：77 飘血值：-350 飘血类型：29"), std::string::npos) << line;
    // A search backwards that may start only at position 0 finds the bracket only if the line
    // begins with it.
    EXPECT_EQ(line.rfind("[", 0), 0u) << line;

    CMSG_MS_HEROSPELL spell;
    spell.m_nX = 10;
    spell.m_nY = 12;
    message = Message(1703219, 99, &spell);
    w.script->OnHeroSpell(*message, w.status);  // no such caster: nothing, no fault
}

namespace {

// Defines an effect for each id that the kinds below may lead to. An id missing here could not
// run, and a test would then see 0 without the handler being at fault.
const char kShowEffects[] = R"(<Effects>
  <Effect id="4043"><Config type="target_hit" pkg="fx" frame="2" ftime="50"/></Effect>
  <Effect id="2030"><Config type="event" pkg="fx" frame="2" ftime="50"/></Effect>
  <Effect id="2031"><Config type="event" pkg="fx" frame="2" ftime="50"/></Effect>
  <Effect id="2032"><Config type="event" pkg="fx" frame="2" ftime="50"/></Effect>
  <Effect id="2033"><Config type="event" pkg="fx" frame="2" ftime="50"/></Effect>
  <Effect id="2045"><Config type="event" pkg="fx" frame="2" ftime="50"/></Effect>
  <Effect id="2046"><Config type="event" pkg="fx" frame="2" ftime="50"/></Effect>
  <Effect id="5002"><Config type="event" pkg="fx" frame="2" ftime="50"/></Effect>
  <Effect id="12"><Config type="event" pkg="fx" frame="2" ftime="50"/></Effect>
</Effects>)";

// What the floating numbers need of the layers above the world: a number layer.
struct NumberLayer : IOverheadServices {
    // Collects the pictures of the floating numbers; a test finds out by a child's name whether
    // one was shown.
    cocos2d::Node* numbers = cocos2d::Node::create();
    NumberLayer() {
        numbers->retain();
        numbers->onEnter();  // on screen: the pictures' fade runs and lets them go
        SetOverheadServices(this);
    }
    ~NumberLayer() override {
        // The services are withdrawn first, so nothing can add a number while the layer is being
        // taken down.
        SetOverheadServices(nullptr);
        // Steps the global action manager by 2.5 seconds in all, so the fades of the pictures end
        // before their parent is left and emptied.
        for (int i = 0; i < 25; ++i) cocos2d::Director::getInstance()->getActionManager()->update(0.1f);
        numbers->onExit();
        numbers->removeAllChildren();
        numbers->release();
    }
    bool FindCamp(uint32_t, std::string&, uint8_t&) override { return false; }
    void GetStatusEffectIds(uint16_t, uint16_t, std::vector<int32_t>&) override {}
    void AddChatMessage(const std::string&, const cocos2d::Color4B&, const cocos2d::Color4B&) override {}
    bool IsDamageLogOn() override { return false; }
    bool IsShowAllHealth() override { return false; }
    int32_t GetWornWeaponLook() override { return 0; }
    double GetTotalSceneSeconds() override { return 0; }
    // The text is passed on as a single run without being parsed, which is enough for pictures of
    // numbers.
    void GetChatTextRuns(const std::string& markup, std::vector<std::string>& runs) override { runs.push_back(markup); }
    cocos2d::Node* GetFloatingNumberNode() override { return numbers; }
};

// The scene with effects, an actor 40001 at (12, 12) and the blast picture the
// HP change shows beside its number.
struct ShowWorld : ScriptWorld {
    ZREffect effects;
    worldtest::FakeHost host;
    ShownActor actor;
    NumberLayer layer;
    zrtest::TempDir dir{"zr-shows"};
    // The search paths belong to the whole process; they are copied before the constructor adds
    // its folder, so the destructor can restore them.
    std::vector<std::string> savedPaths = cocos2d::FileUtils::getInstance()->getSearchPaths();
    ShowWorld() {
        effects.appDidFinishLaunch();
        // The size leaves out the zero byte that ends the literal, since it is not part of the
        // XML.
        EXPECT_TRUE(effects.ParseEffectsXml(kShowEffects, sizeof(kShowEffects) - 1));
        engine->m_pEffect = &effects;
        actor.m_nObjectId = 40001;
        actor.m_strName = "Target";
        actor.m_nCellX = actor.m_nCellY = 12;
        host.actors.push_back(&actor);
        host.byId[40001] = &actor;
        // Both the general option and the one for numbers are on, and two further kinds of
        // floating text are off, so a picture in the layer can only come from the HP change.
        values.SetBool("CXX-基础-显示飘血", true);
        values.SetBool("CXX-基础-数字显血", true);
        values.SetBool("CXX-RAIN-显示切割飘血", false);
        values.SetBool("CXX-RAIN-显示红字飘血", false);
        dir.mkdir("Image");
        dir.mkdir("Image/Attack");
        // Eight by eight pixels with four bytes each, 256 bytes in all; the content does not
        // matter, only that the file can be loaded.
        std::vector<unsigned char> rgba(8 * 8 * 4, 200);
        cocos2d::Image image;
        EXPECT_TRUE(image.initWithRawData(rgba.data(), ssize_t(rgba.size()), 8, 8));
        EXPECT_TRUE(image.saveToFile(dir.path() + "/Image/Attack/Attack_blast.png"));
        // The folder goes to the front of the search paths, so the picture written here is found
        // before another of the same name.
        cocos2d::FileUtils::getInstance()->addSearchPath(dir.path() + "/", true);
    }
    ~ShowWorld() {
        // This runs before the members are destroyed, so the temporary folder is off the search
        // paths by the time it goes.
        cocos2d::FileUtils::getInstance()->setSearchPaths(savedPaths);
        engine->m_pEffect = nullptr;
    }
    // The running effect's id and the actor it runs on (0 / none).
    int32_t RunningId() const { return effects.m_Active.size() == 1 ? effects.m_Active[0]->m_nEffectId : 0; }
    // The picture is found by a name that begins with the actor's, which is why the constructor
    // names the actor Target.
    bool ShowsHpChange() const { return layer.numbers->getChildByName("Target1pic") != nullptr; }
};

}  // namespace

// Struck effects and fireworks are the action service's kinds: fixed kinds at
// the cell, other kinds on the target, an HP change shown negated.
TEST(GameSceneScript, StruckEffectsAndFireworksPlayTheirKinds) {
    // The fixed kinds play at the cell even when a target is given, as kind 5 shows. Kind 12 has
    // no fixed effect, so its number is used as the effect id, on the target if there is one and
    // otherwise at the cell. Kind 0 runs nothing.
    const struct {
        int32_t kind;
        uint64_t target;
        int32_t effect;  // 0: nothing runs
        bool onActor;
    } fireworks[] = {{1, 0, 4043, false},     {4, 0, 2030, false},  {5, 40001, 2031, false},
                     {6, 0, 2032, false},     {7, 0, 2033, false},  {77, 0, 2045, false},
                     {84, 0, 5002, false},    {12, 40001, 12, true}, {12, 0, 12, false},
                     {0, 40001, 0, false}};
    for (const auto& c : fireworks) {
        // A new world for each row, because RunningId gives an id only when exactly one effect is
        // running.
        ShowWorld w;
        CMSG_MS_FIREWORKS body;
        body.m_nX = 3;
        body.m_nY = 4;
        body.m_nValue = c.kind;
        body.m_nObjectId = c.target;
        w.Handle(&ZRScene_Game::OnFireworks, 1703048, body);
        EXPECT_EQ(w.RunningId(), c.effect) << c.kind;
        if (c.effect != 0) EXPECT_EQ(w.effects.m_Active[0]->m_nTargetId, c.onActor ? 40001u : 0u) << c.kind;
    }
    // Kind 9 leads to effect 2046. Kind 29 is the HP change: 150 is negated to a loss and shows a
    // number. The smallest 64-bit value has no positive counterpart, so it cannot simply be
    // negated. Kind 12 runs nothing here although effect 12 is defined; the fireworks treat that
    // number differently.
    const struct {
        int32_t kind;
        int64_t value;
        int32_t effect;
        bool number;
    } struck[] = {{9, 150, 2046, false},
                  {29, 150, 0, true},
                  {29, -150, 0, false},  // shown as +150: a gain shows no number
                  {29, std::numeric_limits<int64_t>::min(), 0, false},  // saturates to a gain, no overflow
                  {12, 150, 0, false}};
    for (const auto& c : struck) {
        ShowWorld w;
        CMSG_MS_STRUCKEFFECTEX body;
        body.m_nValue1 = c.kind;
        body.m_nValue2 = c.value;
        auto message = Message(1703230, 40001, &body);
        w.script->OnStruckEffectEx(*message, w.status);
        EXPECT_EQ(w.RunningId(), c.effect) << c.kind << " " << c.value;
        EXPECT_EQ(w.ShowsHpChange(), c.number) << c.kind << " " << c.value;
    }
    // With the number option off the HP change shows nothing.
    ShowWorld w;
    // The same message showed a number in the table above, so the option is the only difference.
    w.values.SetBool("CXX-基础-数字显血", false);
    CMSG_MS_STRUCKEFFECTEX body;
    body.m_nValue1 = 29;
    body.m_nValue2 = 150;
    auto message = Message(1703230, 40001, &body);
    w.script->OnStruckEffectEx(*message, w.status);
    EXPECT_FALSE(w.ShowsHpChange());
}

// Screen animations (kind 1 adds one drawn on the screen, kind 2 removes
// them) and map animations (id -1 the next key, another id its own entry).
TEST(GameSceneScript, ScreenAndMapAnimations) {
    ScriptWorld w;
    ZREffect effects;
    w.engine->m_pEffect = &effects;
    CMSG_MS_UI_SCREENEFFECT screen;
    screen.m_byValue = 1;
    screen.m_nX = 40;
    screen.m_nY = 30;
    screen.m_strLibrary = "abc";  // not a number: library 0
    screen.m_nValue1 = 100;
    screen.m_nValue2 = 8;
    screen.m_nValue3 = 0;
    screen.m_nValue4 = 120;
    screen.m_nValue5 = 1;
    w.Handle(&ZRScene_Game::onMsgScreenEffect, 1711001, screen);
    ASSERT_EQ(effects.m_ScreenEffects.size(), 1u);
    const ScreenEffectEntry& shown = *effects.m_ScreenEffects.begin()->second;
    EXPECT_EQ(shown.kind, 1);
    EXPECT_EQ(shown.window, 1);
    EXPECT_EQ(shown.x, 40);
    // The server counts from the top and the screen from the bottom, so 30 becomes the height
    // minus 30.
    const float height = cocos2d::Director::getInstance()->getWinSize().height;
    EXPECT_EQ(shown.y, static_cast<int32_t>(height - 30));
    EXPECT_EQ(shown.name, "");
    EXPECT_EQ(shown.config.start, 100);
    EXPECT_EQ(shown.config.frame, 8);
    EXPECT_EQ(shown.config.ftime, 120);
    EXPECT_EQ(shown.config.blend, 1);

    CMSG_MS_UI_MAPEFFECT map;
    MapEffectEntry first;
    first.m_nValue1 = -1;
    first.m_nX = 33;
    first.m_nY = 24;
    first.m_nValue4 = 10;  // A: start
    first.m_nValue5 = 6;   // B: frames
    first.m_nValue6 = 150; // C: frame time
    first.m_nValue7 = 2;   // D: skip
    MapEffectEntry named = first;
    named.m_nValue1 = 5;
    named.m_strText = Utf8ToGbk("火焰");
    // The first entry has id -1 and gets a key of its own; the other two share id 5. Together with
    // the screen animation that makes three entries.
    map.m_vecEffects = {first, named, named};
    w.Handle(&ZRScene_Game::onMsgScriptMapEffect, 1705046, map);
    ASSERT_EQ(effects.m_ScreenEffects.size(), 3u) << "id 5 twice is one entry";
    ASSERT_EQ(effects.m_ScreenEffects.count(5), 1u);
    const ScreenEffectEntry& onMap = *effects.m_ScreenEffects.find(5)->second;
    // Window 0 marks an animation on the map, where the screen animation above had 1. Its position
    // stays as it was sent and is not turned over.
    EXPECT_EQ(onMap.window, 0);
    EXPECT_EQ(onMap.name, "火焰");
    EXPECT_EQ(onMap.x, 33);
    EXPECT_EQ(onMap.config.start, 10);
    EXPECT_EQ(onMap.config.frame, 6);
    EXPECT_EQ(onMap.config.skip, 2);
    EXPECT_EQ(onMap.config.ftime, 150);

    // Kind 2 removes only the screen's animations; another kind changes nothing.
    screen.m_byValue = 3;
    w.Handle(&ZRScene_Game::onMsgScreenEffect, 1711001, screen);
    EXPECT_EQ(effects.m_ScreenEffects.size(), 3u);
    screen.m_byValue = 2;
    w.Handle(&ZRScene_Game::onMsgScreenEffect, 1711001, screen);
    // The two map animations are left, so the removal goes by the sort of entry and does not empty
    // the shared map.
    EXPECT_EQ(effects.m_ScreenEffects.size(), 2u);

    // The borderless window's own title bar pushes screen animations below it,
    // while the window may be resized (any resolution but the full screen's 0).
    ZRSettings settings;
    ZRBase base;
    base.m_nTitleBarHeight = 24;
    w.engine->m_pSettings = &settings;
    w.engine->m_pBase = &base;
    struct Window {
        bool borderless;
        int32_t resolution;
        float below;
    };
    // The title bar of 24 counts only in the second row, borderless with resolution 4: the
    // position is then the height minus 24 minus 30. A window with a border, or resolution 0,
    // gives the height minus 30.
    for (const Window& window : {Window{false, 4, 0.0f}, Window{true, 4, 24.0f}, Window{true, 0, 0.0f}}) {
        const bool borderless = window.borderless;
        settings.GetLaunchParameters().borderless = borderless;
        settings.GetLaunchParameters().resolutionIndex = window.resolution;
        screen.m_byValue = 1;
        w.Handle(&ZRScene_Game::onMsgScreenEffect, 1711001, screen);
        const ScreenEffectEntry* added = nullptr;
        // The screen and the map animations share one map, so the new entry is searched by its
        // kind. Each round ends by removing its own, so there is one at most to find.
        for (const auto& [key, entry] : effects.m_ScreenEffects)
            if (entry->kind == 1) added = entry.get();
        ASSERT_NE(added, nullptr);
        EXPECT_EQ(added->y, static_cast<int32_t>(height - window.below - 30.0f)) << borderless << window.resolution;
        screen.m_byValue = 2;
        w.Handle(&ZRScene_Game::onMsgScreenEffect, 1711001, screen);
    }
    // The three objects are local to this test and are destroyed before the world, so the engine
    // must not keep pointing to them.
    w.engine->m_pSettings = nullptr;
    w.engine->m_pBase = nullptr;
    w.engine->m_pEffect = nullptr;
}
