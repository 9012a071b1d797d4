/*
 * Turns the plain window rows of a KitPackage into the bytes of a FairyGUI package, and writes the
 * Lua text that makes the same windows known to the scripts. KitWriter walks the windows in order;
 * each object becomes a child of its window's component, while buttons, cells and list rows become
 * shared items that the children point to. All texts go into the one string table of the package
 * being built, which is serialised after the last window. The Lua side uses the same package path,
 * package name and component names, so both halves must come from the same KitPackage.
 */
#include "DemoWindowKit.h"

#include <filesystem>

#include "DemoBuilders.h"
#include "DemoLists.h"
#include "DemoRoot.h"
#include "DemoScroll.h"
#include "FuiTexts.h"

namespace demoroot {

namespace {

using fuipack::Bytes;
using fuipack::Child;
using fuipack::Component;
using fuipack::Package;
using fuipack::Strings;

// Serves as the row's item id, as the key rowItem() searches for, and as the tail of the list's
// item URL.
constexpr const char* kRowItem = "row";
constexpr fuipack::Rgba kButtonFill{70, 110, 160, 255};

// White text: wrapped from the top left, or one line centred in its height
// (and across it for titles).
fuipack::TextSetup KitTextSetup(int size, bool singleLine, bool centred = false) {
    fuipack::TextSetup t;
    t.fontSize = size;
    t.color = {255, 255, 255, 255};
    t.align = centred ? 1 : 0;
    t.verticalAlign = singleLine ? 1 : 0;
    // No automatic sizing: a text keeps the box its row gives, whatever its content.
    t.autoSize = 0;
    t.singleLine = singleLine;
    return t;
}

// Good for one package and one bytes() call. It keeps a reference to the caller's KitPackage,
// which must outlive it.
class KitWriter {
public:
    explicit KitWriter(const KitPackage& package) : m_package(package) {
        m_p.id = package.id;
        m_p.name = package.name;
    }

    // Appends the windows to m_p each time it runs, so a second call on the same writer would
    // write every window twice.
    std::vector<uint8_t> bytes() {
        for (const KitWindow& w : m_package.windows) addWindow(w);
        return fuipack::writePackage(m_p);
    }

private:
    // One counter serves all prefixes, so numbers are not reused between kinds: a first window may
    // get g1, o2, o3 and then win4.
    std::string nextId(const char* prefix) { return prefix + std::to_string(++m_n); }

    Child text(const std::string& id, const std::string& name, int x, int y, int w, int h, bool singleLine,
               bool centred, const std::string& value) {
        Child c = fuipack::sizedChild(6, "", id, name, x, y, w, h);
        c.extra = fuipack::textBlock(m_p.strings, KitTextSetup(m_package.textSize, singleLine, centred));
        c.late = fuipack::textLate(m_p.strings, value);
        return c;
    }

    // The button item of the package (background and title; an item cell's
    // icon loader and drawing node too), made once per size and kind and used
    // by every such button.
    std::string buttonItem(int w, int h, bool cell) {
        // The id is the cache key and the item's name: an 80 x 26 button gives "btn80x26", a 40 x
        // 40 cell "cell40x40". Title and module stay out of it because they belong to the child
        // that uses the item, not to the item.
        const std::string id = (cell ? "cell" : "btn") + std::to_string(w) + "x" + std::to_string(h);
        for (const fuipack::Item& item : m_p.items)
            if (item.id == id) return id;
        Component c;
        c.width = w;
        c.height = h;
        c.opaque = false;
        c.controllers.push_back(fuipack::buttonStates());
        c.children.push_back(fuipack::filledGraph(id + "b", "bg", 0, 0, w, h, cell ? fuipack::kItemCellFill : kButtonFill));
        if (cell) {
            // Inset by 2 on each side: a 40 x 40 cell gets a 36 x 36 icon at (2, 2).
            Child icon = fuipack::sizedChild(4, "", id + "i", "icon", 2, 2, w - 4, h - 4);
            icon.extra = fuipack::loaderBlock(m_p.strings, fuipack::LoaderSetup());
            c.children.push_back(icon);
            c.children.push_back(fuipack::itemDrawNode(id + "d", w, h));
        }
        // Added last so that it draws above the background and the icon. It is empty here; each
        // button brings its own title in object().
        c.children.push_back(text(id + "t", "title", 0, 0, w, h, true, true, ""));
        // A FairyGUI button reads these in this order: mode (0, a plain push button), sound
        // (none), sound volume, press effect (none) and the effect's strength.
        c.extension.u8(0).u16(Strings::NONE).f32(1.0f).u8(0).f32(0.8f);
        m_p.items.push_back(fuipack::componentItem(m_p.strings, id, id, 12, c));
        return id;
    }

    // The list row, made with the first list.
    std::string rowItem() {
        for (const fuipack::Item& item : m_p.items)
            if (item.id == kRowItem) return kRowItem;
        // With 440 x 28 the icon is 24 x 24, the name spans x 32 to 202 and the information starts
        // at 206 with width 440 - 28 - 182 = 230, ending 4 short of the right edge.
        const int w = kKitRowWidth, h = kKitRowHeight;
        Component c;
        c.width = w;
        c.height = h;
        c.opaque = false;
        c.controllers.push_back(fuipack::buttonStates());
        c.children.push_back(fuipack::filledGraph("rowb", "bg", 0, 0, w, h, {55, 65, 85, 255}));
        // The icon the services set (item pictures from the image libraries), then the texts.
        Child icon = fuipack::sizedChild(4, "", "rowi", "icon", 2, 2, h - 4, h - 4);
        icon.extra = fuipack::loaderBlock(m_p.strings, fuipack::LoaderSetup());
        c.children.push_back(icon);
        c.children.push_back(text("rown", "名称", h + 4, 0, 170, h, true, false, ""));
        c.children.push_back(text("rowt", "信息", h + 178, 0, w - h - 182, h, true, false, ""));
        c.extension.u8(0).u16(Strings::NONE).f32(1.0f).u8(0).f32(0.8f);
        m_p.items.push_back(fuipack::componentItem(m_p.strings, kRowItem, "行", 12, c));
        return kRowItem;
    }

    // Building a child can add items to m_p on the way (a button's or a row's), so these come
    // before the item of the window that uses them.
    Child object(const KitObject& o) {
        const std::string id = nextId("o");
        Child c;
        switch (o.kind) {
            case KitObject::Text:
                c = text(id, o.name, o.x, o.y, o.w, o.h, o.singleLine, false, o.title);
                break;
            case KitObject::Graph:
                c = fuipack::filledGraph(id, o.name, o.x, o.y, o.w, o.h, o.fill);
                break;
            case KitObject::Button:
            case KitObject::Cell: {
                c = fuipack::sizedChild(12, buttonItem(o.w, o.h, o.kind == KitObject::Cell), id, o.name, o.x, o.y, o.w,
                                        o.h);
                c.late = fuipack::buttonLate(m_p.strings, o.title);
                break;
            }
            case KitObject::List: {
                // A FairyGUI item URL is the package id directly followed by the item id, without
                // a separator; this relies on the id having its 8 characters.
                const std::string row = std::string("ui://") + m_p.id + rowItem();
                c = fuipack::sizedChild(10, "", id, o.name, o.x, o.y, o.w, o.h);
                fuipack::ListSetup setup;
                setup.lineGap = 2;
                c.extra = fuipack::listBlock(setup, m_p.version);
                c.late.u16(0xFFFF);  // no selection controller
                fuipack::ScrollSetup pane;
                pane.barDisplay = 3;  // no bar resource in these packages
                pane.flags = 0x40;
                // The list is written without entries, only with the row as its default item.
                c.moreBlocks = {fuipack::scrollBlock(m_p.strings, pane),
                                fuipack::listItemsBlock(m_p.strings, row, {}, m_p.version)};
                break;
            }
        }
        c.functionName = o.module;
        return c;
    }

    void addWindow(const KitWindow& w) {
        Component c;
        c.width = w.width;
        c.height = w.height;
        c.children.push_back(fuipack::filledGraph(nextId("g"), "bg", 0, 0, w.width, w.height, m_package.background));
        // The close button the block windows wire by its reserved name (the
        // scripts wire the one of a window of their own).
        KitObject close{KitObject::Button, "关闭", w.module.empty() ? "" : "关闭按钮", "X", w.width - 32, 0, 32, 24};
        // In a 300 wide window the title text spans x 10 to 250 and the close button 266 to 296,
        // inside the 30 high bar. Bar and button come before the window's objects, so an object
        // placed over them would cover them.
        if (!w.title.empty()) {
            c.children.push_back(fuipack::filledGraph(nextId("g"), "标题栏", 0, 0, w.width, 30, {70, 90, 130, 255}));
            c.children.push_back(text(nextId("o"), "标题", 10, 0, w.width - 60, 30, true, false, w.title));
            close.x = w.width - 34;
            close.y = 2;
            close.w = 30;
            close.h = 26;
            c.children.push_back(object(close));
        }
        for (const KitObject& o : w.objects) c.children.push_back(object(o));
        // Without a title bar the button sits in the top right corner among the objects, so it
        // goes last to stay on top of them.
        if (w.title.empty()) c.children.push_back(object(close));
        m_p.items.push_back(fuipack::componentItem(m_p.strings, nextId("win"), w.component, 0, c));
    }

    const KitPackage& m_package;
    Package m_p;
    int m_n = 0;
};

}  // namespace

// Quotes and backslashes get a backslash and a line break becomes the two characters \n, so the
// literal stays on one line. Other bytes pass unchanged, which keeps UTF-8 names intact.
std::string kitLua(const std::string& text) {
    std::string out = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\') out.push_back('\\');
        if (c == '\n') {
            out += "\\n";
            continue;
        }
        out.push_back(c);
    }
    return out + "\"";
}

std::vector<uint8_t> kitPackageBytes(const KitPackage& package) { return KitWriter(package).bytes(); }

bool writeKitPackage(const std::string& dir, const KitPackage& package, std::string* error) {
    const std::vector<uint8_t> bytes = kitPackageBytes(package);
    const std::filesystem::path path = std::filesystem::path(dir) / (package.path + ".fui");
    return writeRootFile(path, bytes, error);
}

// A window's own module precedes those of its objects. Nothing is merged: a module named by two
// objects is listed twice.
std::vector<std::string> kitModules(const KitPackage& package) {
    std::vector<std::string> out;
    for (const KitWindow& w : package.windows) {
        if (!w.module.empty()) out.push_back(w.module);
        for (const KitObject& o : w.objects)
            if (!o.module.empty()) out.push_back(o.module);
    }
    return out;
}

std::string kitModuleScript(const KitPackage& package, const std::string& module, const std::string& handlers) {
    std::string text = "-- UI module " + module + "\nlocal name = " + kitLua(module) + "\n";
    const KitWindow* own = nullptr;
    for (const KitWindow& w : package.windows)
        if (!w.module.empty() && w.module == module) own = &w;
    // A module that only owns objects is just registered, with no window to describe.
    if (own == nullptr) return text + "zrRegisterBlock(name, {\n" + handlers + "})\nreturn name\n";
    // The window is made on its first showing: its package is loaded then.
    text += "zrRegisterBlock(name, {\n"
            "    WindowInfo = function()\n"
            "        if fairygui.UIPackage:getByName(" + kitLua(package.name) + ") == nil then\n"
            "            fairygui.UIPackage:addPackage(" + kitLua(package.path) + ")\n"
            "        end\n"
            "    end,\n" +
            handlers + "})\n";
    // Placed after the registration in the script, and ended by a line break so that it also fits
    // inside the "if" below.
    const std::string describe = "zrDemoScript():SetWindowInfo(name, " + kitLua(own->window) + ", " +
                                 kitLua(package.name) + ", " + kitLua(own->component) + ")\n";
    // The scenario is tested in Lua when the script loads, not here. In another scenario the
    // module is still registered with its handlers, but its window stays undescribed.
    if (package.onlyScenario.empty() || own->everyScenario)
        text += describe;
    else
        text += "if g_DemoScenario == " + kitLua(package.onlyScenario) + " then\n    " + describe + "end\n";
    text += "return name\n";
    return text;
}

}  // namespace demoroot
