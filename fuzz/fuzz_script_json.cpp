// The server's script JSON texts: a custom message's text must parse, pick its
// names and dump its "data" without fault, whatever its nesting or bytes; the
// dump is always valid JSON again.
// Input: the text as the custom message carries it after conversion.
// Seeds: `fuzz-seeds DIR` writes DIR/fuzz_script_json.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include <nlohmann/json.hpp>

#include "scene/ZRScene_Game.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::string block, function;
    bool ok = false;
    const std::string dumped = ScriptCustomData(text, block, function, ok);
    if (!ok) return 0;
    if (block.empty() || function.empty()) std::abort();
    if (!nlohmann::json::accept(dumped)) std::abort();
    return 0;
}
