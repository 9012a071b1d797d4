// The main module's registry of server-script dialogs: opening (reuse or
// make), finding, closing one id or all, the release of closed windows on a
// later frame, shop replies, schedulers, and the pet window.
#include <algorithm>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "core/ZRLog.h"
#include "engine/CCDirector.h"
#include "engine/CCMessageBox.h"
#include "engine/CCScheduler.h"
#include "fairygui/GGraph.h"
#include "fairygui/GRoot.h"
#include "fairygui/UIPackage.h"
#include "fairygui/Window.h"
#include "gui/UIMainModule.h"
#include "gui/ItemTipWindows.h"
#include "gui/RetainedCopy.h"
#include "gui/UIContexMenu.h"
#include "gui/UIScriptDlgWnd.h"
#include "gui/ZRRainWnd.h"
#include "logic/ZRItem.h"

namespace {
constexpr char kPetWindowName[] = "宠物";
constexpr float kPetPlainWidth = 360;
constexpr float kPetPlainHeight = 200;

bool IsReplacedShopLayout(const std::string& name) {
    return name == "ShopSell" || name == "ShopRepair" || name == "ShopSRepair" || name == "ItemUpgrade";
}

// The pet layout's component from the dialog package, else a plain dark panel.
fairygui::GComponent* MakePetContent() {
    fairygui::GObject* made = fairygui::UIPackage::createObject(UIMainModule::kScriptDlgPackage, kPetWindowName);
    if (auto* component = dynamic_cast<fairygui::GComponent*>(made)) return component;
    fairygui::GComponent* plain = fairygui::GComponent::create();
    if (plain == nullptr) return nullptr;
    plain->setSize(kPetPlainWidth, kPetPlainHeight);
    if (fairygui::GGraph* back = fairygui::GGraph::create()) {
        back->drawRect(kPetPlainWidth, kPetPlainHeight, 1, cocos2d::Color4F(0.8f, 0.7f, 0.4f, 1.f),
                       cocos2d::Color4F(0.1f, 0.08f, 0.05f, 0.9f));
        back->setTouchable(false);
        plain->addChild(back);
    }
    return plain;
}
}  // namespace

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
            // Only shown windows count.
            if (parent == nullptr || !wnd->isVisible()) continue;
            const int index = parent->getChildIndex(wnd);
            if (index > topIndex) {
                top = wnd;
                topIndex = index;
            }
        }
    return top;
}

UIScriptDlgWnd* UIMainModule::OpenScriptDlg(const ScriptDlgParam& param) {
    ClearPressedKeys();
    UIScriptDlgWnd* wnd = FindReusableScriptDlg(param);
    if (wnd != nullptr) {
        wnd->UpdateParam(param, true);
        wnd->ClearMarkupContent();
    } else if ((wnd = CreateScriptDlg(param)) == nullptr) {
        return nullptr;
    }
    fairygui::GRoot* root = fairygui::GRoot::getInstance();
    if (wnd->getParent() != nullptr) {
        wnd->show();
    } else if (root != nullptr) {
        root->addChild(wnd);
        root->adjustModalLayer();
    }
    wnd->OnOpen();
    return wnd;
}

UIScriptDlgWnd* UIMainModule::FindReusableScriptDlg(const ScriptDlgParam& param) {
    auto it = m_mapScriptDlgs.find(param.nDlgId);
    if (it == m_mapScriptDlgs.end()) return nullptr;
    if (IsReplacedShopLayout(param.strName)) {
        UIScriptDlgWnd* old = nullptr;
        for (UIScriptDlgWnd* wnd : it->second)
            if (wnd->m_nShopMode != 0 && wnd->m_nShopMode != UIScriptDlgWnd::kShopModeNone) {
                old = wnd;
                break;
            }
        if (old == nullptr) return nullptr;
        // The hide runs the dialog's exit script, which may close or release
        // every dialog (the registry's lists included): the old window stays
        // alive through it and is looked up again afterwards.
        const RetainedCopy<UIScriptDlgWnd> held({old});
        if (old->getParent() != nullptr) old->hide();
        auto again = m_mapScriptDlgs.find(param.nDlgId);
        if (again == m_mapScriptDlgs.end()) return nullptr;
        std::vector<UIScriptDlgWnd*>& list = again->second;
        const auto w = std::find(list.begin(), list.end(), old);
        // Gone from the registry: whoever took it out has closed it already.
        if (w == list.end()) return nullptr;
        list.erase(w);
        old->ReturnItemBoxItem(true);
        m_mapClosedScriptDlgs.emplace(CurrentFrameTime(), old);
        return nullptr;
    }
    for (UIScriptDlgWnd* wnd : it->second)
        if (wnd->m_strName == param.strName) return wnd;
    return nullptr;
}

UIScriptDlgWnd* UIMainModule::CreateScriptDlg(const ScriptDlgParam& param) {
    UIScriptDlgWnd* wnd = UIScriptDlgWnd::create();
    if (wnd != nullptr) wnd->UpdateParam(param, false);
    if (wnd == nullptr) {
        const std::string text = "脚本对话框：" + param.strName + "(" + std::to_string(param.nDlgId) + ") 创建失败！";
        cocos2d::MessageBox(text.c_str(), "提示");
        return nullptr;
    }
    wnd->m_strKind = param.strKind;
    wnd->retain();
    wnd->setTag(UIScriptDlgWnd::kTag);
    if (!wnd->InitComp()) {
        wnd->release();
        return nullptr;
    }
    wnd->RefreshPos();
    m_mapScriptDlgs[wnd->m_nDlgId].push_back(wnd);
    return wnd;
}

bool UIMainModule::CloseScriptDlg(uint64_t id) {
    auto it = m_mapScriptDlgs.find(id);
    if (it == m_mapScriptDlgs.end()) return false;
    ZRLOG("SCRIPT", "脚本(%s) [关闭]", std::to_string(id).c_str());
    // Taken out first: a window's close may reach the registry again.
    std::vector<UIScriptDlgWnd*> list = std::move(it->second);
    m_mapScriptDlgs.erase(it);
    const uint32_t now = CurrentFrameTime();
    for (UIScriptDlgWnd* wnd : list) {
        wnd->ReturnItemBoxItem(false);
        wnd->Close();
        m_mapClosedScriptDlgs.emplace(now, wnd);
    }
    if (m_tipsText) m_tipsText->Hide();
    return true;
}

void UIMainModule::CloseAllScriptDlg() {
    ZRLOG("SCRIPT", "脚本 [关闭所有]");
    auto all = std::move(m_mapScriptDlgs);
    m_mapScriptDlgs.clear();
    const uint32_t now = CurrentFrameTime();
    for (auto& [id, list] : all)
        for (UIScriptDlgWnd* wnd : list) {
            wnd->ReturnItemBoxItem(true);
            wnd->Close();
            m_mapClosedScriptDlgs.emplace(now, wnd);
        }
}

void UIMainModule::ReleaseWindowsForScriptReload() {
    // The block service is about to drop its windows; the windows this module
    // keeps in its own slots stay listed (the list is what holds them).
    ForgetBlockWindows();
    CloseAllScriptDlg();
    auto closed = std::move(m_mapClosedScriptDlgs);
    m_mapClosedScriptDlgs.clear();
    for (auto& [time, wnd] : closed) {
        if (wnd == nullptr) continue;
        wnd->UnRegisterBlock();  // only a registered dialog with a function name reaches the hook
        wnd->release();
    }
}

void UIMainModule::UpdateScriptDlgs(float dt, uint32_t frameTime) {
    // Closed dialogs go once a frame has passed since their close.
    for (auto it = m_mapClosedScriptDlgs.begin(); it != m_mapClosedScriptDlgs.end();) {
        if (it->first + 1u < frameTime && it->second != nullptr) {
            it->second->release();
            it = m_mapClosedScriptDlgs.erase(it);
        } else {
            ++it;
        }
    }
    // The updates run scripts (hide and exit handlers) that may register,
    // close or release windows and dialogs: both walks go over copies taken
    // before the first update, each member kept alive to the end.
    std::vector<UIScriptDlgWnd*> dialogs;
    for (const auto& [id, list] : m_mapScriptDlgs) dialogs.insert(dialogs.end(), list.begin(), list.end());
    const RetainedCopy<fairygui::GObject> windows(m_vecWindows);
    const RetainedCopy<UIScriptDlgWnd> open(std::move(dialogs));
    for (fairygui::GObject* w : windows.Items())
        if (auto* window = dynamic_cast<fairygui::Window*>(w)) window->Update(dt);
    for (UIScriptDlgWnd* wnd : open.Items())
        if (wnd != nullptr) wnd->Update(dt);
}

UIScriptDlgWnd* UIMainModule::ScriptDlgTarget(uint64_t id, const std::string& name) const {
    if (!name.empty()) return id != 0 ? GetSCriptDlgByIdAndName(id, name) : FindScriptDlgByName(name);
    if (id != 0) return FindScriptDlg(id);
    for (const auto& [key, list] : m_mapScriptDlgs)
        if (!list.empty()) return list.front();
    return nullptr;
}

void UIMainModule::ApplyScriptDlgControl(uint64_t id, const std::string& name,
                                         const std::function<void(UIScriptDlgWnd&)>& op) {
    if (UIScriptDlgWnd* wnd = ScriptDlgTarget(id, name)) op(*wnd);
}

bool UIMainModule::DispatchShopMsg(uint64_t merchantId, int32_t message) {
    if (merchantId == 0) return false;
    for (const auto& [id, list] : m_mapScriptDlgs)
        for (UIScriptDlgWnd* wnd : list)
            if (wnd->m_merchantData.merchantId == merchantId) {
                wnd->onShopMsg(message);
                return true;
            }
    return false;
}

void UIMainModule::OnMouseDown() {
    // The hook runs only for dialogs with script notification, which nothing
    // switches on; the walk stays so a dialog that does gets it.
    for (const auto& [id, list] : m_mapScriptDlgs)
        for (UIScriptDlgWnd* wnd : list)
            if (wnd->m_bScriptNotify) wnd->MouseDown();
}

void UIMainModule::StopScriptDlgSchedulers() {
    for (const auto& [id, list] : m_mapScriptDlgs)
        for (UIScriptDlgWnd* wnd : list)
            if (wnd->m_pScheduler != nullptr) wnd->m_pScheduler->unscheduleAllForTarget(wnd);
}

void UIMainModule::ShowPetWindow() {
    fairygui::GRoot* root = fairygui::GRoot::getInstance();
    if (root == nullptr) return;
    if (m_pPetWnd == nullptr) {
        RegisterNewUIWindow(m_pPetWnd);
        if (m_pPetWnd == nullptr) return;
        m_pPetWnd->setContentPane(MakePetContent());
    }
    if (m_pPetWnd->isShowing()) return;
    root->showWindow(m_pPetWnd);
    m_pPetWnd->center();
}

bool CloseTopWindowOnEscape(fairygui::GRoot* root) {
    // The live check writes its own line for a null or dead root.
    if (!fairygui::IsLiveComponent(root)) return false;
    fairygui::Window* top = root->getTopWindowCanEscClose();
    if (top == nullptr) return false;
    // Closing a tip window goes through the item service, which keeps
    // whether its tips show.
    if (IsShownItemTipWindow(top))
        if (ZRItem* items = ZRItem::GetInstance()) items->HideItemTips();
    if (auto* dialog = dynamic_cast<UIScriptDlgWnd*>(top))
        dialog->RequestClose();
    else if (top->getParent() != nullptr)
        top->hide();
    return true;
}
