// What the role-selection tests share: the scene's UI objects built under
// their module names (as the package's objects would register themselves), a
// game-table loader the test controls, a scripted game gateway on loopback
// that answers requests by rules, and the bytes of requests and replies.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "SceneTestSupport.h"
#include "engine/CCAnimation.h"
#include "engine/CCSpriteFrame.h"
#include "fairygui/ActionMovieClip.h"
#include "fairygui/GButton.h"
#include "fairygui/GComponent.h"
#include "fairygui/GLabel.h"
#include "fairygui/GList.h"
#include "fairygui/GMovieClip.h"
#include "fairygui/GBasicTextField.h"
#include "fairygui/GTextField.h"
#include "fairygui/UIEventType.h"
#include "net/NetTestSupport.h"
#include "net/ZRClient.h"
#include "scene/ZRGameEntryHost.h"
#include "scene/ZRSceneIO.h"
#include "scene/ZRScene_SelectPlayer.h"
#include "settings/ValueSystem.h"
#include "testing/gateway/ScriptedGateway.h"
#include "testing/MainThreadPump.h"

namespace selecttest {

using zrnettest::Bytes;

// Little-endian body bytes, texts as i32 length and bytes.
struct Body {
    Bytes b;
    Body& u8(uint8_t v) { b.push_back(v); return *this; }
    Body& u16(uint16_t v) { return raw(v, 2); }
    Body& i32(int32_t v) { return raw(uint32_t(v), 4); }
    Body& u64(uint64_t v) { return raw(v, 8); }
    Body& text(const std::string& bytes) {
        i32(int32_t(bytes.size()));
        b.insert(b.end(), bytes.begin(), bytes.end());
        return *this;
    }
    Body& raw(uint64_t v, int n) {
        for (int i = 0; i < n; ++i) b.push_back(uint8_t(v >> (8 * i)));
        return *this;
    }
};

// One role of a 601002 list.
struct Role {
    uint8_t isDefault = 0;
    std::string name;  // GB18030 bytes
    int32_t job = 0;
    uint8_t listByte = 0;
    uint16_t level = 1;
    int32_t sex = 0;
    uint8_t frozen = 0;
    uint64_t id = 0;
};

inline Bytes RoleList(int32_t count, const std::vector<Role>& roles) {
    Body body;
    body.i32(count);
    for (const Role& r : roles)
        body.u8(r.isDefault).text(r.name).i32(r.job).u8(r.listByte).u16(r.level).i32(r.sex).u8(r.frozen).u64(r.id);
    return body.b;
}

inline int32_t MessageId(const Bytes& m) {
    return m.size() < 4 ? 0 : int32_t(uint32_t(m[0]) | uint32_t(m[1]) << 8 | uint32_t(m[2]) << 16 | uint32_t(m[3]) << 24);
}

inline std::string Hex(const Bytes& b) {
    static const char* d = "0123456789abcdef";
    std::string s;
    for (uint8_t c : b) s += {d[c >> 4], d[c & 15]};
    return s;
}

// A game-table loader under the test's control: LoadGameTables waits until it
// is released or aborted, and answers the text it was given.
class TestEntryHost : public ZRGameEntryHost {
public:
    std::atomic<int32_t> state{0};
    std::atomic<bool> abort{false};
    std::string error;
    std::string result;
    std::atomic<int> loads{0};
    std::atomic<int> enterGame{0};
    std::atomic<bool> blocking{false};

    std::atomic<int32_t>& LoaderState() override { return state; }
    std::atomic<bool>& LoaderAbort() override { return abort; }
    std::string& LoaderError() override { return error; }
    // Runs on the loader thread as the load begins.
    std::function<void()> duringLoad;
    std::string LoadGameTables() override {
        ++loads;
        if (duringLoad) duringLoad();
        std::unique_lock<std::mutex> lock(m_mutex);
        // The abort flag is set without a notification (as the loader sees it):
        // look at it every millisecond. The bound only ends a hung test.
        const auto deadline = std::chrono::steady_clock::now() + zrtest::kHangGuard;
        while (blocking.load() && !abort.load() && std::chrono::steady_clock::now() < deadline)
            m_cv.wait_for(lock, std::chrono::milliseconds(1));
        waiting = true;
        return abort.load() ? std::string("终止加载！") : result;
    }
    // The main thread's copies, taken before the loader thread starts: counted,
    // with the loads begun by then.
    std::atomic<int> prepares{0};
    int loadsAtPrepare = -1;
    std::thread::id prepareThread;
    void PrepareGameTableLoad() override {
        ++prepares;
        loadsAtPrepare = loads.load();
        prepareThread = std::this_thread::get_id();
    }
    // What the load read goes in place on the main thread; counted.
    bool waiting = false;
    int installs = 0;
    bool InstallLoadedTables() override {
        if (!waiting) return false;
        waiting = false;
        ++installs;
        return true;
    }
    void LoadConfigEnterGame() override { ++enterGame; }
    std::string RandomRoleName(int32_t sex) override { return sex == 1 ? "随机女" : "随机男"; }
    ServerSpeed GetServerSpeed() override { return speed; }
    void SetServerSpeed(const ServerSpeed& value) override { speed = value; }
    void SetAmuletChecks(bool on) override { amuletChecks = on ? 1 : 0; }
    // Runs on the main thread as a reload begins.
    std::function<void()> duringReload;
    void ReloadPendingTables() override {
        ++reloads;
        // What the reload reads: the file last named ("*": the whole set).
        reloadedFiles.push_back(pendingFiles.empty() ? std::string() : pendingFiles.back());
        if (duringReload) duringReload();
    }
    std::vector<std::string> reloadedFiles;
    void SetPendingFile(const std::string& name) override { pendingFiles.push_back(name); }
    std::vector<std::string> pendingFiles;
    int reloads = 0;
    int amuletChecks = -1;
    ServerSpeed speed;
    void release() {
        blocking = false;
        m_cv.notify_all();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_cv;
};

// A game gateway on loopback answering by a rule over the request's bytes;
// its log lines ("client <id>", "peer <id>") are kept in order.
class GatewayPeer {
public:
    using Rule = std::function<std::vector<Bytes>(const Bytes& request)>;

    explicit GatewayPeer(Rule rule) {
        m_gateway.onOther([rule](zrtest::GatewayRequest& r, zrtest::GatewayReply& reply) {
            for (const Bytes& b : rule(r.bytes)) reply.send(b);
        });
        m_gateway.setLogHook([this](const std::string& line) { note(line); });
        m_gateway.start();
    }
    uint16_t port() const { return m_gateway.port(); }
    zrtest::ScriptedGateway& gateway() { return m_gateway; }
    std::vector<Bytes> requests() const {
        std::vector<Bytes> out;
        for (const zrtest::GatewayRecord& r : m_gateway.clientMessages()) out.push_back(r.message);
        return out;
    }
    std::vector<std::string> lines() {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_lines;
    }
    void note(const std::string& line) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_lines.push_back(line);
    }
    size_t count(int32_t id) const { return size_t(m_gateway.count(id)); }
    Bytes last(int32_t id) const {
        zrtest::GatewayRecord r;
        return m_gateway.last(id, r) ? r.message : Bytes();
    }

private:
    std::mutex m_mutex;
    std::vector<std::string> m_lines;
    zrtest::ScriptedGateway m_gateway;  // last: stops before the log it writes to goes
};

// The module objects of the role selection, built into the main component
// and registered with the block service.
struct SelectUI {
    fairygui::GComponent* createPanel = nullptr;
    fairygui::GComponent* restorePanel = nullptr;
    fairygui::GButton* start = nullptr;
    fairygui::GBasicTextField* nameInput = nullptr;
    fairygui::GList* restoreList = nullptr;
    fairygui::GLabel* holders[2] = {nullptr, nullptr};
    std::map<std::string, fairygui::GButton*> buttons;

    // Clip `module` in holder `slot`.
    fairygui::GMovieClip* clip(int slot, const std::string& module) const {
        for (fairygui::GObject* o : holders[slot]->getChildren())
            if (o->getFunctionName() == module) return dynamic_cast<fairygui::GMovieClip*>(o);
        return nullptr;
    }
};

template <class T>
T* AddModule(ZRBlock& block, fairygui::GComponent* parent, const std::string& module) {
    T* o = static_cast<T*>(T::create());
    o->setFunctionName(module);
    parent->addChild(o);
    block.RegisterObjToBlock(o);
    return o;
}

// A clip of four frames of 0.05 s each.
inline fairygui::GMovieClip* AddClip(ZRBlock& block, fairygui::GComponent* holder, const std::string& module) {
    auto* clip = AddModule<fairygui::GMovieClip>(block, holder, module);
    std::vector<cocos2d::AnimationFrame*> frames;
    for (int i = 0; i < 4; ++i)
        frames.push_back(cocos2d::AnimationFrame::create(
            cocos2d::SpriteFrame::createWithTexture(nullptr, cocos2d::Rect(0, 0, 1, 1)), 1));
    cocos2d::Animation* animation = cocos2d::Animation::create();
    animation->initWithAnimationFrames(frames, 0.05f);
    clip->getPlayAction()->setAnimation(animation);
    return clip;
}

inline SelectUI BuildSelectUI(ZRBlock& block, fairygui::GComponent* main) {
    SelectUI ui;
    ui.createPanel = AddModule<fairygui::GComponent>(block, main, "选人界面/创建面板");
    ui.createPanel->setPosition(400, 100);
    ui.createPanel->setCustomData(cocos2d::Value(150));
    ui.restorePanel = AddModule<fairygui::GComponent>(block, main, "选人界面/恢复面板");
    ui.start = AddModule<fairygui::GButton>(block, main, "选人界面/开始");
    ui.nameInput = AddModule<fairygui::GBasicTextField>(block, ui.createPanel, "选人界面/创建面板-角色名");
    ui.restoreList = AddModule<fairygui::GList>(block, ui.restorePanel, "选人界面/恢复面板-角色列表");
    for (const char* b : {"选人界面/选择角色0", "选人界面/选择角色1", "选人界面/创建角色", "选人界面/删除角色",
                          "选人界面/恢复角色", "选人界面/退出"})
        ui.buttons[b] = AddModule<fairygui::GButton>(block, main, b);
    for (const char* b : {"选人界面/创建面板-随机", "选人界面/创建面板-战士", "选人界面/创建面板-法师",
                          "选人界面/创建面板-道士", "选人界面/创建面板-男", "选人界面/创建面板-女",
                          "选人界面/创建面板-提交", "选人界面/创建面板-关闭"})
        ui.buttons[b] = AddModule<fairygui::GButton>(block, ui.createPanel, b);
    // Job and sex buttons keep a selected state.
    for (const char* b : {"选人界面/创建面板-战士", "选人界面/创建面板-法师", "选人界面/创建面板-道士", "选人界面/创建面板-男",
                          "选人界面/创建面板-女"})
        ui.buttons[b]->setMode(fairygui::ButtonMode::CHECK);
    ui.buttons["选人界面/恢复面板-恢复"] = AddModule<fairygui::GButton>(block, ui.restorePanel, "选人界面/恢复面板-恢复");
    for (int slot = 0; slot < 2; ++slot) {
        ui.holders[slot] = AddModule<fairygui::GLabel>(block, main, "选人界面/角色" + std::to_string(slot) + "动画");
        for (const char* jobSex : {"道士男", "道士女", "法师男", "法师女", "战士男", "战士女"})
            for (const char* pose : {"禁用", "启用", "站立"})
                AddClip(block, ui.holders[slot], std::string("选人界面/动画/") + jobSex + "-" + pose);
        AddClip(block, ui.holders[slot], "选人界面/动画/出场特效");
    }
    return ui;
}

// The scene as the package would build it: the module objects exist when the
// scene prepares its screen.
class TestSelectPlayer : public ZRScene_SelectPlayer {
public:
    static TestSelectPlayer* make(const std::string& param) {
        auto* scene = new TestSelectPlayer();
        scene->SetParam(param);
        return createScene(scene, "选择角色-电脑端", "LoginUI/");
    }
    void onEnter() override {
        ZRSceneObject::onEnter();
        if (g_pEngine != nullptr && GetMainComponent() != nullptr)
            ui = BuildSelectUI(*g_pEngine->getBlock(), GetMainComponent());
        PrepareScreen();
    }
    void click(const std::string& module) {
        auto it = ui.buttons.find(module);
        if (it != ui.buttons.end()) it->second->dispatchEvent(fairygui::UIEventType::Click);
    }
    // The file notices the scene heard, with the thread each came on.
    void onFileLoad(const std::string& fileName, float progress) override {
        {
            std::lock_guard<std::mutex> lock(noticesMutex);
            notices.emplace_back(fileName, std::this_thread::get_id());
        }
        ZRScene_SelectPlayer::onFileLoad(fileName, progress);
    }
    std::vector<std::pair<std::string, std::thread::id>> Notices() {
        std::lock_guard<std::mutex> lock(noticesMutex);
        return notices;
    }
    SelectUI ui;

private:
    std::mutex noticesMutex;
    std::vector<std::pair<std::string, std::thread::id>> notices;
};

}  // namespace selecttest
