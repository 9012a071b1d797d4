/*
 * Stands in for the layers above logic in tests: commands are logged as plain strings, and
 * questions are answered from public fields that a test sets beforehand. The code under test
 * reaches the recorder through the installed host, and the test then looks the strings up with
 * Called or reads chatInput. The fixture installs its two hosts after the base set-up and takes
 * the social one out again before the base tear-down.
 */
#pragma once
// Test support of the relation, chat-record, mark, camp, team, mail and
// ranking tests: a recording social host over the trade rig. Header only.
#include <map>
#include <string>
#include <vector>

#include "ZRShopTestSupport.h"
#include "logic/SocialHost.h"
#include "settings/ValueSystem.h"
#include "logic/SocialHostFake.h"

namespace socialtest {

class RecordingSocialHost : public SocialHostFake {
public:
    void SetChatInput(const std::string& text) override { chatInput.push_back(text); }
    bool HasCurrentScene() override { return scene; }
    bool FindPlayerSimpleInfo(const std::string& name, uint64_t* id) override {
        auto it = known.find(name);
        if (it == known.end()) return false;
        if (id != nullptr) *id = it->second;
        return true;
    }
    bool AskText(const std::string& title, std::function<void(const std::string&)> onOk) override {
        // Without a scene nothing is logged, and textOk keeps whatever an earlier box left in it.
        if (!scene) return false;
        calls.push_back("AskText " + title);
        // Kept, not run: a test plays the player's OK by calling textOk with a text. A second box
        // replaces the first callback.
        textOk = std::move(onOk);
        return true;
    }
    void RefreshActorNameColours() override { calls.push_back("RefreshNames"); }
    void DispatchUiLuaEvent(const std::string& name, const std::string& arg) override {
        calls.push_back("Event " + name + " " + arg);
    }
    void ShowFlagWindow() override { calls.push_back("ShowFlag"); }
    int32_t GetFlagWindowPage() override { return flagPage; }
    void SetBlockObjectsVisible(const std::string& block, bool visible) override {
        calls.push_back(std::string(visible ? "Visible " : "Hidden ") + block);
    }
    void BringBlockWindowToFront(const std::string& name) override { calls.push_back("Front " + name); }
    bool IsPlayerInSafeZone() override { return safeZone; }
    bool GetLocalPlayerName(std::string& name) override {
        if (playerName.empty()) return false;
        name = playerName;
        return true;
    }
    // Unlike GetLocalPlayerName, this overwrites the caller's string even when it answers false,
    // leaving it empty.
    bool GetLoadedMapName(std::string& name) override {
        name = mapName;
        return !mapName.empty();
    }
    const ZRRelation* GetRelation() override { return relation; }

    // The whole entry must match, arguments included; an event with an empty argument is logged
    // with a trailing space.
    bool Called(const std::string& call) const {
        for (const std::string& c : calls)
            if (c == call) return true;
        return false;
    }

    bool scene = true, safeZone = true;
    int32_t flagPage = -1;
    std::string playerName;  // empty: no local player
    std::string mapName;
    const ZRRelation* relation = nullptr;
    std::map<std::string, uint64_t> known;  // UTF-8 name → id
    std::vector<std::string> chatInput, calls;
    std::function<void(const std::string&)> textOk;
};

// The trade host that also records window refreshes.
class SocialTradeHost : public shoptest::TradeHost {
public:
    void TriggerUpdateCxxWindow(const std::string& window) override { calls.push_back("Refresh " + window); }
};

// The trade rig with the social host installed (its `trade` hides the base's).
class SocialFixture : public shoptest::TradeFixture {
protected:
    void SetUp() override {
        TradeFixture::SetUp();
        SetItemHost(&trade);
        SetSocialHost(&social);
    }
    void TearDown() override {
        // The host is a member of this fixture, so the installed pointer must be cleared before
        // the member is destroyed.
        SetSocialHost(nullptr);
        TradeFixture::TearDown();
    }
    SocialTradeHost trade;
    RecordingSocialHost social;
};

}  // namespace socialtest
