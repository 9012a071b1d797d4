-- UI module 登录界面/注册面板-密码
local name = "登录界面/注册面板-密码"
zrRegisterBlock(name, {})
return name
