// The demo scenario "ccui": at the login scene the demo Lua builds a panel of
// the engine's widget module: a gradient layout holding a list view of ten
// rows on nine-slice backgrounds and a page view of three coloured pages, then
// a button, a check box and a slider whose Lua listeners print what the user
// did. The pictures the widgets show are written below the root.
#pragma once

#include <filesystem>
#include <functional>
#include <string>

#include "DemoNotice.h"

namespace demoroot {

// The panel in design pixels (x from the left, y from the top), its gradient
// from left (start) to right (end).
struct DemoCcuiPanel {
    int x = 40, y = 400;
    int width = 460, height = 300;
    DemoRgb start{30, 110, 200};
    DemoRgb end{210, 120, 40};
};
const DemoCcuiPanel& demoCcuiPanel();

// The scenario's name (g_DemoScenario) and the lines its Lua prints.
inline constexpr const char* kDemoCcuiScenario = "ccui";
inline constexpr const char* kDemoCcuiLine = "ccui demo: list 10 pages 3";
inline constexpr const char* kDemoCcuiClickLine = "ccui click 按钮";
inline constexpr const char* kDemoCcuiCheckLine = "ccui check 0";
inline constexpr const char* kDemoCcuiSliderLine = "ccui slider 40";
// The panel's node name in the scene and its controls' names in the panel.
inline constexpr const char* kDemoCcuiPanelName = "zrDemoCcui";
inline constexpr const char* kDemoCcuiButtonName = "zrDemoCcuiButton";
inline constexpr const char* kDemoCcuiCheckName = "zrDemoCcuiCheck";
inline constexpr const char* kDemoCcuiSliderName = "zrDemoCcuiSlider";
inline constexpr const char* kDemoCcuiButtonTitle = "ccui 按钮";

// A picture of w x h whose pixel (x, y), top row first, is colour(x, y), as PNG.
bool DemoCcuiPng(const std::filesystem::path& path, int w, int h, const std::function<DemoRgb(int, int)>& colour,
                 std::string* error);
// Writes the widgets' pictures below dir ("Image/DemoCcui/").
bool writeDemoCcuiFiles(const std::string& dir, std::string* error);
// The manager's part: `zrDemoCcuiShow(obj)`, which builds the panel in the
// scene of obj's display node once, when the scenario is "ccui".
std::string demoCcuiManagerScript();
// The login panel's module for the scenario: it calls zrDemoCcuiShow.
std::string demoCcuiModuleScript(const std::string& module);

}  // namespace demoroot
