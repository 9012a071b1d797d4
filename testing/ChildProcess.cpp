#include "testing/ChildProcess.h"

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace zrtest {

ChildProcess::ChildProcess(const std::function<bool()>& body) {
    int ready[2] = {-1, -1};
    int stop[2] = {-1, -1};
    if (::pipe(ready) != 0) return;
    if (::pipe(stop) != 0) {
        ::close(ready[0]);
        ::close(ready[1]);
        return;
    }
    const pid_t pid = ::fork();
    if (pid == 0) {
        // Only our two pipe ends stay open: a copy of another child's stop pipe
        // would keep that child waiting after its parent let it go.
        const long maxFd = ::sysconf(_SC_OPEN_MAX);
        for (int fd = 3; fd < (maxFd > 0 && maxFd < 65536 ? maxFd : 1024); ++fd)
            if (fd != ready[1] && fd != stop[0]) ::close(fd);
        const char answer = body() ? 1 : 0;
        (void)!::write(ready[1], &answer, 1);
        char byte = 0;
        (void)!::read(stop[0], &byte, 1);  // returns when the parent stops us or goes away
        ::_exit(0);
    }
    ::close(ready[1]);
    ::close(stop[0]);
    if (pid < 0) {
        ::close(ready[0]);
        ::close(stop[1]);
        return;
    }
    m_pid = pid;
    m_readyFd = ready[0];
    m_stopFd = stop[1];
}

ChildProcess::~ChildProcess() { stop(); }

bool ChildProcess::ready(int timeoutMs) {
    if (m_readyFd < 0) return false;
    pollfd p{m_readyFd, POLLIN, 0};
    if (::poll(&p, 1, timeoutMs) != 1) return false;
    char answer = 0;
    return ::read(m_readyFd, &answer, 1) == 1 && answer == 1;
}

void ChildProcess::stop() {
    if (m_stopFd >= 0) ::close(m_stopFd);
    if (m_readyFd >= 0) ::close(m_readyFd);
    m_stopFd = m_readyFd = -1;
    if (m_pid > 0) {
        int status = 0;
        ::waitpid(m_pid, &status, 0);
    }
    m_pid = -1;
}

}  // namespace zrtest
