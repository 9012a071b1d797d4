// The demo scenario "ui": the login scene's script adds, above the login
// panel, a gradient banner with a label, the demo picture as a sprite and a
// small tile map, all made through the engine module from the demo root's
// own files. The banner slides into place and fades in (a sequence of a move
// and a fade); the sprite keeps turning. The sprite draws through a program the script makes from its own
// shader text, whose uniform "u_gray" (set to 1) turns it grey.
#pragma once

#include <string>

#include "DemoNotice.h"

namespace demoroot {

// The banner in design pixels (x from the left, y from the top), its left
// and right colours (a horizontal gradient), its label's text.
struct DemoUiBanner {
    int x = 340, y = 30;
    int width = 600, height = 90;
    DemoRgb start{200, 40, 40};
    DemoRgb end{40, 60, 200};
    std::string text = "引擎绑定演示";
    // The slide: it starts this far left of its place at this opacity, moves
    // into place over slideSeconds, then fades in fully over fadeSeconds.
    int slide = 200;
    int slideOpacity = 96;
    double slideSeconds = 0.4;
    double fadeSeconds = 0.3;
};
const DemoUiBanner& demoUiBanner();

// The sprite: the picture's file below the root, its size and where its
// centre stands (design pixels, top first); the two colours of its 8-pixel
// checkerboard (the top-left square has the first).
struct DemoUiSprite {
    std::string path = "Image/DemoUi/sprite.png";
    int size = 64;
    int centreX = 170, centreY = 250;
    DemoRgb first{230, 150, 30};
    DemoRgb second{250, 230, 120};
    // It turns clockwise, a full circle every turnSeconds, for ever.
    double turnSeconds = 2.0;
};
const DemoUiSprite& demoUiSprite();

// The tile map: 6 x 3 tiles of 16 pixels, its lower-left corner (design
// pixels, y from the top) and its tileset picture.
inline constexpr const char* kDemoUiMap = "Image/DemoUi/map.tmx";
inline constexpr const char* kDemoUiTiles = "Image/DemoUi/tiles.png";
inline constexpr int kDemoUiMapX = 122, kDemoUiMapBottom = 420;

// The UI module whose frame handler shows the scenario's nodes in the login scene.
inline constexpr const char* kDemoUiModule = "登录界面/登录面板";

// The triangle a GLNode draws from its Lua draw handler through the table
// "gl" (a program, a buffer and a draw call of the script's own): an
// equilateral triangle of this circumradius about its centre (design pixels,
// y from the top), one corner up while unturned, in one colour. The node
// turns clockwise, a full circle every turnSeconds.
struct DemoUiTriangle {
    int centreX = 800, centreY = 250;
    int radius = 44;
    DemoRgb colour{220, 40, 210};
    double turnSeconds = 2.0;
};
const DemoUiTriangle& demoUiTriangle();

// The caption under the triangle, made by an old-style script: a CCArray of
// CCString values joined by spaces into a cc.LabelTTF; the script prints
// kDemoUiCaptionPrefix followed by the caption's text.
inline constexpr const char* kDemoUiCaptionWords[] = {"gl", "三角形", "每2秒一圈"};
inline constexpr const char* kDemoUiCaptionPrefix = "demo ui caption: ";
inline constexpr int kDemoUiCaptionBelow = 70;  // its centre this far below the triangle's
// The caption's text.
std::string demoUiCaption();

// Writes the picture, the tileset picture and the map below dir.
bool writeDemoUiFiles(const std::string& dir, std::string* error);
// The manager's part: `zrDemoUiShow(obj)`, which adds the nodes to the
// scene of obj's display node once, when the scenario is "ui".
std::string demoUiManagerScript();
// The Lua text of the module kDemoUiModule.
std::string demoUiModuleScript();

}  // namespace demoroot
