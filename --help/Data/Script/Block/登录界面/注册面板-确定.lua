-- UI module 登录界面/注册面板-确定
local name = "登录界面/注册面板-确定"
zrRegisterBlock(name, {})
return name
