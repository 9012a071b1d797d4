#include "app/ZRCoreServices.h"

#include "bindings/BindingModules.h"

#include <limits>
#include <memory>

#include "app/ZRMainScreenHosts.h"
#include "app/ZRResGameTables.h"
#include "app/ZRScriptHostImpl.h"
#include "app/ZRWorldServices.h"
#include "app/ZRActionHost.h"
#include "app/ZRActorTimingSource.h"
#include "app/ZRCloudNoticeHost.h"
#include "app/ZRUiHost.h"
#include "app/ZRAutoPlayHost.h"
#include "app/ZRItemHostImpl.h"
#include "app/ZRLookReloadTarget.h"
#include "app/ZRSocialHostImpl.h"
#include "app/ZRGuildHost.h"
#include "app/LuaRpc.h"
#include "core/ZREngine.h"
#include "core/UIMessageBoxWnd.h"
#include "core/ZRSceneObject.h"
#include "fairygui/UIConfig.h"
#include "gui/UIMainModule.h"
#include "gui/UIScriptDlgShop.h"
#include "ui/ZRDialog.h"
#include "net/ZRCloudTcp.h"
#include "play/ZRHumanLooks.h"
#include "play/ZRProtection.h"
#include "scene/ZRScene_Game.h"
#include "script/ZRScript.h"
#include "settings/ValueSystem.h"
#include "ui/UiHost.h"
#include "world/MapEventObject.h"
#include "world/ZRActorObject.h"
#include "world/ZREffect.h"
#include "res/AnimationConfig.h"
#include "logic/ZREquip.h"
#include "world/ZRWorldHost.h"

namespace {
// The recharge page reads the settings' web links and login record.
std::unique_ptr<SettingsRechargeSource> g_rechargeSource;
// The logic hub's table steps 8-10: the resource service's effect image list,
// then the actor configuration's actions and looks.
std::unique_ptr<ZRResGameTables> g_resGameTables;
// The script service reaches the program through this host.
std::unique_ptr<ZRScriptHostImpl> g_scriptHost;
// The actors read the server's speed configuration from the logic hub.
std::unique_ptr<LogicTimingSource> g_timingSource;
// The world library's seams: the player actors' looks and effect frames, the
// effect previews, the world host, the overhead display, the avatars, the map
// window and the map layer.
std::unique_ptr<ZRWorldServices> g_worldServices;
std::unique_ptr<ZRProgramActionHost> g_actionHost;
}  // namespace

ZRCoreServices::ZRCoreServices() {
    m_pPreviousCoreHost = ZRCoreHost::Install(this);
    m_pPreviousSettingsHost = ZRSettingsHost::Install(this);
    g_rechargeSource = std::make_unique<SettingsRechargeSource>(m_settings);
    SetRechargeSource(g_rechargeSource.get());
    g_scriptHost = std::make_unique<ZRScriptHostImpl>(m_io);
    ZRScript::SetHost(g_scriptHost.get());
    ZRScript::SetBlocks(&m_block);
    m_res.SetSettings(&m_settings);
    m_res.SetResourceConnection(&m_io.m_cloudRes, &m_io.m_sqlite);
    g_resGameTables = std::make_unique<ZRResGameTables>(m_res, &m_actor.GetConfig());
    m_logic.SetGameTableProvider(g_resGameTables.get());
    m_logic.InstallAsEntryHost();
    g_timingSource = std::make_unique<LogicTimingSource>(m_logic);
    ZRActor::SetTimingSource(g_timingSource.get());
    InstallCloudNoticeHost();
    InstallUiHost();
    InstallBindingModules();
    InstallMainScreenHosts();
    InstallItemHost();
    InstallLookReloadTarget(m_actor.GetConfig());
    InstallSocialHost();
    InstallGuildHost();
    // The script dialog's shop windows ask the shop service what it buys and repairs.
    ScriptDlgShopState& shop = GetScriptDlgShopState();
    shop.canSell = [](const CGameItem& item) {
        return g_pProtection != nullptr && g_pProtection->m_shop.IsItemCanSell(item);
    };
    shop.canRepair = [](const CGameItem& item) {
        return g_pProtection != nullptr && g_pProtection->m_shop.IsItemCanRepair(item);
    };
    shop.rates = [this] {
        const ServerConfigValues& v = m_logic.m_serverConfig;
        return ScriptShopRates{v.nValue2, v.bValue3, v.nValue5, v.nValue4};
    };
    shop.enterShopMode = [](uint64_t merchantId) {
        if (g_pProtection != nullptr) g_pProtection->m_shop.SetShopMode(merchantId);
    };
    // The looks answer from the gameplay container's equipment service, which
    // reads this block's resources and settings through the engine.
    g_worldServices = std::make_unique<ZRWorldServices>(*this);
    // The action service's view of the screen and scene; also the chat line's sender.
    g_actionHost = std::make_unique<ZRProgramActionHost>(m_protocol);
    // Automatic hunting's and protection's view of the hub, scene and scripts.
    InstallAutoPlayHost();
    // The option store (held by the I/O hub) reads the settings' records.
    if (ValueSystem* vs = ValueSystem::GetInstance()) {
        vs->SetSetupJsonProvider([this] { return m_settings.m_setupJson.ToJsonText(); });
        vs->BindHangUpSettings(&m_settings.m_hangUp);
        // Every reload hands the display settings to the scripts' "zrRefreshSetup".
        vs->SetScriptCaller([](const std::string& function, const std::string& argument) {
            ZRScript::callLuaFunction(function, argument);
        });
    }
}

ZRCoreServices::~ZRCoreServices() {
    if (ValueSystem* vs = ValueSystem::GetInstance()) {
        vs->SetSetupJsonProvider(nullptr);
        vs->SetScriptCaller(nullptr);
        vs->BindHangUpSettings(nullptr);
    }
    UninstallAutoPlayHost();
    g_actionHost.reset();
    g_worldServices.reset();
    GetScriptDlgShopState().canSell = nullptr;
    GetScriptDlgShopState().canRepair = nullptr;
    RemoveSocialHost();
    GetScriptDlgShopState().rates = nullptr;
    GetScriptDlgShopState().enterShopMode = nullptr;
    RemoveGuildHost();
    RemoveItemHost();
    RemoveLookReloadTarget(m_actor.GetConfig());
    RemoveMainScreenHosts();
    RemoveUiHost();
    RemoveCloudNoticeHost();
    ZRActor::SetTimingSource(nullptr);
    g_timingSource.reset();
    m_logic.SetGameTableProvider(nullptr);
    g_resGameTables.reset();
    ZRScript::SetBlocks(nullptr);
    ZRScript::SetHost(nullptr);
    g_scriptHost.reset();
    SetRechargeSource(nullptr);
    g_rechargeSource.reset();
    if (ZRSettingsHost::Installed() == this) ZRSettingsHost::Install(m_pPreviousSettingsHost);
    if (ZRCoreHost::Installed() == this) ZRCoreHost::Install(m_pPreviousCoreHost);
}

// ---------------------------------------------------------------------------
// what the core asks of the layers above

void ZRCoreServices::BindCoreServices(ZREngine& engine, ZRCoreServices& block) { BindToEngine(engine, block); }

// The files index and the retained images live in the resource service.
bool ZRCoreServices::ParseFilesIndex(const uint8_t* bytes, size_t count, const uint32_t* key) {
    ZRRes* res = g_pEngine != nullptr ? g_pEngine->getRes() : nullptr;
    if (res == nullptr || count > std::numeric_limits<uint32_t>::max()) return false;
    return res->ParseFilesIndex(bytes, static_cast<uint32_t>(count), key);
}

void ZRCoreServices::InitScriptSys() { m_script.initScriptSys(); }

void ZRCoreServices::ReleaseAllLuaWindows() { m_block.ReleaseAllWindows(); }

void ZRCoreServices::ClearRetainedImages() {
    if (ZRRes* res = g_pEngine != nullptr ? g_pEngine->getRes() : nullptr) res->ClearRetainedImages();
}

int ZRCoreServices::ResolutionIndex() {
    if (!g_pEngine || !g_pEngine->getSettings()) return 4;
    return g_pEngine->getSettings()->GetLaunchParameters().resolutionIndex;
}

std::string ZRCoreServices::ImagePackageName() {
    if (!g_pEngine || !g_pEngine->getSettings()) return std::string();
    return g_pEngine->getSettings()->GetLaunchParameters().file_image_pkg;
}

ZRMapSize ZRCoreServices::MapSize() {
    if (!m_map.IsLoaded()) return ZRMapSize{};
    return ZRMapSize{m_map.GetWidth(), m_map.GetHeight()};
}

bool ZRCoreServices::PlayerCell(int32_t& x, int32_t& y) {
    if (!g_pLocalPlayer) return false;
    x = g_pLocalPlayer->m_nCellX;
    y = g_pLocalPlayer->m_nCellY;
    return true;
}

bool ZRCoreServices::OpenInsideUrl(const std::string& address) {
    auto* scene = g_pEngine != nullptr ? dynamic_cast<ZRScene_Game*>(g_pEngine->getCurrentScene()) : nullptr;
    return scene != nullptr && scene->OpenInsideUrl(address);
}

void ZRCoreServices::UpdateMapEvent(ZREventRecord* record, uint32_t now) {
    if (record) MapEventObject(*record, &m_effect).Tick(now);
}

// ---------------------------------------------------------------------------
// what the settings ask of the layers above

void ZRCoreServices::SetResourceFolders(const std::string& rootUtf8) {
    ZRIO* io = ZRIO::GetInstance();
    if (!io) return;
    io->m_cloudRes.m_strResRootUtf8 = rootUtf8;
    io->m_cloudGate.m_strResRootUtf8 = rootUtf8;
}

// The toolkit's part of the launch configuration: the windows the item and
// tooltip code opens, the client's font as the toolkit's default font, and
// links of rich texts hit only under their own text.
void ZRCoreServices::ConfigureToolkit(const std::string& fontPath) {
    fairygui::UIConfig::tooltipsWin = "ui://主页面公共组件-电脑端/通用框1";
    fairygui::UIConfig::ItemInfoWin = "ui://游戏主界面-电脑端/道具提示";
    fairygui::UIConfig::OtherInfoWin = "ui://主页面公共组件-电脑端/通用框2";
    fairygui::UIConfig::addFontAlias(fontPath);
    fairygui::linkHitTestExact = true;
}

void ZRCoreServices::BindToEngine(ZREngine& engine, ZRCoreServices& block) {
    engine.m_pBase = &block.m_base;
    engine.m_pMisc = &block.m_misc;
    engine.m_pBlock = &block.m_block;
    engine.m_pIO = &block.m_io;
    ZRScene_Game::s_pfnScriptRpc = [](CBaseMessage& message) {
        if (ZRIO* io = ZRIO::GetInstance()) OnLuaRpcCall(*io, message);
    };
    InstallMarketLinks();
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

void ZRCoreServices::TrimActorPools(bool full) { m_actor.TrimFreePools(full); }

ZREngine::ResourceStatistics ZRCoreServices::ResourceStatistics() { return m_res.CountStatistics(); }

bool ZRCoreServices::ResolveHostByHttpDns(const ApiUrl& parts, std::map<std::string, std::vector<std::string>>& table) {
    return parts.ResolveByHttpDns(table);
}

bool ZRCoreServices::VerifyServer(const ApiUrl& parts) { return parts.CheckVerification(); }

bool ZRCoreServices::WriteFileString(const std::string& relativePath, const std::string& text) {
    return m_script.WriteFileString(relativePath, text);
}
