#pragma once
// The map server's view of the player's action requests in the demo: the
// run-login, the walks and turns, and the chat lines, each described for the
// peer's log; a chat request is answered with the same text as a chat line
// from "演示者".
#include <memory>
#include <string>
#include <vector>

#include "messages/CBaseMessage.h"

namespace demopeer {

struct ActionRequestView {
    std::string clientLine;  // "client 1601006 walk dir=2 (11,10)"; empty for other ids
    std::string note;        // the peer's own line after it, or empty
    std::vector<std::unique_ptr<CBaseMessage>> replies;
    std::vector<std::string> replyLines;  // printed after each reply, by index
};

// Control characters become '?' so a line stays one line.
std::string OneLine(const std::string& text);

// The request (read position on its body); false when it is not one of these.
bool DescribeActionRequest(CBaseMessage& in, ActionRequestView& out);

}  // namespace demopeer
