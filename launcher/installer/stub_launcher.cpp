// Stands in for the launcher in tests: appends one line per start to
// "launch-record.txt" in its working folder: the argument count, each
// argument and the working folder, separated by tabs.

#include <unistd.h>

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    std::string line = std::to_string(argc - 1);
    for (int i = 1; i < argc; ++i) {
        line += '\t';
        line += argv[i];
    }
    char cwd[4096] = {};
    line += "\tcwd=";
    line += getcwd(cwd, sizeof cwd) != nullptr ? cwd : "?";
    line += '\n';
    FILE* f = std::fopen("launch-record.txt", "ab");
    if (f == nullptr) {
        return 1;
    }
    std::fwrite(line.data(), 1, line.size(), f);
    std::fclose(f);
    return 0;
}
