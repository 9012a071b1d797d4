#include "logic/ZRProtectItem.h"

namespace {
ProtectItemLists g_lists;

char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
}  // namespace

const std::string& ZRProtectItem::Name(int32_t n) const {
    static const std::string kEmpty;
    switch (n) {
        case 1: return m_sItem;
        case 2: return m_sBundle;
        case 3: return m_sItemBind;
        case 4: return m_sBundleBind;
        case 5: return m_sDozen;
        case 6: return m_sDozenBind;
        default: return kEmpty;
    }
}

bool ZRProtectItem::MatchesAnyNameNoCase(const std::string& name) const {
    for (int32_t n = 1; n <= 6; ++n) {
        if (EqualsNoCase(Name(n), name)) return true;
    }
    return false;
}

bool EqualsNoCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (Lower(a[i]) != Lower(b[i])) return false;
    }
    return true;
}

void SetProtectItemLists(const ProtectItemLists& lists) { g_lists = lists; }

const ProtectItemLists& GetProtectItemLists() { return g_lists; }
