// Paths of the running process.
#pragma once

#include <string>

// Absolute path of the running executable (/proc/self/exe); empty on failure.
std::string GetModuleFilePath();
// Folder of the running executable, without a trailing '/'; empty on failure.
std::string GetModuleDirectory();
// The id of this process.
int CurrentProcessId();
// Current working folder, without a trailing '/' (except for "/"); empty on failure.
std::string GetWorkingDirectory();
// Changes the working folder; false when the folder cannot be entered.
bool SetWorkingDirectory(const std::string& path);
