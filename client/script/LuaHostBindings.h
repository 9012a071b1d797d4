#pragma once
// The least registrations of the types the host itself pushes, in the form
// the generated bindings take; the bindings layer replaces the module slots
// with its complete registrations (which include these types).
#include "tolua++.h"

namespace cocos2d {

// Module "cc": cc.Ref and the engine types events push (cc.Node, cc.MenuItem,
// cc.Component, cc.ComponentLua with its methods, cc.TableView,
// cc.TableViewCell, cc.Touch, cc.Event, cc.EventCustom); module "ccs":
// ccs.Armature, ccs.Bone.
int register_host_cc_types(lua_State* L);
// The user type "ZREngine" (what GetZR pushes).
int register_host_game_types(lua_State* L);

}  // namespace cocos2d
