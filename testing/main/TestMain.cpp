// main() of every test program: the program folder (where the client keeps
// "Temp/" and its log) becomes a temp folder of this run, so a test never
// writes beside the test executable in the build tree.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

#include "os/ProcessInfo.h"

namespace {

// Death tests of the "threadsafe" style run this program again: the child
// inherits the folder through the environment and leaves its removal to the
// parent that made it.
constexpr const char* kFolderVariable = "ZR_TEST_PROGRAM_FOLDER";

std::string MakeRunFolder() {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = (tmp && *tmp ? std::string(tmp) : std::string("/tmp")) + "/zr-program-XXXXXX";
    if (!::mkdtemp(pattern.data())) return {};
    return pattern;
}

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    std::string folder;
    bool owned = false;
    if (const char* inherited = std::getenv(kFolderVariable); inherited && *inherited) {
        folder = inherited;
    } else {
        folder = MakeRunFolder();
        if (folder.empty()) {
            std::fprintf(stderr, "cannot make a temp program folder\n");
            return 2;
        }
        ::setenv(kFolderVariable, folder.c_str(), 1);
        owned = true;
    }
    SetProgramFolder(folder);
    const int result = RUN_ALL_TESTS();
    if (owned) {
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
    return result;
}
