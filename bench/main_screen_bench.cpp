// The main screen built from the demo package: the chat board's 1,000 lines
// with item links against appending the same texts to the list bare, and one
// frame of the main screen (20 status rows, 3 script dialogs) against an empty
// toolkit frame.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "DemoRoot.h"
#include "gui/MainScreenHostFake.h"
#include "core/ZREngine.h"
#include "engine/CCAutoreleasePool.h"
#include "engine/CCDrawNode.h"
#include "engine/CCDirector.h"
#include "engine/CCScheduler.h"
#include "fairygui/GButton.h"
#include "fairygui/GComponent.h"
#include "fairygui/GList.h"
#include "fairygui/GTextField.h"
#include "fairygui/UIObjectFactory.h"
#include "fairygui/UIPackage.h"
#include "gui/MainScreenHost.h"
#include "gui/UIMainModule.h"
#include "gui/UIScriptDlgWnd.h"
#include "settings/ValueSystem.h"
#include "ui/UiTestSupport.h"
#include "fairygui/GGraph.h"
#include "fairygui/GLoader.h"
#include "world/WorldTestHost.h"
#include "world/ZRActorObject.h"
#include "world/ZRMap.h"

namespace {

// Supplies one linked item. In its key {-1, 0} the 0 is the item number that the /I0 link in every
// text from Line() names, so each chat line has a link to resolve.
class LinkedItems : public zrtest::TestUiHost {
public:
    LinkedItems() { linkedItems = {{{-1, 0}, "#ff8000"}}; }
};

// Twenty shown statuses, a map and a player.
class Game : public MainScreenHostFake {
public:
    Game() {
        // i is promoted to int before the multiplication, so the products do not wrap at 16 bits:
        // status 20 gets 61'000 * 20 = 1,220,000 and 2,400,000. The ids run from 1 to 20 without
        // duplicates.
        for (uint16_t i = 1; i <= 20; ++i) statuses.push_back({i, 61'000 * i, 120'000 * i});
    }
    // Hands out the same clock that BM_MainScreenFrame advances and passes to UpdateFrame, so both
    // ways of asking for the time agree within a frame.
    bool GetFrameTime(uint32_t& t) override {
        t = now;
        return true;
    }
    bool HasLoadedMap() override { return true; }
    bool HasLocalPlayer() override { return true; }
    bool GetPlayer(MainScreenPlayer& out) override {
        out.hp = out.maxHp = out.mp = out.maxMp = 100;
        return true;
    }
    std::vector<MainScreenStatus> GetPlayerStatuses() override { return statuses; }
    // Ignores the id and reports each status as shown, so none of the twenty is hidden by its
    // definition.
    bool FindStatusDefinition(uint16_t, bool& shown, int32_t& icon) override {
        shown = true;
        icon = -1;
        return true;
    }
    uint32_t now = 1000;
    std::vector<MainScreenStatus> statuses;
};

// Holds the hosts and settings the main screen works with, and the screen itself. Any failed step
// in the constructor returns early and leaves module null, which is the one sign of failure; each
// benchmark must test it before use.
struct Screen {
    LinkedItems items;
    ValueSystem values;
    Game game;
    UIMainModule* module = nullptr;

    Screen() {
        // The process id in the directory name keeps two runs at the same time from writing the
        // same package files.
        const std::filesystem::path dir =
            std::filesystem::temp_directory_path() / ("main-screen-bench-" + std::to_string(getpid()));
        std::string error;
        if (!demoroot::writeScenePackages(dir.string(), &error)) return;
        if (fairygui::UIPackage::addPackage((dir / "GameUI/游戏主界面-电脑端").string()) == nullptr) return;
        values.SetBool("CXX-基础-宝宝随主号攻击", false);
        values.SetBool("CXX-基础-百分比显示血值", false);
        // The host is set before UIMainModule::create, so a host call made during creation already
        // reaches game.
        SetMainScreenHost(&game);
        auto* main = dynamic_cast<fairygui::GComponent*>(fairygui::UIPackage::createObject("游戏主界面-电脑端", "主界面"));
        if (main == nullptr) return;
        // Objects from the toolkit's create functions are autoreleased, and the chat benchmarks
        // drain a pool in each iteration. This retain and the one on module keep both alive until
        // the process ends; there is no matching release.
        main->retain();
        module = UIMainModule::create(main);
        if (module != nullptr) module->retain();
    }
};

// Builds the screen on the first call and returns the same one afterwards. It is never deleted, so
// no destructor runs at exit. All users share its state: what one benchmark leaves on the module,
// the next one finds.
Screen& TheScreen() {
    static Screen* screen = new Screen();
    return *screen;
}

// Line(7) gives "出售 <屠龙刀/I0> 第7件 价格面议": one item link, and a number that makes every text of a
// batch different.
std::string Line(int i) { return "出售 <屠龙刀/I0> 第" + std::to_string(i) + "件 价格面议"; }

// One iteration adds 1,000 lines to the chat. Clearing them is kept out of the time, but the pool
// is destroyed at the end of the loop body, after ResumeTiming, so releasing the autoreleased
// objects is part of the result.
void BM_AddChatMessageWithLinks(benchmark::State& state) {
    Screen& s = TheScreen();
    if (s.module == nullptr) {
        state.SkipWithError("no main screen");
        return;
    }
    const cocos2d::Color4B white(255, 255, 255, 255), none(0, 0, 0, 0);
    for (auto _ : state) {
        cocos2d::AutoreleasePool pool;
        for (int i = 0; i < 1000; ++i) s.module->AddChatMessage(white, none, false, nullptr, Line(i), "演示者");
        state.PauseTiming();
        s.module->ClearChatContent();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_AddChatMessageWithLinks)->Unit(benchmark::kMillisecond);

// The baseline works on the same chat list and the same texts, but takes items from the list's
// pool and sets the raw text itself, so AddChatMessage and its work are left out. The list must be
// empty again after each iteration.
void BM_BareListItemAppends(benchmark::State& state) {
    Screen& s = TheScreen();
    fairygui::GList* list = s.module != nullptr ? s.module->GetChatList() : nullptr;
    if (list == nullptr) {
        state.SkipWithError("no chat list");
        return;
    }
    for (auto _ : state) {
        cocos2d::AutoreleasePool pool;
        for (int i = 0; i < 1000; ++i) {
            fairygui::GObject* item = list->getFromPool();
            list->addChild(item);
            if (auto* button = dynamic_cast<fairygui::GButton*>(item))
                if (fairygui::GObject* text = button->getChild("Text")) text->setText(Line(i));
            // The end index is inclusive, so a trim takes 76 items: the list grows to 101, drops
            // to 25 and grows again. With 1,000 appends that happens 12 times, and the removed
            // items go back to the pool for getFromPool to reuse.
            if (list->getNumItems() > 100) list->removeChildrenToPool(0, 75);
        }
        state.PauseTiming();
        list->removeChildrenToPool();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_BareListItemAppends)->Unit(benchmark::kMillisecond);

// The benchmark library may call this function several times to settle on an iteration count, so
// it attaches its rows and dialogs to the shared module before the loop and takes them off
// afterwards.
void BM_MainScreenFrame(benchmark::State& state) {
    Screen& s = TheScreen();
    if (s.module == nullptr) {
        state.SkipWithError("no main screen");
        return;
    }
    // Twenty status rows and three open script dialogs.
    fairygui::GList* rows = fairygui::GList::create();
    // Keeps the list alive through the loop; the release at the end pairs with it.
    rows->retain();
    for (int i = 0; i < 20; ++i) {
        fairygui::GComponent* row = fairygui::GComponent::create();
        fairygui::GObject* time = fairygui::UIObjectFactory::newObject(fairygui::UIObjectKind::TEXT);
        time->name = "Time";
        row->addChild(time);
        rows->addChild(row);
    }
    s.module->m_uiMainStatus = rows;
    for (uint64_t id = 1; id <= 3; ++id) {
        UIScriptDlgWnd* wnd = UIScriptDlgWnd::create();
        // The dialogs get the distinct ids 1, 2 and 3, set before registration so that
        // RegisterScriptDlg already sees them.
        wnd->m_nDlgId = id;
        s.module->RegisterScriptDlg(wnd, "Normal");
    }
    for (auto _ : state) {
        // The clock moves 16 ms per frame, matching the 0.016 s step, and is raised before the
        // call so the host reports the new time.
        s.game.now += 16;
        s.module->UpdateFrame(s.game.now, 0.016f);
    }
    s.module->CloseAllScriptDlg();
    // Cleared before the release below, so the shared module does not keep a pointer to a list
    // that may be gone.
    s.module->m_uiMainStatus = nullptr;
    rows->release();
}
BENCHMARK(BM_MainScreenFrame);

// Steps the director's scheduler by the same 0.016 s without calling the main screen module. It
// needs no Screen and builds none.
void BM_EmptyToolkitFrame(benchmark::State& state) {
    cocos2d::Scheduler* scheduler = cocos2d::Director::getInstance()->getScheduler();
    for (auto _ : state) scheduler->update(0.016f);
}
BENCHMARK(BM_EmptyToolkitFrame);

// ---- the minimap: 200 actors around the player and a 100-cell path, against
// the same count of bare draw-node dots and lines ----

struct MiniMapActorBench : ZRActorObject {
    // The cell and the draw cell are equal, so the actor stands on its cell instead of being
    // between two.
    MiniMapActorBench(int32_t x, int32_t y) : ZRActorObject(kKindMonster) {
        m_nCellX = m_nDrawCellX = x;
        m_nCellY = m_nDrawCellY = y;
        m_Feature.m_wValue7 = 12;
    }
    void LoadLook() override {}
    void DrawBody(uint32_t, cocos2d::Node*, cocos2d::Node*, int32_t, int32_t, bool, bool) override {}
    void ProcessMsgQueue(uint32_t) override {}
    void BeginAction(uint32_t, int32_t) override {}
};

// Its constructor points g_pEngine and g_pLocalPlayer at its own members, so the object has to
// outlive every use of those globals.
struct MiniMapWorld {
    ZREngine engine;
    ZRMap map;
    worldtest::FakeHost world;
    MiniMapActorBench player{50, 50};
    std::vector<std::unique_ptr<MiniMapActorBench>> actors;

    MiniMapWorld() {
        engine.m_pMap = &map;
        g_pEngine = &engine;
        for (int i = 0; i < 200; ++i) {
            // Fills columns 40 to 60 row by row: actor 0 is at (40, 40), actor 199 at (40 + 10, 40
            // + 9) = (50, 49). All lie within ten cells of the player at (50, 50), and none shares
            // the player's cell.
            actors.push_back(std::make_unique<MiniMapActorBench>(40 + i % 21, 40 + (i / 21) % 21));
            world.actors.push_back(actors.back().get());
        }
        // A staircase that moves one cell at a time, y first: (50, 50), (50, 51), (51, 51), up to
        // (99, 100). Its 100 cells have 99 steps between them, the number of lines the baseline
        // draws.
        for (int i = 0; i < 100; ++i) map.GetWalkPath().push_back({50 + i / 2, 50 + (i + 1) / 2});
        g_pLocalPlayer = &player;
    }
};

void BM_DrawMiniMap(benchmark::State& state) {
    Screen& s = TheScreen();
    if (s.module == nullptr || s.module->m_uiMiniMapShow == nullptr || s.module->m_uiMiniMapNode == nullptr) {
        state.SkipWithError("no minimap");
        return;
    }
    // Static, so repeated calls of this function build the world once. It is never deleted, which
    // keeps the globals set by its constructor valid.
    static MiniMapWorld* w = new MiniMapWorld();
    (void)w;
    s.module->m_uiMiniMapShow->setVisible(true);
    s.module->m_uiMiniMapShow->setSize(400, 400);
    s.module->m_miniMapWidth = s.module->m_miniMapHeight = 160;
    uint32_t now = 1000;
    // The call receives the clock after the addition, so the first frame is at 1016.
    for (auto _ : state) s.module->DrawMiniMap(now += 16, 1);
    // 200 actors plus 100 path cells make the 300 items of a frame.
    state.SetItemsProcessed(state.iterations() * 300);
}
BENCHMARK(BM_DrawMiniMap);

void BM_BareDrawNodeDotsAndLines(benchmark::State& state) {
    cocos2d::DrawNode* node = cocos2d::DrawNode::create();
    node->retain();
    const cocos2d::Color4F colour(1, 0, 0, 1);
    for (auto _ : state) {
        // Without the clear the node would collect the shapes of every iteration, and each round
        // would cost more than the last.
        node->clear();
        for (int i = 0; i < 200; ++i) {
            // The same 21-column layout as the actors: x runs from 0 to 120 in steps of 6, y from
            // 0 to 36 in steps of 4, and each dot is a 4 by 4 square.
            const float x = static_cast<float>(i % 21) * 6, y = static_cast<float>(i / 21) * 4;
            node->drawSolidRect(cocos2d::Vec2(x - 2, y - 2), cocos2d::Vec2(x + 2, y + 2), colour);
        }
        for (int i = 0; i < 99; ++i)
            node->drawLine(cocos2d::Vec2(static_cast<float>(i), 0), cocos2d::Vec2(static_cast<float>(i + 1), 1), colour);
    }
    node->release();
    state.SetItemsProcessed(state.iterations() * 300);
}
BENCHMARK(BM_BareDrawNodeDotsAndLines);

}  // namespace
