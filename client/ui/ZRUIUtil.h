#pragma once
// Child lookups that every window uses: a component's children read safely,
// and the typed lookup by name with the "UI获取失败" box.
#include <string>
#include <vector>

namespace fairygui {
class GComponent;
class GGraph;
class GImage;
class GList;
class GObject;
class GRichTextField;
class GTextField;
}  // namespace fairygui

// The component's children; a null or dead component gives one shared empty
// list (with the toolkit's log line), so a stale pointer yields no children.
const std::vector<fairygui::GObject*>& GetComponentChildrenChecked(const fairygui::GComponent* component);

// The direct child of that name, of the wanted type, into out (null on
// failure). With report set a failure shows "UI获取失败" naming the component,
// the child and the caller's owner and member labels; the graph form never
// reports.
bool GetChildTyped(fairygui::GComponent* component, fairygui::GComponent*& out, const std::string& childName,
                   bool report, const std::string& ownerLabel, const std::string& memberLabel);
bool GetChildTyped(fairygui::GComponent* component, fairygui::GTextField*& out, const std::string& childName,
                   bool report, const std::string& ownerLabel, const std::string& memberLabel);
bool GetChildTyped(fairygui::GComponent* component, fairygui::GList*& out, const std::string& childName,
                   bool report, const std::string& ownerLabel, const std::string& memberLabel);
bool GetChildTyped(fairygui::GComponent* component, fairygui::GImage*& out, const std::string& childName,
                   bool report, const std::string& ownerLabel, const std::string& memberLabel);
bool GetChildTyped(fairygui::GComponent* component, fairygui::GRichTextField*& out, const std::string& childName,
                   bool report, const std::string& ownerLabel, const std::string& memberLabel);
bool GetChildTyped(fairygui::GComponent* component, fairygui::GGraph*& out, const std::string& childName,
                   bool report, const std::string& ownerLabel, const std::string& memberLabel);
