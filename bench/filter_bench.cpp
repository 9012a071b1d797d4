/*
 * Times masking and checking a 200-byte chat line against a list of 5000 random words, with a
 * naive search as the baseline for masking. A shared fixture generates the words, loads them into
 * the filter as XML and builds the line. The naive version reads the filter's own tables and
 * normalized text, so both work from the same data.
 */
#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

#include "core/ZRFilter.h"

namespace {

struct Fixture {
    ZRFilter filter;
    std::vector<std::string> words;
    std::string line;

    Fixture() {
        // A fixed seed, so word list and line are the same in every run and results can be
        // compared.
        std::mt19937 rng(2024);
        const char* cjk[] = {"敏", "感", "词", "测", "试", "违", "禁", "广", "告", "外", "挂", "代", "练"};
        std::string xml = "<Data>";
        for (int i = 0; i < 5000; ++i) {
            std::string w;
            // Words have 2 to 6 symbols, about a third of them Chinese at three bytes each in
            // UTF-8, so at most 18 bytes.
            size_t len = 2 + rng() % 5;
            for (size_t k = 0; k < len; ++k) {
                if (rng() % 3 == 0)
                    w += cjk[rng() % 13];
                else
                    w.push_back(static_cast<char>('a' + rng() % 26));
            }
            words.push_back(w);
            xml += "<Cell Level=\"1\" String=\"" + w + "\"/>";
        }
        xml += "</Data>";
        filter.LoadWords(xml.data(), xml.size());
        // A 200-byte chat line of ordinary text with three listed words inside.
        const std::string filler = "hello everyone, meet me at the north gate at eight. 今天一起去打怪吧 ";
        while (line.size() < 200) {
            line += filler;
            if (line.size() < 180) line += words[rng() % words.size()];
        }
        // The filler is 77 bytes, 52 of them leading ASCII. The third copy starts at byte 158 to
        // 190, so the cut falls in its ASCII part and splits neither a listed word nor a
        // character.
        line.resize(200);
    }

    // Every word compared at every position of the normalized line.
    std::string NaiveMask() const {
        std::string m = filter.Normalize(line);
        // k is the word length in bytes. Longer words go first, because masking a short word
        // inside a long one would stop the long one from matching.
        for (int k = 31; k >= 1; --k) {
            const FilterWordBucket& b = filter.GetTable(1).buckets[static_cast<size_t>(k)];
            for (uint32_t i = 0; i < b.count; ++i) {
                std::string_view w = filter.GetTable(1).Word(k, i);
                // Written as a sum because m.size() - k would wrap around for a line shorter than
                // the word.
                for (size_t p = 0; p + static_cast<size_t>(k) <= m.size(); ++p) {
                    if (m.compare(p, static_cast<size_t>(k), w.data(), w.size()) == 0)
                        for (size_t q = 0; q < static_cast<size_t>(k); ++q) m[p + q] = '*';
                }
            }
        }
        return m;
    }
};

Fixture& Get() {
    // Built on the first call, which each benchmark makes before its loop, so loading the words is
    // not timed.
    static Fixture f;
    return f;
}

void BM_FilterMaskText(benchmark::State& state) {
    Fixture& f = Get();
    for (auto _ : state) {
        std::string out = f.filter.MaskText(f.line.c_str());
        benchmark::DoNotOptimize(out);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(f.line.size()));
}
BENCHMARK(BM_FilterMaskText);

void BM_FilterIsAllowed(benchmark::State& state) {
    Fixture& f = Get();
    for (auto _ : state) benchmark::DoNotOptimize(f.filter.IsAllowed(f.line.c_str()));
}
BENCHMARK(BM_FilterIsAllowed);

void BM_FilterBaselineWordByWord(benchmark::State& state) {
    Fixture& f = Get();
    for (auto _ : state) {
        std::string out = f.NaiveMask();
        benchmark::DoNotOptimize(out);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(f.line.size()));
}
BENCHMARK(BM_FilterBaselineWordByWord);

}  // namespace
