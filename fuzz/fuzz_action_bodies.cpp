// Server message bodies of the action service on a fake host without a
// socket: the first byte picks the message (a 1701xxx action, the player's and
// the hero's skill lists, an added, deleted or converted skill, the map
// description or the titles), the rest is its body. Reads may throw as the
// dispatcher expects; nothing may crash, leak or leave a pooled record listed.
#include <cstddef>
#include <cstdint>

#include "logic/ZRSkill.h"
#include "messages/CBaseMessage.h"
#include "play/ActionHost.h"
#include "play/ZRProtocol.h"
#include "play/ZRSkillLists.h"
#include "settings/ValueSystem.h"
#include "world/ZRActorObject.h"
#include "world/ZRHeroInfo.h"
#include "world/ZRWorldHost.h"

namespace {
struct Player : ZRActorObject {
    Player() : ZRActorObject(kKindHuman) {}
    void LoadLook() override {}
    void DrawBody(uint32_t, cocos2d::Node*, cocos2d::Node*, int32_t, int32_t, bool, bool) override {}
};

struct World {
    ValueSystem values;
    ActionHost host;
    Player player;
    ZRSkill skill;
    ZRProtocol protocol;
    World() {
        SetActionHost(&host);
        player.m_nJob = 1;
        g_pLocalPlayer = &player;
        InitHeroInfo()->m_nJob = 1;
        protocol.SetSkillService(&skill);
    }
};

using Body = void (ZRProtocol::*)(CBaseMessage&);
struct Entry {
    int32_t id;
    Body body;
};
const Entry kEntries[] = {
    {1703028, &ZRProtocol::OnMyMagics},     {1703200, &ZRProtocol::OnHeroMagics},
    {1703027, &ZRProtocol::OnAddMagic},     {1703209, &ZRProtocol::OnHeroAddMagic},
    {1703029, &ZRProtocol::OnDelMagic},     {1703030, &ZRProtocol::OnHeroDelMagic},
    {1703031, &ZRProtocol::OnConvertMagic}, {1703032, &ZRProtocol::OnHeroConvertMagic},
    {1703014, &ZRProtocol::OnMapDescription}, {1703038, &ZRProtocol::OnMyTitles},
};
constexpr size_t kEntryCount = sizeof(kEntries) / sizeof(kEntries[0]);
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static World* world = new World();
    if (size == 0) return 0;
    const uint8_t selector = data[0];
    const bool action = selector >= kEntryCount;
    const int32_t id = action ? 1701001 + (selector - int32_t(kEntryCount)) % 34 : kEntries[selector].id;
    CBaseMessage message(id);
    message.WriteBytes(data + 1, int32_t(size - 1 > 65536 ? 65536 : size - 1));
    message.SetReadPos(CBaseMessage::kHeaderLength);
    try {
        if (action)
            world->protocol.ProcessActMsg(0, message);
        else
            (world->protocol.*kEntries[selector].body)(message);
    } catch (...) {
        // A short or malformed body stops its reader, as in the dispatcher.
    }
    // Every listed player record is a live one: the skill service holds it.
    for (const SkillList* list : {&g_PlayerSkillLists.skills, &g_PlayerSkillLists.joint, &g_PlayerSkillLists.extra})
        for (MagicInfo* record : *list)
            if (!world->skill.HoldsRecord(record)) __builtin_trap();
    if (g_PlayerSkillLists.joint.size() > kJointSkillMax || g_HeroSkillLists.joint.size() > kJointSkillMax)
        __builtin_trap();
    return 0;
}
