#pragma once
// Small operations of other services that live beside the message classes because
// they work on message records (items, skill records, request records).
#include <cstdint>
#include <cstring>
#include <string>

#include "core/ItemTemplateTable.h"

class CGameItem;
struct MagicInfo;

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

// A copy of a record's text member (the monster actor's turn, walk and run
// messages copy the name text of their appearance record). A fixed text field
// ends at its first NUL or at its size, never past it.
template <class Record>
std::string RecordTextCopy(const Record& record) {
    if constexpr (requires { record.m_strText; }) {
        return std::string(record.m_strText);
    } else {
        return std::string(record.m_szText, strnlen(record.m_szText, sizeof(record.m_szText)));
    }
}
