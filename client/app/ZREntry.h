#pragma once
// The program entry: crash reporting, the three engine-layer objects, the launch
// command line, the application loop and the teardown in reverse order.
#include <functional>
#include <string>

class AppDelegate;

// Deletes the gameplay container, the core block and the engine object, in that
// order, clearing each global right after its object is gone.
void DestroyEngineObjects();

// commandLine: the launcher's command line without the program name.
// runApp: runs the application loop and returns its exit code (the engine's own
// loop when empty).
int ZRProgramEntry(const std::u16string& commandLine, const std::function<int(AppDelegate&)>& runApp = {});

// Test seam: told "protection", "core", "engine" as each object is deleted.
void SetEntryObserver(std::function<void(const char*)> observer);
