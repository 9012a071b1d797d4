#pragma once
// The demo map server's social services (scenario "social"): on entering, the
// relation list (a friend and a marked merchant), a private chat from the
// friend, a team invitation and the mail window; the invitation's answer gets
// the team the friend leads, the mail list request two mails (one read, one
// unread) and a level ranking request one ranking page.
#include <vector>

#include "DemoPeer.h"
#include "DemoPeerSocial.h"

class CBaseMessage;

namespace demopeer {

// The name of the scenario that switches the services play on.
extern const char* const kServicesScenario;

// What follows the entry, in due order.
std::vector<SocialMessage> ServicesEnterMessages(const Options& options);
// The replies to a request (read position on its body); false when it is not one.
bool ServicesRequestReplies(CBaseMessage& in, std::vector<SocialMessage>& out);

}  // namespace demopeer
