#pragma once
// The program's guild host: the local player actor, the actors' refresh
// flags, the person menu and the Lua calls the guild service asks for.
// Installed by the core block and removed when it goes.
void InstallGuildHost();
void RemoveGuildHost();
