#include <cstdlib>
#include <iostream>
#include <string>

#include "FuiShot.h"

int main(int argc, char** argv) {
    // Headless by default; a caller may still choose a real display.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    if (argc == 4 && std::string(argv[1]) == "--demo" && fuishot::IsDemo(argv[2])) {
        return fuishot::RunDemo(argv[2], argv[3], std::cout, std::cerr);
    }
    std::cerr << "usage: fui-shot --demo clipping OUT.png\n";
    return fuishot::kUsage;
}
