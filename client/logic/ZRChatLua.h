#pragma once
// Chat helpers for the scripts of the chat windows: the private-chat targets,
// the client-wide history of sent lines, and a few actions forwarded to the
// main screen and the protocol service.
#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "core/ZRService.h"

namespace fairygui {
class GList;
class GRichTextField;
}  // namespace fairygui

// One entry of a private-chat target's list. Nothing in the client adds one:
// targets are inserted with an empty list.
struct ZRChatEntry {
    int32_t nKind = 0;
    std::string strText;
    std::string strExtra;
    std::vector<uint32_t> vecValues;
    uint8_t abyFlags[7] = {};
};

// The history of sent chat lines (oldest first, at most 20), shared by the
// chat scripts and the main screen's send button.
constexpr size_t kSentChatLinesMax = 20;
void RecordSentChatLine(const std::string& line);
const std::deque<std::string>& SentChatLines();
void ClearSentChatLines();

// What the chat scripts forward upwards (the main screen's list click and the
// protocol's send); installed by the program.
class ChatLuaHost {
public:
    virtual ~ChatLuaHost() = default;
    virtual void ChatClickOrPushItem(fairygui::GList* list, fairygui::GRichTextField* field) = 0;
    virtual void SendChat(const std::string& text) = 0;
};
// Without a host the absent host answers "not there" and the first question logs that it is missing.
void SetChatLuaHost(ChatLuaHost* host);
ChatLuaHost* InstalledChatLuaHost();

class ZRChatLua : public ZRService {
public:
    ZRChatLua();
    ~ZRChatLua() override;

    // ---- published to scripts ----
    void ChatClick(fairygui::GList* list, fairygui::GRichTextField* field);
    void SendSay(const std::string& text);
    void RecordChat(const std::string& text) { RecordSentChatLine(text); }
    int32_t GetItemNumSize(const std::string& name) const;
    std::vector<std::string> GetRecordOfName(const std::string& name) const;
    bool IsInsertPrivateTargetName(const std::string& name);
    void RemoveTargetChatRecord(const std::string& name);
    std::string GetFirstName() const;
    void AddChatBoard(const std::string&, int32_t, int32_t, const std::string&) {}
    // Removes every private-chat target with its entries.
    void ClearChatMsg();

    // Private-chat targets by name (byte order), each with its entries.
    std::map<std::string, std::vector<ZRChatEntry>> m_mapTargets;
};
