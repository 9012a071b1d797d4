#pragma once
// The scene service (core member 13). A plain service: it only takes part in the
// service fan-outs. Constructing it installs what the scene base needs of the
// layers above the core (UI root, UI blocks, script service, sound, settings).
#include "core/ZRService.h"

class ZRSceneHost;

class ZRScene : public ZRService {
public:
    explicit ZRScene(ZRService* parent = nullptr);
    ~ZRScene() override;

private:
    ZRSceneHost* m_pPreviousHost = nullptr;
};
