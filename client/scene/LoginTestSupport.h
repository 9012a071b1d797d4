// What the login scene tests share: the scene world with a network client, an
// HTTP service and the block registry live, a login scene whose clock the test
// sets, a scripted gateway on loopback and a recording HTTP peer.
#pragma once

#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "SceneTestSupport.h"
#include "core/UIMessageBoxWnd.h"
#include "fairygui/GLabel.h"
#include "messages/CBaseMessage.h"
#include "net/ZRClient.h"
#include "net/ZRHttp.h"
#include "scene/ZRSceneIO.h"
#include "scene/ZRScene_Login.h"
#include "settings/ValueSystem.h"
#include "testing/LogCapture.h"
#include "testing/LoopbackHttpPeer.h"
#include "testing/MainThreadPump.h"
#include "testing/gateway/ScriptedGateway.h"

namespace logintest {

constexpr const char* kPassword = "Pa$s-w0rd!";  // never to be seen in a log line
constexpr const char* kMachineId = "0123456789ABCDEF0123456789ABCDEF";

// A login scene on the test's clock.
struct ClockedLogin : ZRScene_Login {
    static constexpr uint32_t kStartMs = 100000;
    uint32_t now = kStartMs;
    uint32_t NowMs() const override { return now; }
    static ClockedLogin* make() { return createScene(new ClockedLogin(), "登录注册-电脑端", "LoginUI/"); }
};

// An HTTP peer that records each request's method, path and query parameters.
struct WebPeer {
    struct Seen {
        std::string method, path;
        std::multimap<std::string, std::string> params;
    };
    std::mutex mutex;
    std::vector<Seen> seen;
    std::string reply = R"({"Code":0,"Msg":""})";
    // Last, so that it stops (and its handler with it) before what the handler writes goes.
    zrtest::LoopbackHttpPeer peer;

    WebPeer() {
        auto handler = [this](const httplib::Request& req, httplib::Response& res) {
            std::lock_guard<std::mutex> lock(mutex);
            Seen s{req.method, req.path, {}};
            for (const auto& p : req.params) s.params.emplace(p.first, p.second);
            seen.push_back(std::move(s));
            res.set_content(reply, "application/json");
        };
        peer.server().Get(".*", handler);
        peer.server().Post(".*", handler);
        peer.start();
    }
    size_t count() {
        std::lock_guard<std::mutex> lock(mutex);
        return seen.size();
    }
    Seen at(size_t i) {
        std::lock_guard<std::mutex> lock(mutex);
        return seen.at(i);
    }
};

struct LoginWorld : scenetest::World {
    ZRClient client;
    ZRHttp http;
    ValueSystem values;
    zrtest::LogCapture log;
    int32_t platformCode = 0, platformFlag = 0;
    uint32_t platformTime = 0;
    zrtest::ScriptedGateway gateway;
    std::vector<std::string> exchange;  // "client <id>" / "peer <id>" lines
    std::mutex exchangeMutex;

    explicit LoginWorld(bool local = false) {
        engine->m_pClient = &client;
        block.appDidFinishLaunch();
        // Modules the scene uses without registering them (scripts claim them in the game).
        for (const char* m : {"登录界面/注册面板-实名认证", "登录界面/注册面板-确认", "登录界面/修改密码面板-确认",
                              "登录界面/修改密码面板-发送验证码", "登录界面/忘记密码", "登录界面/快速注册面板-输入账号",
                              "登录界面/快速注册面板-输入密码"})
            block.AddBlockModule(m, "");
        ZRSceneIO io;
        io.http = &http;
        io.platformCode = &platformCode;
        io.platformFlag = &platformFlag;
        io.platformTime = &platformTime;
        ZRSceneIO::Set(io);
        values.SetBool("CXX-基础-声音开关", false);
        values.SetBool("CXX-基础-背景音乐", false);
        LaunchParameters& lp = settings.GetLaunchParameters();
        lp.local = local;
        lp.gatewayHost = "127.0.0.1";
        settings.m_loginSelection.machineId = kMachineId;
        gateway.setLogHook([this](const std::string& line) {
            std::lock_guard<std::mutex> lock(exchangeMutex);
            exchange.push_back(line);
        });
        gateway.start();
        lp.gatewayPort = gateway.port();
    }
    ~LoginWorld() {
        // The connection's threads end before the director (their events go through it).
        client.Shutdown();
        if (cocos2d::Director::hasInstance()) cocos2d::Director::destroyInstance();
        // Whatever the run did, its log never shows the test password.
        EXPECT_FALSE(log.contains(kPassword));
        engine->m_pClient = nullptr;
        ZRSceneIO::Clear();
        gateway.stop();
    }
    ClockedLogin* enter() {
        ClockedLogin* scene = ClockedLogin::make();
        EXPECT_NE(scene, nullptr);
        run(scene);
        return scene;
    }
    // Frames until the condition holds; the default bound only ends a hung test.
    template <class F>
    bool until(F done, int timeoutMs = static_cast<int>(zrtest::kHangGuard.count())) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) return false;
            clock.stepDirector(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
    fairygui::GObject* object(const std::string& module) {
        const auto* all = block.GetBlockAllObj(module);
        return all != nullptr && !all->empty() ? all->front() : nullptr;
    }
    void type(const std::string& module, const std::string& text) { block.SetBlockAllObjValue(module, text); }
    void click(const std::string& module) {
        if (fairygui::GObject* o = object(module)) o->dispatchEvent(fairygui::UIEventType::Click);
    }
    std::string boxText() {
        UIMessageBoxWnd* box = UIMessageBoxWnd::GetCurrent();
        return box != nullptr ? box->GetText() : std::string("<none>");
    }
    bool panelShown(int i) {
        auto* scene = dynamic_cast<ZRSceneObject*>(director()->getRunningScene());
        fairygui::GLabel* panel = nullptr;
        return scene != nullptr && ZRBlock::GetChild(scene->GetMainComponent(), panel, ZRScene_Login::kPanelModules[i], false) &&
               panel->isVisible();
    }
    int shownPanel() {
        int shown = -1;
        for (int i = 0; i < ZRScene_Login::kPanelCount; ++i)
            if (panelShown(i)) shown = shown == -1 ? i : 99;
        return shown;
    }
    // Types into the single-line input box as the player would (its view's text field).
    static void typeIntoInputBox(UIInputBoxWnd* box, const std::string& text) {
        auto* window = static_cast<fairygui::GComponent*>(box->m_pView);
        auto* content = window != nullptr ? dynamic_cast<fairygui::GComponent*>(window->getChild("content")) : nullptr;
        auto* panel = content != nullptr ? dynamic_cast<fairygui::GComponent*>(content->getChild("Input")) : nullptr;
        if (fairygui::GObject* input = panel != nullptr ? panel->getChild("Content") : nullptr) input->setText(text);
        box->SetInputText(text);
    }
    // No line of the captured log holds the test password.
    bool logClean() { return !log.contains(kPassword); }
};

inline std::vector<uint8_t> Le32(uint32_t v) {
    return {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
}
inline void Put(std::vector<uint8_t>& b, const std::vector<uint8_t>& x) { b.insert(b.end(), x.begin(), x.end()); }
inline void PutStr(std::vector<uint8_t>& b, const std::string& s) {
    Put(b, Le32(uint32_t(s.size())));
    b.insert(b.end(), s.begin(), s.end());
}

// The server list as the intro scene hands it over, carrying the given
// account-service members of "rest_api_url" (member name, address).
inline void ParseAccountUrls(ZRSettings& settings, const std::vector<std::pair<std::string, std::string>>& members) {
    std::string rest;
    for (const auto& [name, url] : members) rest += (rest.empty() ? "\"" : ",\"") + name + "\":\"" + url + "\"";
    const std::string reply = R"({"Code":0,"Msg":"","Data":{"cdn_list":["c"],"editions":[{"id":1,"war_zones":[]}],)"
                              R"("rest_api_url":{)" + rest + "}}}";
    std::string error;
    ASSERT_TRUE(settings.m_server.ParseServerList(reply, &error)) << error;
}

}  // namespace logintest
