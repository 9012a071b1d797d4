// The server's button message arrives with any bytes: read as a 1704003 body
// and handed to the main screen built from the demo package, it must create,
// update and remove buttons without fault and never keep more than the
// bounded number of them.
// Input: the body bytes of one user-button message.
// Seeds: `fuzz-seeds DIR` writes DIR/fuzz_user_buttons.
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "DemoRoot.h"
#include "core/ZREngine.h"
#include "engine/CCAutoreleasePool.h"
#include "fairygui/GComponent.h"
#include "fairygui/UIPackage.h"
#include "gui/UIMainModule.h"
#include "messages/CBaseMessage.h"
#include "messages/MsgUI.h"
#include "play/ZRProtection.h"
#include "settings/ValueSystem.h"
#include "ui/UiTestSupport.h"

namespace {

struct ButtonScreen {
    zrtest::TestUiHost uiHost;
    ValueSystem values;
    ZRProtection protection;
    UIMainModule* module = nullptr;

    ButtonScreen() {
        // A folder of this process's own: a run beside it writes its own.
        const std::filesystem::path dir =
            std::filesystem::temp_directory_path() / ("fuzz_user_buttons_root-" + std::to_string(::getpid()));
        std::string error;
        if (!demoroot::writeScenePackages(dir.string(), &error)) std::abort();
        if (fairygui::UIPackage::addPackage((dir / "GameUI/游戏主界面-电脑端").string()) == nullptr) std::abort();
        g_pProtection = &protection;
        auto* screen = dynamic_cast<fairygui::GComponent*>(fairygui::UIPackage::createObject("游戏主界面-电脑端", "主界面"));
        if (screen == nullptr) std::abort();
        screen->retain();
        module = UIMainModule::create(screen);
        if (module == nullptr) std::abort();
        module->retain();
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 65536) return 0;
    static ButtonScreen* screen = new ButtonScreen();
    std::vector<uint8_t> frame(CBaseMessage::kHeaderLength + size);
    const uint32_t id = 1704003;
    for (int i = 0; i < 4; ++i) frame[static_cast<size_t>(i)] = static_cast<uint8_t>(id >> (8 * i));
    std::copy(data, data + size, frame.begin() + CBaseMessage::kHeaderLength);
    CBaseMessage message;
    message.Attach(frame.data(), static_cast<int32_t>(frame.size()));
    CMSG_MS_USER_BUTTON body;
    try {
        body.Read(message);
    } catch (const char*) {
        return 0;
    }
    cocos2d::AutoreleasePool pool;
    screen->module->onMsgOtherUserButton(body);
    if (screen->module->m_mapUserButtons.size() > UIMainModule::kMaxUserButtons) std::abort();
    screen->module->UpdateUserButtons(1000);
    pool.clear();
    return 0;
}
