#include "ZrcPack.h"

#include <cstdint>
#include <fstream>
#include <iterator>

#include "core/ZRFile.h"

namespace {
constexpr const char* kUsage = "usage: zrc-pack pack IN OUT | zrc-pack unpack IN OUT\n";

bool ReadWhole(const std::string& path, std::vector<uint8_t>& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

bool WriteWhole(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    out.close();
    return static_cast<bool>(out);
}
}  // namespace

int RunZrcPack(const std::vector<std::string>& args, std::ostream& err) {
    if (args.size() != 3 || (args[0] != "pack" && args[0] != "unpack")) {
        err << kUsage;
        return 2;
    }
    const std::string& inPath = args[1];
    const std::string& outPath = args[2];
    std::vector<uint8_t> input;
    if (!ReadWhole(inPath, input)) {
        err << "zrc-pack: cannot read " << inPath << "\n";
        return 1;
    }
    std::vector<uint8_t> output;
    if (args[0] == "pack") {
        if (!ZRFile::PackZrc(input.data(), input.size(), output)) {
            err << "zrc-pack: compression failed\n";
            return 1;
        }
    } else if (!ZRFile::UnpackZrc(input, output)) {
        err << "zrc-pack: " << inPath << " is not a packed configuration file\n";
        return 1;
    }
    if (!WriteWhole(outPath, output)) {
        err << "zrc-pack: cannot write " << outPath << "\n";
        return 1;
    }
    return 0;
}
