// Any bytes as "Config/GroupItemList.xml": no suit with a negative id, every
// suit found through its piece names is one of the table's, and the suit
// section builds for each.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "logic/ZRSuits.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    SuitTables t;
    if (!t.Parse(reinterpret_cast<const char*>(data), size)) return 0;
    ItemTipTables tips;
    SuitLook look;
    look.showSingle = size % 2 == 0;
    look.rowNum = static_cast<int32_t>(size % 5) - 2;
    auto lines = [](const std::vector<tagItemAttr>& attrs, const std::string& colour) {
        std::string out;
        for (size_t i = 0; i < attrs.size(); ++i) out += "<font color='" + colour + "'>x</font><br/>";
        return out;
    };
    for (const auto& [id, suit] : t.Suits()) {
        if (id < 0 || suit.m_nId != id) std::abort();
        for (const SuitSlot& slot : suit.m_slots) {
            for (SuitConfig* found : t.FindSuitsOfItem(slot.m_strName, true, look.showSingle))
                if (t.FindSuit(found->m_nId) != found) std::abort();
        }
        (void)BuildSuitSection(suit, static_cast<uint32_t>(suit.m_slots.size()), 0, look, t, tips, lines);
    }
    return 0;
}
