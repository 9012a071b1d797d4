#pragma once
// The program's auto-play host (ZRAutoPlayHost.cpp), installed by the core services.
void InstallAutoPlayHost();
void UninstallAutoPlayHost();

// Back to the role selection, as the scripts and the automatic protection ask
// it: the script dialogs' interval callbacks stop first, then the log-out.
void LogOutToRoleSelection();
