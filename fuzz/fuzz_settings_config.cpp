// The base settings file may hold anything: every group and key is optional,
// wrapped or plain, of any JSON kind.
#include <cstddef>
#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

#include "settings/SetupJsonConfig.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const nlohmann::json doc = nlohmann::json::parse(data, data + size, nullptr, false);
    if (doc.is_discarded()) return 0;
    SetupJsonConfig cfg;
    cfg.FromJson(doc);
    nlohmann::json first;
    cfg.ToJson(first);
    SetupJsonConfig again;
    again.FromJson(first);
    nlohmann::json second;
    again.ToJson(second);
    if (first != second) __builtin_trap();
    (void)cfg.ToJsonText();
    return 0;
}
