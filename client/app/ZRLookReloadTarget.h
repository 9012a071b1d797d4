#pragma once
// The program's answer to a look or action table reload during play: every
// actor of the running scene (monsters, humans, heroes, NPCs, and those still
// fading out) drops its pointers into the cleared tables and fetches the new
// ones before the next frame draws it.
#include "world/ZRActorConfig.h"

class ZRProgramLookReloadTarget : public ILookReloadTarget {
public:
    void ReloadActorLooks() override;
};

// Installs the target on the actor service's configuration (once) and removes it again.
void InstallLookReloadTarget(ZRActorConfig& config);
void RemoveLookReloadTarget(ZRActorConfig& config);
