// Paths of the running process.
#pragma once

#include <string>

// Absolute path of the running executable (/proc/self/exe); empty on failure.
std::string GetModuleFilePath();
// Folder of the running executable, without a trailing '/'; empty on failure.
std::string GetModuleDirectory();
// Folder the program keeps its own files under (its "Temp/" among them), without a
// trailing '/': the executable's folder unless SetProgramFolder chose another.
std::string GetProgramFolder();
// Makes `folder` the program folder; "" goes back to the executable's folder.
// Test programs give every run a temp folder this way, so nothing is written
// beside the test executable.
void SetProgramFolder(const std::string& folder);
// The id of this process.
int CurrentProcessId();
// Current working folder, without a trailing '/' (except for "/"); empty on failure.
std::string GetWorkingDirectory();
// Changes the working folder; false when the folder cannot be entered.
bool SetWorkingDirectory(const std::string& path);
