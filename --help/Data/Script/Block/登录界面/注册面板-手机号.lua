-- UI module 登录界面/注册面板-手机号
local name = "登录界面/注册面板-手机号"
zrRegisterBlock(name, {})
return name
