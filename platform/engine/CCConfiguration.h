#pragma once
// What the graphics hardware allows, read once from GL when a view exists.
// Tests set the values by hand to take the paths of other hardware.
namespace cocos2d {

class Configuration {
public:
    static Configuration* getInstance();
    // GL_MAX_TEXTURE_SIZE; 0 while no GL view has been there to ask.
    int getMaxTextureSize();
    // A value above 0 wins over what GL says; 0 asks GL again.
    void setMaxTextureSize(int size) { _overrideMaxTextureSize = size; }

private:
    int _glMaxTextureSize = 0;
    int _overrideMaxTextureSize = 0;
};

}  // namespace cocos2d
