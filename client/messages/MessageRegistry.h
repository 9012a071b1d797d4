#pragma once
// Message id -> body class. Filled once, on first use, by the group
// registration functions listed in MessageRegistry.cpp (see MessageFields.h).
#include <cstdint>
#include <memory>
#include <typeinfo>
#include <vector>

#include "messages/CBaseMessage.h"
#include "messages/MessageFields.h"

struct MsgInfo {
    int32_t id = 0;
    const char* className = "";
    std::unique_ptr<CMsgBody> (*create)() = nullptr;
    bool fromServer = false;  // a CMSG_MS_ class (else a client request)
    // Fills the body with non-default sample values; null for hand-written classes.
    void (*fillSample)(CMsgBody& body, uint32_t seed) = nullptr;
    // The class, when a read over an old body of it ends exactly as a read
    // into a new one (see BodyReadOverwrites): ReadMessageBody then reads
    // into a body of it freed earlier on the same thread. Null otherwise.
    const std::type_info* reusedType = nullptr;
};

// Whether a successful read over an old body of class T leaves what a read
// into a new one does: a class read by its field list alone (every member of
// such a class is in its list) whose list assigns every part of every field.
template <class T, class Base>
inline constexpr bool kReadsByOwnFieldList =
    std::is_base_of_v<TMsg<T, Base>, T> &&
    requires { requires std::is_same_v<decltype(&T::Read), void (TMsg<T, Base>::*)(CBTArray&)>; };
template <class T>
constexpr bool BodyReadOverwrites() {
    if constexpr (zrfields::HasFieldList<T> &&
                  (kReadsByOwnFieldList<T, CMSG_MS_BASE> || kReadsByOwnFieldList<T, CMSG_CLIENT_BASE>))
        return zrfields::ListOverwrites<decltype(T::Fields())>::value;
    return false;
}

class MessageRegistry {
public:
    // The one filled registry of the process (thread-safe first use).
    static const MessageRegistry& Instance();

    template <class T>
    void Add(int32_t id, const char* className) {
        static_assert(std::is_base_of_v<CMsgBody, T>);
        MsgInfo info;
        info.id = id;
        info.className = className;
        info.create = [] () -> std::unique_ptr<CMsgBody> { return std::make_unique<T>(); };
        info.fromServer = std::is_base_of_v<CMSG_MS_BASE, T>;
        if constexpr (zrfields::HasFieldList<T>)
            info.fillSample = [](CMsgBody& b, uint32_t seed) { zrfields::Sample<T>::Fill(static_cast<T&>(b), seed); };
        if constexpr (BodyReadOverwrites<T>()) info.reusedType = &typeid(T);
        AddInfo(info);
    }

    const MsgInfo* Find(int32_t id) const;
    // A new body object with its defaults, or null for an id without a class.
    std::unique_ptr<CMsgBody> Create(int32_t id) const;
    // Sorted by id.
    const std::vector<MsgInfo>& All() const { return m_vecInfo; }
    // Ids registered twice (a mistake in a group list); empty when all is well.
    const std::vector<int32_t>& Duplicates() const { return m_vecDuplicates; }

    MessageRegistry() = default;

private:
    void AddInfo(const MsgInfo& info);
    void Finish();
    friend MessageRegistry BuildMessageRegistry();

    // Id -> position in m_vecInfo, built by Finish: open addressing with
    // linear probing over a power-of-two table at most half full, so a
    // registry read finds its class in a probe or two instead of a binary
    // search over every id.
    struct IndexSlot {
        int32_t id = 0;
        uint32_t pos = 0;  // position + 1; 0 marks an empty slot
    };
    std::vector<IndexSlot> m_vecIndex;
    uint32_t m_nIndexShift = 60;  // 64 - log2 of the table size

    std::vector<MsgInfo> m_vecInfo;
    std::vector<int32_t> m_vecDuplicates;
};

// Builds the body for the message's id and reads it from the message's body.
// Null when no class is registered. Stream exceptions pass through. The
// caller owns the body; once it is deleted, its storage may serve the next
// read of its class on this thread (CMsgBody's operator delete).
std::unique_ptr<CMsgBody> ReadMessageBody(CBaseMessage& msg);

// Group registration functions (one per file group).
void RegisterSessionMessages(MessageRegistry& r);    // MsgSession: session, login, map
void RegisterActorMessages(MessageRegistry& r);      // MsgActor: requests and actions
void RegisterAppearanceMessages(MessageRegistry& r); // MsgAppearance: looks, names, effects
void RegisterCharacterMessages(MessageRegistry& r);  // MsgCharacter: character state
void RegisterPlayerInfoMessages(MessageRegistry& r); // MsgPlayerInfo: titles, modes, companions
void RegisterSkillMessages(MessageRegistry& r);      // MsgSkill: skills and hot keys
void RegisterItemMessages(MessageRegistry& r);      // MsgItem: items and bags
void RegisterEquipMessages(MessageRegistry& r);     // MsgEquip: equipment, refine, boxes
void RegisterTradeMessages(MessageRegistry& r);     // MsgTrade: deal, shops, mall, storage
void RegisterAuctionMessages(MessageRegistry& r);   // MsgAuction: auction, role trade, market, stall
void RegisterScriptDlgMessages(MessageRegistry& r); // MsgScriptDlg: script dialogs
void RegisterChatMessages(MessageRegistry& r);      // MsgChat: chat, mail, notices
void RegisterGuildMessages(MessageRegistry& r);     // MsgGuild: guild
void RegisterTeamMessages(MessageRegistry& r);      // MsgTeam: team, relation, rank, castle
void RegisterUIMessages(MessageRegistry& r);        // MsgUI: buttons, quests, windows, universal
void RegisterUpdateMessages(MessageRegistry& r);    // MsgUpdate: resource-server exchange
