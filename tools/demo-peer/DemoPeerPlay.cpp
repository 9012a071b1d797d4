#include "DemoPeerPlay.h"

#include <memory>
#include <string>
#include <vector>

#include "DemoPeer.h"
#include "DemoScenario.h"
#include "messages/CBaseMessage.h"
#include "messages/MsgCharacter.h"
#include "messages/MsgItem.h"
#include "messages/MsgUI.h"

namespace demopeer {

bool DescribeQuestRequest(CBaseMessage& in, ActionRequestView& out) {
    const int32_t id = in.GetId();
    if (id == 1602111) {
        CMSG_CLIENT_ADJUST_BONUS bonus;
        try {
            bonus.Read(in);
        } catch (...) {
            return false;  // a short body: printed as a plain request
        }
        std::string added;
        for (int64_t v : bonus.m_added.m_anValues) {
            // Appended in place: g++ 12 at -O3 warns falsely (-Wrestrict) on the prefix sum.
            if (!added.empty()) added += ',';
            added += std::to_string(v);
        }
        out.clientLine = "client 1602111 bonus left=" + std::to_string(bonus.m_nPoints) + " added=" + added;
        return true;
    }
    if (id != 1602161 && id != 1602163) return false;
    // Without its quest id (four bytes) the request is printed as a plain one.
    if (in.GetLength() - in.GetReadPos() < 4) return false;
    CMSG_CLIENT_ACCEPTQUEST request;
    try {
        request.Read(in);
    } catch (...) {
        return false;
    }
    const std::string quest = std::to_string(request.m_nQuest);
    if (id == 1602161) {
        out.clientLine = "client 1602161 accept quest=" + quest;
        CMSG_MS_UPDATEQUEST update;
        update.m_entry.m_nQuest = request.m_nQuest;
        update.m_entry.m_nState = 2;   // accepted, every counter at 0
        update.m_entry.m_byValue = 1;  // tracked
        auto reply = std::make_unique<CBaseMessage>(1703266);
        update.Write(*reply);
        out.replies.push_back(std::move(reply));
        out.replyLines.push_back("peer 1703266 quest=" + quest);
    } else {
        out.clientLine = "client 1602163 finish quest=" + quest;
        CMSG_MS_DELETEQUEST removal;
        removal.m_nQuest = request.m_nQuest;
        auto reply = std::make_unique<CBaseMessage>(1703265);
        removal.Write(*reply);
        out.replies.push_back(std::move(reply));
        out.replyLines.push_back("peer 1703265 quest=" + quest);
    }
    return true;
}

namespace {
// "金创药包" of the demo's item table, and the id the peer gives it.
constexpr int32_t kHuntPotionBundle = 106;
constexpr uint64_t kHuntPotionBundleId = 1009;
// The demo's monsters still alive when automatic play starts.
constexpr const char* kHuntClaimedMonsters[] = {"40001", "40002"};
}  // namespace

bool DescribeHuntRequest(CBaseMessage& in, ActionRequestView& out) {
    const int32_t id = in.GetId();
    if (id != 1607001 && id != 1607002) return false;
    const bool start = id == 1607001;
    out.clientLine = "client " + std::to_string(id) + " player=" + std::to_string(in.GetObjectId());
    CMSG_MS_UNIVERSAL answer;
    answer.m_vecI32 = {1};
    auto reply = std::make_unique<CBaseMessage>(start ? 1712002 : 1712003);
    answer.Write(*reply);
    out.replies.push_back(std::move(reply));
    out.replyLines.push_back("peer " + std::to_string(start ? 1712002 : 1712003));
    if (start) {
        // A bundle of potions (the protection's list names it), then the
        // blow: health well below what the automatic protection keeps.
        CMSG_MS_ADDITEM add;
        add.m_byNotice = 1;
        add.m_item.m_nTemplateIndex = kHuntPotionBundle;
        add.m_item.m_bySlot = 255;
        add.m_item.m_data.m_nGuid = kHuntPotionBundleId;
        add.m_item.m_data.m_nTemplateId = kHuntPotionBundle;
        add.m_item.m_data.m_nCount = 1;
        auto bundle = std::make_unique<CBaseMessage>(1703018);
        add.Write(*bundle);
        out.replies.push_back(std::move(bundle));
        out.replyLines.push_back("peer 1703018 " + std::to_string(kHuntPotionBundleId));
        ScenarioStep hurt;
        hurt.id = 1703013;
        hurt.fields = {{"object", "10001"}, {"hp", "20"}, {"maxhp", "100"}, {"mp", "50"}, {"maxmp", "50"}};
        auto health = std::make_unique<CBaseMessage>();
        std::string line, error;
        if (!BuildStep(hurt, *health, line, error)) return false;
        out.replies.push_back(std::move(health));
        out.replyLines.push_back(line + " hp=20");
        // The two living monsters are claimed for the player: his claim
        // keeps them his to hunt.
        for (const char* monster : kHuntClaimedMonsters) {
            ScenarioStep claim;
            claim.id = 1703081;
            claim.fields = {{"object", monster}, {"owner", DemoRole().name}};
            auto notice = std::make_unique<CBaseMessage>();
            if (!BuildStep(claim, *notice, line, error)) return false;
            out.replies.push_back(std::move(notice));
            out.replyLines.push_back(line + " object=" + monster);
        }
    }
    out.note = start ? "demo-peer: autoplay start" : "demo-peer: autoplay stop";
    return true;
}

}  // namespace demopeer
