// Captures the engine log for the object's lifetime. Lines may arrive from any
// thread; every query works on the lines seen so far. Captures nest: the
// innermost one receives the lines, and when it ends the enclosing capture (or
// none) gets the log hook back. A capture made with kSeesNested receives the
// lines of the captures inside it as well (a check over a whole run that the
// run's own captures must not blind).
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <string>
#include <vector>

namespace zrtest {

class LogCapture {
public:
    enum Nesting { kInnermostOnly, kSeesNested };
    explicit LogCapture(Nesting nesting = kInnermostOnly);
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    // Copy of the captured lines (without '\n'), in order.
    std::vector<std::string> lines() const;
    size_t size() const;
    // True when some line contains `text`.
    bool contains(const std::string& text) const;
    // True when some line is exactly `line`.
    bool hasLine(const std::string& line) const;
    // Index of the first line containing `text`, or -1.
    int find(const std::string& text) const;
    // Number of lines containing `text`.
    size_t count(const std::string& text) const;
    // Number of lines starting with `prefix`.
    size_t countPrefix(const std::string& prefix) const;
    // Waits until some line contains `text`; false when `timeout` passes first.
    bool waitFor(const std::string& text, std::chrono::milliseconds timeout) const;
    void clear();

private:
    static void Rehook();
    void append(const std::string& line);
    bool containsLocked(const std::string& text) const;

    const Nesting m_nesting;
    mutable std::mutex m_mutex;
    mutable std::condition_variable m_changed;
    std::vector<std::string> m_lines;
};

}  // namespace zrtest
