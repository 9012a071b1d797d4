#pragma once
// What the hero record, the joint skill and the interval functions ask of
// the gameplay side: the speed-up settings, the joint-skill charge time, the
// attack on the cursor's actor and the joint attack request on the game
// connection. The gameplay container installs one while it lives.
#include <cstdint>

#include "world/ZRHeroInfo.h"

class ZRClient;

class ZRHeroRules : public IHeroRules {
public:
    // `client` null: the engine's game connection.
    explicit ZRHeroRules(ZRClient* client = nullptr);
    ~ZRHeroRules() override;
    ZRHeroRules(const ZRHeroRules&) = delete;
    ZRHeroRules& operator=(const ZRHeroRules&) = delete;

    // The speed-up switch and levels are the logic hub's, as the actors' timing
    // source hands them on (off and 0 without one).
    bool IsSpeedUpOn() override;
    int32_t GetAttackSpeedUpLevel() override;
    int32_t GetSpellSpeedUpLevel() override;
    // No server message carries the charging length: the fixed 5000 ms.
    uint32_t GetJointChargeTime() override { return kJointChargeTime; }
    void AttackTarget(uint32_t now, ZRActorObject* target) override;
    bool SendJointAttack() override;

    static constexpr uint32_t kJointChargeTime = 5000;

private:
    ZRClient* m_pClient;
};
