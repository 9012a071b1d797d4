/*
 * Shares one table pointer atomically; nothing here deletes the table, so it must outlive its
 * readers.
 */
#include "core/ItemTemplateTable.h"

#include <atomic>

namespace {
std::atomic<const ItemTemplateTable*> g_itemTemplates{nullptr};
}  // namespace

void ItemTemplateTable::Install(const ItemTemplateTable* table) { g_itemTemplates.store(table); }

const ItemTemplateTable* ItemTemplateTable::Current() { return g_itemTemplates.load(); }
