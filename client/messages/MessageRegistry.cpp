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

void MessageRegistry::AddInfo(const MsgInfo& info) {
    m_vecInfo.push_back(info);
    m_vecIndex.clear();  // stale until the next Finish
}

namespace {
// Fibonacci hashing: the top (64 - shift) bits of the product, well spread
// for ids that differ only in their low digits.
uint32_t IndexHash(int32_t id, uint32_t shift) {
    return static_cast<uint32_t>((static_cast<uint64_t>(static_cast<uint32_t>(id)) * 0x9E3779B97F4A7C15ull) >> shift);
}
}  // namespace

void MessageRegistry::Finish() {
    std::stable_sort(m_vecInfo.begin(), m_vecInfo.end(),
                     [](const MsgInfo& a, const MsgInfo& b) { return a.id < b.id; });
    for (size_t i = 1; i < m_vecInfo.size(); ++i)
        if (m_vecInfo[i].id == m_vecInfo[i - 1].id) m_vecDuplicates.push_back(m_vecInfo[i].id);
    uint32_t bits = 4;
    while ((size_t{1} << bits) < 2 * m_vecInfo.size()) ++bits;
    m_nIndexShift = 64 - bits;
    m_vecIndex.assign(size_t{1} << bits, IndexSlot{});
    const uint32_t mask = (uint32_t{1} << bits) - 1;
    for (size_t i = 0; i < m_vecInfo.size(); ++i) {
        const int32_t id = m_vecInfo[i].id;
        for (uint32_t h = IndexHash(id, m_nIndexShift);; h = (h + 1) & mask) {
            IndexSlot& slot = m_vecIndex[h];
            if (slot.pos == 0) {
                slot = {id, static_cast<uint32_t>(i + 1)};
                break;
            }
            if (slot.id == id) break;  // a duplicate: the first one registered stays
        }
    }
}

const MsgInfo* MessageRegistry::Find(int32_t id) const {
    if (m_vecIndex.empty()) {
        // Not finished (classes added since): the first one of the id.
        for (const MsgInfo& info : m_vecInfo)
            if (info.id == id) return &info;
        return nullptr;
    }
    const uint32_t mask = static_cast<uint32_t>(m_vecIndex.size() - 1);
    for (uint32_t h = IndexHash(id, m_nIndexShift);; h = (h + 1) & mask) {
        const IndexSlot& slot = m_vecIndex[h];
        if (slot.pos == 0) return nullptr;
        if (slot.id == id) return &m_vecInfo[slot.pos - 1];
    }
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
