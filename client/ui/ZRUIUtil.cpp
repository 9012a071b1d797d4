#include "ui/ZRUIUtil.h"

#include <fmt/format.h>

#include "engine/CCMessageBox.h"
#include "fairygui/GButton.h"
#include "fairygui/GComponent.h"
#include "fairygui/GGraph.h"
#include "fairygui/GImage.h"
#include "fairygui/GList.h"
#include "fairygui/GRichTextField.h"
#include "fairygui/GTextField.h"

const std::vector<fairygui::GObject*>& GetComponentChildrenChecked(const fairygui::GComponent* component) {
    static const std::vector<fairygui::GObject*> kNone;
    if (!fairygui::IsLiveComponent(component)) return kNone;
    return component->getChildren();
}

namespace {

template <typename T>
bool Lookup(fairygui::GComponent* component, T*& out, const std::string& childName, bool report,
            const std::string& ownerLabel, const std::string& memberLabel) {
    fairygui::GObject* child =
        fairygui::FindLiveComponent(component) ? component->getChild(childName) : nullptr;
    out = dynamic_cast<T*>(child);
    if (out != nullptr) return true;
    if (report) ReportChildNotFound(component, childName, ownerLabel, memberLabel);
    return false;
}

}  // namespace

void ReportChildNotFound(const fairygui::GComponent* component, const std::string& childName,
                         const std::string& ownerLabel, const std::string& memberLabel) {
    const std::string owner = component != nullptr && fairygui::FindLiveComponent(component) ? component->name : "";
    const std::string text = owner + " -> " + childName + "\n" + ownerLabel + " -> " + memberLabel;
    cocos2d::MessageBox(text.c_str(), "UI获取失败");
}

bool GetChildTyped(fairygui::GComponent* c, fairygui::GComponent*& out, const std::string& n, bool r,
                   const std::string& o, const std::string& m) {
    return Lookup(c, out, n, r, o, m);
}
bool GetChildTyped(fairygui::GComponent* c, fairygui::GTextField*& out, const std::string& n, bool r,
                   const std::string& o, const std::string& m) {
    return Lookup(c, out, n, r, o, m);
}
bool GetChildTyped(fairygui::GComponent* c, fairygui::GList*& out, const std::string& n, bool r,
                   const std::string& o, const std::string& m) {
    return Lookup(c, out, n, r, o, m);
}
bool GetChildTyped(fairygui::GComponent* c, fairygui::GImage*& out, const std::string& n, bool r,
                   const std::string& o, const std::string& m) {
    return Lookup(c, out, n, r, o, m);
}
bool GetChildTyped(fairygui::GComponent* c, fairygui::GRichTextField*& out, const std::string& n, bool r,
                   const std::string& o, const std::string& m) {
    return Lookup(c, out, n, r, o, m);
}
bool GetChildTyped(fairygui::GComponent* c, fairygui::GGraph*& out, const std::string& n, bool,
                   const std::string& o, const std::string& m) {
    return Lookup(c, out, n, false, o, m);
}
bool GetChildTyped(fairygui::GComponent* c, fairygui::GButton*& out, const std::string& n, bool r,
                   const std::string& o, const std::string& m) {
    return Lookup(c, out, n, r, o, m);
}

std::string FormatWith1Str(const std::string& pattern, const std::string& argument) {
    try {
        return fmt::format(fmt::runtime(pattern), argument);
    } catch (const fmt::format_error&) {
        return pattern;
    }
}
