/*
 * Holds generator and lock as function-local statics, which C++ initialises once, even across
 * threads.
 */
#include "engine/CCRandomHelper.h"

namespace cocos2d {

std::mt19937& RandomHelper::getEngine() {
    static std::mt19937 engine{std::random_device{}()};
    return engine;
}

std::mutex& RandomHelper::mutex() {
    static std::mutex m;
    return m;
}

}  // namespace cocos2d
