// zr-demo-peer's engine: a scripted stand-in for the operator's edition-list
// API, the login gateway and the game gateway (with the resource-server login
// on the game port), all on 127.0.0.1. It answers a fixed set of requests so
// the client can be driven from start-up to its game scene; it is not a game
// server. Frames are taken apart and built with the client's own frame code,
// so a hostile frame ends that one connection.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "DemoAccount.h"

namespace demopeer {

struct Options {
    uint16_t httpPort = 0;   // 0: a free port
    uint16_t loginPort = 0;
    uint16_t gamePort = 0;
    std::string account = demoaccount::kAccount;
    // The demo account's password. Never printed or logged by the peer.
    std::string password = demoaccount::Password();
    std::string appId = "demo";                 // the edition access id the list answers for
    std::string listPath = "/api/server_list";  // path of the edition list
    int deadlineS = 600;                        // the peer ends after this
    int maxConnections = 16;                    // TCP connections open at once (per port)
    // The map server's play after a role entered the game (see DemoScenario.h):
    // the scenario file (empty: the built-in scenario "demo" alone) and the
    // scenario played from it.
    std::string scenarioFile;
    std::string scenarioName = "demo";
    // The map-change phase this long after the role entered (0: never).
    int mapChangeMs = 20000;
    // The game connection is dropped once, this long after the role entered (0: never).
    int dropAfterMs = 0;
    // The map server kicks the player (601018, reason 0) once, this long after the role entered (0: never).
    int kickAfterMs = 0;
    // The social play (DemoPeerSocial.h): the login notice on entering (off
    // with --no-notice), the minors' play-time limit (--minor) and the pushed
    // configuration file this long after entering (0: never).
    // The social play runs in the demo program; tests opt in.
    bool socialPlay = false;
    // The social services' play (DemoPeerServices.h), on with the scenario "social".
    bool servicesPlay = false;
    // The script API's play (DemoPeerScript.h), on with the scenario "script-api".
    bool scriptApiPlay = false;
    bool noNotice = false;
    bool minor = false;
    int pushConfigMs = 0;
    // The play's clock in milliseconds: the scenario's delays and the timed
    // plays above run on it. Empty: the steady clock. A test hands in a clock
    // stepped with the client's frames, so the play lands on the same frames
    // however busy the machine is.
    std::function<int64_t()> playClockMs;
};

// One role of the run's role table.
struct Role {
    std::string name;  // UTF-8
    int32_t job = 0;
    uint16_t level = 1;
    int32_t sex = 0;
    uint64_t id = 0;
};

// The role every run starts with.
Role DemoRole();
// The server's name in the edition list and in the login reply.
extern const char* const kServerName;

// The edition-list reply the HTTP port serves: one war zone holding one server
// at 127.0.0.1 and the login port, status 2.
std::string EditionListJson(const Options& options, uint16_t loginPort);

class DemoPeer {
public:
    // Receives one line per exchange ("demo-peer: login 401001 ... -> 201005";
    // in the map server's play "peer 1703011 demo", "client 1602013"), from
    // the peer's threads (calls are serialised).
    using LineSink = std::function<void(const std::string&)>;

    DemoPeer(Options options, LineSink sink);
    ~DemoPeer();
    DemoPeer(const DemoPeer&) = delete;
    DemoPeer& operator=(const DemoPeer&) = delete;

    // Loads the scenario, binds and listens on the three ports. False (with
    // `error`) when the scenario cannot be read or a port cannot be bound;
    // nothing is left listening then.
    bool start(std::string* error);
    // Stops listening, closes every connection and joins the threads.
    void stop();
    // Waits until the deadline has passed or stop() was called; false on time-out.
    bool waitEnded(int timeoutMs);

    uint16_t httpPort() const;
    uint16_t loginPort() const;
    uint16_t gamePort() const;
    // {"http": P, "login": P, "game": P}
    std::string readyJson() const;

    // The exchange lines so far, in order.
    std::vector<std::string> lines() const;
    // The current role table.
    std::vector<Role> roles() const;

    struct Impl;

private:
    std::unique_ptr<Impl> m_impl;
};

}  // namespace demopeer
