// The request senders of the player-action service: the action and spell
// paths with their pending mark and debug read-outs, the paced queries, the
// run-login and the plain requests of the bag, mall, team and trade code.
#include <algorithm>
#include <array>

#include "core/ZRColor.h"
#include "core/ZREngine.h"
#include "core/ZRDirection.h"
#include "core/ZRText.h"
#include "engine/CCLog.h"
#include "logic/ItemRequests.h"
#include "messages/CGameItem.h"
#include "messages/MessageIds.h"
#include "messages/MsgActor.h"
#include "messages/MsgAppearance.h"
#include "messages/MsgChat.h"
#include "messages/MsgEquip.h"
#include "messages/MsgPlayerInfo.h"
#include "messages/MsgSkill.h"
#include "messages/MsgTeam.h"
#include "messages/MsgTrade.h"
#include "play/ActionHost.h"
#include "play/HeroOptions.h"
#include "play/ZRProtocol.h"
#include "settings/ZRSettings.h"
#include "world/IHumanServices.h"
#include "world/ZRActorObject.h"
#include "world/ZRWorldHost.h"

namespace {
// Sends with these ids feed the attack read-out in SendActionMessage. std::find scans the table,
// so its order does not matter, but the 18 must stay in step with the entries: too few would leave
// zeros behind. The move ids 1601006 and 1601008 have their own branch, and spells (1601012) go
// through SendSpell, which prints nothing.
constexpr std::array<int32_t, 18> kDebugAttackIds{1601002, 1601003, 1601009, 1601010, 1601011, 1601013,
                                                  1601014, 1601016, 1601015, 1601001, 1601024, 1601017,
                                                  1601018, 1601019, 1601021, 1601023, 1601020, 1601022};
const cocos2d::Color4B kWhite(255, 255, 255, 255);
const cocos2d::Color4B kBlack(0, 0, 0, 255);
const cocos2d::Color4B kOrange(255, 165, 0, 255);

// An id without a description is shown as its decimal number. The null check has to come first,
// since a std::string must not be built from a null pointer.
std::string Describe(int32_t id) {
    const char* text = GetMessageDescription(id);
    return text != nullptr ? text : std::to_string(id);
}

}  // namespace

bool SendActionRequest(ZRClientMessage& message) { return SendPrebuiltMessage(message); }

// Sends first, then marks the action: the pending flag goes up only while ActionLockSwitch is on,
// but the action time is stamped either way. The debug parts below only print and keep their own
// counters, so they do not affect the request.
void ZRProtocol::SendActionMessage(uint32_t now, ZRClientMessage& message) {
    const int32_t id = message.GetId();
    SendActionRequest(message);
    if (m_actionSettings.ActionLockSwitch) m_bActionPending = 1;
    m_nActionTime = now;

    if (m_debug.hit && std::find(kDebugAttackIds.begin(), kDebugAttackIds.end(), id) != kDebugAttackIds.end()) {
        // A pause of more than 5000 restarts the series, and the send that ends the pause prints
        // no line. With last at 10000, a send at 16000 only resets and becomes the new last; one
        // at 16600 prints count 1, interval 600 and total 0; one at 17200 prints count 2, interval
        // 600 and total 600.
        if (now > m_debugAttack.last + 5000) {
            m_debugAttack.count = 0;
            m_debugAttack.start = 0;
        } else {
            if (m_debugAttack.count == 0) m_debugAttack.start = now;
            ++m_debugAttack.count;
            GetActionHost().AddChatMessage("当前攻击：" + Describe(id) + "，间隔：" +
                                               std::to_string(now - m_debugAttack.last) + "，次数：" +
                                               std::to_string(m_debugAttack.count) + "，总时间：" +
                                               std::to_string(now - m_debugAttack.start),
                                           kWhite, kOrange);
        }
        // Moved on only after the line is built, because the interval printed above is measured
        // from the previous value.
        m_debugAttack.last = now;
    }
    // Same pacing as the attack read-out, but with counters of its own, so walking between blows
    // does not disturb the attack count.
    if (m_debug.move && (id == 1601006 || id == 1601008)) {
        if (now > m_debugMove.last + 5000) {
            m_debugMove.count = 0;
            m_debugMove.start = 0;
            m_debugMove.last = now;
            return;
        }
        if (m_debugMove.count == 0) m_debugMove.start = now;
        ++m_debugMove.count;
        CMSG_CLIENT_MOVE move;
        // The read position is saved here and put back after the parse, so that decoding the body
        // for the printout leaves the message as it was found. The catch swallows a failed read,
        // which means the restore runs in that case too.
        const int32_t position = message.GetReadPos();
        message.SetReadPos(CBaseMessage::kHeaderLength);
        try {
            move.Read(message);
        } catch (...) {
            // A body too short for a move reads as zeros; the line still shows the pace.
        }
        message.SetReadPos(position);
        GetActionHost().AddChatMessage("当前移动：" + Describe(id) + "->" + std::to_string(move.m_byDir) + "," +
                                           std::to_string(move.m_nX) + "," + std::to_string(move.m_nY) +
                                           "，间隔：" + std::to_string(now - m_debugMove.last) + "，次数：" +
                                           std::to_string(m_debugMove.count) + "，总时间：" +
                                           std::to_string(now - m_debugMove.start),
                                       kWhite, kBlack);
        m_debugMove.last = now;
    }
}

// Builds the spell request itself instead of going through SendActionMessage, so the caller can
// choose whether the cast counts as a pending action. A null target is sent as object id 0,
// leaving the cell x, y to say where the spell goes.
void ZRProtocol::SendSpell(uint32_t now, uint8_t dir, int16_t x, int16_t y, uint16_t skill, const uint64_t* target,
                           bool markPending) {
    CMSG_CLIENT_SPELL body;
    body.m_byDir = dir;
    body.m_nTargetX = x;
    body.m_nTargetY = y;
    body.m_wMagicId = skill;
    ZRClientMessage message(1601012, int32_t(now));
    message.SetObjectId(target != nullptr ? *target : 0);
    body.Write(message);
    SendActionRequest(message);
    // Stamped for every spell, while m_nActionTime moves only when markPending is set; code that
    // reads one of the two clocks cannot rely on the other.
    LastSpellTime() = now;
    if (markPending) {
        if (m_actionSettings.ActionLockSwitch) m_bActionPending = 1;
        m_nActionTime = now;
    }
}

void SendQueryName(const uint64_t* actorId, int16_t x, int16_t y) {
    CMSG_CLIENT_QUERYNAME body;
    body.m_nX = x;
    body.m_nY = y;
    SendGameMessage(1602004, actorId, &body);
}

// Asks for an actor's after-image at most once a minute per actor. The local player and actors of
// kind 1 are skipped.
void SendQueryAfterImage(uint32_t now, ZRActorObject* actor) {
    if (actor == nullptr || actor == g_pLocalPlayer || actor->m_nKind == 1) return;
    if (actor->m_nAfterImageQueryTime >= now) return;
    // The field holds the end of the wait, not the time of the last query. A query at 100000
    // stores 160000; calls up to and including 160000 return early, and 160001 is the first that
    // sends again.
    actor->m_nAfterImageQueryTime = now + 60000;
    CMSG_CLIENT_QUERY_AFTERIMAGE body;
    body.m_nX = int16_t(actor->m_nCellX);
    body.m_nY = int16_t(actor->m_nCellY);
    SendGameMessage(1602005, &actor->m_nObjectId, &body);
}

// Returns true only when a request really went out; false covers an unsuitable actor, a call that
// came too early and a failed send alike.
bool ZRProtocol::SendQueryUserState(uint32_t now, ZRActorObject* actor) {
    if (actor == nullptr || actor == g_pLocalPlayer || actor->GetRace() != 0) return false;
    // One clock serves all actors, so asking about one holds back the next. After a query at 1000,
    // a call at 1500 is refused and one at 1501 passes.
    if (now - m_nUserStateQueryTime < 501) return false;
    CMSG_CLIENT_QUERYUSERSTATE body;
    body.m_nX = int16_t(actor->m_nCellX);
    body.m_nY = int16_t(actor->m_nCellY);
    const bool sent = SendGameMessage(1602009, &actor->m_nObjectId, &body);
    // Stamped whatever the send returned, so a failed query waits out the same interval before it
    // is tried again.
    m_nUserStateQueryTime = now;
    return sent;
}

// Either asks the server for the series skill or, with internal power below 5, shows a notice and
// sends nothing. Both paths share m_nFireSeriesTime, so a notice shown at 1000 also holds back a
// request until 2001.
void ZRProtocol::FireSeriesSkill(uint32_t now) {
    ZRActorObject* player = g_pLocalPlayer;
    if (player == nullptr || g_bFireSeriesBlocked) return;
    if (player->m_nInternalPower < 5) {
        // The hunt asks every frame while the series skill is ready; a notice
        // of id -1 is a new line each time, so it is one per attempt the
        // request's own second allows.
        if (now - m_nFireSeriesTime <= 1000) return;
        m_nFireSeriesTime = now;
        if (ShowMsgEntry* slot = GetHumanServices().AcquireShowMsgSlot(-1, 1)) {
            // Read before running is set below, because the time depends on it: a slot already
            // running with timeMs 1200 goes to 4200, an idle one starts at 3000 whatever it held
            // before.
            const bool showing = slot->running;
            slot->text = "内力值不足...";
            slot->colour = 0xFFFFFFFFu;
            slot->colour2 = 0xFF000000u;
            slot->timeMs = showing ? slot->timeMs + 3000 : 3000;
            slot->running = true;
        }
        return;
    }
    // Either of the two bits in 0x60 stops the request. The clock is not stamped in that case, so
    // the request can go out on the first call after the bits clear.
    if ((player->m_nStateFlags & 0x60u) == 0 && now - m_nFireSeriesTime > 1000) {
        m_nFireSeriesTime = now;
        SendGameMessage(1602119, &player->m_nObjectId, nullptr);
    }
}

void ZRProtocol::SendRunLogin() {
    CMSG_CLIENT_RUNLOGIN body;
    // Without settings the message still goes out, with the account, role, session and window
    // fields left as the body was constructed. Texts are converted because the program holds them
    // as UTF-8 and the message carries GBK.
    if (ZRSettings* settings = Settings()) {
        body.m_strAccount = Utf8ToGbk(settings->m_loginSelection.currentAccount);
        body.m_strRoleName = Utf8ToGbk(settings->m_loginSelection.roleName);
        body.m_strLoginText = Utf8ToGbk(settings->m_loginSelection.loginExtraText);
        body.m_nLoginNumber = settings->m_nLoginSession;
        body.m_nWindowWidth = int32_t(settings->GetLaunchParameters().designSize.width);
        body.m_nWindowHeight = int32_t(settings->GetLaunchParameters().designSize.height);
    }
    body.m_byFlag = 0;
    body.m_nBuildConstant = kClientVersion;
    SendGameMessage(1602001, nullptr, &body);
    // The hero options follow the login request on the same path. The lambda passes the address of
    // its own parameter, which is valid only until it returns, so the pointer must not be kept
    // beyond the call.
    SendHeroOptions([](int32_t id, uint64_t objectId, const CMsgBody* message) {
        return SendGameMessage(id, &objectId, message);
    });
}

// Sends a pick-up list of one. The cell in the record is the one the player stands on; the item is
// named by its id alone.
void ZRProtocol::SendPickUpItemAt(uint64_t groundItemId) {
    if (g_pLocalPlayer == nullptr) return;
    SendPickUp({PickUpRecord{int16_t(g_pLocalPlayer->m_nCellX), int16_t(g_pLocalPlayer->m_nCellY), groundItemId}});
}

// ---- plain senders ----

void SendBuyMallItem(int32_t a, const std::string& text, int32_t b, int32_t c) {
    // The arguments do not land in the order of the field names: a goes to m_nValueC, b to
    // m_nValueA and c to m_nValueB. Keep this mapping when changing a caller.
    CMSG_CLIENT_BUYMALLITEM body;
    body.m_nValueC = a;
    body.m_strItemName = Utf8ToGbk(text);
    body.m_nValueA = b;
    body.m_nValueB = c;
    SendGameMessage(1602114, nullptr, &body);
}

void SendMallPresend(const std::string& first, const std::string& second) {
    CMSG_CLIENT_MALLPRESEND body;
    body.m_strText1 = Utf8ToGbk(first);
    body.m_strText2 = Utf8ToGbk(second);
    SendGameMessage(1602115, nullptr, &body);
}

// This and the two take-off senders share one request body and differ only in the message id,
// which tells the server whose equipment is meant and in which direction the item goes.
void SendHeroWearItem(uint8_t slot, const CGameItem& item) { SendItemTakeRequest(1602140, slot, item); }
void SendTakeOffItem(uint8_t slot, const CGameItem& item) { SendItemTakeRequest(1602019, slot, item); }
void SendHeroTakeOffItem(uint8_t slot, const CGameItem& item) { SendItemTakeRequest(1602141, slot, item); }

void SendHeroEat(int32_t value, uint64_t itemId) {
    CMSG_CLIENT_EAT body;
    body.m_nValue = value;
    body.m_nItemId = itemId;
    SendGameMessage(1602142, nullptr, &body);
}

// Packs all records into a single message, in the order given. An empty vector is not filtered out
// here and sends a message without entries.
void SendPickUp(const std::vector<PickUpRecord>& records) {
    CMSG_CLIENT_PICKUP body;
    for (const PickUpRecord& r : records) body.m_vecEntries.push_back({r.x, r.y, r.id});
    SendGameMessage(1602015, nullptr, &body);
}

void SendWantMiniMap() { SendGameMessage(1602077, nullptr, nullptr); }

// The answer comes first in the parameters and the inviter's id second; no name is involved, so
// nothing needs converting to GBK.
void SendGroupAgreeInvite(uint8_t flag, uint64_t id) {
    CMSG_CLIENT_GROUP_AGREE_INVITE body;
    body.m_nInviterId = id;
    body.m_byAnswer = flag;
    SendGameMessage(1602043, nullptr, &body);
}

void SendGroupMode(uint8_t mode) {
    CMSG_CLIENT_GROUPMODE body;
    body.m_byValue = mode;
    SendGameMessage(1602029, nullptr, &body);
}

void SendCreateGroup(const std::string& name) {
    CMSG_CLIENT_GROUP body;
    body.m_strName = Utf8ToGbk(name);
    SendGameMessage(1602031, nullptr, &body);
}

void SendDismantleItem(int32_t flag, int32_t value, const CGameItem& item) { SendItemDismantle(flag, value, item); }

void SendMagicKeyChangeRequest(uint16_t a, uint8_t b, uint8_t c) {
    CMSG_CLIENT_MAGICKEYCHANGE body;
    body.m_wSkillId = a;
    body.m_byKey = b;
    body.m_byValue = c;
    SendGameMessage(1602023, nullptr, &body);
}

// The direction of the move is carried by the message id alone: 1602136 into the hero's bag,
// 1602137 out of it.
void SendMoveItemToHeroBag(uint64_t itemId, int32_t value) { SendItemMoveRequest(1602136, itemId, value); }
void SendMoveItemFromHeroBag(uint64_t itemId, int32_t value) { SendItemMoveRequest(1602137, itemId, value); }

void SendQueryPlayerSimpleInfoRequest(const std::string& name, int32_t value) {
    CMSG_CLIENT_QUERYPLAYERSIMPLEINFO body;
    body.m_strName = Utf8ToGbk(name);
    body.m_nValue = value;
    SendGameMessage(1602176, nullptr, &body);
}

void SendPlayerConfig(uint8_t first, uint8_t second) {
    CMSG_CLIENT_PLAYERCONFIG body;
    body.m_byHero = first;
    body.m_byShowFashion = second;
    SendGameMessage(1602134, nullptr, &body);
}
