// map-writer: writes a .map file (see MapWriter.h).
#include <iostream>

#include "tools/map-writer/MapWriter.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string err;
    const int rc = mapwriter::RunMapWriter(args, err);
    if (!err.empty()) std::cerr << err;
    return rc;
}
