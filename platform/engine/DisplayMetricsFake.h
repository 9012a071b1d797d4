#pragma once
// Display metrics for tests: a display of the given size, no panels, scale 1,
// no caption unless a test sets them. Installed with
// GLView::setDisplayMetricsSource for as long as the object lives.
#include "engine/CCGLView.h"

class DisplayMetricsFake : public cocos2d::DisplayMetricsSource {
public:
    DisplayMetricsFake(int width, int height)
        : bounds(0.0f, 0.0f, static_cast<float>(width), static_cast<float>(height)), usable(bounds) {
        _previous = cocos2d::GLView::getDisplayMetricsSource();
        cocos2d::GLView::setDisplayMetricsSource(this);
    }
    ~DisplayMetricsFake() override {
        if (cocos2d::GLView::getDisplayMetricsSource() == this) cocos2d::GLView::setDisplayMetricsSource(_previous);
    }
    DisplayMetricsFake(const DisplayMetricsFake&) = delete;
    DisplayMetricsFake& operator=(const DisplayMetricsFake&) = delete;

    cocos2d::Rect displayBounds() override { return bounds; }
    cocos2d::Rect displayUsableBounds() override { return usable; }
    float displayScale() override { return scale; }
    int captionHeight() override { return caption; }

    cocos2d::Rect bounds;
    cocos2d::Rect usable;
    float scale = 1.0f;
    int caption = 0;

private:
    cocos2d::DisplayMetricsSource* _previous = nullptr;
};
