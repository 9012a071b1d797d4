/*
 * Answers pick-ups, doors and equipment requests from the request itself and a small table of
 * ground items. DescribeActionRequest hands over the ids it has no case for; each case here
 * decodes what it needs, writes the client's log line and may queue replies. Nothing is remembered
 * between calls, so picking up the same item twice is answered twice. An unknown id returns false
 * with the view untouched.
 */
#include "DemoPeerItems.h"

#include <string>

#include "messages/MsgAppearance.h"
#include "messages/MsgEquip.h"
#include "messages/MsgItem.h"
#include "messages/MsgSession.h"

namespace demopeer {

namespace {

// The ground items the demo lays out, by id: their item template.
int32_t GroundTemplate(uint64_t id) {
    // -1 marks an id that is not on the demo's ground; the pick-up skips it.
    switch (id) {
    case 5001: return 107;  // 金币
    case 5002: return 103;  // 魔法戒指
    case kDemoPickUpItemId: return kDemoPickUpTemplate;
    default: return -1;
    }
}

// Adds a reply together with its log line. The two vectors are matched by index, so they must grow
// in step.
void Reply(ActionRequestView& out, int32_t id, const CMsgBody& body, const std::string& line) {
    auto reply = std::make_unique<CBaseMessage>(id);
    body.Write(*reply);
    out.replies.push_back(std::move(reply));
    out.replyLines.push_back(line);
}

}  // namespace

bool DescribeItemRequest(CBaseMessage& in, ActionRequestView& out) {
    const int32_t id = in.GetId();
    const std::string head = "client " + std::to_string(id);
    switch (id) {
    case 1602015: {
        CMSG_CLIENT_PICKUP pickup;
        pickup.Read(in);
        out.clientLine = head + " pickup";
        // Every entry is logged, but only a known item is answered, with two replies: 5001 gives
        // template 107, so 1703057 takes it off the ground and 1703018 puts it in the bag. An
        // unknown id adds just its number to the line.
        for (const CMSG_CLIENT_PICKUP::Entry& e : pickup.m_vecEntries) {
            out.clientLine += " " + std::to_string(e.m_nItemId);
            const int32_t tpl = GroundTemplate(e.m_nItemId);
            if (tpl < 0) continue;
            CMSG_MS_ITEMHIDE hide;
            hide.m_nObjectId = e.m_nItemId;
            // The cell is taken from the request, as no item positions are kept here.
            hide.m_nX = e.m_nX;
            hide.m_nY = e.m_nY;
            Reply(out, 1703057, hide, "peer 1703057 " + std::to_string(e.m_nItemId));
            CMSG_MS_ADDITEM add;
            add.m_byNotice = 1;
            add.m_item.m_nTemplateIndex = tpl;
            add.m_item.m_bySlot = 255;
            // The ground id becomes the item's guid, so the bag item carries the number the client
            // picked up.
            add.m_item.m_data.m_nGuid = e.m_nItemId;
            add.m_item.m_data.m_nTemplateId = tpl;
            add.m_item.m_data.m_nCount = 1;
            Reply(out, 1703018, add, "peer 1703018 " + std::to_string(e.m_nItemId));
        }
        return true;
    }
    case 1602016: {
        // The demo's doors stay open once opened: the state asked for on
        // coming back to a door's map is the open door.
        CMSG_CLIENT_DOORSTATUS door;
        door.Read(in);
        const std::string cell = "(" + std::to_string(door.m_wX) + "," + std::to_string(door.m_wY) + ")";
        out.clientLine = head + " door status " + cell;
        CMSG_MS_DOORSWITCH open;
        open.m_nX = static_cast<int16_t>(door.m_wX);
        open.m_nY = static_cast<int16_t>(door.m_wY);
        Reply(out, 1703058, open, "peer 1703058 " + cell);
        return true;
    }
    case 1602017: {
        CMSG_CLIENT_OPENDOOR door;
        door.Read(in);
        const std::string cell = "(" + std::to_string(door.m_nX) + "," + std::to_string(door.m_nY) + ")";
        out.clientLine = head + " door " + cell;
        // Answered with the same message as the status request, so the client gets an open door
        // either way.
        CMSG_MS_DOORSWITCH open;
        open.m_nX = door.m_nX;
        open.m_nY = door.m_nY;
        Reply(out, 1703058, open, "peer 1703058 " + cell);
        return true;
    }
    // ---- equipment, refine and weapon upgrade ----
    case 1602018: {
        CMSG_CLIENT_TAKEITEM wear;
        wear.Read(in);
        const std::string slot = std::to_string(wear.m_nSlot);
        out.clientLine = head + " wear slot=" + slot;
        // The slot, name and id go back as the client sent them; no check is made that the item
        // fits or is owned, so every wear request succeeds.
        CMSG_MS_TAKEITEM ok;
        ok.m_nSlot = wear.m_nSlot;
        ok.m_strItemName = wear.m_strItemName;
        ok.m_nItemId = wear.m_nItemId;
        Reply(out, 1703061, ok, "peer 1703061 slot=" + slot + " " + std::to_string(wear.m_nItemId));
        return true;
    }
    case 1602127: {
        CMSG_CLIENT_REFINEITEM refine;
        refine.Read(in);
        out.clientLine = head + " refine";
        // The items are only listed in the log; a refine request gets no reply.
        for (const ItemRefBlock& r : refine.m_items) out.clientLine += " " + std::to_string(r.m_nItemId);
        return true;
    }
    case 1602156: {
        out.clientLine = head + " upgrade list";
        // Sent as constructed, with no entries filled in, which the log shows as items=0.
        CMSG_MS_RESPONDUPGRADEEQUIP list;
        Reply(out, 1703261, list, "peer 1703261 items=0");
        return true;
    }
    case 1602157: {
        CMSG_CLIENT_GETBACKUPGRADEEQUIP back;
        back.Read(in);
        // Logged only; no reply is queued.
        out.clientLine = head + " upgrade get back " + std::to_string(back.m_nItemId);
        return true;
    }
    case 1602158: {
        CMSG_CLIENT_UPGRADEEQUIP upgrade;
        upgrade.Read(in);
        out.clientLine = head + " upgrade kind=" + std::to_string(upgrade.m_byChoice) + " " +
                         std::to_string(upgrade.m_nItemId);
        // This reply has no body, so it cannot go through Reply, which wants one. The message and
        // its line are pushed by hand, one each, to keep the indices matched.
        auto reply = std::make_unique<CBaseMessage>(1703262);
        out.replies.push_back(std::move(reply));
        out.replyLines.push_back("peer 1703262 upgrade ok");
        return true;
    }
    default: return false;
    }
}

}  // namespace demopeer
