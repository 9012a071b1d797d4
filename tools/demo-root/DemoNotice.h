// The demo's notice window: the "Emoji" package (one picture per emoticon
// name), the window's package "演示公告" and the script modules of the block
// "演示/公告", which the manager's game-scene callback shows.
#pragma once

#include <string>
#include <vector>

namespace demoroot {

// The emoticon names, as the chat's emoji tags write them (lower case).
std::vector<std::string> demoEmojiNames();
// The colour of each picture's face (RGB), distinct per name; its eyes,
// smile and rim are dark, around the face it is clear.
struct DemoRgb {
    int r = 0, g = 0, b = 0;
};
DemoRgb demoEmojiColour(const std::string& name);

// The notice: its window name, package (path below the root and name), the
// content component, the module names of the window, its text and its button,
// the markup its text is given and the command of the text's link.
struct DemoNotice {
    std::string window = "公告";
    std::string packagePath = "GameUI/演示公告";
    std::string packageName = "演示公告";
    std::string component = "公告";
    std::string module = "演示/公告";
    std::string textModule = "演示/公告-内容";
    std::string buttonModule = "演示/公告-确定";
    std::string emojiPath = "GameUI/Emoji";
    std::string markup = "<演示公告/color=250>\\欢迎<img src='ui://Emoji/88'/>来到演示\\<去看看{color=5}/@demo_notice>";
    // The panel's place in the window's transparent content pane (so on the
    // screen: the window stands at the origin, the panel at the left under the
    // system lines, clear of the chat board, of the player in the middle and of
    // the minimap at the right edge, whatever the window's width), its size
    // and the places of its objects (panel coordinates).
    int x = 20, y = 170;
    int width = 360, height = 220;
    int textX = 20, textY = 40, textW = 320, textH = 100;
    int buttonX = 140, buttonY = 160, buttonW = 80, buttonH = 30;
};
const DemoNotice& demoNotice();

// Writes the two packages (and the emoji pictures' atlas) below dir.
bool writeNoticePackages(const std::string& dir, std::string* error);
// The script UI modules of the notice, in writing order.
std::vector<std::string> noticeModules();
// The Lua text of one of those modules, empty for any other name.
std::string noticeModuleScript(const std::string& module);
// The manager's part: the function that loads the packages, describes the
// window and shows it, and the box's answers.
std::string noticeManagerScript();

}  // namespace demoroot
