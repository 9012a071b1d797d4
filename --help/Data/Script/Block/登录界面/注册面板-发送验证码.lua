-- UI module 登录界面/注册面板-发送验证码
local name = "登录界面/注册面板-发送验证码"
zrRegisterBlock(name, {})
return name
