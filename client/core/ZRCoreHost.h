#pragma once
// What the engine core asks of the layers above it. The core cannot include
// those layers, so one object of theirs implements this interface and is
// installed once at start-up (the core block, client/app/ZRCoreServices). While no
// host is installed the absent host answers "not available" and the first
// question logs that it is missing.
#include <cstdint>
#include <string>

#include "core/ZRDirection.h"
#include "core/ZREngine.h"

struct ZREventRecord;

class ZRCoreHost {
public:
    virtual ~ZRCoreHost() = default;

    // ---- engine object ----
    // Stores the core block's sixteen member addresses into the engine and adopts
    // them in registration order (run by the engine's constructor).
    virtual void BindCoreServices(ZREngine& engine, ZRCoreServices& block) = 0;
    // Parses the files index "files.zrc" into the resource service; false when
    // nothing took it.
    virtual bool ParseFilesIndex(const uint8_t* bytes, size_t count, const uint32_t* key) = 0;
    // Sets the script system up (RPC, constants, "Script/Manager.lua", UI-block
    // scripts). Filled by the script service.
    virtual void InitScriptSys() = 0;
    // Shrinks the actor pools (all of them when full). Filled by the actor pools.
    virtual void TrimActorPools(bool full) = 0;
    // Counts logged by the resource purge. Filled by the resource service's
    // image cache and sprite pools.
    virtual ZREngine::ResourceStatistics ResourceStatistics() = 0;
    // Releases the images the resource service keeps retained.
    virtual void ClearRetainedImages() = 0;
    // Closes every script-built window. Filled by the script UI layer.
    virtual void ReleaseAllLuaWindows() = 0;

    // ---- values the core reads ----
    // The launch configuration's resolution index; -1 when unknown.
    virtual int ResolutionIndex() = 0;
    // The image-package file name of the launch configuration (UTF-8); "" when unknown.
    virtual std::string ImagePackageName() = 0;
    // The current map's size in cells (0 x 0 without a map).
    virtual ZRMapSize MapSize() = 0;
    // The player's cell; false while no player exists. Filled by the actor layer.
    virtual bool PlayerCell(int32_t& x, int32_t& y) = 0;
    // Redraws one map event when it is due. Filled by the map layer.
    virtual void UpdateMapEvent(ZREventRecord* record, uint32_t now) = 0;
    // The game scene's in-game handling of special addresses; true when handled.
    // Filled by the game scene.
    virtual bool OpenInsideUrl(const std::string& address) = 0;

    // The installed host, or the absent one that answers every question "not available".
    static ZRCoreHost& Current();
    // The installed host; null when none is.
    static ZRCoreHost* Installed();
    // Installs a host (null: none) and returns the one installed before, so a
    // caller can put it back.
    static ZRCoreHost* Install(ZRCoreHost* host);
};
