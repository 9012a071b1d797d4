#pragma once
// Child lookups that every window uses: a component's children read safely,
// and the typed lookup by name with the "UI获取失败" box; a pattern filled with
// one text; the release of a list of reference-counted objects.
#include <string>
#include <vector>

namespace fairygui {
class GButton;
class GComponent;
class GGraph;
class GObject;
}  // namespace fairygui

// The pattern with its "{}" placeholder replaced by the argument. A pattern the
// formatter cannot read comes back unchanged (never an exception).
std::string FormatWith1Str(const std::string& pattern, const std::string& argument);

// Releases every element, then empties the list and frees its storage.
template <typename T>
void ReleaseRefVector(std::vector<T*>& list) {
    for (T* element : list)
        if (element != nullptr) element->release();
    std::vector<T*>().swap(list);
}

// The component's children; a null or dead component gives one shared empty
// list (with the toolkit's log line), so a stale pointer yields no children.
const std::vector<fairygui::GObject*>& GetComponentChildrenChecked(const fairygui::GComponent* component);

// The direct child of that name of a live component, null when the component
// is null or dead or has no such child.
fairygui::GObject* FindLiveChild(fairygui::GComponent* component, const std::string& childName);
// The "UI获取失败" box of a child lookup that failed: the component's name and
// the child's, then the caller's owner and member labels.
void ReportChildNotFound(const fairygui::GComponent* component, const std::string& childName,
                         const std::string& ownerLabel, const std::string& memberLabel);

// The direct child of that name, of the wanted type, into out (null on
// failure). With report set a failure shows "UI获取失败" naming the component,
// the child and the caller's owner and member labels; the graph form never
// reports.
template <typename T>
bool GetChildTyped(fairygui::GComponent* component, T*& out, const std::string& childName, bool report,
                   const std::string& ownerLabel, const std::string& memberLabel) {
    out = dynamic_cast<T*>(FindLiveChild(component, childName));
    if (out != nullptr) return true;
    if (report) ReportChildNotFound(component, childName, ownerLabel, memberLabel);
    return false;
}
bool GetChildTyped(fairygui::GComponent* component, fairygui::GGraph*& out, const std::string& childName,
                   bool report, const std::string& ownerLabel, const std::string& memberLabel);
