// A game-scene fixture for tests: the whole client started on the demo root
// (its scene packages, the demo game package "游戏主界面-电脑端", the demo world
// with the maps "demo" and "demo2" written by the map writer and its image
// libraries written by imglib) against the demo peer on loopback, with the
// Director stepped by hand on a ManualClock, offscreen.
//
//   zrgametest::GameFixture game;               // peer options as needed
//   ASSERT_TRUE(game.Start(error)) << error;    // peer, root
//   const int code = game.Run([&](zrgametest::GameSession& s) {
//       ASSERT_TRUE(s.EnterGame());             // Enter at the login, Enter at the roles
//       ASSERT_TRUE(s.StepUntil([&] { return game.PeerSaw("client 500001"); }));
//       zrtest::PixelImage picture = s.Picture();
//   });                                        // the client quits and is torn down
//
// Each step advances the clock by one frame (16 ms), runs one Director frame
// and handles the window's events. The peer's play (its scenario's delays,
// map change, kicks and timed plays) runs on the frames' time too, so it lands
// on the same frames however busy the machine is. StepUntil also gives other
// threads (the peer, the sockets, the loader) a millisecond of real time per
// frame, and gives up only once its frames' worth of real time (and the hang
// guard at least) has passed.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "testing/game/DemoClientSetup.h"
#include "DemoPeer.h"
#include "testing/ManualClock.h"
#include "testing/OffscreenGL.h"

class UIInputBoxWnd;
class ZRSceneObject;
class ZRScene_Game;

namespace zrgametest {

class GameFixture;

// What a test does while the client runs (inside GameFixture::Run).
class GameSession {
public:
    explicit GameSession(GameFixture& fixture) : m_fixture(fixture) {}

    // One frame: the clock moves by the frame time, the Director runs a frame
    // and the window's events are handled.
    void Step(int frames = 1);
    // Steps until `done` holds; false after `maxFrames` frames, and not before
    // as much real time as those frames stand for (and the hang guard at
    // least) has passed.
    bool StepUntil(const std::function<bool()>& done, int maxFrames = 60 * 120);
    // The running scene, its name ("" without one) and the game scene (null
    // unless it is the running scene).
    ZRSceneObject* Scene() const;
    std::string SceneName() const;
    ZRScene_Game* GameScene() const;
    // The scene names in the order they became current.
    const std::vector<std::string>& ScenesSeen() const { return m_scenes; }
    // Presses and releases Enter in the window.
    void PressEnter();
    // Presses Enter and steps until `answered` holds; presses again when a
    // press stays unanswered for a while (five presses at most) while the
    // scene named `scene` still runs.
    bool PressEnterUntil(const char* scene, const std::function<bool()>& answered);
    // From the intro to the role selection: Enter once the login scene
    // stands; true once the role list has arrived and the scene has settled.
    bool EnterRoleSelection(int maxFrames = 60 * 120);
    // Then Enter once the role list arrived; true when the game scene runs.
    bool EnterGame(int maxFrames = 60 * 120);
    // The running scene drawn offscreen as the Director draws it: RGBA, bottom
    // row first like every PixelImage (colourAt(x, y) counts y upwards).
    zrtest::PixelImage Picture();
    // Text typed into the current input box's field (the box's "content" /
    // "Input" / "Content" text), as a user would leave it.
    static void TypeIntoInputBox(UIInputBoxWnd* box, const std::string& text);

private:
    void NoteScene();
    GameFixture& m_fixture;
    std::vector<std::string> m_scenes;
};

class GameFixture {
public:
    struct Options {
        demopeer::Options peer = DefaultPeerOptions();
        // Printed to stdout as the peer writes them (ctest -V shows the exchange).
        bool printPeerLines = true;
        float frameSeconds = 1.0f / 60.0f;
        // The scenario the demo scripts are told (zr-demo-root --scenario); "demo" when empty.
        std::string rootScenario;
        // The launcher's JSON field of the command line (none when empty).
        std::string launchJson;
    };
    static demopeer::Options DefaultPeerOptions();
    // Options whose peer never moves the player to the second map (most flows
    // play on the first map only and would otherwise race the change).
    static Options OnFirstMap();

    GameFixture();
    explicit GameFixture(Options options);
    ~GameFixture();
    GameFixture(const GameFixture&) = delete;
    GameFixture& operator=(const GameFixture&) = delete;

    // Starts the peer and writes the root (scene packages, scripts, the demo
    // world). False with `error`.
    bool Start(std::string& error);
    // Runs the client on the root against the peer; `body` runs once the client
    // has launched, then the client quits. Returns the program's exit code.
    int Run(const std::function<void(GameSession&)>& body);
    // Start, then Run with `body` once the client is in the game scene
    // (GameSession::EnterGame); a step that fails fails the running test.
    // Returns the program's exit code (-1 when the peer or root did not start).
    int PlayInGame(const std::function<void(GameSession&)>& body);

    demopeer::DemoPeer& Peer() { return m_setup.Peer(); }
    // A test that provokes a fault line on purpose names a text of it.
    void AllowLogLine(const std::string& text) { m_setup.AllowLogLine(text); }
    // Some peer line holds `text`; the peer's lines hold these texts in this order.
    bool PeerSaw(const std::string& text) const;
    bool PeerSawInOrder(const std::vector<std::string>& texts) const;
    // How many of the peer's lines hold the text.
    size_t PeerLineCount(const std::string& text) const;
    const std::string& Root() const { return m_setup.Root(); }
    zrtest::ManualClock& Clock() { return *m_clock; }
    const Options& GetOptions() const { return m_options; }

private:
    friend class GameSession;
    static demopeer::DemoClientSetup::Setup SetupOf(const Options& options,
                                                    const std::shared_ptr<std::atomic<int64_t>>& frames);

    Options m_options;
    std::unique_ptr<zrtest::ManualClock> m_clock;
    // The frames stepped so far: the peer's play clock is these frames' time.
    std::shared_ptr<std::atomic<int64_t>> m_frames = std::make_shared<std::atomic<int64_t>>(0);
    demopeer::DemoClientSetup m_setup;  // last: its peer stops before the rest goes
};

}  // namespace zrgametest
