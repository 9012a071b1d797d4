#pragma once
// A read-only view of the item service's template table. The item service lives
// high above the message records and the player files that look templates up, so
// it installs this view at start-up and they read it from here.
#include <cstdint>
#include <string>

// One template of the item service's table, as far as the lower layers need it.
struct ItemTemplateInfo {
    int32_t id = -1;
    std::string name;   // key name
    bool loaded = false;
};

// The item service's template table, indexed by template index. Entries may be missing.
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
