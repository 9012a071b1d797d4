-- UI module 登录界面/修改密码面板-旧密码
local name = "登录界面/修改密码面板-旧密码"
zrRegisterBlock(name, {})
return name
