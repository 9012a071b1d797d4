-- UI module 登录界面/快速注册面板-输入密码
local name = "登录界面/快速注册面板-输入密码"
zrRegisterBlock(name, {})
return name
