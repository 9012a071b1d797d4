#pragma once
// What the world (map, actors, animation) needs of the game scene, which sits
// above this library. The scene installs itself with SetWorldHost when it is
// created and removes itself when it goes; without a host the world answers
// as if no scene existed (nothing walkable through the scene, no actors).
#include <cstdint>
#include <functional>
#include <list>
#include <string>

class ZRActorObject;
namespace cocos2d {
class Node;
}

struct WorldPoint {
    float x = 0.0f;
    float y = 0.0f;
};

class IWorldHost {
public:
    virtual ~IWorldHost() = default;
    // A walkable map cell on which no other living, present actor stands.
    virtual bool CanWalk(int32_t x, int32_t y) = 0;
    // Both cells of a run step from (x1, y1) towards (x2, y2) are free.
    virtual bool CanRun(int32_t x1, int32_t y1, int32_t x2, int32_t y2) = 0;
    virtual ZRActorObject* FindActorById(int64_t id) = 0;
    virtual std::list<ZRActorObject*>& GetActors() = 0;
    virtual std::list<ZRActorObject*>& GetRemovedActors() = 0;
    // Calls `visit` for each listed actor, in list order, where `visit` may
    // run scripts that remove or recycle actors: one that left meanwhile is
    // not passed on, and ActorLeftDuringWalk tells whether the actor a
    // visitor holds has gone since it was passed.
    virtual void WalkActors(const std::function<void(ZRActorObject*)>& visit) = 0;
    virtual bool ActorLeftDuringWalk(const ZRActorObject* actor) = 0;
    // The frame's time (ms) and how long the last frame ran (ms).
    virtual uint32_t GetFrameTime() = 0;
    virtual uint32_t GetFrameDelta() = 0;
    // The server's clock as last reported (ms).
    virtual uint32_t GetServerTime() = 0;
    // The cell under the mouse pointer.
    virtual void GetMouseCell(int32_t& x, int32_t& y) = 0;
    // Whether the scene has a map layer, and its position on the screen.
    virtual bool GetMapLayerPosition(WorldPoint& position) = 0;
    // Asks the map layer to rebuild its view (after a map arrived late).
    virtual void RefreshMapLayer() = 0;
    // The map layer's local-player-changed flag (the player died or revived).
    virtual void MarkLocalPlayerChanged() = 0;
    // The map layer's node of object row `row`, null when the row is not
    // among the rows it shows now.
    virtual cocos2d::Node* GetObjectRowNode(int32_t row) = 0;
    // The map layer's node of overhead decorations (the scaled body copies,
    // the title ornaments): its overlay row, emptied every frame; null
    // without a layer.
    virtual cocos2d::Node* GetOverheadNode() = 0;
    // Main-screen hooks: the scripted window `name` redraws itself; the hero
    // icon follows the hero's job and sex.
    virtual void RefreshScriptWindow(const std::string& name) = 0;
    virtual void UpdateHeroIcon() = 0;
};

void SetWorldHost(IWorldHost* host);
IWorldHost* GetWorldHost();
// The game scene's frame time, else the elapsed-time clock (no scene yet).
uint32_t WorldFrameTime();

// Game-scene globals (main thread only), set by the scene.
extern ZRActorObject* g_pLocalPlayer;
// The one current (attack) target of the whole client: the scene's marks,
// clicks and target restore, the attack, dig and cast requests and the hunt
// all read and write this pointer. Whoever removes an actor clears it.
extern ZRActorObject* g_pFocusActor;
extern ZRActorObject* g_pMagicTarget;
extern ZRActorObject* g_pMouseActor;
extern bool g_bMapClearing;
extern bool g_bMapSwitchWait;
extern float g_fMouseX;
extern float g_fMouseY;
// The last mouse position over the map in window pixels, y from the top; -1
// until the first movement.
extern float g_fLastMouseX;
extern float g_fLastMouseY;

// The movement code's next step (set by ChooseNextMoveStep): mode 0 none,
// 1 walk one cell, 2 run two cells.
extern int32_t g_moveTargetX;
extern int32_t g_moveTargetY;
extern int32_t g_moveStepMode;

// After the local player's rush, back step or push the movement and attack
// code waits while now - g_nActionEndTime <= g_nActionCooldown.
extern uint32_t g_nActionEndTime;
extern int32_t g_nActionCooldown;
// True while that wait runs at `now`.
bool IsInPushWait(uint32_t now);
