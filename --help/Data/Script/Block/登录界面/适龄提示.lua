-- UI module 登录界面/适龄提示
local name = "登录界面/适龄提示"
zrRegisterBlock(name, {})
return name
