#pragma once
// The demo map server's guild: the demo role is the master of "演示行会" at
// level 2 with three members; the guild window request, the guild home, the
// workshop offers of the level-2 workshop, the member list and the relations.
#include <cstdint>
#include <vector>

#include "DemoPeerSocial.h"

class CBaseMessage;

namespace demopeer {

inline constexpr const char* kDemoGuild = "演示行会";
// The level-2 workshop of the demo root's Config/Guild.xml.
inline constexpr int32_t kDemoGuildWorkshop = 30002;

// The replies to a guild request (read position on its body); false when it is
// not one of them.
bool GuildRequestReplies(CBaseMessage& in, std::vector<SocialMessage>& out);

}  // namespace demopeer
