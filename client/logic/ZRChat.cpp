/*
 * Keeps the filter words and private lines, and passes the lines on as script options. A new line
 * goes through AddSecretChat, which ends by publishing the full list; a clicked line is turned
 * into a private-chat prefix for the input box.
 */
#include "logic/ZRChat.h"

#include <nlohmann/json.hpp>

#include "core/ZRStringHelper.h"
#include "fairygui/GObject.h"
#include "logic/ItemHost.h"
#include "logic/SocialHost.h"
#include "settings/ValueSystem.h"
#include "ui/UIItemComp.h"

bool ZRChat::IsSystemFilter(const std::string& text) const {
    if (text.empty()) return false;
    for (const auto& [word, on] : m_systemFilters)
        if (text.find(word) != std::string::npos) return true;
    return false;
}

void ZRChat::AddSecretChat(const std::string& line) {
    if (ValueSystem* values = ValueSystem::GetInstance()) values->SetString("LUA-聊天内容单条", line, 0);
    GetItemHost().TriggerUpdateCxx("聊天记录/聊天内容");
    m_secretLines.push_back(line);
    if (m_secretLines.size() > kMaxSecretLines) m_secretLines.erase(m_secretLines.begin());
    PublishSecretChat();
}

void ZRChat::PublishSecretChat() const {
    nlohmann::json list = nlohmann::json::array();
    for (const std::string& line : m_secretLines) list.push_back(line);
    // The replace handler swaps bytes that are not valid UTF-8 for a substitute character; the
    // default handler would throw on them.
    if (ValueSystem* values = ValueSystem::GetInstance())
        values->SetString("LUA-聊天内容多条", list.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace), 0);
}

void ZRChat::CreateClickEvent(fairygui::GObject* object, const std::string& line) {
    if (object == nullptr) return;
    // One listener per line object however often a script binds it.
    SetSlotListener(object, fairygui::UIEventType::Click, this, [line](fairygui::EventContext*) { OnChatLineClick(line); });
}

void ZRChat::OnChatLineClick(const std::string& line) {
    std::vector<std::string> words;
    SplitByAnyOf(words, line, " ");
    // A line without a second word has no name to address. "a Bob hi" gives "/Bob ", and a name
    // that already starts with "/" gets no second one.
    if (words.size() < 2) return;
    const std::string& name = words[1];
    GetSocialHost().SetChatInput(name.rfind('/', 0) == 0 ? name + " " : "/" + name + " ");
}
