/*
 * Answers speed queries straight from the logic hub's fields. Nothing is copied, so a changed
 * value shows at the next query, and the hub must outlive this object.
 */
#pragma once
#include "app/ZRLogic.h"
#include "world/ZRActor.h"

// The actors read the server's speed configuration from the logic hub.
class LogicTimingSource : public IActorTimingSource {
public:
    explicit LogicTimingSource(const ZRLogic& logic) : m_logic(logic) {}
    int32_t GetMoveSpeedMode() const override { return m_logic.m_nMoveSpeedMode; }
    // With m_nSpellSpeedUp at 3 and the switch off this gives 0, while GetSpellSpeedUpLevel still
    // gives 3.
    int32_t GetSpeedUpLevel() const override { return IsSpeedUpOn() ? m_logic.m_nSpellSpeedUp : 0; }
    bool IsSpeedUpOn() const override { return m_logic.m_bSpeedUpOn != 0; }
    int32_t GetAttackSpeedUpLevel() const override { return m_logic.m_nAttackSpeedUp; }
    int32_t GetSpellSpeedUpLevel() const override { return m_logic.m_nSpellSpeedUp; }

private:
    const ZRLogic& m_logic;
};
