#pragma once
// The map server's view of the player's item requests in the demo: a pick-up
// of one of the demo's ground items is answered by the item leaving the ground
// (1703057) and arriving in the bag with its found notice (1703018); a door
// request is answered by the door opening (1703058).
#include "DemoPeerActions.h"

namespace demopeer {

// The request (read position on its body); false when it is not one of these.
bool DescribeItemRequest(CBaseMessage& in, ActionRequestView& out);

// The demo's ground item that lies on the log-on cell.
inline constexpr uint64_t kDemoPickUpItemId = 5003;
inline constexpr int32_t kDemoPickUpTemplate = 102;  // 铁戒指

}  // namespace demopeer
