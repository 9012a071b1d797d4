/*
 * Times how long a guild takes to write its member list as JSON text, beside the time
 * nlohmann::json needs to dump the same data once it is parsed. Each benchmark fills a guild of
 * its own before the timed loop, so the gap between the two results shows what the work beyond the
 * bare dump costs.
 */
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <string>

#include <nlohmann/json.hpp>

#include "logic/ZRGuild.h"

namespace {

// 500 members with GB18030 names and titles, as a member list reply leaves them.
void FillGuildMembers(ZRGuild& guild) {
    guild.m_vecMembers.resize(500);
    for (size_t i = 0; i < guild.m_vecMembers.size(); ++i) {
        GuildMemberRecord& r = guild.m_vecMembers[i];
        r.nRankID = static_cast<int32_t>(i % 20);
        r.guid = 100000 + i;
        std::snprintf(r.szPlayerName.data(), r.szPlayerName.size(), "member%zu", i);
        // The %% and the doubled backslash make member 25's title read title5%s\, so every row
        // holds a backslash that JSON must escape.
        std::snprintf(r.szPlayerTitle.data(), r.szPlayerTitle.size(), "title%zu%%s\\", i % 20);
        r.nCamp = static_cast<int16_t>(i % 3);
        r.nLevel = static_cast<int32_t>(i % 100);
        r.eGender = static_cast<int32_t>(i % 2);
        r.eJob = static_cast<int32_t>(i % 3);
        r.bOnline = static_cast<uint8_t>(i % 2);
        r.nLastOnlineTime = static_cast<int32_t>(1700000000 + i);
    }
}

void BM_GuildMemberListJson(benchmark::State& state) {
    ZRGuild guild;
    FillGuildMembers(guild);
    for (auto _ : state) benchmark::DoNotOptimize(guild.MakeMemberListJson());
}
BENCHMARK(BM_GuildMemberListJson);

// The floor: the same objects prepared once, only dumped.
void BM_GuildMemberListBareDump(benchmark::State& state) {
    ZRGuild guild;
    FillGuildMembers(guild);
    nlohmann::json array = nlohmann::json::parse(guild.MakeMemberListJson());
    for (auto _ : state) benchmark::DoNotOptimize(array.dump());
}
BENCHMARK(BM_GuildMemberListBareDump);

}  // namespace

BENCHMARK_MAIN();
