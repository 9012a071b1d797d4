#pragma once
// The map server's answers to the demo's fights and item uses: an attack is
// answered with the target's damage (and its death at the third hit), a spell
// with its cast, an eaten item with its count one lower and the treasure box
// with its contents and its close; the skill key changes of the player
// (1602023) and the hero (1602020) are printed with their fields.
#include "DemoPeerActions.h"

namespace demopeer {

// The request (read position on its body); false when it is not one of these.
bool DescribeCombatRequest(CBaseMessage& in, ActionRequestView& out);

}  // namespace demopeer
