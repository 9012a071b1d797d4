// Server scripts against the demo peer: a click on the NPC opens the script
// dialog with its button; the button asks the yield question; "TRUE" brings
// the centre message, the vibration, the sound, a custom message and the map
// change. A test zrTriggerCustom records what the custom messages deliver.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/UIMessageBoxWnd.h"
#include "core/ZREngine.h"
#include "core/ZRText.h"
#include "messages/MsgScriptDlg.h"
#include "gui/UIMainModule.h"
#include "gui/UIScriptDlgWnd.h"
#include "lua.hpp"
#include "scene/ZRScene_Game.h"
#include "script/ZRScript.h"
#include "testing/LogCapture.h"
#include "testing/game/GameFixture.h"
#include "world/ZRActorObject.h"
#include "world/ZRWorldHost.h"

using zrgametest::GameFixture;
using zrgametest::GameSession;

namespace {

constexpr uint64_t kNpcId = 50001;
constexpr uint64_t kDialogKey = 7001;

// Replaces zrTriggerCustom with one that records its five arguments, as text,
// into the global table g_TestCustom.
bool InstallCustomRecorder() {
    lua_State* L = ZRScriptLuaState();
    if (L == nullptr) return false;
    const char* code = R"LUA(
g_TestCustom = {}
function zrTriggerCustom(name, obj, event, param, log)
    g_TestCustom[#g_TestCustom + 1] = table.concat({tostring(name), type(obj), tostring(event), tostring(param),
                                                    tostring(log)}, "|")
end
)LUA";
    return luaL_dostring(L, code) == 0;
}

std::vector<std::string> RecordedCustom() {
    std::vector<std::string> out;
    lua_State* L = ZRScriptLuaState();
    if (L == nullptr) return out;
    lua_getglobal(L, "g_TestCustom");
    if (lua_istable(L, -1)) {
        const int n = static_cast<int>(lua_objlen(L, -1));
        for (int i = 1; i <= n; ++i) {
            lua_rawgeti(L, -1, i);
            if (const char* text = lua_tostring(L, -1)) out.emplace_back(text);
            lua_pop(L, 1);
        }
    }
    lua_pop(L, 1);
    return out;
}

}  // namespace

TEST(GameScriptFlow, NpcDialogYieldBoxAnswerCentreMessageAndCustomMessage) {
    GameFixture game(GameFixture::OnFirstMap());
    std::string error;
    ASSERT_TRUE(game.Start(error)) << error;
    std::vector<std::string> recorded;
    bool printedCustom = false, printedRpc = false;
    const int code = game.Run([&](GameSession& s) {
        zrtest::LogCapture log;
        ASSERT_TRUE(s.EnterGame());
        ZRScene_Game* scene = s.GameScene();
        ASSERT_NE(scene, nullptr);
        ASSERT_TRUE(s.StepUntil([&] { return scene->FindActorById(kNpcId) != nullptr && g_pLocalPlayer != nullptr; }));
        // The log-on's custom message reached the demo's bag module before the recorder.
        ASSERT_TRUE(s.StepUntil([&] { return game.PeerSaw("peer 1705042"); }));
        // The demo's bag module and RPC handler print what the log-on brought.
        printedCustom = s.StepUntil([&] { return log.contains("zrTriggerCustom 背包 DemoShow {\"n\":[1,2]} true"); }, 300);
        printedRpc = s.StepUntil([&] { return log.contains("DemoHello 演示"); }, 300);
        ASSERT_TRUE(InstallCustomRecorder());

        ASSERT_TRUE(scene->ProcessClickNpc(scene->FindActorById(kNpcId)));
        ASSERT_TRUE(s.StepUntil([&] { return scene->ScriptDlgFor(kDialogKey) != nullptr; }));
        UIScriptDlgWnd* dialog = scene->ScriptDlgFor(kDialogKey);
        EXPECT_EQ(dialog->m_strName, "Normal");
        EXPECT_TRUE(dialog->isShowing());
        ASSERT_TRUE(s.StepUntil([&] { return dialog->m_mapButtons.count("去演示地图2") == 1; }));

        dialog->onBtnClick("去演示地图2");
        ASSERT_TRUE(s.StepUntil([] {
            UIMessageBoxWnd* box = UIMessageBoxWnd::GetCurrent();
            return box != nullptr && box->GetText() == "要去演示地图2吗？";
        }));
        EXPECT_EQ(UIMessageBoxWnd::GetCurrent()->GetType(), 11);
        EXPECT_EQ(scene->ScriptDlgFor(kDialogKey), nullptr);  // the peer closed the dialog
        UIMessageBoxWnd::GetCurrent()->onClickOK();
        ASSERT_TRUE(s.StepUntil([&] { return game.PeerSaw("client 1603003 TRUE"); }));

        // The centre message: type 0 on two lines for 2 x 3000 ms.
        ASSERT_TRUE(s.StepUntil([&] {
            for (const ShowMsgEntry& entry : scene->m_ShowMsgs)
                if (entry.type == 0 && entry.text.find("前往演示地图2") != std::string::npos) return true;
            return false;
        }));
        // The server's custom message to the bag module (the windows' own
        // events, e.g. the dialog's onShow, reach their modules the same way).
        auto toBag = [] {
            std::vector<std::string> bag;
            for (const std::string& r : RecordedCustom())
                if (r.rfind("背包|", 0) == 0) bag.push_back(r);
            return bag;
        };
        ASSERT_TRUE(s.StepUntil([&] { return !toBag().empty(); }));
        recorded = toBag();

        // A yield input box: an empty answer asks for text and sends nothing;
        // typed text goes out with the box's key, kind 2 and its flag.
        CMSG_MS_SCRIPTDLG_YIELDINPUTBOX input;
        input.m_nDlgId = 8;
        input.m_strCtrlName = Utf8ToGbk("名字？");
        input.m_byFlag1 = 3;
        tagMsgStatus status;
        for (const char* typed : {"", "你好"}) {
            CBaseMessage message(1705040);
            input.Write(message);
            message.SeekToBody();
            scene->onMsgScriptDlgYieldInputBox(message, status);
            UIInputBoxWnd* box = UIInputBoxWnd::GetCurrent();
            ASSERT_NE(box, nullptr);
            EXPECT_EQ(box->GetPrompt(), "名字？");
            GameSession::TypeIntoInputBox(box, typed);
            box->onClickOK();
            if (*typed == '\0') {
                ASSERT_NE(UIMessageBoxWnd::GetCurrent(), nullptr);
                EXPECT_EQ(UIMessageBoxWnd::GetCurrent()->GetText(), "请输入内容");
            }
        }
        ASSERT_TRUE(s.StepUntil([&] { return game.PeerSaw("client 1603003 你好 key=8 kind=2 flag=3"); }));
        EXPECT_FALSE(game.PeerSaw("client 1603003  key=8"));
        // A refused yield question answers "FALSE" with its own key and flag.
        CMSG_MS_SCRIPTDLG_YIELDMSGBOX question;
        question.m_nDlgId = 9;
        question.m_strCtrlName = Utf8ToGbk("再问一次？");
        question.m_nValue = 12;
        CBaseMessage message(1705039);
        question.Write(message);
        message.SeekToBody();
        scene->onMsgScriptDlgYieldMsgBox(message, status);
        ASSERT_NE(UIMessageBoxWnd::GetCurrent(), nullptr);
        EXPECT_EQ(UIMessageBoxWnd::GetCurrent()->GetText(), "再问一次？");
        UIMessageBoxWnd::GetCurrent()->onClickCancel();
        ASSERT_TRUE(s.StepUntil([&] { return game.PeerSaw("client 1603003 FALSE key=9 kind=1 flag=0"); }));
    });
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(printedCustom);
    EXPECT_TRUE(printedRpc);
    EXPECT_TRUE(game.PeerSawInOrder({"client 1602025", "peer 1705001", "peer 1705039",
                                     "client 1603003 TRUE key=7001 kind=1 flag=1", "peer 1705044", "peer 1703273"}));
    ASSERT_EQ(recorded.size(), 1u);
    EXPECT_EQ(recorded[0], "背包|userdata|DemoGo|{\"n\":[1,2]}|true");
}
