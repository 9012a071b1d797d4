/*
 * Replaces the engine's message box hook with one that stores each text and title in a list; a
 * mutex guards the list, as boxes may come from other threads.
 */
#include "testing/MessageBoxRecorder.h"

namespace zrtest {

MessageBoxRecorder::MessageBoxRecorder() : m_previous(cocos2d::getMessageBoxRecorder())
{
    // The hook captures this, so it must not outlive the object; the destructor replaces it.
    cocos2d::setMessageBoxRecorder([this](const std::string& msg, const std::string& title) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_boxes.push_back(Box{msg, title});
    });
}

MessageBoxRecorder::~MessageBoxRecorder() { cocos2d::setMessageBoxRecorder(m_previous); }

size_t MessageBoxRecorder::count() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_boxes.size();
}

std::vector<MessageBoxRecorder::Box> MessageBoxRecorder::boxes() const
{
    // Copied under the lock, so the caller can read the result while other threads add boxes.
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_boxes;
}

MessageBoxRecorder::Box MessageBoxRecorder::last() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_boxes.empty() ? Box{} : m_boxes.back();
}

void MessageBoxRecorder::clear()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_boxes.clear();
}

}  // namespace zrtest
