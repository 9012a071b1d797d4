#pragma once
// The F12 assist-settings window service, a member of the gameplay container.
// The window itself is script-side UI; this service answers its questions
// (which options and tabs the server allows, lists as JSON text), writes the
// player's choices into the option store, edits the F12 hot keys, switches
// automatic practice and keeps the skills the automatic attack may cast itself.
// It reaches the game (skills, actors, sound, main screen, script modules, the
// item filter on the ground) through F12Host, installed by the game layer.
// Main thread only.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/ZRService.h"
#include "engine/CCTypes.h"
#include "settings/PlayerFiles.h"

struct HangUpSettings;
class ZRSettings;
namespace fairygui {
class GObject;
class GComponent;
class GList;
}  // namespace fairygui

// One of the player's skills, as far as this service needs it.
struct F12SkillInfo {
    int32_t id = 0;
    std::string storedName;       // as stored in the skill record (GB18030)
    int32_t level = 0;
    uint16_t practiceMark = 0;    // non-zero: offered for automatic practice
    const void* record = nullptr; // the skill service's record
};

// One actor of the game scene's actor list.
// A ground item (opaque handle) with its name.
struct F12GroundItem {
    const void* item = nullptr;
    std::string name;
};

class F12Host {
public:
    virtual ~F12Host() = default;
    virtual bool HasMainScreen() = 0;
    virtual bool HasPlayer() = 0;
    virtual bool HasGameScene() = 0;
    virtual int32_t GetPlayerJob() = 0;
    virtual uint32_t GetPlayerStateFlags() = 0;
    virtual bool GetPlayerCell(int32_t& x, int32_t& y) = 0;
    // Skills
    virtual std::vector<F12SkillInfo> GetPlayerSkills() = 0;
    virtual bool FindSkill(int32_t id, F12SkillInfo& out) = 0;
    virtual bool FindSkillByName(const std::string& name, F12SkillInfo& out) = 0;
    virtual std::string GetSkillName(const std::string& utf8Name, int32_t level) = 0;
    // The server armed the skill for the next attack.
    virtual bool IsSkillArmed(int32_t skillId) = 0;
    virtual bool HasSelectedTarget() = 0;
    // Sound
    virtual bool HasBackgroundMusic() = 0;
    virtual void SetBackgroundMusicVolume(float volume) = 0;
    // Main screen and scripts
    virtual void AddChatMessage(const std::string& text, const std::string& second, const cocos2d::Color4B& fore,
                                const cocos2d::Color4B& back, int32_t a, int32_t b) = 0;
    virtual void SetCurrentFuncHotkeySlot(int32_t index) = 0;
    // False when no script UI module of that name exists.
    virtual bool TriggerUiModule(const std::string& module, const std::string& function, const std::string& arg) = 0;
    virtual void SetListItemRenderer(fairygui::GList* list, std::function<void(int32_t, fairygui::GObject*)> renderer) = 0;
    virtual void CallLuaFunctionWithObject(const std::string& function, fairygui::GObject* object,
                                           const std::string& text) = 0;
    virtual void CallLuaFunctionNoArgs(const std::string& function) = 0;
    virtual void ArmPopupAutoCloser(fairygui::GComponent* owner, fairygui::GComponent* popup,
                                    fairygui::GComponent* trigger, std::function<void()> callback) = 0;
    // Item filter on the ground
    // The item service's ground items (their filter re-applied, listed, or one
    // entry given by its handle).
    virtual void ApplyItemFilter() = 0;
    virtual std::vector<F12GroundItem> GetGroundItems() = 0;
    virtual void ApplyItemFilterToDropItem(const void* item) = 0;
};

// The item service's ground items, as every host answers them: the filter
// re-applied to all, the list with names, one entry given by its handle.
void ApplyGroundItemFilter();
std::vector<F12GroundItem> ListGroundItems();
void ApplyGroundItemFilterTo(const void* item);

void SetF12Host(F12Host* host);
F12Host* GetF12Host();

// One skill the automatic attack may cast by itself.
struct AutoSkillEntry {
    std::function<bool()> condition;
    F12SkillInfo skill;
    std::string optionName;
};

class ZRSettingsF12 : public ZRService {
public:
    ZRSettingsF12();
    ~ZRSettingsF12() override;

    void OnSceneEnter(ZRSceneObject* scene) override;

    // The settings service whose hang-up record is bound on entering the game.
    // Null: the engine's.
    static void SetSettingsSource(ZRSettings* settings);

    // ---- options, hot keys and skills ----
    int32_t GetConfigShowSettingsSetup(const std::string& name) const;
    void SetSound(double volume);
    bool SetAutoPractice(bool on, int32_t skill = -1, bool notify = true);
    int32_t GetAutoPracticeKey();
    int32_t GetAutoPracticeInterval();
    const std::string& GetAutoPracticeMagics();
    void EnableHotkeySwitch(bool on);
    std::string GetCutShortKeysData() const;
    void SetCurrentFuncHotkey(int32_t index);
    void CloseChangeHotkeyMode();
    void ClearHotkey(int32_t index);
    void AutoUseSkillInit();
    const AutoSkillEntry* AutoUseSkill(double ignored = 0.0);
    void ClearAutoSkills() { autoSkills.clear(); }
    void SetAutoClosePopWnd(fairygui::GComponent* owner, fairygui::GComponent* popup, fairygui::GComponent* trigger,
                            const std::string& function);
    void LoadSceneConfig();
    void SetBaseBtnSelected(const std::string& name, bool value) { (void)name, (void)value; }
    void SetBaseBtnStatus(const std::string& name, bool value) { (void)name, (void)value; }

    // ---- item filter, protection and target lists ----
    int32_t UpdateFilterItem();
    void SetItemsRenderer(fairygui::GList* list, const std::string& function);
    void SetItemRareColor(int32_t itemId, double paletteIndex);
    void SetItemRareTips(int32_t itemId, bool on);
    void SetItemAutoPick(int32_t itemId, bool on);
    void SetItemShowName(int32_t itemId, bool on);
    void SetFilterItemByDropItem();
    const std::string& GetProtectionItems(const std::string& optionName);
    const std::string& GetNearPlayer(int32_t range);
    const std::string& GetNearMonster(int32_t range);
    bool AddNotAttackMonster(const std::string& name);
    bool DelNotAttackMonster(const std::string& name);
    void SetAuxiliaryCbxs(int32_t index, int32_t value);
    void SetAuxiliarySwts(int32_t index, bool on);
    void SetAuxiliarySkill(int32_t slot, const std::string& skillName);

    // The row object of a filtered entry (what the row renderer sends).
    static nlohmann::json FilterRowJson(const ItemFilterEntry& entry);

    // Members, in declared order.
    HangUpSettings* auxiliary = nullptr;
    std::string m_strProtectionItems;
    std::string m_strAutoPracticeMagics;
    std::string m_strNearMonster;
    std::string m_strNearPlayer;
    std::vector<ItemFilterEntry*> filteredItems;
    std::vector<AutoSkillEntry> autoSkills;

private:
    void SetEntryFlag(int32_t itemId, const std::function<void(ItemFilterEntry&)>& change);
    void SaveAuxiliary();
};
