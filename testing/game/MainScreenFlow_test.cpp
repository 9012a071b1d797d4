// The main screen against the demo peer: a chat line typed with Shift+1, text
// and Enter, and the peer's validation question answered through "Comfirm".
// The chat request goes out through the chat send path of the protocol
// service; while that path is not installed the request part is left out and
// the question is asked by a chat request this test sends on the game link.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "core/ZRText.h"
#include "engine/CCDirector.h"
#include "engine/CCGLView.h"
#include "engine/InputStateFake.h"
#include "fairygui/GButton.h"
#include "fairygui/GComponent.h"
#include "fairygui/GList.h"
#include "fairygui/GTextInput.h"
#include "fairygui/UIEventType.h"
#include "gui/UIMainModule.h"
#include "logic/ItemRequests.h"
#include "messages/MsgChat.h"
#include "testing/SdlInput.h"
#include "testing/game/GameFixture.h"
#include "world/ZRWorldHost.h"

using zrgametest::GameFixture;
using zrgametest::GameSession;

TEST(MainScreenFlow, AChatLineAndTheValidationQuestionReachThePeer) {
    GameFixture game;
    const int code = game.PlayInGame([&](GameSession& s) {
        ASSERT_TRUE(s.StepUntil([] { return g_pLocalPlayer != nullptr && UIMainModule::GetInstance() != nullptr; }));
        s.Step(10);
        UIMainModule* main = UIMainModule::GetInstance();
        fairygui::GTextInput* input = main->GetChatInput();
        ASSERT_NE(input, nullptr);

        // Shift+1 opens the chat input; the typed line goes with Enter.
        zrtest::SdlInput keys(cocos2d::Director::getInstance()->getOpenGLView());
        std::optional<InputStateFake> windowInput(std::in_place, true);  // the window has the keyboard
        keys.keyDown("Left Shift");
        keys.keyDown("1");
        keys.keyUp("1");
        keys.keyUp("Left Shift");
        s.Step();
        keys.text("你好");
        s.Step();
        EXPECT_EQ(input->getText(), "你好");
        keys.key("Return");
        windowInput.reset();
        s.Step();
        ASSERT_NE(UIMainModule::GetChatLineSender(), nullptr);
        EXPECT_EQ(input->getText(), "");
        EXPECT_TRUE(s.StepUntil([&] { return game.PeerSaw("client 1602151 say 你好"); }));
        // The peer's echo comes back as a line from "演示者" on the board.
        auto boardHasEcho = [&] {
            fairygui::GList* chat = main->GetChatList();
            for (int i = 0; chat != nullptr && i < chat->getNumItems(); ++i) {
                auto* line = dynamic_cast<fairygui::GButton*>(chat->getChildAt(i));
                fairygui::GObject* text = line != nullptr ? line->getChild("Text") : nullptr;
                if (text == nullptr) continue;
                const std::string shown = text->getTagString();
                if (shown.find("演示者") != std::string::npos && shown.find("你好") != std::string::npos) return true;
            }
            return false;
        };
        EXPECT_TRUE(s.StepUntil(boardHasEcho));

        // The word "验证" asks the 30 s question.
        CMSG_CLIENT_SAY say;
        say.m_strText = Utf8ToGbk("验证");
        ASSERT_TRUE(SendGameMessage(1602151, nullptr, &say));
        ASSERT_TRUE(s.StepUntil([&] { return game.PeerSaw("peer 1711007"); }));
        ValidateDlg& dlg = main->m_validateDlg;
        ASSERT_TRUE(s.StepUntil([&] { return dlg.m_nQuestionId != 0; }));
        ASSERT_NE(dlg.m_pMain, nullptr);
        EXPECT_TRUE(dlg.m_pMain->isVisible());
        ASSERT_NE(dlg.m_pAnswerInput, nullptr);
        dlg.m_pAnswerInput->setText("演示");
        ASSERT_NE(dlg.m_pConfirm, nullptr);
        dlg.m_pConfirm->dispatchEvent(fairygui::UIEventType::Click);
        EXPECT_FALSE(dlg.m_pMain->isVisible());
        EXPECT_TRUE(s.StepUntil([&] { return game.PeerSaw("demo-peer: answer"); }));
    });
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(game.PeerSawInOrder({"peer 1711007", "client 1602202", "demo-peer: answer"}));
}
