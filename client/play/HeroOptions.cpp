/*
 * Builds the two hero option messages from the value store and hands them to the caller's send
 * function; without a store both still go out, with every value zero.
 */
#include "play/HeroOptions.h"

#include "messages/MessageIdConstants.h"
#include "messages/MsgPlayerInfo.h"
#include "messages/MsgSkill.h"
#include "settings/PlayerFiles.h"
#include "settings/ValueSystem.h"

namespace {
// Options read with the store's error box; without a store they count as false.
bool OptionBool(const char* name) {
    ValueSystem* vs = ValueSystem::GetInstance();
    return vs ? vs->GetBool(name, true) : false;
}
}  // namespace

void SendHeroOptions(const GameMessageSend& send) {
    // Calling an empty std::function would throw std::bad_function_call, so this check has to come
    // before the first send.
    if (!send) return;
    ValueSystem* vs = ValueSystem::GetInstance();
    CMSG_CLIENT_HEROSIDESTEP sideStep;
    sideStep.m_byValue = OptionBool("CXX-保护-英雄其他") ? 1 : 0;
    sideStep.m_nValue = vs ? vs->GetInt("CXX-保护-英雄其他-间隔") : 0;
    send(MSG_C2MS_NORMAL_HEROSIDESTEP, 0, &sideStep);
    CMSG_CLIENT_HEROSERIESSKILLCONFIG seriesSkill;
    seriesSkill.m_byValue = OptionBool("CXX-技能-英雄目标过滤") ? 1 : 0;
    send(MSG_C2MS_NORMAL_HEROSERIESSKILLCONFIG, 0, &seriesSkill);
}

void SavePlayerFilesOnLeave(const GameMessageSend& send) {
    SavePlayerFiles();
    SendHeroOptions(send);
}
