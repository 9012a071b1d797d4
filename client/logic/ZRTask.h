#pragma once
// Quests: the quest table ("Config/MapQuest.xml"), the player's progress as the
// server sends it, the flags over quest NPCs, quest travel and the JSON texts
// the quest windows' scripts draw from. Main thread, except the table load on
// the table-loading worker (the main thread leaves the service alone then).
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "core/ZRService.h"
#include "core/ZRStagedTable.h"
#include "messages/MsgUI.h"

class CBTArray;
class ZRActorObject;
namespace cocos2d {
class Scheduler;
}

struct tagQuestAim {
    int32_t m_nType = 0;
    int32_t m_nId = 0;  // index of the aim's counter in the progress record
    std::string m_strName;
    int8_t m_nMonTitle = 0;  // never set by the file
    int16_t m_nMonLevel = 0;
    bool m_bDoubleClick = false;
    std::vector<std::string> m_vecUrls;
    std::vector<std::string> m_vecMaps;
    int32_t m_nCount = 0;
    bool m_bCanFly = false;
    bool m_bCanFight = false;
    bool m_bBestRoute = false;
};

struct tagQuestAward {
    int32_t m_nType = 0;
    std::string m_strName;
    int32_t m_nCount = 0;
    int32_t m_nJob = 0;
    int32_t m_nGender = 0;
};

// One quest; texts in GB18030.
struct tagQuestTemplate {
    int32_t m_nId = 0;
    int32_t m_nType = 0;
    std::string m_strName;
    std::string m_strDesc;
    bool m_bAim = false;
    bool m_bNew = true;
    uint8_t m_byDifficulty = 0;
    bool m_bRepeated = false;
    bool m_bBeRecord = false;
    bool m_bDeadLost = false;
    bool m_bLostRepeated = false;
    bool m_bExpRatio = false;
    bool m_bBeShare = false;
    bool m_bShow = true;
    int32_t m_nMapCanFly = 0;
    int32_t m_nAutoSubmit = 0;
    int32_t m_nMinLevel = 0;
    int32_t m_nMaxLevel = 0;  // 0: no upper bound
    int32_t m_nJobType = 0;   // bit per job; below 1: every job
    std::string m_strRecevNpc;
    std::string m_strRecevNpcWhere;
    std::string m_strRecevCoord;
    std::string m_strFinishNpc;
    std::string m_strFinishNpcWhere;
    std::string m_strFinishCoord;
    int32_t m_nConnectId = 0;
    std::vector<int32_t> m_vecPreTasks;
    std::vector<tagQuestAim> m_vecAims;
    std::vector<tagQuestAward> m_vecAwards;
    std::vector<tagQuestAward> m_vecAwardsEx;
    std::string m_strDelScript;
    int32_t m_nRandomAwards = 0;
};

// The player's record of one quest (the 53-byte wire record).
using tagQuestRecord = QuestEntry;

struct tagQuestMask {
    float x = 0.0f, y = 0.0f, width = 0.0f, height = 0.0f;
    std::string text;
    bool flag = false;
};

class ZRTask : public ZRService {
public:
    ZRTask();
    ~ZRTask() override;

    static constexpr const char* kConfigFile = "Config/MapQuest.xml";

    // ---- service ----
    bool appDidFinishLaunch() override;  // classes 0-4, all shown
    void appWillTerminate() override;    // ClearTaskInterval
    void OnSceneEnter(ZRSceneObject* scene) override;
    void configFileQuery(int mode, std::vector<std::string>& names) override;

    // ---- the quest table ----
    // Reads the table (ReadQuestAside) and puts it in place at once.
    bool LoadQuest();
    // The table read into objects of its own (the game-table loader's thread);
    // the returned step empties the quest records, replaces the table and adds
    // the NPC flags it names.
    StagedTable ReadQuestAside() const;
    // Parses the file's bytes into the table (the load's steps 4-5).
    bool LoadQuestFromBytes(const char* bytes, size_t length);
    static bool ParseQuestBytes(const char* bytes, size_t length, std::map<int32_t, tagQuestTemplate>& quests,
                                std::map<std::string, std::string>& npcFlags);
    tagQuestTemplate* GetQuest(int32_t questId, bool create = false);

    // ---- progress and server messages ----
    void netMessage(CBaseMessage& message);
    int32_t GetQuestState(int32_t questId) const;
    tagQuestRecord* GetQuestRecord(int32_t questId);
    bool QuestCanAccept(int32_t questId);
    bool QuestCanFinish(int32_t questId);
    int32_t IsQuestAimFinish(int32_t questId, int32_t aimIndex);
    bool HasQuestFinish(int32_t questType);
    bool IsNotCompleteByTitle(const std::string& utf8Name);
    void GetAcceptedQuests(std::vector<tagQuestTemplate*>& out);
    void ClearQuestRecord() { m_vecRecords.clear(); }
    // Whether the aim is done by the record (aim ids outside 0-9 never are).
    static bool IsAimDone(const tagQuestAim& aim, const tagQuestRecord& record);
    static int32_t AimCounter(const tagQuestAim& aim, const tagQuestRecord* record);

    // ---- requests (game connection, object id 0) ----
    void SendQuestList();
    void SendAccept(int32_t questId);
    void SendFinish(int32_t questId);
    void SendAimTrack(int32_t questId, bool flag);
    void SendOpenQuest(int32_t questId);
    void SetQuestFinish(int32_t a, int32_t b);
    void SendClickQuestFinish(int32_t a, int32_t b);
    void CreateGiveUpTable(const std::string& tableName);
    void SendGiveup(int32_t questId, const std::string& tableName);

    // ---- NPC flags and travel ----
    void RefreshNpcFlag(const tagQuestRecord& record);
    std::string GetNPCQuestIcon(const ZRActorObject* actor) const;
    void MoveToAimMap(int32_t questId, bool crossMap = false);
    bool MoveToMapByUrl(std::string link, bool canFly, bool canFight, bool crossMap);
    bool IsAtUrlTarget(const std::string& link) const;
    void PrepareFlyLink(bool canFly, bool crossMap, std::string& link);
    void PickNearestUrl(bool bestRoute, int32_t& index, const std::vector<std::string>& links) const;
    void SeekQuestNpc();
    bool SeekQuestNpc(const std::string& utf8Name);
    void SetQuestAutoFight();
    void onUpdate(uint32_t time = 0, float delta = 0.0f);
    void GetAcceptedQuestsByType(std::map<int32_t, std::vector<tagQuestTemplate*>>& groups);
    void CloseTalkDlg();
    void SeekNPCUseScript(bool flag) { m_bScriptSeek = flag; }
    void SetTaskInterval(int32_t ms);
    void ClearTaskInterval();
    void OnTimer(float seconds);
    // The game clock: the game scene's frame time, else the process clock.
    static uint32_t GameClock();

    // ---- data for the scripts ----
    std::string GetQuestList(int32_t questType = -1);
    std::string GetAcceptQuestList(int32_t questType);
    std::string GetQuestOne(int32_t questType = -1, int32_t questId = -1, bool onlyTracked = false, bool extras = false);
    std::string GetQuestDetail(int32_t questId, bool extras = false);
    std::string GetAimUrls(int32_t questId, int32_t aimIndex);
    std::string GetMaskInfo() const;
    bool ShowMask(float x, float y, float width, float height, const std::string& text, bool flag = false);
    void UpdateQuestClass(bool shown, int32_t questClass);
    bool HasClass(int32_t questClass) const;
    void OpenQuest(int32_t questId);
    void OpenRechargeWnd();
    void OpenMallType(int32_t mallType);
    void Init() {}
    void Refresh() {}
    void RefreshSafePos() {}
    void luaCallClear() {}
    void SetQuestCompController(int32_t) {}
    void luaInit(ZRSceneObject* scene) { OnSceneEnter(scene); }

    // ---- state ----
    std::vector<tagQuestRecord> m_vecRecords;
    tagQuestMask m_mask;
    cocos2d::Scheduler* m_pScheduler = nullptr;
    std::string m_strConfigFile = kConfigFile;
    std::map<int32_t, tagQuestTemplate> m_mapQuests;
    std::map<int32_t, bool> m_mapClasses;
    std::map<std::string, std::string> m_mapNpcFlags;  // "NPC-map" (UTF-8) -> image
    int32_t m_nFlyStartX = -1, m_nFlyStartY = -1;
    bool m_bAutoFight = false;
    std::string m_strQuestOne;
    std::string m_strAimUrls;
    std::string m_strGiveUpTable;
    bool m_bScriptSeek = false;
    uint32_t m_nNextUpdate = 0;

    // Process-wide request and seek time marks (reset by tests).
    static uint32_t s_nAcceptMark;
    static uint32_t s_nFinishMark;
    static uint32_t s_nSeekMark;

private:
    bool PassesAcceptSteps(const tagQuestTemplate& quest, int32_t state) const;
    void ClickNpc(const ZRActorObject& npc);
};
