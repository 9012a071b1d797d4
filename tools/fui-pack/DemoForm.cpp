#include "FuiInputs.h"

namespace fuipack {

Bytes inputBlock(Strings& s, const InputSetup& v) {
    Bytes b;
    b.u16(v.hasPrompt ? s.ref(v.prompt) : Strings::NONE);
    b.u16(v.hasRestrict ? s.ref(v.restrict) : Strings::NONE);
    b.i32(v.maxLength).i32(v.keyboardType).u8(v.password ? 1 : 0);
    return b;
}

DemoFormInput demoFormInput() { return {"input", 40, 30, 180, 22}; }

void addDemoForm(Package& p) {
    Component form;
    form.width = 256;
    form.height = 120;
    const DemoFormInput at = demoFormInput();
    Child input;
    input.kind = 8;
    input.id = "in_" + at.name;
    input.name = at.name;
    input.x = at.x;
    input.y = at.y;
    input.hasSize = true;
    input.width = at.width;
    input.height = at.height;
    TextSetup text;
    text.color = {255, 255, 255, 255};
    text.autoSize = 0;
    text.singleLine = true;
    input.extra = textBlock(p.strings, text);
    InputSetup setup;
    setup.hasPrompt = true;
    setup.prompt = "[color=#808080]输入文字[/color]";
    setup.maxLength = 32;
    input.input = inputBlock(p.strings, setup);
    form.children = {input};

    Item item;
    item.type = 3;
    item.id = "cmp20";
    item.name = "Form";
    item.width = form.width;
    item.height = form.height;
    item.data = writeComponent(p.strings, form);
    p.items.push_back(item);
}

}  // namespace fuipack
