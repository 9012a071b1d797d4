#pragma once
// Worn looks for the player actors: the human's look questions answered from
// the equipment service's look table and the image packages, with the item,
// guild and player-action answers the play library owns. The program's human
// services answer through one of these; tools use it for the looks alone.
#include <cstdint>

#include "world/IHumanServices.h"

class ZREquip;

class ZRHumanLooks {
public:
    // The gameplay container's equipment service, looked up at each call
    // (the container may go before this object does).
    ZRHumanLooks() = default;
    // A given equipment service; null finds no look.
    explicit ZRHumanLooks(ZREquip* equip) : m_pEquip(equip), m_bFixed(true) {}

    bool GetLookImage(int32_t look, int32_t sex, int32_t frame, LayerImage& out);
    void GetLookImagePair(int32_t look, int32_t sex, int32_t frame, LayerImage& body, LayerImage& effect);
    bool GetLookEffectImage(int32_t look, int32_t sex, int32_t frame, LayerImage& out);
    bool GetEquipHides(int32_t look, bool& hidesHair, bool& hidesWeapon);

    // Worn durability and repair items, from the item service's tables.
    // The first worn slot (the player's or the hero's) at or below the durability
    // warning or the automatic repair percentage, -1 none, and its item's name.
    int32_t FindDuraWarningSlot(bool hero, std::string& name);
    int32_t FindAutoRepairSlot(bool hero, std::string& name);
    int32_t FindBagIndexByName(const std::string& name);
    int32_t FindFirstRepairItem();
    int32_t FindHeroBagIndexByName(const std::string& name);
    int32_t FindHeroRepairItem();
    // The castle war's area (the guild service's) while the war runs.
    bool IsInWarArea(const std::string& map, int32_t x, int32_t y);
    // The local player's guild, the war state and the map now loaded.
    GuildView GetGuildView();
    // The guild (UTF-8) is allied to the player's.
    bool IsAlliance(const std::string& guild);
    // The player-action service's item uses and action questions.
    void UseItem(int32_t bagIndex);
    void HeroUseItem(int32_t heroBagIndex);
    bool CanSendAction(uint32_t now);
    // A spell of that caster still awaits the server's answer.
    bool HasPendingSpellRequest(uint64_t objectId);
    // The skill the skill keys queued is dropped (a back step began).
    void ClearPendingSkillKey();
    // A click-move target is set (the player walks after the mouse).
    bool IsWalkingAfterMouse();
    // A route walk toward a far destination runs.
    bool HasAutoMoveTarget();

private:
    ZREquip* Equip() const;

    ZREquip* m_pEquip = nullptr;
    bool m_bFixed = false;
};

// The four worn-look answers of a player actors' services class from a look
// table: the program's services build on it, and so does the fake that tools
// and tests use to draw dressed players.
template <class Services>
class WornLookServices : public Services {
public:
    WornLookServices() = default;
    explicit WornLookServices(ZREquip* equip) : m_looks(equip) {}
    bool GetLookImage(int32_t look, int32_t sex, int32_t frame, LayerImage& out) override {
        return m_looks.GetLookImage(look, sex, frame, out);
    }
    void GetLookImagePair(int32_t look, int32_t sex, int32_t frame, LayerImage& body, LayerImage& effect) override {
        m_looks.GetLookImagePair(look, sex, frame, body, effect);
    }
    bool GetLookEffectImage(int32_t look, int32_t sex, int32_t frame, LayerImage& out) override {
        return m_looks.GetLookEffectImage(look, sex, frame, out);
    }
    bool GetEquipHides(int32_t look, bool& hidesHair, bool& hidesWeapon) override {
        return m_looks.GetEquipHides(look, hidesHair, hidesWeapon);
    }

protected:
    ZRHumanLooks m_looks;
};
