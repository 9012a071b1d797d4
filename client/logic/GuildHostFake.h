#pragma once
// The guild host that answers every question "not there": the base of the
// test hosts, and what the guild service hears before the program installs its host.
#include "logic/ZRGuild.h"

class GuildHostFake : public GuildHost {
public:
    bool GetLocalPlayer(std::string& name, std::string& guild) override {
        (void)name, (void)guild;
        return false;
    }
    void MarkActorsForRefresh(bool playersOnly) override { (void)playersOnly; }
    void ToggleMemberMenu(const std::string& name, int32_t index) override { (void)name, (void)index; }
    bool CallLuaFunctionWithObject(const std::string& function, fairygui::GObject* object,
                                           const std::string& text) override {
        (void)function, (void)object, (void)text;
        return false;
    }
};
