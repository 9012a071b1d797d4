#include "play/ZRHumanLooks.h"

#include "logic/ZREquip.h"
#include "res/AnimationConfig.h"

bool ZRHumanLooks::GetLookImage(int32_t look, int32_t sex, int32_t frame, LayerImage& out) {
    if (m_pEquip == nullptr) return false;
    return m_pEquip->GetOutsideImage(look, sex, frame, out.x, out.y, out.image);
}

void ZRHumanLooks::GetLookImagePair(int32_t look, int32_t sex, int32_t frame, LayerImage& body, LayerImage& effect) {
    if (m_pEquip == nullptr) return;
    m_pEquip->GetOutsideImages(look, sex, frame, body.x, body.y, effect.x, effect.y, body.image, effect.image);
    // The pair's effect is drawn like the effect alone: blended when its element says so.
    if (const AnimationConfig* e = m_pEquip->GetEquipLook(look, sex, kEquipOutsideEffect)) effect.blend = e->blend != 0;
}

bool ZRHumanLooks::GetLookEffectImage(int32_t look, int32_t sex, int32_t frame, LayerImage& out) {
    if (m_pEquip == nullptr) return false;
    int32_t blend = 0;
    if (!m_pEquip->GetOutsideEffectImage(look, sex, frame, blend, out.x, out.y, out.image)) return false;
    out.blend = blend != 0;
    return true;
}

bool ZRHumanLooks::GetEquipHides(int32_t look, bool& hidesHair, bool& hidesWeapon) {
    hidesHair = false;
    hidesWeapon = false;
    const EquipConfig* record = m_pEquip != nullptr ? m_pEquip->GetEquipConfig(look) : nullptr;
    if (record == nullptr) return false;
    hidesHair = record->hide_hair;
    hidesWeapon = record->hide_weapon;
    return true;
}
