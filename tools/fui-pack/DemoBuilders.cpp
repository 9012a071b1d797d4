#include "DemoBuilders.h"

namespace fuipack {

Child sizedChild(int kind, const std::string& src, const std::string& id, const std::string& name, int x, int y,
                 int w, int h) {
    Child c;
    c.kind = kind;
    c.src = src;
    c.id = id;
    c.name = name;
    c.x = x;
    c.y = y;
    c.hasSize = true;
    c.width = w;
    c.height = h;
    return c;
}

Child filledGraph(const std::string& id, const std::string& name, int x, int y, int w, int h, const Rgba& fill) {
    Child c = sizedChild(3, "", id, name, x, y, w, h);
    GraphSetup g;
    g.lineSize = 0;
    g.fillColor = fill;
    c.extra = graphBlock(g);
    return c;
}

Item componentItem(Strings& s, const std::string& id, const std::string& name, int objectKind, const Component& c) {
    Item it;
    it.type = 3;
    it.id = id;
    it.name = name;
    it.width = c.width;
    it.height = c.height;
    it.objectKind = objectKind;
    it.data = writeComponent(s, c);
    return it;
}

Controller buttonStates() { return {"button", {{"0", "up"}, {"1", "down"}, {"2", "over"}, {"3", "selectedOver"}}}; }

}  // namespace fuipack
