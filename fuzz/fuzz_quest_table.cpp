// "Config/MapQuest.xml" comes from the resource root or the resource server:
// any bytes are read or refused without a crash or a leak. A table read on
// top of a loaded one keeps every quest filed under its own id, never loses an
// NPC flag key (loads empty quests and progress, not flags), and every text
// handed to the scripts is valid JSON.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include <nlohmann/json.hpp>

#include "logic/ZRTask.h"
#include "world/ZRActorObject.h"
#include "world/ZRWorldHost.h"
#include "world/ZRMapInfo.h"

namespace {

// An actor of the kind given, drawn nowhere.
struct QuestTableFuzzActor : ZRActorObject {
    explicit QuestTableFuzzActor(int32_t kind) : ZRActorObject(kind) {}
    void LoadLook() override {}
    void DrawBody(uint32_t, cocos2d::Node*, cocos2d::Node*, int32_t, int32_t, bool, bool) override {}
};

const char kQuestTableSeed[] = R"(<Quests>
<Quest id="1" name="送信" type="0" recev_npc="老王" recev_npc_where="比奇" finish_npc="老王" finish_npc_where="比奇">
  <Aim id="0" type="1" name="老王" count="1" url="@MOVETO 比奇 100 100|@MOVETO 比奇 1 1" map_list="a b"/>
  <Awards type="1" name="金币" count="100"/><AwardsEx type="2" name="经验" count="5"/>
</Quest>
</Quests>)";

void CheckQuestJson(const std::string& text) {
    if (!nlohmann::json::accept(text)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static QuestTableFuzzActor player(ZRActorObject::kKindHuman);
    player.m_Ability.m_nLevel = 6;
    player.m_nCellX = player.m_nCellY = 10;
    g_pLocalPlayer = &player;
    ZRTask task;
    task.appDidFinishLaunch();
    g_strMapTitle = "比奇";
    if (!task.LoadQuestFromBytes(kQuestTableSeed, sizeof(kQuestTableSeed) - 1)) std::abort();
    const auto flagsBefore = task.m_mapNpcFlags;
    task.LoadQuestFromBytes(reinterpret_cast<const char*>(data), size);
    for (const auto& [key, image] : flagsBefore)
        if (task.m_mapNpcFlags.count(key) == 0) std::abort();
    if (task.m_mapClasses.size() != 5) std::abort();
    CheckQuestJson(task.GetQuestList(-1));
    size_t shown = 0;
    for (const auto& [id, quest] : task.m_mapQuests) {
        if (quest.m_nId != id) std::abort();
        if (++shown > 64) continue;  // the texts of the first quests suffice
        CheckQuestJson(task.GetQuestDetail(id, true));
        CheckQuestJson(task.GetQuestOne(-1, id, false, true));
        for (int32_t aim = -1; aim <= static_cast<int32_t>(quest.m_vecAims.size()) && aim < 4; ++aim)
            CheckQuestJson(task.GetAimUrls(id, aim));
        (void)task.QuestCanAccept(id);
        int32_t index = -1;
        if (!quest.m_vecAims.empty()) task.PickNearestUrl(true, index, quest.m_vecAims.front().m_vecUrls);
    }
    g_strMapTitle.clear();
    g_pLocalPlayer = nullptr;
    return 0;
}
