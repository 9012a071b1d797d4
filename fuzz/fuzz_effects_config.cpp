// The effect files come from the resource root and may be pushed by the
// server: any bytes are read or refused, and every definition read can be
// played, stepped and released without a crash, a hang or a lost player.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <list>
#include <string>
#include <vector>

#include "engine/CCMessageBox.h"
#include "world/MapEventObject.h"
#include "world/ZREffect.h"
#include "world/ZRWorldHost.h"

namespace {

struct Actor : ZRActorObject {
    explicit Actor(uint64_t id) : ZRActorObject(kKindMonster) { m_nObjectId = id; }
    void LoadLook() override {}
    void DrawBody(uint32_t, cocos2d::Node*, cocos2d::Node*, int32_t, int32_t, bool, bool) override {}
};

struct Host : IWorldHost {
    Actor a{1}, b{2};
    std::list<ZRActorObject*> none;
    bool CanWalk(int32_t, int32_t) override { return true; }
    bool CanRun(int32_t, int32_t, int32_t, int32_t) override { return true; }
    ZRActorObject* FindActorById(int64_t id) override { return id == 1 ? &a : id == 2 ? &b : nullptr; }
    std::list<ZRActorObject*>& GetActors() override { return none; }
    std::list<ZRActorObject*>& GetRemovedActors() override { return none; }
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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Duplicate ids and zero frame times are boxes: recorded, never shown.
    static const bool quiet = (cocos2d::setMessageBoxRecorder([](const std::string&, const std::string&) {}), true);
    (void)quiet;
    static Host host;
    host.b.m_nShiftX = 300;
    SetWorldHost(&host);
    ZREffect::SetWindowSizeForTests(1024, 768);
    {
        ZREffect effects;
        effects.ParseEffectsXml(reinterpret_cast<const char*>(data), size);
        int plays = 0;
        for (const auto& [id, config] : effects.m_Configs) {
            if (++plays > 64) break;
            for (int32_t type = 0; type < kEffectStageCount; ++type)
                for (int32_t level : {-5, 0, 3, 1000000}) {
                    if (const EffectStageTable* t = config.Table(type)) (void)t->FindLevel(level, nullptr);
                    effects.PlayStage(nullptr, 0, id, type, level, 5, 5, 1, nullptr);
                    effects.PlayOnActor(nullptr, 0, id, type, level, 2, 3);
                }
            effects.PlayFlight(static_cast<EffectPlayer*>(nullptr), 0, id, 0, 1, 2, 9, 9);
            effects.PlayFlight(static_cast<EffectPlayer*>(nullptr), 0, id, 0, 1, 0, 9, 9);
            effects.PlaySkillEffect(&config, 0, 1, 1, 2, 4, 4, 2);
            effects.PlayByStageName(0, id, 0, 10, 10, 90, 40, "");
            int32_t ox = 0, oy = 0;
            effects.DrawStatusFrame(0, nullptr, id, 3, 1, 0, 0, 0, ox, oy);
            bool blended = false;
            effects.GetEventFrame(id, 7, 0, ox, oy, blended, nullptr);
            effects.GetEventImage(id, -7);
        }
        // Every flight lands by 2500 ms and every other stage ends or loops;
        // the players all go back to the pool in the end.
        for (uint32_t t = 0; t <= 3000; t += 40) effects.Update(t);
        effects.ReleaseAll();
        if (effects.m_Pool.m_nLive != 0) std::abort();
    }
    SetWorldHost(nullptr);
    return 0;
}
