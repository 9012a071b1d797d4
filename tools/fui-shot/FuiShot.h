// Demo trees of the toolkit drawn offscreen into a PNG.
#pragma once

#include <ostream>
#include <string>

namespace fuishot {

// Exit codes of the command line.
constexpr int kOk = 0;
constexpr int kCheckFailed = 1;  // drawn, but pixels escaped the clips
constexpr int kUsage = 2;
constexpr int kNoRender = 3;  // no GL context or the PNG could not be written

// Names of the built-in demos ("clipping").
bool IsDemo(const std::string& name);

// Builds the demo, draws it on a 256 x 256 frame, writes the PNG, prints every
// container's clip (screen points, origin bottom left) with its children's z
// orders, and the number of drawn pixels outside every clip (0 when sound).
int RunDemo(const std::string& name, const std::string& pngPath, std::ostream& out, std::ostream& err);

// Loads the package at `assetPath` (without ".fui") and prints its id, name
// and every item: type, id, name and size. kCheckFailed when it cannot be loaded.
int ListPackage(const std::string& assetPath, std::ostream& out, std::ostream& err);

// Builds the item `itemName` of the package and prints its tree: per object
// its class, name and rectangle, then its controllers' pages and relations.
int PrintTree(const std::string& assetPath, const std::string& itemName, std::ostream& out, std::ostream& err);

// Builds the item and runs `script` on it, commands split by ';':
// "page CONTROLLER INDEX" selects a page, "play TRANSITION" plays one
// (printing each hook label as it is reached and "complete" at its end),
// "frames N" steps N frames of 1/60 s. With `traceName`, that child's x and
// y are printed after every frame, and "GearStopped NAME" when a gear tween
// of it ends. Pointer commands put the item, as a window's content pane, at
// the top-left of a 256 x 256 offscreen view with a root and send it
// window-system input: "press X Y", "move X Y", "release X Y", "click X Y",
// "drag X1 Y1 X2 Y2" (pressed, moved over eight frames, released); "wait S"
// runs frames for S seconds; "wheel N [X Y]" turns the wheel N notches towards
// the user, a frame apart, over the item's centre (or X Y). "type TEXT" hands the rest of the command to
// the window as typed text; "key NAME" presses and releases a key by its
// window-system name, optionally after "Ctrl+". Each touch, click and drag of
// the window prints a line (type, target name, click count for clicks); every
// text input prints "TextChanged NAME "TEXT"" per edit and "Submit N NAME"
// per submit; lists print "ClickItem N" and "selection ..." on item clicks and
// "list NAME posY Y first N" at the end. The window's final position and each
// input's final text ("text NAME "TEXT"", a password shown as "(hidden)") end
// the output. The clock is the script's own: frames and waits
// move it. kUsage for a command it does not know, kNoRender without a view.
int RunScript(const std::string& assetPath, const std::string& itemName, const std::string& script,
              const std::string& traceName, std::ostream& out, std::ostream& err);
// Builds the item, advances its movie clips by `frames` frames of 1/60 s,
// prints every object's class, name and rectangle (clips with their frame),
// and writes what it draws on a 256 x 256 frame (top-left origin) as PNG.
int RenderItem(const std::string& assetPath, const std::string& itemName, const std::string& pngPath, int frames,
               std::ostream& out, std::ostream& err);

}  // namespace fuishot
