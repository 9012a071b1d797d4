#pragma once
// The demo map server's social play: on entering, the login notice, a team
// with the second player, the server clock, a castle war and its new owner, a
// fire wall beside the player, the minors' play-time limit and a pushed
// configuration file; a trade request gets the trade menu and one partner
// item; the resource server serves the pushed file.
#include <cstdint>
#include <string>
#include <vector>

#include "DemoPeer.h"

class CBaseMessage;

namespace demopeer {

struct SocialMessage {
    uint32_t dueMs = 0;  // after entering
    std::vector<uint8_t> bytes;
    std::string line;
};

// What follows the entry, in due order.
std::vector<SocialMessage> SocialEnterMessages(const Options& options);
// The replies to a request (read position on its body); false when it is not one.
bool SocialRequestReplies(CBaseMessage& in, std::vector<SocialMessage>& out);
// The content of a configuration file the resource server serves; false when none.
bool SocialServedFile(const std::string& name, std::string& content);

}  // namespace demopeer
