// Queues of random look changes, spell fires, fire failures and 1702xxx
// action bodies for a player, a hero and the local player: decoding,
// timing, spell fire, look selection and the labels must never crash, keep
// the queue bounded and keep shown frames inside the current range.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <list>
#include <string>
#include <vector>

#include "messages/CBaseMessage.h"
#include "messages/MessageIdConstants.h"
#include "settings/HumanDisplaySettings.h"
#include "settings/ValueSystem.h"
#include "world/ZRATHuman_Player.h"
#include "world/ZRActor.h"
#include "world/ZRHeroInfo.h"
#include "world/ZRWorldHost.h"

namespace {

// Every ftime here is 60 or more, well above the floor of 5 that the record loop checks. Stand
// takes 4 frames plus 4 skipped, and Walk starts at 64, which is eight such groups later.
const char kActions[] = R"(<R><HumanAction id="Human">
  <Stand start="0" frame="4" skip="4" ftime="200"/>
  <Walk start="64" frame="6" skip="2" ftime="90"/>
  <Run start="128" frame="6" skip="2" ftime="100"/>
  <WarMode start="192" frame="1" ftime="200"/>
  <Hit start="200" frame="6" skip="2" ftime="85"/>
  <BigHit start="328" frame="8" ftime="70"/>
  <Spell start="392" frame="6" skip="2" ftime="60"/>
  <Struck start="472" frame="3" skip="5" ftime="70"/>
  <Die start="536" frame="4" skip="4" ftime="120"/>
</HumanAction></R>)";

// A permissive world: every step is allowed and there are no nodes to attach to. Frame time and
// server time both read now, which the test moves by hand, while the frame delta stays at 16
// whatever the step.
struct Host : IWorldHost {
    std::list<ZRActorObject*> actors, removed;
    uint32_t now = 0;
    bool CanWalk(int32_t, int32_t) override { return true; }
    bool CanRun(int32_t, int32_t, int32_t, int32_t) override { return true; }
    ZRActorObject* FindActorById(int64_t id) override {
        for (ZRActorObject* a : actors)
            if (static_cast<int64_t>(a->m_nObjectId) == id) return a;
        return nullptr;
    }
    std::list<ZRActorObject*>& GetActors() override { return actors; }
    std::list<ZRActorObject*>& GetRemovedActors() override { return removed; }
    // No script runs here: a walk over a copy is enough.
    void WalkActors(const std::function<void(ZRActorObject*)>& visit) override {
        // Visitors may change the actor list without upsetting this loop, but the actors
        // themselves must outlive the walk.
        const std::vector<ZRActorObject*> copy(GetActors().begin(), GetActors().end());
        for (ZRActorObject* actor : copy) visit(actor);
    }
    bool ActorLeftDuringWalk(const ZRActorObject*) override { return false; }
    uint32_t GetFrameTime() override { return now; }
    uint32_t GetFrameDelta() override { return 16; }
    uint32_t GetServerTime() override { return now; }
    void GetMouseCell(int32_t& x, int32_t& y) override { x = y = 0; }
    bool GetMapLayerPosition(WorldPoint&) override { return false; }
    void RefreshMapLayer() override {}
    void MarkLocalPlayerChanged() override {}
    cocos2d::Node* GetObjectRowNode(int32_t) override { return nullptr; }
    cocos2d::Node* GetOverheadNode() override { return nullptr; }
    void RefreshScriptWindow(const std::string&) override {}
    void UpdateHeroIcon() override {}
};

// Kinds 4 to 7 all take the default, so half of the kind values reach the 1702000 to 1702063
// range; low 70 gives 1702006.
int32_t PickId(uint8_t kind, uint8_t low) {
    switch (kind & 7) {
        case 0: return MSG_MS2C_NORMAL_FEATURECHANGED;
        case 1: return MSG_MS2C_NORMAL_MAGICFIRE;
        case 2: return MSG_MS2C_NORMAL_MAGICFIRE_FAIL;
        case 3: return MSG_MS2C_NORMAL_SPACEMOVE_SHOW2;
        default: return 1702000 + low % 64;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    Host host;
    ValueSystem values;
    // The byte length of each name modulo 7 picks its bit of byte 0, so names with equal
    // remainders switch together. The first two names are both 23 bytes in UTF-8 and share bit 2.
    for (const char* name : {"CXX-基础-平滑模式", "CXX-基础-玩家简装", "CXX-基础-隐藏斗笠", "CXX-RAIN-武器简装",
                             "CXX-基础-隐藏翅膀", "CXX-基础-隐藏武器效果", "CXX-基础-冰咆哮简化", "CXX-基础-全名显示",
                             "CXX-基础-显示称号", "CXX-基础-显示封号", "CXX-基础-数字显血", "CXX-基础-玩家显示等级",
                             "CXX-基础-百分比显示血值", "CXX-RAIN-开启仇人变色", "CXX-基础-隐藏尸体"})
        values.SetBool(name, (data[0] >> (std::string(name).size() % 7)) & 1);
    values.SetBool("CXX-基础-玩家显示名字", true);
    ZRActor actors;
    actors.GetConfig().ParseActions(kActions, sizeof(kActions) - 1);
    HumanDisplaySettings display;
    display.m_nRushFramesPerCell = data[1] % 5;
    display.m_bGuildPattern = 1;
    display.m_strGuildPattern = (data[1] & 8) ? "{}{}" : "<{}>";
    // The host and both services are installed as pointers to locals, so they must be in place
    // before the actors exist and be cleared before this function returns.
    SetWorldHost(&host);
    ZRATHuman_Player::SetActorService(&actors);
    ZRATHuman_Player::SetDisplaySettings(&display);
    InitHeroInfo();
    {
        // The inner scope destroys the actors while the host and the services are still installed.
        ZRATHuman_Player player, hero, local;
        player.m_nObjectId = 1;
        hero.m_nObjectId = 2;
        hero.m_bHero = 1;
        local.m_nObjectId = 3;
        // Matches the id given to the hero actor above.
        g_pHeroInfo->m_nHeroId = 2;
        g_pLocalPlayer = &local;
        ZRATHuman_Player* all[3] = {&player, &hero, &local};
        for (ZRATHuman_Player* a : all) host.actors.push_back(a);
        host.now = 1000;
        size_t pos = 2;
        while (pos + 3 <= size) {
            const uint8_t kind = data[pos];
            const uint8_t low = data[pos + 1];
            size_t length = data[pos + 2];
            pos += 3;
            // A length running past the input is cut to what is left: 200 with 10 bytes remaining
            // reads 10.
            if (length > size - pos) length = size - pos;
            // Bits 3 to 7 choose the actor, so the timing and label bits count too: kind 0x48
            // gives 9 % 3 = 0, the player, with a due time.
            ZRATHuman_Player& actor = *all[(kind >> 3) % 3];
            // The due time lies at most 63 ahead. The clock later advances by seven times the same
            // low bits, so it has reached that time before the next record.
            const int32_t due = (kind & 0x40) ? static_cast<int32_t>(host.now + (low & 63)) : 0;
            ZRClientMessage message(due, static_cast<int32_t>(host.now), static_cast<int32_t>(host.now),
                                    PickId(kind, low));
            message.SetMode((low & 0x80) ? CBTArray::kModeVarint : CBTArray::kModeFixed);
            message.SetObjectId(actor.m_nObjectId);
            message.WriteBytes(data + pos, static_cast<int32_t>(length));
            pos += length;
            actor.PushMsg(message);
            actor.ProcessInstantMsgs(host.now);
            actor.ProcessMsgQueue(host.now);
            actor.UpdateAction(host.now, 0);
            if (kind & 0x80) {
                // pos has already moved past the body, so its start is pos - length.
                actor.m_strTopText.assign(reinterpret_cast<const char*>(data + pos - length), length);
                actor.m_strTitle = actor.BuildInfoLines();
                actor.UpdateNameLabel(host.now, nullptr, nullptr, 0, 0);
                actor.ComputeNameColor();
            }
            host.now += (low & 0x3F) * 7;
            if (actor.GetQueuedCount() > ZRActorObject::kMaxQueued) std::abort();
            if (actor.m_nCurAction != 0 && actor.m_nFrameTime < 5) std::abort();
        }
        // With no new messages, 640 ms pass in steps of 40 so that waiting messages can come due
        // for all three actors, not just the one a record names.
        for (int i = 0; i < 16; ++i) {
            host.now += 40;
            for (ZRATHuman_Player* a : all) {
                a->ProcessInstantMsgs(host.now);
                a->ProcessMsgQueue(host.now);
                a->UpdateAction(host.now, 0);
                a->UpdateLookImages(host.now);
            }
        }
        // The list and the global hold addresses of locals, so both are emptied before those
        // actors are destroyed.
        host.actors.clear();
        g_pLocalPlayer = nullptr;
    }
    ZRATHuman_Player::SetActorService(nullptr);
    ZRATHuman_Player::SetDisplaySettings(nullptr);
    SetWorldHost(nullptr);
    return 0;
}
