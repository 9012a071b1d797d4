/*
 * Gives each SocialHost call a do-nothing body or a fixed negative answer and keeps no state, so
 * callers can work through a host reference without testing first whether a host exists.
 */
#pragma once
// What the social services hear while no SocialHost is installed (the accessor logs that
// once): every question answered "not there", nothing shown, sent or played.
#include "logic/SocialHost.h"

class SocialHostAbsent : public SocialHost {
public:
    void SetChatInput(const std::string& text) override { (void)text; }
    bool HasCurrentScene() override { return false; }
    // The id stays unwritten, so a caller must check the result before reading it.
    bool FindPlayerSimpleInfo(const std::string& name, uint64_t* id) override { (void)name, (void)id; return false; }
    // The callback is dropped without being run.
    bool AskText(const std::string& title, std::function<void(const std::string&)> onOk) override {
        (void)title, (void)onOk;
        return false;
    }
    void RefreshActorNameColours() override {}
    void DispatchUiLuaEvent(const std::string& name, const std::string& arg) override { (void)name, (void)arg; }
    void ShowFlagWindow() override {}
    // -1 is the interface's answer for a window that is not shown, which keeps it apart from page
    // 0.
    int32_t GetFlagWindowPage() override { return -1; }
    void SetBlockObjectsVisible(const std::string& block, bool visible) override { (void)block, (void)visible; }
    void BringBlockWindowToFront(const std::string& name) override { (void)name; }
    bool GetLocalPlayerName(std::string& name) override { (void)name; return false; }
    bool IsRankClickOnLevelPage() override { return false; }
    bool GetLoadedMapName(std::string& name) override { (void)name; return false; }
    const ZRRelation* GetRelation() override { return nullptr; }
    bool IsPlayerInSafeZone() override { return false; }
};
