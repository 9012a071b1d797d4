#pragma once
// The least registration of the toolkit type the host pushes to scripts:
// module "fairygui" with fairygui.GObject (base cc.Ref) and its text methods,
// enough for UI modules that show a value, and fairygui.UIPackage's static
// addPackage, so a script can load the package of a window before showing it. The generated toolkit bindings
// replace this slot with their complete registration.
struct lua_State;

int register_host_fairygui_types(lua_State* L);
// Only the functions, into the class tables a module registration already made.
int register_host_fairygui_methods(lua_State* L);
