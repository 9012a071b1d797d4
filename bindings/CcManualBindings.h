#pragma once
// The hand-written additions to module "cc": methods that take script
// functions (handlers) or several plain values, stored into the class tables
// the generated registration made. Each registration returns 0. The one list
// of what each stores is CcManualRegistration.cpp.
struct lua_State;

// The methods of the 51 classes of the list (nodes, layers, menus, the
// scheduler, actions, listeners, creators, resources, shaders, cameras);
// a class that is not registered is skipped.
int register_all_cc_manual(lua_State* L);
// Table cc.utils (captureScreen, findChildren, findChild),
// cc.TextureCache:addImageAsync and cc.EventDispatcher:addCustomEventListener.
int register_utils_bindings(lua_State* L);
// The twelve global matrix and vector functions.
int register_mat4_bindings(lua_State* L);
