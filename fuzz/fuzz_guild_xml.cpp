// Guild.xml bytes into the guild level table: never crashes; every row the
// table holds afterwards keeps a NUL-terminated boss name.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "logic/ZRGuild.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    (void)ZRGuild::LoadGuildBytes(reinterpret_cast<const char*>(data), size);
    for (int32_t level = -2; level <= 64; ++level) {
        const GuildLevelConfig* row = ZRGuild::GetGuild(level);
        if (row != nullptr && strnlen(row->szBossName, sizeof(row->szBossName)) >= sizeof(row->szBossName)) std::abort();
    }
    return 0;
}
