// The game scene's quest handlers: the quest service reads its own messages.
#include "core/ZREngine.h"
#include "messages/CBaseMessage.h"
#include "play/ZRProtection.h"
#include "scene/ZRScene_Game.h"

void ZRScene_Game::onMsgQuest(CBaseMessage& message, tagMsgStatus&) {
    if (g_pProtection != nullptr) g_pProtection->m_task.netMessage(message);
}
