#pragma once
// The map service (core member 9). Reports the current map's size in cells to the
// direction helpers while it exists.
#include <cstdint>

#include "core/ZRService.h"

class ZRMap : public ZRService {
public:
    explicit ZRMap(ZRService* parent = nullptr);
    ~ZRMap() override;

    uint16_t GetWidth() const { return m_nWidth; }
    uint16_t GetHeight() const { return m_nHeight; }
    void SetSize(uint16_t width, uint16_t height) {
        m_nWidth = width;
        m_nHeight = height;
    }

private:
    uint16_t m_nWidth = 0;
    uint16_t m_nHeight = 0;
};
