#pragma once
// The script operations of this layer on the Lua table ZRScript:
// ProcessScript, ProcessTips, ProcessItemDesc, ProcessRemoveHtml, ShowWindow
// and MsgBox. Installed once at start-up: every new script state then gets
// them after the script service's own methods.
struct lua_State;

void InstallUiScriptMethods();
// Adds the methods to the ZRScript table of that state.
int RegisterUiScriptMethods(lua_State* L);
