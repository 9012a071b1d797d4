// One program for every fuzz target: the name it is started under (a link named
// after the target) or ZR_FUZZ_TARGET picks the target.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "FuzzMutants.h"
#include "engine/CCLog.h"
#include "zr_fuzz_table.h"

extern "C" size_t LLVMFuzzerMutate(uint8_t* data, size_t size, size_t maxSize);

namespace {

const zrfuzz::Target* gTarget = nullptr;

// The smoke's mutants (ZR_FUZZ_SMOKE_SEED set): ZR_FUZZ_SMOKE_MUTANTS of
// them, from the inputs of ZR_FUZZ_SMOKE_INPUTS (the fuzzer's list file) and
// the words of ZR_FUZZ_SMOKE_DICT, in a fixed order whatever the fuzzer picks.
// Null: the fuzzer's own mutations.
std::unique_ptr<fuzzmutants::MutantSource> gSmoke;
uint64_t gNextMutant = 0;
uint64_t gMutantCount = 0;

// A whole decimal number from the environment; the program ends on anything else.
uint64_t NumberFromEnv(const char* name, const char* text) {
    errno = 0;
    char* end = nullptr;
    const unsigned long long value = std::strtoull(text, &end, 10);
    if (*text < '0' || *text > '9' || *end != '\0' || errno != 0) {
        std::fprintf(stderr, "zr_fuzz: %s \"%s\" is not a number\n", name, text);
        std::exit(2);
    }
    return value;
}

void StartSmoke(const char* seedText) {
    const uint64_t seed = NumberFromEnv("ZR_FUZZ_SMOKE_SEED", seedText);
    const char* count = std::getenv("ZR_FUZZ_SMOKE_MUTANTS");
    gMutantCount = NumberFromEnv("ZR_FUZZ_SMOKE_MUTANTS", count != nullptr ? count : "");
    std::vector<fuzzmutants::Bytes> inputs;
    std::vector<std::string> words;
    std::string error;
    const char* list = std::getenv("ZR_FUZZ_SMOKE_INPUTS");
    const char* dict = std::getenv("ZR_FUZZ_SMOKE_DICT");
    if ((list != nullptr && *list != '\0' && !fuzzmutants::ReadInputList(list, inputs, error)) ||
        (dict != nullptr && *dict != '\0' && !fuzzmutants::ReadDictionary(dict, words, error))) {
        std::fprintf(stderr, "zr_fuzz: %s\n", error.c_str());
        std::exit(2);
    }
    gSmoke = std::make_unique<fuzzmutants::MutantSource>(std::move(inputs), std::move(words), seed);
}

const char* BaseName(const char* path) {
    const char* slash = std::strrchr(path, '/');
    return slash ? slash + 1 : path;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    const char* wanted = std::getenv("ZR_FUZZ_TARGET");
    if (!wanted || !*wanted) wanted = (*argc > 0 && (*argv)[0]) ? BaseName((*argv)[0]) : "";
    for (const auto& t : zrfuzz::kTargets) {
        if (std::strcmp(t.name, wanted) == 0) gTarget = &t;
    }
    // Targets run the client's code, which logs: millions of inputs would fill a disk.
    // ZR_FUZZ_LOG=1 asks for the lines.
    const char* logWanted = std::getenv("ZR_FUZZ_LOG");
    if (logWanted == nullptr || *logWanted == '\0' || std::strcmp(logWanted, "0") == 0) cocos2d::setLogQuiet(true);
    if (!gTarget) {
        std::fprintf(stderr, "zr_fuzz: no fuzz target named \"%s\"; start it as one of these (or set ZR_FUZZ_TARGET):\n",
                     wanted);
        for (const auto& t : zrfuzz::kTargets) std::fprintf(stderr, "  %s\n", t.name);
        std::exit(2);
    }
    const char* smokeSeed = std::getenv("ZR_FUZZ_SMOKE_SEED");
    if (smokeSeed != nullptr && *smokeSeed != '\0') StartSmoke(smokeSeed);
    return gTarget->init ? gTarget->init(argc, argv) : 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return gTarget->one(data, size);
}

// In the smoke the next mutant in order (cut to the length the fuzzer allows,
// which -len_control=0 keeps fixed; never empty, so each is run), else the
// fuzzer's own mutation of its pick. The smoke counts mutants, not the
// fuzzer's runs (it runs an input again to check a leak): once all of them
// ran, the program ends here, outside any run, with the leak check at exit.
extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t maxSize, unsigned int) {
    if (!gSmoke) return LLVMFuzzerMutate(data, size, maxSize);
    if (gNextMutant == gMutantCount) {
        std::fprintf(stderr, "zr_fuzz: smoke done: %llu mutants\n", static_cast<unsigned long long>(gNextMutant));
        std::exit(0);
    }
    const fuzzmutants::Bytes mutant = gSmoke->At(gNextMutant++);
    const size_t n = mutant.size() < maxSize ? mutant.size() : maxSize;
    if (n > 0) std::memcpy(data, mutant.data(), n);
    return n;
}
