/*
 * Builds one hub in an inner scope and checks its instance pointer, child order, shared base names
 * and the gateway's state after termination; the closing brace then exercises the teardown.
 */
#include "app/ZRIO.h"

#include <gtest/gtest.h>

#include "settings/ValueSystem.h"

TEST(ZRIO, OwnsBothConnectionsAndTheResourceRoot)
{
    {
        ZRIO io;
        EXPECT_EQ(ZRIO::GetInstance(), &io);
        EXPECT_EQ(io.m_cloudRes.GetGatewayFlag(), 0);
        EXPECT_EQ(io.m_cloudGate.GetDisplayName(), "TCP微端服务器（网关）");
        // Fatal on purpose: with fewer children the indexed reads below would run past the end.
        ASSERT_EQ(io.getChildren().size(), 6u);
        EXPECT_EQ(io.getChildren()[0], static_cast<ZRService*>(&io.m_sqlite));
        EXPECT_EQ(io.getChildren()[1], static_cast<ZRService*>(&io.m_cloudRes));
        EXPECT_EQ(io.getChildren()[2], static_cast<ZRService*>(&io.m_cloudGate));
        EXPECT_EQ(io.getChildren()[3], static_cast<ZRService*>(&io.m_update));
        EXPECT_EQ(io.getChildren()[4], static_cast<ZRService*>(&io.m_http));
        EXPECT_EQ(io.getChildren()[5], static_cast<ZRService*>(&io.m_touch));
        EXPECT_EQ(io.m_sqlite.getParent(), static_cast<ZRService*>(&io));
        // The hub's store is the process's store and reads the hub's base names.
        EXPECT_EQ(ValueSystem::GetInstance(), &io.m_valueSystem);
        EXPECT_EQ(io.m_valueSystem.PlayerFileName(), "");
        // Assigned after construction, so the store passes only if it reads the hub's strings
        // themselves and not copies taken at binding.
        io.m_strPlayerFileName = "role_1";
        io.m_strServerFileName = "server_7000";
        EXPECT_EQ(io.m_valueSystem.PlayerFileName(), "role_1");
        EXPECT_EQ(io.m_valueSystem.ServerFileName(), "server_7000");
        io.appWillTerminate();
        EXPECT_EQ(io.m_cloudGate.GetState(), ZRCloudTcp::kStateFinished);
    }
    // Placed after the scope because the destructors have run only by then.
    EXPECT_EQ(ZRIO::GetInstance(), nullptr);
    EXPECT_EQ(ValueSystem::GetInstance(), nullptr);
}
