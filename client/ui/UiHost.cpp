/*
 * Keeps the process-wide pointer to the installed host without owning it.
 */
#include "ui/UiHost.h"

namespace {
UiHost* g_pUiHost = nullptr;
}  // namespace

void SetUiHost(UiHost* host) { g_pUiHost = host; }
UiHost* GetUiHost() { return g_pUiHost; }
