-- UI module 登录界面/注册面板
local name = "登录界面/注册面板"
zrRegisterBlock(name, {})
return name
