// One program for every fuzz target: the name it is started under (a link named
// after the target) or ZR_FUZZ_TARGET picks the target.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/CCLog.h"
#include "zr_fuzz_table.h"

namespace {

const zrfuzz::Target* gTarget = nullptr;

const char* BaseName(const char* path) {
    const char* slash = std::strrchr(path, '/');
    return slash ? slash + 1 : path;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    const char* wanted = std::getenv("ZR_FUZZ_TARGET");
    if (!wanted || !*wanted) wanted = (*argc > 0 && (*argv)[0]) ? BaseName((*argv)[0]) : "";
    for (const auto& t : zrfuzz::kTargets) {
        if (std::strcmp(t.name, wanted) == 0) gTarget = &t;
    }
    // Targets run the client's code, which logs: millions of inputs would fill a disk.
    // ZR_FUZZ_LOG=1 asks for the lines.
    const char* logWanted = std::getenv("ZR_FUZZ_LOG");
    if (logWanted == nullptr || *logWanted == '\0' || std::strcmp(logWanted, "0") == 0) cocos2d::setLogQuiet(true);
    if (!gTarget) {
        std::fprintf(stderr, "zr_fuzz: no fuzz target named \"%s\"; start it as one of these (or set ZR_FUZZ_TARGET):\n",
                     wanted);
        for (const auto& t : zrfuzz::kTargets) std::fprintf(stderr, "  %s\n", t.name);
        std::exit(2);
    }
    return gTarget->init ? gTarget->init(argc, argv) : 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return gTarget->one(data, size);
}
