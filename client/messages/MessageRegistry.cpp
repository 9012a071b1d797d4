#include "messages/MessageRegistry.h"

#include <algorithm>
#include <array>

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

// Bodies freed on this thread, kept for the next registry read of their
// class: one body each for the few classes read last (a read of another class
// takes over the oldest slot). Only classes whose reads overwrite every part
// (MsgInfo::reusedType) get a slot, so a kept body read over ends as a new
// one would, with the storage of its lists and texts already there.
struct SpareBodies {
    struct Slot {
        const std::type_info* type = nullptr;
        CMsgBody* body = nullptr;
    };
    static constexpr size_t kSlots = 8;
    std::array<Slot, kSlots> slots{};
    size_t next = 0;
    ~SpareBodies();
};

// Set once the thread's spares are gone (bodies freed later by other
// thread-local or static destructors are simply destroyed).
thread_local bool t_sparesGone = false;
thread_local SpareBodies t_spares;

void DestroyBody(CMsgBody* body) {
    void* storage = dynamic_cast<void*>(body);
    body->~CMsgBody();
    ::operator delete(storage);
}

SpareBodies::~SpareBodies() {
    t_sparesGone = true;
    for (Slot& s : slots) {
        if (s.body) DestroyBody(s.body);
        s = {};
    }
}

// The kept body of the class, or null; a class without a slot gets one, so
// that its body is kept when freed.
CMsgBody* TakeSpareBody(const std::type_info* type) {
    if (t_sparesGone) return nullptr;
    SpareBodies& spares = t_spares;
    for (SpareBodies::Slot& s : spares.slots) {
        if (s.type == type) {
            CMsgBody* body = s.body;
            s.body = nullptr;
            return body;
        }
    }
    SpareBodies::Slot& s = spares.slots[spares.next];
    spares.next = (spares.next + 1) % SpareBodies::kSlots;
    if (s.body) DestroyBody(s.body);
    s = {type, nullptr};
    return nullptr;
}

}  // namespace

void CMsgBody::operator delete(CMsgBody* body, std::destroying_delete_t) {
    if (!t_sparesGone) {
        const std::type_info* type = &typeid(*body);
        for (SpareBodies::Slot& s : t_spares.slots) {
            if (s.type != type) continue;
            if (s.body) break;
            s.body = body;
            return;
        }
    }
    DestroyBody(body);
}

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
    const MsgInfo* info = MessageRegistry::Instance().Find(msg.GetId());
    if (!info) return nullptr;
    std::unique_ptr<CMsgBody> body;
    if (info->reusedType) body.reset(TakeSpareBody(info->reusedType));
    if (!body) body = info->create();
    msg.SeekToBody();
    body->Read(msg);
    return body;
}
