#pragma once
// The block of the sixteen core services, members in registration order; they are
// destroyed in the reverse order (network client first, base last).
#include "app/ZRLogic.h"
#include "core/ZRBase.h"
#include "core/ZRCoreHost.h"
#include "core/ZREvent.h"
#include "core/ZRMisc.h"
#include "ui/ZRBlock.h"
#include "ui/ZRUI.h"
#include "net/ZRClient.h"
#include "app/ZRIO.h"
#include "play/ZRProtocol.h"
#include "res/ZRRes.h"
#include "scene/ZRScene.h"
#include "script/ZRScript.h"
#include "settings/ZRSettings.h"
#include "settings/ZRSettingsHost.h"
#include "world/ZRActor.h"
#include "world/ZREffect.h"
#include "world/ZRMap.h"

class ZREngine;

// The block is also what the lower libraries ask of the layers above them: it
// installs itself as their host at construction and removes itself at destruction.
class ZRCoreServices : public ZRCoreHost, public ZRSettingsHost {
public:
    ZRCoreServices();
    ~ZRCoreServices() override;
    ZRCoreServices(const ZRCoreServices&) = delete;
    ZRCoreServices& operator=(const ZRCoreServices&) = delete;

    // Stores the member addresses in the engine and adopts them in order.
    static void BindToEngine(ZREngine& engine, ZRCoreServices& block);

    // ---- ZRCoreHost ----
    void BindCoreServices(ZREngine& engine, ZRCoreServices& block) override;
    bool ParseFilesIndex(const uint8_t* bytes, size_t count, const uint32_t* key) override;
    void InitScriptSys() override;
    void ClearRetainedImages() override;
    // The Lua block windows and script tables go before the scripts reload.
    void ReleaseAllLuaWindows() override;
    int ResolutionIndex() override;
    std::string ImagePackageName() override;
    ZRMapSize MapSize() override;
    bool PlayerCell(int32_t& x, int32_t& y) override;
    void UpdateMapEvent(ZREventRecord* record, uint32_t now) override;
    // The running game scene's special addresses.
    bool OpenInsideUrl(const std::string& address) override;
    // The memory purge: the actor service's free pools, the resource counts.
    void TrimActorPools(bool full) override;
    ZREngine::ResourceStatistics ResourceStatistics() override;

    // ---- ZRSettingsHost ----
    void SetResourceFolders(const std::string& rootUtf8) override;
    void ConfigureToolkit(const std::string& fontPath) override;
    // The outside name and verification services, asked directly.
    bool ResolveHostByHttpDns(const ApiUrl& parts, std::map<std::string, std::vector<std::string>>& table) override;
    bool VerifyServer(const ApiUrl& parts) override;
    bool WriteFileString(const std::string& relativePath, const std::string& text) override;

    ZRBase m_base;
    ZRMisc m_misc;
    ZRBlock m_block;
    ZRIO m_io;
    ZRRes m_res;
    ZREvent m_event;
    ZREffect m_effect;
    ZRActor m_actor;
    ZRMap m_map;
    ZRUI m_ui;
    ZRScript m_script;
    ZRLogic m_logic;
    ZRScene m_scene;
    ZRSettings m_settings;
    ZRProtocol m_protocol;
    ZRClient m_client;

private:
    ZRCoreHost* m_pPreviousCoreHost = nullptr;
    ZRSettingsHost* m_pPreviousSettingsHost = nullptr;
};
