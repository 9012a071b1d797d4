-- UI module 登录界面/注册面板-密保答案
local name = "登录界面/注册面板-密保答案"
zrRegisterBlock(name, {})
return name
