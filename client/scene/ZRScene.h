#pragma once
// The scene service (core member 13): builds and switches the scenes.
#include "core/ZRService.h"

class ZRScene : public ZRService {
public:
    explicit ZRScene(ZRService* parent = nullptr);
    ~ZRScene() override;
};
