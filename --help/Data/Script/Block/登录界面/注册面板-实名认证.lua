-- UI module 登录界面/注册面板-实名认证
local name = "登录界面/注册面板-实名认证"
zrRegisterBlock(name, {})
return name
