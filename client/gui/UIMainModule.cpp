#include "gui/UIMainModule.h"

#include <new>

#include "core/ZRDirection.h"
#include "core/ZREngine.h"
#include "core/ZRLog.h"
#include "core/ZRSceneObject.h"
#include "fairygui/GComponent.h"
#include "gui/UIScriptDlgWnd.h"

namespace {
UIMainModule* g_mainModule = nullptr;
}  // namespace

UIMainModule::UIMainModule() = default;

UIMainModule::~UIMainModule() {
    if (g_mainModule == this) g_mainModule = nullptr;
    ReleaseScriptDlgs();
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

void UIMainModule::ReleaseScriptDlgs() {
    auto open = std::move(m_mapScriptDlgs);
    m_mapScriptDlgs.clear();
    for (auto& [id, list] : open)
        for (UIScriptDlgWnd* wnd : list) wnd->release();
    auto closed = std::move(m_mapClosedScriptDlgs);
    m_mapClosedScriptDlgs.clear();
    for (auto& [time, wnd] : closed) wnd->release();
}

uint32_t UIMainModule::CurrentFrameTime() {
    if (g_pEngine != nullptr && g_pEngine->getGameScene() != nullptr) return g_pEngine->getGameScene()->GetFrameTimeMs();
    return GetElapsedMs();
}

void UIMainModule::RegisterScriptDlg(UIScriptDlgWnd* wnd, const std::string& kind) {
    if (wnd == nullptr) return;
    wnd->m_strKind = kind;
    wnd->retain();
    wnd->setTag(UIScriptDlgWnd::kTag);
    m_mapScriptDlgs[wnd->m_nDlgId].push_back(wnd);
}

UIScriptDlgWnd* UIMainModule::FindScriptDlg(uint64_t id) const {
    auto it = m_mapScriptDlgs.find(id);
    if (it == m_mapScriptDlgs.end() || it->second.empty()) return nullptr;
    return it->second.front();
}

UIScriptDlgWnd* UIMainModule::GetSCriptDlgByIdAndName(uint64_t id, const std::string& name) const {
    auto it = m_mapScriptDlgs.find(id);
    if (it == m_mapScriptDlgs.end()) return nullptr;
    for (UIScriptDlgWnd* wnd : it->second)
        if (wnd->m_strName == name) return wnd;
    return nullptr;
}

UIScriptDlgWnd* UIMainModule::FindScriptDlgByName(const std::string& name) const {
    for (const auto& [id, list] : m_mapScriptDlgs)
        for (UIScriptDlgWnd* wnd : list)
            if (wnd->m_strName == name) return wnd;
    return nullptr;
}

UIScriptDlgWnd* UIMainModule::GetTopScriptDlg() const {
    UIScriptDlgWnd* top = nullptr;
    int topIndex = -1;
    for (const auto& [id, list] : m_mapScriptDlgs)
        for (UIScriptDlgWnd* wnd : list) {
            fairygui::GComponent* parent = wnd->getParent();
            if (parent == nullptr) continue;
            int index = parent->getChildIndex(wnd);
            if (index > topIndex) {
                top = wnd;
                topIndex = index;
            }
        }
    return top;
}

bool UIMainModule::CloseScriptDlg(uint64_t id) {
    auto it = m_mapScriptDlgs.find(id);
    if (it == m_mapScriptDlgs.end()) return false;
    ZRLOG("SCRIPT", "脚本(%s) [关闭]", std::to_string(id).c_str());
    std::vector<UIScriptDlgWnd*> list = std::move(it->second);
    m_mapScriptDlgs.erase(it);
    uint32_t now = CurrentFrameTime();
    for (UIScriptDlgWnd* wnd : list) {
        wnd->Close();
        m_mapClosedScriptDlgs.emplace(now, wnd);
    }
    return true;
}

void UIMainModule::CloseAllScriptDlg() {
    ZRLOG("SCRIPT", "脚本 [关闭所有]");
    auto all = std::move(m_mapScriptDlgs);
    m_mapScriptDlgs.clear();
    uint32_t now = CurrentFrameTime();
    for (auto& [id, list] : all)
        for (UIScriptDlgWnd* wnd : list) {
            wnd->Close();
            m_mapClosedScriptDlgs.emplace(now, wnd);
        }
}

void UIMainModule::UpdateScriptDlgs(float dt, uint32_t frameTime) {
    // A window's update may close dialogs: walk a copy.
    std::vector<UIScriptDlgWnd*> open;
    for (const auto& [id, list] : m_mapScriptDlgs) open.insert(open.end(), list.begin(), list.end());
    for (UIScriptDlgWnd* wnd : open) {
        wnd->retain();
        wnd->Update(dt);
        wnd->release();
    }
    for (auto it = m_mapClosedScriptDlgs.begin(); it != m_mapClosedScriptDlgs.end();) {
        if (it->first + 1u < frameTime) {
            it->second->release();
            it = m_mapClosedScriptDlgs.erase(it);
        } else {
            ++it;
        }
    }
}

uint64_t UIMainModule::s_nReconnectStartMs = 0;
