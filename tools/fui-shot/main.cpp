/*
 * Turns the command line of a tool that lists a package, shows or renders one of its items, or
 * runs a demo into one call. Each accepted form is told by its argument count and the place of its
 * option, and the fuishot function it calls supplies the exit code. Arguments that match no form
 * fall through to the usage text.
 */
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>

#include "FuiShot.h"

int main(int argc, char** argv) {
    // Headless by default; a caller may still choose a real display.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    if (argc == 4 && std::string(argv[1]) == "--demo" && fuishot::IsDemo(argv[2])) {
        return fuishot::RunDemo(argv[2], argv[3], std::cout, std::cerr);
    }
    if (argc >= 3) {
        // The engine's file lookup starts at its resource root, not here.
        std::error_code ec;
        const std::string pkg = std::filesystem::absolute(argv[1], ec).string();
        if (argc == 3 && std::string(argv[2]) == "--list") return fuishot::ListPackage(pkg, std::cout, std::cerr);
        if (argc == 4 && std::string(argv[2]) == "--tree") return fuishot::PrintTree(pkg, argv[3], std::cout, std::cerr);
        if ((argc == 5 || (argc == 7 && std::string(argv[5]) == "--trace")) && std::string(argv[3]) == "--do") {
            const std::string trace = argc == 7 ? argv[6] : "";
            return fuishot::RunScript(pkg, argv[2], argv[4], trace, std::cout, std::cerr);
        }
        // The test on '-' keeps an unknown option, as in PACKAGE --foo OUT.png, from being taken
        // for an item name.
        if (argc == 4 && argv[2][0] != '-') return fuishot::RenderItem(pkg, argv[2], argv[3], 0, std::cout, std::cerr);
        if (argc == 6 && argv[2][0] != '-' && std::string(argv[4]) == "--frames") {
            char* end = nullptr;
            const long frames = std::strtol(argv[5], &end, 10);
            // The whole argument must be a number: "12x" leaves end on the x, "" leaves it at the
            // start. The upper bound also turns away the LONG_MAX that strtol gives on overflow.
            if (end != argv[5] && *end == '\0' && frames >= 0 && frames <= 100000)
                return fuishot::RenderItem(pkg, argv[2], argv[3], static_cast<int>(frames), std::cout, std::cerr);
        }
    }
    std::cerr << "usage: fui-shot --demo clipping OUT.png\n"
                 "       fui-shot PACKAGE --list\n"
                 "       fui-shot PACKAGE --tree ITEM\n"
                 "       fui-shot PACKAGE ITEM --do \"page C N; play T; frames N\" [--trace NAME]\n"
                 "           (also: press X Y; move X Y; release X Y; click X Y; drag X1 Y1 X2 Y2; wait S;\n"
                 "            type TEXT; key NAME, e.g. key Return, key Ctrl+V; wheel N [X Y])\n"
                 "       fui-shot PACKAGE ITEM OUT.png [--frames N]\n";
    return fuishot::kUsage;
}
