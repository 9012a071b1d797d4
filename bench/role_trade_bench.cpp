/*
 * Times GetAllRoleData, which returns the characters on offer as JSON text, against dumping the
 * same array already built. Each benchmark fills its own ZRAuction before its loop; the floor
 * parses the text once and then only dumps it, so the gap between the two shows the cost of
 * building the array.
 */
#include <benchmark/benchmark.h>

#include <string>

#include <nlohmann/json.hpp>

#include "logic/ZRAuction.h"

namespace {

// 20 characters on offer, each with 120 items, ten skills and filled blocks.
void FillRolesOnOffer(ZRAuction& auction) {
    auction.m_allRoles.resize(20);
    for (size_t r = 0; r < auction.m_allRoles.size(); ++r) {
        RoleTradeInfo& role = auction.m_allRoles[r];
        role.m_nPlayerGuid = 900000 + r;
        role.m_strName = "role" + std::to_string(r);
        role.m_strLuckBoyName = "luck" + std::to_string(r);
        role.m_nLevel = int32_t(40 + r);
        role.m_nPrice = 100000 + r;
        for (size_t i = 0; i < 120; ++i) {
            RoleTradeItem item;
            item.m_byPlace = uint8_t(i % 3);
            // With 120 items a character, steps of 1000 keep the ids distinct: item 5 of character
            // 2 gets 2005.
            item.m_nItemGuid = r * 1000 + i;
            item.m_nTemplateIndex = int32_t(100 + i % 40);
            item.m_nSlot = int32_t(i % 87);
            item.m_nCount = 1;
            role.m_vecItems.push_back(item);
        }
        role.m_vecMagics.resize(10);
        for (size_t b = 0; b < role.m_ability.bytes.size(); ++b) role.m_ability.bytes[b] = uint8_t(b);
        // Only every fourth byte is written, unlike the ability block above, which is filled
        // throughout.
        for (size_t b = 0; b < role.m_titles.bytes.size(); b += 4) role.m_titles.bytes[b] = uint8_t(b);
    }
}

void BM_RoleTradeAllRoleData(benchmark::State& state) {
    ZRAuction auction;
    FillRolesOnOffer(auction);
    for (auto _ : state) benchmark::DoNotOptimize(auction.GetAllRoleData());
}
BENCHMARK(BM_RoleTradeAllRoleData);

// The floor: the same array prepared once, only dumped.
void BM_RoleTradeBareDump(benchmark::State& state) {
    ZRAuction auction;
    FillRolesOnOffer(auction);
    const nlohmann::json array = nlohmann::json::parse(auction.GetAllRoleData());
    for (auto _ : state) benchmark::DoNotOptimize(array.dump());
}
BENCHMARK(BM_RoleTradeBareDump);

}  // namespace

BENCHMARK_MAIN();
