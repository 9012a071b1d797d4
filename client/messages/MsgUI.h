/*
 * Defines the bodies of the interface messages in three styles. Most are field lists handed to
 * TMsg, coded with Plain or, for two of them, Varint; nested records supply their own lists in the
 * same way. The quest update instead carries a packed 53-byte record, and the universal message
 * writes seven vectors by hand in a fixed sequence that Read must repeat exactly. Data goes from
 * the members through Fields(), RawFields() or Write to the stream and back the same way, so an
 * order given there is part of the protocol.
 */
#pragma once
// Message bodies: server-defined buttons, quests, windows, effects, sounds, map events and the universal message.
// Declarative classes first (their field list is the wire order); the irregular
// layouts follow, written by hand.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "messages/MessageFields.h"
#include "messages/RawRecord.h"
#include "messages/Records.h"

// One effect of CMSG_MS_UI_MAPEFFECT (14 fields, every one in the stream's mode).
struct MapEffectEntry : TRecord<MapEffectEntry> {
    // The numbered members are not consecutive on the wire: the text and the position come after
    // the second, a byte after the seventh and the 64-bit id after the eighth.
    int32_t m_nValue1 = 0;
    int32_t m_nValue2 = 0;
    std::string m_strText;
    int16_t m_nX = 0;
    int16_t m_nY = 0;
    int32_t m_nValue3 = 0;
    int32_t m_nValue4 = 0;
    int32_t m_nValue5 = 0;
    int32_t m_nValue6 = 0;
    int32_t m_nValue7 = 0;
    uint8_t m_byValue = 0;
    int32_t m_nValue8 = 0;
    uint64_t m_nId = 0;
    int32_t m_nValue9 = 0;
    using T = MapEffectEntry;
    // Since nine members share one type, a swapped pair would still compile and would only show as
    // wrong values. One misread field also shifts the following entries, as nothing marks where an
    // entry ends.
    static auto Fields() {
        return Plain<F<&T::m_nValue1>, F<&T::m_nValue2>, F<&T::m_strText>, F<&T::m_nX>, F<&T::m_nY>,
                     F<&T::m_nValue3>, F<&T::m_nValue4>, F<&T::m_nValue5>, F<&T::m_nValue6>,
                     F<&T::m_nValue7>, F<&T::m_byValue>, F<&T::m_nValue8>, F<&T::m_nId>,
                     F<&T::m_nValue9>>{};
    }
};

// A quest entry: quest number, state, u8, u32, ten counters; 53 bytes when raw.
struct QuestEntry {
    // 4 + 4 + 1 + 4 + 10 * 4 = 53. The struct itself is usually larger, because the compiler pads
    // after the single byte to align m_dwValue, so it must not be copied to the wire as a memory
    // block.
    static constexpr int32_t kSize = 53;
    int32_t m_nQuest = 0;
    // Starts at 2, not 0, so an entry that was never filled can be told from one whose state was
    // sent as 0.
    int32_t m_nState = 2;
    uint8_t m_byValue = 0;
    uint32_t m_dwValue = 0;
    // The braces zero all ten counters. The size is part of the wire record: an eleventh counter
    // would need kSize raised to 57 and the other end changed as well.
    std::array<int32_t, 10> m_anCounters{};

    // Takes no length, so the caller must provide room for kSize bytes.
    void Encode(uint8_t* out) const { rawrec::Encode(*this, out); }
    // Likewise reads kSize bytes without a check of its own. The caller has to make sure they are
    // there before calling.
    void Decode(const uint8_t* in) { rawrec::Decode(*this, in); }
    using T = QuestEntry;
    // Packed in this order, the quest is at offset 0, the state at 4, the byte at 8, the u32 at 9
    // and the counters from 13. Counter i starts at 13 + 4 * i, so the last one starts at 49 and
    // ends at 53.
    static auto RawFields() { return rawrec::Layout<rawrec::At<&T::m_nQuest>, rawrec::At<&T::m_nState>, rawrec::At<&T::m_byValue>, rawrec::At<&T::m_dwValue>, rawrec::At<&T::m_anCounters>>{}; }
    // Compares member by member, including all ten counters, so padding bytes in memory do not
    // affect the result.
    bool operator==(const QuestEntry&) const = default;
};

// 1602173 MSG_C2MS_NORMAL_MAINBTNCLICK, 1602174 MSG_C2MS_NORMAL_CUSTOMBTNCLICK
class CMSG_CLIENT_CUSTOMBTN : public TMsg<CMSG_CLIENT_CUSTOMBTN, CMSG_CLIENT_BASE> {
public:
    int32_t m_nButton = 0;
    // The parameters are a list of separate strings, sent after the button number. Main and custom
    // buttons share this body, so the id alone says which kind was clicked.
    std::vector<std::string> m_vecParams;
    using T = CMSG_CLIENT_CUSTOMBTN;
    static auto Fields() { return Plain<F<&T::m_nButton>, F<&T::m_vecParams>>{}; }
};

// 1602190 MSG_C2MS_NORMAL_USERBUTTON_CLICK
class CMSG_CLIENT_USERBUTTON_CLICK : public TMsg<CMSG_CLIENT_USERBUTTON_CLICK, CMSG_CLIENT_BASE> {
public:
    std::string m_strText;
    int32_t m_nValue = 0;
    using T = CMSG_CLIENT_USERBUTTON_CLICK;
    static auto Fields() { return Plain<F<&T::m_strText>, F<&T::m_nValue>>{}; }
};

// 1602161 MSG_C2MS_NORMAL_ACCEPTQUEST
class CMSG_CLIENT_ACCEPTQUEST : public TMsg<CMSG_CLIENT_ACCEPTQUEST, CMSG_CLIENT_BASE> {
public:
    int32_t m_nQuest = 0;
    using T = CMSG_CLIENT_ACCEPTQUEST;
    // Several quest requests consist of this one number only, so their bodies are identical and
    // the message id carries the whole difference between them.
    static auto Fields() { return Plain<F<&T::m_nQuest>>{}; }
};

// 1602162 MSG_C2MS_NORMAL_QUESTAIM
class CMSG_CLIENT_QUESTAIM : public TMsg<CMSG_CLIENT_QUESTAIM, CMSG_CLIENT_BASE> {
public:
    int32_t m_nQuest = 0;
    uint8_t m_byValue = 0;
    using T = CMSG_CLIENT_QUESTAIM;
    // The byte follows the quest number and has just 8 bits, while the second value of
    // CMSG_CLIENT_QUEST_CLICK has 32.
    static auto Fields() { return Plain<F<&T::m_nQuest>, F<&T::m_byValue>>{}; }
};

// 1602163 MSG_C2MS_NORMAL_FINISHQUEST
class CMSG_CLIENT_FINISHQUEST : public TMsg<CMSG_CLIENT_FINISHQUEST, CMSG_CLIENT_BASE> {
public:
    int32_t m_nQuest = 0;
    using T = CMSG_CLIENT_FINISHQUEST;
    static auto Fields() { return Plain<F<&T::m_nQuest>>{}; }
};

// 1602164 MSG_C2MS_NORMAL_QUEST_CLICK
class CMSG_CLIENT_QUEST_CLICK : public TMsg<CMSG_CLIENT_QUEST_CLICK, CMSG_CLIENT_BASE> {
public:
    int32_t m_nQuest = 0;
    int32_t m_nValue = 0;
    using T = CMSG_CLIENT_QUEST_CLICK;
    static auto Fields() { return Plain<F<&T::m_nQuest>, F<&T::m_nValue>>{}; }
};

// 1602175 MSG_C2MS_NORMAL_OPENQUEST
class CMSG_CLIENT_OPENQUEST : public TMsg<CMSG_CLIENT_OPENQUEST, CMSG_CLIENT_BASE> {
public:
    int32_t m_nQuest = 0;
    using T = CMSG_CLIENT_OPENQUEST;
    static auto Fields() { return Plain<F<&T::m_nQuest>>{}; }
};

// 1703264 MSG_MS2C_NORMAL_QUESTLIST (varint body)
class CMSG_MS_QUESTLIST : public TMsg<CMSG_MS_QUESTLIST, CMSG_MS_BASE> {
public:
    std::vector<QuestListEntry> m_vecQuests;
    using T = CMSG_MS_QUESTLIST;
    // Varint is chosen here where the neighbouring quest messages use Plain. It belongs to the
    // format of this id, so it should not be made uniform with the others.
    static auto Fields() { return Varint<F<&T::m_vecQuests>>{}; }
};

// 1703265 MSG_MS2C_NORMAL_DELETEQUEST
class CMSG_MS_DELETEQUEST : public TMsg<CMSG_MS_DELETEQUEST, CMSG_MS_BASE> {
public:
    int32_t m_nQuest = 0;
    using T = CMSG_MS_DELETEQUEST;
    static auto Fields() { return Plain<F<&T::m_nQuest>>{}; }
};

// 1703271 MSG_MS2C_NORMAL_OPENQUEST
class CMSG_MS_OPENQUEST : public TMsg<CMSG_MS_OPENQUEST, CMSG_MS_BASE> {
public:
    // The body equals that of CMSG_CLIENT_OPENQUEST, but the base makes this the server's message
    // to the client.
    int32_t m_nQuest = 0;
    using T = CMSG_MS_OPENQUEST;
    static auto Fields() { return Plain<F<&T::m_nQuest>>{}; }
};

// 1711006 MSG_MS2C_UI_MAINBUTTON_INFO
class CMSG_MS_MAINBTN : public TMsg<CMSG_MS_MAINBTN, CMSG_MS_BASE> {
public:
    int32_t m_nSlot = 0;
    uint8_t m_byValue = 0;
    int32_t m_nValue1 = 0;
    int32_t m_nValue2 = 0;
    std::string m_strText;
    using T = CMSG_MS_MAINBTN;
    // The text comes last, so the slot and the three values stand before any part of variable
    // length.
    static auto Fields() {
        return Plain<
            F<&T::m_nSlot>, F<&T::m_byValue>, F<&T::m_nValue1>, F<&T::m_nValue2>,
            F<&T::m_strText>>{};
    }
};

// 1704003 MSG_MS2C_OTHER_USER_BUTTON
class CMSG_MS_USER_BUTTON : public TMsg<CMSG_MS_USER_BUTTON, CMSG_MS_BASE> {
public:
    int32_t m_nValue = 0;
    // Each entry pairs a number with its own list of strings, for example 7 with "a" and "b".
    // Entries may differ in length, so the next one can be found only by reading the current one
    // through.
    std::vector<std::pair<int32_t, std::vector<std::string>>> m_vecButtons;
    using T = CMSG_MS_USER_BUTTON;
    // Count::I32 is given for the outer list of buttons. The string list inside each pair is not
    // given a form here.
    static auto Fields() { return Plain<F<&T::m_nValue>, F<&T::m_vecButtons, Count::I32>>{}; }
};

// 1703269 MSG_MS2C_NORMAL_CLIENTWINDOW_SHOW
class CMSG_MS_CLIENTWINDOW_SHOW : public TMsg<CMSG_MS_CLIENTWINDOW_SHOW, CMSG_MS_BASE> {
public:
    std::string m_strWindow;
    int32_t m_nMode = 0;
    std::string m_strParam;
    using T = CMSG_MS_CLIENTWINDOW_SHOW;
    // The mode stands between two strings. Window and parameter have the same type, so a swap
    // would go unnoticed by the compiler.
    static auto Fields() { return Plain<F<&T::m_strWindow>, F<&T::m_nMode>, F<&T::m_strParam>>{}; }
};

// 1703234 MSG_MS2C_NORMAL_PLAYSOUND
class CMSG_MS_PLAYSOUND : public TMsg<CMSG_MS_PLAYSOUND, CMSG_MS_BASE> {
public:
    int32_t m_nRepeats = 0;
    std::string m_strSound;
    using T = CMSG_MS_PLAYSOUND;
    static auto Fields() { return Plain<F<&T::m_nRepeats>, F<&T::m_strSound>>{}; }
};

// 1703282 MSG_MS2C_PLAY_WINDOW_EFFECT
class CMSG_MS_PLAY_WINDOW_EFFECT : public TMsg<CMSG_MS_PLAY_WINDOW_EFFECT, CMSG_MS_BASE> {
public:
    int32_t m_nValue1 = 0;
    int32_t m_nValue2 = 0;
    int32_t m_nValue3 = 0;
    int32_t m_nValue4 = 0;
    int32_t m_nValue5 = 0;
    int32_t m_nValue6 = 0;
    int32_t m_nValue7 = 0;
    int32_t m_nValue8 = 0;
    int32_t m_nValue9 = 0;
    // One string in spite of the plural name. The message itself does no splitting, so any
    // structure inside the text is up to the code that uses it.
    std::string m_strTexts;
    using T = CMSG_MS_PLAY_WINDOW_EFFECT;
    static auto Fields() {
        return Plain<
            F<&T::m_nValue1>, F<&T::m_nValue2>, F<&T::m_nValue3>, F<&T::m_nValue4>,
            F<&T::m_nValue5>, F<&T::m_nValue6>, F<&T::m_nValue7>, F<&T::m_nValue8>,
            F<&T::m_nValue9>, F<&T::m_strTexts>>{};
    }
};

// 1711001 MSG_MS2C_UI_SCREENEFFECT
class CMSG_MS_UI_SCREENEFFECT : public TMsg<CMSG_MS_UI_SCREENEFFECT, CMSG_MS_BASE> {
public:
    uint8_t m_byValue = 0;
    // Positions are signed 16-bit values, so negative coordinates are possible and the range ends
    // at 32767. Larger values must be limited before they are stored here.
    int16_t m_nX = 0;
    int16_t m_nY = 0;
    std::string m_strLibrary;
    int32_t m_nValue1 = 0;
    int32_t m_nValue2 = 0;
    int32_t m_nValue3 = 0;
    int32_t m_nValue4 = 0;
    int32_t m_nValue5 = 0;
    using T = CMSG_MS_UI_SCREENEFFECT;
    static auto Fields() {
        return Plain<
            F<&T::m_byValue>, F<&T::m_nX>, F<&T::m_nY>, F<&T::m_strLibrary>, F<&T::m_nValue1>,
            F<&T::m_nValue2>, F<&T::m_nValue3>, F<&T::m_nValue4>, F<&T::m_nValue5>>{};
    }
};

// 1711002 MSG_MS2C_UI_SCENEVIBRATION
class CMSG_MS_UI_SCENEVIBRATION : public TMsg<CMSG_MS_UI_SCENEVIBRATION, CMSG_MS_BASE> {
public:
    int32_t m_nCount = 0;
    int32_t m_nStrength = 0;
    int32_t m_nCheck = 0;
    using T = CMSG_MS_UI_SCENEVIBRATION;
    // All three are 32-bit numbers and are identified by position only.
    static auto Fields() { return Plain<F<&T::m_nCount>, F<&T::m_nStrength>, F<&T::m_nCheck>>{}; }
};

// 1703178 MSG_MS2C_NORMAL_SHOWEVENT (varint body)
class CMSG_MS_SHOWEVENT : public TMsg<CMSG_MS_SHOWEVENT, CMSG_MS_BASE> {
public:
    // CMSG_MS_HIDEEVENT carries an id of the same width and name, but there it is coded with Plain
    // and here with Varint. The decoded numbers can be compared, the raw bytes cannot.
    uint64_t m_nEventId = 0;
    int32_t m_nKind = 0;
    int16_t m_nX = 0;
    int16_t m_nY = 0;
    int32_t m_nValue1 = 0;
    int32_t m_nValue2 = 0;
    int32_t m_nValue3 = 0;
    using T = CMSG_MS_SHOWEVENT;
    static auto Fields() {
        return Varint<
            F<&T::m_nEventId>, F<&T::m_nKind>, F<&T::m_nX>, F<&T::m_nY>, F<&T::m_nValue1>,
            F<&T::m_nValue2>, F<&T::m_nValue3>>{};
    }
};

// 1703179 MSG_MS2C_NORMAL_HIDEEVENT
class CMSG_MS_HIDEEVENT : public TMsg<CMSG_MS_HIDEEVENT, CMSG_MS_BASE> {
public:
    uint64_t m_nEventId = 0;
    using T = CMSG_MS_HIDEEVENT;
    static auto Fields() { return Plain<F<&T::m_nEventId>>{}; }
};

// 1705046 MSG_MS2C_SCRIPT_MAPEFFECT
class CMSG_MS_UI_MAPEFFECT : public TMsg<CMSG_MS_UI_MAPEFFECT, CMSG_MS_BASE> {
public:
    // Entries are coded through MapEffectEntry::Fields(), so a change to that record changes this
    // message. An empty list is valid and leaves just the count.
    std::vector<MapEffectEntry> m_vecEffects;
    using T = CMSG_MS_UI_MAPEFFECT;
    static auto Fields() { return Plain<F<&T::m_vecEffects, Count::I32>>{}; }
};

// ---- irregular layouts ------------------------------------------------------

// 1703266. The u8 is read and not used; the entry is 53 raw little-endian bytes in
// both modes. When they are missing the entry keeps its defaults (state 2).
class CMSG_MS_UPDATEQUEST : public CMSG_MS_BASE {
public:
    // Separate from m_entry.m_byValue, which has the same name but lies inside the 53 bytes. This
    // one stands before the record.
    uint8_t m_byValue = 0;
    QuestEntry m_entry;

    void Write(CBTArray& s) const override;
    void Read(CBTArray& s) override;
};

// The universal message: seven lists whose meaning each id's handler gives. It uses
// the stream's mode (the u32 list is 4 raw bytes each in fixed mode, plain varints
// in varint mode). A template over its base so scripts can build it too.
template <class Base = CMSG_MS_BASE>
class MSG_UNIVERSAL_BASE : public Base {
public:
    // The declaration order of the seven lists is also their wire order. Nothing in the body names
    // a list, so an unused one must still be sent as empty to keep the later ones in place.
    std::vector<uint64_t> m_vecU64;
    std::vector<int32_t> m_vecI32;
    std::vector<uint32_t> m_vecU32;
    std::vector<int64_t> m_vecI64;
    // A second u64 list, fifth on the wire. GetU64First takes its value from this list and not
    // from m_vecU64.
    std::vector<uint64_t> m_vecU64b;
    std::vector<std::string> m_vecStrings;
    std::vector<CGameItem> m_vecItems;

    // Empties the seven lists and touches nothing that belongs to Base. A list added to the class
    // has to be added here, in Write and in Read.
    void Clear() {
        m_vecU64.clear();
        m_vecI32.clear();
        m_vecU32.clear();
        m_vecI64.clear();
        m_vecU64b.clear();
        m_vecStrings.clear();
        m_vecItems.clear();
    }

    // Copies of single entries; an absent entry gives 0 or an empty text.
    uint64_t GetU64First() const { return m_vecU64b.empty() ? 0 : m_vecU64b[0]; }
    // The result 0 can mean an absent entry or a real zero. A caller that must tell them apart has
    // to look at the size of the vector.
    int64_t GetI64First() const { return m_vecI64.empty() ? 0 : m_vecI64[0]; }
    // Needs at least two entries: with {5} it gives 0, with {5, 9} it gives 9.
    int64_t GetI64Second() const { return m_vecI64.size() < 2 ? 0 : m_vecI64[1]; }
    std::string GetStringFirst() const { return m_vecStrings.empty() ? std::string() : m_vecStrings[0]; }
    std::string GetStringSecond() const { return m_vecStrings.size() < 2 ? std::string() : m_vecStrings[1]; }
    // Tests for three entries before using index 2, so with two strings it returns an empty text.
    // A string that was sent empty looks the same.
    std::string GetStringThird() const { return m_vecStrings.size() < 3 ? std::string() : m_vecStrings[2]; }

    // Base is a template parameter, so override compiles only if that base declares a matching
    // virtual Write. The calls below define the format, and each one must have its partner at the
    // same place in Read.
    void Write(CBTArray& s) const override {
        s.WriteUInt64Vector(m_vecU64);
        s.WriteInt32Vector(m_vecI32);
        // The u32 list goes through the field codec, which the other six do not use. Read has to
        // use the same codec for the two sides to agree.
        zrfields::Codec<std::vector<uint32_t>>::Write(s, m_vecU32);
        s.WriteInt64Vector(m_vecI64);
        s.WriteUInt64Vector(m_vecU64b);
        s.WriteStringVector(m_vecStrings);
        s.WriteItemVector(m_vecItems);
    }

    void Read(CBTArray& s) override {
        // Clearing first means that a message object used for a second read holds nothing from the
        // earlier body.
        Clear();
        s.ReadUInt64Vector(m_vecU64);
        s.ReadInt32Vector(m_vecI32);
        zrfields::Codec<std::vector<uint32_t>>::Read(s, m_vecU32);
        s.ReadInt64Vector(m_vecI64);
        s.ReadUInt64Vector(m_vecU64b);
        s.ReadStringVector(m_vecStrings);
        s.ReadItemVector(m_vecItems);
    }
};

// The class the handlers of the 46 universal ids build.
class CMSG_MS_UNIVERSAL : public MSG_UNIVERSAL_BASE<CMSG_MS_BASE> {};

// A declaration is enough because the function below takes the registry by reference, so users of
// this header do not have to include the registry's own header.
class MessageRegistry;
// Registers every class of this file under each of its ids.
void RegisterUIMessages(MessageRegistry& r);
