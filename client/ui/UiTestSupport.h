/*
 * Replaces the main screen and item services in a test: calls are counted, stored or answered from
 * public members that the test reads and fills directly. It owns none of the objects behind its
 * pointers.
 */
#pragma once
// Tests only: a UI host that installs itself, records what the UI layer asks
// and answers from tables the test fills.
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "ui/UiHost.h"

namespace zrtest {

class TestUiHost : public UiHost {
public:
    // Remembers the host found at construction, so test hosts can be nested.
    TestUiHost() : m_previous(GetUiHost()) { SetUiHost(this); }
    // Puts the earlier host back only while this one is still installed, leaving a host set later
    // in place.
    ~TestUiHost() override {
        if (GetUiHost() == this) SetUiHost(m_previous);
    }
    TestUiHost(const TestUiHost&) = delete;
    TestUiHost& operator=(const TestUiHost&) = delete;

    void ClearPressedKeys() override { ++clearedKeys; }
    void AddWindow(fairygui::GObject* window) override { windows.push_back(window); }
    void ReleaseMainScreenWindows() override {
        windows.clear();
        ++releasedWindows;
    }
    fairygui::GObject* GetHoverWindow() override { return hoverWindow; }
    void ForgetHoverButton(const ZRUIButton* button) override {
        if (hoverButton == button) hoverButton = nullptr;
    }
    fairygui::GComponent* GetMainScreenWindow(const std::string& name) override {
        auto it = mainWindows.find(name);
        return it == mainWindows.end() ? nullptr : it->second;
    }
    bool FindLinkedItemNameColour(int32_t row, int32_t column, std::string& colourText) override {
        // Recorded before the lookup, so a question that finds nothing is listed too.
        asked.emplace_back(row, column);
        auto it = linkedItems.find({row, column});
        if (it == linkedItems.end()) return false;
        colourText = it->second;
        return true;
    }
    int32_t GetItemTipOwnerCode() override { return tipOwnerCode; }
    void ShowItemTips(const CGameItem&, int32_t ownerCode) override { shownTips.push_back(ownerCode); }
    // Ignores the source flag: both kinds of id share one table, so id 7 gives the same frames
    // either way.
    bool FindEquipEffect(int32_t id, bool, EffectFrames& out) override {
        auto it = effects.find(id);
        if (it == effects.end()) return false;
        out = it->second;
        return true;
    }
    // Presence of the id decides, not the stored value: an entry {5, false} still counts as
    // limited.
    bool IsEquipEffectDisplayLimited(int32_t id) override { return limitedEffects.count(id) != 0; }

    int clearedKeys = 0;
    int releasedWindows = 0;
    std::vector<fairygui::GObject*> windows;
    fairygui::GObject* hoverWindow = nullptr;
    const ZRUIButton* hoverButton = nullptr;
    std::map<std::string, fairygui::GComponent*> mainWindows;
    std::map<std::pair<int32_t, int32_t>, std::string> linkedItems;
    std::vector<std::pair<int32_t, int32_t>> asked;
    int32_t tipOwnerCode = -1;
    std::vector<int32_t> shownTips;
    std::map<int32_t, EffectFrames> effects;
    std::map<int32_t, bool> limitedEffects;

private:
    UiHost* m_previous;
};

}  // namespace zrtest
