/*
 * Encodes text settings and builds the "Texts" component with a plain, an outlined and a wrapping
 * label. A label is made in two parts: textBlock() gives its style and textLate() its string. The
 * strings come from demoTexts(), so other code can look up the same names and texts.
 */
#include "FuiTexts.h"

namespace fuipack {

// Outline and shadow are optional groups: a flag byte is written in any case, and the colour and
// numbers follow only when it is 1. The order of the fields is the format, so a new one cannot be
// slipped in between.
Bytes textBlock(Strings& s, const TextSetup& v) {
    Bytes b;
    b.u16(s.ref(v.font)).u16(v.fontSize);
    rgba(b, v.color);
    b.u8(v.align).u8(v.verticalAlign).u16(v.lineSpacing).u16(v.letterSpacing);
    b.u8(v.ubb ? 1 : 0).u8(v.autoSize);
    b.u8(v.underline ? 1 : 0).u8(v.italic ? 1 : 0).u8(v.bold ? 1 : 0).u8(v.singleLine ? 1 : 0);
    b.u8(v.outline ? 1 : 0);
    if (v.outline) {
        rgba(b, v.outlineColor);
        b.f32(v.outlineSize);
    }
    b.u8(v.shadow ? 1 : 0);
    if (v.shadow) {
        rgba(b, v.shadowColor);
        b.f32(v.shadowX).f32(v.shadowY);
    }
    b.u8(v.templateVars ? 1 : 0);
    return b;
}

Bytes textLate(Strings& s, const std::string& text) {
    Bytes b;
    b.u16(s.ref(text));
    return b;
}

// addDemoTexts() picks the entries by index, so their order matters as well as their names.
std::vector<DemoText> demoTexts() {
    return {{"hello", "你好，世界"}, {"outlined", "描边 Outline"}, {"wrapped", "自动换行的中文文字 and Latin words"}};
}

void addDemoTexts(Package& p) {
    Component texts;
    texts.width = 240;
    texts.height = 160;
    const std::vector<DemoText> list = demoTexts();
    // Fills in everything but the style; the caller still has to set extra with a textBlock().
    auto child = [&](const DemoText& t, int y, int w, int h) {
        Child c;
        c.kind = 6;
        c.id = "t_" + t.name;
        c.name = t.name;
        c.x = 8;
        c.y = y;
        c.hasSize = true;
        c.width = w;
        c.height = h;
        c.late = textLate(p.strings, t.text);
        return c;
    };
    TextSetup plain;
    plain.fontSize = 20;
    plain.color = {255, 255, 0, 255};
    // The 10 x 10 size is a mere start value, as auto size fits both directions.
    Child hello = child(list[0], 8, 10, 10);
    hello.extra = textBlock(p.strings, plain);  // auto size: both

    TextSetup bordered;
    bordered.fontSize = 18;
    bordered.color = {255, 255, 255, 255};
    bordered.outline = true;
    bordered.outlineColor = {255, 0, 0, 255};
    bordered.outlineSize = 2;
    bordered.shadow = true;
    bordered.shadowColor = {0, 0, 255, 255};
    bordered.shadowX = 2;
    bordered.shadowY = 2;
    Child outlined = child(list[1], 44, 10, 10);
    outlined.extra = textBlock(p.strings, bordered);

    TextSetup wrapping;
    wrapping.fontSize = 14;
    wrapping.autoSize = 2;  // height follows, width fixed
    wrapping.underline = true;
    wrapping.color = {0, 255, 0, 255};
    // The width of 120 stays and forces the line breaks; only the height of 20 gives way.
    Child wrapped = child(list[2], 80, 120, 20);
    wrapped.extra = textBlock(p.strings, wrapping);
    texts.children = {hello, outlined, wrapped};

    Item item;
    item.type = 3;
    item.id = "cmp10";
    item.name = "Texts";
    item.width = texts.width;
    item.height = texts.height;
    item.data = writeComponent(p.strings, texts);
    p.items.push_back(item);
}

}  // namespace fuipack
