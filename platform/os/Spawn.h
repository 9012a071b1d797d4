// Starting other programs without a shell.
#pragma once

#include <string>
#include <vector>

// Starts a program detached (own session, not waited for) with posix_spawn.
// exe is absolute, or relative to workDir when workDir is not empty; never
// looked up on PATH. args follow the program name as they stand. outPid, when
// given, receives the child's id. False when the program could not be started.
bool SpawnDetached(const std::string& exe, const std::string& workDir, const std::vector<std::string>& args,
                   int* outPid = nullptr);
