-- UI module 登录界面/注册面板-账号
local name = "登录界面/注册面板-账号"
zrRegisterBlock(name, {})
return name
