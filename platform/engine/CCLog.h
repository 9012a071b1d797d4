#pragma once
// One log sink for the whole program: every line goes to stderr and, once a
// log file is known, is appended to that file. Thread-safe.
#include <functional>
#include <string>
#include <vector>

namespace cocos2d {

// Formats one line (printf rules), appends '\n' and writes it to stderr and to
// the log file. Long lines are never cut.
void log(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Explicit log file; an empty path returns to the default. Without an
// explicit path the file is "<writable path>Qel2.log" once the writable path
// has been set (FileUtils::setWritablePath); before that stderr only.
void setLogFilePath(const std::string& path);
std::string getLogFilePath();
// The files the log writes to or defaults to: the current one first, then the
// explicit and the default one. The log holds what the client keeps from
// scripts (the account a login answers), so these are among the scripts'
// private files, and so is each earlier path (a "<writable path>Qel2.log" left
// behind when the writable folder moved or an explicit path replaced it;
// appended to, it also holds earlier sessions' lines): every path the log
// takes is kept by FileUtils::keepScriptPrivateFile.
std::vector<std::string> getLogFiles();

// Called by FileUtils::setWritablePath: the folder of the default log file.
void setDefaultLogDirectory(const std::string& folder);

// Quiet: lines reach only the hook, neither stderr nor the file (a fuzzing run
// writes no log of its millions of inputs unless asked to).
void setLogQuiet(bool quiet);

// Every formatted line (without '\n') is also handed to the hook; nullptr clears it.
// The hook runs under the log mutex: it must not call log() itself.
void setLogHook(std::function<void(const std::string&)> hook);

}  // namespace cocos2d
