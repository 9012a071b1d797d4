#pragma once
// The player actor's services for tests and tools: no look, no guild, no
// relation, no table; the spell effects, sounds and server clock do the same
// shared work as the program's services.
#include "world/IHumanServices.h"

class HumanServicesFake : public IHumanServices {
public:
    bool GetLookImage(int32_t, int32_t, int32_t, LayerImage&) override { return false; }
    void GetLookImagePair(int32_t, int32_t, int32_t, LayerImage&, LayerImage&) override {}
    bool GetLookEffectImage(int32_t, int32_t, int32_t, LayerImage&) override { return false; }
    bool GetEquipHides(int32_t, bool& hidesHair, bool& hidesWeapon) override {
        hidesHair = false;
        hidesWeapon = false;
        return false;
    }
    bool CanSendAction(uint32_t) override { return true; }
    bool HasPendingSpellRequest(uint64_t) override { return false; }
    void ClearPendingSkillKey() override {}
    bool IsWalkingAfterMouse() override { return false; }
    bool HasAutoMoveTarget() override { return false; }
    void UseItem(int32_t) override {}
    void HeroUseItem(int32_t) override {}
    void MarkAttrDirty(bool) override {}
    bool IsHeroEnabled() override { return false; }
    int32_t GetInternalPowerMax(int32_t) override { return 0; }
    void SendQueryName(uint64_t, int32_t, int32_t) override {}
    bool IsGlobalHealthNumberOn() override { return false; }
    bool IsSimpleIceAllowed() override { return false; }
    int32_t GetRelationColor(const std::string&) override { return 0; }
    bool IsEnemyName(const std::string&) override { return false; }
    GuildView GetGuildView() override { return {}; }
    bool IsAlliance(const std::string&) override { return false; }
    bool IsInWarArea(const std::string&, int32_t, int32_t) override { return false; }
    std::string GetInfoWindowPlayerName() override { return {}; }
    bool TriggerCustom(const std::string&, const std::string&) override { return false; }
    bool GetTitleTemplate(int32_t, TitleTemplate&) override { return false; }
    bool FindTitle(uint32_t, TitleRecord&) override { return false; }
    int32_t StepTitleAnimation(uint32_t, uint32_t) override { return 0; }
    int32_t FindWornBelow(bool, double, std::string&) override { return -1; }
    int32_t FindBagIndexByName(const std::string&) override { return -1; }
    int32_t FindFirstRepairItem() override { return -1; }
    int32_t FindHeroBagIndexByName(const std::string&) override { return -1; }
    int32_t FindHeroRepairItem() override { return -1; }
    bool PlayMagicAhead(uint32_t now, int32_t magicId, int32_t levelKey, int32_t cellX, int32_t cellY,
                        uint64_t actorId) override {
        return PlayMagicAheadEffect(now, magicId, levelKey, cellX, cellY, actorId);
    }
    bool PlaySkillEffectToward(uint32_t now, int32_t effectId, uint8_t levelByte, ZRActorObject* from, int32_t targetX,
                               int32_t targetY, uint64_t targetId) override {
        return PlaySkillEffectFrom(now, effectId, levelByte, from, targetX, targetY, targetId);
    }
    void FireSpell(uint32_t, int32_t effectId, int32_t secondEffectId, uint8_t levelByte, ZRActorObject*,
                   uint64_t sourceId, uint64_t targetId, int32_t targetX, int32_t targetY, int32_t dir) override {
        FireSpellEffect(effectId, secondEffectId, levelByte, sourceId, targetId, targetX, targetY, dir);
    }
    bool GetStageFrame(int32_t, int32_t, int32_t, int32_t, int32_t, bool, LayerImage&) override { return false; }
    bool GetEventImage(int32_t, int32_t, LayerImage&) override { return false; }
    bool DrawStatusFrame(uint32_t, int32_t, int32_t, int32_t, int32_t, cocos2d::Node*, int32_t, int32_t,
                         LayerImage&) override {
        return false;
    }
    void BumpMapEvent(int32_t, int32_t, int32_t) override {}
    void PlaySoundById(int32_t id) override { PlayEngineSoundById(id); }
    void PlaySoundFile(const std::string& name) override { PlayEngineSoundFile(name); }
    ShowMsgEntry* AcquireShowMsgSlot(int32_t, int32_t) override { return nullptr; }
    std::string MarkupToRichText(const std::string& markup) override { return markup; }
    int64_t GetServerTimeMs() override { return ServerTimeMsNow(); }
    void ShowProgressBar(ZRActorObject*, bool, int32_t, const std::string&, int32_t, int32_t) override {}
};
