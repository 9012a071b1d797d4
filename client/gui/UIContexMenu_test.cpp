// The person menu's guild actions on a main screen built from the demo package:
// expelling the member of the clicked item or the named one, and the member menu.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <cmath>
#include <cstdio>

#include "core/UIMessageBoxWnd.h"
#include "gui/MainScreenStageTestSupport.h"
#include "core/ZRText.h"
#include "fairygui/GButton.h"
#include "fairygui/GTextField.h"
#include "gui/MainScreenHost.h"
#include "gui/UIContexMenu.h"
#include "gui/ZRRainWnd.h"
#include "fairygui/GTextInput.h"
#include "fairygui/UIEventType.h"
#include "fairygui/UIObjectFactory.h"
#include "settings/ValueSystem.h"
#include "gui/UIMainModule.h"
#include "logic/ItemTestSupport.h"
#include "logic/ZRBag.h"
#include "logic/ZRGlobalItems.h"
#include "fairygui/GList.h"
#include "logic/ZRGuild.h"
#include "logic/ZRMail.h"
#include "logic/ZRRefine.h"
#include "logic/ZRStorage.h"
#include "logic/ZRTrade.h"
#include "logic/ZRAuction.h"
#include "logic/ZRUpgradeEquip.h"
#include "gui/UIScriptDlgWnd.h"
#include "logic/ZRTeam.h"
#include "messages/ItemTemplate.h"
#include "messages/MsgEquip.h"
#include "messages/MsgGuild.h"
#include "play/ZRProtection.h"
#include "settings/ZRSettings.h"
#include "ui/DialogStageSupport.h"
#include "ui/UIItemComp.h"
#include "testing/LogCapture.h"
#include "world/ZRActorObject.h"
#include "world/ZRWorldHost.h"

namespace {

class PersonMenuScreen : public guitest::MainScreenStage {};

// The steps share one menu, one guild and one current message box, so their order matters. The
// member path runs first, then the named pair, then the toggling, and each later part closes the
// box left by the one before it.
TEST_F(PersonMenuScreen, ThePersonMenuExpelsTheMemberOfTheItemOrTheNamedOne) {
    zrtest::LogCapture log;
    UIContexMenu* menu = module->UIGet_PlayerMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(log.contains("Classes/GUI/UIMain(101): ZR>>UI>> 创建UI对象(UIContexMenu)，当前共有"));
    EXPECT_EQ(module->UIGet_PlayerMenu(), menu);
    EXPECT_EQ(menu->name, "UIContexMenu");
    size_t kept = 0;
    // Counts the menu by identity in the kept windows, because the second UIGet_PlayerMenu call
    // must return the first menu without listing it again.
    for (fairygui::GObject* w : module->Windows()) kept += w == menu ? 1 : 0;
    EXPECT_EQ(kept, 1u);

    ZRGuild& guild = protection->m_guild;
    guild.m_vecMembers.resize(3);
    const char* const names[] = {"张三", "李四", "王五"};
    for (size_t i = 0; i < 3; ++i) {
        // The ids become 11, 22 and 33, so the id in the request tells which member was picked.
        guild.m_vecMembers[i].guid = 11 * (i + 1);
        // The member record holds the name as GBK bytes, while the message box is compared with
        // UTF-8 text. The test therefore covers the conversion back as well.
        const std::string gbk = Utf8ToGbk(names[i]);
        std::copy(gbk.begin(), gbk.end(), guild.m_vecMembers[i].szPlayerName.begin());
    }
    {
        // The peer lives in this block only, so the single message counted below can come from
        // nothing but this confirmation.
        itemtest::RequestPeer peer(1);
        menu->DeleteMember(0);
        UIMessageBoxWnd* box = UIMessageBoxWnd::GetCurrent();
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->GetText(), "是否确认将 张三 开除出行会？");
        // The id is the one chosen when the item was clicked.
        guild.m_vecMembers[0].guid = 99;
        box->onClickOK();
        const auto& got = peer.Messages();
        ASSERT_EQ(got.size(), 1u);
        CMSG_CLIENT_GUILDDELMEMBER body;
        EXPECT_EQ(itemtest::RequestPeer::Decode(got[0], body), 1602100);
        EXPECT_EQ(body.m_nMemberId, 11u);
    }
    // A member given by name: the pending pair, its id read as a decimal number.
    struct Case {
        const char* id;
        // Whether the box should open. Empty text, a trailing letter and a minus sign are refused.
        // 18446744073709551615 is the largest unsigned 64-bit number and passes, while one more
        // overflows and is refused.
        bool asks;
    } cases[] = {{"12345", true}, {"", false}, {"12a", false}, {"-1", false}, {"18446744073709551616", false},
                 {"18446744073709551615", true}};
    for (const Case& c : cases) {
        // A box left over from the previous case would make a refused id look as if it had asked.
        UIMessageBoxWnd::CloseCurrent();
        guild.m_strCurMemberName = "赵六";
        guild.m_strCurMemberId = c.id;
        // Index 7 lies outside the three members, so the question can only come from the named
        // pair.
        menu->DeleteMember(7);
        UIMessageBoxWnd* box = UIMessageBoxWnd::GetCurrent();
        EXPECT_EQ(box != nullptr, c.asks) << c.id;
        if (box != nullptr) EXPECT_EQ(box->GetText(), "是否确认将 赵六 开除出行会？");
    }
    {
        UIMessageBoxWnd::CloseCurrent();
        itemtest::RequestPeer peer(1);
        guild.m_strCurMemberId = "12345";
        // The index -1 names no member either, so the request must carry the number read from the
        // text.
        menu->DeleteMember(-1);
        ASSERT_NE(UIMessageBoxWnd::GetCurrent(), nullptr);
        UIMessageBoxWnd::GetCurrent()->onClickOK();
        const auto& got = peer.Messages();
        ASSERT_EQ(got.size(), 1u);
        CMSG_CLIENT_GUILDDELMEMBER body;
        itemtest::RequestPeer::Decode(got[0], body);
        EXPECT_EQ(body.m_nMemberId, 12345u);
    }
    // The member menu: shown with its two items carrying the index, then hidden.
    UIMessageBoxWnd::CloseCurrent();
    menu->ToggleForMember("王五", 2);
    EXPECT_TRUE(menu->isShowing());
    EXPECT_EQ(menu->GetTitleText(), "王五");
    if (fairygui::GList* list = menu->GetItemList()) {
        ASSERT_EQ(list->numChildren(), 2);
        EXPECT_EQ(list->getChildAt(0)->getText(), "删除成员");
        EXPECT_EQ(list->getChildAt(1)->getText(), "修改职位");
        // The tag is the index given to ToggleForMember, which is how a clicked item leads back to
        // its member.
        EXPECT_EQ(list->getChildAt(1)->getTag(), 2);
    }
    menu->ToggleForMember("王五", 2);
    EXPECT_FALSE(menu->isShowing());
    if (fairygui::GList* list = menu->GetItemList()) EXPECT_EQ(list->numChildren(), 0);
    // Hiding empties the title and the pending pair.
    menu->SetTitleText("王五");
    menu->show();
    // Hidden without a closing animation, so the checks below can run straight away.
    menu->hideImmediately();
    EXPECT_EQ(menu->GetTitleText(), "");
    EXPECT_EQ(guild.m_strCurMemberName, "");
    EXPECT_EQ(guild.m_strCurMemberId, "");
}

}  // namespace
