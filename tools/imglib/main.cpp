#include <iostream>

#include "tools/imglib/ImgLibTool.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    return imglib::RunTool(args, std::cout, std::cerr);
}
