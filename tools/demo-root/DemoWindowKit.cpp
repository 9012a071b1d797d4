#include "DemoWindowKit.h"

#include <filesystem>
#include <fstream>

#include "DemoBuilders.h"
#include "DemoRoot.h"
#include "FuiPack.h"
#include "FuiTexts.h"

namespace demoroot {

namespace {

using fuipack::Bytes;
using fuipack::Child;
using fuipack::Component;
using fuipack::Package;
using fuipack::Strings;

fuipack::TextSetup KitTextSetup(bool centred) {
    fuipack::TextSetup t;
    t.fontSize = 14;
    t.color = {255, 255, 255, 255};
    t.align = centred ? 1 : 0;
    t.verticalAlign = centred ? 1 : 0;
    t.autoSize = 0;
    t.singleLine = centred;
    return t;
}

// The button item of the package (background and title), made once and used
// by every button entry.
std::string KitButtonItem(Package& p, int w, int h) {
    const std::string id = "btn" + std::to_string(w) + "x" + std::to_string(h);
    for (const fuipack::Item& item : p.items)
        if (item.id == id) return id;
    Component c;
    c.width = w;
    c.height = h;
    c.opaque = false;
    c.controllers.push_back(fuipack::buttonStates());
    c.children.push_back(fuipack::filledGraph(id + "b", "bg", 0, 0, w, h, {70, 110, 160, 255}));
    Child title = fuipack::sizedChild(6, "", id + "t", "title", 0, 0, w, h);
    title.extra = fuipack::textBlock(p.strings, KitTextSetup(true));
    title.late = fuipack::textLate(p.strings, "");
    c.children.push_back(title);
    c.extension.u8(0).u16(Strings::NONE).f32(1.0f).u8(0).f32(0.8f);
    p.items.push_back(fuipack::componentItem(p.strings, id, id, 12, c));
    return id;
}

Child KitChild(Package& p, const KitObject& o, const std::string& id) {
    if (o.kind == KitObject::Text) {
        Child text = fuipack::sizedChild(6, "", id, o.name, o.x, o.y, o.w, o.h);
        text.functionName = o.module;
        text.extra = fuipack::textBlock(p.strings, KitTextSetup(false));
        text.late = fuipack::textLate(p.strings, o.title);
        return text;
    }
    Child entry = fuipack::sizedChild(12, KitButtonItem(p, o.w, o.h), id, o.name, o.x, o.y, o.w, o.h);
    entry.functionName = o.module;
    Strings& s = p.strings;
    Bytes b;
    b.u8(12).u16(s.ref(o.title)).u16(Strings::NONE);
    b.u16(Strings::NONE).u16(Strings::NONE);
    b.u8(0).i32(0);
    b.u16(0xFFFF).u16(Strings::NONE);
    b.u16(Strings::NONE).u8(0);
    b.u8(0);
    entry.late = b;
    return entry;
}

}  // namespace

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

bool writeKitPackage(const std::string& dir, const KitPackage& package, std::string* error) {
    Package p;
    p.id = package.id;
    p.name = package.name;
    int n = 0;
    for (const KitWindow& w : package.windows) {
        Component c;
        c.width = w.width;
        c.height = w.height;
        c.children.push_back(fuipack::filledGraph("g" + std::to_string(++n), "bg", 0, 0, w.width, w.height, {40, 50, 70, 255}));
        for (const KitObject& o : w.objects) c.children.push_back(KitChild(p, o, "o" + std::to_string(++n)));
        // The close button the block windows wire by its reserved name.
        KitObject close{KitObject::Button, "关闭", "关闭按钮", "X", w.width - 32, 0, 32, 24};
        c.children.push_back(KitChild(p, close, "o" + std::to_string(++n)));
        p.items.push_back(fuipack::componentItem(p.strings, "win" + std::to_string(++n), w.component, 0, c));
    }
    const std::vector<uint8_t> bytes = fuipack::writePackage(p);
    const std::filesystem::path path = std::filesystem::path(dir) / (package.path + ".fui");
    return writeRootFile(path, bytes, error);
}

std::vector<std::string> kitModules(const KitPackage& package) {
    std::vector<std::string> out;
    for (const KitWindow& w : package.windows) {
        out.push_back(w.module);
        for (const KitObject& o : w.objects)
            if (!o.module.empty()) out.push_back(o.module);
    }
    return out;
}

std::string kitModuleScript(const KitPackage& package, const std::string& module, const std::string& handlers) {
    std::string text = "-- UI module " + module + "\nlocal name = " + kitLua(module) + "\n";
    const KitWindow* own = nullptr;
    for (const KitWindow& w : package.windows)
        if (w.module == module) own = &w;
    if (own == nullptr) return text + "zrRegisterBlock(name, {\n" + handlers + "})\nreturn name\n";
    // The window is made on its first showing: its package is loaded then.
    text += "zrRegisterBlock(name, {\n"
            "    WindowInfo = function()\n"
            "        if fairygui.UIPackage:getByName(" + kitLua(package.name) + ") == nil then\n"
            "            fairygui.UIPackage:addPackage(" + kitLua(package.path) + ")\n"
            "        end\n"
            "    end,\n" +
            handlers + "})\n";
    const std::string describe = "zrDemoScript():SetWindowInfo(name, " + kitLua(own->window) + ", " +
                                 kitLua(package.name) + ", " + kitLua(own->component) + ")\n";
    if (package.onlyScenario.empty())
        text += describe;
    else
        text += "if g_DemoScenario == " + kitLua(package.onlyScenario) + " then\n    " + describe + "end\n";
    text += "return name\n";
    return text;
}

}  // namespace demoroot
