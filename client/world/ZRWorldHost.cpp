/*
 * Keeps one pointer to the installed scene and the globals it shares with the world code.
 */
#include "world/ZRWorldHost.h"

#include "core/ZRDirection.h"

namespace {
IWorldHost* g_pWorldHost = nullptr;
}

void SetWorldHost(IWorldHost* host) { g_pWorldHost = host; }
IWorldHost* GetWorldHost() { return g_pWorldHost; }

uint32_t WorldFrameTime() { return g_pWorldHost != nullptr ? g_pWorldHost->GetFrameTime() : GetElapsedMs(); }

ZRActorObject* g_pLocalPlayer = nullptr;
ZRActorObject* g_pFocusActor = nullptr;
ZRActorObject* g_pMagicTarget = nullptr;
ZRActorObject* g_pMouseActor = nullptr;
bool g_bMapClearing = false;
bool g_bMapSwitchWait = false;
float g_fMouseX = 0.0f;
float g_fMouseY = 0.0f;
float g_fLastMouseX = -1.0f;
float g_fLastMouseY = -1.0f;

int32_t g_moveTargetX = -1;  // -1: no clicked cell
int32_t g_moveTargetY = 0;
int32_t g_moveStepMode = 0;

uint32_t g_nActionEndTime = 0;
int32_t g_nActionCooldown = 0;

// Unsigned subtraction keeps this right when the clock wraps. With an end time of 1000 and a
// cooldown of 300, 1300 still waits and 1301 does not.
bool IsInPushWait(uint32_t now) { return now - g_nActionEndTime <= uint32_t(g_nActionCooldown); }
