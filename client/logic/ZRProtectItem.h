#pragma once
// One configured potion or protection item family of the automatic-protection
// settings, and the read-only view of its lists that the item searches use
// (the protection service owns the lists and installs the view).
#include <array>
#include <cstdint>
#include <string>
#include <vector>

struct ZRProtectItem {
    // bit 0: returnCity, which the potion searches read as "enabled"; bit 1..3:
    // returnTo "BQ", "MZ", "SBQ"; bit 8: randomFly.
    uint32_t m_nFlags = 0;
    std::string m_sItem;        // name 1
    std::string m_sBundle;      // name 2
    std::string m_sItemBind;    // name 3
    std::string m_sBundleBind;  // name 4
    std::string m_sDozen;       // name 5
    std::string m_sDozenBind;   // name 6

    bool IsEnabled() const { return (m_nFlags & 1u) != 0; }
    // Name n (1..6); an empty text for any other n.
    const std::string& Name(int32_t n) const;
    // Any of the six names equals the text, letters compared without case.
    bool MatchesAnyNameNoCase(const std::string& name) const;
};

// Letters A-Z/a-z compared without case, every other byte exactly.
bool EqualsNoCase(const std::string& a, const std::string& b);

struct ProtectItemLists {
    const std::vector<ZRProtectItem>* hp = nullptr;
    const std::vector<ZRProtectItem>* mp = nullptr;
    const std::vector<ZRProtectItem>* special = nullptr;  // the listed-potion search's list
};

// The lists the searches read (all null until the protection service installs them).
void SetProtectItemLists(const ProtectItemLists& lists);
const ProtectItemLists& GetProtectItemLists();
