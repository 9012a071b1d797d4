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

// Marks the one listener a component callback adds for its code, apart from
// the toolkit's listeners and from other script listeners (block events).
fairygui::EventTag Ui1ComponentCallbackTag() {
    // Only the address matters, and the value is never read. Being static, it gives the same tag
    // on every call, which is how RemoveComponentCallback finds the listener that
    // SetComponentCallback added.
    static const char anchor = 0;
    return fairygui::EventTag(&anchor);
}

cocos2d::LuaStack* Ui1CallbackStack() { return cocos2d::LuaEngine::getInstance()->getLuaStack(); }

// One argument of a script call: an object (with its Lua type), a text or a flag.
struct Ui1CallbackArg {
    // Selects which of the members below is used when the argument is pushed; the others keep
    // their defaults.
    enum Kind { Object, Text, Flag } kind = Object;
    cocos2d::Ref* object = nullptr;
    // A plain pointer that is not copied, so the text has to outlive the argument. The callers
    // here pass string literals.
    const char* typeName = "fairygui.GObject";
    std::string text;
    bool flag = false;
};

Ui1CallbackArg Ui1ObjectArg(cocos2d::Ref* object, const char* typeName = "fairygui.GObject") {
    Ui1CallbackArg a;
    a.object = object;
    a.typeName = typeName;
    return a;
}
Ui1CallbackArg Ui1TextArg(std::string text) {
    Ui1CallbackArg a;
    a.kind = Ui1CallbackArg::Text;
    a.text = std::move(text);
    return a;
}
Ui1CallbackArg Ui1FlagArg(bool flag) {
    Ui1CallbackArg a;
    a.kind = Ui1CallbackArg::Flag;
    a.flag = flag;
    return a;
}

// Pushes in list order and leaves one value per entry on the Lua stack. Both call paths give
// args.size() as the argument count, so each entry has to push exactly one value.
void PushUi1CallbackArgs(const std::vector<Ui1CallbackArg>& args) {
    cocos2d::LuaStack* stack = Ui1CallbackStack();
    for (const Ui1CallbackArg& a : args) {
        switch (a.kind) {
            case Ui1CallbackArg::Object: stack->pushObject(a.object, a.typeName); break;
            case Ui1CallbackArg::Text: stack->pushBytes(a.text.data(), a.text.size()); break;
            case Ui1CallbackArg::Flag: stack->pushBool(a.flag); break;
        }
    }
}

// The EventToLua handler of the name with the arguments; a missing one is
// only logged.
void Ui1BridgeCall(const std::string& name, const std::vector<Ui1CallbackArg>& args) {
    EventToLua* events = EventToLua::getInstance();
    // The test comes before anything is pushed, so a missing handler leaves no stray arguments on
    // the Lua stack.
    if (!events->hasEvent(name)) {
        cocos2d::log("EventToLua::dispatchEvent strEventName: %s, not find!", name.c_str());
        return;
    }
    const int refid = events->refidOf(name);
    PushUi1CallbackArgs(args);
    Ui1CallbackStack()->callHandler(refid, static_cast<int>(args.size()));
}

void Ui1GlobalCall(const std::string& name, const std::vector<Ui1CallbackArg>& args) {
    // The lambda holds args by reference, so it is good only while this call runs and must not be
    // stored for later.
    ZRScript::CallGlobal(name.c_str(), static_cast<int>(args.size()), [&] { PushUi1CallbackArgs(args); });
}

void Ui1Call(bool bridged, const std::string& name, const std::vector<Ui1CallbackArg>& args) {
    if (bridged)
        Ui1BridgeCall(name, args);
    else
        Ui1GlobalCall(name, args);
}

// {"nDropX":x,"nDropY":y} of the input event (0, 0 without one).
nlohmann::json Ui1DropPosition(const fairygui::InputEvent* input) {
    // Starts as an object so that the drop branch can add its own keys to the same JSON before it
    // is turned into text.
    nlohmann::json json = nlohmann::json::object();
    const float x = input != nullptr ? input->getPosition().x : 0.0f;
    const float y = input != nullptr ? input->getPosition().y : 0.0f;
    json["nDropX"] = static_cast<double>(x);
    json["nDropY"] = static_cast<double>(y);
    return json;
}

std::string Ui1ValueText(const cocos2d::Value& value) {
    // A vector has no single text form, so it gives an empty text; the drop branch reads such data
    // item by item.
    return value.getType() == cocos2d::Value::Type::VECTOR ? std::string() : value.asString();
}

}  // namespace

void ZRScript::SetComponentCallback(fairygui::GObject* object, const std::string& name, uint32_t code, bool bridge) {
    // An empty name does not clear a callback; RemoveComponentCallback does that.
    if (object == nullptr || name.empty()) return;
    const int type = static_cast<int>(code);
    const std::string& current = object->getEventListenerCallName(type);
    // A stored name means that the listener is already attached. Adding it again would call the
    // script twice for one event, so only the name is replaced.
    if (!current.empty()) {
        // The listener already there reads the name at dispatch time.
        if (current != name) object->setEventListenerCallName(type, name, bridge);
        return;
    }
    // The listener is added only if the name was stored, which keeps the two paired.
    if (object->setEventListenerCallName(type, name, bridge))
        object->addScriptEventListener(type, &ZRScript::OnComponentEvent, Ui1ComponentCallbackTag());
}

void ZRScript::SetComponentCallbackWithGuid(fairygui::GObject* object, const std::string& name, uint32_t code,
                                            const std::string& guid) {
    if (object == nullptr) return;
    // The guid is stored without an event code, so the object has one guid for all its callbacks.
    // An empty guid leaves the earlier one in place. Of the event branches, only a click passes it
    // on.
    if (!guid.empty()) object->setEventListenerCallGuid(guid);
    SetComponentCallback(object, name, code, false);
}

void ZRScript::RemoveComponentCallback(fairygui::GObject* object, uint32_t code) {
    if (object == nullptr) return;
    const int type = static_cast<int>(code);
    // Without a stored name there is no callback listener to take off.
    if (object->getEventListenerCallName(type).empty()) return;
    // Only the listener the callback added goes: a button keeps its own click
    // and press handling.
    if (object->removeEventListenerCallName(type)) object->removeScriptEventListener(type, Ui1ComponentCallbackTag());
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
    // Follows the same rule of one listener per code as components do, but the listener is added
    // without a tag.
    if (controller->setEventListenerCallName(type, name, bridge))
        controller->addEventListener(type, &ZRScript::OnControllerEvent);
}

void ZRScript::OnComponentEvent(fairygui::EventContext* context) {
    if (context == nullptr) return;
    auto* sender = dynamic_cast<fairygui::GObject*>(context->getSender());
    if (sender == nullptr) return;
    const int type = context->getType();
    // Taken as a copy, so the name stays valid even if the called script replaces or removes this
    // callback.
    const std::string name = sender->getEventListenerCallName(type);
    if (name.empty()) return;
    const cocos2d::Value& data = context->getDataValue();
    const std::string valueText = Ui1ValueText(data);
    // Tells whether the name belongs to EventToLua or is a global function; Ui1Call picks the path
    // from it.
    const bool bridged = sender->isLambdaEventListener(type);
    const fairygui::InputEvent* input = context->getInput();

    // A click sends the sender, the value text, the double-click flag and the position. With a
    // guid, a global function gets the guid fourth and the position fifth, while a bridged handler
    // gets the position fourth and no guid.
    if (type == fairygui::UIEventType::Click) {
        const std::string json = JsonDumpText(Ui1DropPosition(input));
        const bool twice = input != nullptr && input->isDoubleClick();
        std::vector<Ui1CallbackArg> args{Ui1ObjectArg(sender), Ui1TextArg(valueText), Ui1FlagArg(twice)};
        const std::string& guid = sender->getEventListenerCallGuid();
        if (!guid.empty()) {
            // A guid goes to a global function only, before the position.
            if (!bridged) args.push_back(Ui1TextArg(guid));
            args.push_back(Ui1TextArg(json));
        } else {
            args.push_back(Ui1TextArg(json));
            // The input target can be a rich text field inside the sender. It is added as a fifth
            // argument, and only when no guid is set, so the fifth place differs between the two
            // forms.
            auto* rich = input != nullptr ? dynamic_cast<fairygui::GRichTextField*>(input->getTarget()) : nullptr;
            if (rich != nullptr) args.push_back(Ui1ObjectArg(rich));
        }
        Ui1Call(bridged, name, args);
        return;
    }
    if (type == fairygui::UIEventType::DragStart) {
        // The script drags by itself: the toolkit's own drag never starts.
        context->preventDefault();
        // The touch id is sent as text, and as \"0\" when the event has no input.
        const std::string id = std::to_string(input != nullptr ? input->getTouchId() : 0);
        Ui1Call(bridged, name, {Ui1ObjectArg(sender), Ui1TextArg(id)});
        return;
    }
    if (type == fairygui::UIEventType::Drop) {
        nlohmann::json json = Ui1DropPosition(input);
        if (data.getType() == cocos2d::Value::Type::VECTOR) {
            const cocos2d::ValueVector& items = data.asValueVector();
            const size_t n = items.size();
            // Only vectors of three or five items are unpacked. For example, {1, 2, 7} gives nType
            // 1, nSource 2, nIndex 7 and nVecSize 3, with no sGuid or sName. Other lengths add
            // nothing but nVecSize, and data that is not a vector adds none of these keys.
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
        // Set for every drop, whatever the data was, so a script can rely on this key beside the
        // position.
        json["isButton"] = dynamic_cast<fairygui::GButton*>(sender) != nullptr;
        Ui1Call(bridged, name, {Ui1ObjectArg(sender), Ui1TextArg(JsonDumpText(json))});
        return;
    }
    // The remaining event codes get the four arguments of a plain click, without a guid or a rich
    // text field.
    const bool twice = input != nullptr && input->isDoubleClick();
    Ui1Call(bridged, name,
           {Ui1ObjectArg(sender), Ui1TextArg(valueText), Ui1FlagArg(twice), Ui1TextArg(JsonDumpText(Ui1DropPosition(input)))});
}

void ZRScript::OnControllerEvent(fairygui::EventContext* context) {
    if (context == nullptr) return;
    auto* sender = dynamic_cast<fairygui::GController*>(context->getSender());
    if (sender == nullptr) return;
    const int type = context->getType();
    const std::string name = sender->getEventListenerCallName(type);
    if (name.empty()) return;
    // Controller handlers get just two arguments, the controller and the value text. The type name
    // is given explicitly because the default of Ui1ObjectArg is GObject.
    Ui1Call(sender->isLambdaEventListener(type), name,
           {Ui1ObjectArg(sender, "fairygui.GController"), Ui1TextArg(Ui1ValueText(context->getDataValue()))});
}
