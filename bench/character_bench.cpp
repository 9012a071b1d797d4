/*
 * Measures the character service's JSON texts and the loading of a status file, each beside the
 * library call at its core: a JSON dump or a tinyxml2 parse. CharacterWorld prepares skills and
 * sub-abilities and installs its host and player in the globals through which the service finds
 * its data; its destructor clears those two pointers. A world must therefore be alive while the
 * service is asked.
 */
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>
#include <tinyxml2.h>

#include "logic/ItemHost.h"
#include "logic/ZRPlayer.h"
#include "logic/ZRSkill.h"
#include "logic/ZRStatus.h"
#include "messages/Records.h"
#include "world/ZRATHuman_Player.h"
#include "world/ZRWorldHost.h"
#include "logic/ItemHostFake.h"

namespace {

// Hands the five prepared skills to the character service.
class BenchSkillHost : public ItemHostFake {
public:
    // A hero gets no list at all. The other result points to the host's own vector and is good for
    // as long as the host lives.
    const std::vector<MagicInfo*>* GetSkillList(bool hero) override { return hero ? nullptr : &list; }
    std::vector<MagicInfo*> list;
};

struct CharacterWorld {
    CharacterWorld() {
        for (int i = 0; i < 5; ++i) {
            records[i].m_config.m_wMagicId = uint16_t(i + 1);
            records[i].m_btLevel = 3;
            // Bounded by the field's size, so a longer name would be cut and still be terminated.
            std::snprintf(records[i].m_config.m_szName, sizeof(records[i].m_config.m_szName), "skill%d", i);
            std::snprintf(records[i].m_config.m_szDesc, sizeof(records[i].m_config.m_szDesc), "description %d", i);
            // The list points into this same object's array, so a copied world would still refer
            // to the records of the first.
            host.list.push_back(&records[i]);
        }
        for (int i = 0; i < 8; ++i) {
            SubAbilityExtend e;
            e.m_byIndex = uint8_t(i);
            e.m_nValue = i * 3;
            g_PlayerSubAbility.m_vecExtends.push_back(e);
        }
        SetItemHost(&host);
        g_pLocalPlayer = &player;
    }
    ~CharacterWorld() {
        g_pLocalPlayer = nullptr;
        SetItemHost(nullptr);
    }
    // Declared before the host and so destroyed after it, which keeps the pointers in its list
    // valid to the end.
    MagicInfo records[5];
    BenchSkillHost host;
    ZRATHuman_Player player;
    ZRSkill skills;
    ZRPlayer service;
};

void BM_GetAttr(benchmark::State& state) {
    CharacterWorld w;
    for (auto _ : state) benchmark::DoNotOptimize(w.service.GetAttr(0));
}
BENCHMARK(BM_GetAttr);

// Baseline: the dump of an object with the same 31 members, built beforehand.
void BM_BareAttrDump(benchmark::State& state) {
    nlohmann::json object = nlohmann::json::object();
    for (int i = 0; i < 30; ++i) object["key" + std::to_string(i)] = i * 1000;
    // The same eight values, 0 to 21 in steps of 3, that a CharacterWorld adds. With the 30
    // numbers above they make 31 members.
    object["extends"] = nlohmann::json::array({0, 3, 6, 9, 12, 15, 18, 21});
    for (auto _ : state) benchmark::DoNotOptimize(object.dump());
}
BENCHMARK(BM_BareAttrDump);

void BM_GetMagicsFive(benchmark::State& state) {
    CharacterWorld w;
    for (auto _ : state) benchmark::DoNotOptimize(w.service.GetMagics(0, 5, 0));
}
BENCHMARK(BM_GetMagicsFive);

// Baseline: the dump of five prepared 24-member skill objects.
void BM_BareMagicsDump(benchmark::State& state) {
    CharacterWorld w;
    // Parsing the service's own answer gives the baseline exactly the same members, and doing it
    // before the loop leaves the dump alone to be timed.
    const nlohmann::json prepared = nlohmann::json::parse(w.service.GetMagics(0, 5, 0));
    for (auto _ : state) benchmark::DoNotOptimize(prepared.dump());
}
BENCHMARK(BM_BareMagicsDump);

// Builds a text of 2,000 statuses on the first call, each with one level and two attributes, and
// hands out the same string afterwards.
const std::string& StatusFile() {
    static const std::string text = [] {
        std::string out = "<Status>\n";
        for (int i = 1; i <= 2000; ++i) {
            out += "<S id=\"" + std::to_string(i) + "\" name=\"状态" + std::to_string(i) +
                   "\" desc=\"说明\" icon_id=\"7\"><Level value=\"1\" duration=\"60\">"
                   "<Attr type=\"EIAT_ADDEFFECT\" value1=\"5\" value2=\"0\"/>"
                   "<Attr type=\"EIAT_INFECT_3\" value1=\"2\" value2=\"1\"/></Level></S>\n";
        }
        return out + "</Status>\n";
    }();
    return text;
}

void BM_LoadStatusConfig(benchmark::State& state) {
    // One object takes all the loads, so each round after the first loads over the result of the
    // one before.
    ZRStatus status;
    for (auto _ : state) benchmark::DoNotOptimize(status.LoadStatusBytes(StatusFile().data(), StatusFile().size()));
}
BENCHMARK(BM_LoadStatusConfig)->Unit(benchmark::kMillisecond);

void BM_BareTinyxmlParse(benchmark::State& state) {
    for (auto _ : state) {
        // A fresh document per round, so its construction and the freeing of its nodes count as
        // part of the parse.
        tinyxml2::XMLDocument doc(true, tinyxml2::PRESERVE_WHITESPACE);
        benchmark::DoNotOptimize(doc.Parse(StatusFile().data(), StatusFile().size()));
    }
}
BENCHMARK(BM_BareTinyxmlParse)->Unit(benchmark::kMillisecond);

}  // namespace

// Supplies main for the program, which also runs benchmarks registered in other source files
// linked with it.
BENCHMARK_MAIN();
