/*
 * Builds the package of the login scene from one table of panels and widgets, and reports from the
 * same table where everything ends up on screen. Shared items such as buttons, the combo box and
 * its drop-down are added first, then each panel becomes a component item that is placed in the
 * main scene. The table's module names are copied to the entries' functionName, which ties them to
 * the scripts. Because loginWidgets reads the same table, a widget moved there moves in both
 * results.
 */
#include "DemoLogin.h"

#include "DemoBuilders.h"
#include "DemoLists.h"
#include "FuiInputs.h"
#include "FuiPack.h"
#include "FuiTexts.h"

namespace fuipack {

namespace {

// Centres the panels in the 1280 x 720 scene: (1280 - 600) / 2 = 340 and (720 - 420) / 2 = 150.
constexpr int kPanelX = 340, kPanelY = 150, kPanelW = 600, kPanelH = 420;

// Selects the branch in writeLoginScenePackage that builds the entry. The two input kinds share a
// branch and differ only in the password flag.
enum WidgetKind { kInput, kPasswordInput, kButton, kCheck, kCombo, kMark };

// One row of the table. x and y are relative to the panel, not to the scene; loginWidgets adds the
// panel's origin. The title is used for buttons, checks and marks and ignored for inputs and the
// combo box.
struct Widget {
    WidgetKind kind;
    const char* module;
    const char* title;
    int x, y, w, h;
};

// A panel may have no widgets, in which case it still gets its background and caption.
struct Panel {
    const char* module;
    const char* caption;
    std::vector<Widget> widgets;
};

// The vector is built on the first call and the same object is returned from then on. Callers rely
// on that: a panel's index is computed from its address. The order of the rows also fixes the
// generated ids, so inserting a row renumbers the widgets after it.
const std::vector<Panel>& panels() {
    static const std::vector<Panel> kPanels = {
        {"登录界面/登录面板", "登录",
         {{kInput, "登录界面/登录面板-输入账号", "", 150, 60, 300, 30},
          {kPasswordInput, "登录界面/登录面板-输入密码", "", 150, 110, 300, 30},
          {kButton, "登录界面/登录面板-登录", "登录", 150, 170, 120, 36},
          {kButton, "登录界面/登录面板-新用户", "新用户", 330, 170, 120, 36},
          {kButton, "登录界面/登录面板-修改密码", "修改密码", 150, 230, 120, 36},
          {kCheck, "登录界面/登录面板-记住密码", "记住密码", 330, 230, 120, 36},
          {kCheck, "登录界面/忘记密码", "记住", 330, 280, 120, 36}}},
        {"登录界面/注册面板", "注册",
         {{kInput, "登录界面/注册面板-账号", "", 150, 20, 300, 28},
          {kPasswordInput, "登录界面/注册面板-密码", "", 150, 55, 300, 28},
          {kPasswordInput, "登录界面/注册面板-密码重复", "", 150, 90, 300, 28},
          {kInput, "登录界面/注册面板-手机号", "", 150, 125, 300, 28},
          {kInput, "登录界面/注册面板-手机号重复", "", 150, 160, 300, 28},
          {kCombo, "登录界面/注册面板-密保问题", "", 150, 195, 300, 28},
          {kInput, "登录界面/注册面板-密保答案", "", 150, 230, 300, 28},
          {kButton, "登录界面/注册面板-取消", "取消", 150, 300, 100, 36},
          {kButton, "登录界面/注册面板-确定", "确定", 260, 300, 100, 36},
          {kButton, "登录界面/注册面板-发送验证码", "发送验证码", 370, 300, 120, 36},
          {kButton, "登录界面/注册面板-确认", "提交", 470, 360, 100, 36},
          {kMark, "登录界面/注册面板-实名认证", "实名认证", 20, 360, 200, 30}}},
        {"登录界面/修改密码面板", "修改密码",
         {{kInput, "登录界面/修改密码面板-账号", "", 150, 40, 300, 30},
          {kPasswordInput, "登录界面/修改密码面板-旧密码", "", 150, 85, 300, 30},
          {kPasswordInput, "登录界面/修改密码面板-新密码", "", 150, 130, 300, 30},
          {kPasswordInput, "登录界面/修改密码面板-新密码重复", "", 150, 175, 300, 30},
          {kButton, "登录界面/修改密码面板-取消", "取消", 150, 240, 100, 36},
          {kButton, "登录界面/修改密码面板-确定", "确定", 260, 240, 100, 36},
          {kButton, "登录界面/修改密码面板-确认", "提交", 370, 240, 100, 36},
          {kButton, "登录界面/修改密码面板-发送验证码", "发送验证码", 150, 300, 120, 36}}},
        {"登录界面/实名面板", "实名认证", {}},
        {"登录界面/快速注册面板", "快速注册",
         {{kInput, "登录界面/快速注册面板-输入账号", "", 150, 60, 300, 30},
          {kInput, "登录界面/快速注册面板-输入密码", "", 150, 110, 300, 30}}},
        {"登录界面/适龄提示", "适龄提示", {}},
        {"登录界面/协议面板", "协议", {}},
    };
    return kPanels;
}

// The entry's id is the name with "t_" in front, so names must differ within one component unless
// the caller replaces the id, as the mark widgets do.
Child titleText(Strings& s, const std::string& name, const std::string& value, int x, int y, int w, int h) {
    Child c = sizedChild(6, "", "t_" + name, name, x, y, w, h);
    TextSetup t;
    t.color = {255, 255, 255, 255};
    t.fontSize = 16;
    t.align = 1;
    t.verticalAlign = 1;
    t.autoSize = 0;
    t.singleLine = true;
    c.extra = textBlock(s, t);
    c.late = textLate(s, value);
    return c;
}

// Serves push buttons, check boxes and drop-down rows alike. Only the first extension byte tells
// them apart, 1 for a check box and 0 for the others; the title stays empty here and is supplied
// by the placed entry's late block.
Component buttonComponent(Strings& s, int w, int h, bool check, Rgba fill) {
    Component c;
    c.width = w;
    c.height = h;
    c.opaque = true;
    c.controllers = {buttonStates()};
    c.children = {filledGraph("b_bg", "bg", 0, 0, w, h, fill), titleText(s, "title", "", 0, 0, w, h)};
    c.extension.u8(check ? 1 : 0).u16(Strings::EMPTY).f32(1.0f).u8(0).f32(0.8f);
    return c;
}

}  // namespace

// Every text must be in the package's string table before writePackage runs, so all components are
// completed and added first and the bytes are produced in the last step.
std::vector<uint8_t> writeLoginScenePackage(const LoginPackageOptions& options) {
    Package p;
    p.id = "zrsc0004";
    p.name = "登录注册-电脑端";
    Strings& s = p.strings;
    const std::string url = "ui://" + p.id;

    p.items.push_back(componentItem(s, "lgbtn", "按钮", 12, buttonComponent(s, 120, 36, false, {70, 110, 170, 255})));
    p.items.push_back(componentItem(s, "lgchk", "勾选", 12, buttonComponent(s, 120, 36, true, {70, 140, 90, 255})));
    // The combo box, its drop-down and the drop-down's rows.
    Component row = buttonComponent(s, 300, 24, false, {200, 200, 200, 255});
    p.items.push_back(componentItem(s, "lgrow", "下拉项", 12, row));
    Component dropdown;
    dropdown.width = 300;
    dropdown.height = 130;
    Child list = sizedChild(10, "", "d_list", "list", 0, 0, 300, 130);
    ListSetup listSetup;
    // Replaces the default of 2, which means scroll, so this list needs no scroll settings.
    listSetup.overflow = 0;
    list.extra = listBlock(listSetup, p.version);
    list.late.u16(0xFFFF);
    // The empty block holds the place where a scrolling list has its scroll settings. Without it
    // the items block would move up into that place.
    list.moreBlocks = {Bytes(), listItemsBlock(s, url + "lgrow", {}, p.version)};
    dropdown.children = {filledGraph("d_bg", "bg", 0, 0, 300, 130, {255, 255, 255, 255}), list};
    p.items.push_back(componentItem(s, "lgdrop", "下拉框", 9, dropdown));
    Component combo;
    combo.width = 300;
    combo.height = 28;
    // Spelled out instead of using buttonStates because page 3 is "disabled" here and
    // "selectedOver" there.
    combo.controllers = {{"button", {{"0", "up"}, {"1", "down"}, {"2", "over"}, {"3", "disabled"}}}};
    combo.children = {filledGraph("c_bg", "bg", 0, 0, 300, 28, {40, 40, 60, 255}), titleText(s, "title", "", 0, 0, 300, 28)};
    // Links the combo box to its drop-down item by URL, so this id has to match the one used for
    // "lgdrop" above.
    combo.extension.u16(s.ref(url + "lgdrop"));
    p.items.push_back(componentItem(s, "lgcombo", "问题框", 13, combo));
    if (options.doorClip) {
        Item clip;
        clip.type = 1;
        clip.id = "lgdoor";
        clip.name = "开门";
        clip.width = 64;
        clip.height = 64;
        // Two identical frames are enough for a clip that the scene places stopped.
        clip.data = writeMovieClip(s, 100, false, 0, {{0, 0, 0, 0, 0, ""}, {0, 0, 0, 0, 0, ""}});
        p.items.push_back(clip);
    }

    Component main;
    main.width = 1280;
    main.height = 720;
    main.children = {filledGraph("m_bg", "bg", 0, 0, 1280, 720, {20, 24, 40, 255})};
    // Counts across all panels and is not reset, so widget ids are unique in the whole package:
    // the login panel takes w1 to w7 and the registration panel starts at w8.
    int n = 0;
    for (const Panel& panel : panels()) {
        Component c;
        c.width = kPanelW;
        c.height = kPanelH;
        // The caption sits near the bottom edge, from y 380 to 410 of 420, and shares the panel
        // with the widgets above it.
        c.children = {filledGraph("p_bg", "bg", 0, 0, kPanelW, kPanelH, {50, 60, 90, 255}),
                      titleText(s, "title", panel.caption, 0, 380, kPanelW, 30)};
        for (const Widget& w : panel.widgets) {
            std::string id = "w";  // appended in place: g++ 12 at -O3 warns falsely on the prefix sum
            id += std::to_string(++n);
            Child child;
            switch (w.kind) {
                case kInput:
                case kPasswordInput: {
                    child = sizedChild(8, "", id, id, w.x, w.y, w.w, w.h);
                    TextSetup t;
                    t.color = {255, 255, 255, 255};
                    t.fontSize = 16;
                    t.verticalAlign = 1;
                    t.autoSize = 0;
                    t.singleLine = true;
                    child.extra = textBlock(s, t);
                    InputSetup in;
                    in.maxLength = 32;
                    in.password = w.kind == kPasswordInput;
                    child.input = inputBlock(s, in);
                    break;
                }
                case kButton:
                case kCheck:
                    child = sizedChild(12, w.kind == kCheck ? "lgchk" : "lgbtn", id, id, w.x, w.y, w.w, w.h);
                    // A check box is an entry of kind 12 as well, so it takes the same late block
                    // as a button.
                    child.late = buttonLate(s, w.title);
                    break;
                case kCombo: {
                    child = sizedChild(13, "lgcombo", id, id, w.x, w.y, w.w, w.h);
                    Bytes entries;
                    entries.u8(13).u16(0);                         // no entries: the scene fills them
                    entries.u16(Strings::NONE).u16(Strings::NONE);  // no title, no icon
                    entries.u8(0).i32(5).u8(0).u16(0xFFFF);        // no colour, 5 rows, automatic, no controller
                    child.late = entries;
                    break;
                }
                case kMark:
                    child = titleText(s, id, w.title, w.x, w.y, w.w, w.h);
                    // titleText would have made this "t_" plus the id; setting it back keeps mark
                    // ids in the same w-numbered series as the other widgets.
                    child.id = id;
                    break;
            }
            // Set after the switch so that it applies to every kind of widget, including the plain
            // text marks.
            child.functionName = w.module;
            c.children.push_back(child);
        }
        // The distance from the vector's first element is the panel's index, giving lgp0 to lgp6.
        // This holds only while the loop variable is a reference into panels(); a copy would have
        // an unrelated address.
        const std::string itemId = "lgp" + std::to_string(&panel - panels().data());
        p.items.push_back(componentItem(s, itemId, std::string("面板") + std::to_string(&panel - panels().data()), 11, c));
        // All seven panels occupy the same rectangle. The entry's id gets an extra "p", as in
        // "plgp0", while its name equals the item's id.
        Child entry = sizedChild(11, itemId, "p" + itemId, itemId, kPanelX, kPanelY, kPanelW, kPanelH);
        entry.functionName = panel.module;
        main.children.push_back(entry);
    }
    // Must follow the same option as the clip item above, since this entry refers to it by id. The
    // x of 608 centres the 64 pixel clip in the 1280 wide scene.
    if (options.doorClip) {
        Child door = sizedChild(1, "lgdoor", "door", "door", 608, 40, 64, 64);
        MovieClipSetup ms;
        ms.playing = false;
        door.extra = movieClipBlock(ms);
        door.functionName = "登录界面/开门动画";
        main.children.push_back(door);
    }
    // Added last, once all panels and the optional door have become its children; the item holds
    // the bytes written at this moment.
    p.items.push_back(componentItem(s, "lgmain", "主界面", 9, main));
    return writePackage(p);
}

// Flattens the table into scene coordinates, each panel followed by its own widgets, 36 entries in
// total. The account input of the login panel, at (150, 60) in its panel, comes out at (490, 210)
// with its size unchanged. The background and the door are not part of the result.
std::vector<LoginWidget> loginWidgets() {
    std::vector<LoginWidget> out;
    for (const Panel& panel : panels()) {
        out.push_back({panel.module, kPanelX, kPanelY, kPanelW, kPanelH});
        for (const Widget& w : panel.widgets) out.push_back({w.module, kPanelX + w.x, kPanelY + w.y, w.w, w.h});
    }
    return out;
}

}  // namespace fuipack
