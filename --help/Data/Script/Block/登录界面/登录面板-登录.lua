-- UI module 登录界面/登录面板-登录
local name = "登录界面/登录面板-登录"
zrRegisterBlock(name, {})
return name
