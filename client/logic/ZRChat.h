#pragma once
// The chat service's system-message filter: lines the server sends as "系统"
// are dropped by the chat board when they contain one of these words. Scripts
// maintain the words.
#include <string>
#include <unordered_map>

class ZRChat {
public:
    // True when at least one word occurs in the text (byte-wise); an empty text
    // holds no word, an empty word is found in every other text.
    bool IsSystemFilter(const std::string& text) const;
    void AddSystemFilter(const std::string& word) { m_systemFilters[word] = true; }
    void DelSystemFilter(const std::string& word) { m_systemFilters.erase(word); }
    void DelSystemFilterAll() { m_systemFilters.clear(); }
    size_t SystemFilterCount() const { return m_systemFilters.size(); }

private:
    std::unordered_map<std::string, bool> m_systemFilters;
};
