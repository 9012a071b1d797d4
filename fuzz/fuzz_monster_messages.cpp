// Monster action messages with any ids and bodies go through PushMsg (the
// push-back expansion included), the monster's own decoder and its frame
// update: no crash, no unbounded queue, effects and obstacles asked only for
// sane cells.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <list>
#include <string>
#include <vector>

#include "messages/CBaseMessage.h"
#include "world/ActorEffectsFake.h"
#include "settings/ValueSystem.h"
#include "world/ZRATMonster.h"
#include "world/ZRActor.h"
#include "world/ZRActorOverhead.h"
#include "world/ZRWorldHost.h"

namespace {

// Builds a fresh host, effect counter, settings and actor service for each input, installs them
// through the global setters, and drives one monster with what is left of the input. Byte 0
// chooses the smooth mode and the look, byte 1 the walk interval; after them come records of a
// kind byte, a low byte, a length byte and a body. The bits of each kind byte decide how its
// message is built, how it is delivered and what runs afterwards. Time is the host's own counter,
// moved forward only by the loops, so a run does not depend on the real clock.
const char kLooks[] = R"(<Avatars>
  <Avatar id="40" desc="Wolf" snd="w.wav" snd_appear="a.wav">
    <Config dir="0,1,2,3,4,5,6,7">
      <Action type="stand" pkg="M" start="0" frame="4" skip="6" ftime="100"/>
      <Action type="walk" pkg="M" start="10" frame="6" skip="4" ftime="90" effect="3"/>
      <Action type="attack" pkg="M" start="20" frame="5" skip="5" ftime="120" effect="7"/>
      <Action type="skill" pkg="M" start="30" frame="3" ftime="80" effect="8"/>
      <Action type="death" pkg="M" start="40" frame="4" loop="1" stop="4" effect="9"/>
      <Effect type="attack" pkg="F" start="0" frame="3" ftime="60" loop="2"/>
    </Config>
  </Avatar>
  <Avatar id="900"><Config dir="0,7"><Action type="stand" start="1" frame="1"/></Config></Avatar>
</Avatars>)";

// Every cell is open and every node is null, so movement is never blocked by the map and no scene
// is needed. Frame time and server time both return now, so the two clocks cannot drift apart.
struct Host : IWorldHost {
    std::list<ZRActorObject*> actors, removed;
    uint32_t now = 0;
    bool CanWalk(int32_t, int32_t) override { return true; }
    bool CanRun(int32_t, int32_t, int32_t, int32_t) override { return true; }
    ZRActorObject* FindActorById(int64_t) override { return nullptr; }
    std::list<ZRActorObject*>& GetActors() override { return actors; }
    std::list<ZRActorObject*>& GetRemovedActors() override { return removed; }
    // No script runs here: a walk over a copy is enough.
    void WalkActors(const std::function<void(ZRActorObject*)>& visit) override {
        // The copy keeps this loop's iterators valid when a visit adds to or removes from the
        // actor list.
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

// Counts what the monster starts; a player handle is never dereferenced.
struct Effects : ActorEffectsFake {
    // Shared by all the start methods below and zero for each input, so the same input meets the
    // same refusals in StartChildAt.
    size_t started = 0;
    void PlayOnActor(uint32_t, int32_t, int32_t, int32_t, ZRActorObject*, int32_t) override { ++started; }
    bool StartMoveEffect(uint32_t, int32_t, int32_t, ZRActorObject*) override { return false; }
    // Ids 1 to 99 exist, which covers the effects 3, 7, 8 and 9 named in kLooks.
    bool HasEffect(int32_t id) override { return id > 0 && id < 100; }
    bool IsFlyAuto(int32_t id) override { return id % 2 == 1; }
    void* PlayStageAt(void*, uint32_t, int32_t, int32_t stage, int32_t, int32_t, int32_t, uint64_t) override {
        if (stage < 0 || stage > 8) std::abort();
        ++started;
        // Any non-null pointer serves as the player handle, and this one needs no allocation.
        return this;
    }
    void* PlayOnActorUnder(void*, uint32_t, int32_t, int32_t stage, int32_t, uint64_t, int32_t) override {
        if (stage < 0 || stage > 8) std::abort();
        ++started;
        return this;
    }
    void* StartChildAt(void* parent, uint32_t, int32_t, int32_t, int32_t, int32_t, int32_t) override {
        ++started;
        // The count is raised first, so the start that brings it to 3, 6 or 9 is refused with
        // null, which exercises the monster's handling of a failed child.
        return started % 3 == 0 ? nullptr : parent;
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Both setup bytes must be there; an input of exactly two has no records and runs only the
    // closing ticks.
    if (size < 2) return 0;
    Host host;
    Effects effects;
    ValueSystem values;
    values.SetBool("CXX-基础-平滑模式", (data[0] & 1) != 0);
    values.SetBool("CXX-基础-隐藏尸体", false);
    values.SetBool("CXX-基础-怪物简装", false);
    ZRActor actors;
    static const char kActions[] = "<R><HumanAction id='Human'><Run ftime='90'/></HumanAction></R>";
    actors.GetConfig().ParseActions(kActions, sizeof(kActions) - 1);
    actors.GetConfig().ParseAvatarFile("Config/Avatar.xml", kLooks, sizeof(kLooks) - 1);
    SetWorldHost(&host);
    ZRActorObject::SetEffects(&effects);
    ZRATMonster::SetActorService(&actors);
    {
        // Look 900 has only a stand action and two directions, so other actions meet missing
        // entries. The inner scope destroys the monster while the host, effects and service are
        // still installed.
        ZRATMonster monster(actors.GetConfig().GetAvatarConfig((data[0] & 2) ? 900 : 40));
        host.actors.push_back(&monster);
        monster.m_nMinWalkInterval = static_cast<uint32_t>(data[1]) * 4;
        monster.m_Ability.m_nHP = 10;
        monster.m_Ability.m_nMaxHP = 20;
        host.now = 1000;
        size_t pos = 2;
        // A record needs its whole three-byte header; one or two bytes left at the end are
        // ignored.
        while (pos + 3 <= size) {
            const uint8_t kind = data[pos];
            const uint8_t low = data[pos + 1];
            size_t length = data[pos + 2];
            pos += 3;
            // A length beyond the input is cut to what remains: 200 with 10 bytes left becomes 10.
            // Since pos never exceeds size, the subtraction cannot wrap.
            if (length > size - pos) length = size - pos;
            // Odd kinds give 1703000 to 1703255, even ones 1702000 to 1702079; a low byte of 200
            // gives 1703200 or 1702040.
            const int32_t id = (kind & 1) ? 1703000 + low : 1702000 + low % 80;
            // The due time is either zero or at most 63 past the present; a low byte of 200 gives
            // now + 8.
            const int32_t due = (kind & 2) ? static_cast<int32_t>(host.now + (low & 63)) : 0;
            ZRClientMessage message(due, static_cast<int32_t>(host.now), static_cast<int32_t>(host.now), id);
            message.SetMode((kind & 4) ? CBTArray::kModeVarint : CBTArray::kModeFixed);
            message.WriteBytes(data + pos, static_cast<int32_t>(length));
            pos += length;
            // Bit 3 hands the message straight to the decoder, so bodies are also read without
            // passing through the queue.
            if (kind & 8)
                monster._proc_msg(host.now, message);
            else
                monster.PushMsg(message);
            // Processing and updating have separate bits, so messages can pile up over many
            // records before anything takes them out.
            if (kind & 16) monster.ProcessMsgQueue(host.now);
            if (kind & 32) monster.UpdateAction(host.now, 0);
            // The top two bits advance the clock by 0, 37, 74 or 111, never backwards.
            host.now += (kind >> 6) * 37;
            if (monster.GetQueuedCount() > 1024) std::abort();
        }
        // Eight steps of 50 carry the clock past every due time set above, which is at most 63
        // ahead.
        for (int i = 0; i < 8; ++i) {
            host.now += 50;
            monster.ProcessMsgQueue(host.now);
            monster.UpdateAction(host.now, 0);
        }
        if (monster.GetQueuedCount() > 1024) std::abort();
        // The list holds a plain pointer to the monster, so it is emptied before the monster goes
        // out of scope.
        host.actors.clear();
    }
    // These globals point at locals of this call and must be cleared before it returns.
    ZRATMonster::SetActorService(nullptr);
    ZRActorObject::SetEffects(nullptr);
    SetWorldHost(nullptr);
    return 0;
}
