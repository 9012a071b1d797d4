/*
 * Assembles the building blocks that the demo writers place in their packages. An entry starts in
 * sizedChild with its kind, ids and rectangle, and the other builders then attach the bytes
 * particular to that kind through extra, late or extension. Texts go through the Strings table
 * passed in and are written as 16-bit references, so that table has to belong to the package that
 * receives the result.
 */
#include "DemoBuilders.h"

#include "FuiTexts.h"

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

Child itemDrawNode(const std::string& id, int w, int h) {
    // Clear: the item cell clears the shape and draws the picture into it.
    return filledGraph(id, "DrawNode", 0, 0, w, h, {0, 0, 0, 0});
}

// Serialises the component on the spot, so a change made to it after this call no longer reaches
// the item. Finish the children, controllers and extension first.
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

Item buttonItem(Strings& s, const std::string& id, const std::string& name, int w, int h, const Rgba& fill, bool icon) {
    Component c;
    c.width = w;
    c.height = h;
    c.opaque = false;
    c.controllers.push_back(buttonStates());
    // The suffixes b, i, d and t added to the item's id keep its children's ids distinct from one
    // another.
    c.children.push_back(filledGraph(id + "b", "bg", 0, 0, w, h, fill));
    if (icon) {
        // Two pixels go on either side, hence the 4: a 40 x 40 button gets a 36 x 36 loader at (2,
        // 2).
        Child loader = sizedChild(4, "", id + "i", "icon", 2, 2, w - 4, h - 4);
        loader.extra = loaderBlock(s, LoaderSetup());
        c.children.push_back(loader);
        c.children.push_back(itemDrawNode(id + "d", w, h));
    }
    Child titleText = sizedChild(6, "", id + "t", "title", 0, 0, w, h);
    TextSetup t;
    t.color = {255, 255, 255, 255};
    t.align = 1;
    t.verticalAlign = 1;
    t.autoSize = 0;
    t.singleLine = true;
    titleText.extra = textBlock(s, t);
    titleText.late = textLate(s, "");
    c.children.push_back(titleText);
    c.extension.u8(0).u16(Strings::NONE).f32(1.0f).u8(0).f32(0.8f);
    return componentItem(s, id, name, 12, c);
}

Child buttonChild(Strings& s, const std::string& src, const std::string& id, const std::string& name,
                  const std::string& title, int x, int y, int w, int h, const std::string& function) {
    Child entry = sizedChild(12, src, id, name, x, y, w, h);
    entry.functionName = function;
    entry.late = buttonLate(s, title);
    return entry;
}

// The leading 12 repeats the kind that buttonChild gives its entry. The fields are positional, so
// an unset one is still written, as Strings::NONE, zero or 0xFFFF for no controller.
Bytes buttonLate(Strings& s, const std::string& title) {
    Bytes b;
    b.u8(12).u16(s.ref(title)).u16(Strings::NONE);
    b.u16(Strings::NONE).u16(Strings::NONE);
    b.u8(0).i32(0);
    b.u16(0xFFFF).u16(Strings::NONE);
    b.u16(Strings::NONE).u8(0);
    b.u8(0);
    return b;
}

}  // namespace fuipack
