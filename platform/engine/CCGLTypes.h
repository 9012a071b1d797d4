#pragma once
// Blend factors and shader variable descriptions as scripts see them.
#include <cstdint>
#include <string>

namespace cocos2d {

struct BlendFunc {
    uint32_t src = 0;
    uint32_t dst = 0;
};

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
