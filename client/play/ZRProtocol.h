#pragma once
// The player-action service (core member 15): attacks, spells, items, chat commands.
#include <cstdint>

#include "core/ZRService.h"
#include "messages/MsgSession.h"
#include "world/ZRMagicRecords.h"

class CBaseMessage;

// The time the server's clear-objects notice set the map-clearing hold
// (g_bMapClearing); 0 while none is timed.
extern uint32_t g_nMapClearingTime;

// The armed special hits the server switches on and off (1701xxx actions).
extern bool g_bSmiteHitArmed;
extern bool g_bSmiteLongHitArmed;
extern bool g_bSmiteWideHitArmed;
extern bool g_bSmiteLongHit2;
extern bool g_bSmiteLongHit3;
extern bool g_bSmiteWideHit2;
extern bool g_bHeroLongHit2;

class ZRProtocol : public ZRService {
public:
    // The map-clearing hold ends this long after it was set.
    static constexpr uint32_t kMapClearingHoldMs = 5000;

    explicit ZRProtocol(ZRService* parent = nullptr);
    ~ZRProtocol() override;

    // The per-game reset of the scene's refresh: the map-clearing and
    // map-switch holds and the armed attack flags are cleared.
    void ResetOnRefresh();
    // The own click-move step of the frame; nothing moves while the
    // map-clearing hold is set.
    void UpdateClickMove(uint32_t now);
    // The per-frame update: ends the map-clearing hold 5000 ms after its time.
    void Update(uint32_t now);
    // A 1701xxx action message (read position on the body): reads its u64
    // value and switches the attack-mode flags it names.
    void ProcessActMsg(uint32_t now, CBaseMessage& message);
    // The first server configuration message, kept as read.
    void OnServerConfig1(CBaseMessage& message);
    // The owned titles of the player or the hero (read position on the body):
    // the title service's table of that side holds the first 30; a player's
    // shown title that is no longer owned is taken down.
    void OnMyTitles(CBaseMessage& message);
    // The map description: its text (server code page) becomes the map title;
    // music id -1 stops the background music, another id plays "<id>.wav".
    void OnMapDescription(CBaseMessage& message);

    // The player's spell requests awaiting the server (the actors' table).
    ZRMagicRecords m_MagicRecords;

    CMSG_MS_SERVERCONFIG1 m_ServerConfig1;
    uint64_t m_nLastGdValue = 0;
    uint8_t m_bActionPending = 0;
    uint8_t m_bFireHit = 0;
    uint8_t m_bPursueHit = 0;
    uint8_t m_bLongHit = 0;
    uint8_t m_bWideHit = 0;
    uint8_t m_bCrsHit = 0;
    uint8_t m_bSquHit = 0;
    uint8_t m_bTwinHit = 0;
    uint8_t m_bPowerHit = 0;
    int32_t m_nHeroLongHitParam = 0;
    uint32_t m_nLastUpdate = 0;
};
