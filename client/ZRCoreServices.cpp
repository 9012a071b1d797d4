#include "ZRCoreServices.h"

#include "core/ZREngine.h"

namespace {
int ResolutionIndexFromSettings() {
    if (!g_pEngine || !g_pEngine->getSettings()) return 4;
    return g_pEngine->getSettings()->GetLaunchParameters().resolutionIndex;
}
std::string ImagePackageNameFromSettings() {
    if (!g_pEngine || !g_pEngine->getSettings()) return std::string();
    return g_pEngine->getSettings()->GetLaunchParameters().file_image_pkg;
}
}  // namespace

ZRCoreServices::ZRCoreServices() {
    ZREngine::s_pfnBindCoreServices = &ZRCoreServices::BindToEngine;
    ZRBase::s_pfnResolutionIndex = ResolutionIndexFromSettings;
    SetImagePackageNameProvider(ImagePackageNameFromSettings);
}

ZRCoreServices::~ZRCoreServices() {
    SetImagePackageNameProvider(nullptr);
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
