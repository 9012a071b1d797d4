/*
 * Times loading a table of 3,000 quests from XML and seeking NPCs for accepted quests, each beside
 * a floor that does only the bare part of the same work. The load pair parses the text from
 * QuestBenchTable; the seek pair runs over a QuestSeekWorld, which publishes its player through
 * the global g_pLocalPlayer and lists its actors in the fake host. Inputs are built before the
 * timing loops, and a table that fails to load or parse aborts the run, so an error path is never
 * timed.
 */
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <tinyxml2.h>

#include "core/ZRText.h"
#include "logic/ZRTask.h"
#include "world/ZRActorObject.h"
#include "world/WorldTestHost.h"
#include "world/ZRWorldHost.h"

namespace {

// An actor of the kind given, drawn nowhere.
struct QuestBenchActor : ZRActorObject {
    explicit QuestBenchActor(int32_t kind) : ZRActorObject(kind) {}
    void LoadLook() override {}
    void DrawBody(uint32_t, cocos2d::Node*, cocos2d::Node*, int32_t, int32_t, bool, bool) override {}
};

// 3,000 quests shaped like a real table: two NPC sides, two aims with links,
// awards and a precondition each.
std::string QuestBenchTable() {
    std::string xml = "<Quests>\n";
    for (int i = 1; i <= 3000; ++i) {
        // The numbered placeholders let one argument serve several attributes. Quest 61 gets type
        // 1, difficulty 5, levels 1 to 11 and quest 60 as its precondition; quest 1 names quest 0,
        // which the table does not hold.
        xml += fmt::format(
            "<Quest id=\"{0}\" name=\"任务{0}\" desc=\"去找第{0}个人谈话\" type=\"{1}\" difficulty=\"{2}\" min_level=\"{3}\" "
            "max_level=\"{4}\" recev_npc=\"接取人{0}\" recev_npc_where=\"比奇\" finish_npc=\"完成人{0}\" "
            "finish_npc_where=\"比奇\" recev_coord=\"10,20\">\n"
            "  <PreTask id=\"{5}\"/>\n"
            "  <Aim id=\"0\" type=\"1\" name=\"目标{0}\" count=\"1\" url=\"@MOVETO 比奇 100 100|@MOVETO 比奇 120 80\" "
            "map_list=\"比奇 土城\" can_fly=\"1\"/>\n"
            "  <Aim id=\"1\" type=\"2\" name=\"怪物{0}\" count=\"10\" monster_level=\"{3}\"/>\n"
            "  <Awards type=\"1\" name=\"金币\" count=\"100\"/><AwardsEx type=\"2\" name=\"经验\" count=\"5\"/>\n"
            "</Quest>\n",
            i, i % 5, i % 7, i % 60, i % 60 + 10, i - 1);
    }
    return xml + "</Quests>\n";
}

void BM_Quest_LoadQuest3000(benchmark::State& state) {
    const std::string xml = QuestBenchTable();
    for (auto _ : state) {
        // A fresh task each pass, so no load runs over the quests of the one before. Its
        // construction and destruction count in the measured time.
        ZRTask task;
        if (!task.LoadQuestFromBytes(xml.data(), xml.size())) std::abort();
        benchmark::DoNotOptimize(task.m_mapQuests.size());
    }
}
BENCHMARK(BM_Quest_LoadQuest3000)->Unit(benchmark::kMillisecond);

// The floor: the same bytes parsed into a document, nothing read from it.
void BM_Quest_BareXmlParse3000(benchmark::State& state) {
    const std::string xml = QuestBenchTable();
    for (auto _ : state) {
        // Built inside the loop, so allocating and freeing the nodes is part of the floor.
        // Entities are translated and whitespace in text is kept rather than collapsed.
        tinyxml2::XMLDocument doc(true, tinyxml2::PRESERVE_WHITESPACE);
        if (doc.Parse(xml.data(), xml.size()) != tinyxml2::XML_SUCCESS) std::abort();
        benchmark::DoNotOptimize(doc.RootElement());
    }
}
BENCHMARK(BM_Quest_BareXmlParse3000)->Unit(benchmark::kMillisecond);

// 30 accepted quests with two aims each and 100 NPCs within reach whose names
// no aim carries: every quest meets every NPC and every aim.
struct QuestSeekWorld {
    worldtest::FakeHost host;
    QuestBenchActor player{ZRActorObject::kKindHuman};
    std::vector<std::unique_ptr<QuestBenchActor>> npcs;
    ZRTask task;
    QuestSeekWorld() {
        player.m_nCellX = player.m_nCellY = 50;
        // The global points at a member, so the world must stay where it was built, and two worlds
        // must not overlap: the destructor of either one clears the pointer for both.
        g_pLocalPlayer = &player;
        host.actors.push_back(&player);
        for (int j = 0; j < 100; ++j) {
            auto npc = std::make_unique<QuestBenchActor>(ZRActorObject::kKindNpc);
            npc->m_strName = fmt::format("路人{}", j);
            // Spreads the NPCs over the 3 by 3 block of cells around the player at 50,50. NPC 5,
            // for example, stands at 51,50.
            npc->m_nCellX = 49 + j % 3;
            npc->m_nCellY = 49 + (j / 3) % 3;
            host.actors.push_back(npc.get());
            // npcs owns the actor; the host was given just its address, which stays the same when
            // the unique_ptr moves.
            npcs.push_back(std::move(npc));
        }
        std::string xml = "<Quests>";
        for (int i = 1; i <= 30; ++i)
            xml += fmt::format("<Quest id=\"{0}\" type=\"{1}\"><Aim id=\"0\" name=\"目标{0}\"/><Aim id=\"1\" name=\"怪物{0}\"/></Quest>",
                               i, i % 3);
        xml += "</Quests>";
        if (!task.LoadQuestFromBytes(xml.data(), xml.size())) std::abort();
        // One record for each quest loaded above; the ids must match those in the table.
        for (int i = 1; i <= 30; ++i) {
            tagQuestRecord r;
            r.m_nQuest = i;
            r.m_nState = 2;
            task.m_vecRecords.push_back(r);
        }
    }
    ~QuestSeekWorld() { g_pLocalPlayer = nullptr; }
};

void BM_Quest_SeekQuestNpc(benchmark::State& state) {
    QuestSeekWorld w;
    for (auto _ : state) {
        // The mark is static and outlives a pass, so it is reset to start each seek from the same
        // value.
        ZRTask::s_nSeekMark = 0;
        w.task.SeekQuestNpc();
    }
}
BENCHMARK(BM_Quest_SeekQuestNpc);

// The floor: the same quests, NPCs and name comparisons in plain loops.
void BM_Quest_BareSeekLoop(benchmark::State& state) {
    QuestSeekWorld w;
    // Template addresses are gathered before timing, which keeps the map walk out of the floor.
    // They hold because the task's map is not changed afterwards.
    std::vector<const tagQuestTemplate*> quests;
    for (const auto& [id, q] : w.task.m_mapQuests) quests.push_back(&q);
    for (auto _ : state) {
        int matches = 0;
        for (const tagQuestTemplate* q : quests)
            for (const ZRActorObject* actor : w.host.actors) {
                if (actor == &w.player || actor->m_nKind != ZRActorObject::kKindNpc) continue;
                const int dx = actor->m_nCellX - w.player.m_nCellX, dy = actor->m_nCellY - w.player.m_nCellY;
                // NPC offsets here run from -1 to 1, so none is dropped and a pass makes 30 * 100
                // * 2 = 6,000 name comparisons.
                if (dx < -2 || dx > 2 || dy < -2 || dy > 2) continue;
                for (const tagQuestAim& aim : q->m_vecAims) matches += aim.m_strName == actor->m_strName;
            }
        benchmark::DoNotOptimize(matches);
    }
}
BENCHMARK(BM_Quest_BareSeekLoop);

}  // namespace

BENCHMARK_MAIN();
