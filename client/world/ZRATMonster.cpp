#include "world/ZRATMonster.h"

ZRATMonster::ZRATMonster(AvatarConfig* look) : ZRActorObject(kKindMonster), m_pLook(look) {
    m_BodyRender.m_nPkgFlag = 1;
}
ZRATMonster::~ZRATMonster() = default;
const std::string& ZRATMonster::GetTitle() { return m_strTitle; }
void ZRATMonster::LoadLook() {}
void ZRATMonster::ProcessMsgQueue(uint32_t) {}
void ZRATMonster::UpdateAction(uint32_t, int32_t) {}
void ZRATMonster::DrawBody(uint32_t, cocos2d::Node*, cocos2d::Node*, int32_t, int32_t, bool, bool) {}
void ZRATMonster::DrawOverhead(uint32_t, cocos2d::Node*, cocos2d::Node*, int32_t, int32_t) {}
void ZRATMonster::ReleaseFrames(uint32_t, bool) {}
bool ZRATMonster::HitTest(int32_t, int32_t) { return false; }
void ZRATMonster::PushMsg(ZRClientMessage& message) { ZRActorObject::PushMsg(message); }
