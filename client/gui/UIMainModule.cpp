#include "gui/UIMainModule.h"

#include <new>

#include "fairygui/GComponent.h"

namespace {
UIMainModule* g_mainModule = nullptr;
}  // namespace

UIMainModule::UIMainModule() = default;

UIMainModule::~UIMainModule() {
    if (g_mainModule == this) g_mainModule = nullptr;
    if (m_pRoot != nullptr) m_pRoot->release();
}

UIMainModule* UIMainModule::GetInstance() { return g_mainModule; }

UIMainModule* UIMainModule::create(fairygui::GComponent* component) {
    auto* module = new (std::nothrow) UIMainModule();
    if (module == nullptr) return nullptr;
    module->m_strDebugName = "UIMainModule";
    if (!module->init(component)) {
        delete module;
        return nullptr;
    }
    module->autorelease();
    return module;
}

bool UIMainModule::init(fairygui::GComponent* component) {
    if (component == nullptr || !fairygui::FindLiveComponent(component)) return false;
    m_pRoot = component;
    m_pRoot->retain();
    m_pQiYu = component->getChild("qy");
    g_mainModule = this;
    return true;
}

void UIMainModule::SetQiYuText(std::string text) {
    if (m_pQiYu != nullptr) m_pQiYu->setText(text);
}

uint64_t UIMainModule::s_nReconnectStartMs = 0;
