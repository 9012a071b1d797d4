/*
 * Declares the message bodies for player, hero and dialog state, with three ways of describing a
 * layout. Most classes list their members in Fields() and leave reading and writing to TMsg.
 * Shapes that occur more than once are stamped out by a macro that is undefined right after its
 * last use. CMSG_MS_MYTITLES and CMSG_MS_GUILD_TITLE_MEMBER override Write and Read instead,
 * because they carry lists of packed records whose bytes are described by RawFields().
 */
#pragma once
// Titles, attack and group modes, hero and summoned monsters, other players'
// state, moving items between containers, script-command replies and three
// script-dialog messages.
#include <cstring>

#include "messages/MessageFields.h"
#include "messages/RawRecord.h"
#include "messages/MsgAppearance.h"
#include "messages/Records.h"

// One u8 (also the fox state and the hide action).
#define ZR_ONE_U8_CLASS(NAME, BASE)                                    \
    class NAME : public TMsg<NAME, BASE> {                             \
    public:                                                            \
        uint8_t m_byValue = 0;                                         \
        using T = NAME;                                                \
        static auto Fields() { return Plain<F<&T::m_byValue>>{}; }     \
    };
// Same layout, but a separate type for each message, so each can be registered under its own id.
// The second argument sets the direction. The macro ends with the semicolon of the class, which is
// why these lines have none.
ZR_ONE_U8_CLASS(CMSG_CLIENT_GROUPMODE, CMSG_CLIENT_BASE)
ZR_ONE_U8_CLASS(CMSG_C2MS_NORMAL_CHANGEATTACKMODE, CMSG_CLIENT_BASE)
ZR_ONE_U8_CLASS(CMSG_MS_GROUPMODECHANGED, CMSG_MS_BASE)
ZR_ONE_U8_CLASS(CMSG_MS_FOXSTATE, CMSG_MS_BASE)
#undef ZR_ONE_U8_CLASS

// One owned title, a raw 6-byte block: u16 title id (0 = empty), then the
// 32-bit time the server sends with it.
struct TitleEntry {
    // In memory two padding bytes normally follow this field to align m_nTime, so the struct takes
    // 8 bytes and not 6. It must go through RawFields() and never be copied to the wire as a
    // block.
    uint16_t m_wTitleId = 0;
    int32_t m_nTime = 0;
    // Compares member by member, so the padding has no influence; memcmp would not give that
    // guarantee.
    bool operator==(const TitleEntry&) const = default;
    using T = TitleEntry;
    static auto RawFields() { return rawrec::Layout<rawrec::At<&T::m_wTitleId>, rawrec::At<&T::m_nTime>>{}; }
};

class CMSG_MS_MYTITLES : public CMSG_MS_BASE {
public:
    uint8_t m_byValue = 0;
    // After a Read the size is the announced count, even if the data ended early, so skip entries
    // with title id 0. Write sends no more than 32767.
    std::vector<TitleEntry> m_vecTitles;  // i16 count
    void Write(CBTArray& s) const override;
    void Read(CBTArray& s) override;
};

class CMSG_CLIENT_CHANGETITLE : public TMsg<CMSG_CLIENT_CHANGETITLE, CMSG_CLIENT_BASE> {
public:
    uint8_t m_byForHero = 0;
    // Signed here but unsigned in TitleEntry. An id of 40000 is held as -25536, and the two
    // compare equal only after a cast back to uint16_t.
    int16_t m_nTitleId = 0;
    using T = CMSG_CLIENT_CHANGETITLE;
    static auto Fields() { return Plain<F<&T::m_byForHero>, F<&T::m_nTitleId>>{}; }
};

// u8 and i32 (also the hero side step).
#define ZR_U8_I32_CLASS(NAME, BASE)                                                    \
    class NAME : public TMsg<NAME, BASE> {                                             \
    public:                                                                            \
        uint8_t m_byValue = 0;                                                         \
        int32_t m_nValue = 0;                                                          \
        using T = NAME;                                                                \
        static auto Fields() { return Plain<F<&T::m_byValue>, F<&T::m_nValue>>{}; }    \
    };
// The server's title change has no field named for the hero or the title, unlike
// CMSG_CLIENT_CHANGETITLE, and its number is 32 bits wide where the request has 16.
ZR_U8_I32_CLASS(CMSG_MS_CHANGETITLE, CMSG_MS_BASE)
ZR_U8_I32_CLASS(CMSG_CLIENT_HEROSIDESTEP, CMSG_CLIENT_BASE)
#undef ZR_U8_I32_CLASS

class CMSG_CLIENT_GUILD_TITLE_MEMBER : public TMsg<CMSG_CLIENT_GUILD_TITLE_MEMBER, CMSG_CLIENT_BASE> {
public:
    // SetPage uses this both as the step between pages and as the length of the range, so
    // consecutive pages meet without gap or overlap.
    static constexpr int32_t kPageSize = 44;
    uint8_t m_byTitle = 0;
    uint16_t m_wFirst = 0;
    uint16_t m_wEnd = 0;
    // A page: first = max(page, 0) * 44, end = first + 44.
    void SetPage(int32_t page) {
        // Page 2 gives 88 to 132, with the end not included, as page 3 starts at 132. A negative
        // page counts as page 0. Pages up to 1488 (65472 to 65516) fit the u16 fields; from 1489
        // on the casts wrap, and m_wEnd would be 24.
        const int32_t first = (page > 0 ? page : 0) * kPageSize;
        m_wFirst = static_cast<uint16_t>(first);
        m_wEnd = static_cast<uint16_t>(first + kPageSize);
    }
    using T = CMSG_CLIENT_GUILD_TITLE_MEMBER;
    static auto Fields() { return Plain<F<&T::m_byTitle>, F<&T::m_wFirst>, F<&T::m_wEnd>>{}; }
};

// A member holding a guild title: a raw 59-byte record, little-endian, packed.
struct GuildTitleMemberRecord {
    // The members are not packed in memory, where the struct is normally 64 bytes; the packing
    // exists on the wire only, through RawFields(). Order and widths there must match the sender
    // exactly, since nothing in the record marks where a field starts.
    uint64_t guid = 0;
    std::array<char, 40> szPlayerName{};
    // 0 is a real value for both gender and job, so a record filled with zeros reads as a male
    // warrior. Neither field can show that a record is empty.
    int32_t eGender = 0;  // 0 male, 1 female, 9 none
    int32_t eJob = 0;     // 0 warrior, 1 mage, 2 taoist, 99 none
    uint8_t bOnline = 0;
    uint16_t nLevel = 0;
    // The length is bounded by the array, so a name that fills all 40 bytes without a closing zero
    // comes back whole and nothing behind it is read. A zero record gives an empty string.
    std::string PlayerName() const {
        return std::string(szPlayerName.data(), strnlen(szPlayerName.data(), szPlayerName.size()));
    }
    bool operator==(const GuildTitleMemberRecord&) const = default;
    using T = GuildTitleMemberRecord;
    static auto RawFields() {
        return rawrec::Layout<rawrec::At<&T::guid>, rawrec::At<&T::szPlayerName>, rawrec::At<&T::eGender>,
                              rawrec::At<&T::eJob>, rawrec::At<&T::bOnline>, rawrec::At<&T::nLevel>>{};
    }
};

class CMSG_MS_GUILD_TITLE_MEMBER : public CMSG_MS_BASE {
public:
    uint8_t m_byTitle = 0;
    // Independent of the size of m_vecMembers: Write sends it as set and Read does not compare the
    // two. Code that fills the message has to set it itself.
    uint16_t m_wValue = 0;  // the title's member total
    // May end in zero records when the data held fewer than the count announced.
    std::vector<GuildTitleMemberRecord> m_vecMembers;  // i32 count
    void Write(CBTArray& s) const override;
    void Read(CBTArray& s) override;
};

// The mode comes back as an i32, although CMSG_C2MS_NORMAL_CHANGEATTACKMODE sends a single byte.
class CMSG_MS_ATTACKMODE : public TMsg<CMSG_MS_ATTACKMODE, CMSG_MS_BASE> {
public:
    int32_t m_nValue = 0;
    using T = CMSG_MS_ATTACKMODE;
    static auto Fields() { return Plain<F<&T::m_nValue>>{}; }
};

// The position stands before the feature record, whose size is set elsewhere, so a change to
// ActorFeature moves only the last two values.
class CMSG_MS_HEROSTATE : public TMsg<CMSG_MS_HEROSTATE, CMSG_MS_BASE> {
public:
    uint8_t m_byValue1 = 0;
    int16_t m_nX = 0;
    int16_t m_nY = 0;
    ActorFeature m_feature;
    int32_t m_nValue2 = 0;
    int32_t m_nValue3 = 0;
    using T = CMSG_MS_HEROSTATE;
    static auto Fields() {
        return Plain<F<&T::m_byValue1>, F<&T::m_nX>, F<&T::m_nY>, F<&T::m_feature>, F<&T::m_nValue2>,
                     F<&T::m_nValue3>>{};
    }
};

class CMSG_MS_HEROLOYALTY : public TMsg<CMSG_MS_HEROLOYALTY, CMSG_MS_BASE> {
public:
    float m_fLoyalty = 0.0f;
    using T = CMSG_MS_HEROLOYALTY;
    static auto Fields() { return Plain<F<&T::m_fLoyalty>>{}; }
};

// The value precedes the object id, the reverse of messages such as CMSG_MS_PLAYER_INFO that open
// with the id.
class CMSG_MS_MONSTER_SLAVE_REMOVE : public TMsg<CMSG_MS_MONSTER_SLAVE_REMOVE, CMSG_MS_BASE> {
public:
    int32_t m_nValue = 0;
    uint64_t m_nObjectId = 0;
    using T = CMSG_MS_MONSTER_SLAVE_REMOVE;
    static auto Fields() { return Plain<F<&T::m_nValue>, F<&T::m_nObjectId>>{}; }
};

class CMSG_MS_MONSTER_DROPLIMIT_LIST : public TMsg<CMSG_MS_MONSTER_DROPLIMIT_LIST, CMSG_MS_BASE> {
public:
    std::vector<std::string> m_vecNames;  // i32 count
    using T = CMSG_MS_MONSTER_DROPLIMIT_LIST;
    // The count width is named because it is part of the layout; without Count::I32 the default of
    // F would apply.
    static auto Fields() { return Plain<F<&T::m_vecNames, Count::I32>>{}; }
};

// Plain, with the record alone. CMSG_MS_USER_STATE_INFO holds the same record but is Varint and
// adds an i32, so the two similar names are not interchangeable.
class CMSG_MS_USERSTATE : public TMsg<CMSG_MS_USERSTATE, CMSG_MS_BASE> {
public:
    UserStateInfo m_info;
    using T = CMSG_MS_USERSTATE;
    static auto Fields() { return Plain<F<&T::m_info>>{}; }
};

// Name and i32 (also the simple-information query).
#define ZR_NAME_I32_CLASS(NAME)                                                       \
    class NAME : public TMsg<NAME, CMSG_CLIENT_BASE> {                                \
    public:                                                                           \
        std::string m_strName;                                                        \
        int32_t m_nValue = 0;                                                         \
        using T = NAME;                                                               \
        static auto Fields() { return Plain<F<&T::m_strName>, F<&T::m_nValue>>{}; }   \
    };
// These two are requests in any case: the macro fixes the client base and takes only a name.
ZR_NAME_I32_CLASS(CMSG_CLIENT_USER_STATE_INFO)
ZR_NAME_I32_CLASS(CMSG_CLIENT_QUERYPLAYERSIMPLEINFO)
#undef ZR_NAME_I32_CLASS

class CMSG_MS_USER_STATE_INFO : public TMsg<CMSG_MS_USER_STATE_INFO, CMSG_MS_BASE> {
public:
    UserStateInfo m_info;
    int32_t m_nValue = 0;
    using T = CMSG_MS_USER_STATE_INFO;
    static auto Fields() { return Varint<F<&T::m_info>, F<&T::m_nValue>>{}; }
};

class CMSG_MS_PLAYERSIMPLEINFO : public TMsg<CMSG_MS_PLAYERSIMPLEINFO, CMSG_MS_BASE> {
public:
    uint8_t m_byValue1 = 0;
    uint64_t m_nObjectId = 0;
    // Four strings of one type follow each other, so a mix-up between them compiles and shows only
    // in the values.
    std::string m_strText1, m_strText2, m_strText3, m_strText4;
    int16_t m_nValue2 = 0, m_nValue3 = 0;
    uint8_t m_byValue4 = 0, m_byValue5 = 0;
    int32_t m_nValue6 = 0;
    using T = CMSG_MS_PLAYERSIMPLEINFO;
    static auto Fields() {
        return Plain<F<&T::m_byValue1>, F<&T::m_nObjectId>, F<&T::m_strText1>, F<&T::m_strText2>, F<&T::m_strText3>,
                     F<&T::m_strText4>, F<&T::m_nValue2>, F<&T::m_nValue3>, F<&T::m_byValue4>, F<&T::m_byValue5>,
                     F<&T::m_nValue6>>{};
    }
};

// An object id and a name, followed by exactly the six fields of CMSG_MS_HEROSTATE in the same
// order. Nothing ties the two classes together in code, so a change to the common part has to be
// made in both.
class CMSG_MS_PLAYER_INFO : public TMsg<CMSG_MS_PLAYER_INFO, CMSG_MS_BASE> {
public:
    uint64_t m_nObjectId = 0;
    std::string m_strName;
    uint8_t m_byValue1 = 0;
    int16_t m_nX = 0;
    int16_t m_nY = 0;
    ActorFeature m_feature;
    int32_t m_nValue2 = 0;
    int32_t m_nValue3 = 0;
    using T = CMSG_MS_PLAYER_INFO;
    static auto Fields() {
        return Plain<F<&T::m_nObjectId>, F<&T::m_strName>, F<&T::m_byValue1>, F<&T::m_nX>, F<&T::m_nY>,
                     F<&T::m_feature>, F<&T::m_nValue2>, F<&T::m_nValue3>>{};
    }
};

// The body has no field for where the item comes from or goes to. The class is registered under
// four ids, and the id chosen when sending is what carries that.
class CMSG_CLIENT_MOVEITEM : public TMsg<CMSG_CLIENT_MOVEITEM, CMSG_CLIENT_BASE> {
public:
    uint64_t m_nItemId = 0;
    int32_t m_nIndex = 0;
    using T = CMSG_CLIENT_MOVEITEM;
    static auto Fields() { return Plain<F<&T::m_nItemId>, F<&T::m_nIndex>>{}; }
};

class CMSG_CLIENT_SCRIPTDLG_RETURN : public TMsg<CMSG_CLIENT_SCRIPTDLG_RETURN, CMSG_CLIENT_BASE> {
public:
    uint64_t m_nDialogId = 0;
    // Bytes, not characters: text in another encoding must be converted before it is stored, and
    // size() counts bytes. The second byte of a GB18030 character can fall in the ASCII range, so
    // a search for a single ASCII letter or backslash may hit half a character.
    std::string m_strInput;    // GB18030
    std::string m_strCommand;  // GB18030
    int32_t m_nNumber = 0;
    uint8_t m_byFlag = 0;
    using T = CMSG_CLIENT_SCRIPTDLG_RETURN;
    static auto Fields() {
        return Plain<F<&T::m_nDialogId>, F<&T::m_strInput>, F<&T::m_strCommand>, F<&T::m_nNumber>, F<&T::m_byFlag>>{};
    }
};

class CMSG_MS_SCRIPTDLG_SETPOSITION : public TMsg<CMSG_MS_SCRIPTDLG_SETPOSITION, CMSG_MS_BASE> {
public:
    uint64_t m_nDialogId = 0;
    std::string m_strName;
    // Signed 16-bit coordinates, so a position left of or above the origin can be expressed.
    int16_t m_nX = 0;
    int16_t m_nY = 0;
    using T = CMSG_MS_SCRIPTDLG_SETPOSITION;
    static auto Fields() { return Plain<F<&T::m_nDialogId>, F<&T::m_strName>, F<&T::m_nX>, F<&T::m_nY>>{}; }
};

// Dialog id and two strings (the list data of a dialog control has the same layout).
#define ZR_DLG_TWO_STRINGS_CLASS(NAME)                                                                  \
    class NAME : public TMsg<NAME, CMSG_MS_BASE> {                                                      \
    public:                                                                                             \
        uint64_t m_nDialogId = 0;                                                                       \
        std::string m_strText1;                                                                         \
        std::string m_strText2;                                                                         \
        using T = NAME;                                                                                 \
        static auto Fields() { return Plain<F<&T::m_nDialogId>, F<&T::m_strText1>, F<&T::m_strText2>>{}; } \
    };
// The dialog id comes first, as in the other script-dialog messages here, so the receiver can find
// the dialog before it looks at the texts.
ZR_DLG_TWO_STRINGS_CLASS(CMSG_MS_SCRIPTDLG_SETBTNTITLE)
#undef ZR_DLG_TWO_STRINGS_CLASS

class CMSG_MS_SCRIPTDLG_RETURNITEMBOXITEM : public TMsg<CMSG_MS_SCRIPTDLG_RETURNITEMBOXITEM, CMSG_MS_BASE> {
public:
    // The layout is that of the two-string dialog message with one string fewer. It is written out
    // because the macro above always declares both.
    uint64_t m_nDialogId = 0;
    std::string m_strText;
    using T = CMSG_MS_SCRIPTDLG_RETURNITEMBOXITEM;
    static auto Fields() { return Plain<F<&T::m_nDialogId>, F<&T::m_strText>>{}; }
};
