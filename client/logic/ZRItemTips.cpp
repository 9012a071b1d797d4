// The item service's side of the two tip windows: which window shows, for whom,
// and hiding them.
#include <ctime>
#include <map>

#include "core/ItemWindowHelpers.h"
#include "logic/ItemHost.h"
#include "logic/ZRItem.h"
#include "logic/ZREquip.h"
#include "logic/ZRGlobalItems.h"
#include "logic/ZRItemTipBuild.h"
#include "logic/ZRPlayer.h"
#include "logic/ZRShopCompareTips.h"
#include "logic/ZRStatus.h"
#include "settings/ZRSettings.h"
#include "world/ZRActorObject.h"
#include "world/ZRHeroInfo.h"
#include "world/ZRWorldHost.h"

// Stores bare pointers and leaves the shown flags alone. A window must therefore stay alive while
// the service can still show or hide it, and a window should be hidden before another takes its
// place.
void ZRItem::SetTipWindows(ItemTipWindow* itemWindow, ItemTipWindow* textWindow) {
    m_pTipWindow = itemWindow;
    m_pTextTipWindow = textWindow;
}

// Shows the tip for one owner with up to two compare tips beside it. Without an item window it
// returns before the hide, so a text tip stays up as well.
void ZRItem::ShowItemTips(const ItemTipData& tip, int32_t owner, const ItemTipData* compare1,
                          const ItemTipData* compare2) {
    if (m_pTipWindow == nullptr) return;
    HideItemTips();
    // A negative icon template id marks an empty record. The hide above has already run, so such a
    // call just closes both windows and leaves the owner as it was.
    if (tip.m_nIconTemplateId < 0) return;
    // ShowComparedItemTips passes both compare records whether or not it built them, so an unbuilt
    // one is turned into a null here.
    if (compare1 != nullptr && compare1->m_nIconTemplateId < 0) compare1 = nullptr;
    if (compare2 != nullptr && compare2->m_nIconTemplateId < 0) compare2 = nullptr;
    // Closes the gap: with the first absent and the second holding id 20, the window gets 20 as
    // its first compare tip and null as its second.
    if (compare1 == nullptr) {
        compare1 = compare2;
        compare2 = nullptr;
    }
    m_nTipOwner = owner;
    m_bTipsShown = true;
    m_pTipWindow->Show(tip, compare1, compare2);
}

// The item tip window is set whenever it was shown; the text tip window may
// be missing.
void ZRItem::HideItemTips() {
    HideHeldWindow(HeldWindow<ItemTipWindow>{m_pTipWindow, m_bTipsShown});
    HideWindowIfShown(HeldWindow<ItemTipWindow>{m_pTextTipWindow, m_bOtherTipsShown});
}

// Each window is matched against its own owner, because the two may belong to different callers.
// The owner numbers outlive a hide; the shown flags are what make a repeated call do nothing.
void ZRItem::HideItemTipsOf(int32_t owner) {
    if (m_nTipOwner == owner) HideHeldWindow(HeldWindow<ItemTipWindow>{m_pTipWindow, m_bTipsShown});
    if (m_nTextTipOwner == owner) HideWindowIfShown(HeldWindow<ItemTipWindow>{m_pTextTipWindow, m_bOtherTipsShown});
}

// Bookkeeping alone: it records who holds the text window so that the hide calls can find it, and
// draws nothing. LayoutTipPanels calls it once the texts are up.
void ZRItem::MarkTextTipsShown(int32_t owner) {
    m_nTextTipOwner = owner;
    m_bOtherTipsShown = true;
}

// The tag also serves as the owner number, so HideItemTipsOf with the same tag closes these texts.
// The second and third text may be null, but an empty first text cancels the call and leaves an
// earlier text tip showing.
void ZRItem::LayoutTipPanels(const std::string& text0, const std::string* text1, const std::string* text2,
                             int32_t tag, float x, float y) {
    if (text0.empty() || m_pTextTipWindow == nullptr) return;
    m_pTextTipWindow->ShowTexts(text0, text1, text2, tag, x, y);
    MarkTextTipsShown(tag);
}

// Asks the window itself whether it is visible instead of trusting m_bTipsShown. The text tip
// window gets no redraw here.
void ZRItem::RefreshTipWindows() {
    if (m_pTipWindow != nullptr && m_pTipWindow->IsVisible()) m_pTipWindow->DrawEffects();
}

// ---- the builder's view of the game ----------------------------------------------

namespace {

// Player and hero go through the same conversion, so the builder can test an item's conditions
// against either in the same way.
TipCharacter TipCharacterOf(const PlayerAbility& ability, int32_t job, int32_t gender) {
    TipCharacter who;
    who.level = ability.m_nLevel;
    // The upper ends of attack, magic and Taoism.
    who.maxDC = ability.m_nValue6;
    who.maxMC = ability.m_nValue8;
    who.maxSC = ability.m_nValue10;
    who.job = job;
    who.gender = gender;
    return who;
}

// The map is static because the context keeps its address after this returns. Each call empties
// and refills that one map, so earlier contexts see the new names too; without a status service it
// is empty.
const std::map<int32_t, std::string>& TipStatusNames() {
    static std::map<int32_t, std::string> names;
    names.clear();
    if (ZRStatus* status = ZRStatus::GetInstance())
        for (const auto& [id, texts] : status->m_mapTexts) names[static_cast<int32_t>(id)] = texts.first;
    return names;
}

}  // namespace

// Collects what the builder needs in two steps: the live game state first, then the settings. The
// two callbacks capture this service, so the context must not outlive it.
void ZRItem::FillTipContext(ItemTipContext& ctx) const {
    ItemHost& host = GetItemHost();
    ctx.hasMainScreen = host.HasMainModule();
    ctx.hasPlayer = host.HasLocalPlayer();
    // The hero's values further down are filled whenever the record exists, even with
    // m_bHeroExists at zero, so this flag is what tells whether they count.
    ctx.heroPresent = g_pHeroInfo != nullptr && g_pHeroInfo->m_bHeroExists != 0;
    if (g_pLocalPlayer != nullptr)
        ctx.player = TipCharacterOf(g_pLocalPlayer->m_Ability, g_pLocalPlayer->m_nJob, g_pLocalPlayer->m_nSex);
    if (g_pHeroInfo != nullptr) {
        // The hero's record is brought up to date from its actor first.
        RefreshHeroInfo(*g_pHeroInfo);
        ctx.hero = TipCharacterOf(g_pHeroInfo->m_Ability, g_pHeroInfo->m_nJob, g_pHeroInfo->m_nGender);
    }
    // The inspected player's job, for the suit tiers of the items it wears.
    ctx.viewedJob = g_ViewedPlayer.m_nJob;
    ctx.redPointBan = m_redPointBan;
    ctx.currency = [this](int32_t code) { return GetCurrencyName(code); };
    // An unknown key gives an empty string. The lookup uses find because operator[] would insert
    // the key, which a const method cannot do.
    ctx.displayName = [this](const char* eiat) {
        const auto it = m_mapAttrDisplayNames.find(eiat);
        return it != m_mapAttrDisplayNames.end() ? it->second : std::string();
    };
    ctx.env.statusNames = &TipStatusNames();
    ctx.now = static_cast<int64_t>(std::time(nullptr));
    const ZRSettings* settings = Settings();
    // Without settings the fields below keep the values the context was constructed with, while
    // the game state, the callbacks and the time are already in place.
    if (settings == nullptr) return;
    const auto& info = settings->m_setupJson.item_info;
    const auto& main = settings->m_setupJson.ui_main;
    ctx.redpoint = main.redpoint;
    ctx.description = info.description;
    ctx.firstShowCondition = info.first_show_condition;
    ctx.showDaohun = info.show_daohun;
    ctx.showItemValue = settings->m_clientSetup.ShowItemValue;
    ctx.suit = info.suit;
    ctx.source = info.source;
    ctx.extendAttr = info.extend_attr;
    ctx.look.showType = info.show_type;
    ctx.look.showStar = settings->m_setupJson.item_comp.show_star;
    ctx.look.levelEnum = info.level_enum;
    ctx.look.tipsItem = info.tips_item;
    ctx.look.specialDec = info.special_type_dec;
    ctx.look.specialSep = info.special_type_sep;
    ctx.look.showItemNeed = settings->m_clientSetup.ShowItemNeed;
    ctx.suitLook.showSingle = info.suit_show_single;
    ctx.suitLook.attr = info.suit_attr;
    ctx.suitLook.showDesc = info.suit_show_desc;
    ctx.suitLook.showJob = info.suit_show_job;
    ctx.suitLook.rowNum = info.suit_row_num;
    ctx.suitLook.descColor = info.suit_slot_desc_color;
    ctx.suitLook.activatedColor = info.suit_slot_activated_color;
    ctx.suitLook.notActivatedColor = info.suit_slot_not_activated_color;
    ctx.env.extendReplaceColor = info.has_extend_replace_color;
}

// The context is gathered anew for each tip, so a changed setting or a level gained since the last
// tip counts at once. The leading :: is needed, as the plain name would find this member instead
// of the free builder.
void ZRItem::BuildItemTips(const CGameItem* item, ItemTipData& tip, bool forHero, bool forOther) {
    ItemTipContext ctx;
    FillTipContext(ctx);
    ::BuildItemTips(item, tip, forHero, forOther, ctx);
}

// An empty list is ignored, so the codes can be replaced but not cleared through this call.
void ZRItem::SetRedPointBanAttr(const std::vector<int32_t>& codes) {
    if (!codes.empty()) m_redPointBan = codes;
}

// Finds the worn items that compete with this one, builds up to three tips and hands them to
// ShowItemTips. The slots start at -1, which fails the range checks below when no slot is found.
void ZRItem::ShowComparedItemTips(const CGameItem& item, int32_t owner) {
    int32_t target = -1, first = -1, second = -1;
    ZREquip::CompareWithEquipped(g_EquipItems, item.GetItemType(), target, first, second, false);
    ItemTipData own, compare1, compare2;
    const bool worn = target >= 0 && target < kEquipSlotCount;
    // ItemTipCompareValue is shared state, rewritten ahead of each build in this method. Keep each
    // assignment directly before its own BuildItemTips call.
    ItemTipCompareValue() = (second >= 0 || worn) ? 1 : 0;
    BuildItemTips(&item, own, false, false);
    if (worn) {
        // The target being in range says nothing about the two slots, so each is checked before it
        // indexes g_EquipItems.
        if (first >= 0 && first < kEquipSlotCount) {
            ItemTipCompareValue() = static_cast<uint8_t>(CompareModeOfWornSlot(first));
            BuildItemTips(&g_EquipItems[first], compare1, false, false);
        }
        if (second >= 0 && second < kEquipSlotCount) {
            ItemTipCompareValue() = 4;
            BuildItemTips(&g_EquipItems[second], compare2, false, false);
        }
    }
    // Both compare records go along even if neither was built; ShowItemTips drops the empty ones
    // and moves a lone second one up.
    ShowItemTips(own, owner, &compare1, &compare2);
}
