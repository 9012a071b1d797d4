#pragma once
// The I/O hub: the per-character base names, the resource root and the two
// resource-server connections (resource connection first, gateway connection second,
// both registered as children so start-up and shutdown reach them).
#include <string>

#include "core/ZRService.h"
#include "net/ZRCloudTcp.h"

class ZRIO : public ZRService {
public:
    explicit ZRIO(ZRService* parent = nullptr);
    ~ZRIO() override;

    // The hub built by the core block (null before and after it).
    static ZRIO* GetInstance() { return s_pInstance; }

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
