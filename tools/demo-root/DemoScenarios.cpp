#include "DemoScenarios.h"

#include <filesystem>

namespace demoroot {

std::vector<demopeer::Scenario> demoScenarios() {
    // "ui": the demo's play; its own part is the login scene's script (DemoUi.h).
    demopeer::Scenario ui = demopeer::DemoScenario();
    ui.name = "ui";
    std::vector<demopeer::Scenario> all = {demopeer::DemoScenario(), demopeer::ServicesScenario(),
                                           demopeer::GuildScenario(), demopeer::MarketScenario(), ui,
                                           demopeer::ScriptApiScenario()};
    // Scenario "engine": the peer plays the demo under this name; the demo Lua
    // (zr-demo-root --scenario engine) adds the engine demo at login.
    demopeer::Scenario engine = demopeer::DemoScenario();
    engine.name = "engine";
    all.push_back(engine);
    // "fairygui": the demo's game as it is (the peer sends nothing new); the
    // client's demo scripts build their own window at the login scene.
    demopeer::Scenario fairyguiScenario = demopeer::DemoScenario();
    fairyguiScenario.name = "fairygui";
    all.push_back(fairyguiScenario);
    // "ccui": the demo's game as it is; the login scene's script builds a widget panel (DemoCcui.h).
    demopeer::Scenario ccuiScenario = demopeer::DemoScenario();
    ccuiScenario.name = "ccui";
    all.push_back(ccuiScenario);
    // "shops": the merchant, the exchange keeper and a stall; the demo scripts
    // describe their shop windows in this scenario (DemoQuestShopWindows.h).
    all.push_back(demopeer::ShopsScenario());
    return all;
}

bool writeDemoScenarios(const std::string& path, std::string* error) {
    const std::filesystem::path file(path);
    std::error_code ec;
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    std::string why;
    if (!demopeer::SaveScenarioFile(path, demoScenarios(), why)) {
        if (error) *error = why;
        return false;
    }
    return true;
}

}  // namespace demoroot
