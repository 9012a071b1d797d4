#include "play/ZRHeroRules.h"

#include "core/ZREngine.h"
#include "messages/CBaseMessage.h"
#include "net/ZRClient.h"

ZRHeroRules::ZRHeroRules(ZRClient* client) : m_pClient(client) { SetHeroRules(this); }

ZRHeroRules::~ZRHeroRules() {
    if (GetHeroRules() == this) SetHeroRules(nullptr);
}

void ZRHeroRules::AttackTarget(uint32_t now, ZRActorObject* target) {
    // The player actions' attack command is not built yet: the joint skill
    // still charges and sends its request.
    (void)now;
    (void)target;
}

bool ZRHeroRules::SendJointAttack() {
    ZRClient* client = m_pClient ? m_pClient : g_pEngine ? g_pEngine->getClient() : nullptr;
    if (!client) return false;
    CBaseMessage request(kJointAttackRequestId);
    client->SendDataSafe(&request);
    return true;
}
