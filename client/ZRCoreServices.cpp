#include "ZRCoreServices.h"

#include <limits>
#include <memory>

#include "ZREngineStart.h"
#include "ZRScriptHostImpl.h"
#include "ZRResGameTables.h"
#include "core/ZREngine.h"
#include "fairygui/ToolkitRelease.h"
#include "fairygui/UIConfig.h"
#include "settings/ValueSystem.h"

namespace {
int ResolutionIndexFromSettings() {
    if (!g_pEngine || !g_pEngine->getSettings()) return 4;
    return g_pEngine->getSettings()->GetLaunchParameters().resolutionIndex;
}
// The resource root of the I/O hub and the local folders of both resource connections.
void SetResourceFolders(const std::string& rootGbk, const std::string& rootUtf8) {
    ZRIO* io = ZRIO::GetInstance();
    if (!io) return;
    io->m_strResRoot = rootGbk;
    io->m_cloudRes.m_strResRoot = rootGbk;
    io->m_cloudRes.m_strResRootUtf8 = rootUtf8;
    io->m_cloudGate.m_strResRoot = io->m_cloudRes.m_strResRoot;
    io->m_cloudGate.m_strResRootUtf8 = io->m_cloudRes.m_strResRootUtf8;
}

// The logic hub's package-number table comes from the resource service.
std::unique_ptr<ZRResGameTables> g_resGameTables;
// The recharge page reads the settings' web links and login record.
std::unique_ptr<SettingsRechargeSource> g_rechargeSource;
// The toolkit's part of the launch configuration: the windows the item and
// tooltip code opens, and the client's font as the toolkit's default font.
void ConfigureToolkit(const std::string& fontPath) {
    fairygui::UIConfig::tooltipsWin = "ui://主页面公共组件-电脑端/通用框1";
    fairygui::UIConfig::ItemInfoWin = "ui://游戏主界面-电脑端/道具提示";
    fairygui::UIConfig::OtherInfoWin = "ui://主页面公共组件-电脑端/通用框2";
    fairygui::UIConfig::addFontAlias(fontPath);
}

// The files index and the retained images live in the resource service.
bool ParseFilesIndexIntoRes(const uint8_t* bytes, size_t count, const uint32_t* key) {
    ZRRes* res = g_pEngine != nullptr ? g_pEngine->getRes() : nullptr;
    if (res == nullptr || count > std::numeric_limits<uint32_t>::max()) return false;
    return res->ParseFilesIndex(bytes, static_cast<uint32_t>(count), key);
}

// The script service reaches the program through this host.
std::unique_ptr<ZRScriptHostImpl> g_scriptHost;
void InitScriptSysOfEngine() {
    if (ZRScript* script = g_pEngine != nullptr ? g_pEngine->getScript() : nullptr) script->initScriptSys();
}

void ClearRetainedImagesOfRes() {
    if (ZRRes* res = g_pEngine != nullptr ? g_pEngine->getRes() : nullptr) res->ClearRetainedImages();
}


// The actors read the server's speed configuration from the logic hub.
class LogicTimingSource : public IActorTimingSource {
public:
    explicit LogicTimingSource(const ZRLogic& logic) : m_logic(logic) {}
    int32_t GetMoveSpeedMode() const override { return m_logic.m_nMoveSpeedMode; }
    int32_t GetSpeedUpLevel() const override { return m_logic.m_bSpeedUpOn ? m_logic.m_nSpellSpeedUp : 0; }

private:
    const ZRLogic& m_logic;
};
std::unique_ptr<LogicTimingSource> g_timingSource;

std::string ImagePackageNameFromSettings() {
    if (!g_pEngine || !g_pEngine->getSettings()) return std::string();
    return g_pEngine->getSettings()->GetLaunchParameters().file_image_pkg;
}
}  // namespace

ZRCoreServices::ZRCoreServices() {
    ZREngine::s_pfnBindCoreServices = &ZRCoreServices::BindToEngine;
    // Kept after the block is gone: the engine object runs it while it is destroyed.
    ZREngine::s_pfnReleaseToolkit = &fairygui::ReleaseToolkit;
    ZRBase::s_pfnResolutionIndex = ResolutionIndexFromSettings;
    ZRSettings::s_pfnSetResourceFolders = SetResourceFolders;
    ZRSettings::s_pfnConfigureToolkit = ConfigureToolkit;
    SetImagePackageNameProvider(ImagePackageNameFromSettings);
    g_rechargeSource = std::make_unique<SettingsRechargeSource>(m_settings);
    SetRechargeSource(g_rechargeSource.get());
    ZRClientEngine::s_pfnParseFilesIndex = ParseFilesIndexIntoRes;
    ZRClientEngine::s_pfnClearRetainedImages = ClearRetainedImagesOfRes;
    g_scriptHost = std::make_unique<ZRScriptHostImpl>(m_io);
    ZRScript::SetHost(g_scriptHost.get());
    ZRScript::SetBlocks(&m_block);
    ZRClientEngine::s_pfnInitScriptSys = InitScriptSysOfEngine;
    m_res.SetSettings(&m_settings);
    m_res.SetResourceConnection(&m_io.m_cloudRes, &m_io.m_sqlite);
    g_resGameTables = std::make_unique<ZRResGameTables>(m_res, &m_actor.GetConfig());
    m_logic.SetGameTableProvider(g_resGameTables.get());
    g_timingSource = std::make_unique<LogicTimingSource>(m_logic);
    ZRActor::SetTimingSource(g_timingSource.get());
    // The option store (held by the I/O hub) reads the settings' records.
    if (ValueSystem* vs = ValueSystem::GetInstance()) {
        vs->SetSetupJsonProvider([this] { return m_settings.m_setupJson.ToJsonText(); });
        vs->BindHangUpSettings(&m_settings.m_hangUp);
    }
}

ZRCoreServices::~ZRCoreServices() {
    if (ValueSystem* vs = ValueSystem::GetInstance()) {
        vs->SetSetupJsonProvider(nullptr);
        vs->BindHangUpSettings(nullptr);
    }
    ZRClientEngine::s_pfnInitScriptSys = nullptr;
    ZRScript::SetBlocks(nullptr);
    ZRScript::SetHost(nullptr);
    g_scriptHost.reset();
    m_logic.SetGameTableProvider(nullptr);
    g_resGameTables.reset();
    SetImagePackageNameProvider(nullptr);
    SetRechargeSource(nullptr);
    g_rechargeSource.reset();
    ZRActor::SetTimingSource(nullptr);
    g_timingSource.reset();
    ZRSettings::s_pfnConfigureToolkit = nullptr;
    ZRClientEngine::s_pfnParseFilesIndex = nullptr;
    ZRClientEngine::s_pfnClearRetainedImages = nullptr;
    ZRSettings::s_pfnSetResourceFolders = nullptr;
    ZRBase::s_pfnResolutionIndex = nullptr;
    ZREngine::s_pfnBindCoreServices = nullptr;
}

void ZRCoreServices::BindToEngine(ZREngine& engine, ZRCoreServices& block) {
    engine.m_pBase = &block.m_base;
    engine.m_pMisc = &block.m_misc;
    engine.m_pBlock = &block.m_block;
    engine.m_pIO = &block.m_io;
    engine.m_pRes = &block.m_res;
    engine.m_pEvent = &block.m_event;
    engine.m_pEffect = &block.m_effect;
    engine.m_pActor = &block.m_actor;
    engine.m_pMap = &block.m_map;
    engine.m_pUI = &block.m_ui;
    engine.m_pScript = &block.m_script;
    engine.m_pLogic = &block.m_logic;
    engine.m_pScene = &block.m_scene;
    engine.m_pSettings = &block.m_settings;
    engine.m_pProtocol = &block.m_protocol;
    engine.m_pClient = &block.m_client;
    ZRService* const order[] = {&block.m_base,  &block.m_misc,     &block.m_block,  &block.m_io,
                                &block.m_res,   &block.m_event,    &block.m_effect, &block.m_actor,
                                &block.m_map,   &block.m_ui,       &block.m_script, &block.m_logic,
                                &block.m_scene, &block.m_settings, &block.m_protocol, &block.m_client};
    for (ZRService* s : order) engine.adopt(s);
}
