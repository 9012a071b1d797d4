// zr-lua-run [--root DIR] [--frames N] [--shot OUT.png] [--do "..."] SCRIPT.lua
//
// Runs SCRIPT.lua in the client's script host with every built module, on an
// offscreen view with a running scene and a UI root; then steps N frames
// (default 1) and the input commands of --do (fui-shot's syntax: "frames N",
// "wait S", "press X Y", "move X Y", "release X Y", "click X Y", separated by
// ';'), calls the script's global OnDone when it has one, and writes the last
// frame as PNG with --shot. The script's print lines ("【LUA-print】...") go to
// standard output, every log line to standard error (and, with --root, to the
// client's log file in it). Exit 1 on a script error, 2 on bad usage.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "bindings/BindingModules.h"
#include "core/ZREngine.h"
#include "engine/CCDirector.h"
#include "engine/CCFileUtils.h"
#include "engine/CCGLView.h"
#include "engine/CCTexture2D.h"
#include "engine/CCLog.h"
#include "engine/CCRenderer.h"
#include "engine/CCScene.h"
#include "lua.hpp"
#include "script/LuaEngine.h"
#include "script/ZRScript.h"
#include "testing/ManualClock.h"
#include "testing/SdlInput.h"
#include "ui/ZRUIRoot.h"

namespace {

// The client's design size: scripts place their nodes in it.
constexpr int kLuaRunWidth = 1024;
constexpr int kLuaRunHeight = 768;

struct LuaRunOptions {
    std::string root, shot, commands, script;
    int frames = 1;
};

int LuaRunUsage() {
    std::cerr << "usage: zr-lua-run [--root DIR] [--frames N] [--shot OUT.png] [--do \"frames N; click X Y; ...\"] "
                 "SCRIPT.lua\n";
    return 2;
}

bool LuaRunParseCount(const std::string& text, int limit, int* out) {
    char* end = nullptr;
    const long v = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || *end != '\0' || v < 0 || v > limit) return false;
    *out = static_cast<int>(v);
    return true;
}

// Runs the chunk on the stack top in protected mode; false (message on
// standard error) when it raised.
bool LuaRunCall(lua_State* L, int args) {
    if (lua_pcall(L, args, 0, 0) == 0) return true;
    const char* message = lua_tostring(L, -1);
    std::cerr << "zr-lua-run: " << (message ? message : "(error object is not a string)") << "\n";
    lua_pop(L, 1);
    return false;
}

// Draws the running scene on a cleared frame and writes it top-down as PNG.
bool LuaRunShot(cocos2d::GLViewImpl* view, const std::string& path) {
    cocos2d::Director* director = cocos2d::Director::getInstance();
    cocos2d::Renderer* renderer = director->getRenderer();
    cocos2d::Scene* scene = director->getRunningScene();
    if (view == nullptr || !view->isOpenGLReady() || renderer == nullptr || scene == nullptr) return false;
    view->makeCurrent();
    renderer->beginFrame(view->getDesignResolutionSize(), view->getFramebufferViewport());
    renderer->clear(cocos2d::Color4F(0, 0, 0, 1));
    scene->visit(renderer, cocos2d::AffineTransform::IDENTITY);
    std::vector<uint8_t> pixels = renderer->readPixels(0, 0, kLuaRunWidth, kLuaRunHeight);
    renderer->endFrame();
    const size_t row = static_cast<size_t>(kLuaRunWidth) * 4;
    if (pixels.size() != row * kLuaRunHeight) return false;
    std::vector<uint8_t> topDown(pixels.size());
    for (size_t y = 0; y < static_cast<size_t>(kLuaRunHeight); ++y)
        std::copy_n(&pixels[(static_cast<size_t>(kLuaRunHeight) - 1 - y) * row], row, &topDown[y * row]);
    cocos2d::Image image;
    return image.initWithRawData(topDown.data(), static_cast<ssize_t>(topDown.size()), kLuaRunWidth, kLuaRunHeight) &&
           image.saveToFile(path);
}

// One command of --do; false for one it does not know.
bool LuaRunCommand(const std::string& line, zrtest::ManualClock& clock, zrtest::SdlInput* input) {
    std::istringstream in(line);
    std::string word;
    if (!(in >> word)) return true;
    if (word == "frames") {
        std::string n;
        int frames = 0;
        if (!(in >> n) || !LuaRunParseCount(n, 100000, &frames)) return false;
        clock.stepDirector(frames);
        return true;
    }
    if (word == "wait") {
        double seconds = 0;
        if (!(in >> seconds) || !(seconds >= 0 && seconds <= 3600)) return false;
        clock.stepDirector(static_cast<int>(seconds * 60 + 0.5));
        return true;
    }
    int x = 0, y = 0;
    if (!(in >> x >> y) || input == nullptr) return false;
    if (word == "press")
        input->press(x, y);
    else if (word == "move")
        input->move(x, y);
    else if (word == "release")
        input->release(x, y);
    else if (word == "click")
        input->click(x, y);
    else
        return false;
    clock.stepDirector(1);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    LuaRunOptions o;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const bool hasValue = i + 1 < argc;
        if (a == "--root" && hasValue) {
            o.root = argv[++i];
        } else if (a == "--frames" && hasValue) {
            if (!LuaRunParseCount(argv[++i], 100000, &o.frames)) return LuaRunUsage();
        } else if (a == "--shot" && hasValue) {
            o.shot = argv[++i];
        } else if (a == "--do" && hasValue) {
            o.commands = argv[++i];
        } else if (!a.empty() && a[0] != '-' && o.script.empty()) {
            o.script = a;
        } else {
            return LuaRunUsage();
        }
    }
    if (o.script.empty()) return LuaRunUsage();
    std::error_code ec;
    const std::string scriptPath = std::filesystem::absolute(o.script, ec).string();
    std::ifstream file(scriptPath, std::ios::binary);
    if (!file) {
        std::cerr << "zr-lua-run: cannot read " << o.script << "\n";
        return 2;
    }
    std::ostringstream text;
    text << file.rdbuf();
    const std::string chunk = text.str();
    if (!o.root.empty()) {
        std::filesystem::current_path(o.root, ec);
        if (ec) {
            std::cerr << "zr-lua-run: no folder " << o.root << "\n";
            return 2;
        }
        cocos2d::FileUtils::getInstance()->addSearchPath(std::filesystem::current_path().string() + "/", true);
        // The root is also the writable folder, as the client's own folder is
        // its: the settings store and the log file (Qel2.log) are kept there.
        cocos2d::FileUtils::getInstance()->setWritablePath(std::filesystem::current_path().string() + "/");
    }
    // The script's print lines are the tool's output.
    cocos2d::setLogHook([](const std::string& line) {
        if (line.rfind("【LUA-print】", 0) == 0) {
            std::fwrite(line.data(), 1, line.size(), stdout);
            std::fputc('\n', stdout);
            std::fflush(stdout);
        }
    });

    zrtest::ManualClock clock;
    cocos2d::Director* director = cocos2d::Director::getInstance();
    cocos2d::GLViewImpl* view =
        cocos2d::GLViewImpl::createWithRect("zr-lua-run", cocos2d::Rect(0, 0, kLuaRunWidth, kLuaRunHeight), 1.0f);
    if (view != nullptr) {
        view->retain();
        view->setDesignResolutionSize(kLuaRunWidth, kLuaRunHeight, cocos2d::ResolutionPolicy::EXACT_FIT);
        director->setOpenGLView(view);
    }
    cocos2d::Scene* scene = cocos2d::Scene::create();
    director->runWithScene(scene);
    clock.stepDirector();
    ZRUIRoot* root = ZRUIRoot::create(scene);
    if (root == nullptr) {
        std::cerr << "zr-lua-run: cannot attach the UI root\n";
        return 2;
    }
    root->retain();

    InstallBindingModules();
    ZRScript script;
    auto* engine = new ZREngine();
    engine->m_pScript = &script;
    g_pEngine = engine;
    cocos2d::LuaStack* stack = cocos2d::LuaEngine::getInstance()->getLuaStack();
    lua_State* L = stack->getLuaState();

    int rc = 0;
    const std::string name = "@" + o.script;
    // The script is text: a binary chunk is refused as the client refuses it.
    if (stack->loadChunk(L, chunk.data(), chunk.size(), name.c_str()) != 0) {
        std::cerr << "zr-lua-run: " << lua_tostring(L, -1) << "\n";
        rc = 1;
    } else if (!LuaRunCall(L, 0)) {
        rc = 1;
    }
    std::unique_ptr<zrtest::SdlInput> input;
    if (view != nullptr) input = std::make_unique<zrtest::SdlInput>(view);
    if (rc == 0) {
        clock.stepDirector(o.frames);
        std::string command;
        for (char ch : o.commands + ";") {
            if (ch != ';') {
                command += ch;
                continue;
            }
            if (!LuaRunCommand(command, clock, input.get())) {
                std::cerr << "zr-lua-run: bad command '" << command << "'\n";
                rc = 2;
                break;
            }
            command.clear();
        }
    }
    if (rc == 0) {
        lua_getglobal(L, "OnDone");
        if (lua_isfunction(L, -1)) {
            if (!LuaRunCall(L, 0)) rc = 1;
        } else {
            lua_pop(L, 1);
        }
    }
    if (rc == 0 && !o.shot.empty() && !LuaRunShot(view, o.shot)) {
        std::cerr << "zr-lua-run: cannot write " << o.shot << "\n";
        rc = 2;
    }
    input.reset();
    root->release();
    g_pEngine = nullptr;
    engine->m_pScript = nullptr;
    cocos2d::setLogHook(nullptr);
    // The process ends here: the engine's singletons go with it.
    std::fflush(stdout);
    std::_Exit(rc);
}
