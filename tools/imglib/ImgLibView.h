#pragma once
// imglib view ROOT LIB INDEX OUT.png: sets up the packs of a resource root the
// way the client does, prints the library -> archive table and the image line
// "LIB|INDEX WxH offset (x,y)", and draws the image's texture into OUT.png
// (needs a GL context; SDL_VIDEODRIVER=offscreen works headless).
#include <ostream>
#include <string>
#include <vector>

namespace imglib {

int RunView(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace imglib
