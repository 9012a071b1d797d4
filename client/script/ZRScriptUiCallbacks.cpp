// Script callbacks of toolkit objects and controllers: a script names a global
// Lua function (or an EventToLua name) per event code; one native listener per
// code reads the name at every event and calls it with the event's arguments.
#include <string>

#include <nlohmann/json.hpp>

#include "core/ZRJson.h"
#include "engine/CCLog.h"
#include "fairygui/EventContext.h"
#include "fairygui/GButton.h"
#include "fairygui/GController.h"
#include "fairygui/GObject.h"
#include "fairygui/GRichTextField.h"
#include "fairygui/InputEvent.h"
#include "fairygui/UIEventType.h"
#include "lua.hpp"
#include "script/EventToLua.h"
#include "script/LuaEngine.h"
#include "script/ZRScript.h"

namespace {

cocos2d::LuaStack* UiCallbackStack() { return cocos2d::LuaEngine::getInstance()->getLuaStack(); }

// One argument of a script call: an object (with its Lua type), a text or a flag.
struct UiCallbackArg {
    enum Kind { Object, Text, Flag } kind = Object;
    cocos2d::Ref* object = nullptr;
    const char* typeName = "fairygui.GObject";
    std::string text;
    bool flag = false;
};

UiCallbackArg UiObjectArg(cocos2d::Ref* object, const char* typeName = "fairygui.GObject") {
    UiCallbackArg a;
    a.object = object;
    a.typeName = typeName;
    return a;
}
UiCallbackArg UiTextArg(std::string text) {
    UiCallbackArg a;
    a.kind = UiCallbackArg::Text;
    a.text = std::move(text);
    return a;
}
UiCallbackArg UiFlagArg(bool flag) {
    UiCallbackArg a;
    a.kind = UiCallbackArg::Flag;
    a.flag = flag;
    return a;
}

void PushUiCallbackArgs(const std::vector<UiCallbackArg>& args) {
    cocos2d::LuaStack* stack = UiCallbackStack();
    for (const UiCallbackArg& a : args) {
        switch (a.kind) {
            case UiCallbackArg::Object: stack->pushObject(a.object, a.typeName); break;
            case UiCallbackArg::Text: stack->pushBytes(a.text.data(), a.text.size()); break;
            case UiCallbackArg::Flag: stack->pushBool(a.flag); break;
        }
    }
}

// The EventToLua handler of the name with the arguments; a missing one is
// only logged.
void UiBridgeCall(const std::string& name, const std::vector<UiCallbackArg>& args) {
    EventToLua* events = EventToLua::getInstance();
    if (!events->hasEvent(name)) {
        cocos2d::log("EventToLua::dispatchEvent strEventName: %s, not find!", name.c_str());
        return;
    }
    const int refid = events->refidOf(name);
    PushUiCallbackArgs(args);
    UiCallbackStack()->callHandler(refid, static_cast<int>(args.size()));
}

void UiGlobalCall(const std::string& name, const std::vector<UiCallbackArg>& args) {
    ZRScript::CallGlobal(name.c_str(), static_cast<int>(args.size()), [&] { PushUiCallbackArgs(args); });
}

void UiCall(bool bridged, const std::string& name, const std::vector<UiCallbackArg>& args) {
    if (bridged)
        UiBridgeCall(name, args);
    else
        UiGlobalCall(name, args);
}

// {"nDropX":x,"nDropY":y} of the input event (0, 0 without one).
nlohmann::json UiDropPosition(const fairygui::InputEvent* input) {
    nlohmann::json json = nlohmann::json::object();
    const float x = input != nullptr ? input->getPosition().x : 0.0f;
    const float y = input != nullptr ? input->getPosition().y : 0.0f;
    json["nDropX"] = static_cast<double>(x);
    json["nDropY"] = static_cast<double>(y);
    return json;
}

std::string UiValueText(const cocos2d::Value& value) {
    return value.getType() == cocos2d::Value::Type::VECTOR ? std::string() : value.asString();
}

}  // namespace

void ZRScript::SetComponentCallback(fairygui::GObject* object, const std::string& name, uint32_t code, bool bridge) {
    if (object == nullptr || name.empty()) return;
    const int type = static_cast<int>(code);
    const std::string& current = object->getEventListenerCallName(type);
    if (!current.empty()) {
        // The listener already there reads the name at dispatch time.
        if (current != name) object->setEventListenerCallName(type, name, bridge);
        return;
    }
    if (object->setEventListenerCallName(type, name, bridge))
        object->addEventListener(type, &ZRScript::OnComponentEvent);
}

void ZRScript::SetComponentCallbackWithGuid(fairygui::GObject* object, const std::string& name, uint32_t code,
                                            const std::string& guid) {
    if (object == nullptr) return;
    if (!guid.empty()) object->setEventListenerCallGuid(guid);
    SetComponentCallback(object, name, code, false);
}

void ZRScript::RemoveComponentCallback(fairygui::GObject* object, uint32_t code) {
    if (object == nullptr) return;
    const int type = static_cast<int>(code);
    if (object->getEventListenerCallName(type).empty()) return;
    // Every listener of the type without a tag goes, also those of other code.
    if (object->removeEventListenerCallName(type)) object->removeEventListener(type);
}

void ZRScript::SetControlerCallback(fairygui::GController* controller, const std::string& name, uint32_t code,
                                    bool bridge) {
    if (controller == nullptr || name.empty()) return;
    const int type = static_cast<int>(code);
    const std::string& current = controller->getEventListenerCallName(type);
    if (!current.empty()) {
        if (current != name) controller->setEventListenerCallName(type, name, bridge);
        return;
    }
    if (controller->setEventListenerCallName(type, name, bridge))
        controller->addEventListener(type, &ZRScript::OnControllerEvent);
}

void ZRScript::OnComponentEvent(fairygui::EventContext* context) {
    if (context == nullptr) return;
    auto* sender = dynamic_cast<fairygui::GObject*>(context->getSender());
    if (sender == nullptr) return;
    const int type = context->getType();
    const std::string name = sender->getEventListenerCallName(type);
    if (name.empty()) return;
    const cocos2d::Value& data = context->getDataValue();
    const std::string valueText = UiValueText(data);
    const bool bridged = sender->isLambdaEventListener(type);
    const fairygui::InputEvent* input = context->getInput();

    if (type == fairygui::UIEventType::Click) {
        const std::string json = JsonDumpText(UiDropPosition(input));
        const bool twice = input != nullptr && input->isDoubleClick();
        const std::string guid = sender->getEventListenerCallGuid();
        fairygui::GObject* target =
            input != nullptr ? dynamic_cast<fairygui::GRichTextField*>(input->getTarget()) : nullptr;
        std::vector<UiCallbackArg> args{UiObjectArg(sender), UiTextArg(valueText), UiFlagArg(twice)};
        if (!guid.empty()) {
            // The guid goes to a global function only, before the position.
            if (!bridged) args.push_back(UiTextArg(guid));
            args.push_back(UiTextArg(json));
        } else {
            args.push_back(UiTextArg(json));
            if (target != nullptr) args.push_back(UiObjectArg(target));
        }
        UiCall(bridged, name, args);
        return;
    }
    if (type == fairygui::UIEventType::DragStart) {
        // The script drags by itself: the toolkit's own drag never starts.
        context->preventDefault();
        const std::string id = std::to_string(input != nullptr ? input->getTouchId() : 0);
        UiCall(bridged, name, {UiObjectArg(sender), UiTextArg(id)});
        return;
    }
    if (type == fairygui::UIEventType::Drop) {
        nlohmann::json json = UiDropPosition(input);
        if (data.getType() == cocos2d::Value::Type::VECTOR) {
            const cocos2d::ValueVector& items = data.asValueVector();
            const size_t n = items.size();
            if (n == 3 || n == 5) {
                json["nType"] = items[0].asInt();
                json["nSource"] = items[1].asInt();
                json["nIndex"] = items[2].asInt();
            }
            if (n == 5) {
                json["sGuid"] = items[3].asString();
                json["sName"] = items[4].asString();
            }
            json["nVecSize"] = n;
        }
        json["isButton"] = dynamic_cast<fairygui::GButton*>(sender) != nullptr;
        UiCall(bridged, name, {UiObjectArg(sender), UiTextArg(JsonDumpText(json))});
        return;
    }
    const bool twice = input != nullptr && input->isDoubleClick();
    UiCall(bridged, name,
           {UiObjectArg(sender), UiTextArg(valueText), UiFlagArg(twice), UiTextArg(JsonDumpText(UiDropPosition(input)))});
}

void ZRScript::OnControllerEvent(fairygui::EventContext* context) {
    if (context == nullptr) return;
    auto* sender = dynamic_cast<fairygui::GController*>(context->getSender());
    if (sender == nullptr) return;
    const int type = context->getType();
    const std::string name = sender->getEventListenerCallName(type);
    if (name.empty()) return;
    UiCall(sender->isLambdaEventListener(type), name,
           {UiObjectArg(sender, "fairygui.GController"), UiTextArg(UiValueText(context->getDataValue()))});
}
