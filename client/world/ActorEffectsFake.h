/*
 * Answers each effect request with the empty result: void calls return at once, queries say false,
 * and calls that give back a pointer give null. The class holds no state and doesn't look at its
 * arguments, so calls may come in any order, null actors and parents are accepted, and one object
 * can serve several actors. The casts to void merely keep unused-parameter warnings quiet.
 */
#pragma once
// The actors' effect service for tests and tools: nothing starts, nothing is found.
#include "world/ZRActorObject.h"

class ActorEffectsFake : public IActorEffects {
public:
    void PlayOnActor(uint32_t now, int32_t effectId, int32_t stage, int32_t level, ZRActorObject* actor,
                     int32_t dir) override {
        (void)now, (void)effectId, (void)stage, (void)level, (void)actor, (void)dir;
    }
    // Code under test takes the path for a move effect that did not start, whatever the id or
    // level.
    bool StartMoveEffect(uint32_t now, int32_t effectId, int32_t level, ZRActorObject* actor) override {
        (void)now, (void)effectId, (void)level, (void)actor;
        return false;
    }
    // Null stands for a stage without animation, so a caller has to cope without frame counts or
    // timings.
    const AnimationConfig* FindStageConfig(int32_t effectId, int32_t stage, int32_t level) override {
        (void)effectId, (void)stage, (void)level;
        return nullptr;
    }
    bool HasEffect(int32_t effectId) override {
        (void)effectId;
        return false;
    }
    bool IsFlyAuto(int32_t effectId) override {
        (void)effectId;
        return false;
    }
    bool IsStageNoTarget(int32_t effectId, int32_t stage) override {
        (void)effectId, (void)stage;
        return false;
    }
    // The four starters that return an opaque pointer give null, so there is no player for the
    // caller to keep, stop or release.
    void* PlayStageAt(void* parent, uint32_t now, int32_t effectId, int32_t stage, int32_t level, int32_t cellX,
                      int32_t cellY, uint64_t actorId) override {
        (void)parent, (void)now, (void)effectId, (void)stage, (void)level, (void)cellX, (void)cellY, (void)actorId;
        return nullptr;
    }
    void* PlayOnActorUnder(void* parent, uint32_t now, int32_t effectId, int32_t stage, int32_t level, uint64_t actorId,
                           int32_t dir) override {
        (void)parent, (void)now, (void)effectId, (void)stage, (void)level, (void)actorId, (void)dir;
        return nullptr;
    }
    void* StartChildAt(void* parent, uint32_t now, int32_t effectId, int32_t stage, int32_t level, int32_t cellX,
                       int32_t cellY) override {
        (void)parent, (void)now, (void)effectId, (void)stage, (void)level, (void)cellX, (void)cellY;
        return nullptr;
    }
    void* PlayFlight(void* parent, uint32_t now, int32_t effectId, int32_t level, uint64_t sourceId, uint64_t targetId,
                     int32_t cellX, int32_t cellY) override {
        (void)parent, (void)now, (void)effectId, (void)level, (void)sourceId, (void)targetId, (void)cellX, (void)cellY;
        return nullptr;
    }
    void PlaySkillEffect(int32_t effectId, int32_t level, uint64_t sourceId, uint64_t targetId, int32_t cellX,
                         int32_t cellY, int32_t dir) override {
        (void)effectId, (void)level, (void)sourceId, (void)targetId, (void)cellX, (void)cellY, (void)dir;
    }
    // Leaves both nodes without new children, so a test may count what the actor itself drew.
    void DrawActorEffect(uint32_t now, ZRActorObject& actor, int32_t effectId, int32_t level, cocos2d::Node* first,
                         cocos2d::Node* second, int32_t x, int32_t y) override {
        (void)now, (void)actor, (void)effectId, (void)level, (void)first, (void)second, (void)x, (void)y;
    }
};
