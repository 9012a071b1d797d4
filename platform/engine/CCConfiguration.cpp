#include "engine/CCConfiguration.h"

#include <GL/gl.h>

#include "engine/CCDirector.h"

namespace cocos2d {

Configuration* Configuration::getInstance() {
    static Configuration instance;
    return &instance;
}

int Configuration::getMaxTextureSize() {
    if (_overrideMaxTextureSize > 0) return _overrideMaxTextureSize;
    // GL may be asked only while a context is current, i.e. a view exists.
    if (_glMaxTextureSize == 0 && Director::hasInstance() && Director::getInstance()->getOpenGLView() != nullptr) {
        GLint size = 0;
        glGetIntegerv(GL_MAX_TEXTURE_SIZE, &size);
        _glMaxTextureSize = size > 0 ? size : 0;
    }
    return _glMaxTextureSize;
}

}  // namespace cocos2d
