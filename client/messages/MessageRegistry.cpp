#include "messages/MessageRegistry.h"

#include <algorithm>

namespace {

using RegisterFn = void (*)(MessageRegistry&);

// The central list: every file group's registration function, called in order.
// A new group adds its declaration to MessageRegistry.h and one line here.
const RegisterFn kRegisterGroups[] = {
    RegisterSessionMessages,
    RegisterActorMessages,
    RegisterAppearanceMessages,
    RegisterCharacterMessages,
    RegisterPlayerInfoMessages,
    RegisterSkillMessages,
    RegisterItemMessages,
    RegisterEquipMessages,
    RegisterTradeMessages,
    RegisterAuctionMessages,
    RegisterScriptDlgMessages,
    RegisterChatMessages,
    RegisterGuildMessages,
    RegisterTeamMessages,
    RegisterUIMessages,
    RegisterUpdateMessages,
};

}  // namespace

MessageRegistry BuildMessageRegistry() {
    MessageRegistry r;
    for (RegisterFn fn : kRegisterGroups) fn(r);
    r.Finish();
    return r;
}

const MessageRegistry& MessageRegistry::Instance() {
    static const MessageRegistry registry = BuildMessageRegistry();
    return registry;
}

void MessageRegistry::AddInfo(const MsgInfo& info) { m_vecInfo.push_back(info); }

void MessageRegistry::Finish() {
    std::stable_sort(m_vecInfo.begin(), m_vecInfo.end(),
                     [](const MsgInfo& a, const MsgInfo& b) { return a.id < b.id; });
    for (size_t i = 1; i < m_vecInfo.size(); ++i)
        if (m_vecInfo[i].id == m_vecInfo[i - 1].id) m_vecDuplicates.push_back(m_vecInfo[i].id);
}

const MsgInfo* MessageRegistry::Find(int32_t id) const {
    auto it = std::lower_bound(m_vecInfo.begin(), m_vecInfo.end(), id,
                               [](const MsgInfo& a, int32_t v) { return a.id < v; });
    if (it == m_vecInfo.end() || it->id != id) return nullptr;
    return &*it;
}

std::unique_ptr<CMsgBody> MessageRegistry::Create(int32_t id) const {
    const MsgInfo* info = Find(id);
    if (!info) return nullptr;
    return info->create();
}

std::unique_ptr<CMsgBody> ReadMessageBody(CBaseMessage& msg) {
    std::unique_ptr<CMsgBody> body = MessageRegistry::Instance().Create(msg.GetId());
    if (!body) return nullptr;
    msg.SeekToBody();
    body->Read(msg);
    return body;
}
