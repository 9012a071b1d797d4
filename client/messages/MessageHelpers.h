#pragma once
// Small operations of other services that live beside the message classes because
// they work on message records (items, skill records, request records).
#include <cstdint>
#include <string>

class CGameItem;
struct MagicInfo;

// One template of the item service's table, as far as the helpers here need it.
struct ItemTemplateInfo {
    int32_t id = -1;
    std::string name;   // key name
    bool loaded = false;
};

// The item service's template table, indexed by template index; it lives above this
// folder, so the service installs a view of it at start-up. Entries may be missing.
class ItemTemplateTable {
public:
    virtual ~ItemTemplateTable() = default;
    virtual int32_t Size() const = 0;
    // Null when the index has no entry.
    virtual const ItemTemplateInfo* At(int32_t index) const = 0;

    // The table in use (null until installed). Installed once at start-up, read on
    // the main thread.
    static void Install(const ItemTemplateTable* table);
    static const ItemTemplateTable* Current();
};

// Replaces every occurrence of find, scanning left to right; occurrences do not
// overlap and the replacement is never scanned again. An empty find copies text.
std::string StringReplaceAll(const std::string& text, const std::string& find,
                             const std::string& replacement);

// True when the item names a loaded template of the item table and its 64-bit id
// (the first field of its data) equals id.
bool ItemMatchesId(const CGameItem& item, uint64_t id);

// Orderings used when the skill list is rebuilt: by the first of the sixteen u16
// values of the definition, and by the skill number. Both strict, unsigned.
bool SkillOrderByFirstValue(const MagicInfo& a, const MagicInfo& b);
bool SkillOrderBySkillNumber(const MagicInfo& a, const MagicInfo& b);

// A copy of a record's text member (the monster actor's turn, walk and run messages).
template <class Record>
std::string RecordTextCopy(const Record& record) {
    return std::string(record.m_strText);
}
