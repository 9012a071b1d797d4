/*
 * Sets up window-sized container nodes, plus a multiplexer that keeps a list of layers and
 * attaches one of them as its child. The list holds its own reference to each layer, so a layer
 * taken off the screen stays alive for a later switch. The index of the shown layer is -1 until
 * something is added, and has to move in step with the list.
 */
#include "engine/CCLayer.h"

#include "engine/CCDirector.h"

namespace cocos2d {

Layer* Layer::create() {
    auto* layer = new Layer();
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool Layer::init() {
    if (!Node::init()) return false;
    // Without a view the size stays zero; the owner sets it when it knows better.
    setContentSize(Director::getInstance()->getWinSize());
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint(Vec2(0.5f, 0.5f));
    return true;
}

// ---- LayerMultiplex ----

LayerMultiplex* LayerMultiplex::create() {
    auto* layer = new LayerMultiplex();
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

LayerMultiplex* LayerMultiplex::createWithArray(const std::vector<Layer*>& layers) {
    auto* layer = new LayerMultiplex();
    if (!layer->initWithArray(layers)) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

LayerMultiplex::~LayerMultiplex() {
    for (Layer* l : _layers) l->release();
}

bool LayerMultiplex::initWithArray(const std::vector<Layer*>& layers) {
    if (!Layer::init()) return false;
    // The shown child is detached while the list still holds its reference, so the pointer is
    // valid during the removal.
    if (_enabledLayer >= 0 && _enabledLayer < static_cast<int>(_layers.size()))
        removeChild(_layers[static_cast<size_t>(_enabledLayer)], true);
    for (Layer* l : _layers) l->release();
    _layers.clear();
    _enabledLayer = -1;
    for (Layer* l : layers) addLayer(l);
    return true;
}

void LayerMultiplex::addLayer(Layer* layer) {
    if (layer == nullptr) return;
    layer->retain();
    _layers.push_back(layer);
    if (_enabledLayer < 0) {
        _enabledLayer = 0;
        addChild(layer);
    }
}

void LayerMultiplex::switchTo(int n) { switchTo(n, true); }

void LayerMultiplex::switchTo(int n, bool cleanup) {
    if (n < 0 || n >= static_cast<int>(_layers.size())) return;
    // Switching to the layer already shown detaches it and attaches it again.
    if (_enabledLayer >= 0) removeChild(_layers[static_cast<size_t>(_enabledLayer)], cleanup);
    _enabledLayer = n;
    addChild(_layers[static_cast<size_t>(n)]);
}

void LayerMultiplex::switchToAndReleaseMe(int n) {
    if (n < 0 || n >= static_cast<int>(_layers.size()) || n == _enabledLayer) return;
    if (_enabledLayer >= 0) {
        Layer* old = _layers[static_cast<size_t>(_enabledLayer)];
        removeChild(old, true);
        _layers.erase(_layers.begin() + _enabledLayer);
        // Erasing moves later entries down by one: with layer 1 shown and n = 3, the target now
        // sits at index 2.
        if (n > _enabledLayer) --n;
        // The list's reference goes last, once the layer is detached and erased.
        old->release();
    }
    _enabledLayer = n;
    addChild(_layers[static_cast<size_t>(n)]);
}

}  // namespace cocos2d
