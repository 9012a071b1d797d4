// A custom script message whose "data" object is about 4 KiB: the handler
// reads it, converts it, parses it, dumps "data" compactly and calls the block
// (one bound object, no script state); the baseline parses and dumps the same
// text with the bare JSON library.
#include <benchmark/benchmark.h>

#include <string>

#include <nlohmann/json.hpp>

#include "core/ZREngine.h"
#include "engine/CCAutoreleasePool.h"
#include "fairygui/GComponent.h"
#include "messages/MsgScriptDlg.h"
#include "scene/ZRScene_Game.h"
#include "settings/ValueSystem.h"
#include "ui/ZRBlock.h"

namespace {

std::string CustomText() {
    std::string data = "{";
    for (int i = 0; data.size() < 4096; ++i) {
        if (i > 0) data += ",";
        data += "\"key" + std::to_string(i) + "\":[" + std::to_string(i) + "," + std::to_string(i * 7) +
                ",\"text" + std::to_string(i) + "\"]";
    }
    data += "}";
    return R"({"block_name":"B","fun_name":"F","data":)" + data + "}";
}

void BM_CustomMessageHandler(benchmark::State& state) {
    ValueSystem values;
    ZREngine engine;
    g_pEngine = &engine;
    ZRBlock blocks;
    blocks.appDidFinishLaunch();
    blocks.AddBlockModule("B", "B");
    fairygui::GComponent* bound = fairygui::GComponent::create();
    bound->retain();
    bound->setFunctionName("B");
    blocks.RegisterObjToBlock(bound);
    auto* scene = new ZRScene_Game();
    CMSG_MS_SENDSCRIPTCUSTOMMSG body;
    body.m_strJson = CustomText();
    CBaseMessage message(1703273);
    body.Write(message);
    tagMsgStatus status;
    for (auto _ : state) {
        message.SeekToBody();
        scene->onMsgScriptCustomMsg(message, status);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(body.m_strJson.size()));
    scene->release();
    blocks.UnRegisterObjToBlock(bound);
    bound->release();
    cocos2d::PoolManager::getInstance()->getCurrentPool()->clear();
    g_pEngine = nullptr;
}
BENCHMARK(BM_CustomMessageHandler)->Unit(benchmark::kMicrosecond);

// Baseline: the same text parsed and dumped back whole.
void BM_BareParseAndDump(benchmark::State& state) {
    const std::string text = CustomText();
    for (auto _ : state) {
        const nlohmann::ordered_json parsed = nlohmann::ordered_json::parse(text);
        benchmark::DoNotOptimize(parsed.dump());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_BareParseAndDump)->Unit(benchmark::kMicrosecond);

}  // namespace
