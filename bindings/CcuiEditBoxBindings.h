// The edit box's hand-written script handler pair in the "ccui.EditBox" class
// table: the box itself owns the handler's reference id (no registry entry).
#pragma once

struct lua_State;

// Sets "registerScriptEditBoxHandler" and "unregisterScriptEditBoxHandler"
// into the class table when it exists.
void CcuiInstallEditBoxHandlers(lua_State* L);
