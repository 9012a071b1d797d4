/*
 * Logs each message, then hands it to an installed recorder or, failing that, to a blocking SDL
 * box when a display exists. The recorder is shared between threads, so one mutex guards its
 * setting, reading and copying.
 */
#include "engine/CCMessageBox.h"

#include <SDL.h>

#include <cstdlib>
#include <cstring>
#include <mutex>

#include "engine/CCLog.h"

namespace cocos2d {
namespace {

std::mutex& recorderMutex() {
    static std::mutex m;
    return m;
}

MessageBoxRecorder& recorder() {
    static MessageBoxRecorder r;
    return r;
}

bool envSet(const char* name) {
    const char* v = std::getenv(name);
    return v != nullptr && *v != '\0';
}

// A box can only be shown (and answered) on a real display.
bool hasRealDisplay() {
    // These two SDL drivers draw nothing visible, so they rule out a box even when DISPLAY is set.
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    if (driver != nullptr && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0))
        return false;
    return envSet("DISPLAY") || envSet("WAYLAND_DISPLAY");
}

}  // namespace

void MessageBox(const char* msg, const char* title) {
    const std::string text = msg != nullptr ? msg : "";
    const std::string caption = title != nullptr ? title : "";
    log("MessageBox: %s: %s", caption.c_str(), text.c_str());

    MessageBoxRecorder rec;
    {
        // Copy under the lock but call after it is released: the mutex is not recursive, so a
        // recorder that itself calls MessageBox or setMessageBoxRecorder would otherwise deadlock.
        std::lock_guard<std::mutex> lock(recorderMutex());
        rec = recorder();
    }
    if (rec) {
        rec(text, caption);
        return;
    }
    if (!hasRealDisplay()) return;
    if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, caption.c_str(), text.c_str(), nullptr) != 0)
        log("MessageBox: cannot show the box: %s", SDL_GetError());
}

void setMessageBoxRecorder(MessageBoxRecorder r) {
    std::lock_guard<std::mutex> lock(recorderMutex());
    recorder() = std::move(r);
}

MessageBoxRecorder getMessageBoxRecorder() {
    std::lock_guard<std::mutex> lock(recorderMutex());
    return recorder();
}

}  // namespace cocos2d
