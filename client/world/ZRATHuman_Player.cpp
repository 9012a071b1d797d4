#include "world/ZRATHuman_Player.h"

int32_t g_nShadowTime = -1;

void StallInfo::Destroy() {
    owner.clear();
    name.clear();
    goods.clear();
}

bool WeaponOrderTable::IsFront(int32_t, int32_t) { return false; }

ZRATHuman_Player::ZRATHuman_Player() : ZRActorObject(kKindHuman) {}
ZRATHuman_Player::~ZRATHuman_Player() = default;
void ZRATHuman_Player::LoadLook() {}
void ZRATHuman_Player::ProcessMsgQueue(uint32_t) {}
void ZRATHuman_Player::UpdateAction(uint32_t, int32_t) {}
void ZRATHuman_Player::ProcessInstantMsgs(uint32_t) {}
void ZRATHuman_Player::BeginAction(uint32_t, int32_t) {}
void ZRATHuman_Player::EndAction(uint32_t now) { ZRActorObject::EndAction(now); }
void ZRATHuman_Player::DrawBody(cocos2d::Node*) {}
void ZRATHuman_Player::DrawOverhead(uint32_t, cocos2d::Node*, cocos2d::Node*, int32_t, int32_t) {}
void ZRATHuman_Player::RemoveOverhead() { ZRActorObject::RemoveOverhead(); }
void ZRATHuman_Player::ReleaseFrames(uint32_t now, bool release) { ZRActorObject::ReleaseFrames(now, release); }
int32_t ZRATHuman_Player::SetActionFrames(const ActionTiming& timing, int32_t) { return timing.ftime; }
void ZRATHuman_Player::AdvanceFrame(uint32_t) {}
void ZRATHuman_Player::UpdateMoveShift() {}
void ZRATHuman_Player::PlayFrameSound(uint32_t, int32_t) {}
void ZRATHuman_Player::StartSkillEffectToward(uint32_t, int32_t, int32_t, uint64_t, bool) {}
void ZRATHuman_Player::UpdateLookImages(uint32_t) {}
void ZRATHuman_Player::DrawBodyLayers(uint32_t, cocos2d::Node*, cocos2d::Node*, int32_t, int32_t, bool, bool) {}
void ZRATHuman_Player::AddAfterimage(uint32_t, int32_t, int32_t, int32_t, ZRImage*, bool, bool, int32_t, int32_t) {}
void ZRATHuman_Player::DrawAfterimages(uint32_t, cocos2d::Node*) {}
void ZRATHuman_Player::DrawStallLook(uint32_t, cocos2d::Node*, int32_t, int32_t) {}
void ZRATHuman_Player::UpdateNameLabel(uint32_t, cocos2d::Node*, cocos2d::Node*, int32_t, int32_t) {}
void ZRATHuman_Player::AppendTitleEntry(int32_t, std::string&) {}
void ZRATHuman_Player::UpdateHealthNumber(cocos2d::Node*, int32_t, int32_t) {}
void ZRATHuman_Player::UpdateStallSign(cocos2d::Node*, int32_t, int32_t) {}
void ZRATHuman_Player::UpdateProgressBar(uint32_t) {}
void ZRATHuman_Player::UpdateInternalPowerBar(cocos2d::Node*) {}
int32_t ZRATHuman_Player::ComputeNameColor() { return m_nNameColor; }
std::string ZRATHuman_Player::BuildInfoLines() const { return {}; }
void ZRATHuman_Player::ReleaseExtraNodes() {}
void ZRATHuman_Player::SetLayer(ZRImage*&, int32_t&, int32_t&, const LayerImage&) {}
void ZRATHuman_Player::ApplyTimedBody(uint32_t, int32_t) {}
const ActionTiming* ZRATHuman_Player::TimingFor(size_t) const { return nullptr; }
cocos2d::Sprite* LoadRetainedSprite(const std::string&) { return nullptr; }
