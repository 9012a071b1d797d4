// Sounds.xml: any bytes must load or fail cleanly.
#include <cstddef>
#include <cstdint>

#include "res/ZRSound.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ZRSound sound(nullptr, "Config/Sounds.xml");
    sound.LoadSoundTableFromXml(reinterpret_cast<const char*>(data), size);
    return 0;
}
