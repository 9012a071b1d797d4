/*
 * Holds one unowned global pointer; a later set simply replaces the earlier one.
 */
#include "core/IMarkupItemSource.h"

namespace {
IMarkupItemSource* g_pMarkupItemSource = nullptr;
}

void SetMarkupItemSource(IMarkupItemSource* source) { g_pMarkupItemSource = source; }

IMarkupItemSource* GetMarkupItemSource() { return g_pMarkupItemSource; }
