-- UI module 登录界面/修改密码面板-确认
local name = "登录界面/修改密码面板-确认"
zrRegisterBlock(name, {})
return name
