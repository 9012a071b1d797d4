// Entering the world against the demo peer: the exchange in order through a map
// change and a dropped link.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testing/game/GameFixture.h"

using zrgametest::GameFixture;
using zrgametest::GameSession;

TEST(GameEnterFlow, MapServerExchangeInOrderThroughMapChangeAndReconnection) {
    GameFixture::Options options;
    // Room for a ping between the log-on and the map change, then the drop.
    options.peer.mapChangeMs = 8000;
    options.peer.dropAfterMs = 12000;
    GameFixture game(options);
    std::string error;
    ASSERT_TRUE(game.Start(error)) << error;
    bool reconnected = false;
    const int code = game.Run([&](GameSession& s) {
        ASSERT_TRUE(s.EnterGame()) << ::testing::PrintToString(s.ScenesSeen());
        // The link drops once; the scene retries on its own clock and says who it is again.
        reconnected = s.StepUntil([&] { return game.PeerSaw("client 1602002"); });
    });
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(reconnected);
    EXPECT_TRUE(game.PeerSawInOrder({"peer 1703011 demo", "peer 1703010", "client 1602013", "client 500001",
                                     "peer 1703011 demo2", "client 1602002"}));
}
