#pragma once
// The program's auto-play host (ZRAutoPlayHost.cpp), installed by the core services.
void InstallAutoPlayHost();
void UninstallAutoPlayHost();
