/*
 * Answers an F12 window's questions about the running client and carries out its requests, by
 * reaching into the global player, engine, main screen, script and block objects. Nearly all state
 * lives in those globals; the host itself holds just m_popupState. Pointers are tested at the time
 * of the call, so a query made before the player or engine exists gives a neutral answer instead
 * of crashing. Skill data leaves as F12SkillInfo values built from the skill service's records.
 */
#include "app/ZRMainScreenHostsShared.h"

using namespace main_screen_hosts;

// ---------------------------------------------------------------- F12 window

bool ProgramF12Host::HasMainScreen() { return Main() != nullptr; }

bool ProgramF12Host::HasPlayer() { return g_pLocalPlayer != nullptr; }

bool ProgramF12Host::HasGameScene() { return GameScene() != nullptr; }

// On false, x and y keep whatever the caller had in them, so the result must be tested before they
// are used.
bool ProgramF12Host::GetPlayerCell(int32_t& x, int32_t& y) {
    if (g_pLocalPlayer == nullptr) return false;
    x = g_pLocalPlayer->m_nCellX;
    y = g_pLocalPlayer->m_nCellY;
    return true;
}

// The integer a acts as a flag: 0 passes false and any other value true. The value b is accepted
// but has no effect, and without a main screen the message is dropped.
void ProgramF12Host::AddChatMessage(const std::string& text, const std::string& second, const cocos2d::Color4B& fore,
                                    const cocos2d::Color4B& back, int32_t a, int32_t b) {
    (void)b;
    if (UIMainModule* main = Main()) main->AddChatMessage(fore, back, a != 0, nullptr, text, second);
}

uint32_t ProgramF12Host::GetPlayerStateFlags() { return g_pLocalPlayer != nullptr ? g_pLocalPlayer->m_nStateFlags : 0; }

// Skills 66 and 113 are answered from globals before the protocol is looked up, so they work even
// when there is no engine. Skills 26, 43 and 56 need the protocol and read as not armed without
// it. Any other id gives false.
bool ProgramF12Host::IsSkillArmed(int32_t skillId) {
    switch (skillId) {
        case 66: return g_bHeroLongHit2;
        case 113: return g_bSmiteLongHit2;
        default: break;
    }
    ZRProtocol* protocol = g_pEngine != nullptr ? g_pEngine->getProtocol() : nullptr;
    if (protocol == nullptr) return false;
    switch (skillId) {
        case 26: return protocol->m_bFireHit != 0;
        case 43: return protocol->m_bTwinHit != 0;
        case 56: return protocol->m_bPursueHit != 0;
        default: return false;
    }
}

bool ProgramF12Host::HasSelectedTarget() { return g_pFocusActor != nullptr; }

void ProgramF12Host::SetCurrentFuncHotkeySlot(int32_t index) {
    if (UIMainModule* main = Main()) main->m_hotkeyEditSlot = index;
}

// The module is looked up first so that the caller can tell an unknown module from a known one.
// True means that the trigger was handed on; it says nothing about what the handler did.
bool ProgramF12Host::TriggerUiModule(const std::string& module, const std::string& function, const std::string& arg) {
    ZRBlock* blocks = ZRBlock::GetInstance();
    if (blocks == nullptr || blocks->FindModule(module) == nullptr) return false;
    blocks->TriggerCustom(module, function, arg, true, false);
    return true;
}

void ProgramF12Host::CallLuaFunctionNoArgs(const std::string& function) { ZRScript::callLuaFunctionNoArgs(function); }

// The single m_popupState member is passed on each call, so popups armed through the same host
// share one state record.
void ProgramF12Host::ArmPopupAutoCloser(fairygui::GComponent* owner, fairygui::GComponent* popup,
                                        fairygui::GComponent* trigger, std::function<void()> callback) {
    AutoClosePopup(&m_popupState, owner, popup, trigger, std::move(callback));
}

// Returns -1 without a player, which keeps "no player" apart from job 0.
int32_t ProgramF12Host::GetPlayerJob() { return g_pLocalPlayer != nullptr ? g_pLocalPlayer->m_nJob : -1; }

// Lists group 0 of the learned skills in the container's own order. Null records are skipped
// because F12SkillOf takes a reference, and the list is empty when there is no skill service.
std::vector<F12SkillInfo> ProgramF12Host::GetPlayerSkills() {
    std::vector<F12SkillInfo> out;
    if (ZRSkill* skills = F12SkillService())
        for (const auto& [id, record] : skills->m_mapLearned[0])
            if (record != nullptr) out.push_back(F12SkillOf(*record));
    return out;
}

bool ProgramF12Host::FindSkill(int32_t id, F12SkillInfo& out) {
    ZRSkill* skills = F12SkillService();
    const MagicInfo* record = skills != nullptr ? skills->FindSkill(id) : nullptr;
    if (record == nullptr) return false;
    out = F12SkillOf(*record);
    return true;
}

bool ProgramF12Host::FindSkillByName(const std::string& name, F12SkillInfo& out) {
    ZRSkill* skills = F12SkillService();
    const MagicInfo* record = skills != nullptr ? skills->FindSkillByName(name) : nullptr;
    if (record == nullptr) return false;
    out = F12SkillOf(*record);
    return true;
}

// Without a skill service the name comes back unchanged and the level is ignored, so the caller
// still has something to show.
std::string ProgramF12Host::GetSkillName(const std::string& utf8Name, int32_t level) {
    ZRSkill* skills = F12SkillService();
    return skills != nullptr ? skills->GetSkillName(utf8Name, level) : utf8Name;
}

// ---------------------------------------------------------------- F12 window: scene, sound, lists

bool ProgramF12Host::HasBackgroundMusic() {
    ZRRes* res = g_pEngine != nullptr ? g_pEngine->getRes() : nullptr;
    return res != nullptr && res->m_sound.GetBackgroundMusicId() != ZRSound::kInvalidAudioId;
}

void ProgramF12Host::SetBackgroundMusicVolume(float volume) {
    if (ZRRes* res = g_pEngine != nullptr ? g_pEngine->getRes() : nullptr) res->m_sound.SetBackgroundMusicVolume(volume);
}

void ProgramF12Host::SetListItemRenderer(fairygui::GList* list,
                                         std::function<void(int32_t, fairygui::GObject*)> renderer) {
    if (list == nullptr) return;
    // The renderer is moved into the closure, so the list owns it from here on and any earlier
    // itemFiller is replaced. The inner test matters because calling an empty std::function
    // throws.
    list->itemFiller = [renderer = std::move(renderer)](int index, fairygui::GObject* row) {
        if (renderer) renderer(index, row);
    };
}

void ProgramF12Host::CallLuaFunctionWithObject(const std::string& function, fairygui::GObject* object,
                                               const std::string& text) {
    ZRScript::callLuaFunctionWithObject(function, object, text);
}

void ProgramF12Host::ApplyItemFilter() { ApplyGroundItemFilter(); }

std::vector<F12GroundItem> ProgramF12Host::GetGroundItems() { return ListGroundItems(); }

void ProgramF12Host::ApplyItemFilterToDropItem(const void* item) { ApplyGroundItemFilterTo(item); }
