// The game scene's mouse input: the held buttons of every frame, the clicks
// the map layer hands over, targets, the actor under the pointer, the ground
// item to pick up and the cell tests of movement.
#include <algorithm>
#include "settings/ValueOptions.h"
#include "core/ZREngineServices.h"

#include "core/ZRDirection.h"
#include "core/ZREngine.h"
#include "core/ZRText.h"
#include "engine/CCDesktop.h"
#include "engine/CCDirector.h"
#include "engine/CCGLView.h"
#include "gui/UIMainModule.h"
#include "logic/ZRBag.h"
#include "logic/ZRItem.h"
#include "messages/ItemTemplate.h"
#include "messages/MsgActor.h"
#include "messages/MsgPlayerInfo.h"
#include "net/CTCPClientSocket.h"
#include "net/ZRClient.h"
#include "play/ZRProtection.h"
#include "logic/ZRAttack.h"
#include "play/ZRProtocol.h"
#include "scene/ZRScene_Game.h"
#include "world/ZRATHuman_Player.h"
#include "settings/ValueSystem.h"
#include "settings/ZRSettings.h"
#include "world/ZRActorObject.h"
#include "world/ZRMap.h"
#include "world/ZRMapLayer.h"
#include "world/ZRWorldHost.h"
#include "script/ZRScript.h"
#include "ui/ZRBlock.h"
#include "fairygui/Window.h"

namespace {

constexpr int32_t kRaceNpc = 50;
constexpr int32_t kIdTurn = 1601005;
constexpr int32_t kIdRush = 1702005;
constexpr uint32_t kClickGapMs = 500;
constexpr uint32_t kMapChangeSettleMs = 50;
constexpr float kMoveLockSeconds = 1.0f;
constexpr int32_t kCellW = 48;
constexpr int32_t kCellH = 32;

using zrsvc::Map;

using zrsvc::Option;

bool IsOtherLiving(const ZRActorObject* actor) {
    return actor != nullptr && actor != g_pLocalPlayer && actor->m_bSelectable && !actor->m_bDead;
}

// The cell one step from (x, y) in a direction 0-7 (0 up, clockwise).
void StepOneCell(int32_t dir, int32_t& x, int32_t& y) {
    static const int32_t dx[8] = {0, 1, 1, 1, 0, -1, -1, -1};
    static const int32_t dy[8] = {-1, -1, 0, 1, 1, 1, 0, -1};
    const int32_t d = ((dir % 8) + 8) % 8;
    x += dx[d];
    y += dy[d];
}

constexpr const char* kCursorClickFunction = UIMainModule::CustomCursorState::kClickFunction;
constexpr int32_t kCursorPress = 0;
constexpr int32_t kCursorPlayer = 1;
constexpr int32_t kCursorNpc = 4;

// The main screen's custom cursor: a press hands its target to the script
// instead of the usual action.
bool CustomCursorOn(const UIMainModule* main) { return main != nullptr && main->m_customCursor.IsActive(); }

bool RunsStall(const ZRActorObject* actor) {
    const auto* human = dynamic_cast<const ZRATHuman_Player*>(actor);
    return human != nullptr && human->m_bStallOpen != 0;
}

// The other player's stall window is on the screen with this seller's goods.
bool StallWindowShowsSeller(uint64_t seller) {
    if (g_pProtection == nullptr || g_pProtection->m_stall.m_nViewedSeller != seller) return false;
    ZRBlock* block = ZRBlock::GetInstance();
    const fairygui::Window* window = block != nullptr ? block->GetWindow("摆摊-他人") : nullptr;
    return window != nullptr && window->isShowing();
}

}  // namespace

bool ZRScene_Game::WindowActive() const {
    if (!cocos2d::Director::hasInstance()) return false;
    cocos2d::GLView* view = cocos2d::Director::getInstance()->getOpenGLView();
    (void)view;
    void* window = g_pEngine != nullptr ? g_pEngine->m_hMainWindow : nullptr;
    return cocos2d::desktop::HasKeyboardFocus(window) && g_pEngine != nullptr && !g_pEngine->m_bPaused;
}

void ZRScene_Game::PointerToCell() {
    ZRMap* map = Map();
    if (map == nullptr) return;
    WorldPoint point{m_Pointer.m_fMouseX, m_Pointer.m_fMouseY};
    if (m_pMapLayer != nullptr) {
        point.x -= m_pMapLayer->getPositionX();
        point.y -= m_pMapLayer->getPositionY();
    }
    map->PixelToCell(point, m_nMouseCellX, m_nMouseCellY);
    m_nMoveCellX = m_nMouseCellX;
    m_nMoveCellY = m_nMouseCellY;
}

void ZRScene_Game::UpdateMouse(uint32_t now, float dt) {
    // 1: the buttons, only while the window has the keyboard and is not minimised.
    m_bLeftReleased = 0;
    if (WindowActive()) {
        const bool wasLeft = m_bLeftDown != 0;
        const int held = cocos2d::desktop::HeldMouseButtons();
        m_bLeftDown = (held & cocos2d::desktop::kMouseLeft) != 0;
        m_bRightDown = (held & cocos2d::desktop::kMouseRight) != 0;
        if (wasLeft && !m_bLeftDown) m_bLeftReleased = 1;
    } else {
        m_bLeftDown = m_bRightDown = 0;
    }
    // 2-3: the cell and the actor under the pointer.
    PointerToCell();
    ZRMap* map = Map();
    if (!g_bMapClearing && !g_bMapSwitchWait && map != nullptr && map->IsLoaded() && IsMapLayerActive()) {
        g_pMouseActor = GetActorPickup(m_Pointer.m_fMouseX - m_pMapLayer->getPositionX(),
                                       m_Pointer.m_fMouseY - m_pMapLayer->getPositionY(), true, true);
        SendQueryAfterImage(now, g_pMouseActor);
    } else {
        g_pMouseActor = nullptr;
    }
    // 4: while the hunt runs and the right button is up, the pointer cell
    // follows the hunt's target.
    const bool hunting = g_pProtection != nullptr && g_pProtection->m_autoHunt.m_bHunting != 0;
    if (hunting && !m_bRightDown) {
        if (const ZRActorObject* target = FindActorById(g_pProtection->m_autoHunt.m_nTargetId)) {
            m_nMouseCellX = m_nMoveCellX = target->m_nCellX;
            m_nMouseCellY = m_nMoveCellY = target->m_nCellY;
        }
    }
    StepMoveLock(dt);
    ZRProtocol* actions = g_pEngine != nullptr ? g_pEngine->getProtocol() : nullptr;
    // 7: digging starts on a plain left press and then goes on every frame.
    if (actions != nullptr && !m_bDigLock && m_bLeftDown && !m_bCtrlDown && !m_bAltDown && !m_bShiftDown) {
        const int32_t dig = actions->SendMine(now, true);
        if (dig == 0 || dig == -3) m_bDigLock = 1;
    }
    if (m_bDigLock) {
        if (actions != nullptr) actions->SendMine(now, false);
        return;
    }
    const bool freePointer = m_Pointer.m_bClickOnUI == 0 && m_nClickUsed == 0;
    // 8: the swing in place (Shift alone, never mid-rush, and only when no
    // living actor is under the pointer; otherwise the held Shift just stops
    // the movement below) ends the movement; butchering (Alt alone) leaves it.
    if (freePointer && (g_pLocalPlayer == nullptr || g_pLocalPlayer->m_nCurAction != kIdRush) && TryAttack(now)) {
        m_bAutoMoving = 0;
        g_moveStepMode = 0;
        g_moveTargetX = g_moveTargetY = -1;
        return;
    }
    if (freePointer && TryCutMeat(now)) return;
    // 9-10: held buttons walk (left) or run (right) towards the pointer.
    const bool stop = (!m_bLeftDown && !m_bRightDown) || !m_bMoveAllowed ||
                      (!m_bAutoMoving && (m_Pointer.m_bClickOnUI || m_Pointer.m_bLeftPressUsed ||
                                          m_Pointer.m_bRightPressUsed)) ||
                      (m_bLeftDown && (m_bAltDown || m_bShiftDown)) || now < m_nLastTurnTime + m_nTurnMoveDelayMs;
    if (stop) {
        // A route walk or the hunt moves the player on its own.
        m_bAutoMoving = 0;
        if (hunting || (actions != nullptr && actions->m_bRouteActive)) return;
        m_bAttackStarted = UpdateAutoMove();
        if (!m_bAttackStarted) {
            g_moveStepMode = 0;
            g_moveTargetX = g_moveTargetY = -1;
        }
        return;
    }
    m_bAutoMoving = 1;
    g_moveStepMode = m_bRightDown ? 2 : 1;
    if (map != nullptr && now > map->m_nMapChangeTime + kMapChangeSettleMs) {
        g_moveTargetX = m_nMoveCellX;
        g_moveTargetY = m_nMoveCellY;
    }
}

void ZRScene_Game::StepMoveLock(float dt) {
    if (!m_bMoveAllowed || m_nClickUsed == 1 || m_nSwingSent == 1) {
        m_fMoveLockTime += dt;
        if (m_fMoveLockTime > kMoveLockSeconds) {
            m_bMoveAllowed = 1;
            m_nClickUsed = 0;
            m_nSwingSent = 0;
            m_fMoveLockTime = 0;
        }
    } else {
        m_fMoveLockTime = 0;
    }
}

bool ZRScene_Game::TryAttack(uint32_t now) {
    if (!m_bShiftDown || m_bAltDown || m_bCtrlDown || !m_bLeftDown || m_bRightDown || IsOtherLiving(g_pMouseActor))
        return false;
    ZRProtocol* actions = g_pEngine != nullptr ? g_pEngine->getProtocol() : nullptr;
    if (actions != nullptr && actions->SendHit(now)) m_nSwingSent = 1;
    return true;
}

bool ZRScene_Game::TryCutMeat(uint32_t now) {
    if (!m_bAltDown || m_bShiftDown || m_bCtrlDown || !m_bLeftDown || m_bRightDown) return false;
    if (ZRProtocol* actions = g_pEngine != nullptr ? g_pEngine->getProtocol() : nullptr) actions->SendButch(now, true);
    return true;
}

bool ZRScene_Game::ProcessMouseClick() {
    m_bNeedHide = 1;
    m_nNeedHideFlags = 7;
    PointerToCell();
    if (m_Pointer.m_bClickOnUI) return true;
    // 4: an item carried with the mouse is dropped; the drop decides.
    IMapLayerHost* layerHost = ZRMapLayer::GetHost();
    if (m_pMapLayer != nullptr && layerHost != nullptr && layerHost->HasCarriedItem())
        return m_pMapLayer->DropCarriedItem(m_nCurTime);
    const float layerX = m_pMapLayer != nullptr ? m_pMapLayer->getPositionX() : 0.0f;
    const float layerY = m_pMapLayer != nullptr ? m_pMapLayer->getPositionY() : 0.0f;
    ZRActorObject* actor = GetAttackFocusPlayer(m_nCurTime, int32_t(m_Pointer.m_fMouseX - layerX),
                                                int32_t(m_Pointer.m_fMouseY - layerY), false, false);
    if (ProcessClickNpc(actor)) return true;
    if (m_pUIMainModule != nullptr && m_pUIMainModule->IsStall(cocos2d::Vec2(m_Pointer.m_fMouseX, m_Pointer.m_fMouseY)))
        return true;
    if (ZRProtocol* actions = g_pEngine != nullptr ? g_pEngine->getProtocol() : nullptr) {
        // 7: a press of its own ends the walk along a path.
        actions->StopAutoMove(std::string());
        const int32_t dig = actions->SendMine(m_nCurTime, true);
        if (dig == -1 || dig == -2) m_bDigLock = 0;
    }
    if (ProcessClickAutoAttack(actor)) return true;
    // 10: with the custom cursor the script takes the press on open ground.
    if (CustomCursorOn(m_pUIMainModule)) ZRScript::callLuaFunctionWithInt(kCursorClickFunction, kCursorPress);
    return false;
}

bool ZRScene_Game::ProcessMouseClickRight() {
    const uint32_t t = m_nCurTime;
    ZRActorObject* actor = g_pMouseActor;
    if (m_bCtrlDown && !m_bAltDown && !m_bShiftDown && actor != nullptr) {
        // The action service decides: another human, at most every 500 ms.
        ZRProtocol* actions = g_pEngine != nullptr ? g_pEngine->getProtocol() : nullptr;
        if (actions != nullptr && actions->SendQueryUserState(t, actor)) {
            // The old window of the other player gives way to the answer.
            if (UIMainModule* main = UIMainModule::GetInstance())
                if (fairygui::Window* old = main->UIGet_OtherInfoOld(); old != nullptr && old->isShowing()) old->hide();
            return true;
        }
    }
    if (m_bAltDown && !m_bCtrlDown && !m_bShiftDown && actor != nullptr) {
        // A whisper to the actor under the pointer; the server expects its name in GB18030.
        // Appended in place: g++ 12 at -O3 warns falsely (-Wrestrict) on the prefix sum.
        std::string line(1, '/');
        line += Utf8ToGbk(actor->m_strName);
        line += ' ';
        if (UIMainModule* main = UIMainModule::GetInstance()) main->SetChatInput(line);
        return true;
    }
    int32_t dir = 0;
    if (!m_bAltDown && g_pLocalPlayer != nullptr && m_pMapLayer != nullptr &&
        !m_pMapLayer->IsMouseAwayFromPlayer(m_Pointer.m_fMouseX, m_Pointer.m_fMouseY, &dir)) {
        // The pointer is near the player: the right press only turns it.
        const auto* human = dynamic_cast<const ZRATHuman_Player*>(g_pLocalPlayer);
        const bool stall = human != nullptr && human->m_bStallOpen != 0;
        ZRProtocol* actions = g_pEngine != nullptr ? g_pEngine->getProtocol() : nullptr;
        if (!stall && !IsReconnect() && t - m_nLastTurnTime > m_nTurnIntervalMs &&
            g_pLocalPlayer->m_nCurAction == 0 && actions != nullptr && actions->CanSendAction(t) &&
            dir != g_pLocalPlayer->m_nDir) {
            CMSG_CLIENT_MOVE turn;
            turn.m_byDir = uint8_t(dir);
            turn.m_nX = int16_t(g_pLocalPlayer->m_nCellX);
            turn.m_nY = int16_t(g_pLocalPlayer->m_nCellY);
            ZRClientMessage request(0, int32_t(t), int32_t(t), kIdTurn);
            request.SetObjectId(g_pLocalPlayer->m_nObjectId);
            turn.Write(request);
            request.SeekToBody();
            actions->SendActionMessage(t, request);
            request.SeekToBody();
            g_pLocalPlayer->PushMsg(request);
        }
        m_nLastTurnTime = t;
        return false;
    }
    m_bDigLock = 0;
    return false;
}

bool ZRScene_Game::ProcessClickNpc(ZRActorObject* actor) {
    if (actor == nullptr || actor->GetRace() != kRaceNpc) return false;
    // The attack service keeps the time of the last click.
    ZRAttack* attack = ZRProtocol::CurrentAttack();
    if (attack != nullptr && !attack->TakeNpcClick(m_nCurTime)) return true;
    if (actor->TakesClicks()) SendClickNpc(actor->m_nObjectId);
    if (CustomCursorOn(m_pUIMainModule)) {
        m_pUIMainModule->m_customCursor.npcGuid = std::to_string(actor->m_nObjectId);
        ZRScript::callLuaFunctionWithInt(kCursorClickFunction, kCursorNpc);
    }
    return true;
}

bool ZRScene_Game::ProcessClickMagic(ZRActorObject*) { return false; }

void ZRScene_Game::ProcessClickReplaceTarget(ZRActorObject* actor) {
    if (actor == nullptr || actor->m_bDead || actor == g_pLocalPlayer) {
        g_pFocusActor = nullptr;
        if (actor != nullptr && actor != g_pLocalPlayer) {
            ZRActorObject* standing = FindActorXY(m_nMouseCellX, m_nMouseCellY);
            if (IsOtherLiving(standing)) g_pFocusActor = standing;
        }
        return;
    }
    g_pFocusActor = actor;
    if (g_pProtection != nullptr && g_pProtection->m_autoHunt.m_bHunting != 0)
        g_pProtection->m_autoHunt.m_nTargetId = actor->m_nObjectId;
}

ZRActorObject* ZRScene_Game::GetAttackFocusPlayer(uint32_t now, int32_t x, int32_t y, bool livingOnly, bool withSelf) {
    if (!IsWorldPickReady()) return nullptr;
    ZRActorObject* actor = GetActorPickup(float(x), float(y), !livingOnly, withSelf);
    SendQueryAfterImage(now, actor);
    return actor;
}

bool ZRScene_Game::ProcessClickAutoAttack(ZRActorObject* actor) {
    ProcessClickReplaceTarget(actor);
    if (actor == nullptr) {
        // A click on the player's own cell asks for what lies there.
        if (m_pMapLayer != nullptr) m_pMapLayer->PickUpUnderPlayer(m_nCurTime);
        return false;
    }
    g_moveTargetX = g_moveTargetY = -1;
    if (actor->GetRace() == 0) {
        if (RunsStall(actor)) {
            // A click on a stall opens it; the attack service's click gap
            // keeps one request per 500 ms.
            ZRAttack* attack = ZRProtocol::CurrentAttack();
            if (attack != nullptr && !attack->NpcClickDue(m_nCurTime)) return true;
            if (!StallWindowShowsSeller(actor->m_nObjectId)) {
                SendClickNpc(actor->m_nObjectId);
                g_pFocusActor = nullptr;
                if (attack != nullptr) attack->TakeNpcClick(m_nCurTime);
            }
            return true;
        }
        if (CustomCursorOn(m_pUIMainModule)) {
            m_pUIMainModule->m_customCursor.playerName = actor->m_strName;
            ZRScript::callLuaFunctionWithInt(kCursorClickFunction, kCursorPlayer);
        }
    }
    return !actor->m_bDead;
}

bool ZRScene_Game::UpdateAutoMove() {
    for (ZRActorObject** target : {&g_pFocusActor, &g_pMagicTarget}) {
        if (*target == nullptr) continue;
        if ((*target)->m_bDead || std::find(m_Actors.begin(), m_Actors.end(), *target) == m_Actors.end())
            g_pFocusActor = g_pMagicTarget = nullptr;
    }
    ZRActorObject* target = g_pFocusActor;
    if (!m_bAutoAttack || target == nullptr || target == g_pLocalPlayer) return false;
    // A player's stall is bought from, not attacked.
    if (RunsStall(target)) return false;
    // A player or a pet is attacked only with Shift held (or the option that spares it).
    if ((target->m_nKind == 0 || target->CarriesMarker()) && !(Option("CXX-基础-免shift") || m_bShiftDown))
        return false;
    ZRSkill* skills = g_pProtection != nullptr ? &g_pProtection->m_skill : nullptr;
    if (skills != nullptr && skills->HasQueuedCast() && !skills->m_bQueuedCastFlag) return false;
    ZRProtocol* protocol = g_pEngine != nullptr ? g_pEngine->getProtocol() : nullptr;
    if (protocol != nullptr && protocol->AttackTarget(m_nCurTime, target) && skills != nullptr)
        skills->m_bQueuedCastFlag = false;
    return true;
}

void ZRScene_Game::ClearActionState() {
    m_bMoveAllowed = 1;
    m_bDigLock = 0;
}

ZRActorObject* ZRScene_Game::GetActorPickup(float px, float py, bool extended, bool includeSelf) {
    ZRMap* map = Map();
    const int32_t mapHeight = map != nullptr ? map->GetHeight() : 0;
    const int32_t row = mapHeight - 1 - int32_t(py) / kCellH;
    auto candidate = [&](ZRActorObject* actor) {
        return actor->m_bSelectable && (includeSelf || actor != g_pLocalPlayer);
    };
    auto originX = [](const ZRActorObject* a) { return float(a->m_nDrawCellX * kCellW - 24 + a->m_nShiftX); };
    auto originY = [&](const ZRActorObject* a) {
        return float((mapHeight - a->m_nDrawCellY - 1) * kCellH + a->m_nShiftY);
    };
    auto pixelHit = [&](ZRActorObject* a) {
        const int32_t x = int32_t(px - float(a->m_nBodyX + a->m_nShiftX + a->m_nDrawCellX * kCellW - 24));
        const int32_t y = int32_t(float(a->m_nBodyY + a->m_nShiftY) + originY(a) - float(a->m_nShiftY) + 16 - py);
        return a->HitTest(x, y);
    };
    auto rectHit = [&](const ZRActorObject* a) {
        const float ox = originX(a);
        const float oy = originY(a);
        return ox < px && px < ox + 48 && oy < py && py < oy + 64;
    };
    // Four passes; rows are the actors' drawn rows around the pointer's row.
    auto pass = [&](bool dead, bool downward, bool pixel) -> ZRActorObject* {
        for (int32_t step = 0; step < 10; ++step) {
            const int32_t r = downward ? row + 8 - step : row - 1 + step;
            for (ZRActorObject* actor : m_Actors) {
                if (actor == nullptr || actor->m_nDrawCellY != r || (actor->m_bDead != 0) != dead) continue;
                if (!candidate(actor)) continue;
                if (pixel ? pixelHit(actor) : rectHit(actor)) return actor;
            }
        }
        return nullptr;
    };
    if (ZRActorObject* hit = pass(false, true, true)) return hit;
    if (extended)
        if (ZRActorObject* hit = pass(true, false, true)) return hit;
    if (ZRActorObject* hit = pass(true, false, false)) return hit;
    if (extended)
        if (ZRActorObject* hit = pass(false, false, false)) return hit;
    return nullptr;
}

namespace {
constexpr uint16_t kStackAttrCode = 0;  // the item attribute of stacking
bool PicksWhenFull(const GroundItem& item) {
    // Setup.json's bag "pickup_when_full": a full bag may still take an item
    // whose template gives both stacking values (largest stack, weight share).
    const ZRSettings* settings = g_pEngine != nullptr ? g_pEngine->getSettings() : nullptr;
    if (settings == nullptr || !settings->m_setupJson.bag.pickup_when_full) return false;
    // The template the server gave the ground record (its value E, -1 when
    // none); the shown name (which may differ from the template's, "(3)" and
    // the like) only when the record names no template.
    const tagItemTemplate* tpl = FindItemTemplate(item.m_nValueE);
    if (tpl == nullptr) tpl = FindItemTemplateByName(item.m_strName);
    if (tpl == nullptr) return false;
    for (const tagItemAttr& attr : tpl->m_vecAttrs)
        if (attr.m_wType == kStackAttrCode) return attr.m_nValue1 != 0 && attr.m_nValue2 != 0;
    return false;
}
}  // namespace

const GroundItem* ZRScene_Game::GetDropItemByMapXY(int32_t x, int32_t y, bool force) {
    if (g_pProtection == nullptr) return nullptr;
    const bool pickAll = Option("CXX-物品-全部拾取");
    const bool full = g_pProtection->m_bag.IsFull(false);
    const std::vector<GroundItem*>& items = g_pProtection->m_item.GetGroundItems();
    if (full) {
        for (const GroundItem* item : items)
            if (item != nullptr && item->m_nX == x && item->m_nY == y && item->m_strName == "金币" &&
                (pickAll || item->m_byAutoPick))
                return item;
    }
    for (const GroundItem* item : items) {
        if (item == nullptr || item->m_nX != x || item->m_nY != y) continue;
        if (!(pickAll || item->m_byAutoPick || force)) continue;
        if (!full || PicksWhenFull(*item)) return item;
        AddChatLine(0xFFFFFFFFu, 0xFFDC0000u, false, nullptr, "〖提示〗背包已满", std::string());
        return nullptr;
    }
    return nullptr;
}

bool ZRScene_Game::CrashMan(int32_t x, int32_t y) const {
    for (const ZRActorObject* actor : m_Actors)
        if (IsOtherLiving(actor) && actor->m_nCellX == x && actor->m_nCellY == y) return true;
    return false;
}

bool ZRScene_Game::CrashManEx(int32_t x, int32_t y) const {
    for (const ZRActorObject* actor : m_Actors) {
        if (!IsOtherLiving(actor) || actor->m_nCellX != x || actor->m_nCellY != y) continue;
        const int32_t race = actor->GetRace();
        bool blocks = true;
        // The server configuration's switches: through humans, through NPCs,
        // through monsters and the war switch; the safe-zone message's
        // permission lets the player through humans and monsters alike.
        const bool throughHumans = g_abWalkThrough[0] != 0, throughNpcs = g_abWalkThrough[1] != 0;
        const bool throughMonsters = g_abWalkThrough[2] != 0, warSwitch = g_abWalkThrough[3] != 0;
        if (race == 0)
            blocks = !(throughHumans || m_bWalkThrough);
        else if (race == kRaceNpc)
            blocks = !throughNpcs;
        else
            blocks = !(throughMonsters || m_bWalkThrough) && !(warSwitch && (race == 12 || race == 24 || race == 45));
        if (blocks) return true;
    }
    return false;
}

bool ZRScene_Game::CanWalk(int32_t x, int32_t y) const {
    ZRMap* map = Map();
    return map != nullptr && map->IsMapCellWalkable(x, y) && !CrashMan(x, y);
}

bool ZRScene_Game::CanWalkEx(int32_t x, int32_t y) const {
    ZRMap* map = Map();
    return map != nullptr && map->IsMapCellWalkable(x, y) && !CrashManEx(x, y);
}

bool ZRScene_Game::CanRun(int32_t x1, int32_t y1, int32_t x2, int32_t y2) const {
    const int32_t dir = GetDirection8(x1, y1, x2, y2);
    int32_t mx = x1, my = y1;
    StepOneCell(dir, mx, my);
    return CanWalkEx(mx, my) && CanWalkEx(x2, y2);
}

int32_t ZRScene_Game::moveDirFind(int32_t dir, int32_t& x, int32_t& y) const {
    if (!Option("CXX-基础-移动智能走位") || g_pLocalPlayer == nullptr) return -1;
    for (int32_t offset : {-1, 1, -2, 2, -3, 3}) {
        const int32_t d = ((dir + offset) % 8 + 8) % 8;
        x = g_pLocalPlayer->m_nCellX;
        y = g_pLocalPlayer->m_nCellY;
        StepOneCell(d, x, y);
        if (CanWalk(x, y)) return d;
    }
    return -1;
}
