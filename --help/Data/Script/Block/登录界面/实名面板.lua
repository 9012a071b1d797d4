-- UI module 登录界面/实名面板
local name = "登录界面/实名面板"
zrRegisterBlock(name, {})
return name
