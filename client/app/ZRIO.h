#pragma once
// The I/O hub: the local cache database, the two resource-server connections,
// the update, HTTP and touch services (children in that order, so start-up and
// shutdown reach them), the values other services share through it, the script
// RPC's fields and the process's option store.
#include <cstdint>
#include <string>

#include "core/ZRSQLite.h"
#include "core/ZRService.h"
#include "net/ZRCloudTcp.h"
#include "net/ZRHttp.h"
#include "settings/ValueSystem.h"

struct lua_State;

// Services without behaviour of their own; the hub owns them in their places.
class ZRUpdate : public ZRService {
public:
    explicit ZRUpdate(ZRService* parent = nullptr) : ZRService(parent) {}
};

class ZRTouch : public ZRService {
public:
    explicit ZRTouch(ZRService* parent = nullptr) : ZRService(parent) {}
};

class ZRIO : public ZRService {
public:
    explicit ZRIO(ZRService* parent = nullptr);
    ~ZRIO() override;

    // The hub built by the core block (null before and after it).
    static ZRIO* GetInstance() { return s_pInstance; }

    // Members, in construction order (destroyed in reverse: the option store
    // first, the database last).
    ZRSQLite m_sqlite;
    ZRCloudTcp m_cloudRes;   // resource connection (images, maps, sounds)
    ZRCloudTcp m_cloudGate;  // gateway connection (configuration files)
    ZRUpdate m_update;
    ZRHttp m_http;
    ZRTouch m_touch;

    // Set by the main screen when it uses an item; the bag refuses a follow-up
    // within 500 ms of it and then clears it.
    int32_t m_nLastItemUseTime = 0;
    int32_t m_nLastItemIndex = -1;

    // The script RPC: registry reference of __OnRpcCall__ (-1 while none), the
    // Lua state it lives in, and the name of the last call from the server.
    int32_t m_nRpcHandlerRef = -1;
    lua_State* m_pRpcState = nullptr;
    std::string m_strRpcCallName;

    // Account-platform code, flag and time stamp (ms), kept for the mall and the
    // edition scene.
    int32_t m_nPlatformCode = 0;
    int32_t m_nPlatformFlag = 0;
    uint32_t m_uPlatformTime = 0;

    // Per-character and per-server base names of the option files; set by the
    // role-selection scene when a character enters the game, empty until then.
    std::string m_strPlayerFileName;
    std::string m_strServerFileName;
    // The one option store of the run; it reads the two base names above.
    ValueSystem m_valueSystem;

private:
    static ZRIO* s_pInstance;
};
