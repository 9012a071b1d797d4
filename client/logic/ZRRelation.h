#pragma once
// Relations: the friend list, the blacklist and the marked players as the
// server sends them (1703023), each entry with an optional colour mark; the
// add, delete and mark requests; the name colours the actor labels draw; the
// JSON texts and rows of the relation windows.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/ZRService.h"
#include "messages/MsgTeam.h"

namespace fairygui {
class GObject;
class GGraph;
}  // namespace fairygui

class ZRRelation : public ZRService {
public:
    // Relation types on the wire.
    enum : int32_t { kFriend = 0, kBlack = 1, kMarked = 2, kHidden = 3 };
    static constexpr int32_t kColourCount = 8;

    ZRRelation();
    ~ZRRelation() override;

    // Mark index 0-7 → palette index (0 none, 249, 70, 251, 250, 254, 252, 253).
    static uint8_t PaletteOfColour(uint32_t colour);
    // Mark index → its name ("无", "红", … "紫"); "无" for 8 or more.
    static const char* ColourName(uint32_t colour);

    // ---- published to scripts (texts UTF-8) ----
    void SendRequestRelationShip();
    int32_t GetRelationShipNumber() const { return static_cast<int32_t>(m_entries.size()); }
    std::string GetNameByIdx(int32_t index) const;
    int32_t GetTypeByIdx(int32_t index) const;
    std::string GetDataByIdx(int32_t index) const;
    std::string GetAllData() const;
    int32_t GetVecColorSize() const { return kColourCount; }
    void setPage(int32_t type);
    void AddRelationShip(const std::string& name, int32_t type);
    void AddMember();
    void DelRelationShip();
    void FlagRelationShip(const std::string& name, int32_t colour);
    void UnFlagRelationShip(const std::string& name);
    void ShowFlag(int32_t index);
    void SetShowColor(fairygui::GObject* row, int32_t index);
    static void SetGraphColor(fairygui::GGraph* graph, int32_t colour);
    void ChatByName(const std::string& text);
    void CreateClickEvent(fairygui::GObject* object, const std::string& name);
    void CreateClickEventRight(fairygui::GObject* object, int32_t index);
    bool IsPlayExist(const std::string& name) const;
    bool IsPlayerExist(const std::string& name, bool ask) const;
    void SendQueryPlayerSimpleInfo(const std::string& name) const;
    void ShowPlayerMenu(int32_t) {}
    void TrueAddRelation() {}

    // ---- for the rest of the client ----
    // The mark of the first entry with that UTF-8 name (type 3 skipped); 0
    // when none, when the name is empty or when the stored mark is 8 or more.
    uint8_t GetNameColor(const std::string& name) const;
    // An entry has exactly that GB18030 name and that type.
    bool IsInList(const std::string& gbkName, int32_t type) const;
    std::vector<const RelationEntry*> GetFriendEntries() const;
    // The list of 1703023 replaces the whole list and is published; the caller
    // then has the actors recompute their name colours.
    void OnRelationshipList(std::vector<RelationEntry> entries);
    void PublishList() const;

    // The bodies of the box actions and row listeners.
    void OnAddMemberInput(const std::string& text);
    void DeleteSelected();
    void OnRowClick(const std::string& name);
    void OnRowRightClick(int32_t index);

    // Fields, in order.
    uint8_t m_byFlag = 0;
    std::vector<RelationEntry> m_entries;
    int32_t m_nPage = 0;
    // UTF-8 after a row click, GB18030 after a right click (see FlagRelationShip).
    std::string m_strSelectedName;

private:
    const RelationEntry* Entry(int32_t index) const;
    const RelationEntry* FindByName(const std::string& gbkName) const;
    static void Send(int32_t id, const std::string& gbkName, int32_t type, uint8_t colour);
    // A box left open reaches the service only while it lives.
    std::shared_ptr<ZRRelation*> m_pAlive;
};
