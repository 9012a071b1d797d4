// What a test that runs the whole client against the demo peer sets up first:
// an offscreen window and silent audio (unless the caller chose otherwise),
// the peer on loopback, a demo root with its world in a temporary folder and the client's
// single-instance locks in a folder of the test's own (clients of other tests
// or checkouts running at the same time do not count). It watches the engine
// log for its whole life, and the running test fails on a line a clean demo
// never logs (see FaultLines).
//
//   demopeer::DemoClientSetup::Setup options;
//   options.scenario = "engine";
//   demopeer::DemoClientSetup setup(options);
//   ASSERT_TRUE(setup.Start(&error)) << error;
//   ZRProgramEntry(Utf8ToWide(setup.CommandLine()), ...);
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <utility>
#include <string>
#include <vector>

#include "DemoPeer.h"
#include "DemoRoot.h"
#include "core/ZRStringHelper.h"
#include "testing/LogCapture.h"
#include "testing/MainThreadPump.h"
#include "testing/ScopedLockDirectory.h"
#include "testing/TempDir.h"
#include "tools/zr-world/WorldShot.h"

namespace demopeer {

// The deadline of a test's peer: the setup stops the peer when its test
// ends, and the deadline only ends one a hung test left running. A flow test
// waits on several events in a row, each bounded by the hang guard, so its
// peer outlives a few of them.
inline constexpr int kTestPeerDeadlineS =
    int(3 * std::chrono::duration_cast<std::chrono::seconds>(zrtest::kHangGuard).count());

// A test peer's options with a connection count.
inline Options PeerOptions(int maxConnections) {
    Options options;
    options.deadlineS = kTestPeerDeadlineS;
    options.maxConnections = maxConnections;
    return options;
}

class DemoClientSetup {
public:
    struct Setup {
        Options peer = PeerOptions(8);
        // The peer's lines go to stdout as it writes them (ctest -V shows the exchange).
        bool printPeerLines = true;
        // The scenario the demo scripts are told; the demo's own when empty.
        std::string scenario;
        // The launcher's JSON field (the sixth of the command line), e.g. a
        // resource server; none when empty. Holds no blank.
        std::string launchJson;
    };

    explicit DemoClientSetup(Setup setup) : m_setup(std::move(setup)), m_locks(m_dir.path() + "/locks/") {
        if (std::getenv("SDL_VIDEODRIVER") == nullptr) ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
        if (std::getenv("SDL_AUDIODRIVER") == nullptr) ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    }
    DemoClientSetup() : DemoClientSetup(Setup{}) {}
    ~DemoClientSetup() {
        if (m_peer) m_peer->stop();
        for (const std::string& line : FaultLines()) ADD_FAILURE() << "the client logged: " << line;
    }
    DemoClientSetup(const DemoClientSetup&) = delete;
    DemoClientSetup& operator=(const DemoClientSetup&) = delete;

    // Starts the peer and writes the root; false with `error`.
    bool Start(std::string* error) {
        const bool print = m_setup.printPeerLines;
        m_peer = std::make_unique<DemoPeer>(m_setup.peer, [this, print](const std::string& line) {
            if (!print) return;
            std::lock_guard<std::mutex> lock(m_printMutex);
            std::printf("%s\n", line.c_str());
            std::fflush(stdout);
        });
        if (!m_peer->start(error)) return false;
        m_root = m_dir.path() + "/root";
        demoroot::Options rootOptions = demoroot::DemoOptions(m_peer->httpPort(), Writable());
        rootOptions.scenario = m_setup.scenario;
        if (!demoroot::writeDemoRoot(m_root, rootOptions, error)) return false;
        // The demo world in the same root, as the demo's run writes it.
        std::string worldError;
        if (!worldshot::WriteDemoWorld(m_root, worldError)) {
            if (error != nullptr) *error = worldError;
            return false;
        }
        return true;
    }

    // A line of the client's log that a clean demo never holds: a system
    // message box (on a real display it stops the client until dismissed), a
    // script module, window or option the client asked for that the demo
    // root does not provide, a component used or removed after it went.
    static bool IsFaultLine(const std::string& line) {
        for (const char* fault : {"MessageBox:", "【LUA ERROR】", "野指针", "移除时未找到记录"})
            if (line.find(fault) != std::string::npos) return true;
        return false;
    }
    // The fault lines logged since the setup was made, less those holding a
    // text the test expects (AllowLogLine).
    std::vector<std::string> FaultLines() const {
        std::vector<std::string> faults;
        for (const std::string& line : m_log.lines()) {
            if (!IsFaultLine(line)) continue;
            if (std::any_of(m_allowed.begin(), m_allowed.end(),
                            [&](const std::string& text) { return line.find(text) != std::string::npos; }))
                continue;
            faults.push_back(line);
        }
        return faults;
    }
    // A test that provokes a fault line on purpose names a text of it.
    void AllowLogLine(const std::string& text) { m_allowed.push_back(text); }
    const zrtest::LogCapture& Log() const { return m_log; }

    DemoPeer& Peer() { return *m_peer; }
    const DemoPeer& Peer() const { return *m_peer; }
    const std::string& Root() const { return m_root; }
    // The folder the client writes to (pictures it saves land there).
    static std::string Writable() { return ProgramDirectory() + "/Temp"; }
    // The client's command line: the peer's login address and the root.
    std::string CommandLine() const {
        std::string line = "127.0.0.1 " + std::to_string(m_peer->loginPort()) + " 4 pkg:zr+plat:pc \"" + m_root + "/\"";
        if (!m_setup.launchJson.empty()) line += " " + m_setup.launchJson;
        return line;
    }

private:
    // First: it sees the whole run, the lines of the tests' own captures too.
    zrtest::LogCapture m_log{zrtest::LogCapture::kSeesNested};
    std::vector<std::string> m_allowed;
    Setup m_setup;
    zrtest::TempDir m_dir;
    zrtest::ScopedLockDirectory m_locks;
    std::string m_root;
    std::mutex m_printMutex;
    std::unique_ptr<DemoPeer> m_peer;  // last: stops before what it prints to
};

}  // namespace demopeer
