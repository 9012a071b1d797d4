#include "play/ZRProtocol.h"

#include "core/ZRText.h"
#include "messages/CBaseMessage.h"
#include "world/ZRMapInfo.h"
#include "world/ZRWorldHost.h"

uint32_t g_nMapClearingTime = 0;
bool g_bSmiteHitArmed = false;
bool g_bSmiteLongHitArmed = false;
bool g_bSmiteWideHitArmed = false;
bool g_bSmiteLongHit2 = false;
bool g_bSmiteLongHit3 = false;
bool g_bSmiteWideHit2 = false;
bool g_bHeroLongHit2 = false;

ZRProtocol::ZRProtocol(ZRService* parent) : ZRService(parent) { ZRMagicRecords::SetActive(&m_MagicRecords); }

ZRProtocol::~ZRProtocol() {
    if (ZRMagicRecords::GetActive() == &m_MagicRecords) ZRMagicRecords::SetActive(nullptr);
}

void ZRProtocol::ResetOnRefresh() {
    g_bMapClearing = false;
    g_bMapSwitchWait = false;
    g_nMapClearingTime = 0;
    g_bSmiteHitArmed = g_bSmiteLongHitArmed = g_bSmiteWideHitArmed = false;
    g_bSmiteLongHit2 = g_bSmiteLongHit3 = g_bSmiteWideHit2 = g_bHeroLongHit2 = false;
    m_nLastGdValue = 0;
    m_bActionPending = 0;
    m_bFireHit = m_bPursueHit = m_bLongHit = m_bWideHit = m_bCrsHit = m_bSquHit = m_bTwinHit = m_bPowerHit = 0;
    m_nHeroLongHitParam = 0;
}

void ZRProtocol::UpdateClickMove(uint32_t now) {
    // The click-move target itself is not kept yet; the hold is the only rule here.
    if (g_bMapClearing) return;
    m_nLastUpdate = now;
}

void ZRProtocol::Update(uint32_t now) {
    if (g_bMapClearing && g_nMapClearingTime != 0 && now - g_nMapClearingTime > kMapClearingHoldMs) {
        g_bMapClearing = false;
        g_nMapClearingTime = 0;
    }
}

void ZRProtocol::ProcessActMsg(uint32_t now, CBaseMessage& message) {
    (void)now;
    const uint64_t value = message.ReadUInt64();
    const uint8_t on = 1;
    switch (message.GetId()) {
    case 1701001:
        if (value != 0 && value != m_nLastGdValue) {
            m_nLastGdValue = value;
            m_bActionPending = 0;
        }
        break;
    case 1701002: m_bFireHit = on; break;
    case 1701003: m_bFireHit = 0; break;
    case 1701004:
        g_bHeroLongHit2 = true;
        m_nHeroLongHitParam = int32_t(uint32_t(value));
        break;
    case 1701005: g_bHeroLongHit2 = false; break;
    case 1701006: m_bPursueHit = on; break;
    case 1701007: m_bPursueHit = 0; break;
    case 1701008: g_bSmiteLongHit2 = true; break;
    case 1701009: g_bSmiteLongHit2 = false; break;
    case 1701010: g_bSmiteLongHit3 = true; break;
    case 1701011: g_bSmiteLongHit3 = false; break;
    case 1701012: g_bSmiteWideHit2 = true; break;
    case 1701013: g_bSmiteWideHit2 = false; break;
    case 1701014: g_bSmiteHitArmed = true; break;
    case 1701015: g_bSmiteHitArmed = false; break;
    case 1701016: g_bSmiteLongHitArmed = true; break;
    case 1701017: g_bSmiteLongHitArmed = false; break;
    case 1701018: g_bSmiteWideHitArmed = true; break;
    case 1701019: g_bSmiteWideHitArmed = false; break;
    case 1701020: m_bLongHit = on; break;
    case 1701021: m_bLongHit = 0; break;
    case 1701022: m_bWideHit = on; break;
    case 1701023: m_bWideHit = 0; break;
    case 1701024: m_bCrsHit = on; break;
    case 1701025: m_bCrsHit = 0; break;
    case 1701026: m_bSquHit = on; break;
    case 1701027: m_bSquHit = 0; break;
    case 1701028: m_bTwinHit = on; break;
    case 1701029: m_bTwinHit = 0; break;
    case 1701030: m_bPowerHit = on; break;
    default: break;
    }
}

void ZRProtocol::OnServerConfig1(CBaseMessage& message) { m_ServerConfig1.Read(message); }

void ZRProtocol::OnMapDescription(CBaseMessage& message) {
    CMSG_MS_MAPDESCRIPTION description;
    description.Read(message);
    g_strMapTitle = GbkToUtf8(description.m_strDescription);
}
