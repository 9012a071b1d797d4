// The party panel's confirmations and the hero portrait on a main screen built
// from the demo package.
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
#include "world/ZRActorObject.h"
#include "world/ZRWorldHost.h"

namespace {

class TeamScreen : public guitest::MainScreenStage {};

// Fills the team with three members, tries a row on each side of the valid range, then checks the
// question for a real row and the one for quitting.
TEST_F(TeamScreen, TheLeaderConfirmsRemovingTheMemberOfTheRow) {
    const char* names[] = {"甲", "乙", "丙"};
    for (const char* name : names) {
        tagGroupMember member;
        // Names go in as GBK, the encoding LeaderDeleteTeamMemberAt converts from, so the expected
        // text below also checks that conversion.
        const std::string gbk = Utf8ToGbk(name);
        std::snprintf(member.m_body.m_szName, sizeof(member.m_body.m_szName), "%s", gbk.c_str());
        protection->m_team.m_vecMembers.push_back(member);
    }
    // The nearest invalid rows: one below the first index and one past the last, since three
    // members use 0 to 2.
    for (int32_t row : {-1, 3}) {
        // Closes a box left from before, so that a null current box proves this call opened none.
        UIMessageBoxWnd::CloseCurrent();
        module->LeaderDeleteTeamMemberAt(row);
        EXPECT_EQ(UIMessageBoxWnd::GetCurrent(), nullptr) << row;
    }
    // Rows count from zero, so row 1 is the second name.
    module->LeaderDeleteTeamMemberAt(1);
    UIMessageBoxWnd* box = UIMessageBoxWnd::GetCurrent();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->GetText(), "是否删除队员：乙");
    // Checks only that a callback is attached. It is not run, so neither confirmation is carried
    // out here.
    EXPECT_TRUE(box->m_okCallback);
    // The removal box must go first, or the next check could find it instead of the quit question.
    UIMessageBoxWnd::CloseCurrent();
    module->MemberQuitTeam();
    ASSERT_NE(UIMessageBoxWnd::GetCurrent(), nullptr);
    EXPECT_EQ(UIMessageBoxWnd::GetCurrent()->GetText(), "是否退出编组？");
    EXPECT_TRUE(UIMessageBoxWnd::GetCurrent()->m_okCallback);
}

TEST_F(TeamScreen, HeroIconNumberAndAttackModeText) {
    // 3 * 2 + 1 gives 7; the pair of zeros checks the lowest number.
    EXPECT_EQ(UIMainModule::HeroIconPath(2, 1), "Image/HeroIcon/HeroIcon_7.webp");
    EXPECT_EQ(UIMainModule::HeroIconPath(0, 0), "Image/HeroIcon/HeroIcon_0.webp");
    module->SetAttackMode("和平");
    // The getter returns the bare name, without the brackets and suffix put on the buttons.
    EXPECT_EQ(module->GetAttackMode(), "和平");
    // The no-op methods stay no-ops.
    module->SetPmpState(3);
    module->CompAttrOfChar("攻击", 1, 2);
    module->RefreshListTeamInfo();
    module->SetLingshouEnergy(4, 9);
    // The second argument is the one stored as the maximum.
    EXPECT_EQ(module->m_nLingshouEnergyMax, 9);
    module->SetTreasureTime(5);
    // The bound is a moment in September 2020 in Unix seconds, so the test shows that a real time
    // was stored and needs a machine clock later than that.
    EXPECT_GT(module->m_tTreasureTime, 1600000000);
}

}  // namespace
