-- UI module 登录界面/注册面板-密码重复
local name = "登录界面/注册面板-密码重复"
zrRegisterBlock(name, {})
return name
