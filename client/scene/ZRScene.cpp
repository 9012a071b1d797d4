#include "scene/ZRScene.h"

ZRScene::ZRScene(ZRService* parent) : ZRService(parent) {}
ZRScene::~ZRScene() = default;
