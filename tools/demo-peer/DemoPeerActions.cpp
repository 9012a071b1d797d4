/*
 * Turns a client request into log text and, for a chat line, a queued answer.
 * DescribeActionRequest picks the case by message id, decodes the body into the matching struct
 * and fills the caller's ActionRequestView. Ids it has no case for go on to DescribeItemRequest,
 * whose result it returns, so one call covers both sets. Sending the replies and printing the
 * lines is left to the caller.
 */
#include "DemoPeerActions.h"

#include "DemoPeerItems.h"

#include "core/ZRText.h"
#include "messages/MsgActor.h"
#include "messages/MsgChat.h"
#include "messages/MsgSession.h"

namespace demopeer {

std::string OneLine(const std::string& text) {
    std::string out = text;
    // Compared as unsigned: where char is signed, the bytes of UTF-8 Chinese text are negative and
    // would all turn into '?'.
    for (char& c : out)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
    return out;
}

bool DescribeActionRequest(CBaseMessage& in, ActionRequestView& out) {
    const int32_t id = in.GetId();
    const std::string head = "client " + std::to_string(id);
    switch (id) {
    case 1602001: {
        CMSG_CLIENT_RUNLOGIN login;
        login.Read(in);
        out.clientLine = head + " runlogin";
        // The account and role name are the demo's own; the login text is not printed.
        out.note = "demo-peer: runlogin account=" + OneLine(GbkToUtf8(login.m_strAccount)) +
                   " role=" + OneLine(GbkToUtf8(login.m_strRoleName)) +
                   " version=" + std::to_string(login.m_nBuildConstant);
        return true;
    }
    case 1601005:
    case 1601006:
    case 1601008: {
        CMSG_CLIENT_MOVE move;
        move.Read(in);
        const char* kind = id == 1601005 ? "turn" : id == 1601006 ? "walk" : "run";
        const std::string where = "dir=" + std::to_string(move.m_byDir) + " (" + std::to_string(move.m_nX) + "," +
                                  std::to_string(move.m_nY) + ")";
        out.clientLine = head + " " + kind + " " + where;
        out.note = std::string("demo-peer: ") + kind + " " + where;
        return true;
    }
    case 1602151: {
        CMSG_CLIENT_SAY say;
        say.Read(in);
        const std::string text = GbkToUtf8(say.m_strText);
        out.clientLine = head + " say " + OneLine(text);
        CMSG_MS_CHAT chat;
        chat.m_byTextColor = 255;
        // A public line, so the board shows "演示者:text".
        chat.m_byChannel = 1;
        chat.m_strSender = Utf8ToGbk("演示者");
        // The GBK bytes go back as they came; only the copy for the log was converted to UTF-8.
        chat.m_strText = say.m_strText;
        auto reply = std::make_unique<CBaseMessage>(1703002);
        chat.Write(*reply);
        // No replyLines entry goes with this reply; the note carries its log line.
        out.replies.push_back(std::move(reply));
        out.note = "peer 1703002 演示者: " + OneLine(text);
        return true;
    }
    default: return DescribeItemRequest(in, out);
    }
}

}  // namespace demopeer
