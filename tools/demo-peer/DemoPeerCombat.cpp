/*
 * Plays the demo's fights and item uses: each request is decoded, applied to the caller's
 * CombatState where it has lasting effect, and answered through the replies of the
 * ActionRequestView. Monster health and stack counts live in that state from one call to the next;
 * spells, the box and key changes leave it alone. Stack counts are loaded on the first eat
 * request, and a monster gets its health on the first hit.
 */
#include "DemoPeerCombat.h"

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <map>
#include <memory>
#include <mutex>

#include "DemoScenario.h"
#include "core/ZRDirection.h"
#include "messages/MsgActor.h"
#include "messages/MsgEquip.h"
#include "messages/MsgItem.h"
#include "messages/MsgSkill.h"

namespace demopeer {

namespace {
constexpr int64_t kMonsterHp = 60;
// Three hits empty a monster: 60, 40, 20, 0.
constexpr int64_t kHitDamage = 20;

// The bag's stack counts of the built-in scenario ("ID:TEMPLATE:COUNT:CELL,...").
void ReadBagCounts(std::map<uint64_t, int32_t>& counts) {
    const Scenario scenario = DemoScenario();
    for (const ScenarioStep& step : scenario.steps(ScenarioPhase::Enter)) {
        if (step.id != 1703020) continue;
        for (const auto& [name, value] : step.fields) {
            if (name != "items") continue;
            size_t at = 0;
            while (at < value.size()) {
                // For the last entry find gives npos, which min turns into the end of the text; at
                // then becomes size + 1 and the loop ends.
                const size_t end = std::min(value.find(',', at), value.size());
                const std::string entry = value.substr(at, end - at);
                unsigned long long id = 0;
                int templateId = 0, count = 0, cell = 0;
                // An entry counts only if all four numbers parse: "7:103:5:2" sets counts[7] to 5.
                // A repeated id overwrites the earlier count.
                if (std::sscanf(entry.c_str(), "%llu:%d:%d:%d", &id, &templateId, &count, &cell) == 4)
                    counts[id] = count;
                at = end + 1;
            }
        }
    }
}

// The object id tells whom the message concerns: the target for damage and death, 10001 for the
// cast, 0 for the item and box replies.
std::unique_ptr<CBaseMessage> Reply(int32_t id, uint64_t objectId, const CMsgBody& body) {
    auto out = std::make_unique<CBaseMessage>(id);
    out->SetObjectId(objectId);
    body.Write(*out);
    return out;
}
}  // namespace

bool DescribeCombatRequest(CBaseMessage& in, CombatState& state, ActionRequestView& out) {
    const int32_t id = in.GetId();
    const std::string head = "client " + std::to_string(id);
    // Held until the return, so lowering a value and reporting it is one step even when threads
    // share the state.
    std::lock_guard<std::mutex> guard(state.lock);
    switch (id) {
    case 1601009: {
        CMSG_CLIENT_ATTACK attack;
        attack.Read(in);
        const uint64_t target = in.GetObjectId();
        out.clientLine = head + " hit target=" + std::to_string(target);
        out.note = "demo-peer: attack 1601009";
        // A swing at nothing is logged but gets no reply.
        if (target == 0) return true;
        // emplace leaves an existing entry alone: the first hit starts at full health, later ones
        // find what is left. Any non-zero id is taken as a monster.
        auto [it, added] = state.monsterHp.emplace(target, kMonsterHp);
        // A dead monster stays in the map at 0, so further hits bring neither damage nor a second
        // death.
        if (it->second <= 0) return true;
        it->second = std::max<int64_t>(0, it->second - kHitDamage);
        CMSG_MS_STRUCK struck;
        struck.m_nDamage = kHitDamage;
        struck.m_nHP = it->second;
        struck.m_nMaxHP = kMonsterHp;
        struck.m_nAttackerId = 10001;
        out.replies.push_back(Reply(1702030, target, struck));
        if (it->second == 0) {
            CMSG_MS_DEATH death;
            // The peer keeps no monster positions, so the death is placed one cell on from the
            // position in the attack, in the attack's direction.
            int32_t x = attack.m_nX, y = attack.m_nY;
            GetNextCell(attack.m_nX, attack.m_nY, attack.m_byDir, x, y);
            // Half a turn of the eight directions, so the fallen monster faces the attacker: 2
            // becomes 6, and 6 becomes 10 % 8 = 2.
            death.m_byDir = uint8_t((attack.m_byDir + 4) % 8);
            death.m_nX = int16_t(x);
            death.m_nY = int16_t(y);
            death.m_feature.m_wValue7 = 80;
            death.m_feature.m_nValue8 = 1;
            out.replies.push_back(Reply(1702032, target, death));
        }
        return true;
    }
    case 1601012: {
        CMSG_CLIENT_SPELL spell;
        spell.Read(in);
        out.clientLine = head + " spell skill=" + std::to_string(spell.m_wMagicId);
        // The cast echoes the request's skill, target cell and direction; no skill list or cost is
        // checked.
        CMSG_MS_SPELL cast;
        cast.m_nTargetX = spell.m_nTargetX;
        cast.m_nTargetY = spell.m_nTargetY;
        cast.m_nMagicId = int16_t(spell.m_wMagicId);
        cast.m_byDir = spell.m_byDir;
        cast.m_bySkillLevel = 1;
        out.replies.push_back(Reply(1702016, 10001, cast));
        out.note = "peer 1702016";
        return true;
    }
    case 1602021: {
        CMSG_CLIENT_EAT eat;
        eat.Read(in);
        // Loaded once per state; reading the bag again would undo the items already eaten.
        if (!state.countsRead) {
            ReadBagCounts(state.itemCounts);
            state.countsRead = true;
        }
        out.clientLine = head + " eat";
        // An id that is not in the bag is created here with count 0, stays at 0 and is still
        // answered, with 0 left.
        int32_t& count = state.itemCounts[eat.m_nItemId];
        if (count > 0) --count;
        CMSG_MS_EAT_OK ok;
        ok.m_nItemId = eat.m_nItemId;
        ok.m_nValue = count;
        out.replies.push_back(Reply(1703071, 0, ok));
        out.note = "peer 1703071 left=" + std::to_string(count);
        return true;
    }
    case 1602131: {
        CMSG_CLIENT_OPENBOX open;
        open.Read(in);
        out.clientLine = head + " openbox";
        CMSG_MS_OPENBOX contents;
        // Cell 8 (the centre) holds the prize the demo shows: one "金币" stack of 100.
        const char name[] = "\xBD\xF0\xB1\xD2";  // GB18030 of "金币"
        // Each cell takes 53 bytes, so cell 8 starts at byte 424 and its name at 428.
        const size_t cell = 8 * 53;
        // The end is pulled in by one to leave out the literal's closing NUL; four name bytes are
        // copied.
        std::copy(std::begin(name), std::end(name) - 1, contents.m_abyContents.begin() + cell + 4);
        contents.m_abyContents[cell + 41] = 0;
        contents.m_abyContents[cell + 45] = 100;
        contents.m_nItemId = open.m_request.m_key.m_nItemId;
        out.replies.push_back(Reply(1703220, 0, contents));
        out.note = "peer 1703220";
        return true;
    }
    case 1602133: {
        // The body is not read: whatever was asked for, the answer is the box's close.
        out.clientLine = head + " getboxitem";
        CMSG_MS_CLOSEBOX close;
        close.m_byValue = 1;
        out.replies.push_back(Reply(1703223, 0, close));
        out.note = "peer 1703223";
        return true;
    }
    case 1602020:
    case 1602023: {
        // A skill key change, the hero's (1602020) or the player's: printed with its fields.
        CMSG_CLIENT_MAGICKEYCHANGE change;
        change.Read(in);
        out.clientLine = head + (id == 1602020 ? " hero" : "") + " skill=" + std::to_string(change.m_wSkillId) +
                         " key=" + std::to_string(change.m_byKey) + " state=" + std::to_string(change.m_byValue);
        // Logged only; a key change gets no reply.
        return true;
    }
    default: return false;
    }
}

}  // namespace demopeer
