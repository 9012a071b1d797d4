// The in-game console in the running client: the director holds it from the
// start, "/pinglog" in the chat switches it on, and a loopback client then
// receives the scripts' output while the frames poll it.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>

#include "core/ZREngine.h"
#include "engine/CCClientConsole.h"
#include "engine/CCDirector.h"
#include "play/ZRProtocol.h"
#include "script/LuaEngine.h"
#include "script/ZRScript.h"
#include "world/ZRWorldHost.h"
#include "testing/game/GameFixture.h"

using zrgametest::GameFixture;
using zrgametest::GameSession;

namespace {

int ConnectLoopback(int port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Steps frames (the director polls the console) until the client read `want`.
bool ReadUntil(GameSession& s, int fd, const std::string& want, std::string& got) {
    return s.StepUntil(
        [&] {
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, 0) > 0) {
                char buffer[512];
                const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
                if (n > 0) got.append(buffer, static_cast<size_t>(n));
            }
            return got.find(want) != std::string::npos;
        },
        600);
}

}  // namespace

TEST(ConsoleFlow, PinglogSwitchesTheConsoleOnAndScriptOutputReachesItsClient) {
    GameFixture game(GameFixture::OnFirstMap());
    std::string error;
    ASSERT_TRUE(game.Start(error)) << error;
    const int code = game.Run([&](GameSession& s) {
        ASSERT_TRUE(s.EnterGame());
        // The chat takes commands once the player is in the world.
        ASSERT_TRUE(s.StepUntil([] { return g_pLocalPlayer != nullptr; }));
        cocos2d::ZRClientConsole* console = cocos2d::Director::getInstance()->getClientConsole();
        ASSERT_NE(console, nullptr);
        // Off until asked for: scripts' output goes nowhere, the script
        // service has taken over the console's commands.
        EXPECT_EQ(console->getState(), 1);
        EXPECT_FALSE(g_pEngine->getScript()->haveZRConsole());
        EXPECT_TRUE(console->getProxyFlag());

        g_pEngine->getProtocol()->SendChat("/pinglog");
        ASSERT_TRUE(console->isActive());
        EXPECT_EQ(console->getState(), 0);
        EXPECT_TRUE(g_pEngine->getScript()->haveZRConsole());

        const int fd = ConnectLoopback(console->getId());
        ASSERT_GE(fd, 0);
        std::string got;
        // A command the console does not know goes to the script service's
        // proxy, which ignores it: nothing comes back, the connection stays.
        ASSERT_EQ(::send(fd, "reload\n", 7, MSG_NOSIGNAL), 7);
        s.Step(5);
        // print from a script, and the service's own diagnostics.
        cocos2d::LuaEngine::getInstance()->runString("print('console hello')");
        EXPECT_TRUE(ReadUntil(s, fd, "[3] console hello\n", got)) << got;
        g_pEngine->getScript()->sendZRConsole("diagnostic", 4);
        EXPECT_TRUE(ReadUntil(s, fd, "[4] diagnostic\n", got)) << got;
        EXPECT_EQ(got.find("Unknown command"), std::string::npos) << got;
        ::close(fd);
    });
    EXPECT_EQ(code, 0);
}
