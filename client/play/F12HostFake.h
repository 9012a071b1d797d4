/*
 * Stands in for the game behind the F12 settings service. Questions about the player, skills,
 * target and music get fixed "nothing there" answers, and calls to scripts or widgets are dropped.
 * The three ground item methods differ: they pass through to the item service's functions, so
 * their results depend on state outside this class. The class itself has no fields, so calls need
 * no order.
 */
#pragma once
// The F12 window service's host for tests and tools: "not there" for the game's
// questions; the ground items come from the item service, as in the program.
#include "play/ZRSettingsF12.h"

// Derives straight from F12Host, so a new pure virtual there also needs an answer here before this
// class can be created.
class F12HostFake : public F12Host {
public:
    bool HasMainScreen() override { return false; }
    bool HasPlayer() override { return false; }
    bool HasGameScene() override { return false; }
    // Here -1 stands for no job, in line with HasPlayer being false.
    int32_t GetPlayerJob() override { return -1; }
    uint32_t GetPlayerStateFlags() override { return 0; }
    // x and y are left unchanged, so only the result tells whether they hold a cell.
    bool GetPlayerCell(int32_t& x, int32_t& y) override {
        (void)x, (void)y;
        return false;
    }
    std::vector<F12SkillInfo> GetPlayerSkills() override { return {}; }
    // Agrees with the empty list from GetPlayerSkills: no id is found and out is not written.
    bool FindSkill(int32_t id, F12SkillInfo& out) override {
        (void)id, (void)out;
        return false;
    }
    bool FindSkillByName(const std::string& name, F12SkillInfo& out) override {
        (void)name, (void)out;
        return false;
    }
    // The level is ignored, so the same name comes back unchanged for level 1 and level 3.
    std::string GetSkillName(const std::string& utf8Name, int32_t level) override {
        (void)level;
        return utf8Name;
    }
    bool IsSkillArmed(int32_t skillId) override {
        (void)skillId;
        return false;
    }
    bool HasSelectedTarget() override { return false; }
    bool HasBackgroundMusic() override { return false; }
    void SetBackgroundMusicVolume(float volume) override { (void)volume; }
    void AddChatMessage(const std::string& text, const std::string& second, const cocos2d::Color4B& fore,
                        const cocos2d::Color4B& back, int32_t a, int32_t b) override {
        (void)text, (void)second, (void)fore, (void)back, (void)a, (void)b;
    }
    void SetCurrentFuncHotkeySlot(int32_t index) override { (void)index; }
    bool TriggerUiModule(const std::string& module, const std::string& function, const std::string& arg) override {
        (void)module, (void)function, (void)arg;
        return false;
    }
    // The renderer is dropped, so no list item is filled through it.
    void SetListItemRenderer(fairygui::GList* list,
                             std::function<void(int32_t, fairygui::GObject*)> renderer) override {
        (void)list, (void)renderer;
    }
    void CallLuaFunctionWithObject(const std::string& function, fairygui::GObject* object,
                                   const std::string& text) override {
        (void)function, (void)object, (void)text;
    }
    void CallLuaFunctionNoArgs(const std::string& function) override { (void)function; }
    // Nothing is armed: the popup is not closed from here and the callback does not run.
    void ArmPopupAutoCloser(fairygui::GComponent* owner, fairygui::GComponent* popup, fairygui::GComponent* trigger,
                            std::function<void()> callback) override {
        (void)owner, (void)popup, (void)trigger, (void)callback;
    }
    void ApplyItemFilter() override { ApplyGroundItemFilter(); }
    std::vector<F12GroundItem> GetGroundItems() override { return ListGroundItems(); }
    void ApplyItemFilterToDropItem(const void* item) override { ApplyGroundItemFilterTo(item); }
};
