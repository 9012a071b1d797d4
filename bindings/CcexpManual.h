#pragma once
// Module slot 7: the hand-written method of the module "ccexp".
struct lua_State;

int register_ccexp_manual(lua_State* L);
