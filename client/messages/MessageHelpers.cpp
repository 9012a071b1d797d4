/*
 * Stateless operations on text, items and skill records; the item check fetches the current
 * template table on each call.
 */
#include "messages/MessageHelpers.h"

#include "messages/CGameItem.h"
#include "messages/Records.h"

std::string StringReplaceAll(const std::string& text, const std::string& find,
                             const std::string& replacement) {
    // An empty find would match everywhere without advancing pos, so the loop would never end.
    if (find.empty()) return text;
    std::string out;
    out.reserve(text.size());
    size_t pos = 0;
    while (pos < text.size()) {
        // Near the end compare sees only the characters left, so a short tail differs: replacing
        // "aa" by "b" in "aaa" gives "ba".
        if (text.compare(pos, find.size(), find) == 0) {
            out += replacement;
            pos += find.size();
        } else {
            out += text[pos];
            ++pos;
        }
    }
    return out;
}

bool ItemMatchesId(const CGameItem& item, uint64_t id) {
    // An empty item (index -1) never reaches the table.
    const int32_t index = item.m_nTemplateIndex;
    if (index < 0) return false;
    const ItemTemplateTable* table = ItemTemplateTable::Current();
    if (!table || index >= table->Size()) return false;
    const ItemTemplateInfo* tpl = table->At(index);
    if (!tpl || !tpl->loaded) return false;
    return item.m_data.m_nGuid == id;
}

// Equal values give false both ways, so an unstable sort may leave such skills in either order.
bool SkillOrderByFirstValue(const MagicInfo& a, const MagicInfo& b) {
    return a.m_config.m_awNeedLevel[0] < b.m_config.m_awNeedLevel[0];
}

bool SkillOrderBySkillNumber(const MagicInfo& a, const MagicInfo& b) {
    return a.m_config.m_wMagicId < b.m_config.m_wMagicId;
}
