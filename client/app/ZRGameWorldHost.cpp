/*
 * Gives the world code its view of the running game scene and the map layer. While a game scene
 * exists, actor lists, walks, cell rules and the frame clock come from it. Without one, the host
 * falls back on its own actor lists and the elapsed clock, and answers no to walking and running.
 * The last frame time and its delta are the state updated here, and both change only in
 * GetFrameTime.
 */
#include "app/ZRWorldServicesShared.h"

using namespace world_services;

// ---------------------------------------------------------------- world host

std::list<ZRActorObject*>& ZRGameWorldHost::GetActors() {
    ZRScene_Game* scene = GameScene();
    return scene != nullptr ? scene->m_Actors : m_actors;
}

std::list<ZRActorObject*>& ZRGameWorldHost::GetRemovedActors() {
    ZRScene_Game* scene = GameScene();
    return scene != nullptr ? scene->m_RemovedActors : m_removed;
}

void ZRGameWorldHost::WalkActors(const std::function<void(ZRActorObject*)>& visit) {
    if (ZRScene_Game* scene = GameScene()) {
        scene->WalkActors(visit);
        return;
    }
    // Walking a copy lets visit add or remove actors without invalidating the iteration. Actors
    // added meanwhile are not visited in this walk, and removed ones are skipped by the check
    // below.
    const std::vector<ZRActorObject*> snapshot(m_actors.begin(), m_actors.end());
    for (ZRActorObject* actor : snapshot)
        if (!ActorLeftDuringWalk(actor)) visit(actor);
}

bool ZRGameWorldHost::ActorLeftDuringWalk(const ZRActorObject* actor) {
    if (const ZRScene_Game* scene = GameScene()) return scene->ActorLeftDuringWalk(actor);
    // Only the pointer value is compared, so the question may be asked about an actor that has
    // already been deleted.
    return std::find(m_actors.begin(), m_actors.end(), actor) == m_actors.end();
}

// Movement, path search and scripts share the scene's cell rules; without a
// game scene nothing is walked.
bool ZRGameWorldHost::CanWalk(int32_t x, int32_t y) {
    const ZRScene_Game* scene = GameScene();
    return scene != nullptr && scene->CanWalk(x, y);
}

bool ZRGameWorldHost::CanRun(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    const ZRScene_Game* scene = GameScene();
    return scene != nullptr && scene->CanRun(x1, y1, x2, y2);
}

ZRActorObject* ZRGameWorldHost::FindActorById(int64_t id) {
    // Only the scene can look up ids; the host's own m_actors list is not searched when there is
    // none.
    if (ZRScene_Game* scene = GameScene()) return scene->FindActorById(static_cast<uint64_t>(id));
    return nullptr;
}

uint32_t ZRGameWorldHost::GetFrameTime() {
    ZRScene_Game* scene = GameScene();
    const uint32_t now = scene != nullptr ? scene->GetFrameTimeMs() : GetElapsedMs();
    // The delta moves only when the clock does, so repeated calls within a frame agree. Readings
    // of 1000, 1016 and 1016 give deltas of 0, 16 and 16. A last frame of 0 means no reading yet,
    // and the unsigned subtraction stays right when the counter wraps.
    if (now != m_nLastFrame) {
        m_nFrameDelta = m_nLastFrame != 0 ? now - m_nLastFrame : 0;
        m_nLastFrame = now;
    }
    return now;
}

uint32_t ZRGameWorldHost::GetFrameDelta() {
    // Called for its side effect: without it the delta could belong to an earlier frame.
    GetFrameTime();
    return m_nFrameDelta;
}

uint32_t ZRGameWorldHost::GetServerTime() {
    const uint64_t base = ServerClockBase::s_nServerTime.load();
    const uint64_t local = ServerClockBase::s_nLocalTick.load();
    // A base of 0 means no server time has been stored, so the system ticks are used instead.
    if (base == 0) return static_cast<uint32_t>(GetSystemTicks(true));
    // Adds the local time passed since the base was stored: base 5000 taken at tick 200 reads 5150
    // at tick 350. The sum is cut to 32 bits, so callers should compare times by difference.
    return static_cast<uint32_t>(base + (GetTickCountMs() - local));
}

void ZRGameWorldHost::GetMouseCell(int32_t& x, int32_t& y) {
    // The running scene's mouse cell (the copy movement uses); without one the player's cell.
    if (ZRScene_Game* scene = GameScene()) {
        x = scene->m_nMoveCellX;
        y = scene->m_nMoveCellY;
        return;
    }
    x = g_pLocalPlayer != nullptr ? g_pLocalPlayer->m_nCellX : 0;
    y = g_pLocalPlayer != nullptr ? g_pLocalPlayer->m_nCellY : 0;
}

bool ZRGameWorldHost::GetMapLayerPosition(WorldPoint& position) {
    ZRMapLayer* layer = Layer();
    if (layer == nullptr) return false;
    position.x = layer->getPosition().x;
    position.y = layer->getPosition().y;
    return true;
}

void ZRGameWorldHost::RefreshMapLayer() {
    if (ZRMapLayer* layer = Layer()) layer->Refresh();
}

void ZRGameWorldHost::MarkLocalPlayerChanged() {
    // The map layer keeps no local-player-changed flag yet.
}

cocos2d::Node* ZRGameWorldHost::GetObjectRowNode(int32_t row) {
    ZRMapLayer* layer = Layer();
    return layer != nullptr ? layer->GetRowLayer(row) : nullptr;
}

// The overlay row (row layer 78): the view update empties it every frame, so
// the pooled sprites drawn there each frame never pile up.
cocos2d::Node* ZRGameWorldHost::GetOverheadNode() {
    ZRMapLayer* layer = Layer();
    return layer != nullptr ? layer->GetRowLayerAt(ZRMapLayer::kOverlayRow) : nullptr;
}

void ZRGameWorldHost::RefreshScriptWindow(const std::string& name) {
    if (ZRBlock* block = g_pEngine != nullptr ? g_pEngine->getBlock() : nullptr) block->TriggerUpdateCxxWindow(name);
}

void ZRGameWorldHost::UpdateHeroIcon() {
    if (UIMainModule* main = UIMainModule::GetInstance()) main->UpdateHeroIcon();
}
