// The script side of UI objects: the Lua event key, custom events, the
// per-event handler names, block registration and small script conveniences.
#include <cstring>

#include "engine/CCLog.h"
#include "engine/EventToLuaTrans.h"
#include "fairygui/GObject.h"

namespace fairygui {

namespace {

// Ties UI objects to the script host through replaceable, process-wide seams: two global pointers,
// three block hooks and the EventToLuaTrans bridge. An object stores the bridge keys bound to it,
// for its own events, its custom events and its lambda handlers. A key that is replaced or unbound
// is removed from the bridge, and releaseLuaBridge removes those left at the end. Block listeners
// look up the script call when the event fires, so the host can be changed while objects live.
BlockRegisterHook& RegisterHook() {
    static BlockRegisterHook hook;
    return hook;
}

// Like the other hooks it lives inside a function, so it is constructed at first use and does not
// depend on the order in which static objects are initialised.
BlockUnregisterHook& UnregisterHook() {
    static BlockUnregisterHook hook;
    return hook;
}

BlockLuaErrorHook& LuaErrorHook() {
    static BlockLuaErrorHook hook;
    return hook;
}

// Neither pointer is deleted here: whoever installs an object keeps it alive until it is replaced
// or set to null.
IScriptCall* g_scriptCall = nullptr;
IColorTextHooks* g_colorTextHooks = nullptr;

// Slot of a bridged event type, or -1.
int BridgedSlot(int eventType) {
    // The position found here is also the index into _eventListenerCallNames, so the order of the
    // type list ties each name to its event.
    const auto& types = GObject::bridgedEventTypes();
    for (size_t i = 0; i < types.size(); ++i) {
        if (types[i] == eventType) return static_cast<int>(i);
    }
    return -1;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    // A character that is no hex digit counts as 0 instead of failing: "G1" reads as 1.
    return 0;
}

uint8_t HexByte(const std::string& text, size_t at) {
    // Reads two characters unchecked; the length tests in ConvertColorText keep at + 1 inside the
    // text.
    return static_cast<uint8_t>(HexDigit(text[at]) * 16 + HexDigit(text[at + 1]));
}

}  // namespace

// ---------------------------------------------------------------- seams

void SetScriptCall(IScriptCall* call) { g_scriptCall = call; }
IScriptCall* GetScriptCall() { return g_scriptCall; }
void SetColorTextHooks(IColorTextHooks* hooks) { g_colorTextHooks = hooks; }
IColorTextHooks* GetColorTextHooks() { return g_colorTextHooks; }

cocos2d::Color4B ConvertColorText(const std::string& text) {
    // An installed hook gets the whole text, and the notation below is not tried.
    if (g_colorTextHooks != nullptr) return g_colorTextHooks->parseColorText(text);
    if (text.size() >= 7 && text[0] == '#') {
        // Nine characters carry alpha first, while Color4B takes it last: "#80102030" gives red
        // 16, green 32, blue 48, alpha 128. Other lengths from seven up use the first six digits
        // and are opaque.
        if (text.size() == 9) return cocos2d::Color4B(HexByte(text, 3), HexByte(text, 5), HexByte(text, 7), HexByte(text, 1));
        return cocos2d::Color4B(HexByte(text, 1), HexByte(text, 3), HexByte(text, 5), 255);
    }
    return cocos2d::Color4B(0, 0, 0, 255);
}

bool ConvertAutoColors(std::vector<cocos2d::Color4B>& list, const std::string& text) {
    // There is no built-in reading of such lists: without hooks the list stays as it was.
    if (g_colorTextHooks == nullptr) return false;
    g_colorTextHooks->parseAutoColors(list, text);
    return true;
}

// ---------------------------------------------------------------- GObject

const std::array<int, 17>& GObject::bridgedEventTypes() {
    static const std::array<int, 17> kTypes = {
        UIEventType::Click,         UIEventType::Submit,          UIEventType::Changed,       UIEventType::Drop,
        UIEventType::DragStart,     UIEventType::ClickLink,       UIEventType::RollOver,      UIEventType::RollOut,
        UIEventType::Scroll,        UIEventType::ScrollEnd,       UIEventType::Enter,         UIEventType::PullDownRelease,
        UIEventType::PullUpRelease, UIEventType::ClickItem,       UIEventType::RightClickItem, UIEventType::TouchBegin,
        UIEventType::RightClick,
    };
    return kTypes;
}

void GObject::sendLuaEvent(const char* name) {
    if (_luaEventName.empty()) return;
    EventToLuaTrans::getInstance()->dispatchEvent(_luaEventName, local(name));
}

void GObject::releaseLuaBridge() {
    // The order matters: the block is told first, then onDelete is sent while the key is still
    // bound, and only then is the key removed. Removed earlier, the script would miss its last
    // event.
    UnRegisterBlock();
    EventToLuaTrans* bridge = EventToLuaTrans::getInstance();
    if (!_luaEventName.empty()) {
        bridge->dispatchEvent(_luaEventName, local("onDelete"));
        bridge->removeEvent(_luaEventName);
    }
    for (const auto& [type, key] : _lambdaKeys) bridge->removeEvent(key);
    _lambdaKeys.clear();
    for (const auto& [name, key] : _luaCustomEvents) bridge->removeEvent(key);
    _luaCustomEvents.clear();
}

void GObject::setLuaEventName(const std::string& key) {
    // The first key stays for good, so the key that gets the events is also the one removed at
    // release.
    if (_luaEventName.empty()) _luaEventName = key;
}

void GObject::addLuaCustomEventName(const std::string& eventName, const std::string& key) {
    if (eventName.empty()) return;
    auto it = _luaCustomEvents.find(eventName);
    // Once overwritten, the old key would be known to no object and stay in the bridge.
    if (it != _luaCustomEvents.end()) EventToLuaTrans::getInstance()->removeEvent(it->second);
    _luaCustomEvents[eventName] = key;
}

std::string GObject::getDispatchCustomEventHandle(const std::string& eventName) const {
    auto it = _luaCustomEvents.find(eventName);
    if (it == _luaCustomEvents.end()) {
        cocos2d::log("GObject::getDispatchCustomEventHandle error,not find event: %s", eventName.c_str());
        return std::string();
    }
    return it->second;
}

local GObject::getCustomEventReturnVal() const {
    // The stored JSON is parsed anew at each call; no stored text gives a null value.
    if (_customEventReturnVal.empty()) return local();
    return jsonTolocal(_customEventReturnVal);
}

bool GObject::setEventListenerCallName(int eventType, const std::string& name, bool lambda) {
    const int slot = BridgedSlot(eventType);
    // Refused before anything is written, so an earlier binding survives a bad call.
    if (name.empty() || slot < 0) return false;
    _eventListenerCallNames[static_cast<size_t>(slot)] = name;
    if (lambda) {
        auto it = _lambdaKeys.find(eventType);
        // A lambda's name is itself a bridge key, so the one it replaces has to be removed there.
        if (it != _lambdaKeys.end()) EventToLuaTrans::getInstance()->removeEvent(it->second);
        _lambdaKeys[eventType] = name;
    }
    return true;
}

const std::string& GObject::getEventListenerCallName(int eventType) const {
    // The method returns a reference, so the empty answer needs storage that outlives the call.
    static const std::string kEmpty;
    const int slot = BridgedSlot(eventType);
    return slot < 0 ? kEmpty : _eventListenerCallNames[static_cast<size_t>(slot)];
}

bool GObject::removeEventListenerCallName(int eventType) {
    const int slot = BridgedSlot(eventType);
    if (slot < 0) return false;
    _eventListenerCallNames[static_cast<size_t>(slot)].clear();
    auto it = _lambdaKeys.find(eventType);
    if (it != _lambdaKeys.end()) {
        // Copied because erasing the entry destroys the string. The entry goes first, so code run
        // by removeEvent already finds the type unbound.
        const std::string key = it->second;
        _lambdaKeys.erase(it);
        EventToLuaTrans::getInstance()->removeEvent(key);
    }
    return true;
}

bool GObject::isLambdaEventListener(int eventType) const { return _lambdaKeys.count(eventType) != 0; }

void GObject::removeScriptListeners() {
    // A name left behind would keep a later binding of its code from adding
    // the listener again.
    for (const int type : bridgedEventTypes()) removeEventListenerCallName(type);
    removeScriptEventListeners();
}

bool GObject::setEventListenerCallGuid(const std::string& guid) {
    if (guid.empty()) return false;
    _eventListenerCallGuid = guid;
    return true;
}

void GObject::RegisterBlock() {
    // The flag lets repeated calls reach the hook once; an object without a function name is never
    // registered.
    if (_functionName.empty() || _registeredToBlock) return;
    if (RegisterHook()) RegisterHook()(this);
    _registeredToBlock = true;
}

void GObject::UnRegisterBlock() {
    if (_functionName.empty() || !_registeredToBlock) return;
    if (UnregisterHook()) UnregisterHook()(this);
    _registeredToBlock = false;
}

void GObject::setCallBackRegisterToBlock(const BlockRegisterHook& registerHook,
                                         const BlockUnregisterHook& unregisterHook) {
    // Empty hooks switch the calls off. Objects registered earlier will use the new unregister
    // hook.
    RegisterHook() = registerHook;
    UnregisterHook() = unregisterHook;
}

void GObject::setBlockLuaErrorHook(const BlockLuaErrorHook& hook) { LuaErrorHook() = hook; }

void GObject::RegisterBlockEvent(const std::string& blockName, int eventType, const std::string& luaFunctionName) {
    // The listener keeps its own copies of both names.
    addScriptEventListener(eventType, [this, blockName, luaFunctionName](EventContext*) {
        // Read at each event rather than captured; with no host installed the event is logged as a
        // missing function.
        IScriptCall* call = g_scriptCall;
        std::string error;
        const ScriptCallResult result =
            call != nullptr ? call->callGlobalWithObject(luaFunctionName, blockName, this, error)
                            : ScriptCallResult::NotFunction;
        if (result == ScriptCallResult::NotFunction) {
            cocos2d::log("====================>GObject  Error : not global lua func: %s", luaFunctionName.c_str());
        } else if (result == ScriptCallResult::Error) {
            cocos2d::log("【LUA ERROR】%s", error.c_str());
            // Script errors also go to this hook, with the block name in front; a missing function
            // is only logged.
            if (LuaErrorHook()) LuaErrorHook()("模块运行 lua error: " + blockName + "," + error);
        }
    });
}

// The full address: a 32-bit cut would let two live objects share a key.
int64_t GObject::getAddressNumber() const { return static_cast<int64_t>(reinterpret_cast<uintptr_t>(this)); }

void GObject::setTextColorHex(const std::string& text) {
    if (text.empty()) return;
    const cocos2d::Color4B c = ConvertColorText(text);
    // Color4B holds alpha last, but setTextColor takes it first.
    setTextColor(c.a, c.r, c.g, c.b);
}

local GObject::DispatchUiLuaEvent(const std::string& /*eventName*/, local value) {
    value = local();
    return local();
}

}  // namespace fairygui
