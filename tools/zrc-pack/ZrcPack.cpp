/*
 * Converts one input file into one output file in the way the first argument asks for. RunZrcPack
 * checks the argument count and the verb before it touches the disk, reads the whole input into
 * memory, converts it and opens the output only after the conversion has succeeded, so a failed
 * conversion leaves an existing output as it was. Packing and unpacking are left to ZRFile, while
 * WriteIndex parses the list, builds the index and writes it itself.
 */
#include "ZrcPack.h"

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include <sstream>
#include <unordered_map>

#include "core/ZRFile.h"
#include "res/ZRFilesIndex.h"

namespace {
constexpr const char* kUsage =
    "usage: zrc-pack pack IN OUT | zrc-pack unpack IN OUT | zrc-pack index LIST OUT\n"
    "  index: LIST holds one name per line, optionally \"name|value|extra\"; OUT is a\n"
    "  files index (version 2, one enciphered LZ4 block) as the client reads it\n";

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
    // Closing before the check flushes the buffer, so a write that fails only at that point still
    // gives false.
    out.close();
    return static_cast<bool>(out);
}
}  // namespace

namespace {
int WriteIndex(const std::vector<uint8_t>& list, const std::string& outPath, std::ostream& err) {
    std::unordered_map<std::string, ZRFilesIndexValue2> entries;
    std::istringstream lines(std::string(list.begin(), list.end()));
    for (std::string line; std::getline(lines, line);) {
        // getline removes the \n alone; without this a list with CRLF line ends would carry a \r
        // in its names.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty()) continue;
        ZRFilesIndexValue2 value;
        const size_t bar = line.find('|');
        // With no bar, substr takes the whole line as the name and value keeps its defaults.
        // "a|7|1" gives the name "a", value 7 and extra 1; "a|3" leaves extra at its default.
        std::string name = line.substr(0, bar);
        if (bar != std::string::npos) {
            std::istringstream rest(line.substr(bar + 1));
            std::string field;
            if (std::getline(rest, field, '|')) value.value = static_cast<uint32_t>(std::strtoul(field.c_str(), nullptr, 10));
            if (std::getline(rest, field, '|')) value.extra = static_cast<uint8_t>(std::strtoul(field.c_str(), nullptr, 10));
        }
        // A name listed twice keeps the fields of its last line.
        entries[name] = value;
    }
    const std::string bytes = BuildFilesIndex(2, ZRFilesIndex::kPackingLz4, true, GetFileCipherTable(), entries);
    if (bytes.empty()) {
        err << "zrc-pack: compression failed\n";
        return 1;
    }
    if (!WriteWhole(outPath, std::vector<uint8_t>(bytes.begin(), bytes.end()))) {
        err << "zrc-pack: cannot write " << outPath << "\n";
        return 1;
    }
    return 0;
}
}  // namespace

int RunZrcPack(const std::vector<std::string>& args, std::ostream& err) {
    if (args.size() != 3 || (args[0] != "pack" && args[0] != "unpack" && args[0] != "index")) {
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
    if (args[0] == "index") return WriteIndex(input, outPath, err);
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
