// zr-demo-root OUT: writes the demo resource root into OUT.
#include <cstdio>
#include <string>

#include "DemoRoot.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: zr-demo-root OUT\n");
        return 2;
    }
    std::string error;
    if (!demoroot::writeDemoRoot(argv[1], demoroot::Options(), &error)) {
        std::fprintf(stderr, "zr-demo-root: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
