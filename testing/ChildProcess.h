// A forked child process that does one thing (take a lock, open a file ...),
// reports that it is ready and then stays alive until stopped, so a test can
// show what another running process holding something means.
#pragma once

#include <functional>

namespace zrtest {

class ChildProcess {
public:
    // `body` runs in the child; its result is reported as the ready answer.
    explicit ChildProcess(const std::function<bool()>& body);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // Waits for the child's answer: true when its body succeeded.
    bool ready(int timeoutMs = 5000);
    // Ends the child and waits for it.
    void stop();

private:
    int m_pid = -1;
    int m_readyFd = -1;
    int m_stopFd = -1;
};

}  // namespace zrtest
