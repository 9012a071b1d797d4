#pragma once
// The bindings old scripts still use (module slots 10 and 11).
struct lua_State;

// CCPoint, CCRect, CCSize, CCArray, CCString, the old label classes of the
// module "cc" and the kmGL functions, as globals.
int register_deprecated_bindings(lua_State* L);
// Replaces tolua.cast with the one that takes old and short class names.
int register_deprecated_extensions(lua_State* L);

// cc.LabelBMFont and cc.LabelTTF into the open global module (part of the above).
void RegisterDeprecatedLabels(lua_State* L);
