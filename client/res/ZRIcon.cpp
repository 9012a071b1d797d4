#include "res/ZRIcon.h"

ZRImage* ZRIcon::GetImage(int32_t, int32_t, int32_t, int32_t, int32_t* outFrame) {
    ++m_nAsks;
    if (outFrame != nullptr) *outFrame = 0;
    return nullptr;
}
