// What the toolkit needs of the script host, kept as small seams so the
// toolkit links no script engine: the hooks of the UI block service, the call
// of a global script function with a block name and an object, and the
// client's colour notation. The client installs them at start-up.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/CCTypes.h"

namespace fairygui {

class GObject;

// ----- UI block service -----
using BlockRegisterHook = std::function<void(GObject*)>;
using BlockUnregisterHook = std::function<void(GObject*)>;
using BlockLuaErrorHook = std::function<void(const std::string&)>;

// ----- script calls -----
enum class ScriptCallResult {
    NotFunction,  // the global is not a function (nothing was called)
    Done,
    Error,        // the call failed; the error text is filled in
};

class IScriptCall {
public:
    virtual ~IScriptCall() = default;
    // Calls the global function `functionName` in protected mode with two
    // arguments, the block name as a string and the object as
    // "fairygui.GObject", and no results.
    virtual ScriptCallResult callGlobalWithObject(const std::string& functionName, const std::string& blockName,
                                                  GObject* object, std::string& errorText) = 0;
};

// The installed script call (not owned), or null.
void SetScriptCall(IScriptCall* call);
IScriptCall* GetScriptCall();

// ----- colour notation -----
class IColorTextHooks {
public:
    virtual ~IColorTextHooks() = default;
    // Colour of a colour text; never fails.
    virtual cocos2d::Color4B parseColorText(const std::string& text) = 0;
    // Fills the colour list of an "autocolor" text.
    virtual void parseAutoColors(std::vector<cocos2d::Color4B>& list, const std::string& text) = 0;
};

// The installed hooks (not owned), or null.
void SetColorTextHooks(IColorTextHooks* hooks);
IColorTextHooks* GetColorTextHooks();
// The hooks' colour when installed; otherwise "#AARRGGBB" (9 bytes) or
// "#RRGGBB..." (7 or more), else opaque black.
cocos2d::Color4B ConvertColorText(const std::string& text);
// The hooks' list; false (the list untouched) when none is installed.
bool ConvertAutoColors(std::vector<cocos2d::Color4B>& list, const std::string& text);

}  // namespace fairygui
