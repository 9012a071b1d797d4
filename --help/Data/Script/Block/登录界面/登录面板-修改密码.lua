-- UI module 登录界面/登录面板-修改密码
local name = "登录界面/登录面板-修改密码"
zrRegisterBlock(name, {})
return name
