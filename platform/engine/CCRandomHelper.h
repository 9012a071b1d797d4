#pragma once
// The process-wide random generator (32-bit Mersenne twister, seeded once from
// std::random_device). random_int / random_real lock mutex() themselves; code
// that draws from getEngine() directly on a thread other than the main thread
// (loader threads) must hold RandomHelper::mutex() while doing so.
#include <mutex>
#include <random>
#include <utility>

namespace cocos2d {

class RandomHelper {
public:
    static std::mt19937& getEngine();
    static std::mutex& mutex();

    // Uniform in [min, max] (both included); swapped bounds are put in order.
    template <typename T>
    static T random_int(T min, T max) {
        if (max < min) std::swap(min, max);
        std::uniform_int_distribution<T> dist(min, max);
        std::lock_guard<std::mutex> lock(mutex());
        return dist(getEngine());
    }

    // Uniform in [min, max).
    template <typename T>
    static T random_real(T min, T max) {
        if (max < min) std::swap(min, max);
        std::uniform_real_distribution<T> dist(min, max);
        std::lock_guard<std::mutex> lock(mutex());
        return dist(getEngine());
    }
};

}  // namespace cocos2d
