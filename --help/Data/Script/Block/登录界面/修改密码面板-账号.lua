-- UI module 登录界面/修改密码面板-账号
local name = "登录界面/修改密码面板-账号"
zrRegisterBlock(name, {})
return name
