#include "world/ZRActorOverhead.h"

#include "world/ZRActorObject.h"
#include "world/ZRATMonster.h"

namespace {
IOverheadServices* g_pOverheadServices = nullptr;
}

void SetOverheadServices(IOverheadServices* services) { g_pOverheadServices = services; }
IOverheadServices* GetOverheadServices() { return g_pOverheadServices; }

const AnimationConfig* IActorEffects::FindStageConfig(int32_t, int32_t, int32_t) { return nullptr; }
bool IActorEffects::HasEffect(int32_t) { return false; }
bool IActorEffects::IsFlyAuto(int32_t) { return false; }
bool IActorEffects::IsStageNoTarget(int32_t, int32_t) { return false; }
void* IActorEffects::PlayStageAt(void*, uint32_t, int32_t, int32_t, int32_t, int32_t, int32_t, uint64_t) {
    return nullptr;
}
void* IActorEffects::PlayOnActorUnder(void*, uint32_t, int32_t, int32_t, int32_t, uint64_t, int32_t) {
    return nullptr;
}
void* IActorEffects::StartChildAt(void*, uint32_t, int32_t, int32_t, int32_t, int32_t, int32_t) { return nullptr; }
void* IActorEffects::PlayFlight(void*, uint32_t, int32_t, int32_t, uint64_t, uint64_t, int32_t, int32_t) {
    return nullptr;
}
void IActorEffects::PlaySkillEffect(int32_t, int32_t, uint64_t, uint64_t, int32_t, int32_t, int32_t) {}
void IActorEffects::DrawActorEffect(uint32_t, ZRActorObject&, int32_t, int32_t, cocos2d::Node*, cocos2d::Node*,
                                    int32_t, int32_t) {}

std::string FormatBigNumber(int64_t value, bool) { return std::to_string(value); }
uint8_t FlashColorIndex(int32_t) { return 255; }
const char* DirectionArrow(int32_t, int32_t) { return "·"; }
std::string FormatPattern(const std::string& pattern, const std::vector<std::string>&) { return pattern; }
void ShowFloatingDamage(ZRActorObject*, int64_t, uint64_t&, int32_t, int32_t) {}

std::string ZRActorObject::FormatHealthText(bool) const { return {}; }
void ZRActorObject::SetChatText(uint32_t, const std::string&, uint8_t) {}
bool ZRActorObject::IsMarkedInRange() { return false; }
bool ZRActorObject::DrawMarker(uint32_t, int32_t, cocos2d::Node*, int32_t, int32_t) { return false; }
void ZRActorObject::DrawStatusEffects(uint32_t, cocos2d::Node*, int32_t, int32_t) {}
void ZRActorObject::DrawDecorations(uint32_t, cocos2d::Node*, cocos2d::Node*, int32_t, int32_t) {}
void ZRActorObject::DrawBodyFrame(uint32_t, cocos2d::Node*, ZRImage*, int32_t, int32_t, bool, int32_t, int32_t, float,
                                  float, uint32_t) {}
void ZRActorObject::DrawLayerFrame(cocos2d::Node*, cocos2d::Sprite*, int32_t, int32_t, bool, int32_t) {}
const std::string& ZRActorObject::GetOwnerName() const {
    static const std::string kNone;
    return m_nKind == kKindMonster ? static_cast<const ZRATMonster*>(this)->m_strOwnerName : kNone;
}
