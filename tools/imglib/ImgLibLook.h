#pragma once
// imglib look ROOT LIB INDEX OUT.png [--password-file F]
// Draws entry INDEX of the library ROOT/LIB through the client's tinted-sprite
// placement as plain, type 3 (white), type 1 (grey) and type 5 (green), side
// by side on black, offscreen; writes OUT.png and prints each cell's centre
// colour ("plain R G B A", ...). Exit code as RunTool.
#include <ostream>
#include <string>
#include <vector>

namespace imglib {

int RunLook(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace imglib
