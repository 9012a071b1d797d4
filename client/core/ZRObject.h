#pragma once
// Root class of the client's engine layer: every service and most long-lived
// objects are reference-counted engine objects.
#include "engine/CCRef.h"

class ZRObject : public cocos2d::Ref {
public:
    ZRObject() = default;
    ~ZRObject() override = default;
    ZRObject(const ZRObject&) = delete;
    ZRObject& operator=(const ZRObject&) = delete;
};
