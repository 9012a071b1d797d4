// Captures message boxes in a test: installs the engine's recorder, so no box
// is shown and nothing blocks; the previous recorder is put back on destruction.
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "engine/CCMessageBox.h"

namespace zrtest {

class MessageBoxRecorder {
public:
    struct Box {
        std::string text;
        std::string title;
    };

    MessageBoxRecorder();
    ~MessageBoxRecorder();
    MessageBoxRecorder(const MessageBoxRecorder&) = delete;
    MessageBoxRecorder& operator=(const MessageBoxRecorder&) = delete;

    size_t count() const;
    std::vector<Box> boxes() const;
    // The last box; an empty Box when none was shown.
    Box last() const;
    void clear();

private:
    mutable std::mutex m_mutex;
    std::vector<Box> m_boxes;
    cocos2d::MessageBoxRecorder m_previous;
};

}  // namespace zrtest
