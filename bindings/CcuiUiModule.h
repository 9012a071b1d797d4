// The ui module's registration (the script host's eighth binding slot).
#pragma once

struct lua_State;

// Registers the "ccui" module and the hand-written additions to its tables.
int register_ui_module(lua_State* L);
