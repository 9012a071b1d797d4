// A program for the updater tests: appends its process id to "pids.txt"
// beside itself, then waits until a file "stop" appears there. The time limit
// only ends a sleeper a crashed test left behind: it lies far beyond the tests'
// hang guard, so a slow machine never sees a sleeper end before it is killed.

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

int main() {
    char self[4096] = {};
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0) {
        return 1;
    }
    std::string dir(self, static_cast<size_t>(n));
    dir = dir.substr(0, dir.rfind('/') + 1);
    FILE* f = std::fopen((dir + "pids.txt").c_str(), "ab");
    if (f == nullptr) {
        return 1;
    }
    std::fprintf(f, "%d\n", static_cast<int>(getpid()));
    std::fclose(f);
    const auto until = std::chrono::steady_clock::now() + std::chrono::minutes(10);
    struct stat st {};
    while (std::chrono::steady_clock::now() < until) {
        if (stat((dir + "stop").c_str(), &st) == 0) {
            return 0;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return 0;
}
