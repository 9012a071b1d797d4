/*
 * Helpers that look up children of components which may already be gone, report missing ones to
 * the user, and fill text patterns. The lookups check that the component is live before touching
 * it.
 */
#include "ui/ZRUIUtil.h"

#include "core/ZRText.h"
#include "engine/CCMessageBox.h"
#include "fairygui/GButton.h"
#include "fairygui/GComponent.h"
#include "fairygui/GGraph.h"

const std::vector<fairygui::GObject*>& GetComponentChildrenChecked(const fairygui::GComponent* component) {
    // Static, because the function returns a reference that has to outlive the call.
    static const std::vector<fairygui::GObject*> kNone;
    if (!fairygui::IsLiveComponent(component)) return kNone;
    return component->getChildren();
}

fairygui::GObject* FindLiveChild(fairygui::GComponent* component, const std::string& childName) {
    return fairygui::FindLiveComponent(component) ? component->getChild(childName) : nullptr;
}

void ReportChildNotFound(const fairygui::GComponent* component, const std::string& childName,
                         const std::string& ownerLabel, const std::string& memberLabel) {
    // The name is read only from a live component; otherwise the owner part stays empty.
    const std::string owner = component != nullptr && fairygui::FindLiveComponent(component) ? component->name : "";
    const std::string text = owner + " -> " + childName + "\n" + ownerLabel + " -> " + memberLabel;
    cocos2d::MessageBox(text.c_str(), "UI获取失败");
}

bool GetChildTyped(fairygui::GComponent* component, fairygui::GGraph*& out, const std::string& childName, bool,
                   const std::string&, const std::string&) {
    // A missing child and one of another type both set out to null, so an older pointer never
    // survives a failed lookup.
    out = dynamic_cast<fairygui::GGraph*>(FindLiveChild(component, childName));
    return out != nullptr;
}

std::string FormatWith1Str(const std::string& pattern, const std::string& argument) {
    // If formatting yields no value, the pattern itself is returned unchanged.
    return FormatRuntimePattern(pattern, argument).value_or(pattern);
}
