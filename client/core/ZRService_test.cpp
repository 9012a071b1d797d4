/*
 * Tests the service tree, the engine's record of the current scene, the path helpers and the
 * profiling text list. Probe nodes write their name and the event into one shared journal, so
 * comparing it with an expected list checks both who was called and in which order. Tests that
 * change globals such as g_pEngine, the installed host or the search paths reset them before they
 * end, because later tests run in the same process.
 */
#include "core/ZRService.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/ZRCoreHost.h"
#include "core/ZREngine.h"
#include "core/ZRMisc.h"
#include "core/ZRSceneObject.h"
#include "engine/CCAutoreleasePool.h"
#include "engine/CCFileUtils.h"
#include "testing/ResourceRootScope.h"
#include "testing/TempDir.h"
#include "core/ZRCoreHostFake.h"

namespace ZRService_test {

namespace {

// Records every call it receives into a shared journal.
class Probe : public ZRService {
public:
    // The journal is held by reference and must outlive the probe; ServiceTest therefore has to
    // declare it before its probes.
    Probe(std::string name, std::vector<std::string>& journal, ZRService* parent = nullptr)
        : ZRService(parent), m_name(std::move(name)), m_journal(journal) {}
    bool appDidFinishLaunch() override {
        // The entry is written before the base call, so a probe appears ahead of its own children
        // even in the walks that run backward.
        m_journal.push_back(m_name + ":launch");
        // A false result short-circuits the base call, so the probe's children are not launched
        // either.
        return m_launchResult && ZRService::appDidFinishLaunch();
    }
    void appWillTerminate() override {
        m_journal.push_back(m_name + ":terminate");
        ZRService::appWillTerminate();
    }
    void appSceneChange(bool e, ZRSceneObject* s, fairygui::GRoot* r) override {
        m_journal.push_back(m_name + ":scene");
        ZRService::appSceneChange(e, s, r);
    }
    void appClearResource(uint32_t t, bool f) override {
        m_journal.push_back(m_name + ":clear");
        ZRService::appClearResource(t, f);
    }
    void OnSceneEnter(ZRSceneObject* s) override {
        m_journal.push_back(m_name + ":enter");
        ZRService::OnSceneEnter(s);
    }
    void OnSceneExit() override {
        m_journal.push_back(m_name + ":exit");
        ZRService::OnSceneExit();
    }
    void appDidEnterBackground() override {
        m_journal.push_back(m_name + ":bg");
        ZRService::appDidEnterBackground();
    }
    void configFileQuery(int mode, std::vector<std::string>& names) override {
        // The query leaves its trace in the names list and not in the journal, which lets a test
        // check query and load separately.
        names.push_back(m_name);
        ZRService::configFileQuery(mode, names);
    }
    bool configFileLoad(int mode, std::vector<std::string>& names) override {
        m_journal.push_back(m_name + ":load");
        // Raises the flag in the middle of a walk, so that the next guard check sees it.
        if (m_setShutdownOnLoad && g_pEngine) g_pEngine->m_bShuttingDown = true;
        return m_loadResult && ZRService::configFileLoad(mode, names);
    }
    std::string m_name;
    std::vector<std::string>& m_journal;
    bool m_launchResult = true;
    bool m_loadResult = true;
    bool m_setShutdownOnLoad = false;
};

// A plain root with three probes adopted in the order a, b, c. The root writes no journal entry
// itself, so expected lists hold the probes alone. All are members of the fixture and none is
// retained by the tree, so shutdown releases none of them.
struct ServiceTest : ::testing::Test {
    std::vector<std::string> journal;
    ZRService root;
    Probe a{"a", journal}, b{"b", journal}, c{"c", journal};
    void SetUp() override {
        root.adopt(&a);
        root.adopt(&b);
        root.adopt(&c);
    }
};

TEST(ServiceModel, EmptyServiceDefaults) {
    ZRService s;
    std::vector<std::string> names;
    EXPECT_TRUE(s.appDidFinishLaunch());
    // This passes without any engine, because the guard is asked only before a child and there is
    // none.
    EXPECT_TRUE(s.configFileLoad(1, names));
    s.appWillTerminate();
    EXPECT_TRUE(s.getChildren().empty());
    EXPECT_EQ(s.getState(), 0);
    EXPECT_EQ(s.getParent(), nullptr);
}

TEST(ServiceModel, ConstructorWithParentAppendsAndAdoptSetsParent) {
    std::vector<std::string> j;
    ZRService parent;
    // One child is linked by the constructor and the other by adopt; the order of the list shows
    // that both append.
    Probe first("x", j, &parent);
    Probe second("y", j);
    parent.adopt(&second);
    ASSERT_EQ(parent.getChildren().size(), 2u);
    EXPECT_EQ(parent.getChildren()[0], &first);
    EXPECT_EQ(parent.getChildren()[1], &second);
    EXPECT_EQ(first.getParent(), &parent);
    EXPECT_EQ(second.getParent(), &parent);
}

TEST_F(ServiceTest, FanOutDirections) {
    struct Case {
        const char* name;
        void (*call)(ZRService&);
        std::vector<std::string> expected;
    };
    // The terminate case has to stay last: it empties the root's child list, and any case after it
    // would record nothing.
    const std::vector<Case> cases = {
        {"launch", [](ZRService& s) { s.appDidFinishLaunch(); }, {"a:launch", "b:launch", "c:launch"}},
        {"background", [](ZRService& s) { s.appDidEnterBackground(); }, {"a:bg", "b:bg", "c:bg"}},
        {"sceneChange", [](ZRService& s) { s.appSceneChange(true, nullptr, nullptr); }, {"a:scene", "b:scene", "c:scene"}},
        {"sceneEnter", [](ZRService& s) { s.OnSceneEnter(nullptr); }, {"a:enter", "b:enter", "c:enter"}},
        {"clear", [](ZRService& s) { s.appClearResource(5, true); }, {"c:clear", "b:clear", "a:clear"}},
        {"sceneExit", [](ZRService& s) { s.OnSceneExit(); }, {"c:exit", "b:exit", "a:exit"}},
        {"terminate", [](ZRService& s) { s.appWillTerminate(); }, {"c:terminate", "b:terminate", "a:terminate"}},
    };
    for (const Case& c : cases) {
        journal.clear();
        c.call(root);
        EXPECT_EQ(journal, c.expected) << c.name;
    }
}

TEST_F(ServiceTest, LaunchStopsAtFirstFalse) {
    b.m_launchResult = false;
    EXPECT_FALSE(root.appDidFinishLaunch());
    // The failing probe still logs its own call, so b is in the list and only c is missing.
    EXPECT_EQ(journal, (std::vector<std::string>{"a:launch", "b:launch"}));
}

TEST_F(ServiceTest, TerminateEmptiesListSoSecondCallDoesNothing) {
    root.appWillTerminate();
    EXPECT_TRUE(root.getChildren().empty());
    journal.clear();
    root.appWillTerminate();
    // A launch after shutdown reaches nobody, which shows that the links are gone and not merely
    // that terminate is ignored.
    root.appDidFinishLaunch();
    EXPECT_TRUE(journal.empty());
}

TEST_F(ServiceTest, SceneExitResetsState) {
    root.setState(7);
    a.setState(9);
    // The root resets itself and reaches a through the probe's base call, so 7 and 9 both become
    // 0.
    root.OnSceneExit();
    EXPECT_EQ(root.getState(), 0);
    EXPECT_EQ(a.getState(), 0);
}

TEST(ServiceModel, DestroyingParentLeavesChildrenAlive) {
    std::vector<std::string> j;
    Probe child("child", j);
    {
        // The parent dies at the end of this block while the child lives on the test's stack, so a
        // destructor that deleted children would break here. The launch afterwards works because
        // walks go only downward and never use the parent pointer.
        ZRService parent;
        parent.adopt(&child);
    }
    EXPECT_TRUE(child.appDidFinishLaunch());
    EXPECT_EQ(j, (std::vector<std::string>{"child:launch"}));
}

// A service a script made is handed to the pool; the tree's link keeps it until the
// tree's shutdown lets it go, and then it goes with the next pool clear.
TEST(ServiceModel, KeptWhileLinkedGoesWhenTheTreeLetsItGo) {
    // Counts destructions through a reference, so the test can see when an object goes without
    // touching the object itself.
    struct Counted : ZRService {
        Counted(int& gone, ZRService* parent) : ZRService(parent), m_gone(gone) {}
        ~Counted() override { ++m_gone; }
        int& m_gone;
    };
    // Clearing the current pool performs the pending releases, which stands for the end of a
    // frame.
    auto drain = [] { cocos2d::PoolManager::getInstance()->getCurrentPool()->clear(); };
    int gone = 0;
    {
        // A child of a live parent.
        ZRService parent;
        auto* child = new Counted(gone, &parent);
        child->keepWhileLinked();
        child->keepWhileLinked();  // held once
        // The count is 1 from new and 2 after the keep; the drain carries out this autorelease and
        // leaves 1, the tree's reference. Had the second keepWhileLinked retained again, 2 would
        // be left and the child would outlive the shutdown.
        child->autorelease();
        drain();
        EXPECT_EQ(gone, 0);
        EXPECT_EQ(child->getReferenceCount(), 1u);
        parent.appWillTerminate();
        // Shutdown only hands the last reference to the pool, so the child is still alive here and
        // goes with the next drain.
        EXPECT_EQ(gone, 0);  // not inside the shutdown walk
        drain();
        EXPECT_EQ(gone, 1);
    }
    {
        // Held for its children alone.
        ZRService adopted;
        auto* hub = new Counted(gone, nullptr);
        hub->adopt(&adopted);
        // The adopt has to come first: without a parent or children this call would do nothing and
        // the next drain would destroy the hub.
        hub->keepWhileLinked();
        hub->autorelease();
        drain();
        EXPECT_EQ(gone, 1);
        // With no parent to let it go, the hub drops its own reference at the end of this call.
        // The adopted service sits on the stack and was never kept, so it is only unlinked.
        hub->appWillTerminate();
        drain();
        EXPECT_EQ(gone, 2);
    }
    // Nothing links it: nothing holds it.
    auto* alone = new Counted(gone, nullptr);
    // Nothing is retained here, so the autorelease below gives up the only reference and a single
    // drain is enough.
    alone->keepWhileLinked();
    alone->autorelease();
    drain();
    EXPECT_EQ(gone, 3);
}

// The configuration walk needs an engine with a current scene and no shutdown.
struct ConfigWalkTest : ServiceTest {
    ZREngine* engine = nullptr;
    // A made-up address that must never be dereferenced; the guard only compares the scene with
    // null.
    ZRSceneObject* fakeScene = reinterpret_cast<ZRSceneObject*>(0x1000);
    void SetUp() override {
        ServiceTest::SetUp();
        engine = new ZREngine();
        g_pEngine = engine;
        engine->m_pCurrentScene = fakeScene;
    }
    void TearDown() override {
        // The global is cleared before the delete so that it never names a destroyed engine.
        g_pEngine = nullptr;
        delete engine;
    }
};

TEST_F(ConfigWalkTest, QueryAndLoadWalkInOrder) {
    std::vector<std::string> names;
    root.configFileQuery(1, names);
    EXPECT_EQ(names, (std::vector<std::string>{"a", "b", "c"}));
    // The probes' load does not change the names list, so the order is checked in the journal this
    // time.
    EXPECT_TRUE(root.configFileLoad(1, names));
    EXPECT_EQ(journal, (std::vector<std::string>{"a:load", "b:load", "c:load"}));
}

TEST_F(ConfigWalkTest, LoadStopsAtFirstFalse) {
    std::vector<std::string> names;
    b.m_loadResult = false;
    EXPECT_FALSE(root.configFileLoad(1, names));
    EXPECT_EQ(journal, (std::vector<std::string>{"a:load", "b:load"}));
}

TEST_F(ConfigWalkTest, ShutdownFlagEndsLoadWithFalseEvenAfterSuccesses) {
    std::vector<std::string> names;
    a.m_setShutdownOnLoad = true;
    // The probe a raises the flag and still returns true, having no children to guard. The root
    // then asks the guard before b, gets false and fails the whole load, so neither b nor c is
    // called.
    EXPECT_FALSE(root.configFileLoad(1, names));
    EXPECT_EQ(journal, (std::vector<std::string>{"a:load"}));
}

TEST_F(ConfigWalkTest, GuardConditions) {
    struct Case {
        const char* name;
        bool engine, shutting, scene;
    };
    // Each case breaks one condition and leaves the others good. In the first one the engine
    // object still has its scene and only the global pointer is null.
    for (const Case& c : std::vector<Case>{{"no engine", false, false, true},
                                           {"shutting down", true, true, true},
                                           {"no scene", true, false, false}}) {
        g_pEngine = c.engine ? engine : nullptr;
        engine->m_bShuttingDown = c.shutting;
        engine->m_pCurrentScene = c.scene ? fakeScene : nullptr;
        std::vector<std::string> names;
        journal.clear();
        root.configFileQuery(1, names);
        EXPECT_TRUE(names.empty()) << c.name;
        EXPECT_FALSE(root.configFileLoad(1, names)) << c.name;
        EXPECT_TRUE(journal.empty()) << c.name;
    }
    g_pEngine = engine;
}

TEST(Engine, WithoutBlockHasNoChildrenAndCursorPassesThroughWithoutView) {
    ZREngine engine;
    EXPECT_TRUE(engine.getChildren().empty());
    EXPECT_EQ(engine.getGameScene(), nullptr);
    EXPECT_FALSE(engine.m_bShuttingDown);
    // The flags are atomics and cannot be copied, so their loaded values go into the list.
    for (bool f : {engine.m_bLoaderBusy[0].load(), engine.m_bLoaderBusy[1].load(), engine.m_bLoaderBusy[2].load()})
        EXPECT_FALSE(f);
    cocos2d::Vec2 p = engine.GetCursorPos(12.5f, 40.0f);
    EXPECT_FLOAT_EQ(p.x, 12.5f);
    EXPECT_FLOAT_EQ(p.y, 40.0f);
}

// A game scene entered (as a script may do) and destroyed without leaving: the
// engine no longer names it; another scene it does not name stays.
struct ForgottenScene : ZRSceneObject {
    explicit ForgottenScene(int32_t type) : ZRSceneObject(type) {}
    // The base declares this pure virtual, so even a scene that claims no blocks has to define it.
    void onBlockRegister() override {}
};

TEST(Engine, DestroyedSceneIsForgotten) {
    ZREngine engine;
    ZREngine* previous = g_pEngine;
    g_pEngine = &engine;
    auto* game = new ForgottenScene(ZRSceneObject::kTypeGame);
    auto* other = new ForgottenScene(1);
    // Entering a scene of type kTypeGame sets both the game scene and the current scene; the other
    // scene is never entered.
    engine.appSceneChange(true, game, nullptr);
    ASSERT_EQ(engine.getGameScene(), game);
    ASSERT_EQ(engine.getCurrentScene(), game);
    // Each scene holds just the reference from new, so release destroys it at once. The engine
    // must not clear its pointers for a scene it does not name.
    other->release();
    EXPECT_EQ(engine.getGameScene(), game);
    game->release();
    EXPECT_EQ(engine.getGameScene(), nullptr);
    EXPECT_EQ(engine.getCurrentScene(), nullptr);
    // The pointer is put back before the local engine goes out of scope.
    g_pEngine = previous;
}

// The settings' image-package file name.
struct PackageNameHost : ZRCoreHostFake {
    std::string ImagePackageName() override { return "data_original.res"; }
};

TEST(PathHelpers, RootsAndWritablePaths) {
    // Checked before and after the inner block, to show that the scope object puts the empty root
    // back.
    EXPECT_EQ(GetResourceRootUtf8(), "");
    {
        // The root arrives as UTF-8 and stays so: no code-page step on the way.
        zrtest::ResourceRootScope root("/res/中");
        PackageNameHost host;
        // Install returns the host it replaces; that one is installed again before the local host
        // is destroyed.
        ZRCoreHost* previous = ZRCoreHost::Install(&host);
        EXPECT_EQ(GetResourceRootUtf8(), "/res/中/");
        EXPECT_EQ(GetImagePackagePath(), "/res/中/data_original.res");
        ZRCoreHost::Install(previous);
    }
    EXPECT_EQ(GetResourceRootUtf8(), "");

    zrtest::TempDir dir;
    auto* fu = cocos2d::FileUtils::getInstance();
    const std::string oldWritable = fu->getWritablePath();
    const std::vector<std::string> oldPaths = fu->getOriginalSearchPaths();
    fu->setWritablePath(dir.path());
    // The helper adds no separator, so the slash before the file name has to come from the
    // writable path itself.
    EXPECT_EQ(GetWritableFilePath("player", ".vs"), dir.path() + "/player.vs");
    fu->setWritablePath(oldWritable);
    dir.write("Config/a.xml", "x");
    // Only the temporary folder is searched now, so the relative name resolves to the file just
    // written, while b.xml, never written, is not found.
    fu->setSearchPaths({dir.path() + "/"});
    EXPECT_TRUE(FileExists("Config/a.xml"));
    EXPECT_FALSE(FileExists("Config/b.xml"));
    fu->setSearchPaths(oldPaths);
}

TEST(Misc, ProfilingListHoldsAtMost64AndFilterIsOnlyChild) {
    ZRMisc misc;
    for (int i = 0; i < 64; ++i) EXPECT_TRUE(misc.AddProfilingText("line"));
    // The 65th text is refused with false and not stored in place of an older one, so the size
    // stays 64.
    EXPECT_FALSE(misc.AddProfilingText("one too many"));
    EXPECT_EQ(misc.GetProfilingTexts().size(), 64u);
    ASSERT_EQ(misc.getChildren().size(), 1u);
    EXPECT_EQ(misc.getChildren()[0], &misc.GetFilter());
    EXPECT_EQ(misc.GetFilter().getParent(), &misc);
}

}  // namespace

}  // namespace ZRService_test
