/*
 * Writes the settings block of a text input and adds a form with one such input to the package.
 */
#include "DemoBuilders.h"
#include "FuiInputs.h"

namespace fuipack {

Bytes inputBlock(Strings& s, const InputSetup& v) {
    Bytes b;
    // The flags, not the texts, decide whether a reference is written, so an empty prompt with
    // hasPrompt set differs from no prompt at all.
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
    // Taking the rectangle from demoFormInput keeps the position reported to callers equal to the
    // one built.
    const DemoFormInput at = demoFormInput();
    Child input = sizedChild(8, "", "in_" + at.name, at.name, at.x, at.y, at.width, at.height);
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

    p.items.push_back(componentItem(p.strings, "cmp20", "Form", 0, form));
}

}  // namespace fuipack
