#include "world/IHumanServices.h"

namespace {
IHumanServices s_neutral;
IHumanServices* s_services = nullptr;
}  // namespace

bool IHumanServices::GetLookImage(int32_t, int32_t, int32_t, LayerImage&) { return false; }
void IHumanServices::GetLookImagePair(int32_t, int32_t, int32_t, LayerImage&, LayerImage&) {}
bool IHumanServices::GetLookEffectImage(int32_t, int32_t, int32_t, LayerImage&) { return false; }
bool IHumanServices::GetEquipHides(int32_t, bool& hidesHair, bool& hidesWeapon) {
    hidesHair = false;
    hidesWeapon = false;
    return false;
}
bool IHumanServices::CanSendAction(uint32_t) { return true; }
bool IHumanServices::HasPendingSpellRequest(uint64_t) { return false; }
void IHumanServices::ClearPendingSkillKey() {}
bool IHumanServices::IsWalkingAfterMouse() { return false; }
bool IHumanServices::HasAutoMoveTarget() { return false; }
void IHumanServices::UseItem(int32_t) {}
void IHumanServices::HeroUseItem(int32_t) {}
void IHumanServices::MarkAttrDirty(bool) {}
bool IHumanServices::IsHeroEnabled() { return false; }
int32_t IHumanServices::GetInternalPowerMax(int32_t) { return 0; }
void IHumanServices::SendQueryName(uint64_t, int32_t, int32_t) {}
int32_t IHumanServices::GetRelationColor(const std::string&) { return 0; }
bool IHumanServices::IsEnemyName(const std::string&) { return false; }
GuildView IHumanServices::GetGuildView() { return {}; }
bool IHumanServices::IsAlliance(const std::string&) { return false; }
bool IHumanServices::IsInWarArea(const std::string&, int32_t, int32_t) { return false; }
std::string IHumanServices::GetInfoWindowPlayerName() { return {}; }
bool IHumanServices::TriggerCustom(const std::string&, const std::string&) { return false; }
bool IHumanServices::GetTitleTemplate(int32_t, TitleTemplate&) { return false; }
bool IHumanServices::FindTitle(uint32_t, TitleRecord&) { return false; }
int32_t IHumanServices::FindWornBelow(bool, double, std::string&) { return -1; }
int32_t IHumanServices::FindBagIndexByName(const std::string&) { return -1; }
int32_t IHumanServices::FindFirstRepairItem() { return -1; }
int32_t IHumanServices::FindHeroBagIndexByName(const std::string&) { return -1; }
int32_t IHumanServices::FindHeroRepairItem() { return -1; }
ShowMsgEntry* IHumanServices::AcquireShowMsgSlot(int32_t, int32_t) { return nullptr; }

void SetHumanServices(IHumanServices* services) { s_services = services; }
IHumanServices& GetHumanServices() { return s_services ? *s_services : s_neutral; }
