/*
 * Answers every call of the player actors with a fixed neutral result, so that they can run
 * without a null check before each call. Lookups return false, -1, 0, null or an empty value, and
 * commands do nothing. Three methods differ: CanSendAction says yes, MarkupToRichText hands its
 * text back and GetServerTimeMs asks the clock function. The class has no fields, so calls can
 * come in any order and do not affect each other.
 */
#pragma once
// What the player actors hear while no IHumanServices is installed (the accessor logs that
// once): every question answered "not there", nothing shown, sent or played.
#include "world/IHumanServices.h"

// When IHumanServices gains a pure virtual method, it needs a neutral answer here too, or this
// class can no longer be instantiated.
class HumanServicesAbsent : public IHumanServices {
public:
    // The image is left as the caller passed it, so it may be read only after a true result.
    bool GetLookImage(int32_t, int32_t, int32_t, LayerImage&) override { return false; }
    // There is no result to test here, so the caller has to pass in images that already mean
    // "nothing".
    void GetLookImagePair(int32_t, int32_t, int32_t, LayerImage&, LayerImage&) override {}
    bool GetLookEffectImage(int32_t, int32_t, int32_t, LayerImage&) override { return false; }
    // Both flags are cleared as well, so even a caller that ignores the result hides neither hair
    // nor weapon.
    bool GetEquipHides(int32_t, bool& hidesHair, bool& hidesWeapon) override {
        hidesHair = false;
        hidesWeapon = false;
        return false;
    }
    // The only yes among the bool answers: a caller that asks first is not held back.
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
    // Nothing found is -1, because 0 could be taken for the first slot. The string stays
    // untouched.
    int32_t FindDuraWarningSlot(bool, std::string&) override { return -1; }
    int32_t FindAutoRepairSlot(bool, std::string&) override { return -1; }
    int32_t FindBagIndexByName(const std::string&) override { return -1; }
    int32_t FindFirstRepairItem() override { return -1; }
    int32_t FindHeroBagIndexByName(const std::string&) override { return -1; }
    int32_t FindHeroRepairItem() override { return -1; }
    bool PlayMagicAhead(uint32_t, int32_t, int32_t, int32_t, int32_t, uint64_t) override { return false; }
    bool PlaySkillEffectToward(uint32_t, int32_t, uint8_t, ZRActorObject*, int32_t, int32_t, uint64_t) override {
        return false;
    }
    void FireSpell(uint32_t, int32_t, int32_t, uint8_t, ZRActorObject*, uint64_t, uint64_t, int32_t, int32_t,
                   int32_t) override {}
    void PlaySoundById(int32_t) override {}
    void PlaySoundFile(const std::string&) override {}
    bool GetStageFrame(int32_t, int32_t, int32_t, int32_t, int32_t, bool, LayerImage&) override { return false; }
    bool GetEventImage(int32_t, int32_t, LayerImage&) override { return false; }
    bool DrawStatusFrame(uint32_t, int32_t, int32_t, int32_t, int32_t, cocos2d::Node*, int32_t, int32_t,
                         LayerImage&) override {
        return false;
    }
    void BumpMapEvent(int32_t, int32_t, int32_t) override {}
    // Callers have to test for null before they fill the slot.
    ShowMsgEntry* AcquireShowMsgSlot(int32_t, int32_t) override { return nullptr; }
    // The text comes back unconverted, with its markup still in it.
    std::string MarkupToRichText(const std::string& markup) override { return markup; }
    int64_t GetServerTimeMs() override { return ServerTimeMsNow(); }
    void ShowProgressBar(ZRActorObject*, bool, int32_t, const std::string&, int32_t, int32_t) override {}
};
