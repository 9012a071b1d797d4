// fui-pack demo DIR: writes DIR/Demo.fui and its atlas image.
#include <cstdio>
#include <cstring>
#include <string>

#include "FuiPack.h"

int main(int argc, char** argv) {
    if (argc != 3 || std::strcmp(argv[1], "demo") != 0) {
        std::fprintf(stderr, "usage: fui-pack demo DIR\n");
        return 2;
    }
    std::string error;
    if (!fuipack::writeDemo(argv[2], &error)) {
        std::fprintf(stderr, "fui-pack: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
