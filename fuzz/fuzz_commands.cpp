// Texts through the chat line and the script commands of the action service
// without a socket: the first byte chooses the entry (chat line, script
// command, travel link) and, for script commands, whether the input box's OK
// is pressed with the rest of the text. Nothing may crash or leak.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "play/ActionHost.h"
#include "play/ZRProtocol.h"
#include "settings/ValueSystem.h"
#include "settings/ZRSettings.h"
#include "world/ZRActorObject.h"
#include "world/ZRMap.h"
#include "world/ZRWorldHost.h"
#include "play/ActionHostFake.h"

namespace {
struct Player : ZRActorObject {
    Player() : ZRActorObject(kKindHuman) {}
    void LoadLook() override {}
    void DrawBody(uint32_t, cocos2d::Node*, cocos2d::Node*, int32_t, int32_t, bool, bool) override {}
};

struct Host : ActionHostFake {
    std::function<void(const std::string&)> ok;
    bool HasMainScreen() override { return true; }
    bool OpenInputBox(const std::string&, bool, std::function<void(const std::string&)> onOk) override {
        ok = std::move(onOk);
        return true;
    }
};

struct World {
    ValueSystem values;
    ZRSettings settings;
    ZRMap map;
    Host host;
    Player player;
    ZRProtocol protocol;
    World() {
        values.RegisterDefaults();
        settings.m_clientSetup.UseFindPath = true;
        protocol.SetServices(&map, &settings);
        SetActionHost(&host);
        player.m_nCellX = player.m_nCellY = 10;
        g_pLocalPlayer = &player;
    }
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static World* world = new World();
    if (size == 0) return 0;
    const uint8_t selector = data[0];
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1 > 4096 ? 4096 : size - 1);
    world->host.ok = nullptr;
    switch (selector % 3) {
    case 0: world->protocol.SendChat(text); break;
    case 1: {
        world->protocol.RunScriptCommand({selector, int32_t(selector >> 2), uint8_t(selector), text, ""});
        if (world->host.ok) {
            auto ok = world->host.ok;  // the answer may open the next box
            ok(text.substr(text.size() / 2));
        }
        break;
    }
    default: world->protocol.ProcessMoveToLink(text); break;
    }
    world->protocol.StopAutoMove("");
    return 0;
}
