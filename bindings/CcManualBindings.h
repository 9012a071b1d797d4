#pragma once
// The hand-written additions to module "cc": methods that take script
// functions (handlers) or several plain values, stored into the class tables
// the generated registration made. Each registration returns 0.
struct lua_State;

// Methods of the node, layer, menu, scheduler, action and listener classes;
// a class that is not registered is skipped.
int register_all_cc_manual(lua_State* L);
// The creators of composite actions, menu items, labels, sprites and the
// Lua-owned value objects (called by register_all_cc_manual).
int register_cc_manual_creators(lua_State* L);
// cc.EventDispatcher:addCustomEventListener (the utility registration).
int register_cc_manual_utils(lua_State* L);
// Table cc.utils (captureScreen, findChildren, findChild) and
// cc.TextureCache:addImageAsync (called by register_cc_manual_utils).
int register_cc_manual_utils_table(lua_State* L);
// The twelve global matrix and vector functions.
int register_cc_mat4_helpers(lua_State* L);
// File contents, point lists, texture parameters, TMX tiles and the other
// resource accessors (called by register_all_cc_manual).
int register_cc_manual_resources(lua_State* L);
// Shader uniforms and attributes, the console's commands, cameras, the
// view's touches and the reversible camera and grid actions (called by
// register_all_cc_manual).
int register_cc_manual_shaders(lua_State* L);
