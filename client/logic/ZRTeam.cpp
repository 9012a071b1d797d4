#include "logic/ZRTeam.h"

#include "core/UIMessageBoxWnd.h"
#include "core/ZRText.h"
#include "messages/MsgTeam.h"
#include "settings/ValueSystem.h"
#include "ui/ZRBlock.h"

namespace {

void ShowBox(std::string& last, const char* text) {
    last = text != nullptr ? text : "";
    if (text == nullptr) return;
    UIMessageBoxWnd::createByType(text, UIMessageBoxWnd::kTypeOk);
}

}  // namespace

ZRTeam::ZRTeam() : ZRService(nullptr) {}

ZRTeam::~ZRTeam() = default;

void ZRTeam::RefreshTeamButton() {
    ZRBlock* block = ZRBlock::GetInstance();
    if (block == nullptr) return;
    block->TriggerUpdateCxx("组队");
    block->TriggerUpdateCxx("主界面/组队按钮");
}

void ZRTeam::RefreshTeamWindow() {
    if (ZRBlock* block = ZRBlock::GetInstance()) block->TriggerUpdateCxx("组队");
}

void ZRTeam::OnCreateGroupFail(int32_t code) {
    ShowBox(m_strLastBox, code == -21 ? "队伍已经满员了" : nullptr);
}

void ZRTeam::OnApplyResult(uint8_t result) {
    static const char* const kTexts[] = {"申请成功", "已经加入了队伍", "队伍不存在", "申请已提交，请勿再次申请"};
    ShowBox(m_strLastBox, result < 4 ? kTexts[result] : nullptr);
}

void ZRTeam::OnAddMemberFail(int32_t code) {
    const char* text = nullptr;
    if (code == -15) text = "禁止跨服组队";
    else if (code == -14) text = "对方不允许编组";
    else if (code == -13) text = "请开启允许组队";
    ShowBox(m_strLastBox, text);
}

void ZRTeam::OnDelMemberFail(int32_t) { m_strLastBox.clear(); }

void ZRTeam::ClearTeam() {
    m_vecMembers.clear();
    RefreshTeamWindows();
}

void ZRTeam::SetMembers(const CMSG_MS_TEAMMEMBERS& message) {
    m_vecMembers.clear();
    m_vecMembers.reserve(message.m_vecMembers.size());
    std::string leader;
    for (const auto& [flag, body] : message.m_vecMembers) {
        m_vecMembers.push_back({flag, body});
        if (flag != 0 && leader.empty()) leader = GbkToUtf8(std::string(body.m_szName));
    }
    if (ValueSystem* values = ValueSystem::GetInstance()) values->SetString("TEMP-组队-队长名字", leader);
    RefreshTeamWindow();
}
