#pragma once
// The I/O hub: the local cache database, the process's option store, the
// per-character base names, the resource root and the two resource-server
// connections. The database and both connections are its children (database
// first, then the resource connection, then the gateway connection), so start-up
// and shutdown reach them.
#include <string>

#include "core/ZRSQLite.h"
#include "core/ZRService.h"
#include "net/ZRCloudTcp.h"
#include "settings/ValueSystem.h"

class ZRIO : public ZRService {
public:
    explicit ZRIO(ZRService* parent = nullptr);
    ~ZRIO() override;

    // The hub built by the core block (null before and after it).
    static ZRIO* GetInstance() { return s_pInstance; }

    ZRSQLite m_sqlite;
    // The one option store of the run; it reads the two base names below when it
    // loads and saves the per-character option files.
    ValueSystem m_valueSystem;

    // Set by the role-selection scene when a character enters the game; empty until then.
    std::string m_strPlayerFileName;
    std::string m_strServerFileName;
    // Resource root in GB18030, ending with '/'; set by the settings service.
    std::string m_strResRoot;

    ZRCloudTcp m_cloudRes;   // resource connection (images, maps, sounds)
    ZRCloudTcp m_cloudGate;  // gateway connection (configuration files)

private:
    static std::string ResourceRootText();
    static ZRIO* s_pInstance;
};
