// Per-player files are read back from the writable folder, where anything may
// have been written: the item filter text (GB18030) and the F12 key document.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/ZRText.h"
#include "core/ItemTemplateTable.h"
#include "settings/HotkeyText.h"
#include "settings/PlayerFiles.h"

namespace {
// Runs the same bytes through two readers: as item filter text, converted to UTF-8, parsed,
// rebuilt and parsed again, and as a JSON key document applied to fresh tables and written out.
// The three fixed templates here stand for the item table.
struct Templates : ItemTemplateTable {
    std::vector<ItemTemplateInfo> items{{10, "金创药", true}, {11, "太阳水", true}, {12, "A", true}};
    int32_t Size() const override { return static_cast<int32_t>(items.size()); }
    const ItemTemplateInfo* At(int32_t i) const override {
        return i >= 0 && i < Size() ? &items[static_cast<size_t>(i)] : nullptr;
    }
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Static, so the installed pointer stays valid between inputs.
    static Templates templates;
    ItemTemplateTable::Install(&templates);
    const std::string bytes(reinterpret_cast<const char*>(data), size);

    ItemFilterTable table;
    ParseItemFilterText(GbkToUtf8(bytes), table);
    ItemFilterTable again;
    ParseItemFilterText(BuildItemFilterText(table), again);
    // Only the number of entries is compared, not their contents.
    if (again.size() != table.size()) __builtin_trap();

    // With exceptions switched off, malformed JSON comes back as a discarded value.
    nlohmann::json doc = nlohmann::json::parse(bytes, nullptr, false);
    if (!doc.is_discarded()) {
        HotkeyTables tables;
        ApplyCustomKeysDocument(doc, tables);
        (void)BuildCustomKeysDocument(tables).dump(4, ' ', false, nlohmann::json::error_handler_t::replace);
    }
    return 0;
}
