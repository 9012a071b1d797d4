/*
 * Answers the overhead display's questions about camps, status effects, chat lines, display
 * switches and the scene clock. The answers are read on demand from the program's globals and
 * singletons, and nothing is kept here between calls. Where the owning object is absent, the
 * caller gets a neutral result such as false, zero, null or an empty list.
 */
#include "app/ZRWorldServicesShared.h"

#include <algorithm>
#include <memory>
#include "fairygui/HtmlParser.h"

using namespace world_services;

// ---------------------------------------------------------------- overhead display

bool ZRGameOverheadServices::FindCamp(uint32_t campId, std::string& name, uint8_t& colour) {
    // Camps are searched by a signed id, so anything above INT32_MAX is refused before the cast
    // could turn it negative. Whenever the result is false, name and colour keep the caller's
    // values.
    if (g_pProtection == nullptr || campId > uint32_t(INT32_MAX)) return false;
    const CampRecord* camp = g_pProtection->m_camp.FindCamp(static_cast<int32_t>(campId));
    if (camp == nullptr) return false;
    name = GbkToUtf8(camp->name);  // the label draws UTF-8
    // Only the low byte survives: a stored 0x1FF comes out as 255.
    colour = static_cast<uint8_t>(camp->color & 0xFF);
    return true;
}

void ZRGameOverheadServices::GetStatusEffectIds(uint16_t statusId, uint16_t level, std::vector<int32_t>& out) {
    out.clear();
    constexpr uint16_t kAttrAddEffect = 10497;
    // The protection object's status table wins; the singleton serves only while that object does
    // not exist.
    const ZRStatus* statuses = g_pProtection != nullptr ? &g_pProtection->m_status : ZRStatus::GetInstance();
    const StatusConfig* config = statuses != nullptr ? statuses->FindStatus(statusId) : nullptr;
    if (config == nullptr) return;
    // The level must match exactly. A status without an entry for it yields an empty list, not the
    // effects of a neighbouring level.
    const auto found = config->m_levels.find(level);
    if (found == config->m_levels.end()) return;
    // Values that do not fit in 32 bits are skipped rather than cut down to another effect's id.
    // Duplicates stay, in the order of the attributes.
    for (const tagItemAttr& attr : found->second.m_attrs)
        if (attr.m_wType == kAttrAddEffect && attr.m_nValue1 >= INT32_MIN && attr.m_nValue1 <= INT32_MAX)
            out.push_back(static_cast<int32_t>(attr.m_nValue1));
}

void ZRGameOverheadServices::AddChatMessage(const std::string& text, const cocos2d::Color4B& colour,
                                            const cocos2d::Color4B& background) {
    if (UIMainModule* main = UIMainModule::GetInstance()) main->AddChatMessage(colour, background, false, nullptr, text, "");
}

// No server message carries the damage-log switch: Setup.json's scene "damage_log".
bool ZRGameOverheadServices::IsDamageLogOn() {
    const ZRSettings* settings = g_pEngine != nullptr ? g_pEngine->getSettings() : nullptr;
    return settings != nullptr && settings->m_setupJson.scene.damage_log;
}
bool ZRGameOverheadServices::IsShowAllHealth() { return g_byActorDisplay != 0; }
// The worn weapon's appearance (worn slot 1); 0 (none) without a weapon.
int32_t ZRGameOverheadServices::GetWornWeaponLook() {
    constexpr int32_t kWeaponSlot = 1;
    const CGameItem& weapon = g_EquipItems[kWeaponSlot];
    return weapon.IsValid() ? weapon.GetEquipAppearance() : 0;
}

double ZRGameOverheadServices::GetTotalSceneSeconds() {
    // A running scene of another type fails the cast and counts as no scene.
    const auto* scene = g_pEngine != nullptr ? dynamic_cast<ZRScene_Game*>(g_pEngine->getGameScene()) : nullptr;
    return scene != nullptr ? static_cast<double>(scene->m_fTotalTime) : 0.0;
}

// The runs are appended without clearing the vector first, so a caller that reuses one must empty
// it.
void ZRGameOverheadServices::GetChatTextRuns(const std::string& markup, std::vector<std::string>& runs) {
    std::vector<fairygui::HtmlElement*> elements;
    fairygui::HtmlParser::defaultParser().parse(BuildRichTextFromMarkup(markup, false), fairygui::TextFormat(), elements,
                                                fairygui::HtmlLinkStyle{});
    for (fairygui::HtmlElement* element : elements) {
        // The parser fills the list with raw pointers; taking ownership here frees skipped
        // elements as well.
        std::unique_ptr<fairygui::HtmlElement> owned(element);
        if (owned->type != fairygui::HtmlElementKind::TEXT) continue;
        // The converter keeps spaces as grave accents for the rich text field,
        // which turns them back after parsing; the bubble's label does the same.
        std::replace(owned->text.begin(), owned->text.end(), '`', ' ');
        runs.push_back(owned->text);
    }
}

cocos2d::Node* ZRGameOverheadServices::GetFloatingNumberNode() {
    ZRMapLayer* layer = Layer();
    return layer != nullptr ? layer->GetShowDamageLayer() : nullptr;
}
