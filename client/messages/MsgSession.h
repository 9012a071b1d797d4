/*
 * Holds the session data as plain value classes, with the base class giving the sender and
 * Fields() the layout. Most lists are Plain; log-on, map change and map description use Varint,
 * and the client's time sync uses a masked list, so a class must keep the kind of list its peer
 * expects. Small classes with identical bodies are stamped out by macros that are undefined again
 * right after use. Where the ready-made field types do not fit, a nested type with static Write
 * and Read takes a place in the list, as the third server configuration does.
 */
#pragma once
// Opening, keeping and closing a game session and where the player is: connect,
// login, reconnect, keep-alive, time sync, log-on, map change, the server
// configuration messages and small session notices.
#include "messages/MessageFields.h"
#include "messages/Records.h"

// The fixed build constant that every login request carries.
constexpr int32_t kClientBuildConstant = 20240101;

// Client stamp of a keep-alive reply that carries the server's time base.
constexpr int64_t kPingTimeBaseStamp = -1314;

// Carries the account and a flag byte, without role or login text; those follow in
// CMSG_CLIENT_RUNLOGIN, which repeats the account.
class CMSG_CLIENT_CONNECT : public TMsg<CMSG_CLIENT_CONNECT, CMSG_CLIENT_BASE> {
public:
    std::string m_strAccount;
    uint8_t m_byFlag = 0;
    using T = CMSG_CLIENT_CONNECT;
    static auto Fields() { return Plain<F<&T::m_strAccount>, F<&T::m_byFlag>>{}; }
};

// The full login request. The first three fields are all strings, so their order in Fields() is
// what keeps account, role and login text apart.
class CMSG_CLIENT_RUNLOGIN : public TMsg<CMSG_CLIENT_RUNLOGIN, CMSG_CLIENT_BASE> {
public:
    std::string m_strAccount;
    std::string m_strRoleName;
    std::string m_strLoginText;
    uint8_t m_byFlag = 0;
    int32_t m_nLoginNumber = 0;
    // Starts at 0, not at the constant: the class does not fill it in, so a sender that builds
    // this message has to assign it.
    int32_t m_nBuildConstant = 0;  // the sender puts kClientBuildConstant here
    int32_t m_nWindowWidth = 0;
    int32_t m_nWindowHeight = 0;
    using T = CMSG_CLIENT_RUNLOGIN;
    static auto Fields() {
        return Plain<F<&T::m_strAccount>, F<&T::m_strRoleName>, F<&T::m_strLoginText>, F<&T::m_byFlag>,
                     F<&T::m_nLoginNumber>, F<&T::m_nBuildConstant>, F<&T::m_nWindowWidth>,
                     F<&T::m_nWindowHeight>>{};
    }
};

// Shorter than the login: it names account, role and gateway number but has no login text, build
// constant or window size. Code that needs those after a reconnect has to keep them from the
// login.
class CMSG_CLIENT_RECONNECT : public TMsg<CMSG_CLIENT_RECONNECT, CMSG_CLIENT_BASE> {
public:
    std::string m_strAccount;
    std::string m_strRoleName;
    int32_t m_nGatewayNumber = 0;
    using T = CMSG_CLIENT_RECONNECT;
    static auto Fields() { return Plain<F<&T::m_strAccount>, F<&T::m_strRoleName>, F<&T::m_nGatewayNumber>>{}; }
};

class CMSG_CLIENT_PASSWORD : public TMsg<CMSG_CLIENT_PASSWORD, CMSG_CLIENT_BASE> {
public:
    // Precedes the text in the layout although it defaults to 0. Removing it would make the reader
    // take the start of the text for this integer.
    int32_t m_nEmpty = 0;
    std::string m_strText;
    using T = CMSG_CLIENT_PASSWORD;
    static auto Fields() { return Plain<F<&T::m_nEmpty>, F<&T::m_strText>>{}; }
};

// One message for both ways of leaving, with the byte telling whether the client is quitting.
class CMSG_CLIENT_SOFTCLOSE : public TMsg<CMSG_CLIENT_SOFTCLOSE, CMSG_CLIENT_BASE> {
public:
    uint8_t m_byQuitting = 0;
    using T = CMSG_CLIENT_SOFTCLOSE;
    static auto Fields() { return Plain<F<&T::m_byQuitting>>{}; }
};

// Keep-alive (500001) and its reply (600001).
class CMSG_CLIENT_PING : public TMsg<CMSG_CLIENT_PING, CMSG_CLIENT_BASE> {
public:
    // Signed so that it can hold the marker kPingTimeBaseStamp, -1314. A reader of the reply has
    // to compare with that marker before treating the number as an ordinary stamp.
    int64_t m_nClientStamp = 0;
    // Unsigned here, while CMSG_CLIENT_SERVERTIME sends its time as int64_t; mixing the two in a
    // subtraction gives an unsigned result, so convert first.
    uint64_t m_nServerTime = 0;
    using T = CMSG_CLIENT_PING;
    static auto Fields() { return Plain<F<&T::m_nClientStamp>, F<&T::m_nServerTime>>{}; }
};

class CMSG_CLIENT_SCTIMESYNC : public TMsg<CMSG_CLIENT_SCTIMESYNC, CMSG_CLIENT_BASE> {
public:
    uint32_t m_dwArrivalTime = 0;
    uint8_t m_byEnabled = 0;
    int32_t m_nValue1 = 0;
    int32_t m_nValue2 = 0;
    int32_t m_nValue3 = 0;
    using T = CMSG_CLIENT_SCTIMESYNC;
    static auto Fields() {
        // The five fields sit under one uint8_t mask instead of a Plain list. Their order is part
        // of the layout, and the mask type limits how many fields can be added: at one bit per
        // field, eight would be the most.
        return Plain<Mask<uint8_t, F<&T::m_dwArrivalTime>, F<&T::m_byEnabled>, F<&T::m_nValue1>, F<&T::m_nValue2>,
                          F<&T::m_nValue3>>>{};
    }
};

// Server to client despite its name.
class CMSG_CLIENT_SERVERTIME : public TMsg<CMSG_CLIENT_SERVERTIME, CMSG_MS_BASE> {
public:
    int64_t m_nServerTime = 0;
    using T = CMSG_CLIENT_SERVERTIME;
    static auto Fields() { return Plain<F<&T::m_nServerTime>>{}; }
};

// Two 16-bit halves. The sender has to halve its full size first; sending a full width of 24
// instead of 12 would ask for twice the range.
class CMSG_CLIENT_WANTVIEWRANGE : public TMsg<CMSG_CLIENT_WANTVIEWRANGE, CMSG_CLIENT_BASE> {
public:
    int16_t m_nHalfWidth = 0;
    int16_t m_nHalfHeight = 0;
    using T = CMSG_CLIENT_WANTVIEWRANGE;
    static auto Fields() { return Plain<F<&T::m_nHalfWidth>, F<&T::m_nHalfHeight>>{}; }
};

class CMSG_CLIENT_HIDEDEATHBODY : public TMsg<CMSG_CLIENT_HIDEDEATHBODY, CMSG_CLIENT_BASE> {
public:
    uint8_t m_byHide = 0;
    using T = CMSG_CLIENT_HIDEDEATHBODY;
    static auto Fields() { return Plain<F<&T::m_byHide>>{}; }
};

// Makes a message class whose body is one map cell. The sender base is a parameter because the
// three uses do not all go the same way. Do not put a line comment inside the macro: the
// backslashes join the lines first, so the rest of the class would become part of the comment.
#define ZR_CELL_CLASS(NAME, BASE)                                            \
    class NAME : public TMsg<NAME, BASE> {                                   \
    public:                                                                  \
        int16_t m_nX = 0;                                                    \
        int16_t m_nY = 0;                                                    \
        using T = NAME;                                                      \
        static auto Fields() { return Plain<F<&T::m_nX>, F<&T::m_nY>>{}; }   \
    };
// The first two are sent by the client and the door switch by the server. They are distinct types
// with equal layouts, so they can be registered and handled separately.
ZR_CELL_CLASS(CMSG_CLIENT_QUERYNAME, CMSG_CLIENT_BASE)
ZR_CELL_CLASS(CMSG_CLIENT_OPENDOOR, CMSG_CLIENT_BASE)
ZR_CELL_CLASS(CMSG_MS_DOORSWITCH, CMSG_MS_BASE)
#undef ZR_CELL_CLASS

// 1602016: the state of a door asked for on arriving on its map (its cell).
class CMSG_CLIENT_DOORSTATUS : public TMsg<CMSG_CLIENT_DOORSTATUS, CMSG_CLIENT_BASE> {
public:
    // Unsigned, unlike the signed cell of the macro classes above, which is why this class is
    // written out. A cell copied between them needs a conversion.
    uint16_t m_wX = 0;
    uint16_t m_wY = 0;
    using T = CMSG_CLIENT_DOORSTATUS;
    static auto Fields() { return Plain<F<&T::m_wX>, F<&T::m_wY>>{}; }
};

// The field order is hero, then fashion. The server's CMSG_MS_PLAYERCONFIG has fashion before
// hero, and since both are bytes, copying by position would swap the two settings without any
// error.
class CMSG_CLIENT_PLAYERCONFIG : public TMsg<CMSG_CLIENT_PLAYERCONFIG, CMSG_CLIENT_BASE> {
public:
    uint8_t m_byHero = 0;
    uint8_t m_byShowFashion = 0;
    using T = CMSG_CLIENT_PLAYERCONFIG;
    static auto Fields() { return Plain<F<&T::m_byHero>, F<&T::m_byShowFashion>>{}; }
};

// The player's answer to CMSG_MS_SHOWGAMEVALIDATEDLG. It returns one id, while the server's
// message carries two, so the client has to keep m_nDialogId from the prompt until the answer is
// sent.
class CMSG_CLIENT_SHOWGAMEVALIDATEDLG : public TMsg<CMSG_CLIENT_SHOWGAMEVALIDATEDLG, CMSG_CLIENT_BASE> {
public:
    uint64_t m_nDialogId = 0;
    std::string m_strAnswer;
    using T = CMSG_CLIENT_SHOWGAMEVALIDATEDLG;
    static auto Fields() { return Plain<F<&T::m_nDialogId>, F<&T::m_strAnswer>>{}; }
};

// Tells the client where its character stands and how it looks. It starts with direction and cell,
// as CMSG_MS_CHANGEMAP does, and goes on with state and page counts. The list is Varint, so
// turning it into Plain would change the encoding even with the same fields.
class CMSG_MS_LOGON : public TMsg<CMSG_MS_LOGON, CMSG_MS_BASE> {
public:
    uint8_t m_byDir = 0;
    int16_t m_nX = 0;
    int16_t m_nY = 0;
    ActorFeature m_feature;
    int32_t m_nStateFlags = 0;
    int32_t m_nStoragePages = 0;
    int32_t m_nBagPages = 0;
    uint8_t m_byExtraFlag = 0;
    int64_t m_nExtraValue = 0;
    using T = CMSG_MS_LOGON;
    static auto Fields() {
        return Varint<F<&T::m_byDir>, F<&T::m_nX>, F<&T::m_nY>, F<&T::m_feature>, F<&T::m_nStateFlags>,
                      F<&T::m_nStoragePages>, F<&T::m_nBagPages>, F<&T::m_byExtraFlag>, F<&T::m_nExtraValue>>{};
    }
};

// Both a map name and a map id are sent, as neighbouring strings. CMSG_MS_AUTOGOTOXY refers to a
// map by id, so that is the one to keep for comparing.
class CMSG_MS_CHANGEMAP : public TMsg<CMSG_MS_CHANGEMAP, CMSG_MS_BASE> {
public:
    uint8_t m_byDir = 0;
    int16_t m_nX = 0;
    int16_t m_nY = 0;
    int32_t m_nMapValue = 0;
    std::string m_strMapName;
    std::string m_strMapId;
    uint8_t m_byPlayerValue = 0;
    int32_t m_nExtraValue = 0;
    using T = CMSG_MS_CHANGEMAP;
    static auto Fields() {
        return Varint<F<&T::m_byDir>, F<&T::m_nX>, F<&T::m_nY>, F<&T::m_nMapValue>, F<&T::m_strMapName>,
                      F<&T::m_strMapId>, F<&T::m_byPlayerValue>, F<&T::m_nExtraValue>>{};
    }
};

// Same idea as the cell macro, but the base is fixed: what it generates comes from the server. The
// one field is called m_strText in all of them, whatever the text means for that message.
#define ZR_ONE_STRING_CLASS(NAME)                                        \
    class NAME : public TMsg<NAME, CMSG_MS_BASE> {                       \
    public:                                                              \
        std::string m_strText;                                           \
        using T = NAME;                                                  \
        static auto Fields() { return Plain<F<&T::m_strText>>{}; }       \
    };
ZR_ONE_STRING_CLASS(CMSG_MS_CHANGEMAPSERVER)
ZR_ONE_STRING_CLASS(CMSG_MS_SHELLEXECUTE)
ZR_ONE_STRING_CLASS(CMSG_MS_MENU_OK)
#undef ZR_ONE_STRING_CLASS

class CMSG_MS_MAPDESCRIPTION : public TMsg<CMSG_MS_MAPDESCRIPTION, CMSG_MS_BASE> {
public:
    // Goes through a Varint list together with the text, not Plain, although the body is just as
    // small as many Plain ones.
    int32_t m_nMusic = 0;
    std::string m_strDescription;
    using T = CMSG_MS_MAPDESCRIPTION;
    static auto Fields() { return Varint<F<&T::m_nMusic>, F<&T::m_strDescription>>{}; }
};

class CMSG_MS_SERVERCONFIG1 : public TMsg<CMSG_MS_SERVERCONFIG1, CMSG_MS_BASE> {
public:
    // The size is part of the type of m_block, and fields follow the block in the list. A
    // different size would shift value 11's second copy and all that comes after it.
    static constexpr int32_t kBlockSize = 245;
    int32_t m_nValue1 = 0, m_nValue2 = 0;
    uint8_t m_byFlag1 = 0, m_byFlag2 = 0;
    int32_t m_nValue3 = 0, m_nValue4 = 0, m_nValue5 = 0, m_nValue6 = 0, m_nValue7 = 0;
    int32_t m_nValue8 = 0, m_nValue9 = 0, m_nValue10 = 0;
    // Eleven strings listed as one entry in Fields(). The count is fixed by the type, unlike
    // m_vecNames, which can have any length.
    std::array<std::string, 11> m_strTexts;
    uint8_t m_byFlag3 = 0;
    RawBlock<kBlockSize> m_block;
    int32_t m_nValue11 = 0, m_nValue12 = 0, m_nValue13 = 0;
    std::vector<std::string> m_vecNames;
    int32_t m_nValue14 = 0, m_nValue15 = 0, m_nValue16 = 0;
    uint8_t m_byFlag4 = 0;
    using T = CMSG_MS_SERVERCONFIG1;
    // Value 11 travels twice; the reader keeps the later copy.
    static auto Fields() {
        // Value 11 is listed before and after the raw block, so writing sends the same member in
        // both places. If a received message has 5 before the block and 7 after it, the member
        // ends up as 7. Taking out either entry would misplace the rest.
        return Plain<F<&T::m_nValue1>, F<&T::m_nValue2>, F<&T::m_byFlag1>, F<&T::m_byFlag2>, F<&T::m_nValue3>,
                     F<&T::m_nValue4>, F<&T::m_nValue5>, F<&T::m_nValue6>, F<&T::m_nValue7>, F<&T::m_nValue8>,
                     F<&T::m_nValue9>, F<&T::m_nValue10>, F<&T::m_strTexts>, F<&T::m_byFlag3>, F<&T::m_nValue11>,
                     F<&T::m_block>, F<&T::m_nValue11>, F<&T::m_nValue12>, F<&T::m_nValue13>, F<&T::m_vecNames>,
                     F<&T::m_nValue14>, F<&T::m_nValue15>, F<&T::m_nValue16>, F<&T::m_byFlag4>>{};
    }
};

// Ten one-byte switches, then values of mixed width: 16 bits, two single bytes, 16 bits. Declaring
// one of them wider would alter the layout, so the types matter as much as the order.
class CMSG_MS_SERVERCONFIG2 : public TMsg<CMSG_MS_SERVERCONFIG2, CMSG_MS_BASE> {
public:
    uint8_t m_bySwitch1 = 0, m_bySwitch2 = 0, m_bySwitch3 = 0, m_bySwitch4 = 0, m_bySwitch5 = 0;
    uint8_t m_bySwitch6 = 0, m_bySwitch7 = 0, m_bySwitch8 = 0, m_bySwitch9 = 0, m_bySwitch10 = 0;
    uint16_t m_wValue1 = 0;
    uint8_t m_byValue2 = 0, m_byValue3 = 0;
    uint16_t m_wValue4 = 0;
    using T = CMSG_MS_SERVERCONFIG2;
    static auto Fields() {
        return Plain<F<&T::m_bySwitch1>, F<&T::m_bySwitch2>, F<&T::m_bySwitch3>, F<&T::m_bySwitch4>,
                     F<&T::m_bySwitch5>, F<&T::m_bySwitch6>, F<&T::m_bySwitch7>, F<&T::m_bySwitch8>,
                     F<&T::m_bySwitch9>, F<&T::m_bySwitch10>, F<&T::m_wValue1>, F<&T::m_byValue2>,
                     F<&T::m_byValue3>, F<&T::m_wValue4>>{};
    }
};

class CMSG_MS_SERVERCONFIG3 : public TMsg<CMSG_MS_SERVERCONFIG3, CMSG_MS_BASE> {
public:
    int32_t m_nSyncValue1 = 0, m_nSyncValue2 = 0, m_nSyncValue3 = 0;
    uint8_t m_byFlag = 0;
    int64_t m_nValue4 = 0, m_nValue5 = 0, m_nValue6 = 0;
    // The braces set all six integers to zero; without them a new message would hold indeterminate
    // values. The strings in CMSG_MS_SERVERCONFIG1 need no such braces because they construct
    // themselves empty.
    std::array<int32_t, 6> m_anValues{};
    using T = CMSG_MS_SERVERCONFIG3;
    static auto Fields() {
        // FixedI32s stands in the list like any field although it is declared further down: a
        // member function's body is compiled once the class is complete.
        return Plain<F<&T::m_nSyncValue1>, F<&T::m_nSyncValue2>, F<&T::m_nSyncValue3>, F<&T::m_byFlag>,
                     F<&T::m_nValue4>, F<&T::m_nValue5>, F<&T::m_nValue6>, FixedI32s>{};
    }
    // The six trailing i32 are plain fields, not a counted list.
    struct FixedI32s {
        // Write and Read walk the same array in the same order, six integers each, so they stay in
        // step if its size changes. Read takes elements by reference; by value it would fill
        // copies and leave the message at zero.
        static void Write(const T& o, CBTArray& s) { for (int32_t v : o.m_anValues) s.WriteInt32(v); }
        static void Read(T& o, CBTArray& s) { for (int32_t& v : o.m_anValues) v = s.ReadInt32(); }
    };
};

// The flag for being in the zone stands between the kind and a further value, all single bytes, so
// the order in Fields() alone separates them.
class CMSG_MS_INSAFEZONEFLAG : public TMsg<CMSG_MS_INSAFEZONEFLAG, CMSG_MS_BASE> {
public:
    uint8_t m_byZoneKind = 0;
    uint8_t m_byInSafeZone = 0;
    uint8_t m_byZoneValue = 0;
    using T = CMSG_MS_INSAFEZONEFLAG;
    static auto Fields() { return Plain<F<&T::m_byZoneKind>, F<&T::m_byInSafeZone>, F<&T::m_byZoneValue>>{}; }
};

// Leads with a result byte that the client's request does not have, then gives the two settings in
// reverse order to the request. Assign them by name.
class CMSG_MS_PLAYERCONFIG : public TMsg<CMSG_MS_PLAYERCONFIG, CMSG_MS_BASE> {
public:
    uint8_t m_byResult = 0;
    uint8_t m_byShowFashion = 0;
    uint8_t m_byHero = 0;
    using T = CMSG_MS_PLAYERCONFIG;
    static auto Fields() { return Plain<F<&T::m_byResult>, F<&T::m_byShowFashion>, F<&T::m_byHero>>{}; }
};

// For server messages whose body is one 32-bit integer. The class, not the content, says what the
// number stands for.
#define ZR_ONE_I32_MS_CLASS(NAME)                                     \
    class NAME : public TMsg<NAME, CMSG_MS_BASE> {                    \
    public:                                                           \
        int32_t m_nValue = 0;                                         \
        using T = NAME;                                               \
        static auto Fields() { return Plain<F<&T::m_nValue>>{}; }     \
    };
ZR_ONE_I32_MS_CLASS(CMSG_MS_AREASTATE)
ZR_ONE_I32_MS_CLASS(CMSG_MS_MAINWINDOW_MODE)
#undef ZR_ONE_I32_MS_CLASS

class CMSG_MS_AUTOGOTOXY : public TMsg<CMSG_MS_AUTOGOTOXY, CMSG_MS_BASE> {
public:
    int16_t m_nX = 0;
    int16_t m_nY = 0;
    std::string m_strMapId;
    using T = CMSG_MS_AUTOGOTOXY;
    static auto Fields() { return Plain<F<&T::m_nX>, F<&T::m_nY>, F<&T::m_strMapId>>{}; }
};

// The minimap is given as a 16-bit number, so what it refers to has to be found on the client's
// side.
class CMSG_MS_READMINIMAP : public TMsg<CMSG_MS_READMINIMAP, CMSG_MS_BASE> {
public:
    int16_t m_nMinimap = 0;
    using T = CMSG_MS_READMINIMAP;
    static auto Fields() { return Plain<F<&T::m_nMinimap>>{}; }
};

class CMSG_MS_SHOWGAMEVALIDATEDLG : public TMsg<CMSG_MS_SHOWGAMEVALIDATEDLG, CMSG_MS_BASE> {
public:
    // Two bytes wide, where the other flags in these classes take one. Narrowing it would move
    // both ids that follow.
    uint16_t m_wShow = 0;
    uint64_t m_nDialogId = 0;
    uint64_t m_nSecondId = 0;
    std::string m_strPrompt;
    int64_t m_nTimeLimit = 0;
    using T = CMSG_MS_SHOWGAMEVALIDATEDLG;
    static auto Fields() {
        return Plain<F<&T::m_wShow>, F<&T::m_nDialogId>, F<&T::m_nSecondId>, F<&T::m_strPrompt>, F<&T::m_nTimeLimit>>{};
    }
};

// A notice with its presentation in front of the text: kind, two one-byte colours and a duration.
// The text comes last, after the fixed-size fields.
class CMSG_MS_MSG_DELAY : public TMsg<CMSG_MS_MSG_DELAY, CMSG_MS_BASE> {
public:
    uint8_t m_byKind = 0;
    int32_t m_nValue1 = 0;
    int32_t m_nValue2 = 0;
    uint8_t m_byColor1 = 0;
    uint8_t m_byColor2 = 0;
    uint8_t m_byValue = 0;
    int32_t m_nDuration = 0;
    int32_t m_nValue3 = 0;
    uint8_t m_byFlag = 0;
    std::string m_strText;
    using T = CMSG_MS_MSG_DELAY;
    static auto Fields() {
        return Plain<F<&T::m_byKind>, F<&T::m_nValue1>, F<&T::m_nValue2>, F<&T::m_byColor1>, F<&T::m_byColor2>,
                     F<&T::m_byValue>, F<&T::m_nDuration>, F<&T::m_nValue3>, F<&T::m_byFlag>, F<&T::m_strText>>{};
    }
};

// A general-purpose carrier: an operation number with a list of 64-bit integers and a list of
// strings. Either list may be empty, and entries are told apart by position alone, so a handler
// should check both lengths before indexing.
class CMSG_MS_OP_NORMAL : public TMsg<CMSG_MS_OP_NORMAL, CMSG_MS_BASE> {
public:
    int32_t m_nOperation = 0;
    std::vector<int64_t> m_vecNumbers;
    std::vector<std::string> m_vecTexts;
    using T = CMSG_MS_OP_NORMAL;
    static auto Fields() { return Plain<F<&T::m_nOperation>, F<&T::m_vecNumbers>, F<&T::m_vecTexts>>{}; }
};

// The first value is unsigned 64-bit and the second signed 32-bit, so they cannot trade places
// without changing the layout.
class CMSG_MS_MEDAL : public TMsg<CMSG_MS_MEDAL, CMSG_MS_BASE> {
public:
    uint64_t m_nValue1 = 0;
    int32_t m_nValue2 = 0;
    using T = CMSG_MS_MEDAL;
    static auto Fields() { return Plain<F<&T::m_nValue1>, F<&T::m_nValue2>>{}; }
};

// The colour is one byte, not three channels, so it cannot hold a full RGB colour.
class CMSG_MS_NAMEBASECOLOR : public TMsg<CMSG_MS_NAMEBASECOLOR, CMSG_MS_BASE> {
public:
    uint8_t m_byColor = 0;
    using T = CMSG_MS_NAMEBASECOLOR;
    static auto Fields() { return Plain<F<&T::m_byColor>>{}; }
};

// The 32-bit value comes first and may be negative as far as its type goes; the byte after it is a
// separate value, not part of the number.
class CMSG_MS_PKLV : public TMsg<CMSG_MS_PKLV, CMSG_MS_BASE> {
public:
    int32_t m_nPkValue = 0;
    uint8_t m_byValue = 0;
    using T = CMSG_MS_PKLV;
    static auto Fields() { return Plain<F<&T::m_nPkValue>, F<&T::m_byValue>>{}; }
};
