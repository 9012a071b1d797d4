/*
 * Picks the command by the first argument: "view" and "look" have their own handlers, and
 * everything else, no arguments included, goes to RunTool.
 */
#include <iostream>

#include "tools/imglib/ImgLibLook.h"
#include "tools/imglib/ImgLibTool.h"
#include "tools/imglib/ImgLibView.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (!args.empty() && args[0] == "view") return imglib::RunView(args, std::cout, std::cerr);
    if (!args.empty() && args[0] == "look") return imglib::RunLook(args, std::cout, std::cerr);
    return imglib::RunTool(args, std::cout, std::cerr);
}
