#pragma once
// Device services a desktop offers: the display's DPI and keeping the screen
// on. A desktop has no accelerometer and no vibration motor: those calls are
// accepted and do nothing.
namespace cocos2d {

class Device {
public:
    // Diagonal DPI of the first display as SDL reports it (SDL's video part is
    // started for the question when it is not yet); 96 when it cannot tell.
    static int getDPI();
    static void setAccelerometerEnabled(bool isEnabled);
    static void setAccelerometerInterval(float interval);
    // On: the screen saver is held off; off: allowed again.
    static void setKeepScreenOn(bool keepScreenOn);
    static bool isKeepScreenOn();
    static void vibrate(float duration);

    Device() = delete;
};

}  // namespace cocos2d
