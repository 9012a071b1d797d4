/*
 * Passes the words after the program name to RunZrcPack.
 */
#include <iostream>
#include <string>
#include <vector>

#include "ZrcPack.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    return RunZrcPack(args, std::cerr);
}
