// The demo's buttons, a label, a progress bar and a slider: the components
// "Buttons" and "Bars" and the items they are made of (ids cmp30-39).
#include "DemoBuilders.h"
#include "FuiPack.h"
#include "FuiTexts.h"

namespace fuipack {

namespace {

Child child(int kind, const std::string& src, const std::string& name, int x, int y, int w, int h) {
    return sizedChild(kind, src, "b_" + name, name, x, y, w, h);
}

Child box(const std::string& name, int x, int y, int w, int h, Rgba fill) {
    return filledGraph("b_" + name, name, x, y, w, h, fill);
}

// A single-line text child in the base font, 12 px, black, centred.
Child text(Strings& s, const std::string& name, const std::string& value, int x, int y, int w, int h) {
    Child c = child(6, "", name, x, y, w, h);
    TextSetup t;
    t.align = 1;
    t.verticalAlign = 1;
    t.autoSize = 0;
    t.singleLine = true;
    c.extra = textBlock(s, t);
    c.late = textLate(s, value);
    return c;
}

Controller stateController(bool withDisabled) {
    Controller c = buttonStates();
    if (withDisabled) {
        c.pages.push_back({"4", "disabled"});
        c.pages.push_back({"5", "selectedDisabled"});
    }
    return c;
}

// The class block of a button item.
Bytes buttonClass(int mode, int downEffect, float downValue) {
    return Bytes().u8(mode).u16(Strings::NONE).f32(1.0f).u8(downEffect).f32(downValue);
}

// The instance block of a button entry.
Bytes buttonInstance(Strings& s, const std::string& title, const std::string& selectedTitle, int controller,
                     const std::string& pageId) {
    Bytes b;
    b.u8(12).u16(s.ref(title)).u16(selectedTitle.empty() ? Strings::NONE : s.ref(selectedTitle));
    b.u16(Strings::NONE).u16(Strings::NONE);  // icons
    b.u8(0).i32(0);                           // no title colour, font size
    b.u16(controller).u16(s.ref(pageId));
    b.u16(Strings::NONE).u8(0);  // click sound kept, volume kept
    b.u8(0);                     // not selected
    return b;
}

}  // namespace

void addDemoButtons(Package& p) {
    Strings& s = p.strings;

    // "Button": a push button darkened to 0.8 while pressed.
    Component button;
    button.width = 80;
    button.height = 30;
    button.controllers.push_back(stateController(true));
    button.children = {child(0, "img1", "bg", 0, 0, 80, 30), text(s, "title", "Button", 0, 0, 80, 30)};
    button.extension = buttonClass(0, 1, 0.8f);

    // "Check": a check box with an "Aperture" shown while selected.
    Component check;
    check.width = 80;
    check.height = 30;
    check.controllers.push_back(stateController(false));
    check.children = {box("bg", 0, 0, 80, 30, {200, 200, 200, 255}), box("Aperture", 4, 4, 22, 22, {0, 128, 0, 255}),
                      text(s, "title", "Check", 30, 0, 50, 30)};
    check.children[1].visible = false;
    check.extension = buttonClass(1, 0, 0.8f);

    // "Radio": a radio button of a tab group.
    Component radio = check;
    radio.children = {box("bg", 0, 0, 80, 30, {180, 180, 255, 255}), text(s, "title", "Radio", 0, 0, 80, 30)};
    radio.extension = buttonClass(2, 0, 0.8f);

    // "ScaleButton": shrinks to 0.8 while pressed; its pivot moves to the centre.
    Component scale;
    scale.width = 60;
    scale.height = 30;
    scale.hasPivot = true;
    scale.controllers.push_back(stateController(false));
    scale.children = {box("bg", 0, 0, 60, 30, {255, 200, 0, 255})};
    scale.extension = buttonClass(0, 2, 0.8f);

    // "TitleLabel": a title and an icon loader.
    Component label;
    label.width = 120;
    label.height = 30;
    label.children = {child(4, "", "icon", 0, 0, 30, 30), text(s, "title", "Label", 30, 0, 90, 30)};
    label.children[0].extra = loaderBlock(s, LoaderSetup());

    // "ProgressBar": a 200-wide bar inside 220.
    Component progress;
    progress.width = 220;
    progress.height = 20;
    progress.children = {box("bar", 10, 0, 200, 20, {0, 0, 255, 255}), text(s, "title", "", 0, 0, 220, 20)};
    progress.extension.u8(0).u8(0);  // percent title, not reversed

    // "FillBar": a reversed bar whose image fills horizontally instead of resizing.
    Component fillBar;
    fillBar.width = 220;
    fillBar.height = 20;
    Child fillImage = child(0, "img1", "bar", 10, 0, 200, 20);
    ImageSetup fill;
    fill.fillMethod = 1;
    fill.fillAmount = 1;
    fillImage.extra = imageBlock(fill);
    fillBar.children = {fillImage};
    fillBar.extension.u8(0).u8(1);  // percent title, reversed

    // "Slider": whole numbers, changes on click; the grip follows the bar's right edge.
    Component slider;
    slider.width = 220;
    slider.height = 20;
    Child grip = box("grip", 210, 0, 10, 20, {255, 0, 0, 255});
    grip.relations.push_back({0, {{2, false}}});  // left to the bar's right
    slider.children = {box("bar", 10, 0, 200, 20, {0, 160, 0, 255}), grip, text(s, "title", "", 0, 0, 220, 20)};
    slider.extension.u8(2).u8(0).u8(1).u8(1);  // value title, not reversed, whole numbers, change on click

    // "Buttons": a push button, a check box, two radio buttons of controller
    // "tab", the scale button and a label.
    Component buttons;
    buttons.width = 300;
    buttons.height = 200;
    buttons.controllers.push_back({"tab", {{"0", "first"}, {"1", "second"}}});
    Child ok = child(12, "cmp31", "ok", 10, 10, 80, 30);
    ok.late = buttonInstance(s, "OK", "", -1, "");
    Child checkChild = child(12, "cmp32", "check", 10, 50, 80, 30);
    checkChild.late = buttonInstance(s, "Check", "Checked", -1, "");
    Child radio1 = child(12, "cmp33", "radio1", 100, 10, 80, 30);
    radio1.late = buttonInstance(s, "First", "", 0, "0");
    Child radio2 = child(12, "cmp33", "radio2", 100, 50, 80, 30);
    radio2.late = buttonInstance(s, "Second", "", 0, "1");
    Child scaleChild = child(12, "cmp34", "scale", 200, 10, 60, 30);
    Child labelChild = child(11, "cmp35", "label", 10, 100, 120, 30);
    // Title "Hello" in 0x336699, 16 px, then the 13 bytes of input settings.
    labelChild.late.u8(11).u16(s.ref("Hello")).u16(Strings::NONE).u8(1).u8(0x33).u8(0x66).u8(0x99).u8(255);
    labelChild.late.i32(16).u8(1).u16(s.ref("prompt")).u16(Strings::NONE).i32(5).i32(2).u8(1);
    buttons.children = {ok, checkChild, radio1, radio2, scaleChild, labelChild};

    // "Bars": the progress bar at 50 of 100 and the slider at 3 of 10.
    Component bars;
    bars.width = 300;
    bars.height = 200;
    Child progressChild = child(14, "cmp36", "progress", 10, 10, 220, 20);
    progressChild.late.u8(14).i32(50).i32(100).i32(0);
    Child sliderChild = child(15, "cmp37", "slider", 10, 50, 220, 20);
    sliderChild.late.u8(15).i32(3).i32(10).i32(0);
    Child fillChild = child(14, "cmp39", "fill", 10, 90, 220, 20);
    fillChild.late.u8(14).i32(30).i32(100).i32(0);
    bars.children = {progressChild, sliderChild, fillChild};

    p.items.push_back(componentItem(s, "cmp30", "Buttons", 9, buttons));
    p.items.push_back(componentItem(s, "cmp31", "Button", 12, button));
    p.items.push_back(componentItem(s, "cmp32", "Check", 12, check));
    p.items.push_back(componentItem(s, "cmp33", "Radio", 12, radio));
    p.items.push_back(componentItem(s, "cmp34", "ScaleButton", 12, scale));
    p.items.push_back(componentItem(s, "cmp35", "TitleLabel", 11, label));
    p.items.push_back(componentItem(s, "cmp36", "ProgressBar", 14, progress));
    p.items.push_back(componentItem(s, "cmp37", "Slider", 15, slider));
    p.items.push_back(componentItem(s, "cmp38", "Bars", 9, bars));
    p.items.push_back(componentItem(s, "cmp39", "FillBar", 14, fillBar));
}

}  // namespace fuipack
