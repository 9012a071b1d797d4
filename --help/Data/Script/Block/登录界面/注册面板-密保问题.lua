-- UI module 登录界面/注册面板-密保问题
local name = "登录界面/注册面板-密保问题"
zrRegisterBlock(name, {})
return name
