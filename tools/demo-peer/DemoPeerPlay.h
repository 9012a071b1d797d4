#pragma once
// The demo map server's quests, bonus points and automatic play: accepting a
// quest (1602161) is answered with its progress record (1703266: accepted,
// nothing done yet), finishing one (1602163) with its removal (1703265); the
// bonus allotment (1602111) is printed with its counts; the start of
// automatic play (1607001) is allowed (1712002), the player given a bundle of
// potions and hurt so that the automatic protection uses it, its stop
// (1607002) confirmed (1712003).
#include "DemoPeerActions.h"

class CBaseMessage;

namespace demopeer {

// The request (read position on its body); false when it is not one of these.
bool DescribeQuestRequest(CBaseMessage& in, ActionRequestView& out);
bool DescribeHuntRequest(CBaseMessage& in, ActionRequestView& out);

}  // namespace demopeer
