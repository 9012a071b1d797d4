// The WAV reader on arbitrary bytes: a refusal or samples that fit the data.
#include <cstddef>
#include <cstdint>

#include "engine/CCAudioLoader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    cocos2d::PcmData pcm;
    if (cocos2d::ReadWavBytes(data, size, pcm)) {
        if (pcm.channels < 1 || pcm.channels > 2 || pcm.samples.size() > size) __builtin_trap();
    }
    return 0;
}
