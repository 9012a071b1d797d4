-- UI module 登录界面/登录面板-新用户
local name = "登录界面/登录面板-新用户"
zrRegisterBlock(name, {})
return name
