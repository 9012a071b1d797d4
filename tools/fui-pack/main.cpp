// fui-pack demo DIR: writes DIR/Demo.fui and its atlas image.
// fui-pack chains FILE COUNT: writes the chains package of COUNT links to FILE.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "FuiPack.h"

// Picks one of two commands by the first argument and the argument count, and leaves the package
// building to the fuipack functions. Bad usage returns 2 and a failed write returns 1, each with a
// message on stderr, so a calling script can tell the two apart.
int main(int argc, char** argv) {
    if (argc == 4 && std::strcmp(argv[1], "chains") == 0) {
        // Text that starts with no number parses as 0 and is then refused by the range check.
        const long count = std::strtol(argv[3], nullptr, 10);
        if (count < 1 || count > 32767) {
            std::fprintf(stderr, "fui-pack: COUNT must lie in 1..32767\n");
            return 2;
        }
        const std::vector<uint8_t> bytes = fuipack::writeChainsPackage(static_cast<int>(count));
        std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        // Closing flushes the buffer, so the check after it also catches a write that fails late.
        out.close();
        if (!out) {
            std::fprintf(stderr, "fui-pack: cannot write %s\n", argv[2]);
            return 1;
        }
        return 0;
    }
    if (argc != 3 || std::strcmp(argv[1], "demo") != 0) {
        std::fprintf(stderr, "usage: fui-pack demo DIR | fui-pack chains FILE COUNT\n");
        return 2;
    }
    std::string error;
    if (!fuipack::writeDemo(argv[2], &error)) {
        std::fprintf(stderr, "fui-pack: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
