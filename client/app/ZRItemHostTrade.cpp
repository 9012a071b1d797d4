// The program item host's answers for the shop, warehouse, stall and trade
// services: the local player's state, the carried item, the dialog boxes and
// the script block windows.
#include "app/ZRItemHostImpl.h"

#include "app/ZRIO.h"
#include "app/ZRLogic.h"

#include "core/UIMessageBoxWnd.h"
#include "core/ZREngine.h"
#include "core/ZRSceneObject.h"
#include "core/ZRText.h"
#include "engine/CCDirector.h"
#include "engine/CCDrawNode.h"
#include "engine/CCSpriteFrame.h"
#include "engine/CCTexture2D.h"
#include "res/ZRImagePkg.h"
#include "res/ZRRes.h"
#include "fairygui/Window.h"
#include "gui/UIMainModule.h"
#include "logic/ZRStall.h"
#include "gui/UIScriptDlgWnd.h"
#include "logic/ZRMall.h"
#include "play/ZRProtection.h"
#include "play/ZRProtocol.h"
#include "scene/ZRScene_Game.h"
#include "script/ZRScript.h"
#include "settings/ValueSystem.h"
#include "settings/ZRSettings.h"
#include "ui/UIItemComp.h"
#include "ui/ZRBlock.h"
#include "world/ZRAvatar.h"
#include "ui/ZRDialog.h"
#include "world/ZRATHuman_Player.h"
#include "world/ZRActor.h"
#include "world/ZRActorConfig.h"
#include "world/IHumanServices.h"
#include "world/ZRWorldHost.h"

namespace {
// Index of the gold entry in the local player's m_Currencies array, the slot that SetPlayerGold
// overwrites.
constexpr int32_t kTradeHostGoldType = 2;

ZRBlock* TradeHostBlocks() { return ZRBlock::GetInstance(); }

// Gives null when the block service does not exist yet, so the callers below test one pointer and
// need no check of their own for the service.
fairygui::Window* TradeHostWindow(const std::string& name) {
    ZRBlock* blocks = TradeHostBlocks();
    return blocks != nullptr ? blocks->GetWindow(name) : nullptr;
}
}  // namespace

bool ZRProgramItemHost::NotifyScriptDlgShopResult(uint64_t npcId, int32_t result) {
    // The first open dialog of that merchant stores the result and runs its script.
    UIMainModule* main = UIMainModule::GetInstance();
    // Without a main screen there is no dialog to tell, and the result counts as not delivered.
    return main != nullptr && main->DispatchShopMsg(npcId, result);
}

// Without a local player the answer is -1, unlike GetPlayerId and GetPlayerMoney, which answer 0
// then.
int32_t ZRProgramItemHost::GetPlayerJob() { return g_pLocalPlayer != nullptr ? g_pLocalPlayer->m_nJob : -1; }

bool ZRProgramItemHost::IsPlayerDead() { return g_pLocalPlayer != nullptr && g_pLocalPlayer->m_bDead != 0; }

bool ZRProgramItemHost::IsPlayerStallOpen() {
    // A dynamic_cast of a null pointer gives null, so this one test covers both a missing local
    // player and one of another class.
    const auto* player = dynamic_cast<const ZRATHuman_Player*>(g_pLocalPlayer);
    return player != nullptr && player->m_bStallOpen != 0;
}

uint64_t ZRProgramItemHost::GetPlayerId() { return g_pLocalPlayer != nullptr ? g_pLocalPlayer->m_nObjectId : 0; }

// Sets the whole amount, not a difference, and only in the client's own record; nothing is sent
// from here.
void ZRProgramItemHost::SetPlayerGold(int64_t gold) {
    if (g_pLocalPlayer != nullptr) g_pLocalPlayer->m_Currencies[kTradeHostGoldType] = gold;
}

std::string ZRProgramItemHost::GetRoleName() {
    ZRSettings* settings = g_pEngine != nullptr ? g_pEngine->getSettings() : nullptr;
    return settings != nullptr ? settings->m_loginSelection.roleName : std::string();
}

// The auto-move is stopped ahead of the player check, so it ends even when there is no local
// player. The facing is changed before EndAction, which therefore already finds the direction
// StallFacing chose for the stall.
void ZRProgramItemHost::PrepareStallPose(uint32_t tick) {
    if (ZRProtocol* protocol = g_pEngine != nullptr ? g_pEngine->getProtocol() : nullptr) protocol->StopAutoMove("");
    if (g_pLocalPlayer == nullptr) return;
    g_pLocalPlayer->m_nDir = StallFacing(g_pLocalPlayer->m_nDir);
    g_pLocalPlayer->EndAction(tick);
}

// A null item means the hand becomes empty; source and index count only when there is an item to
// carry.
void ZRProgramItemHost::PickUpItem(const CGameItem* item, int32_t source, int32_t index) {
    UIMainModule* main = UIMainModule::GetInstance();
    if (main == nullptr) return;
    if (item == nullptr)
        main->ClearMovingItem();
    else
        main->SetMovingItem(*item, source, index);
}

// False means no box came up, and onOk is then dropped without being called, so the caller must
// handle that case itself.
bool ZRProgramItemHost::ShowDialogBox(const std::string& text, int32_t type, std::function<void()> onOk) {
    UIMessageBoxWnd* box = ZRDialog::ShowMessageBox(text, type);
    if (box == nullptr) return false;
    // The main screen forgets its pressed keys once the box is up, so a key held at that moment no
    // longer counts as down there.
    if (UIMainModule* main = UIMainModule::GetInstance()) main->ClearPressedKeys();
    box->m_okCallback = std::move(onOk);
    return true;
}

bool ZRProgramItemHost::AskDigits(const std::string& title, std::function<void(const std::string&)> onOk) {
    // An input box still open is closed first, and stays closed even if the new one cannot be made
    // and the answer is false.
    UIInputBoxWnd::CloseCurrent();
    UIInputBoxWnd* box = ZRDialog::ShowNumberInputBox(title, std::string());
    if (box == nullptr) return false;
    if (UIMainModule* main = UIMainModule::GetInstance()) main->ClearPressedKeys();
    // The digits are read when the callback runs, not when the box opens. The lambda holds the box
    // by plain pointer, so it may run only while the box lives. An empty onOk is allowed and does
    // nothing.
    box->SetCallback([box, onOk = std::move(onOk)] { if (onOk) onOk(box->GetInputText()); }, std::string());
    return true;
}

void ZRProgramItemHost::TriggerCustom(const std::string& block, const std::string& event, const std::string& arg) {
    if (ZRBlock* blocks = TradeHostBlocks()) blocks->TriggerCustom(block, event, arg, true, false);
}

// Sets the storage window under the merchant's dialog and opens the bag with it. Nothing happens,
// and the bag stays as it is, when there is no storage window.
void ZRProgramItemHost::PlaceStorageWindows() {
    fairygui::Window* storage = TradeHostWindow("仓库");
    if (storage == nullptr) return;
    UIMainModule* main = UIMainModule::GetInstance();
    // With the dialog at (100, 50) and 200 high, the storage goes to (102, 249), so it overlaps
    // the dialog's bottom edge by one. Without an open dialog of this name the storage keeps its
    // place.
    if (UIScriptDlgWnd* normal = main != nullptr ? main->FindScriptDlgByName("Normal") : nullptr) {
        storage->setX(normal->getX() + 2);
        storage->setY(normal->getY() + normal->getHeight() - 1);
    }
    // The bag is shown before it is looked up, so a window that this call creates is found and
    // placed too. Its y is the storage's y after the move above, which puts both tops on one line.
    ShowBlockWindow("背包", 1, std::string());
    if (fairygui::Window* bag = TradeHostWindow("背包"))
        bag->setPosition(storage->getWidth() + 30, storage->getY());
}

// Stores the player's present cell, not a screen position. The range check protects the fixed
// array: valid anchors run from 0 to kWalkAwayAnchorCount - 1, and another number changes nothing.
void ZRProgramItemHost::MarkWalkAwayAnchor(int32_t anchor) {
    if (g_pLocalPlayer == nullptr || anchor < 0 || anchor >= kWalkAwayAnchorCount) return;
    g_WalkAwayAnchors[anchor].x = g_pLocalPlayer->m_nCellX;
    g_WalkAwayAnchors[anchor].y = g_pLocalPlayer->m_nCellY;
}

bool ZRProgramItemHost::GetGameWindowSize(float& width, float& height) {
    // Director::getInstance creates a director on demand, so hasInstance is asked first. A run
    // without one answers false, and width and height keep the caller's values.
    if (!cocos2d::Director::hasInstance()) return false;
    const cocos2d::Size size = cocos2d::Director::getInstance()->getWinSize();
    width = size.width;
    height = size.height;
    return true;
}

// Width and height are written only when the answer is true; for an unknown window the caller's
// values stay.
bool ZRProgramItemHost::GetBlockWindowSize(const std::string& name, float& width, float& height) {
    fairygui::Window* window = TradeHostWindow(name);
    if (window == nullptr) return false;
    width = window->getWidth();
    height = window->getHeight();
    return true;
}

void ZRProgramItemHost::SetBlockWindowPos(const std::string& name, float x, float y) {
    if (fairygui::Window* window = TradeHostWindow(name)) window->setPosition(x, y);
}

// Puts a stall's opening or closing on the actor with this id. The answer is false when the game
// scene is not the current one, the actor is not in it or it is not a player of kind 0; isLocal is
// then left unwritten.
bool ZRProgramItemHost::ApplyStallResult(uint64_t actorId, uint8_t open, uint16_t look, const std::string& name,
                                         int8_t dir, int16_t x, int16_t y, bool& isLocal) {
    // Both casts give null for a null or differently typed object, so each missing link of the
    // chain ends in the single check on player below.
    ZRScene_Game* scene = g_pEngine != nullptr ? dynamic_cast<ZRScene_Game*>(g_pEngine->getGameScene()) : nullptr;
    ZRActorObject* actor = scene != nullptr ? scene->FindActorById(actorId) : nullptr;
    auto* player = dynamic_cast<ZRATHuman_Player*>(actor);
    if (player == nullptr || player->m_nKind != 0) return false;
    isLocal = actor == g_pLocalPlayer;
    player->m_bStallOpen = open;
    player->m_nStallLook = look;
    // Name, direction and cell are taken over only on opening. On closing they are ignored, so the
    // player keeps the place and facing it has.
    if (open != 0) {
        player->m_Stall.name = name;
        player->m_nDir = dir;
        player->m_nCellX = x;
        player->m_nCellY = y;
    }
    return true;
}

void ZRProgramItemHost::SetViewedStallName(const std::string& gbk) {
    auto* player = dynamic_cast<ZRATHuman_Player*>(g_pLocalPlayer);
    if (player == nullptr) return;
    // The same name is kept in two encodings: owner holds the GBK bytes as given, name the UTF-8
    // text converted from them.
    player->m_StallOther.owner = gbk;
    player->m_StallOther.name = GbkToUtf8(gbk);
}

void ZRProgramItemHost::TriggerUpdateCxxWindow(const std::string& window) {
    if (ZRBlock* blocks = TradeHostBlocks()) blocks->TriggerUpdateCxxWindow(window);
}

bool ZRProgramItemHost::SetIconFromImage(fairygui::GObject* object, int32_t iconId) {
    ZRRes* res = g_pEngine != nullptr ? g_pEngine->getRes() : nullptr;
    // The object is tested before the image is asked for, so a null object causes no image request
    // at all.
    ZRImage* image = res != nullptr && object != nullptr ? res->GetImageById(iconId, 0, GetFrameTime()) : nullptr;
    if (image == nullptr || image->m_texture == nullptr) return false;
    const cocos2d::Size size = image->m_texture->getContentSize();
    // The frame covers the whole texture from its origin; a texture of 32 by 32 gives the
    // rectangle 0, 0, 32, 32.
    object->setSpriteFrameIcon(
        cocos2d::SpriteFrame::createWithTexture(image->m_texture, cocos2d::Rect(0, 0, size.width, size.height)));
    return true;
}

bool ZRProgramItemHost::HasExchangeShopWindow() { return TradeHostWindow("兑换商店") != nullptr; }

void ZRProgramItemHost::ShowExchangeShopWindow() {
    if (fairygui::Window* window = TradeHostWindow("兑换商店")) window->show();
}

void ZRProgramItemHost::HideExchangeShopWindow() {
    fairygui::Window* window = TradeHostWindow("兑换商店");
    if (window != nullptr && window->isShowing()) window->hide();
}

// Follows avatar, action 4 and its stand slot to the animation record. If a link is missing the
// answer is false and the animation already running stays. The host has one m_petAnimation, shared
// with AdvancePetAnimation and DrawPetAnimation, so starting a second pet replaces the first.
bool ZRProgramItemHost::StartPetAnimation(int32_t avatarId, uint32_t tick, int32_t& ox, int32_t& oy) {
    ZRActor* actors = g_pEngine != nullptr ? g_pEngine->getActor() : nullptr;
    AvatarConfig* avatar = actors != nullptr ? actors->GetConfig().GetAvatarConfig(static_cast<uint32_t>(avatarId)) : nullptr;
    ActionSlots* action = avatar != nullptr ? avatar->GetActionConfig(4) : nullptr;
    const AnimationConfig* record = action != nullptr ? action->slots[ActionSlots::kStand] : nullptr;
    if (record == nullptr) return false;
    // Reset comes first so that no state of the earlier pet's animation carries over into the new
    // record.
    m_petAnimation.Reset();
    m_petAnimation.SetConfig(tick, record, ox, oy, true, 0);
    return true;
}

void ZRProgramItemHost::AdvancePetAnimation(uint32_t time, int32_t& ox, int32_t& oy) {
    m_petAnimation.Update(time, ox, oy, 0);
}

void ZRProgramItemHost::DrawPetAnimation(uint32_t time, cocos2d::Node* node, float scale, int32_t x, int32_t y,
                                         int32_t& ox, int32_t& oy) {
    if (node == nullptr) return;
    // A DrawNode keeps its shapes apart from its child nodes, so both are emptied before each
    // drawing; otherwise the frames would pile up. The node must hold nothing else, since every
    // child is removed.
    if (auto* draw = dynamic_cast<cocos2d::DrawNode*>(node)) draw->clear();
    node->removeAllChildrenWithCleanup(true);
    node->setScale(scale);
    // The offsets shift the drawing position, so x 100 with ox -12 draws at 88. They also go in as
    // arguments of their own, and a change Draw makes to them moves the picture only at the next
    // call.
    m_petAnimation.Draw(time, node, x + ox, y + oy, false, 0, ox, oy, 0);
}

void ZRProgramItemHost::DrawRoleFigure(cocos2d::Node* node, int32_t look, int32_t sex, const CGameItem* items,
                                       size_t count) {
    // The time comes from the scene clock here, whereas the pet's drawing takes it from the
    // caller.
    ZRAvatar::DrawAvatar(ZRSceneTimeMs(), node, look, sex, items, count, false, 0);
}

bool ZRProgramItemHost::EnsurePetShopWindow() {
    // The main screen keeps the pet shop's window, made on the first request.
    UIMainModule* main = UIMainModule::GetInstance();
    return main != nullptr && main->UIGet_PetShop() != nullptr;
}

void ZRProgramItemHost::CallLuaFunctionInts(const std::string& name, const std::vector<int64_t>& values,
                                            const std::string* text) {
    ZRScript::callLuaFunctionWithInts(name, values, text);
}

uint32_t ZRProgramItemHost::GetTradeOrderLifetime() {
    ZRLogic* logic = g_pEngine != nullptr ? g_pEngine->getLogic() : nullptr;
    // 0 stands for a missing logic hub.
    return logic != nullptr ? logic->GetTradeOrderLifetime() : 0;
}

// Connects the mall to the block windows, the network and the login data. The lambdas capture
// nothing and look up each service when they run, so this may be called before those services
// exist.
void InstallMarketLinks() {
    ZRBlock::s_onWindowShown = [](const std::string& name, bool shown) {
        // The hook hears of every block window; only the mall's own name is passed on.
        if (name == "商城" && g_pProtection != nullptr) g_pProtection->m_mall.SetWindowOpen(shown);
    };
    ZRMall::SetPayLinks(
        []() -> ZRHttp* {
            ZRIO* io = ZRIO::GetInstance();
            // The pointer leads into the ZRIO object itself, so it must not be kept beyond that
            // object's life.
            return io != nullptr ? &io->m_http : nullptr;
        },
        [] {
            // Starts from the defaults and fills in what can be reached, so a missing service
            // leaves its fields at their default values.
            MallPayContext c;
            if (ZRIO* io = ZRIO::GetInstance()) {
                c.sdkType = io->m_nPlatformCode;
                c.sdkPlatform = io->m_nPlatformFlag;
            }
            ZRSettings* settings = g_pEngine != nullptr ? g_pEngine->getSettings() : nullptr;
            if (settings != nullptr) {
                c.editionId = settings->m_loginSelection.selectionNumber;
                c.account = settings->m_loginSelection.currentAccount;
                c.playerName = settings->m_loginSelection.roleName;
                int32_t group = 0;
                // FindGameById also writes the war zone number into group, which is why the zone
                // is looked up only inside this branch. hasGroup is therefore never set without
                // hasEdition, while editionId is filled even when no server matches it.
                if (GameServer* edition = settings->m_server.FindGameById(c.editionId, &group)) {
                    c.hasEdition = true;
                    c.editionName = edition->name;
                    if (WarZone* zone = settings->m_server.FindWarZone(group)) {
                        c.hasGroup = true;
                        c.groupId = zone->id;
                        c.groupName = zone->name;
                    }
                }
            }
            c.hasPlayer = g_pLocalPlayer != nullptr;
            c.playerId = g_pLocalPlayer != nullptr ? g_pLocalPlayer->m_nObjectId : 0;
            // Asked through the installed item host, so whichever host is in place at that moment
            // gives the answer.
            c.playerDead = GetItemHost().IsPlayerDead();
            return c;
        });
}

int64_t ZRProgramItemHost::GetServerTimeMs() { return GetHumanServices().GetServerTimeMs(); }

int64_t ZRProgramItemHost::GetPlayerMoney(int32_t currency) {
    // An unknown currency number answers 0 just as an empty purse does, so the caller cannot tell
    // the two apart.
    if (g_pLocalPlayer == nullptr || currency < 0 || currency >= int32_t(std::size(g_pLocalPlayer->m_Currencies))) return 0;
    return g_pLocalPlayer->m_Currencies[currency];
}
