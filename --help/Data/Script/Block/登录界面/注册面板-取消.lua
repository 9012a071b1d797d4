-- UI module 登录界面/注册面板-取消
local name = "登录界面/注册面板-取消"
zrRegisterBlock(name, {})
return name
