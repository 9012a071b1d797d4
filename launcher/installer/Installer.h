#pragma once
// The installer's main sequence: read the configuration carried in its own
// program file, optionally move itself to a folder the user picks, then repair
// or fully install the distribution and hand over to the launcher.

#include <functional>
#include <string>

namespace zrl {

// What the installer needs of its surroundings. The defaults talk to the
// terminal and start real programs; tests put recorders in their place.
struct InstallerEnv {
    std::string ownExePath;  // '/' separators; the file whose resources are read
    // An error box: title "重要提示", OK only.
    std::function<void(const std::string& title, const std::string& text)> showError;
    // The relocation question: true for Yes.
    std::function<bool(const std::string& title, const std::string& text)> askYesNo;
    // The folder choice: the chosen folder, or empty when cancelled.
    std::function<std::string(const std::string& title)> browseForFolder;
    std::function<bool(const std::string& file, const std::string& folder, const std::string& parameters)> launch;
    std::function<void(int64_t ms)> sleepMs;
};

// The environment of a real run: the program's own file, the terminal for the
// question and the folder (when standard input is one; otherwise the answer
// is "install beside the installer"), errors on standard error.
InstallerEnv DefaultInstallerEnv();

// The program entry; commandLine is the part after the program name. Always 0.
int InstallerMain(const std::u16string& commandLine, const InstallerEnv& env);

// True when a copy of the installer was made in a folder the user chose and
// started there (this instance then ends without installing).
bool OfferRelocation(const std::string& ownFolder, const std::string& ownExePath, const std::string& installFolder,
                     const std::string& runPath, const InstallerEnv& env);

// The argument vector as the one command-line string the installer reads.
std::u16string JoinCommandLine(int argc, char** argv);

}  // namespace zrl
