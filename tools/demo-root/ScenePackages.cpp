// The packages of the scenes before login, each described as a tree of named
// objects; components, buttons and lists become items of their package.
#include <filesystem>
#include <fstream>

#include "DemoBuilders.h"
#include "DemoChat.h"
#include "DemoLists.h"
#include "DemoLogin.h"
#include "DemoMainScreen.h"
#include "DemoMenus.h"
#include "DemoRoot.h"
#include "DemoScroll.h"
#include "DemoScriptMsgs.h"
#include "FuiInputs.h"
#include "FuiPack.h"
#include "FuiTexts.h"

namespace demoroot {

namespace {

using fuipack::Bytes;
using fuipack::Child;
using fuipack::Component;
using fuipack::Item;
using fuipack::Package;
using fuipack::Strings;

enum Kind {
    kMovieClip = 1,
    kGraph = 3,
    kLoader = 4,
    kText = 6,
    kRich = 7,
    kInput = 8,
    kComponent = 9,
    kList = 10,
    kLabel = 11,
    kButton = 12,
    kProgress = 14
};

// One object of a description.
struct Obj {
    int kind = kComponent;
    std::string name;
    int x = 0, y = 0, w = 100, h = 30;
    bool visible = true;
    std::string text;               // text fields, button titles
    bool check = false;             // buttons: check mode
    std::vector<Obj> children;      // components and buttons
    std::string listItem;           // lists: the description of their default item
    std::string itemUrl;            // lists: an item of the package as their default item instead
    std::string function;           // the script UI module the object belongs to
    bool password = false;          // text inputs: masked
    std::string clip;               // movie clips: the clip item of the package
    bool multiLine = false;         // text fields: wrap into lines
    bool fillParent = false;        // keeps the parent's width and height changes
    std::vector<std::string> pages; // components: the pages of their controller "c1"
    int rightOf = -1;               // follows the right edge of this sibling (child index)
    std::vector<int> anchors;       // relations to the parent's edges (relation kinds)
    fuipack::Rgba fill{90, 90, 120, 255};  // graphs: the fill colour
};

// The object as a member of a script UI module.
Obj in(std::string module, Obj o) {
    o.function = std::move(module);
    return o;
}

// A screen is laid out for kWidth x kHeight and takes the window's size when it
// opens (a narrower desktop gives a narrower window): these keep an object at the
// edge or the centre it belongs to, or stretch it with the screen.
constexpr int kRightToRight = 6, kCentreToCentre = 3, kBottomToBottom = 13, kWidthRelation = 14;
Obj anchored(Obj o, std::initializer_list<int> kinds) {
    o.anchors.insert(o.anchors.end(), kinds.begin(), kinds.end());
    return o;
}
Obj atRight(Obj o) { return anchored(std::move(o), {kRightToRight}); }
Obj atCentre(Obj o) { return anchored(std::move(o), {kCentreToCentre}); }
Obj atBottomCentre(Obj o) { return anchored(std::move(o), {kCentreToCentre, kBottomToBottom}); }
Obj atBottomLeft(Obj o) { return anchored(std::move(o), {kBottomToBottom}); }
Obj input(const std::string& name, int x, int y, int w, int h, bool password = false) {
    Obj o;
    o.kind = kInput, o.name = name, o.x = x, o.y = y, o.w = w, o.h = h, o.password = password;
    return o;
}

Obj text(const std::string& name, const std::string& value, int x, int y, int w, int h) {
    Obj o;
    o.kind = kText, o.name = name, o.text = value, o.x = x, o.y = y, o.w = w, o.h = h;
    return o;
}
Obj graph(const std::string& name, int x, int y, int w, int h, bool visible = true) {
    Obj o;
    o.kind = kGraph, o.name = name, o.x = x, o.y = y, o.w = w, o.h = h, o.visible = visible;
    return o;
}
Obj button(const std::string& name, const std::string& title, int x, int y, int w = 80, int h = 30,
           std::vector<Obj> extra = {}) {
    Obj o;
    o.kind = kButton, o.name = name, o.text = title, o.x = x, o.y = y, o.w = w, o.h = h;
    o.children = {graph("bg", 0, 0, w, h), text("title", "", 0, 0, w, h)};
    for (Obj& e : extra) o.children.push_back(std::move(e));
    return o;
}
Obj component(const std::string& name, int x, int y, int w, int h, std::vector<Obj> children, bool visible = true) {
    Obj o;
    o.kind = kComponent, o.name = name, o.x = x, o.y = y, o.w = w, o.h = h, o.visible = visible;
    o.children = std::move(children);
    return o;
}

Obj progress(const std::string& name, int x, int y, int w, int h) {
    Obj o;
    o.kind = kProgress, o.name = name, o.x = x, o.y = y, o.w = w, o.h = h;
    o.children = {graph("bar", 0, 0, w, h), text("title", "", 0, 0, w, h)};
    return o;
}
Obj loader(const std::string& name, int x, int y, int w, int h) {
    Obj o;
    o.kind = kLoader, o.name = name, o.x = x, o.y = y, o.w = w, o.h = h;
    return o;
}
// An item cell of w x h at (x, y): a button whose "icon" loader and clear
// "DrawNode" graph (where the client's item cells draw the item's picture)
// stand over its background and under its title, which shows the count.
Obj itemCell(const std::string& name, int x, int y, int w, int h, std::vector<Obj> extra = {}) {
    Obj o = button(name, "", x, y, w, h, std::move(extra));
    Obj drawNode = graph("DrawNode", 0, 0, w, h);
    drawNode.fill = {0, 0, 0, 0};
    o.children.insert(o.children.begin() + 1, {loader("icon", 2, 2, w - 4, h - 4), drawNode});
    return o;
}

// The title bar every scene's main component carries.
Obj titleBar(int width) {
    std::vector<Obj> children = {anchored(graph("n15", 0, 0, width, 32), {kWidthRelation}),
                                 anchored(graph("n14", 0, 0, width, 32, false), {kWidthRelation}),
                                 text("Lab_Name", "", 8, 0, 400, 32)};
    const char* const buttons[] = {"Btn_Complaint", "Btn_Recharge", "Btn_Homepage", "Btn_Forum",
                                   "Btn_Help",      "Btn_Minimize", "Btn_Close"};
    int x = width - 7 * 32;
    for (const char* b : buttons) {
        children.push_back(atRight(button(b, "", x, 0, 32, 32)));
        x += 32;
    }
    return anchored(component("Bar_Title", 0, 0, width, 32, children), {kWidthRelation});
}

class Writer {
public:
    Writer(const std::string& id, const std::string& name) {
        m_p.id = id;
        m_p.name = name;
    }

    // Adds the object as a top-level component item of the package.
    void addTop(const Obj& o) { makeItem(o, o.name); }
    // Adds a movie-clip item of two blank frames; returns its id.
    std::string addClip(const std::string& name, int w, int h) {
        Item clip;
        clip.type = 1;
        clip.id = "clip" + std::to_string(++m_items);
        clip.name = name;
        clip.width = w;
        clip.height = h;
        clip.data = fuipack::writeMovieClip(m_p.strings, 100, false, 0, {{0, 0, 0, 0, 0, ""}, {0, 0, 0, 0, 0, ""}});
        const std::string id = clip.id;
        m_p.items.push_back(std::move(clip));
        return id;
    }

    std::vector<uint8_t> bytes() { return fuipack::writePackage(m_p); }
    // For writers that add items of their own.
    Package& package() { return m_p; }
    // The script UI modules the package's objects belong to, in writing order.
    const std::vector<std::string>& functions() const { return m_functions; }

private:
    std::string makeItem(const Obj& o, const std::string& itemName) {
        Component c;
        c.width = o.w;
        c.height = o.h;
        c.opaque = false;
        if (o.kind == kButton) c.controllers.push_back({"button", {{"0", "up"}, {"1", "down"}, {"2", "over"}, {"3", "selectedOver"}}});
        if (!o.pages.empty()) {
            std::vector<std::pair<std::string, std::string>> pages;
            for (size_t i = 0; i < o.pages.size(); ++i) pages.push_back({std::to_string(i), o.pages[i]});
            c.controllers.push_back({"c1", pages});
        }
        for (const Obj& child : o.children) c.children.push_back(makeChild(child));
        if (o.kind == kButton)
            c.extension.u8(o.check ? 1 : 0).u16(Strings::NONE).f32(1.0f).u8(0).f32(0.8f);
        if (o.kind == kProgress) c.extension.u8(0).u8(0);  // percent title, not reversed
        Item it;
        it.type = 3;
        it.id = "cmp" + std::to_string(++m_items);
        it.name = itemName;
        it.width = o.w;
        it.height = o.h;
        it.objectKind = o.kind == kButton || o.kind == kLabel || o.kind == kProgress ? o.kind : kComponent;
        const std::string id = it.id;
        // Children first: their items already exist when this one is read.
        it.data = fuipack::writeComponent(m_p.strings, c);
        m_p.items.push_back(std::move(it));
        return id;
    }

    Child makeChild(const Obj& o) {
        Strings& s = m_p.strings;
        Child c;
        c.kind = o.kind;
        c.id = "n" + std::to_string(++m_children);
        c.name = o.name;
        c.x = o.x;
        c.y = o.y;
        c.hasSize = true;
        c.width = o.w;
        c.height = o.h;
        c.visible = o.visible;
        c.functionName = o.function;
        if (!o.function.empty()) m_functions.push_back(o.function);
        if (o.fillParent) c.relations.push_back({-1, {{14, false}, {15, false}}});  // width, height
        if (o.rightOf >= 0) c.relations.push_back({o.rightOf, {{2, false}}});  // left edge to its right edge
        if (!o.anchors.empty()) {
            fuipack::Relation r{-1, {}};
            for (int kind : o.anchors) r.rules.push_back({kind, false});
            c.relations.push_back(std::move(r));
        }
        switch (o.kind) {
            case kGraph: {
                fuipack::GraphSetup g;
                g.lineSize = 0;
                g.fillColor = o.fill;
                c.extra = fuipack::graphBlock(g);
                break;
            }
            case kText:
            case kRich: {
                fuipack::TextSetup t;
                t.color = {255, 255, 255, 255};
                t.verticalAlign = o.multiLine ? 0 : 1;
                t.autoSize = 0;
                t.singleLine = !o.multiLine;
                c.extra = fuipack::textBlock(s, t);
                c.late = fuipack::textLate(s, o.text);
                break;
            }
            case kInput: {
                fuipack::TextSetup t;
                t.color = {255, 255, 255, 255};
                t.verticalAlign = 1;
                t.autoSize = 0;
                t.singleLine = true;
                c.extra = fuipack::textBlock(s, t);
                fuipack::InputSetup setup;
                setup.maxLength = 16;
                setup.password = o.password;
                c.input = fuipack::inputBlock(s, setup);
                break;
            }
            case kList: {
                std::string itemUrl = o.itemUrl;
                if (itemUrl.empty()) {
                    // Items are selectable buttons, so the list can mark one.
                    Obj item = button("item", "", 0, 0, o.w, 24,
                                      {graph("grey", 0, 0, 8, 8), graph("green", 0, 0, 8, 8), graph("red", 0, 0, 8, 8)});
                    item.check = true;
                    itemUrl = "ui://" + m_p.id + makeItem(item, o.name + "项");
                }
                c.extra = fuipack::listBlock(fuipack::ListSetup(), m_p.version);
                Bytes controllerIndex;
                controllerIndex.u16(0xFFFF);
                fuipack::ScrollSetup pane;
                pane.barDisplay = 3;  // no bar resource in these packages
                pane.flags = 0x40;
                c.late = controllerIndex;
                c.moreBlocks = {fuipack::scrollBlock(s, pane),
                                fuipack::listItemsBlock(s, itemUrl, {}, m_p.version)};
                break;
            }
            case kButton: {
                c.src = makeItem(o, o.name);
                c.late = fuipack::buttonLate(s, o.text);
                break;
            }
            case kProgress:
                c.src = makeItem(o, o.name);
                c.late.u8(14).i32(0).i32(100).i32(0);  // value 0 of 100
                break;
            case kLoader:
                c.extra = fuipack::loaderBlock(s, fuipack::LoaderSetup());
                break;
            case kMovieClip: {
                c.src = o.clip;
                fuipack::MovieClipSetup clip;
                clip.playing = false;
                c.extra = fuipack::movieClipBlock(clip);
                break;
            }
            default:
                c.src = makeItem(o, o.name);
                break;
        }
        return c;
    }

    Package m_p;
    std::vector<std::string> m_functions;
    int m_items = 0;
    int m_children = 0;
};

constexpr int kWidth = 1280;
constexpr int kHeight = 720;

Obj mainComponent(std::vector<Obj> children, const std::string& name = "主界面") {
    children.insert(children.begin(), titleBar(kWidth));
    return component(name, 0, 0, kWidth, kHeight, children);
}

// A box's text field: rich text, as an install's, so the markup the boxes
// convert their text to takes effect rather than showing its tags.
Obj richField(const std::string& name, int x, int y, int w, int h) {
    Obj o = text(name, "", x, y, w, h);
    o.kind = kRich;
    o.multiLine = true;
    return o;
}

std::vector<uint8_t> dialogPackage() {
    Writer w("zrsc0002", "对话框-电脑端");
    auto panel = [](const char* name, std::vector<Obj> buttons) {
        std::vector<Obj> children = {graph("bg", 0, 0, 360, 200),
                                     component("Content", 20, 20, 320, 100, {richField("Content", 0, 0, 320, 100)})};
        for (Obj& b : buttons) children.push_back(std::move(b));
        return component(name, 0, 0, 360, 200, children, false);
    };
    // The waiting box shows its text in its own title.
    Obj wait = component("WaitText", 0, 0, 360, 200,
                         {graph("bg", 0, 0, 360, 200), richField("title", 20, 20, 300, 160),
                          button("Btn_Close", "", 320, 0, 40, 30)},
                         false);
    wait.kind = kLabel;
    w.addTop(component(
        "对话框", 0, 0, 360, 200,
        {wait,
         panel("Ensure", {button("Btn_OK", "确定", 140, 150)}),
         panel("Cancel", {button("Btn_OK", "确定", 60, 150), button("Btn_Cancel", "取消", 220, 150)}),
         panel("Agree", {button("Btn_Agree", "同意", 60, 150), button("Btn_Refuse", "拒绝", 220, 150)})}));
    // The panel's "Content" is the text input the player types into; its
    // title shows the prompt.
    auto inputPanel = [](const char* name) {
        Obj panel = component(name, 0, 0, 360, 200,
                              {graph("bg", 0, 0, 360, 200), richField("title", 20, 15, 320, 40),
                               input("Content", 20, 60, 320, 30), button("Btn_OK", "确定", 60, 150),
                               button("Btn_Cancel", "取消", 220, 150)},
                              false);
        panel.kind = kLabel;
        return panel;
    };
    w.addTop(component("输入框", 0, 0, 360, 200, {inputPanel("Input"), inputPanel("MultiInput")}));
    return w.bytes();
}

std::vector<uint8_t> selectEditionPackage() {
    Writer w("zrsc0005", "选择服务器-电脑端");
    Obj zones;
    zones.kind = kList, zones.name = "list_2", zones.x = 20, zones.y = 60, zones.w = 200, zones.h = 400;
    Obj servers = zones;
    servers.name = "list_1", servers.x = 240, servers.w = 400;
    Obj check = button("chkAgreementAccept", "我已阅读并同意", 500, 600, 200, 30);
    check.check = true;
    w.addTop(mainComponent({
        component("Lar_login", 0, 0, kWidth, kHeight,
                  {button("Btn_announcement", "公告", 20, 40), button("Btn_repair", "修复", 110, 40),
                   button("Btn_agreement", "协议", 200, 40), button("Btn_handoff", "切换", 290, 40),
                   button("Btn_logout", "注销", 380, 40),
                   button("Btn_DistrictService", "", 500, 450, 280, 40,
                          {graph("grey", 4, 4, 8, 8), graph("green", 4, 4, 8, 8), graph("red", 4, 4, 8, 8)}),
                   button("Btn_Choose", "选服", 800, 450), button("Btn_Enter", "进入游戏", 560, 520, 160, 50),
                   check}),
        component("Lab_ServerList", 100, 80, 700, 500,
                  {zones, servers, button("btnClose", "关闭", 600, 10),
                   button("Btn_1", "", 20, 10, 280, 40,
                          {graph("grey", 4, 4, 8, 8), graph("green", 4, 4, 8, 8), graph("red", 4, 4, 8, 8)})}),
        component("Lar_announcement", 100, 80, 700, 500, {button("closeButton", "关闭", 600, 10)}),
    }));
    return w.bytes();
}

// The loading scene: backgrounds, the progress text and the progress bar text,
// each a member of the script module the scene updates every frame.
std::vector<uint8_t> loadingPackage(std::vector<std::string>* functions) {
    Writer w("zrsc0003", "加载场景");
    w.addTop(mainComponent({graph("bg_pc", 0, 0, kWidth, kHeight, false), graph("bg_mob", 0, 0, kWidth, kHeight),
                            in("加载界面/进度条", text("进度条", "", 340, 600, 600, 30)),
                            in("加载界面/进度信息", text("进度信息", "", 340, 640, 600, 30))}));
    if (functions != nullptr) *functions = w.functions();
    return w.bytes();
}

std::vector<uint8_t> plainScene(const std::string& id, const std::string& name, std::vector<Obj> children,
                                bool v176 = false) {
    Writer w(id, name);
    w.addTop(mainComponent(children));
    if (v176) w.addTop(mainComponent(children, "主界面-176"));
    return w.bytes();
}

bool writePackageFile(const std::string& dir, const std::string& relative, const std::vector<uint8_t>& bytes,
                      std::string* error) {
    const std::filesystem::path path = std::filesystem::path(dir) / (relative + ".fui");
    return writeRootFile(path, bytes, error);
}

}  // namespace

bool writeLookupTestPackage(const std::string& dir, std::string* error) {
    Writer w("zrsc0009", "查找测试");
    w.addTop(mainComponent({component("A", 10, 20, 200, 100, {graph("B", 5, 6, 40, 30)}),
                            text("T", "文字", 0, 200, 100, 20),
                            component("W", 300, 40, 300, 300,
                                      {component("", 0, 0, 300, 300,
                                                 {component("C", 10, 10, 200, 200, {graph("D", 1, 2, 3, 4)})})})}));
    w.addTop(mainComponent({graph("v176", 0, 0, 10, 10)}, "主界面-176"));
    return writePackageFile(dir, "Test/UI/查找测试", w.bytes(), error);
}

namespace {

// Role selection: two role slots with their name, level and job texts (filled
// by their script modules), the action buttons and the hidden panels.
std::vector<uint8_t> selectPlayerPackage(std::vector<std::string>* functions) {
    Writer w("zrsc0006", "选择角色-电脑端");
    const std::string m = "选人界面/";
    // The role animations each holder plays, by job and gender: the entrance
    // effect, and for each the disabled, enabled and standing clips.
    const std::string clip = w.addClip("角色动画", 240, 230);
    std::vector<Obj> clips;
    auto addClipObj = [&](const std::string& module) {
        Obj o;
        o.kind = kMovieClip, o.name = module.substr(module.rfind('/') + 1), o.w = 240, o.h = 230;
        o.clip = clip, o.visible = false;
        clips.push_back(in(module, o));
    };
    addClipObj(m + "动画/出场特效");
    for (const char* jobSex : {"道士男", "道士女", "法师男", "法师女", "战士男", "战士女"})
        for (const char* pose : {"禁用", "启用", "站立"}) addClipObj(m + "动画/" + jobSex + "-" + pose);
    auto slot = [&](int i, int x) {
        const std::string n = std::to_string(i);
        // The role's animations play in this label.
        Obj holder = in(m + "角色" + n + "动画", component("角色" + n + "动画", x, 180, 240, 230, clips));
        holder.kind = kLabel;
        Obj b = in(m + "选择角色" + n,
                   button("选择角色" + n, "", x, 420, 240, 110,
                          {in(m + "角色" + n + "名字", text("名字", "", 10, 10, 220, 28)),
                           in(m + "角色" + n + "等级", text("等级", "", 10, 42, 220, 28)),
                           in(m + "角色" + n + "职业", text("职业", "", 10, 74, 220, 28))}));
        b.check = true;
        return std::vector<Obj>{holder, b};
    };
    const std::vector<Obj> slot0 = slot(0, 340), slot1 = slot(1, 700);
    Obj deleted;
    deleted.kind = kList, deleted.name = "角色列表", deleted.x = 20, deleted.y = 20, deleted.w = 380, deleted.h = 200;
    const std::vector<Obj> children = {
        graph("背景", 0, 32, kWidth, kHeight - 32),
        in(m + "主面板",
           component("主面板", 0, 32, kWidth, kHeight - 32,
                     {text("提示", "选择角色后按回车或点击开始游戏", 440, 20, 400, 30), slot0[0], slot0[1],
                      slot1[0], slot1[1],
                      in(m + "开始", button("开始", "开始游戏", 560, 580, 160, 50)),
                      in(m + "创建角色", button("创建角色", "创建角色", 340, 580, 100, 40)),
                      in(m + "删除角色", button("删除角色", "删除角色", 840, 580, 100, 40)),
                      in(m + "恢复角色", button("恢复角色", "恢复角色", 960, 580, 100, 40)),
                      in(m + "退出", button("退出", "退出", 1100, 580, 100, 40))})),
        in(m + "创建面板",
           component("创建面板", 440, 150, 400, 360,
                     {graph("bg", 0, 0, 400, 360), in(m + "创建面板-角色名", input("角色名", 100, 30, 200, 30)),
                      in(m + "创建面板-战士", button("战士", "战士", 40, 90)),
                      in(m + "创建面板-法师", button("法师", "法师", 160, 90)),
                      in(m + "创建面板-道士", button("道士", "道士", 280, 90)),
                      in(m + "创建面板-男", button("男", "男", 100, 150)),
                      in(m + "创建面板-女", button("女", "女", 220, 150)),
                      in(m + "创建面板-随机", button("随机", "随机", 310, 30, 60, 30)),
                      in(m + "创建面板-提交", button("提交", "提交", 100, 300)),
                      in(m + "创建面板-关闭", button("关闭", "关闭", 220, 300))},
                     false)),
        in(m + "恢复面板", component("恢复面板", 440, 150, 420, 300,
                                     {graph("bg", 0, 0, 420, 300), in(m + "恢复面板-角色列表", deleted),
                                      in(m + "恢复面板-恢复", button("恢复", "恢复", 170, 250))},
                                     false)),
    };
    w.addTop(mainComponent(children));
    w.addTop(mainComponent(children, "主界面-176"));
    *functions = w.functions();
    return w.bytes();
}

// The game scene's package: the chat board at the lower left (its line item
// is the fui-pack chat line) over the map, which shows through everywhere else.
// The server-script dialogs' package: the NPC page ("NPC对话框": the frame
// with its background, the drawing node, the markup area "Content" and the
// close button), the item slot the markup places ("道具格子") and a plain
// button ("按钮") for the buttons the server creates.
std::vector<uint8_t> scriptDialogPackage() {
    Writer w("zrsc0030", "脚本对话框-电脑端");
    Obj content = text("Content", "", 0, 0, 400, 220);
    content.kind = kRich;
    content.multiLine = true;
    Obj frame;
    frame.kind = kLabel, frame.name = "frame", frame.w = 440, frame.h = 280, frame.fillParent = true;
    frame.children = {graph("BG", 0, 0, 440, 280)};
    Obj drawNode = graph("DrawNode", 0, 0, 440, 280);
    drawNode.fillParent = true;
    w.addTop(component("NPC对话框", 0, 0, 440, 280,
                       {frame, drawNode, component("Content", 16, 24, 408, 240, {content}),
                        button("closeButton", "X", 404, 4, 32, 24)}));
    w.addTop(itemCell("道具格子", 0, 0, 40, 40, {text("idx", "", 0, 24, 40, 16)}));
    w.addTop(button("按钮", "", 0, 0, 96, 26));
    return w.bytes();
}

// The shop windows of the game package: an item box, the description texts
// and the OK button of each ("OK框-通用" is the item-upgrade and repair box).
void addShopWindows(Writer& w) {
    for (const char* name : {"商店-购买", "商店-出售", "商店-修理", "商店-特殊修理", "OK框-通用"})
        w.addTop(component(name, 0, 0, 240, 160,
                           {graph("bg", 0, 0, 240, 160), itemCell("ItemBox", 20, 40, 40, 40),
                            text("SellDescription", "", 70, 40, 160, 20), text("RepairDescription", "", 70, 64, 160, 20),
                            button("RepairOK", "确定", 70, 110, 80, 26), button("closeRepairBtn", "X", 208, 4, 28, 24),
                            button("closeButton", "X", 208, 4, 28, 24)}));
}

Obj itemTipWindow();

std::vector<uint8_t> gamePackage(std::vector<std::string>* functions) {
    Writer w("zrsc0010", "游戏主界面-电脑端");
    fuipack::addDemoChat(w.package());
    const fuipack::DemoChatLayout chat = fuipack::demoChatLayout();
    Obj list;
    list.kind = kList, list.name = "List_ChatMsg", list.x = 10, list.y = kHeight - 20 - chat.height;
    list.w = chat.width, list.h = chat.listHeight, list.itemUrl = "ui://zrsc0010cmp110";
    // The main screen's system lists, clock, ping and map line, and the
    // validation-question window (hidden until a question comes).
    Obj sys1 = list;
    sys1.name = "List_SysMsg1", sys1.y = 40, sys1.h = 60;
    Obj sys2 = sys1;
    sys2.name = "List_SysMsg2", sys2.y = 100;
    // The on-screen notices grow upwards from the lower edges of these lists:
    // the centre one at the middle of the screen, two at the upper right.
    Obj sysCentre = sys1;
    sysCentre.name = "List_SysMsgCenter", sysCentre.x = kWidth / 2, sysCentre.y = 120, sysCentre.w = 2;
    sysCentre.h = 80;
    Obj sys3 = sys1;
    sys3.name = "List_SysMsg3", sys3.x = kWidth - 640, sys3.w = 300;
    Obj sys4 = sys3;
    sys4.name = "List_SysMsg4", sys4.y = 110;
    Obj rich = text("tips_info", "", 20, 20, 360, 30);
    rich.kind = kRich;
    Obj check = atCentre(component(
        "Comp_TuoJiCheck", kWidth / 2 - 200, kHeight / 2 - 100, 400, 200,
        {graph("bg", 0, 0, 400, 200), rich,
         component("Comp_Type1", 20, 60, 360, 40, {text("description", "", 0, 0, 360, 40)}),
         component("Comp_Answer", 20, 110, 360, 60,
                   {input("Input", 0, 0, 250, 30), button("Comfirm", "确定", 270, 0, 80, 30)})},
        false));
    // The minimap at the upper right, found by its script modules' names: the
    // box holds the map picture, the team markers and the drawing node.
    const std::string mm = "小地图/";
    Obj minimap = in(mm + "小地图",
                     atRight(component("小地图", kWidth - 170, 120, 160, 160,
                               {in(mm + "小地图容器",
                                   component("小地图容器", 0, 0, 160, 160,
                                             {in(mm + "小地图展示", loader("小地图展示", 0, 0, 160, 160)),
                                              in(mm + "小地图组队成员", component("小地图组队成员", 0, 0, 160, 160, {})),
                                              in(mm + "小地图节点", graph("小地图节点", 0, 0, 1, 1))}))})));
    // HP and MP bars at the lower middle (the small bars and the HP ball's
    // bar, which starts hidden), their texts, the sword-energy bar.
    const int barsY = kHeight - 60;
    Obj ball = atBottomCentre(progress("HPBar_0", kWidth / 2 - 40, barsY - 90, 80, 80));
    ball.visible = false;
    // The new-mail button beside the minimap, shown while unread mail waits.
    Obj newMail = in("主界面/新邮件按钮", atRight(button("Btn_NewMail", "新邮件", kWidth - 260, 120, 80, 28)));
    newMail.visible = false;
    // The mall button below it, shown when the client setup offers the mall.
    Obj mallButton = in("主界面/商城按钮", atRight(button("Btn_Mall", "商城", kWidth - 260, 152, 80, 28)));
    mallButton.visible = false;
    // The chat board's backgrounds (left strip, board, right strip), under it.
    auto shade = [](const std::string& name, int x, int y, int width, int height) {
        Obj o = atBottomLeft(graph(name, x, y, width, height));
        o.fill = {20, 24, 36, 170};
        return o;
    };
    const int chatTop = list.y - 4, chatHeight = chat.height + 8;
    // The head-up pieces the scripts fill: the level, the experience bar
    // along the bottom edge, the weight bar beside the MP bar, the hero's
    // buttons and joint-attack bar under the team button.
    Obj expBar = in("主界面/经验进度条", anchored(progress("ExpBar", 0, kHeight - 7, kWidth, 6),
                                                  {kWidthRelation, kBottomToBottom}));
    Obj weightBar = in("主界面/负重进度条", atBottomCentre(progress("WeightBar", kWidth / 2 + 220, barsY, 100, 16)));
    Obj level = in("主界面/等级文本", atBottomCentre(text("Level", "", kWidth / 2 - 310, barsY - 4, 90, 24)));
    Obj bonusButton =
        in("主界面/属性加点按钮", atBottomCentre(button("Btn_Bonus", "加点", kWidth / 2 - 310, barsY + 22, 60, 24)));
    bonusButton.visible = false;
    Obj jointBar = in("主界面/合击进度条", atRight(progress("JointBar", kWidth - 350, 248, 84, 10)));
    // The quick bar at the bottom centre, just above the HP ball (and so above
    // the bars and clear of the chat board): the bag's first cells on a shade
    // like the chat board's. Its module's script gives the cells their slots.
    constexpr int kCell = 44, kCellGap = 6, kBarPad = 4;
    std::vector<Obj> quickCells = {graph("bg", 0, 0, 0, 0)};
    quickCells.front().fill = {20, 24, 36, 170};
    for (int i = 0; i < kQuickBarCells; ++i) {
        Obj cell = itemCell("格子" + std::to_string(i), kBarPad + i * (kCell + kCellGap), kBarPad, kCell, kCell);
        cell.children.front().fill = fuipack::kItemCellFill;
        quickCells.push_back(std::move(cell));
    }
    const int quickBarWidth = kQuickBarCells * (kCell + kCellGap) - kCellGap + 2 * kBarPad;
    const int quickBarHeight = kCell + 2 * kBarPad;
    quickCells.front().w = quickBarWidth, quickCells.front().h = quickBarHeight;
    Obj quickBar = in(kQuickBarModule, atBottomCentre(component(kQuickBarName, kWidth / 2 - quickBarWidth / 2,
                                                                 ball.y - 8 - quickBarHeight, quickBarWidth,
                                                                 quickBarHeight, quickCells)));
    w.addTop(mainComponent({in("主界面/聊天左侧背景", shade("ChatLeftBg", 2, chatTop, 6, chatHeight)),
                            in("主界面/聊天背景", shade("ChatBg", 8, chatTop, chat.width + 4, chatHeight)),
                            in("主界面/聊天右侧背景", shade("ChatRightBg", chat.width + 12, chatTop, 6, chatHeight)),
                            expBar, weightBar, level, jointBar, quickBar,
                            in("主界面/英雄召唤按钮", atRight(button("Btn_HeroCall", "召唤英雄", kWidth - 350, 152, 84, 26))),
                            in("主界面/英雄按钮", atRight(button("Btn_Hero", "英雄", kWidth - 350, 184, 84, 26))),
                            in("主界面/英雄背包按钮", atRight(button("Btn_HeroBag", "英雄背包", kWidth - 350, 216, 84, 26))),
                            in("主界面/组队按钮", atRight(button("Btn_Team", "组队", kWidth - 350, 120, 80, 28))),
                            bonusButton,
                            in("金币数量", atBottomCentre(text("Gold", "", kWidth / 2 + 220, barsY + 18, 100, 20))),
                            in("元宝数量", atBottomCentre(text("Ingot", "", kWidth / 2 + 220, barsY + 38, 100, 20))),
                            in(kDemoChatModule, atBottomLeft(list)),
                            atBottomLeft(input("Input_Chat", 10, list.y + chat.inputY, chat.width, chat.inputHeight)),
                            sys1, sys2, atCentre(sysCentre), atRight(sys3), atRight(sys4),
                            atRight(text("TimeBar", "", kWidth - 110, 40, 100, 24)),
                            atRight(text("MapInfo", "", kWidth - 310, 64, 300, 24)),
                            atRight(text("Delay", "", kWidth - 110, 88, 100, 24)),
                            atRight(graph("img198", kWidth - 130, 92, 16, 16)),
                            atRight(loader("TimeIcon", kWidth - 140, 40, 24, 24)),
                            atCentre(text("topInfo", "", kWidth / 2 - 200, 40, 400, 24)), check, minimap,
                            atBottomCentre(progress("HPBar", kWidth / 2 - 210, barsY, 200, 16)),
                            atBottomCentre(progress("MPBar", kWidth / 2 + 10, barsY, 200, 16)), ball,
                            atBottomCentre(component("SplitLine", kWidth / 2 - 2, barsY, 4, 16, {graph("line", 0, 0, 4, 16)})),
                            atBottomCentre(text("TF_HP", "", kWidth / 2 - 210, barsY + 18, 200, 20)),
                            atBottomCentre(text("TF_MP", "", kWidth / 2 + 10, barsY + 18, 200, 20)),
                            atBottomCentre(progress("LongBar", kWidth / 2 - 210, barsY + 40, 420, 8)),
                            in(kDemoBagModule, graph("Bag_Mark", 0, 0, 1, 1, false)),
                            newMail, mallButton}));
    // The loading clip the main screen centres on the root.
    w.addClip("加载", 64, 64);
    // The slot of the item carried by the mouse.
    w.addTop(button("物品框手中", "", 0, 0, 40, 40, {text("idx", "", 0, 24, 40, 16)}));
    // The script progress bar over an actor: its value and a rich "text".
    Obj actorBar = progress("进度条-0", 0, 0, 120, 16);
    Obj actorBarText = text("text", "", 0, 0, 120, 16);
    actorBarText.kind = kRich;
    actorBar.children.push_back(actorBarText);
    w.addTop(actorBar);
    addShopWindows(w);
    w.addTop(itemTipWindow());
    // The login notice panel: its text and the OK button with its countdown.
    w.addTop(component("公告提示", 0, 0, 420, 260,
                       {graph("bg", 0, 0, 420, 260), component("Content", 20, 20, 380, 170, {text("Content", "", 0, 0, 380, 170)}),
                        button("Btn_OK", "确定", 150, 205, 120, 36)}));
    if (functions != nullptr) *functions = w.functions();
    return w.bytes();
}

// The item tip window: three panels side by side, each with the children the
// tip layout looks up by name (its background follows the panel's size).
Obj itemTipWindow() {
    std::vector<Obj> panels;
    for (int i = 0; i < 3; ++i) {
        auto rich = [](const char* name, int x, int y, int w, int h) {
            Obj o = text(name, "", x, y, w, h);
            o.kind = kRich;
            o.multiLine = true;
            return o;
        };
        Obj bg = component("bg", 0, 0, 200, 300, {graph("color", 0, 0, 200, 300), graph("frame", 0, 0, 200, 2)});
        bg.fillParent = true;
        bg.children[0].fillParent = true;
        Obj binded = component("Binded", 150, 10, 40, 16, {graph("mark", 0, 0, 40, 16)});
        binded.pages = {"无", "绑定", "已绑定"};
        Obj equipped = component("Equipped", 150, 40, 40, 16, {graph("mark", 0, 0, 40, 16)});
        equipped.pages = {"无", "已装备", "左", "右"};
        Obj effect = component("Effect", 0, 0, 200, 300, {});
        effect.fillParent = true;
        Obj panel = component("ItemInfo" + std::to_string(i), 200 * i, 0, 200, 300,
                              {bg, component("pictures", 0, 0, 1, 1, {}), rich("Attributes_Top", 10, 10, 180, 20),
                               rich("Name", 10, 10, 180, 20), binded, graph("IconBG", 10, 40, 44, 44),
                               loader("Icon", 12, 42, 40, 40), rich("Type", 60, 40, 140, 40), equipped,
                               rich("Exp", 10, 90, 180, 20), rich("Attributes_Left", 10, 110, 180, 20),
                               rich("Attributes_Right", 200, 10, 180, 20),
                               rich("Attributes_Description", 10, 130, 180, 20), effect},
                              i == 0);
        if (i > 0) panel.rightOf = i - 1;
        panels.push_back(panel);
    }
    return component("道具提示", 0, 0, 600, 300, panels);
}

// The common pieces of the game screens: the tooltip windows ("通用框1" for
// the tips, "通用框2" for other information), each a label whose title shows
// the text over the background "n0" (its colour and frame).
std::vector<uint8_t> commonPackage() {
    Writer w("zrsc0021", "主页面公共组件-电脑端");
    for (const char* name : {"通用框1", "通用框2"}) {
        Obj tip;
        tip.kind = kLabel, tip.name = name, tip.w = 200, tip.h = 30;
        tip.children = {component("n0", 0, 0, 200, 30, {graph("color", 0, 0, 200, 30), graph("frame", 0, 0, 200, 2)}),
                        text("title", "", 4, 0, 192, 30)};
        // The text tip window's three rich texts side by side, each in its box.
        if (std::string(name) == "通用框2")
            for (int i = 0; i < 3; ++i) {
                Obj info = text("info" + std::to_string(i), "", 0, 0, 200, 30);
                info.kind = kRich;
                info.multiLine = true;
                Obj box = component("RT_info" + std::to_string(i), 200 * i, 0, 200, 30, {info}, false);
                if (i > 0) box.rightOf = 1 + i;  // the previous box (after n0 and title)
                tip.children.push_back(box);
            }
        w.addTop(tip);
    }
    return w.bytes();
}

// The scripts' own package (scenario "fairygui"): a 400 x 300 window pane
// with two controller pages and a menu button, and a popup menu pane.
std::vector<uint8_t> bindingDemoPackage() {
    Writer w(kBindingDemoPackageId, kBindingDemoPackage);
    Obj bg = graph("bg", 0, 0, kBindingDemoWindowWidth, kBindingDemoWindowHeight);
    bg.fill = {kBindingDemoFill[0], kBindingDemoFill[1], kBindingDemoFill[2], 255};
    Obj pane = component("窗口", 0, 0, kBindingDemoWindowWidth, kBindingDemoWindowHeight,
                         {bg, text("标题", "绑定演示", 20, 250, 360, 30), button("菜单", "菜单", 20, 20, 100, 30)});
    pane.pages = {"一", "二"};
    w.addTop(pane);
    Obj list;
    list.kind = kList, list.name = "list", list.w = 120, list.h = 96;
    w.addTop(component("菜单", 0, 0, 120, 96, {list}));
    // The widgets the window gains: the package writer's list, menus (combo
    // box, tree), bars and scroll demos, and "动画" whose transition t0 slides
    // its "Box" by 50 in half a second.
    Package& p = w.package();
    fuipack::addScrollDemo(p);
    fuipack::addDemoLists(p);
    fuipack::addDemoMenus(p);
    fuipack::addDemoButtons(p);
    fuipack::Component anim;
    anim.width = 120;
    anim.height = 60;
    anim.opaque = false;
    anim.children = {fuipack::filledGraph("n0", "Box", 10, 20, 40, 30, {250, 220, 40, 255})};
    fuipack::Transition t0;
    t0.name = "t0";
    fuipack::TransitionItem slide;
    slide.type = 0;
    slide.target = 0;
    slide.tween = true;
    slide.duration = 0.5f;
    slide.start = fuipack::transitionXY(10, 20, true);
    slide.end = fuipack::transitionXY(60, 20, true);
    t0.items = {slide};
    anim.transitions.push_back(t0);
    p.items.push_back(fuipack::componentItem(p.strings, "cmp90", "动画", 0, anim));
    return w.bytes();
}

}  // namespace

std::vector<PackageFile> scenePackages() {
    return {{"Setup/UI/启动场景", "启动场景"},         {"Setup/UI/对话框-电脑端", "对话框-电脑端"},
            {"Setup/UI/加载场景", "加载场景"},         {"LoginUI/登录注册-电脑端", "登录注册-电脑端"},
            {"LoginUI/选择服务器-电脑端", "选择服务器-电脑端"}, {"LoginUI/选择角色-电脑端", "选择角色-电脑端"},
            {"GameUI/游戏主界面-电脑端", "游戏主界面-电脑端"}, {"GameUI/主页面公共组件-电脑端", "主页面公共组件-电脑端"},
            {"ScriptUI/脚本对话框-电脑端", "脚本对话框-电脑端"}};
}

bool writeScenePackages(const std::string& dir, std::string* error, std::vector<std::string>* functions,
                        bool demoScenes) {
    const std::vector<PackageFile> files = scenePackages();
    std::vector<std::string> loginFunctions, selectFunctions, gameFunctions;
    for (const fuipack::LoginWidget& w : fuipack::loginWidgets()) loginFunctions.push_back(w.module);
    // Modules the login scene names beside its widgets (the door clip and the
    // remember box of the one-key account).
    for (const char* extra : {"登录界面/开门动画", "登录界面/忘记密码"}) loginFunctions.push_back(extra);
    const std::vector<std::vector<uint8_t>> packages = {
        plainScene("zrsc0001", "启动场景", {}),
        dialogPackage(),
        loadingPackage(functions),
        fuipack::writeLoginScenePackage(),
        selectEditionPackage(),
        demoScenes ? selectPlayerPackage(&selectFunctions) : plainScene("zrsc0006", "选择角色-电脑端", {}, true),
        gamePackage(&gameFunctions),
        commonPackage(),
        scriptDialogPackage(),
    };
    if (functions != nullptr) {
        functions->insert(functions->end(), loginFunctions.begin(), loginFunctions.end());
        functions->insert(functions->end(), selectFunctions.begin(), selectFunctions.end());
        functions->insert(functions->end(), gameFunctions.begin(), gameFunctions.end());
    }
    for (size_t i = 0; i < files.size(); ++i)
        if (!writePackageFile(dir, files[i].path, packages[i], error)) return false;
    return writePackageFile(dir, kBindingDemoPath, bindingDemoPackage(), error);
}

}  // namespace demoroot
