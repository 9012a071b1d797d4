#pragma once
// The player actors' services of tools and tests that draw dressed players:
// the worn looks from an equipment service's look table, every other answer
// the neutral one.
#include "play/ZRHumanLooks.h"
#include "world/HumanServicesFake.h"

class LookTableServices : public HumanServicesFake {
public:
    explicit LookTableServices(ZREquip* equip) : m_looks(equip) {}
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

private:
    ZRHumanLooks m_looks;
};
