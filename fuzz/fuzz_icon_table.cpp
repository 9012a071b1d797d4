// Icon.xml comes from the resource root or the server: any bytes must load or
// fail cleanly, and every lookup of what loaded must stay in bounds (levels
// such as 2000000000 included).
#include <cstddef>
#include <cstdint>

#include "engine/CCMessageBox.h"
#include "res/ZRIcon.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = [] {
        cocos2d::setMessageBoxRecorder([](const std::string&, const std::string&) {});
        return true;
    }();
    (void)quiet;
    ZRIcon icons;
    icons.LoadFromXml(reinterpret_cast<const char*>(data), size);
    const int32_t levels[] = {-5, 0, 1, 7, 1000, 2147483647};
    const int32_t times[] = {0, 1, 1000, 2147483647};
    for (int32_t id : {0, 1, 2, 3, 10, 100000, 100001, 2147483647}) {
        for (int32_t kind = -1; kind <= 3; ++kind) {
            for (int32_t level : levels) {
                for (int32_t time : times) {
                    ZRIcon::Frame frame;
                    icons.ResolveFrame(id, kind, level, time, frame);
                }
            }
        }
    }
    return 0;
}
