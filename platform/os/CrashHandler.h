// Fatal-signal handlers that write a crash report file ("crash_<pid>.txt") into
// a folder and then let the signal end the process as it would have without them.
#pragma once

#include <string>

// Installs the handlers (SIGSEGV, SIGABRT, SIGFPE, SIGILL, SIGBUS, on a stack of
// their own); each report starts with `header`. False when already installed.
bool InstallCrashHandler(const std::string& folder, const std::string& header);
// Puts the previous handlers back; false when not installed.
bool UninstallCrashHandler();
bool IsCrashHandlerInstalled();
// The folder of later reports ('/' appended when missing).
void SetCrashReportFolder(const std::string& folder);
