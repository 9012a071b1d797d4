// pack-installer INSTALLER CONFIG.json PAYLOAD.zip OUT
// Writes a copy of the installer program with its configuration ("Config",
// id 132) and zip payload ("Zip", id 131) appended, without relinking.

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "common/AppendedResource.h"

namespace {

// An empty file still returns true with `out` empty, so main tests for emptiness itself. Earlier
// contents of `out` are replaced, not extended.
bool ReadWhole(const std::string& path, std::vector<uint8_t>& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return false;
    }
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

}  // namespace

// Exit code 2 means a wrong argument count, 1 a file that could not be read or written.
int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: pack-installer INSTALLER CONFIG.json PAYLOAD.zip OUT\n");
        return 2;
    }
    std::vector<zrl::ResourceInput> resources(2);
    resources[0].type = "Config";
    resources[0].id = 132;
    resources[1].type = "Zip";
    resources[1].id = 131;
    // An empty configuration is refused with the same message as an unreadable one.
    if (!ReadWhole(argv[2], resources[0].bytes) || resources[0].bytes.empty()) {
        std::fprintf(stderr, "pack-installer: cannot read configuration %s\n", argv[2]);
        return 1;
    }
    if (!ReadWhole(argv[3], resources[1].bytes) || resources[1].bytes.empty()) {
        std::fprintf(stderr, "pack-installer: cannot read payload %s\n", argv[3]);
        return 1;
    }
    std::string error;
    // Both inputs are already in memory here, so a bad configuration or payload ends the run
    // before OUT is touched.
    if (!zrl::WriteProgramWithResources(argv[1], resources, argv[4], error)) {
        std::fprintf(stderr, "pack-installer: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
