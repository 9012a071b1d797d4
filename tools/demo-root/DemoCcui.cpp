/*
 * Supplies the "ccui" demo scenario in two halves: small PNG pictures generated from colour
 * functions, and Lua source text that builds a panel out of them. The pictures and the script meet
 * only through the Image/DemoCcui/ file names and the nine-slice insets, so both sides have to
 * change together. At run time the module script's Update handler calls zrDemoCcuiShow from the
 * manager script, which builds the panel and passes it to zrDemoCcuiControls for the button, check
 * box, slider and caption. Nothing here runs Lua; the script functions just return strings.
 */
#include "DemoCcui.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <vector>

#include "DemoRoot.h"
#include "engine/CCTexture2D.h"

namespace demoroot {

// Position, size and gradient colours come from the default member values of DemoCcuiPanel. The
// object is built on the first call and lives until the program ends, so callers may keep the
// reference.
const DemoCcuiPanel& demoCcuiPanel() {
    static const DemoCcuiPanel kPanel;
    return kPanel;
}

// Calls colour once per pixel, row by row from y = 0, and hands the finished buffer to
// writeRootPng, whose result it returns. Neither w nor h may be negative, because both take part
// in an unsigned size.
bool DemoCcuiPng(const std::filesystem::path& path, int w, int h, const std::function<DemoRgb(int, int)>& colour,
                 std::string* error) {
    // Four bytes per pixel. The cast comes first so that the whole product is computed in size_t
    // rather than int.
    std::vector<uint8_t> rgba(static_cast<size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const DemoRgb c = colour(x, y);
            // Rows are packed without padding: in a picture 12 wide, pixel (3, 2) starts at byte
            // (2 * 12 + 3) * 4 = 108.
            uint8_t* p = &rgba[(static_cast<size_t>(y) * w + x) * 4];
            // The cast keeps just the low eight bits, so a channel has to lie in 0 to 255; 256
            // would turn into 0.
            p[0] = static_cast<uint8_t>(c.r);
            p[1] = static_cast<uint8_t>(c.g);
            p[2] = static_cast<uint8_t>(c.b);
            p[3] = 255;
        }
    return writeRootPng(path, rgba, w, h, error);
}

namespace {

// A framed picture: a rim of `rim` pixels around a centre (nine-slice sources).
std::function<DemoRgb(int, int)> DemoCcuiFramed(int w, int h, int rim, DemoRgb edge, DemoRgb centre) {
    // Captures by value because the returned function outlives this call's parameters. With w = 12
    // and rim = 4, columns 0-3 and 8-11 are edge and 4-7 can be centre. A rim of half the width or
    // height or more leaves no centre at all.
    return [=](int x, int y) { return (x < rim || y < rim || x >= w - rim || y >= h - rim) ? edge : centre; };
}

// Writes a colour as a Lua table constructor, ready to paste into a call: {20, 90, 40} becomes "{r
// = 20, g = 90, b = 40}".
std::string DemoCcuiColour(const DemoRgb& c) {
    return "{r = " + std::to_string(c.r) + ", g = " + std::to_string(c.g) + ", b = " + std::to_string(c.b) + "}";
}

}  // namespace

bool writeDemoCcuiFiles(const std::string& dir, std::string* error) {
    const std::filesystem::path root = std::filesystem::path(dir) / "Image/DemoCcui";
    const DemoRgb ink{40, 40, 90}, paper{225, 225, 240};
    // The && chain stops at the first picture that fails and returns false; pictures written
    // before it stay on disk. Rims must agree with the cap insets in the script: row.png has 12 -
    // 2 * 4 = 4 centre pixels, hence insets of 4, 4, 4, 4, and button.png has 24 - 2 * 6 = 12,
    // hence 6, 6, 12, 12.
    return DemoCcuiPng(root / "row.png", 12, 12, DemoCcuiFramed(12, 12, 4, ink, paper), error) &&
           DemoCcuiPng(root / "button.png", 24, 24, DemoCcuiFramed(24, 24, 6, {20, 90, 40}, {60, 180, 90}), error) &&
           DemoCcuiPng(root / "button_down.png", 24, 24, DemoCcuiFramed(24, 24, 6, {20, 60, 30}, {30, 110, 50}),
                       error) &&
           DemoCcuiPng(root / "check_box.png", 24, 24, DemoCcuiFramed(24, 24, 3, ink, paper), error) &&
           DemoCcuiPng(root / "check_cross.png", 24, 24,
                       [&](int x, int y) {
                           // Two diagonals, each two pixels wide, kept off the border by the
                           // limits on x. In row y = 10 the marked columns are 9 and 10 for one
                           // stroke, 12 and 13 for the other.
                           const bool mark = (x == y || x + y == 23 || x + 1 == y || x + y == 22) && x > 3 && x < 20;
                           return mark ? DemoRgb{200, 30, 30} : DemoRgb{225, 225, 240};
                       },
                       error) &&
           DemoCcuiPng(root / "slider_bar.png", 30, 8, DemoCcuiFramed(30, 8, 2, ink, {150, 150, 190}), error) &&
           DemoCcuiPng(root / "slider_ball.png", 16, 16, DemoCcuiFramed(16, 16, 2, ink, {240, 200, 60}), error);
}

// Update may call zrDemoCcuiShow many times; finding a child with the panel's name is what makes
// later calls return early, so the name must be set on the panel and be unique in the scene. Lua
// looks up zrDemoCcuiControls when it is called, so its definition may follow its caller.
std::string demoCcuiManagerScript() {
    const DemoCcuiPanel& p = demoCcuiPanel();
    // The panel's y counts down from the top of the scene, while the script positions its lower
    // left corner from the bottom. With y = 50 and height = 300, a scene 640 high gives 640 - 350
    // = 290. Child positions inside the panel are fixed numbers: the list and pages reach up to
    // 280 and the pages right to 440, so a smaller panel would not contain them. Ten rows need 10
    // * 30 + 9 * 4 = 336, more than the list's 260, so it has something to scroll.
    const std::string w = std::to_string(p.width), h = std::to_string(p.height);
    // The std::string wrapper makes each following + a string concatenation; two bare character
    // pointers cannot be added. The name and title constants go between Lua quotes unescaped, so
    // they must not contain quotes, backslashes or line breaks.
    return std::string(
               "\n-- Scenario \"ccui\": the login scene shows a panel of the widget module: a\n"
               "-- gradient layout with a list of ten framed rows, three coloured pages, a\n"
               "-- button, a check box and a slider. Once per scene.\n"
               "function zrDemoCcuiShow(obj)\n"
               "    if g_DemoScenario ~= \"ccui\" or ccui == nil or ccui.Layout == nil or ccui.Layout.create == nil then "
               "return end\n"
               "    local view = obj:displayObject()\n"
               "    local scene = view ~= nil and view:getScene() or nil\n"
               "    if scene == nil or scene:getChildByName(\"") +
           kDemoCcuiPanelName +
           "\") ~= nil then return end\n"
           "    local height = scene:getContentSize().height\n"
           "    local panel = ccui.Layout:create()\n"
           "    panel:setName(\"" +
           kDemoCcuiPanelName +
           "\")\n"
           "    panel:setLocalZOrder(1001)  -- above the UI root\n"
           "    panel:setAnchorPoint({x = 0, y = 0})\n"
           "    panel:setContentSize({width = " +
           w + ", height = " + h +
           "})\n"
           "    panel:setPosition(" +
           std::to_string(p.x) + ", height - " + std::to_string(p.y + p.height) +
           ")\n"
           "    panel:setBackGroundColorType(2)\n"
           "    panel:setBackGroundColor(" +
           DemoCcuiColour(p.start) + ", " + DemoCcuiColour(p.end) +
           ")\n"
           "    panel:setBackGroundColorVector({x = 1, y = 0})\n"
           "    scene:addChild(panel)\n"
           "    -- Ten rows on a framed picture stretched in nine slices.\n"
           "    local list = ccui.ListView:create()\n"
           "    list:setAnchorPoint({x = 0, y = 0})\n"
           "    list:setContentSize({width = 180, height = 260})\n"
           "    list:setPosition(20, 20)\n"
           "    list:setItemsMargin(4)\n"
           "    for i = 1, 10 do\n"
           "        local row = ccui.Layout:create()\n"
           "        row:setBackGroundImageScale9Enabled(true)\n"
           "        row:setBackGroundImage(\"Image/DemoCcui/row.png\")\n"
           "        row:setBackGroundImageCapInsets({x = 4, y = 4, width = 4, height = 4})\n"
           "        row:setContentSize({width = 180, height = 30})\n"
           "        list:pushBackCustomItem(row)\n"
           "    end\n"
           "    panel:addChild(list)\n"
           "    -- Three pages, each a solid colour.\n"
           "    local pages = ccui.PageView:create()\n"
           "    pages:setAnchorPoint({x = 0, y = 0})\n"
           "    pages:setContentSize({width = 220, height = 120})\n"
           "    pages:setPosition(220, 160)\n"
           "    for _, colour in ipairs({{r = 200, g = 60, b = 60}, {r = 60, g = 160, b = 60}, {r = 60, g = 60, b = "
           "200}}) do\n"
           "        local page = ccui.Layout:create()\n"
           "        page:setContentSize({width = 220, height = 120})\n"
           "        page:setBackGroundColorType(1)\n"
           "        page:setBackGroundColor(colour)\n"
           "        pages:addPage(page)\n"
           "    end\n"
           "    panel:addChild(pages)\n"
           "    print(string.format(\"ccui demo: list %d pages %d\", #list:getItems(), #pages:getItems()))\n"
           "    zrDemoCcuiControls(panel)\n"
           "end\n"
           "-- The controls: each listener prints what the user did.\n"
           "function zrDemoCcuiControls(panel)\n"
           "    if ccui.Button.create == nil then return end\n"
           "    local button = ccui.Button:create(\"Image/DemoCcui/button.png\", \"Image/DemoCcui/button_down.png\")\n"
           "    button:setName(\"" +
           kDemoCcuiButtonName +
           "\")\n"
           "    button:setScale9Enabled(true)\n"
           "    button:setCapInsets({x = 6, y = 6, width = 12, height = 12})\n"
           "    button:setContentSize({width = 140, height = 40})\n"
           "    button:setTitleText(\"" +
           kDemoCcuiButtonTitle +
           "\")\n"
           "    button:setTitleFontSize(18)\n"
           "    button:setCallbackName(\"按钮\")\n"
           "    button:setPosition(330, 120)\n"
           "    button:addClickEventListener(function(sender) print(\"ccui click \" .. sender:getCallbackName()) end)\n"
           "    panel:addChild(button)\n"
           "    local check = ccui.CheckBox:create(\"Image/DemoCcui/check_box.png\", \"Image/DemoCcui/check_cross.png\")\n"
           "    check:setName(\"" +
           kDemoCcuiCheckName +
           "\")\n"
           "    check:setPosition(240, 70)\n"
           "    check:addEventListener(function(sender, event) print(\"ccui check \" .. event) end)\n"
           "    panel:addChild(check)\n"
           "    local slider = ccui.Slider:create()\n"
           "    slider:loadBarTexture(\"Image/DemoCcui/slider_bar.png\")\n"
           "    slider:loadSlidBallTextures(\"Image/DemoCcui/slider_ball.png\")\n"
           "    slider:setScale9Enabled(true)\n"
           "    slider:setContentSize({width = 150, height = 8})\n"
           "    slider:setName(\"" +
           kDemoCcuiSliderName +
           "\")\n"
           "    slider:setPosition(350, 70)\n"
           "    -- Ball released: the percent it was left at.\n"
           "    slider:addEventListener(function(sender, event)\n"
           "        if event == 2 then print(\"ccui slider \" .. sender:getPercent()) end\n"
           "    end)\n"
           "    panel:addChild(slider)\n"
           "    -- A caption in the rich-text markup, where the module has rich text.\n"
           "    if ccui.RichText.createWithXML ~= nil then\n"
           "        local caption = ccui.RichText:createWithXML('<font color=\"#FFFFFF\" size=\"16\">ccui "
           "<b>演示</b></font>', {})\n"
           "        if caption ~= nil then\n"
           "            caption:setPosition(330, 22)\n"
           "            panel:addChild(caption)\n"
           "        end\n"
           "    end\n"
           "end\n";
}

// The module name lands in a Lua comment and in a quoted string without escaping, so it must be
// plain text on one line. The handler looks up zrDemoCcuiShow at each Update, which means the
// manager script has to be loaded before the first one, not before this chunk. The chunk returns
// the name it registered.
std::string demoCcuiModuleScript(const std::string& module) {
    return "-- UI module " + module + " (scenario ccui)\nlocal name = \"" + module +
           "\"\n"
           "zrRegisterBlock(name, {\n"
           "    Update = function(obj) zrDemoCcuiShow(obj) end,\n"
           "})\n"
           "return name\n";
}

}  // namespace demoroot
