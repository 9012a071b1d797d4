#include "DemoScenarios.h"

#include <filesystem>

namespace demoroot {

std::vector<demopeer::Scenario> demoScenarios() {
    // "fairygui": the demo's game as it is (the peer sends nothing new); the
    // client's demo scripts build their own window at the login scene.
    demopeer::Scenario fairyguiScenario = demopeer::DemoScenario();
    fairyguiScenario.name = "fairygui";
    return {demopeer::DemoScenario(), demopeer::ServicesScenario(), demopeer::GuildScenario(),
            demopeer::MarketScenario(), fairyguiScenario};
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
