#include "world/ZRATNpc_Npc.h"

ZRATNpc_Npc::ZRATNpc_Npc() : ZRActorObject(kKindNpc) { m_BodyRender.m_nPkgFlag = 1; }
ZRATNpc_Npc::~ZRATNpc_Npc() = default;
const std::string& ZRATNpc_Npc::GetTitle() { return m_strTitle; }
void ZRATNpc_Npc::LoadLook() {}
void ZRATNpc_Npc::ProcessMsgQueue(uint32_t) {}
void ZRATNpc_Npc::UpdateAction(uint32_t, int32_t) {}
void ZRATNpc_Npc::BeginAction(uint32_t, int32_t) {}
void ZRATNpc_Npc::EndAction(uint32_t now) { ZRActorObject::EndAction(now); }
void ZRATNpc_Npc::DrawBody(uint32_t, cocos2d::Node*, cocos2d::Node*, int32_t, int32_t, bool, bool) {}
void ZRATNpc_Npc::DrawOverhead(uint32_t, cocos2d::Node*, cocos2d::Node*, int32_t, int32_t) {}
void ZRATNpc_Npc::ReleaseFrames(uint32_t, bool) {}
std::pair<int32_t, int32_t> ZRATNpc_Npc::GetBodySize() { return {48, 64}; }
bool ZRATNpc_Npc::HitTest(int32_t, int32_t) { return false; }
