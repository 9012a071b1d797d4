/*
 * Launches a program through posix_spawn, with the directory change and the new session prepared
 * in two objects that are destroyed again before returning. The child inherits this process's
 * environment.
 */
#include "os/Spawn.h"

#include <spawn.h>
#include <unistd.h>

extern char** environ;

bool SpawnDetached(const std::string& exe, const std::string& workDir, const std::vector<std::string>& args,
                   int* outPid)
{
    if (exe.empty())
        return false;
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attr;
    if (posix_spawn_file_actions_init(&actions) != 0)
        return false;
    if (posix_spawnattr_init(&attr) != 0) {
        posix_spawn_file_actions_destroy(&actions);
        return false;
    }
    bool ok = workDir.empty() || posix_spawn_file_actions_addchdir_np(&actions, workDir.c_str()) == 0;
    // Own session: the started program outlives this one and its terminal.
    ok = ok && posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSID) == 0;
    pid_t pid = -1;
    if (ok) {
        std::string path = exe;
        // The directory change happens in the child before the program is loaded, so with workDir
        // /opt/a the name run becomes ./run and starts /opt/a/run.
        if (path.find('/') == std::string::npos)
            path = "./" + path;  // never a PATH search
        // argv takes writable pointers, so these copies must live until posix_spawn returns.
        std::vector<std::string> copies(args);
        std::vector<char*> argv;
        argv.push_back(path.data());
        for (std::string& a : copies)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        ok = posix_spawn(&pid, path.c_str(), &actions, &attr, argv.data(), environ) == 0;
    }
    posix_spawnattr_destroy(&attr);
    posix_spawn_file_actions_destroy(&actions);
    if (ok && outPid != nullptr)
        *outPid = pid;
    return ok;
}
