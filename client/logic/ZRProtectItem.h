#pragma once
// One configured potion or protection item family of the automatic-protection
// settings ("Config/Setting.xml"), the reader of that file, and the read-only
// view of its lists that the item searches use (the protection service owns
// the lists and installs the view).
#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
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

    static constexpr uint32_t kReturnCity = 1u << 0;
    static constexpr uint32_t kReturnToBQ = 1u << 1;
    static constexpr uint32_t kReturnToMZ = 1u << 2;
    static constexpr uint32_t kReturnToSBQ = 1u << 3;
    static constexpr uint32_t kRandomFly = 1u << 8;

    bool IsEnabled() const { return (m_nFlags & kReturnCity) != 0; }
    // Name n (1..6); an empty text for any other n.
    const std::string& Name(int32_t n) const;
    // The name equals the single item or the bound single item (exact bytes).
    bool MatchesItem(const std::string& name) const;
    // The name equals any of the six names (exact bytes).
    bool MatchesAnyName(const std::string& name) const;
};

// The first entry of the list whose single item or bound single item is the name.
const ZRProtectItem* FindProtectItemByName(const std::vector<ZRProtectItem>& list, const std::string& name);

struct ProtectItemLists {
    const std::vector<ZRProtectItem>* hp = nullptr;
    const std::vector<ZRProtectItem>* mp = nullptr;
    const std::vector<ZRProtectItem>* special = nullptr;  // the listed-potion search's list
    const std::vector<ZRProtectItem>* reel = nullptr;     // scrolls, return-to-town items
};

// The lists the searches read (all null until the protection service installs them).
void SetProtectItemLists(const ProtectItemLists& lists);
const ProtectItemLists& GetProtectItemLists();

// The lists "Config/Setting.xml" fills; the reader appends to them (the owner
// empties them and adds its built-in entries first).
struct ProtectSettingsLists {
    std::map<std::string, std::string>* attributeNames = nullptr;
    std::vector<ZRProtectItem>* hp = nullptr;
    std::vector<ZRProtectItem>* mp = nullptr;
    std::vector<ZRProtectItem>* special = nullptr;
    std::vector<ZRProtectItem>* reel = nullptr;
    std::vector<ZRProtectItem>* pushHotKeys = nullptr;
    std::vector<ZRProtectItem>* notPushHotKeys = nullptr;
    std::vector<std::string>* quickCmds = nullptr;  // replaced only when the file has QuickCmds
    bool* quickCmdsRead = nullptr;                  // set when they were replaced
};

// The text of the back-to-role-selection entry and of the unselected entry.
extern const char* const kProtectLogoutEntry;    // "小退"
extern const char* const kProtectNoneEntry;      // "未选择"
extern const char* const kProtectAutoEntry;      // "自动"

// Reads the file's bytes (any root element) into the lists. closeBook drops the
// Reel elements, closeLogout the "小退" entry. False for empty bytes, XML that
// does not parse or no root element; the lists may then hold what was read
// before the failure was found (nothing: the parse precedes every append).
bool ReadProtectSettingsXml(const char* bytes, size_t size, bool closeBook, bool closeLogout,
                            const ProtectSettingsLists& out);
