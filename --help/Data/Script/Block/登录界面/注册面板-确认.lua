-- UI module 登录界面/注册面板-确认
local name = "登录界面/注册面板-确认"
zrRegisterBlock(name, {})
return name
