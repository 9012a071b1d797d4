#pragma once
// Shader variable descriptions as scripts see them, beside the engine's one
// blend-factor pair (a second definition here broke units that include both).
#include <cstdint>
#include <string>

#include "engine/CCBlendFunc.h"

namespace cocos2d {

struct Uniform {
    int32_t location = -1;
    int32_t size = 0;
    uint32_t type = 0;
    std::string name;
};

struct VertexAttrib {
    uint32_t index = 0;
    int32_t size = 0;
    uint32_t type = 0;
    std::string name;
};

}  // namespace cocos2d
