// "Config/Camp.xml" comes from the resource root: any bytes are merged into
// the camp table or refused without a crash or a leak. Every record kept must
// be filed under its own id, and a refused document must leave the table as it
// was (the table is merged into, never cleared).
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "logic/ZRCamp.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ZRCamp camps;
    const char seed[] = "<Camps><Camp id=\"7\" name=\"seed\" color=\"3\"/></Camps>";
    if (!camps.ParseCamp(seed, sizeof(seed) - 1)) std::abort();
    const auto before = camps.m_mapCamps;
    const bool ok = camps.ParseCamp(reinterpret_cast<const char*>(data), size);
    if (!ok && camps.m_mapCamps.size() != before.size()) std::abort();
    for (const auto& [id, record] : camps.m_mapCamps) {
        if (record.id != id) std::abort();
        if (camps.FindCamp(id) != &record) std::abort();
    }
    if (camps.m_mapCamps.count(7) == 0) std::abort();  // nothing is ever removed
    return 0;
}
