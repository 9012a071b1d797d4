#pragma once
// What the guild service hears while no GuildHost is installed (the accessor logs that
// once): every question answered "not there", nothing shown, sent or played.
#include "logic/ZRGuild.h"

class GuildHostAbsent : public GuildHost {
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
