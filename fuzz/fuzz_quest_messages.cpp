// The quest messages (list 1703264, removal 1703265, update 1703266) with any
// bodies, applied to a loaded quest table: no crash, no read outside a
// record, the list never holds more records than its body could carry, NPC
// flags only ever name one of the flag images, and every text handed to the
// scripts afterwards is valid JSON.
//
// Input: records of a kind byte (mod 3 the message), a 16-bit little-endian
// length and the body.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include <nlohmann/json.hpp>

#include "logic/ZRTask.h"
#include "messages/CBaseMessage.h"
#include "world/ZRActorObject.h"
#include "world/ZRMapInfo.h"
#include "world/ZRWorldHost.h"

namespace {

// An actor of the kind given, drawn nowhere.
struct QuestMessagesFuzzActor : ZRActorObject {
    explicit QuestMessagesFuzzActor(int32_t kind) : ZRActorObject(kind) {}
    void LoadLook() override {}
    void DrawBody(uint32_t, cocos2d::Node*, cocos2d::Node*, int32_t, int32_t, bool, bool) override {}
};

const char kQuestMessagesTable[] = R"(<Quests>
<Quest id="1" name="送信" type="0" recev_npc="老王" recev_npc_where="比奇" finish_npc="老王" finish_npc_where="比奇">
  <Aim id="0" type="1" name="老王" count="1" url="@MOVETO 比奇 100 100"/>
  <Aim id="9" type="2" name="鹿" count="3"/>
  <Awards type="1" name="金币" count="100"/>
</Quest>
<Quest id="2" name="打鹿" type="1" finish_npc="老李" finish_npc_where="比奇" min_level="5"><PreTask id="1"/>
  <Aim id="12" type="2" name="鹿" count="3"/></Quest>
<Quest id="3" name="三" type="7" finish_npc="老王" finish_npc_where="土城"><Aim id="-1" count="1"/></Quest>
</Quests>)";

constexpr int32_t kQuestMessageIds[3] = {1703264, 1703265, 1703266};

bool IsQuestFlagImage(const std::string& image) {
    if (image.empty()) return true;
    static const char* const kImages[] = {
        "Image/Flag/Quest_undone.png", "Image/Flag/Quest_done_0.png", "Image/Flag/Quest_done_1.png",
        "Image/Flag/Quest_done_2.png", "Image/Flag/Quest_able_0.png", "Image/Flag/Quest_able_1.png",
        "Image/Flag/Quest_able_2.png"};
    for (const char* known : kImages)
        if (image == known) return true;
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static QuestMessagesFuzzActor player(ZRActorObject::kKindHuman);
    player.m_Ability.m_nLevel = 6;
    g_pLocalPlayer = &player;
    g_strMapTitle = "比奇";
    ZRTask task;
    task.appDidFinishLaunch();
    if (!task.LoadQuestFromBytes(kQuestMessagesTable, sizeof(kQuestMessagesTable) - 1)) std::abort();
    size_t pos = 0;
    for (int round = 0; round < 32 && pos + 3 <= size; ++round) {
        const int32_t id = kQuestMessageIds[data[pos] % 3];
        size_t length = size_t(data[pos + 1]) | (size_t(data[pos + 2]) << 8);
        pos += 3;
        if (length > size - pos) length = size - pos;
        CBaseMessage message(id);
        message.WriteBytes(data + pos, static_cast<int32_t>(length));
        message.SetReadPos(CBaseMessage::kHeaderLength);
        pos += length;
        try {
            task.netMessage(message);
        } catch (const char*) {
            // a broken body ends this message; what was applied stays consistent
        }
        // A list record takes at least six bytes of its body.
        if (id == 1703264 && task.m_vecRecords.size() > length / 6 + 1) std::abort();
        for (const auto& [key, image] : task.m_mapNpcFlags)
            if (!IsQuestFlagImage(image)) std::abort();
    }
    for (const auto& [id, quest] : task.m_mapQuests) {
        if (!nlohmann::json::accept(task.GetQuestDetail(id, true))) std::abort();
        (void)task.QuestCanAccept(id);
        (void)task.QuestCanFinish(id);
        for (int32_t aim = -1; aim < 3; ++aim) (void)task.IsQuestAimFinish(id, aim);
    }
    if (!nlohmann::json::accept(task.GetQuestOne(-1, -1, true, true))) std::abort();
    g_strMapTitle.clear();
    g_pLocalPlayer = nullptr;
    return 0;
}
