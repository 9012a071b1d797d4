#include "logic/ZRChat.h"

bool ZRChat::IsSystemFilter(const std::string& text) const {
    if (text.empty()) return false;
    for (const auto& [word, on] : m_systemFilters)
        if (text.find(word) != std::string::npos) return true;
    return false;
}
