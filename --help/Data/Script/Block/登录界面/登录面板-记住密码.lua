-- UI module 登录界面/登录面板-记住密码
local name = "登录界面/登录面板-记住密码"
zrRegisterBlock(name, {})
return name
