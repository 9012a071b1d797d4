-- UI module 登录界面/注册面板-手机号重复
local name = "登录界面/注册面板-手机号重复"
zrRegisterBlock(name, {})
return name
