// quvsdk-host CONFIG [--seconds N] [--threads N] [--library PATH]
// quvsdk-host --null [--library PATH]
//   loads libquvsdk.so (by absolute path), calls quvsdkStart(CONFIG) from N
//   threads at once (default 1), prints "quvsdkStart: <code>" per call and
//   then stays alive N seconds (default 0) so the tunnel keeps working.
#include <dlfcn.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

int usage()
{
    std::fprintf(stderr, "usage: quvsdk-host CONFIG|--null [--seconds N] [--threads N] [--library PATH]\n");
    return 2;
}

bool number(const char* text, long max, long& out)
{
    if (text == nullptr)
        return false;
    char* end = nullptr;
    const long v = std::strtol(text, &end, 10);
    if (*text == '\0' || *end != '\0' || v < 0 || v > max)
        return false;
    out = v;
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
        return usage();
    const bool nullConfig = std::strcmp(argv[1], "--null") == 0;
    const char* config = nullConfig ? nullptr : argv[1];
    std::string library = QUVSDK_LIBRARY;
    long seconds = 0;
    long threads = 1;
    for (int i = 2; i < argc; i += 2) {
        const std::string arg = argv[i];
        const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
        if (arg == "--seconds" && number(value, 86400, seconds))
            continue;
        if (arg == "--threads" && number(value, 16, threads) && threads > 0)
            continue;
        if (arg == "--library" && value != nullptr && value[0] == '/') {
            library = value;
            continue;
        }
        return usage();
    }
    void* handle = ::dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        std::fprintf(stderr, "quvsdk-host: cannot load %s: %s\n", library.c_str(), ::dlerror());
        return 1;
    }
    using StartFn = int32_t (*)(const char*);
    auto start = reinterpret_cast<StartFn>(::dlsym(handle, "quvsdkStart"));
    if (start == nullptr) {
        std::fprintf(stderr, "quvsdk-host: no quvsdkStart in %s\n", library.c_str());
        return 1;
    }
    std::vector<std::thread> callers;
    for (long t = 0; t < threads; ++t) {
        callers.emplace_back([start, config] {
            const int32_t result = start(config);
            std::printf("quvsdkStart: %d\n", result);
            std::fflush(stdout);
        });
    }
    for (auto& t : callers)
        t.join();
    std::this_thread::sleep_for(std::chrono::seconds(seconds));
    // The library's threads run until the process ends; leave without unloading it.
    std::fflush(stdout);
    std::_Exit(0);
}
