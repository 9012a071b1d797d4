// The guild chat lines the guild window lists.
#include "logic/ZRGuild.h"
#include "settings/ValueSystem.h"
#include "ui/ZRBlock.h"

void ZRGuild::AddGuildChat(const std::string& line) {
    if (line.empty()) return;
    if (m_vecChatLines.size() >= kMaxChatLines) m_vecChatLines.erase(m_vecChatLines.begin());
    m_vecChatLines.push_back(line);
    if (ValueSystem* values = ValueSystem::GetInstance())
        values->SetInt("TEMP-行会聊天长度", static_cast<int32_t>(m_vecChatLines.size()));
    if (ZRBlock* blocks = ZRBlock::GetInstance()) blocks->TriggerUpdateCxx("行会/聊天");
}
