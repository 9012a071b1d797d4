#include "testing/LogCapture.h"

#include <algorithm>

#include "engine/CCLog.h"

namespace zrtest {

namespace {

// The live captures, innermost last. The log has no way to read its hook
// back, so this stack is what lets a capture hand the hook back on exit.
std::mutex g_stackMutex;
std::vector<LogCapture*> g_stack;

}  // namespace

// Points the log hook at the innermost capture and at every capture that sees
// nested lines; the hook runs under the log's own mutex and only stores the
// line, so the receivers are fixed here rather than looked up per line.
// Called with g_stackMutex held.
void LogCapture::Rehook() {
    if (g_stack.empty()) {
        cocos2d::setLogHook(nullptr);
        return;
    }
    std::vector<LogCapture*> receivers;
    for (LogCapture* capture : g_stack)
        if (capture->m_nesting == kSeesNested && capture != g_stack.back()) receivers.push_back(capture);
    receivers.push_back(g_stack.back());
    cocos2d::setLogHook([receivers](const std::string& line) {
        for (LogCapture* capture : receivers) capture->append(line);
    });
}

LogCapture::LogCapture(Nesting nesting) : m_nesting(nesting) {
    std::lock_guard<std::mutex> lock(g_stackMutex);
    g_stack.push_back(this);
    Rehook();
}

LogCapture::~LogCapture() {
    std::lock_guard<std::mutex> lock(g_stackMutex);
    g_stack.erase(std::remove(g_stack.begin(), g_stack.end(), this), g_stack.end());
    // setLogHook takes the log mutex, so once it returns no call into this
    // object's hook is still running.
    Rehook();
}

void LogCapture::append(const std::string& line) {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_lines.push_back(line);
    }
    m_changed.notify_all();
}

std::vector<std::string> LogCapture::lines() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_lines;
}

size_t LogCapture::size() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_lines.size();
}

bool LogCapture::containsLocked(const std::string& text) const {
    for (const auto& l : m_lines)
        if (l.find(text) != std::string::npos) return true;
    return false;
}

bool LogCapture::contains(const std::string& text) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return containsLocked(text);
}

bool LogCapture::hasLine(const std::string& line) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return std::find(m_lines.begin(), m_lines.end(), line) != m_lines.end();
}

int LogCapture::find(const std::string& text) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    for (size_t i = 0; i < m_lines.size(); ++i)
        if (m_lines[i].find(text) != std::string::npos) return static_cast<int>(i);
    return -1;
}

size_t LogCapture::count(const std::string& text) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return static_cast<size_t>(std::count_if(m_lines.begin(), m_lines.end(), [&](const std::string& l) {
        return l.find(text) != std::string::npos;
    }));
}

size_t LogCapture::countPrefix(const std::string& prefix) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return static_cast<size_t>(std::count_if(m_lines.begin(), m_lines.end(), [&](const std::string& l) {
        return l.compare(0, prefix.size(), prefix) == 0;
    }));
}

bool LogCapture::waitFor(const std::string& text, std::chrono::milliseconds timeout) const {
    std::unique_lock<std::mutex> lock(m_mutex);
    return m_changed.wait_for(lock, timeout, [&] { return containsLocked(text); });
}

void LogCapture::clear() {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_lines.clear();
}

}  // namespace zrtest
