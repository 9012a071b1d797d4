/*
 * Tests the console over real loopback sockets, with client and server on the same thread. The
 * helpers connect, write, and then alternate between polling the console and reading the client
 * socket, since nothing is answered unless poll runs. The cases cover command parsing, dropped and
 * refused clients, limits, address checks, the director's frame, and the client console built on
 * top. Ports are chosen by the system through port 0, so no test depends on a fixed port being
 * free.
 */
#include "engine/CCConsole.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "engine/CCClientConsole.h"
#include "engine/CCDirector.h"
#include "testing/LogCapture.h"

namespace {

using cocos2d::Console;

// Succeeds before the console has accepted anything, because the kernel completes the connection
// into the listen backlog. That is what lets a single thread play both sides. Returns -1 when the
// connection is refused.
int ConsoleTestConnect(int port) {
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

// ASSERT_EQ returns from this helper only; the calling test goes on after a failure.
void ConsoleTestWrite(int fd, const std::string& text) { ASSERT_EQ(::send(fd, text.data(), text.size(), MSG_NOSIGNAL), static_cast<ssize_t>(text.size())); }

// Polls the console (as the director's frame does) until the client has read
// `want` or the connection closed; bounded.
std::string ConsoleTestRead(Console& console, int fd, const std::string& want, bool* closed = nullptr) {
    // Each round waits at most 5 ms for data, so 400 rounds give up after roughly two seconds.
    // Text read before the connection closed is still returned.
    std::string got;
    for (int round = 0; round < 400 && got.find(want) == std::string::npos; ++round) {
        console.poll();
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 5) <= 0) continue;
        char buffer[512];
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0) {
            if (closed) *closed = true;
            break;
        }
        got.append(buffer, static_cast<size_t>(n));
    }
    return got;
}

TEST(Console, CommandsRunOnTheCallingThreadWithTheirArguments) {
    Console console;
    std::vector<std::string> seen;
    int seenFd = -1;
    // The callback answers through the descriptor it is given, which is the server's end of the
    // connection, not the test's own fd.
    console.addCommand({"ping", "answers pong", [&](int fd, const std::string& args) {
                            seen.push_back(args);
                            seenFd = fd;
                            console.send(fd, "pong " + args + "\n");
                        }});
    ASSERT_TRUE(console.listenOnTCP(0));
    ASSERT_GT(console.getListenPort(), 0);
    const int fd = ConsoleTestConnect(console.getListenPort());
    ASSERT_GE(fd, 0);
    ConsoleTestWrite(fd, "help\n");
    EXPECT_NE(ConsoleTestRead(console, fd, "ping - answers pong\n").find("ping - answers pong\n"), std::string::npos);
    // Several commands on one line, split by the separator; blanks trimmed.
    ConsoleTestWrite(fd, "ping a b ; ping c\r\n");
    // Waiting for the last answer means the first one has been read too, so their order can be
    // checked in one string.
    const std::string both = ConsoleTestRead(console, fd, "pong c\n");
    EXPECT_NE(both.find("pong a b\npong c\n"), std::string::npos) << both;
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0], "a b");
    EXPECT_TRUE(console.isConnection(seenFd));
    // Another separator; an unknown command; a deleted one.
    console.setCommandSeparator('#');
    console.setCommandSeparator('\n');  // refused
    EXPECT_EQ(console.getCommandSeparator(), '#');
    console.delCommand("ping");
    // Splits into "nope" and "ping x" at the new separator. Both are unknown by now, as ping has
    // been deleted.
    ConsoleTestWrite(fd, "nope#ping x\n");
    const std::string unknown = ConsoleTestRead(console, fd, "Unknown command ping");
    EXPECT_NE(unknown.find("Unknown command nope. Type 'help' for options\n"), std::string::npos) << unknown;
    // Still the two earlier calls: the deleted callback did not run again.
    EXPECT_EQ(seen.size(), 2u);
    // log reaches every client.
    console.log("to all");
    EXPECT_NE(ConsoleTestRead(console, fd, "to all\n").find("to all\n"), std::string::npos);
    // exit closes this connection only.
    ConsoleTestWrite(fd, "exit\n");
    // "never" is a text the console does not send, so the read goes on until the connection closes
    // and the closed flag can be checked.
    bool closed = false;
    EXPECT_NE(ConsoleTestRead(console, fd, "never", &closed).find("bye\n"), std::string::npos);
    EXPECT_TRUE(closed);
    EXPECT_EQ(console.getConnectionCount(), 0u);
    ::close(fd);
}

TEST(Console, SendsOnlyToItsOwnClientsAndSurvivesGoneOnes) {
    zrtest::LogCapture log;
    Console console;
    ASSERT_TRUE(console.listenOnTCP(0));
    // A connected pair, so that bytes written to the foreign descriptor would show up at the other
    // end.
    int sockets[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, sockets), 0);
    // A descriptor the console did not accept gets nothing.
    EXPECT_FALSE(console.send(sockets[0], "secret"));
    EXPECT_TRUE(log.contains("is not a client of the console"));
    pollfd p{sockets[1], POLLIN, 0};
    // A zero timeout asks only whether something has arrived already.
    EXPECT_EQ(::poll(&p, 1, 0), 0);
    ::close(sockets[0]);
    ::close(sockets[1]);
    // A client that went away: writing to it raises no SIGPIPE, it is dropped.
    const int fd = ConsoleTestConnect(console.getListenPort());
    ASSERT_GE(fd, 0);
    // The client is connected but not yet counted; only a poll accepts it.
    for (int i = 0; i < 100 && console.getConnectionCount() == 0; ++i) {
        console.poll();
        ::usleep(1000);
    }
    ASSERT_EQ(console.getConnectionCount(), 1u);
    ::close(fd);
    // The first send after the peer closes can still succeed, so several are made to reach the one
    // that fails.
    for (int i = 0; i < 20; ++i) console.log("after the client left");
    // Logging at most marks the client as closing; poll is what removes it.
    for (int i = 0; i < 100 && console.getConnectionCount() > 0; ++i) {
        console.poll();
        ::usleep(1000);
    }
    EXPECT_EQ(console.getConnectionCount(), 0u);
}

TEST(Console, LongLinesFullConsolesAndStopCloseConnections) {
    Console console;
    ASSERT_TRUE(console.listenOnTCP(0));
    const int fd = ConsoleTestConnect(console.getListenPort());
    ASSERT_GE(fd, 0);
    // 4106 bytes without a newline, 10 over the limit for an unfinished line.
    ConsoleTestWrite(fd, std::string(Console::kMaxLineBytes + 10, 'x'));
    bool closed = false;
    EXPECT_NE(ConsoleTestRead(console, fd, "never", &closed).find("line too long\n"), std::string::npos);
    EXPECT_TRUE(closed);
    ::close(fd);

    std::vector<int> clients;
    // 17 connections for 16 places. They are accepted in the order they connected, so the last one
    // is turned away.
    for (size_t i = 0; i < Console::kMaxConnections + 1; ++i) clients.push_back(ConsoleTestConnect(console.getListenPort()));
    closed = false;
    EXPECT_NE(ConsoleTestRead(console, clients.back(), "never", &closed).find("the console is full\n"), std::string::npos);
    EXPECT_EQ(console.getConnectionCount(), Console::kMaxConnections);
    // A command that stops the console in the middle of a line.
    console.addCommand({"halt", "stops", [&](int, const std::string&) { console.stop(); }});
    // The help after halt must not run, since its connection is gone once the console has stopped.
    ConsoleTestWrite(clients[0], "halt;help\n");
    for (int i = 0; i < 200 && console.isListening(); ++i) {
        console.poll();
        ::usleep(1000);
    }
    EXPECT_FALSE(console.isListening());
    EXPECT_EQ(console.getConnectionCount(), 0u);
    for (int c : clients) ::close(c);
}

TEST(Console, BindsToLoopbackOnly) {
    zrtest::LogCapture log;
    Console console;
    console.setBindAddress("0.0.0.0");
    console.setBindAddress("192.168.1.2");
    // Both refused addresses leave the default in place.
    EXPECT_EQ(console.getBindAddress(), "127.0.0.1");
    EXPECT_TRUE(log.contains("Console: bind address 0.0.0.0 refused: the console listens on loopback only"));
    console.setBindAddress("localhost");
    EXPECT_EQ(console.getBindAddress(), "127.0.0.1");
    console.setBindAddress("127.0.0.2");
    EXPECT_EQ(console.getBindAddress(), "127.0.0.2");
    EXPECT_FALSE(console.isIpv6Server());
    console.setBindAddress("::1");
    EXPECT_TRUE(console.isIpv6Server());
    // Back to IPv4, because the search below looks for an AF_INET socket.
    console.setBindAddress("127.0.0.1");
    EXPECT_FALSE(console.listenOnFileDescriptor(0));
    // The console is not listening yet, so its own descriptor is also -1; the call must still be
    // refused.
    EXPECT_FALSE(console.listenOnFileDescriptor(-1));
    ASSERT_TRUE(console.listenOnTCP(0));
    // Its own listening socket is taken, whatever its number.
    sockaddr_in bound{};
    socklen_t len = sizeof bound;
    bool ownFound = false;
    // The console does not expose its listening descriptor, so it is found by its port. The search
    // starts at 3, after the standard streams.
    for (int fd = 3; fd < 1024 && !ownFound; ++fd) {
        if (::getsockname(fd, reinterpret_cast<sockaddr*>(&bound), &len) == 0 && bound.sin_family == AF_INET &&
            ntohs(bound.sin_port) == console.getListenPort()) {
            ownFound = console.listenOnFileDescriptor(fd);
        }
        // getsockname overwrites the length with the size of the address it found, so it is reset
        // for the next descriptor.
        len = sizeof bound;
    }
    EXPECT_TRUE(ownFound);
    EXPECT_TRUE(console.isListening());
}

// The director's frame polls its console: commands run inside mainLoop.
TEST(Console, TheDirectorsFramePollsIt) {
    cocos2d::Director::destroyInstance();  // a fresh one: not ended by an earlier test
    cocos2d::Director* director = cocos2d::Director::getInstance();
    Console* console = director->getConsole();
    ASSERT_NE(console, nullptr);
    bool ran = false;
    // Records whether the director was inside a frame when the command ran, which shows who polled
    // the console.
    console->addCommand({"frame", "", [&](int, const std::string&) { ran = director->isInFrame(); }});
    ASSERT_TRUE(console->listenOnTCP(0));
    const int fd = ConsoleTestConnect(console->getListenPort());
    ASSERT_GE(fd, 0);
    // Sent before the console accepts the client; the bytes wait in the socket until mainLoop
    // polls.
    ConsoleTestWrite(fd, "frame\n");
    for (int i = 0; i < 200 && !ran; ++i) {
        director->mainLoop(0.0f);
        ::usleep(1000);
    }
    EXPECT_TRUE(ran);
    // The callback refers to locals of this test, so it is removed before they go out of scope.
    console->delCommand("frame");
    console->stop();
    ::close(fd);
    cocos2d::Director::destroyInstance();
}

TEST(ClientConsole, TakesNoOutputUntilSwitchedOnThenServesScriptLinesAndCommands) {
    // Created with one reference, which the test gives up below; from then on the client console
    // keeps the object alive for as long as the test uses it.
    Console* line = new Console();
    {
        cocos2d::TcpClientConsole console(line);
        line->release();  // the client console keeps its own reference
        EXPECT_EQ(console.getState(), 1);
        EXPECT_FALSE(console.isActive());
        console.sendLogFromLua("dropped", 3);  // nothing listens yet

        int connected = 0;
        std::vector<std::pair<std::string, std::string>> proxied;
        console.setConnectedCallback([&] { ++connected; });
        console.setProxyCall([&](const std::string& c, const std::string& v) { proxied.emplace_back(c, v); });
        console.InitConsole("");
        ASSERT_TRUE(console.isActive());
        EXPECT_EQ(console.getState(), 0);
        EXPECT_EQ(console.getId(), line->getListenPort());
        EXPECT_GT(console.getId(), 0);

        const int fd = ConsoleTestConnect(console.getId());
        ASSERT_GE(fd, 0);
        // Without the proxy flag an unknown command is answered as such.
        ConsoleTestWrite(fd, "reload now\n");
        EXPECT_NE(ConsoleTestRead(*line, fd, "Unknown command reload").find("Unknown command reload"), std::string::npos);
        // The connect callback runs when poll accepts the client, so the count is checked only
        // after a read has polled.
        EXPECT_EQ(connected, 1);
        EXPECT_TRUE(proxied.empty());
        // With it the proxy takes the command and its value.
        console.setProxyFlag(true);
        // The help line marks the end: lines run in order, so once its answer arrives, reload has
        // been handled.
        ConsoleTestWrite(fd, "reload now\nhelp\n");
        (void)ConsoleTestRead(*line, fd, "exit - closes");
        ASSERT_EQ(proxied.size(), 1u);
        EXPECT_EQ(proxied[0], (std::pair<std::string, std::string>{"reload", "now"}));

        // The number passed with the text comes back as the "[12] " prefix, and the bytes are
        // compared unchanged.
        console.sendLogFromLua("\xc4\xe3\xba\xc3", 12);  // bytes passed on as they are
        EXPECT_NE(ConsoleTestRead(*line, fd, "[12] \xc4\xe3\xba\xc3\n").find("[12] \xc4\xe3\xba\xc3\n"),
                  std::string::npos);
        // A second switch-on keeps the port.
        const int id = console.getId();
        console.InitConsole("");
        EXPECT_EQ(console.getId(), id);
        ::close(fd);
    }
}

}  // namespace
