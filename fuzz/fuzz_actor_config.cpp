// Actions.xml and the look files come from the resource root and may be
// replaced by the server: any bytes must be refused or read into records the
// pool accounts for.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/CCMessageBox.h"
#include "world/ZRActorConfig.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Duplicate and bad-direction notices are boxes: recorded, never shown.
    static const bool quiet = (cocos2d::setMessageBoxRecorder([](const std::string&, const std::string&) {}), true);
    (void)quiet;
    ZRActorConfig config;
    const char* text = reinterpret_cast<const char*>(data);
    config.ParseActions(text, size);
    if (const HumanActionSet* human = config.FindHumanActions("Human")) (void)human->timings[0].ftime;
    config.ParseAvatarFile("Config/Avatar.xml", text, size);
    size_t used = 0;
    for (const auto& look : config.GetConfiguredLooks()) {
        AvatarConfig& a = *config.GetAvatarConfig(look.first);
        for (uint32_t d = 0; d < 8; ++d) {
            if (ActionSlots* s = a.GetActionConfig(d)) (void)s->ForMessage(1702013);
        }
        for (const auto& dir : a.actions)
            for (AnimationConfig* r : dir.second.slots) used += r ? 1 : 0;
        for (const auto& dir : a.effects)
            for (AnimationConfig* r : dir.second.slots) used += r ? 1 : 0;
    }
    // Every record a look holds is counted live; nothing else is.
    if (static_cast<size_t>(config.GetPool().GetLiveCount()) != used) std::abort();
    return 0;
}
