/*
 * Runs a scene's life: it loads the UI package, builds the UI root and main component on entering,
 * ticks while on stage and takes everything down on exit. It also finds UI objects by dotted path
 * and sets up the title bar. Settings, scripts and sound are reached through one installed host
 * pointer, and scene changes are reported to g_pEngine, which may be null. onInit must come before
 * onEnter, because the main component is created from the package added there. onExit undoes
 * onEnter and calls onRelease itself.
 */
#include "core/ZRSceneObject.h"

#include <atomic>
#include <chrono>
#include <vector>

#include "core/UIMessageBoxWnd.h"
#include "core/ZRBase.h"
#include "core/ZRCoreHost.h"
#include "core/ZRDirection.h"
#include "core/ZREngine.h"
#include "core/ZRLog.h"
#include "core/ZRSceneHost.h"
#include "core/SceneHostAbsent.h"
#include "core/ZRMissingHost.h"
#include "core/ZRStringHelper.h"
#include "engine/CCAction.h"
#include "engine/CCApplication.h"
#include "engine/CCClientConsole.h"
#include "engine/CCDesktop.h"
#include "engine/CCDirector.h"
#include "engine/CCGLView.h"
#include "fairygui/EventContext.h"
#include "fairygui/GComponent.h"
#include "fairygui/GRoot.h"
#include "fairygui/UIEventType.h"
#include "fairygui/UIPackage.h"

// ---------------------------------------------------------------------------
// the host of the layers above

namespace {
// Holds a pointer without owning it; null means the absent host answers. Being atomic, it can be
// swapped while another thread looks it up, but the host object itself must outlive its use.
std::atomic<ZRSceneHost*> g_sceneHost{nullptr};

// Microseconds from the performance counter.
int64_t CounterMicros() {
    // This clock is monotonic, so setting the system time cannot spoil a measured duration. Its
    // starting point is unspecified: use differences, not single readings.
    return std::chrono::duration_cast<std::chrono::microseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// schedule and unschedule must pass the same key, otherwise the update would not be found and
// stopped on exit.
const char kUpdateKey[] = "ZRSceneObject::onUpdate";
// The scene log lines name the scene base's own module.
const char* const kSceneLogSource = "Classes/ZR/Scene/ZRSceneObject";
}  // namespace

ZRSceneHost& ZRSceneHost::Current() {
    return ZRHostOrAbsent<SceneHostAbsent>(g_sceneHost.load(), "ZRSceneObject", "ZRSceneHost");
}

ZRSceneHost* ZRSceneHost::Installed() { return g_sceneHost.load(); }

// Returns the host that was installed before, so a caller can put it back later; passing null
// returns to the absent host.
ZRSceneHost* ZRSceneHost::Install(ZRSceneHost* host) { return g_sceneHost.exchange(host); }

// Takes the game scene's frame time when there is one and falls back on the elapsed time, so
// callers get a value even without an engine or a game scene.
uint32_t ZRSceneTimeMs() {
    if (g_pEngine != nullptr) {
        if (ZRSceneObject* game = g_pEngine->getGameScene()) return game->GetFrameTimeMs();
    }
    return GetElapsedMs();
}

// ---------------------------------------------------------------------------

ZRSceneObject::~ZRSceneObject() {
    if (g_pEngine != nullptr) g_pEngine->ForgetScene(this);
    // The root is still set here when onRelease has not run. onRelease clears the pointer, so the
    // retain made in onEnter is balanced once, whichever comes first.
    if (m_pUIRoot != nullptr) {
        m_pUIRoot->release();
        m_pUIRoot = nullptr;
    }
}

uint32_t ZRSceneObject::GetFrameTimeMs() const { return GetElapsedMs(); }

// False means the base scene failed to initialise and no package was added. The stored names are
// needed again: onEnter creates the component from the package name, and onRelease removes the
// package by folder plus name.
bool ZRSceneObject::onInit(const std::string& packageName, const std::string& folder) {
    if (!init()) {
        cocos2d::log("%s(%d): ZR>>SCENE>> 场景管理(%s::onInit) => 失败", kSceneLogSource, __LINE__, m_strName.c_str());
        return false;
    }
    m_strPackageName = packageName;
    m_strPackageFolder = folder;
    // These shared packages are added on top of the scene's own one. onRelease does not remove
    // them, so they stay loaded after the scene has gone.
    if (m_nType == kTypeIntro) {
        fairygui::UIPackage::addPackage("Setup/UI/对话框-电脑端");
    } else if (m_nType == kTypeGame) {
        fairygui::UIPackage::addPackage("GameUI/主页面公共组件-电脑端");
        fairygui::UIPackage::addPackage("ScriptUI/脚本对话框-电脑端");
    }
    // Whether the package could be read is not asked here: a scene without its
    // package shows no main component.
    fairygui::UIPackage::addPackage(folder + packageName);
    return true;
}

void ZRSceneObject::onRelease() {
    // Asked first because getInstance would create a director when there is none, which must not
    // happen during shutdown. The removal below covers the actions of every node, not just this
    // scene's.
    if (cocos2d::Director::hasInstance()) {
        if (cocos2d::ActionManager* actions = cocos2d::Director::getInstance()->getActionManager())
            actions->removeAllActions();
    }
    if (m_pUIRoot != nullptr) {
        // The child is detached while the root is still held. This class takes no reference of its
        // own on the main component, so its pointer has to be cleared along with the root.
        if (m_pMainComponent != nullptr) m_pUIRoot->removeChild(m_pMainComponent);
        m_pUIRoot->release();
        m_pUIRoot = nullptr;
    }
    m_pMainComponent = nullptr;
    // The package goes last, after the component built from it, and under the same
    // folder-plus-name string that onInit used.
    fairygui::UIPackage::removePackage(m_strPackageFolder + m_strPackageName);
}

void ZRSceneObject::onFileLoad(const std::string& fileName, float progress) {
    (void)progress;
    m_strLoadedFile = fileName;
}

// The order is fixed by what each step needs: the root takes the main component and the key
// listeners, the title bar is looked up inside the main component, and the engine is told once the
// UI stands.
void ZRSceneObject::onEnter() {
    const int64_t start = CounterMicros();
    cocos2d::log("%s(%d): ZR>>SCENE>> 场景管理(%s::onEnter) => 开始", kSceneLogSource, __LINE__, m_strName.c_str());
    cocos2d::Scene::onEnter();

    if (fairygui::GRoot* root = ZRSceneHost::Current().CreateUIRoot(this, 1000)) {
        m_pUIRoot = root;
        // The host hands the root over autoreleased. This reference keeps the pointer valid
        // independently of the scene's child list, until onRelease or the destructor gives it up.
        m_pUIRoot->retain();
    }
    auto* director = cocos2d::Director::getInstance();
    director->setClearColor(cocos2d::Color4F(0, 0, 0, 1));

    onBlockRegister();

    // The version is asked for game and player-selection scenes alone; other scenes use the plain
    // main component whatever the setting says.
    const bool v176 = (m_nType == kTypeGame || m_nType == kTypeSelectPlayer) &&
                      ZRSceneHost::Current().UIVersion() == kUIVersion176;
    fairygui::GObject* object = fairygui::UIPackage::createObject(m_strPackageName, v176 ? "主界面-176" : "主界面");
    // Null covers a missing package, a missing item and an item that is not a component. The steps
    // below accept it, and the scene then runs without a main component.
    m_pMainComponent = dynamic_cast<fairygui::GComponent*>(object);
    if (m_pMainComponent != nullptr) {
        const cocos2d::Size win = director->getWinSize();
        m_pMainComponent->setSize(win.width, win.height);
        if (m_pUIRoot != nullptr) m_pUIRoot->addChild(m_pMainComponent);
    }
    if (m_pUIRoot != nullptr) {
        // The tag identifies this scene's listeners, so onExit can remove them without touching
        // others. The handlers capture a raw pointer to the scene and must not outlive it.
        const fairygui::EventTag tag(this);
        m_pUIRoot->addEventListener(
            fairygui::UIEventType::KeyDown, [this](fairygui::EventContext* context) { onKeyDown(context); }, tag);
        m_pUIRoot->addEventListener(
            fairygui::UIEventType::KeyUp, [this](fairygui::EventContext* context) { onKeyUp(context); }, tag);
    }
    // Called even without a main component, because a window with a system border still gets its
    // caption there.
    initTitleBar(m_pMainComponent);
    if (g_pEngine != nullptr) g_pEngine->appSceneChange(true, this, m_pUIRoot);

    const int64_t us = CounterMicros() - start;
    // The same duration is logged twice: 12345 microseconds appear as 12 milliseconds and as
    // 12345.
    cocos2d::log("%s(%d): ZR>>SCENE>> 场景管理(%s::onEnter) => 完成 (用时%lld毫秒,%lld微妙)", kSceneLogSource, __LINE__,
                 m_strName.c_str(), static_cast<long long>(us / 1000), static_cast<long long>(us));
}

void ZRSceneObject::onEnterTransitionDidFinish() {
    cocos2d::Scene::onEnterTransitionDidFinish();
    // Updates start once the transition has finished, so onUpdate does not run while the scene is
    // still being brought in.
    schedule([this](float dt) { onUpdate(dt); }, kUpdateInterval, kUpdateKey);
    if (m_nType == kTypeGame) ZRSceneHost::Current().SceneEnterFinished(this);
}

void ZRSceneObject::onExit() {
    // The scene change below may drop the last holder of this scene (a script
    // that made it exit while the director ended): it lives until the end.
    retain();
    const int64_t start = CounterMicros();
    cocos2d::log("%s(%d): ZR>>SCENE>> 场景管理(%s::onExit) => 开始", kSceneLogSource, __LINE__, m_strName.c_str());
    ZRSceneHost::Current().StopBackgroundMusic();
    unscheduleUpdate();
    // The keyed callback needs its own call; unscheduleUpdate stops just the per-frame update.
    unschedule(kUpdateKey);
    if (m_pUIRoot != nullptr) {
        // A tag made from the same pointer matches the one used in onEnter.
        const fairygui::EventTag tag(this);
        m_pUIRoot->removeEventListener(fairygui::UIEventType::KeyDown, tag);
        m_pUIRoot->removeEventListener(fairygui::UIEventType::KeyUp, tag);
    }
    // Boxes go with the scene, whoever opened them.
    UIMessageBoxWnd::CloseCurrent();
    UIInputBoxWnd::CloseCurrent();
    cocos2d::Scene::onExit();
    // Runs after the base class has left the stage and before the engine is told, so the engine is
    // handed a null root below, not one already released.
    onRelease();
    if (g_pEngine != nullptr) {
        g_pEngine->appClearResource(ZRSceneTimeMs(), true);
        g_pEngine->appSceneChange(false, this, nullptr);
    }
    ZRSceneHost::Current().DropOwnerRegistrations(this);
    const int64_t us = CounterMicros() - start;
    cocos2d::log("%s(%d): ZR>>SCENE>> 场景管理(%s::onExit) => 完成 (用时%lld毫秒,%lld微妙)", kSceneLogSource, __LINE__,
                 m_strName.c_str(), static_cast<long long>(us / 1000), static_cast<long long>(us));
    // Last: the derived scenes' onExit end with this call.
    release();
}

void ZRSceneObject::onUpdate(float dt) {
    (void)dt;
    if (UIMessageBoxWnd* box = UIMessageBoxWnd::GetCurrent()) {
        void* window = g_pEngine != nullptr ? g_pEngine->m_hMainWindow : nullptr;
        // The key state is polled rather than delivered as an event, so the focus check is what
        // stops Return typed in another program from confirming the box. A close-only box has
        // nothing to confirm and is skipped.
        if (box->GetType() != UIMessageBoxWnd::kTypeCloseOnly && cocos2d::desktop::HasKeyboardFocus(window) &&
            cocos2d::desktop::IsReturnKeyDown())
            box->confirm();
    }
    ZRSceneHost::Current().BlockTick();
}

// ---------------------------------------------------------------------------
// lookups

fairygui::GComponent* ZRSceneObject::findUIComponent(const char* name) {
    // "Main" is the one name the base knows. Even then the result is null when the package gave no
    // main component, so callers check it.
    if (name == nullptr || !StringEquals(name, "Main", 0, true)) return nullptr;
    return m_pMainComponent;
}

// Judges the name alone; isVisible tells whether the component exists and is shown.
bool ZRSceneObject::isShowUIComponent(const char* name) { return name != nullptr && StringEquals(name, "Main", 0, true); }

// Walks a dotted path such as "Main.Bar_Title.Btn_Close": the first part goes through
// findUIComponent, the others are looked up as children level by level. Empty parts are dropped,
// so "Main..Bar_Title" equals "Main.Bar_Title". Null is returned as soon as a part is missing.
fairygui::GObject* ZRSceneObject::findUIByString(const char* path) {
    if (path == nullptr) return nullptr;
    std::vector<std::string> parts;
    std::string part;
    // The terminating NUL is handled as one more separator, so the last part is stored before the
    // loop breaks.
    for (const char* p = path;; ++p) {
        if (*p == '.' || *p == '\0') {
            if (!part.empty()) parts.push_back(part);
            part.clear();
            if (*p == '\0') break;
        } else {
            part += *p;
        }
    }
    if (parts.empty()) return nullptr;
    fairygui::GComponent* current = findUIComponent(parts[0].c_str());
    if (current == nullptr) return nullptr;
    if (parts.size() == 1) return current;
    for (size_t i = 1; i < parts.size(); ++i) {
        // A component the toolkit no longer lists is logged ("GUI-GComponet:
        // 野指针！") and has no such child.
        if (!fairygui::IsLiveComponent(current)) return nullptr;
        fairygui::GObject* found = current->getChild(parts[i]);
        // Looks through a single wrapper and only when the direct lookup failed, so a child found
        // directly wins.
        if (found == nullptr && current->numChildren() == 1) {
            // A package may wrap its content in one unnamed component.
            auto* only = dynamic_cast<fairygui::GComponent*>(current->getChildAt(0));
            if (only != nullptr && only->name.empty() && fairygui::IsLiveComponent(only))
                found = only->getChild(parts[i]);
        }
        if (found == nullptr) return nullptr;
        // The last part may be any object, while those before it must be components because the
        // next part is searched inside them.
        if (i + 1 == parts.size()) return found;
        current = dynamic_cast<fairygui::GComponent*>(found);
        if (current == nullptr) return nullptr;
    }
    return nullptr;
}

// Gives the object's local origin in global coordinates; on failure the caller's value is left
// untouched.
bool ZRSceneObject::findUIPosition(const char* path, cocos2d::Vec2* out) {
    fairygui::GObject* object = findUIByString(path);
    if (object == nullptr || out == nullptr) return false;
    *out = object->localToGlobal(cocos2d::Vec2(0, 0));
    return true;
}

bool ZRSceneObject::findUIRect(const char* path, cocos2d::Rect* out) {
    fairygui::GObject* object = findUIByString(path);
    if (object == nullptr || out == nullptr) return false;
    const cocos2d::Vec2 origin = object->localToGlobal(cocos2d::Vec2(0, 0));
    // The far corner is converted as well instead of adding the plain size, so scaling counts: 100
    // units wide at scale 1.5 gives a width of 150.
    const cocos2d::Vec2 far = object->localToGlobal(cocos2d::Vec2(object->getWidth(), object->getHeight()));
    *out = cocos2d::Rect(origin.x, origin.y, far.x - origin.x, far.y - origin.y);
    return true;
}

// Acts on the main component and not on the scene node. Without a component this does nothing, and
// isVisible answers false.
void ZRSceneObject::setVisible(bool visible) {
    if (m_pMainComponent != nullptr) m_pMainComponent->setVisible(visible);
}

bool ZRSceneObject::isVisible() const { return m_pMainComponent != nullptr && m_pMainComponent->isVisible(); }

// ---------------------------------------------------------------------------
// title bar

void ZRSceneObject::OpenWebLink(int k) {
    const std::string link = ZRSceneHost::Current().WebLink(k);
    if (link.empty()) return;
    // With a game scene running, the core host may show the page inside the client; if it
    // declines, the link goes to the system.
    if (g_pEngine != nullptr && g_pEngine->getGameScene() != nullptr && ZRCoreHost::Current().OpenInsideUrl(link))
        return;
    cocos2d::Application::openURL(link);
}

// There are three outcomes. With a system border, the drawn bar is hidden and the caption goes to
// the window. Borderless with resolution index 0, the bar is collapsed and its reserved height set
// to 0. Otherwise the bar gets the caption and its buttons, and its height and button width are
// stored in the base.
void ZRSceneObject::initTitleBar(fairygui::GComponent* mainComponent) {
    std::string suffix;
    if (cocos2d::Director::hasInstance()) {
        cocos2d::ZRClientConsole* console = cocos2d::Director::getInstance()->getClientConsole();
        // An active console with id 3 adds "    [ID:3]" to the caption.
        if (console != nullptr && console->isActive()) suffix = "    [ID:" + std::to_string(console->getId()) + "]";
    }
    ZRSceneHost& host = ZRSceneHost::Current();
    const std::string caption = host.BuildWindowTitle(suffix);
    const TitleBarSettings settings = host.TitleBar();
    if (!settings.borderless) {
        if (mainComponent != nullptr) {
            if (fairygui::GObject* bar = mainComponent->getChild("Bar_Title")) bar->setVisible(false);
        }
        if (cocos2d::Director::hasInstance()) {
            if (cocos2d::GLView* view = cocos2d::Director::getInstance()->getOpenGLView()) {
                view->setWindowTitle(caption);
                cocos2d::desktop::SetWindowTitle(view->getWindow(), caption);
            }
        }
        return;
    }
    if (mainComponent == nullptr) return;
    auto* bar = dynamic_cast<fairygui::GComponent*>(mainComponent->getChild("Bar_Title"));
    if (bar == nullptr) return;
    ZRBase* base = g_pEngine != nullptr ? g_pEngine->getBase() : nullptr;
    if (settings.resolutionIndex == 0) {
        bar->setSize(bar->getWidth(), 0);
        bar->setVisible(false);
        if (base != nullptr) base->m_nTitleBarHeight = 0;
        return;
    }
    // The drawn bar covers the top of the window: what is placed from the top moves below it.
    if (base != nullptr) base->m_nTitleBarHeight = static_cast<int32_t>(bar->getHeight());
    if (fairygui::GObject* name = bar->getChild("Lab_Name")) name->setText(caption);

    struct ButtonAction {
        const char* name;
        void (*action)(ZRSceneObject*);
    };
    // The actions capture nothing, so they convert to plain function pointers and one static table
    // can serve several scenes; the scene arrives as the argument.
    static const ButtonAction kButtons[] = {
        {"Btn_Close", [](ZRSceneObject* scene) { scene->confirmExit(); }},
        {"Btn_Minimize",
         [](ZRSceneObject*) {
             if (!cocos2d::Director::hasInstance()) return;
             if (cocos2d::GLView* view = cocos2d::Director::getInstance()->getOpenGLView())
                 cocos2d::desktop::MinimizeWindow(view->getWindow());
         }},
        {"Btn_Help", [](ZRSceneObject*) { OpenWebLink(7); }},
        {"Btn_Forum", [](ZRSceneObject*) { OpenWebLink(6); }},
        {"Btn_Homepage", [](ZRSceneObject*) { OpenWebLink(2); }},
        {"Btn_Recharge", [](ZRSceneObject*) { ZRSceneHost::Current().OpenRechargePage(); }},
        {"Btn_Complaint", [](ZRSceneObject*) { OpenWebLink(5); }},
    };
    int32_t total = 0;
    for (const ButtonAction& entry : kButtons) {
        fairygui::GObject* button = bar->getChild(entry.name);
        // A package may leave out some of these buttons; the rest still work.
        if (button == nullptr) continue;
        auto action = entry.action;
        button->addEventListener(
            fairygui::UIEventType::Click, [this, action](fairygui::EventContext*) { action(this); },
            fairygui::EventTag(this));
        // Hidden buttons keep their listener but take no width. The sum is cut to a whole number
        // at each step: two buttons of 30.6 give 30, then 60, not 61.
        if (button->isVisible()) total = static_cast<int32_t>(static_cast<float>(total) + button->getWidth());
    }
    fairygui::GObject* n15 = bar->getChild("n15");
    fairygui::GObject* n14 = bar->getChild("n14");
    // Switched as a pair: if either is missing, the other keeps its state.
    if (n15 != nullptr && n14 != nullptr) {
        n15->setVisible(true);
        n14->setVisible(false);
    }
    if (base != nullptr) base->m_nTitleBarButtonWidth = total;
}

// An open box is closed first, so the question is not stacked on another one. Without an engine or
// a current scene nothing is asked.
void ZRSceneObject::confirmExit() {
    UIMessageBoxWnd::CloseCurrent();
    if (g_pEngine == nullptr || g_pEngine->getCurrentScene() == nullptr) return;
    UIMessageBoxWnd* box = UIMessageBoxWnd::createByType("确定要退出游戏吗？", UIMessageBoxWnd::kTypeOkCancel);
    // The callback captures nothing and checks the engine again, so it stays valid if the scene is
    // gone by the time the user answers.
    if (box != nullptr) box->m_okCallback = [] {
        if (g_pEngine != nullptr) g_pEngine->exitApp(false);
    };
}
