-- UI module 登录界面/协议面板
local name = "登录界面/协议面板"
zrRegisterBlock(name, {})
return name
