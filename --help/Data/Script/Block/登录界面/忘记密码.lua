-- UI module 登录界面/忘记密码
local name = "登录界面/忘记密码"
zrRegisterBlock(name, {})
return name
