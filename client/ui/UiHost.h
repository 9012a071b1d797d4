#pragma once
// What the common UI layer asks of the layers above it: the main screen and the
// item services. The program fills it once at start-up; while none is installed
// (tools and tests), the operations that need it do nothing.
#include <cstdint>
#include <string>

class UiHost {
public:
    virtual ~UiHost() = default;

    // Main screen: forget the held keys (every opening of a modal box).
    virtual void ClearPressedKeys() = 0;
};

// Main thread only. Null uninstalls.
void SetUiHost(UiHost* host);
UiHost* GetUiHost();
