#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "core/ZRText.h"
#include "logic/ZRRelation.h"

namespace {

struct RelationsFixture {
    ZRRelation relation;
    std::vector<std::string> names;     // UTF-8, as the labels ask
    std::vector<std::string> gbkNames;  // the same names in the list's encoding

    RelationsFixture() {
        for (int i = 0; i < 500; ++i) {
            RelationEntry e;
            e.m_strName = Utf8ToGbk("玩家" + std::to_string(i));
            e.m_nType = i % 3;
            e.m_byColor = static_cast<uint8_t>(i % 8);
            relation.m_entries.push_back(e);
        }
        // Half of the names are listed (spread over the list), half are not.
        for (int i = 0; i < 200; ++i) {
            names.push_back("玩家" + std::to_string(i % 2 == 0 ? i * 2 : 1000 + i));
            gbkNames.push_back(Utf8ToGbk(names.back()));
        }
    }
};

RelationsFixture& Fixture() {
    static RelationsFixture f;
    return f;
}

void BM_GetNameColor200Over500(benchmark::State& state) {
    RelationsFixture& f = Fixture();
    for (auto _ : state) {
        uint32_t sum = 0;
        for (const std::string& name : f.names) sum += f.relation.GetNameColor(name);
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_GetNameColor200Over500);

// The baseline: the same first-match walk over already converted names.
void BM_ByteCompare200Over500(benchmark::State& state) {
    RelationsFixture& f = Fixture();
    for (auto _ : state) {
        uint32_t sum = 0;
        for (const std::string& name : f.gbkNames) {
            for (const RelationEntry& e : f.relation.m_entries) {
                if (e.m_nType == 3 || e.m_strName != name) continue;
                sum += e.m_byColor;
                break;
            }
        }
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_ByteCompare200Over500);

}  // namespace
