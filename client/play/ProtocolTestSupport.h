/*
 * Builds, in one World object, a loaded map, a living player and the hosts that a ZRProtocol
 * needs, and takes them down again afterwards. Calls the service makes to its action host end up
 * in RecordingHost's lists and counters, while the host's plain fields decide what it answers. The
 * movement and action state lives in globals, so World resets them at both ends, and two Worlds
 * must not exist at the same time. A test constructs World, adjusts host or player, sets a move
 * with Click, drives protocol and then reads what host recorded.
 */
#pragma once
// The player-action service's tests: a map written by the map writer on a
// resource service, a fake world host, the local player standing on the map,
// a recording action host and a manual clock passed by hand.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/CCFileUtils.h"
#include "play/ActionHost.h"
#include "play/ZRProtocol.h"
#include "res/ResTestSupport.h"
#include "tools/map-writer/MapWriter.h"
#include "world/WorldTestHost.h"
#include "world/ZRActorObject.h"
#include "world/ZRMap.h"
#include "play/ActionHostFake.h"

namespace protocoltest {

// Look loading and body drawing are emptied, so a test actor needs no images and no scene nodes.
struct Actor : ZRActorObject {
    explicit Actor(int32_t kind = kKindHuman) : ZRActorObject(kind) {}
    void LoadLook() override {}
    void DrawBody(uint32_t, cocos2d::Node*, cocos2d::Node*, int32_t, int32_t, bool, bool) override {}
};

// Both chat calls are stored in this form. AddChatMessage fills in flag 0 and an empty extra, so
// its lines look the same as AddChatMessageEx lines with those values.
struct ChatLine {
    std::string text;
    cocos2d::Color4B first;
    cocos2d::Color4B second;
    int32_t flag = 0;
    std::string extra;
};

// Registers itself as the process-wide action host for as long as it lives, so code under test
// reaches it through GetActionHost.
struct RecordingHost : ActionHostFake {
    // The defaults describe a game that is ready to play. mapLayerReady counts only while scene is
    // true, since IsMapLayerReady joins the two.
    bool mainScreen = true;
    bool scene = true;
    bool mapLayerReady = true;
    bool riding = false;
    bool shiftHeld = false, focusAttack = true, rightDown = false;
    bool freeDirection = false;
    int32_t freeDir = 0, freeX = 0, freeY = 0;
    std::vector<ChatLine> chat;
    std::vector<std::string> boxes;
    std::vector<std::string> inputTitles;
    std::vector<bool> inputNumeric;
    // Keeps only the callback of the last box that was opened; a test calls it to play the OK
    // button. Until a box has opened it is empty, and calling an empty std::function throws.
    std::function<void(const std::string&)> inputOk;
    std::vector<int32_t> closedWindows;
    int reconnectLoginClears = 0;
    int sceneActorClears = 0;
    // The refresh's scene and window steps in the order they came.
    std::vector<std::string> refreshSteps;
    std::vector<std::string> secretChat;
    std::vector<std::string> consoleLines;
    std::vector<ServerConfigForward> configs;
    std::string mapName = "演示地图";
    int clearedChats = 0, musicRefreshes = 0, reloads = 0, consoles = 0, tooltipHides = 0;
    std::vector<float> volumes;
    std::vector<std::string> actScripts;  // "id value description name"

    // The host is held by pointer, so the destructor must unregister it or the global would point
    // at a dead object. A host registered earlier is not put back.
    RecordingHost() { SetActionHost(this); }
    ~RecordingHost() override { SetActionHost(nullptr); }

    bool HasMainScreen() override { return mainScreen; }
    void AddChatMessage(const std::string& text, const cocos2d::Color4B& first,
                        const cocos2d::Color4B& second) override {
        chat.push_back({text, first, second, 0, ""});
    }
    void AddChatMessageEx(const std::string& text, const cocos2d::Color4B& first, const cocos2d::Color4B& second,
                          int32_t flag, const std::string& extra) override {
        chat.push_back({text, first, second, flag, extra});
    }
    void ClearChatContent() override { ++clearedChats; }
    void HideTooltips() override {
        ++tooltipHides;
        refreshSteps.push_back("HideTooltips");
    }
    void ShowMessageBox(const std::string& text, int32_t type) override {
        // Type and text become one string: type 2 with "full" is stored as "2 full".
        boxes.push_back(std::to_string(type) + " " + text);
    }
    bool OpenInputBox(const std::string& title, bool numeric, std::function<void(const std::string&)> onOk) override {
        // Without a scene the box is refused before anything is recorded, so the lists and an
        // earlier callback stay as they were.
        if (!scene) return false;
        inputTitles.push_back(title);
        inputNumeric.push_back(numeric);
        inputOk = std::move(onOk);
        return true;
    }
    void CloseWalkAwayWindow(int32_t kind) override { closedWindows.push_back(kind); }
    void ClearReconnectLogin() override { ++reconnectLoginClears; }
    void ClearSceneActors() override {
        ++sceneActorClears;
        refreshSteps.push_back("ClearActors");
    }
    // Has no counter of its own, so refreshSteps is the only trace of this call.
    void CleanSceneObjects() override { refreshSteps.push_back("CleanObjects"); }
    void CloseWindowsOnRefresh() override { refreshSteps.push_back("CloseWindows"); }
    void AddSecretChat(const std::string& text) override { secretChat.push_back(text); }
    bool HasGameScene() override { return scene; }
    bool IsMapLayerReady() override { return scene && mapLayerReady; }
    bool FindFreeDirection(int32_t, int32_t& outDir, int32_t& outX, int32_t& outY) override {
        // The outputs are written even when freeDirection is false, so a test can check that the
        // caller obeys the result and not the values.
        outDir = freeDir;
        outX = freeX;
        outY = freeY;
        return freeDirection;
    }
    bool IsRiding(const ZRActorObject&) override { return riding; }
    bool IsShiftHeld() override { return shiftHeld; }
    bool IsFocusAttackOn() override { return focusAttack; }
    bool IsRightButtonDown() override { return rightDown; }
    std::string GetMapDisplayName() override { return mapName; }
    void ApplyServerConfig(const ServerConfigForward& values) override { configs.push_back(values); }
    void RefreshBackgroundMusic() override { ++musicRefreshes; }
    void SetSoundVolume(float volume) override { volumes.push_back(volume); }
    void OpenClientConsole() override { ++consoles; }
    void SendConsoleLine(const std::string& text) override { consoleLines.push_back(text); }
    void ReloadScripts() override { ++reloads; }
    void CallActMsgScript(int32_t id, int32_t value, const std::string& description,
                          const std::string& name) override {
        // Joined by single spaces: id 5, value 2, "a" and "b" give "5 2 a b". Compare the whole
        // string, as a description may hold spaces itself.
        actScripts.push_back(std::to_string(id) + " " + std::to_string(value) + " " + description + " " + name);
    }

    std::vector<std::string> ChatTexts() const {
        std::vector<std::string> out;
        for (const ChatLine& line : chat) out.push_back(line.text);
        return out;
    }
};

// The length comes from the iterators, so zero bytes inside the map data are kept.
inline std::string Bytes(const std::vector<uint8_t>& v) { return std::string(v.begin(), v.end()); }

// A 40 x 40 map "t" (id "t"), the player at (10, 10) with 100 HP, idle.
struct World {
    // Members are destroyed from the last to the first: protocol goes before the map and settings
    // it was given, and the map before the resources it reads.
    restest::Fixture res;
    ZRMap map;
    worldtest::FakeHost world;
    RecordingHost host;
    Actor player;
    ZRProtocol protocol;
    std::vector<std::string> savedPaths;

    explicit World(const mapwriter::MapLayout& layout = DefaultLayout()) {
        // The file has to exist before LoadMap looks for it.
        res.dir.write("Maps/t.map", Bytes(mapwriter::WriteMap(layout)));
        // Taken before the temporary folder is added, so the destructor can restore exactly the
        // earlier list.
        savedPaths = cocos2d::FileUtils::getInstance()->getSearchPaths();
        // The second argument puts the folder in front, so this map is found before one of the
        // same name elsewhere.
        cocos2d::FileUtils::getInstance()->addSearchPath(res.dir.path() + "/", true);
        map.SetResources(&res.res);
        map.SetMap("t", "t");
        map.LoadMap("");  // false even when loaded
        EXPECT_TRUE(map.IsLoaded());
        world.map = &map;
        protocol.SetServices(&map, &res.settings);
        protocol.appDidFinishLaunch();
        player.m_nCellX = player.m_nCellY = 10;
        player.m_nObjectId = 10001;
        player.m_Ability.m_nHP = 100;
        // The global and the world's actor list both hold the address of the member, so a World
        // must stay where it was built.
        g_pLocalPlayer = &player;
        world.actors.push_back(&player);
        ResetGlobals();
    }
    ~World() {
        cocos2d::FileUtils::getInstance()->setSearchPaths(savedPaths);
        g_pLocalPlayer = nullptr;
        ResetGlobals();
    }
    static void ResetGlobals() {
        // A target of -1 means that no move is asked for. g_pLocalPlayer is left alone here, which
        // is why the constructor can set it first and the destructor clears it separately.
        g_moveTargetX = g_moveTargetY = -1;
        g_moveStepMode = 0;
        g_nActionEndTime = 0;
        g_nActionCooldown = 0;
        g_bMapClearing = false;
        g_pFocusActor = nullptr;
        g_nFirstStepCount = 0;
        g_nKeyHoldTime = 0;
        g_bRunFirstStep = g_bFreeRun = g_bFreeWalk = g_bFreeAttack = g_bFreeSpell = false;
        g_bFireSeriesBlocked = 0;
        g_bSeriesSkillReady = 0;
        for (WalkAwayAnchor& a : g_WalkAwayAnchors) a = WalkAwayAnchor{};
    }
    static mapwriter::MapLayout DefaultLayout() {
        mapwriter::MapLayout layout;
        layout.width = 40;
        layout.height = 40;
        return layout;
    }
    // A click on (x, y) in the mode (1 walk, 2 run).
    static void Click(int32_t x, int32_t y, int32_t mode) {
        // Only states the wish in the globals; the player stays put until the protocol is driven.
        g_moveTargetX = x;
        g_moveTargetY = y;
        g_moveStepMode = mode;
    }
};

}  // namespace protocoltest
