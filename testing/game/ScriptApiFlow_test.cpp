// The script API against the demo peer's scenario "script-api": on entering,
// the demo scripts put a line on the chat board, call the server script (the
// peer prints the call and answers with its NPC's dialog), write a line into
// that dialog and print the settings service's type.
#include <gtest/gtest.h>

#include <string>

#include "fairygui/GButton.h"
#include "fairygui/GList.h"
#include "gui/UIMainModule.h"
#include "testing/LogCapture.h"
#include "testing/game/GameFixture.h"

using zrgametest::GameFixture;
using zrgametest::GameSession;

namespace {

// The chat board's lines (the rich text of each entry), as the board shows them.
bool ScriptApiChatBoardHolds(const std::string& text) {
    UIMainModule* main = UIMainModule::GetInstance();
    fairygui::GList* chat = main != nullptr ? main->GetChatList() : nullptr;
    for (int i = 0; chat != nullptr && i < chat->getNumItems(); ++i) {
        auto* line = dynamic_cast<fairygui::GButton*>(chat->getChildAt(i));
        fairygui::GObject* field = line != nullptr ? line->getChild("Text") : nullptr;
        if (field != nullptr && field->getTagString().find(text) != std::string::npos) return true;
    }
    return false;
}

}  // namespace

TEST(DemoScriptApi, ChatLineServerScriptAndDialogLine) {
    GameFixture::Options options = GameFixture::OnFirstMap();
    options.peer.noNotice = true;
    options.peer.scenarioName = "script-api";
    GameFixture game(options);
    std::string error;
    ASSERT_TRUE(game.Start(error)) << error;
    zrtest::LogCapture log;
    bool chatLine = false;
    const int code = game.Run([&](GameSession& s) {
        ASSERT_TRUE(s.EnterGame());
        ASSERT_TRUE(s.StepUntil([&] { return game.PeerSaw("peer 1705042 DemoScriptApi"); }));
        ASSERT_TRUE(s.StepUntil([&] { return game.PeerSaw("demo-peer: script 1602173 id=7 text=绑定"); }));
        chatLine = s.StepUntil([&] { return ScriptApiChatBoardHolds("脚本接口就绪"); }, 600);
        // The dialog the peer answered with holds the scripts' line.
        EXPECT_TRUE(s.StepUntil([&] { return log.contains("DemoScriptApiDialog UIScriptDlgWnd 7001"); }));
        EXPECT_TRUE(log.contains("SetText：Content，脚本接口写入的一行"));
        s.Step(5);
    });
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(chatLine);
    EXPECT_TRUE(log.contains("ZRSettingsF12"));
    // The call reached the peer once, and the dialog followed it.
    EXPECT_EQ(game.PeerLineCount("demo-peer: script 1602173"), 1u);
    EXPECT_TRUE(game.PeerSawInOrder({"demo-peer: script 1602173 id=7 text=绑定", "peer 1705001", "peer 1705009"}));
}
