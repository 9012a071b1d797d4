// What a test that runs the whole client against the demo peer sets up first:
// an offscreen window and silent audio (unless the caller chose otherwise),
// the peer on loopback, a demo root in a temporary folder and the client's
// single-instance locks in a folder of the test's own (clients of other tests
// or checkouts running at the same time do not count).
//
//   demopeer::DemoClientSetup::Setup options;
//   options.scenario = "engine";
//   demopeer::DemoClientSetup setup(options);
//   ASSERT_TRUE(setup.Start(&error)) << error;
//   ZRProgramEntry(Utf8ToWide(setup.CommandLine()), ...);
#pragma once

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <utility>
#include <string>

#include "DemoPeer.h"
#include "DemoRoot.h"
#include "core/ZRStringHelper.h"
#include "testing/ScopedLockDirectory.h"
#include "testing/TempDir.h"

namespace demopeer {

// The peer's options with a deadline (seconds) and a connection count.
inline Options PeerOptions(int deadlineS, int maxConnections) {
    Options options;
    options.deadlineS = deadlineS;
    options.maxConnections = maxConnections;
    return options;
}

class DemoClientSetup {
public:
    struct Setup {
        Options peer = PeerOptions(120, 8);
        // The peer's lines go to stdout as it writes them (ctest -V shows the exchange).
        bool printPeerLines = true;
        // The scenario the demo scripts are told; the demo's own when empty.
        std::string scenario;
    };

    explicit DemoClientSetup(Setup setup) : m_setup(std::move(setup)), m_locks(m_dir.path() + "/locks/") {
        if (std::getenv("SDL_VIDEODRIVER") == nullptr) ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
        if (std::getenv("SDL_AUDIODRIVER") == nullptr) ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    }
    DemoClientSetup() : DemoClientSetup(Setup{}) {}
    ~DemoClientSetup() {
        if (m_peer) m_peer->stop();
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
        return demoroot::writeDemoRoot(m_root, rootOptions, error);
    }

    DemoPeer& Peer() { return *m_peer; }
    const DemoPeer& Peer() const { return *m_peer; }
    const std::string& Root() const { return m_root; }
    // The folder the client writes to (pictures it saves land there).
    static std::string Writable() { return ProgramDirectory() + "/Temp"; }
    // The client's command line: the peer's login address and the root.
    std::string CommandLine() const {
        return "127.0.0.1 " + std::to_string(m_peer->loginPort()) + " 4 pkg:zr+plat:pc \"" + m_root + "/\"";
    }

private:
    Setup m_setup;
    zrtest::TempDir m_dir;
    zrtest::ScopedLockDirectory m_locks;
    std::string m_root;
    std::mutex m_printMutex;
    std::unique_ptr<DemoPeer> m_peer;  // last: stops before what it prints to
};

}  // namespace demopeer
