// The bitmap font of the overhead name labels in a demo root: real glyphs of
// the system's Chinese face (ASCII and the common Chinese characters), white
// with a one-pixel black outline baked in, so a label's text colour tints the
// letters and leaves the outline dark, as a real name font is drawn.
#pragma once

#include <string>

namespace worldshot {

// DIR/NAME (.fnt text) and DIR/PAGE (its PNG page), at `pixelSize`. False
// with `error` when no face is found or a file cannot be written.
bool WriteNameFont(const std::string& dir, const std::string& name, const std::string& page, int pixelSize,
                   std::string& error);

}  // namespace worldshot
