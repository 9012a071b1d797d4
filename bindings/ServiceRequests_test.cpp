// The gameplay service tables' requests as a loopback game server receives
// them: a guild join by id text, the bag's page extension with its default
// button, the power ranking with its default job, and an id text that is no
// number (nothing goes out for it), and the player query only the asking
// form of the relation look-up sends.
#include <gtest/gtest.h>

#include "bindings/BindingTestSupport.h"
#include "bindings/ServiceBindingCases.h"
#include "core/ZREngine.h"
#include "messages/CBaseMessage.h"
#include "messages/MsgGuild.h"
#include "messages/MsgPlayerInfo.h"
#include "messages/MsgTeam.h"
#include "messages/MsgUI.h"
#include "net/NetTestSupport.h"
#include "net/ZRClient.h"
#include "script/LuaModuleSlots.h"
#include "script/ScriptTestSupport.h"
#include "settings/ValueSystem.h"

namespace {

zrnettest::Bytes ServiceRequestBytes(int32_t id, const CMsgBody& body) {
    CBaseMessage message(id);
    body.Write(message);
    return zrnettest::Bytes(message.GetData(), message.GetData() + message.GetLength());
}

class ServiceRequestsTest : public zrtest::BindingModulesTest {
protected:
    void SetUp() override {
        BindingModulesTest::SetUp();
        previousEngine = g_pEngine;
        engine = new ZREngine();
        engine->m_pClient = &client;
        g_pEngine = engine;
    }
    void TearDown() override {
        client.Shutdown();
        zrtest::PumpMainThread(2);
        g_pEngine = previousEngine;
        delete engine;
        BindingModulesTest::TearDown();
    }
    ZRClient client;
    ZREngine* engine = nullptr;
    ZREngine* previousEngine = nullptr;
};

TEST_F(ServiceRequestsTest, GuildJoinBagPagesAndPowerRankingReachTheGameConnection) {
    ValueSystem vs;
    servicecases::ServiceCaseObjects services(stack);
    zrnettest::GameConnectionPeer peer(4);
    ASSERT_TRUE(peer.Connect(client));
    run("assert(oGuild:SendJoin(5) == oGuild)");
    run("assert(oGuild:SendJoin('12x') == oGuild)");  // no decimal id: nothing is sent
    run("assert(oBag:SendAddBagPages(2) == oBag)");
    run("assert(oRank:SendZhanLiRank(1) == oRank)");
    // A name missing from the lists: only the asking form queries the server.
    run("assert(oRelation:IsPlayExist('nobody') == false)");
    run("assert(oRelation:IsPlayerExist('nobody') == false)");
    ASSERT_TRUE(peer.WaitDone(15000));  // a loaded machine may be slow
    const std::vector<zrnettest::Bytes>& got = peer.Got();
    ASSERT_EQ(got.size(), 4u);
    CMSG_CLIENT_JOINGUILD join;
    join.m_nGuildId = 5;
    EXPECT_EQ(got[0], ServiceRequestBytes(1602081, join));
    CMSG_CLIENT_CUSTOMBTN pages;
    pages.m_nButton = 105;
    pages.m_vecParams = {"2"};
    EXPECT_EQ(got[1], ServiceRequestBytes(1602173, pages));
    CMSG_CLIENT_ZHANLIRANK power;
    power.m_nValue = 3;
    power.m_byFlag = 1;
    EXPECT_EQ(got[2], ServiceRequestBytes(1602125, power));
    CMSG_CLIENT_QUERYPLAYERSIMPLEINFO query;
    query.m_strName = "nobody";
    query.m_nValue = 0;
    EXPECT_EQ(got[3], ServiceRequestBytes(1602176, query));
}

}  // namespace
