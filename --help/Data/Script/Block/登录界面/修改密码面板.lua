-- UI module 登录界面/修改密码面板
local name = "登录界面/修改密码面板"
zrRegisterBlock(name, {})
return name
