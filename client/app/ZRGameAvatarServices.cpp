/*
 * Supplies avatar drawing with item looks, icons, equipment settings and the fashion switch. Item
 * queries read the CGameItem passed in, look queries go through the equipment service, and the
 * fashion switch comes from the engine's settings. Lookups return false when their source is
 * absent.
 */
#include "app/ZRWorldServicesShared.h"

using namespace world_services;

// ---------------------------------------------------------------- avatars

// The item's own appearance and icon attributes override its template's.
bool ZRGameAvatarServices::GetItemLook(const CGameItem& item, int32_t& look) {
    // An item with no template is refused before its appearance is read, so look stays untouched
    // on false.
    if (item.GetTemplate() == nullptr) return false;
    look = item.GetEquipAppearance();
    return true;
}

bool ZRGameAvatarServices::GetItemIcon(const CGameItem& item, int32_t& icon) {
    if (item.GetTemplate() == nullptr) return false;
    icon = item.GetIcon();
    return true;
}

bool ZRGameAvatarServices::GetItemAttribute(const CGameItem& item, int32_t attribute, int64_t& value) {
    int64_t second = 0;
    // The lookup yields two values, and this interface passes on just the first.
    return item.GetAttrValues(attribute, value, second);
}

bool ZRGameAvatarServices::DrawLook(uint32_t now, cocos2d::Node* node, int32_t look, int32_t sex, int32_t part,
                                    int32_t extra) {
    ZREquip* equip = Equip();
    return equip != nullptr && equip->DrawInsideLook(now, node, look, sex, part, static_cast<uint32_t>(extra));
}

bool ZRGameAvatarServices::GetEquipConfig(int32_t look, bool& hasBody, bool& hidesHelmet) {
    ZREquip* equip = Equip();
    const EquipConfig* config = equip != nullptr ? equip->GetEquipConfig(look) : nullptr;
    if (config == nullptr) return false;
    hasBody = config->hide_role;
    // The setting is stored the other way round: show_helmet false gives hidesHelmet true.
    hidesHelmet = !config->show_helmet;
    return true;
}

bool ZRGameAvatarServices::GetLookRecord(int32_t look, int32_t sex, AnimationConfig& out) {
    ZREquip* equip = Equip();
    const AnimationConfig* record = equip != nullptr ? equip->GetEquipLook(look, sex, kEquipOutside) : nullptr;
    if (record == nullptr) return false;
    // The record is copied, so the caller's version does not depend on the service's storage.
    out = *record;
    return true;
}

// Setup.json's "fashion_show" (player_info): with fashions shown, a fashion
// look without a body of its own is drawn over the bare body.
bool ZRGameAvatarServices::IsFashionBodyOn() {
    const ZRSettings* settings = g_pEngine != nullptr ? g_pEngine->getSettings() : nullptr;
    return settings != nullptr && settings->m_setupJson.player_info.fashion_show;
}
