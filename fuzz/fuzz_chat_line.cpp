// Chat lines arrive from the server and from other players: any sender, text
// and linked item count must go onto the board of a main screen built from the
// demo package without fault, the board never holding more than 100 lines.
// Input: byte 0 the item count (low 3 bits) and switches (bit 3 mask, bit 4 the
// stealth notice pending), byte 1 the sender's length (0xFF: the sender "系统"),
// then the sender and the text.
// Seeds: `fuzz-seeds DIR` writes DIR/fuzz_chat_line.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "DemoRoot.h"
#include "core/ZREngine.h"
#include "engine/CCAutoreleasePool.h"
#include "fairygui/GComponent.h"
#include "fairygui/GList.h"
#include "fairygui/UIPackage.h"
#include "gui/UIMainModule.h"
#include "messages/CGameItem.h"
#include "play/ZRProtection.h"
#include "settings/ValueSystem.h"
#include "ui/UiTestSupport.h"

namespace {

struct Board {
    zrtest::TestUiHost uiHost;
    ValueSystem values;
    ZRProtection protection;
    UIMainModule* module = nullptr;

    Board() {
        // A folder of this process's own: a run beside it writes its own.
        const std::filesystem::path dir =
            std::filesystem::temp_directory_path() / ("fuzz_chat_line_root-" + std::to_string(::getpid()));
        std::string error;
        if (!demoroot::writeScenePackages(dir.string(), &error)) std::abort();
        if (fairygui::UIPackage::addPackage((dir / "GameUI/游戏主界面-电脑端").string()) == nullptr) std::abort();
        g_pProtection = &protection;
        values.SetBool("CXX-基础-宝宝随主号攻击", false);
        auto* screen = dynamic_cast<fairygui::GComponent*>(fairygui::UIPackage::createObject("游戏主界面-电脑端", "主界面"));
        if (screen == nullptr) std::abort();
        screen->retain();
        module = UIMainModule::create(screen);
        if (module == nullptr || module->GetChatList() == nullptr) std::abort();
        module->retain();
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2 || size > 65536) return 0;
    static Board* board = new Board();
    const uint8_t flags = data[0];
    const size_t senderLength = data[1];
    std::string sender;
    size_t at = 2;
    if (senderLength == 0xFF) {
        sender = "系统";
    } else {
        if (senderLength > size - at) return 0;
        sender.assign(reinterpret_cast<const char*>(data + at), senderLength);
        at += senderLength;
    }
    const std::string text(reinterpret_cast<const char*>(data + at), size - at);
    std::vector<CGameItem> items(flags & 7u);
    for (size_t i = 0; i < items.size(); ++i) items[i].m_data.m_nGuid = i + 1;
    g_bStealthNoticePending = (flags & 0x10u) != 0;
    cocos2d::AutoreleasePool pool;
    board->module->AddChatMessage(cocos2d::Color4B(255, 255, 255, 255), cocos2d::Color4B(0, 0, 0, flags & 0x20u ? 255 : 0),
                                  (flags & 0x08u) != 0, items.empty() ? nullptr : &items, text, sender);
    if (board->module->GetChatList()->getNumItems() > 100) std::abort();
    pool.clear();
    return 0;
}
