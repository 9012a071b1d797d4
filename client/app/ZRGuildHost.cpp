/*
 * One object with static lifetime answers the guild service, so installing it only hands out a
 * pointer and nothing is allocated or freed. Its methods look up the player, world and menu at
 * each call and do nothing, or return false, when these are absent.
 */
#include "app/ZRGuildHost.h"

#include "gui/UIContexMenu.h"
#include "gui/UIMainModule.h"
#include "logic/ZRGuild.h"
#include "script/ZRScript.h"
#include "world/ZRATHuman_Player.h"
#include "world/ZRWorldHost.h"

namespace {

class ZRProgramGuildHost : public GuildHost {
public:
    bool GetLocalPlayer(std::string& name, std::string& guild) override {
        if (g_pLocalPlayer == nullptr) return false;
        name = g_pLocalPlayer->m_strName;
        // A local player of another actor type still counts as present, but with an empty guild
        // name.
        const auto* player = dynamic_cast<const ZRATHuman_Player*>(g_pLocalPlayer);
        guild = player != nullptr ? player->m_strGuildName : std::string();
        return true;
    }

    void MarkActorsForRefresh(bool playersOnly) override {
        IWorldHost* world = GetWorldHost();
        if (world == nullptr) return;
        // Only marks the actors; nothing is redrawn here. Kind 0 is what playersOnly lets through.
        for (ZRActorObject* actor : world->GetActors())
            if (actor != nullptr && (!playersOnly || actor->m_nKind == 0)) actor->m_bNameColorDirty = 1;
    }

    void ToggleMemberMenu(const std::string& name, int32_t index) override {
        UIMainModule* main = UIMainModule::GetInstance();
        UIContexMenu* menu = main != nullptr ? main->UIGet_PlayerMenu() : nullptr;
        if (menu != nullptr) menu->ToggleForMember(name, index);
    }

    bool CallLuaFunctionWithObject(const std::string& function, fairygui::GObject* object,
                                   const std::string& text) override {
        return ZRScript::callLuaFunctionWithObject(function, object, text);
    }
};

ZRProgramGuildHost g_programGuildHost;

}  // namespace

void InstallGuildHost() { SetGuildHost(&g_programGuildHost); }

void RemoveGuildHost() {
    // A different host installed in the meantime is left in place.
    if (InstalledGuildHost() == &g_programGuildHost) SetGuildHost(nullptr);
}
