// The game scene's actor list: the router of actor messages, the actor
// factory, removal, the searches and the per-frame actor loop.
#include <algorithm>
#include "core/ZREngineServices.h"
#include <cstdlib>

#include "core/ZRDirection.h"
#include "core/ZREngine.h"
#include "engine/CCLog.h"
#include "fairygui/GComponent.h"
#include "messages/MessageIdConstants.h"
#include "messages/MsgActor.h"
#include "messages/MsgAppearance.h"
#include "messages/MsgSession.h"
#include "core/ZRSceneObject.h"
#include "play/ZRProtection.h"
#include "play/ZRProtocol.h"
#include "gui/UIMainModule.h"
#include "messages/MsgCharacter.h"
#include "script/EventToLua.h"
#include "script/ZRScript.h"
#include "settings/ZRSettings.h"
#include "world/ZREffect.h"
#include "res/ZRRes.h"
#include "res/ZRResPools.h"
#include "scene/ZRScene_Game.h"
#include "world/ZRATHuman_Player.h"
#include "world/ZRATMonster.h"
#include "world/ZRATNpc_Npc.h"
#include "world/ZRActor.h"
#include "world/ZRActorObject.h"
#include "world/ZRHeroInfo.h"
#include "world/ZRWorldHost.h"

namespace {

constexpr uint32_t kTraceMoveColour = 0xFFFFFFFFu;  // white text on the trace's black
constexpr int32_t kAutoRecycleActivity = 250;

using zrsvc::ActorService;

// Counts a diagonal step as one cell: from (3,4) to (5,9) the differences are 2 and 5, so the
// distance is 5. A result of at most 1 means the cell itself or one of its eight neighbours.
int32_t Chebyshev(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    return std::max(std::abs(x1 - x2), std::abs(y1 - y2));
}

// Reads a body from the start of the message's body; the position is left behind it.
template <class Body>
void ReadFromBody(ZRClientMessage& message, Body& body) {
    message.SeekToBody();
    body.Read(message);
}

// Compares pointers only and does not read the actor, at a cost linear in the list's length.
bool Contains(const std::list<ZRActorObject*>& list, const ZRActorObject* actor) {
    return std::find(list.begin(), list.end(), actor) != list.end();
}

}  // namespace

// An empty prefix counts as a match and leaves the text alone. A text shorter than the prefix does
// not match, and on false the text is unchanged. With the prefix "ab_", "ab_12" becomes "12".
bool StripPrefix(std::string& text, const std::string& prefix) {
    if (prefix.empty()) return true;
    if (text.compare(0, prefix.size(), prefix) != 0) return false;
    text.erase(0, prefix.size());
    return true;
}

// Nearest first, measured from the local player's cell; without a local player the order stays as
// it was. The sort is not stable, so actors at equal distance may come out in any order. The
// vector must hold no null pointers.
void SortActorsByDistance(std::vector<ZRActorObject*>& actors) {
    if (g_pLocalPlayer == nullptr) return;
    const int32_t px = g_pLocalPlayer->m_nCellX, py = g_pLocalPlayer->m_nCellY;
    std::sort(actors.begin(), actors.end(), [px, py](const ZRActorObject* a, const ZRActorObject* b) {
        return Chebyshev(a->m_nCellX, a->m_nCellY, px, py) < Chebyshev(b->m_nCellX, b->m_nCellY, px, py);
    });
}

namespace {

// The local player's pet list: the one the name information fills.
std::vector<ZRActorObject*>* LocalPets() {
    // The cast gives null both when there is no local player and when the player object is of
    // another type, so callers test the result before using the list.
    auto* player = dynamic_cast<ZRATHuman_Player*>(g_pLocalPlayer);
    return player != nullptr ? &player->m_Pets : nullptr;
}

}  // namespace

// Drops the global pointers and the pet entry that refer to this actor. It leaves m_Actors and
// m_RemovedActors alone; taking the actor off those is up to the caller.
void ZRScene_Game::ForgetActor(const ZRActorObject* actor) {
    if (actor == nullptr) return;
    if (g_pFocusActor == actor) g_pFocusActor = nullptr;
    if (g_pMagicTarget == actor) g_pMagicTarget = nullptr;
    if (g_pMouseActor == actor) g_pMouseActor = nullptr;
    if (g_pTargetCycleLast == actor) g_pTargetCycleLast = nullptr;
    if (actor != g_pLocalPlayer)
        if (std::vector<ZRActorObject*>* pets = LocalPets()) std::erase(*pets, actor);
    // A running walk still holds this pointer in its snapshot. Noting it here is what lets
    // ActorLeftDuringWalk skip it; any new way of removing an actor has to pass through
    // ForgetActor too.
    if (m_nActorWalkDepth > 0) m_LeftDuringLoop.insert(actor);
}

// Gives an actor back for reuse, so the caller must also drop it from the scene's lists: this
// method does not touch them. The references go first, since the pool may later hand the same
// object out as another actor.
void ZRScene_Game::RecycleToPool(ZRActorObject* actor) {
    if (actor == nullptr) return;
    ForgetActor(actor);
    // During a walk the visited actor may be the one a script just cleared,
    // still running its own code: it goes back to the pool when the walk ends.
    if (m_nActorWalkDepth > 0) {
        // The same actor can be handed in more than once during one walk; a single entry keeps it
        // from going back to the pool twice.
        if (std::find(m_RecycleAfterWalk.begin(), m_RecycleAfterWalk.end(), actor) == m_RecycleAfterWalk.end())
            m_RecycleAfterWalk.push_back(actor);
        return;
    }
    if (ZRActor* pools = ActorService()) pools->RecycleActor(actor);
}

// Looks the hero up by id on each call and keeps no pointer, so a hero that has left m_Actors
// gives null, just as an id of 0 does.
ZRActorObject* ZRScene_Game::GetHero() const {
    if (g_pHeroInfo == nullptr || g_pHeroInfo->m_nHeroId == 0) return nullptr;
    return FindActorById(g_pHeroInfo->m_nHeroId);
}

bool ZRScene_Game::IsLocalPet(const ZRActorObject* actor) const {
    const std::vector<ZRActorObject*>* pets = LocalPets();
    return actor != nullptr && pets != nullptr && std::find(pets->begin(), pets->end(), actor) != pets->end();
}

// An id of 0 stands for no actor. The search is linear and covers m_Actors only, so an actor
// already moved to m_RemovedActors is not found.
ZRActorObject* ZRScene_Game::FindActorById(uint64_t id) const {
    if (id == 0) return nullptr;
    for (ZRActorObject* actor : m_Actors)
        if (actor->m_nObjectId == id) return actor;
    return nullptr;
}

// Needs the exact name. If several actors share it, the first in list order wins, and that order
// changes as UpdateActors moves the dead to the front.
ZRActorObject* ZRScene_Game::FindActor(const std::string& name) const {
    for (ZRActorObject* actor : m_Actors)
        if (actor->m_strName == name) return actor;
    return nullptr;
}

// Dead or unselectable actors on the cell are passed over; of several that qualify, the first in
// list order is returned.
ZRActorObject* ZRScene_Game::FindActorXY(int32_t x, int32_t y) const {
    for (ZRActorObject* actor : m_Actors)
        if (actor->m_nCellX == x && actor->m_nCellY == y && !actor->m_bDead && actor->m_bSelectable) return actor;
    return nullptr;
}

// Covers the given cell and its eight neighbours. The result is in list order, not sorted by
// distance.
std::vector<ZRActorObject*> ZRScene_Game::GetActorsAround(int32_t x, int32_t y) const {
    std::vector<ZRActorObject*> out;
    for (ZRActorObject* actor : m_Actors)
        if (!actor->m_bDead && actor->m_bSelectable && Chebyshev(actor->m_nCellX, actor->m_nCellY, x, y) <= 1)
            out.push_back(actor);
    return out;
}

// Takes the first dead actor in list order within one cell, not the nearest, and does not look at
// m_bSelectable.
ZRActorObject* ZRScene_Game::ButchAnimal(int32_t x, int32_t y) const {
    for (ZRActorObject* actor : m_Actors)
        if (actor->m_bDead && Chebyshev(actor->m_nCellX, actor->m_nCellY, x, y) <= 1) return actor;
    return nullptr;
}

// Checks list membership by pointer without reading the object. An actor that has moved to
// m_RemovedActors no longer counts as valid.
bool ZRScene_Game::IsValidActor(const ZRActorObject* actor) const { return actor != nullptr && Contains(m_Actors, actor); }

// Finds the nearest candidate in one pass. The strict comparison keeps the earlier actor on a tie:
// with distances 4, 2 and 2 the second one is returned. Null means no local player or nobody
// suitable within the range.
ZRActorObject* ZRScene_Game::FindCanAttackActor(int32_t range) const {
    if (g_pLocalPlayer == nullptr) return nullptr;
    const ZRActorObject* hero = GetHero();
    ZRActorObject* best = nullptr;
    int32_t bestDistance = 0;
    for (ZRActorObject* actor : m_Actors) {
        if (actor == g_pLocalPlayer || actor == hero) continue;
        if (actor->CarriesMarker()) continue;
        const int32_t distance = actor->CellDistance(*g_pLocalPlayer);
        if (distance > range || actor->m_bDead || !actor->m_bSelectable) continue;
        const int32_t race = actor->GetRace();
        // These four race values are excluded here, while FindCanAttackActorByType excludes 50
        // alone, so the two searches can disagree about the same actor.
        if (race == 12 || race == 24 || race == 45 || race == 50) continue;
        if (best == nullptr || distance < bestDistance) {
            best = actor;
            bestDistance = distance;
        }
    }
    return best;
}

int32_t g_nTargetCycleKind = 0;
// One cursor for each kind, so switching kinds does not lose the place reached in another. Each
// holds the index at which the next search of that kind starts.
int32_t g_nTargetCycleCursor[3] = {0, 0, 0};
// Only compared, not read through. ForgetActor clears it, so an object reused from the pool is not
// mistaken for the last choice.
const ZRActorObject* g_pTargetCycleLast = nullptr;

// Steps through the targets of the current kind: it gathers those within 7 cells, sorts them by
// distance and returns the one at the cursor. Although const, it moves the global cursor, so two
// calls in a row can give different actors.
ZRActorObject* ZRScene_Game::FindCanAttackActorByType() const {
    // A kind outside 0-2 has no cursor: nothing is chosen.
    if (g_nTargetCycleKind < 0 || g_nTargetCycleKind > 2) return nullptr;
    int32_t& cursor = g_nTargetCycleCursor[g_nTargetCycleKind];
    if (g_pLocalPlayer == nullptr) {
        cursor = 0;
        return nullptr;
    }
    const ZRActorObject* hero = GetHero();
    std::vector<ZRActorObject*> candidates;
    for (ZRActorObject* actor : m_Actors) {
        if (actor == g_pLocalPlayer || actor == hero) continue;
        if (actor->CarriesMarker()) continue;
        if (actor->CellDistance(*g_pLocalPlayer) > 7 || actor->m_bDead || !actor->m_bSelectable) continue;
        const int32_t race = actor->GetRace();
        if (race == 50) continue;
        // Kind 0 takes actors whose race is not 0, kind 1 those with m_bHero set, and kind 2 those
        // of race 0 without it.
        const bool wanted = g_nTargetCycleKind == 0   ? race != 0
                            : g_nTargetCycleKind == 1 ? actor->m_bHero != 0
                                                      : race == 0 && actor->m_bHero == 0;
        if (wanted) candidates.push_back(actor);
    }
    if (candidates.empty()) {
        cursor = 0;
        return nullptr;
    }
    // A sole candidate is returned even if it was the last one chosen, since there is nobody to
    // switch to.
    if (candidates.size() == 1) {
        cursor = 0;
        return candidates.front();
    }
    // The list is built and sorted anew on each call, so the cursor is a place in the current
    // order, not a particular actor; when actors move, the same index may mean someone else.
    SortActorsByDistance(candidates);
    const size_t count = candidates.size();
    // This check also does the wrapping. With three candidates the cursor goes 1, 2, 3 after each
    // choice; 3 is not below the count, so the next call starts at 0 again. A list that has shrunk
    // is handled the same way.
    size_t index = cursor >= 0 && static_cast<size_t>(cursor) < count ? static_cast<size_t>(cursor) : 0;
    // Skip the last chosen actor (it can stand at one place only).
    for (size_t step = 0; step < count && candidates[index] == g_pTargetCycleLast; ++step) index = (index + 1) % count;
    cursor = static_cast<int32_t>(index + 1);
    return candidates[index];
}

// Only level 0 has an effect: it moves the actor to the front of the list, the end drawn lowest.
// The splice relinks the node, so iterators held in a walk's snapshot stay valid. The next
// UpdateActors puts the dead ahead of a living actor moved here.
void ZRScene_Game::SetActorDrawLevel(ZRActorObject* actor, int32_t level) {
    if (level != 0) return;
    auto it = std::find(m_Actors.begin(), m_Actors.end(), actor);
    if (it == m_Actors.end()) return;
    m_Actors.splice(m_Actors.begin(), m_Actors, it);
}

// Moves an actor from the live list to the removed list without giving it to the pool. The actor
// must not be null; DelActor checks that. Removing the node invalidates the iterator a walk may
// hold for it, so the ForgetActor call is what keeps UpdateActors from erasing it again.
void ZRScene_Game::RetireActor(uint32_t time, ZRActorObject* actor) {
    actor->m_nRemoveTime = time;
    actor->m_bRemoveNow = 1;
    actor->RemoveOverhead();
    m_Actors.remove(actor);
    // An actor is listed once, in one of the two lists.
    if (!Contains(m_RemovedActors, actor)) m_RemovedActors.push_back(actor);
    ForgetActor(actor);
}

// Null or an actor no longer in m_Actors is ignored, so a second call for the same actor changes
// nothing.
void ZRScene_Game::DelActor(uint32_t time, ZRActorObject* actor) {
    if (!IsValidActor(actor)) return;
    RetireActor(time, actor);
}

// Removes the actors with this id and remembers a lost focus or magic target, so that NewActor can
// take it up again. Without force the hero and the local player's pets stay in the list. The
// result is 0 on every path and says nothing about success.
int32_t ZRScene_Game::DeleteActor(uint32_t time, uint64_t id, bool force) {
    if (id == 0) return 0;
    ZRActor* service = ActorService();
    const ZRActorObject* hero = GetHero();
    for (auto it = m_Actors.begin(); it != m_Actors.end();) {
        ZRActorObject* actor = *it;
        if (actor->m_nObjectId != id) {
            ++it;
            continue;
        }
        // NewActor picks its time in the same way, frame time first and elapsed time when that is
        // 0; both must use the same clock for the restore limit to work.
        const uint32_t now = m_nCurTime != 0 ? m_nCurTime : GetElapsedMs();
        if (actor == g_pFocusActor) {
            if (service != nullptr) {
                service->m_nLostTargetId = actor->m_nObjectId;
                service->m_nTargetLostTime = now;
            }
            g_pFocusActor = nullptr;
        }
        if (actor == g_pMagicTarget) {
            if (service != nullptr) {
                service->m_nLostMagicTargetId = actor->m_nObjectId;
                service->m_nTargetLostTime = now;
            }
            g_pMagicTarget = nullptr;
        }
        if (actor == g_pMouseActor) g_pMouseActor = nullptr;
        if (!force && (actor == hero || IsLocalPet(actor))) return 0;
        actor->m_nRemoveTime = time;
        actor->m_bRemoveNow = 1;
        actor->RemoveOverhead();
        // The loop goes on from the iterator that erase returns, so a second entry with the same
        // id would be removed too.
        it = m_Actors.erase(it);
        if (!Contains(m_RemovedActors, actor)) m_RemovedActors.push_back(actor);
        ForgetActor(actor);
    }
    return 0;
}

// Empties the scene but keeps the local player listed. The others go straight to RecycleToPool
// without passing through m_RemovedActors, whose entries are left alone.
void ZRScene_Game::CleanObjects() {
    cocos2d::log("%s(%d): ZR>>场景管理>> 清理全部Actor对象(%lld)", "Classes/ZR/Scene/ZRScene_Game", __LINE__,
                 static_cast<long long>(GetSystemTicks(true)));
    for (auto it = m_Actors.begin(); it != m_Actors.end();) {
        ZRActorObject* actor = *it;
        if (actor == g_pLocalPlayer) {
            ++it;
            continue;
        }
        // The node is erased before the actor is recycled, so the list does not hold an object
        // that is already back in the pool.
        it = m_Actors.erase(it);
        RecycleToPool(actor);
    }
    if (std::vector<ZRActorObject*>* pets = LocalPets()) pets->clear();
    g_pFocusActor = nullptr;
    g_pMagicTarget = nullptr;
    g_pMouseActor = nullptr;
    g_pTargetCycleLast = nullptr;
}

// Unlike CleanObjects, this gives up the local player as well. RecycleToPool does not change
// m_Actors, which is why the loop can run over the list itself and clear it afterwards.
void ZRScene_Game::ClearActors() {
    for (ZRActorObject* actor : m_Actors) {
        // A retired local player stays alive in the removed list; a listed one goes back here.
        if (actor == g_pLocalPlayer) g_pLocalPlayer = nullptr;
        RecycleToPool(actor);
    }
    m_Actors.clear();
    g_pLocalPlayer = nullptr;
    g_pFocusActor = nullptr;
    g_pMagicTarget = nullptr;
    g_pMouseActor = nullptr;
    g_pTargetCycleLast = nullptr;
}

// Returns the actor with this id, creating it only if it is not listed. A listed actor is returned
// unchanged, except for the local player when updateLocalPlayer is set, so callers apply the new
// look and state themselves. Null means no feature, no actor service, a leaving id or no usable
// look.
ZRActorObject* ZRScene_Game::NewActor(const ActorSpawn& spawn) {
    if (spawn.feature == nullptr) return nullptr;
    if (ZRActorObject* found = FindActorById(spawn.id)) {
        if (spawn.updateLocalPlayer && found == g_pLocalPlayer) {
            found->m_nCellX = found->m_nDrawCellX = spawn.x;
            found->m_nCellY = found->m_nDrawCellY = spawn.y;
            found->m_nDir = spawn.dir;
            found->m_Feature = *spawn.feature;
            found->SetStateFlags(spawn.stateFlags);
            found->m_bDead = spawn.dead;
        }
        return found;
    }
    ZRActor* service = ActorService();
    if (service == nullptr) return nullptr;
    // An id on the leaving list is refused. UpdateActors takes a transform's successor off that
    // list just before calling here; otherwise the successor would not appear.
    if (std::find(service->m_LeavingIds.begin(), service->m_LeavingIds.end(), spawn.id) != service->m_LeavingIds.end())
        return nullptr;

    // Two race values have their own classes; any other value becomes a monster.
    const int32_t race = spawn.feature->m_wValue7;
    ZRActorObject* actor = nullptr;
    if (race == ZRActorObject::kRaceHuman) {
        actor = service->CreateActor<ZRATHuman_Player>(ZRActor::kKindHuman);
    } else if (race == ZRActorObject::kRaceNpc) {
        actor = AcquireNpcActor();
    } else {
        ZRActorConfig& config = service->GetConfig();
        // An unknown look is replaced by kFallbackLook; only if that is missing too is no monster
        // made.
        AvatarConfig* look = config.GetAvatarConfig(static_cast<uint32_t>(spawn.feature->m_nValue8));
        if (look == nullptr) look = config.GetAvatarConfig(kFallbackLook);
        if (look == nullptr) return nullptr;
        actor = service->CreateActor<ZRATMonster>(ZRActor::kKindMonster, look);
        // A living monster announces itself with its look's sound, once.
        if (actor != nullptr && !spawn.dead && !look->snd.empty())
            if (ZRRes* res = g_pEngine != nullptr ? g_pEngine->getRes() : nullptr) res->m_sound.PlayEffect(look->snd, 1);
    }
    if (actor == nullptr) return nullptr;

    actor->m_nObjectId = spawn.id;
    actor->m_nCellX = actor->m_nDrawCellX = spawn.x;
    actor->m_nCellY = actor->m_nDrawCellY = spawn.y;
    actor->m_nDir = spawn.dir;
    actor->m_Feature = *spawn.feature;
    actor->m_nSex = spawn.feature->m_byValue10;
    // As the feature change takes them.
    actor->TakeAppearanceExtras(*spawn.feature);
    actor->SetStateFlags(spawn.stateFlags);
    actor->m_bDead = spawn.dead;
    // A monster's rank (elite to epic) rides in the appearance byte of mask bit 13;
    // a pooled monster keeps no rank of its last life.
    if (auto* monster = dynamic_cast<ZRATMonster*>(actor)) {
        const uint8_t rank = spawn.feature->m_byValue13;
        monster->m_nRank = rank >= ZRATMonster::kRankElite && rank <= ZRATMonster::kRankEpic
                               ? int32_t(rank)
                               : int32_t(ZRATMonster::kRankNone);
    }
    // Added at the back, which does not disturb a running walk: its snapshot lacks the new actor,
    // so the actor is first visited by the next walk. It must be listed before the hero refresh
    // below, since GetHero searches this list.
    m_Actors.push_back(actor);
    // A new human may be the hero; its name is asked for.
    if (race == ZRActorObject::kRaceHuman) {
        if (g_pHeroInfo != nullptr) RefreshHeroInfo(*g_pHeroInfo);
        SendQueryName(&spawn.id, int16_t(spawn.x), int16_t(spawn.y));
    }

    // A target that left a moment ago and comes back close by is taken again.
    if (g_pLocalPlayer != nullptr) {
        const bool near = actor->CellDistance(*g_pLocalPlayer) <= kTargetRestoreCells;
        const uint32_t tick = m_nCurTime != 0 ? m_nCurTime : GetElapsedMs();
        // Only a newly created actor gets this far. The remembered id is used up even when the
        // time limit has passed; with a loss at 10000, the tick must be below 10000 +
        // kTargetRestoreMs for the target to return. Focus and magic target have separate ids but
        // share one loss time.
        if (g_pFocusActor == nullptr && near && service->m_nLostTargetId == spawn.id) {
            service->m_nLostTargetId = 0;
            if (tick < service->m_nTargetLostTime + kTargetRestoreMs) g_pFocusActor = actor;
        }
        if (g_pMagicTarget == nullptr && near && service->m_nLostMagicTargetId == spawn.id) {
            service->m_nLostMagicTargetId = 0;
            if (tick < service->m_nTargetLostTime + kTargetRestoreMs) g_pMagicTarget = actor;
        }
    }
    return actor;
}

// Makes or updates the player's actor, queues a first turn for it, releases the old player's pets,
// and only then makes it the local player. If NewActor gives null, the old local player stays in
// place.
void ZRScene_Game::LocalPlayerLogon(ZRClientMessage& message) {
    // Setup.json's player_info "send_player_config": the player's configuration goes first.
    const ZRSettings* settings = zrsvc::Settings();
    if (settings != nullptr && settings->m_setupJson.player_info.send_player_config) SendPlayerConfig(1, 0);
    CMSG_MS_LOGON logon;
    ReadFromBody(message, logon);
    ActorSpawn spawn;
    spawn.id = message.GetObjectId();
    spawn.x = uint16_t(logon.m_nX);
    spawn.y = uint16_t(logon.m_nY);
    spawn.dir = logon.m_byDir;
    spawn.feature = &logon.m_feature;
    spawn.stateFlags = uint32_t(logon.m_nStateFlags);
    // Matters when the player's object is still listed from before: NewActor then writes the new
    // cell, direction, look and state into it instead of returning it as it was.
    spawn.updateLocalPlayer = 1;
    ZRActorObject* actor = NewActor(spawn);
    if (actor == nullptr) return;
    // The log-on carries no status list: what an earlier session left is gone.
    actor->m_Statuses.clear();
    actor->m_StatusTimes.clear();

    // The new player starts by facing its direction on its cell.
    CMSG_MS_MOVE turn;
    turn.m_byDir = logon.m_byDir;
    turn.m_nX = logon.m_nX;
    turn.m_nY = logon.m_nY;
    turn.m_nValue1 = logon.m_nStateFlags;
    turn.m_feature = logon.m_feature;
    // Takes over the log-on's times and object id, so the queue sees a turn for this actor that
    // arrived with the log-on.
    ZRClientMessage turnMessage(0, message.m_nFrameTime, message.m_nArrivalTime, MSG_MS2C_ACT_TURN);
    turnMessage.SetObjectId(message.GetObjectId());
    turn.Write(turnMessage);
    turnMessage.SeekToBody();
    actor->PushMsg(turnMessage);

    // The old player's pets leave both lists before their objects go back to
    // the pools, so no list keeps a freed actor.
    if (std::vector<ZRActorObject*>* pets = LocalPets()) {
        // The list is moved into a local copy because RecycleToPool, through ForgetActor, erases
        // from the player's own pet list; looping over that list directly would break its
        // iterators.
        const std::vector<ZRActorObject*> old = std::move(*pets);
        pets->clear();
        for (ZRActorObject* pet : old) {
            // Neither the new actor nor the old player may be recycled here, even if one of them
            // is in the pet list.
            if (pet == actor || pet == g_pLocalPlayer) continue;
            m_Actors.remove(pet);
            m_RemovedActors.remove(pet);
            RecycleToPool(pet);
        }
    }
    // Has to come after the pet block: LocalPets goes through g_pLocalPlayer, which up to here
    // still gives the old player's list.
    g_pLocalPlayer = actor;
    // The status display shows the player's (now empty) list.
    if (UIMainModule* main = UIMainModule::GetInstance()) main->RefreshStatus();
    // The local player's health bar has its own look.
    if (ZRRes* res = ZRActorObject::ServiceRes()) {
        res->ReleaseBloodBar(actor->m_pHpBar);
        actor->m_pHpBar = res->AcquireBloodBar(ZRResPools::kBarGreen);
    }
    if (fairygui::GComponent* main = GetMainComponent()) main->setVisible(true);
    // Magic records the server sent for the last session's attacks do not carry
    // over: the first attack of this one must not pick up a stale value.
    if (g_pProtection != nullptr) g_pProtection->m_skill.m_mapInscriptions.clear();
    // With the settings' automatic recycling the server is asked for it at every log-on.
    if (m_pUIMainModule != nullptr && settings != nullptr && settings->m_setupJson.bag.auto_recycle) {
        m_pUIMainModule->OpenActivityFun(kAutoRecycleActivity);
        if (EventToLua* events = EventToLua::getInstance()) events->dispatchEvent("AUTO_RECYCLE_RPC_SEND");
    }
    // The scripts learn that the player stands on the map.
    ZRScript::CallGlobal("Cb_PlayerCreated", 0, [] {});
}

// Routes a message by its id. Messages that carry a look can create their actor through NewActor;
// most others need one already listed. Lasting state is often applied at once, then the message is
// queued on the actor, whose queue UpdateActors works off each frame. Cases that do not push are
// finished here.
void ZRScene_Game::ProcessActorMsg(ZRClientMessage& message) {
    message.SeekToBody();
    const int32_t id = message.GetId();
    const uint64_t objectId = message.GetObjectId();
    const uint32_t messageTime = uint32_t(message.m_nArrivalTime);
    switch (id) {
    case MSG_MS2C_NORMAL_FEATURECHANGED: {
        ZRActorObject* actor = FindActorById(objectId);
        if (actor == nullptr) return;
        CMSG_MS_FEATURECHANGED body;
        body.Read(message);
        actor->m_Feature = body.m_feature;
        actor->m_bHero = body.m_byValue1;
        actor->m_nCurTitle = body.m_nValue2;
        actor->m_nTitleExtra = body.m_nValue3;
        // The character panels of the player or the hero show the new look.
        if (g_pProtection != nullptr) {
            // Two separate checks, since the player and the hero have their own flags; other
            // actors set neither.
            if (actor == g_pLocalPlayer) g_pProtection->m_player.m_bAttrDirty = 1;
            if (actor == GetHero()) g_pProtection->m_player.m_bHeroAttrDirty = 1;
        }
        actor->ApplyFeature();
        return;
    }
    case MSG_MS2C_ACT_HORSERUN:
    case MSG_MS2C_ACT_BACKSTEP:
    case MSG_MS2C_ACT_TURN:
    case MSG_MS2C_ACT_WALK:
    case MSG_MS2C_ACT_RUN:
    case MSG_MS2C_ACT_ALIVE:
    case MSG_MS2C_ACT_SKELETON:
    case MSG_MS2C_NORMAL_SPACEMOVE_SHOW:
    case MSG_MS2C_NORMAL_SPACEMOVE_SHOW2: {
        CMSG_MS_MOVE move;
        move.Read(message);
        ActorSpawn spawn{objectId, uint16_t(move.m_nX), uint16_t(move.m_nY), move.m_byDir, &move.m_feature,
                         uint32_t(move.m_nValue1), 0, 0};
        ZRActorObject* actor = NewActor(spawn);
        if (actor == nullptr) return;
        if ((id == MSG_MS2C_ACT_WALK || id == MSG_MS2C_ACT_RUN) && IsTracedActor(*actor))
            AddTraceLine(m_nCurTime, *actor, "当前", id, move.m_nX, move.m_nY, move.m_byDir, kTraceMoveColour);
        // NewActor leaves an actor it already knows unchanged, so the look, state and title are
        // written here for new and known actors alike.
        actor->m_Feature = move.m_feature;
        actor->SetStateFlags(uint32_t(move.m_nValue1));
        actor->m_nCurTitle = move.m_nValue2;
        actor->m_nTitleExtra = move.m_nValue3;
        actor->m_nSeriesEnergy = 0;
        if (id == MSG_MS2C_ACT_SKELETON) actor->m_bDead = 1;
        if (id == MSG_MS2C_ACT_ALIVE) actor->m_bDead = 0;
        if (id == MSG_MS2C_ACT_WALK) {
            const uint32_t t = ZRSceneTimeMs();
            uint32_t interval = t - actor->m_nLastWalkTime;
            // Keeps the shortest walk interval seen; 0 means none yet. A gap below 270 counts as
            // 540. If the first gap is 5000, 2000 is stored; a gap of 100 then counts as 540 and
            // gives 540, and a later gap of 450 gives 450.
            if (interval < 270) interval = 540;
            actor->m_nMinWalkInterval = actor->m_nMinWalkInterval == 0 ? std::min<uint32_t>(interval, 2000)
                                                                       : std::min(actor->m_nMinWalkInterval, interval);
            actor->m_nLastWalkTime = t;
        }
        // Reading the move has advanced the position, so it is set back for whoever reads the
        // queued message.
        message.SeekToBody();
        actor->PushMsg(message);
        return;
    }
    case MSG_MS2C_ACT_DIGUP: {
        CMSG_MS_DIGUP dig;
        dig.Read(message);
        ActorSpawn spawn{objectId, uint16_t(dig.m_nX), uint16_t(dig.m_nY), dig.m_byDir, &dig.m_feature,
                         uint32_t(dig.m_nValue2), 0, 0};
        if (ZRActorObject* actor = NewActor(spawn)) {
            message.SeekToBody();
            actor->PushMsg(message);
        }
        return;
    }
    case MSG_MS2C_ACT_HIDE: {
        const uint8_t flag = message.ReadUInt8();
        ZRActorObject* actor = FindActorById(objectId);
        if (actor == nullptr) {
            DeleteActor(messageTime, objectId, false);
        } else if (actor->m_nTransformId == 0) {
            if (actor != GetHero() && !IsLocalPet(actor))
                DeleteActor(messageTime, objectId, false);
            else if (flag != 0 || actor->m_bDead)
                DeleteActor(messageTime, objectId, true);
        }
        return;
    }
    case MSG_MS2C_ACT_DEATH: {
        CMSG_MS_DEATH death;
        death.Read(message);
        // An actor first seen through its death is created dead, which also keeps NewActor from
        // playing the monster's sound. For an actor already listed, m_bDead is not changed here;
        // it gets the queued message.
        ActorSpawn spawn{objectId, uint16_t(death.m_nX), uint16_t(death.m_nY), death.m_byDir, &death.m_feature,
                         uint32_t(death.m_nValue1), 1, 0};
        ZRActorObject* actor = NewActor(spawn);
        if (actor == nullptr) return;
        actor->m_Feature = death.m_feature;
        actor->SetStateFlags(uint32_t(death.m_nValue1));
        actor->m_nSeriesEnergy = 0;
        if (death.m_byFlag != 0) actor->m_bCorpseGone = 1;
        actor->m_Ability.m_nMP = int64_t(death.m_nValue2);
        message.SeekToBody();
        actor->PushMsg(message);
        return;
    }
    case MSG_MS2C_NORMAL_PLAYERSTATUSCHANGED: {
        ZRActorObject* actor = FindActorById(objectId);
        if (actor == nullptr) return;
        CMSG_MS_PLAYERSTATUSCHANGED changed;
        changed.Read(message);
        actor->SetStateFlags(uint32_t(changed.m_nValue4));
        actor->m_nAttackSpeedPoints = changed.m_nValue1;
        actor->m_nSpellSpeedPoints = changed.m_nValue2;
        actor->m_nSpeedPoints3 = changed.m_nValue3;
        if (changed.m_byValue5 != 0)
            if (ZREffect* effects = g_pEngine != nullptr ? g_pEngine->getEffect() : nullptr)
                effects->PlayOnActor(nullptr, messageTime, 6000, 3, 0, actor->m_nObjectId, actor->m_nDir);
        // The message carries no status list: the actor's list is emptied.
        actor->m_Statuses.clear();
        actor->m_StatusTimes.clear();
        if (actor == g_pLocalPlayer)
            if (UIMainModule* main = UIMainModule::GetInstance()) main->RefreshStatus();
        return;
    }
    case kIdLogon:
        LocalPlayerLogon(message);
        return;
    case kIdNewMap:
    case kIdChangeMap:
        NewMapBranch(message);
        return;
    default: {
        ZRActorObject* actor = FindActorById(objectId);
        // A message of this kind gives no look to build an actor from, so it is dropped when the
        // actor is unknown.
        if (actor == nullptr) return;
        message.SeekToBody();
        actor->PushMsg(message);
        return;
    }
    }
}

// Each call must be paired with EndActorWalk. Walks may nest: only the outermost clears the set of
// actors that left, since an inner walk would otherwise wipe out what the outer one still has to
// skip.
void ZRScene_Game::BeginActorWalk(ActorSnapshot& snapshot) {
    snapshot.clear();
    snapshot.reserve(m_Actors.size());
    // The iterator is stored with the actor so UpdateActors can erase it without a search. List
    // iterators stay valid while other entries come and go.
    for (auto it = m_Actors.begin(); it != m_Actors.end(); ++it) snapshot.emplace_back(*it, it);
    if (m_nActorWalkDepth++ == 0) m_LeftDuringLoop.clear();
}

// Only the outermost walk's end does the cleanup. The depth is already 0 when the waiting actors
// are recycled, so RecycleToPool now passes them to the pool instead of putting them off again.
void ZRScene_Game::EndActorWalk() {
    if (--m_nActorWalkDepth != 0) return;
    m_LeftDuringLoop.clear();
    std::vector<ZRActorObject*> recycled;
    recycled.swap(m_RecycleAfterWalk);
    for (ZRActorObject* actor : recycled) RecycleToPool(actor);
}

bool ZRScene_Game::ActorLeftDuringWalk(const ZRActorObject* actor) const {
    return m_nActorWalkDepth > 0 && m_LeftDuringLoop.count(actor) != 0;
}

// Uses a snapshot of its own, so it can run inside another walk. The visitor may remove actors,
// itself included; those that left are skipped, and actors added meanwhile are not visited.
void ZRScene_Game::WalkActors(const std::function<void(ZRActorObject*)>& visit) {
    ActorSnapshot snapshot;
    BeginActorWalk(snapshot);
    for (auto& entry : snapshot)
        if (!ActorLeftDuringWalk(entry.first)) visit(entry.first);
    EndActorWalk();
}

// One frame for the actors: the local player first, then the rest, with transforms and removals
// settled along the way, and finally the draw order. It must not be entered again from within its
// own loop, because the snapshot is static and a second entry would clear it.
void ZRScene_Game::UpdateActors(uint32_t now) {
    // The walk goes over a snapshot, so removals during the loop do not disturb
    // it; an actor that left meanwhile is known from ForgetActor, so the loop
    // stays linear in the number of actors.
    static ActorSnapshot snapshot;
    BeginActorWalk(snapshot);
    ZRActor* service = ActorService();
    // Asked once per frame, so each actor advances by the same number of ticks; without the
    // service it is 0.
    const int32_t ticks = service != nullptr ? service->TicksSince(now) : 0;

    // Going first means the others already meet the player's new state in this frame; the loop
    // below leaves this part out for it. A local player that is no longer listed is not updated.
    if (g_pLocalPlayer != nullptr && Contains(m_Actors, g_pLocalPlayer)) {
        g_pLocalPlayer->ProcessMsgQueue(now);
        g_pLocalPlayer->UpdateAction(now, ticks);
        g_pLocalPlayer->ProcessInstantMsgs(now);
    }
    for (auto& [actor, listed] : snapshot) {
        // An actor removed (and perhaps recycled) earlier in this loop is not touched again.
        if (ActorLeftDuringWalk(actor)) continue;
        if (actor->IsCorpseHidden() && actor->IsActionIdle()) continue;
        if (actor != g_pLocalPlayer) {
            actor->ProcessMsgQueue(now);
            actor->UpdateAction(now, ticks);
            actor->ProcessInstantMsgs(now);
        }
        // The change waits until the current action is over. The successor then appears on the
        // same cell with the same direction, and the old actor is flagged so that the removal
        // further down takes it off the list in the same pass.
        if (actor->m_nTransformId != 0 && actor->IsActionIdle()) {
            const uint64_t successor = actor->m_nTransformId;
            if (service != nullptr) std::erase(service->m_LeavingIds, successor);
            ActorSpawn spawn{successor, uint16_t(actor->m_nCellX), uint16_t(actor->m_nCellY), uint16_t(actor->m_nDir),
                             &actor->m_TransformFeature, actor->m_nTransformStateFlags, 0, 0};
            NewActor(spawn);
            actor->m_nTransformId = 0;
            actor->m_bRemoveNow = 1;
            actor->m_Statuses = actor->m_PendingStatuses;
            actor->m_StatusTimes.clear();
            for (UserStateEntry& status : actor->m_Statuses) {
                status.m_nValue9 = now;
                actor->m_StatusTimes.emplace_back(int32_t(status.m_wValue1), status.m_nValue3);
            }
            if (actor == g_pLocalPlayer)
                if (UIMainModule* main = UIMainModule::GetInstance()) main->RefreshStatus();
        }
        // Its own messages may have taken it off the list already.
        if (ActorLeftDuringWalk(actor)) continue;
        if (actor->m_bRemoveNow) {
            actor->m_nRemoveTime = now;
            actor->RemoveOverhead();
            // The stored iterator is still valid here: an actor taken off the list earlier in the
            // walk was recorded by ForgetActor and skipped just above.
            m_Actors.erase(listed);
            if (!Contains(m_RemovedActors, actor)) m_RemovedActors.push_back(actor);
            ForgetActor(actor);
        }
    }
    EndActorWalk();
    // Corpses first, so they are drawn below the living; both keep their order.
    std::list<ZRActorObject*> dead;
    for (auto it = m_Actors.begin(); it != m_Actors.end();) {
        if ((*it)->m_bDead) {
            // The next position is taken before the splice, because afterwards the iterator
            // belongs to the other list. With A, b, C, d in the list and b and d dead, the result
            // is b, d, A, C.
            auto next = std::next(it);
            dead.splice(dead.end(), m_Actors, it);
            it = next;
        } else {
            ++it;
        }
    }
    m_Actors.splice(m_Actors.begin(), dead);
}
