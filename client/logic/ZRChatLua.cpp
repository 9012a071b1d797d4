/*
 * Serves the chat scripts from two stores: a history of sent lines shared by the whole process,
 * and a map of private-chat targets owned by each service object. Clicks and outgoing text go to
 * the installed host, or to a stand-by object when none is set. Sending does not record the line;
 * scripts call RecordChat for that.
 */
#include "logic/ZRChatLua.h"

#include "core/ZRMissingHost.h"
#include "logic/ChatLuaHostAbsent.h"

namespace {
std::deque<std::string> g_sentChatLines;
ChatLuaHost* g_chatLuaHost = nullptr;
ChatLuaHost& ChatLuaHostInUse() { return ZRHostOrAbsent<ChatLuaHostAbsent>(g_chatLuaHost, "ZRChatLua", "ChatLuaHost"); }
}  // namespace

void RecordSentChatLine(const std::string& line) {
    g_sentChatLines.push_back(line);
    if (g_sentChatLines.size() > kSentChatLinesMax) g_sentChatLines.pop_front();
}

const std::deque<std::string>& SentChatLines() { return g_sentChatLines; }

void ClearSentChatLines() { g_sentChatLines.clear(); }

void SetChatLuaHost(ChatLuaHost* host) { g_chatLuaHost = host; }
ChatLuaHost* InstalledChatLuaHost() { return g_chatLuaHost; }

ZRChatLua::ZRChatLua() : ZRService(nullptr) {}

ZRChatLua::~ZRChatLua() = default;

void ZRChatLua::ChatClick(fairygui::GList* list, fairygui::GRichTextField* field) {
    ChatLuaHostInUse().ChatClickOrPushItem(list, field);
}

void ZRChatLua::SendSay(const std::string& text) { ChatLuaHostInUse().SendChat(std::string(text)); }

int32_t ZRChatLua::GetItemNumSize(const std::string& name) const {
    if (name.empty()) return 0;
    // Uses find rather than the index operator, which would create a target just by asking about
    // it.
    auto it = m_mapTargets.find(name);
    return it != m_mapTargets.end() ? static_cast<int32_t>(it->second.size()) : 0;
}

std::vector<std::string> ZRChatLua::GetRecordOfName(const std::string& name) const {
    std::vector<std::string> out;
    if (name.empty()) return out;
    auto it = m_mapTargets.find(name);
    if (it == m_mapTargets.end()) return out;
    for (const ZRChatEntry& entry : it->second) out.push_back(entry.strText);
    return out;
}

bool ZRChatLua::IsInsertPrivateTargetName(const std::string& name) {
    if (name.empty()) return false;
    // True only for a new name; emplace leaves the entries of an existing target untouched.
    return m_mapTargets.emplace(name, std::vector<ZRChatEntry>{}).second;
}

void ZRChatLua::RemoveTargetChatRecord(const std::string& name) {
    if (!name.empty()) m_mapTargets.erase(name);
}

std::string ZRChatLua::GetFirstName() const {
    // The map is sorted, so this is the smallest name and not the earliest one inserted.
    return m_mapTargets.empty() ? std::string() : m_mapTargets.begin()->first;
}

void ZRChatLua::ClearChatMsg() { m_mapTargets.clear(); }
