// Loading the pictures that widgets draw: a local file or, for PLIST, a sprite
// frame name of the frame cache.
#pragma once

#include <string>

#include "engine/ui/UITypes.h"

namespace cocos2d {
class Sprite;
namespace ui {
class Scale9Sprite;

// The sprite shows the whole picture. False (the sprite unchanged) for an
// empty name or a picture that cannot be loaded.
bool LoadRendererTexture(Sprite* sprite, const std::string& file, TextureResType type);
// A nine-slice sprite of the picture (autoreleased); null when it cannot be loaded.
Scale9Sprite* MakeScale9Renderer(const std::string& file, TextureResType type);
// The descriptor a file getter reports: no name gives type -1 (no texture).
ResourceData RendererResource(const std::string& file, TextureResType type);

}  // namespace ui
}  // namespace cocos2d
