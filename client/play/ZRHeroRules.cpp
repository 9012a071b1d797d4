/*
 * Answers the hero code's speed-up questions and carries out its attacks by forwarding to the
 * actors' timing source, the engine's protocol or the game connection. The constructor registers
 * the object through SetHeroRules and the destructor withdraws it. A missing collaborator gives
 * off, 0, no attack or false.
 */
#include "play/ZRHeroRules.h"

#include "core/ZREngine.h"
#include "messages/CBaseMessage.h"
#include "net/ZRClient.h"
#include "play/ZRProtocol.h"
#include "world/ZRActor.h"

ZRHeroRules::ZRHeroRules(ZRClient* client) : m_pClient(client) { SetHeroRules(this); }

ZRHeroRules::~ZRHeroRules() {
    // Another instance may have registered since, and its registration must survive this one's
    // end.
    if (GetHeroRules() == this) SetHeroRules(nullptr);
}

bool ZRHeroRules::IsSpeedUpOn() {
    const IActorTimingSource* timing = ZRActor::GetTimingSource();
    return timing != nullptr && timing->IsSpeedUpOn();
}

int32_t ZRHeroRules::GetAttackSpeedUpLevel() {
    const IActorTimingSource* timing = ZRActor::GetTimingSource();
    return timing != nullptr ? timing->GetAttackSpeedUpLevel() : 0;
}

int32_t ZRHeroRules::GetSpellSpeedUpLevel() {
    const IActorTimingSource* timing = ZRActor::GetTimingSource();
    return timing != nullptr ? timing->GetSpellSpeedUpLevel() : 0;
}

void ZRHeroRules::AttackTarget(uint32_t now, ZRActorObject* target) {
    if (ZRProtocol* protocol = g_pEngine != nullptr ? g_pEngine->getProtocol() : nullptr)
        protocol->AttackTarget(now, target);
}

bool ZRHeroRules::SendJointAttack() {
    ZRClient* client = m_pClient ? m_pClient : g_pEngine ? g_pEngine->getClient() : nullptr;
    if (!client) return false;
    CBaseMessage request(kJointAttackRequestId);
    client->SendDataSafe(&request);
    return true;
}
