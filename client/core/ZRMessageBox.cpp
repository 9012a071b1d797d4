/*
 * Shows a box directly on the main thread, or on any thread while no director exists to carry it,
 * and otherwise posts it to the main thread.
 */
#include "core/ZRMessageBox.h"

#include <atomic>
#include <thread>

#include "engine/CCDirector.h"
#include "engine/CCMessageBox.h"
#include "engine/CCScheduler.h"

namespace {
std::thread::id& MainThreadId() {
    static std::thread::id id = std::this_thread::get_id();
    return id;
}
}  // namespace

void ZRMarkMainThread() { MainThreadId() = std::this_thread::get_id(); }

bool ZRIsMainThread() { return std::this_thread::get_id() == MainThreadId(); }

void ZRMessageBox(const std::string& text, const std::string& title) {
    if (ZRIsMainThread() || !cocos2d::Director::hasInstance()) {
        cocos2d::MessageBox(text.c_str(), title.c_str());
        return;
    }
    // Captured by value, because the caller's strings may be gone when the posted call runs.
    cocos2d::Director::postToMainThread([text, title]() { cocos2d::MessageBox(text.c_str(), title.c_str()); });
}
