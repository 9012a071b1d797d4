// The main-screen module as scripts make it on a component.
#include "gui/UIMainModule.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "core/ZRDirection.h"
#include "core/ZREngine.h"
#include "engine/CCAutoreleasePool.h"
#include "fairygui/GComponent.h"
#include "fairygui/GRoot.h"
#include "fairygui/UIEventType.h"
#include "fairygui/Window.h"
#include "fairygui/UIObjectFactory.h"
#include "gui/MainScreenTestSupport.h"
#include "gui/UIScriptDlgWnd.h"
#include "settings/ZRSettings.h"
#include "testing/LogCapture.h"

TEST(UIMainModule, MadeOnALiveComponentAndSetsItsNoticeText) {
    EXPECT_EQ(UIMainModule::create(nullptr), nullptr);
    EXPECT_EQ(UIMainModule::GetInstance(), nullptr);

    fairygui::GComponent* bare = fairygui::GComponent::create();
    bare->retain();
    zrtest::AddRequiredMainChildren(bare);
    UIMainModule* without = UIMainModule::create(bare);
    ASSERT_NE(without, nullptr);
    EXPECT_EQ(without->GetDebugName(), "UIMainModule");
    without->SetQiYuText("奇遇");  // no "qy": nothing happens
    EXPECT_EQ(bare->numChildren(), 4);
    without->HoldKey(13);
    without->ClearPressedKeys();
    EXPECT_EQ(without->PressedKeyCount(), 0u);

    fairygui::GComponent* screen = fairygui::GComponent::create();
    screen->retain();
    zrtest::AddRequiredMainChildren(screen);
    fairygui::GObject* qy = fairygui::UIObjectFactory::newObject(fairygui::UIObjectKind::TEXT);
    ASSERT_NE(qy, nullptr);
    qy->name = "qy";
    screen->addChild(qy);
    UIMainModule* module = UIMainModule::create(screen);
    ASSERT_NE(module, nullptr);
    module->retain();
    EXPECT_EQ(UIMainModule::GetInstance(), module);
    module->SetQiYuText("奇遇来临");
    EXPECT_EQ(qy->getText(), "奇遇来临");
    module->release();
    screen->release();
    bare->release();
}

// A script may build a module on the game's screen that goes at frame end while
// the screen stays: the buttons' clicks must not reach the freed module.
TEST(UIMainModule, ScreenButtonsOutliveATemporaryModule) {
    fairygui::GComponent* screen = zrtest::NewRetainedMainScreen();
    fairygui::GObject* duwu = zrtest::AddMainChild(screen, fairygui::UIObjectKind::BUTTON, "Duwu");
    auto* team = dynamic_cast<fairygui::GComponent*>(zrtest::AddMainChild(screen, fairygui::UIObjectKind::COMPONENT, "CompTeam"));
    ASSERT_NE(duwu, nullptr);
    ASSERT_NE(team, nullptr);
    zrtest::AddMainChild(team, fairygui::UIObjectKind::LIST, "List");
    fairygui::GObject* close = zrtest::AddMainChild(team, fairygui::UIObjectKind::BUTTON, "Btn_CloseTeamInfo");
    ASSERT_NE(close, nullptr);
    UIMainModule* temporary = nullptr;
    {
        cocos2d::AutoreleasePool frame;
        temporary = UIMainModule::create(screen);
        ASSERT_NE(temporary, nullptr);
    }  // the temporary module is freed here
    EXPECT_NE(UIMainModule::GetInstance(), temporary);
    duwu->setVisible(true);
    duwu->dispatchEvent(fairygui::UIEventType::Click);
    close->dispatchEvent(fairygui::UIEventType::Click);
    EXPECT_TRUE(duwu->isVisible());  // nobody answered
    // The module that lives on answers its own clicks.
    UIMainModule* module = zrtest::NewRetainedMainModule(screen);
    ASSERT_NE(module, nullptr);
    duwu->setVisible(true);
    duwu->dispatchEvent(fairygui::UIEventType::Click);
    EXPECT_FALSE(duwu->isVisible());  // an empty summon queue hides it
    close->dispatchEvent(fairygui::UIEventType::Click);
    module->release();
    screen->release();
}

// A script's `UIMainModule:new()` (or a module it builds for a moment) must
// not take the main screen away when it goes at frame end.
TEST(UIMainModule, AModuleAScriptMakesForAMomentLeavesTheMainScreenInPlace) {
    fairygui::GComponent* screen = zrtest::NewRetainedMainScreen();
    UIMainModule* module = nullptr;
    {
        cocos2d::AutoreleasePool frame;
        module = zrtest::NewRetainedMainModule(screen);  // held by the test only
    }
    ASSERT_NE(module, nullptr);
    {
        cocos2d::AutoreleasePool frame;
        auto* bare = new UIMainModule();
        bare->autorelease();
        EXPECT_EQ(UIMainModule::GetInstance(), module);  // an unbuilt module is no main screen
    }
    EXPECT_EQ(UIMainModule::GetInstance(), module);
    {
        cocos2d::AutoreleasePool frame;
        UIMainModule* other = UIMainModule::create(screen);
        ASSERT_NE(other, nullptr);
        EXPECT_EQ(UIMainModule::GetInstance(), other);  // the newest built one
    }
    EXPECT_EQ(UIMainModule::GetInstance(), module);
    module->release();
    EXPECT_NE(UIMainModule::GetInstance(), module);
    screen->release();
}

namespace {

UIScriptDlgWnd* MakeDlg(uint64_t id, const std::string& name) {
    UIScriptDlgWnd* wnd = UIScriptDlgWnd::create();
    wnd->m_nDlgId = id;
    wnd->m_strName = name;
    return wnd;
}

}  // namespace

TEST(UIMainModule, ScriptDialogRegistryFindsClosesAndReleasesByIdAndName) {
    fairygui::GComponent* screen = zrtest::NewRetainedMainScreen();
    UIMainModule* module = zrtest::NewRetainedMainModule(screen);
    ASSERT_NE(module, nullptr);

    // Two windows share id 5 (a merchant dialog and its shop window); the
    // largest unsigned id sorts last.
    UIScriptDlgWnd* merchant = MakeDlg(5, "Normal");
    UIScriptDlgWnd* shop = MakeDlg(5, "ShopBuy");
    UIScriptDlgWnd* talk = MakeDlg(2, "ShopBuy");
    UIScriptDlgWnd* last = MakeDlg(UINT64_MAX, "Normal");
    for (UIScriptDlgWnd* w : {merchant, shop, talk, last}) module->RegisterScriptDlg(w, "Merchant");
    EXPECT_EQ(merchant->getTag(), UIScriptDlgWnd::kTag);
    EXPECT_EQ(merchant->m_strKind, "Merchant");
    EXPECT_EQ(merchant->getObjectName(), "UIScriptDlgWnd");
    EXPECT_EQ(merchant->getReferenceCount(), 2u);  // autorelease pool + registry

    struct Find {
        uint64_t id;
        const char* name;
        UIScriptDlgWnd* byId;
        UIScriptDlgWnd* byIdAndName;
    };
    const Find finds[] = {
        {5, "ShopBuy", merchant, shop},
        {2, "Normal", talk, nullptr},
        {UINT64_MAX, "Normal", last, last},
        {3, "Normal", nullptr, nullptr},
    };
    for (const Find& f : finds) {
        EXPECT_EQ(module->FindScriptDlg(f.id), f.byId) << f.id;
        EXPECT_EQ(module->GetSCriptDlgByIdAndName(f.id, f.name), f.byIdAndName) << f.id;
    }
    // By name: ids ascending, so id 2 comes before id 5.
    EXPECT_EQ(module->FindScriptDlgByName("ShopBuy"), talk);
    EXPECT_EQ(module->FindScriptDlgByName("Normal"), merchant);
    EXPECT_EQ(module->FindScriptDlgByName("ItemUpgrade"), nullptr);

    // Top: only shown windows count, the highest child index wins.
    EXPECT_EQ(module->GetTopScriptDlg(), nullptr);
    screen->addChild(shop);
    screen->addChild(fairygui::GComponent::create());
    screen->addChild(talk);
    EXPECT_EQ(module->GetTopScriptDlg(), talk);
    screen->setChildIndex(shop, screen->numChildren() - 1);
    EXPECT_EQ(module->GetTopScriptDlg(), shop);

    // Closing an id detaches its windows and keeps them alive until a later frame.
    const uint32_t beforeClose = GetElapsedMs();
    {
        zrtest::LogCapture log;
        EXPECT_FALSE(module->CloseScriptDlg(3));
        EXPECT_TRUE(module->CloseScriptDlg(5));
        EXPECT_TRUE(log.contains("ZR>>SCRIPT>> 脚本(5) [关闭]"));
    }
    EXPECT_EQ(shop->getParent(), nullptr);
    EXPECT_EQ(module->FindScriptDlg(5), nullptr);
    EXPECT_EQ(module->ClosedScriptDlgCount(), 2u);
    EXPECT_EQ(shop->getReferenceCount(), 2u);

    // The close time comes from the elapsed clock without a game scene; the
    // windows go no earlier than two milliseconds after it.
    module->UpdateScriptDlgs(0.016f, beforeClose);
    EXPECT_EQ(module->ClosedScriptDlgCount(), 2u);
    module->UpdateScriptDlgs(0.016f, beforeClose + 1000);
    EXPECT_EQ(module->ClosedScriptDlgCount(), 0u);
    EXPECT_EQ(shop->getReferenceCount(), 1u);

    {
        zrtest::LogCapture log;
        module->CloseAllScriptDlg();
        EXPECT_TRUE(log.contains("ZR>>SCRIPT>> 脚本 [关闭所有]"));
    }
    EXPECT_TRUE(module->ScriptDlgs().empty());
    EXPECT_EQ(talk->getParent(), nullptr);
    EXPECT_EQ(module->ClosedScriptDlgCount(), 2u);

    // The module's end drops the references of registered and closed windows.
    UIScriptDlgWnd* open = MakeDlg(9, "Normal");
    module->RegisterScriptDlg(open, "Normal");
    open->retain();
    last->retain();
    cocos2d::PoolManager::getInstance()->getCurrentPool()->clear();
    EXPECT_EQ(open->getReferenceCount(), 2u);  // registry + our own
    module->release();
    EXPECT_EQ(UIMainModule::GetInstance(), nullptr);
    EXPECT_EQ(open->getReferenceCount(), 1u);
    EXPECT_EQ(last->getReferenceCount(), 1u);
    open->release();
    last->release();
    screen->release();
}

// Before the scripts load again: the block windows leave the window list (the
// kept windows stay), the dialogs close, and the closed ones leave their

namespace {
// A kept window whose update does what a script's hide handler may do: the
// block windows leave the window list with their last reference.
class ForgettingWindow : public fairygui::Window {
public:
    static ForgettingWindow* make(UIMainModule* module) {
        auto* window = new ForgettingWindow();
        window->m_pModule = module;
        if (!window->init()) {
            delete window;
            return nullptr;
        }
        window->autorelease();
        return window;
    }
    void Update(float dt) override {
        updates.push_back(this);
        if (m_pModule != nullptr) m_pModule->ForgetBlockWindows();
        fairygui::Window::Update(dt);
    }
    static std::vector<const void*> updates;

private:
    UIMainModule* m_pModule = nullptr;
};
std::vector<const void*> ForgettingWindow::updates;

class CountingWindow : public fairygui::Window {
public:
    static CountingWindow* make() {
        auto* window = new CountingWindow();
        if (!window->init()) {
            delete window;
            return nullptr;
        }
        window->autorelease();
        return window;
    }
    void Update(float dt) override {
        ForgettingWindow::updates.push_back(this);
        fairygui::Window::Update(dt);
    }
};
}  // namespace

// The frame's window step: kept windows first, then the dialogs; a window
// that an earlier update drops from the list still finishes the walk alive.
TEST(UIMainModule, TheFrameUpdatesWindowsThenDialogsOverKeptCopies) {
    fairygui::GComponent* screen = zrtest::NewRetainedMainScreen();
    UIMainModule* module = zrtest::NewRetainedMainModule(screen);
    ASSERT_NE(module, nullptr);
    ForgettingWindow::updates.clear();
    ForgettingWindow* first = ForgettingWindow::make(module);
    CountingWindow* second = CountingWindow::make();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    module->AddWindow(first);
    module->AddBlockWindow(second);
    cocos2d::PoolManager::getInstance()->getCurrentPool()->clear();
    ASSERT_EQ(second->getReferenceCount(), 1u) << "the window list holds the only reference";
    const void* secondId = second;

    module->UpdateScriptDlgs(0.016f, GetElapsedMs());
    EXPECT_EQ(ForgettingWindow::updates, (std::vector<const void*>{first, secondId}));
    EXPECT_EQ(module->Windows(), std::vector<fairygui::GObject*>{first});

    module->release();
    screen->release();
    ForgettingWindow::updates.clear();
}
// modules and are released.
TEST(UIMainModule, ScriptReloadEmptiesTheWindowListAndUnregistersClosedDialogs) {
    std::vector<fairygui::GObject*> unregistered;
    fairygui::GObject::setCallBackRegisterToBlock(
        [](fairygui::GObject*) {}, [&](fairygui::GObject* obj) { unregistered.push_back(obj); });
    fairygui::GComponent* screen = zrtest::NewRetainedMainScreen();
    UIMainModule* module = zrtest::NewRetainedMainModule(screen);
    ASSERT_NE(module, nullptr);

    fairygui::Window* kept = module->UIGet_PetShop();
    ASSERT_NE(kept, nullptr);
    fairygui::Window* blockWindow = fairygui::Window::create();
    blockWindow->retain();
    module->AddBlockWindow(blockWindow);
    UIScriptDlgWnd* named = MakeDlg(5, "Normal");
    named->setFunctionName("对话/主");
    named->RegisterBlock();
    UIScriptDlgWnd* plain = MakeDlg(6, "Normal");
    for (UIScriptDlgWnd* w : {named, plain}) module->RegisterScriptDlg(w, "Merchant");
    named->retain();
    cocos2d::PoolManager::getInstance()->getCurrentPool()->clear();
    EXPECT_EQ(blockWindow->getReferenceCount(), 2u);
    EXPECT_EQ(named->getReferenceCount(), 2u);

    module->ReleaseWindowsForScriptReload();
    EXPECT_EQ(module->Windows(), std::vector<fairygui::GObject*>{kept});
    EXPECT_EQ(blockWindow->getReferenceCount(), 1u);
    EXPECT_TRUE(module->ScriptDlgs().empty());
    EXPECT_EQ(module->ClosedScriptDlgCount(), 0u);
    EXPECT_EQ(unregistered, std::vector<fairygui::GObject*>{named});
    EXPECT_EQ(named->getReferenceCount(), 1u);
    // Unregistered once: its end does not reach the hook again.
    named->release();
    EXPECT_EQ(unregistered.size(), 1u);

    module->release();
    blockWindow->release();
    screen->release();
    fairygui::GObject::setCallBackRegisterToBlock(nullptr, nullptr);
}

namespace {
class NeverLoadedSource : public fairygui::IUISource {
public:
    bool isLoaded() const override { return false; }
    void load(const std::function<void()>&) override {}
};

class HideAllTestRoot : public fairygui::GRoot {
public:
    HideAllTestRoot() { setInstance(this); }
    ~HideAllTestRoot() override { setInstance(nullptr); }
};
}  // namespace

// The refresh closes the script dialogs that Setup.json's ui_main
// "close_on_refresh" names, shown or not in the way; with no name listed
// nothing closes.
TEST(UIMainModule, RefreshClosesTheDialogsSetupJsonNames) {
    auto* root = new HideAllTestRoot();
    ASSERT_TRUE(root->attachToScene(nullptr, 1000));
    fairygui::GComponent* screen = zrtest::NewRetainedMainScreen();
    UIMainModule* module = zrtest::NewRetainedMainModule(screen);
    ASSERT_NE(module, nullptr);
    ZRSettings settings;
    ZREngine engine;
    engine.m_pSettings = &settings;
    ZREngine* previous = g_pEngine;
    g_pEngine = &engine;

    UIScriptDlgWnd* marked = MakeDlg(7, "Merchant");
    UIScriptDlgWnd* other = MakeDlg(8, "Normal");
    marked->setCanAutoClose(false);  // the refresh's mark is its own, not the close-all flag
    for (UIScriptDlgWnd* d : {marked, other}) module->RegisterScriptDlg(d, d->m_strName);
    for (UIScriptDlgWnd* d : {marked, other}) {
        d->show();
        d->initWindow();
    }
    module->CloseWindowsOnRefresh();  // nothing listed
    EXPECT_TRUE(marked->isShowing());
    EXPECT_TRUE(other->isShowing());
    settings.m_setupJson.ui_main.close_on_refresh = {"Merchant"};
    module->CloseWindowsOnRefresh();
    EXPECT_FALSE(marked->isShowing());
    EXPECT_TRUE(other->isShowing());

    other->hideImmediately();
    g_pEngine = previous;
    engine.m_pSettings = nullptr;
    module->release();
    screen->release();
    root->release();
}

// Closing all windows leaves those that may not be closed automatically and those still loading.
TEST(UIMainModule, HideAllWindowKeepsWindowsThatMayNotAutoCloseOrStillLoad) {
    auto* root = new HideAllTestRoot();
    ASSERT_TRUE(root->attachToScene(nullptr, 1000));
    fairygui::GComponent* screen = zrtest::NewRetainedMainScreen();
    UIMainModule* module = zrtest::NewRetainedMainModule(screen);
    ASSERT_NE(module, nullptr);

    fairygui::Window* closes = fairygui::Window::create();
    fairygui::Window* stays = fairygui::Window::create();
    stays->setCanAutoClose(false);
    // Shown but not initialised: its only source never finishes loading.
    fairygui::Window* loading = fairygui::Window::create();
    auto* source = new NeverLoadedSource();
    loading->addUISource(source);
    source->release();
    for (fairygui::Window* w : {closes, stays, loading}) module->AddWindow(w);
    UIScriptDlgWnd* dialogCloses = MakeDlg(7, "Normal");
    UIScriptDlgWnd* dialogStays = MakeDlg(8, "Normal");
    dialogStays->setCanAutoClose(false);
    for (UIScriptDlgWnd* d : {dialogCloses, dialogStays}) module->RegisterScriptDlg(d, "Merchant");
    for (fairygui::Window* w : {closes, stays, loading, static_cast<fairygui::Window*>(dialogCloses),
                                static_cast<fairygui::Window*>(dialogStays)}) {
        w->show();
        w->initWindow();  // what entering a running scene does
        ASSERT_TRUE(w->isShowing());
    }
    ASSERT_TRUE(closes->isInited());
    ASSERT_FALSE(loading->isInited());

    module->HideAllWindow();
    EXPECT_FALSE(closes->isShowing());
    EXPECT_TRUE(stays->isShowing());
    EXPECT_TRUE(loading->isShowing());
    EXPECT_FALSE(dialogCloses->isShowing());
    EXPECT_TRUE(dialogStays->isShowing());

    for (fairygui::Window* w : {stays, loading, static_cast<fairygui::Window*>(dialogStays)}) w->hideImmediately();
    module->release();
    screen->release();
    root->release();
}

namespace {
// A window whose hide runs outside code at once, as a script's "onExit" does.
template <class Base>
class HideHooked : public Base {
public:
    static HideHooked* make() {
        auto* window = new HideHooked();
        window->init();
        window->autorelease();
        return window;
    }
    std::function<void()> onHide;

protected:
    void playHideEffect() override {
        if (onHide) {
            std::function<void()> run = std::move(onHide);
            onHide = nullptr;
            run();
        }
        Base::playHideEffect();
    }
};
}  // namespace

// Each hide runs the window's script "onExit" at once; such a handler may
// register windows or close dialogs while all windows are being closed.
TEST(UIMainModule, HideAllWindowOutlivesHandlersThatChangeItsLists) {
    auto* root = new HideAllTestRoot();
    ASSERT_TRUE(root->attachToScene(nullptr, 1000));
    fairygui::GComponent* screen = zrtest::NewRetainedMainScreen();
    UIMainModule* module = zrtest::NewRetainedMainModule(screen);
    ASSERT_NE(module, nullptr);

    auto* first = HideHooked<fairygui::Window>::make();
    fairygui::Window* second = fairygui::Window::create();
    for (fairygui::Window* w : {static_cast<fairygui::Window*>(first), second}) module->AddWindow(w);
    auto* merchant = HideHooked<UIScriptDlgWnd>::make();
    merchant->m_nDlgId = 7;
    merchant->m_strName = "Normal";
    UIScriptDlgWnd* shop = MakeDlg(7, "ShopBuy");
    UIScriptDlgWnd* other = MakeDlg(9, "Normal");
    for (UIScriptDlgWnd* d : {static_cast<UIScriptDlgWnd*>(merchant), shop, other}) module->RegisterScriptDlg(d, "Merchant");
    // The first window's hide registers enough windows to move the list; the
    // merchant's closes its own dialog pair and the next one.
    int registered = 0;
    first->onHide = [&] {
        for (; registered < 64; ++registered) module->AddWindow(fairygui::Window::create());
    };
    int closed = 0;
    merchant->onHide = [&] {
        ++closed;
        EXPECT_TRUE(module->CloseScriptDlg(7));
        EXPECT_TRUE(module->CloseScriptDlg(9));
    };
    const std::vector<fairygui::Window*> all = {first, second, merchant, shop, other};
    for (fairygui::Window* w : all) {
        w->show();
        w->initWindow();
        ASSERT_TRUE(w->isShowing());
    }

    module->HideAllWindow();
    EXPECT_EQ(registered, 64);
    EXPECT_EQ(closed, 1);
    for (fairygui::Window* w : all) EXPECT_FALSE(w->isShowing());
    EXPECT_EQ(module->Windows().size(), 66u);
    EXPECT_TRUE(module->ScriptDlgs().empty());
    EXPECT_EQ(module->ClosedScriptDlgCount(), 3u);

    module->release();
    screen->release();
    root->release();
}

// The refresh hides the dialogs Setup.json marks; a dialog's hide runs its
// script at once, which may close every dialog of the registry mid-walk.
TEST(UIMainModule, RefreshOutlivesADialogThatClosesEveryDialog) {
    auto* root = new HideAllTestRoot();
    ASSERT_TRUE(root->attachToScene(nullptr, 1000));
    fairygui::GComponent* screen = zrtest::NewRetainedMainScreen();
    UIMainModule* module = zrtest::NewRetainedMainModule(screen);
    ASSERT_NE(module, nullptr);
    ZRSettings settings;
    settings.m_setupJson.ui_main.close_on_refresh = {"Merchant", "Shop"};
    ZREngine engine;
    engine.m_pSettings = &settings;
    ZREngine* previous = g_pEngine;
    g_pEngine = &engine;

    auto* merchant = HideHooked<UIScriptDlgWnd>::make();
    merchant->m_nDlgId = 7;
    merchant->m_strName = "Merchant";
    UIScriptDlgWnd* shop = MakeDlg(7, "Shop");
    UIScriptDlgWnd* later = MakeDlg(9, "Shop");
    for (UIScriptDlgWnd* d : {static_cast<UIScriptDlgWnd*>(merchant), shop, later})
        module->RegisterScriptDlg(d, d->m_strName);
    int closed = 0;
    merchant->onHide = [&] {
        ++closed;
        module->CloseAllScriptDlg();
    };
    for (UIScriptDlgWnd* d : {static_cast<UIScriptDlgWnd*>(merchant), shop, later}) {
        d->show();
        d->initWindow();
        ASSERT_TRUE(d->isShowing());
    }

    module->CloseWindowsOnRefresh();
    EXPECT_EQ(closed, 1);
    for (UIScriptDlgWnd* d : {static_cast<UIScriptDlgWnd*>(merchant), shop, later}) EXPECT_FALSE(d->isShowing());
    EXPECT_TRUE(module->ScriptDlgs().empty());
    EXPECT_EQ(module->ClosedScriptDlgCount(), 3u);

    g_pEngine = previous;
    engine.m_pSettings = nullptr;
    module->release();
    screen->release();
    root->release();
}
