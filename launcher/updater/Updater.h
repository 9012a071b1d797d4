#pragma once
// The console updater: started by the launcher with the program to restart,
// a wait in milliseconds and a second program; it waits, ends every running
// process of the two programs (only processes of this user whose executable
// is exactly that file, never itself) and starts the first one again.

#include <string>

namespace zrl {

int UpdaterMain(int argc, char** argv);

void ConsoleBanner(const std::string& title);
void ConsoleLine(const std::string& text);
void ConsoleStep(const std::string& name);
[[noreturn]] void ConsoleFail(const std::string& reason);
void ConsoleSuccess();
std::string LocalTimeText();

// Every '\' becomes '/', then one trailing '/' is removed.
void NormalizeTargetPath(std::string& path);
std::u16string PathBaseNameW(const std::u16string& path);

// The wait argument: leading decimal digits (with a sign) as the C library
// reads an integer, 0 when none; values below 500 count as 500.
int ParseWaitMs(const std::string& text);

// Ends this user's processes whose executable file is exactly path (a link
// resolved, a " (deleted)" mark ignored); never this process. Gives the count,
// or -1 when none was ended or the process list cannot be read. Paths arrive
// in the ANSI code page (UTF-8 here).
int KillProcessesByAcpPath(const std::string& path);
int KillProcessesByPath(const std::u16string& fullPath);

// Starts file (made absolute against the current folder) in folder, or in the
// file's own folder when folder is empty; no shell.
bool LaunchByPath(const std::string& file, const std::string& folder, const std::string& parameters);

}  // namespace zrl
