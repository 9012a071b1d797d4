// The script service's view of the items, the bag's recycling, the item
// slots of the equipment windows, skills and quests, and the figures script
// dialogs draw: the gameplay container's services, the main screen and the
// world's avatar drawing.
#include "app/ZRScriptHostImpl.h"

#include <algorithm>
#include <memory>

#include "core/ZREngine.h"
#include "core/ZRText.h"
#include "engine/CCDrawNode.h"
#include "fairygui/EventContext.h"
#include "fairygui/GButton.h"
#include "fairygui/GGraph.h"
#include "fairygui/InputEvent.h"
#include "fairygui/UIEventType.h"
#include "gui/UIMainModule.h"
#include "gui/UIScriptDlgWnd.h"
#include "logic/ItemRequests.h"
#include "logic/ZRAttrLines.h"
#include "logic/ZRBag.h"
#include "logic/ZREquip.h"
#include "logic/ZRGlobalItems.h"
#include "logic/ZRHeroBag.h"
#include "logic/ZRItem.h"
#include "logic/ZRItemTipBuild.h"
#include "logic/ZRPlayer.h"
#include "logic/ZRShop.h"
#include "logic/ZRSkill.h"
#include "logic/ZRStorage.h"
#include "logic/ZRTask.h"
#include "messages/MsgPlayerInfo.h"
#include "messages/Records.h"
#include "play/ZRProtection.h"
#include "play/ZRProtocol.h"
#include "play/ZRSkillLists.h"
#include "res/ZRRes.h"
#include "scene/ZRScene_Game.h"
#include "ui/UIItemComp.h"
#include "world/ZRActor.h"
#include "world/ZRActorObject.h"
#include "world/ZRAvatar.h"
#include "world/ZRFigureLook.h"
#include "world/ZRHeroInfo.h"
#include "world/ZRWorldHost.h"

namespace {

// DrawMySelf leaves this slot of g_EquipItems out of its figure. DrawVipassana does not consult it
// and hands over the whole worn array, helmet included.
constexpr int32_t kData2HelmetSlot = 4;
constexpr int32_t kData2UserStateKind = 24;

// The gameplay container's bag comes first and the singleton stands in when there is no container.
// The result can still be null, so callers test it before use.
ZRBag* Data2Bag() { return g_pProtection != nullptr ? &g_pProtection->m_bag : ZRBag::GetInstance(); }

// Null without a main screen as well as for a name that finds no dialog, so the drawing calls
// below do nothing in either case.
UIScriptDlgWnd* Data2Dialog(const std::string& name) {
    UIMainModule* main = UIMainModule::GetInstance();
    return main != nullptr ? main->FindScriptDlgByName(name) : nullptr;
}

// A request that takes the item out of the bag until the server answers.
tagItemRequest Data2BagRequest(const CGameItem& item, int32_t slot) {
    tagItemRequest request;
    request.m_byKind = 0;
    request.m_nSourceSlot = -1;
    // A wear request puts its equipment slot here; the move to the hero bag puts -1, the same
    // value it sends in its message.
    request.m_nTarget = slot;
    request.m_nAskedSlot = -1;
    request.m_item.CopyFrom(&item);
    request.m_nOwnerId = -1;
    return request;
}

// The index is checked before At reads the array. A position in range can still have no component,
// a component without an item, or an item that is not valid, and each of these counts as not
// holding one.
bool Data2SlotHoldsValid(const ZRItemCompArr& array, int32_t index) {
    if (!array.IsValidIndex(index)) return false;
    const UIItemComp* comp = array.At(index);
    return comp != nullptr && comp->GetItem() != nullptr && comp->GetItem()->IsValid();
}

uint32_t Data2Now() { return ZRRes::GetGameTick(); }

}  // namespace

// ---- items ----

const CGameItem* ZRScriptHostImpl::WornItems(int32_t who) {
    // The second set belongs to the hero and the third to the viewed player, as DrawVipassana uses
    // them. Its own numbers run the other way round (1 is the viewed player, 2 the hero), so a
    // value must not be passed from one method to the other.
    switch (who) {
        case 0: return g_EquipItems;
        case 1: return g_EquipItemsSecond;
        case 2: return g_EquipItemsThird;
        default: return nullptr;
    }
}

// Gives out the bag's own vector, not a copy: pointers into it end when the bag's vector grows or
// is replaced.
const std::vector<CGameItem>* ZRScriptHostImpl::BagItems() {
    ZRBag* bag = Data2Bag();
    return bag != nullptr ? &bag->m_items : nullptr;
}

int32_t ZRScriptHostImpl::WearSlotOf(const CGameItem& item) { return ZREquip::WearSlotOfItem(item); }

bool ZRScriptHostImpl::RequestWearItem(const CGameItem& item, int32_t slot) {
    ZRItem* items = ZRItem::GetInstance();
    // The request is registered before anything is sent. If the item service refuses it, for
    // example because an earlier wear is still waiting for its answer, no message goes out and the
    // caller gets false.
    if (items == nullptr || !items->BeginItemRequest(Data2BagRequest(item, slot), 0)) return false;
    // The message carries the slot in eight bits while the request keeps the full number, so the
    // two agree for 0 to 255.
    SendWearItem(static_cast<uint8_t>(slot), item);
    return true;
}

std::vector<ScriptItemCategory> ZRScriptHostImpl::ItemCategories() {
    std::vector<ScriptItemCategory> out;
    ZRItem* items = ZRItem::GetInstance();
    if (items == nullptr) return out;
    // Each entry carries its number because the numbers may have gaps: with categories 1 and 3
    // alone, the position in the list would not tell which is which.
    for (const auto& [number, entry] : items->m_mapItemCategories)
        out.push_back(ScriptItemCategory{number, entry.m_strName, entry.m_vecSubTypes});
    return out;
}

std::string ZRScriptHostImpl::ItemAttrText(const std::vector<tagItemAttr>& attrs, bool expandGroups,
                                           const std::string& colour) {
    AttrLineEnv env;
    // Without the item service the text is still built, from a default environment.
    if (ZRItem* items = ZRItem::GetInstance()) {
        ItemTipContext context;
        items->FillTipContext(context);
        env = context.env;
    }
    // The colour matters to the plain list alone; the grouped text is built without it.
    return expandGroups ? BuildAttrGroupText(attrs, env) : BuildAttrListText(attrs, colour, env);
}

void ZRScriptHostImpl::AddAvatarEffect(int32_t avatar, int32_t effect, int32_t value) {
    ZRActor* actors = g_pEngine != nullptr ? g_pEngine->getActor() : nullptr;
    if (actors != nullptr) actors->GetConfig().AddAvatarEffect(static_cast<uint32_t>(avatar), effect, value);
}

// ---- recycling and item slots ----

bool ZRScriptHostImpl::HasMainScreen() { return UIMainModule::GetInstance() != nullptr; }

// Turns the mode on and locks the slots that hold a valid item. Empty slots, and slots whose item
// has no loaded template, keep the lock state they had.
bool ZRScriptHostImpl::EnterRecycleMode() {
    ZRBag* bag = Data2Bag();
    if (!HasMainScreen() || bag == nullptr) return false;
    bag->SetRecycleState(true);
    for (int32_t i = 0; i < bag->m_itemComps.GetCount(); ++i)
        if (Data2SlotHoldsValid(bag->m_itemComps, i)) bag->m_itemComps.At(i)->SetLocked(true);
    return true;
}

bool ZRScriptHostImpl::IsRecycleMode() {
    ZRBag* bag = Data2Bag();
    return HasMainScreen() && bag != nullptr && bag->IsInRecycleState();
}

// With clearOnly the mode stays on and just the selection is emptied; otherwise the mode ends too.
// Neither way touches the locks set by EnterRecycleMode, which UnlockBagSlots takes off.
bool ZRScriptHostImpl::ClearRecycle(bool clearOnly) {
    ZRBag* bag = Data2Bag();
    if (!HasMainScreen() || bag == nullptr) return false;
    if (!clearOnly) bag->SetRecycleState(false);
    bag->ClearRecycleGuid();
    return true;
}

// Returns a copy of the selected GUIDs. An empty result can mean nothing selected, no bag or no
// main screen.
std::vector<std::string> ZRScriptHostImpl::RecycleItems() {
    ZRBag* bag = Data2Bag();
    if (!HasMainScreen() || bag == nullptr) return {};
    return bag->m_recycleGuids;
}

// True says that the bag was reached, not that the text matched an item.
bool ZRScriptHostImpl::SelectRecycleItem(const std::string& text, bool select) {
    ZRBag* bag = Data2Bag();
    if (!HasMainScreen() || bag == nullptr) return false;
    if (select)
        bag->SetItemSelected(text);
    else
        bag->CancelItemSelected(text);
    return true;
}

// A null pointer switches automatic recycling off. An empty list is not the same: it still goes to
// SetEquipRecycle as the new set of names. Nothing happens until the main screen has its bag
// window.
void ZRScriptHostImpl::SetAutoRecycle(const std::vector<std::string>* names) {
    UIMainModule* main = UIMainModule::GetInstance();
    ZRBag* bag = Data2Bag();
    if (main == nullptr || bag == nullptr || main->UIGet_MyMultiBag() == nullptr) return;
    if (names != nullptr)
        bag->SetEquipRecycle(*names);
    else
        bag->CloseAutoRecycle();
}

bool ZRScriptHostImpl::UnlockBagSlots(const std::string& name) {
    ZRBag* bag = Data2Bag();
    if (!HasMainScreen() || bag == nullptr) return false;
    for (int32_t i = 0; i < bag->m_itemComps.GetCount(); ++i) {
        UIItemComp* comp = bag->m_itemComps.At(i);
        if (comp == nullptr) continue;
        const CGameItem* item = comp->GetItem();
        // Slots without a valid item are freed whatever name is asked for, so a name that matches
        // nothing still unlocks them. The order matters: the template name is read once the item
        // is known to be present and valid.
        if (item == nullptr || !item->IsValid() || item->GetTemplateName() == name) comp->SetLocked(false);
    }
    return true;
}

void ZRScriptHostImpl::SortBag() { ZRItem::SortQuickBar(); }

// Without a bag the answer is false, so "not full" does not prove that there is room.
bool ZRScriptHostImpl::IsBagFull(bool withQuickBar) {
    ZRBag* bag = Data2Bag();
    return bag != nullptr && bag->IsFull(withQuickBar);
}

bool ZRScriptHostImpl::IsHeroBagFull() {
    // The arrivals' rule: a cell holding an item whose template is not loaded is taken.
    return std::none_of(std::begin(g_HeroItems), std::end(g_HeroItems), [](const CGameItem& item) { return item.IsEmpty(); });
}

void ZRScriptHostImpl::HeroUseCarriedItem() {
    UIMainModule* main = UIMainModule::GetInstance();
    // Acts on a carried item whose box has window value 0; with any other value the item stays in
    // the hand.
    if (main == nullptr || main->m_uiMovingItemBox == nullptr || main->m_uiMovingItemBox->m_nWindowValue1 != 0) return;
    // Taken as a copy, because ClearMovingItem at the end resets the carried item while its GUID
    // is still needed for the message.
    const CGameItem item = main->m_movingItem;
    ZRItem* items = ZRItem::GetInstance();
    if (!item.IsValid() || items == nullptr) return;
    ZRItem::PlayItemSound(item);
    // A refused request ends here with the item still in the hand. The hand is emptied after the
    // message has been handed over, so a refusal loses nothing.
    if (!items->BeginItemRequest(Data2BagRequest(item, -1), 0)) return;
    SendMoveItemToHeroBag(item.m_data.m_nGuid, -1);
    main->ClearMovingItem();
}

bool ZRScriptHostImpl::HasValidItemAt(int32_t index, int32_t container) {
    // Container 0 is the bag, 1 the storage and 2 the hero bag. With the container present,
    // Data2Bag below returns its bag, not the singleton.
    if (g_pProtection == nullptr) return false;
    switch (container) {
        case 0: {
            ZRBag* bag = Data2Bag();
            return bag != nullptr && Data2SlotHoldsValid(bag->m_itemComps, index);
        }
        case 1: {
            // Division rounds towards zero, so with 50 slots a page an index of -120 would give
            // page -2 and reach in front of the page array.
            if (index < 0) return false;
            // The script counts storage slots straight through the pages: with 50 to a page, index
            // 120 is page 2, position 20.
            const int32_t page = index / ZRStorage::kPageCapacity;
            if (page >= ZRStorage::kPages) return false;
            return Data2SlotHoldsValid(g_pProtection->m_storage.m_slots[page], index % ZRStorage::kPageCapacity);
        }
        case 2: return Data2SlotHoldsValid(g_pProtection->m_heroBag.m_slots, index);
        default: return false;
    }
}

void ZRScriptHostImpl::CreateItemComp(fairygui::GButton* button, int32_t index, int32_t type) {
    // The equipment service takes the type before the index, the reverse of this method's own
    // order. Both are int32_t, so a swap would compile unnoticed.
    if (g_pProtection != nullptr) g_pProtection->m_equip.CreateEquipSlotComp(button, type, index);
}

void ZRScriptHostImpl::UpdateItemComp(int32_t index, int32_t type) {
    // A type without a slot array gives null, and a valid position may not have its component yet;
    // both leave everything as it is.
    ZRItemCompArr* array = g_pProtection != nullptr ? g_pProtection->m_equip.GetSlotArray(type) : nullptr;
    if (array == nullptr || !array->IsValidIndex(index)) return;
    if (UIItemComp* comp = array->At(index)) comp->RefreshView();
}

// ---- skills and quests ----

std::vector<int32_t>* ZRScriptHostImpl::SkillKindList(int32_t kind) {
    ZRSkill* skills = ZRSkill::GetInstance();
    // Kinds 0, 1 and 3 can be edited by scripts; 2 is refused even though the array has a list
    // there. The caller gets the live list, so what it appends takes effect at once, duplicates
    // included.
    if (skills == nullptr || (kind != 0 && kind != 1 && kind != 3)) return nullptr;
    return &skills->m_vecSkillIds[kind];
}

std::vector<int32_t> ZRScriptHostImpl::SkillTableIds() {
    // Collects the keys without looking at the records, so an id whose record is null is listed
    // although SkillTableName finds no name for it.
    std::vector<int32_t> ids;
    if (ZRSkill* skills = ZRSkill::GetInstance())
        for (const auto& [id, record] : skills->m_mapLearned[0]) ids.push_back(id);
    return ids;
}

bool ZRScriptHostImpl::SkillTableName(int32_t id, std::string& gbkName) {
    ZRSkill* skills = ZRSkill::GetInstance();
    const MagicInfo* record = skills != nullptr ? skills->FindSkill(id) : nullptr;
    if (record == nullptr) return false;
    // The name leaves in the record's own GBK encoding and the caller converts it. On failure
    // gbkName keeps its old content.
    gbkName = record->m_config.NameText();
    return true;
}

std::string ZRScriptHostImpl::SkillEntryJson(int32_t list, int64_t n) {
    if (g_pProtection == nullptr) return std::string();
    // List 0 asks for list 0 and any other value for list 2.
    return g_pProtection->m_player.GetMagicJsonAt(list == 0 ? 0 : 2, n);
}

// The id arrives cut to 16 bits, so a script's 65636 asks for skill 100. Null entries in the
// hero's list are passed over.
bool ZRScriptHostImpl::HeroHasSkill(uint16_t id) {
    return std::any_of(g_HeroSkillLists.skills.begin(), g_HeroSkillLists.skills.end(),
                       [id](const MagicInfo* record) { return record != nullptr && record->m_config.m_wMagicId == id; });
}

// The aim's count is the progress record's counter that the aim names, as the
// quest windows read it.
bool ZRScriptHostImpl::QuestAimCounts(int32_t quest, int32_t aim, int64_t& current, int64_t& required) {
    if (g_pProtection == nullptr) return false;
    ZRTask& tasks = g_pProtection->m_task;
    const tagQuestTemplate* tpl = tasks.GetQuest(quest);
    const tagQuestRecord* record = tpl != nullptr ? tasks.GetQuestRecord(quest) : nullptr;
    // An aim needs both the template and an active record of the quest, and an index within the
    // template's aims. On failure current and required are not written.
    if (record == nullptr || aim < 0 || static_cast<size_t>(aim) >= tpl->m_vecAims.size()) return false;
    const tagQuestAim& target = tpl->m_vecAims[static_cast<size_t>(aim)];
    current = ZRTask::AimCounter(target, record);
    required = target.m_nCount;
    return true;
}

// ---- figures in UI nodes ----

void ZRScriptHostImpl::DrawUIPlayer(const std::string& dialog, fairygui::GObject* node,
                                    const std::array<int32_t, 8>& v, const std::string& action) {
    // The eighth value goes behind the action name, not after the seventh.
    if (UIScriptDlgWnd* window = Data2Dialog(dialog))
        window->DrawUIPlayer(node, v[0], v[1], v[2], v[3], v[4], v[5], v[6], action, v[7]);
}

void ZRScriptHostImpl::DrawUIEffect(const std::string& dialog, fairygui::GObject* node,
                                    const std::array<int32_t, 7>& v, float scale, const std::string& name) {
    if (UIScriptDlgWnd* window = Data2Dialog(dialog))
        window->DrawUIEffect(node, v[0], v[1], v[2], v[3], v[4], v[5], v[6], scale, name);
}

// The number is the preview's scale; a preview that cannot be built is not kept.
void ZRScriptHostImpl::DrawUIMonOrNpc(const std::string& dialog, fairygui::GObject* node,
                                      const std::array<int32_t, 5>& v, float number, const std::string& name) {
    // The fifth value follows the name; the scale stands between the fourth value and the name.
    if (UIScriptDlgWnd* window = Data2Dialog(dialog)) window->DrawUIMonOrNpc(node, v[0], v[1], v[2], v[3], number, name, v[4]);
}

void ZRScriptHostImpl::DeleteOneMonOrNpc(const std::string& dialog, fairygui::GObject* node) {
    UIScriptDlgWnd* window = Data2Dialog(dialog);
    if (window == nullptr || node == nullptr) return;
    auto& previews = window->m_vecMonPreviews;
    // Takes the first preview on this component. A component can carry several, and the others
    // stay until the call is repeated. Null entries are skipped before their component is read.
    auto it = std::find_if(previews.begin(), previews.end(),
                           [node](const std::unique_ptr<MonsterPreview>& p) { return p && p->m_pComponent == node; });
    // The preview takes its animation node out of the parent as it goes.
    if (it != previews.end()) previews.erase(it);
}

void ZRScriptHostImpl::DeleteAllMonOrNpc(const std::string& dialog) {
    if (UIScriptDlgWnd* window = Data2Dialog(dialog)) window->DeleteAllMonOrNpc();
}

// The engine's nodes keep no normalized position: it is (0, 0), the place the
// node starts from before it is centred.
void ZRScriptHostImpl::SetFrameDrawNode(const std::string& dialog, fairygui::GGraph* graph, int32_t dx, int32_t dy) {
    UIScriptDlgWnd* window = Data2Dialog(dialog);
    if (window == nullptr || graph == nullptr) return;
    // A graph may show some other kind of node or none at all; the cast then gives null and the
    // dialog keeps the frame it had.
    auto* node = dynamic_cast<cocos2d::DrawNode*>(graph->displayObject());
    if (node == nullptr) return;
    node->setPosition(cocos2d::Vec2(0.0f, 0.0f));
    window->SetFrameNode(node, dx, dy);
}

void ZRScriptHostImpl::SetGraphFrame(const std::string& dialog, int32_t look, float value) {
    if (UIScriptDlgWnd* window = Data2Dialog(dialog)) window->ChangeFrame(look, value);
}

// The helmet slot is never drawn.
void ZRScriptHostImpl::DrawMySelf(fairygui::GGraph* graph) {
    ZRActorObject* player = g_pLocalPlayer;
    if (graph == nullptr || player == nullptr || !HasMainScreen()) return;
    cocos2d::Node* node = graph->displayObject();
    if (node == nullptr) return;
    // The figure of the previous call is removed first: clear drops the shapes drawn into the node
    // itself, the next line its children. Without both, repeated calls would pile figures up.
    if (auto* draw = dynamic_cast<cocos2d::DrawNode*>(node)) draw->clear();
    node->removeAllChildrenWithCleanup(true);
    // Keeps one entry for each slot, so the index still names the slot. The helmet and invalid
    // items are left as default entries, not squeezed out.
    std::vector<CGameItem> equipment(kEquipSlotCount);
    for (int32_t slot = 0; slot < kEquipSlotCount; ++slot)
        if (slot != kData2HelmetSlot && g_EquipItems[slot].IsValid()) equipment[static_cast<size_t>(slot)] = g_EquipItems[slot];
    ZRAvatar::DrawAvatar(Data2Now(), node, FigureLookBase(player->m_Feature), player->m_nSex, equipment.data(), equipment.size(), false, 0);
}

// The viewed player's look comes with its state record; an equipment copy
// keeps its worn items out of reach of the drawing.
void ZRScriptHostImpl::DrawVipassana(fairygui::GGraph* graph, int32_t who, bool extra) {
    ZRActorObject* player = g_pLocalPlayer;
    cocos2d::Node* node = graph != nullptr ? graph->displayObject() : nullptr;
    if (player == nullptr || node == nullptr) return;
    int32_t look = 0, sex = 0;
    // Declared outside the switch because items may point into it until DrawAvatar has returned.
    std::vector<CGameItem> equipment;
    const CGameItem* items = nullptr;
    switch (who) {
        case 0:
            look = FigureLookBase(player->m_Feature);
            sex = player->m_nSex;
            items = g_EquipItems;
            break;
        case 1:
            look = FigureLookBase(g_ViewedPlayer.m_feature);
            // For the viewed player the sex is a byte of the appearance record, while the local
            // player and the hero have a field of their own.
            sex = g_ViewedPlayer.m_feature.m_byValue10;
            equipment.assign(std::begin(g_EquipItemsThird), std::end(g_EquipItemsThird));
            items = equipment.data();
            break;
        case 2: {
            // The hero's record is made on first use, so this view works before anything else has
            // asked for it.
            HeroInfo* hero = g_pHeroInfo != nullptr ? g_pHeroInfo : InitHeroInfo();
            RefreshHeroInfo(*hero);
            RefreshHeroInfo(*hero);
            look = FigureLookBase(hero->m_Feature);
            sex = hero->m_nGender;
            items = g_EquipItemsSecond;
            break;
        }
        // An unknown view returns before the node is touched, so a figure already in it stays.
        default: return;
    }
    ZRAvatar::DrawAvatar(Data2Now(), node, look, sex, items, kEquipSlotCount, extra, 0);
}

// The request goes out whether or not the dialog is open; the answer of kind
// 24 fills the dialog the game scene names.
void ZRScriptHostImpl::DrawNumberOne(const std::string& dialog, const std::string& player, fairygui::GGraph* graph,
                                     int32_t a, int32_t b) {
    if (graph == nullptr || player.empty() || !HasMainScreen()) return;
    if (UIScriptDlgWnd* window = Data2Dialog(dialog)) {
        auto* scene = g_pEngine != nullptr ? dynamic_cast<ZRScene_Game*>(g_pEngine->getGameScene()) : nullptr;
        // Recorded before the request leaves, so that the dialog name is in place when the answer
        // arrives. With a different scene, or none, it is skipped.
        if (scene != nullptr) scene->m_strUserStateDlg = dialog;
        window->SetNumberOneNode(graph, a, b);
    }
    CMSG_CLIENT_USER_STATE_INFO body;
    // Scripts hold names in UTF-8, the message carries them in GBK.
    body.m_strName = Utf8ToGbk(player);
    body.m_nValue = kData2UserStateKind;
    ::SendGameMessage(1602126, nullptr, &body);
}

void ZRScriptHostImpl::SendScriptDlgMsg(const std::string& dialog, const std::string& message) {
    if (UIScriptDlgWnd* window = Data2Dialog(dialog)) window->SendMsg(message);
}
