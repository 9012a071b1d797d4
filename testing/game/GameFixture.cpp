#include "testing/game/GameFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "app/AppDelegate.h"
#include "app/ZREntry.h"
#include "core/UIMessageBoxWnd.h"
#include "core/ZREngine.h"
#include "fairygui/GComponent.h"
#include "core/ZRSceneObject.h"
#include "core/ZRStringHelper.h"
#include "core/ZRText.h"
#include "engine/CCDirector.h"
#include "engine/CCGLView.h"
#include "engine/CCRenderTexture.h"
#include "scene/ZRScene_Game.h"
#include "testing/MainThreadPump.h"
#include "testing/SdlInput.h"
#include "tools/zr-world/WorldShot.h"

namespace zrgametest {

namespace {
constexpr const char* kLoginScene = "登录注册-电脑端";
constexpr const char* kSelectScene = "选择角色-电脑端";
// How long a press waits to be answered before the test presses again, as a
// player would; no verdict depends on it (the peer seeing the request ends
// the presses, the hang guard the wait).
constexpr std::chrono::seconds kPressAgainAfter{30};

// Steps until `done` holds; false after `frames` frames once at least as much
// real time as they stand for, and `floor`, has passed.
bool StepWithin(GameSession& s, const std::function<bool()>& done, int frames, double frameSeconds,
                std::chrono::duration<double> floor) {
    // The peer's play follows the frames, but its replies, the sockets and
    // the loader take real time, and a busy machine gives them little of it.
    const auto start = std::chrono::steady_clock::now();
    const auto realBudget =
        std::max<std::chrono::duration<double>>(std::chrono::duration<double>(frames * frameSeconds), floor);
    for (int i = 0;; ++i) {
        if (done()) return true;
        if (cocos2d::Director::getInstance()->isEnded()) return false;
        if (i >= frames && std::chrono::steady_clock::now() - start >= realBudget) return false;
        s.Step();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}
}  // namespace

// ---------------------------------------------------------------- session

void GameSession::Step(int frames) {
    cocos2d::Director* director = cocos2d::Director::getInstance();
    for (int i = 0; i < frames && !director->isEnded(); ++i) {
        m_fixture.m_frames->fetch_add(1);
        m_fixture.Clock().stepDirector(1, m_fixture.GetOptions().frameSeconds);
        if (cocos2d::GLView* view = director->getOpenGLView()) view->pollEvents();
        NoteScene();
    }
}

bool GameSession::StepUntil(const std::function<bool()>& done, int maxFrames) {
    // Never less real time than the hang guard: only a hung run takes that long.
    return StepWithin(*this, done, maxFrames, m_fixture.GetOptions().frameSeconds, zrtest::kHangGuard);
}

ZRSceneObject* GameSession::Scene() const {
    return g_pEngine != nullptr ? dynamic_cast<ZRSceneObject*>(g_pEngine->getCurrentScene()) : nullptr;
}

std::string GameSession::SceneName() const {
    ZRSceneObject* scene = Scene();
    return scene != nullptr ? scene->GetSceneName() : std::string();
}

ZRScene_Game* GameSession::GameScene() const { return dynamic_cast<ZRScene_Game*>(Scene()); }

void GameSession::NoteScene() {
    const std::string name = SceneName();
    if (!name.empty() && (m_scenes.empty() || m_scenes.back() != name)) m_scenes.push_back(name);
}

void GameSession::PressEnter() {
    zrtest::SdlInput input(cocos2d::Director::getInstance()->getOpenGLView());
    input.keyDown("Return");
    input.keyUp("Return");
}

bool GameSession::PressEnterUntil(const char* scene, const std::function<bool()>& answered) {
    // A scene that is still settling on a busy machine can let a key press pass
    // unanswered; a player presses again, and so does the test, but only while
    // the press has not been answered.
    for (int tries = 0; tries < 5; ++tries) {
        PressEnter();
        if (StepWithin(*this, answered, 300, m_fixture.GetOptions().frameSeconds, kPressAgainAfter)) return true;
        if (SceneName() != scene) return false;
    }
    return false;
}

bool GameSession::EnterRoleSelection(int maxFrames) {
    // The login panel takes Enter once its scene has run a few frames.
    if (!StepUntil([&] { return SceneName() == kLoginScene; }, maxFrames)) return false;
    Step(30);
    PressEnterUntil(kLoginScene,
                    [&] { return SceneName() == kSelectScene || m_fixture.PeerSaw("demo-peer: login 401001"); });
    // The role list has arrived and the role-selection scene has settled.
    if (!StepUntil([&] { return SceneName() == kSelectScene && m_fixture.PeerSaw("roles="); }, maxFrames)) return false;
    Step(30);
    return true;
}

bool GameSession::EnterGame(int maxFrames) {
    if (!EnterRoleSelection(maxFrames)) return false;
    PressEnterUntil(kSelectScene,
                    [&] { return GameScene() != nullptr || m_fixture.PeerSaw("demo-peer: game 501006"); });
    return StepUntil([&] { return GameScene() != nullptr; }, maxFrames);
}

zrtest::PixelImage GameSession::Picture() {
    zrtest::PixelImage picture;
    cocos2d::Director* director = cocos2d::Director::getInstance();
    cocos2d::Scene* scene = director->getRunningScene();
    const cocos2d::Size win = director->getWinSize();
    cocos2d::RenderTexture* texture =
        cocos2d::RenderTexture::create(static_cast<int>(win.width), static_cast<int>(win.height));
    if (scene == nullptr || texture == nullptr) return picture;
    texture->begin();
    scene->visit(director->getRenderer(), cocos2d::AffineTransform::IDENTITY);
    texture->end();
    // The texture gives the top row first; a PixelImage holds the bottom row first.
    const std::vector<uint8_t>& topFirst = texture->getPixels();
    picture.width = texture->getPixelWidth();
    picture.height = texture->getPixelHeight();
    const size_t row = static_cast<size_t>(picture.width) * 4;
    if (topFirst.size() != row * static_cast<size_t>(picture.height)) return zrtest::PixelImage{};
    picture.rgba.resize(topFirst.size());
    for (int y = 0; y < picture.height; ++y)
        std::copy_n(&topFirst[static_cast<size_t>(picture.height - 1 - y) * row], row,
                    &picture.rgba[static_cast<size_t>(y) * row]);
    return picture;
}

void GameSession::TypeIntoInputBox(UIInputBoxWnd* box, const std::string& text) {
    if (box == nullptr) return;
    auto* window = static_cast<fairygui::GComponent*>(box->m_pView);
    auto* content = window != nullptr ? dynamic_cast<fairygui::GComponent*>(window->getChild("content")) : nullptr;
    auto* panel = content != nullptr ? dynamic_cast<fairygui::GComponent*>(content->getChild("Input")) : nullptr;
    if (fairygui::GObject* input = panel != nullptr ? panel->getChild("Content") : nullptr) input->setText(text);
    box->SetInputText(text);
}

// ---------------------------------------------------------------- fixture

demopeer::Options GameFixture::DefaultPeerOptions() { return demopeer::PeerOptions(8); }

GameFixture::Options GameFixture::OnFirstMap() {
    Options o;
    o.peer.mapChangeMs = 0;
    return o;
}

GameFixture::GameFixture() : GameFixture(Options{}) {}

GameFixture::GameFixture(Options options)
    : m_options(std::move(options)), m_setup(SetupOf(m_options, m_frames)) {}

GameFixture::~GameFixture() = default;

demopeer::DemoClientSetup::Setup GameFixture::SetupOf(const Options& options,
                                                      const std::shared_ptr<std::atomic<int64_t>>& frames) {
    demopeer::DemoClientSetup::Setup setup;
    setup.peer = options.peer;
    if (!setup.peer.playClockMs) {
        const double frameMs = double(options.frameSeconds) * 1000.0;
        setup.peer.playClockMs = [frames, frameMs] { return int64_t(std::llround(double(frames->load()) * frameMs)); };
    }
    setup.printPeerLines = options.printPeerLines;
    setup.scenario = options.rootScenario;
    setup.launchJson = options.launchJson;
    return setup;
}

bool GameFixture::Start(std::string& error) {
    return m_setup.Start(&error);
}

int GameFixture::Run(const std::function<void(GameSession&)>& body) {
    m_clock = std::make_unique<zrtest::ManualClock>();
    const int code = ZRProgramEntry(Utf8ToWide(m_setup.CommandLine()), [&](AppDelegate& app) {
        app.initGLContextAttrs();
        if (!app.applicationDidFinishLaunching()) return 1;
        cocos2d::Director* director = cocos2d::Director::getInstance();
        GameSession session(*this);
        body(session);
        // The last scene leaves in order.
        if (!director->isEnded()) director->end();
        director->mainLoop();
        return 0;
    });
    m_clock.reset();
    return code;
}

int GameFixture::PlayInGame(const std::function<void(GameSession&)>& body) {
    std::string error;
    if (!Start(error)) {
        ADD_FAILURE() << error;
        return -1;
    }
    return Run([&](GameSession& s) {
        if (!s.EnterGame()) {
            ADD_FAILURE() << "the game scene was not reached: " << ::testing::PrintToString(s.ScenesSeen());
            return;
        }
        body(s);
    });
}

bool GameFixture::PeerSaw(const std::string& text) const {
    for (const std::string& line : m_setup.Peer().lines())
        if (line.find(text) != std::string::npos) return true;
    return false;
}

bool GameFixture::PeerSawInOrder(const std::vector<std::string>& texts) const {
    const std::vector<std::string> lines = m_setup.Peer().lines();
    size_t at = 0;
    for (const std::string& text : texts) {
        while (at < lines.size() && lines[at].find(text) == std::string::npos) ++at;
        if (at == lines.size()) return false;
        ++at;
    }
    return true;
}

size_t GameFixture::PeerLineCount(const std::string& text) const {
    size_t n = 0;
    for (const std::string& line : m_setup.Peer().lines())
        if (line.find(text) != std::string::npos) ++n;
    return n;
}

}  // namespace zrgametest
