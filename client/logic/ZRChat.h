#pragma once
// The chat service: the system-message filter words (lines the server sends
// as "系统" are dropped by the chat board when they contain one of them) and
// the record of private chat lines (at most 100, oldest first) that the chat
// record window reads through "LUA-聊天内容单条" and "LUA-聊天内容多条".
#include <cstddef>
#include <string>
#include <unordered_map>
#include <vector>

namespace fairygui {
class GObject;
}

class ZRChat {
public:
    static constexpr size_t kMaxSecretLines = 100;

    // True when at least one word occurs in the text (byte-wise); an empty text
    // holds no word, an empty word is found in every other text.
    bool IsSystemFilter(const std::string& text) const;
    void AddSystemFilter(const std::string& word) { m_systemFilters[word] = true; }
    void DelSystemFilter(const std::string& word) { m_systemFilters.erase(word); }
    void DelSystemFilterAll() { m_systemFilters.clear(); }
    size_t SystemFilterCount() const { return m_systemFilters.size(); }

    // Records a private chat line: the single-line option first, the window's
    // update (which still sees the old list), the line appended (the oldest
    // dropped past 100), then the list option written.
    void AddSecretChat(const std::string& line);
    void PublishSecretChat() const;
    const std::vector<std::string>& SecretLines() const { return m_secretLines; }
    // A click on the object puts "/" + the line's second word + " " into the
    // chat input.
    void CreateClickEvent(fairygui::GObject* object, const std::string& line);
    static void OnChatLineClick(const std::string& line);

private:
    std::unordered_map<std::string, bool> m_systemFilters;
    std::vector<std::string> m_secretLines;
};
