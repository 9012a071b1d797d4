#pragma once
// Start-up and configuration message boxes (text first, title second). Called
// from a loader thread, the box is handed to the main thread through the
// director's scheduler, so windows are only ever touched on the main thread.
#include <string>

void ZRMessageBox(const std::string& text, const std::string& title);

// The thread that runs the main loop; set once at start-up (defaults to the
// thread that first touched this module).
void ZRMarkMainThread();
bool ZRIsMainThread();
