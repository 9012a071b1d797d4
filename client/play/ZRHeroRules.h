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

    bool IsSpeedUpOn() override { return m_bSpeedUp != 0; }
    int32_t GetAttackSpeedUpLevel() override { return m_nAttackSpeedUpLevel; }
    int32_t GetSpellSpeedUpLevel() override { return m_nSpellSpeedUpLevel; }
    uint32_t GetJointChargeTime() override { return m_nJointChargeTime; }
    void AttackTarget(uint32_t now, ZRActorObject* target) override;
    bool SendJointAttack() override;

    // The server's configuration values (off, 0, 0, 5000 until it sends them).
    uint8_t m_bSpeedUp = 0;
    int32_t m_nAttackSpeedUpLevel = 0;
    int32_t m_nSpellSpeedUpLevel = 0;
    uint32_t m_nJointChargeTime = 5000;

private:
    ZRClient* m_pClient;
};
