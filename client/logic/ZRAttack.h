#pragma once
// The attack service's state: the three times that pace attacks, spells and
// clicks on non-player characters, and the continuous-butchering flag. It
// sends nothing itself: the attack, dig, butcher and swing requests are built
// by ZRProtocol (play/ZRProtocolAttack.cpp, play/ZRProtocolDig.cpp), which sits
// above this library and reads and writes these fields.
#include <cstdint>

#include "core/ZRService.h"
#include <string>

class ZRAttack : public ZRService {
public:
    ZRAttack();
    ~ZRAttack() override;

    std::string m_strText;  // made empty; nothing reads it
    // The last committed spell request (the protocol's spell interval check).
    uint32_t m_nLastSpellTime = 0;
    // The last click request on a non-player character (0: none yet).
    uint32_t m_nLastClickTime = 0;
    // Clicks on non-player characters and on stall signs share one gap, from
    // the scene, the scripts and the stall alike.
    static constexpr uint32_t kNpcClickGapMs = 500;
    // True when a click at `now` may go out (none before, or at least the gap
    // since the last one); it is then recorded as the last click.
    bool TakeNpcClick(uint32_t now);
    // True when a click at `now` may go out; nothing is recorded.
    bool NpcClickDue(uint32_t now) const { return m_nLastClickTime == 0 || now - m_nLastClickTime >= kNpcClickGapMs; }
    // The last committed attack (the protocol's attack interval check); the
    // game's millisecond clock when the service is built.
    uint32_t m_nLastAttackTime;
    bool m_bCutMeat = false;  // continuous butchering of a corpse
};

// 1602025: a click on a non-player character (or a stall owner), with its id
// and no body, on the game connection. False when nothing was sent.
bool SendClickNpc(uint64_t objectId);
