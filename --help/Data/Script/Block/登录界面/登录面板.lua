-- UI module 登录界面/登录面板
local name = "登录界面/登录面板"
zrRegisterBlock(name, {})
return name
