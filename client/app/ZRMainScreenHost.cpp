/*
 * Answers the main screen's questions and carries out its commands by forwarding them to the
 * running scene, the local player, the engine and the services reached through g_pProtection. The
 * methods shown keep no data of their own: they look their source up again on each call and copy
 * plain values out, so a scene change needs no refresh here. Where a method checks for its source
 * and finds none, it returns a neutral value such as false, zero or an empty list, or does
 * nothing. InstallMainScreenHosts registers the three host objects defined here, and
 * RemoveMainScreenHosts withdraws them.
 */
#include "app/ZRMainScreenHostsShared.h"

using namespace main_screen_hosts;

namespace {
// Static storage keeps the addresses handed out by InstallMainScreenHosts valid until program
// exit. The registrations are plain pointers to these objects, so nobody may delete them.
ProgramHotkeyHost g_hotkeyHost;
ProgramF12Host g_f12Host;
ProgramMainScreenHost g_mainScreenHost;
}  // namespace

// The instance sits in an unnamed namespace, so this accessor is how other sources reach the same
// object that gets installed.
ProgramMainScreenHost& main_screen_hosts::ProgramMainScreenHostInstance() { return g_mainScreenHost; }

// ---------------------------------------------------------------- main screen

bool ProgramMainScreenHost::GetFrameTime(uint32_t& now) {
    ZRScene_Game* scene = GameScene();
    // On false the caller's value is left untouched, so the result must be tested before now is
    // read.
    if (scene == nullptr) return false;
    now = scene->GetFrameTimeMs();
    return true;
}

// Extrapolates the server's time from the last known pair of server time and local tick, adding
// the local ticks passed since. With a base of 1000000 taken at local tick 5000, a current tick of
// 5250 gives 1000250. While the base is still zero the bare local tick is returned, so values from
// before and after the first server time must not be compared with each other.
int64_t ProgramMainScreenHost::GetServerClockMs() {
    const uint64_t base = ServerClockBase::s_nServerTime.load();
    const uint64_t local = ServerClockBase::s_nLocalTick.load();
    const int64_t ticks = GetSystemTicks(true);
    if (base == 0) return ticks;
    return static_cast<int64_t>(base) + (ticks - static_cast<int64_t>(local));
}

bool ProgramMainScreenHost::IsMapChangePending() { return g_bMapClearing || g_bMapSwitchWait; }

// A map object may exist before its data is in, so both the pointer and its loaded state are
// checked.
bool ProgramMainScreenHost::HasLoadedMap() {
    ZRMap* map = g_pEngine != nullptr ? g_pEngine->getMap() : nullptr;
    return map != nullptr && map->IsLoaded();
}

bool ProgramMainScreenHost::HasLocalPlayer() { return g_pLocalPlayer != nullptr; }

// Finds the player stall whose sign lies under the point and opens it: the local player's own
// stall in the owner's view, another player's by object id. The first match in the scene's actor
// order wins when signs overlap, and false means that no sign was hit.
bool ProgramMainScreenHost::OpenStallAt(float x, float y) {
    ZRScene_Game* scene = GameScene();
    cocos2d::Vec2 q(x, y);
    // Shifts the point by the map layer's position: with the layer at (-300, 50), a click at (400,
    // 200) becomes (700, 150). The bounding boxes tested below are in the space of each sign's
    // parent, so the point has to be moved there first.
    if (scene != nullptr && scene->GetMapLayer() != nullptr) q -= scene->GetMapLayer()->getPosition();
    if (scene == nullptr || g_pProtection == nullptr) return false;
    for (ZRActorObject* actor : scene->m_Actors) {
        // The cast yields null for a null entry as well as for an actor of another type, so one
        // test covers both.
        auto* human = dynamic_cast<ZRATHuman_Player*>(actor);
        if (human == nullptr || human->m_bRemoveNow != 0 || human->m_bStallOpen == 0) continue;
        // The sign's back is the larger claim and is preferred; the label serves as the click area
        // only when there is no back.
        cocos2d::Node* sign = human->m_pStallBack != nullptr ? static_cast<cocos2d::Node*>(human->m_pStallBack)
                                                             : static_cast<cocos2d::Node*>(human->m_pStallLabel);
        if (sign == nullptr || !sign->getBoundingBox().containsPoint(q)) continue;
        if (actor == g_pLocalPlayer)
            g_pProtection->m_stall.ShowOwnStall(1);
        else
            g_pProtection->m_stall.ClickStallOwner(actor->m_nObjectId);
        return true;
    }
    return false;
}

bool ProgramMainScreenHost::IsMouseReleasedThisFrame() {
    ZRScene_Game* scene = GameScene();
    return scene != nullptr && scene->m_bLeftReleased != 0;
}

int64_t ProgramMainScreenHost::GetPingMicros() {
    ZRScene_Game* scene = GameScene();
    return scene != nullptr ? scene->m_nDelay.load() : 0;
}

void ProgramMainScreenHost::EndReconnect() {
    if (ZRScene_Game* scene = GameScene()) scene->CloseReconnect();
}

void ProgramMainScreenHost::GetMouseCell(int32_t& x, int32_t& y) {
    if (IWorldHost* world = GetWorldHost()) {
        world->GetMouseCell(x, y);
        return;
    }
    x = y = 0;
}

void ProgramMainScreenHost::ExitApp() {
    if (g_pEngine != nullptr) g_pEngine->exitApp(false);
}

// The id travels by address, and that address is this call's own parameter, so it is valid only
// until the return. The leading colons pick the global function instead of this method.
bool ProgramMainScreenHost::SendGameMessage(int32_t id, uint64_t objectId, const CMsgBody* body) {
    return ::SendGameMessage(id, &objectId, body);
}

// Copies the local player's values into one snapshot. Without a player it returns false and leaves
// out as it was.
bool ProgramMainScreenHost::GetPlayer(MainScreenPlayer& out) {
    if (g_pLocalPlayer == nullptr) return false;
    const PlayerAbility& a = g_pLocalPlayer->m_Ability;
    // Only the low 16 bits of the level are kept.
    out.level = static_cast<uint16_t>(a.m_nLevel);
    out.hp = a.m_nHP;
    out.maxHp = a.m_nMaxHP;
    out.mp = a.m_nMP;
    out.maxMp = a.m_nMaxMP;
    out.exp = a.m_nValue15;
    out.expNeeded = a.m_nValue16;
    out.weight = a.m_wValue17;
    out.maxWeight = a.m_wValue18;
    out.cellX = g_pLocalPlayer->m_nCellX;
    out.cellY = g_pLocalPlayer->m_nCellY;
    // The ability message's byte the scene keeps beside the record.
    out.hpBallFlag = static_cast<uint8_t>(g_pLocalPlayer->m_nJob);
    out.gold = g_pLocalPlayer->m_Currencies[1];
    // The order is the contract: position 0 holds m_nValue1 and position 9 holds m_nValue10, so a
    // reordering here would shift what readers find by index.
    out.powers = {a.m_nValue1, a.m_nValue2, a.m_nValue3, a.m_nValue4, a.m_nValue5,
                  a.m_nValue6, a.m_nValue7, a.m_nValue8, a.m_nValue9, a.m_nValue10};
    return true;
}

// The cast leaves the call without effect when the engine's current scene is missing or is of
// another type.
void ProgramMainScreenHost::SetIsResurrection(bool on) {
    auto* scene = g_pEngine != nullptr ? dynamic_cast<ZRScene_Game*>(g_pEngine->getGameScene()) : nullptr;
    if (scene != nullptr) scene->m_bResurrection = on ? 1 : 0;
}

std::string ProgramMainScreenHost::GetMapName() {
    ZRMap* map = g_pEngine != nullptr ? g_pEngine->getMap() : nullptr;
    return map != nullptr ? map->GetMapName() : std::string();
}

int32_t ProgramMainScreenHost::QuickBarSlotCount() {
    return g_pProtection != nullptr ? g_pProtection->m_bag.m_quickBarCount : 0;
}

ZRImage* ProgramMainScreenHost::GetIconImage(int32_t icon) {
    ZRRes* res = g_pEngine != nullptr ? g_pEngine->getRes() : nullptr;
    if (res == nullptr) return nullptr;
    // The lookup demands a place for its blend answer; callers of this method don't receive it.
    bool blend = false;
    return res->m_icon.GetImage(icon, 0, 0, -1, &blend);
}

// Unlike GetFrameTime, a failure here also writes the outputs, setting both to zero.
bool ProgramMainScreenHost::GetMapPointer(float& x, float& y) {
    IMapLayerHost* layer = ZRMapLayer::GetHost();
    if (layer == nullptr) {
        x = y = 0;
        return false;
    }
    const MapPointerState& pointer = layer->GetPointerState();
    x = pointer.m_fMouseX;
    y = pointer.m_fMouseY;
    return true;
}

void ProgramMainScreenHost::ClearCutMeat() {
    if (g_pProtection != nullptr) g_pProtection->m_attack.m_bCutMeat = false;
}

void ProgramMainScreenHost::CloseChangeHotkeyMode() {
    if (g_pProtection != nullptr) g_pProtection->m_settingsF12.CloseChangeHotkeyMode();
}

bool ProgramMainScreenHost::HasSkill(int32_t id) { return HostLearnedSkill(id) != nullptr; }

bool ProgramMainScreenHost::IsPlayerReadyForAction(uint32_t now, int32_t kind) {
    ZRProtocol* protocol = HostProtocol();
    return protocol != nullptr && protocol->IsReadyForAction(now, kind);
}

bool ProgramMainScreenHost::CanSendAction(uint32_t now) {
    ZRProtocol* protocol = HostProtocol();
    return protocol != nullptr && protocol->CanSendAction(now);
}

// Action 0 counts as idle; any other current action counts as acting.
bool ProgramMainScreenHost::IsPlayerActing() { return g_pLocalPlayer != nullptr && g_pLocalPlayer->m_nCurAction != 0; }

void ProgramMainScreenHost::SetQueuedSkillId(uint16_t id) {
    if (ZRProtocol* protocol = HostProtocol()) protocol->m_nQueuedSkillId = id;
}

// Passes the bare id on without looking it up here, whereas UseSkill below needs the learned
// skill's record and fails without it.
void ProgramMainScreenHost::QueueSkill(uint32_t now, int32_t x, int32_t y, int32_t id) {
    if (g_pProtection != nullptr) g_pProtection->m_skill.QueueCast(now, x, y, id);
}

bool ProgramMainScreenHost::UseSkill(uint32_t now, int32_t x, int32_t y, int32_t id) {
    ZRProtocol* protocol = HostProtocol();
    MagicInfo* skill = HostLearnedSkill(id);
    return protocol != nullptr && skill != nullptr && protocol->UseSkill(now, x, y, skill, false, false);
}

// The rows keep the order of the team's member list and are copies, so they don't follow later
// changes.
std::vector<MainScreenPartyMember> ProgramMainScreenHost::GetPartyMembers() {
    std::vector<MainScreenPartyMember> out;
    if (g_pProtection == nullptr) return out;
    for (const tagGroupMember& member : g_pProtection->m_team.m_vecMembers) {
        MainScreenPartyMember row;
        row.hp = member.m_body.m_nValue6;
        row.maxHp = member.m_body.m_nValue7;
        row.mp = member.m_body.m_nValue8;
        row.maxMp = member.m_body.m_nValue9;
        out.push_back(row);
    }
    return out;
}

int32_t ProgramMainScreenHost::GetBonusPoints() {
    return g_pProtection != nullptr ? g_pProtection->m_bonus.m_nPoints : 0;
}

void ProgramMainScreenHost::GetSwordEnergy(uint32_t& current, uint32_t& maximum) {
    // A negative count from the server shows as an empty bar, not a huge one.
    current = uint32_t(std::max(g_nSquarePowerCur, 0));
    // The maximum can therefore be zero, which a caller must rule out before dividing by it.
    maximum = uint32_t(std::max(g_nSquarePowerMax, 0));
}

// ---------------------------------------------------------------- install

void InstallMainScreenHosts() {
    SetHotkeyHost(&g_hotkeyHost);
    SetF12Host(&g_f12Host);
    SetMainScreenHost(&g_mainScreenHost);
}

// Each slot is cleared only while it still points to the object from this source, so a host
// installed later by someone else stays in place.
void RemoveMainScreenHosts() {
    if (GetHotkeyHost() == &g_hotkeyHost) SetHotkeyHost(nullptr);
    if (GetF12Host() == &g_f12Host) SetF12Host(nullptr);
    if (InstalledMainScreenHost() == &g_mainScreenHost) SetMainScreenHost(nullptr);
}

void ProgramMainScreenHost::SetSelectedSkillCustomKey(const HotkeyBinding& binding) {
    if (ZRSkillBtnSetting* settings = ZRSkillBtnSetting::GetInstance()) {
        // The caller's binding is const, and a separate copy keeps it unchanged whatever the
        // settings do with their argument.
        HotkeyBinding copy = binding;
        settings->SetCustomKey(copy);
    }
}

// ---------------------------------------------------------------- main screen: scene, statuses, held keys

bool ProgramMainScreenHost::IsMouseHoldOn() {
    // A button held down on the map, not on the interface, walks or runs.
    ZRScene_Game* scene = GameScene();
    return scene != nullptr && (scene->m_bLeftDown != 0 || scene->m_bRightDown != 0) &&
           scene->m_Pointer.m_bClickOnUI == 0;
}

void ProgramMainScreenHost::PauseHeldWalk() {
    // The scene's movement lock: the held button walks again after a second.
    if (ZRScene_Game* scene = GameScene()) scene->m_bMoveAllowed = 0;
}

void ProgramMainScreenHost::PostDismissRequest() {
    ZRScene_Game* scene = GameScene();
    if (scene == nullptr) return;
    // The tooltip window, the toolkit popups and the item tips, in the scene's next frame.
    scene->m_bNeedHide = 1;
    // Assigned rather than combined, so this replaces any flags set earlier. Nothing is closed
    // within this call itself.
    scene->m_nNeedHideFlags = 7;
}

std::string ProgramMainScreenHost::GetLiveBroadcastUrl() {
    ZRSettings* settings = g_pEngine != nullptr ? g_pEngine->getSettings() : nullptr;
    WebLinkRecord* record = settings != nullptr ? settings->m_apiUrls.FindUsable(*settings) : nullptr;
    return record != nullptr ? record->links[7] : std::string();
}

bool ProgramMainScreenHost::OpenInsideUrl(const std::string& url) { return ZRCoreHost::Current().OpenInsideUrl(url); }

void ProgramMainScreenHost::SetNumberOneDialog(const std::string& name) {
    if (ZRScene_Game* scene = GameScene()) scene->m_strUserStateDlg = name;
}

// Copies the player's status records in their stored order and without filtering, so an entry with
// no time left is passed on too.
std::vector<MainScreenStatus> ProgramMainScreenHost::GetPlayerStatuses() {
    std::vector<MainScreenStatus> out;
    if (g_pLocalPlayer == nullptr) return out;
    for (const UserStateEntry& record : g_pLocalPlayer->m_Statuses) {
        MainScreenStatus status;
        status.id = record.m_wValue1;
        status.level = record.m_wValue2;  // the record's u16 level follows its id
        status.remainingMs = record.m_nValue8;
        // The record's full duration sits beside the remaining time.
        status.fullMs = record.m_nValue7;
        out.push_back(status);
    }
    return out;
}

// A status counts as defined only when it has both a configuration and a text. If either is
// missing, the result is false and both outputs stay untouched.
bool ProgramMainScreenHost::FindStatusDefinition(uint16_t id, bool& shown, int32_t& icon) {
    ZRStatus* statuses = g_pProtection != nullptr ? &g_pProtection->m_status : ZRStatus::GetInstance();
    if (statuses == nullptr) return false;
    const auto config = statuses->m_mapConfigs.find(id);
    if (config == statuses->m_mapConfigs.end() || statuses->m_mapTexts.count(id) == 0) return false;
    shown = config->second.m_bUiShow;
    icon = config->second.m_nIcon;
    return true;
}

bool ProgramMainScreenHost::DrawIcon(fairygui::GObject* row, int32_t icon) {
    ZRImage* image = GetIconImage(icon);
    cocos2d::Node* node = row != nullptr ? row->displayObject() : nullptr;
    if (image == nullptr || image->m_texture == nullptr || node == nullptr) return false;
    // One icon per row: the previous one goes before the new one is drawn behind the content.
    constexpr int kIconTag = 0x51A7;
    // The checks above return before this point, so a missing image leaves the old icon standing.
    // If creating the sprite fails below, the old icon is already gone and the row stays empty.
    node->removeChildByTag(kIconTag);
    cocos2d::Sprite* sprite = cocos2d::Sprite::createWithTexture(image->m_texture);
    if (sprite == nullptr) return false;
    image->m_lastUse = ZRRes::GetGameTick();
    // With the anchor at its lower left corner and no position set, the sprite starts at the
    // node's origin.
    sprite->setAnchorPoint(cocos2d::Vec2(0, 0));
    sprite->setTag(kIconTag);
    // The node retains the autoreleased sprite, which keeps it alive past this frame. The order of
    // -1 places it behind children of order 0 and above.
    node->addChild(sprite, -1);
    return true;
}

bool ProgramMainScreenHost::ShowPackageImage(fairygui::GObject* loader, const std::string& package, int32_t index) {
    ZRRes* res = g_pEngine != nullptr ? g_pEngine->getRes() : nullptr;
    // A null loader skips the package lookup altogether, and each later step runs only if the one
    // before it found something.
    ZRImagePkg* pkg = res != nullptr && loader != nullptr ? res->GetImagePkg(package, 1) : nullptr;
    ZRImage* image = pkg != nullptr ? pkg->GetImage(index) : nullptr;
    if (image == nullptr || image->m_texture == nullptr) return false;
    image->m_lastUse = ZRRes::GetGameTick();
    // The frame spans the whole texture: one of 64 by 32 gives the rectangle (0, 0, 64, 32).
    const cocos2d::Size size = image->m_texture->getContentSize();
    loader->setSpriteFrameIcon(
        cocos2d::SpriteFrame::createWithTexture(image->m_texture, cocos2d::Rect(0, 0, size.width, size.height)));
    return true;
}

// The protocol service's automatic action: its route walk toward a far destination.
bool ProgramMainScreenHost::IsAutoActionOn() {
    ZRProtocol* protocol = HostProtocol();
    return protocol != nullptr && protocol->m_bRouteActive;
}

bool ProgramMainScreenHost::IsAutoHuntRunning() {
    return g_pProtection != nullptr && g_pProtection->m_autoHunt.m_bHunting != 0;
}

bool ProgramMainScreenHost::IsHeroOut() { return g_pHeroInfo != nullptr && g_pHeroInfo->m_bHeroExists != 0; }

// The counts go out as they are, signed and without the clamping to zero that GetSwordEnergy
// applies.
void ProgramMainScreenHost::GetJointCharge(int32_t& current, int32_t& needed) {
    current = g_nHeroEnergy;
    needed = g_nHeroEnergyMax;
}

int32_t ProgramMainScreenHost::GetJointAttackPercent(uint32_t now) {
    return static_cast<int32_t>(JointSkillChargePercent(now));
}

// The leading colons are essential: without them the name would resolve to this method, which
// would call itself without end.
float ProgramMainScreenHost::GetScreenTopOffset() { return static_cast<float>(::GetScreenTopOffset()); }

// Lists only the ids switched on: 30 on, 12 off and 5 on give 5, 30. The sort makes the result
// independent of the order in which the bag hands them over.
std::vector<int32_t> ProgramMainScreenHost::GetRecycleItems() {
    std::vector<int32_t> out;
    if (g_pProtection == nullptr) return out;
    for (const auto& [id, on] : g_pProtection->m_bag.CollectRecycleIds())
        if (on) out.push_back(id);
    std::sort(out.begin(), out.end());
    return out;
}

void ProgramMainScreenHost::SetBagRefreshMode(uint8_t mode) {
    if (ZRItem* items = ItemService()) items->m_byRefreshMode = mode;
}

// The count is reduced to a yes or no: 1 and 5 both pass true, and only 0 passes false.
void ProgramMainScreenHost::UseItem(int32_t slot, int32_t count, int32_t target) {
    if (ZRProtocol* protocol = HostProtocol()) protocol->UseItem(slot, count != 0, target);
}

int32_t ProgramMainScreenHost::GetSkillKeyEntry(int32_t index) {
    // The negative test must come before the cast below, where -1 would turn into a huge index. An
    // index out of range gives 0, just as a stored entry of 0 does.
    if (index < 0 || index >= static_cast<int32_t>(ZRSkillBtnSetting::s_anSkillKeys.size())) return 0;
    return ZRSkillBtnSetting::s_anSkillKeys[static_cast<size_t>(index)];
}

uint16_t ProgramMainScreenHost::GetQueuedSkillId() {
    ZRProtocol* protocol = HostProtocol();
    return protocol != nullptr ? protocol->m_nQueuedSkillId : 0;
}

void ProgramMainScreenHost::StopAutoPractice() {
    if (g_pProtection != nullptr) g_pProtection->m_settingsF12.SetAutoPractice(false, -1, true);
}

bool ProgramMainScreenHost::IsKind3Skill(int32_t id) {
    if (g_pProtection == nullptr) return false;
    const std::vector<int32_t>& kind3 = g_pProtection->m_skill.GetAllSkill(3);
    return std::find(kind3.begin(), kind3.end(), id) != kind3.end();
}

void ProgramMainScreenHost::SetSkill27Time(uint32_t now) {
    if (ZRProtocol* protocol = HostProtocol()) protocol->m_nSkill27Time = now;
}

// Only the x coordinate is overwritten, so code that wants to know whether a step is pending can't
// judge by the y value.
void ProgramMainScreenHost::CancelApproachStep() { g_moveTargetX = -1; }

void ProgramMainScreenHost::RefillQuickSlot(int32_t slot, const std::string& templateName) {
    // The service takes the name first and the slot second, the reverse of this method's order.
    if (g_pProtection != nullptr) g_pProtection->RefillQuickBarSlot(templateName, slot);
}

void ProgramMainScreenHost::PopGuildSummon() {
    if (g_pProtection != nullptr) g_pProtection->m_guild.SummonGuildMember();
}

// The unlocked target stays unlocked: the actor service forgets the targets it
// would restore when their actors come back into view.
void ProgramMainScreenHost::ResetTargetLockCount() {
    ZRActor* actors = g_pEngine != nullptr ? g_pEngine->getActor() : nullptr;
    if (actors == nullptr) return;
    // Both ids are cleared together, since one left behind could still bring its target back.
    actors->m_nLostTargetId = 0;
    actors->m_nLostMagicTargetId = 0;
}

void ProgramMainScreenHost::UpdateServiceWindows() {
    // The mail windows are the only ones refreshed here.
    if (g_pProtection != nullptr) g_pProtection->m_mail.RefreshMailWindows();
}

void ProgramMainScreenHost::ShowTeamSummonInfo() {
    if (g_pProtection != nullptr) g_pProtection->m_team.ShowSummonInfo();
}
