#pragma once
// Puts the generated binding modules into the script host's module slots:
// "cc" (slot 1), the toolkit types (slot 12), the game classes (slot 13) and
// the event bridge (slot 15). The host's least registrations that the
// generated modules do not cover yet run right after them in the same slot.
void InstallBindingModules();
