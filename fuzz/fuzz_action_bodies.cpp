// Server message bodies of the action service on a fake host without a
// socket: the first byte picks the message (a 1701xxx action, the player's and
// the hero's skill lists, an added, deleted or converted skill, the map
// description, the titles, or an actor's spell: 254 a human's, 255 a
// monster's), the rest is its body. Reads may throw as the
// dispatcher expects; nothing may crash, leak or leave a pooled record listed.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <list>
#include <set>
#include <string>
#include <vector>

#include "logic/ZRSkill.h"
#include "messages/CBaseMessage.h"
#include "net/ZRMsgDispatcher.h"
#include "play/ActionHost.h"
#include "play/ActionHostFake.h"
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

// The scene's actors as the spell body finds them.
struct SpellWorld : IWorldHost {
    Player human;
    Player monster;
    std::list<ZRActorObject*> actors{&human, &monster}, removed;
    SpellWorld() {
        human.m_nObjectId = 20001;
        monster.m_nObjectId = 40001;
        monster.m_Feature.m_wValue7 = 1;
    }
    bool CanWalk(int32_t, int32_t) override { return true; }
    bool CanRun(int32_t, int32_t, int32_t, int32_t) override { return true; }
    ZRActorObject* FindActorById(int64_t id) override {
        return id == 20001 ? &human : id == 40001 ? &monster : nullptr;
    }
    std::list<ZRActorObject*>& GetActors() override { return actors; }
    std::list<ZRActorObject*>& GetRemovedActors() override { return removed; }
    // No script runs here: a walk over a copy is enough.
    void WalkActors(const std::function<void(ZRActorObject*)>& visit) override {
        const std::vector<ZRActorObject*> copy(GetActors().begin(), GetActors().end());
        for (ZRActorObject* actor : copy) visit(actor);
    }
    bool ActorLeftDuringWalk(const ZRActorObject*) override { return false; }
    uint32_t GetFrameTime() override { return 0; }
    uint32_t GetFrameDelta() override { return 0; }
    uint32_t GetServerTime() override { return 0; }
    void GetMouseCell(int32_t& x, int32_t& y) override { x = y = 0; }
    bool GetMapLayerPosition(WorldPoint&) override { return false; }
    void RefreshMapLayer() override {}
    void MarkLocalPlayerChanged() override {}
    cocos2d::Node* GetObjectRowNode(int32_t) override { return nullptr; }
    cocos2d::Node* GetOverheadNode() override { return nullptr; }
    void RefreshScriptWindow(const std::string&) override {}
    void UpdateHeroIcon() override {}
};

struct World {
    ValueSystem values;
    ActionHostFake host;
    Player player;
    ZRSkill skill;
    ZRProtocol protocol;
    SpellWorld scene;
    World() {
        SetWorldHost(&scene);
        SetActionHost(&host);
        player.m_nJob = 1;
        g_pLocalPlayer = &player;
        InitHeroInfo()->m_nJob = 1;
        protocol.SetSkillService(&skill);
    }
};

World* gWorld = nullptr;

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
    static World* world = [] {
        gWorld = new World();
        // The world lives to the end, but the hero's lists are a global that
        // goes first: their records go back to the pool before, as the
        // protocol's own end does in the client.
        std::atexit([] { gWorld->protocol.ClearSkillLists(); });
        return gWorld;
    }();
    if (size == 0) return 0;
    const uint8_t selector = data[0];
    const bool spell = selector >= 254;
    const bool action = !spell && selector >= kEntryCount;
    const int32_t id = spell    ? 1702016
                       : action ? 1701001 + (selector - int32_t(kEntryCount)) % 34
                                : kEntries[selector].id;
    CBaseMessage message(id);
    if (spell) message.SetObjectId(selector == 254 ? 20001 : 40001);
    message.WriteBytes(data + 1, int32_t(size - 1 > 65536 ? 65536 : size - 1));
    message.SetReadPos(CBaseMessage::kHeaderLength);
    try {
        if (spell)
            world->protocol.ProcessSpellMsg(message, tagMsgStatus{0, 1000, 1000});
        else if (action)
            world->protocol.ProcessActMsg(0, message);
        else
            (world->protocol.*kEntries[selector].body)(message);
    } catch (...) {
        // A short or malformed body stops its reader, as in the dispatcher.
    }
    if (spell) {
        // The actors play nothing here: their queues and the spell records start empty again.
        world->scene.human.m_MsgQueue.clear();
        world->scene.monster.m_MsgQueue.clear();
        world->protocol.m_MagicRecords.Clear();
    }
    // Every listed player record is a live one: the skill service holds it.
    for (const SkillList* list : {&g_PlayerSkillLists.skills, &g_PlayerSkillLists.joint, &g_PlayerSkillLists.extra})
        for (MagicInfo* record : *list)
            if (!world->skill.HoldsRecord(record)) __builtin_trap();
    if (g_PlayerSkillLists.joint.size() > kJointSkillMax || g_HeroSkillLists.joint.size() > kJointSkillMax)
        __builtin_trap();
    // Every record out of the pool has an owner: the skill service (the
    // player's) or the hero's lists. One that has none is lost for good.
    std::set<const MagicInfo*> owned;
    for (const auto& map : world->skill.m_mapLearned)
        for (const auto& entry : map) owned.insert(entry.second);
    for (const SkillList* list : {&g_HeroSkillLists.skills, &g_HeroSkillLists.joint, &g_HeroSkillLists.extra})
        owned.insert(list->begin(), list->end());
    if (size_t(world->protocol.m_poolMagicInfos.GetUsed()) != owned.size()) __builtin_trap();
    return 0;
}
