// Server action messages (1702xxx) and the local player's own requests
// (1601xxx) with any bodies go through an actor's queue and decoder: no crash,
// the queue stays bounded and every spell record stays accounted for.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <list>
#include <string>
#include <vector>

#include "messages/CBaseMessage.h"
#include "world/ZRActorObject.h"
#include "world/ZRMagicRecords.h"
#include "world/ZRWorldHost.h"

namespace {

// Look loading and drawing are empty, and ProcessMsgQueue goes straight to TakeDueMessages, so the
// queue is driven only by the clock value the loop below passes in.
struct Actor : ZRActorObject {
    Actor() : ZRActorObject(kKindHuman) {}
    void LoadLook() override {}
    void DrawBody(uint32_t, cocos2d::Node*, cocos2d::Node*, int32_t, int32_t, bool, bool) override {}
    void ProcessMsgQueue(uint32_t now) override { TakeDueMessages(now); }
};

// A scene whose walk answers depend on the cell, with one target actor.
struct Host : IWorldHost {
    std::list<ZRActorObject*> actors, removed;
    int32_t mouseX = 3, mouseY = 4;
    // A cell is blocked when the low two bits of x and y agree. The target's cell (5, 1) gives 5 ^
    // 1 = 4 and 4 & 3 = 0, so it is blocked; the mouse cell (3, 4) gives 7 & 3 = 3 and is open.
    bool CanWalk(int32_t x, int32_t y) override { return ((x ^ y) & 3) != 0; }
    bool CanRun(int32_t x1, int32_t y1, int32_t x2, int32_t y2) override {
        return CanWalk(x1, y1) && CanWalk(x2, y2);
    }
    ZRActorObject* FindActorById(int64_t) override { return nullptr; }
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
    void GetMouseCell(int32_t& x, int32_t& y) override {
        x = mouseX;
        y = mouseY;
    }
    bool GetMapLayerPosition(WorldPoint&) override { return false; }
    void RefreshMapLayer() override {}
    void MarkLocalPlayerChanged() override {}
    cocos2d::Node* GetObjectRowNode(int32_t) override { return nullptr; }
    cocos2d::Node* GetOverheadNode() override { return nullptr; }
    void RefreshScriptWindow(const std::string&) override {}
    void UpdateHeroIcon() override {}
};

// The answers follow from the id alone, so one input always replays the same way and ids reach
// both outcomes: 15 is special and unlocked, 9 is special but locked.
struct Rules : IActorRules {
    bool IsSpecialCastSkill(int32_t id) override { return id % 3 == 0; }
    bool IsMagicUnlocked(int32_t id) override { return id % 5 == 0; }
    uint8_t GetLearnedSkillByte(int32_t id) override { return static_cast<uint8_t>(id); }
    int32_t GetSkillLevel(int32_t id) override { return id % 4; }
    bool IsNameColourRecheck() override { return true; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    Host host;
    Rules rules;
    ZRMagicRecords records;
    SetWorldHost(&host);
    ZRActorObject::SetRules(&rules);
    ZRMagicRecords::SetActive(&records);
    // Counts the registrations that succeeded, at most 8; the accounting check at the end compares
    // against it.
    size_t added = 0;
    for (int i = 0; i < 8; ++i) {
        int16_t serial = 0;
        if (records.Register(records.Acquire(), serial, 0)) ++added;
    }

    Actor actor, target;
    target.m_nCellX = 5;
    target.m_nCellY = 1;
    const uint8_t flags = data[0];
    if (flags & 1) g_pLocalPlayer = &actor;
    if (flags & 2) g_pMagicTarget = &target;
    actor.m_bDead = (flags & 4) ? 1 : 0;

    uint32_t now = 1000;
    size_t pos = 1;
    while (pos + 3 <= size) {
        const uint8_t kind = data[pos];
        const uint8_t low = data[pos + 1];
        size_t length = data[pos + 2];
        pos += 3;
        // pos is at most size here, so the subtraction cannot wrap, and a length byte larger than
        // the rest of the input takes just what is left.
        if (length > size - pos) length = size - pos;
        // With low = 45 an odd kind gives 1601005 and an even one 1702045.
        const int32_t id = (kind & 1) ? 1601000 + low % 40 : 1702000 + low % 64;
        const int32_t status = (kind & 2) ? static_cast<int32_t>(now + (low & 15)) : 0;
        ZRClientMessage message(status, 0, 0, id);
        message.SetMode((kind & 4) ? CBTArray::kModeVarint : CBTArray::kModeFixed);
        message.WriteBytes(data + pos, static_cast<int32_t>(length));
        pos += length;
        if (kind & 8)
            actor.RemoveQueuedMsg(message);
        else
            actor.PushMsg(message);
        if (kind & 16) actor.ProcessMsgQueue(now);
        if (kind & 32) actor.EndAction(now);
        if (kind & 64) actor.RemoveQueuedRequests();
        // Bit 7 moves the clock by 10 or leaves it, so several messages can share one time.
        now += (kind >> 7) * 10;
        // Checked after each step, so a queue that overshoots and drains again is still noticed.
        if (actor.GetQueuedCount() > ZRActorObject::kMaxQueued) std::abort();
    }
    // Non-zero statuses lie at most 15 past the clock of their step and the clock never goes back,
    // so now + 100 is later than all of them.
    actor.ProcessMsgQueue(now + 100);
    if (records.GetCount() + records.GetPoolSize() != added) std::abort();

    // These globals point at locals of this call. They are cleared before the return, so the
    // actors' destructors run with no host, rules or records installed.
    g_pLocalPlayer = nullptr;
    g_pMagicTarget = nullptr;
    ZRMagicRecords::SetActive(nullptr);
    ZRActorObject::SetRules(nullptr);
    SetWorldHost(nullptr);
    return 0;
}
