#pragma once
// The program's auto-play host (ZRAutoPlayHost.cpp), installed by the core services.
void InstallAutoPlayHost();
void UninstallAutoPlayHost();

// Back to role selection from the game: every open script dialog's timers stop
// first, then the game scene logs out (the protection's "小退" entry and the
// scripts' request both come here).
void LeaveForRoleSelection();
