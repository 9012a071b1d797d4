#pragma once
// Modal message boxes. Always logged as "MessageBox: <title>: <msg>". With a
// recorder installed the box is handed to it and nothing is shown (tests);
// otherwise an SDL box is shown when a real display exists, else only logged.
#include <functional>
#include <string>

namespace cocos2d {

using MessageBoxRecorder = std::function<void(const std::string& msg, const std::string& title)>;

void MessageBox(const char* msg, const char* title);

// nullptr removes the recorder. Thread-safe.
void setMessageBoxRecorder(MessageBoxRecorder recorder);
MessageBoxRecorder getMessageBoxRecorder();

}  // namespace cocos2d
