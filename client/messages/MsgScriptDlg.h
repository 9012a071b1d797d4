/*
 * Defines the data that travels between client and server while a script-driven dialog is on
 * screen: the server builds and changes the dialog, the client reports what the player did in it.
 * A message class passes itself to TMsg and lists pointers to its members in Fields(), so a single
 * list describes the layout for writing and for reading. The second TMsg argument gives the
 * sender, CMSG_CLIENT_BASE for the client and CMSG_MS_BASE for the server. The dialog id leads the
 * body, and a message about one control adds that control's name; the two general script messages
 * at the end have no dialog id.
 */
#pragma once
// Message bodies: server-scripted dialogs: opening and closing, controls, item slots and boxes, answers.
// Declarative classes first (their field list is the wire order); the irregular
// layouts follow, written by hand.
#include <cstdint>
#include <string>
#include <vector>

#include "messages/MessageFields.h"

// One input field of a dialog: named inputs carry index 0 and their name; numbered
// inputs carry their number and "INPUTNUM" or "INPUTTEXT".
struct ScriptDlgInput : TRecord<ScriptDlgInput> {
    // Not a key on its own: all named inputs share index 0. A lookup has to use the name for those
    // and the index for numbered ones, whose name is just one of two fixed words.
    int32_t m_nIndex = 0;
    std::string m_strName;
    // The value is text even for a numeric field. Number 42 typed into numbered input 3 travels as
    // index 3, name "INPUTNUM", text "42", so the receiver has to parse it.
    std::string m_strText;
    using T = ScriptDlgInput;
    // A TRecord, not a TMsg: it has no sender base and no message id, and travels as an element of
    // m_vecInputs in CMSG_CLIENT_SCRIPTDLG_INPUT. Changing this list therefore changes the layout
    // of that message.
    static auto Fields() { return Plain<F<&T::m_nIndex>, F<&T::m_strName>, F<&T::m_strText>>{}; }
};

// 1603005 MSG_C2MS_SCRIPTDLG_LISTITEMCHANGE
class CMSG_CLIENT_SCRIPTDLG_LISTITEMCHANGE : public TMsg<CMSG_CLIENT_SCRIPTDLG_LISTITEMCHANGE, CMSG_CLIENT_BASE> {
public:
    // Same type and place as in CMSG_MS_SCRIPTDLG_OPEN, so an answer can name the dialog by the id
    // it was opened with.
    uint64_t m_nDlgId = 0;
    std::string m_strCtrlName;
    // Signed 32-bit, as is the index the server sends in CMSG_MS_SCRIPTDLG_SETLISTSELINDEX, so an
    // index passes between the two without conversion.
    int32_t m_nSelIndex = 0;
    using T = CMSG_CLIENT_SCRIPTDLG_LISTITEMCHANGE;
    static auto Fields() {
        return Plain<
            F<&T::m_nDlgId>, F<&T::m_strCtrlName>, F<&T::m_nSelIndex>>{};
    }
};

// 1603007 MSG_C2MS_SCRIPTDLG_PUTITEM
class CMSG_CLIENT_SCRIPTDLG_PUTITEM : public TMsg<CMSG_CLIENT_SCRIPTDLG_PUTITEM, CMSG_CLIENT_BASE> {
public:
    uint64_t m_nDlgId = 0;
    std::string m_strCtrlName;
    // The client names the item by id alone, while the server describes an item for display with a
    // whole CGameItem. What the item is has to be looked up from this id.
    uint64_t m_nItemId = 0;
    using T = CMSG_CLIENT_SCRIPTDLG_PUTITEM;
    static auto Fields() {
        return Plain<
            F<&T::m_nDlgId>, F<&T::m_strCtrlName>, F<&T::m_nItemId>>{};
    }
};

// 1603008 MSG_C2MS_SCRIPTDLG_RETRIEVEITEM
class CMSG_CLIENT_SCRIPTDLG_RETRIEVEITEM : public TMsg<CMSG_CLIENT_SCRIPTDLG_RETRIEVEITEM, CMSG_CLIENT_BASE> {
public:
    uint64_t m_nDlgId = 0;
    std::string m_strCtrlName;
    // This body has the same field types in the same order as CMSG_CLIENT_SCRIPTDLG_PUTITEM. Bytes
    // of one would decode as the other, so the message id is what separates putting in from taking
    // out.
    uint64_t m_nItemId = 0;
    using T = CMSG_CLIENT_SCRIPTDLG_RETRIEVEITEM;
    static auto Fields() {
        return Plain<
            F<&T::m_nDlgId>, F<&T::m_strCtrlName>, F<&T::m_nItemId>>{};
    }
};

// 1705008 MSG_MS2C_SCRIPTDLG_CREATETEXT
class CMSG_MS_SCRIPTDLG_CREATETEXT : public TMsg<CMSG_MS_SCRIPTDLG_CREATETEXT, CMSG_MS_BASE> {
public:
    uint64_t m_nDlgId = 0;
    std::string m_strCtrlName;
    // The four 16-bit values hold -32768 to 32767. A larger number is cut on assignment: 40000
    // would arrive as -25536.
    int16_t m_nValue1 = 0;
    int16_t m_nValue2 = 0;
    int16_t m_nValue3 = 0;
    int16_t m_nValue4 = 0;
    // Three single bytes close the body. They follow the 16-bit values in the field list too, and
    // moving one would shift what the peer reads after it.
    uint8_t m_byValue1 = 0;
    uint8_t m_byValue2 = 0;
    uint8_t m_byValue3 = 0;
    using T = CMSG_MS_SCRIPTDLG_CREATETEXT;
    static auto Fields() {
        return Plain<
            F<&T::m_nDlgId>, F<&T::m_strCtrlName>, F<&T::m_nValue1>, F<&T::m_nValue2>,
            F<&T::m_nValue3>, F<&T::m_nValue4>, F<&T::m_byValue1>, F<&T::m_byValue2>,
            F<&T::m_byValue3>>{};
    }
};

// 1705015 MSG_MS2C_SCRIPTDLG_CREATEBTN
class CMSG_MS_SCRIPTDLG_CREATEBTN : public TMsg<CMSG_MS_SCRIPTDLG_CREATEBTN, CMSG_MS_BASE> {
public:
    uint64_t m_nDlgId = 0;
    std::string m_strCtrlName;
    // This text comes before the position and the other two after it. All three are strings, so
    // exchanging two of them still compiles and decodes and shows up only as wrong text on the
    // button.
    std::string m_strTextA;
    int16_t m_nX = 0;
    int16_t m_nY = 0;
    std::string m_strTextB;
    std::string m_strTextC;
    using T = CMSG_MS_SCRIPTDLG_CREATEBTN;
    static auto Fields() {
        return Plain<
            F<&T::m_nDlgId>, F<&T::m_strCtrlName>, F<&T::m_strTextA>, F<&T::m_nX>, F<&T::m_nY>,
            F<&T::m_strTextB>, F<&T::m_strTextC>>{};
    }
};

// 1705028 MSG_MS2C_SCRIPTDLG_SETSHOWITEM
class CMSG_MS_SCRIPTDLG_SETSHOWITEM : public TMsg<CMSG_MS_SCRIPTDLG_SETSHOWITEM, CMSG_MS_BASE> {
public:
    uint64_t m_nDlgId = 0;
    std::string m_strCtrlName;
    // Comes before the item. CMSG_MS_SCRIPTDLG_SETITEMBOXITEM has no such byte, so the two item
    // messages are not interchangeable although they otherwise match.
    uint8_t m_byFlag = 0;
    // Held by value: the message contains a complete item record of its own, and a
    // default-constructed message contains a default item rather than no item. Emptying the slot
    // has its own message, CMSG_MS_SCRIPTDLG_CLEARSHOWITEM.
    CGameItem m_item;
    using T = CMSG_MS_SCRIPTDLG_SETSHOWITEM;
    static auto Fields() {
        return Plain<
            F<&T::m_nDlgId>, F<&T::m_strCtrlName>, F<&T::m_byFlag>, F<&T::m_item>>{};
    }
};

// 1705029 MSG_MS2C_SCRIPTDLG_CLEARSHOWITEM
class CMSG_MS_SCRIPTDLG_CLEARSHOWITEM : public TMsg<CMSG_MS_SCRIPTDLG_CLEARSHOWITEM, CMSG_MS_BASE> {
public:
    uint64_t m_nDlgId = 0;
    // Dialog id and control name are the whole body. No item id is sent, so the receiver can clear
    // the control without knowing what it holds.
    std::string m_strCtrlName;
    using T = CMSG_MS_SCRIPTDLG_CLEARSHOWITEM;
    static auto Fields() { return Plain<F<&T::m_nDlgId>, F<&T::m_strCtrlName>>{}; }
};

// 1705030 MSG_MS2C_SCRIPTDLG_SHOWITEMBOXBG
class CMSG_MS_SCRIPTDLG_SHOWITEMBOXBG : public TMsg<CMSG_MS_SCRIPTDLG_SHOWITEMBOXBG, CMSG_MS_BASE> {
public:
    uint64_t m_nDlgId = 0;
    std::string m_strCtrlName;
    // One message covers both states of the background, which the byte tells apart; there is no
    // separate message for hiding it.
    uint8_t m_byFlag = 0;
    using T = CMSG_MS_SCRIPTDLG_SHOWITEMBOXBG;
    static auto Fields() { return Plain<F<&T::m_nDlgId>, F<&T::m_strCtrlName>, F<&T::m_byFlag>>{}; }
};

// 1705031 MSG_MS2C_SCRIPTDLG_SETITEMBOXITEM
class CMSG_MS_SCRIPTDLG_SETITEMBOXITEM : public TMsg<CMSG_MS_SCRIPTDLG_SETITEMBOXITEM, CMSG_MS_BASE> {
public:
    uint64_t m_nDlgId = 0;
    std::string m_strCtrlName;
    // The counterpart without payload is CMSG_MS_SCRIPTDLG_CLEARITEMBOXITEM. An item box and a
    // show-item control have separate set and clear pairs, so a clear has to come from the same
    // pair as the set.
    CGameItem m_item;
    using T = CMSG_MS_SCRIPTDLG_SETITEMBOXITEM;
    static auto Fields() { return Plain<F<&T::m_nDlgId>, F<&T::m_strCtrlName>, F<&T::m_item>>{}; }
};

// 1705032 MSG_MS2C_SCRIPTDLG_CLEARITEMBOXITEM
class CMSG_MS_SCRIPTDLG_CLEARITEMBOXITEM : public TMsg<CMSG_MS_SCRIPTDLG_CLEARITEMBOXITEM, CMSG_MS_BASE> {
public:
    uint64_t m_nDlgId = 0;
    std::string m_strCtrlName;
    using T = CMSG_MS_SCRIPTDLG_CLEARITEMBOXITEM;
    static auto Fields() { return Plain<F<&T::m_nDlgId>, F<&T::m_strCtrlName>>{}; }
};

// 1705039 MSG_MS2C_SCRIPTDLG_YIELDMSGBOX
class CMSG_MS_SCRIPTDLG_YIELDMSGBOX : public TMsg<CMSG_MS_SCRIPTDLG_YIELDMSGBOX, CMSG_MS_BASE> {
public:
    uint64_t m_nDlgId = 0;
    std::string m_strCtrlName;
    // Two strings of the same type side by side: their order in Fields() is all that tells the
    // receiver which is which.
    std::string m_strText1;
    std::string m_strText2;
    int32_t m_nValue = 0;
    uint8_t m_byFlag = 0;
    using T = CMSG_MS_SCRIPTDLG_YIELDMSGBOX;
    static auto Fields() {
        return Plain<
            F<&T::m_nDlgId>, F<&T::m_strCtrlName>, F<&T::m_strText1>, F<&T::m_strText2>,
            F<&T::m_nValue>, F<&T::m_byFlag>>{};
    }
};

// 1705040 MSG_MS2C_SCRIPTDLG_YIELDINPUTBOX
class CMSG_MS_SCRIPTDLG_YIELDINPUTBOX : public TMsg<CMSG_MS_SCRIPTDLG_YIELDINPUTBOX, CMSG_MS_BASE> {
public:
    uint64_t m_nDlgId = 0;
    std::string m_strCtrlName;
    // Unlike CMSG_MS_SCRIPTDLG_YIELDMSGBOX, this box brings no text of its own, just a number and
    // two flag bytes.
    int32_t m_nValue = 0;
    uint8_t m_byFlag1 = 0;
    uint8_t m_byFlag2 = 0;
    using T = CMSG_MS_SCRIPTDLG_YIELDINPUTBOX;
    static auto Fields() {
        return Plain<
            F<&T::m_nDlgId>, F<&T::m_strCtrlName>, F<&T::m_nValue>, F<&T::m_byFlag1>,
            F<&T::m_byFlag2>>{};
    }
};

// 1603001 MSG_C2MS_SCRIPTDLG_CLOSE
class CMSG_CLIENT_SCRIPTDLG_CLOSE : public TMsg<CMSG_CLIENT_SCRIPTDLG_CLOSE, CMSG_CLIENT_BASE> {
public:
    // The client's close has the same one-field body as the server's CMSG_MS_SCRIPTDLG_CLOSE. They
    // differ in base class and id, which keeps the two directions apart.
    uint64_t m_nDlgId = 0;
    using T = CMSG_CLIENT_SCRIPTDLG_CLOSE;
    static auto Fields() { return Plain<F<&T::m_nDlgId>>{}; }
};

// 1603002 MSG_C2MS_SCRIPTDLG_CONTROLLERCHANGE
class CMSG_CLIENT_SCRIPTDLG_CONTROLLERCHANGE : public TMsg<CMSG_CLIENT_SCRIPTDLG_CONTROLLERCHANGE, CMSG_CLIENT_BASE> {
public:
    uint64_t m_nDlgId = 0;
    std::string m_strCtrlName;
    // The new value is always a 32-bit integer, whatever the control. Text typed by the player
    // goes through CMSG_CLIENT_SCRIPTDLG_INPUT instead.
    int32_t m_nValue = 0;
    using T = CMSG_CLIENT_SCRIPTDLG_CONTROLLERCHANGE;
    static auto Fields() { return Plain<F<&T::m_nDlgId>, F<&T::m_strCtrlName>, F<&T::m_nValue>>{}; }
};

// 1603004 MSG_C2MS_SCRIPTDLG_BTNSELECTED
class CMSG_CLIENT_SCRIPTDLG_BTNSELECTED : public TMsg<CMSG_CLIENT_SCRIPTDLG_BTNSELECTED, CMSG_CLIENT_BASE> {
public:
    uint64_t m_nDlgId = 0;
    std::string m_strCtrlName;
    // A byte, and so the same width as in CMSG_MS_SCRIPTDLG_SETBTNSELECTED, the server's message
    // for a button's selected state.
    uint8_t m_byValue = 0;
    using T = CMSG_CLIENT_SCRIPTDLG_BTNSELECTED;
    static auto Fields() {
        return Plain<
            F<&T::m_nDlgId>, F<&T::m_strCtrlName>, F<&T::m_byValue>>{};
    }
};

// 1603006 MSG_C2MS_SCRIPTDLG_INPUT
class CMSG_CLIENT_SCRIPTDLG_INPUT : public TMsg<CMSG_CLIENT_SCRIPTDLG_INPUT, CMSG_CLIENT_BASE> {
public:
    uint64_t m_nDlgId = 0;
    // Several inputs travel together in one message, so the server gets them as one set instead of
    // piecing them together. The vector starts empty, and an element names its input itself, so
    // meaning does not hang on position.
    std::vector<ScriptDlgInput> m_vecInputs;
    using T = CMSG_CLIENT_SCRIPTDLG_INPUT;
    static auto Fields() { return Plain<F<&T::m_nDlgId>, F<&T::m_vecInputs>>{}; }
};

// 1603009 MSG_C2MS_SCRIPTDLG_SENDMSG
class CMSG_CLIENT_SCRIPTDLG_MESSAGE : public TMsg<CMSG_CLIENT_SCRIPTDLG_MESSAGE, CMSG_CLIENT_BASE> {
public:
    uint64_t m_nDlgId = 0;
    // Addressed to the dialog as a whole: there is no control name. CMSG_MS_SCRIPTDLG_MESSAGE is
    // the same layout in the other direction.
    std::string m_strText;
    using T = CMSG_CLIENT_SCRIPTDLG_MESSAGE;
    static auto Fields() { return Plain<F<&T::m_nDlgId>, F<&T::m_strText>>{}; }
};

// 1705001 MSG_MS2C_SCRIPTDLG_OPEN
class CMSG_MS_SCRIPTDLG_OPEN : public TMsg<CMSG_MS_SCRIPTDLG_OPEN, CMSG_MS_BASE> {
public:
    uint64_t m_nDlgId = 0;
    // A second 64-bit id right after the dialog id. Having the same type, the two can be swapped
    // without a compile error, yet later messages about the dialog carry just the first.
    uint64_t m_nSecondId = 0;
    std::string m_strKind;
    // The one default in this class that is not zero or empty. Code that builds the message
    // without setting an anchor sends 4, so clearing the object to zeros would change its meaning.
    uint8_t m_byAnchor = 4;
    int16_t m_nX = 0;
    int16_t m_nY = 0;
    // Three integers of equal type in a row, followed by the text. Fill them by number, since the
    // compiler cannot notice a mix-up.
    int32_t m_nValue1 = 0;
    int32_t m_nValue2 = 0;
    int32_t m_nValue3 = 0;
    std::string m_strText;
    using T = CMSG_MS_SCRIPTDLG_OPEN;
    static auto Fields() {
        return Plain<
            F<&T::m_nDlgId>, F<&T::m_nSecondId>, F<&T::m_strKind>, F<&T::m_byAnchor>, F<&T::m_nX>,
            F<&T::m_nY>, F<&T::m_nValue1>, F<&T::m_nValue2>, F<&T::m_nValue3>, F<&T::m_strText>>{};
    }
};

// 1705002 MSG_MS2C_SCRIPTDLG_CLOSE
class CMSG_MS_SCRIPTDLG_CLOSE : public TMsg<CMSG_MS_SCRIPTDLG_CLOSE, CMSG_MS_BASE> {
public:
    uint64_t m_nDlgId = 0;
    using T = CMSG_MS_SCRIPTDLG_CLOSE;
    static auto Fields() { return Plain<F<&T::m_nDlgId>>{}; }
};

// 1705003 MSG_MS2C_SCRIPTDLG_YIELD
class CMSG_MS_SCRIPTDLG_YIELD : public TMsg<CMSG_MS_SCRIPTDLG_YIELD, CMSG_MS_BASE> {
public:
    // The id is enough here; the two box variants of yield, for message and input boxes, have
    // bodies of their own with a control name and contents.
    uint64_t m_nDlgId = 0;
    using T = CMSG_MS_SCRIPTDLG_YIELD;
    static auto Fields() { return Plain<F<&T::m_nDlgId>>{}; }
};

// 1705004 MSG_MS2C_SCRIPTDLG_SETCTRLSELINDEX
class CMSG_MS_SCRIPTDLG_SETCTRLSELINDEX : public TMsg<CMSG_MS_SCRIPTDLG_SETCTRLSELINDEX, CMSG_MS_BASE> {
public:
    uint64_t m_nDlgId = 0;
    std::string m_strCtrlName;
    int32_t m_nIndex = 0;
    // This byte is the difference from CMSG_MS_SCRIPTDLG_SETLISTSELINDEX, which sends a control
    // name and an index alone. Dropping it would give both messages the same layout.
    uint8_t m_byFlag = 0;
    using T = CMSG_MS_SCRIPTDLG_SETCTRLSELINDEX;
    static auto Fields() {
        return Plain<
            F<&T::m_nDlgId>, F<&T::m_strCtrlName>, F<&T::m_nIndex>, F<&T::m_byFlag>>{};
    }
};

// 1705005 MSG_MS2C_SCRIPTDLG_SETVISIBLE
class CMSG_MS_SCRIPTDLG_SETVISIBLE : public TMsg<CMSG_MS_SCRIPTDLG_SETVISIBLE, CMSG_MS_BASE> {
public:
    uint64_t m_nDlgId = 0;
    std::string m_strCtrlName;
    // Stored as a byte rather than bool, which fixes its width in the layout.
    uint8_t m_byValue = 0;
    using T = CMSG_MS_SCRIPTDLG_SETVISIBLE;
    static auto Fields() {
        return Plain<
            F<&T::m_nDlgId>, F<&T::m_strCtrlName>, F<&T::m_byValue>>{};
    }
};

// 1705007 MSG_MS2C_SCRIPTDLG_SETPROGRESS
class CMSG_MS_SCRIPTDLG_SETPROGRESS : public TMsg<CMSG_MS_SCRIPTDLG_SETPROGRESS, CMSG_MS_BASE> {
public:
    uint64_t m_nDlgId = 0;
    std::string m_strCtrlName;
    // No maximum comes with the value, so the receiver must already know the scale of the bar.
    int32_t m_nValue = 0;
    using T = CMSG_MS_SCRIPTDLG_SETPROGRESS;
    static auto Fields() { return Plain<F<&T::m_nDlgId>, F<&T::m_strCtrlName>, F<&T::m_nValue>>{}; }
};

// 1705009 MSG_MS2C_SCRIPTDLG_SETTEXT
class CMSG_MS_SCRIPTDLG_SETTEXT : public TMsg<CMSG_MS_SCRIPTDLG_SETTEXT, CMSG_MS_BASE> {
public:
    uint64_t m_nDlgId = 0;
    std::string m_strCtrlName;
    std::string m_strText;
    using T = CMSG_MS_SCRIPTDLG_SETTEXT;
    static auto Fields() {
        return Plain<
            F<&T::m_nDlgId>, F<&T::m_strCtrlName>, F<&T::m_strText>>{};
    }
};

// 1705010 MSG_MS2C_SCRIPTDLG_SETTEXTCOLOR, 1705012 MSG_MS2C_SCRIPTDLG_SETTEXTOUTLINECOLOR,
// 1705019 MSG_MS2C_SCRIPTDLG_SETBTNTITLECOLOR
class CMSG_MS_SCRIPTDLG_SETCOLOR : public TMsg<CMSG_MS_SCRIPTDLG_SETCOLOR, CMSG_MS_BASE> {
public:
    uint64_t m_nDlgId = 0;
    std::string m_strCtrlName;
    // Three message ids share this body, and nothing in it says whether text, outline or button
    // title is meant. A handler has to keep the id it was called for. The colour is a single byte
    // here; full colours use CMSG_MS_SCRIPTDLG_SETRGB.
    uint8_t m_byValue = 0;
    using T = CMSG_MS_SCRIPTDLG_SETCOLOR;
    static auto Fields() {
        return Plain<
            F<&T::m_nDlgId>, F<&T::m_strCtrlName>, F<&T::m_byValue>>{};
    }
};

// 1705011 MSG_MS2C_SCRIPTDLG_SETTEXTRGB, 1705013 MSG_MS2C_SCRIPTDLG_SETTEXTOUTLINERGB,
// 1705020 MSG_MS2C_SCRIPTDLG_SETBTNTITLERGB
class CMSG_MS_SCRIPTDLG_SETRGB : public TMsg<CMSG_MS_SCRIPTDLG_SETRGB, CMSG_MS_BASE> {
public:
    uint64_t m_nDlgId = 0;
    std::string m_strCtrlName;
    // Defaults to white, 255 for each channel, so an unset message does not turn text black. The
    // channels go out as red, green, blue; as with the one-byte form, the id tells which part of
    // the control is coloured.
    uint8_t m_byR = 255;
    uint8_t m_byG = 255;
    uint8_t m_byB = 255;
    using T = CMSG_MS_SCRIPTDLG_SETRGB;
    static auto Fields() {
        return Plain<
            F<&T::m_nDlgId>, F<&T::m_strCtrlName>, F<&T::m_byR>, F<&T::m_byG>, F<&T::m_byB>>{};
    }
};

// 1705014 MSG_MS2C_SCRIPTDLG_SETTEXTFONTSIZE, 1705021 MSG_MS2C_SCRIPTDLG_SETBTNTITLEFONTSIZE
class CMSG_MS_SCRIPTDLG_SETFONTSIZE : public TMsg<CMSG_MS_SCRIPTDLG_SETFONTSIZE, CMSG_MS_BASE> {
public:
    uint64_t m_nDlgId = 0;
    std::string m_strCtrlName;
    // Shared by text and button titles, again told apart by message id. It is a full 32-bit
    // integer, unlike the 16-bit positions.
    int32_t m_nValue = 0;
    using T = CMSG_MS_SCRIPTDLG_SETFONTSIZE;
    static auto Fields() { return Plain<F<&T::m_nDlgId>, F<&T::m_strCtrlName>, F<&T::m_nValue>>{}; }
};

// 1705018 MSG_MS2C_SCRIPTDLG_SETBTNICON
class CMSG_MS_SCRIPTDLG_SETBTNICON : public TMsg<CMSG_MS_SCRIPTDLG_SETBTNICON, CMSG_MS_BASE> {
public:
    uint64_t m_nDlgId = 0;
    std::string m_strCtrlName;
    int32_t m_nValue1 = 0;
    // The icon is named by a string that stands between two integers. Grouping the integers
    // together in Fields() would break the layout even though the same members were sent.
    std::string m_strIcon;
    int32_t m_nValue2 = 0;
    uint8_t m_byFlag = 0;
    using T = CMSG_MS_SCRIPTDLG_SETBTNICON;
    static auto Fields() {
        return Plain<
            F<&T::m_nDlgId>, F<&T::m_strCtrlName>, F<&T::m_nValue1>, F<&T::m_strIcon>,
            F<&T::m_nValue2>, F<&T::m_byFlag>>{};
    }
};

// 1705022 MSG_MS2C_SCRIPTDLG_SETBTNSELECTED
class CMSG_MS_SCRIPTDLG_SETBTNSELECTED : public TMsg<CMSG_MS_SCRIPTDLG_SETBTNSELECTED, CMSG_MS_BASE> {
public:
    uint64_t m_nDlgId = 0;
    std::string m_strCtrlName;
    // Same body as the visible and enabled messages. Each changes one aspect of the control, so
    // altering two aspects takes two messages.
    uint8_t m_byValue = 0;
    using T = CMSG_MS_SCRIPTDLG_SETBTNSELECTED;
    static auto Fields() {
        return Plain<
            F<&T::m_nDlgId>, F<&T::m_strCtrlName>, F<&T::m_byValue>>{};
    }
};

// 1705023 MSG_MS2C_SCRIPTDLG_SETBTNENABLED
class CMSG_MS_SCRIPTDLG_SETBTNENABLED : public TMsg<CMSG_MS_SCRIPTDLG_SETBTNENABLED, CMSG_MS_BASE> {
public:
    uint64_t m_nDlgId = 0;
    std::string m_strCtrlName;
    uint8_t m_byValue = 0;
    using T = CMSG_MS_SCRIPTDLG_SETBTNENABLED;
    static auto Fields() {
        return Plain<
            F<&T::m_nDlgId>, F<&T::m_strCtrlName>, F<&T::m_byValue>>{};
    }
};

// 1705024 MSG_MS2C_SCRIPTDLG_SETLISTDATA
class CMSG_MS_SCRIPTDLG_SETLISTDATA : public TMsg<CMSG_MS_SCRIPTDLG_SETLISTDATA, CMSG_MS_BASE> {
public:
    uint64_t m_nDlgId = 0;
    std::string m_strCtrlName;
    // The whole list arrives as one string, not as a vector of rows. Splitting it is left to the
    // receiver, and this message replaces no selection by itself: the index has its own message.
    std::string m_strText;
    using T = CMSG_MS_SCRIPTDLG_SETLISTDATA;
    static auto Fields() {
        return Plain<
            F<&T::m_nDlgId>, F<&T::m_strCtrlName>, F<&T::m_strText>>{};
    }
};

// 1705025 MSG_MS2C_SCRIPTDLG_SETLISTSELINDEX
class CMSG_MS_SCRIPTDLG_SETLISTSELINDEX : public TMsg<CMSG_MS_SCRIPTDLG_SETLISTSELINDEX, CMSG_MS_BASE> {
public:
    uint64_t m_nDlgId = 0;
    std::string m_strCtrlName;
    int32_t m_nValue = 0;
    using T = CMSG_MS_SCRIPTDLG_SETLISTSELINDEX;
    static auto Fields() { return Plain<F<&T::m_nDlgId>, F<&T::m_strCtrlName>, F<&T::m_nValue>>{}; }
};

// 1705026 MSG_MS2C_SCRIPTDLG_SETLOADER
class CMSG_MS_SCRIPTDLG_SETLOADER : public TMsg<CMSG_MS_SCRIPTDLG_SETLOADER, CMSG_MS_BASE> {
public:
    uint64_t m_nDlgId = 0;
    std::string m_strCtrlName;
    int32_t m_nValue1 = 0;
    // A string of variable length with one integer before it and four after it, so the place of
    // the later integers depends on reading this one fully.
    std::string m_strUrl;
    int32_t m_nValue2 = 0;
    int32_t m_nValue3 = 0;
    int32_t m_nValue4 = 0;
    int32_t m_nValue5 = 0;
    using T = CMSG_MS_SCRIPTDLG_SETLOADER;
    static auto Fields() {
        return Plain<
            F<&T::m_nDlgId>, F<&T::m_strCtrlName>, F<&T::m_nValue1>, F<&T::m_strUrl>,
            F<&T::m_nValue2>, F<&T::m_nValue3>, F<&T::m_nValue4>, F<&T::m_nValue5>>{};
    }
};

// 1705027 MSG_MS2C_SCRIPTDLG_SETDRAWINFO
class CMSG_MS_SCRIPTDLG_SETDRAWINFO : public TMsg<CMSG_MS_SCRIPTDLG_SETDRAWINFO, CMSG_MS_BASE> {
public:
    uint64_t m_nDlgId = 0;
    std::string m_strCtrlName;
    // The longest body here: position, a byte, then integers broken up by two strings. The members
    // are declared in the same order as they are listed, which makes the two easy to compare; keep
    // them in step when adding one.
    int16_t m_nX = 0;
    int16_t m_nY = 0;
    uint8_t m_byValue = 0;
    int32_t m_nValue1 = 0;
    std::string m_strText1;
    int32_t m_nValue2 = 0;
    int32_t m_nValue3 = 0;
    int32_t m_nValue4 = 0;
    int32_t m_nValue5 = 0;
    std::string m_strText2;
    // The one floating-point field among these dialog messages. It stands last, after the second
    // text.
    float m_fValue = 0;
    using T = CMSG_MS_SCRIPTDLG_SETDRAWINFO;
    static auto Fields() {
        return Plain<
            F<&T::m_nDlgId>, F<&T::m_strCtrlName>, F<&T::m_nX>, F<&T::m_nY>, F<&T::m_byValue>,
            F<&T::m_nValue1>, F<&T::m_strText1>, F<&T::m_nValue2>, F<&T::m_nValue3>,
            F<&T::m_nValue4>, F<&T::m_nValue5>, F<&T::m_strText2>, F<&T::m_fValue>>{};
    }
};

// 1705034 MSG_MS2C_SCRIPTDLG_SENDMSG
class CMSG_MS_SCRIPTDLG_MESSAGE : public TMsg<CMSG_MS_SCRIPTDLG_MESSAGE, CMSG_MS_BASE> {
public:
    uint64_t m_nDlgId = 0;
    std::string m_strText;
    using T = CMSG_MS_SCRIPTDLG_MESSAGE;
    static auto Fields() { return Plain<F<&T::m_nDlgId>, F<&T::m_strText>>{}; }
};

// 1703273 MSG_MS2C_NORMAL_SCRIPT_CUSTOMMSG
class CMSG_MS_SENDSCRIPTCUSTOMMSG : public TMsg<CMSG_MS_SENDSCRIPTCUSTOMMSG, CMSG_MS_BASE> {
public:
    // The JSON travels as raw text; the class neither parses nor checks it. There is no dialog id,
    // so anything the receiver needs to route the message has to be inside the text.
    std::string m_strJson;
    using T = CMSG_MS_SENDSCRIPTCUSTOMMSG;
    static auto Fields() { return Plain<F<&T::m_strJson>>{}; }
};

// 1703274 MSG_MS2C_NORMAL_SCRIPT_STRINGDATA
class CMSG_MS_SENDSCRIPT_STRINGDATA : public TMsg<CMSG_MS_SENDSCRIPT_STRINGDATA, CMSG_MS_BASE> {
public:
    uint64_t m_nId1 = 0;
    uint64_t m_nId2 = 0;
    // Block and function are named by strings, so the names must match exactly on both sides; a
    // renamed function would still decode here and fail later at lookup.
    std::string m_strBlockName;
    std::string m_strFuncName;
    // A list of strings of free length, which may be empty. The entries have no names, so their
    // position is what gives them meaning.
    std::vector<std::string> m_vecTexts;
    using T = CMSG_MS_SENDSCRIPT_STRINGDATA;
    static auto Fields() {
        return Plain<
            F<&T::m_nId1>, F<&T::m_nId2>, F<&T::m_strBlockName>, F<&T::m_strFuncName>,
            F<&T::m_vecTexts>>{};
    }
};

// ---- irregular layouts ------------------------------------------------------

class MessageRegistry;
// Registers every class of this file under each of its ids.
void RegisterScriptDlgMessages(MessageRegistry& r);
