// fuzz-seeds <folder>: writes the fuzz targets' starting corpora (see FuzzSeeds.h).
#include <cstdio>
#include <string>

#include "FuzzSeeds.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: fuzz-seeds <corpus folder>\n");
        return 2;
    }
    std::string error;
    if (!WriteFuzzSeeds(argv[1], error)) {
        std::fprintf(stderr, "fuzz-seeds: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
