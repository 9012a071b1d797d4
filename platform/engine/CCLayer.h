// A plain container node that covers the whole window: the base of full-screen
// views such as the map. It takes the window size as its content size when it
// is made; input listeners are hung on it by the subclasses that want them.
#pragma once

#include <vector>

#include "engine/CCNode.h"

namespace cocos2d {

class Layer : public Node {
public:
    static Layer* create();
    bool init() override;
};

// Holds several layers (retained) and shows one of them as its only child.
class LayerMultiplex : public Layer {
public:
    static LayerMultiplex* create();
    static LayerMultiplex* createWithArray(const std::vector<Layer*>& layers);
    ~LayerMultiplex() override;

    // Null entries are skipped; the first layer is shown.
    bool initWithArray(const std::vector<Layer*>& layers);
    // Null is ignored. The first layer added to an empty multiplex is shown.
    void addLayer(Layer* layer);
    // An index outside the list does nothing.
    void switchTo(int n);
    void switchTo(int n, bool cleanup);
    // Switches and drops the layer shown before from the list.
    void switchToAndReleaseMe(int n);

    int getEnabledLayer() const { return _enabledLayer; }
    size_t getLayerCount() const { return _layers.size(); }

private:
    int _enabledLayer = -1;
    std::vector<Layer*> _layers;
};

}  // namespace cocos2d
